// The built-in calculation classes of this build: the factory table (fabricacalculos.h) over the
// classes of the indicator and statistics libraries.
#pragma once

#include "charts/fabricacalculos.h"

class CEstadistica;

// A new object of the built-in class of a catalog id on the arguments, or null.
CFuenteDatos* CrearCalculoIncorporado(long lId, tagARGS_FABRICA& a);
// The statistics object of a user trading system (no source, line 0).
CEstadistica* CrearEstadisticaSistema();
