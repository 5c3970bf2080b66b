// The wrapper object of each window class, for the controls a dialog creates from its template.
#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/controls/ctrlclass.h"
#include "ui/controls/ctrlimpl.h"
#include "ui/controls/ctrlseparator.h"
#include "ui/controls/richedit.h"

#include <cstring>
#include <strings.h>

namespace orv {

// Turns a window class name into a new wrapper object by testing it against the known names in
// turn and returning at the first match. The comparison ignores case, so "BUTTON" and "button"
// give the same wrapper. A null or unknown name matches nothing and falls through to a plain CWnd,
// so the result is never null. The caller owns the object; no window handle is given to it here.
std::unique_ptr<CWnd> MakeControlObject(const char* className) {
  auto is = [&](const char* name) { return className && strcasecmp(className, name) == 0; };
  if (is(kButtonClass)) return std::make_unique<CButton>();
  if (is(kEditClass)) return std::make_unique<CEdit>();
  if (is(kStaticClass)) return std::make_unique<CStatic>();
  if (is(kComboBoxClass)) return std::make_unique<CComboBox>();
  if (is(kListBoxClass)) return std::make_unique<CListBox>();
  if (is(kTabControlClass)) return std::make_unique<CTabCtrl>();
  if (is(kListViewClass)) return std::make_unique<CListCtrl>();
  if (is(kTreeViewClass)) return std::make_unique<CTreeCtrl>();
  if (is(kUpDownClass)) return std::make_unique<CSpinButtonCtrl>();
  if (is(kProgressClass)) return std::make_unique<CProgressCtrl>();
  if (is(kTrackBarClass)) return std::make_unique<CSliderCtrl>();
  if (is(kMonthCalClass)) return std::make_unique<CMonthCalCtrl>();
  if (is(kDateTimeClass)) return std::make_unique<CDateTimeCtrl>();
  if (is(kAnimateClass)) return std::make_unique<CAnimateCtrl>();
  if (is(kReBarClass)) return std::make_unique<CReBarCtrl>();
  if (is(kComboBoxExClass)) return std::make_unique<CComboBoxEx>();
  if (is(kSeparatorClass)) return std::make_unique<CSeparatorLabel>();
  // Three class names share this one wrapper, two of them written out here instead of taken from a
  // constant.
  if (is(kRichEditClass) || is("RichEdit") || is("RICHEDIT50W")) return std::make_unique<CRichEditCtrl>();
  return std::make_unique<CWnd>();
}

}  // namespace orv
