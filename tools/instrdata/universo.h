// The default instrument universe that a first start copies into the application directory:
// a few markets with their real weekly sessions, a few dozen symbols of every common kind
// (stocks, indices, futures, currencies, funds), the data vendors, the quote fields and the tick
// atoms.
//
// Sessions are given in the market's own local time (time basis 2, "Hora local") with the market's
// standard difference from UTC in whole hours, so the workstation moves them to the local time of
// the machine. The currency market trades all day from Monday to Friday (00:00 to 23:59).
#pragma once

#include "markets/mercados.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"

#include <string>
#include <vector>

namespace orv::instrdata {

// The vendor every default symbol comes from (the data-server program), code and name.
inline constexpr const char* kCodigoVendor = "01";
inline constexpr const char* kNombreVendor = "Livaro";

std::vector<st_datavendor> Vendors();
std::vector<st_mercado> Mercados();
// The symbols in the order they are listed (the database keeps them in code order).
std::vector<tagSIMBOLO> Simbolos();

// The bytes of "campos.txt" and "Atomos.txt" (Windows-1252, CR LF).
std::string CamposTxt();
std::string AtomosTxt();

// Writes the five files into `carpeta` (created when missing): "Vendors.txt", "Mercados.dat" and
// "Simbolos.dat" through the libraries' own Save code, "campos.txt" and "Atomos.txt" directly. The
// application directory's "Temp/" folder must exist (the safe save of the tables uses it).
// False with a reason in `error` when something could not be written.
bool Generar(const std::string& carpeta, std::string& error);

}  // namespace orv::instrdata
