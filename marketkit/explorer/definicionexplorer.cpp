/*
 * Reads an explorer's definition (symbols, market, condition, columns) from an archive or from
 * typed text, checks it, and writes it out as Visual Basic lines. Column text goes through
 * LeerColumnas and LeerColumna, which check only its form; Error then tests the definition against
 * the catalogue and the symbols. GenerarCodigo checks nothing itself, so it needs a definition for
 * which Error gave an empty text. Error and GenerarCodigo look indicators up with the same
 * function, so a name that passes the check gets the same number in the code. The readers fill a
 * local copy and assign it last, so a failed read leaves the definition as it was.
 */
#include "explorer/definicionexplorer.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "com/userlibs.h"
#include "symbols/simbolos.h"
#include "yrbcore/parametros.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

// These names become variables of the generated code, so a condition can use them, as in "Cierre >
// Apertura". The order is tied to kLecturasPrecio, because GenerarCodigo pairs the two arrays by
// index.
const char* const CDefinicionExplorer::kPrecios[5] = {"Cierre", "Apertura", "Maximo", "Minimo", "Volumen"};

namespace {

// More columns than this in a file is damage, not an explorer.
constexpr std::int32_t kMaxColumnasArchivo = 1000;
// The prices' user-code reads, in the order of kPrecios.
const char* const kLecturasPrecio[5] = {".Close(0)", ".Open(0)", ".High(0)", ".Low(0)", ".Volume(0)"};
// The variables of the data identifiers carry this before the column's title.
constexpr const char* kPrefijoId = "IdCol_";
// Names the generated code uses, and the language's own words: no title may take them.
const char* const kReservados[] = {
    "App",   "Bar",    "Data",  "Data1",   "Data2",  "Data3", "NullData", "NullValue", "Array", "And",   "Or",
    "Not",   "Xor",    "Eqv",   "Imp",     "Mod",    "Is",    "Like",     "If",        "Then",  "Else",  "ElseIf",
    "End",   "Dim",    "Private", "Public", "Const", "Sub",   "Function", "Property",  "With",  "Do",    "Loop",
    "While", "Wend",   "Until", "For",     "Each",   "Next",  "To",       "Step",      "Exit",  "Select", "Case",
    "True",  "False",  "Nothing", "Empty", "Null",   "Me",    "New",      "Set",       "Let",   "Get",   "Call",
    "GoTo",  "On",     "Error", "Resume",  "Option", "Enum",  "Type",     "As",        "ByVal", "ByRef", "Optional",
    "ParamArray", "Static", "Debug", "Print"};

// Plain ASCII ranges, whatever the locale: an accented letter or "ñ" is no letter here, so a title
// holding one is refused.
bool EsLetra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool EsCifra(char c) { return c >= '0' && c <= '9'; }

// A name of user code: a letter, then letters, digits and '_'.
bool EsNombre(const CString& t) {
  // The empty test comes first because t[0] is read right after it.
  if (t.IsEmpty() || !EsLetra(t[0])) return false;
  for (int i = 0; i < t.GetLength(); ++i)
    if (!EsLetra(t[i]) && !EsCifra(t[i]) && t[i] != '_') return false;
  return true;
}

// A number as user code writes it: an optional sign, digits, an optional point with digits.
bool EsNumero(const CString& t) {
  // Digits are counted on both sides of the point together, so "5." and ".5" pass while "-" and
  // "." fail. The final i == n refuses anything left over, such as the "x" of "20x" or an
  // exponent.
  int i = 0;
  const int n = t.GetLength();
  if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
  int cifras = 0;
  while (i < n && EsCifra(t[i])) ++i, ++cifras;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && EsCifra(t[i])) ++i, ++cifras;
  }
  return cifras > 0 && i == n;
}

// The pieces of a text between separators (blanks, commas, semicolons, line ends).
std::vector<CString> Piezas(const CString& texto, const char* separadores) {
  // Empty pieces are dropped, so "SAN, TEF" gives two pieces although a comma and a blank stand
  // between them.
  std::vector<CString> piezas;
  CString actual;
  for (int i = 0; i <= texto.GetLength(); ++i) {
    // One turn past the end a blank stands in for the next character, to close the last piece. The
    // separators must therefore include the blank, or that piece would be lost.
    const char c = i < texto.GetLength() ? texto[i] : ' ';
    if (std::strchr(separadores, c) != nullptr) {
      if (!actual.IsEmpty()) piezas.push_back(actual);
      actual.Empty();
    } else {
      actual += c;
    }
  }
  return piezas;
}

