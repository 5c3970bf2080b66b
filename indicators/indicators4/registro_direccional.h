// Registers the directional-movement and volatility-index classes of indicators4 in the calculation
// type table's registry (called from Registrar() in registro.cpp).
#pragma once

namespace orv {
void RegistrarDireccionalYVolatilidad();
}  // namespace orv
