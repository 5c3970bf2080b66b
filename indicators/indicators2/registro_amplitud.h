#pragma once

namespace orv {
// The market-breadth classes of indicators2 in the type table's registry.
void RegistrarAmplitud_indicators2();
}  // namespace orv
