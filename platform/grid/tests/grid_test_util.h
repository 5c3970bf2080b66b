// Helpers shared by the grid tests: the Qt application, a host window, scripted menus and dialogs,
// and mouse and key messages sent to the grid's windows in their own client coordinates.
#pragma once

#include "base/msgbox.h"
#include "grid/ugctrl.h"
#include "grid/ugmenu.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/menu.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridtest {

// The layout most tests use: columns of 60 and rows of 16 pixels, a top heading of 20 and a side
// heading of 30.
inline constexpr int kColWidth = 60;
inline constexpr int kRowHeight = 16;
inline void LayOut(CUGCtrl& grid, int cols, long rows) {
  grid.SetDefRowHeight(kRowHeight);
  grid.SetDefColWidth(kColWidth);
  grid.SetNumberCols(cols);
  grid.SetNumberRows(rows);
  for (int c = 0; c < cols; ++c) grid.SetColWidth(c, kColWidth);
  grid.SetTH_Height(20);
  grid.SetSH_Width(30);
}

class GridTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(orv::EnsureQtApp()); }
  void TearDown() override { orv::PumpPendingMessages(); }
};

// A top-level window to put grids in.
inline bool CreateHost(CWnd& host, int width = 400, int height = 300) {
  return host.CreateEx(0, nullptr, "Anfitrión", WS_POPUP | WS_VISIBLE, 50, 50, width, height, nullptr, 0);
}

// The scripted menu and modal drivers, installed for the object's life: menus choose from
// menus.Choose, dialogs and common dialogs are worked by the scripts given to ui.
struct ScriptedUi {
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver useMenus{menus};
  orv::ScriptedUiDriver ui;
  orv::ScopedModalDriver useUi{ui};

  // The last menu shown: "id text [G][C]" per item, "-" for separators, sub-menus in brackets.
  std::string LastMenu() const {
    const auto shown = menus.History();
    return shown.empty() ? std::string() : Describe(shown.back().items);
  }
  CPoint LastPoint() const {
    const auto shown = menus.History();
    return shown.empty() ? CPoint(-1, -1) : shown.back().point;
  }

  static std::string Describe(const std::vector<orv::MenuItemView>& items) {
    std::string out;
    int depth = 0;
    bool first = true;
    for (const orv::MenuItemView& it : items) {
      for (; depth > it.depth; --depth) out += "]";
      if (!first && out.back() != '[') out += "|";
      first = false;
      if (it.id == 0) {
        out += "-";
      } else if (it.id == 0xFFFFFFFFu) {
        out += std::string(it.text.GetString()) + "[";
        ++depth;
      } else {
        out += std::to_string(it.id) + " " + it.text.GetString();
        if (it.state & (MF_GRAYED | MF_DISABLED)) out += " G";
        if (it.state & MF_CHECKED) out += " C";
      }
    }
    for (; depth > 0; --depth) out += "]";
    return out;
  }
};

// A white bitmap with a DC, standing for a printer's page or the picture of a chart window.
struct Canvas {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  Canvas(int width, int height) {
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_TRUE(bitmap.CreateBitmap(width, height, 1, 32, nullptr));
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  }
  ~Canvas() { dc.SelectObject(old); }
};

inline LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

inline void Mouse(CWnd* w, UINT message, int x, int y, UINT flags = 0) {
  ASSERT_NE(w, nullptr);
  w->SendMessage(message, flags, At(x, y));
}

// A press and release of the left button.
inline void Click(CWnd* w, int x, int y, UINT flags = 0) {
  Mouse(w, WM_LBUTTONDOWN, x, y, flags | MK_LBUTTON);
  Mouse(w, WM_LBUTTONUP, x, y, flags);
}

inline void RightClick(CWnd* w, int x, int y) {
  Mouse(w, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
  Mouse(w, WM_RBUTTONUP, x, y, 0);
}

inline void Key(CWnd* w, UINT vk) { w->SendMessage(WM_KEYDOWN, vk, 1); }
inline void Char(CWnd* w, UINT ch) { w->SendMessage(WM_CHAR, ch, 1); }
inline void Type(CWnd* w, const char* text) {
  for (const char* p = text; *p; ++p) Char(w, static_cast<unsigned char>(*p));
}

}  // namespace gridtest
