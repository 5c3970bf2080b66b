#include "figures1/ogciclos.h"

namespace orv {

void RegistrarClasesCiclos() {}

}  // namespace orv
