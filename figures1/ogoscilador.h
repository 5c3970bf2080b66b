// Scaffold of the indicator-line object.
#pragma once

namespace orv {

// Registers the class in the engine's registry of chart-object classes.
void RegistrarClasesOscilador();

}  // namespace orv
