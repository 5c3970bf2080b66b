// Document templates and the document manager: document strings, dynamic creation of document,
// frame and view, opening by extension and the matching of open documents, File/New and
// File/Open, single-document templates and the shell file types.
#include "doc_fixture.h"

#include "profile/registry.h"

using namespace doctest;

namespace {

// Checks how a template turns its document string and runtime classes into a document, a frame and
// a view, and how the manager chooses a template for a path. SetUp makes the MDI main frame that
// holds the child frames. The tests call a template directly, open through the application, or
// send File/New and File/Open to the main frame, with the menu and the file prompt answered by
// m_menus and m_prompts. The last two replace the main frame with a single-document one and read
// the registered file types back.
class DocTemplateTest : public DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_NE(MakeMainFrame(), nullptr);
  }
};

TEST_F(DocTemplateTest, TheSevenFieldsOfTheDocumentString) {
  const struct {
    CDocTemplate::DocStringIndex index;
    const char* text;
  } cases[] = {
      {CDocTemplate::windowTitle, ""},
      {CDocTemplate::docName, "Nota"},
      {CDocTemplate::fileNewName, "Nota de texto"},
      {CDocTemplate::filterName, "Notas (*.nta)"},
      {CDocTemplate::filterExt, ".nta"},
      {CDocTemplate::regFileTypeId, "Pruebas.Nota"},
      {CDocTemplate::regFileTypeName, "Nota de pruebas"},
  };
  for (const auto& c : cases) {
    CString s;
    // The window title is empty yet the call succeeds: an empty field counts as present, unlike
    // the missing string below.
    EXPECT_TRUE(NotaTemplate()->GetDocString(s, c.index));
    EXPECT_EQ(s, c.text) << c.index;
  }
  // A template whose string is missing has no fields.
  CMultiDocTemplate bare(6999, RUNTIME_CLASS(CNotaDoc), RUNTIME_CLASS(CNotaFrame), RUNTIME_CLASS(CNotaView));
  // The starting value "x" shows that a failed call empties the string and does not leave it as it
  // was.
  CString s = "x";
  EXPECT_FALSE(bare.GetDocString(s, CDocTemplate::docName));
  EXPECT_TRUE(s.IsEmpty());
}

TEST_F(DocTemplateTest, DocumentFrameAndViewAreMadeByRuntimeClass) {
  CDocument* doc = NotaTemplate()->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetRuntimeClass(), RUNTIME_CLASS(CNotaDoc));
  EXPECT_EQ(doc->GetDocTemplate(), NotaTemplate());
  POSITION pos = doc->GetFirstViewPosition();
  ASSERT_NE(pos, nullptr);
  CView* view = doc->GetNextView(pos);
  EXPECT_EQ(pos, nullptr);  // one view
  EXPECT_EQ(view->GetRuntimeClass(), RUNTIME_CLASS(CNotaView));
  EXPECT_EQ(static_cast<UINT>(view->GetDlgCtrlID()), AFX_IDW_PANE_FIRST);
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRuntimeClass(), RUNTIME_CLASS(CNotaFrame));
  EXPECT_EQ(frame->GetActiveView(), view);
  // MDI child frames are children of the client window inside the main frame, not of the main
  // frame itself.
  EXPECT_EQ(frame->GetParent(), m_main->GetMDIClient());
  EXPECT_EQ(static_cast<CMDIChildWnd*>(frame)->m_hMenuShared, NotaTemplate()->m_hMenuShared);
  // While the child is active, the main frame shows the menu of the child's template.
  EXPECT_EQ(m_main->GetMenuHandle(), NotaTemplate()->m_hMenuShared);
  // The view fills the frame's client area.
  CRect client, viewRect;
  frame->GetClientRect(&client);
  view->GetWindowRect(&viewRect);
  // Only the sizes are compared, because one rectangle is in client coordinates and the other in
  // screen coordinates.
  EXPECT_EQ(viewRect.Size(), client.Size());
}

