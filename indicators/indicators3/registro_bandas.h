// Registers the Bollinger band family and the deviation volatilities of indicators3 in the calculation
// type table's registry (called from Registrar() in registro.cpp).
#pragma once

namespace orv {
void RegistrarBandasYDesviaciones();
}  // namespace orv
