// User code's operations on the table: cells, rows, columns, headings, symbols, colours,
// selection, the watched cells of the table's macros and the cell-change event. Each checks its
// indices before it touches the grid; each, called off the grid's thread, is routed to it
// (comandotabla.h).
#include "quotesheets/listatick.h"

#include "base/sync.h"
#include "com/errors.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace orv::tablas;

namespace {

// A VARIANT with its by-reference value taken, owned for the time of a conversion.
struct Valor {
  // VariantCopyInd follows a by-reference argument and makes a copy of its own, strings included,
  // which the destructor frees. If the copy fails, the clear leaves var as VT_EMPTY, so EsTexto
  // answers false and Numero gives 0.
  explicit Valor(const VARIANT& v) {
    VariantInit(&var);
    if (VariantCopyInd(&var, &v) < 0) VariantClear(&var);
  }
  ~Valor() { VariantClear(&var); }
  // Two copies of one Valor would each free the same string, so copying is ruled out.
  Valor(const Valor&) = delete;
  Valor& operator=(const Valor&) = delete;
  VARIANT var;
};

// Callers ask this after a conversion gave -2. An unknown name gives -2, but so does the number
// -1, and only the text should be reported as an unknown name.
bool EsTexto(const VARIANT& v) {
  const Valor valor(v);
  return valor.var.vt == VT_BSTR;
}

CString Texto(const VARIANT& v) {
  const Valor valor(v);
  return valor.var.vt == VT_BSTR ? CString(orv::Utf8FromBstr(valor.var.bstrVal).c_str()) : CString();
}

// A real truncated toward zero, kept inside the int range (NaN counts as 0).
int Truncado(double d) {
  // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
  if (std::isnan(d)) return 0;
  // A cast from a double outside the int range is undefined, hence the clamp. The margin of 2
  // leaves room for the later steps of one: INT_MIN + 2 becomes INT_MIN + 1 in VariantToIntMenos,
  // and INT_MAX - 2 becomes INT_MAX - 1 in VariantToIntMas, without overflow.
  if (d <= static_cast<double>(INT_MIN + 2)) return INT_MIN + 2;
  if (d >= static_cast<double>(INT_MAX - 2)) return INT_MAX - 2;
  return static_cast<int>(std::trunc(d));
}

// Takes its text by value, so the caller's string keeps its case.
CString Mayusculas(CString texto) {
  texto.MakeUpper();
  return texto;
}

// A cell's text for the cell-change event: a double when it is a number, else a new string.
void ValorDeTexto(VARIANT& destino, const char* pszTexto) {
  // VariantInit doesn't release earlier contents, so destino must own nothing on entry. Afterwards
  // the caller owns the string, if there is one, and must clear it.
  VariantInit(&destino);
  double d = 0.0;
  if (EsNumero(pszTexto, &d)) {
    destino.vt = VT_R8;
    destino.dblVal = d;
  } else {
    destino.vt = VT_BSTR;
    destino.bstrVal = orv::BstrFromUtf8(pszTexto != nullptr ? pszTexto : "");
  }
}

}  // namespace

// ---- the index conversion --------------------------------------------------------------------------

namespace {

// The 1-based number a VARIANT gives on an axis of a table.
int Numero(CListaTick& lista, const VARIANT& v, int nEje) {
  const Valor valor(v);
  const VARIANT& x = valor.var;
  switch (x.vt) {
    // A 16-bit value fits an int with room to spare, so it skips the clamp of the wider types.
    case VT_I2: return x.iVal;
    case VT_I4: return Truncado(static_cast<double>(x.lVal));
    case VT_INT: return Truncado(static_cast<double>(x.intVal));
    case VT_R4: return Truncado(static_cast<double>(x.fltVal));
    case VT_R8: return Truncado(x.dblVal);
    // VARIANT_TRUE is -1, so true is mapped to 1 instead of being read as a negative index.
    case VT_BOOL: return x.boolVal != 0 ? 1 : 0;
    // NombreToInt answers with a 0-based index, so a name found at 3 gives 4. A name not found
    // gives -2 there and -1 here.
    case VT_BSTR: return 1 + lista.NombreToInt(CString(orv::Utf8FromBstr(x.bstrVal).c_str()), nEje);
    // Types not listed, an empty VARIANT among them, give 0, which is one below the first index.
    default: return 0;
  }
}

}  // namespace

