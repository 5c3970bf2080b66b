/*
 * Gives the program the Win32 clipboard calls on top of Qt's clipboard and a store of its own.
 * Writers put the content in the store and, on the GUI thread, in Qt's clipboard too; readers ask
 * Qt on the GUI thread and the store elsewhere. The Win32 calls add the opening rule: a thread
 * must hold the clipboard through OpenClipboard before it may empty, set or get data. The store
 * also owns the handles that GetClipboardData gives out.
 */
#include "ui/clipboard.h"

#include "ui/gdi.h"
#include "ui/surface.h"

#include "ui/qtapp.h"
#include "ui/qtwindow.h"
#include "ui/syserror.h"

#include "base/sync.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace orv {
namespace {

// The lock guards every field. Text and image exclude each other, since setting one clears the
// other.
struct Store {
  std::mutex lock;
  std::optional<std::string> text;
  QImage image;
  HGLOBAL textBlock = nullptr;  // the block handed out by GetClipboardData(CF_TEXT)
  std::unique_ptr<CBitmap> bitmap;  // the bitmap handed out by GetClipboardData(CF_BITMAP)
  // The thread that has the clipboard open; 0 while it is closed.
  DWORD openBy = 0;
  HWND owner = nullptr;
};

Store& S() {
  // Never deleted, so it stays usable for calls made while the program shuts down.
  static auto* s = new Store;
  return *s;
}

// QClipboard may be used only from the GUI thread.
bool UseQt() { return IsGuiThread() && QGuiApplication::clipboard() != nullptr; }

// The caller holds s.lock. Handles given out earlier by GetClipboardData are invalid after this,
// the bitmap's as well as the text block's.
void FreeTextBlockLocked(Store& s) {
  if (s.textBlock) {
    GlobalFree(s.textBlock);
    s.textBlock = nullptr;
  }
  s.bitmap.reset();
}

}  // namespace

bool SetClipboardText(const std::string& text) {
  {
    std::lock_guard lk(S().lock);
    S().text = text;
    S().image = QImage();
    FreeTextBlockLocked(S());
  }
  // Called with the lock released: Qt signals the change, and a handler that reads the clipboard
  // through these functions could otherwise wait for a lock its own thread holds.
  if (UseQt()) QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return true;
}

std::optional<std::string> GetClipboardText() {
  // On the GUI thread Qt's answer is final, so text copied in another program is found, and text
  // replaced there is not brought back from the store.
  if (UseQt()) {
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (m && m->hasText()) return m->text().toStdString();
    return std::nullopt;
  }
  std::lock_guard lk(S().lock);
  return S().text;
}

bool SetClipboardImage(const QImage& image) {
  // Refused before anything changes, so the earlier content stays.
  if (image.isNull()) return false;
  {
    std::lock_guard lk(S().lock);
    S().image = image;
    S().text.reset();
    FreeTextBlockLocked(S());
  }
  if (UseQt()) QGuiApplication::clipboard()->setImage(image);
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

}  // namespace orv

BOOL OpenClipboard(HWND owner) {
  auto& s = orv::S();
  std::lock_guard lk(s.lock);
  // The same thread may open it again, which only changes the owner; another thread is refused
  // until CloseClipboard.
  if (s.openBy != 0 && s.openBy != GetCurrentThreadId()) return FALSE;
  s.openBy = GetCurrentThreadId();
  s.owner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = orv::S();
  std::lock_guard lk(s.lock);
  // Also fails while the clipboard is closed, since 0 is no thread's id.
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
    orv::FreeTextBlockLocked(s);
  }
  if (orv::UseQt()) QGuiApplication::clipboard()->clear();
  return TRUE;
}

void* SetClipboardData(UINT format, void* data) {
  {
    // The lock covers just this check, because the setters called below take it themselves and the
    // mutex is not recursive.
    std::lock_guard lk(orv::S().lock);
    if (orv::S().openBy != GetCurrentThreadId()) return nullptr;
  }
  if (format == CF_BITMAP) {
    CBitmap* bitmap = CBitmap::FromHandle(static_cast<HBITMAP>(data));
    orv::Surface* surface = bitmap ? bitmap->GetSurface() : nullptr;
    if (!surface) return nullptr;
    // The picture is copied before the handle is deleted. On a failure the handle is not touched
    // and still belongs to the caller.
    const QImage image = surface->Snapshot();
    if (!orv::SetClipboardImage(image)) return nullptr;
    DeleteObject(static_cast<HBITMAP>(data));  // the clipboard owns the bitmap from now on
    return data;
  }
  if (format != CF_TEXT && format != CF_UNICODETEXT) return nullptr;
  HGLOBAL h = static_cast<HGLOBAL>(data);
  const char* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return nullptr;
  const std::size_t size = GlobalSize(h);
  const std::string text(p, strnlen(p, size));  // never reads past the block
  GlobalUnlock(h);
  orv::SetClipboardText(text);
  GlobalFree(h);  // the clipboard owns the block from now on; the text is kept as a copy
  // Returned only as a sign of success; the block is already freed and must not be used through
  // it.
  return data;
}

// The handle returned belongs to the store: the caller must not free it, and it lasts until the
// next successful call here or the next change of content made through these functions.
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
    HBITMAP h = *bitmap;
    // Taken only now, since GetClipboardImage locks for itself. Moving the unique_ptr leaves the
    // CBitmap where it is, so h stays valid.
    std::lock_guard lk(orv::S().lock);
    orv::FreeTextBlockLocked(orv::S());
    orv::S().bitmap = std::move(bitmap);
    return h;
  }
  if (format != CF_TEXT && format != CF_UNICODETEXT) return nullptr;
  const std::optional<std::string> text = orv::GetClipboardText();
  if (!text) return nullptr;
  // One byte more for the closing zero: "abc" needs 4.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text->size() + 1);
  if (!h) return nullptr;
  char* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, text->c_str(), text->size() + 1);
  GlobalUnlock(h);
  std::lock_guard lk(orv::S().lock);
  orv::FreeTextBlockLocked(orv::S());
  orv::S().textBlock = h;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  // Asks about the content alone, so the clipboard need not be open.
  if (format == CF_TEXT || format == CF_UNICODETEXT) return orv::GetClipboardText().has_value() ? TRUE : FALSE;
  if (format == CF_BITMAP || format == CF_DIB) return orv::GetClipboardImage().isNull() ? FALSE : TRUE;
  return FALSE;
}

HWND GetClipboardOwner() {
  std::lock_guard lk(orv::S().lock);
  // The window of the last successful OpenClipboard; closing does not reset it.
  return orv::S().owner;
}
