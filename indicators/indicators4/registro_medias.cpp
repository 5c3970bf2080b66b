#include "indicators4/registro_medias.h"

#include "indicators4/oscmad.h"
#include "indicators4/oscvhf.h"
#include "yrbcore/tipos.h"

void RegistrarOsciladoresMedias_indicators4() {
  static const CRegistroCalculos registro{
      {COscVHF::TIPO, CrearCalculoFuente<COscVHF>, {{"period", FALSE, 28}, {"field", FALSE, 0}}},
      {COscMAD::TIPO, CrearCalculoFuente<COscMAD>,
       {{"filter period", FALSE, 28}, {"period", FALSE, 12}, {"field", FALSE, 0}}},
  };
}
