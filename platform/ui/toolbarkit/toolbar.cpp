/*
 * Implements the kit's tool bar: a control bar that owns a list of button objects, lays them out,
 * draws them and turns mouse and keyboard input into commands. The pictures, the
 * command-to-picture maps and the list of bars that have a window are shared state, reached
 * through Kit(). Replacing, inserting or removing buttons resets the hot and pressed indexes and
 * ends in AdjustLayout, which commits new rectangles and asks the dock site for a new layout when
 * the bar's size changed. A click runs from OnLButtonDown over OnLButtonUp to OnButtonClicked,
 * where the button may handle it itself before SendCommand posts it. States travel the other way:
 * OnUpdateCmdUI asks the frame about the buttons, and the answers land in their style bits.
 */
#include "ui/toolbarkit/toolbar.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/regmsg.h"
#include "base/strtable.h"
#include "ui/gdi/dc.h"
#include "ui/docview/frame.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/imagelist.h"
#include "ui/core/resources.h"
#include "ui/core/uimsgbox.h"
#include "ui/docview/view.h"
#include "ui/gdi/wnddc.h"

#include <QToolTip>

#include <algorithm>
#include <map>

// Registered messages get their numbers at run time, the same number for the same string in every
// program of the session. They are therefore no compile-time constants and cannot be case labels;
// a changed string is a different message.
const UINT BCGM_TOOLBARMENU = ::RegisterWindowMessage("Orv_ToolBarKit_ToolBarMenu");
const UINT BCGM_RESETTOOLBAR = ::RegisterWindowMessage("Orv_ToolBarKit_ResetToolBar");
const UINT BCGM_GETDOCUMENTCOLORS = ::RegisterWindowMessage("Orv_ToolBarKit_GetDocumentColors");
const UINT BCGM_CUSTOMIZEHELP = ::RegisterWindowMessage("Orv_ToolBarKit_CustomizeHelp");

namespace {

constexpr int kSeparatorSize = 8;
constexpr UINT_PTR kHotTimer = 0xB0B0;
// Upper limit for the button count read from an archive; SerializeButtons throws on a larger one
// before it reads a button.
constexpr int kMaxStoredButtons = 4096;

struct KitImages {
  CBCGToolBarImages images;
  // Borrowed: whoever calls SetUserImages keeps ownership, and the object must outlive its use
  // here.
  CBCGToolBarImages* user = nullptr;
  // Maps a command id to its index in `images`; an id without an entry has no picture. Clearing
  // the list makes these indexes meaningless, so CleanUpImages clears both together.
  std::map<UINT, int> cmdImages;
  std::map<UINT, int> cmdUserImages;
  // Bars whose window exists, in order of creation, not owned. OnCreate adds a bar and OnDestroy
  // takes it out, so the pointers don't outlive the windows.
  std::vector<CBCGToolBar*> bars;
};

// A local static is built on first use, so the order in which other static objects are initialized
// doesn't matter.
KitImages& Kit() {
  static KitImages kit;
  return kit;
}

// Pixels of the button-face grey and of magenta are transparent in tool-bar pictures.
QImage WithTransparency(const QImage& in) {
  // The conversion guarantees four bytes per pixel, which the QRgb cast of the scan lines below
  // relies on.
  QImage out = in.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // The mask drops the alpha byte, so the colour alone decides. The match is exact: 0xC0C0C0
      // becomes transparent while 0xC0C0C1 stays as it is.
      const QRgb c = line[x] & 0xFFFFFF;
      if (c == 0xC0C0C0 || c == 0xFF00FF) line[x] = 0;
    }
  }
  return out;
}

// The state a tool-bar button is asked for, applied to the button.
class ToolCmdUI : public CCmdUI {
public:
  // Must be set before DoUpdate, because the overrides find their button through it and m_nIndex.
  CBCGToolBar* bar = nullptr;
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    CBCGToolbarButton* b = bar->GetButton(static_cast<int>(m_nIndex));
    if (!b) return;
    // Works out the new style first, so that a button whose state stays the same is neither
    // notified nor repainted at each update.
    const UINT style = bOn ? (b->m_nStyle & ~TBBS_DISABLED) : (b->m_nStyle | TBBS_DISABLED);
    if (style != b->m_nStyle) {
      // Disabling also takes away the pressed bit, so a button that is disabled while held down
      // doesn't stay drawn as pressed.
      b->m_nStyle = style & ~(bOn ? 0u : TBBS_PRESSED);
      b->OnEnable(bOn);
      if (bar->GetSafeHwnd()) bar->InvalidateRect(&b->m_rect);
    }
  }
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    CBCGToolbarButton* b = bar->GetButton(static_cast<int>(m_nIndex));
    if (!b) return;
    // Checked and indeterminate exclude each other: both bits are cleared and at most one is set
    // again. With nCheck 0 both stay clear.
    UINT style = b->m_nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1)
      style |= TBBS_CHECKED;
    else if (nCheck == 2)
      style |= TBBS_INDETERMINATE;
    if (style != b->m_nStyle) {
      b->m_nStyle = style;
      if (bar->GetSafeHwnd()) bar->InvalidateRect(&b->m_rect);
    }
  }
  // Tool-bar buttons have no separate radio look, so a radio state shows as a plain check.
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
};