// Turns user code's 1-based number into the grid's 0-based index: 1 gives 0, and 0 or an empty
// VARIANT gives -1. An unknown name gives -2, which callers tell apart from a numeric -1 with
// EsTexto.
int CListaTick::VariantToIntMenos(const VARIANT& v, int nEje) { return Numero(*this, v, nEje) - 1; }

int CListaTick::VariantToIntMas(const VARIANT& v, int nEje) { return Numero(*this, v, nEje) + 1; }

// Searches the headings (row -1) for a column, or the texts of column 0 for a row, ignoring case.
// An exact match wins wherever it stands; failing that, the first text that contains the name is
// taken. With headings "Ultimo" and "Ult", "ult" notes 0 as a partial match and then returns 1.
// The result is 0-based, or -2 when nothing fits.
int CListaTick::NombreToInt(const CString& nombre, int nEje) {
  // An empty name is turned away before the search, where it could match a blank cell.
  if (nombre.IsEmpty()) return -2;
  const CString buscado = Mayusculas(nombre);
  int nParcial = -2;
  const bool bColumnas = nEje == kEjeColumna;
  const long nCuantos = bColumnas ? GetNumberCols() : GetNumberRows();
  for (long i = 0; i < nCuantos; ++i) {
    const CString texto = Mayusculas(bColumnas ? QuickGetText(static_cast<int>(i), -1) : QuickGetText(0, i));
    if (texto == buscado) return static_cast<int>(i);
    // Only the first partial match is kept; the walk goes on because an exact one may still
    // follow.
    if (nParcial == -2 && texto.Find(buscado.GetString()) >= 0) nParcial = static_cast<int>(i);
  }
  return nParcial;
}

// Gives a 0-based row known to exist, for the methods that index the grid directly. In a table of
// 10 rows, 10 gives 9, while 11 gives 10 and raises an error that names 11, the number the user
// wrote. The callers rely on the Error functions not returning.
long CListaTick::FilaUsuario(const VARIANT& fila) {
  const int r = VariantToIntMenos(fila, kEjeFila);
  if (r == -2 && EsTexto(fila)) ErrorNombre("fila", Texto(fila));
  if (r < 0 || r >= GetNumberRows()) ErrorIndice("La fila", r + 1);
  return r;
}

// The column counterpart of FilaUsuario, with the same 1-based input and 0-based result. It also
// accepts column 0, so a method that must spare the code column checks that for itself.
int CListaTick::ColumnaUsuario(const VARIANT& col) {
  const int c = VariantToIntMenos(col, kEjeColumna);
  if (c == -2 && EsTexto(col)) ErrorNombre("columna", Texto(col));
  if (c < 0 || c >= GetNumberCols()) ErrorIndice("La columna", c + 1);
  return c;
}

// ---- routing -------------------------------------------------------------------------------------------

bool CListaTick::FueraDeHilo() const { return ::GetCurrentThreadId() != m_dwHiloGui; }

// Carries an operation to the grid's thread through the table's parent window. SendMessage waits
// for the handler, so the block can live on the caller's stack and holds the results once this
// returns. An error raised over there comes back in hrError and strError and is thrown again here,
// on the calling thread.
void CListaTick::EnviarComando(int nCodigo, BloqueTabla& bloque) {
  bloque.nCodigo = nCodigo;
  bloque.hTabla = GetSafeHwnd();
  const HWND hPadre = bloque.hTabla != nullptr ? ::GetParent(bloque.hTabla) : nullptr;
  const EnvioBloque envio(bloque);
  if (hPadre != nullptr)
    ::SendMessage(hPadre, WM_COMANDO_TABLA, static_cast<WPARAM>(nCodigo), reinterpret_cast<LPARAM>(&bloque));
  // Checked before hrError: if nobody applied the block, its results and error code mean nothing.
  if (bloque.nAplicado == 0) throw orv::com::Error(E_FAIL, "La tabla no está disponible.");
  if (bloque.hrError != 0) throw orv::com::Error(bloque.hrError, bloque.strError);
}

// ---- cells --------------------------------------------------------------------------------------------

VARIANT CListaTick::VBA_GetCellNumber(const VARIANT& col, const VARIANT& fila) {
  VARIANT resultado;
  VariantInit(&resultado);
  resultado.vt = VT_R8;
  if (FueraDeHilo()) {
    BloqueLecturaCelda b;
    b.col = col;
    b.fila = fila;
    EnviarComando(kVbaGetCellNumber, b);
    resultado.dblVal = b.dNumero;
    return resultado;
  }
  // The column is converted before the row, so when both are wrong the error is about the column.
  const int c = ColumnaUsuario(col);
  const long r = FilaUsuario(fila);
  double d = 0.0;
  resultado.dblVal = EsNumero(QuickGetText(c, r), &d) ? d : -1.0;
  return resultado;
}

