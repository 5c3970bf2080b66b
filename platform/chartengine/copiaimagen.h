// Copies between the chart's images and the view: plain rows of pixels where both ends are
// colour surfaces that nothing records, a BitBlt otherwise (printer DCs, recorded DCs).
#pragma once

#include "base/geometry.h"

class CDC;

// Copies the rectangle rc (logical coordinates, the same in both DCs) from pOrigen to pDestino,
// within what pDestino may draw into.
void CopiarImagen(CDC* pDestino, CDC* pOrigen, const CRect& rc);
// Moves the pixels of the rectangle rc of a DC's surface by dx columns (rows of memory moved in
// place); the uncovered columns keep their old pixels.
void DesplazarPixeles(CDC* pDC, const CRect& rc, int dx);
