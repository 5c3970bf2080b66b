/*
 * Turns each batch of ticks into at most one reaction. The object is linked to the client from
 * constructor to destructor, and OnTicks does the work in between: it gathers the fields of the
 * reserved code, checks the addressee, then picks the action, the plain text or the address, in
 * that order. Nothing passes from one batch to the next but the flag of the closing message.
 */
#include "app/mensajesservidor.h"

#include "base/msgbox.h"
#include "base/regmsg.h"
#include "charts/clientert.h"
#include "ui/core/shell.h"
#include "ui/core/winapp.h"
#include "utilkit/errorlog.h"

#include <strings.h>

namespace {

bool g_cierreMostrado = false;  // GUI thread only

constexpr int kCampoTexto = 1;
constexpr int kCampoDireccion = 2;
constexpr int kCampoAccion = 14;
constexpr int kCampoPassword = 17;
constexpr int kCampoDestinatario = 18;

bool EsDireccionWeb(const CString& direccion) {
  const char* d = direccion.GetString();
  return strncasecmp(d, "http://", 7) == 0 || strncasecmp(d, "https://", 8) == 0;
}

void Aviso(const CString& texto) {
  orv::MessageBoxRequest caja;
  caja.text = texto.Str();
  caja.caption = orv::GetMessageBoxCaption();
  caja.type = MB_OK | MB_ICONWARNING;
  orv::ShowMessageBox(caja);
}

}  // namespace

IMPLEMENT_DYNAMIC(CMensajesServidor, CObjectYrb)

CMensajesServidor::CMensajesServidor(CClienteRT* pCliente) : m_pCliente(pCliente) {
  if (m_pCliente) m_pCliente->AddLink(this, 0);
}

// A client that went first has unlinked this object already.
CMensajesServidor::~CMensajesServidor() {
  if (CObjectYrb* arriba = GetObjetoEnlazado()) arriba->DelLink(this, 0);
}

bool CMensajesServidor::CierreMostrado() { return g_cierreMostrado; }
void CMensajesServidor::OlvidarCierre() { g_cierreMostrado = false; }

void CMensajesServidor::OnTicks(CArrayTick& ticks) {
  bool visto = false;
  CString texto, direccion, accion, password, destinatario;
  for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
    const tagTICK& t = ticks[i];
    if (t.Simbolo != kCodigoMensajes) continue;
    visto = true;
    switch (t.Campo) {
      case kCampoTexto: texto = t.Texto; break;
      case kCampoDireccion: direccion = t.Texto; break;
      // The default makes an empty field 14 differ from an absent one, since below only
      // accion.IsEmpty() decides; the word itself is never compared.
      case kCampoAccion: accion = t.Texto.IsEmpty() ? CString("CERRAR") : t.Texto; break;
      case kCampoPassword: password = t.Texto; break;
      case kCampoDestinatario: destinatario = t.Texto; break;
      default: break;
    }
  }
  if (!visto) return;
  // For one user: the one the client logged in with (none before a login), with that user's
  // password.
  if (destinatario != kTodos && (!m_pCliente || destinatario.IsEmpty() || destinatario != m_pCliente->GetUsuario() ||
                                 !m_pCliente->EsPasswordUsuario(password)))
    return;

  // An action wins over an address: when both come, the address is not opened.
  if (!accion.IsEmpty()) {
    if (g_cierreMostrado) return;
    // Set before the box opens, so a closing batch handled while it is up returns above.
    g_cierreMostrado = true;
    Aviso(texto);
    static const UINT cierre = RegisterWindowMessage("RegMsg_CloseAppUnconditional");
    // Posted rather than sent, so the close does not run inside this tick delivery.
    if (CWnd* principal = AfxGetMainWnd(); principal && principal->GetSafeHwnd()) principal->PostMessage(cierre, 0, 0);
    return;
  }
  if (direccion.IsEmpty()) {
    Aviso(texto);
    return;
  }
  if (!EsDireccionWeb(direccion)) {
    TRACE_ERROR("Mensaje del servidor con una dirección que no es web, no se abre: " + direccion);
    return;
  }
  orv::OpenUrl(direccion);
}