CString CListaTick::VBA_GetCellText(const VARIANT& col, const VARIANT& fila) {
  if (FueraDeHilo()) {
    BloqueLecturaCelda b;
    b.col = col;
    b.fila = fila;
    EnviarComando(kVbaGetCellText, b);
    return b.texto;
  }
  const int c = ColumnaUsuario(col);
  return CString(QuickGetText(c, FilaUsuario(fila)));
}

void CListaTick::VBA_SetCellValue(const VARIANT& col, const VARIANT& fila, const VARIANT& valor) {
  if (FueraDeHilo()) {
    BloqueValor b;
    b.fila = fila;
    b.col = col;
    b.valor = valor;
    EnviarComando(kVbaSetCellValue, b);
    return;
  }
  const int c = ColumnaUsuario(col);
  const long r = FilaUsuario(fila);
  const Valor v(valor);
  // The number or text is written according to its type. Types without a case, an empty value
  // among them, write 0 and don't leave the cell as it was.
  switch (v.var.vt) {
    case VT_I2: QuickSetNumber(c, r, v.var.iVal); break;
    case VT_I4: QuickSetNumber(c, r, v.var.lVal); break;
    case VT_INT: QuickSetNumber(c, r, v.var.intVal); break;
    case VT_R4: QuickSetNumber(c, r, v.var.fltVal); break;
    case VT_R8: QuickSetNumber(c, r, v.var.dblVal); break;
    case VT_BSTR: QuickSetText(c, r, orv::Utf8FromBstr(v.var.bstrVal).c_str()); break;
    // True is written as 1, not as the -1 that VARIANT_TRUE holds.
    case VT_BOOL: QuickSetNumber(c, r, v.var.boolVal != 0 ? 1.0 : 0.0); break;
    default: QuickSetNumber(c, r, 0.0); break;
  }
  RedrawCell(c, r);
}

// The two colours of a cell: its back (bFondo) or its text.
void CListaTick::PonerColorVba(int nCodigo, const VARIANT& col, const VARIANT& fila, COLORREF color, bool bFondo) {
  // Both colours travel in the same kind of block; nCodigo is what tells the receiving side which
  // of the two to set.
  if (FueraDeHilo()) {
    BloqueColor b;
    b.col = col;
    b.fila = fila;
    b.color = color;
    EnviarComando(nCodigo, b);
    return;
  }
  const int c = ColumnaUsuario(col);
  const long r = FilaUsuario(fila);
  if (CUGCell* pCelda = CeldaPropia(c, r)) {
    // A tick's fade ends in the colour user code gave.
    if (bFondo) {
      pCelda->SetBackColor(color);
      pCelda->m_crFondoGuardado = color;
    } else {
      pCelda->SetTextColor(color);
      pCelda->m_crTextoGuardado = color;
    }
  }
  RedrawCell(c, r);
}

// Reads the colour from a local CUGCell that GetCell fills, where the setter changes the cell that
// CeldaPropia returns. From another thread the colour comes back in lResultado.
COLORREF CListaTick::ColorVba(int nCodigo, const VARIANT& col, const VARIANT& fila, bool bFondo) {
  if (FueraDeHilo()) {
    BloqueLecturaCelda b;
    b.col = col;
    b.fila = fila;
    EnviarComando(nCodigo, b);
    return static_cast<COLORREF>(b.lResultado);
  }
  const int c = ColumnaUsuario(col);
  CUGCell celda;
  GetCell(c, FilaUsuario(fila), &celda);
  return bFondo ? celda.GetBackColor() : celda.GetTextColor();
}

void CListaTick::VBA_SetCellBackgroundColor(const VARIANT& col, const VARIANT& fila, COLORREF color) {
  PonerColorVba(kVbaSetCellBackgroundColor, col, fila, color, true);
}

void CListaTick::VBA_SetCellTextColor(const VARIANT& col, const VARIANT& fila, COLORREF color) {
  PonerColorVba(kVbaSetCellTextColor, col, fila, color, false);
}

COLORREF CListaTick::VBA_GetCellBackgroundColor(const VARIANT& col, const VARIANT& fila) {
  return ColorVba(kVbaGetCellBackgroundColor, col, fila, true);
}

COLORREF CListaTick::VBA_GetCellTextColor(const VARIANT& col, const VARIANT& fila) {
  return ColorVba(kVbaGetCellTextColor, col, fila, false);
}

