// The symbol search dialog run for the table, and the feed's answers forwarded to it.
#include "quotesheets/tablaconticks.h"

int CTablaConTicks::SetDialogoBuscarSimbolos(CArrayValorComunic*, int) { return 2; }
