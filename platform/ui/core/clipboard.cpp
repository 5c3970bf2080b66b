/*
 * Holds the clipboard's contents in one process-wide Store and mirrors them to Qt's clipboard when
 * the caller runs on the GUI thread. Writers change the Store under its lock, free whatever handle
 * was given out earlier, and then call Publish, which sends the contents as one set. Readers on
 * the GUI thread ask Qt and so see what other programs copied, while other threads read the Store.
 * The handle functions build on the direct forms, and reading, writing or emptying through them
 * needs OpenClipboard first on the same thread. Names of registered formats live in a separate
 * table with its own lock.
 */
#include "ui/core/clipboard.h"

#include "ui/gdi/gdi.h"
#include "ui/core/surface.h"

#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/syserror.h"

#include "base/sync.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace orv {
namespace {

// The lock guards every field and is not recursive. Functions ending in Locked expect the caller
// to hold it, while Publish takes it itself and must be called after it is released.
struct Store {
  std::mutex lock;
  // Unset means there is no text; an empty string still counts as text, so Publish sends it
  // instead of clearing.
  std::optional<std::string> text;
  QImage image;
  std::map<UINT, std::string> registered;  // the bytes of registered formats
  HGLOBAL textBlock = nullptr;             // the block handed out by GetClipboardData (text or a registered format)
  std::unique_ptr<CBitmap> bitmap;         // the bitmap handed out by GetClipboardData(CF_BITMAP)
  // The id of the thread that has the clipboard open, 0 when none has.
  DWORD openBy = 0;
  // The window given to the last successful OpenClipboard; closing or emptying the clipboard
  // leaves it set.
  HWND owner = nullptr;
};

// Allocated once and never deleted, so code that runs during static destruction can still use it.
Store& S() {
  static auto* s = new Store;
  return *s;
}

// The names of registered formats: format 0xC000 + i is names[i].
struct FormatNames {
  // Guards both containers, which grow together. Nothing is ever removed, so an index into names,
  // and with it the format id, stays valid for the life of the process.
  std::mutex lock;
  std::vector<std::string> names;
  std::unordered_map<std::string, UINT> byKey;  // ASCII-lower-case name -> format
};

FormatNames& Names() {
  static auto* n = new FormatNames;
  return *n;
}

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

// Folds only A to Z and leaves other bytes alone, so UTF-8 sequences survive and the result does
// not depend on the locale.
std::string KeyOfName(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

// The MIME type a registered format travels under on the system clipboard (empty for any other
// format): our prefix and the name in lower case, bytes outside letters, digits, '-', '.' and '_'
// written as %XX.
QString MimeOf(UINT format) {
  std::string key;
  {
    FormatNames& n = Names();
    std::lock_guard lk(n.lock);
    if (format < kFirstRegistered || format - kFirstRegistered >= n.names.size()) return QString();
    // The folded name is used so that two running copies that spell the name in different case
    // still arrive at the same MIME type.
    key = KeyOfName(n.names[format - kFirstRegistered]);
  }
  std::string mime = "application/x-orvantis-";
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 0x7F, where a signed char could
  // give a negative index. The name "My Data" ends up as "my%20data".
  for (unsigned char c : key) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_') {
      mime += static_cast<char>(c);
    } else {
      mime += '%';
      mime += kHex[c >> 4];
      mime += kHex[c & 0xF];
    }
  }
  return QString::fromLatin1(mime.data(), static_cast<qsizetype>(mime.size()));
}

// False away from the GUI thread, where QClipboard must not be used; callers then work on the
// Store alone.
bool UseQt() { return IsGuiThread() && QGuiApplication::clipboard() != nullptr; }

// Frees the block and the bitmap alike, so every handle GetClipboardData returned earlier becomes
// invalid. The caller holds s.lock.
void FreeTextBlockLocked(Store& s) {
  if (s.textBlock) {
    GlobalFree(s.textBlock);
    s.textBlock = nullptr;
  }
  s.bitmap.reset();
}

