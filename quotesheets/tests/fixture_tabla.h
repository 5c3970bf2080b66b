// The ground the quote-table tests stand on: a scripted feed object above the table, a table
// object with its grid whose window lives off screen in a parent window that records what the grid
// asks of it, and a scratch application directory holding the shipped quote-field list, with the
// profile pointed at it.
//
//   FeedGuion   a CObjectYrb the table is linked below. It records every registration,
//               unregistration, search and event that comes up from the table, and delivers
//               tick batches, search answers, totals, errors and "register again" down to it.
//   PadreTabla  the grid's parent window: records WM_COMANDO_TABLA and the registered
//               "RegMsg_AdmGrafico_Command" (message, wParam, lParam), and repeats user code's
//               routed grid operations on its grid, as a chart panel does.
//   ListaPrueba the grid, recording the private messages (0x7E8 to 0x7ED) it receives.
//   TablaTest   the fixture: CrearTabla() builds table object, grid and window as a chart panel
//               does; Pump() routes what was posted; Escribir/Rellenar type codes and answer them.
//
// The typing tip is already seen ("Tablas"/"Tip" = 1) so that no dialog opens unless a test puts
// the key back to 0. Message boxes and dialogs go to the scripted driver `ui_`.
#pragma once

#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "testsupport/app_folders.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/source_dir.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/timers.h"
#include "ui/core/wnd.h"
#include "ui/gdi/dc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tablatest {

// One tick of a scripted batch.
struct Tick {
  const char* codigo;
  int campo;
  const char* texto;
  double valor = 0;
};

class FeedGuion : public CObjectYrb {
public:
  struct Registro {
    std::vector<std::string> codigos;
    int flag = 0;
  };
  struct Busqueda {
    long tipo = 0;
    long contiene = 0;
    std::string letra, vendor, mercado, texto;
    long reservado = 0;
    long id = 0;  // the id answered
  };
  struct Evento {
    int evento = 0;
    std::string codigo;  // the text the value points at
    int dato = 0;        // the int the data pointer points at
  };

  std::vector<Registro> registros;                    // each RegistrarSimbolo(s) call
  std::vector<std::string> bajas;                     // each DesRegistrarSimbolo call
  std::vector<std::vector<std::string>> bajasLista;   // each DesRegistrarSimbolos call
  std::vector<Busqueda> busquedas;
  std::vector<Evento> eventos;
  long siguienteId = 100;

  int RegistrarSimbolo(st_registrar_simbolo r, int flag) override {
    registros.push_back({{r.GetCodigo().GetString()}, flag});
    return 1;
  }
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& rs, int flag) override {
    registros.push_back({Codigos(rs), flag});
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo r) override {
    bajas.push_back(r.GetCodigo().GetString());
    return 1;
  }
  int DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& rs) override {
    bajasLista.push_back(Codigos(rs));
    return 1;
  }
  long BuscarSimbolos(long tipo, long contiene, const char* letra, const char* vendor, const char* mercado,
                      const char* texto, long reservado) override {
    busquedas.push_back({tipo, contiene, letra ? letra : "", vendor ? vendor : "", mercado ? mercado : "",
                         texto ? texto : "", reservado, siguienteId});
    return siguienteId++;
  }
  int SubirEvento(int evento, LPARAM a, void* p) override {
    eventos.push_back({evento, a ? reinterpret_cast<const char*>(a) : "", p ? *static_cast<int*>(p) : 0});
    return 1;
  }

  // ---- deliveries down to the table
  template <class Ticks>
  static CArrayTick LoteDe(const Ticks& ticks) {
    CArrayTick lote;
    for (const Tick& t : ticks) {
      tagTICK tick;
      tick.Simbolo = t.codigo;
      tick.Campo = t.campo;
      tick.Texto = t.texto;
      tick.Valor = t.valor;
      lote.Add(tick);
    }
    return lote;
  }
  void Lote(std::initializer_list<Tick> ticks) {
    CArrayTick lote = LoteDe(ticks);
    CObjectYrb::OnTicks(lote);
  }
  void Respuesta(long id, const char* codigo, const char* nombre, const char* letra = "V", int decimales = 2) {
    CObjectYrb::OnSimboloEncontradoAck(id, codigo, nombre, letra, decimales);
  }
  void Total(long id, long total) { CObjectYrb::SetTotalSimbolosEncontrados(id, total); }
  void Error(int codigo, long id) { CObjectYrb::OnError(codigo, id, ""); }
  void PedirRegistro() { CObjectYrb::VerificarRegistroSimbolo(); }

  // The codes registered now: every registration less every unregistration, sorted.
  std::vector<std::string> Vivos() const {
    std::vector<std::string> vivos;
    for (const Registro& r : registros) vivos.insert(vivos.end(), r.codigos.begin(), r.codigos.end());
    auto quitar = [&](const std::string& c) {
      auto it = std::find(vivos.begin(), vivos.end(), c);
      if (it != vivos.end()) vivos.erase(it);
    };
    for (const std::string& c : bajas) quitar(c);
    for (const auto& lista : bajasLista)
      for (const std::string& c : lista) quitar(c);
    std::sort(vivos.begin(), vivos.end());
    return vivos;
  }
  void Olvidar() {
    registros.clear();
    bajas.clear();
    bajasLista.clear();
    busquedas.clear();
    eventos.clear();
  }

