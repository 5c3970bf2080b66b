// The multiple-document scene of uidemo: templates, documents, views, a splitter, the status bar
// of the document layer, and the tool-bar kit's menu bar and a tool bar with a combo box and a
// colour button; a third window shows an HTML page under a band bar holding a plain tool bar and
// an animation.
#include "scenes.h"

#include "ui/gdi/dc.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/gdi/gdi.h"
#include "ui/html/htmlview.h"
#include "ui/gdi/imagelist.h"
#include "ui/docview/mdi.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/docview/splitter.h"
#include "ui/docview/statusbar.h"
#include "ui/toolbarkit/tbcolor.h"
#include "ui/toolbarkit/tbcombo.h"
#include "ui/toolbarkit/tbframe.h"
#include "ui/controls/toolbarctrl.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"

#include <QPainter>

#include <algorithm>

namespace uidemo {
namespace {

// Builds a main window with three document windows (a quote list, a chart and an HTML page) and
// turns windows into pictures. MakeMdiScene registers menus, strings and bitmaps first, because
// the templates and the frames' OnCreate methods look them up by these IDs; then it adds the
// templates, loads the main frame and opens one document from each template. The views draw from
// constant arrays and a constant page, not from the document. The frame is remembered in g_frame,
// through which MdiScenePictures later opens and captures the colour popup. SavePictures stacks
// window images and ready-made pictures into one PNG.
constexpr UINT IDR_DEMO_MAIN = 9001;
constexpr UINT IDR_DEMO_QUOTES = 9002;
constexpr UINT IDR_DEMO_CHART = 9003;
constexpr UINT IDR_DEMO_HTML = 9004;
// Shared by the main tool bar, the View menu, the chart's menu and the news bar; NewsFrame answers
// it by refreshing its page.
constexpr UINT ID_DEMO_REFRESH = 9101;
constexpr UINT ID_DEMO_COMPRESSION = 9102;
constexpr UINT ID_DEMO_COLOUR = 9103;
constexpr UINT ID_DEMO_TOOLBAR = 0xE820;
constexpr UINT IDB_DEMO_NEWS = 9005;      // the news bar's pictures, 22 x 20
constexpr UINT IDB_DEMO_NEWS_HOT = 9006;  // the same, pointed at
constexpr UINT ID_DEMO_BACK = 9104;
constexpr UINT ID_DEMO_FORWARD = 9105;
constexpr UINT ID_DEMO_FONTS = 9106;
constexpr UINT ID_DEMO_NEWSBAR = 0xE830;
constexpr UINT ID_DEMO_NEWSBANDS = 0xE831;
constexpr UINT ID_DEMO_WORKING = 9110;  // the news window's animation

// The page of the HTML window.
const char kNewsPage[] =
    "<html><head><title>Noticias del mercado</title></head><body>"
    "<h2>Noticias del mercado</h2>"
    "<p><b>09:05</b> El índice abre con subidas moderadas en la banca.</p>"
    "<p><b>10:30</b> Los futuros del bono corrigen tras el dato de inflación.</p>"
    "<table border='1' cellpadding='3'><tr><th>Valor</th><th>Último</th><th>Var.</th></tr>"
    "<tr><td>ITX</td><td>40,27</td><td><font color='green'>+2,31</font></td></tr>"
    "<tr><td>GRF</td><td>8,76</td><td><font color='red'>-2,14</font></td></tr></table>"
    "<p><a href='#'>Más noticias...</a></p></body></html>";

// The code points to a string literal and is not owned; change is a percentage, as the view's
// heading says.
struct Quote {
  const char* code;
  double last;
  double change;
};
// QuotesView takes the row count from this array for both scrolling and drawing, so a line can be
// added here alone.
const Quote kQuotes[] = {
    {"ACX", 12.45, 1.20},  {"BBVA", 9.87, -0.35}, {"ELE", 18.02, 0.42}, {"FER", 33.10, -1.05},
    {"IBE", 11.64, 0.18},  {"ITX", 40.27, 2.31},  {"MAP", 1.92, -0.52}, {"REP", 14.58, 0.77},
    {"SAN", 3.84, -0.21},  {"TEF", 3.97, 0.05},   {"AENA", 172.4, 0.92}, {"GRF", 8.76, -2.14},
};

// Twenty sessions of a price and its volume.
const int kCloses[] = {102, 104, 103, 107, 110, 108, 111, 115, 113, 118, 121, 119, 117, 122, 126, 124, 129, 131, 128, 133};
// Must have as many entries as kCloses, because VolumeView reads both with the same index. Values
// should stay within 80, the full scale of the bars; a larger one would rise above the drawing
// area.
const int kVolumes[] = {30, 42, 25, 55, 61, 38, 47, 70, 33, 58, 66, 41, 37, 52, 74, 45, 63, 69, 40, 77};

// Has to run before the templates are built and the main frame is loaded. The file, view and
// window lists are made once and reused in the three menu bars, so a change to one of them shows
// in all three.
void RegisterResources() {
  using orv::MenuItemTemplate;
  const std::vector<MenuItemTemplate> file = {
      MenuItemTemplate::Item(ID_FILE_NEW, "&Nuevo\tCtrl+N"), MenuItemTemplate::Item(ID_FILE_OPEN, "&Abrir..."),
      MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar"),      MenuItemTemplate::Item(ID_FILE_SAVE, "&Guardar"),
      MenuItemTemplate::Separator(),                         MenuItemTemplate::Item(ID_FILE_MRU_FILE1, "Archivo reciente"),
      MenuItemTemplate::Separator(),                         MenuItemTemplate::Item(ID_APP_EXIT, "&Salir"),
  };
  const std::vector<MenuItemTemplate> window = {
      MenuItemTemplate::Item(ID_WINDOW_CASCADE, "&Cascada"),
      MenuItemTemplate::Item(ID_WINDOW_TILE_HORZ, "Mosaico &horizontal"),
      MenuItemTemplate::Item(ID_WINDOW_TILE_VERT, "Mosaico &vertical"),
  };
  const std::vector<MenuItemTemplate> view = {
      MenuItemTemplate::Item(ID_VIEW_STATUS_BAR, "Barra de &estado"),
      MenuItemTemplate::Item(ID_DEMO_REFRESH, "&Refrescar\tF5"),
  };
  using orv::Glyph;
  // In the tool bar's list a 0 is a separator and takes no picture: the six other IDs pair in
  // order with the six glyphs, so ID_DEMO_COMPRESSION gets Candles. The news strips have magenta
  // as background, which NewsFrame::OnCreate names again as the transparent colour. In the command
  // strings the part before the line break is the status bar's message and the part after it the
  // tooltip. The document strings hold the seven fields a document template expects, in fixed
  // order; the empty first one is the window title.
  orv::Resources("uidemo")
      .AddToolBar(IDR_DEMO_MAIN, {IDR_DEMO_MAIN, 16, 15,
                                  {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_DEMO_REFRESH, 0, ID_DEMO_COMPRESSION,
                                   ID_DEMO_COLOUR}})
      .AddBitmap(IDR_DEMO_MAIN, 16 * 6, 15,
                 orv::GlyphStrip({Glyph::New, Glyph::Open, Glyph::Save, Glyph::Refresh, Glyph::Candles, Glyph::Properties}, 16))
      .AddBitmap(IDB_DEMO_NEWS, 22 * 4, 20,
                 orv::GlyphStrip({Glyph::ArrowLeft, Glyph::ArrowRight, Glyph::Refresh, Glyph::ZoomIn}, 22,
                                 QColor(255, 0, 255)))
      .AddBitmap(IDB_DEMO_NEWS_HOT, 22 * 4, 20,
                 orv::GlyphStrip({Glyph::ArrowLeft, Glyph::ArrowRight, Glyph::Refresh, Glyph::ZoomIn}, 22,
                                 QColor(255, 0, 255), QColor(0, 70, 160)))
      .AddStrings({
          {ID_DEMO_BACK, "Vuelve a la página anterior.\nAtrás"},
          {ID_DEMO_FORWARD, "Va a la página siguiente.\nAdelante"},
          {ID_DEMO_FONTS, "Cambia el tamaño de las fuentes.\nFuentes"},
          {IDR_DEMO_MAIN, "Demostración de documentos"},
          {IDR_DEMO_HTML, "\nNoticias\nNoticias\nPáginas (*.htm)\n.htm\nDemo.Noticias\nNoticias"},
          {ID_DEMO_COLOUR, "Elige el color del objeto\nColor del objeto"},
          {IDR_DEMO_QUOTES, "\nCotizaciones\nCotizaciones\nCotizaciones (*.ctz)\n.ctz\nDemo.Cotizaciones\nCotizaciones"},
          {IDR_DEMO_CHART, "\nGráfico\nGráfico\nGráficos (*.grd)\n.grd\nDemo.Grafico\nGráfico"},
      })
      .AddMenu(IDR_DEMO_MAIN, {{MenuItemTemplate::Popup("&Archivo", file), MenuItemTemplate::Popup("&Ver", view),
                                MenuItemTemplate::Popup("Ve&ntana", window)}})
      .AddMenu(IDR_DEMO_QUOTES,
               {{MenuItemTemplate::Popup("&Archivo", file), MenuItemTemplate::Popup("&Edición", {MenuItemTemplate::Item(ID_EDIT_COPY, "&Copiar")}),
                 MenuItemTemplate::Popup("&Ver", view), MenuItemTemplate::Popup("Ve&ntana", window)}})
      .AddMenu(IDR_DEMO_CHART,
               {{MenuItemTemplate::Popup("&Archivo", file), MenuItemTemplate::Popup("&Gráfico", {MenuItemTemplate::Item(ID_DEMO_REFRESH, "&Refrescar")}),
                 MenuItemTemplate::Popup("&Ver", view), MenuItemTemplate::Popup("Ve&ntana", window)}});
}

// Carries no data; it is there because a document template needs a document class, and the three
// templates share it.
class DemoDoc : public CDocument {
  DECLARE_DYNCREATE(DemoDoc)
};
IMPLEMENT_DYNCREATE(DemoDoc, CDocument)

// The quotes, one line each, in a view that scrolls (the list is longer than the window).
class QuotesView : public CScrollView {
  DECLARE_DYNCREATE(QuotesView)
public:
  void OnInitialUpdate() override {
    // The height counts one row more than the quotes, for the heading: 20 * (12 + 1) = 260. A page
    // step moves four rows and a line step one, so scrolling by the bar's arrows keeps rows
    // aligned.
    SetScrollSizes(MM_TEXT, CSize(420, kRowHeight * (static_cast<int>(std::size(kQuotes)) + 1)),
                   CSize(200, 4 * kRowHeight), CSize(20, kRowHeight));
    CScrollView::OnInitialUpdate();
  }
  // Draws the whole list in document coordinates; the scroll view shifts the origin beforehand, so
  // no scroll offset is added here. The heading is part of the document and scrolls away with the
  // rows.
  void OnDraw(CDC* pDC) override {
    CRect all(0, 0, 420, kRowHeight * (static_cast<int>(std::size(kQuotes)) + 1));
    pDC->FillSolidRect(&all, RGB(255, 255, 255));
    CGdiObject* old = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    pDC->SetBkMode(TRANSPARENT);
    pDC->FillSolidRect(0, 0, 420, kRowHeight, RGB(220, 226, 236));
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->TextOut(6, 3, CString("Símbolo"));
    pDC->TextOut(110, 3, CString("Último"));
    pDC->TextOut(200, 3, CString("Variación %"));
    for (std::size_t i = 0; i < std::size(kQuotes); ++i) {
      // Row 0 belongs to the heading: the first quote starts at 20 and the twelfth at 240, ending
      // at 260, the height given to SetScrollSizes.
      const int y = kRowHeight * (static_cast<int>(i) + 1);
      if (i % 2) pDC->FillSolidRect(0, y, 420, kRowHeight, RGB(246, 246, 246));
      CString last, change;
      last.Format("%.2f", kQuotes[i].last);
      // The plus flag writes the sign of gains too: 1.2 becomes "+1.20". A change of zero would
      // read "+0.00" and be green, since the test below picks red for negatives alone.
      change.Format("%+.2f", kQuotes[i].change);
      pDC->SetTextColor(RGB(0, 0, 0));
      pDC->TextOut(6, y + 3, CString(kQuotes[i].code));
      pDC->TextOut(110, y + 3, last);
      pDC->SetTextColor(kQuotes[i].change < 0 ? RGB(190, 0, 0) : RGB(0, 128, 0));
      pDC->TextOut(200, y + 3, change);
    }
    pDC->SelectObject(old);
  }

private:
  // Used for the scroll sizes and the drawing alike, so the two cannot drift apart.
  static constexpr int kRowHeight = 20;
};
IMPLEMENT_DYNCREATE(QuotesView, CScrollView)

// Fills the view and gives back the area to draw in, `margin` pixels inside.
CRect PaintBackground(CWnd* view, CDC* pDC, COLORREF colour, int margin) {
  CRect r;
  view->GetClientRect(&r);
  pDC->FillSolidRect(&r, colour);
  // Shrunk after the fill, so the margin has the background colour as well.
  r.DeflateRect(margin, margin);
  return r;
}

// The prices as a line over a grid.
class PriceView : public CView {
  DECLARE_DYNCREATE(PriceView)
public:
  void OnDraw(CDC* pDC) override {
    const CRect r = PaintBackground(this, pDC, RGB(252, 252, 255), 8);
    CPen grid(PS_DOT, 1, RGB(190, 190, 200));
    CPen* old = pDC->SelectObject(&grid);
    for (int k = 0; k <= 4; ++k) {
      // Multiplying before dividing spreads the rounding: a height of 170 gives offsets 0, 42, 85,
      // 127 and 170, so the last line falls exactly on the bottom.
      const int y = r.top + r.Height() * k / 4;
      pDC->MoveTo(r.left, y);
      pDC->LineTo(r.right, y);
    }
    // Fixed price scale. The closes run from 102 to 133, inside it; a price beyond lo or hi would
    // be drawn outside the area.
    const int lo = 100, hi = 135, n = static_cast<int>(std::size(kCloses));
    std::vector<POINT> line;
    for (int i = 0; i < n; ++i) {
      // Dividing by n - 1 puts the first point on the left edge and the last on the right, so at
      // least two prices are needed. For the height, a close of 117 in an area 140 high lies 140 *
      // 17 / 35 = 68 above the bottom.
      line.push_back({static_cast<LONG>(r.left + r.Width() * i / (n - 1)),
                      static_cast<LONG>(r.bottom - r.Height() * (kCloses[i] - lo) / (hi - lo))});
    }
    CPen price(PS_SOLID, 2, RGB(0, 70, 160));
    // Replaces the grid pen without saving it: old still holds the pen the context came with, so
    // the one restore below releases both local pens before they are destroyed.
    pDC->SelectObject(&price);
    pDC->Polyline(line.data(), n);
    pDC->SelectObject(old);
  }
};
IMPLEMENT_DYNCREATE(PriceView, CView)

// The volume as bars.
class VolumeView : public CView {
  DECLARE_DYNCREATE(VolumeView)
public:
  void OnDraw(CDC* pDC) override {
    const CRect r = PaintBackground(this, pDC, RGB(255, 255, 255), 7);
    const int n = static_cast<int>(std::size(kVolumes));
    for (int i = 0; i < n; ++i) {
      // Each bar gets an equal slot less one pixel on either side. With a width of 200 and 20
      // bars, the first slot is 0 to 10 and its bar 1 to 9, which leaves two pixels between
      // neighbours.
      const int x0 = r.left + r.Width() * i / n + 1, x1 = r.left + r.Width() * (i + 1) / n - 1;
      // 80 is full height: in an area 160 high, a volume of 77 gives a bar of 154.
      const int h = r.Height() * kVolumes[i] / 80;
      // Red means the close fell from the session before, as at index 2, where 103 follows 104.
      // The first session has no predecessor; testing i > 0 first keeps the index from reaching -1
      // and leaves that bar green.
      pDC->FillSolidRect(x0, r.bottom - h, x1 - x0, h, i > 0 && kCloses[i] < kCloses[i - 1] ? RGB(200, 60, 60) : RGB(60, 150, 80));
    }
  }
};
IMPLEMENT_DYNCREATE(VolumeView, CView)

class QuotesFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(QuotesFrame)
};
IMPLEMENT_DYNCREATE(QuotesFrame, CMDIChildWnd)

// The chart's frame: prices above, volume below.
class ChartFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(ChartFrame)
public:
  // Takes the place of the base class's single view. Both panes receive the same creation context,
  // so the two views attach to the same document. The chain stops at the first step that fails,
  // and the FALSE it returns makes the frame's creation fail.
  BOOL OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) override {
    return m_split.CreateStatic(this, 2, 1) && m_split.CreateView(0, 0, RUNTIME_CLASS(PriceView), CSize(100, 170), pContext) &&
           m_split.CreateView(1, 0, RUNTIME_CLASS(VolumeView), CSize(100, 60), pContext);
  }

