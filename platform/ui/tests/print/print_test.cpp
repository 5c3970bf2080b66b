// Printing: printer DCs into PDF files, the print loop of views and the print preview.
#include "doc_fixture.h"

#include "ui/dialogs/commdlg.h"
#include "ui/gdi/dc.h"
#include "ui/core/modaldriver.h"
#include "ui/core/workarea.h"
#include "ui/print/preview.h"
#include "ui/print/printdc.h"
#include "ui/core/qtwindow.h"

#include <QFile>
#include <QRegularExpression>

#include <fstream>

using doctest::Log;

namespace {

// A view of `pages` pages (0: it does not say how many); each page is painted in its own colour
// with its number.
class CPaginasView : public CView {
  // MakeView hands the runtime class to the frame, which creates the view itself, so the class
  // needs dynamic creation.
  DECLARE_DYNCREATE(CPaginasView)
public:
  // Static because the tests set these without building the view themselves. SetUp resets s_pages
  // and s_from but not s_rectDraw, which keeps the rectangle of the last page printed. An s_from
  // of 0 leaves the first page as it is.
  static inline UINT s_pages = 3;
  static inline UINT s_from = 0;
  static inline CRect s_rectDraw;
  // Page 1 gives (40, 150, 90), page 2 (80, 100, 90) and page 3 (120, 50, 90). The green part
  // reaches 0 at page 4, so more pages need another formula.
  static COLORREF PageColour(UINT page) { return RGB(40 * page, 200 - 50 * page, 90); }
  // Paints the window only: OnPrint is overridden without calling the base class, so this white
  // fill does not reach a printed page.
  void OnDraw(CDC* pDC) override {
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(&r, RGB(255, 255, 255));
  }
  // The page limits go in before DoPreparePrinting, which may show the print dialog. Its result
  // decides whether the job goes on: a cancelled dialog ends it here.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    Log().push_back("preparar");
    if (s_pages) pInfo->SetMaxPage(s_pages);
    if (s_from) pInfo->m_nFromPage = s_from;
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override {
    // The second text makes an exact log comparison fail if the hook gets a DC that is not a
    // printer's.
    Log().push_back(pDC->IsPrinting() ? "comenzar" : "comenzar sin impresora");
  }
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    CView::OnPrepareDC(pDC, pInfo);
    // pInfo is null when the view prepares a DC for the screen, so only printing is logged.
    if (pInfo) Log().push_back("dc:" + std::to_string(pInfo->m_nCurPage));
  }
  // Paints a one-inch square at the origin, 150 dots a side at 150 per inch. The preview test
  // relies on it: pixel (10, 10) has the page's colour and the far corner stays white. The
  // rectangle is saved because pInfo is gone once the job ends.
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    Log().push_back("imprimir:" + std::to_string(pInfo->m_nCurPage));
    s_rectDraw = pInfo->m_rectDraw;
    const int inch = pDC->GetDeviceCaps(LOGPIXELSX);
    pDC->FillSolidRect(0, 0, inch, inch, PageColour(pInfo->m_nCurPage));
    CString text;
    text.Format("Página %u", pInfo->m_nCurPage);
    pDC->TextOut(inch, inch, text);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { Log().push_back("terminar"); }

protected:
  DECLARE_MESSAGE_MAP()
};
// Both print commands share one handler, which tells them apart by the command id:
// ID_FILE_PRINT_DIRECT prints without the dialog.
IMPLEMENT_DYNCREATE(CPaginasView, CView)
BEGIN_MESSAGE_MAP(CPaginasView, CView)
ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// The pages of a PDF file: its page objects.
int PdfPages(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // Latin-1 maps each byte to one character, so the binary streams in the file cannot upset the
  // decoding.
  const QString text = QString::fromLatin1(file.readAll());
  // The lookahead keeps "/Type /Pages", the node of the page tree, out of the count. A result of
  // -1 means that the file could not be opened, as opposed to 0 pages found.
  return static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
}

