/*
 * Sets up a small MDI application for the document and view tests: menus, strings, documents,
 * views, frames and the fixture that starts and ends it. Command handlers write a short word to
 * the shared Log(), so a test can tell which object a command reached, while views and frames also
 * count or record the calls they get. DocTest::SetUp registers the resources before it creates the
 * templates that use their ids, and puts scripted answers in place of boxes, menus and file
 * prompts. A test then calls MakeMainFrame when it needs a main window. TearDown closes documents
 * and windows while the scripted answers are still in place.
 */
#include "doc_fixture.h"

#include "ui/gdi/dc.h"
#include "ui/docview/statusbar.h"
#include "ui/docview/splitter.h"

#include "base/thread.h"

namespace doctest {

using orv::MenuItemTemplate;

// SetUp calls this for each test, but the resources belong to the process, so the static flag lets
// just the first call add them.
void RegisterResources() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::vector<MenuItemTemplate> archivo = {
      MenuItemTemplate::Item(ID_FILE_NEW, "&Nuevo\tCtrl+N"),
      MenuItemTemplate::Item(ID_FILE_OPEN, "&Abrir..."),
      MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar"),
      MenuItemTemplate::Item(ID_FILE_SAVE, "&Guardar"),
      MenuItemTemplate::Item(ID_FILE_SAVE_AS, "G&uardar como..."),
      MenuItemTemplate::Separator(),
      MenuItemTemplate::Item(ID_FILE_MRU_FILE1, "Archivo reciente"),
      MenuItemTemplate::Separator(),
      MenuItemTemplate::Item(ID_APP_EXIT, "&Salir"),
  };
  const std::vector<MenuItemTemplate> ventana = {
      MenuItemTemplate::Item(ID_WINDOW_NEW, "&Nueva ventana"),
      MenuItemTemplate::Item(ID_WINDOW_CASCADE, "&Cascada"),
      MenuItemTemplate::Item(ID_WINDOW_TILE_HORZ, "Mosaico &horizontal"),
      MenuItemTemplate::Item(ID_WINDOW_TILE_VERT, "Mosaico &vertical"),
      MenuItemTemplate::Item(ID_WINDOW_ARRANGE, "&Organizar iconos"),
  };
  // The entries aim at different stops of the command route: Marcar is handled by the view, Borrar
  // by the document, Plantilla by the template, Marco by the main frame and Aplicación by the
  // application. Sin manejador has no handler in these maps, and Desactivada has one but is
  // disabled by its update handler.
  const std::vector<MenuItemTemplate> nota = {
      MenuItemTemplate::Item(ID_NOTA_MARCAR, "&Marcar\tCtrl+M"),
      MenuItemTemplate::Item(ID_NOTA_BORRAR, "&Borrar"),
      MenuItemTemplate::Item(ID_NOTA_PLANTILLA, "&Plantilla"),
      MenuItemTemplate::Item(ID_MARCO, "Mar&co"),
      MenuItemTemplate::Item(ID_APLICACION, "A&plicación"),
      MenuItemTemplate::Item(ID_SIN_MANEJADOR, "&Sin manejador"),
      MenuItemTemplate::Item(ID_VISTA_DESACTIVADA, "&Desactivada\tCtrl+D"),
      MenuItemTemplate::Popup("&Más", {MenuItemTemplate::Item(ID_NOTA_MARCAR, "Marcar otra vez")}),
  };
  // A document string has seven parts split by line breaks: window title, document name, file type
  // name, filter, extension, registry id and registry name. A leading break means an empty first
  // part, as in IDR_NOTA, so the positions must be kept even where a part is empty.
  orv::Resources("uiframes_tests")
      .AddStrings({
          {IDR_MAIN, "Pruebas MDI"},
          {IDR_NOTA, "\nNota\nNota de texto\nNotas (*.nta)\n.nta\nPruebas.Nota\nNota de pruebas"},
          {IDR_GRAFICO, "\nGrafico\nGráfico\nGráficos (*.grf)\n.grf\nPruebas.Grafico\nGráfico de pruebas"},
          {IDR_SIMPLE, "Simple\nSimple\n\nSimples (*.smp)\n.smp\nPruebas.Simple\nSimple de pruebas"},
          {ID_NOTA_MARCAR, "Marca la nota\nMarcar"},
          {ID_ESTADO, "ESTADO"},
      })
      .AddMenu(IDR_MAIN,
               {{MenuItemTemplate::Popup("&Archivo", archivo),
                 MenuItemTemplate::Popup("&Ver", {MenuItemTemplate::Item(ID_VIEW_STATUS_BAR, "Barra de &estado")}),
                 MenuItemTemplate::Popup("Ve&ntana", ventana)}})
      .AddMenu(IDR_NOTA, {{MenuItemTemplate::Popup("&Archivo", archivo), MenuItemTemplate::Popup("&Nota", nota),
                           MenuItemTemplate::Popup("Ve&ntana", ventana)}})
      .AddMenu(IDR_GRAFICO, {{MenuItemTemplate::Popup("&Archivo", archivo),
                              MenuItemTemplate::Popup("&Gráfico", {MenuItemTemplate::Item(ID_NOTA_MARCAR, "&Marcar")}),
                              MenuItemTemplate::Popup("Ve&ntana", ventana)}})
      .AddAccelerators(IDR_MAIN, {{FVIRTKEY | FCONTROL, 'M', static_cast<WORD>(ID_NOTA_MARCAR)},
                                  {FVIRTKEY | FCONTROL, 'D', static_cast<WORD>(ID_VISTA_DESACTIVADA)}});
}

