// The look of the controls' Qt widgets where it must follow the desktop the program was made for:
// the focused control is always marked. Buttons, check boxes, radio buttons, tabs and the current
// item of a list show the dotted focus rectangle (Qt's own style draws it only after a Tab that Qt
// itself saw, which never happens here: the dialog manager moves the focus), and a drop-down list
// that has the focus shows its text selected.
#pragma once

class QStyle;

namespace orv {

// The application's style: the platform's style with the marks above. EnsureQtApp installs it.
QStyle* CrearEstiloEscritorio();

}  // namespace orv
