#include "figures1/oggrafico.h"

namespace orv {

void RegistrarClasesGrafico() {}

}  // namespace orv
