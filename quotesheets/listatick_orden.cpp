// Sorting by a heading, the rule that compares two cells, and the keys.
#include "quotesheets/listatick.h"

// Placeholder bodies.
void CListaTick::OnTH_DClicked(int, long, RECT*, POINT*, BOOL) {}
int CListaTick::OnSortEvaluate(CUGCell*, CUGCell*, int) { return 0; }
void CListaTick::OnKeyDown(UINT*, BOOL) {}
void CListaTick::OnCharDown(UINT*, BOOL) {}
void CListaTick::OnCB_LClicked(int, RECT*, POINT*, BOOL) {}
void CListaTick::OrdenarPorColumna(int) {}