// ---------------------------------------------------------------------------------------------

int CNotaDoc::s_vivos = 0;
// Both counters are shared by the whole process and DocTest::SetUp does not set them back.
int CNotaView::s_vivas = 0;

// Gives the class run-time creation, which the document templates need: they get a RUNTIME_CLASS
// and make the object from it.
IMPLEMENT_DYNCREATE(CNotaDoc, CDocument)

BEGIN_MESSAGE_MAP(CNotaDoc, CDocument)
ON_COMMAND(ID_NOTA_BORRAR, &CNotaDoc::OnBorrar)
END_MESSAGE_MAP()

void CNotaDoc::Serialize(CArchive& ar) {
  // Reading must follow the order of writing, text and then count. WriteNota produces the same
  // layout by hand, so a change here must be made there as well.
  if (ar.IsStoring()) {
    ar << m_texto << m_cuenta;
  } else {
    ar >> m_texto >> m_cuenta;
  }
}

BOOL CNotaDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  // Logged before the forced failure, so "nuevo" appears even when m_fallarNuevo makes the call
  // return FALSE.
  Log().push_back("nuevo");
  return m_fallarNuevo ? FALSE : TRUE;
}

// The framework calls this before a document is filled anew, so both saved fields go back to their
// empty values. m_fallarNuevo is left as it is.
void CNotaDoc::DeleteContents() {
  m_texto.Empty();
  m_cuenta = 0;
}

void CNotaDoc::OnBorrar() { Log().push_back("doc:borrar"); }

IMPLEMENT_DYNCREATE(CNotaView, CView)

BEGIN_MESSAGE_MAP(CNotaView, CView)
ON_COMMAND(ID_NOTA_MARCAR, &CNotaView::OnMarcar)
ON_UPDATE_COMMAND_UI(ID_NOTA_MARCAR, &CNotaView::OnUpdateMarcar)
ON_COMMAND(ID_VISTA_DESACTIVADA, &CNotaView::OnDesactivada)
ON_UPDATE_COMMAND_UI(ID_VISTA_DESACTIVADA, &CNotaView::OnUpdateDesactivada)
END_MESSAGE_MAP()

void CNotaView::OnDraw(CDC* pDC) {
  ++m_draws;
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, RGB(255, 255, 240));
  // A view without a document still paints its background.
  if (Nota()) pDC->TextOut(4, 4, Nota()->m_texto);
}

void CNotaView::OnInitialUpdate() {
  ++m_initialUpdates;
  CView::OnInitialUpdate();
}

void CNotaView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate)
    ++m_activations;
  else
    ++m_deactivations;
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CNotaView::OnMarcar() {
  // Logged before the document is looked at, so the entry shows the command arrived even when
  // there is none. Marking the document modified is what OnUpdateMarcar then shows as a tick and
  // the text "&Marcada".
  Log().push_back("vista:marcar");
  if (Nota()) Nota()->SetModifiedFlag();
}

void CNotaView::OnUpdateMarcar(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(Nota() && Nota()->IsModified() ? 1 : 0);
  pCmdUI->SetText(Nota() && Nota()->IsModified() ? "&Marcada" : "&Marcar");
}

// This entry in the log means the command got through although its update handler disables it.
void CNotaView::OnDesactivada() { Log().push_back("vista:desactivada"); }

void CNotaView::OnUpdateDesactivada(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

IMPLEMENT_DYNCREATE(CNotaFrame, CMDIChildWnd)

void CNotaFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  // Each pair holds the window losing activation and then the one gaining it, with null where
  // there is none.
  m_mdiActivate.emplace_back(pDeactivateWnd ? pDeactivateWnd->GetSafeHwnd() : nullptr,
                             pActivateWnd ? pActivateWnd->GetSafeHwnd() : nullptr);
  CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
}

IMPLEMENT_DYNCREATE(CGraficoFrame, CMDIChildWnd)

