// Registers this library's averages and the oscillators built on them (the branded and adaptive
// averages, the average oscillators and their percent-of-extreme forms) in the calculation type
// table's registry.
#pragma once

void RegistrarOsciladoresMedias_indicators2();