private:
  static std::vector<std::string> Codigos(const CArrayExSin<st_registrar_simbolo>& rs) {
    std::vector<std::string> codigos;
    for (INT_PTR i = 0; i < rs.GetSize(); ++i) codigos.push_back(rs.GetAt(i).GetCodigo().GetString());
    return codigos;
  }
};

class PadreTabla : public CWnd {
public:
  struct Aviso {
    UINT mensaje;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Aviso> avisos;

  CListaTick* lista = nullptr;  // the grid whose routed operations it repeats

  LRESULT WindowProc(UINT mensaje, WPARAM w, LPARAM l) override {
    if (mensaje == WM_COMANDO_TABLA || mensaje == CListaTick::REG_MSG_ADMGRAFICO_COMMAND) {
      avisos.push_back({mensaje, w, l});
      if (mensaje == WM_COMANDO_TABLA && lista != nullptr && orv::tablas::EsComandoTabla(static_cast<UINT>(w)))
        return orv::tablas::RepetirComandoTabla(*lista, static_cast<UINT>(w), l);
      return 0;
    }
    return CWnd::WindowProc(mensaje, w, l);
  }
  // The codes of WM_COMANDO_TABLA, in order.
  std::vector<int> Codigos() const {
    std::vector<int> codigos;
    for (const Aviso& a : avisos)
      if (a.mensaje == WM_COMANDO_TABLA) codigos.push_back(static_cast<int>(a.w));
    return codigos;
  }
  int Cuantos(int codigo) const {
    const auto c = Codigos();
    return static_cast<int>(std::count(c.begin(), c.end(), codigo));
  }
};

class ListaPrueba : public CListaTick {
public:
  using CListaTick::CListaTick;
  struct Llamada {
    int col;
    long fila;
    std::string texto;
    double valor;
    bool operator==(const Llamada&) const = default;
  };
  std::vector<UINT> propios;             // the private messages received, in order
  std::vector<UINT_PTR> timers;          // WM_TIMER ids received
  std::vector<Llamada> ticks;            // OnNuevoTick (column, row, text)
  std::vector<Llamada> difs;             // RepintarDif (row, value)
  std::vector<st_valor_comunic> valores; // InsertarValorGrid

