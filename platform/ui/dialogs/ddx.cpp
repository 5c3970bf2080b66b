/*
 * Moves values between a window's controls and its member variables, and checks them on the way
 * back. UpdateData builds a CDataExchange and runs DoDataExchange, whose overrides call the DDX_
 * and DDV_ functions; m_bSaveAndValidate picks the direction, from controls to members when set.
 * PrepareCtrl records the control in hand, and both Fail and DDV_MaxChars act on that record, so a
 * check belongs right after the exchange of its own field. A refused value shows a message and
 * throws a user exception, which skips the remaining fields and makes UpdateData return FALSE.
 */
#include "ui/dialogs/ddx.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/wnddata.h"

#include "base/exceptions.h"
#include "base/msgbox.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kParseInt = "Escriba un número entero.";
constexpr const char* kParseReal = "Escriba un número.";
constexpr const char* kIntRange = "Escriba un número entero entre %1 y %2.";
constexpr const char* kRealRange = "Escriba un número entre %1 y %2.";
constexpr const char* kMaxChars = "Escriba como máximo %1 caracteres.";

// The platform's message with %1 and %2 filled.
void Tell(const char* format, const CString& a, const CString& b = CString()) {
  CString text(format);
  // The arguments are formatted numbers or empty, so filling %1 first cannot bring in a new %2. A
  // format without placeholders passes through unchanged.
  text.Replace("%1", a);
  text.Replace("%2", b);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// A handle without a permanent CWnd gives an empty text, which the number parsers then refuse.
CString TextOf(HWND control) {
  CString text;
  if (CWnd* w = CWnd::FromHandlePermanent(control)) w->GetWindowText(text);
  return text;
}

void SetTextOf(HWND control, const CString& text) {
  if (CWnd* w = CWnd::FromHandlePermanent(control)) w->SetWindowText(text);
}

// The text without the blanks around it.
std::string Trimmed(const CString& text) {
  std::string s(text.GetString());
  const auto first = s.find_first_not_of(" \t");
  // Nothing but blanks counts as empty. Otherwise " 12 " has first = 1 and last = 2, and the two
  // characters from 1 are kept.
  if (first == std::string::npos) return std::string();
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A whole integer of [lo, hi]; false when the text is no such number.
bool ParseInteger(const CString& text, long long lo, long long hi, long long& out) {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // The whole text must be consumed: "12a" stops at 'a' and is refused, as is "-" alone. Trailing
  // blanks would fail here too, which is why they are trimmed first. On failure out is left
  // untouched.
  if (errno == ERANGE || !end || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Unsigned members take what the C library's "%u" takes: a negative text wraps round.
bool ParseUnsigned(const CString& text, unsigned long long max, unsigned long long& out) {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  if (s[0] == '-') {
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // max must be all one bits, because it also serves as the mask below, and it must fit in a
    // long long. For a BYTE (max 255) "-1" gives 255 and "-256" gives 0, while "-257" is refused.
    if (errno == ERANGE || !end || *end || v < -static_cast<long long>(max) - 1) return false;
    out = static_cast<unsigned long long>(v) & max;
    return true;
  }
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno == ERANGE || !end || *end || v > max) return false;
  out = v;
  return true;
}

bool ParseReal(const CString& text, double& out) {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = orv::StrToD(s.c_str(), &end);
  // The finite check turns away an infinity or a NaN, which could otherwise reach the member and
  // the range checks.
  if (!end || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Shows or reads one whole number. The limits of T are the accepted range, so 40000 for a short
// gets the same message as a text that is no number.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value) {
  const HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    if constexpr (std::is_signed_v<T>) {
      text.Format("%lld", static_cast<long long>(value));
    } else {
      text.Format("%llu", static_cast<unsigned long long>(value));
    }
    SetTextOf(control, text);
    return;
  }
  if constexpr (std::is_signed_v<T>) {
    long long v = 0;
    if (!ParseInteger(TextOf(control), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v)) {
      Tell(kParseInt, CString());
      pDX->Fail();
    }
    // Reached only after a good parse, since Fail throws; a refused text therefore leaves the
    // member as it was.
    value = static_cast<T>(v);
  } else {
    unsigned long long v = 0;
    if (!ParseUnsigned(TextOf(control), std::numeric_limits<T>::max(), v)) {
      Tell(kParseInt, CString());
      pDX->Fail();
    }
    value = static_cast<T>(v);
  }
}

template <class T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits) {
  const HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    // digits is the precision the type holds reliably, so the float 0.1 shows as "0.1" and not
    // with the binary tail it gains as a double.
    text.Format("%.*g", digits, static_cast<double>(value));
    SetTextOf(control, text);
    return;
  }
  double v = 0;
  // Text is parsed as a double, so 1e39 is finite here yet beyond the largest float (about
  // 3.4e38). It is refused before the narrowing cast.
  if (!ParseReal(TextOf(control), v) ||
      (std::is_same_v<T, float> && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))) {
    Tell(kParseReal, CString());
    pDX->Fail();
  }
  value = static_cast<T>(v);
}

