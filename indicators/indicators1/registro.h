// Registers the classes of indicators1 in the calculation type table (also done when the library is
// loaded; calling it again changes nothing).
#pragma once

namespace orv {
void RegistrarClases_indicators1();
}  // namespace orv
