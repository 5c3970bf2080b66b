// Scaffold of the paint-bar object.
#pragma once

namespace orv {

// Registers the class in the engine's registry of chart-object classes.
void RegistrarClasesPaintBar();

}  // namespace orv
