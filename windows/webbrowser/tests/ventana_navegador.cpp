// The browser window under test (see ventana_navegador.h).
#include "ventana_navegador.h"

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"
#include "ui/html/htmlview.h"

namespace navtest {

namespace {
constexpr UINT IDR_PRUEBA_PRINCIPAL = 7701;
constexpr UINT IDR_PRUEBA_NAVEGADOR = 7702;

class CAppNavegador : public CWinApp {
public:
  CAppNavegador() : CWinApp("PruebasNavegador") {}
};
}  // namespace

IMPLEMENT_DYNCREATE(CNavegaViewPrueba, CNavegaView)
std::vector<std::string> CNavegaViewPrueba::s_errores;

// The address is noted before the base class handles the error. A null address is stored as an
// empty string, since std::string cannot be built from null.
void CNavegaViewPrueba::OnNavigateError(const char* lpszURL, const char* lpszFrame, DWORD dwError, BOOL* pbCancel) {
  s_errores.emplace_back(lpszURL ? lpszURL : "");
  CNavegaView::OnNavigateError(lpszURL, lpszFrame, dwError, pbCancel);
}

void VentanaNavegador::SetUp() {
  AppFolders::SetUp();
  // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to be
  // looked for here.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(orv::EnsureQtApp());
  // These texts and menus are in place before the template and the main frame that name them by
  // id. The browser's text holds the seven fields of an MFC document template, separated by line
  // breaks; the first, the window title, is empty.
  orv::Resources("webbrowser_tests")
      .AddStrings({{IDR_PRUEBA_PRINCIPAL, "Pruebas"},
                   {IDR_PRUEBA_NAVEGADOR,
                    "\nNavegador\nNavegador\nArchivos de navegador (*.htm)\n.htm\nPruebas.Navegador\nNavegador"}})
      .AddMenu(IDR_PRUEBA_PRINCIPAL,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}})
      .AddMenu(IDR_PRUEBA_NAVEGADOR,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
  app_ = std::make_unique<CAppNavegador>();
  // The template creates the recording view in place of CNavegaView, so the tests see the
  // navigation errors.
  plantilla_ = new CMultiDocTemplate(IDR_PRUEBA_NAVEGADOR, RUNTIME_CLASS(CNavegaDoc), RUNTIME_CLASS(CNavegaFrm),
                                     RUNTIME_CLASS(CNavegaViewPrueba));
  app_->AddDocTemplate(plantilla_);
  auto* principal = new CMDIFrameWnd;
  ASSERT_TRUE(principal->LoadFrame(IDR_PRUEBA_PRINCIPAL));
  app_->m_pMainWnd = principal;
  principal->MoveWindow(0, 0, 900, 640);
  principal->ShowWindow(SW_SHOW);
  // The list is static and would otherwise carry errors over from an earlier test.
  CNavegaViewPrueba::s_errores.clear();
  menusInstalados_ = std::make_unique<orv::ScopedMenuDriver>(menus_);
}

void VentanaNavegador::TearDown() {
  menusInstalados_.reset();
  // The extra certificate is set through a static function and outlives the view, so it is taken
  // away here for the next test.
  CHtmlView::SetExtraTrustedCertificate(nullptr);
  // SetUp may have stopped before creating the application.
  if (app_) {
    app_->CloseAllDocuments(FALSE);
    if (CWnd* w = app_->m_pMainWnd; w && w->GetSafeHwnd()) w->DestroyWindow();
  }
  orv::PumpPendingMessages();
  MSG m;
  // A quit message left in the queue would end the message loop of the next test.
  while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app_.reset();
  AppFolders::TearDown();
}

CNavegaDoc* VentanaNavegador::Abrir() {
  // A null path makes a new, empty document.
  doc_ = dynamic_cast<CNavegaDoc*>(plantilla_->OpenDocumentFile(nullptr, TRUE));
  orv::PumpPendingMessages();
  return doc_;
}

CNavegaView* VentanaNavegador::Vista() const {
  // Without a document this gives null, and Marco and Direccion pass that on as null and as an
  // empty text.
  if (!doc_) return nullptr;
  POSITION pos = doc_->GetFirstViewPosition();
  return pos ? dynamic_cast<CNavegaView*>(doc_->GetNextView(pos)) : nullptr;
}

CNavegaFrm* VentanaNavegador::Marco() const {
  CNavegaView* vista = Vista();
  return vista ? dynamic_cast<CNavegaFrm*>(vista->GetParentFrame()) : nullptr;
}

CString VentanaNavegador::Direccion() const {
  CString texto;
  if (CNavegaFrm* marco = Marco()) marco->GetAddressBox().GetWindowText(texto);
  return texto;
}

}  // namespace navtest
