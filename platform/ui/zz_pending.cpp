#include "ui/ctrlimpl.h"
namespace orv {
std::unique_ptr<ControlClass> MakeRichEditControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeListViewControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeTreeViewControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeUpDownControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeProgressControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeTrackBarControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeMonthCalControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeDateTimeControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeAnimateControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeToolTipControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeReBarControl(HWND) { return nullptr; }
std::unique_ptr<ControlClass> MakeComboBoxExControl(HWND) { return nullptr; }
}
