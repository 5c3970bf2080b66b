#include "app/visorestr.h"

#include "app/mainfrm.h"
#include "charts/wksmanager.h"
#include "figures2/visortr.h"
#include "ui/core/wndarray.h"

#include <algorithm>
#include <cstdlib>

namespace orv::app {

void RegistrarVisoresTR() {
  CMainFrame::SetCreadorVisorTR(&orv::CrearVisorTR);

  CWksManager::TipoVentana visor;
  visor.nComando = CWksManager::COMANDO_VISOR;
  visor.pClase = RUNTIME_CLASS(CVisorTR);
  visor.Comando = [](CWnd& ventana) {
    auto* v = dynamic_cast<CVisorTR*>(&ventana);
    return v ? v->GetCommand() : CString();
  };
  visor.AplicarComando = [](CWnd& ventana, const CString& comando) {
    auto* v = dynamic_cast<CVisorTR*>(&ventana);
    if (!v) return FALSE;
    v->SetCommand(comando);
    return v->GetCodigoSimbolo().IsEmpty() ? FALSE : TRUE;
  };
  CWksManager::RegistrarTipoVentana(std::move(visor));
}

void CerrarVisoresTR(CArrayWnd& visores) {
  for (CWnd* w : visores.Snapshot()) {
    // Only a viewer still listed and still a window of this thread: the others went on their own.
    if (visores.Find(w) < 0 || !orv::LiveWindowObject(w)) continue;
    w->SendMessage(WM_CLOSE, 0, 0);
  }
}

CPoint LugarVisorNuevo(CPoint puntero, CSize tamano, const std::vector<CPoint>& otros, const CRect& pantalla) {
  // Whole on the screen: a viewer wider or taller than it keeps its top left on it.
  auto dentro = [&](CPoint p) {
    p.x = std::max(pantalla.left, std::min(p.x, pantalla.right - tamano.cx));
    p.y = std::max(pantalla.top, std::min(p.y, pantalla.bottom - tamano.cy));
    return p;
  };
  auto ocupado = [&](CPoint p) {
    return std::any_of(otros.begin(), otros.end(), [&](CPoint o) {
      return std::abs(o.x - p.x) < kPasoVisor / 2 && std::abs(o.y - p.y) < kPasoVisor / 2;
    });
  };
  CPoint lugar = dentro(puntero);
  // Each step clears one earlier viewer at most; at the screen's corner the steps stop moving it.
  for (std::size_t paso = 0; paso <= otros.size() && ocupado(lugar); ++paso) {
    const CPoint siguiente = dentro(CPoint(lugar.x + kPasoVisor, lugar.y + kPasoVisor));
    if (siguiente == lugar) break;
    lugar = siguiente;
  }
  return lugar;
}

}  // namespace orv::app