bool PdfHasTitle(const std::string& path, const char* title) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // The title is written in UTF-16 (big endian) in the document's information.
  QByteArray utf16("\xFE\xFF", 2);
  // Each character adds its high byte, then its low one: "á" (U+00E1) becomes 00 E1, after the FE
  // FF mark.
  for (QChar c : QString::fromUtf8(title)) {
    utf16.append(static_cast<char>(c.unicode() >> 8));
    utf16.append(static_cast<char>(c.unicode() & 0xFF));
  }
  // Also accepts a title written as a plain literal string. That search has no closing bracket, so
  // a longer title with the same start matches too.
  return bytes.contains(utf16) || bytes.contains(QByteArray("/Title (") + title);
}

class PrintTest : public doctest::DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    // Has to follow the base SetUp, since the path is built from its scratch folder. The
    // resolution of 150 is the one that the preview test's expected sizes are worked out from.
    orv::SetPrintOutput((scratch_ / "salida.pdf").c_str(), 150);
    CPaginasView::s_pages = 3;
    CPaginasView::s_from = 0;
  }
  void TearDown() override {
    // A test may have made its frame the main window, so the pointer is dropped before that frame
    // is destroyed.
    if (m_app) m_app->m_pMainWnd = nullptr;
    orv::SetWorkArea(CRect());
    // A test may already have destroyed the frame, which leaves m_frame dangling; the shared flag
    // can still be read then. DestroyWindow is used, not delete, because a frame window deletes
    // itself.
    if (m_frame && *m_alive) m_frame->DestroyWindow();
    orv::SetPrintOutput(nullptr);
    DocTest::TearDown();
  }
  // The view belongs to the frame and is looked up by the id of the first pane. The frame's title,
  // "Páginas", is what the tests later expect as document title and in the preview's caption.
  CPaginasView* MakeView() {
    m_frame = new CFrameWnd;
    m_alive = m_frame->m_alive;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPaginasView);
    if (!m_frame->Create(nullptr, "Páginas", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0, 0, &context))
      return nullptr;
    return DYNAMIC_DOWNCAST(CPaginasView, m_frame->GetDlgItem(AFX_IDW_PANE_FIRST));
  }
  std::string Output() const { return scratch_ / "salida.pdf"; }

  CFrameWnd* m_frame = nullptr;
  // Copied from the frame while it is alive, so that the flag outlives it.
  std::shared_ptr<bool> m_alive;
};

TEST_F(PrintTest, APrinterDcAnswersThePrintersPage) {
  orv::PrinterSettings s;
  s.outputFile = Output().c_str();
  s.resolution = 150;
  CDC dc;
  ASSERT_TRUE(orv::CreatePrinterDC(dc, s));
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 150);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 150);
  // A4 is 210 x 297 mm: 1240 x 1754 dots at 150 per inch; the printable area lies inside it.
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 1240);
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 1754);
  // The left and right margins are equal, so the printable width plus twice the offset gives the
  // full 1240 dots. The vertical check sets only an upper bound.
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES) + 2 * dc.GetDeviceCaps(PHYSICALOFFSETX), 1240);
  EXPECT_LE(dc.GetDeviceCaps(VERTRES) + dc.GetDeviceCaps(PHYSICALOFFSETY), 1754);
  // HORZSIZE is in millimetres: dots * 25.4 / 150, with 1 mm allowed for rounding.
  EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), dc.GetDeviceCaps(HORZRES) * 25.4 / 150, 1);
  // Landscape turns the page; a higher resolution gives more dots.
  s.landscape = true;
  s.resolution = 300;
  CDC wide;
  ASSERT_TRUE(orv::CreatePrinterDC(wide, s));
  EXPECT_GT(wide.GetDeviceCaps(HORZRES), wide.GetDeviceCaps(VERTRES));
  // In landscape the 297 mm side is the width: 297 / 25.4 * 300 = 3507.9, rounded to 3508.
  EXPECT_EQ(wide.GetDeviceCaps(PHYSICALWIDTH), 3508);
  // A window's DC is no printer.
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  EXPECT_FALSE(memory.IsPrinting());
  EXPECT_EQ(memory.StartDoc("x"), SP_ERROR);
  EXPECT_EQ(memory.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
}