// ---- rows ------------------------------------------------------------------------------------------------

void CListaTick::VBA_SetRowSymbol(const VARIANT& fila, const CString& simbolo) {
  if (FueraDeHilo()) {
    BloqueIndiceTexto b;
    b.indice = fila;
    b.texto = simbolo;
    EnviarComando(kVbaSetRowSymbol, b);
    return;
  }
  // The row is checked now, but its code doesn't change in this call: the pair is queued and a
  // posted message follows, which the grid handles later. A GetRowSymbol right after may still
  // give the old symbol. Without a window the pair is only queued.
  const long r = FilaUsuario(fila);
  m_aSimbolosVba.emplace_back(r, simbolo);
  if (GetSafeHwnd() != nullptr) PostMessage(WM_TABLA_DESREGISTRAR_FILA, static_cast<WPARAM>(r), 0);
}

// Inserts before the given row and returns the new row's 1-based number. With 5 rows, 3 inserts at
// index 2 and returns 3; 6 gives index 5 and appends; 7 is an error. Zero, negative numbers and an
// empty VARIANT append too.
long CListaTick::VBA_InsertRow(const VARIANT& fila, const CString& nombre) {
  if (FueraDeHilo()) {
    BloqueIndiceNombre b;
    b.indice = fila;
    b.nombre = nombre;
    EnviarComando(kVbaInsertRow, b);
    return b.lResultado;
  }
  const long nFilas = GetNumberRows();
  const int r = VariantToIntMenos(fila, kEjeFila);
  // An unknown name also gives a negative index, so it has to be refused before the test that
  // appends.
  if (r == -2 && EsTexto(fila)) ErrorNombre("fila", Texto(fila));
  if (r > nFilas) ErrorIndice("La fila", r + 1);
  // Before the first row or just past the last: the row is appended.
  if (r < 0 || r == nFilas) return VBA_AddRow(nombre);
  InsertRow(r);
  ArreglarColoresFilas(r);
  if (!nombre.IsEmpty()) {
    // VBA_SetRowSymbol expects user numbering, hence r + 1. The row is already in the grid, so its
    // range check passes.
    COleVariant posicion(r + 1, VT_I4);
    VBA_SetRowSymbol(posicion, nombre);
  }
  // Refreshed once the rows have moved, as in VBA_AddRow and VBA_DeleteRow, which end with the
  // same rebuilding calls.
  m_nUltimaFilaUsada = GetLastUsedRow();
  GenerarPtrFilas();
  RenumerarCol();
  return r + 1;
}

long CListaTick::VBA_AddRow(const CString& nombre) {
  if (FueraDeHilo()) {
    BloqueNombre b;
    b.nombre = nombre;
    EnviarComando(kVbaAddRow, b);
    return b.lResultado;
  }
  AppendRow();
  // Counted after the append, so n is the new row's 1-based number and n - 1 its grid index.
  const long n = GetNumberRows();
  ArreglarColoresFilas(static_cast<int>(n - 1));
  m_nUltimaFilaUsada = GetLastUsedRow();
  if (!nombre.IsEmpty()) {
    COleVariant posicion(static_cast<int>(n), VT_I4);
    VBA_SetRowSymbol(posicion, nombre);
  }
  GenerarPtrFilas();
  RenumerarCol();
  return n;
}

void CListaTick::VBA_DeleteRow(const VARIANT& fila, int nCuantas) {
  if (FueraDeHilo()) {
    BloqueIndiceEntero b;
    b.indice = fila;
    b.n = nCuantas;
    EnviarComando(kVbaDeleteRow, b);
    return;
  }
  // The row is checked before the count, so a bad row raises an error even when nCuantas is 0.
  const long r = FilaUsuario(fila);
  if (nCuantas <= 0) return;
  // No more rows than there are from that row on.
  const long n = std::min<long>(nCuantas, GetNumberRows() - r);
  for (long i = 0; i < n; ++i) {
    // The row is unregistered while it still stands at r; after DeleteRow the next row has moved
    // into that place. That is also why each turn uses the same index. With 10 rows, row 8 and a
    // count of 5, n is min(5, 3) = 3 and index 7 is deleted three times.
    DesRegistraFila(static_cast<int>(r));
    DeleteRow(r);
  }
  ArreglarColoresFilas(static_cast<int>(r));
  m_nUltimaFilaUsada = GetLastUsedRow();
  GenerarPtrFilas();
  RenumerarCol();
}

