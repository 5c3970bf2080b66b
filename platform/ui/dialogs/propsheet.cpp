/*
 * Runs a tabbed dialog whose pages are child dialogs, each created the first time it is shown.
 * BuildTemplate makes the tab control and the buttons in memory, OnInitDialog adds the tab labels,
 * LayOut sizes the sheet to its largest page and Activate shows the start page. Later page changes
 * go through Activate too, which keeps m_nActive and the tab control's selection in step; an index
 * in m_pages is also the index of its tab. A page's data is taken in OnKillActive when it is left,
 * and OnOK and OnApplyNow ask the active page the same before ApplyPages runs.
 */
#include "ui/dialogs/propsheet.h"

#include "ui/dialogs/dlgmanager.h"
#include "ui/core/wnddata.h"
#include "ui/core/workarea.h"

#include "base/strtable.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
ON_COMMAND(ID_APPLY_NOW, &CPropertySheet::OnApplyNow)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------
// Pages

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  m_nIDCaption = nIDCaption;
  m_nIDHelp = nIDTemplate;
  SetTemplateId(nIDTemplate);
}

// The first call after CreatePage only clears the flag. Later calls load the controls from the
// page's variables again, so changes made to them while another page was shown appear.
BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive) {
    m_bFirstSetActive = false;
  } else {
    UpdateData(FALSE);
  }
  return TRUE;
}

// Reads the controls into the variables; when validation fails, the FALSE keeps the user on this
// page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

// Replaces the dialog's own OnOK, which would end the dialog: a page only drops its modified mark,
// and closing is left to the sheet.
void CPropertyPage::OnOK() { m_bModified = false; }

void CPropertyPage::OnCancel() {}

// The apply button follows all the pages: with two pages modified, clearing one leaves it enabled
// because of the other.
void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged != FALSE;
  if (!m_pSheet) return;
  bool any = false;
  for (CPropertyPage* p : m_pSheet->m_pages) any = any || p->m_bModified;
  m_pSheet->EnableApply(any);
}

// Only the button is disabled here. The pages keep their m_bModified marks, and the next
// SetModified works out the button's state from them again.
void CPropertyPage::CancelToClose() {
  if (!m_pSheet || !m_pSheet->m_hWnd) return;
  m_pSheet->SetDlgItemText(IDCANCEL, "Cerrar");
  m_pSheet->EnableApply(false);
}

// The string resource wins; with id 0, or when the string can't be loaded, the template's own
// caption names the tab.
CString CPropertyPage::GetCaption() const {
  CString caption;
  if (m_nIDCaption && AfxLoadString(m_nIDCaption, caption)) return caption;
  const orv::DialogTemplate* t = GetTemplate();
  return t ? t->caption : CString();
}

// Changes a copy, so the template found stays as it was. The page loses its frame and becomes a
// child; without WS_VISIBLE it stays hidden until Activate has placed it and OnSetActive has
// agreed. Its rectangle moves to the origin: (10, 20, 210, 140) becomes (0, 0, 200, 120).
BOOL CPropertyPage::CreatePage(CPropertySheet* sheet) {
  const orv::DialogTemplate* found = GetTemplate();
  if (!found) return FALSE;
  orv::DialogTemplate t = *found;
  t.style =
      (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_DISABLED | WS_VISIBLE)) |
      WS_CHILD | DS_CONTROL;
  t.rect.OffsetRect(-t.rect.left, -t.rect.top);
  m_bFirstSetActive = true;
  return CreateFromTemplate(t, sheet);
}

// ---------------------------------------------------------------------------------------------
// Sheets

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet() {
  // The pages may be gone already (members of a derived sheet are): they are not touched.
  if (m_hWnd && IsWindow(m_hWnd)) CWnd::DestroyWindow();
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  CString caption;
  AfxLoadString(nIDCaption, caption);
  Construct(caption.GetString(), pParentWnd, iSelectPage);
}