// A DC to measure texts with the bar's font, with or without a window.
class MeasureDC : public CDC {
public:
  MeasureDC() {
    CreateCompatibleDC(nullptr);
    m_old = SelectStockObject(DEFAULT_GUI_FONT);
  }
  // The former font goes back in before the base class ends the DC, so the stock font is no longer
  // selected at that point.
  ~MeasureDC() override { SelectObject(m_old); }

private:
  CGdiObject* m_old = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Images

IMPLEMENT_DYNAMIC(CBCGToolBarImages, CObject)

CBCGToolBarImages::CBCGToolBarImages() = default;
CBCGToolBarImages::~CBCGToolBarImages() = default;

// The old pictures go first, so a failed load leaves the list empty rather than unchanged. The
// file is cut into cells of m_sizeImage.
BOOL CBCGToolBarImages::Load(const char* lpszBmpFileName) {
  m_images.clear();
  QImage strip;
  if (!lpszBmpFileName || !strip.load(QString::fromUtf8(lpszBmpFileName))) return FALSE;
  return AddStrip(strip, m_sizeImage) >= 0;
}

// Cuts the strip into whole cells from the left and returns the index of the first new picture, or
// -1 if none fits. A strip 50 pixels wide with 16-pixel cells gives 50 / 16 = 3 pictures; the last
// 2 pixels are dropped.
int CBCGToolBarImages::AddStrip(const QImage& strip, CSize cell) {
  if (strip.isNull() || cell.cx <= 0 || cell.cy <= 0) return -1;
  const int n = strip.width() / cell.cx;
  if (n <= 0) return -1;
  const int first = GetCount();
  for (int i = 0; i < n; ++i) AddImage(strip.copy(i * cell.cx, 0, cell.cx, std::min<int>(cell.cy, strip.height())));
  return first;
}

int CBCGToolBarImages::AddImage(const QImage& image) {
  m_images.push_back(WithTransparency(image));
  return GetCount() - 1;
}

// An index out of range, including the -1 that stands for no picture, gives a null image; Draw
// turns that into FALSE and DrawContent leaves the picture out.
QImage CBCGToolBarImages::GetImage(int iImage) const {
  if (iImage < 0 || iImage >= GetCount()) return QImage();
  return m_images[static_cast<std::size_t>(iImage)];
}

void CBCGToolBarImages::Clear() { m_images.clear(); }

BOOL CBCGToolBarImages::Draw(CDC* pDC, int x, int y, int iImage, BOOL bDisabled) const {
  const QImage image = GetImage(iImage);
  if (!pDC || image.isNull()) return FALSE;
  return pDC->DrawImage(x, y, bDisabled ? orv::GreyedPicture(image) : image);
}

// ---------------------------------------------------------------------------------------------
// Buttons

IMPLEMENT_SERIAL(CBCGToolbarButton, CObject, VERSIONABLE_SCHEMA | 1)

CBCGToolbarButton::CBCGToolbarButton() = default;

// The text is shown only when there is one and no picture index was given: ("Open", 3) starts as a
// picture button that merely keeps its text, ("Open", -1) as a text button.
CBCGToolbarButton::CBCGToolbarButton(UINT uiID, int iImage, const char* lpszText, BOOL bUserButton, BOOL bLocked)
    : m_nID(uiID),
      m_strText(lpszText ? lpszText : ""),
      m_bText(lpszText && *lpszText && iImage < 0 ? TRUE : FALSE),
      m_bUserButton(bUserButton),
      m_bLocked(bLocked),
      m_iImage(iImage) {}

CBCGToolbarButton::~CBCGToolbarButton() = default;

// Copies what describes the button, not where it lives: the parent window and the rectangle stay
// those of the destination. The pressed bit is dropped, since the press belongs to the bar the
// source sits on.
void CBCGToolbarButton::CopyFrom(const CBCGToolbarButton& src) {
  m_nID = src.m_nID;
  m_nStyle = src.m_nStyle & ~TBBS_PRESSED;
  m_strText = src.m_strText;
  m_bText = src.m_bText;
  m_bImage = src.m_bImage;
  m_bUserButton = src.m_bUserButton;
  m_bLocked = src.m_bLocked;
  m_iImage = src.m_iImage;
}

// Both branches must name the same fields in the same order, or stored bars can't be read back.
// The style is cut to its low 16 bits on both ways, so higher bits neither get stored nor come in
// from the data. m_bLocked is not part of the record.
void CBCGToolbarButton::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nID << (m_nStyle & 0xFFFFu) << m_iImage << m_strText << m_bText << m_bImage << m_bUserButton;
  } else {
    UINT style = 0;
    ar >> m_nID >> style >> m_iImage >> m_strText >> m_bText >> m_bImage >> m_bUserButton;
    m_nStyle = style & 0xFFFFu;
  }
}

// The button's own index wins; otherwise the command's picture is looked up at each call, so a
// later SetCmdImage also reaches existing buttons. A user button gets no such fallback, as its
// index counts in another picture list.
int CBCGToolbarButton::GetImage() const {
  if (m_iImage >= 0) return m_iImage;
  return m_bUserButton ? -1 : CBCGToolBar::GetCmdImage(m_nID);
}

CBCGToolBar* CBCGToolbarButton::GetParentBar() const { return DYNAMIC_DOWNCAST(CBCGToolBar, m_pWndParent); }

// The tip in the string resource comes first; without one the button's own text serves, as
// MenuDisplayText gives it.
CString CBCGToolbarButton::GetToolTip() const {
  CString tip = orv::CommandToolTip(m_nID);
  if (tip.IsEmpty()) tip = orv::MenuDisplayText(m_strText);
  return tip;
}

// A separator takes a fixed length along the bar and the default size across it.
CSize CBCGToolbarButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  if (IsSeparator()) return bHorz ? CSize(kSeparatorSize, sizeDefault.cy) : CSize(sizeDefault.cx, kSeparatorSize);
  CSize size = sizeDefault;
  if (IsDrawText() && pDC) {
    const CSize text = pDC->GetTextExtent(orv::MenuDisplayText(m_strText));
    const int image = IsDrawImage() ? CBCGToolBar::GetImages()->GetImageSize().cx + 4 : 0;
    // A text button grows from the default size and never shrinks below it. A text 40 pixels wide
    // beside a 16-pixel picture needs 40 + 12 + (16 + 4) = 72 pixels.
    size.cx = std::max(static_cast<int>(size.cx), static_cast<int>(text.cx) + 12 + image);
    size.cy = std::max(static_cast<int>(size.cy), static_cast<int>(text.cy) + 6);
  }
  return size;
}

