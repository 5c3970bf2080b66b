/*
 * Turns dialog templates into windows with controls and runs them, modally or modelessly. Both
 * ways go through CreateFromTemplate, which builds the window hidden, fills it and sends
 * WM_INITDIALOG. DoModal then enters RunModalLoop, which hands the dialog to a host, to the
 * unattended routine or to RealLoop. The commands for OK and Cancel lead to EndDialog, which for a
 * modal dialog stores the result and clears the atomic m_bContinueModal flag that RealLoop
 * watches. DoModal has to set that flag before the window is built, because OnInitDialog may
 * already end the dialog.
 */
#include "ui/dialogs/dialog.h"

#include "ui/controls/ctrlclass.h"
#include "ui/controls/ctrlimpl.h"
#include "ui/gdi/dc.h"
#include "ui/dialogs/dlgmanager.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/ownership.h"
#include "ui/core/uimsgbox.h"
#include "ui/core/winapp.h"
#include "ui/core/wnddata.h"

#include <QFontMetrics>

#include <cstring>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

void RegisterDialogClass() {
  static const bool registered = [] {
    WNDCLASS wc;
    wc.lpszClassName = kDialogClassName;
    wc.background = GetSysColor(COLOR_BTNFACE);
    return AfxRegisterClass(&wc) != FALSE;
  }();
  (void)registered;
}

bool IsClass(const CString& name, const char* cls) { return name.CompareNoCase(cls) == 0; }

}  // namespace

LOGFONT orv::DialogFontOf(const DialogTemplate& t) {
  LOGFONT lf{};
  const CString face = t.fontFace.IsEmpty() ? CString("MS Sans Serif") : t.fontFace;
  // A negative height asks for the character height without the internal leading. At 96 pixels per
  // inch, 8 points give MulDiv(8, 96, 72) = 11 after rounding, so lfHeight is -11.
  lf.lfHeight = -MulDiv(t.pointSize > 0 ? t.pointSize : 8, 96, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, face.GetString(), sizeof lf.lfFaceName - 1);
  return lf;
}

