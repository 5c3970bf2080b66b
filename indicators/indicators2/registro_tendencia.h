// Registers the band, directional-movement and volatility classes of indicators2 in the calculation type
// table's registry (called from Registrar() in registro.cpp).
#pragma once

namespace orv {
void RegistrarTendenciaYVolatilidad();
}  // namespace orv