TEST_F(PrintTest, ThreePagesMakeAPdfOfThreePages) {
  CDC dc;
  ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, Output().c_str(), nullptr));
  EXPECT_EQ(dc.StartPage(), SP_ERROR);  // no document yet
  dc.FillSolidRect(0, 0, 10, 10, 0);    // outside a page: nothing to draw on
  EXPECT_EQ(dc.GetPixel(5, 5), CLR_INVALID);
  ASSERT_GT(dc.StartDoc("Informe de pruebas"), 0);
  // A second document is refused while one is open, and EndPage fails because no page has been
  // started.
  EXPECT_EQ(dc.StartDoc("Otro"), SP_ERROR);
  EXPECT_EQ(dc.EndPage(), SP_ERROR);
  for (int page = 1; page <= 3; ++page) {
    ASSERT_GT(dc.StartPage(), 0);
    // Pages 1 and 3 are blue (200) and page 2 is black, so a page that kept its predecessor's
    // picture would fail the GetPixel check.
    dc.FillSolidRect(10, 10, 200, 100, RGB(0, 0, 200 * (page % 2)));
    dc.TextOut(20, 150, CString("Página"));
    EXPECT_EQ(dc.GetPixel(50, 50), RGB(0, 0, 200 * (page % 2)));
    ASSERT_GT(dc.EndPage(), 0);
  }
  ASSERT_GT(dc.EndDoc(), 0);
  EXPECT_EQ(PdfPages(Output()), 3);
  EXPECT_TRUE(PdfHasTitle(Output(), "Informe de pruebas"));
  // The DC prints another document after the first.
  const std::string second = scratch_ / "segundo.pdf";
  DOCINFO info;
  info.lpszDocName = "Segundo";
  // An output named in DOCINFO replaces the one given to CreateDC, so the second document goes to
  // its own file.
  info.lpszOutput = second.c_str();
  ASSERT_GT(dc.StartDoc(&info), 0);
  ASSERT_GT(dc.StartPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);  // the open page is ended
  EXPECT_EQ(PdfPages(second), 1);
}

TEST_F(PrintTest, AnAbortedDocumentLeavesNoFile) {
  CDC dc;
  ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, Output().c_str(), nullptr));
  ASSERT_GT(dc.StartDoc("Informe"), 0);
  ASSERT_GT(dc.StartPage(), 0);
  ASSERT_GT(dc.EndPage(), 0);
  // The abort comes with one page finished and another open, so it has to discard both states.
  ASSERT_GT(dc.StartPage(), 0);
  EXPECT_GT(dc.AbortDoc(), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Output())));
  EXPECT_EQ(dc.EndDoc(), SP_ERROR);
  // A file that cannot be written: the document does not start.
  CDC bad;
  ASSERT_TRUE(bad.CreateDC(nullptr, nullptr, (scratch_ / "no/existe/salida.pdf").c_str(), nullptr));
  EXPECT_EQ(bad.StartDoc("Informe"), SP_ERROR);
  // A DC deleted in the middle of a document drops it.
  {
    // The block's end destroys the DC with its document still open. The file was checked to be
    // absent after the abort, so finding one now would point to this DC.
    CDC open;
    ASSERT_TRUE(open.CreateDC(nullptr, nullptr, Output().c_str(), nullptr));
    ASSERT_GT(open.StartDoc("Informe"), 0);
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Output())));
}

