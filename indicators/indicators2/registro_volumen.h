// Registers the volume indicators of indicators2 in the calculation type table.
#pragma once

namespace orv {
void RegistrarVolumen_indicators2();
}  // namespace orv
