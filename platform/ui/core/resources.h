// Resources: per library C++ tables of dialog templates, menus, tool bars, bitmaps, icons,
// cursors and accelerators, looked up by (kind, id) along the chain of registered libraries.
//
// Strings live in base/strtable.h (RegisterStringTable, AfxLoadString); a ResourceTable can add
// them too (AddStrings forwards there), so a library registers everything from one place.
//
// The chain: a library joins the end of the chain the first time it registers anything, so the
// lookup order is the load order; the first library holding (kind, id) wins. The same number may
// name a string, a dialog and a bitmap at once: each kind has its own ids.
//
// Bitmaps, icons and cursors are drawn, not loaded from files: a library registers a drawing
// function and its size; the picture is drawn once, on first use, and kept. Register with
//
//     orv::Resources("appresources")
//         .AddBitmap(25205, 16, 15, [](QPainter& p, QSize s) { ... })
//         .AddMenu(100, {...});
//
// from the library's start-up function (or a static orv::ResourceRegistration in a .cpp that is
// linked for another reason).
#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/strtable.h"
#include "base/types.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/winuser.h"

// Menu item flags as menu templates use them.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
inline constexpr UINT MF_HELP = MF_RIGHTJUSTIFY;

// Accelerator flags.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

namespace orv {

enum class ResourceKind { Dialog, Menu, ToolBar, Bitmap, Icon, Cursor, Accelerators };

// A control of a dialog template. `rect` is in dialog units; `className` is the window class
// ("Button", "Edit", "Static", "ComboBox", "ListBox", "SysListView32", ... or a custom class);
// `strings` are the items a combo or list box starts with.
struct DialogItemTemplate {
  CString className;
  UINT id = 0;
  CString text;
  CRect rect;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::vector<CString> strings = {};
};

struct DialogTemplate {
  CString caption;
  CRect rect;  // dialog units
  DWORD style = 0;
  DWORD exStyle = 0;
  CString fontFace;  // empty: the default dialog font
  int pointSize = 8;
  UINT menuId = 0;
  std::vector<DialogItemTemplate> items;
};

// What the items of the program's dialog templates share: the id of a control the code never
// addresses (labels, group boxes) and the style of every visible child control.
inline constexpr UINT kSinId = 0xFFFF;
inline constexpr DWORD kHijo = WS_CHILD | WS_VISIBLE;

// The program's own modal dialogs: a caption and a close box, "MS Sans Serif" 8, `rect` in dialog
// units (the client area), `items` in tab order.
inline DialogTemplate ModalDialogTemplate(const char* caption, const CRect& rect,
                                          std::vector<DialogItemTemplate> items) {
  DialogTemplate t;
  t.caption = caption;
  t.rect = rect;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.items = std::move(items);
  return t;
}

// A menu item: a command (id, text), a separator (MF_SEPARATOR) or a pop-up (MF_POPUP, with
// `items`). `text` may hold '&' prefixes and a '\t' before the accelerator text.
struct MenuItemTemplate {
  UINT id = 0;
  CString text;
  UINT flags = MF_STRING;
  std::vector<MenuItemTemplate> items;

  static MenuItemTemplate Item(UINT id, const char* text, UINT flags = MF_STRING) { return {id, text, flags, {}}; }
  static MenuItemTemplate Separator() { return {0, CString(), MF_SEPARATOR, {}}; }
  static MenuItemTemplate Popup(const char* text, std::vector<MenuItemTemplate> items, UINT flags = 0) {
    return {0, text, flags | MF_POPUP, std::move(items)};
  }
};

struct MenuTemplate {
  std::vector<MenuItemTemplate> items;
};

// A tool bar: its buttons' command ids in order (0 = separator), the bitmap with one image per
// non-separator button, side by side, and the image size.
struct ToolBarTemplate {
  UINT bitmapId = 0;
  int buttonWidth = 16;
  int buttonHeight = 15;
  std::vector<UINT> buttons;
};

using DrawFunction = std::function<void(QPainter& painter, QSize size)>;

struct CursorTemplate {
  QSize size{32, 32};
  QPoint hotSpot;
  DrawFunction draw;
};

// A library's table. Every Add* replaces an earlier entry of the same (kind, id) and returns the
// table for chaining.
class ResourceTable {
public:
  explicit ResourceTable(std::string name);
  ~ResourceTable();
  ResourceTable(const ResourceTable&) = delete;
  ResourceTable& operator=(const ResourceTable&) = delete;

