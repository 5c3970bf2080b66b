#include "figures1/ogcanalregresion.h"

namespace orv {

void RegistrarClasesCanal() {}

}  // namespace orv
