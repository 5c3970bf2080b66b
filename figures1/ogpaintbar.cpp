#include "figures1/ogpaintbar.h"

namespace orv {

void RegistrarClasesPaintBar() {}

}  // namespace orv
