#pragma once

// The rainbow oscillator of indicators2 in the type table's registry.
void RegistrarOsciladorArcoiris();