// The parameters written, each trimmed: "20, 2" gives {"20", "2"}; empty gives none.
std::vector<CString> ListaParametros(const CString& texto) {
  // Unlike Piezas, this keeps empty pieces: "20,,2" gives "20", "" and "2", and the empty one then
  // fails EsNumero, so a forgotten number is reported rather than skipped.
  std::vector<CString> lista;
  if (CString(texto).Trim().IsEmpty()) return lista;
  int inicio = 0;
  for (int i = 0; i <= texto.GetLength(); ++i) {
    // The end of the text counts as a comma, which closes the last parameter.
    if (i < texto.GetLength() && texto[i] != ',') continue;
    CString p = texto.Mid(inicio, i - inicio);
    lista.push_back(p.Trim());
    inicio = i + 1;
  }
  return lista;
}

// Reads the numeric variant types listed; any other type gives 0.
double ValorDe(const VARIANT& v) {
  switch (v.vt) {
    case VT_R8: return v.dblVal;
    case VT_R4: return v.fltVal;
    case VT_I4: return v.lVal;
    case VT_I2: return v.iVal;
    case VT_UI1: return v.bVal;
    default: return 0.0;
  }
}

// The built-in indicators' names come from the DataName enumeration of the user library. The
// result can be null, and callers test it.
const orv::com::EnumDesc* NombresIncorporados() { return orv::com::userlib::OscUserLib().FindEnum("DataName"); }

}  // namespace

// ---- the archive --------------------------------------------------------------------------------------

void CDefinicionExplorer::Serialize(CArchive& ar) {
  // Storing and loading must keep the same field order and widths. The counts and line numbers go
  // through std::int32_t so that their size in the file is fixed.
  if (ar.IsStoring()) {
    ar << simbolos << mercado << condicion;
    ar << static_cast<std::int32_t>(columnas.size());
    for (const tagCOLUMNA_EXPLORER& c : columnas)
      ar << c.titulo << c.indicador << c.parametros << static_cast<std::int32_t>(c.nLinea);
    return;
  }
  // Loading fills a separate object, so an exception halfway through the archive leaves the
  // current definition untouched.
  CDefinicionExplorer leida;
  ar >> leida.simbolos >> leida.mercado >> leida.condicion;
  std::int32_t n = 0;
  ar >> n;
  // Checked before the loop, so a damaged count cannot make it read and store columns at length.
  // This limit is separate from kMaxColumnas, which Error applies.
  if (n < 0 || n > kMaxColumnasArchivo) AfxThrowArchiveException(CArchiveException::badIndex);
  for (std::int32_t i = 0; i < n; ++i) {
    tagCOLUMNA_EXPLORER c;
    std::int32_t linea = 1;
    ar >> c.titulo >> c.indicador >> c.parametros >> linea;
    c.nLinea = linea;
    leida.columnas.push_back(c);
  }
  *this = leida;
}

// ---- the columns as text ---------------------------------------------------------------------------------

CString CDefinicionExplorer::TextoColumna(const tagCOLUMNA_EXPLORER& c) {
  CString t = c.titulo + " = " + c.indicador + "(" + c.parametros + ")";
  if (c.nLinea != 1) {
    CString linea;
    linea.Format("[%d]", c.nLinea);
    t += linea;
  }
  return t;
}