CString CListaTick::VBA_GetRowSymbol(const VARIANT& fila) {
  if (FueraDeHilo()) {
    BloqueLecturaIndice b;
    b.indice = fila;
    EnviarComando(kVbaGetRowSymbol, b);
    return b.texto;
  }
  const long r = FilaUsuario(fila);
  // The stored code is preferred; the text of column 0 serves for rows that have none.
  if (const st_celda_codigo* celda = CeldaCodigo(r)) return CodigoDe(celda->valor);
  return CString(QuickGetText(0, r));
}

// Returns the 1-based row whose column 0 equals the name, ignoring case, or -1. It wants the whole
// text, unlike NombreToInt, which settles for a part of it. An empty name finds the first row with
// blank text.
long CListaTick::VBA_GetRowIndex(const CString& nombre) {
  if (FueraDeHilo()) {
    BloqueNombre b;
    b.nombre = nombre;
    EnviarComando(kVbaGetRowIndex, b);
    return b.lResultado;
  }
  const CString buscado = Mayusculas(nombre);
  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r)
    if (Mayusculas(QuickGetText(0, r)) == buscado) return r + 1;
  return -1;
}

int CListaTick::VBA_GetMaxRow() {
  if (FueraDeHilo()) {
    BloqueTabla b;
    EnviarComando(kVbaGetMaxRow, b);
    return static_cast<int>(b.lResultado);
  }
  return static_cast<int>(GetNumberRows());
}

// Returns the 1-based number of the first row from desde on with no text in column 0. With 5 full
// rows the answer is 6, a number VBA_InsertRow accepts and turns into an append. A desde of 6 is
// accepted there too and gives 6.
int CListaTick::VBA_GetFirstEmptyRow(const VARIANT& desde) {
  if (FueraDeHilo()) {
    BloqueLecturaIndice b;
    b.indice = desde;
    EnviarComando(kVbaGetFirstEmptyRow, b);
    return static_cast<int>(b.lResultado);
  }
  const long nFilas = GetNumberRows();
  long inicio = 0;
  const Valor v(desde);
  // Absent (empty, or the missing-argument marker): from the first row.
  if (v.var.vt != VT_EMPTY && v.var.vt != VT_ERROR) {
    const int r = VariantToIntMenos(desde, kEjeFila);
    if (r == -2 && EsTexto(desde)) ErrorNombre("fila", Texto(desde));
    // 0, the argument's default, names no row: the walk starts at the first.
    if (r < -1 || r > nFilas) ErrorIndice("La fila", r + 1);
    inicio = std::max(r, 0);
  }
  for (long r = inicio; r < nFilas; ++r)
    if (QuickGetText(0, r)[0] == '\0') return static_cast<int>(r + 1);
  // Every row holds a code: the row after the last.
  return static_cast<int>(nFilas + 1);
}

int CListaTick::VBA_GetLastUsedRow() {
  if (FueraDeHilo()) {
    BloqueTabla b;
    EnviarComando(kVbaGetLastUsedRow, b);
    return static_cast<int>(b.lResultado);
  }
  return static_cast<int>(GetLastUsedRow() + 1);
}

// ---- columns ------------------------------------------------------------------------------------------

void CListaTick::CamposDeCabeceras() {
  // Emptied and refilled in grid order, so entry i is the heading of column i. It must run after
  // the columns have moved and their headings are set.
  m_aCamposColumnas.RemoveAll();
  for (int i = 0; i < GetNumberCols(); ++i) m_aCamposColumnas.Add(CString(QuickGetText(i, -1)));
}

// The common end of inserting and appending. The column must already be in the grid, and its
// heading is written before CamposDeCabeceras reads the headings.
void CListaTick::NuevaColumnaVba(int nCol, const CString& nombre) {
  InicializaColumna(nCol);
  QuickSetText(nCol, -1, nombre);
  QuickSetBackColor(nCol, -1, GetCabeceraBackColor());
  // The field list follows the headings; the map is rebuilt from it once the grid reads its own
  // message.
  CamposDeCabeceras();
  if (GetSafeHwnd() != nullptr) PostMessage(WM_TABLA_GENERAR_COLUMNAS, 0, 0);
  RedrawAll();
}

