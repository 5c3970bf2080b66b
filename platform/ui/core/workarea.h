// The part of the screen that windows may cover.
#pragma once

#include "base/geometry.h"

namespace orv {

// The work area in screen coordinates: the primary screen less the desktop's panels, as the
// desktop tells it now (the whole screen size when there is no screen). SetWorkArea puts a fixed
// one in its place (tests); an empty rectangle asks the desktop again.
CRect WorkArea();
void SetWorkArea(const CRect& area);

// Where a window of rectangle r goes to lie inside the work area, moved as little as it can: its
// top-left corner (the work area's top-left corner for a window larger than it).
CPoint InsideWorkArea(const CRect& r);

}  // namespace orv
