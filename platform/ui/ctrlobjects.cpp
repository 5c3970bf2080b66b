// The wrapper object of each window class, for the controls a dialog creates from its template.
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/ctrlclass.h"
#include "ui/ctrlimpl.h"

#include <cstring>
#include <strings.h>

namespace orv {

std::unique_ptr<CWnd> MakeControlObject(const char* className) {
  auto is = [&](const char* name) { return className && strcasecmp(className, name) == 0; };
  if (is(kButtonClass)) return std::make_unique<CButton>();
  if (is(kEditClass)) return std::make_unique<CEdit>();
  if (is(kStaticClass)) return std::make_unique<CStatic>();
  if (is(kComboBoxClass)) return std::make_unique<CComboBox>();
  if (is(kListBoxClass)) return std::make_unique<CListBox>();
  if (is(kTabControlClass)) return std::make_unique<CTabCtrl>();
  return std::make_unique<CWnd>();
}

}  // namespace orv
