// The Qt application object of the process and the GUI thread.
//
// The window layer runs on one GUI thread: the thread that created the QApplication. Windows
// created there get a Qt widget; windows created on another thread live without one (they still
// receive messages, timers and can be drawn into). The GUI thread's message queue is tied into the
// Qt event loop: every post wakes the loop, which drains the queue (see wnd.h, "Threads").
#pragma once

#include "base/types.h"

class QFont;

namespace orv {

// Creates the QApplication on the calling thread when none exists (with the program name
// "orvantis" and no arguments), and makes the calling thread the GUI thread. Returns true when a
// QApplication exists afterwards and the calling thread is its thread. Tests and tools call it;
// the program's main creates the QApplication itself and then calls it as well.
// Making the QApplication applies the user's locale to the whole C library (a Spanish desktop
// reads and writes numbers with a decimal comma); the first call that finds the application, made
// here or by main, sets LC_NUMERIC back to "C", so that no number stored, exchanged or parsed
// depends on it. Texts for the user keep their own formatting (QLocale, the date controls).
bool EnsureQtApp();

// The dialogs' and controls' font ("MS Sans Serif" 8 as it resolves: gdi.h, kCaraDialogo), which
// EnsureQtApp makes the application's font, so that what Qt draws itself matches it.
QFont FuenteDialogoQt();

// True when a QApplication exists and the calling thread is the GUI thread.
bool IsGuiThread();
// The thread id (GetCurrentThreadId numbering) of the GUI thread; 0 while there is none.
DWORD GuiThreadId();

// Whether the environment names a display the window layer can use (DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM set and not empty). A program with windows checks it before it makes its
// QApplication and tells the user instead of failing inside Qt.
bool HayPantalla();

}  // namespace orv
