/*
 * Opens the information page and sends the stored login with its first request. The registered
 * command reaches AbrirPagina, which has the template create a document; the document enters its
 * frame in the workspace registry, and the view's first update reads the credentials and calls
 * PedirPagina. That function asks AdmiteCredenciales about the address before any form body is
 * built, so a refused address gets a plain navigation. The view takes the address from UrlPagina
 * at that moment, so an override must be set before the view is first shown.
 */
#include "app/informacion.h"

#include "app/ajustes.h"
#include "app/comandosmarco.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "base/collections.h"
#include "profile/secret.h"
#include "ui/docview/doctempl.h"

#include <QUrl>

#include <optional>
#include <string>

namespace orv::app::informacion {
namespace {

CString g_urlPrueba;

// Appends to destino, so the caller can put the field names in first. Working on unsigned bytes
// keeps the two nibble indexes within 0 to 15 for bytes above 0x7F: "ñ" in UTF-8 is C3 B1 and
// becomes "%C3%B1".
void Codificar(CString& destino, std::string_view valor) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : valor) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
        b == '.' || b == '_') {
      destino += static_cast<char>(b);
    } else if (b == ' ') {
      destino += '+';
    } else {
      destino += '%';
      destino += kHex[b >> 4];
      destino += kHex[b & 0x0F];
    }
  }
}

// Overwrites the text's bytes before emptying it, so a password does not linger in freed memory.
void Borrar(CString& texto) {
  for (int i = 0; i < texto.GetLength(); ++i) texto.SetAt(i, '\0');
  texto.Empty();
}

bool EsLoopback(const QString& host) {
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || host == QStringLiteral("::1")) return true;
  const QStringList partes = host.split('.');
  if (partes.size() != 4 || partes[0] != QStringLiteral("127")) return false;
  for (const QString& parte : partes) {
    bool ok = false;
    const int n = parte.toInt(&ok);
    if (!ok || n < 0 || n > 255 || parte.isEmpty()) return false;
  }
  return true;
}

}  // namespace

// Encoding each value separately keeps a "&" or "=" inside it from being read as a field
// separator: user "ana b" with password "x&1" gives "User=ana+b&Pass=x%261".
CString CuerpoFormulario(const CString& usuario, const CString& password) {
  CString cuerpo("User=");
  Codificar(cuerpo, usuario.View());
  cuerpo += "&Pass=";
  Codificar(cuerpo, password.View());
  return cuerpo;
}

// An address that fails strict parsing or has no host is refused before its scheme is looked at.
bool AdmiteCredenciales(const CString& url) {
  const QUrl direccion(QString::fromUtf8(url.GetString()), QUrl::StrictMode);
  if (!direccion.isValid() || direccion.host().isEmpty()) return false;
  const QString esquema = direccion.scheme().toLower();
  if (esquema == QStringLiteral("https")) return true;
  return esquema == QStringLiteral("http") && EsLoopback(direccion.host());
}

void PedirPagina(CHtmlView& vista, const CString& url, const CString& usuario, const CString& password) {
  if (!AdmiteCredenciales(url)) {
    vista.Navigate2(url);
    return;
  }
  CString cuerpo = CuerpoFormulario(usuario, password);
  CByteArray datos;
  datos.SetSize(cuerpo.GetLength());
  // The encoded body is pure ASCII, so each character is one byte; the array holds exactly
  // GetLength() bytes, with no terminating null.
  for (int i = 0; i < cuerpo.GetLength(); ++i) datos[i] = static_cast<BYTE>(cuerpo[i]);
  Borrar(cuerpo);
  vista.Navigate2(url, 0, datos, nullptr, "Content-Type: application/x-www-form-urlencoded\r\n");
  // Must stay after Navigate2, which needs the form bytes intact when it is called.
  for (INT_PTR i = 0; i < datos.GetSize(); ++i) datos[i] = 0;
}

CString UrlPagina() { return g_urlPrueba.IsEmpty() ? CString(ajustes::kUrlPaginaInformacion) : g_urlPrueba; }

void SetUrlPagina(const CString& url) { g_urlPrueba = url; }

CDocument* AbrirPagina() {
  CHalvarinApp* app = GetApp();
  CDocTemplate* plantilla = app ? app->GetPlantilla(IDR_PLANTILLA_INFORMACION) : nullptr;
  if (!plantilla) return nullptr;
  CDocument* doc = plantilla->OpenDocumentFile(nullptr, TRUE);
  if (doc) doc->SetTitle(ajustes::kTituloServicioInformacion);
  return doc;
}

void RegistrarComandoInformacion(CComandosMarco& comandos) {
  comandos.RegistrarOperacion(ID_INFORMACION, [] { AbrirPagina(); });
}

}  // namespace orv::app::informacion

// ---- the document -----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CKOVNavigatorDoc, CDocument)

CKOVNavigatorDoc::CKOVNavigatorDoc() = default;
CKOVNavigatorDoc::~CKOVNavigatorDoc() = default;

// Registers only when both the main frame and the document's own frame exist; m_bRegistrado
// records that, so closing undoes only a registration that was made.
BOOL CKOVNavigatorDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  CHalvarinApp* app = GetApp();
  CMainFrame* marco = app ? app->GetMainFrame() : nullptr;
  CFrameWnd* propio = CHalvarinApp::GetFrameDocumento(this);
  if (marco && propio) {
    marco->GetWksManager().Registrar(propio);
    m_bRegistrado = TRUE;
  }
  return TRUE;
}

void CKOVNavigatorDoc::OnCloseDocument() {
  CHalvarinApp* app = GetApp();
  CMainFrame* marco = app ? app->GetMainFrame() : nullptr;
  if (CFrameWnd* propio = CHalvarinApp::GetFrameDocumento(this); m_bRegistrado && marco && propio)
    marco->GetWksManager().DesRegistrar(propio);
  m_bRegistrado = FALSE;
  // Comes last because the base close destroys the frame and may delete this document:
  // unregistering needs the frame, and no member may be touched afterwards.
  CDocument::OnCloseDocument();
}

void CKOVNavigatorDoc::Serialize(CArchive&) {}

// ---- the frame ----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CKOVNavigatorFrame, CMDIChildWnd)

CKOVNavigatorFrame::CKOVNavigatorFrame() = default;
CKOVNavigatorFrame::~CKOVNavigatorFrame() = default;

// ---- the view -----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CKOVNavigator, CHtmlView)

CKOVNavigator::CKOVNavigator() = default;
CKOVNavigator::~CKOVNavigator() = default;

void CKOVNavigator::OnInitialUpdate() {
  CHtmlView::OnInitialUpdate();
  if (m_bPedida) return;
  // Set before the request, so a repeated initial update returns early and does not send the form
  // twice.
  m_bPedida = TRUE;
  using namespace orv::app::perfil;
  const CString usuario = LeerTexto(kAcceso, kUsuario);
  // When the stored password can't be unprotected, the request still goes on with an empty one,
  // and the form ends in "&Pass=".
  std::optional<std::string> password = orv::UnprotectSecret(LeerTexto(kAcceso, kPassword).View());
  CString clave(password ? *password : std::string());
  orv::app::informacion::PedirPagina(*this, orv::app::informacion::UrlPagina(), usuario, clave);
  for (int i = 0; i < clave.GetLength(); ++i) clave.SetAt(i, '\0');
  if (password) {
    for (char& c : *password) c = '\0';
  }
}
