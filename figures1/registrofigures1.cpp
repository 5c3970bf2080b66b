#include "figures1/registrofigures1.h"

namespace orv {

// Scaffold: the registrations come with the classes.
void RegistrarObjetos_figures1() {}

}  // namespace orv