TEST_F(PrintTest, AViewPrintsItsPagesThroughItsHooks) {
  CPaginasView* view = MakeView();
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
  // OnPrepareDC runs before each OnPrint, while begin and end run once around the whole job.
  EXPECT_EQ(Log(), (std::vector<std::string>{"preparar", "comenzar", "dc:1", "imprimir:1", "dc:2", "imprimir:2", "dc:3",
                                             "imprimir:3", "terminar"}));
  EXPECT_EQ(PdfPages(Output()), 3);
  EXPECT_TRUE(PdfHasTitle(Output(), "Páginas"));
  CDC dc;
  // A fresh DC with the same settings gives the expected printable size, so no margins are written
  // into the test.
  ASSERT_TRUE(orv::CreatePrinterDC(dc, orv::CurrentPrintSettings()));
  EXPECT_EQ(CPaginasView::s_rectDraw, CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
  // A view that does not know its pages prints one; a range starts where it says.
  Log().clear();
  // With 0 the view does not call SetMaxPage, and the job stops after one page.
  CPaginasView::s_pages = 0;
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
  EXPECT_EQ(PdfPages(Output()), 1);
  CPaginasView::s_pages = 3;
  // Starting at page 2 of 3 prints pages 2 and 3, so the file has two pages.
  CPaginasView::s_from = 2;
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
  EXPECT_EQ(PdfPages(Output()), 2);
}

TEST_F(PrintTest, ThePrintDialogChoosesThePrinterSetUp) {
  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver use(driver);
  CPaginasView* view = MakeView();
  ASSERT_NE(view, nullptr);
  // Cancelled: nothing prints and no other hook runs.
  driver.CancelCommonDialog();
  // The dialog runs inside this call, so its answer has to be scripted beforehand.
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  // No "terminar" either: a job refused while preparing never began, so there is nothing to end.
  EXPECT_EQ(Log(), std::vector<std::string>{"preparar"});
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Output())));
  // Landscape chosen: the pages are wider than high.
  Log().clear();
  driver.OnCommonDialog([](orv::CommonDialogRequest& r) {
    EXPECT_EQ(r.kind, orv::CommonDialogRequest::Kind::PrintSetup);
    r.landscape = true;
    return true;
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  EXPECT_EQ(PdfPages(Output()), 3);
  EXPECT_GT(CPaginasView::s_rectDraw.Width(), CPaginasView::s_rectDraw.Height());
  EXPECT_EQ(orv::CurrentPrinter().dmOrientation, DMORIENT_LANDSCAPE);
  // The chosen orientation stays in the current printer after the job, so portrait is put back for
  // the tests that follow.
  DEVMODE portrait = orv::CurrentPrinter();
  portrait.dmOrientation = DMORIENT_PORTRAIT;
  orv::SetCurrentPrinter(portrait);
}

TEST_F(PrintTest, APrintThatCannotStartIsReportedAndEnded) {
  // Replaces the output set in SetUp with a path in a folder that does not exist, so StartDoc
  // fails.
  orv::SetPrintOutput((scratch_ / "no/existe/salida.pdf").c_str(), 150);
  CPaginasView* view = MakeView();
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
  // OnBeginPrinting runs before the document starts, so OnEndPrinting must still follow the
  // failure to release what the former set up. No page hook runs.
  EXPECT_EQ(Log(), (std::vector<std::string>{"preparar", "comenzar", "terminar"}));
  EXPECT_EQ(m_boxes.LastText(), "No se pudo iniciar la impresión.");
}

TEST_F(PrintTest, ThePreviewShowsTheViewsPages) {
  CPaginasView* view = MakeView();
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  orv::PrintPreviewFrame* preview = orv::PrintPreviewFrame::FindFor(view);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetPageCount(), 3u);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  EXPECT_TRUE(preview->GetPrintInfo().m_bPreview);
  // Each page is the view's own drawing on paper of the printer's page, at the printer's
  // resolution (150 dots per inch here).
  for (UINT page = 1; page <= 3; ++page) {
    const QImage picture = preview->PageImage(page);
    ASSERT_FALSE(picture.isNull()) << page;
    // 210 mm at 150 dots per inch is about 1240 pixels; the tolerance accepts 1191 to 1290.
    EXPECT_NEAR(picture.width(), 210 * 150 / 25.4, 50);
    EXPECT_EQ(orv::FromQRgb(picture.pixel(10, 10)), CPaginasView::PageColour(page)) << page;
    EXPECT_EQ(orv::FromQRgb(picture.pixel(picture.width() - 5, picture.height() - 5)), RGB(255, 255, 255));
  }
  EXPECT_TRUE(preview->PageImage(4).isNull());
  // Drawing three pages must not begin the printing again for each one.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "comenzar"), 1);
  // Turning pages, two at a time.
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE, 0);
  EXPECT_EQ(preview->GetPagesShown(), 2);
  CString caption;
  preview->GetWindowText(caption);
  EXPECT_EQ(caption, "Vista preliminar - Páginas 2 y 3 de 3");
  CCmdUI next;
  next.m_nID = AFX_ID_PREVIEW_NEXT;
  preview->OnCmdMsg(next.m_nID, CN_UPDATE_COMMAND_UI, &next, nullptr);
  // Pages 2 and 3 are on show and 3 is the last, so there is no next page to turn to.
  EXPECT_FALSE(next.m_bEnabled);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PREV, 0);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN, 0);
  EXPECT_EQ(preview->GetZoom(), 1);
  // The window shows paper.
  orv::PumpPendingMessages();
  // Pending messages are handled first, so that the preview has painted before its picture is
  // taken.
  const QImage window = orv::ComposeWindowImage(preview->GetSafeHwnd());
  ASSERT_FALSE(window.isNull());
  // Compares a point in the left half at mid height, where paper is expected, with one near the
  // bottom left corner, where background is.
  EXPECT_TRUE(window.pixelColor(window.width() / 4, window.height() / 2) != window.pixelColor(2, window.height() - 3));
  // Closing ends the printing; the view's frame gets its view back.
  Log().clear();
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
  EXPECT_EQ(orv::PrintPreviewFrame::FindFor(view), nullptr);
  EXPECT_EQ(Log(), std::vector<std::string>{"terminar"});
}

