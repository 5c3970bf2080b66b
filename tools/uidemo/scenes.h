// The scenes of uidemo besides the drawing canvas of main.cpp. Each builds its own top-level
// window and returns it; the screenshot shows every scene's window, one under the other.
#pragma once

#include "base/message.h"

#include <vector>

namespace uidemo {

// A multiple-document frame with its menu bar and status bar and two document windows: a list of
// quotes in a scrolling view, and a chart split in two panes (prices above, volume below). The
// frame becomes the application's main window (document windows open there).
HWND MakeMdiScene();

// Writes the pictures of the windows, one under the other, as a PNG file.
bool SavePictures(const std::vector<HWND>& windows, const char* path);

}  // namespace uidemo
