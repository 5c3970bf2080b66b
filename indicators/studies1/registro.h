// Registers the classes of studies1 in the calculation type table (also done when the library is
// loaded; calling it again changes nothing).
#pragma once

namespace orv {
void RegistrarClases_studies1();
}  // namespace orv
