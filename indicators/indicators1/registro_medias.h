// Registers this library's oscillators built on moving averages (the percent-of-extreme
// average-disagreement oscillator) in the calculation type table's registry.
#pragma once

void RegistrarOsciladoresMedias_indicators1();
