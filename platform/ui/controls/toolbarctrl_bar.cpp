// CToolBar: the tool bar of frames on top of the tool-bar control.
#include "ui/controls/toolbarctrl.h"

#include "ui/docview/frame.h"
#include "ui/gdi/gdi.h"
#include "ui/core/resources.h"

// Fills a tool bar from a resource, an id array or a bitmap, and converts between the packed style
// word and the kind and state bytes the base class keeps per button. Edits go straight into the
// base's button entries, then ButtonsChanged lays the bar out again. At idle time command handlers
// set the enabled and checked states through a CCmdUI, which repaints a button only when its state
// differs.
IMPLEMENT_DYNAMIC(CToolBar, CToolBarCtrl)

CToolBar::CToolBar() {
  m_cxLeftBorder = 2;
  m_cxRightBorder = 2;
  m_cyTopBorder = 2;
  m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // Passes the current borders back in, so the constructor's 2 pixels survive; CreateEx by default
  // sets them to 0.
  return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  if (!pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
  m_cxLeftBorder = rcBorders.left;
  m_cyTopBorder = rcBorders.top;
  m_cxRightBorder = rcBorders.right;
  m_cyBottomBorder = rcBorders.bottom;
  // The CBRS_* bits are split off because they share the low word with the TBSTYLE_* bits of the
  // window style. Borders and bar style are stored before the window exists, so handlers running
  // during creation see them.
  m_dwStyle = dwStyle & CBRS_ALL;
  const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | (dwCtrlStyle & 0xFFFF) | WS_CHILD;
  if (!CWnd::CreateEx(0, nullptr, nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  SetOwner(pParentWnd);  // commands and notifications reach the creator wherever the bar lies
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  const orv::ToolBarTemplate* t = orv::FindToolBar(nIDResource);
  if (!t) return FALSE;
  // Sizes come first because LoadBitmap cuts the bitmap into cells of the picture size. Pictures
  // of 16 x 15 give buttons of 23 x 22.
  SetSizes(CSize(t->buttonWidth + 7, t->buttonHeight + 7), CSize(t->buttonWidth, t->buttonHeight));
  SetButtons(t->buttons.data(), static_cast<int>(t->buttons.size()));
  return LoadBitmap(t->bitmapId);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  CBitmap bitmap;
  if (!nIDResource || !bitmap.LoadBitmap(nIDResource)) return FALSE;
  return SetBitmap(bitmap);
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  CBitmap* bitmap = CBitmap::FromHandle(hbmImageWell);
  if (!bitmap) return FALSE;
  // Emptying the list makes the new pictures start at index 0, where SetButtons starts numbering.
  // If AddBitmap then fails, the old pictures are already gone.
  OwnImages().DeleteImageList();
  return AddBitmap(0, bitmap) >= 0 ? TRUE : FALSE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0) return FALSE;
  // Entries start zeroed, so a separator gets no width of its own and no button has text. Ids
  // {100, 0, 101} get pictures 0 and 1: the separator uses none up.
  std::vector<TBBUTTON> buttons(static_cast<std::size_t>(nIDCount));
  int image = 0;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    TBBUTTON& b = buttons[i];
    b.fsState = TBSTATE_ENABLED;
    const UINT id = lpIDArray ? lpIDArray[i] : 0;
    if (id == 0) {
      b.fsStyle = TBSTYLE_SEP;
    } else {
      b.idCommand = static_cast<int>(id);
      b.iBitmap = image++;
    }
  }
  RemoveAllButtons();
  return AddButtons(nIDCount, buttons.data());
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  SetButtonSize(sizeButton);
  SetBitmapSize(sizeImage);
}

UINT CToolBar::GetItemID(int nIndex) const {
  const Button* b = ButtonAt(nIndex);
  return b ? b->id : 0;
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  const Button* b = ButtonAt(nIndex);
  if (!b) return 0;
  // Flipping the enabled bit makes a plain enabled button's high word 0: enabled and checked (4 |
  // 1) gives 1, disabled (0) gives 4.
  return MAKELONG(b->style, static_cast<BYTE>(b->ShownState() ^ TBSTATE_ENABLED));
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  Button* b = ButtonAt(nIndex);
  if (!b) return;
  b->style = static_cast<BYTE>(LOWORD(nStyle));
  // Flips the enabled bit back. A wrap bit in nStyle is stored as a wrap the program asked for.
  b->state = static_cast<BYTE>(static_cast<BYTE>(HIWORD(nStyle)) ^ TBSTATE_ENABLED);
  ButtonsChanged();
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  const Button* b = ButtonAt(nIndex);
  nID = b ? b->id : 0;
  nStyle = GetButtonStyle(nIndex);
  iImage = b ? b->image : 0;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  Button* b = ButtonAt(nIndex);
  if (!b) return;
  b->id = nID;
  b->image = iImage;
  // Also runs ButtonsChanged, which covers the id and picture set above.
  SetButtonStyle(nIndex, nStyle);
}

CString CToolBar::GetButtonText(int nIndex) const {
  const Button* b = ButtonAt(nIndex);
  return b ? b->text : CString();
}

BOOL CToolBar::SetButtonText(int nIndex, const char* lpszText) {
  Button* b = ButtonAt(nIndex);
  if (!b) return FALSE;
  b->text = lpszText ? lpszText : "";
  ButtonsChanged();
  return TRUE;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // The state a button is asked for, applied to the button.
  class ButtonCmdUI : public CCmdUI {
  public:
    CToolBar* bar = nullptr;
    void Enable(BOOL bOn) override {
      CCmdUI::Enable(bOn);
      // Disabling also clears the pressed bit, so enabled and pressed (4 | 2) becomes 0.
      Apply(TBSTATE_ENABLED, bOn ? TBSTATE_ENABLED : 0, bOn ? 0 : TBSTATE_PRESSED);
    }
    void SetCheck(int nCheck) override {
      CCmdUI::SetCheck(nCheck);
      const BYTE on = nCheck == 1 ? TBSTATE_CHECKED : nCheck == 2 ? TBSTATE_INDETERMINATE : 0;
      Apply(TBSTATE_CHECKED | TBSTATE_INDETERMINATE, on, 0);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }

  private:
    // Sets the `mask` bits to `bits` and clears `clear`.
    void Apply(BYTE mask, BYTE bits, BYTE clear) {
      const int index = static_cast<int>(m_nIndex);
      Button* b = bar->ButtonAt(index);
      if (!b) return;
      const BYTE next = static_cast<BYTE>(((b->state & ~mask) | bits) & ~clear);
      // Idle updates repeat constantly; leaving here avoids needless repainting.
      if (next == b->state) return;
      b->state = next;
      bar->RedrawButton(index);
    }
  };
  if (!pTarget) return;
  ButtonCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetButtonCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    // Fetched anew each round, since a handler that adds or removes buttons can invalidate the
    // pointer.
    const Button* b = ButtonAt(static_cast<int>(state.m_nIndex));
    if (!b || b->IsSeparator() || b->id == 0) continue;
    state.m_nID = b->id;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
    state.m_nIndexMax = static_cast<UINT>(GetButtonCount());  // a handler may have changed the buttons
  }
}
