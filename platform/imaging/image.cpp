/*
 * Asks the bitmap handle for the picture's size on each call instead of storing it, so a handle
 * deleted by its owner turns the image null, and Draw goes through the checks of Stretch.
 */
#include "imaging/image.h"

#include <algorithm>

namespace {

bool Size(HBITMAP h, BITMAP& bm) {
  if (!h) return false;
  CBitmap* b = CBitmap::FromHandle(h);
  return b && b->GetBitmap(&bm) != 0 && bm.bmWidth > 0 && bm.bmHeight > 0;
}

}  // namespace

HBITMAP CImage::Detach() {
  HBITMAP h = m_hBitmap;
  m_hBitmap = nullptr;
  return h;
}

bool CImage::IsNull() const {
  BITMAP bm{};
  return !Size(m_hBitmap, bm);
}

int CImage::GetWidth() const {
  BITMAP bm{};
  return Size(m_hBitmap, bm) ? static_cast<int>(bm.bmWidth) : 0;
}

int CImage::GetHeight() const {
  BITMAP bm{};
  return Size(m_hBitmap, bm) ? static_cast<int>(bm.bmHeight) : 0;
}

BOOL CImage::Stretch(CDC* dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, DWORD rop) const {
  BITMAP bm{};
  if (!dc || !dc->GetSafeHdc() || !Size(m_hBitmap, bm) || w <= 0 || h <= 0) return FALSE;
  const int ancho = static_cast<int>(bm.bmWidth);
  const int alto = static_cast<int>(bm.bmHeight);
  if (sx < 0 || sy < 0 || sx >= ancho || sy >= alto) return FALSE;
  if (sw == -1) sw = ancho - sx;
  if (sh == -1) sh = alto - sy;
  if (sw <= 0 || sh <= 0) return FALSE;
  // A source that runs over the edge is cut while w and h stay: in a 4 pixel wide picture, sx 3
  // with sw 4 spreads one column over all of w.
  sw = std::min(sw, ancho - sx);
  sh = std::min(sh, alto - sy);

  CDC memoria;
  if (!memoria.CreateCompatibleDC(dc)) return FALSE;
  CBitmap* anterior = memoria.SelectObject(CBitmap::FromHandle(m_hBitmap));
  const BOOL ok = dc->StretchBlt(x, y, w, h, &memoria, sx, sy, sw, sh, rop);
  // The bitmap must leave memoria before that DC goes, since it belongs to someone else.
  memoria.SelectObject(anterior);
  return ok;
}

BOOL CImage::Draw(CDC* dc, int x, int y) const { return Stretch(dc, x, y, GetWidth(), GetHeight()); }
