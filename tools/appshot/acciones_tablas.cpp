// The actions of appshot for the quote tables:
//
//   type TEXT      types into the quote table of the active chart window: first a click on the
//                  table's current cell (on the first row's code cell when none is current), which
//                  gives the keyboard focus to its cell area as a user's click does; then the text
//                  as key presses, {Enter}, {Down}, {Up} and {Esc} being those keys. The words of
//                  the line are joined by one blank.
//   open-table RUTA  "Abrir Tabla en ventana nueva" with its open dialog answered with the table
//                  file: a new chart window shows the file's table. A path starting with "tools/"
//                  names a file of the source tree, first copied into the scratch's
//                  Documentos/Tablas/; another relative path lies in the scratch application
//                  directory. It fails unless the new active window holds the file's table.
//   table-command N  runs command N of the active window's table as the user does: a click on the
//                  table's corner button ("Menú") and the command chosen in the menu it opens. It
//                  fails when the menu does not offer the command enabled.
//   ticker-vertical CODE...  "Abrir Ticker en ventana nueva" (24455): a new chart window whose pane
//                  holds a ticker panel; its ticker then takes the codes as a confirmed symbol search
//                  hands them over (the codes registered with the feed, the selection told to the
//                  feed object). It fails unless the new active window holds a ticker.
#include "app/halvarinapp.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "guion.h"
#include "quotesheets/listatick.h"
#include "quotesheets/valorcomunic.h"
#include "tickercolumn/tablatickerticks.h"
#include "tickercolumn/ticker.h"
#include "ui/docview/mdi.h"
#include "ui/core/menu.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/userinput.h"
#include "ui/docview/view.h"
#include "ui/core/winuser.h"
#include "utilkit/appdir.h"

#include <chrono>
#include <cstring>
#include <map>

namespace orv::appshot {
namespace {

// The control id of a quote table's grid inside its chart window.
constexpr int kIdGridTabla = 123;

// The chart window of the active document window and the quote table it holds.
std::string BuscarTabla(Contexto& ctx, CView*& vista, CListaTick*& lista) {
  auto* principal = ctx.app ? dynamic_cast<CMDIFrameWnd*>(ctx.app->m_pMainWnd) : nullptr;
  CMDIChildWnd* activa = principal ? principal->MDIGetActive() : nullptr;
  vista = activa ? activa->GetActiveView() : nullptr;
  if (!vista || !vista->GetSafeHwnd()) return "no hay ventana de gráfico activa";
  lista = dynamic_cast<CListaTick*>(vista->GetDlgItem(kIdGridTabla));
  if (!lista || !lista->GetSafeHwnd() || !lista->m_CUGGrid) return "la ventana activa no tiene tabla de cotizaciones";
  return {};
}

// A click on a cell of the table, where the user sees it in the chart window.
std::string PulsarCelda(CView* vista, CListaTick* lista, int col, long fila) {
  RECT r{};
  if (lista->GetCellRect(col, fila, &r) != UG_SUCCESS) return "la celda de la tabla no se ve";
  CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  lista->m_CUGGrid->ClientToScreen(&p);
  vista->ScreenToClient(&p);
  orv::input::Click(vista->GetSafeHwnd(), p);
  orv::input::Settle();
  Asentar();
  return {};
}

// The middle of a window of the table in the chart window's client coordinates.
CPoint CentroEnGrafico(CView* vista, CWnd* ventana) {
  CRect r;
  ventana->GetWindowRect(&r);
  vista->ScreenToClient(&r);
  return r.CenterPoint();
}

// Runs messages until the table's code search has all its answers (at most a few seconds: a
// search that finds nothing or fails leaves it waiting).
void EsperarBusqueda(CListaTick& lista) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (lista.GetBusquedaEnCurso() && std::chrono::steady_clock::now() < fin) {
    orv::PumpPendingMessages();
    orv::WaitForInput(10);
  }
}

std::string AccionType(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.empty()) return "uso: type TEXTO";
  CView* vista = nullptr;
  CListaTick* lista = nullptr;
  if (std::string motivo = BuscarTabla(ctx, vista, lista); !motivo.empty()) return motivo;
  int col = lista->GetCurrentCol();
  long fila = lista->GetCurrentRow();
  if (col < 0 || fila < 0 || col >= lista->GetNumberCols() || fila >= lista->GetNumberRows()) {
    col = 0;
    fila = 0;
  }
  if (std::string motivo = PulsarCelda(vista, lista, col, fila); !motivo.empty()) return motivo;
  static const std::map<std::string, UINT> kTeclas = {
      {"Enter", VK_RETURN}, {"Down", VK_DOWN}, {"Up", VK_UP}, {"Esc", VK_ESCAPE}};
  std::string texto;
  for (std::size_t i = 0; i < a.size(); ++i) texto += (i ? " " : "") + a[i];
  for (std::size_t i = 0; i < texto.size();) {
    if (texto[i] == '{') {
      const std::size_t fin = texto.find('}', i);
      if (fin == std::string::npos) return "falta '}' en " + texto;
      const auto it = kTeclas.find(texto.substr(i + 1, fin - i - 1));
      if (it == kTeclas.end()) return "tecla desconocida: " + texto.substr(i, fin - i + 1);
      const int busqueda = lista->GetIdBusqueda();
      orv::input::Key(it->second, false, false);
      // A search the key started is answered before the next key, as a user waits for the row to
      // fill: the table follows only its last search.
      if (lista->GetIdBusqueda() != busqueda) EsperarBusqueda(*lista);
      // What the key set going (a search, the next row) settles before the next one.
      Asentar();
      i = fin + 1;
      continue;
    }
    // One character (with its UTF-8 continuation bytes).
    std::size_t n = 1;
    while (i + n < texto.size() && (static_cast<unsigned char>(texto[i + n]) & 0xC0) == 0x80) ++n;
    orv::input::Type(texto.substr(i, n).c_str());
    i += n;
  }
  Asentar();
  return {};
}

