// The dialog manager: tab order, groups, the default and cancel buttons, mnemonics.
//
// Tab order is the Z order of a dialog's controls (the order the template creates them), going
// into child dialogs that carry WS_EX_CONTROLPARENT (a property sheet's pages). A control takes
// part when it is visible and enabled; Tab stops at those with WS_TABSTOP. A group runs from a
// control with WS_GROUP to the next one; the arrow keys move inside it, and Tab into a group of
// radio buttons lands on the checked one.
#include "ui/dialogs/dlgmanager.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/wnddata.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <vector>

namespace orv {
namespace {

DWORD StyleOf(HWND h) {
  WindowData* d = FindWindowData(h);
  return d ? d->style : 0;
}

DWORD ExStyleOf(HWND h) {
  WindowData* d = FindWindowData(h);
  return d ? d->exStyle : 0;
}

// A control takes part when it is shown and enabled itself (the dialog may still be hidden).
bool Usable(HWND h) {
  const DWORD style = StyleOf(h);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The controls of a dialog in tab order, child dialogs flattened.
void Flatten(HWND parent, std::vector<HWND>& out) {
  for (HWND c : ChildWindows(parent)) {
    if (!IsWindow(c)) continue;
    if ((ExStyleOf(c) & WS_EX_CONTROLPARENT) && (StyleOf(c) & WS_VISIBLE)) {
      Flatten(c, out);
    } else {
      out.push_back(c);
    }
  }
}

bool IsTabStop(HWND h) { return (StyleOf(h) & WS_TABSTOP) && Usable(h); }

bool IsRadio(HWND h) { return (DialogCodeOf(h) & DLGC_RADIOBUTTON) != 0; }

// The siblings of `control` that form its group, in Z order.
std::vector<HWND> GroupOf(HWND control) {
  const std::vector<HWND> siblings = ChildWindows(GetParent(control));
  auto it = std::find(siblings.begin(), siblings.end(), control);
  if (it == siblings.end()) return {control};
  std::size_t first = static_cast<std::size_t>(it - siblings.begin());
  while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP)) --first;
  std::vector<HWND> group{siblings[first]};
  for (std::size_t i = first + 1; i < siblings.size() && !(StyleOf(siblings[i]) & WS_GROUP); ++i)
    group.push_back(siblings[i]);
  return group;
}

// Tab into a radio group goes to its checked button.
HWND CheckedRadioOf(HWND radio) {
  if (!IsRadio(radio) || ::SendMessage(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) return radio;
  for (HWND h : GroupOf(radio)) {
    if (IsRadio(h) && Usable(h) && ::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) return h;
  }
  return radio;
}

// The letter after a single '&' of a control's text (0 when none).
char16_t MnemonicOf(HWND h) {
  char text[256];
  ::GetWindowText(h, text, sizeof text);
  const QString q = QString::fromUtf8(text);
  for (int i = 0; i + 1 < q.size(); ++i) {
    if (q[i] != u'&') continue;
    if (q[i + 1] == u'&') {
      ++i;
      continue;
    }
    return q[i + 1].toLower().unicode();
  }
  return 0;
}

// Alt+letter (or a letter where the focus takes no characters): the control whose text marks
// that letter. A label gives the focus to the control after it; a button is pressed.
bool HandleMnemonic(HWND dialog, char16_t letter) {
  letter = QChar(letter).toLower().unicode();
  std::vector<HWND> controls;
  Flatten(dialog, controls);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const HWND h = controls[i];
    if (!Usable(h) || MnemonicOf(h) != letter) continue;
    const UINT code = DialogCodeOf(h);
    if (code & DLGC_STATIC) {
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        if (Usable(controls[j]) && !(DialogCodeOf(controls[j]) & DLGC_STATIC)) {
          GotoDialogControl(dialog, controls[j]);
          return true;
        }
      }
      return true;
    }
    if (code & DLGC_BUTTON) {
      if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        ::SendMessage(h, BM_CLICK, 0, 0);
      } else {
        GotoDialogControl(dialog, h);
        ::SendMessage(h, BM_CLICK, 0, 0);
      }
      return true;
    }
    GotoDialogControl(dialog, h);
    return true;
  }
  return false;
}

