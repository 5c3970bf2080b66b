// Device contexts of a window: CPaintDC (inside WM_PAINT), CClientDC (the client area, at any time
// and from any thread), CWindowDC (the whole window, non-client area included).
//
// Each attaches a CDC to the window's surface, with the device origin at the client (or window)
// origin and drawing limited to that area. When the DC goes away the window's widget is asked to
// show the surface again, so drawing outside WM_PAINT (rubber bands, tickers) shows at once.
// GetDC/ReleaseDC are the handle forms.
#pragma once

#include "ui/gdi/dc.h"
#include "ui/core/wnd.h"

class CPaintDC : public CDC {
public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};
  HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;
  HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;
  HWND m_hWnd = nullptr;
};

// A client DC of the window (null for a stale handle); give it back with ReleaseDC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
