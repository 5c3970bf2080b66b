#include "figures1/ogoscilador.h"

namespace orv {

void RegistrarClasesOscilador() {}

}  // namespace orv
