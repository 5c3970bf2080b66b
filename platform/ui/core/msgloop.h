// Message loops: taking the next message (serving sent calls and, on the GUI thread, Qt events
// while waiting), routing it (pre-translation, then dispatch), idle checks and bounded waits.
//
// On the GUI thread a post wakes the Qt event loop, and a drain routes the queued messages from
// inside whatever Qt loop runs (QApplication::exec, a QMessageBox, a modal dialog's loop). Inside
// our own loops (CWinApp::Run, orv::PumpMessage) the loop takes the messages itself, so a custom
// loop sees every message before it is dispatched.
#pragma once

#include "base/message.h"
#include "base/types.h"

namespace orv {

// Waits for the next message of the calling thread and removes it. Serves sent calls and Qt
// events meanwhile. False when the message is WM_QUIT (msg holds it).
bool GetNextMessage(MSG& msg);
// Whether a message waits (after letting Qt deliver pending input and serving sent calls). With
// remove the message is taken.
bool PeekNextMessage(MSG& msg, bool remove);
// Pre-translation (the application's PreTranslateMessage, or the window tree's), then dispatch.
void RouteMessage(MSG& msg);
// One turn of a loop: GetNextMessage and RouteMessage. False at WM_QUIT.
bool PumpMessage();
// Routes every message that waits now (a WM_QUIT is left in the queue). Returns how many.
int PumpPendingMessages();
// Routes the waiting messages of one window only ("process pending messages of this window").
int PumpWindowMessages(HWND hwnd);
// Waits until a message or Qt input arrives or timeoutMs passes; true when something arrived.
bool WaitForInput(DWORD timeoutMs);

// Ties the calling thread's queue into the Qt event loop (EnsureQtApp calls it).
void AttachGuiQueue();

}  // namespace orv