bool CDefinicionExplorer::LeerColumna(const CString& lineaEscrita, tagCOLUMNA_EXPLORER* c, CString* error) {
  // Trim changes the string it is called on, hence the copy of the const argument.
  const CString linea = CString(lineaEscrita).Trim();
  auto fallo = [&](const char* motivo) {
    if (error != nullptr) error->Format("La columna «%s» no se entiende: %s", linea.GetString(), motivo);
    return false;
  };
  const int igual = linea.Find('=');
  if (igual < 0) return fallo("escriba «Título = Indicador(parámetros)».");
  tagCOLUMNA_EXPLORER leida;
  leida.titulo = linea.Left(igual).Trim();
  CString resto = linea.Mid(igual + 1).Trim();
  // The line, "[n]" at the end.
  if (!resto.IsEmpty() && resto[resto.GetLength() - 1] == ']') {
    // With no "[" the number stays empty, and the test below refuses the text before abre is used
    // to cut it.
    const int abre = resto.ReverseFind('[');
    const CString numero = abre >= 0 ? resto.Mid(abre + 1, resto.GetLength() - abre - 2).Trim() : CString();
    if (abre < 0 || numero.IsEmpty() || numero.GetLength() > 2 || !std::all_of(numero.GetString(), numero.GetString() + numero.GetLength(), EsCifra))
      return fallo("la línea va entre corchetes, «[2]».");
    // At most two digits reach this conversion, so it cannot overflow; "0" and "11" are then
    // refused by the range.
    leida.nLinea = orv::AtoI(numero.GetString());
    if (leida.nLinea < 1 || leida.nLinea > 10) return fallo("la línea va de 1 a 10.");
    resto = resto.Left(abre).Trim();
  }
  const int parentesis = resto.Find('(');
  if (parentesis >= 0) {
    // The bracketed line is already cut off, so the closing parenthesis has to be the last
    // character. Text after it, as in "RSI(14) x", is an error.
    if (resto[resto.GetLength() - 1] != ')') return fallo("falta el paréntesis que cierra los parámetros.");
    leida.indicador = resto.Left(parentesis).Trim();
    leida.parametros = resto.Mid(parentesis + 1, resto.GetLength() - parentesis - 2).Trim();
  } else {
    leida.indicador = resto;
  }
  // The title is written into the generated code as a variable, so it must have the form of a name
  // there.
  if (!EsNombre(leida.titulo)) return fallo("el título ha de empezar por una letra y llevar sólo letras, cifras y '_'.");
  if (!EsNombre(leida.indicador)) return fallo("falta el nombre del indicador.");
  for (const CString& p : ListaParametros(leida.parametros))
    if (!EsNumero(p)) return fallo("los parámetros son números separados por comas (con punto decimal).");
  // The parameters as the code writes them: ", " between them.
  CString parametros;
  // Rebuilding the list gives one spelling whatever blanks were typed: "20 ,2" becomes "20, 2".
  // The text goes unchanged into Array(...) in the generated code, which is why each piece had to
  // be a number first.
  for (const CString& p : ListaParametros(leida.parametros)) parametros += (parametros.IsEmpty() ? "" : ", ") + p;
  leida.parametros = parametros;
  if (c != nullptr) *c = leida;
  return true;
}

CString CDefinicionExplorer::TextoColumnas() const {
  CString texto;
  for (const tagCOLUMNA_EXPLORER& c : columnas) texto += (texto.IsEmpty() ? "" : "\r\n") + TextoColumna(c);
  return texto;
}

// All or nothing: the first bad line stops the reading, with its message in error, and the present
// columns stay. Blank lines are skipped, so an empty text succeeds and leaves no columns.
bool CDefinicionExplorer::LeerColumnas(const CString& texto, CString* error) {
  CStringArray lineas;
  LineasDeTexto(texto, &lineas);
  std::vector<tagCOLUMNA_EXPLORER> leidas;
  for (const CString& l : lineas) {
    if (CString(l).Trim().IsEmpty()) continue;
    tagCOLUMNA_EXPLORER c;
    if (!LeerColumna(l, &c, error)) return false;
    leidas.push_back(c);
  }
  columnas = leidas;
  return true;
}

// ---- checks ---------------------------------------------------------------------------------------------------

std::vector<CString> CDefinicionExplorer::CodigosEscritos() const { return Piezas(simbolos, " \t,;\r\n"); }

// The exact code wins; otherwise the text may be the end of a longer code in any case, so "san"
// finds "010001SAN". Null means none or several, and Error's message mentions both.
const tagSIMBOLO* CDefinicionExplorer::BuscarSimbolo(CAdmSimbolos* simbolosBd, const CString& codigo) {
  if (simbolosBd == nullptr || codigo.IsEmpty()) return nullptr;
  if (const tagSIMBOLO* s = simbolosBd->GetItemFromName(codigo)) return s;
  // The code's end: one symbol only.
  const tagSIMBOLO* hallado = nullptr;
  for (long i = 0; i < simbolosBd->GetSize(); ++i) {
    const tagSIMBOLO* s = simbolosBd->GetItem(i);
    if (s == nullptr) continue;
    const CString completo = orv::GetTextField(s->Codigo);
    if (completo.GetLength() <= codigo.GetLength() ||
        completo.Right(codigo.GetLength()).CompareNoCase(codigo.GetString()) != 0)
      continue;
    // A second match makes the ending ambiguous, so no symbol is chosen rather than the first one
    // found.
    if (hallado != nullptr) return nullptr;
    hallado = s;
  }
  return hallado;
}

