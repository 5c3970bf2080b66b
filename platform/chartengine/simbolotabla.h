// The record of the symbol the main frame's table spin button chose ("RegMsg_LoadGfxTabla"): the
// chart view hands it to its engine's CargarSimboloBySpin.
#pragma once

#include "base/cstring.h"

struct tagSimboloTabla {
  CString Codigo;  // the symbol's code
  CString Ruta;    // the path of the table it was chosen from
};