// The selected index of a combo or list box.
void ExchangeIndex(CDataExchange* pDX, int nIDC, int& index, UINT getMessage, UINT setMessage) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // With nothing selected the message returns -1, and that is what the member receives. In the
    // other direction the cast through INT_PTR keeps the sign, so -1 clears the selection.
    index = static_cast<int>(::SendMessage(control, getMessage, 0, 0));
  } else {
    ::SendMessage(control, setMessage, static_cast<WPARAM>(static_cast<INT_PTR>(index)), 0);
  }
}

template <class T>
CString Number(T v) {
  CString s;
  if constexpr (std::is_floating_point_v<T>) {
    s.Format("%.*g", std::is_same_v<T, float> ? FLT_DIG : DBL_DIG, static_cast<double>(v));
  } else if constexpr (std::is_signed_v<T>) {
    s.Format("%lld", static_cast<long long>(v));
  } else {
    s.Format("%llu", static_cast<unsigned long long>(v));
  }
  return s;
}

template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal) {
  // Both ends belong to the range, and nothing is checked while the controls are being filled. The
  // comparison is written so that a value that compares false with everything counts as outside.
  if (!pDX->m_bSaveAndValidate || (minVal <= value && value <= maxVal)) return;
  Tell(std::is_floating_point_v<T> ? kRealRange : kIntRange, Number(minVal), Number(maxVal));
  pDX->Fail();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Finds the control and makes it the current one. The id is recorded even when the control is
// missing, because UpdateData names it in its report.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
  if (!control) {
    // The template has no such control: the exchange cannot go on.
    m_idLastControl = nIDC;
    AfxThrowNotSupportedException();
  }
  m_idLastControl = nIDC;
  // Cleared for every control, so that Fail does not send an edit selection message to a list or a
  // button.
  m_bEditLastControl = FALSE;
  return control->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  const HWND control = PrepareCtrl(nIDC);
  // Must follow PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return control;
}

// Does not return: callers rely on the throw to keep a bad value from being stored. When saving,
// the focus first goes to the control last prepared.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_pDlgWnd && m_idLastControl) {
    if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
      control->SetFocus();
      // From 0 to -1 selects the whole text, so typing replaces the refused entry.
      if (m_bEditLastControl) control->SendMessage(EM_SETSEL, 0, -1);
    }
  }
  AfxThrowUserException();
}

