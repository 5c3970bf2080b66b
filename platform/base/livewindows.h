// The window layer's answer to "is this handle a live window?", which the base layer's queue
// functions need and cannot know.
//
// A message with an owned payload (message.h) that GetMessage or PeekMessage (PM_REMOVE) removes
// for a window that no longer exists is dropped there and its payload destroyed: the window whose
// handler would have reclaimed it is gone, and nobody else may. Without a test (no window layer)
// every message is handed out.
#pragma once

#include "base/message.h"

namespace orv {

void SetLiveWindowTest(bool (*isLive)(HWND));

}  // namespace orv