TEST_F(DocTemplateTest, FilesOpenByTheirExtensionWithoutRegardToCase) {
  // Both files have the same format, so only the extension can decide the template.
  const std::string grafico = WriteNota("g.GRF", "g", 1);
  const std::string nota = WriteNota("n.Nta", "n", 2);
  CDocument* g = m_app->OpenDocumentFile(grafico.c_str());
  CDocument* n = m_app->OpenDocumentFile(nota.c_str());
  ASSERT_TRUE(g && n);
  EXPECT_EQ(g->GetDocTemplate(), GraficoTemplate());
  EXPECT_EQ(GetFrame(g)->GetRuntimeClass(), RUNTIME_CLASS(CGraficoFrame));
  EXPECT_EQ(n->GetDocTemplate(), NotaTemplate());
}

TEST_F(DocTemplateTest, AnOpenDocumentIsShownInsteadOfOpenedTwice) {
  const std::string path = WriteNota("dos.nta", "disco", 1);
  auto* doc = static_cast<CNotaDoc*>(m_app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  // Memory now differs from the file, which holds "disco"; reading the file again would lose this
  // text and be noticed.
  doc->m_texto = "en memoria";
  NotaTemplate()->OpenDocumentFile(nullptr);  // another window becomes active
  ASSERT_NE(m_main->MDIGetActive(), GetFrame(doc));
  std::string other = path;
  // "dos.nta" has 7 characters, so just the file name is replaced and the folder stays as it was.
  other.replace(other.size() - 7, 7, "DOS.NTA");  // the same file spelt otherwise
  EXPECT_EQ(m_app->OpenDocumentFile(other.c_str()), doc);
  EXPECT_EQ(doc->m_texto, "en memoria");
  EXPECT_EQ(m_main->MDIGetActive(), GetFrame(doc));
  // The two are the file's document and the untitled one; the second open added none.
  EXPECT_EQ(m_app->GetOpenDocumentCount(), 2);
}

// A template ranks its own extension as native and another one as foreign. Once the document is
// open, that outranks both, and the document comes back through the reference argument.
TEST_F(DocTemplateTest, MatchDocTypeRanksThePath) {
  const std::string path = WriteNota("m.nta", "m", 1);
  CDocument* match = nullptr;
  EXPECT_EQ(NotaTemplate()->MatchDocType(path.c_str(), match), CDocTemplate::yesAttemptNative);
  EXPECT_EQ(GraficoTemplate()->MatchDocType(path.c_str(), match), CDocTemplate::yesAttemptForeign);
  CDocument* doc = m_app->OpenDocumentFile(path.c_str());
  EXPECT_EQ(NotaTemplate()->MatchDocType(path.c_str(), match), CDocTemplate::yesAlreadyOpen);
  EXPECT_EQ(match, doc);
}

TEST_F(DocTemplateTest, AManagerWithoutTemplatesCannotOpen) {
  CDocManager manager;
  const std::string path = WriteNota("x.txt", "x", 1);
  EXPECT_EQ(manager.OpenDocumentFile(path.c_str()), nullptr);
  // The whole text is compared: with no template to try, the message has no second line giving a
  // reason.
  EXPECT_EQ(m_boxes.LastText(), "No se pudo abrir el documento \"" + path + "\".");
}

TEST_F(DocTemplateTest, FileNewOffersTheKindsAndMakesTheChosenOne) {
  // The choice counts from 1, so 2 picks items[1], the chart-like kind.
  m_menus.Choose(2);  // the second kind offered
  m_main->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
  ASSERT_EQ(m_menus.Count(), 1u);
  const auto items = m_menus.History()[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "Nota de texto");
  EXPECT_EQ(items[1].text, "Gráfico");
  ASSERT_EQ(m_app->GetOpenDocumentCount(), 1);
  EXPECT_EQ(m_main->MDIGetActive()->GetActiveDocument()->GetDocTemplate(), GraficoTemplate());
  // Closing the menu without a choice makes nothing.
  m_main->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
  // The one scripted choice was used up by the first command, so this menu closes without one.
  EXPECT_EQ(m_app->GetOpenDocumentCount(), 1);
}

TEST_F(DocTemplateTest, FileOpenAsksForAFileWithEveryFilter) {
  const std::string path = WriteNota("abierta.nta", "abierta", 3);
  m_prompts->answers.push_back(path);
  m_main->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  ASSERT_EQ(m_prompts->asked.size(), 1u);
  EXPECT_TRUE(m_prompts->asked[0].open);
  EXPECT_EQ(m_prompts->asked[0].title, "Abrir");
  // Each kind adds a description and a pattern, separated by bars; the entry for all files comes
  // last and the list ends with a bar.
  EXPECT_EQ(m_prompts->asked[0].filter, "Notas (*.nta)|*.nta|Gráficos (*.grf)|*.grf|Todos los archivos (*.*)|*.*|");
  ASSERT_EQ(m_app->GetOpenDocumentCount(), 1);
  EXPECT_EQ(static_cast<CNotaDoc*>(m_main->MDIGetActive()->GetActiveDocument())->m_texto, "abierta");
  // Cancelled: nothing opens.
  m_main->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  // The answer queue is empty by now, which ScriptedPrompts treats as a cancel.
  EXPECT_EQ(m_app->GetOpenDocumentCount(), 1);
}

TEST_F(DocTemplateTest, ASingleDocumentTemplateReusesItsDocumentAndFrame) {
  CTestApp* app = m_app.get();
  app->m_pMainWnd = nullptr;  // the single-document frame becomes the main window
  m_main->DestroyWindow();
  // A WM_QUIT left in the queue would end a message loop run later in the test.
  DropQuit();
  auto* single = new CSingleDocTemplate(IDR_SIMPLE, RUNTIME_CLASS(CNotaDoc), RUNTIME_CLASS(CSimpleFrame),
                                        RUNTIME_CLASS(CNotaView));
  app->AddDocTemplate(single);
  auto* doc = static_cast<CNotaDoc*>(single->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = GetFrame(doc);
  EXPECT_EQ(app->m_pMainWnd, frame);
  EXPECT_EQ(doc->GetTitle(), "Simple");
  CString caption;
  frame->GetWindowText(caption);
  // Frame title and document title are both "Simple" here; the part after the dash is the
  // document's, as the caption shows once the file is open.
  EXPECT_EQ(caption, "Simple - Simple");
  const std::string path = WriteNota("s.smp", "simple", 5);
  doc->SetModifiedFlag();
  m_boxes.Answer(IDCANCEL);
  // A single-document template must empty its one document before loading, so it asks about the
  // changes first. Cancel gives null and keeps the document as it was.
  EXPECT_EQ(single->OpenDocumentFile(path.c_str()), nullptr);  // the user kept the changes
  EXPECT_TRUE(doc->IsModified());
  m_boxes.Answer(IDNO);
  // With No the changes are dropped and the file is read into the same document object, so
  // pointers to the document and its frame stay valid.
  EXPECT_EQ(single->OpenDocumentFile(path.c_str()), doc);
  EXPECT_EQ(GetFrame(doc), frame);
  EXPECT_EQ(doc->m_texto, "simple");
  frame->GetWindowText(caption);
  EXPECT_EQ(caption, "Simple - s.smp");
  frame->DestroyWindow();
  DropQuit();
}

TEST_F(DocTemplateTest, ShellFileTypesAreRecordedAndRemoved) {
  m_app->RegisterShellFileTypes(TRUE);
  HKEY classes = nullptr;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Classes", &classes), ERROR_SUCCESS);
  char value[256];
  // RegQueryValue reads the buffer size from this variable and writes the length of the value
  // back, so it is set again before each call.
  LONG size = sizeof value;
  // The extension leads to the type id, and the keys under that id hold the readable name and the
  // open command.
  ASSERT_EQ(RegQueryValue(classes, ".nta", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "Pruebas.Nota");
  size = sizeof value;
  ASSERT_EQ(RegQueryValue(classes, "Pruebas.Nota", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "Nota de pruebas");
  size = sizeof value;
  ASSERT_EQ(RegQueryValue(classes, "Pruebas.Nota\\shell\\open\\command", value, &size), ERROR_SUCCESS);
  // The quotes around %1 keep a path with spaces together as one argument.
  EXPECT_NE(std::string(value).find("\"%1\""), std::string::npos);
  m_app->UnregisterShellFileTypes();
  size = sizeof value;
  EXPECT_EQ(RegQueryValue(classes, ".nta", value, &size), ERROR_FILE_NOT_FOUND);
  size = sizeof value;
  EXPECT_EQ(RegQueryValue(classes, "Pruebas.Nota", value, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(classes);
}

}  // namespace
