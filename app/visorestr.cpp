#include "app/visorestr.h"

#include "app/mainfrm.h"
#include "charts/wksmanager.h"
#include "figures2/visortr.h"
#include "ui/core/wndarray.h"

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

}  // namespace orv::app
