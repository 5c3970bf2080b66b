// The main frame and the horizontal tickers: the factory the frame's CrearTickerH uses, the
// workspace kind of the strips (560), and the controllers' lifetime.
//
// The frame owns every ticker's controller (CTickerH). Closing a strip only destroys its window:
// the strip tells the frame with "RegMsg_TickerOnClose", the frame takes the window off the
// workspace and posts itself the deletion of the controller, which runs once the strip's close
// has finished (never inside the strip's own OnClose). Deleting a controller unlinks it from the
// feed and ends its scroller thread. Whatever tickers are left go when the program closes.
#include "app/mainfrm.h"

#include "base/regmsg.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"

#include <algorithm>

namespace {

CTickerH* ControladorDe(CWnd& ventana) {
  auto* tira = dynamic_cast<CVentanaticker*>(&ventana);
  return tira ? tira->GetTicker() : nullptr;
}

}  // namespace

void CMainFrame::RegistrarTickers() {
  SetCreadorTickerH([](CObjectYrb* enlace, long* lista, CWnd* padre) -> CWnd* {
    auto* marco = dynamic_cast<CMainFrame*>(padre);
    if (!marco) return nullptr;
    auto* ticker = new CTickerH;
    if (!ticker->GetVentana() || !::IsWindow(ticker->GetVentana()->GetSafeHwnd())) {
      delete ticker;
      return nullptr;
    }
    ticker->Inicializa(enlace, lista);
    ticker->SetActivo(true);
    marco->m_tickers.push_back(ticker);
    return ticker->GetVentana();
  });

  CWksManager::TipoVentana tipo;
  tipo.nComando = CWksManager::COMANDO_TICKER;
  tipo.pClase = RUNTIME_CLASS(CVentanaticker);
  tipo.Comando = [](CWnd& ventana) {
    CTickerH* ticker = ControladorDe(ventana);
    return ticker ? ticker->GetCommand() : CString();
  };
  // A list that cannot be read whole is reported by the ticker, which keeps what it read: the
  // strip stays in the workspace.
  tipo.AplicarComando = [](CWnd& ventana, const CString& comando) -> BOOL {
    CTickerH* ticker = ControladorDe(ventana);
    if (!ticker) return FALSE;
    ticker->SetCommand(comando);
    return TRUE;
  };
  CWksManager::RegistrarTipoVentana(std::move(tipo));
}

void CMainFrame::PostarBorradoTicker(CWnd* ventana) {
  CTickerH* ticker = ventana ? ControladorDe(*ventana) : nullptr;
  if (!ticker || std::find(m_tickers.begin(), m_tickers.end(), ticker) == m_tickers.end()) return;
  if (GetSafeHwnd()) PostMessage(WM_ORV_BORRAR_TICKER, 0, reinterpret_cast<LPARAM>(ticker));
}

// The pointer is only compared with the frame's own controllers before anything is done with it.
LRESULT CMainFrame::OnBorrarTicker(WPARAM, LPARAM lParam) {
  auto it = std::find(m_tickers.begin(), m_tickers.end(), reinterpret_cast<CTickerH*>(lParam));
  if (it == m_tickers.end()) return 0;
  CTickerH* ticker = *it;
  m_tickers.erase(it);
  if (CWnd* ventana = ticker->GetVentana(); ventana && ::IsWindow(ventana->GetSafeHwnd())) m_wksManager.DesRegistrar(ventana);
  delete ticker;
  return 0;
}

void CMainFrame::BorrarTickers() {
  std::vector<CTickerH*> tickers;
  tickers.swap(m_tickers);
  for (CTickerH* ticker : tickers) {
    if (CWnd* ventana = ticker->GetVentana(); ventana && ::IsWindow(ventana->GetSafeHwnd())) m_wksManager.DesRegistrar(ventana);
    delete ticker;
  }
}