long CListaTick::VBA_InsertCol(const VARIANT& col, const CString& nombre) {
  if (FueraDeHilo()) {
    BloqueIndiceNombre b;
    b.indice = col;
    b.nombre = nombre;
    EnviarComando(kVbaInsertCol, b);
    return b.lResultado;
  }
  const int nCols = GetNumberCols();
  int c = VariantToIntMenos(col, kEjeColumna);
  if (c == -2 && EsTexto(col)) ErrorNombre("columna", Texto(col));
  // Comes before the minimum of 2 is applied, otherwise 0 or a negative number would insert at the
  // third place and not append.
  if (c < 0) return VBA_AddCol(nombre);
  // The code column and the first quote column keep their places.
  c = std::max(c, 2);
  if (c > nCols) ErrorIndice("La columna", c + 1);
  // With 6 columns, 7 gives index 6 and appends, while 8 gives 7 and is an error. A 1 is raised to
  // index 2 and returns 3.
  if (c == nCols) return VBA_AddCol(nombre);
  InsertCol(c);
  // Keeps each stored entry beside its column. A shorter list has nothing at or after c to shift.
  if (m_aLargoColumna.size() > static_cast<std::size_t>(c))
    m_aLargoColumna.insert(m_aLargoColumna.begin() + c, 0);
  AnchoPropioInsertado(c);
  // The sort columns move with the columns to their right.
  if (m_nColumnaOrden >= c) ++m_nColumnaOrden;
  if (m_nColumnaOrdenInicial >= c) ++m_nColumnaOrdenInicial;
  NuevaColumnaVba(c, nombre);
  return c + 1;
}

long CListaTick::VBA_AddCol(const CString& nombre) {
  if (FueraDeHilo()) {
    BloqueNombre b;
    b.nombre = nombre;
    EnviarComando(kVbaAddCol, b);
    return b.lResultado;
  }
  // Nothing moves when a column is added at the end, so the sort columns stay as they are, unlike
  // in VBA_InsertCol.
  AppendCol();
  const int c = GetNumberCols() - 1;
  NuevaColumnaVba(c, nombre);
  return GetNumberCols();
}

void CListaTick::VBA_DeleteCol(const VARIANT& col, int nCuantas) {
  if (FueraDeHilo()) {
    BloqueIndiceEntero b;
    b.indice = col;
    b.n = nCuantas;
    EnviarComando(kVbaDeleteCol, b);
    return;
  }
  const int c = ColumnaUsuario(col);
  // Column 0 holds the texts that NombreToInt and VBA_GetRowIndex search, so a deletion may not
  // start there. A range starting further right can't reach it.
  if (c == 0) ErrorArgumento("La columna de códigos no se puede borrar.");
  if (nCuantas <= 0) return;
  const int n = std::min(nCuantas, GetNumberCols() - c);
  for (int i = 0; i < n; ++i) DeleteCol(c);
  AnchoPropioBorrado(c, n);
  // The end is capped because the list may be shorter than the grid. With 6 entries, c = 4 and n =
  // 5, entries 4 and 5 go.
  if (m_aLargoColumna.size() > static_cast<std::size_t>(c))
    m_aLargoColumna.erase(m_aLargoColumna.begin() + c,
                          m_aLargoColumna.begin() + std::min<std::size_t>(m_aLargoColumna.size(), c + n));
  // A deleted sort column sorts no more; those to its right move left; none stays at or past
  // the column count.
  auto ajustar = [c, n, this](int& nOrden) {
    if (nOrden >= c + n) nOrden -= n;
    else if (nOrden >= c) nOrden = -2;
    if (nOrden >= GetNumberCols()) nOrden = -2;
  };
  // Runs after the deletion, since it compares with the new column count. With c = 3 and n = 2, a
  // sort column 6 becomes 4, 3 or 4 becomes -2, and 2 stays.
  ajustar(m_nColumnaOrden);
  ajustar(m_nColumnaOrdenInicial);
  CamposDeCabeceras();
  GenerarIntColumnas();
  RedrawAll();
}

// Takes a plain 1-based number, not a name, so it checks the range itself and reports nCol
// unchanged. The number travels in the block's n field.
CString CListaTick::VBA_GetColName(int nCol) {
  if (FueraDeHilo()) {
    BloqueLecturaIndice b;
    b.n = nCol;
    EnviarComando(kVbaGetColName, b);
    return b.texto;
  }
  if (nCol < 1 || nCol > GetNumberCols()) ErrorIndice("La columna", nCol);
  return CString(QuickGetText(nCol - 1, -1));
}

void CListaTick::VBA_SetColName(const VARIANT& col, const CString& nombre) {
  if (FueraDeHilo()) {
    BloqueIndiceTexto b;
    b.indice = col;
    b.texto = nombre;
    EnviarComando(kVbaSetColName, b);
    return;
  }
  int c = VariantToIntMenos(col, kEjeColumna);
  if (c == -2 && EsTexto(col)) ErrorNombre("columna", Texto(col));
  // Both the number 1 and a name that matches the first heading end up at the second column. In a
  // table with a single column the next check then raises an error.
  if (c == 0) c = 1;  // the code column's heading never changes
  if (c < 1 || c >= GetNumberCols()) ErrorIndice("La columna", c + 1);
  QuickSetText(c, -1, nombre);
  RedrawCell(c, -1);
}

