#include "indicators3/registro_medias.h"

#include "indicators3/oscml.h"
#include "yrbcore/tipos.h"

void RegistrarOsciladoresMedias_indicators3() {
  static const CRegistroCalculos registro{
      {COscML1::TIPO, CrearCalculoFuente<COscML1>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {COscML2::TIPO, CrearCalculoFuente<COscML2>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {COscML3::TIPO, CrearCalculoFuente<COscML3>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
  };
}
