#include "figures2/registrofigures2.h"

#include "figures2/oglista.h"

namespace orv {

void RegistrarObjetos_figures2() { RegistrarClasesLista(); }

}  // namespace orv