void PressButton(HWND dialog, int id) {
  const HWND button = DeepDialogItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

UINT DialogCodeOf(HWND control, const MSG* msg) {
  if (!IsWindow(control)) return 0;
  return static_cast<UINT>(::SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

HWND DeepDialogItem(HWND dialog, int id) {
  std::vector<HWND> controls;
  Flatten(dialog, controls);
  for (HWND h : controls) {
    WindowData* d = FindWindowData(h);
    if (d && d->id == id) return h;
  }
  return nullptr;
}

int DefaultButtonId(HWND dialog) {
  const auto answer = static_cast<DWORD>(::SendMessage(dialog, DM_GETDEFID, 0, 0));
  return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
}

void GotoDialogControl(HWND dialog, HWND control) {
  if (!IsWindow(control)) return;
  const UINT code = DialogCodeOf(control);
  // The default button's look follows the focus: a focused push button is the default one.
  const HWND defButton = DeepDialogItem(dialog, DefaultButtonId(dialog));
  std::vector<HWND> controls;
  Flatten(dialog, controls);
  for (HWND h : controls) {
    const UINT c = DialogCodeOf(h);
    if (!(c & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
    const bool shouldBeDefault = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? h == control : h == defButton;
    const bool isDefault = (c & DLGC_DEFPUSHBUTTON) != 0;
    if (shouldBeDefault != isDefault)
      ::SendMessage(h, BM_SETSTYLE, shouldBeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
  ::SetFocus(control);
  if (code & DLGC_HASSETSEL) ::SendMessage(control, EM_SETSEL, 0, -1);
}

}  // namespace orv

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  std::vector<HWND> controls;
  orv::Flatten(m_hWnd, controls);
  if (controls.empty()) return nullptr;
  const auto n = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t at = -1;
  if (pWndCtl) {
    auto it = std::find(controls.begin(), controls.end(), pWndCtl->m_hWnd);
    if (it != controls.end()) at = it - controls.begin();
  }
  if (at < 0) at = bPrevious ? 0 : n - 1;  // so the first step lands on the first (last) one
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    const std::ptrdiff_t i = ((at + (bPrevious ? -step : step)) % n + n) % n;
    if (orv::IsTabStop(controls[static_cast<std::size_t>(i)]))
      return FromHandlePermanent(orv::CheckedRadioOf(controls[static_cast<std::size_t>(i)]));
  }
  return nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  if (!pWndCtl || !IsWindow(pWndCtl->m_hWnd)) return nullptr;
  const std::vector<HWND> group = orv::GroupOf(pWndCtl->m_hWnd);
  const auto n = static_cast<std::ptrdiff_t>(group.size());
  const std::ptrdiff_t at = std::find(group.begin(), group.end(), pWndCtl->m_hWnd) - group.begin();
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    const std::ptrdiff_t i = ((at + (bPrevious ? -step : step)) % n + n) % n;
    const HWND h = group[static_cast<std::size_t>(i)];
    if (orv::Usable(h) && !(orv::DialogCodeOf(h) & DLGC_STATIC)) return FromHandlePermanent(h);
  }
  return pWndCtl;
}

BOOL CWnd::IsDialogMessage(MSG* msg) {
  if (!msg || !msg->hwnd || !IsWindow(m_hWnd)) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  const HWND focus = msg->hwnd;
  switch (msg->message) {
    case WM_KEYDOWN: {
      const UINT code = orv::DialogCodeOf(focus, msg);
      if (code & DLGC_WANTMESSAGE) return FALSE;
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      switch (msg->wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) return FALSE;
          CWnd* next = GetNextDlgTabItem(FromHandlePermanent(focus), GetKeyState(VK_SHIFT) < 0);
          if (next) orv::GotoDialogControl(m_hWnd, next->m_hWnd);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if ((code & DLGC_WANTARROWS) || ctrl) return FALSE;
          CWnd* current = FromHandlePermanent(focus);
          CWnd* next = GetNextDlgGroupItem(current, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (next && next != current) {
            orv::GotoDialogControl(m_hWnd, next->m_hWnd);
            // An automatic radio button is checked as the arrow reaches it.
            if (orv::IsRadio(next->m_hWnd) && (next->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
              ::SendMessage(next->m_hWnd, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          // A push button with the focus is pressed itself, also one of a page inside the dialog
          // (its page hears it); otherwise the dialog's default button.
          if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && focus != m_hWnd) {
            if (orv::WindowData* d = orv::FindWindowData(focus)) {
              ::SendMessage(::GetParent(focus), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(d->id), BN_CLICKED),
                            reinterpret_cast<LPARAM>(focus));
              return TRUE;
            }
          }
          orv::PressButton(m_hWnd, orv::DefaultButtonId(m_hWnd));
          return TRUE;
        }
        case VK_ESCAPE: orv::PressButton(m_hWnd, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    }
    case WM_CHAR: {
      const UINT code = orv::DialogCodeOf(focus, msg);
      const auto ch = static_cast<char16_t>(msg->wParam);
      if (ch == u'\t')
        return (code & (DLGC_WANTTAB | DLGC_WANTCHARS)) == (DLGC_WANTTAB | DLGC_WANTCHARS) ? FALSE : TRUE;
      if (ch == u'\r' || ch == 0x1B) return (code & DLGC_WANTMESSAGE) ? FALSE : TRUE;
      if (!(code & DLGC_WANTCHARS) && ch > 0x20 && orv::HandleMnemonic(m_hWnd, ch)) return TRUE;
      return FALSE;
    }
    case WM_SYSCHAR: return orv::HandleMnemonic(m_hWnd, static_cast<char16_t>(msg->wParam)) ? TRUE : FALSE;
    default: return FALSE;
  }
}
