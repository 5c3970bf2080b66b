#pragma once

namespace orv {

// Registers the time-cycle classes and their drawing tools (17, 19).
void RegistrarClasesCiclos();

}  // namespace orv
