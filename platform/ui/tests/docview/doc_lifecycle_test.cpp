// Documents: new, open, save, save as and close, with the save prompt answered by the modal
// driver and the file prompt by a script.
#include "doc_fixture.h"

#include "base/paths.h"

#include <filesystem>

using namespace doctest;

namespace {

// Takes documents through new, open, save, save as and close inside an MDI main frame, and checks
// what remains in memory, on disk and in the captions. SetUp builds the main frame first; the
// tests then call the template, application or document directly, or send WM_COMMAND and WM_CLOSE
// to a frame. Questions are answered from m_boxes and file names from m_prompts, so both must be
// filled before the call that asks. Two classes derived from CNotaDoc fail on purpose, one in
// storing and one in starting, to show that a failure leaves the earlier state in place.
class DocLifecycleTest : public DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    // A fatal failure here makes gtest skip the test body, so the tests use m_main without
    // checking it.
    ASSERT_NE(MakeMainFrame(), nullptr);
  }
  // A null path asks the template for an untitled document instead of reading a file. A null
  // result passes through the cast, so callers can test it.
  CNotaDoc* New() { return static_cast<CNotaDoc*>(NotaTemplate()->OpenDocumentFile(nullptr)); }
  static CString Text(CWnd* wnd) {
    CString s;
    wnd->GetWindowText(s);
    return s;
  }
  int OpenCount() { return m_app->GetOpenDocumentCount(); }
};

// The note's file: the text as a length-prefixed Windows-1252 string, then the count (LONG).
const std::string kNotaBytes = std::string(
                                   "\x06"
                                   "cami\xF3n",
                                   7) +
                               std::string("\x2A\x00\x00\x00", 4);

TEST_F(DocLifecycleTest, NewDocumentsAreNumberedAndTitleTheirFrames) {
  CNotaDoc* first = New();
  CNotaDoc* second = New();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetTitle(), "Nota1");
  EXPECT_EQ(second->GetTitle(), "Nota2");
  EXPECT_TRUE(first->GetPathName().IsEmpty());
  EXPECT_FALSE(first->IsModified());
  EXPECT_EQ(Text(GetFrame(second)), "Nota2");
  // The second document was made last, so its frame is the active one and its title follows the
  // main frame's own.
  EXPECT_EQ(Text(m_main), "Pruebas MDI - Nota2");
  auto* view = static_cast<CNotaView*>(GetFrame(first)->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_initialUpdates, 1);
  EXPECT_EQ(view->GetDocument(), first);
}

TEST_F(DocLifecycleTest, GetFrameIsTheFrameOfTheFirstView) {
  auto* doc = static_cast<CNotaDoc*>(NotaTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = doc->GetNextView(pos);
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = GetFrame(doc);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame, view->GetParentFrame());
  EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CNotaFrame)));
  // The main frame is a frame window too and sits further up the parent chain; the search must
  // stop at the child frame.
  EXPECT_NE(frame, m_main);
  // In a frame with two views (a splitter), the first view's frame.
  auto* chart = static_cast<CNotaDoc*>(GraficoTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(GetFrame(chart), nullptr);
  EXPECT_TRUE(GetFrame(chart)->IsKindOf(RUNTIME_CLASS(CGraficoFrame)));

  EXPECT_EQ(GetFrame(nullptr), nullptr);
  // This document was made without a template and has no view, so there is no frame to find.
  CNotaDoc alone;
  EXPECT_EQ(GetFrame(&alone), nullptr);
}

TEST_F(DocLifecycleTest, OpenReadsTheFileAndTheDocumentTakesItsPath) {
  const std::string path = WriteNota("uno.nta", "camión", 42);
  // The 11 bytes are the length 6, six characters with ó as the single byte F3, and the count 42
  // as 2A 00 00 00.
  ASSERT_EQ(orv::test::ReadFile(path), kNotaBytes);
  auto* doc = static_cast<CNotaDoc*>(m_app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_texto, "camión");
  EXPECT_EQ(doc->m_cuenta, 42);
  EXPECT_EQ(doc->GetPathName(), CString(path));
  EXPECT_EQ(doc->GetTitle(), "uno.nta");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ((*m_app->m_pRecentFileList)[0], CString(path));
}

// The document already has a path, so saving must not ask for a name. The directory count at the
// end expects the one file, plus one for each of the data and config folders that exists, since a
// bool adds as 0 or 1.
TEST_F(DocLifecycleTest, SaveWritesTheArchiveOverTheFile) {
  const std::string path = WriteNota("dos.nta", "viejo", 1);
  auto* doc = static_cast<CNotaDoc*>(m_app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  doc->m_texto = "camión";
  doc->m_cuenta = 42;
  doc->SetModifiedFlag();
  m_main->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  EXPECT_EQ(orv::test::ReadFile(path), kNotaBytes);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(m_prompts->asked.empty());
  // Nothing of the save is left beside the file.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(scratch_.path()), std::filesystem::directory_iterator()),
      std::ptrdiff_t{1} + std::filesystem::exists(scratch_ / "data") + std::filesystem::exists(scratch_ / "config"));
}