void CBCGToolbarButton::DrawFace(CDC* pDC, const CRect& rect, BOOL bHighlight, BOOL bDrawBorder) const {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // A pressed button looks sunken only while it is highlighted too. Checked and indeterminate are
  // tested first, so they look sunken with or without the highlight.
  const bool pressed = (m_nStyle & TBBS_PRESSED) && bHighlight;
  if (IsChecked() || (m_nStyle & TBBS_INDETERMINATE)) {
    if (!bHighlight) {
      CRect inner = rect;
      inner.DeflateRect(1, 1);
      const COLORREF face = GetSysColor(COLOR_BTNFACE);
      // Fills with the colour halfway between the button face and white: a face value of 192 gives
      // (192 + 255) / 2 = 223.
      pDC->FillSolidRect(&inner,
                         RGB((GetRValue(face) + 255) / 2, (GetGValue(face) + 255) / 2, (GetBValue(face) + 255) / 2));
    }
    pDC->Draw3dRect(&rect, shadow, light);
  } else if (pressed) {
    pDC->Draw3dRect(&rect, shadow, light);
  } else if (bHighlight && bDrawBorder && IsEnabled()) {
    pDC->Draw3dRect(&rect, light, shadow);
  }
}

void CBCGToolbarButton::DrawContent(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bGray,
                                    bool withText) const {
  const bool down = (m_nStyle & TBBS_PRESSED) || IsChecked();
  CRect r = rect;
  // Picture and text move together by one pixel, which makes the button look pushed in.
  if (down) r.OffsetRect(1, 1);
  const BOOL disabled = !IsEnabled() && bGray;
  // User buttons draw from the user's pictures, whatever list the caller passed. When none are
  // set, the picture is left out and the text is still drawn.
  CBCGToolBarImages* images = m_bUserButton ? CBCGToolBar::GetUserImages() : pImages;
  int textLeft = r.left;
  if (IsDrawImage() && images) {
    const QImage image = images->GetImage(GetImage());
    if (!image.isNull()) {
      // With text the picture stands 4 pixels from the left edge, otherwise it is centred: 16
      // pixels in a button of 23 start at (23 - 16) / 2 = 3.
      const int x = IsDrawText() && withText ? r.left + 4 : r.left + (r.Width() - image.width()) / 2;
      const int y = r.top + (r.Height() - image.height()) / 2;
      images->Draw(pDC, x, y, GetImage(), disabled);
      // The text is centred in what remains right of the picture. Without a picture textLeft is
      // still the left edge, so the text gets the whole width.
      textLeft = x + image.width();
    }
  }
  if (IsDrawText() && withText) {
    CRect t = r;
    t.left = textLeft;
    // The previous font is kept and selected again below, so the caller's DC leaves with the font
    // it came with.
    CGdiObject* old = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
    pDC->DrawText(m_strText, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(old);
  }
}

void CBCGToolbarButton::OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL /*bHorz*/,
                               BOOL /*bCustomizeMode*/, BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons) {
  DrawFace(pDC, rect, bHighlight, bDrawBorder);
  DrawContent(pDC, rect, pImages, bGrayDisabledButtons);
}

// FALSE means not handled; OnButtonClicked then sends the button's command. A derived button that
// does its own work returns TRUE to prevent that.
BOOL CBCGToolbarButton::OnClick(CWnd* /*pWnd*/, BOOL /*bDelay*/) { return FALSE; }

void CBCGToolbarButton::OnChangeParentWnd(CWnd* pWndParent) { m_pWndParent = pWndParent; }

// Builds the copy through the run-time class, so a derived button is copied as its own type and
// not cut down to the base. A class that can't be created dynamically, or isn't a button, gives
// null, which callers must check.
std::unique_ptr<CBCGToolbarButton> orv::CopyButton(const CBCGToolbarButton& src) {
  std::unique_ptr<CObject> object(src.GetRuntimeClass()->CreateObject());
  auto* button = dynamic_cast<CBCGToolbarButton*>(object.get());
  if (!button) return nullptr;
  // Ownership moves from one pointer to the other only after the cast succeeded; until then
  // `object` deletes whatever was created.
  object.release();
  std::unique_ptr<CBCGToolbarButton> copy(button);
  copy->CopyFrom(src);
  return copy;
}

// A command's string resource holds the prompt and the tip, split by a newline. "Saves the
// file\nSave" gives the prompt "Saves the file" here and the tip "Save" in CommandToolTip. Without
// a newline the whole string is the prompt and the tip is empty.
CString orv::CommandPrompt(UINT nID) {
  CString text;
  if (nID == 0 || !AfxLoadString(nID, text)) return CString();
  const int nl = text.Find('\n');
  return nl < 0 ? text : text.Left(nl);
}

CString orv::CommandToolTip(UINT nID) {
  CString text;
  if (nID == 0 || !AfxLoadString(nID, text)) return CString();
  const int nl = text.Find('\n');
  return nl < 0 ? CString() : text.Mid(nl + 1);
}

void orv::DrawGripper(CDC* pDC, const CRect& rect, BOOL bHorz) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  if (bHorz) {
    // Two raised strips, each 3 pixels thick, side by side: from a left edge of 0 they start at 1
    // and 4 and end before 7.
    for (int k = 0; k < 2; ++k)
      pDC->Draw3dRect(rect.left + 1 + 3 * k, rect.top + 2, 3, rect.Height() - 4, light, shadow);
  } else {
    for (int k = 0; k < 2; ++k)
      pDC->Draw3dRect(rect.left + 2, rect.top + 1 + 3 * k, rect.Width() - 4, 3, light, shadow);
  }
}

// ---------------------------------------------------------------------------------------------
// Tool bars

IMPLEMENT_DYNCREATE(CBCGToolBar, CControlBar)

BOOL CBCGToolBar::s_bCustomizeMode = FALSE;
COLORREF CBCGToolBar::s_clrTextHot = CLR_INVALID;
// When TRUE, holding Alt lets the user drag buttons outside customize mode too; see OnLButtonDown.
BOOL CBCGToolBar::s_bAltCustomization = FALSE;

CBCGToolBar::CBCGToolBar() {
  m_cxLeftBorder = 2;
  m_cxRightBorder = 2;
  m_cyTopBorder = 2;
  m_cyBottomBorder = 2;
}

// The buttons are told while they still exist, so none keeps a pointer to the bar during its own
// destruction.
CBCGToolBar::~CBCGToolBar() {
  for (auto& b : m_buttons) b->OnChangeParentWnd(nullptr);
}

