// Registers the rate-of-change oscillators of indicators2 (PriceROC, MomentumSlow, Trix) in the
// calculation type table's registry.
#pragma once

namespace orv {
void RegistrarOsciladoresVariacion();
}  // namespace orv