// Written codes come first, in the order typed, then the market's symbols. A code that finds
// nothing is passed over in silence here; Error is what reports it.
std::vector<tagSIMBOLO> CDefinicionExplorer::Simbolos(CAdmSimbolos* simbolosBd) const {
  std::vector<tagSIMBOLO> lista;
  if (simbolosBd == nullptr) return lista;
  std::set<std::string> vistos;
  // The upper-cased full code is the key, so a symbol typed twice, typed both short and whole, or
  // also present in the market is listed once.
  auto anadir = [&](const tagSIMBOLO& s) {
    CString clave = orv::GetTextField(s.Codigo);
    if (vistos.insert(clave.MakeUpper().GetString()).second) lista.push_back(s);
  };
  for (const CString& codigo : CodigosEscritos())
    if (const tagSIMBOLO* s = BuscarSimbolo(simbolosBd, codigo)) anadir(*s);
  if (!CString(mercado).Trim().IsEmpty()) {
    CAdmSimbolos::ListaSimbolos delMercado;
    simbolosBd->GetItemsMercado(CString(mercado).Trim(), &delMercado);
    for (INT_PTR i = 0; i < delMercado.GetSize(); ++i) anadir(delMercado[i]);
  }
  return lista;
}

// Returns the first problem found, or an empty text. parte is set before each group of checks, so
// on failure it tells which part to correct; on success it is left at kParteSimbolos, so only the
// returned text tells whether there was an error.
CString CDefinicionExplorer::Error(CAdmCatalogo* catalogo, CAdmSimbolos* simbolosBd, int* parte) const {
  CString error;
  if (parte != nullptr) *parte = kParteColumnas;
  if (static_cast<int>(columnas.size()) > kMaxColumnas) {
    error.Format("Un explorer tiene como mucho %d columnas.", kMaxColumnas);
    return error;
  }
  std::set<std::string> titulos;
  for (const tagCOLUMNA_EXPLORER& c : columnas) {
    CString clave = c.titulo;
    clave.MakeUpper();
    // Titles and prices are declared as variables in the same code, and Visual Basic ignores case,
    // so "cierre" would declare "Cierre" twice. The comparisons with reserved words and with
    // earlier titles ignore case for the same reason.
    for (const char* precio : kPrecios)
      if (c.titulo.CompareNoCase(precio) == 0) {
        error.Format("El título «%s» es el de un precio: elija otro.", c.titulo.GetString());
        return error;
      }
    for (const char* reservado : kReservados)
      if (c.titulo.CompareNoCase(reservado) == 0) {
        error.Format("El título «%s» es una palabra de Visual Basic: elija otro.", c.titulo.GetString());
        return error;
      }
    if (!titulos.insert(clave.GetString()).second) {
      error.Format("El título «%s» está repetido.", c.titulo.GetString());
      return error;
    }
    // An id of 0 means not found. With a null catalogue only the built-in names pass.
    if (BuscarIndicadorExplorer(catalogo, c.indicador) == 0) {
      error.Format("«%s» no es un indicador: escriba el nombre de uno del programa (AvSimple, RSI, MACD...) o el "
                   "código de un indicador de usuario.",
                   c.indicador.GetString());
      return error;
    }
  }
  if (parte != nullptr) *parte = kParteCondicion;
  // GenerarCodigo puts the condition between "If" and "Then" on one line; a line end inside it
  // would split the statement.
  if (condicion.Find('\n') >= 0 || condicion.Find('\r') >= 0) return "La condición se escribe en una sola línea.";
  if (parte != nullptr) *parte = kParteSimbolos;
  // Without the symbols' database this part is skipped, and the rest of the definition can still
  // be checked.
  if (simbolosBd != nullptr) {
    for (const CString& codigo : CodigosEscritos())
      if (BuscarSimbolo(simbolosBd, codigo) == nullptr) {
        error.Format("«%s» no es el código de ningún símbolo (o lo es de varios: escríbalo entero).",
                     codigo.GetString());
        return error;
      }
    // Reached when each written code was found, so the list is empty only if no code was written
    // and the market is blank or has no symbols.
    if (Simbolos(simbolosBd).empty()) return "Indique los símbolos que explorar: sus códigos, o un mercado.";
  }
  return error;
}

