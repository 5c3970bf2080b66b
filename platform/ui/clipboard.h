// The clipboard: text and pictures.
//
// The handle functions keep the original protocol (OpenClipboard, EmptyClipboard,
// SetClipboardData, GetClipboardData, CloseClipboard). CF_TEXT data is a global memory block
// (base/memhandle.h) holding the program's text (UTF-8) with its terminating NUL; the clipboard owns
// a block once SetClipboardData took it, and a block GetClipboardData returns stays the
// clipboard's. CF_BITMAP data is an HBITMAP: SetClipboardData takes a copy of its pixels and
// deletes the bitmap (the clipboard owns it, as the original protocol says); GetClipboardData
// returns a bitmap that stays the clipboard's. orv::SetClipboardImage / GetClipboardImage are the
// direct forms. With Qt on the GUI thread the system clipboard is used, so
// other programs see what we copy; elsewhere the clipboard lives in the process.
#pragma once

#include "base/cstring.h"
#include "base/memhandle.h"
#include "base/types.h"
#include "ui/wnd.h"

#include <QImage>

#include <optional>
#include <string>

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// CF_TEXT / CF_UNICODETEXT: data is an HGLOBAL with UTF-8 text; CF_BITMAP: an HBITMAP. Returns data, or null (the
// clipboard not open by this thread, or an unsupported format; the block is then still the
// caller's).
void* SetClipboardData(UINT format, void* data);
void* GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

namespace orv {

// Direct forms (no open/close needed).
bool SetClipboardText(const std::string& text);
std::optional<std::string> GetClipboardText();
bool SetClipboardImage(const QImage& image);
QImage GetClipboardImage();
// Puts a window's picture (see ComposeWindowImage) on the clipboard.
bool CopyWindowToClipboard(HWND hwnd);

}  // namespace orv