TEST_F(DocLifecycleTest, SaveOfANewDocumentAsksForAName) {
  CNotaDoc* doc = New();
  ASSERT_NE(doc, nullptr);
  doc->m_texto = "camión";
  doc->m_cuenta = 42;
  const std::string path = scratch_ / "nueva.nta";
  m_prompts->answers.push_back(path);
  // The modified flag is not set here; the empty path alone makes the save ask for a name.
  m_main->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  ASSERT_EQ(m_prompts->asked.size(), 1u);
  const orv::FilePromptRequest& asked = m_prompts->asked[0];
  EXPECT_FALSE(asked.open);
  EXPECT_EQ(asked.title, "Guardar como");
  // The proposed name is the title Nota1 followed by the template's extension .nta.
  EXPECT_EQ(asked.fileName, "Nota1.nta");
  EXPECT_EQ(asked.filter, "Notas (*.nta)|*.nta|Gráficos (*.grf)|*.grf|Todos los archivos (*.*)|*.*|");
  EXPECT_EQ(orv::test::ReadFile(path), kNotaBytes);
  EXPECT_EQ(doc->GetPathName(), CString(path));
  EXPECT_EQ(doc->GetTitle(), "nueva.nta");
  EXPECT_EQ(Text(GetFrame(doc)), "nueva.nta");
}

// A name typed without extension is saved with the kind's; the overwrite question is about the
// file that is written.
TEST_F(DocLifecycleTest, ANameTypedWithoutExtensionTakesTheKinds) {
  const std::string vieja = scratch_ / "otra/vieja.nta";
  std::filesystem::create_directories(scratch_ / "otra");
  orv::test::WriteFile(vieja, "x");
  // "nueva" gains .nta, while "con.punto" already has an extension and keeps it. "otra/vieja"
  // becomes otra/vieja.nta, which exists and holds "x", so the overwrite question comes up for
  // that name and not for the one typed.
  const struct {
    const char* tecleado;
    std::vector<int> respuestas;  // to the overwrite question
    const char* escrito;          // null: nothing written
  } casos[] = {
      {"nueva", {}, "nueva.nta"},
      {"con.punto", {}, "con.punto"},
      {"otra/vieja", {IDNO}, nullptr},
      {"otra/vieja", {IDYES}, "otra/vieja.nta"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tecleado);
    CNotaDoc* doc = New();
    ASSERT_NE(doc, nullptr);
    m_boxes.Clear();
    for (int r : c.respuestas) m_boxes.Answer(r);
    m_prompts->answers.push_back(scratch_ / c.tecleado);
    // After a No the file prompt comes back, and this empty answer cancels it. If the prompt did
    // not come back, the answer would stay in the queue and cancel the next case instead.
    if (!c.respuestas.empty() && c.respuestas.back() == IDNO) m_prompts->answers.push_back("");
    // With a null path DoSave takes the name from the prompt.
    const BOOL ok = doc->DoSave(nullptr);
    EXPECT_EQ(ok != FALSE, c.escrito != nullptr);
    EXPECT_EQ(m_boxes.Count(), c.respuestas.size());
    if (c.escrito) {
      EXPECT_EQ(doc->GetPathName(), CString(scratch_ / c.escrito));
      // For otra/vieja.nta this shows that the confirmed save replaced the old content.
      EXPECT_NE(orv::test::ReadFile(scratch_ / c.escrito), "x");
    } else {
      EXPECT_EQ(orv::test::ReadFile(vieja), "x");
      EXPECT_TRUE(doc->GetPathName().IsEmpty());
    }
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
  }
}

TEST_F(DocLifecycleTest, ACancelledSaveAsChangesNothing) {
  CNotaDoc* doc = New();
  doc->SetModifiedFlag();
  m_prompts->answers.push_back("");
  EXPECT_FALSE(doc->DoSave(nullptr));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  EXPECT_EQ(doc->GetTitle(), "Nota1");
}

