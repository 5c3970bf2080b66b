// What user code reads of a data source, relative to its current bar.
// (placeholder bodies: being built)
#include "yrbcore/fuentedatos.h"

namespace {
constexpr double kSinValor = 2147483647.0;
}

double CFuenteDatos::Price(long, int, int) { return kSinValor; }
double CFuenteDatos::GetHighest(int, int, int) { return kSinValor; }
double CFuenteDatos::GetLowest(int, int, int) { return kSinValor; }
double CFuenteDatos::GetVolatility(int, int, int) { return kSinValor; }
double CFuenteDatos::GetTrueHigh(long, int) { return kSinValor; }
double CFuenteDatos::GetTrueLow(long, int) { return kSinValor; }
double CFuenteDatos::GetTrueRange(long, int) { return kSinValor; }
double CFuenteDatos::GetTrueRangeCustom(long, double, double, int) { return kSinValor; }
double CFuenteDatos::PivotLowVS(int, int, int, int, int, int) { return kSinValor; }
double CFuenteDatos::PivotHighVS(int, int, int, int, int, int) { return kSinValor; }
double CFuenteDatos::SwingHigh(int, int, int, int, int) { return kSinValor; }
double CFuenteDatos::SwingLow(int, int, int, int, int) { return kSinValor; }
long CFuenteDatos::GetHighestBar(int, int, int) { return -1; }
long CFuenteDatos::GetLowestBar(int, int, int) { return -1; }
long CFuenteDatos::GetSwingHighBar(int, int, int, int, int) { return -1; }
long CFuenteDatos::GetSwingLowBar(int, int, int, int, int) { return -1; }
double CFuenteDatos::GetNthHighest(int, int, int, int) { return kSinValor; }
double CFuenteDatos::GetNthLowest(int, int, int, int) { return kSinValor; }
