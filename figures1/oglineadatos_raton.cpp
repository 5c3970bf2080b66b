#include "figures1/oglineadatos.h"

// Scaffold: the hit test and the tracker come next.
int COGLineaDatos::PtInObject(CPoint) { return 0; }
int COGLineaDatos::OnLButtonDown(UINT, CPoint, CDC*, LPARAM) { return 0; }
int COGLineaDatos::OnLButtonUp(UINT, CPoint, CDC*, LPARAM) { return 0; }
int COGLineaDatos::OnSetCursor(CWnd*, UINT, UINT, CPoint, LPARAM) { return 0; }
void COGLineaDatos::CalcularTracker(int) {}
