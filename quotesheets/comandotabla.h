// User code's grid operations called off the grid's thread. The grid belongs to the GUI thread
// that constructed it; user code runs on a worker. Every VBA_ operation of CListaTick called on
// another thread, the reads included, fills an argument block of its own type, sends the grid's
// parent window WM_COMANDO_TABLA with the operation's code and the block's address, and waits.
// The window that hosts the grid (the chart view, which offers the message to its chart objects:
// the quote-table panel) hands the message to RepetirComandoTabla, which repeats the call on the
// GUI thread when the block names that host's grid (its window handle) and answers 0 otherwise,
// so that the message goes on to the next host. The block carries the result back, or the error
// the call raised, which the sender raises again on its own thread.
//
// Codes 2030 to 2043 change the grid; 2044 to 2061 read it, copy from it or change the watched
// cells of its macros (which the GUI thread reads at every tick).
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/message.h"
#include "base/olevariant.h"
#include "base/types.h"
#include "quotesheets/mensajestabla.h"

#include <cstdint>
#include <string>

class CListaTick;

namespace orv::tablas {

enum CodigoComandoTabla : int {
  kVbaInsertRow = 2030,              // BloqueIndiceNombre
  kVbaInsertCol = 2031,              // BloqueIndiceNombre
  kVbaSetCellValue = 2032,           // BloqueValor
  kVbaAddRow = 2033,                 // BloqueNombre
  kVbaDeleteRow = 2034,              // BloqueIndiceEntero (count)
  kVbaAddCol = 2035,                 // BloqueNombre
  kVbaDeleteCol = 2036,              // BloqueIndiceEntero (count)
  kVbaSetColName = 2037,             // BloqueIndiceTexto
  kVbaSetCellBackgroundColor = 2038, // BloqueColor
  kVbaSetCellTextColor = 2039,       // BloqueColor
  kVbaSetRowSymbol = 2040,           // BloqueIndiceTexto
  kVbaSelectCol = 2041,              // BloqueIndiceEntero (selection flag)
  kVbaSelectRow = 2042,              // BloqueIndiceEntero (selection flag)
  kVbaSelectCell = 2043,             // BloqueCeldaEntero
  kVbaGetCellNumber = 2044,          // BloqueLecturaCelda
  kVbaGetCellText = 2045,            // BloqueLecturaCelda
  kVbaGetCellBackgroundColor = 2046, // BloqueLecturaCelda
  kVbaGetCellTextColor = 2047,       // BloqueLecturaCelda
  kVbaGetColName = 2048,             // BloqueLecturaIndice (the plain number)
  kVbaGetRowSymbol = 2049,           // BloqueLecturaIndice
  kVbaGetFirstEmptyRow = 2050,       // BloqueLecturaIndice
  kVbaGetColIndex = 2051,            // BloqueNombre
  kVbaGetRowIndex = 2052,            // BloqueNombre
  kVbaGetMaxRow = 2053,              // BloqueTabla
  kVbaGetMaxCol = 2054,              // BloqueTabla
  kVbaGetLastUsedRow = 2055,         // BloqueTabla
  kVbaCopy = 2056,                   // BloqueTabla
  kVbaAdviseWhenColChange = 2057,    // BloqueAviso
  kVbaAdviseWhenRowChange = 2058,    // BloqueAviso
  kVbaAdviseWhenCellChange = 2059,   // BloqueAviso
  kVbaAdviseWhenRangeChange = 2060,  // BloqueAviso
};
inline constexpr int kPrimerComandoTabla = kVbaInsertRow;
inline constexpr int kUltimoComandoTabla = kVbaAdviseWhenRangeChange;
inline bool EsComandoTabla(UINT nCodigo) {
  return static_cast<int>(nCodigo) >= kPrimerComandoTabla && static_cast<int>(nCodigo) <= kUltimoComandoTabla;
}

// What every block starts with: the grid it names, the code it was sent with, and what became of
// the call. Values are copies the block owns; the sender keeps the block alive until the answer.
struct BloqueTabla {
  static constexpr std::uint32_t kFirma = 0x4C425654;  // a block, not some other lParam
  std::uint32_t nFirma = kFirma;
  int nCodigo = 0;
  HWND hTabla = nullptr;
  int nAplicado = 0;    // 1 once a host's grid ran the call
  HRESULT hrError = 0;  // the error the call raised (0: none), and its text
  std::string strError;
  long lResultado = 0;  // the integer answers (rows, columns, indices, colours)
};

struct BloqueNombre : BloqueTabla {  // 2033, 2035, 2051, 2052
  CString nombre;
};
struct BloqueIndiceNombre : BloqueTabla {  // 2030, 2031
  COleVariant indice;
  CString nombre;
};
struct BloqueValor : BloqueTabla {  // 2032
  COleVariant fila;
  COleVariant col;
  COleVariant valor;
};
struct BloqueIndiceEntero : BloqueTabla {  // 2034, 2036, 2041, 2042
  COleVariant indice;
  int n = 0;
};
struct BloqueIndiceTexto : BloqueTabla {  // 2037, 2040
  COleVariant indice;
  CString texto;
};
struct BloqueColor : BloqueTabla {  // 2038, 2039
  COleVariant col;
  COleVariant fila;
  COLORREF color = 0;
};
struct BloqueCeldaEntero : BloqueTabla {  // 2043
  COleVariant col;
  COleVariant fila;
  int n = 0;
};
struct BloqueLecturaCelda : BloqueTabla {  // 2044 to 2047
  COleVariant col;
  COleVariant fila;
  double dNumero = 0.0;
  CString texto;
};
struct BloqueLecturaIndice : BloqueTabla {  // 2048 to 2050
  COleVariant indice;
  int n = 0;
  CString texto;
};
struct BloqueAviso : BloqueTabla {  // 2057 to 2060
  CString macro;
  COleVariant a;  // column or row; the range's left column
  COleVariant b;  // the cell's row; the range's top row
  COleVariant c;  // the range's right column
  COleVariant d;  // the range's bottom row
  int nAvisar = 1;
};

// A block on its way: the sender registers it for the time of the send, and a host reads an
// lParam as a block only when it is one registered (any other value of lParam is left alone).
class EnvioBloque {
public:
  explicit EnvioBloque(BloqueTabla& bloque);
  ~EnvioBloque();
  EnvioBloque(const EnvioBloque&) = delete;
  EnvioBloque& operator=(const EnvioBloque&) = delete;
  // Whether a value is the address of a block being sent.
  static bool EnCurso(LPARAM lParam);

private:
  BloqueTabla* m_pBloque;
};

// The host's side: repeats on the calling (GUI) thread the call a block of code nCodigo carries,
// when the block names this grid's window and the grid belongs to the calling thread. 1 when it
// ran the call (result or error in the block), 0 when the call is not this grid's.
int RepetirComandoTabla(CListaTick& lista, UINT nCodigo, LPARAM lParam);

// The errors user code sees for a bad call: DISP_E_BADINDEX (error 9) for an index outside the
// grid or a name that names nothing, E_INVALIDARG (error 5) for an argument the grid refuses.
[[noreturn]] void ErrorIndice(const char* pszQue, int nIndice);
[[noreturn]] void ErrorNombre(const char* pszQue, const CString& nombre);
[[noreturn]] void ErrorArgumento(const std::string& texto);

// A cell's text read as a number: the whole text (blanks around it allowed) is a number with '.'
// as the decimal point, whatever the locale.
bool EsNumero(const char* pszTexto, double* pValor = nullptr);

}  // namespace orv::tablas