BOOL CBCGToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CBCGToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  m_dwCtrlStyle = dwCtrlStyle;
  // The inner border is one pixel wider than asked for: the default rectangle of ones gives 2 on
  // each side, the same as the constructor sets.
  m_cxLeftBorder = rcBorders.left + 1;
  m_cyTopBorder = rcBorders.top + 1;
  m_cxRightBorder = rcBorders.right + 1;
  m_cyBottomBorder = rcBorders.bottom + 1;
  return CreateBar(dwStyle, pParentWnd, nID);
}

int CBCGToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CControlBar::OnCreate(lpCreateStruct) == -1) return -1;
  if (!(GetStyle() & WS_POPUP)) Kit().bars.push_back(this);  // pop-ups hold copies only
  // Buttons added before the window existed got just the pointer from Adopt. They hear of the
  // parent now, when there is a window to work with.
  for (auto& b : m_buttons) b->OnChangeParentWnd(this);
  return 0;
}

// Leaves the shared list and detaches the buttons before the base class does its part. For a
// pop-up bar, which was never listed, the erase does nothing.
void CBCGToolBar::OnDestroy() {
  auto& bars = Kit().bars;
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  for (auto& b : m_buttons) b->OnChangeParentWnd(nullptr);
  CControlBar::OnDestroy();
}

std::vector<CBCGToolBar*> CBCGToolBar::GetAllToolbars() { return Kit().bars; }

// Looks in the listed bars, so buttons of pop-up bars are not found. The pointers belong to the
// bars and hold only until their buttons change.
std::vector<CBCGToolbarButton*> CBCGToolBar::FindButtonsByCmd(UINT uiCmd) {
  std::vector<CBCGToolbarButton*> out;
  for (CBCGToolBar* bar : Kit().bars) {
    for (int i = bar->CommandToIndex(uiCmd); i >= 0; i = bar->CommandToIndex(uiCmd, i + 1))
      out.push_back(bar->GetButton(i));
  }
  return out;
}

CBCGToolBarImages* CBCGToolBar::GetImages() { return &Kit().images; }
CBCGToolBarImages* CBCGToolBar::GetUserImages() { return Kit().user; }

// Null takes the user pictures away. An invalid list is refused and the present one stays in use.
BOOL CBCGToolBar::SetUserImages(CBCGToolBarImages* pUserImages) {
  if (pUserImages && !pUserImages->IsValid()) return FALSE;
  Kit().user = pUserImages;
  return TRUE;
}

int CBCGToolBar::GetCmdImage(UINT uiCmd, BOOL bUserImage) {
  const auto& map = bUserImage ? Kit().cmdUserImages : Kit().cmdImages;
  const auto it = map.find(uiCmd);
  return it == map.end() ? -1 : it->second;
}

// A negative index removes the entry, after which GetCmdImage answers -1 for the command.
void CBCGToolBar::SetCmdImage(UINT uiCmd, int iImage, BOOL bUserImage) {
  auto& map = bUserImage ? Kit().cmdUserImages : Kit().cmdImages;
  if (iImage < 0)
    map.erase(uiCmd);
  else
    map[uiCmd] = iImage;
}

void CBCGToolBar::CleanUpImages() {
  Kit().images.Clear();
  Kit().user = nullptr;
  Kit().cmdImages.clear();
  Kit().cmdUserImages.clear();
}

// Gives the template's commands their pictures in the shared list. A command that already has one
// keeps it, so loading a second bar with the same command doesn't add a duplicate. A template
// without a bitmap still counts as success.
BOOL CBCGToolBar::AddToolBarForImageCollection(UINT uiResID) {
  const orv::ToolBarTemplate* t = orv::FindToolBar(uiResID);
  if (!t) return FALSE;
  const QImage strip = t->bitmapId ? orv::FindBitmapImage(t->bitmapId) : QImage();
  int cell = 0;
  for (UINT id : t->buttons) {
    if (id == 0) continue;
    // The strip has no cells for separators, so only real ids advance the count, and they do so
    // even when skipped below. For the ids 10, 0, 11 the command 11 takes cell 1.
    const int k = cell++;
    if (strip.isNull() || GetCmdImage(id) >= 0) continue;
    // A cell that doesn't fit completely is left out: with 16-pixel cells and a 40-pixel strip,
    // cell 2 would end at 48.
    if ((k + 1) * t->buttonWidth > strip.width()) continue;
    SetCmdImage(id, GetImages()->AddImage(strip.copy(k * t->buttonWidth, 0, t->buttonWidth, t->buttonHeight)));
  }
  return TRUE;
}

void CBCGToolBar::SetCustomizeMode(BOOL bSet) {
  s_bCustomizeMode = bSet;
  for (CBCGToolBar* bar : Kit().bars) {
    // A button that was hot when the mode changes would otherwise keep its highlight and prompt.
    bar->SetHot(-1);
    bar->Invalidate();
  }
}

BOOL CBCGToolBar::LoadToolBar(UINT uiResID, UINT, UINT, BOOL bLocked, UINT, UINT, UINT) {
  const orv::ToolBarTemplate* t = orv::FindToolBar(uiResID);
  if (!t) return FALSE;
  AddToolBarForImageCollection(uiResID);
  m_uiOriginalResID = uiResID;
  m_bLocked = bLocked;
  m_sizeImage = CSize(t->buttonWidth, t->buttonHeight);
  // Leaves 7 pixels around the picture for border and padding: a 16 x 15 picture gives a 23 x 22
  // button.
  m_sizeButton = CSize(t->buttonWidth + 7, t->buttonHeight + 7);
  if (!SetButtons(t->buttons.data(), static_cast<int>(t->buttons.size()))) return FALSE;
  if (GetSafeHwnd()) {
    // Sent and not posted, so whatever the frame does to the bar in answer is done before
    // LoadToolBar returns. It comes after SetButtons, because the new buttons must be in place by
    // then.
    if (CFrameWnd* frame = GetTopLevelFrame()) frame->SendMessage(BCGM_RESETTOOLBAR, uiResID, 0);
  }
  return TRUE;
}

