/*
 * Gathers the library's class registrations behind one call, handing over to one function per
 * family of panels or drawings. Chart code that creates these objects by type or tool needs it to
 * have run first.
 */
#include "figures2/registrofigures2.h"

#include "figures2/ogangresistencia.h"
#include "figures2/ogformas.h"
#include "figures2/ogmedicion.h"
#include "figures2/ogarcosresistencia.h"
#include "figures2/ogexplorer.h"
#include "figures2/oglista.h"
#include "figures2/ogoptimizer.h"
#include "figures2/ogretrocesos.h"
#include "figures2/ogsistema.h"
#include "figures2/ogticker.h"
#include "figures2/ogtexto.h"
#include "figures2/ogparalelas.h"

namespace orv {

void RegistrarObjetos_figures2() {
  // A new family of objects needs its own call in this list.
  RegistrarClasesLista();
  RegistrarClasesTicker();
  RegistrarClasesRetrocesos();
  RegistrarClasesAngResistencia();
  RegistrarClasesArcosResistencia();
  RegistrarClasesTexto();
  RegistrarClasesParalelas();
  RegistrarClasesSistema();
  // The optimizer panel.
  RegistrarClasesOptimizer();
  // The explorer panel.
  RegistrarClasesExplorer();
  // Measuring and drawing tools.
  RegistrarClasesFormas();
  RegistrarClasesMedicion();
}

}  // namespace orv
