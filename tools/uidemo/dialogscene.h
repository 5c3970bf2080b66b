// The dialog scene of uidemo: a dialog with every control and a property sheet, worked by the
// modal driver.
#pragma once

#include <QImage>

#include <vector>

class CWnd;

namespace uidemo {

// Runs the scene's dialogs modally over `owner`. Off screen (screenshot) a scripted driver fills
// every control and presses the buttons, and the pictures of the dialogs as they stood are
// returned; on screen the user works them and nothing is returned.
std::vector<QImage> RunDialogScene(CWnd* owner, bool offscreen);

}  // namespace uidemo