TEST_F(DocLifecycleTest, ClosingAModifiedDocumentAsksAndFollowsTheAnswer) {
  // Each row gives the button pressed, whether the document goes away, and whether the file then
  // holds the new content. Only IDYES writes; IDNO closes and drops the changes.
  const struct {
    int answer;
    bool closed;
    bool saved;
  } cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
  for (const auto& c : cases) {
    // The file is written again with the old text on each pass, so bytes saved by one case cannot
    // satisfy another.
    const std::string path = WriteNota("cierre.nta", "viejo", 1);
    auto* doc = static_cast<CNotaDoc*>(m_app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    doc->m_texto = "camión";
    doc->m_cuenta = 42;
    doc->SetModifiedFlag();
    m_boxes.Clear();
    m_boxes.Answer(c.answer);
    CFrameWnd* frame = GetFrame(doc);
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(m_boxes.Count(), 1u) << c.answer;
    EXPECT_EQ(m_boxes.LastText(), "¿Desea guardar los cambios en cierre.nta?");
    // The mask keeps only the bits that choose the buttons, so icon and default button do not
    // matter.
    EXPECT_EQ(m_boxes.History()[0].request.type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(OpenCount() == 0, c.closed) << c.answer;
    EXPECT_EQ(orv::test::ReadFile(path) == kNotaBytes, c.saved) << c.answer;
    if (!c.closed) {
      // After a cancel the document is still open and modified. Clearing the flag lets the second
      // WM_CLOSE pass without a question, and the next case starts with nothing open.
      doc->SetModifiedFlag(FALSE);
      frame->SendMessage(WM_CLOSE);
    }
    ASSERT_EQ(OpenCount(), 0);
  }
  // The counters go up in the constructors and down in the destructors, so zero means that closing
  // the frames destroyed every document and view.
  EXPECT_EQ(CNotaDoc::s_vivos, 0);
  EXPECT_EQ(CNotaView::s_vivas, 0);
}

TEST_F(DocLifecycleTest, AnUnmodifiedDocumentClosesWithoutAsking) {
  CNotaDoc* doc = New();
  // The command is sent to the main frame and reaches the active document. Afterwards doc points
  // to a destroyed object and must not be used.
  m_main->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_EQ(OpenCount(), 0);
  (void)doc;
}

// A document whose store fails half-way.
class CNotaRota : public CNotaDoc {
  DECLARE_DYNCREATE(CNotaRota)
public:
  void Serialize(CArchive& ar) override {
    // Only storing fails. Loading goes to the base class, so the test can first open a good file.
    if (ar.IsStoring()) {
      // Something is already in the archive when the exception comes, so a save that wrote
      // straight into the old file could damage it.
      ar << CString("a medias");
      AfxThrowArchiveException(CArchiveException::genericException, "prueba");
    }
    CNotaDoc::Serialize(ar);
  }
};
IMPLEMENT_DYNCREATE(CNotaRota, CNotaDoc)

TEST_F(DocLifecycleTest, AFailedSaveKeepsTheOldFileAndTheChanges) {
  auto* templ =
      new CMultiDocTemplate(IDR_NOTA, RUNTIME_CLASS(CNotaRota), RUNTIME_CLASS(CNotaFrame), RUNTIME_CLASS(CNotaView));
  // The application holds the template from here on; the test does not delete it.
  m_app->AddDocTemplate(templ);
  const std::string path = WriteNota("rota.nta", "camión", 42);
  // Opened through this template directly, because the fixture's note template also claims .nta
  // and the application could choose that one, giving a plain CNotaDoc.
  CDocument* doc = templ->OpenDocumentFile(path.c_str());
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag();
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_EQ(orv::test::ReadFile(path), kNotaBytes);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_EQ(m_boxes.Count(), 1u);
  // rfind with position 0 returns 0 only if the text starts with this sentence; the reason after
  // it is left open.
  EXPECT_EQ(m_boxes.LastText().rfind("No se pudo guardar el documento \"" + path + "\".", 0), 0u) << m_boxes.LastText();
  // No temporary file is left beside it.
  int files = 0;
  // Adding is_regular_file counts files and leaves out folders.
  for (const auto& e : std::filesystem::directory_iterator(scratch_.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  doc->SetModifiedFlag(FALSE);
}

TEST_F(DocLifecycleTest, ADamagedFileIsReportedAndLeavesNoWindow) {
  // The literal is split because a, b and c are hexadecimal digits and would be read as part of
  // the \x0A escape. The length 4 covers the length byte and the three letters.
  const std::string path = scratch_.Write("corta.nta", std::string("\x0A"
                                                                   "abc",
                                                                   4));  // says 10 bytes, has 3
  EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), nullptr);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(),
            "No se pudo abrir el documento \"" + path + "\".\nEl archivo está dañado: se acaba antes de tiempo.");
  EXPECT_EQ(OpenCount(), 0);
  // Whatever the attempt created must be gone again: document, view and child frame.
  EXPECT_EQ(CNotaDoc::s_vivos, 0);
  EXPECT_EQ(CNotaView::s_vivas, 0);
  EXPECT_EQ(m_main->MDIGetActive(), nullptr);
}

TEST_F(DocLifecycleTest, AMissingFileIsReported) {
  const std::string path = scratch_ / "no-existe.nta";
  EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), nullptr);
  EXPECT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "No se pudo abrir el documento \"" + path + "\".\nEl archivo no existe.");
  EXPECT_EQ(OpenCount(), 0);
}

