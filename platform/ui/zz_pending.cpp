/*
 * Supplies a rich edit control factory that always returns null.
 */
#include "ui/ctrlimpl.h"
namespace orv {
std::unique_ptr<ControlClass> MakeRichEditControl(HWND) { return nullptr; }
}
