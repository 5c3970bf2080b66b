#include "figures1/registrofigures1.h"

#include "figures1/oggrafico.h"
#include "figures1/oglineadatos.h"
#include "figures1/ogoscilador.h"
#include "figures1/ogpaintbar.h"

namespace orv {

void RegistrarObjetos_figures1() {
  RegistrarClasesLineaDatos();
  RegistrarClasesOscilador();
  RegistrarClasesPaintBar();
  RegistrarClasesGrafico();
}

}  // namespace orv
