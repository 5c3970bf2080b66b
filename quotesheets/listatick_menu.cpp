// The table's menus: the corner menu, the context menu of a cell or heading, and every command.
#include "quotesheets/listatick.h"

int CListaTick::OnMenuStart(int, long, int) { return 0; }
void CListaTick::OnMenuCommand(int, long, int, int) {}
void CListaTick::CargarMenuContextual(int, long) {}
void CListaTick::CargarMenuEsquina() {}
void CListaTick::DialogoAbrir() {}
LOGFONT CListaTick::SeleccionarFuenteGrid() { return m_lfGrid; }
LOGFONT CListaTick::SeleccionarFuenteCabecera2() { return m_lfCabecera; }
COLORREF CListaTick::SeleccionarColorFondo(int) { return m_crFuenteGrid; }
