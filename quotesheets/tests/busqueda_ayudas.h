// The ground of the search dialog tests: instrument tables of a few markets, vendors and symbols
// (shared, as the data-server client hands them out), a table object linked below the scripted
// feed, and the hands of a user on a dialog: choosing a drop-down entry, typing, pressing buttons,
// clicking a grid row.
#pragma once

#include "appresources/appresources.h"
#include "base/fields.h"
#include "fixture_tabla.h"
#include "markets/mercados.h"
#include "quotesheets/dlgbuscarsimbolo.h"
#include "quotesheets/dlgbusquedasimbolos.h"
#include "quotesheets/enlacebusqueda.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/core/userinput.h"

#include <memory>
#include <string>
#include <vector>

namespace busquedatest {

namespace input = orv::input;

// A table object that records the selections it is told of.
class TablaBusqueda : public CTablaConTicks {
public:
  using CTablaConTicks::CTablaConTicks;
  std::vector<std::vector<std::string>> comunicadas;  // codes of each ComunicaSeleccion
  void ComunicaSeleccion(CArrayValorComunic* seleccion) override {
    std::vector<std::string> codigos;
    for (int i = 0; i < seleccion->GetSize(); ++i) codigos.push_back(orv::tablas::CodigoDe(seleccion->GetAt(i)).GetString());
    comunicadas.push_back(codigos);
  }
};

struct Simbolo {
  const char* vendor;
  const char* codigo;
  const char* nombre;
  char tipo;
  const char* mercado;
  int decimales;
};

// The symbols of the tests, in database order.
inline const std::vector<Simbolo>& Simbolos() {
  static const std::vector<Simbolo> s = {
      {"Livaro", "010001.IBEX", "IBEX 35", 'I', "0001", 2},
      {"Livaro", "010001ALFA", "ALFA", 'V', "0001", 3},
      {"Livaro", "010001ALFASA", "ALFA SA", 'V', "0001", 2},
      {"Livaro", "010001TEF", "Telefónica", 'V', "0001", 3},
      {"Livaro", "010011IBEXZ26", "Futuro IBEX 35 Dic 26", 'F', "0011", 1},
      {"Livaro", "010096IBM", "IBM", 'V', "0096", 2},
      {"Importación ASCII", "020001BBVA", "BBVA", 'V', "0001", 3},
      {"Livaro", "010200EURUSD", "Euro / Dólar", 'D', "0200", 4},
      {"Livaro", "010300FBOLES", "Bolsa Española, FI", 'U', "0300", 2},
  };
  return s;
}

class BusquedaTest : public tablatest::TablaTest {
protected:
  void SetUp() override {
    TablaTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    orv::appresources::Registrar();
    mercados_ = std::make_shared<CAdmMercados>();
    // A name with trailing blanks is listed without them.
    for (auto [codigo, nombre] : {std::pair{"0001", "Mercado Continuo"}, std::pair{"0011", "MEFF   "},
                                  std::pair{"0096", "NYSE"}, std::pair{"0200", "Divisas"}, std::pair{"0300", "Fondos"}}) {
      st_mercado m{};
      orv::SetTextField(m.Codigo, CString(codigo));
      orv::SetTextField(m.Nombre, CString(nombre));
      mercados_->Add(m);
    }
    vendors_ = std::make_shared<CAdmDataVendor>();
    vendors_->Add(CAdmDataVendor::Crear("01", "Livaro"));
    vendors_->Add(CAdmDataVendor::Crear("02", "Importación ASCII"));
    simbolos_ = std::make_shared<CAdmSimbolos>();
    for (const Simbolo& s : Simbolos()) {
      tagSIMBOLO t{};
      orv::SetTextField(t.DataVendor, CString(s.vendor));
      orv::SetTextField(t.Codigo, CString(s.codigo));
      orv::SetTextField(t.Nombre, CString(s.nombre));
      orv::SetTextField(t.Mercado, CString(s.mercado));
      t.Tipo = s.tipo;
      t.Decimales = s.decimales;
      simbolos_->GetItems().Add(t);  // database order as given
    }
  }

