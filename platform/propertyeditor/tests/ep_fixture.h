// What the property-editor tests share: an object that records the editor's calls, rows of each
// kind, and a fixture that runs the editor modally under a scripted driver, off screen.
#pragma once

#include "propertyeditor/editorpropiedades.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace eptest {

namespace input = orv::input;

// An object whose pages the editor shows; it records every call back.
class CObjetoPrueba : public CObjectEP {
public:
  struct Llamada {
    std::string que;
    UINT nPagina = 0;
    LPARAM lParam = 0;
    bool operator==(const Llamada&) const = default;
  };
  std::vector<Llamada> llamadas;
  CArrayAtributos filas;
  // Runs inside OnAceptarEP (after it was recorded).
  std::function<void()> alAceptar;
  std::vector<st_ValorPredeterminado> predeterminados;

  void OnAceptarEP(UINT nPagina, LPARAM lParam) override {
    llamadas.push_back({"aceptar", nPagina, lParam});
    if (alAceptar) alAceptar();
  }
  void OnCancelarEP(UINT nPagina, LPARAM lParam) override { llamadas.push_back({"cancelar", nPagina, lParam}); }
  LRESULT OnEstablecePredeterminado(UINT nFila, LPARAM lParam) override {
    llamadas.push_back({"predeterminado", nFila, 0});
    predeterminados.push_back(*reinterpret_cast<const st_ValorPredeterminado*>(lParam));
    return 1;
  }
};

inline st_Atributo Fila(int nTipo, int nPagina, const char* etiqueta) {
  st_Atributo a;
  a.nTipo = nTipo;
  a.nPagina = nPagina;
  a.strEtiqueta = etiqueta;
  return a;
}

inline LOGFONT Fuente(const char* cara, LONG alto, LONG peso = 400) {
  LOGFONT lf{};
  lf.lfHeight = alto;
  lf.lfWeight = peso;
  std::strncpy(lf.lfFaceName, cara, sizeof lf.lfFaceName - 1);
  return lf;
}

class EditorTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(orv::EnsureQtApp()); }
  void TearDown() override { orv::PumpPendingMessages(); }

  // The object's pages: its rows and the titles (flag 1 for a title that starts with '*').
  void Mostrar(const std::vector<const char*>& paginas) {
    editor.RemoveAll();
    editor.SetCaption("Propiedades del Objeto Línea 1");
    editor.SetObjectParent(&objeto);
    editor.SetArrayAtributos(&objeto.filas);
    for (const char* titulo : paginas) {
      const bool parametros = titulo[0] == '*';
      editor.NewPage(parametros ? titulo + 1 : titulo, parametros ? 1 : 0);
    }
  }
  int Agregar(const st_Atributo& a) { return objeto.filas.Add(a); }

  // Runs the editor modally; `guion` works it as a user would.
  int Ejecutar(std::function<void()> guion) {
    driver.OnDialog([guion](CDialog&) { guion(); });
    return editor.DoModal();
  }

  HWND Control(int fila, int parte = 0) const {
    CWnd* w = editor.GetControlFila(fila, parte);
    return w ? w->m_hWnd : nullptr;
  }
  // Chooses the item of a drop-down list with the keyboard.
  static void Elegir(HWND combo, const char* texto) {
    const LRESULT i = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(texto));
    ASSERT_GE(i, 0) << texto;
    ::SetFocus(combo);
    input::Key(VK_HOME);
    for (LRESULT k = 0; k < i; ++k) input::Key(VK_DOWN);
    input::Settle();
  }
  // Presses one of the editor's buttons (IDOK, IDCANCEL, ID_APPLY_NOW) with a click.
  void Pulsar(int id) {
    CWnd* boton = editor.GetDlgItem(id);
    ASSERT_NE(boton, nullptr);
    input::Click(boton->m_hWnd);
  }
  void ElegirPagina(int pagina) {
    CTabCtrl* tab = editor.GetTabControl();
    ASSERT_NE(tab, nullptr);
    CRect r;
    tab->GetItemRect(pagina, &r);
    input::Click(tab->m_hWnd, r.CenterPoint());
  }
  std::string Texto(HWND h) const {
    char texto[256] = {};
    ::GetWindowText(h, texto, sizeof texto);
    return texto;
  }

  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver usarDriver{driver};
  CEditorPropiedades editor;
  CObjetoPrueba objeto;
};

}  // namespace eptest
