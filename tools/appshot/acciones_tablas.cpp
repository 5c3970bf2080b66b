// The actions of appshot for the quote tables:
//
//   type TEXT      types into the quote table of the active chart window: first a click on the
//                  table's current cell (on the first row's code cell when none is current), which
//                  gives the keyboard focus to its cell area as a user's click does; then the text
//                  as key presses, {Enter}, {Down}, {Up} and {Esc} being those keys. The words of
//                  the line are joined by one blank.
#include "app/halvarinapp.h"
#include "guion.h"
#include "quotesheets/listatick.h"
#include "ui/mdi.h"
#include "ui/msgloop.h"
#include "ui/userinput.h"
#include "ui/view.h"
#include "ui/winuser.h"

#include <chrono>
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

const bool kRegistradas = [] {
  RegistrarAccion({"type", false, AccionType});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
