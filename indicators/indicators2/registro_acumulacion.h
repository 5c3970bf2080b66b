// Registers the accumulation and money-flow indicators of indicators2 in the calculation type table.
#pragma once

namespace orv {
void RegistrarAcumulacion_indicators2();
}  // namespace orv
