/*
 * Gives each test a running chart application and takes it apart again afterwards. SetUp installs
 * hooks that outlive a single test, such as the file prompter, the engine factory and the
 * document's workspace, and TearDown puts null in their place once the documents are closed. The
 * helpers work through the template and pump pending messages after opening or closing, so a test
 * sees the settled state.
 */
#include "grafico_fixture.h"

#include "ui/docview/frameids.h"

namespace graficotest {

namespace {

void RegistrarRecursos() {
  // The static registrations last until the process ends, so later tests return here instead of
  // registering the same resources twice.
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  static const orv::StringTableRegistration textos("charts_tests", {
      {101, "\nGraficador\nPlataforma gráfica\nArchivos gráficos (*.cgd)\n.cgd\nOrvantis.DocumentoGrafico\n"
            "Documento gráfico de Orvantis"},
      {IDR_MARCO_PRUEBA, "Pruebas"},
  });
  static const orv::ResourceRegistration menus("charts_tests", [](orv::ResourceTable& t) {
    using Item = orv::MenuItemTemplate;
    t.AddMenu(IDR_MARCO_PRUEBA, {{Item::Popup("&Archivo", {Item::Item(ID_FILE_OPEN, "&Abrir...")})}});
  });
}

}  // namespace

void GraficoTest::SetUp() {
  AppFolders::SetUp();
  ASSERT_TRUE(orv::EnsureQtApp());
  RegistrarRecursos();
  usarUi_ = std::make_unique<orv::ScopedModalDriver>(ui_);
  auto prompts = std::make_shared<Prompts>();
  // The prompter's lambda owns the Prompts; this raw pointer only lets tests queue answers and
  // read requests while that prompter is installed.
  prompts_ = prompts.get();
  orv::SetFilePrompter([prompts](orv::FilePromptRequest& r) { return (*prompts)(r); });
  app_ = std::make_unique<CWinApp>("Pruebas");
  plantilla_ = new CMultiDocTemplate(101, RUNTIME_CLASS(CMultiGraphDoc), RUNTIME_CLASS(CMultiGraphChildFrm),
                                     RUNTIME_CLASS(CMultiGraphView));
  app_->AddDocTemplate(plantilla_);
  principal_ = new CMDIFrameWnd;
  ASSERT_TRUE(principal_->LoadFrame(IDR_MARCO_PRUEBA));
  app_->m_pMainWnd = principal_;
  principal_->ShowWindow(SW_SHOW);
  wks_.ruta = scratch_ / "Prueba.fgw";
  CMultiGraphDoc::SetWorkspace(&wks_);
  CMultiGraphDoc::SetContadorNombres(0);
  // The factory captures this fixture, so it must be removed before the fixture dies.
  CMultiGraphView::SetFabricaMotor([this](CMultiGraphView*) {
    auto m = std::make_unique<CMotorGrabador>();
    m->registroComun = &registroMotores_;
    return m;
  });
}

void GraficoTest::TearDown() {
  CMultiGraphChildFrm::SetPreguntaCerrar(nullptr);
  // Closing may ask about unsaved changes; answering IDNO replaces whatever responder the test
  // left.
  ui_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  if (app_) {
    app_->CloseAllDocuments(FALSE);
    if (CWnd* main = app_->m_pMainWnd; main && main->GetSafeHwnd()) main->DestroyWindow();
  }
  orv::PumpPendingMessages();
  MSG m;
  // A WM_QUIT left in the queue would end a message loop of the next test.
  while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app_.reset();
  CMultiGraphView::SetFabricaMotor(nullptr);
  CMultiGraphDoc::SetWorkspace(nullptr);
  wks_.Cerrar();
  orv::SetFilePrompter(nullptr);
  usarUi_.reset();
  AppFolders::TearDown();
}

CMultiGraphDoc* GraficoTest::Nuevo() {
  auto* doc = dynamic_cast<CMultiGraphDoc*>(plantilla_->OpenDocumentFile(nullptr));
  orv::PumpPendingMessages();
  return doc;
}

CMultiGraphDoc* GraficoTest::Abrir(const std::string& ruta) {
  auto* doc = dynamic_cast<CMultiGraphDoc*>(plantilla_->OpenDocumentFile(ruta.c_str()));
  orv::PumpPendingMessages();
  return doc;
}

std::vector<CString> GraficoTest::Titulos(CMultiGraphDoc* doc) {
  std::vector<CString> t;
  COXTabViewContainer* c = doc->GetContenedor();
  for (int i = 0; c && i < c->GetPageCount(); ++i) t.push_back(c->GetPageTitle(i));
  return t;
}

CMotorGrabador* GraficoTest::Motor(CMultiGraphDoc* doc, int hoja) {
  auto* vista = Marco(doc)->GetHoja(hoja);
  return vista ? dynamic_cast<CMotorGrabador*>(vista->GetMotor()) : nullptr;
}

BOOL GraficoTest::GuardarComo(CMultiGraphDoc* doc, const std::string& ruta) {
  // Queued first because the command asks for the path while it runs; answers leave from the
  // front, and an empty path cancels.
  prompts_->respuestas.push_back(ruta);
  doc->OnGuardarComo();
  return doc->IsStandalone() && !doc->IsModified();
}

void GraficoTest::CerrarMarco(CMultiGraphDoc* doc) {
  Marco(doc)->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
}

int GraficoTest::Documentos() const {
  int n = 0;
  for (POSITION pos = plantilla_->GetFirstDocPosition(); pos; plantilla_->GetNextDoc(pos)) ++n;
  return n;
}

}  // namespace graficotest