private:
  // A member because the splitter window lives as long as the frame.
  CSplitterWnd m_split;
};
IMPLEMENT_DYNCREATE(ChartFrame, CMDIChildWnd)

// The HTML window: its document holds nothing, its view shows the news page.
class NewsView : public CHtmlView {
  DECLARE_DYNCREATE(NewsView)
public:
  void OnInitialUpdate() override {
    CHtmlView::OnInitialUpdate();
    LoadFromString(kNewsPage);
  }
  void OnTitleChange(const char* lpszText) override {
    // Puts the page's title, "Noticias del mercado" for the built-in page, on the document, which
    // passes it on to the window caption. The view may have no document attached, hence the test.
    if (CDocument* doc = GetDocument()) doc->SetTitle(lpszText);
  }
};
IMPLEMENT_DYNCREATE(NewsView, CHtmlView)

// The news window's frame: a band bar with a plain tool bar (hot pictures, a drop-down button)
// and a working animation above the page.
class NewsFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(NewsFrame)

protected:
  // Returning -1 makes the window's creation fail. The bars are created first, then given pictures
  // and buttons, and put into the band bar last, when their sizes are known.
  int OnCreate(LPCREATESTRUCT lpcs) override {
    if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_bands.Create(this, RBS_BANDBORDERS, WS_CHILD | WS_VISIBLE | CBRS_TOP, ID_DEMO_NEWSBANDS)) return -1;
    if (!m_bar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), ID_DEMO_NEWSBAR))
      return -1;
    // Needed just until the image lists have copied the pictures, so locals are enough.
    CBitmap normal, hot;
    normal.LoadBitmap(IDB_DEMO_NEWS);
    hot.LoadBitmap(IDB_DEMO_NEWS_HOT);
    // The picture size must agree with the registered strips, 22 * 4 wide and 20 high; the image
    // list cuts each strip into four pictures by this width.
    m_images.Create(22, 20, ILC_COLOR8 | ILC_MASK, 0, 4);
    m_images.Add(&normal, RGB(255, 0, 255));
    m_hotImages.Create(22, 20, ILC_COLOR8 | ILC_MASK, 0, 4);
    m_hotImages.Add(&hot, RGB(255, 0, 255));
    // The tool bar control does not take ownership of the lists, which is why they are members of
    // the frame and not locals.
    m_bar.GetToolBarCtrl().SetImageList(&m_images);
    m_bar.GetToolBarCtrl().SetHotImageList(&m_hotImages);
    // Makes the drop-down button show its arrow as a separate part to click.
    m_bar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    static const UINT buttons[] = {ID_DEMO_BACK, ID_DEMO_FORWARD, ID_DEMO_REFRESH, 0, ID_DEMO_FONTS};
    m_bar.SetButtons(buttons, 5);
    // The index counts the separator: back 0, forward 1, refresh 2, separator 3, fonts 4. Pictures
    // skip it, so the fonts button uses picture 3. Adding or moving a button means revising this
    // index and the count passed above.
    m_bar.SetButtonStyle(4, TBBS_DROPDOWN);
    // MFC wants a button at least 7 wider and 6 higher than its picture: 22 x 20 needs 29 x 26,
    // and 30 x 28 covers it.
    m_bar.SetSizes(CSize(30, 28), CSize(22, 20));
    // Added to the current style, so the alignment given at creation is kept.
    m_bar.SetBarStyle(m_bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    // Registered before Open below, which finds the animation by this ID. The 24 x 24 frames are
    // centred in the 40 x 30 control.
    orv::RegisterAnimation(ID_DEMO_WORKING, orv::WorkingAnimation(QSize(24, 24)));
    m_working.Create(WS_CHILD | WS_VISIBLE | ACS_CENTER, CRect(0, 0, 40, 30), this, 0);
    m_working.Open(ID_DEMO_WORKING);
    // The tool bar's band can be dragged by its gripper; the animation's band is fixed in size.
    m_bands.AddBar(&m_bar, nullptr, nullptr, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    m_bands.AddBar(&m_working, nullptr, nullptr, RBBS_FIXEDSIZE | RBBS_FIXEDBMP);
    return 0;
  }
  // Null when there is no active view or it is not an HTML view, so the handlers below test the
  // result before using it.
  CHtmlView* Page() const { return DYNAMIC_DOWNCAST(CHtmlView, GetActiveView()); }
  void OnBack() {
    if (CHtmlView* page = Page()) page->GoBack();
  }
  void OnForward() {
    if (CHtmlView* page = Page()) page->GoForward();
  }
  // Testing the page first makes a missing page disable the button; otherwise the page's history
  // decides.
  void OnUpdateBack(CCmdUI* pCmdUI) { pCmdUI->Enable(Page() && Page()->CanGoBack()); }
  void OnUpdateForward(CCmdUI* pCmdUI) { pCmdUI->Enable(Page() && Page()->CanGoForward()); }
  void OnRefresh() {
    if (CHtmlView* page = Page()) page->Refresh();
  }
  void OnFonts() {}
  DECLARE_MESSAGE_MAP()

private:
  CReBar m_bands;
  CToolBar m_bar;
  CAnimateCtrl m_working;
  CImageList m_images;
  CImageList m_hotImages;
};
IMPLEMENT_DYNCREATE(NewsFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(NewsFrame, CMDIChildWnd)
  ON_COMMAND(ID_DEMO_BACK, &NewsFrame::OnBack)
  ON_UPDATE_COMMAND_UI(ID_DEMO_BACK, &NewsFrame::OnUpdateBack)
  ON_COMMAND(ID_DEMO_FORWARD, &NewsFrame::OnForward)
  ON_UPDATE_COMMAND_UI(ID_DEMO_FORWARD, &NewsFrame::OnUpdateForward)
  ON_COMMAND(ID_DEMO_REFRESH, &NewsFrame::OnRefresh)
  ON_COMMAND(ID_DEMO_FONTS, &NewsFrame::OnFonts)
END_MESSAGE_MAP()

class DemoMainFrame : public CBCGMDIFrameWnd {
  DECLARE_DYNCREATE(DemoMainFrame)
public:
  // The bars are public because MdiScenePictures reaches m_toolBar through g_frame.
  CBCGMenuBar m_menuBar;
  CBCGToolBar m_toolBar;
  CStatusBar m_status;

protected:
  int OnCreate(LPCREATESTRUCT lpcs) override {
    if (CBCGMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    // Docking takes three steps in this order: the frame allows it, each bar allows it once
    // created, and DockControlBar then places the bar.
    EnableDocking(CBRS_ALIGN_ANY);
    if (!m_menuBar.Create(this)) return -1;
    m_menuBar.SetWindowText("Menú");
    if (!m_toolBar.Create(this, dwDefaultToolbarStyle | CBRS_TOOLTIPS | CBRS_FLYBY, ID_DEMO_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_DEMO_MAIN))
      return -1;
    m_toolBar.SetWindowText("Principal");
    // The leading separator is the stretching pane for messages, where MakeMdiScene's "3 ventanas
    // abiertas" appears; the others show the keyboard locks.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 4)) return -1;
    m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_menuBar);
    DockControlBar(&m_toolBar);
    return 0;
  }
  // The special buttons, whenever the bar takes its resource's buttons.
  LRESULT OnResetToolBar(WPARAM wParam, LPARAM) {
    // wParam names the tool bar resource being reset; resets of other bars are left alone.
    if (wParam != IDR_DEMO_MAIN) return 0;
    // Both special buttons are set up completely as locals and then handed to ReplaceButton, which
    // swaps them for the plain buttons with the same command ID. The bar keeps its own copies, so
    // later changes must go through the bar's buttons, as MdiScenePictures does.
    CBCGToolbarComboBoxButton compression(ID_DEMO_COMPRESSION, CBCGToolBar::GetCmdImage(ID_DEMO_COMPRESSION),
                                          CBS_DROPDOWNLIST, 80);
    for (const char* item : {"Minutos", "Días", "Semanas", "Meses"}) compression.AddItem(item);
    // Index 1 is "Días"; FALSE selects it without sending the command.
    compression.SelectItem(1, FALSE);
    m_toolBar.ReplaceButton(ID_DEMO_COMPRESSION, compression);
    CBCGColorMenuButton colour(ID_DEMO_COLOUR, "Color...");
    colour.EnableOtherButton("Más Colores...", TRUE, TRUE);
    colour.EnableDocumentColors("Colores usados", TRUE);
    colour.SetColumnsNumber(8);
    colour.EnableTearOff(0xF011, 5, 2);
    colour.SetColor(RGB(0, 70, 160), FALSE);
    m_toolBar.ReplaceButton(ID_DEMO_COLOUR, colour);
    return 0;
  }
  // Answers the colour button's request for the colours in use. lParam is the address of a list
  // that belongs to the sender, so it is filled here and not kept. The three colours are those of
  // the price line, the rising bars and the falling bars; they are written out again here, so a
  // change in the views has to be repeated.
  LRESULT OnDocumentColors(WPARAM, LPARAM lParam) {
    auto* colours = reinterpret_cast<CList<COLORREF, COLORREF>*>(lParam);
    colours->AddTail(RGB(0, 70, 160));
    colours->AddTail(RGB(60, 150, 80));
    colours->AddTail(RGB(200, 60, 60));
    return 0;
  }
  // MFC greys a command that has no handler, so even an empty one keeps its button enabled.
  void OnColour() {}
  void OnCompression() {}
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(DemoMainFrame, CBCGMDIFrameWnd)

BEGIN_MESSAGE_MAP(DemoMainFrame, CBCGMDIFrameWnd)
  ON_REGISTERED_MESSAGE(BCGM_RESETTOOLBAR, &DemoMainFrame::OnResetToolBar)
  ON_REGISTERED_MESSAGE(BCGM_GETDOCUMENTCOLORS, &DemoMainFrame::OnDocumentColors)
  ON_COMMAND(ID_DEMO_COLOUR, &DemoMainFrame::OnColour)
  ON_COMMAND(ID_DEMO_COMPRESSION, &DemoMainFrame::OnCompression)
END_MESSAGE_MAP()

DemoMainFrame* g_frame = nullptr;

}  // namespace

// Needs the application object to exist already and returns null if there is none, if the frame
// cannot be loaded or if a document fails to open. In the last case the main window stays on
// screen and g_frame stays set.
HWND MakeMdiScene() {
  RegisterResources();
  CWinApp* app = AfxGetApp();
  if (!app) return nullptr;
  // The templates are created with new and not deleted here: AddDocTemplate hands them to the
  // application.
  auto* quotes = new CMultiDocTemplate(IDR_DEMO_QUOTES, RUNTIME_CLASS(DemoDoc), RUNTIME_CLASS(QuotesFrame),
                                       RUNTIME_CLASS(QuotesView));
  // PriceView is named because a template needs a view class; ChartFrame makes its own two views
  // in the splitter.
  auto* chart = new CMultiDocTemplate(IDR_DEMO_CHART, RUNTIME_CLASS(DemoDoc), RUNTIME_CLASS(ChartFrame),
                                      RUNTIME_CLASS(PriceView));
  auto* news = new CMultiDocTemplate(IDR_DEMO_HTML, RUNTIME_CLASS(DemoDoc), RUNTIME_CLASS(NewsFrame),
                                     RUNTIME_CLASS(NewsView));
  app->AddDocTemplate(quotes);
  app->AddDocTemplate(chart);
  app->AddDocTemplate(news);
  // On the heap because an MFC frame window deletes itself when its window is destroyed.
  auto* frame = new DemoMainFrame;
  if (!frame->LoadFrame(IDR_DEMO_MAIN)) return nullptr;
  // Set after LoadFrame has succeeded, so MdiScenePictures never sees a frame that failed to load.
  g_frame = frame;
  app->m_pMainWnd = frame;  // document windows open in the main window
  frame->MoveWindow(120, 460, 900, 540);
  frame->ShowWindow(SW_SHOW);
  // A null path opens a new, untitled document. The chain stops at the first failure.
  if (!quotes->OpenDocumentFile(nullptr) || !chart->OpenDocumentFile(nullptr) || !news->OpenDocumentFile(nullptr))
    return nullptr;
  // Tiling arranges the windows that exist at this moment, so it comes after the three are open.
  frame->MDITile(MDITILE_VERTICAL);
  frame->SetMessageText("3 ventanas abiertas");
  frame->RecalcLayout();
  // Brings the buttons and status panes up to date at once. This normally happens when the message
  // loop is idle, and the screenshot run ends without entering app.Run.
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  return frame->GetSafeHwnd();
}

// Gives one picture, the open colour popup, or an empty list if the frame, the button or the popup
// is not there.
std::vector<QImage> MdiScenePictures() {
  std::vector<QImage> pictures;
  if (!g_frame || !g_frame->GetSafeHwnd()) return pictures;
  CBCGToolBar& bar = g_frame->m_toolBar;
  // The cast yields null both for a missing button and for one that is not a colour button, for
  // instance if OnResetToolBar had not replaced it.
  auto* colour = dynamic_cast<CBCGColorMenuButton*>(bar.GetButton(bar.CommandToIndex(ID_DEMO_COLOUR)));
  if (colour && colour->OpenColorPopup(&bar)) {
    // Pending messages are handled and the popup is painted before the capture, so that the
    // picture shows it finished. It is destroyed afterwards so that it does not stay open over the
    // frame.
    orv::PumpPendingMessages();
    if (CWnd* popup = colour->GetPopup()) {
      popup->UpdateWindow();
      pictures.push_back(orv::ComposeWindowImage(popup->GetSafeHwnd()));
      popup->DestroyWindow();
    }
  }
  return pictures;
}

// Stacks the pictures from top to bottom, the windows first and then the extra ones, each in the
// order given.
bool SavePictures(const std::vector<HWND>& windows, const char* path, const std::vector<QImage>& more) {
  std::vector<QImage> pictures;
  for (HWND h : windows) pictures.push_back(orv::ComposeWindowImage(h));
  pictures.insert(pictures.end(), more.begin(), more.end());
  // Null images go before anything is measured; otherwise they would add empty gaps, and a list of
  // nothing but nulls would not count as empty.
  pictures.erase(std::remove_if(pictures.begin(), pictures.end(), [](const QImage& p) { return p.isNull(); }),
                 pictures.end());
  int width = 0, height = 0;
  for (const QImage& p : pictures) {
    width = std::max(width, p.width());
    // The 8-pixel gap goes between pictures, not above the first: heights 100 and 50 give 100 + 58
    // = 158. The drawing below agrees, with the second picture from 108 to 158.
    height += p.height() + (height == 0 ? 0 : 8);
  }
  // With nothing to draw the result is false, the same as for a failed write, and main reports
  // both as an error.
  if (pictures.empty()) return false;
  QImage out(width, height, QImage::Format_RGB32);
  // The white shows in the gaps and to the right of pictures narrower than the widest.
  out.fill(QColor(255, 255, 255));
  QPainter painter(&out);
  int y = 0;
  for (const QImage& p : pictures) {
    painter.drawImage(0, y, p);
    y += p.height() + 8;
  }
  // The painter must let go of the image before it is saved, and its destructor would run only
  // after the return expression.
  painter.end();
  return orv::SaveImagePng(out, path);
}

}  // namespace uidemo
