// Registers the classic and branded oscillators of indicators1 (RSI, Stochastic, Willians, MACD,
// Momentum, Quimel1, Quimel2) in the calculation type table's registry.
#pragma once

namespace orv {
void RegistrarOsciladoresClasicos();
}  // namespace orv
