/*
 * Enters the classes built from a provider list; COscRSC has no parameter entries because it
 * ignores parameters.
 */
#include "indicators3/registro_dosfuentes.h"

#include "indicators3/oscrsc.h"
#include "indicators3/oscspo.h"

namespace orv {

void RegistrarDosFuentes_indicators3() {
  static const CRegistroCalculos registro{
      {COscRSC::TIPO, CrearCalculoProveedores<COscRSC>},
      {COscSPO::TIPO, CrearCalculoProveedores<COscSPO>, {{"field", FALSE, 0}}},
  };
}

}  // namespace orv
