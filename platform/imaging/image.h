// CImage: a picture held as a bitmap, drawn into a device context at any size.
//
// The image works on a bitmap it is given (Attach, or the constructor from a CBitmap) and never
// owns it: the bitmap's owner keeps it alive while the image draws it. Stretch copies a part of
// the picture (the source rectangle) onto a rectangle of the DC, scaled by the window layer's
// StretchBlt (nearest pixel, or smooth in the DC's HALFTONE mode). A source width or height of -1
// means "to the picture's right (bottom) edge", so (0, 0, -1, -1) is the whole picture.
#pragma once

#include "base/types.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

class CDC;

class CImage {
public:
  CImage() = default;
  explicit CImage(CBitmap* bitmap) { Attach(bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr); }

  void Attach(HBITMAP bitmap) { m_hBitmap = bitmap; }
  HBITMAP Detach();
  // True without a bitmap, or when its handle was deleted.
  bool IsNull() const;
  // The picture's size (0 for a null image).
  int GetWidth() const;
  int GetHeight() const;
  operator HBITMAP() const { return m_hBitmap; }

  // Draws the source rectangle (sx, sy, sw, sh) of the picture over (x, y, w, h) of the DC,
  // scaled; SRCCOPY unless told. A source size of -1 reaches the picture's edge. FALSE for a null
  // image or DC, an empty rectangle, or a source that lies outside the picture (it is clipped to
  // the picture otherwise).
  BOOL Stretch(CDC* dc, int x, int y, int w, int h, int sx = 0, int sy = 0, int sw = -1, int sh = -1,
               DWORD rop = SRCCOPY) const;
  // The whole picture at its own size.
  BOOL Draw(CDC* dc, int x, int y) const;

private:
  HBITMAP m_hBitmap = nullptr;
};
