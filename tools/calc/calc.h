// What the parts of calc share: the printing of a calculation's rows and of a trade list's
// statistics, and the run of a user project.
#pragma once

#include <vector>

#include "systemsengine/negocio.h"
#include "yrbcore/variable.h"

class CFuenteDatos;

namespace orv {

// Prints the header "Date,Time,Line<desde>..Line<hasta>" and one row per bar 0..total - 1 of
// `filas` (its date, its time when intraday) with lines desde..hasta of `calculo`: an empty field
// where a bar has no value or lies at or after `calculadas`. Answers the program's exit code.
int ImprimirFilas(CFuenteDatos& filas, CFuenteDatos& calculo, int total, int calculadas, int desde, int hasta,
                  bool intradia);

// Prints every result item of the trading-system statistics over the trades in the given mode,
// with the settings given in the order Broc, CapitalInicial, GarantiaContrato (at most three).
// Answers the program's exit code.
int ImprimirEstadisticaNegocios(const std::vector<tagNEGOCIO>& negocios, YrbModoEx modo,
                                const std::vector<double>& parametros);

// Reads a trade file and prints its statistics (calc --trades).
int ImprimirEstadistica(const char* fichero, YrbModoEx modo, const std::vector<double>& parametros);

// calc --project: compiles and runs a user project over a bar file (calc_proyecto.cpp).
int CalcularProyecto(const char* proyecto, const std::vector<double>& parametros, long linea, const char* fichero);

}  // namespace orv
