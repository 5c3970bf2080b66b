// Message boxes shown with Qt, and the choice of modal driver for the process.
//
// orv::QtModalDriver shows every box as a QMessageBox on the GUI thread (a box asked for from
// another thread waits there for the answer): the button set, icon and default button of the
// MB_* type, Spanish button texts, the answer as IDOK/IDCANCEL/IDYES/IDNO/... Closing the box
// without a button answers IDCANCEL when the box has a cancel button, otherwise its default one.
//
// orv::InstallModalDriver picks the driver the program uses: with a real display, the Qt driver;
// under QT_QPA_PLATFORM=offscreen (or minimal) a scripted driver that records every box and
// answers its default button, since nobody could press one. Tests install their own
// orv::ScriptedModalDriver (base/msgbox.h) to answer and inspect.
#pragma once

#include "base/msgbox.h"

#include <QMessageBox>

#include <map>
#include <memory>

namespace orv {

class QtModalDriver : public ModalDriver {
public:
  int MessageBox(const MessageBoxRequest& request) override;
};

// Builds the box for a request; buttons maps each Qt button to the answer it gives.
struct BuiltMessageBox {
  std::unique_ptr<QMessageBox> box;
  std::map<QAbstractButton*, int> buttons;
  int escapeAnswer = IDCANCEL;
};
BuiltMessageBox BuildMessageBox(const MessageBoxRequest& request);
// Runs a built box modally and returns the answer.
int ExecMessageBox(BuiltMessageBox& built);

// Installs the process's driver (see above) unless one is installed; returns the one in use.
ModalDriver* InstallModalDriver();
// True when Qt draws off screen (offscreen or minimal platform), where no user can answer.
bool IsOffscreenPlatform();

}  // namespace orv
