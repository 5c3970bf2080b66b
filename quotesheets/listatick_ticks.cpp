// A tick written into its cell with the rise or fall highlight, the one-second fade, the sorts a
// tick sets off, and the column layout after the list of column fields.
#include "quotesheets/listatick.h"

// Placeholder bodies.
int CListaTick::OnNuevoTick(int, long, CString) { return 0; }
int CListaTick::OnNuevoTick(st_Index*, int, CString) { return 0; }
void CListaTick::Refrescar() {}
void CListaTick::InicioLote() {}
int CListaTick::FinLote() { return 0; }
void CListaTick::OnTimer(UINT_PTR) {}