// ---- the indicators ---------------------------------------------------------------------------------------------

long BuscarIndicadorExplorer(CAdmCatalogo* catalogo, const CString& nombre, CString* escrito) {
  // Built-in names are searched first, so a user indicator with the same code is not reached by
  // it. escrito gets the name's own spelling and is left alone when nothing is found, so a caller
  // can fill it beforehand with a fallback.
  if (nombre.IsEmpty()) return 0;
  if (const orv::com::EnumDesc* e = NombresIncorporados()) {
    for (const orv::com::EnumMember& m : e->members) {
      if (nombre.CompareNoCase(m.name.c_str()) != 0) continue;
      if (escrito != nullptr) *escrito = m.name.c_str();
      // The enumeration holds catalogue ids times 1000: a value of 5000 gives id 5, and
      // GenerarCodigo multiplies it back to 5000.
      return m.value / 1000;
    }
  }
  if (catalogo == nullptr) return 0;
  const tagITEMCATALOGO* item = catalogo->GetItemFromCodigo(nombre);
  // A catalogue code counts only if it is an indicator with an id in the users' range; built-in
  // ones are found by their enumeration name alone.
  if (item == nullptr || item->Tipo != ITEM_TIPO_INDICADOR || item->Id < ITEM_PRIMER_ID_USUARIO) return 0;
  if (escrito != nullptr) *escrito = orv::GetTextField(item->Codigo);
  return item->Id;
}

// Lists the names BuscarIndicadorExplorer accepts: the built-in ones in the enumeration's order,
// then the users' indicators. Without a catalogue the built-in ones still come, with no
// description set.
std::vector<tagINDICADOR_EXPLORER> IndicadoresExplorer(CAdmCatalogo* catalogo) {
  std::vector<tagINDICADOR_EXPLORER> lista;
  if (const orv::com::EnumDesc* e = NombresIncorporados()) {
    for (const orv::com::EnumMember& m : e->members) {
      tagINDICADOR_EXPLORER i;
      i.nombre = m.name.c_str();
      i.lIdCatalogo = m.value / 1000;
      if (catalogo != nullptr)
        if (const tagITEMCATALOGO* item = catalogo->GetItemFromId(i.lIdCatalogo))
          i.descripcion = NombreItemVisible(*item);
      lista.push_back(i);
    }
  }
  if (catalogo != nullptr) {
    CDWordArray ids;
    catalogo->GetItemIDs(ids, ITEM_TIPO_INDICADOR);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
      const tagITEMCATALOGO* item = catalogo->GetItemFromId(static_cast<long>(ids[k]));
      // Ids below the users' range are left out, since the built-in indicators were taken from the
      // enumeration above.
      if (item == nullptr || item->Id < ITEM_PRIMER_ID_USUARIO) continue;
      lista.push_back({orv::GetTextField(item->Codigo), NombreItemVisible(*item), item->Id});
    }
  }
  return lista;
}

// Gives the catalogue's current values in the form typed between a column's parentheses, such as
// "20, 2".
CString ParametrosPorDefecto(CAdmCatalogo* catalogo, long lIdCatalogo) {
  CString texto;
  if (catalogo == nullptr) return texto;
  CParametros lista(1);
  catalogo->GetParam(lIdCatalogo, &lista, PARAM_FILTRO_SIN_FUENTES, PARAM_TIPO_CUALQUIERA);
  for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
    // Stops instead of skipping: parameters are given by position, so leaving one out would move
    // the later values into the wrong places.
    if (lista[i].Tipo == PARAM_TIPO_STRING || lista[i].Tipo == PARAM_TIPO_VARIANT) break;
    const double v = ValorDe(lista[i].Actual);
    // Whole values are written without decimals and others with up to ten significant digits: 20
    // gives "20" and 2.5 gives "2.5".
    const CString numero = std::floor(v) == v && std::fabs(v) < 1e9 ? CString(orv::FormatText("%.0f", v).c_str())
                                                                    : CString(orv::FormatText("%.10g", v).c_str());
    texto += (texto.IsEmpty() ? "" : ", ") + numero;
  }
  return texto;
}

