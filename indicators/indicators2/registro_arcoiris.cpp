#include "indicators2/registro_arcoiris.h"

#include "indicators2/oscorc.h"
#include "yrbcore/tipos.h"

// The factory builds it on (source, line) with field 0, 10 averages and a period of 11.
void RegistrarOsciladorArcoiris() {
  static const CRegistroCalculos registro{
      {COscORC::TIPO, CrearCalculoFuente<COscORC>,
       {{"averages", FALSE, 10}, {"period", FALSE, 11}, {"field", FALSE, 0}}},
  };
}
