// Registers the channel and range oscillators of indicators3 in the calculation type table.
#pragma once

namespace orv {
void RegistrarCanalesRango_indicators3();
}  // namespace orv
