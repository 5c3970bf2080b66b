// Registers the channel and range oscillators of indicators2 in the calculation type table.
#pragma once

namespace orv {
void RegistrarCanalesRango_indicators2();
}  // namespace orv
