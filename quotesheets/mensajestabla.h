// The message a quote table sends its parent window (the chart view, which hands it to the table's
// panel): WM_COMANDO_TABLA with a request code in wParam (listatick.h lists them) and the grid's
// window in lParam. Header only, for the windows that receive it.
#pragma once

#include "base/types.h"
#include "grid/actualizacion.h"