// Looks for the whole heading, ignoring case, and returns its 1-based number or -1; partial
// matches don't count.
long CListaTick::VBA_GetColIndex(const CString& nombre) {
  if (FueraDeHilo()) {
    BloqueNombre b;
    b.nombre = nombre;
    EnviarComando(kVbaGetColIndex, b);
    return b.lResultado;
  }
  const CString buscado = Mayusculas(nombre);
  const int nCols = GetNumberCols();
  for (int c = 0; c < nCols; ++c)
    if (Mayusculas(QuickGetText(c, -1)) == buscado) return c + 1;
  return -1;
}

int CListaTick::VBA_GetMaxCol() {
  if (FueraDeHilo()) {
    BloqueTabla b;
    EnviarComando(kVbaGetMaxCol, b);
    return static_cast<int>(b.lResultado);
  }
  return GetNumberCols();
}

// ---- selection and the clipboard ------------------------------------------------------------------------
// A nonzero flag selects; 0 clears the selection.

void CListaTick::VBA_SelectCol(const VARIANT& col, int nSeleccionar) {
  if (FueraDeHilo()) {
    BloqueIndiceEntero b;
    b.indice = col;
    b.n = nSeleccionar;
    EnviarComando(kVbaSelectCol, b);
    return;
  }
  const int c = ColumnaUsuario(col);
  // Cleared after the column is converted, so a wrong index leaves the old selection in place.
  // Each call replaces the selection and doesn't add to it.
  ClearSelections();
  // Without the row check an empty table would ask for a range ending at row -1, which is the
  // heading row.
  if (nSeleccionar != 0 && GetNumberRows() > 0) SelectRange(c, 0, c, GetNumberRows() - 1);
  RedrawAll();
}

void CListaTick::VBA_SelectRow(const VARIANT& fila, int nSeleccionar) {
  if (FueraDeHilo()) {
    BloqueIndiceEntero b;
    b.indice = fila;
    b.n = nSeleccionar;
    EnviarComando(kVbaSelectRow, b);
    return;
  }
  const long r = FilaUsuario(fila);
  ClearSelections();
  if (nSeleccionar != 0) SelectRange(0, r, GetNumberCols() - 1, r);
  RedrawAll();
}

void CListaTick::VBA_SelectCell(const VARIANT& col, const VARIANT& fila, int nSeleccionar) {
  if (FueraDeHilo()) {
    BloqueCeldaEntero b;
    b.col = col;
    b.fila = fila;
    b.n = nSeleccionar;
    EnviarComando(kVbaSelectCell, b);
    return;
  }
  const int c = ColumnaUsuario(col);
  const long r = FilaUsuario(fila);
  ClearSelections();
  if (nSeleccionar != 0) SelectRange(c, r, c, r);
  RedrawAll();
}

void CListaTick::VBA_Copy() {
  if (FueraDeHilo()) {
    BloqueTabla b;
    EnviarComando(kVbaCopy, b);
    return;
  }
  CopySelected();
}

// ---- watched cells --------------------------------------------------------------------------------------

void CListaTick::AvisarMacros(const CString& macro, const std::vector<_ELEMENTOVBA>& elementos, int nAvisar) {
  for (CMacroTabla* pMacro : m_aMacros) {
    // The name is compared with its case, and all macros of that name are changed. If none has it,
    // nothing happens and no error is raised.
    if (pMacro->GetNombre() != macro) continue;
    for (const _ELEMENTOVBA& e : elementos) {
      if (nAvisar != 0) pMacro->AddElemento(e);
      else pMacro->DeleteElemento(e);
    }
  }
}

void CListaTick::VBA_AdviseWhenColChange(const CString& macro, const VARIANT& col, int nAvisar) {
  if (FueraDeHilo()) {
    BloqueAviso b;
    b.macro = macro;
    b.a = col;
    b.nAvisar = nAvisar;
    EnviarComando(kVbaAdviseWhenColChange, b);
    return;
  }
  // The unused coordinate is -2, which BuscaCelda doesn't look at for this type. Column 3 is
  // stored as {2, -2, kElementoColumna}. Removing must build the same element as adding, because
  // DeleteElemento looks for an equal one.
  AvisarMacros(macro, {{ColumnaUsuario(col), -2, kElementoColumna}}, nAvisar);
}

