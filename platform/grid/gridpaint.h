// Painting helpers shared by the grid's windows: the button-face colours, raised and pressed
// faces, and filled polygons such as the arrows of buttons and headings.
#pragma once

#include "base/geometry.h"
#include "base/types.h"

class CDC;

namespace orv::grid {

inline constexpr COLORREF kButtonFace = RGB(212, 208, 200);
inline constexpr COLORREF kButtonLight = RGB(255, 255, 255);
inline constexpr COLORREF kButtonShadow = RGB(128, 128, 128);

// A button face filling `rect`, raised or pressed.
void DrawButtonFace(CDC* dc, const RECT& rect, bool pressed);
// A polygon filled and outlined in one colour.
void FillPolygon(CDC* dc, const POINT* points, int count, COLORREF colour);
// A small arrow centred in `rect` pointing up, down, left or right, `size` pixels from its tip to
// its base's middle.
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(CDC* dc, const RECT& rect, Arrow arrow, int size, COLORREF colour);

}  // namespace orv::grid