  LRESULT WindowProc(UINT mensaje, WPARAM w, LPARAM l) override {
    if (mensaje >= WM_TABLA_GENERAR_COLUMNAS && mensaje <= WM_TABLA_COMPROBAR_CLIPO) propios.push_back(mensaje);
    if (mensaje == WM_TIMER) timers.push_back(static_cast<UINT_PTR>(w));
    return CListaTick::WindowProc(mensaje, w, l);
  }
  int OnNuevoTick(int col, long fila, CString texto) override {
    ticks.push_back({col, fila, texto.GetString(), 0});
    return CListaTick::OnNuevoTick(col, fila, texto);
  }
  using CListaTick::OnNuevoTick;
  void RepintarDif(int fila, double cambio) override {
    difs.push_back({6, fila, "", cambio});
    CListaTick::RepintarDif(fila, cambio);
  }
  void InsertarValorGrid(st_valor_comunic valor) override {
    valores.push_back(valor);
    CListaTick::InsertarValorGrid(valor);
  }
  int Recibidos(UINT mensaje) const { return static_cast<int>(std::count(propios.begin(), propios.end(), mensaje)); }
};

// What a cell shows: its cell type drawn into a recording DC.
inline std::string Mostrado(CListaTick& g, int col, long row) {
  CUGCell celda;
  g.GetCell(col, row, &celda);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(200, 20, 1, 32, nullptr);
  dc.SelectObject(&bitmap);
  orv::DrawRecorder grabador;
  dc.SetRecorder(&grabador);
  RECT r{0, 0, 200, 20};
  g.GetCellType(celda.GetCellType())->OnDraw(&dc, &r, col, row, &celda, FALSE, FALSE);
  for (const orv::DrawOp& op : grabador.Ops())
    if (op.name == "DrawText") return op.text.GetString();
  return {};
}

class TablaTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(orv::EnsureQtApp());
    MakeDataFolders();
    campos_ = App("Datos/General/campos.txt");
    orv::test::WriteFile(campos_, orv::test::ReadFile(orv::test::SourceDir() + "/data/Datos/General/campos.txt"));
    ASSERT_TRUE(orv::AppProfile().WriteProfileString("Path", "Campos", campos_.c_str()));
    ASSERT_TRUE(orv::AppProfile().WriteProfileInt("Tablas", "Tip", 1));
    usarUi_.emplace(ui_);
    ASSERT_TRUE(padre_.CreateEx(0, nullptr, "Gráfico", WS_POPUP | WS_VISIBLE, 0, 0, 800, 500, nullptr, 0));
  }
  void TearDown() override {
    BorrarTabla();
    if (padre_.GetSafeHwnd()) padre_.DestroyWindow();
    orv::PumpPendingMessages();
    usarUi_.reset();
    AppFolders::TearDown();
  }

  // The table object linked below the feed, its grid, and (with ventana) the grid's window in
  // the parent, as a chart panel builds them; with inicializar the default columns are laid out.
  // A table made before is deleted first.
  void CrearTabla(bool silencio = false, bool ventana = true, bool inicializar = true) {
    BorrarTabla();
    tabla_ = new CTablaConTicks(nullptr, nullptr, nullptr);
    feed_.AddLink(tabla_);
    lista_ = new ListaPrueba(tabla_, grafico_);
    tabla_->m_pLista = lista_;
    padre_.lista = lista_;
    lista_->SetModoSilencio(silencio ? 1 : 0);
    if (!ventana) return;
    ASSERT_TRUE(lista_->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 480), &padre_, 123));
    if (inicializar) tabla_->Inicializate();
  }
  // Deletes the table object (and with it the grid); the feed sees the unregistration.
  void BorrarTabla() {
    padre_.lista = nullptr;
    delete tabla_;
    tabla_ = nullptr;
    lista_ = nullptr;
  }
  static void Pump() { orv::PumpPendingMessages(); }

  // Ends an edit of the code cell of a row with `texto`, as the grid's editor does.
  void Escribir(long fila, const char* texto, BOOL cancelado = FALSE) {
    lista_->OnEditFinish(0, fila, nullptr, texto, cancelado);
  }
  // Types `texto` on a row and answers its search with one symbol; the id of the search.
  long Rellenar(long fila, const char* texto, const char* codigo, const char* nombre = "") {
    Escribir(fila, texto);
    const long id = feed_.busquedas.back().id;
    feed_.Total(id, 1);
    feed_.Respuesta(id, codigo, nombre);
    return id;
  }
  std::string Texto(int col, long fila) const { return lista_->QuickGetText(col, fila); }
  // Gives a row a symbol as a filled row holds it (record stored, not pending), showing its code.
  // The table holds the row's registration, as a filled row's is.
  void PonerSimbolo(long fila, const char* codigo, const char* nombre = "") {
    lista_->PonerCeldaCodigo(fila, st_celda_codigo{orv::tablas::ValorComunic(-1, codigo, nombre, 'V', 2), 0, 0});
    lista_->QuickSetText(0, fila, CString(codigo).Mid(6));
    RegistroDeFila(codigo);
  }
  // The registration a filled row holds, as the table made it when the row took its symbol (the
  // feed's record of it is not kept): the table lets go of only what it holds.
  void RegistroDeFila(const char* codigo) {
    const std::size_t antes = feed_.registros.size();
    tabla_->RegistrarSimbolo(st_registrar_simbolo(codigo), 1);
    feed_.registros.resize(antes);
  }
  // The code of a row's record; "-" when the row holds none.
  std::string CodigoFila(long fila) {
    const st_celda_codigo* c = lista_->GetCeldaCodigo(fila);
    return c ? orv::tablas::CodigoDe(c->valor).GetString() : "-";
  }
  // Columns named after quote fields (entry 0 is the code column's), and their map.
  void Columnas(std::initializer_list<const char*> nombres) {
    CStringArray& campos = lista_->GetCamposColumnas();
    campos.RemoveAll();
    campos.Add("");
    for (const char* n : nombres) campos.Add(n);
    lista_->SetNumberCols(static_cast<int>(campos.GetSize()));
    for (INT_PTR c = 1; c < campos.GetSize(); ++c) lista_->QuickSetText(static_cast<int>(c), -1, campos[c]);
    lista_->GenerarIntColumnas();
  }
  // The column whose top heading is `nombre` (UTF-8), -2 when none.
  int Columna(const char* nombre) { return lista_->Esta(nombre); }

  std::string campos_;
  // The chart the grid is made for (none unless a test gives one before CrearTabla).
  CAdmGraficoAbstract* grafico_ = nullptr;
  FeedGuion feed_;
  PadreTabla padre_;
  CTablaConTicks* tabla_ = nullptr;
  ListaPrueba* lista_ = nullptr;
  orv::ScriptedUiDriver ui_;

private:
  std::optional<orv::ScopedModalDriver> usarUi_;
};

}  // namespace tablatest
