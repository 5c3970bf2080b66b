// Registers the classes of indicators3 in the calculation type table (also done when the library is
// loaded; calling it again changes nothing).
#pragma once

namespace orv {
void RegistrarClases_indicators3();
}  // namespace orv
