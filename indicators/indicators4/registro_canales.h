// Registers the channel and range oscillators of indicators4 in the calculation type table.
#pragma once

namespace orv {
void RegistrarCanalesRango_indicators4();
}  // namespace orv