TEST_F(PrintTest, ThePreviewOpensOverTheMainWindowInsideTheWorkArea) {
  // Left, top, right, bottom: the usable part is 1600 x 970, starting below y = 30.
  const CRect area(0, 30, 1600, 1000);  // a screen of 1600 x 1000 with a panel along its top
  orv::SetWorkArea(area);
  CPaginasView* view = MakeView();
  ASSERT_NE(view, nullptr);
  m_app->m_pMainWnd = m_frame;
  // The expected result is the window clipped to the work area. The third case loses its top 30
  // rows. The last would leave only 100 x 100, from (1500, 900) to (1600, 1000), so the whole area
  // is expected instead.
  const struct {
    const char* que;
    CRect principal;
    CRect vista;
  } casos[] = {
      {"maximized, its frame past the screen", CRect(-4, -24, 1604, 1004), area},
      {"inside the work area", CRect(100, 120, 900, 700), CRect(100, 120, 900, 700)},
      {"partly under the panel", CRect(200, 0, 1000, 600), CRect(200, 30, 1000, 600)},
      {"almost off the screen", CRect(1500, 900, 2300, 1500), area},
  };
  for (const auto& c : casos) {
    m_frame->MoveWindow(&c.principal);
    EXPECT_EQ(orv::PrintPreviewFrame::PreviewRect(m_frame), c.vista) << c.que;
  }
  // A minimized window has no useful position, so the whole area is expected. It is restored
  // before the next move.
  m_frame->ShowWindow(SW_SHOWMINIMIZED);
  EXPECT_EQ(orv::PrintPreviewFrame::PreviewRect(m_frame), area) << "minimized";
  m_frame->ShowWindow(SW_RESTORE);
  m_frame->MoveWindow(&casos[0].principal);
  // The preview itself opens there.
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  orv::PrintPreviewFrame* preview = orv::PrintPreviewFrame::FindFor(view);
  ASSERT_NE(preview, nullptr);
  CRect abierta;
  preview->GetWindowRect(&abierta);
  EXPECT_EQ(abierta, area);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
}

TEST_F(PrintTest, PrintingFromThePreviewPrintsTheView) {
  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver use(driver);
  driver.OnCommonDialog([](orv::CommonDialogRequest&) { return true; });  // the print dialog's OK
  CPaginasView* view = MakeView();
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  orv::PrintPreviewFrame* preview = orv::PrintPreviewFrame::FindFor(view);
  ASSERT_NE(preview, nullptr);
  // Printing closes the preview at once, but the file is checked only after pending messages have
  // been handled.
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
  EXPECT_EQ(orv::PrintPreviewFrame::FindFor(view), nullptr);
  orv::PumpPendingMessages();
  EXPECT_EQ(PdfPages(Output()), 3);
  // A view that goes while its preview is open takes the preview with it.
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  ASSERT_NE(orv::PrintPreviewFrame::FindFor(view), nullptr);
  // Destroying the frame takes its view with it. TearDown then relies on m_alive, since m_frame no
  // longer points to a window.
  m_frame->DestroyWindow();
  orv::PumpPendingMessages();
  EXPECT_EQ(orv::PrintPreviewFrame::FindFor(view), nullptr);
}

}  // namespace
