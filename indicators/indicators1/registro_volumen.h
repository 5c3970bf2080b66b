// Registers the volume indicators of indicators1 in the calculation type table.
#pragma once

namespace orv {
void RegistrarVolumen_indicators1();
}  // namespace orv