// Arguments are checked before anything is removed, so a refused call leaves the bar as it was. An
// id of 0 makes a separator, and a count of 0 empties the bar.
BOOL CBCGToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
  for (auto& b : m_buttons) b->OnChangeParentWnd(nullptr);
  m_buttons.clear();
  for (int i = 0; i < nIDCount; ++i) {
    auto b = std::make_unique<CBCGToolbarButton>(lpIDArray[i], -1);
    if (lpIDArray[i] == 0) b->m_nStyle = TBBS_SEPARATOR;
    Adopt(b.get());
    m_buttons.push_back(std::move(b));
  }
  m_iHot = m_iPressed = -1;
  AdjustLayout();
  return TRUE;
}

// Loads the resource again with the present lock state. A bar that never came from a resource has
// nothing to go back to and gives FALSE.
BOOL CBCGToolBar::RestoreOriginalstate() {
  if (!m_uiOriginalResID) return FALSE;
  return LoadToolBar(m_uiOriginalResID, 0, 0, m_bLocked);
}

// ---- buttons

CBCGToolbarButton* CBCGToolBar::GetButton(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetCount()) return nullptr;
  return m_buttons[static_cast<std::size_t>(iIndex)].get();
}

UINT CBCGToolBar::GetItemID(int iIndex) const {
  const CBCGToolbarButton* b = GetButton(iIndex);
  return b ? b->m_nID : 0;
}

void CBCGToolBar::GetItemRect(int iIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  const CBCGToolbarButton* b = GetButton(iIndex);
  *lpRect = b ? static_cast<RECT>(b->m_rect) : RECT{0, 0, 0, 0};
}

// Separators are passed over, so a search for 0 doesn't find them. To visit all buttons of a
// command, callers go on from the last hit plus one.
int CBCGToolBar::CommandToIndex(UINT nIDFind, int iIndexFirst) const {
  for (int i = std::max(0, iIndexFirst); i < GetCount(); ++i) {
    const CBCGToolbarButton* b = GetButton(i);
    if (!b->IsSeparator() && b->m_nID == nIDFind) return i;
  }
  return -1;
}

// The pointer is set at once, but OnChangeParentWnd waits until the bar has a window; for a bar
// without one, OnCreate makes that call.
void CBCGToolBar::Adopt(CBCGToolbarButton* pButton) {
  pButton->m_pWndParent = this;
  if (GetSafeHwnd()) pButton->OnChangeParentWnd(this);
}

// Stores a copy, so the caller keeps its own button. An index out of range means the end: on a bar
// with 3 buttons both -1 and 9 insert at 3, and 3 is returned.
int CBCGToolBar::InsertButton(const CBCGToolbarButton& button, int iInsertAt) {
  std::unique_ptr<CBCGToolbarButton> copy = orv::CopyButton(button);
  if (!copy) return -1;
  if (iInsertAt < 0 || iInsertAt > GetCount()) iInsertAt = GetCount();
  Adopt(copy.get());
  m_buttons.insert(m_buttons.begin() + iInsertAt, std::move(copy));
  // The indexes count positions in the list, and the insertion may have shifted them to other
  // buttons.
  m_iHot = m_iPressed = -1;
  AdjustLayout();
  return iInsertAt;
}

int CBCGToolBar::InsertSeparator(int iInsertAt) {
  CBCGToolbarButton separator;
  separator.m_nStyle = TBBS_SEPARATOR;
  return InsertButton(separator, iInsertAt);
}

BOOL CBCGToolBar::RemoveButton(int iIndex) {
  if (!GetButton(iIndex)) return FALSE;
  m_buttons[static_cast<std::size_t>(iIndex)]->OnChangeParentWnd(nullptr);
  m_buttons.erase(m_buttons.begin() + iIndex);
  m_iHot = m_iPressed = -1;
  AdjustLayout();
  return TRUE;
}

void CBCGToolBar::RemoveAllButtons() {
  for (auto& b : m_buttons) b->OnChangeParentWnd(nullptr);
  m_buttons.clear();
  m_iHot = m_iPressed = -1;
  AdjustLayout();
}

// Each hit gets its own copy. The search goes on behind the button just replaced, so a replacement
// with the same command id isn't found again and the loop ends. Returns how many were replaced.
int CBCGToolBar::ReplaceButton(UINT uiCmd, const CBCGToolbarButton& button, BOOL bAll) {
  int replaced = 0;
  for (int i = CommandToIndex(uiCmd); i >= 0; i = CommandToIndex(uiCmd, i + 1)) {
    std::unique_ptr<CBCGToolbarButton> copy = orv::CopyButton(button);
    if (!copy) break;
    m_buttons[static_cast<std::size_t>(i)]->OnChangeParentWnd(nullptr);
    Adopt(copy.get());
    m_buttons[static_cast<std::size_t>(i)] = std::move(copy);
    ++replaced;
    if (!bAll) break;
  }
  if (replaced) {
    m_iHot = m_iPressed = -1;
    AdjustLayout();
  }
  return replaced;
}

// Separators count as hits, so callers that want a real button must test for them. Returns -1 when
// the point is on none.
int CBCGToolBar::HitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    const CBCGToolbarButton* b = GetButton(i);
    if (!(b->m_nStyle & TBBS_HIDDEN) && b->m_rect.PtInRect(point)) return i;
  }
  return -1;
}

BOOL CBCGToolBar::SetButtonText(int iIndex, const char* lpszText) {
  CBCGToolbarButton* b = GetButton(iIndex);
  if (!b) return FALSE;
  b->m_strText = lpszText ? lpszText : "";
  AdjustLayout();
  return TRUE;
}

CString CBCGToolBar::GetButtonText(int iIndex) const {
  const CBCGToolbarButton* b = GetButton(iIndex);
  return b ? b->m_strText : CString();
}

// ---- state

