// The information page (template 112): an MDI window whose HTML view, when first shown, requests
// the information service's page with the user's credentials, as the login keeps them (profile
// section Acceso, keys Usuario and Password, the password protected): an HTTP POST of the form
// fields "User" and "Pass", URL-encoded, as application/x-www-form-urlencoded. The credentials
// go only to an https address or to this machine (loopback); any other address is opened without
// them. The password is unprotected for that one request, then overwritten; nothing logs it.
//
// The document holds no data; a new one registers its frame with the workspace registry and
// closing it unregisters it. Command 24673 opens a new page titled with the service's caption.
#pragma once

#include "base/cstring.h"
#include "ui/docview/doc.h"
#include "ui/docview/mdi.h"
#include "ui/html/htmlview.h"

class CKOVNavigatorDoc : public CDocument {
  DECLARE_DYNCREATE(CKOVNavigatorDoc)
public:
  CKOVNavigatorDoc();
  ~CKOVNavigatorDoc() override;
  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
  // Stores and loads nothing.
  void Serialize(CArchive& ar) override;

private:
  BOOL m_bRegistrado = FALSE;
};

class CKOVNavigatorFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CKOVNavigatorFrame)
public:
  CKOVNavigatorFrame();
  ~CKOVNavigatorFrame() override;
};

class CKOVNavigator : public CHtmlView {
  DECLARE_DYNCREATE(CKOVNavigator)
public:
  CKOVNavigator();
  ~CKOVNavigator() override;
  // Requests the page (once).
  void OnInitialUpdate() override;

private:
  BOOL m_bPedida = FALSE;
};

namespace orv::app {
class CComandosMarco;
}

namespace orv::app::informacion {

// "User=<user>&Pass=<password>", each value encoded as a form encodes it: letters, digits and
// "*-._" as they are, a blank as "+", every other byte (UTF-8) as "%XX".
CString CuerpoFormulario(const CString& usuario, const CString& password);
// Whether credentials may go to `url`: an https address, or an http address of this machine
// (localhost, 127.x.x.x, ::1).
bool AdmiteCredenciales(const CString& url);
// Navigates `vista` to `url`: a POST of the form when the address takes credentials, a plain
// request otherwise.
void PedirPagina(CHtmlView& vista, const CString& url, const CString& usuario, const CString& password);
// The page's address: the build's setting unless a test set another ("" gives the setting back).
CString UrlPagina();
void SetUrlPagina(const CString& url);
// Command 24673: a new information page titled with the service's caption; null when none opens.
CDocument* AbrirPagina();
void RegistrarComandoInformacion(CComandosMarco& comandos);

}  // namespace orv::app::informacion
