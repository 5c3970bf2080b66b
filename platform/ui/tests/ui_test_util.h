// Helpers shared by the window-layer tests.
#pragma once

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

// A window that records the messages it receives (ids only, in order).
class RecorderWnd : public CWnd {
public:
  std::vector<UINT> log;
  std::vector<UINT> Only(std::initializer_list<UINT> keep) const {
    std::vector<UINT> out;
    for (UINT m : log) {
      for (UINT k : keep) {
        if (m == k) out.push_back(m);
      }
    }
    return out;
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    log.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Creates the QApplication once; every test of the library runs with it (off screen).
class UiTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(orv::EnsureQtApp()); }
  void TearDown() override { orv::PumpPendingMessages(); }
};

inline bool CreateTop(CWnd& w, const char* title = "Ventana", DWORD style = WS_OVERLAPPEDWINDOW,
                      RECT r = RECT{100, 100, 500, 400}) {
  return w.CreateEx(0, nullptr, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, 0);
}

inline bool CreateChild(CWnd& w, CWnd& parent, UINT id, RECT r = RECT{10, 10, 110, 60}, DWORD style = WS_VISIBLE) {
  return w.Create(nullptr, "hija", WS_CHILD | style, r, &parent, id);
}

}  // namespace uitest