void CBCGToolBar::SerializeButtons(CArchive& ar) {
  if (ar.IsStoring()) {
    int count = 0;
    // The count must cover exactly the buttons written below, since reading relies on it to know
    // where to stop.
    for (auto& b : m_buttons) count += b->CanBeStored() ? 1 : 0;
    ar << count;
    for (auto& b : m_buttons) {
      if (b->CanBeStored()) ar.WriteObject(b.get());
    }
    return;
  }
  int count = 0;
  ar >> count;
  if (count < 0 || count > kMaxStoredButtons) AfxThrowArchiveException(CArchiveException::badIndex);
  // New buttons gather in a local list, so an exception halfway leaves the bar's present buttons
  // untouched and frees those already taken into the list.
  std::vector<std::unique_ptr<CBCGToolbarButton>> read;
  for (int i = 0; i < count; ++i) {
    CObject* object = ar.ReadObject(RUNTIME_CLASS(CBCGToolbarButton));
    if (!object) AfxThrowArchiveException(CArchiveException::badClass);
    // A reference back to a button read before would put it on the bar twice, with two owners.
    if (std::any_of(read.begin(), read.end(), [object](const auto& b) { return b.get() == object; }))
      AfxThrowArchiveException(CArchiveException::badIndex);
    read.emplace_back(static_cast<CBCGToolbarButton*>(object));
  }
  // The old buttons are detached before the move assignment destroys them; only then are the new
  // ones adopted.
  for (auto& b : m_buttons) b->OnChangeParentWnd(nullptr);
  m_buttons = std::move(read);
  for (auto& b : m_buttons) Adopt(b.get());
  m_iHot = m_iPressed = -1;
  AdjustLayout();
}

// ---- layout

void CBCGToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  AdjustLayout();
}

// Works in two passes: the first measures and finds the bar's thickness, the second places the
// buttons, which needs that thickness for centring. With bCommit FALSE the second is left out and
// only the size comes back. Two 23 x 22 buttons around a separator give 23 + 8 + 23 = 54 by 22,
// the second button starting at 31.
CSize CBCGToolBar::LayoutButtons(BOOL bHorz, BOOL bCommit) {
  MeasureDC dc;
  CRect inside(0, 0, 0, 0);
  if (bCommit && GetSafeHwnd()) {
    GetClientRect(&inside);
    CalcInsideRect(inside, bHorz);
    if (bHorz)
      inside.left += GripperSize();
    else
      inside.top += GripperSize();
  }
  std::vector<CSize> sizes(m_buttons.size());
  int along = 0, across = 0;
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    CBCGToolbarButton* b = m_buttons[i].get();
    // A hidden button takes no room and keeps a size of zero in the list.
    if (b->m_nStyle & TBBS_HIDDEN) continue;
    sizes[i] = b->OnCalculateSize(&dc, m_sizeButton, bHorz);
    along += bHorz ? sizes[i].cx : sizes[i].cy;
    across = std::max(across, static_cast<int>(bHorz ? sizes[i].cy : sizes[i].cx));
  }
  if (bCommit) {
    int pos = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
      CBCGToolbarButton* b = m_buttons[i].get();
      CRect r;
      if (!(b->m_nStyle & TBBS_HIDDEN)) {
        const CSize s = sizes[i];
        if (bHorz) {
          // A button thinner than the thickest one is centred across the bar: height 22 in a row
          // of 26 starts 2 pixels down.
          const int top = inside.top + (across - s.cy) / 2;
          r = CRect(inside.left + pos, top, inside.left + pos + s.cx, top + s.cy);
          pos += s.cx;
        } else {
          const int left = inside.left + (across - s.cx) / 2;
          r = CRect(left, inside.top + pos, left + s.cx, inside.top + pos + s.cy);
          pos += s.cy;
        }
      }
      // OnMove is called only for a real change, so a button isn't bothered by layouts that leave
      // it in place.
      if (r != b->m_rect) {
        b->m_rect = r;
        b->OnMove();
      }
    }
  }
  return bHorz ? CSize(along, across) : CSize(across, along);
}

CSize CBCGToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = LayoutButtons(bHorz, FALSE);
  // An empty bar keeps the size of one button instead of collapsing to its borders.
  if (m_buttons.empty()) size = m_sizeButton;
  return OuterSize(size, bStretch, bHorz);
}

// A docked bar takes its direction from the dock flags and may stretch; otherwise LM_HORZ decides
// and it doesn't stretch. The length is ignored, as the buttons are laid out in a single row or
// column.
CSize CBCGToolBar::CalcDynamicLayout(int /*nLength*/, DWORD nMode) {
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK))
    return CalcFixedLayout((nMode & LM_STRETCH) ? TRUE : FALSE, (nMode & LM_HORZDOCK) ? TRUE : FALSE);
  return CalcFixedLayout(FALSE, (nMode & LM_HORZ) ? TRUE : FALSE);
}

void CBCGToolBar::AdjustLayout() {
  if (!GetSafeHwnd()) return;
  LayoutButtons(IsHorizontal(), TRUE);
  Invalidate();
  const CSize size = CalcFixedLayout(FALSE, IsHorizontal());
  if (size != m_sizeLast) {
    // Remembered before the dock site lays out, so a call that comes back here during RecalcLayout
    // finds the size unchanged and doesn't start another round.
    m_sizeLast = size;
    if (m_pDockSite && orv::IsShown(this)) m_pDockSite->RecalcLayout();
  }
}

// Only places the buttons again. Calling AdjustLayout here could ask the dock site for a new
// layout in the middle of the one that resized the bar.
void CBCGToolBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  LayoutButtons(IsHorizontal(), TRUE);
}

void CBCGToolBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  CRect inside;
  GetClientRect(&inside);
  CalcInsideRect(inside, IsHorizontal());
  if (GripperSize()) {
    CRect grip = inside;
    // Two pixels less than the space LayoutButtons keeps free, which leaves a gap before the first
    // button.
    if (IsHorizontal())
      grip.right = grip.left + GripperSize() - 2;
    else
      grip.bottom = grip.top + GripperSize() - 2;
    orv::DrawGripper(pDC, grip, IsHorizontal());
  }
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  for (int i = 0; i < GetCount(); ++i) {
    CBCGToolbarButton* b = GetButton(i);
    if ((b->m_nStyle & TBBS_HIDDEN) || b->m_rect.IsRectEmpty()) continue;
    if (b->IsSeparator()) {
      // A separator is drawn as an etched line, 2 pixels thick, through the middle of its
      // rectangle.
      const CPoint c = b->m_rect.CenterPoint();
      if (IsHorizontal())
        pDC->Draw3dRect(c.x - 1, b->m_rect.top + 2, 2, b->m_rect.Height() - 4, shadow, light);
      else
        pDC->Draw3dRect(b->m_rect.left + 2, c.y - 1, b->m_rect.Width() - 4, 2, shadow, light);
      continue;
    }
    b->OnDraw(pDC, b->m_rect, GetImages(), IsHorizontal(), IsCustomizeMode(), IsHighlighted(i), TRUE, TRUE);
  }
}