void CListaTick::VBA_AdviseWhenRowChange(const CString& macro, const VARIANT& fila, int nAvisar) {
  if (FueraDeHilo()) {
    BloqueAviso b;
    b.macro = macro;
    b.a = fila;
    b.nAvisar = nAvisar;
    EnviarComando(kVbaAdviseWhenRowChange, b);
    return;
  }
  AvisarMacros(macro, {{-2, static_cast<int>(FilaUsuario(fila)), kElementoFila}}, nAvisar);
}

void CListaTick::VBA_AdviseWhenCellChange(const CString& macro, const VARIANT& col, const VARIANT& fila,
                                          int nAvisar) {
  if (FueraDeHilo()) {
    BloqueAviso b;
    b.macro = macro;
    b.a = col;
    b.b = fila;
    b.nAvisar = nAvisar;
    EnviarComando(kVbaAdviseWhenCellChange, b);
    return;
  }
  const int c = ColumnaUsuario(col);
  AvisarMacros(macro, {{c, static_cast<int>(FilaUsuario(fila)), kElementoCelda}}, nAvisar);
}

void CListaTick::VBA_AdviseWhenRangeChange(const CString& macro, const VARIANT& izquierda, const VARIANT& arriba,
                                           const VARIANT& derecha, const VARIANT& abajo, int nAvisar) {
  if (FueraDeHilo()) {
    BloqueAviso b;
    b.macro = macro;
    b.a = izquierda;
    b.b = arriba;
    b.c = derecha;
    b.d = abajo;
    b.nAvisar = nAvisar;
    EnviarComando(kVbaAdviseWhenRangeChange, b);
    return;
  }
  const int c0 = ColumnaUsuario(izquierda);
  const long r0 = FilaUsuario(arriba);
  const int c1 = ColumnaUsuario(derecha);
  const long r1 = FilaUsuario(abajo);
  std::vector<_ELEMENTOVBA> elementos;
  // The range is stored cell by cell with both corners included: columns 2 to 4 and rows 1 to 10
  // give 3 × 10 = 30 elements. Corners given in reverse order give none. Large ranges lengthen the
  // list that BuscaCelda walks at each change.
  for (long r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) elementos.push_back({c, static_cast<int>(r), kElementoCelda});
  AvisarMacros(macro, elementos, nAvisar);
}

// ---- the cell-change event ----------------------------------------------------------------------------

void CListaTick::VBA_OnCellChanged(int nCol, long nFila, const CString& strNuevo, const char* pszViejo) {
  // Without macros the two values needn't be built.
  if (m_aMacros.empty()) return;
  struct Registro {
    _CELLINFO info;
    // The values go once every macro has seen them.
    ~Registro() {
      VariantClear(&info.nuevo);
      VariantClear(&info.viejo);
    }
  } registro;
  // Macros see 1-based coordinates, so the grid's first cell is x = 1, y = 1, while BuscaCelda
  // below still gets the grid's own indices.
  registro.info.x = nCol + 1;
  registro.info.y = static_cast<int>(nFila) + 1;
  ValorDeTexto(registro.info.nuevo, strNuevo.GetString());
  ValorDeTexto(registro.info.viejo, pszViejo);
  // A macro's event may delete macros: each one still in the list hears it once.
  const std::vector<CMacroTabla*> macros = m_aMacros;
  for (CMacroTabla* pMacro : macros) {
    // The pointer is only compared here, not followed, since its macro may be gone. Macros added
    // during the event aren't in the copy and don't hear this change.
    if (std::find(m_aMacros.begin(), m_aMacros.end(), pMacro) == m_aMacros.end()) continue;
    // A macro gets one of the two events, not both. All share the same info by reference, so what
    // one macro changes in it the next one sees.
    if (pMacro->BuscaCelda(nCol, static_cast<int>(nFila)) != 0) pMacro->OnCellChanged(registro.info);
    else pMacro->OnAnyChange(registro.info);
  }
}

void CListaTick::VBA_OnCellChanged(const VARIANT& col, const VARIANT& fila, const CString& strNuevo,
                                   const CString& strViejo) {
  // The grid's column and row as plain numbers (x and y are one more).
  const int c = VariantToIntMas(col, kEjeColumna) - 1;
  const int r = VariantToIntMas(fila, kEjeFila) - 1;
  VBA_OnCellChanged(c, r, strNuevo, strViejo.GetString());
}
