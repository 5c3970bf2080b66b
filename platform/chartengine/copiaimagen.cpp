/*
 * Copies pixels row by row in memory, between two DC surfaces or within one, and leaves the work
 * to BitBlt where a DC does not pass Directo. On the direct path both functions lock the surfaces,
 * map the logical rectangle to surface pixels and cut it to the images before touching a row.
 */
#include "chartengine/copiaimagen.h"

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "ui/gdi/dc.h"
#include "ui/core/surface.h"

namespace {

// Where a logical point of a DC lies on its surface.
QPoint EnSuperficie(CDC* pDC, int x, int y) {
  const CPoint w = pDC->GetWindowOrg(), v = pDC->GetViewportOrg(), o = pDC->GetSurfaceOrigin();
  return QPoint(x - w.x + v.x + o.x, y - w.y + v.y + o.y);
}

// The row copies cast scan lines to QRgb, so the image must hold 32 bits per pixel.
bool Directo(CDC* pDC) {
  orv::Surface* s = pDC->GetSurface();
  return s != nullptr && !s->Monochrome() && pDC->GetRecorder() == nullptr && !pDC->IsPrinting() &&
         s->Image().depth() == 32;
}

}  // namespace

void CopiarImagen(CDC* pDestino, CDC* pOrigen, const CRect& rc) {
  if (rc.IsRectEmpty()) return;
  // One surface on both sides also goes to BitBlt: the lock below would take the same object
  // twice, and memcpy does not allow overlapping rows.
  if (!Directo(pDestino) || !Directo(pOrigen) || pDestino->GetSurface() == pOrigen->GetSurface()) {
    pDestino->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), pOrigen, rc.left, rc.top, SRCCOPY);
    return;
  }
  orv::Surface* sd = pDestino->GetSurface();
  orv::Surface* so = pOrigen->GetSurface();
  // Takes both locks without deadlock, even if another thread copies the opposite way.
  std::scoped_lock bloqueo(*sd, *so);
  QImage& destino = sd->Image();
  const QImage& origen = so->Image();
  const QPoint d0 = EnSuperficie(pDestino, rc.left, rc.top);
  const QPoint o0 = EnSuperficie(pOrigen, rc.left, rc.top);
  // The rectangle on the destination, cut to what it may draw into and to what the source has.
  QRegion zona = pDestino->DrawableRegion().intersected(QRect(d0, QSize(rc.Width(), rc.Height())));
  // d0 - o0 is where the source's pixel (0, 0) falls on the destination: with d0 = (50, 20) and o0
  // = (10, 0) that is (40, 20). The cut keeps every read inside the source.
  zona = zona.intersected(QRect(d0 - o0, origen.size())).intersected(destino.rect());
  for (const QRect& r : zona) {
    const int desplazX = o0.x() - d0.x(), desplazY = o0.y() - d0.y();
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* fila = reinterpret_cast<QRgb*>(destino.scanLine(y)) + r.left();
      const auto* fuente = reinterpret_cast<const QRgb*>(origen.constScanLine(y + desplazY)) + r.left() + desplazX;
      std::memcpy(fila, fuente, static_cast<std::size_t>(r.width()) * sizeof(QRgb));
    }
  }
}

void DesplazarPixeles(CDC* pDC, const CRect& rc, int dx) {
  if (dx == 0 || rc.IsRectEmpty() || std::abs(dx) >= rc.Width()) return;
  if (!Directo(pDC)) {
    if (dx < 0)
      pDC->BitBlt(rc.left, rc.top, rc.Width() + dx, rc.Height(), pDC, rc.left - dx, rc.top, SRCCOPY);
    else
      pDC->BitBlt(rc.left + dx, rc.top, rc.Width() - dx, rc.Height(), pDC, rc.left, rc.top, SRCCOPY);
    return;
  }
  orv::Surface* s = pDC->GetSurface();
  std::lock_guard<orv::Surface> bloqueo(*s);
  QImage& img = s->Image();
  const QRect r = QRect(EnSuperficie(pDC, rc.left, rc.top), QSize(rc.Width(), rc.Height())).intersected(img.rect());
  // The cut to the image may leave no more than dx columns; the subtraction below would then wrap
  // to a huge size.
  if (r.width() <= std::abs(dx)) return;
  const std::size_t n = static_cast<std::size_t>(r.width() - std::abs(dx)) * sizeof(QRgb);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    // Source and target overlap in the row, hence memmove. With 100 columns and dx = -3, 97
    // columns move left and the last 3 stay.
    auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
    if (dx < 0)
      std::memmove(fila + r.left(), fila + r.left() - dx, n);
    else
      std::memmove(fila + r.left() + dx, fila + r.left(), n);
  }
}
