// The chat window under test (see entorno_chat.h).
#include "entorno_chat.h"

#include "chatroom/documentochat.h"

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/docview/mdi.h"

#include <filesystem>
#include <fstream>

namespace chattest {

namespace {
constexpr UINT IDR_PRUEBA_PRINCIPAL = 7701;
constexpr UINT IDR_PRUEBA_CHAT = 7702;

class CAppChat : public CWinApp {
public:
  CAppChat() : CWinApp("PruebasChat") {}
};
}  // namespace

// ASSERT_TRUE leaves only this function, so a test has to check for a fatal failure before it
// calls Abrir, which uses plantilla_. The modal driver goes in before any window is made and stays
// until TearDown drops it.
void EntornoChat::Preparar(CRuntimeClass* marco) {
  ASSERT_TRUE(orv::EnsureQtApp());
  usar_ = std::make_unique<orv::ScopedModalDriver>(ui_);
  orv::Resources("chatroom_tests")
      .AddStrings({{IDR_PRUEBA_PRINCIPAL, "Pruebas"}, {IDR_PRUEBA_CHAT, "\nChat\nChat\n\n.irc\nPruebas.Chat\nChat"}})
      .AddMenu(IDR_PRUEBA_PRINCIPAL,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}})
      .AddMenu(IDR_PRUEBA_CHAT,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
  app_ = std::make_unique<CAppChat>();
  // The frame class comes from the test, but Abrir returns it only if it derives from
  // CChildFrameChat.
  plantilla_ = new CMultiDocTemplate(IDR_PRUEBA_CHAT, RUNTIME_CLASS(CDocumentoChat), marco, RUNTIME_CLASS(CVistaChat));
  app_->AddDocTemplate(plantilla_);
  auto* principal = new CMDIFrameWnd;
  ASSERT_TRUE(principal->LoadFrame(IDR_PRUEBA_PRINCIPAL));
  // Set once LoadFrame has succeeded, because TearDown finds the main frame to destroy through
  // this pointer.
  app_->m_pMainWnd = principal;
  principal->MoveWindow(0, 0, 900, 640);
  principal->ShowWindow(SW_SHOW);
}

// Also runs after a Preparar that stopped half way, hence the test on app_. Documents close before
// the main window goes, and the modal driver outlasts both, so a prompt raised while closing still
// reaches it.
void EntornoChat::TearDown() {
  if (app_) {
    app_->CloseAllDocuments(FALSE);
    if (CWnd* w = app_->m_pMainWnd; w && w->GetSafeHwnd()) w->DestroyWindow();
  }
  orv::PumpPendingMessages();
  MSG m;
  // A WM_QUIT left in the queue would end the message loop of a later test in the same process.
  while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app_.reset();
  usar_.reset();
  AppFolders::TearDown();
}

void EntornoChat::Archivo(const char* nombre, const std::string& bytes) {
  const auto carpeta = std::filesystem::path(GetAppDirectory().GetString()) / "Config" / "General";
  std::filesystem::create_directories(carpeta);
  // Binary mode writes the test's bytes unchanged, line ends and non-UTF-8 text included.
  std::ofstream(carpeta / nombre, std::ios::binary) << bytes;
}

CChildFrameChat* EntornoChat::Abrir() {
  doc_ = plantilla_->OpenDocumentFile(nullptr, TRUE);
  orv::PumpPendingMessages();
  // Cleared first, so a failed open does not leave Marco() returning the frame of an earlier
  // window.
  marco_ = nullptr;
  if (!doc_) return nullptr;
  POSITION pos = doc_->GetFirstViewPosition();
  CView* v = pos ? doc_->GetNextView(pos) : nullptr;
  marco_ = v ? dynamic_cast<CChildFrameChat*>(v->GetParentFrame()) : nullptr;
  return marco_;
}

// Like the other page helpers it goes through marco_, so Abrir must have returned a frame first.
std::vector<std::string> EntornoChat::Titulos() const {
  std::vector<std::string> t;
  for (int i = 0; i < Tabs()->GetPageCount(); ++i) t.emplace_back(Tabs()->GetPageTitle(i).View());
  return t;
}

CVistaChat* EntornoChat::Pagina(int i) const { return dynamic_cast<CVistaChat*>(Tabs()->GetPage(i)); }

// Null both when no page has the title and when the page is not a CVistaChat.
CVistaChat* EntornoChat::Pagina(const char* titulo) const {
  const int i = Indice(titulo);
  return i >= 0 ? Pagina(i) : nullptr;
}

int EntornoChat::Indice(const char* titulo) const {
  for (int i = 0; i < Tabs()->GetPageCount(); ++i)
    if (Tabs()->GetPageTitle(i) == titulo) return i;
  return -1;
}

std::string EntornoChat::TituloDoc() const { return std::string(doc_->GetTitle().View()); }

}  // namespace chattest
