// The clipboard: text, pictures and formats registered by name.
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
//
// Between OpenClipboard and CloseClipboard every SetClipboardData adds its format to what the
// clipboard holds (EmptyClipboard first starts afresh); the direct forms replace everything.
//
// Registered formats (RegisterClipboardFormat) carry bytes: SetClipboardData takes a global block
// and keeps its whole contents, GetClipboardData gives a block holding them. On the system
// clipboard such a format travels under a MIME type of our own made from its name, so every
// window of the program, and another running copy that registers the same name, reads it.
#pragma once

#include "base/cstring.h"
#include "base/memhandle.h"
#include "base/types.h"
#include "ui/core/wnd.h"

#include <QImage>

#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;

using CLIPFORMAT = WORD;

// The id of a format named by the program: the same name (ASCII case aside) gives the same id for
// the whole process, the first one 0xC000 and the next ones upwards. 0 for a null or empty name,
// or when the ids up to 0xFFFF are spent.
UINT RegisterClipboardFormat(const char* lpszFormat);
// Copies a registered format's name (cut to cchMaxCount - 1 bytes, NUL-terminated) and returns its
// length; 0 for a standard or unknown format.
int GetClipboardFormatName(UINT format, char* lpszFormatName, int cchMaxCount);

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// CF_TEXT / CF_UNICODETEXT: data is an HGLOBAL with UTF-8 text; CF_BITMAP: an HBITMAP; a
// registered format: an HGLOBAL whose bytes are kept. Returns data, or null (the clipboard not open
// by this thread, or an unsupported or unregistered format; the block is then still the caller's).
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

// Whether a format was registered in this process.
bool IsRegisteredClipboardFormat(UINT format);
// Puts several formats on the clipboard at once in place of what it held: CF_TEXT and
// CF_UNICODETEXT take UTF-8 text, registered formats bytes. False (the clipboard unchanged) for
// an empty list or a format that is neither.
bool SetClipboardFormats(const std::vector<std::pair<UINT, std::string>>& formats);
// A text or registered format's data as SetClipboardFormats takes them; nothing when the
// clipboard lacks it or the format is neither.
std::optional<std::string> GetClipboardBytes(UINT format);
// A format's data in a new global block as the handle functions carry them (text with its
// terminating NUL, other bytes as they are), and back (text up to its first NUL; never read past
// the block; nothing for an invalid handle).
HGLOBAL BlockFromClipboardBytes(UINT format, const std::string& bytes);
std::optional<std::string> ClipboardBytesFromBlock(UINT format, HGLOBAL block);

}  // namespace orv