BOOL CGraficoFrame::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
  if (!m_splitter.CreateStatic(this, 2, 1)) return FALSE;
  // Both panes get the same view class and the same creation context, so they are two views of one
  // document. A failure at any step returns FALSE, and the frame's creation fails with it.
  if (!m_splitter.CreateView(0, 0, pContext->m_pNewViewClass, CSize(175, 120), pContext)) return FALSE;
  if (!m_splitter.CreateView(1, 0, pContext->m_pNewViewClass, CSize(175, 250), pContext)) return FALSE;
  return TRUE;
}

BEGIN_MESSAGE_MAP(CNotaTemplate, CMultiDocTemplate)
ON_COMMAND(ID_NOTA_PLANTILLA, &CNotaTemplate::OnPlantilla)
END_MESSAGE_MAP()

void CNotaTemplate::OnPlantilla() { Log().push_back("plantilla"); }

IMPLEMENT_DYNCREATE(CMainFrm, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrm, CMDIFrameWnd)
ON_COMMAND(ID_MARCO, &CMainFrm::OnMarco)
ON_UPDATE_COMMAND_UI(ID_ESTADO, &CMainFrm::OnUpdateEstado)
END_MESSAGE_MAP()

void CMainFrm::OnMarco() { Log().push_back("marco"); }

void CMainFrm::OnUpdateEstado(CCmdUI* pCmdUI) {
  CString text;
  // A state of 3 shows as "E3".
  text.Format("E%d", m_estado);
  pCmdUI->SetText(text);
}

IMPLEMENT_DYNCREATE(CSimpleFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
ON_COMMAND(ID_APLICACION, &CTestApp::OnAplicacion)
END_MESSAGE_MAP()

void CTestApp::OnAplicacion() { Log().push_back("aplicacion"); }

// ---------------------------------------------------------------------------------------------

void DocTest::SetUp() {
  AppFolders::SetUp();
  ASSERT_TRUE(orv::EnsureQtApp());
  RegisterResources();
  Log().clear();
  m_useBoxes = std::make_unique<orv::ScopedModalDriver>(m_boxes);
  m_useMenus = std::make_unique<orv::ScopedMenuDriver>(m_menus);
  // The lambda shares ownership of the script, so the plain pointer in m_prompts stays good while
  // that prompter is installed; TearDown ends this by installing nullptr.
  auto prompts = std::make_shared<ScriptedPrompts>();
  m_prompts = prompts.get();
  orv::SetFilePrompter([prompts](orv::FilePromptRequest& r) { return (*prompts)(r); });
  m_app = std::make_unique<CTestApp>();
  m_app->LoadStdProfileSettings(4);
  // The application takes over the templates given to AddDocTemplate, so the fixture keeps plain
  // pointers and does not delete them.
  m_nota = new CNotaTemplate(IDR_NOTA, RUNTIME_CLASS(CNotaDoc), RUNTIME_CLASS(CNotaFrame), RUNTIME_CLASS(CNotaView));
  m_app->AddDocTemplate(m_nota);
  // Same document and view as the first template; what differs is the resource id and the frame,
  // which splits into two panes.
  m_grafico = new CMultiDocTemplate(IDR_GRAFICO, RUNTIME_CLASS(CNotaDoc), RUNTIME_CLASS(CGraficoFrame),
                                    RUNTIME_CLASS(CNotaView));
  m_app->AddDocTemplate(m_grafico);
}

void DocTest::TearDown() {
  if (m_app) {
    m_app->CloseAllDocuments(FALSE);
    if (CWnd* main = m_app->m_pMainWnd; main && main->GetSafeHwnd()) main->DestroyWindow();
  }
  orv::PumpPendingMessages();
  // Closing the main window can leave a WM_QUIT in the thread's queue, which would end the next
  // test's message loop at once.
  DropQuit();
  // The application goes before the prompter and the drivers, so anything it asks while closing
  // still gets a scripted answer.
  m_app.reset();
  orv::SetFilePrompter(nullptr);
  m_useMenus.reset();
  m_useBoxes.reset();
  AppFolders::TearDown();
}

CMainFrm* DocTest::MakeMainFrame() {
  auto* frame = new CMainFrm;
  if (!frame->LoadFrame(IDR_MAIN)) return nullptr;
  m_app->m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOW);
  m_main = frame;
  return frame;
}

std::string DocTest::WriteNota(const std::string& name, const char* text, LONG count) {
  const std::string path = scratch_ / name;
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  ar << CString(text) << count;
  // The archive buffers its output, so it is closed before the file to have the last bytes
  // written.
  ar.Close();
  file.Close();
  return path;
}

void DocTest::DropQuit() {
  MSG m;
  // WM_QUIT as both ends of the range leaves other messages in the queue.
  while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

}  // namespace doctest