// ---- update

void CBCGToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // In customize mode the states are left alone.
  if (IsCustomizeMode() || !pTarget) return;
  ToolCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    CBCGToolbarButton* b = GetButton(static_cast<int>(state.m_nIndex));
    // Buttons that don't follow a command, such as menu buttons holding a pop-up, are skipped;
    // asking the frame could otherwise disable them for want of a handler.
    if (!b || !b->UpdatesByCommand()) continue;
    state.m_nID = b->m_nID;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
    state.m_nIndexMax = static_cast<UINT>(GetCount());  // a handler may have changed the buttons
  }
}

namespace {

// Gives the keyboard back to the active view of the bar's frame (the frame itself without one).
void ReturnFocusToView(const CBCGToolBar& bar) {
  CFrameWnd* frame = bar.GetTopLevelFrame();
  if (!frame) return;
  // In an MDI frame the active frame is the child, and the view the user works in belongs to that.
  CFrameWnd* active = frame->GetActiveFrame();
  CView* view = active ? active->GetActiveView() : nullptr;
  if (view)
    view->SetFocus();
  else
    frame->SetFocus();
}

}  // namespace

// ---- windows of buttons

BOOL CBCGToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A window handle in lParam marks a notification from a control; commands from menus and
  // accelerators carry 0 there and go to the base class.
  if (const HWND from = reinterpret_cast<HWND>(lParam)) {
    for (auto& b : m_buttons) {
      if (b->GetHwnd() != from) continue;
      // The button decides whether a notification counts as its command. If so, the target gets
      // the button's id in place of the control's, with the notification code kept. The message is
      // sent, so its handler may destroy the control; that is why the handle is tested again
      // before the focus is handed back.
      if (b->NotifyCommand(static_cast<SHORT>(HIWORD(wParam)))) {
        if (CWnd* target = GetCommandTarget())
          target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b->m_nID), HIWORD(wParam)), lParam);
      }
      // A choice made in a list hands the keyboard back to the document the user works in.
      if (HIWORD(wParam) == CBN_SELENDOK && IsWindow(from) && (::GetFocus() == from || ::IsChild(from, ::GetFocus())))
        ReturnFocusToView(*this);
      // The notification ends here even when the button made no command of it.
      return TRUE;
    }
  }
  return CControlBar::OnCommand(wParam, lParam);
}

BOOL CBCGToolBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // lParam is 0 for a window's own scroll bars; only messages from a scrolling control are offered
  // to the buttons.
  if ((message == WM_VSCROLL || message == WM_HSCROLL) && lParam) {
    const HWND from = reinterpret_cast<HWND>(lParam);
    for (auto& b : m_buttons) {
      if (b->OnWindowScroll(from, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)))) {
        *pResult = 0;
        return TRUE;
      }
    }
  }
  return CControlBar::OnWndMsg(message, wParam, lParam, pResult);
}

namespace {

// The keys that edit or move in a text field and that no accelerator may take from it.
bool IsEditingKey(const MSG& msg) {
  // GetKeyState is negative while a key is down, so this is TRUE for characters typed without Alt.
  // Combinations with Alt are left to the menus.
  if (msg.message == WM_CHAR) return ::GetKeyState(VK_MENU) >= 0;  // typed text
  if (msg.message != WM_KEYDOWN || ::GetKeyState(VK_MENU) < 0) return false;
  switch (msg.wParam) {
    case VK_DELETE:
    case VK_BACK:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_INSERT: return true;
    // These four count only with Ctrl, as copy, paste, cut and undo. Other combinations such as
    // Ctrl+S go on to the accelerators, even from a text field.
    case 'C':
    case 'V':
    case 'X':
    case 'Z': return ::GetKeyState(VK_CONTROL) < 0;
    default: return false;
  }
}

}  // namespace

BOOL CBCGToolBar::PreTranslateMessage(MSG* pMsg) {
  if (IsEditingKey(*pMsg)) {
    for (auto& b : m_buttons) {
      const HWND h = b->GetHwnd();
      // The key must be meant for the button's window or a child of it, such as the edit field
      // inside a combo box.
      if (!h || !b->HasEditField() || (pMsg->hwnd != h && !::IsChild(h, pMsg->hwnd))) continue;
      // Handed to the field at once, so the frame's accelerators never see it.
      ::TranslateMessage(pMsg);
      ::DispatchMessage(pMsg);
      return TRUE;
    }
  }
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    for (auto& b : m_buttons) {
      const HWND h = b->GetHwnd();
      if (!h || (pMsg->hwnd != h && !::IsChild(h, pMsg->hwnd))) continue;
      // Enter sends the command if the button accepts its present content; Escape sends nothing.
      // Either way the keyboard goes back to the view and the key is used up.
      if (pMsg->wParam == VK_RETURN && b->NotifyCommand(0)) SendCommand(b->m_nID);
      ReturnFocusToView(*this);
      return TRUE;
    }
  }
  return CControlBar::PreTranslateMessage(pMsg);
}


// ---- mouse

CWnd* CBCGToolBar::GetCommandTarget() const {
  // An owner set for the bar comes before the frame it sits in, so commands can be led to another
  // window.
  if (CWnd* owner = GetOwner()) return owner;
  return GetParentFrame();
}

void CBCGToolBar::SendCommand(UINT nID) const {
  CWnd* target = GetCommandTarget();
  // Posted and not sent, so the handler runs after the bar has finished with the click and may
  // then change or destroy the bar. The id travels in 16 bits; 0 sends nothing.
  if (nID && target) target->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
}

