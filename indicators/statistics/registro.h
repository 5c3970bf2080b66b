// Registers the class of statistics in the calculation type table (also done when the library is
// loaded; calling it again changes nothing). The type table never makes it by id (126).
#pragma once

namespace orv {
void RegistrarClases_statistics();
}  // namespace orv