// The start page is not checked here, since pages are added later; OnInitDialog falls back to page
// 0 when it is out of range.
void CPropertySheet::Construct(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption ? pszCaption : "";
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

// A null page or one already in the sheet is ignored. The sheet keeps a bare pointer and does not
// delete it, so the page must live as long as the sheet works with it. On a sheet already made
// only the tab is added; Activate creates the page's window.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage || std::find(m_pages.begin(), m_pages.end(), pPage) != m_pages.end()) return;
  m_pages.push_back(pPage);
  pPage->m_pSheet = this;
  if (m_tab.m_hWnd) {
    m_tab.InsertItem(GetPageCount() - 1, pPage->GetCaption());
    LayOut();
    // Made already, the sheet grows from where it stands: a larger page must not take its
    // buttons below the screen's edge. (A sheet being made is placed once laid out.)
    if (!(GetStyle() & WS_CHILD)) {
      CRect r;
      GetWindowRect(&r);
      const CPoint p = orv::InsideWorkArea(r);
      if (p.x != r.left || p.y != r.top)
        SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

// The neighbour is shown first, without asking the page that goes, so that the focus and m_nActive
// have left it before its window is destroyed. The index is then corrected for the erased entry:
// removing page 0 while it is active activates page 1, which becomes index 0. Removing the only
// page leaves -1.
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<std::size_t>(nPage)];
  if (nPage == m_nActive && GetPageCount() > 1) Activate(nPage == 0 ? 1 : nPage - 1, false);
  if (page->m_hWnd && IsWindow(page->m_hWnd)) page->DestroyWindow();
  m_pages.erase(m_pages.begin() + nPage);
  page->m_pSheet = nullptr;
  if (m_nActive > nPage) --m_nActive;
  if (m_nActive >= GetPageCount()) m_nActive = GetPageCount() - 1;
  if (m_tab.m_hWnd) {
    m_tab.DeleteItem(nPage);
    if (m_nActive >= 0) m_tab.SetCurSel(m_nActive);
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<std::size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Before a page has been shown, and after DoModal has returned, the answer is the start page,
// where DoModal stores the last active one.
int CPropertySheet::GetActiveIndex() const {
  return m_hWnd && m_nActive >= 0 ? m_nActive : static_cast<int>(m_psh.nStartPage);
}

// Without a window this only records where the sheet will open; with one, the page being left can
// refuse through OnKillActive.
BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (!m_hWnd || !m_tab.m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  return Activate(nPage, true);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(const char* lpszText, UINT nStyle) {
  // Kept without the prefix, which is added only to the text shown; BuildTemplate adds it again
  // from this plain caption.
  m_strCaption = lpszText ? lpszText : "";
  if (nStyle & PSH_PROPTITLE) m_psh.dwFlags |= PSH_PROPTITLE;
  if (m_hWnd) {
    CString caption = m_strCaption;
    if (m_psh.dwFlags & PSH_PROPTITLE) caption = CString("Propiedades de ") + m_strCaption;
    SetWindowText(caption);
  }
}

// `askActive` is false where the old page has been asked already (a click on a tab) or must not be
// able to refuse. The old page stays shown until the new one exists and has accepted, so a FALSE
// leaves m_nActive unchanged.
BOOL CPropertySheet::Activate(int nPage, bool askActive) {
  CPropertyPage* next = GetPage(nPage);
  if (!next) return FALSE;
  CPropertyPage* old = GetPage(m_nActive);
  if (old == next) return TRUE;
  if (old && askActive && !old->OnKillActive()) return FALSE;
  // A page never visited has no window, which is why ApplyPages and OnCancel skip such pages.
  if (!next->m_hWnd || !IsWindow(next->m_hWnd)) {
    if (!next->CreatePage(this)) return FALSE;
    // Right after the tab control in Z order: inside the tab order between the tabs and the
    // buttons; the tab control's display area lets the page show through.
    next->SetWindowPos(&m_tab, m_pageRect.left, m_pageRect.top, m_pageRect.Width(), m_pageRect.Height(),
                       SWP_NOACTIVATE);
  }
  if (!next->OnSetActive()) {
    // After a click the tab control has already moved its selection, so a refusal has to put it
    // back.
    if (m_tab.m_hWnd && m_nActive >= 0) m_tab.SetCurSel(m_nActive);
    return FALSE;
  }
  // The focus leaves a page that hides for the new page's first control.
  const HWND focus = ::GetFocus();
  // Worked out before the old page hides, while the focus is still where the user left it.
  const bool focusInOld = old && old->m_hWnd && focus && ::IsChild(old->m_hWnd, focus);
  if (old && old->m_hWnd) old->ShowWindow(SW_HIDE);
  m_nActive = nPage;
  next->SetWindowPos(nullptr, m_pageRect.left, m_pageRect.top, m_pageRect.Width(), m_pageRect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (m_tab.m_hWnd) m_tab.SetCurSel(nPage);
  if (focusInOld) {
    // A null start gives the page's first tab stop; a page without one leaves the focus to the tab
    // control.
    CWnd* first = next->GetNextDlgTabItem(nullptr);
    GotoDlgCtrl(first ? first : &m_tab);
  }
  return TRUE;
}

// The order of the items is the tab order. The font comes from the first page, so the tabs and
// buttons match it.
orv::DialogTemplate CPropertySheet::BuildTemplate() const {
  orv::DialogTemplate t;
  t.caption = (m_psh.dwFlags & PSH_PROPTITLE) ? CString("Propiedades de ") + m_strCaption : m_strCaption;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
  if (const orv::DialogTemplate* first = m_pages.empty() ? nullptr : m_pages.front()->GetTemplate()) {
    t.fontFace = first->fontFace;
    t.pointSize = first->pointSize;
  }
  t.rect = CRect(0, 0, 212, 188);  // LayOut sizes it to the pages
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // Tabs that do not fit in one row take as many as they need, as the platform's sheets lay them.
  t.items.push_back({"SysTabControl32", AFX_IDC_TAB_CONTROL, "", CRect(7, 7, 205, 160),
                     child | WS_TABSTOP | WS_GROUP | TCS_MULTILINE, 0});
  // WS_GROUP ends the tab control's group here, so the arrow keys move among the buttons only.
  t.items.push_back({"Button", static_cast<UINT>(IDOK), "Aceptar", CRect(0, 0, 50, 14),
                     child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0});
  t.items.push_back(
      {"Button", static_cast<UINT>(IDCANCEL), "Cancelar", CRect(0, 0, 50, 14), child | WS_TABSTOP | BS_PUSHBUTTON, 0});
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
    t.items.push_back(
        {"Button", ID_APPLY_NOW, "&Aplicar", CRect(0, 0, 50, 14), child | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0});
  if (m_psh.dwFlags & PSH_HASHELP)
    t.items.push_back(
        {"Button", static_cast<UINT>(IDHELP), "Ayuda", CRect(0, 0, 50, 14), child | WS_TABSTOP | BS_PUSHBUTTON, 0});
  return t;
}

// Works from the inside out: largest page, tab control around it, buttons below, then the window.
// Each page is measured with its own font's units, since the same template size gives other pixels
// in another font.
void CPropertySheet::LayOut() {
  if (!m_hWnd || !m_tab.m_hWnd) return;
  const CSize u = GetBaseUnits();
  CSize page(0, 0);
  for (CPropertyPage* p : m_pages) {
    const orv::DialogTemplate* t = p->GetTemplate();
    if (!t) continue;
    const CSize pu = orv::DialogBaseUnits(orv::DialogFontOf(*t));
    const CRect px = orv::DialogUnitsToPixels(CRect(0, 0, t->rect.Width(), t->rect.Height()), pu.cx, pu.cy);
    page.cx = std::max(page.cx, static_cast<LONG>(px.Width()));
    page.cy = std::max(page.cy, static_cast<LONG>(px.Height()));
  }
  // With no page size to go by, base units of 8 by 16 give 400 by 240 pixels.
  if (page.cx == 0) page = CSize(200 * u.cx / 4, 120 * u.cy / 8);
  const int mx = 7 * u.cx / 4, my = 7 * u.cy / 8;
  CRect tab(0, 0, page.cx, page.cy);
  // Grows the page area to the whole control, which can put its corner at negative coordinates;
  // the offset then brings it to the margins. With margins of 14, (-4, -24, 404, 244) becomes (14,
  // 14, 422, 282).
  m_tab.AdjustRect(TRUE, &tab);
  tab.OffsetRect(mx - tab.left, my - tab.top);
  m_tab.MoveWindow(&tab);
  m_pageRect = tab;
  m_tab.AdjustRect(FALSE, &m_pageRect);
  // Buttons along the bottom, aligned to the right: Aceptar, Cancelar, Aplicar, Ayuda.
  const int bw = 50 * u.cx / 4, bh = 14 * u.cy / 8, gap = 4 * u.cx / 4;
  const int top = tab.bottom + my;
  int x = tab.right;
  // Placed from right to left, and a button the sheet lacks takes no room. With a right edge of
  // 422, a width of 100 and a gap of 8, a sheet without help has its buttons at 322, 214 and 106.
  for (int id : {static_cast<int>(IDHELP), static_cast<int>(ID_APPLY_NOW), IDCANCEL, IDOK}) {
    CWnd* b = GetDlgItem(id);
    if (!b) continue;
    x -= bw;
    b->MoveWindow(x, top, bw, bh);
    x -= gap;
  }
  // The sizes so far are of the client area; the insets add the frame and the caption.
  const CRect ins = orv::NonClientInsets(GetStyle(), GetExStyle());
  SetWindowPos(nullptr, 0, 0, tab.right + mx + ins.left + ins.right, top + bh + my + ins.top + ins.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (CPropertyPage* p : m_pages) {
    if (p->m_hWnd) p->MoveWindow(&m_pageRect);
  }
}

// The order matters: the labels go in before LayOut measures the tab control, and LayOut sets
// m_pageRect before Activate places a page with it. The FALSE tells the dialog that the focus has
// been set already.
BOOL CPropertySheet::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* tab = GetDlgItem(AFX_IDC_TAB_CONTROL); tab && !m_tab.m_hWnd) m_tab.SubclassWindow(tab->m_hWnd);
  // No page is shown yet, so Activate finds no old page to hide.
  m_nActive = -1;
  for (int i = 0; i < GetPageCount(); ++i) m_tab.InsertItem(i, m_pages[static_cast<std::size_t>(i)]->GetCaption());
  LayOut();
  int start = static_cast<int>(m_psh.nStartPage);
  if (start < 0 || start >= GetPageCount()) start = 0;
  if (GetPageCount() > 0) Activate(start, false);
  if (CPropertyPage* active = GetActivePage()) {
    if (CWnd* first = active->GetNextDlgTabItem(nullptr)) {
      GotoDlgCtrl(first);
      return FALSE;
    }
  }
  return TRUE;
}

// The template is built anew for each run, so pages and flags changed in between count. Clearing
// m_tab's handle lets the next OnInitDialog subclass the new tab control.
int CPropertySheet::DoModal() {
  InitModalIndirect(BuildTemplate(), m_pParentWnd);
  const int result = CDialog::DoModal();
  m_tab.m_hWnd = nullptr;
  if (m_nActive >= 0) m_psh.nStartPage = static_cast<UINT>(m_nActive);
  m_nActive = -1;
  return result;
}

// A style of -1 asks for the sheet's usual style, shown at once. A style given by the caller
// replaces it whole, visibility included, with DS_SETFONT added for the template's font.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  orv::DialogTemplate t = BuildTemplate();
  if (dwStyle != static_cast<DWORD>(-1)) t.style = dwStyle | DS_SETFONT;
  t.style |= (dwStyle == static_cast<DWORD>(-1) ? WS_VISIBLE : 0);
  t.exStyle = dwExStyle;
  return CreateIndirect(t, pParentWnd ? pParentWnd : m_pParentWnd);
}

// Stops at the first page that refuses and brings it to the front; the pages before it have been
// applied by then.
bool CPropertySheet::ApplyPages() {
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* p = m_pages[static_cast<std::size_t>(i)];
    if (!p->m_hWnd) continue;
    if (!p->OnApply()) {
      Activate(i, false);
      return false;
    }
  }
  return true;
}

void CPropertySheet::EnableApply(bool enable) {
  if (CWnd* apply = m_hWnd ? GetDlgItem(ID_APPLY_NOW) : nullptr) apply->EnableWindow(enable ? TRUE : FALSE);
}

// Only the active page is asked, as a page left by a tab or a key was asked at that moment. A
// refusal keeps the sheet open.
void CPropertySheet::OnOK() {
  CPropertyPage* active = GetActivePage();
  if (active && active->m_hWnd && !active->OnKillActive()) return;
  if (!ApplyPages()) return;
  EndDialog(IDOK);
}

void CPropertySheet::OnApplyNow() {
  CPropertyPage* active = GetActivePage();
  if (active && active->m_hWnd && !active->OnKillActive()) return;
  if (!ApplyPages()) return;
  // Cleared here as well, because a page's own OnApply need not call OnOK.
  for (CPropertyPage* p : m_pages) p->m_bModified = false;
  EnableApply(false);
}

// Only the active page can stop the cancel; after that each page with a window is reset before the
// sheet ends.
void CPropertySheet::OnCancel() {
  CPropertyPage* active = GetActivePage();
  if (active && active->m_hWnd && !active->OnQueryCancel()) return;
  for (CPropertyPage* p : m_pages) {
    if (p->m_hWnd) p->OnReset();
  }
  EndDialog(IDCANCEL);
}

BOOL CPropertySheet::PressButton(int nButton) {
  int id = 0;
  switch (nButton) {
    case PSBTN_OK: id = IDOK; break;
    case PSBTN_CANCEL: id = IDCANCEL; break;
    case PSBTN_APPLYNOW: id = ID_APPLY_NOW; break;
    case PSBTN_HELP: id = IDHELP; break;
    default: return FALSE;
  }
  if (!m_hWnd) return FALSE;
  CWnd* button = GetDlgItem(id);
  // A disabled button refuses, but a button the sheet lacks does not: its command is still sent,
  // with a null handle.
  if (button && !button->IsWindowEnabled()) return FALSE;
  SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
              reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
  return TRUE;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (nm && m_tab.m_hWnd && nm->hwndFrom == m_tab.m_hWnd) {
    if (nm->code == TCN_SELCHANGING) {
      CPropertyPage* active = GetActivePage();
      const BOOL leave = !active || !active->m_hWnd || active->OnKillActive();
      // For this notice TRUE forbids the change, so the answer of OnKillActive is turned round.
      if (pResult) *pResult = leave ? FALSE : TRUE;
      return TRUE;
    }
    if (nm->code == TCN_SELCHANGE) {
      // The page left was asked in TCN_SELCHANGING, so it is not asked again. If the new page
      // can't be shown, the selection returns to the old tab.
      if (!Activate(m_tab.GetCurSel(), false) && m_nActive >= 0) m_tab.SetCurSel(m_nActive);
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // Ctrl+Tab and Ctrl+PgDn go to the next page, with Shift (or PgUp) to the previous one.
  if (pMsg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetPageCount() > 1 &&
      (pMsg->wParam == VK_TAB || pMsg->wParam == VK_NEXT || pMsg->wParam == VK_PRIOR) &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    const bool back = pMsg->wParam == VK_PRIOR || (pMsg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
    const int n = GetPageCount();
    // Adding n before the second remainder keeps the index positive: with three pages, back from 0
    // gives 2 and forward from 2 gives 0.
    Activate(((m_nActive + (back ? -1 : 1)) % n + n) % n, true);
    // The key is used up even when the page refuses to be left; passed on, IsDialogMessage would
    // take Tab as a move of the focus, Ctrl or not.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}
