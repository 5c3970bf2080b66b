/*
 * Keeps a mutex-guarded 32-bit image and a packed screen size, and writes images out as PNG.
 * Resize and SetImage prepare the new picture apart and move it into m_image at the end, so a
 * failed Resize leaves the old one in place. Once m_monochrome is set, Fill, Resize and SetImage
 * reduce colours to black or white by the same threshold that SetMonochrome applies to existing
 * pixels.
 */
#include "ui/core/surface.h"

#include <QPainter>

#include <atomic>

namespace orv {

namespace {

// Height in the upper 32 bits, width in the lower, so one atomic load yields a matching pair.
std::atomic<long long> g_screenSize{(1080LL << 32) | 1920};

bool SizeAllowed(int w, int h) { return w >= 0 && h >= 0 && static_cast<long long>(w) * h <= kMaxSurfacePixels; }

}  // namespace

Surface::Surface(int width, int height, COLORREF fill, bool alpha) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A zero or too large size leaves m_image null; the caller can tell by IsNull.
  if (!SizeAllowed(width, height) || width == 0 || height == 0) return;
  m_image = QImage(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (!m_image.isNull()) m_image.fill(ToQRgb(fill));
}

QImage Surface::Snapshot() const {
  std::lock_guard lock(m_mutex);
  return m_image;
}

int Surface::Width() const {
  std::lock_guard lock(m_mutex);
  return m_image.width();
}

int Surface::Height() const {
  std::lock_guard lock(m_mutex);
  return m_image.height();
}

bool Surface::IsNull() const {
  std::lock_guard lock(m_mutex);
  return m_image.isNull();
}

bool Surface::Resize(int width, int height, COLORREF fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (!SizeAllowed(width, height)) return false;
  std::lock_guard lock(m_mutex);
  if (width == m_image.width() && height == m_image.height()) return true;
  if (width == 0 || height == 0) {
    m_image = QImage();
    return true;
  }
  // A null image has no format to carry over, so growing from empty gives RGB32.
  QImage::Format format = m_image.isNull() ? QImage::Format_RGB32 : m_image.format();
  QImage next(width, height, format);
  if (next.isNull()) return false;
  if (m_monochrome) {
    // The sum runs from 0 to 765: grey 128 gives 384 and turns white, grey 127 gives 381 and turns
    // black.
    const COLORREF mono = (GetRValue(fill) + GetGValue(fill) + GetBValue(fill)) >= 384 ? 0xFFFFFF : 0;
    next.fill(ToQRgb(mono));
  } else {
    next.fill(ToQRgb(fill));
  }
  if (!m_image.isNull()) {
    const int w = std::min(width, m_image.width());
    const int h = std::min(height, m_image.height());
    const int bytes = w * 4;
    // Copies the overlap row by row: going from 100 x 50 to 80 x 60 copies 50 rows of 320 bytes.
    for (int y = 0; y < h; ++y) std::memcpy(next.scanLine(y), m_image.constScanLine(y), bytes);
  }
  m_image = std::move(next);
  return true;
}

void Surface::SetImage(const QImage& image) {
  QImage converted = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                             : image.convertToFormat(QImage::Format_RGB32);
  std::lock_guard lock(m_mutex);
  m_image = std::move(converted);
  // SetMonochrome locks m_mutex again, which works because the mutex is recursive.
  if (m_monochrome) SetMonochrome(true);
}

void Surface::Fill(COLORREF colour) {
  std::lock_guard lock(m_mutex);
  if (m_monochrome) colour = (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) >= 384 ? 0xFFFFFF : 0;
  if (!m_image.isNull()) m_image.fill(ToQRgb(colour));
}

void Surface::SetMonochrome(bool mono) {
  std::lock_guard lock(m_mutex);
  m_monochrome = mono;
  if (!mono || m_image.isNull()) return;
  for (int y = 0; y < m_image.height(); ++y) {
    // scanLine detaches shared pixels, so an earlier Snapshot keeps its colours.
    auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
    for (int x = 0; x < m_image.width(); ++x) {
      const QRgb p = line[x];
      line[x] = (qRed(p) + qGreen(p) + qBlue(p)) >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
}

COLORREF Surface::Pixel(int x, int y) const {
  std::lock_guard lock(m_mutex);
  if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) return CLR_INVALID;
  return FromQRgb(reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x]);
}

CSize ScreenSize() {
  const long long v = g_screenSize.load();
  return CSize(static_cast<int>(v & 0xFFFFFFFF), static_cast<int>(v >> 32));
}

void SetScreenSize(CSize size) {
  // The unsigned cast stops a negative cx from spreading sign bits over the height.
  g_screenSize.store((static_cast<long long>(size.cy) << 32) | static_cast<unsigned>(size.cx));
}

bool SaveImagePng(const QImage& image, const char* path) {
  if (image.isNull() || path == nullptr) return false;
  return image.save(QString::fromUtf8(path), "PNG");
}

// Encoding works on a snapshot, so the surface is not locked during the disk write.
bool SaveImagePng(const Surface& surface, const char* path) { return SaveImagePng(surface.Snapshot(), path); }

}  // namespace orv