// A document that refuses to start.
class CNotaFallida : public CNotaDoc {
  DECLARE_DYNCREATE(CNotaFallida)
public:
  BOOL OnNewDocument() override {
    // The base class runs first, so the refusal comes from a document that has already been set
    // up.
    CNotaDoc::OnNewDocument();
    return FALSE;
  }
};
IMPLEMENT_DYNCREATE(CNotaFallida, CNotaDoc)

TEST_F(DocLifecycleTest, AFailingNewDocumentLeavesNothing) {
  // An open document beforehand makes the check stricter: the counts must return to 1, and the
  // same child frame must still be active.
  CNotaDoc* kept = New();
  ASSERT_NE(kept, nullptr);
  CMDIChildWnd* active = m_main->MDIGetActive();
  auto* templ =
      new CMultiDocTemplate(IDR_NOTA, RUNTIME_CLASS(CNotaFallida), RUNTIME_CLASS(CNotaFrame), RUNTIME_CLASS(CNotaView));
  m_app->AddDocTemplate(templ);
  EXPECT_EQ(templ->OpenDocumentFile(nullptr), nullptr);
  EXPECT_EQ(OpenCount(), 1);
  EXPECT_EQ(CNotaDoc::s_vivos, 1);
  EXPECT_EQ(CNotaView::s_vivas, 1);
  EXPECT_EQ(m_main->MDIGetActive(), active);
  EXPECT_EQ(m_main->GetMDIChildren().size(), 1u);
}

TEST_F(DocLifecycleTest, ASecondWindowOnADocumentNumbersTheCaptionsAndClosesWithoutAsking) {
  CNotaDoc* doc = New();
  doc->SetModifiedFlag();
  CFrameWnd* first = GetFrame(doc);
  m_main->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
  CMDIChildWnd* second = m_main->MDIGetActive();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->GetActiveDocument(), doc);
  // The :1 and :2 suffixes appear only while the document has more than one window; the plain
  // title returns once the second is closed.
  EXPECT_EQ(Text(first), "Nota1:1");
  EXPECT_EQ(Text(second), "Nota1:2");
  // The document lives on in the first window, so nothing would be lost and no question is due
  // although it is modified.
  second->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_EQ(Text(first), "Nota1");
  // This is the last window, so closing it closes the document, and the changes are asked about.
  m_boxes.Answer(IDNO);
  first->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(OpenCount(), 0);
}

TEST_F(DocLifecycleTest, ClosingTheMainFrameAsksForEachModifiedDocumentAndCancelKeepsAll) {
  CNotaDoc* a = New();
  CNotaDoc* b = New();
  a->SetModifiedFlag();
  b->SetModifiedFlag();
  m_boxes.Answer(IDNO);
  // The cancel comes after another document was already answered with No. Both must stay open, so
  // all the questions have to be settled before any document is closed.
  m_boxes.Answer(IDCANCEL);
  m_main->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_boxes.Count(), 2u);
  EXPECT_EQ(OpenCount(), 2);
  EXPECT_TRUE(IsWindow(m_main->GetSafeHwnd()));
  a->SetModifiedFlag(FALSE);
  b->SetModifiedFlag(FALSE);
  m_main->SendMessage(WM_CLOSE);
  EXPECT_EQ(OpenCount(), 0);
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  MSG quit;
  // PM_NOREMOVE only looks for the WM_QUIT; the message stays in the queue.
  EXPECT_TRUE(::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(DocLifecycleTest, UpdateAllViewsReachesEveryViewButTheSender) {
  CDocument* doc = NotaTemplate()->OpenDocumentFile(nullptr);
  auto* grafico = GraficoTemplate()->OpenDocumentFile(nullptr);
  ASSERT_TRUE(doc && grafico);
  // The chart-like frame holds two views of its document (a splitter).
  std::vector<CNotaView*> views;
  for (POSITION pos = grafico->GetFirstViewPosition(); pos;)
    views.push_back(static_cast<CNotaView*>(grafico->GetNextView(pos)));
  ASSERT_EQ(views.size(), 2u);
  // Painting left over from creating the windows is done first, so the counters reset below see
  // only the update.
  orv::PumpPendingMessages();
  for (CNotaView* v : views) v->m_draws = 0;
  // The view passed is the sender and is skipped. The other view draws when the messages are
  // pumped, so the counters are read after that.
  grafico->UpdateAllViews(views[0]);
  orv::PumpPendingMessages();
  EXPECT_EQ(views[0]->m_draws, 0);
  EXPECT_GT(views[1]->m_draws, 0);
}

}  // namespace
