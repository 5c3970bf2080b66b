// Registers the classes of tools1 in the calculation type table (also done when the library is
// loaded; calling it again changes nothing).
#pragma once

namespace orv {
void RegistrarClases_tools1();
}  // namespace orv
