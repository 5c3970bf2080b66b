#pragma once

// The rainbow chart of indicators3 in the type table's registry.
void RegistrarArcoiris();
