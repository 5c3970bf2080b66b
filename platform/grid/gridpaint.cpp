// Painting helpers shared by the grid's windows.
#include "grid/gridpaint.h"

#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

namespace orv::grid {

// Draws the simple shapes of the grid's controls straight onto a caller's DC. A face is a solid
// fill with a one-pixel edge: light and shadow when raised, shadow all round when pressed.
// DrawArrow works out a triangle and hands it to FillPolygon.
void DrawButtonFace(CDC* dc, const RECT& rect, bool pressed) {
  dc->FillSolidRect(&rect, kButtonFace);
  if (pressed)
    dc->Draw3dRect(&rect, kButtonShadow, kButtonShadow);
  else
    dc->Draw3dRect(&rect, kButtonLight, kButtonShadow);
}

void FillPolygon(CDC* dc, const POINT* points, int count, COLORREF colour) {
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Polygon(points, count);
  // The old objects go back before `pen` and `brush` are destroyed, since a GDI object must not be
  // deleted while selected into a DC.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void DrawArrow(CDC* dc, const RECT& rect, Arrow arrow, int size, COLORREF colour) {
  const CPoint c = CRect(rect).CenterPoint();
  // `s` is half the base's width and `h` half the height. For Up with size 4 centred on (10, 10),
  // the base runs from (6, 12) to (14, 12) and the tip is at (10, 7).
  const int s = size, h = size / 2;
  POINT pts[3];
  switch (arrow) {
    case Arrow::Up: pts[0] = {c.x - s, c.y + h}; pts[1] = {c.x + s, c.y + h}; pts[2] = {c.x, c.y - h - 1}; break;
    case Arrow::Down: pts[0] = {c.x - s, c.y - h}; pts[1] = {c.x + s, c.y - h}; pts[2] = {c.x, c.y + h + 1}; break;
    case Arrow::Left: pts[0] = {c.x + h, c.y - s}; pts[1] = {c.x + h, c.y + s}; pts[2] = {c.x - h - 1, c.y}; break;
    case Arrow::Right: pts[0] = {c.x - h, c.y - s}; pts[1] = {c.x - h, c.y + s}; pts[2] = {c.x + h + 1, c.y}; break;
  }
  FillPolygon(dc, pts, 3, colour);
}

}  // namespace orv::grid
