// Registers the swing index and the accumulation swing index in the calculation type table.
#pragma once

namespace orv {
void RegistrarSwingIndex();
}  // namespace orv
