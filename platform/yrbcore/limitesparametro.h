// The limits of a parameter against a value that comes from outside (a command string read from a
// file, the property pages of a chart object).
#pragma once

#include "yrbcore/parametros.h"

// Whether a value may become the parameter's value: a finite number within LimInferior and
// LimSuperior, both included. A parameter whose upper limit is not above its lower one (0 and 0
// in a new record) has no limits, and any finite number is admitted. Whatever sets a value from
// outside asks this first and refuses the value when it answers false.
bool AdmiteValorParametro(const tagPARAMETRO& parametro, double valor);

// Whether an optimizer may vary a parameter of this type: not a data source, a price field nor a
// list value (types 7, 8 and 14), whose values are no numbers to step through.
bool EsTipoOptimizable(int tipo);

// A parameter's value (a variant: Actual, Original...) as a finite number; 0 when it holds none.
double NumeroDeVariant(const VARIANT& valor);