// Hands out a block that stays the clipboard's until the next call that hands out or changes.
void KeepHandedOutLocked(Store& s, HGLOBAL block) {
  FreeTextBlockLocked(s);
  s.textBlock = block;
}

// Puts what the store holds on the system clipboard, as one set of formats.
void Publish() {
  // A change made on another thread stays in the Store; if nothing replaces it first, the next
  // Publish on the GUI thread sends it along.
  if (!UseQt()) return;
  std::optional<std::string> text;
  QImage image;
  std::map<UINT, std::string> registered;
  {
    // The contents are copied here and sent after the lock is released, because Qt's change signal
    // can run handlers that read the clipboard and take this lock again.
    std::lock_guard lk(S().lock);
    text = S().text;
    image = S().image;
    registered = S().registered;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!text && image.isNull() && registered.empty()) {
    clipboard->clear();
    return;
  }
  auto* mime = new QMimeData;
  if (text) mime->setText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
  if (!image.isNull()) mime->setImageData(image);
  for (const auto& [format, bytes] : registered) {
    mime->setData(MimeOf(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  clipboard->setMimeData(mime);  // the clipboard owns it
}

}  // namespace

bool SetClipboardText(const std::string& text) {
  {
    std::lock_guard lk(S().lock);
    S().text = text;
    S().image = QImage();
    S().registered.clear();
    FreeTextBlockLocked(S());
  }
  Publish();
  return true;
}

std::optional<std::string> GetClipboardText() {
  // On the GUI thread Qt's answer is final: when the system clipboard has no text, the Store is
  // not consulted.
  if (UseQt()) {
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (m && m->hasText()) return m->text().toStdString();
    return std::nullopt;
  }
  std::lock_guard lk(S().lock);
  return S().text;
}

bool SetClipboardImage(const QImage& image) {
  // Refused before anything changes, so a null image cannot wipe the present contents.
  if (image.isNull()) return false;
  {
    std::lock_guard lk(S().lock);
    S().image = image;
    S().text.reset();
    S().registered.clear();
    FreeTextBlockLocked(S());
  }
  Publish();
  return true;
}

QImage GetClipboardImage() {
  if (UseQt()) return QGuiApplication::clipboard()->image();
  std::lock_guard lk(S().lock);
  return S().image;
}

bool CopyWindowToClipboard(HWND hwnd) {
  const QImage img = ComposeWindowImage(hwnd);
  return !img.isNull() && SetClipboardImage(img);
}

bool IsRegisteredClipboardFormat(UINT format) {
  FormatNames& n = Names();
  std::lock_guard lk(n.lock);
  return format >= kFirstRegistered && format - kFirstRegistered < n.names.size();
}

bool SetClipboardFormats(const std::vector<std::pair<UINT, std::string>>& formats) {
  if (formats.empty()) return false;
  // The whole list is checked before the Store is touched, so one bad format leaves the clipboard
  // as it was.
  for (const auto& [format, bytes] : formats) {
    if (!IsTextFormat(format) && !IsRegisteredClipboardFormat(format)) return false;
  }
  {
    std::lock_guard lk(S().lock);
    S().text.reset();
    S().image = QImage();
    S().registered.clear();
    FreeTextBlockLocked(S());
    // Both text formats share one slot, so when the list holds CF_TEXT and CF_UNICODETEXT the
    // later one wins, as it does for a repeated registered format.
    for (const auto& [format, bytes] : formats) {
      if (IsTextFormat(format))
        S().text = std::string(bytes.c_str());  // text ends at its first NUL
      else
        S().registered[format] = bytes;
    }
  }
  Publish();
  return true;
}

std::optional<std::string> GetClipboardBytes(UINT format) {
  if (IsTextFormat(format)) return GetClipboardText();
  if (!IsRegisteredClipboardFormat(format)) return std::nullopt;
  if (UseQt()) {
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    const QString mime = MimeOf(format);
    if (!m || !m->hasFormat(mime)) return std::nullopt;
    const QByteArray data = m->data(mime);
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
  }
  std::lock_guard lk(S().lock);
  const auto it = S().registered.find(format);
  if (it == S().registered.end()) return std::nullopt;
  return it->second;
}

HGLOBAL BlockFromClipboardBytes(UINT format, const std::string& bytes) {
  const bool text = IsTextFormat(format);
  // Text is measured to its first NUL plus one byte for the terminator: "abc" takes 4 bytes and
  // empty text takes 1. A registered format keeps its exact size, which may be 0.
  const std::size_t size = text ? std::strlen(bytes.c_str()) + 1 : bytes.size();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return nullptr;
  if (size > 0) {
    char* p = static_cast<char*>(GlobalLock(h));
    std::memcpy(p, bytes.data(), text ? size - 1 : size);
    if (text) p[size - 1] = '\0';
    GlobalUnlock(h);
  }
  return h;
}

std::optional<std::string> ClipboardBytesFromBlock(UINT format, HGLOBAL block) {
  // Only an invalid handle gives no value; a valid block that is empty gives an empty string.
  if (GlobalFlags(block) & GMEM_INVALID_HANDLE) return std::nullopt;
  const std::size_t size = GlobalSize(block);
  const char* p = static_cast<const char*>(GlobalLock(block));
  std::string bytes;
  if (p)
    bytes = IsTextFormat(format) ? std::string(p, strnlen(p, size)) : std::string(p, size);  // never past the block
  GlobalUnlock(block);
  return bytes;
}

}  // namespace orv

BOOL OpenClipboard(HWND owner) {
  auto& s = orv::S();
  std::lock_guard lk(s.lock);
  // The same thread may open again, which replaces the owner. Opens are not counted, so a single
  // CloseClipboard ends them all.
  if (s.openBy != 0 && s.openBy != GetCurrentThreadId()) return FALSE;
  s.openBy = GetCurrentThreadId();
  s.owner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = orv::S();
  std::lock_guard lk(s.lock);
  // Handles from GetClipboardData are not freed on closing; they last until the next hand-out or
  // change.
  if (s.openBy != GetCurrentThreadId()) return FALSE;
  s.openBy = 0;
  return TRUE;
}

BOOL EmptyClipboard() {
  {
    auto& s = orv::S();
    std::lock_guard lk(s.lock);
    if (s.openBy != GetCurrentThreadId()) return FALSE;
    s.text.reset();
    s.image = QImage();
    s.registered.clear();
    orv::FreeTextBlockLocked(s);
  }
  if (orv::UseQt()) QGuiApplication::clipboard()->clear();
  return TRUE;
}

void* SetClipboardData(UINT format, void* data) {
  {
    // The lock covers only this check because the steps below take it again. Until this thread
    // closes, openBy keeps other threads from opening, but the direct forms do not look at it.
    std::lock_guard lk(orv::S().lock);
    if (orv::S().openBy != GetCurrentThreadId()) return nullptr;
  }
  if (format == CF_BITMAP) {
    CBitmap* bitmap = CBitmap::FromHandle(static_cast<HBITMAP>(data));
    orv::Surface* surface = bitmap ? bitmap->GetSurface() : nullptr;
    if (!surface) return nullptr;
    // The picture has to be taken while the bitmap still exists. Every null return up to here
    // leaves the Store unchanged and the bitmap with the caller.
    const QImage image = surface->Snapshot();
    if (image.isNull()) return nullptr;
    {
      std::lock_guard lk(orv::S().lock);
      orv::S().image = image;
      orv::FreeTextBlockLocked(orv::S());
    }
    orv::Publish();
    DeleteObject(static_cast<HBITMAP>(data));  // the clipboard owns the bitmap from now on
    return data;
  }
  if (!orv::IsTextFormat(format) && !orv::IsRegisteredClipboardFormat(format)) return nullptr;
  HGLOBAL h = static_cast<HGLOBAL>(data);
  std::optional<std::string> bytes = orv::ClipboardBytesFromBlock(format, h);
  if (!bytes) return nullptr;
  {
    std::lock_guard lk(orv::S().lock);
    if (orv::IsTextFormat(format))
      orv::S().text = std::move(*bytes);
    else
      orv::S().registered[format] = std::move(*bytes);
    orv::FreeTextBlockLocked(orv::S());
  }
  orv::Publish();
  GlobalFree(h);  // the clipboard owns the block from now on; its contents are kept as a copy
  // The value only signals success; the block behind it has just been freed and must not be used
  // again.
  return data;
}

void* GetClipboardData(UINT format) {
  {
    std::lock_guard lk(orv::S().lock);
    if (orv::S().openBy != GetCurrentThreadId()) return nullptr;
  }
  if (format == CF_BITMAP) {
    const QImage image = orv::GetClipboardImage();
    if (image.isNull()) return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateFromImage(image)) return nullptr;
    // The handle is read before the move below, which leaves the local pointer empty.
    HBITMAP h = *bitmap;
    std::lock_guard lk(orv::S().lock);
    // Only one handed-out handle is alive at a time, so asking for the bitmap also invalidates a
    // text block obtained before it.
    orv::FreeTextBlockLocked(orv::S());
    orv::S().bitmap = std::move(bitmap);
    return h;
  }
  const std::optional<std::string> bytes = orv::GetClipboardBytes(format);
  if (!bytes) return nullptr;
  HGLOBAL h = orv::BlockFromClipboardBytes(format, *bytes);
  if (!h) return nullptr;
  std::lock_guard lk(orv::S().lock);
  orv::KeepHandedOutLocked(orv::S(), h);
  return h;
}

