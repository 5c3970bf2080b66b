// What went wrong with a data source that stopped calculating, for whoever shows the source.
//
// A source whose calculation failed (user code raised an error, or the user stopped it) keeps
// what it computed before and computes nothing more until it is asked to start again; the chart
// shows the failure in the source's pane, in place of values the source no longer has. The
// source that failed notes it here; the objects that draw it read it. Any thread.
//
//   orv::SetFalloFuente(fuente, "Error: División por cero");   // the failure's first line
//   orv::FalloFuente(fuente);                                  // "" while the source is sound
//   orv::SetFalloFuente(fuente, "");                           // it starts again (or goes away)
#pragma once

#include "base/cstring.h"

class CFuenteDatos;

namespace orv {

void SetFalloFuente(const CFuenteDatos* pFuente, const CString& texto);
CString FalloFuente(const CFuenteDatos* pFuente);

}  // namespace orv