// ---- text

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // Any text is accepted and stored at once; a length check that follows sees the member already
    // changed.
    value = TextOf(control);
  } else {
    SetTextOf(control, value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  // The system's long is 32 bits: its values and its range are kept.
  int v = static_cast<int>(value);
  ExchangeInteger(pDX, nIDC, v);
  // Skipped when the parse fails, so value then keeps its old content.
  value = v;
}
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value) {
  // Working on a 32-bit copy also fixes the wrap: "-1" gives 4294967295 even where unsigned long
  // has 64 bits.
  UINT v = static_cast<UINT>(value);
  ExchangeInteger(pDX, nIDC, v);
  value = v;
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { ExchangeInteger(pDX, nIDC, value); }
// BYTE takes the integer path and is widened before formatting, so 65 shows as "65" and not as
// "A".
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { ExchangeInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { ExchangeReal(pDX, nIDC, value, FLT_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { ExchangeReal(pDX, nIDC, value, DBL_DIG); }

// ---- buttons

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // The state is kept as an int because a three-state box can also return 2, indeterminate.
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// Maps a radio group to a zero-based index; nIDC must name the group's first button. Saving leaves
// -1 when none is checked, and a value that matches no button, such as -1, unchecks them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  const HWND first = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group: the first button and the radio buttons after it up to the next WS_GROUP.
  const std::vector<HWND> siblings = orv::ChildWindows(::GetParent(first));
  auto it = std::find(siblings.begin(), siblings.end(), first);
  int index = 0;
  for (; it != siblings.end(); ++it) {
    orv::WindowData* d = orv::FindWindowData(*it);
    if (!d) continue;
    // The first button is exempt because it normally carries WS_GROUP itself. Any later control
    // with that style ends the group, whether or not it is a radio button.
    if (*it != first && (d->style & WS_GROUP)) break;
    const UINT code = static_cast<UINT>(::SendMessage(*it, WM_GETDLGCODE, 0, 0));
    // Other controls inside the group are passed over without using up an index: for radio, label,
    // radio the buttons are 0 and 1.
    if (!(code & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(*it, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

// ---- combo and list boxes

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  ExchangeIndex(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(control);
    return;
  }
  // The first item that begins with the text is chosen; an edit field shows the text itself.
  if (::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
      CB_ERR) {
    SetTextOf(control, value);
  }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(control);
    return;
  }
  // Only a whole match counts, so "Norte" does not pick "Norte 2" as a prefix search could. This
  // message merely finds the item, hence the separate selection below.
  const LRESULT i =
      ::SendMessage(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  if (i == CB_ERR) {
    SetTextOf(control, value);
  } else {
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  ExchangeIndex(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // Emptied first, so that a list with no selection yields an empty string and not the old
    // value.
    value.Empty();
    const auto i = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
    if (i < 0) return;
    const auto n = static_cast<int>(::SendMessage(control, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    // The reported length leaves out the terminator, hence the extra byte; an error length of -1
    // is taken as 0.
    std::string buffer(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
    ::SendMessage(control, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    // Copying up to the first terminator drops spare bytes, as the reported length may exceed the
    // real one.
    value = buffer.c_str();
  } else {
    ::SendMessage(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  }
}

// ---- common controls

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessage(control, TBM_GETPOS, 0, 0));
  } else {
    ::SendMessage(control, TBM_SETPOS, TRUE, value);
  }
}

static void ExchangeDate(CDataExchange* pDX, int nIDC, COleDateTime& value, UINT getMessage, UINT setMessage) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  SYSTEMTIME st{};
  if (pDX->m_bSaveAndValidate) {
    // Only the date picker can be without a date, and then the member becomes null. The month
    // calendar's return value is no GDT_ code, so it is not compared.
    if (getMessage == DTM_GETSYSTEMTIME) {
      if (::SendMessage(control, getMessage, 0, reinterpret_cast<LPARAM>(&st)) != static_cast<LRESULT>(GDT_VALID)) {
        value.SetStatus(COleDateTime::null);
        return;
      }
    } else {
      ::SendMessage(control, getMessage, 0, reinterpret_cast<LPARAM>(&st));
    }
    value = COleDateTime(st);
    return;
  }
  // A value that cannot be turned into a system time leaves the control showing what it had.
  if (!value.GetAsSystemTime(st)) return;
  ::SendMessage(control, setMessage, setMessage == DTM_SETSYSTEMTIME ? GDT_VALID : 0, reinterpret_cast<LPARAM>(&st));
}

void DDX_MonthCalCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value) {
  ExchangeDate(pDX, nIDC, value, MCM_GETCURSEL, MCM_SETCURSEL);
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value) {
  ExchangeDate(pDX, nIDC, value, DTM_GETSYSTEMTIME, DTM_SETSYSTEMTIME);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Attaches once, in whichever direction comes first. Later exchanges leave here before
  // PrepareCtrl, so the recorded last control stays that of the previous field.
  if (rControl.m_hWnd && IsWindow(rControl.m_hWnd)) return;
  const HWND control = pDX->PrepareCtrl(nIDC);
  rControl.SubclassWindow(control);
}

// ---- validation

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    // While filling, the limit is set on the control last prepared, so typing is already held to
    // it. A negative count is raised to 0.
    if (pDX->m_idLastControl && pDX->m_pDlgWnd) {
      if (CWnd* control = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl))
        control->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(nChars, 0)), 0);
    }
    return;
  }
  // Characters, not UTF-8 bytes: "Año" is three.
  int length = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: in "Año" the bytes are 41
  // C3 B1 6F, and B1 is skipped, giving 3.
  for (const char* p = value.GetString(); *p; ++p) length += (static_cast<unsigned char>(*p) & 0xC0) != 0x80 ? 1 : 0;
  if (length > nChars) {
    Tell(kMaxChars, Number(nChars));
    pDX->Fail();
  }
}

// The member already holds the new value when this runs. With limits 1 and 10, a typed 12 is
// stored, then refused, and stays in the member after UpdateData returns FALSE.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxDWord(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}

// ---------------------------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // The user has already seen the message, so nothing more is reported. This handler must
    // precede the CException one, its base class, which would otherwise catch it. Exceptions are
    // thrown by pointer, so the handler deletes them. Fields exchanged before the failure keep
    // their new values.
    e->Delete();
    return FALSE;
  } catch (CException* e) {
    // An exchange with a control the window does not have: the program's fault, reported once.
    std::fprintf(stderr, "UpdateData: el control %d no existe\n", dx.m_idLastControl);
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// A window that does not override this has nothing to exchange, and its UpdateData returns TRUE.
void CWnd::DoDataExchange(CDataExchange*) {}
