// The string table of the application resource library.
#include "appresources/appresources.h"

#include "base/strtable.h"

namespace orv::appresources {

void Registrar() {
  RegisterStringTable(kBibliotecaRecursos, {
                                               {IDS_TIPO_FUTURO, "Futuro (F)"},
                                               {IDS_TIPO_INDICES, "Indices (I)"},
                                               {IDS_TIPO_VALOR, "Valor (V)"},
                                               {IDS_TIPO_DIVISAS, "Divisas (D)"},
                                               {IDS_TIPO_FONDOS, "Fondos (U)"},
                                           });
}

namespace {
// Loading the library registers its tables.
const bool kRegistrada = (Registrar(), true);
}  // namespace

}  // namespace orv::appresources
