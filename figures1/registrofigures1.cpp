/*
 * Gathers the library's class registrations behind one call, each group of chart objects being
 * registered by its own function.
 */
#include "figures1/registrofigures1.h"

#include "figures1/ogcanalregresion.h"
#include "figures1/ogciclos.h"
#include "figures1/oggrafico.h"
#include "figures1/oglinea.h"
#include "figures1/oglineadatos.h"
#include "figures1/ogoscilador.h"
#include "figures1/ogpaintbar.h"

namespace orv {

void RegistrarObjetos_figures1() {
  RegistrarClasesLineaDatos();
  RegistrarClasesOscilador();
  RegistrarClasesPaintBar();
  RegistrarClasesGrafico();
  RegistrarClasesLineas();
  // After this call the registry can create OG_CANAL_REGRESION objects and maps drawing tool 29 to
  // them.
  RegistrarClasesCanal();
  RegistrarClasesCiclos();
}

}  // namespace orv
