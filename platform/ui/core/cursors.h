// Cursors: the standard shapes, cursors made from images, the current cursor and the wait cursor.
//
// HCURSOR values are never freed (as shared system cursors are not): standard cursors are created
// once, image cursors live until the process ends.
#pragma once

#include "base/types.h"
#include "ui/core/wnd.h"

class QCursor;
class QImage;

// Standard cursor names, passed to LoadCursor(nullptr, name).
#define ORV_CURSOR_NAME(id) reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id))
#define IDC_ARROW ORV_CURSOR_NAME(32512)
#define IDC_IBEAM ORV_CURSOR_NAME(32513)
#define IDC_WAIT ORV_CURSOR_NAME(32514)
#define IDC_CROSS ORV_CURSOR_NAME(32515)
#define IDC_UPARROW ORV_CURSOR_NAME(32516)
#define IDC_SIZENWSE ORV_CURSOR_NAME(32642)
#define IDC_SIZENESW ORV_CURSOR_NAME(32643)
#define IDC_SIZEWE ORV_CURSOR_NAME(32644)
#define IDC_SIZENS ORV_CURSOR_NAME(32645)
#define IDC_SIZEALL ORV_CURSOR_NAME(32646)
#define IDC_NO ORV_CURSOR_NAME(32648)
#define IDC_HAND ORV_CURSOR_NAME(32649)
#define IDC_APPSTARTING ORV_CURSOR_NAME(32650)
#define IDC_HELP ORV_CURSOR_NAME(32651)

// A standard cursor (hInstance must be null), or a cursor resource registered under the id.
HCURSOR LoadCursor(void* hInstance, const char* lpCursorName);
// Makes the cursor current; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL bShow);

// Shows the wait cursor for the object's lifetime.
class CWaitCursor {
public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};

namespace orv {

// A cursor from an image (ARGB) and its hot spot.
HCURSOR CreateImageCursor(const QImage& image, int hotX, int hotY);
// Registers a cursor resource (a library's cursor table does it at start); LoadCursor and
// CWinApp::LoadCursor then find it by id.
void RegisterCursorResource(UINT id, HCURSOR cursor);
HCURSOR LoadCursorResource(UINT id);
// The Qt cursor of a handle (the arrow for null).
QCursor ToQCursor(HCURSOR cursor);
// The id a standard cursor was loaded from (32512...), 0 for other cursors.
UINT StandardCursorId(HCURSOR cursor);

// 1 begins a wait, -1 ends one, 0 shows the wait cursor again while one is in progress.
void DoWaitCursor(int nCode);
int WaitCursorDepth();

// How many times MessageBeep sounded (tests look at it; with a display it also beeps).
int BeepCount();

}  // namespace orv
