// The code list a horizontal ticker is made with: the list's file (its name, without folder and
// extension, titles the strip) and the symbol codes to show. Whoever asks for a ticker fills it;
// the ticker copies what it keeps, so the list only has to live for the call.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"

struct st_lista_ticker {
  CString strRuta;
  CStringArray aCodigos;
};