  // The table object with the instrument tables, linked below the feed, with its grid.
  void CrearTablaBusqueda() {
    tablaBusqueda_ = new TablaBusqueda(vendors_, mercados_, simbolos_);
    tabla_ = tablaBusqueda_;
    feed_.AddLink(tabla_);
    lista_ = new tablatest::ListaPrueba(tabla_, nullptr);
    tabla_->m_pLista = lista_;
    ASSERT_TRUE(lista_->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 480), &padre_, 123));
    tabla_->Inicializate();
  }

  // Runs the table's search dialog with a script; the dialog's answer.
  int Dialogo(std::function<void(CDlgBusquedaSimbolos&)> guion, CArrayValorComunic* pre = nullptr, int modo = 1) {
    ui_.OnDialog([guion](CDialog& d) {
      auto* dlg = dynamic_cast<CDlgBusquedaSimbolos*>(&d);
      ASSERT_NE(dlg, nullptr);
      guion(*dlg);
    });
    return tabla_->SetDialogoBuscarSimbolos(pre, modo);
  }

  // ---- a user's hands
  static CComboBox* Lista(CDialog& d, UINT id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(static_cast<int>(id))); }
  static std::vector<std::string> Entradas(CDialog& d, UINT id) {
    std::vector<std::string> e;
    CComboBox* c = Lista(d, id);
    for (int i = 0; c && i < c->GetCount(); ++i) {
      CString t;
      c->GetLBText(i, t);
      e.push_back(t.GetString());
    }
    return e;
  }
  static std::string Elegida(CDialog& d, UINT id) {
    CComboBox* c = Lista(d, id);
    CString t;
    if (c && c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), t);
    return t.GetString();
  }
  // Chooses a drop-down entry by its text, as the user's pick reports it.
  static void Elegir(CDialog& d, UINT id, const char* texto) {
    CComboBox* c = Lista(d, id);
    ASSERT_NE(c, nullptr);
    const int i = c->FindStringExact(-1, texto);
    ASSERT_GE(i, 0) << texto;
    c->SetCurSel(i);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c->GetSafeHwnd()));
    input::Settle();
  }
  static void Pulsar(CDialog& d, UINT id) {
    CWnd* b = d.GetDlgItem(static_cast<int>(id));
    ASSERT_NE(b, nullptr);
    input::Click(b->GetSafeHwnd());
    input::Settle();
  }
  static void Escribir(CDialog& d, UINT id, const char* texto) {
    input::Fill(d.GetDlgItem(static_cast<int>(id))->GetSafeHwnd(), texto);
    input::Settle();
  }
  static bool Habilitado(CDialog& d, UINT id) { return d.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
  // A click on a cell of the result grid.
  static void ClicCelda(CGridSimbolos& g, int col, long fila) {
    g.SetTopRow(fila);
    RECT r{};
    ASSERT_EQ(g.GetCellRect(col, fila, &r), UG_SUCCESS) << col << "," << fila;
    input::Click(g.m_CUGGrid->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    input::Settle();
  }
  // Column 1 (code from its seventh character), one text a row.
  static std::vector<std::string> Codigos(const CGridSimbolos& g, int col = 1) {
    std::vector<std::string> c;
    for (long f = 0; f < g.GetNumberRows(); ++f) c.push_back(g.QuickGetText(col, f));
    return c;
  }
  static std::vector<std::string> Marcadas(const CGridSimbolos& g) {
    std::vector<std::string> m;
    for (long f = 0; f < g.GetNumberRows(); ++f)
      if (g.Marcada(f)) m.push_back(g.QuickGetText(1, f));
    return m;
  }
  static std::vector<std::string> CodigosDe(CArrayValorComunic& a) {
    std::vector<std::string> c;
    for (int i = 0; i < a.GetSize(); ++i) c.push_back(orv::tablas::CodigoDe(a.GetAt(i)).GetString());
    return c;
  }
  static std::vector<std::string> ListBox(CDialog& d) {
    std::vector<std::string> e;
    auto* l = dynamic_cast<CListBox*>(d.GetDlgItem(IDC_BS_SELECCIONADOS));
    for (int i = 0; l && i < l->GetCount(); ++i) {
      CString t;
      l->GetText(i, t);
      e.push_back(t.GetString());
    }
    return e;
  }

  std::shared_ptr<CAdmMercados> mercados_;
  std::shared_ptr<CAdmDataVendor> vendors_;
  std::shared_ptr<CAdmSimbolos> simbolos_;
  TablaBusqueda* tablaBusqueda_ = nullptr;
};

}  // namespace busquedatest
