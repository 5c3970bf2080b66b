// Registers the true-range and deviation volatilities of indicators1 in the calculation type
// table's registry (called from Registrar() in registro.cpp).
#pragma once

namespace orv {
void RegistrarRangoYVolatilidad();
}  // namespace orv