CSize orv::DialogBaseUnits(const LOGFONT& font) {
  const QFontMetrics fm(ResolveFont(font));
  // The average width is rounded, not cut: 338 pixels for the 52 letters give 338 / 26 = 13, and
  // (13 + 1) / 2 = 7 rather than 6.
  const int avg =
      (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
  return CSize(std::max(1, avg), std::max(1, fm.height()));
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate) {
  m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog() {
  // The template's controls go while this object is whole.
  if (m_hWnd && IsWindow(m_hWnd)) CWnd::DestroyWindow();
}

const orv::DialogTemplate* CDialog::GetTemplate() const {
  if (m_indirect) return m_indirect.get();
  return m_nIDTemplate ? orv::FindDialog(m_nIDTemplate) : nullptr;
}

void CDialog::InitModalIndirect(const orv::DialogTemplate& dialogTemplate, CWnd* pParentWnd) {
  m_indirect = std::make_unique<orv::DialogTemplate>(dialogTemplate);
  if (pParentWnd) m_pParentWnd = pParentWnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  if (m_nIDHelp == 0) m_nIDHelp = nIDTemplate;
  const orv::DialogTemplate* t = GetTemplate();
  if (!t) return FALSE;
  const orv::DialogTemplate copy = *t;  // the table entry may be replaced meanwhile
  return CreateIndirect(copy, pParentWnd);
}

BOOL CDialog::CreateIndirect(const orv::DialogTemplate& dialogTemplate, CWnd* pParentWnd) {
  if (pParentWnd) m_pParentWnd = pParentWnd;
  if (!CreateFromTemplate(dialogTemplate, m_pParentWnd ? m_pParentWnd : (m_bModal ? nullptr : AfxGetMainWnd())))
    return FALSE;
  // CreateFromTemplate takes WS_VISIBLE off so that the dialog is built unseen. A modeless dialog
  // is shown here, a modal one by its loop.
  if (!m_bModal && (dialogTemplate.style & WS_VISIBLE)) ShowWindow(SW_SHOW);
  return TRUE;
}

HWND CDialog::FirstTabStop() const {
  CWnd* first = GetNextDlgTabItem(nullptr);
  return first ? first->m_hWnd : nullptr;
}

BOOL CDialog::CreateFromTemplate(const orv::DialogTemplate& t, CWnd* pParentWnd) {
  RegisterDialogClass();
  m_items.clear();
  m_defId = IDOK;
  m_hWndFocus = nullptr;

  // The dialog font and its units.
  const LOGFONT lf = orv::DialogFontOf(t);
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  m_baseUnits = orv::DialogBaseUnits(lf);

  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    exStyle |= WS_EX_CONTROLPARENT;
    // DS_CONTROL forces a child without caption or popup style, so the child test below must read
    // the changed style and not t.style.
    style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
  }
  const bool child = (style & WS_CHILD) != 0;
  if (child && !pParentWnd) return FALSE;

  const CRect px = orv::DialogUnitsToPixels(t.rect, m_baseUnits.cx, m_baseUnits.cy);
  const CRect ins = orv::NonClientInsets(style, exStyle);
  // With base units of 6 by 13, a template of 200 by 80 dialog units needs 300 by 130 pixels of
  // client area. The frame and caption are added to that, so the controls keep their room.
  const int width = px.Width() + ins.left + ins.right;
  const int height = px.Height() + ins.top + ins.bottom;
  CPoint pos = px.TopLeft();
  HWND owner = nullptr;
  if (child) {
    owner = pParentWnd->m_hWnd;
  } else {
    if (pParentWnd) owner = ::GetAncestor(pParentWnd->m_hWnd, GA_ROOT);
    if (owner && !(style & DS_ABSALIGN)) {
      POINT o{0, 0};
      if (CWnd* ow = CWnd::FromHandlePermanent(owner)) ow->ClientToScreen(&o);
      pos.Offset(o.x, o.y);
    }
  }
  if (!CreateEx(exStyle, kDialogClassName, t.caption, style & ~WS_VISIBLE, pos.x, pos.y, width, height, owner, 0))
    return FALSE;
  // The handle is kept apart because creating controls and WM_INITDIALOG run handlers that may
  // destroy this window. The later checks ask about this handle, whatever m_hWnd has become by
  // then.
  const HWND self = m_hWnd;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), FALSE);

  for (const orv::DialogItemTemplate& item : t.items) {
    std::unique_ptr<CWnd> object = orv::MakeControlObject(item.className);
    const CRect r = orv::DialogUnitsToPixels(item.rect, m_baseUnits.cx, m_baseUnits.cy);
    if (!object->CreateEx(item.exStyle, item.className, item.text, item.style | WS_CHILD, r, this, item.id)) {
      if (!(t.style & DS_NOFAILCREATE)) {
        if (IsWindow(self)) CWnd::DestroyWindow();
        return FALSE;
      }
      continue;
    }
    object->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), FALSE);
    for (const CString& s : item.strings) {
      if (IsClass(item.className, orv::kComboBoxClass))
        object->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
      if (IsClass(item.className, orv::kListBoxClass))
        object->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
    }
    m_items.push_back(std::move(object));
    if (!IsWindow(self)) return FALSE;
  }

  CRect before;
  // The position before OnInitDialog is kept to tell whether the handler moved the window. A
  // dialog with a template at (0, 0) that was moved stays where it was put, unless DS_CENTER asks
  // for centring in any case.
  GetWindowRect(&before);
  const BOOL wantFocus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop()), 0));
  if (!IsWindow(self)) return FALSE;
  if (!child) {
    if (wantFocus) {
      if (const HWND first = FirstTabStop()) orv::GotoDialogControl(self, first);
    }
    CRect after;
    GetWindowRect(&after);
    if ((t.style & DS_CENTER) || (t.rect.left == 0 && t.rect.top == 0 && after.TopLeft() == before.TopLeft()))
      CenterWindow();
  }
  return TRUE;
}

