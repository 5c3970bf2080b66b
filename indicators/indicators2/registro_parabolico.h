// Registers the parabolic stop-and-reverse and its oscillator in the calculation type table.
#pragma once

namespace orv {
void RegistrarParabolico();
}  // namespace orv