// Fetches the data itself to answer, and works without OpenClipboard.
BOOL IsClipboardFormatAvailable(UINT format) {
  if (format == CF_BITMAP || format == CF_DIB) return orv::GetClipboardImage().isNull() ? FALSE : TRUE;
  return orv::GetClipboardBytes(format).has_value() ? TRUE : FALSE;
}

UINT RegisterClipboardFormat(const char* lpszFormat) {
  if (!lpszFormat || !*lpszFormat) return 0;
  orv::FormatNames& n = orv::Names();
  std::lock_guard lk(n.lock);
  std::string key = orv::KeyOfName(lpszFormat);
  if (const auto it = n.byKey.find(key); it != n.byKey.end()) return it->second;
  // The difference is 0x3FFF, so 16384 names fit: with 16383 present the next one gets 0xFFFF, and
  // after that the result is 0.
  if (n.names.size() > orv::kLastRegistered - orv::kFirstRegistered) return 0;
  // The id is derived from the index the name is about to take, so this must come before the
  // append. The first spelling is the one kept; later ones differing only in case get the same id.
  const UINT format = orv::kFirstRegistered + static_cast<UINT>(n.names.size());
  n.names.emplace_back(lpszFormat);
  n.byKey.emplace(std::move(key), format);
  return format;
}

int GetClipboardFormatName(UINT format, char* lpszFormatName, int cchMaxCount) {
  if (!lpszFormatName || cchMaxCount <= 0) return 0;
  orv::FormatNames& n = orv::Names();
  std::lock_guard lk(n.lock);
  if (format < orv::kFirstRegistered || format - orv::kFirstRegistered >= n.names.size()) return 0;
  const std::string& name = n.names[format - orv::kFirstRegistered];
  std::size_t count = std::min(name.size(), static_cast<std::size_t>(cchMaxCount - 1));
  // Steps back so that the cut never splits a UTF-8 character. For the bytes 61 C3 B1 6F and
  // cchMaxCount 3, count starts at 2, where B1 is a tail byte, and drops to 1, leaving "a". A name
  // that fits whole skips the loop.
  while (count > 0 && count < name.size() && (static_cast<unsigned char>(name[count]) & 0xC0) == 0x80)
    --count;  // a character's tail
  std::memcpy(lpszFormatName, name.data(), count);
  lpszFormatName[count] = '\0';
  return static_cast<int>(count);
}

HWND GetClipboardOwner() {
  std::lock_guard lk(orv::S().lock);
  return orv::S().owner;
}