// ---- the code ------------------------------------------------------------------------------------------------------

void CDefinicionExplorer::GenerarCodigo(CAdmCatalogo* catalogo, CCodigoDiseno* codigo) const {
  // For "Media = AvSimple(20)" the lists get "Private Media As Double", "Private IdCol_Media As
  // Long", an IdCol_Media assignment ending in "Array(20))  ' AvSimple", then "Media =
  // .GetIndicatorValue(IdCol_Media, 0, 1)" and ".SetIndicatorValue Media, 2". Statements that
  // begin with a dot need a With block around them, which is not written here.
  if (codigo == nullptr) return;
  codigo->Vaciar();
  // Declarations: the prices, the columns' values and their data identifiers.
  CString precios = "Private ";
  for (int i = 0; i < 5; ++i) precios += CString(i > 0 ? ", " : "") + kPrecios[i] + " As Double";
  codigo->declaraciones.Add(precios);
  for (const tagCOLUMNA_EXPLORER& c : columnas) {
    codigo->declaraciones.Add("Private " + c.titulo + " As Double");
    codigo->declaraciones.Add("Private " + CString(kPrefijoId) + c.titulo + " As Long");
  }
  // Initialisations: every bar from the first, each column's indicator on the symbol.
  codigo->inicializaciones.Add(".StartBar = 0");
  // The indicator by its number (catalog id x 1000), its name in a comment: a title may be spelt as
  // an indicator's name ("Rsi = RSI(14)"), and Visual Basic does not tell the two apart.
  for (const tagCOLUMNA_EXPLORER& c : columnas) {
    // Starts as the typed name, so the comment in the code still has one if the search does not
    // replace it with the proper spelling.
    CString nombre = c.indicador;
    const long id = BuscarIndicadorExplorer(catalogo, c.indicador, &nombre);
    CString linea;
    linea.Format("%s%s = .GetIndicatorIdentifier(%ld, Data", kPrefijoId, c.titulo.GetString(), id * 1000);
    if (!c.parametros.IsEmpty()) linea += ", Array(" + c.parametros + ")";
    // The name has to come last on the line, because Visual Basic ignores everything after the
    // apostrophe.
    codigo->inicializaciones.Add(linea + ")  ' " + nombre);
  }
  // Per bar: the prices, the columns, their lines, and the condition on line 1 once every column
  // has a value.
  for (int i = 0; i < 5; ++i) codigo->codigo.Add(CString(kPrecios[i]) + " = " + kLecturasPrecio[i]);
  int linea = 2;
  CString conValor;
  for (const tagCOLUMNA_EXPLORER& c : columnas) {
    CString lectura;
    lectura.Format("%s = .GetIndicatorValue(%s%s, 0, %d)", c.titulo.GetString(), kPrefijoId, c.titulo.GetString(),
                   c.nLinea);
    codigo->codigo.Add(lectura);
    CString escritura;
    escritura.Format(".SetIndicatorValue %s, %d", c.titulo.GetString(), linea++);
    codigo->codigo.Add(escritura);
    // Two columns A and B give "A <> NullValue And B <> NullValue".
    conValor += (conValor.IsEmpty() ? "" : " And ") + c.titulo + " <> NullValue";
  }
  const CString condicionEscrita = CString(condicion).Trim();
  if (!conValor.IsEmpty()) codigo->codigo.Add("If " + conValor + " Then");
  if (condicionEscrita.IsEmpty()) {
    codigo->codigo.Add(".SetIndicatorValue 1, 1");
  } else {
    codigo->codigo.Add("If " + condicionEscrita + " Then");
    codigo->codigo.Add(".SetIndicatorValue 1, 1");
    codigo->codigo.Add("Else");
    codigo->codigo.Add(".SetIndicatorValue 0, 1");
    codigo->codigo.Add("End If");
  }
  if (!conValor.IsEmpty()) codigo->codigo.Add("End If");
}
