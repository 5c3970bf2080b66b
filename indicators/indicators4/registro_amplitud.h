#pragma once

namespace orv {
// The market-breadth classes of indicators4 in the type table's registry.
void RegistrarAmplitud_indicators4();
}  // namespace orv