// Moves the highlight together with its prompt, tool tip and timer. The early return keeps mouse
// moves within one button from repainting it or showing the tip again.
void CBCGToolBar::SetHot(int iHot) {
  if (iHot == m_iHot) return;
  if (CBCGToolbarButton* old = GetButton(m_iHot); old && GetSafeHwnd()) InvalidateRect(&old->m_rect);
  m_iHot = iHot;
  if (CBCGToolbarButton* now = GetButton(m_iHot); now && GetSafeHwnd()) InvalidateRect(&now->m_rect);
  if (!GetSafeHwnd()) return;
  const CBCGToolbarButton* hot = GetButton(m_iHot);
  // An id of 0 is passed when no command button is hot, so the prompt of the last one doesn't
  // stay.
  ShowFlyByPrompt(hot && !hot->IsSeparator() ? hot->m_nID : 0);
  if ((m_dwStyle & CBRS_TOOLTIPS) && !orv::IsOffscreenPlatform()) {
    if (hot && !hot->IsSeparator() && !hot->GetToolTip().IsEmpty()) {
      CPoint at(hot->m_rect.left, hot->m_rect.bottom + 2);
      ClientToScreen(&at);
      QToolTip::showText(QPoint(at.x, at.y), QString::fromUtf8(hot->GetToolTip().GetString()));
    } else {
      QToolTip::hideText();
    }
  }
  // No mouse moves arrive once the pointer is over another window, so a timer of 100 ms lets
  // OnTimer notice that it left.
  if (m_iHot >= 0)
    SetTimer(kHotTimer, 100);
  else
    KillTimer(kHotTimer);
}

void CBCGToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  CControlBar::OnMouseMove(nFlags, point);
  // While a button is held down, the highlight doesn't wander to the others the mouse passes.
  if (m_iPressed >= 0) return;
  const int hit = HitTest(point);
  const CBCGToolbarButton* b = GetButton(hit);
  SetHot(b && !b->IsSeparator() && !IsCustomizeMode() ? hit : -1);
}

void CBCGToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  CControlBar::OnLButtonDown(nFlags, point);
  const int hit = HitTest(point);
  CBCGToolbarButton* b = GetButton(hit);
  // While customising, or with Alt and quick customisation, a button is dragged elsewhere in its
  // bar or off it.
  if (b && IsCustomizable() && (IsCustomizeMode() || (s_bAltCustomization && ::GetKeyState(VK_MENU) < 0))) {
    // Nothing moves yet; OnLButtonUp decides by the place of the release. The capture makes sure
    // that a release outside the bar arrives here as well.
    m_iDragged = hit;
    SetCapture();
    return;
  }
  // A button with a window of its own gets its mouse input there, so the bar doesn't press it.
  if (!b || b->IsSeparator() || !b->IsEnabled() || b->GetHwnd() || IsCustomizeMode()) return;
  m_iPressed = hit;
  b->m_nStyle |= TBBS_PRESSED;
  InvalidateRect(&b->m_rect);
  SetCapture();
}

void CBCGToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  CControlBar::OnLButtonUp(nFlags, point);
  if (m_iDragged >= 0) {
    const int dragged = m_iDragged;
    // Cleared before ReleaseCapture, which calls OnCaptureChanged while this handler still runs;
    // the local copy keeps the index.
    m_iDragged = -1;
    if (GetCapture() == this) ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
      RemoveButton(dragged);
    } else if (const int target = HitTest(point); target >= 0 && target != dragged) {
      // The button ends up at the index the target had. Dragging B onto D in A B C D, from 1 to 3,
      // gives A C D once B is taken out, then A C D B. Dragging D onto B gives A D B C.
      std::unique_ptr<CBCGToolbarButton> moved = std::move(m_buttons[static_cast<std::size_t>(dragged)]);
      m_buttons.erase(m_buttons.begin() + dragged);
      m_buttons.insert(m_buttons.begin() + target, std::move(moved));
      m_iHot = -1;
      AdjustLayout();
    }
    return;
  }
  const int pressed = m_iPressed;
  if (pressed < 0) return;
  // As with a drag, the index is reset first, so OnCaptureChanged doesn't take the release below
  // for a cancelled press.
  m_iPressed = -1;
  CBCGToolbarButton* b = GetButton(pressed);
  if (b) {
    b->m_nStyle &= ~TBBS_PRESSED;
    InvalidateRect(&b->m_rect);
  }
  if (GetCapture() == this) ReleaseCapture();
  m_ptLastClick = point;
  // A click counts only if the mouse is released over the button it was pressed on, and that
  // button is still enabled. Moving off before releasing cancels it.
  if (b && HitTest(point) == pressed && b->IsEnabled() && !IsCustomizeMode()) OnButtonClicked(pressed);
}

// When the capture goes elsewhere, a drag or press under way is dropped without a click or a move,
// because its mouse release may never arrive.
void CBCGToolBar::OnCaptureChanged(CWnd* pWnd) {
  if (pWnd != this) m_iDragged = -1;
  if (pWnd != this && m_iPressed >= 0) {
    if (CBCGToolbarButton* b = GetButton(m_iPressed)) {
      b->m_nStyle &= ~TBBS_PRESSED;
      InvalidateRect(&b->m_rect);
    }
    m_iPressed = -1;
  }
  CControlBar::OnCaptureChanged(pWnd);
}

void CBCGToolBar::OnButtonClicked(int iButton) {
  CBCGToolbarButton* b = GetButton(iButton);
  if (!b) return;
  SetHot(-1);
  // Read before OnClick, which may change the bar's buttons and so destroy this one.
  const UINT id = b->m_nID;
  if (!b->OnClick(this, FALSE)) SendCommand(id);
}

void CBCGToolBar::OnRButtonUp(UINT nFlags, CPoint point) {
  CControlBar::OnRButtonUp(nFlags, point);
  if (IsCustomizeMode()) return;
  CFrameWnd* frame = GetTopLevelFrame();
  if (!frame) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  // The point is packed into two 16-bit halves. Coordinates can be negative on a monitor left of
  // or above the main one, -100 travelling as 0xFF9C, so the receiver must read the halves as
  // signed values.
  frame->SendMessage(BCGM_TOOLBARMENU, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

void CBCGToolBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kHotTimer) {
    CControlBar::OnTimer(nIDEvent);
    return;
  }
  // The hot button goes cold once the mouse left the bar.
  if (CursorOutside() && m_iPressed < 0) SetHot(-1);
}
