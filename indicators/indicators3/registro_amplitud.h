#pragma once

namespace orv {
// The market-breadth classes of indicators3 in the type table's registry.
void RegistrarAmplitud_indicators3();
}  // namespace orv
