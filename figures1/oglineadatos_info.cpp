#include "figures1/oglineadatos.h"

// Scaffold: the inspector and caption rows come next.
int COGLineaDatos::GetInfoInspector(CPoint, CArrayCotzItem*, UINT&, int) { return 0; }
int COGLineaDatos::GetInfoCaption(CPoint, CArrayCotzItem*, int, int) { return 0; }