// ---- modal

int CDialog::DoModal() {
  const orv::DialogTemplate* found = GetTemplate();
  if (!found) return -1;
  const orv::DialogTemplate t = *found;
  CWnd* parent = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
  if (parent && !IsWindow(parent->m_hWnd)) parent = nullptr;
  const HWND owner = parent ? parent->m_hWnd : nullptr;
  const HWND hadFocus = ::GetFocus();
  // An owner that was already disabled, say by an outer dialog, stays disabled at the end: only
  // the call that disabled it enables it again.
  const bool enableOwner = owner && ::IsWindowEnabled(owner);
  if (enableOwner) parent->EnableWindow(FALSE);
  // These three are set before creation because OnInitDialog may call EndDialog. m_bModal then
  // sends that call to EndModalLoop, -1 remains the result if creation fails, and the
  // ContinueModal test below skips RunModalLoop, which would set the flag again and run a dialog
  // that has already ended.
  m_bModal = true;
  m_nModalResult = -1;
  m_bContinueModal = true;
  if (CreateFromTemplate(t, parent)) {
    if (ContinueModal()) RunModalLoop(MLF_SHOWONIDLE | ((t.style & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0));
    if (IsWindow(m_hWnd))
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The order matters: the owner is enabled and activated before the dialog is destroyed, since a
  // disabled window cannot take over the activation. The saved focus comes back last.
  if (enableOwner && IsWindow(owner)) parent->EnableWindow(TRUE);
  if (parent && IsWindow(owner) && (!::GetActiveWindow() || ::GetActiveWindow() == m_hWnd)) parent->SetActiveWindow();
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
  orv::RestoreFocus(hadFocus);
  m_bModal = false;
  return m_nModalResult;
}

void CDialog::ShowForLoop(DWORD dwFlags) {
  if ((dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE)) {
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
  }
}

int CDialog::RunModalLoop(DWORD dwFlags) {
  if (!IsWindow(m_hWnd)) return -1;
  m_bContinueModal = true;
  m_bInLoop = true;
  if (orv::DialogHost* host = orv::CurrentDialogHost()) {
    ShowForLoop(dwFlags);
    host->RunModal(*this);
    if (ContinueModal()) EndModalLoop(IDCANCEL);  // a host that left it running
  } else if (orv::IsOffscreenPlatform()) {
    ShowForLoop(dwFlags);
    orv::FinishUnattended(*this);
  } else {
    RealLoop(dwFlags);
  }
  m_bInLoop = false;
  return m_nModalResult;
}

void CDialog::RealLoop(DWORD dwFlags) {
  bool showIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  bool idle = true;
  while (ContinueModal() && IsWindow(m_hWnd)) {
    MSG msg;
    // When the queue is empty, the idle work runs once and clears idle, so the next pass waits in
    // GetNextMessage instead of spinning. The next routed message sets idle again.
    if (idle && !orv::PeekNextMessage(msg, false)) {
      if (showIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showIdle = false;
      }
      if (!(dwFlags & MLF_NOIDLEMSG)) {
        if (CWnd* owner = GetOwner())
          owner->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
      }
      if (!(dwFlags & MLF_NOKICKIDLE)) SendMessage(WM_KICKIDLE, 0, 0);
      idle = false;
      continue;
    }
    if (!orv::GetNextMessage(msg)) {
      // A quit message ends this loop, but it is posted again so that the enclosing message loop
      // also sees it and leaves.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    orv::RouteMessage(msg);
    idle = true;
  }
}

void CDialog::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  // The result is stored before the flag is cleared, so a loop on another thread that sees false
  // reads the finished result. The exchange lets just the first call post a message, which a loop
  // waiting in GetNextMessage needs in order to test the flag again.
  if (m_bContinueModal.exchange(false) && m_hWnd) PostMessage(WM_NULL);  // wakes the loop
}

void CDialog::EndDialog(int nResult) {
  if (m_bModal.load() || m_bInLoop.load()) {
    EndModalLoop(nResult);
    return;
  }
  m_nModalResult = nResult;
  if (IsWindow(m_hWnd)) ShowWindow(SW_HIDE);
}

// ---- initialisation and commands

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The message map comes first, so a class that maps WM_INITDIALOG and handles it there replaces
  // the OnInitDialog call. The value left in pResult is what CreateFromTemplate reads to decide
  // about the focus.
  if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
  if (message == WM_INITDIALOG) {
    *pResult = OnInitDialog();
    return TRUE;
  }
  return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  // The top-level dialog handles the keys of its child dialogs' controls too.
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || (GetStyle() & WS_CHILD)) return FALSE;
  return IsDialogMessage(pMsg);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case DM_GETDEFID: return MAKELONG(static_cast<WORD>(m_defId), DC_HASDEFID);
    case DM_SETDEFID:
      m_defId = static_cast<UINT>(wParam);
      if (const HWND focus = ::GetFocus(); focus && ::IsChild(m_hWnd, focus)) orv::GotoDialogControl(m_hWnd, focus);
      return TRUE;
    case WM_CLOSE: {
      // A disabled Cancel button blocks the close box with a beep. A dialog without a Cancel
      // button still gets the IDCANCEL command, with a null control handle.
      const HWND cancel = orv::DeepDialogItem(m_hWnd, IDCANCEL);
      if (cancel && !::IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ERASEBKGND: {
      CDC* dc = orv::DcFromWParam(wParam);
      if (!dc) return 0;
      CRect client;
      GetClientRect(&client);
      const auto brush =
          reinterpret_cast<HBRUSH>(SendMessage(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
      if (CBrush* b = brush ? CBrush::FromHandle(brush) : nullptr) {
        dc->FillRect(&client, b);
      } else {
        dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
      }
      return 1;
    }
    case WM_SETFOCUS: {
      // Focus given to the dialog itself is passed on to the control remembered at deactivation.
      // That control may have been destroyed, hidden or disabled since, and then the first tab
      // stop takes its place.
      HWND target = (m_hWndFocus && ::IsChild(m_hWnd, m_hWndFocus) && ::IsWindowVisible(m_hWndFocus) &&
                     ::IsWindowEnabled(m_hWndFocus))
                        ? m_hWndFocus
                        : FirstTabStop();
      if (target) orv::GotoDialogControl(m_hWnd, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus)) m_hWndFocus = focus;
      }
      break;
    case WM_NEXTDLGCTL: {
      HWND target = nullptr;
      // With a nonzero low word in lParam, wParam is the handle of the target. Otherwise wParam is
      // the direction: 0 from NextDlgCtrl goes forward, 1 from PrevDlgCtrl goes back.
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) {
        target = reinterpret_cast<HWND>(wParam);
      } else if (CWnd* next = GetNextDlgTabItem(CWnd::FromHandlePermanent(::GetFocus()), wParam != 0)) {
        target = next->m_hWnd;
      }
      if (target) orv::GotoDialogControl(m_hWnd, target);
      return 0;
    }
    default: break;
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

void CDialog::NextDlgCtrl() const { const_cast<CDialog*>(this)->SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { const_cast<CDialog*>(this)->SendMessage(WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) orv::GotoDialogControl(m_hWnd, pWndCtrl->m_hWnd);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }

DWORD CDialog::GetDefID() const {
  return static_cast<DWORD>(const_cast<CDialog*>(this)->SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
  // The rectangle is converted in place: with base units of 6 by 13, the point (4, 8) becomes (6,
  // 13).
  if (lpRect) *lpRect = orv::DialogUnitsToPixels(*lpRect, m_baseUnits.cx, m_baseUnits.cy);
}
