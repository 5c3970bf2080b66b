// Scaffold of the embedded chart.
#pragma once

namespace orv {

// Registers the class in the engine's registry of chart-object classes.
void RegistrarClasesGrafico();

}  // namespace orv
