// The built-in calculation classes of this build: the factory table (fabricacalculos.h) over the
// classes of the indicator libraries.
//
// The two-source, market-breadth and statistics classes join by naming them in ClasesIncorporadas
// (a `using` line and the class's header): the factory then makes them, and nothing else changes.
#pragma once

#include "base/types.h"
#include "charts/fabricacalculos.h"

// A new object of the built-in class of a catalog id on the arguments, or null.
CFuenteDatos* CrearCalculoIncorporado(long lId, tagARGS_FABRICA& a);
// Whether this build makes an object for a catalog id.
BOOL HayClaseIncorporada(long lId);
// The statistics object of a user trading system, or null while this build has none.
CFuenteDatos* CrearEstadisticaSistema();
