/*
 * Runs on the grid's own thread the VBA_ calls that were made on another one, and raises the
 * errors such calls can end in. While a send lasts, an EnvioBloque keeps the block's address in a
 * set guarded by a mutex. RepetirComandoTabla looks the lParam up in that set before it reads
 * through it, checks that the block is meant for this grid and thread, and lets Repetir make the
 * call. Result and error both go back inside the block, so the sender must keep it alive and
 * registered until the message is answered.
 */
#include "quotesheets/comandotabla.h"

#include "base/sync.h"
#include "com/errors.h"
#include "quotesheets/listatick.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <unordered_set>

namespace orv::tablas {

namespace {

// Runs the call a block carries on the grid; the result goes into the block.
void Repetir(CListaTick& lista, int nCodigo, BloqueTabla& b) {
  // The code alone chooses the cast, and static_cast checks nothing: each case must name the block
  // type the sender fills for that code, as listed beside CodigoComandoTabla.
  switch (nCodigo) {
    case kVbaInsertRow: {
      auto& x = static_cast<BloqueIndiceNombre&>(b);
      x.lResultado = lista.VBA_InsertRow(x.indice, x.nombre);
      break;
    }
    case kVbaInsertCol: {
      auto& x = static_cast<BloqueIndiceNombre&>(b);
      x.lResultado = lista.VBA_InsertCol(x.indice, x.nombre);
      break;
    }
    case kVbaSetCellValue: {
      auto& x = static_cast<BloqueValor&>(b);
      lista.VBA_SetCellValue(x.col, x.fila, x.valor);
      break;
    }
    case kVbaAddRow: b.lResultado = lista.VBA_AddRow(static_cast<BloqueNombre&>(b).nombre); break;
    case kVbaAddCol: b.lResultado = lista.VBA_AddCol(static_cast<BloqueNombre&>(b).nombre); break;
    case kVbaDeleteRow: {
      auto& x = static_cast<BloqueIndiceEntero&>(b);
      lista.VBA_DeleteRow(x.indice, x.n);
      break;
    }
    case kVbaDeleteCol: {
      auto& x = static_cast<BloqueIndiceEntero&>(b);
      lista.VBA_DeleteCol(x.indice, x.n);
      break;
    }
    case kVbaSetColName: {
      auto& x = static_cast<BloqueIndiceTexto&>(b);
      lista.VBA_SetColName(x.indice, x.texto);
      break;
    }
    case kVbaSetRowSymbol: {
      auto& x = static_cast<BloqueIndiceTexto&>(b);
      lista.VBA_SetRowSymbol(x.indice, x.texto);
      break;
    }
    case kVbaSetCellBackgroundColor: {
      auto& x = static_cast<BloqueColor&>(b);
      lista.VBA_SetCellBackgroundColor(x.col, x.fila, x.color);
      break;
    }
    case kVbaSetCellTextColor: {
      auto& x = static_cast<BloqueColor&>(b);
      lista.VBA_SetCellTextColor(x.col, x.fila, x.color);
      break;
    }
    case kVbaSelectCol: {
      auto& x = static_cast<BloqueIndiceEntero&>(b);
      lista.VBA_SelectCol(x.indice, x.n);
      break;
    }
    case kVbaSelectRow: {
      auto& x = static_cast<BloqueIndiceEntero&>(b);
      lista.VBA_SelectRow(x.indice, x.n);
      break;
    }
    case kVbaSelectCell: {
      auto& x = static_cast<BloqueCeldaEntero&>(b);
      lista.VBA_SelectCell(x.col, x.fila, x.n);
      break;
    }
    case kVbaGetCellNumber: {
      auto& x = static_cast<BloqueLecturaCelda&>(b);
      // The variant's double member is taken as it is, so this relies on the grid answering with a
      // double.
      x.dNumero = lista.VBA_GetCellNumber(x.col, x.fila).dblVal;
      break;
    }
    case kVbaGetCellText: {
      auto& x = static_cast<BloqueLecturaCelda&>(b);
      x.texto = lista.VBA_GetCellText(x.col, x.fila);
      break;
    }
    case kVbaGetCellBackgroundColor: {
      auto& x = static_cast<BloqueLecturaCelda&>(b);
      x.lResultado = static_cast<long>(lista.VBA_GetCellBackgroundColor(x.col, x.fila));
      break;
    }
    case kVbaGetCellTextColor: {
      auto& x = static_cast<BloqueLecturaCelda&>(b);
      x.lResultado = static_cast<long>(lista.VBA_GetCellTextColor(x.col, x.fila));
      break;
    }
    case kVbaGetColName: {
      auto& x = static_cast<BloqueLecturaIndice&>(b);
      // The column comes in n as a plain number, while the two row reads below use the variant
      // indice.
      x.texto = lista.VBA_GetColName(x.n);
      break;
    }
    case kVbaGetRowSymbol: {
      auto& x = static_cast<BloqueLecturaIndice&>(b);
      x.texto = lista.VBA_GetRowSymbol(x.indice);
      break;
    }
    case kVbaGetFirstEmptyRow: {
      auto& x = static_cast<BloqueLecturaIndice&>(b);
      x.lResultado = lista.VBA_GetFirstEmptyRow(x.indice);
      break;
    }
    case kVbaGetColIndex: b.lResultado = lista.VBA_GetColIndex(static_cast<BloqueNombre&>(b).nombre); break;
    case kVbaGetRowIndex: b.lResultado = lista.VBA_GetRowIndex(static_cast<BloqueNombre&>(b).nombre); break;
    case kVbaGetMaxRow: b.lResultado = lista.VBA_GetMaxRow(); break;
    case kVbaGetMaxCol: b.lResultado = lista.VBA_GetMaxCol(); break;
    case kVbaGetLastUsedRow: b.lResultado = lista.VBA_GetLastUsedRow(); break;
    case kVbaCopy: lista.VBA_Copy(); break;
    case kVbaAdviseWhenColChange: {
      auto& x = static_cast<BloqueAviso&>(b);
      lista.VBA_AdviseWhenColChange(x.macro, x.a, x.nAvisar);
      break;
    }
    case kVbaAdviseWhenRowChange: {
      auto& x = static_cast<BloqueAviso&>(b);
      lista.VBA_AdviseWhenRowChange(x.macro, x.a, x.nAvisar);
      break;
    }
    case kVbaAdviseWhenCellChange: {
      auto& x = static_cast<BloqueAviso&>(b);
      lista.VBA_AdviseWhenCellChange(x.macro, x.a, x.b, x.nAvisar);
      break;
    }
    case kVbaAdviseWhenRangeChange: {
      auto& x = static_cast<BloqueAviso&>(b);
      lista.VBA_AdviseWhenRangeChange(x.macro, x.a, x.b, x.c, x.d, x.nAvisar);
      break;
    }
    // EsComandoTabla has already limited the range, so only a code added to the enum without a
    // case here gets this far; its block would still be marked as applied, with lResultado at 0.
    default: break;
  }
}

}  // namespace

namespace {

// Senders register and remove on their threads while the GUI thread looks up, so every access to
// the set takes this lock.
std::mutex g_mutexEnvios;
std::unordered_set<LPARAM>& Envios() {
  static std::unordered_set<LPARAM> envios;
  return envios;
}

}  // namespace

// Must be built before the message is sent, or the host answers 0. The set holds an address once,
// so a block registered twice would be forgotten when the first of the two objects dies.
EnvioBloque::EnvioBloque(BloqueTabla& bloque) : m_pBloque(&bloque) {
  std::lock_guard<std::mutex> bloqueo(g_mutexEnvios);
  Envios().insert(reinterpret_cast<LPARAM>(m_pBloque));
}

// Also runs when an exception unwinds the sender. Declare this object after its block, so that it
// dies first and no dead address stays registered.
EnvioBloque::~EnvioBloque() {
  std::lock_guard<std::mutex> bloqueo(g_mutexEnvios);
  Envios().erase(reinterpret_cast<LPARAM>(m_pBloque));
}

// Compares the value without dereferencing it, so any lParam may be asked about. The lock ends
// with the call; it is the waiting sender that keeps the answer true afterwards.
bool EnvioBloque::EnCurso(LPARAM lParam) {
  std::lock_guard<std::mutex> bloqueo(g_mutexEnvios);
  return Envios().count(lParam) != 0;
}

int RepetirComandoTabla(CListaTick& lista, UINT nCodigo, LPARAM lParam) {
  // The registration test has to come before the first read through the pointer.
  if (!EsComandoTabla(nCodigo) || !EnvioBloque::EnCurso(lParam)) return 0;
  auto* b = reinterpret_cast<BloqueTabla*>(lParam);
  // The block's own code must equal the message's, because the cast depends on it: a block filled
  // for 2032 that arrives as 2033 is left alone.
  if (b->nFirma != BloqueTabla::kFirma || b->nCodigo != static_cast<int>(nCodigo)) return 0;
  const HWND hLista = lista.GetSafeHwnd();
  // A default block has a null hTabla, which would match a grid without a window; hence the
  // separate null test.
  if (hLista == nullptr || b->hTabla != hLista || ::GetCurrentThreadId() != lista.GetHiloGui()) return 0;
  try {
    Repetir(lista, static_cast<int>(nCodigo), *b);
  } catch (const orv::com::Error& e) {
    // An orv::com::Error keeps its own code, so DISP_E_BADINDEX reaches the sender unchanged; the
    // other two kinds become E_FAIL.
    b->hrError = e.hr;
    b->strError = e.description;
  } catch (const std::exception& e) {
    b->hrError = E_FAIL;
    b->strError = e.what();
  } catch (CException* e) {
    b->hrError = E_FAIL;
    char texto[256] = {};
    e->GetErrorMessage(texto, sizeof texto);
    b->strError = texto;
    // MFC exceptions are caught by pointer and must be released, here after the text has been
    // copied out.
    e->Delete();
  }
  // Set after a failed call too: it says that this grid took the call, and hrError tells whether
  // it succeeded.
  b->nAplicado = 1;
  return 1;
}

void ErrorIndice(const char* pszQue, int nIndice) {
  CString texto;
  texto.Format("%s %d no está en la tabla.", pszQue, nIndice);
  throw orv::com::Error(DISP_E_BADINDEX, texto.GetString());
}

void ErrorNombre(const char* pszQue, const CString& nombre) {
  CString texto;
  texto.Format("Ninguna %s de la tabla se llama \"%s\".", pszQue, nombre.GetString());
  throw orv::com::Error(DISP_E_BADINDEX, texto.GetString());
}

void ErrorArgumento(const std::string& texto) { throw orv::com::Error(E_INVALIDARG, texto); }

// Skips blanks, parses, skips blanks again and then demands the end of the text: " 12.5 " gives
// 12.5, while "12 5" stops at the 5 and fails. pValor may be null and is written only on success.
bool EsNumero(const char* pszTexto, double* pValor) {
  if (pszTexto == nullptr) return false;
  const char* p = pszTexto;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '\0') return false;
  char* fin = nullptr;
  const double d = orv::StrToD(p, &fin);
  // Refuses a text in which no number was read, and infinite or NaN results.
  if (fin == p || !std::isfinite(d)) return false;
  while (*fin == ' ' || *fin == '\t') ++fin;
  if (*fin != '\0') return false;
  if (pValor != nullptr) *pValor = d;
  return true;
}

}  // namespace orv::tablas
