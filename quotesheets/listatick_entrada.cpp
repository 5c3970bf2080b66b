// Typing a code or a name into the code column, the search it starts and the answers that fill
// the rows; the feed's side of a search (the announced count, errors, registering again).
#include "quotesheets/listatick.h"

#include "quotesheets/tablaconticks.h"

// Placeholder bodies.
void CListaTick::OnDClicked(int, long, RECT*, POINT*, BOOL) {}
int CListaTick::OnEditFinish(int, long, CWnd*, const char*, BOOL) { return 1; }
int CListaTick::OnEditContinue(int, long, int*, long*) { return 0; }
void CListaTick::InsertarValorGrid(st_valor_comunic) {}
void CListaTick::InsertarArrayValoresGrid(CArrayValorComunic*) {}
long CListaTick::GetLastUsedRow() { return -1; }
void CListaTick::VerClipo() {}
void CListaTick::SetSimbolosEncontrados(long, long) {}
void CListaTick::OnError(int, long, const char*) {}
void CListaTick::VerificarRegistroSimbolo() {}
void CListaTick::ReRegistraTabla() {}
void CListaTick::EmpezarEdicion(int, long) {}
