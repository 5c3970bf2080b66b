// A symbol as a user types it where the program asks for one (a quote table's row, the positions
// dialog, the price-series dialog), read by one rule everywhere, the rule of the data server's
// symbol search:
//   - a full code as the program shows it (two digits of vendor, four of market, then the code:
//     "010001TEF", "010001.IBEX") is that symbol and nothing else;
//   - any other text finds the symbols whose code, after its vendor and market, is the text, or whose
//     code or name begins with it; when none does, those whose code or name contains it. Case and
//     accents do not count ("telefonica" finds "Telefónica"), and "*" stands for any text ("tele*").
// Of several found, those whose code after its vendor and market is the text are the ones meant
// ("IBE" is Iberdrola alone, though "IBEX 35" begins with it; "SAN" is 010001SAN even where a name
// begins with "San"); when no code is the text, the one whose whole name is the text. A name's
// beginning leaves several to choose from only when no code is the text.
#pragma once

#include "base/cstring.h"

#include <string>
#include <string_view>
#include <vector>

class CAdmSimbolos;
struct tagSIMBOLO;

namespace orv::simbolos {

inline constexpr int kDigitosVendorMercado = 6;

// Whether a text (upper case or not) is a full code: six digits, then a code that does not begin
// with a digit.
bool EsCodigoCompleto(std::string_view texto);

// Whether `texto` is `patron` whole, where each "*" of the pattern stands for any text, empty too.
bool CoincideComodin(std::string_view patron, std::string_view texto);

// The data server's test of one symbol: `patron`, `codigo` and `nombre` folded for the search
// (FoldForSearch). With `contiene` the pattern may lie anywhere in the code or the name; without,
// the code after its vendor and market must be the pattern, or the code or the name begin with it.
// A "*" in the pattern stands for any text, at any place and as often as it comes ("tele*", "*sa",
// "b*a"): the code or the name then begins with what the pattern matches, or holds it with `contiene`.
bool CoincideBusqueda(std::string_view patron, bool contiene, std::string_view codigo, std::string_view nombre);

// Whether a symbol's code (folded, with its vendor and market) is, after its vendor and market, the
// pattern (folded): the exact code a code search prefers.
bool CodigoExacto(std::string_view patron, std::string_view codigo);

// The symbols of the table a typed text names, by the rule above: none, the one meant, or the
// several the text leaves to choose from, in the table's order.
std::vector<const tagSIMBOLO*> SimbolosTecleados(CAdmSimbolos& tabla, const CString& texto);

}  // namespace orv::simbolos
