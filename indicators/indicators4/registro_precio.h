// Registers the price oscillators of indicators4 (PriceOsc, DPO) in the calculation type table's
// registry.
#pragma once

namespace orv {
void RegistrarOsciladoresPrecio();
}  // namespace orv