// The file a script names: "tools/..." in the source tree (copied into the tables' folder of
// the scratch), another relative path in the scratch application directory, or an absolute one.
std::string RutaTabla(const std::string& nombre, std::string& ruta) {
  const std::string dir(GetAppDirectory().View());
  if (nombre.rfind("tools/", 0) == 0) {
    const std::string carpeta = dir + "Documentos/Tablas/";
    ruta = carpeta + nombre.substr(nombre.rfind('/') + 1);
    if (!orv::CreateDirectoryTree(carpeta) ||
        !orv::CopyFile(orv::BuildSourceTree() + "/" + nombre, ruta, false))
      return "no se pudo copiar " + nombre + " a " + carpeta;
    return {};
  }
  ruta = nombre.front() == '/' ? nombre : dir + nombre;
  return orv::PathExists(ruta) ? std::string() : "no existe " + ruta;
}

std::string AccionOpenTable(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1 || a[0].empty()) return "uso: open-table RUTA";
  auto* driver = dynamic_cast<ScriptedUiDriver*>(GetModalDriver());
  auto* principal = ctx.app ? dynamic_cast<CMDIFrameWnd*>(ctx.app->m_pMainWnd) : nullptr;
  if (!driver || !principal || !principal->GetSafeHwnd()) return "el programa no está en marcha";
  std::string ruta;
  if (std::string motivo = RutaTabla(a[0], ruta); !motivo.empty()) return motivo;
  CMDIChildWnd* antes = principal->MDIGetActive();
  // The command's open dialog, answered with the file as the user picks it.
  driver->AnswerFile(ruta);
  principal->SendMessage(WM_COMMAND, ID_ABRIR_TABLA, 0);
  BuscarAccion("idle")->ejecutar(ctx, {});
  CView* vista = nullptr;
  CListaTick* lista = nullptr;
  if (principal->MDIGetActive() == antes) return "no se abrió ninguna ventana nueva para " + ruta;
  if (std::string motivo = BuscarTabla(ctx, vista, lista); !motivo.empty()) return motivo;
  if (std::string(lista->GetNombreTabla().View()) != ruta) return "la ventana nueva no muestra la tabla de " + ruta;
  return {};
}

std::string AccionTableCommand(Contexto& ctx, const std::vector<std::string>& a) {
  long long orden = 0;
  if (a.size() != 1 || !Entero(a[0], orden) || orden <= 0 || orden > 0xFFFF) return "uso: table-command ORDEN";
  CView* vista = nullptr;
  CListaTick* lista = nullptr;
  if (std::string motivo = BuscarTabla(ctx, vista, lista); !motivo.empty()) return motivo;
  if (!lista->m_CUGCnrBtn || !lista->m_CUGCnrBtn->GetSafeHwnd()) return "la tabla no tiene botón de esquina";
  orv::ScriptedMenuDriver menus;
  menus.Choose(static_cast<UINT>(orden));
  {
    orv::ScopedMenuDriver elegir(menus);
    // What the command opens (a dialog answered by the script) runs inside the click.
    orv::input::Click(vista->GetSafeHwnd(), CentroEnGrafico(vista, lista->m_CUGCnrBtn));
    orv::input::Settle();
  }
  Asentar();
  const auto mostrados = menus.History();
  if (mostrados.empty()) return "la tabla no abrió su menú de la esquina";
  if (mostrados.front().chosen != static_cast<UINT>(orden))
    return "el menú de la esquina no ofrece habilitada la orden " + a[0];
  return {};
}

std::string AccionTickerVertical(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.empty()) return "uso: ticker-vertical CODIGO...";
  auto* principal = ctx.app ? dynamic_cast<CMDIFrameWnd*>(ctx.app->m_pMainWnd) : nullptr;
  if (!principal || !principal->GetSafeHwnd()) return "el programa no está en marcha";
  CMDIChildWnd* antes = principal->MDIGetActive();
  principal->SendMessage(WM_COMMAND, ID_ABRIR_TICKER, 0);
  BuscarAccion("idle")->ejecutar(ctx, {});
  if (principal->MDIGetActive() == antes) return "no se abrió ninguna ventana nueva para el ticker";
  CView* vista = nullptr;
  CListaTick* lista = nullptr;
  if (std::string motivo = BuscarTabla(ctx, vista, lista); !motivo.empty()) return motivo;
  auto* ticker = dynamic_cast<CTicker*>(lista);
  auto* tabla = ticker ? dynamic_cast<CTablaTickerTicks*>(ticker->GetTabla()) : nullptr;
  if (!ticker || !tabla) return "la ventana nueva no tiene un ticker de operaciones";
  // The records a confirmed search gives: each code with its name left empty.
  CArrayValorComunic seleccion;
  CStringArray codigos;
  for (const std::string& codigo : a) {
    if (codigo.size() > 22) return "código demasiado largo: " + codigo;
    st_valor_comunic v{};
    v.nIdBusqueda = -2;
    std::memcpy(v.Codigo, codigo.data(), codigo.size());
    seleccion.Add(v);
    codigos.Add(codigo.c_str());
  }
  ticker->GetValores()->Copy(seleccion);
  ticker->PonerSimbolos(codigos);
  tabla->ComunicaSeleccion(&seleccion);
  Asentar();
  return {};
}

const bool kRegistradas = [] {
  RegistrarAccion({"type", false, AccionType});
  RegistrarAccion({"open-table", false, AccionOpenTable});
  RegistrarAccion({"table-command", false, AccionTableCommand});
  RegistrarAccion({"ticker-vertical", false, AccionTickerVertical});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