  const std::string& Name() const { return m_name; }

  ResourceTable& AddStrings(std::initializer_list<StringTableEntry> entries);
  ResourceTable& AddDialog(UINT id, DialogTemplate dialog);
  ResourceTable& AddMenu(UINT id, MenuTemplate menu);
  ResourceTable& AddToolBar(UINT id, ToolBarTemplate toolBar);
  // The picture is drawn on first use into a white image of width x height.
  ResourceTable& AddBitmap(UINT id, int width, int height, DrawFunction draw);
  // The picture is drawn on first use into a transparent image of each size asked for.
  ResourceTable& AddIcon(UINT id, DrawFunction draw);
  ResourceTable& AddCursor(UINT id, CursorTemplate cursor);
  ResourceTable& AddAccelerators(UINT id, std::vector<ACCEL> entries);

  bool Has(ResourceKind kind, UINT id) const;

  struct Impl;

private:
  std::string m_name;
  std::unique_ptr<Impl> m_impl;
  friend struct ResourceLookup;
};

// The table of `library`, created and appended to the chain on first use.
ResourceTable& Resources(const char* library);
// Takes a library out of the chain (its strings too). False if it was not registered.
bool UnregisterResources(const char* library);
// The registered libraries in lookup order.
std::vector<std::string> ResourceChain();
// The first library in the chain holding (kind, id), or an empty string.
std::string FindResourceLibrary(ResourceKind kind, UINT id);

// Lookups along the chain; null / a null image when no library has the id. The returned
// templates stay valid until their library is unregistered or the entry replaced.
const DialogTemplate* FindDialog(UINT id);
const MenuTemplate* FindMenu(UINT id);
const ToolBarTemplate* FindToolBar(UINT id);
const std::vector<ACCEL>* FindAccelerators(UINT id);
// The libraries' accelerator table, ignoring the program's own version of it.
const std::vector<ACCEL>* FindResourceAccelerators(UINT id);
// Sets the program's own version of accelerator table `id` (the user's keys): FindAccelerators
// gives it instead of the libraries' table until it is removed (null). The table must stay alive
// while it is set.
void SetAcceleratorOverride(UINT id, const std::vector<ACCEL>* table);
const CursorTemplate* FindCursor(UINT id);
QImage FindBitmapImage(UINT id);
QImage FindIconImage(UINT id, int size = 32);
// The cursor's picture (drawn at its size).
QImage FindCursorImage(UINT id);

struct ResourceRegistration {
  ResourceRegistration(const char* library, const std::function<void(ResourceTable&)>& fill) {
    fill(Resources(library));
  }
};

// Dialog units to pixels for a dialog font whose average character width and height are given:
// x * avgWidth / 4, y * height / 8 (rounded).
CRect DialogUnitsToPixels(const RECT& rect, int avgCharWidth, int charHeight);

}  // namespace orv

namespace orv {

// Simple pictures drawn with QPainter for the libraries' generated bitmaps (tool bars, buttons,
// lists): each fills the cell it is given, in one ink colour, with a little shading.
enum class Glyph {
  New,
  Open,
  Save,
  Print,
  PrintPreview,
  Cut,
  Copy,
  Paste,
  Undo,
  Redo,
  Delete,
  Find,
  Help,
  Plus,
  Minus,
  Cross,
  Check,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
  ZoomIn,
  ZoomOut,
  LineChart,
  BarChart,
  Candles,
  Grid,
  Properties,
  Refresh,
  Stop,
  Play,
};

void DrawGlyph(QPainter& painter, const QRect& cell, Glyph glyph, const QColor& ink = QColor(0, 0, 0));

// A drawing function for a strip of glyphs side by side, cellWidth apart, on `background` (by
// default the button face colour that tool bars treat as transparent).
DrawFunction GlyphStrip(std::vector<Glyph> glyphs, int cellWidth, const QColor& background = QColor(192, 192, 192),
                        const QColor& ink = QColor(0, 0, 0));

}  // namespace orv
