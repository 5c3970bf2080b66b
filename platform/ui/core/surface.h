// The backing image that device contexts draw into.
//
// Every window owns a Surface; so does every bitmap. A Surface is a QImage (32 bits per pixel,
// RGB32 or ARGB32_Premultiplied) plus a recursive mutex: every drawing call of CDC takes the lock
// for its whole duration, so a worker thread may paint into a window's surface while the GUI thread
// blits it (the blit takes the same lock, or copies a Snapshot).
//
// A monochrome surface (a 1-bpp bitmap) keeps 32-bit pixels that are only ever black or white;
// Monochrome() tells the drawing code to map every colour to one of the two.
#pragma once

#include <QImage>
#include <QRegion>

#include <mutex>

#include "base/geometry.h"
#include "base/types.h"

namespace orv {

class Surface {
public:
  // An empty (0 x 0) colour surface.
  Surface() = default;
  // A surface of the given size filled with `fill` (0x00BBGGRR). `alpha` selects
  // ARGB32_Premultiplied instead of RGB32. Sizes below 0 count as 0.
  Surface(int width, int height, COLORREF fill = 0xFFFFFF, bool alpha = false);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // BasicLockable, so std::lock_guard<orv::Surface> and std::scoped_lock work.
  void lock() const { m_mutex.lock(); }
  void unlock() const { m_mutex.unlock(); }
  bool try_lock() const { return m_mutex.try_lock(); }
  std::recursive_mutex& Mutex() const { return m_mutex; }

  // The image itself. Hold the lock while using it.
  QImage& Image() { return m_image; }
  const QImage& Image() const { return m_image; }
  // A copy of the image taken under the lock (cheap: QImage is shared until written).
  QImage Snapshot() const;

  int Width() const;
  int Height() const;
  CSize Size() const { return CSize(Width(), Height()); }
  bool IsNull() const;

  // Changes the size keeping the content at the top left; new area is filled with `fill`.
  // Returns false (and leaves the surface as it was) when the image cannot be allocated.
  bool Resize(int width, int height, COLORREF fill = 0xFFFFFF);
  // Replaces the image (converted to RGB32 unless it has an alpha channel).
  void SetImage(const QImage& image);
  void Fill(COLORREF colour);

  bool Monochrome() const { return m_monochrome; }
  // Marks the surface as monochrome and maps its pixels to black or white.
  void SetMonochrome(bool mono);
  // Bits per pixel as reported to the system's code: 1 or 32.
  int BitsPerPixel() const { return m_monochrome ? 1 : 32; }

  // The pixel at (x, y) as 0x00BBGGRR, or CLR_INVALID outside the image.
  COLORREF Pixel(int x, int y) const;

private:
  mutable std::recursive_mutex m_mutex;
  QImage m_image;
  bool m_monochrome = false;
};

// Colour conversions between COLORREF (0x00BBGGRR) and QRgb (0xAARRGGBB, opaque).
inline QRgb ToQRgb(COLORREF c) {
  return 0xFF000000u | (static_cast<QRgb>(GetRValue(c)) << 16) | (static_cast<QRgb>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// The largest number of pixels a surface may hold (a guard against absurd sizes read from files).
inline constexpr long long kMaxSurfacePixels = 1LL << 28;

// The screen size that device capabilities report for window DCs (HORZRES/VERTRES). The window
// layer sets it from the primary screen; tests may set it by hand. Default 1920 x 1080.
CSize ScreenSize();
void SetScreenSize(CSize size);

// Writes the image as PNG. Returns false on an I/O error (errno-free: the reason is lost, callers
// report the path).
bool SaveImagePng(const QImage& image, const char* path);
bool SaveImagePng(const Surface& surface, const char* path);

}  // namespace orv
