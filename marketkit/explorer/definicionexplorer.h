// CDefinicionExplorer: what a market explorer looks for, as the user writes it in its dialog, and
// the user code it becomes.
//
//   - the symbols it scans: codes written one after another (blanks, commas or semicolons between
//     them; a code is a symbol's whole code, "010001SAN", or its end when only one symbol ends so,
//     "SAN"), and/or a market whose every symbol it scans;
//   - its columns, one a line of text: "Título = Indicador(parámetros)", with "[n]" after it for
//     the indicator's line n (1 by default), for instance "Rsi = RSI(14)", "Banda = BollinguerBands(20, 2)[2]",
//     "Media = MIMEDIA(20)". The indicator is a built-in by its user-code name (the DataName names
//     of the type library: AvSimple, RSI, MACD...) or a user indicator by its catalog code; the
//     parameters are numbers (a point for decimals) in the order of the indicator's inputs, none for
//     its defaults. The title names the column and is the variable that holds its value;
//   - its condition: a Visual Basic expression over the titles and the bar's Cierre, Apertura,
//     Maximo, Minimo and Volumen ("Rsi > 70 And Cierre > Media"). Empty: every symbol passes.
//
// The explorer's project is a user indicator; GenerarCodigo writes it into the four code lists of
// a design (flowdesigner/codigodiseno.h): the declarations of the column variables and their data
// identifiers, the initialisation that asks for each column's indicator on the symbol
// (GetIndicatorIdentifier with the indicator's number, its name in a comment, so that a title
// spelt as an indicator's name does not hide it), and the per-bar code that reads them and writes the indicator's lines:
// line 1 is the condition (1 when it holds, 0 when not, nothing while a column has no value) and
// line 1 + k the value of column k. So a symbol meets the explorer when line 1 reads 1 at its last
// bar, and its cells are lines 2 onwards. At most kMaxColumnas columns (the indicator's ten lines).
//
// Archive form (inside the explorer's file, explorer.h): the symbols text, the market code, the
// condition, then the columns as a count and, for each, its title, indicator, parameters and line
// (an int32). A count that the data cannot hold is refused; a damaged archive throws and leaves
// the definition as it was.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "flowdesigner/codigodiseno.h"

#include <vector>

class CArchive;
class CAdmCatalogo;
class CAdmSimbolos;
struct tagSIMBOLO;

struct tagCOLUMNA_EXPLORER {
  CString titulo;      // the heading, and the variable that holds the value
  CString indicador;   // a built-in's user-code name or a user indicator's catalog code
  CString parametros;  // the values as written, "14" or "20, 2"; empty: the defaults
  int nLinea = 1;      // the indicator's line, from 1

  bool operator==(const tagCOLUMNA_EXPLORER& o) const {
    return titulo == o.titulo && indicador == o.indicador && parametros == o.parametros && nLinea == o.nLinea;
  }
};

class CDefinicionExplorer {
public:
  static constexpr int kMaxColumnas = 9;
  // The variables of the bar's prices that the condition may use, in their order.
  static const char* const kPrecios[5];

  CString simbolos;
  CString mercado;
  std::vector<tagCOLUMNA_EXPLORER> columnas;
  CString condicion;

  void Serialize(CArchive& ar);
  bool operator==(const CDefinicionExplorer& o) const {
    return simbolos == o.simbolos && mercado == o.mercado && columnas == o.columnas && condicion == o.condicion;
  }
  bool operator!=(const CDefinicionExplorer& o) const { return !(*this == o); }

  // ---- the columns as text -----------------------------------------------------------------------
  static CString TextoColumna(const tagCOLUMNA_EXPLORER& c);
  // One line read; false with the reason (naming the line) when it is not a column.
  static bool LeerColumna(const CString& linea, tagCOLUMNA_EXPLORER* c, CString* error);
  // Every column, a line each ("\r\n" between them, as a multi-line edit holds them).
  CString TextoColumnas() const;
  // The columns of a text (empty lines skipped): all or none; false with the reason.
  bool LeerColumnas(const CString& texto, CString* error);

  // ---- checks --------------------------------------------------------------------------------------
  // What is wrong with it for that catalog and symbol table (empty when nothing): a title that is
  // not a name or is used twice or is a price's or a word of the language or of the code, an indicator that is neither a built-in nor a
  // user indicator of the catalog, a parameter that is no number, too many columns, a condition
  // on more than one line, no symbol to scan, a code that names no symbol or several.
  // `parte`, when given, receives which part is wrong (kParte...).
  enum : int { kParteColumnas = 0, kParteCondicion = 1, kParteSimbolos = 2 };
  CString Error(CAdmCatalogo* catalogo, CAdmSimbolos* simbolosBd, int* parte = nullptr) const;
  // The codes written in `simbolos`, as written, in order.
  std::vector<CString> CodigosEscritos() const;
  // The symbols it scans, in order without repeats: the codes written, then the market's symbols.
  // A code that names no symbol (or several) is left out.
  std::vector<tagSIMBOLO> Simbolos(CAdmSimbolos* simbolosBd) const;
  // The symbol a written code names (its whole code, or its end when one symbol only ends so);
  // null when none or several.
  static const tagSIMBOLO* BuscarSimbolo(CAdmSimbolos* simbolosBd, const CString& codigo);

  // ---- the code -----------------------------------------------------------------------------------
  // The four code lists of the explorer's project (the indicator names written as the catalog and
  // the type library spell them).
  void GenerarCodigo(CAdmCatalogo* catalogo, CCodigoDiseno* codigo) const;
};

// The catalog id of an indicator's name: a built-in by its user-code name (DataName, any case) or
// a user indicator (item type 0 of a user project) by its catalog code (any case); 0 when none.
// `escrito`, when given, receives the name as the generated code writes it.
long BuscarIndicadorExplorer(CAdmCatalogo* catalogo, const CString& nombre, CString* escrito = nullptr);
// The indicators a column may name, for the dialog's list: each name and its catalog item's name.
struct tagINDICADOR_EXPLORER {
  CString nombre;       // as a column writes it
  CString descripcion;  // the catalog's name of the item
  long lIdCatalogo = 0;
};
std::vector<tagINDICADOR_EXPLORER> IndicadoresExplorer(CAdmCatalogo* catalogo);
// The default parameters of a catalog item's inputs as a column writes them ("14", "20, 2").
CString ParametrosPorDefecto(CAdmCatalogo* catalogo, long lIdCatalogo);
