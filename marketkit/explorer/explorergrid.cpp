/*
 * Saves an explorer's results table through an archive, reads it back, and applies single update
 * blocks to the live grid. Serialize holds the format for both directions, so its storing and
 * loading halves must keep the same order of fields; Grabar and Cargar wrap it in a file and turn
 * a thrown CException into FALSE and a log line. The two functions kept by SetEstado link the
 * stream to the explorer's state, so they must be set before saving or loading for that state to
 * travel with the results.
 */
#include "explorer/explorergrid.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "explorer/explorer.h"
#include "grid/actualizacion.h"
#include "utilkit/errorlog.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr char kMarcaResultados[4] = {'O', 'E', 'X', 'R'};
constexpr std::int32_t kMaxColumnas = 4096;
constexpr std::int32_t kMaxFilas = 1000000;
constexpr int kAnchoColumna = 110;

}  // namespace

IMPLEMENT_DYNAMIC(CExplorerGrid, CGridTabla)

CExplorerGrid::CExplorerGrid() { SetDefColWidth(kAnchoColumna); }

CExplorerGrid::~CExplorerGrid() = default;

void CExplorerGrid::Vaciar() {
  SetNumberRows(0, FALSE);
  SetNumberCols(0, FALSE);
}

void CExplorerGrid::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.Write(kMarcaResultados, sizeof(kMarcaResultados));
    ar << kVersionResultados;
    CGridTabla::Serialize(ar);
    const std::int32_t cols = GetNumberCols();
    const std::int32_t filas = static_cast<std::int32_t>(GetNumberRows());
    ar << cols << filas;
    CString texto;
    for (int c = 0; c < cols; ++c) {
      QuickGetText(c, -1, &texto);
      ar << texto;
    }
    for (long f = 0; f < filas; ++f) {
      for (int c = 0; c < cols; ++c) {
        QuickGetText(c, f, &texto);
        ar << texto;
      }
    }
    tagESTADO_EXPLORER estado;
    // With no function set, or when it answers false, the flag is 0 and no state bytes follow. The
    // function is tested first because calling an empty std::function throws.
    const bool conEstado = m_fnDarEstado && m_fnDarEstado(estado);
    ar << static_cast<std::int32_t>(conEstado ? 1 : 0);
    if (conEstado) estado.Serialize(ar);
    return;
  }
  // Everything is read before anything is applied: a stream that fails leaves the grid empty.
  Vaciar();
  char marca[4] = {};
  if (ar.Read(marca, sizeof(marca)) != sizeof(marca) || std::memcmp(marca, kMarcaResultados, 4) != 0)
    AfxThrowArchiveException(CArchiveException::badSchema);
  WORD version = 0;
  ar >> version;
  if (version < 1 || version > kVersionResultados) AfxThrowArchiveException(CArchiveException::badSchema);
  CGridTabla::Serialize(ar);
  std::int32_t cols = 0;
  std::int32_t filas = 0;
  ar >> cols >> filas;
  // The sizes come from the stream, so they are checked before they size a vector or bound a loop.
  // Rows without columns are refused (0 columns, 5 rows), while headings alone (3 columns, 0 rows)
  // are accepted.
  if (cols < 0 || cols > kMaxColumnas || filas < 0 || filas > kMaxFilas || (cols == 0 && filas != 0))
    AfxThrowArchiveException(CArchiveException::badIndex);
  std::vector<CString> titulos(static_cast<std::size_t>(cols));
  for (auto& t : titulos) ar >> t;
  std::vector<CString> celdas;
  // The count is 64-bit because the limits allow 4096 x 1000000 = 4096000000 cells, more than an
  // int32 holds. The vector grows as cells arrive instead of being sized from the count, so memory
  // follows what was really read.
  for (std::int64_t i = 0, n = static_cast<std::int64_t>(cols) * filas; i < n; ++i) {
    CString t;
    ar >> t;
    celdas.push_back(t);
  }
  std::int32_t conEstado = 0;
  tagESTADO_EXPLORER estado;
  // A version 1 stream has no flag: conEstado stays 0 and no state is handed on below.
  if (version >= 2) {
    ar >> conEstado;
    if (conEstado != 0 && conEstado != 1) AfxThrowArchiveException(CArchiveException::badIndex);
    if (conEstado == 1) estado.Serialize(ar);
  }
  SetNumberCols(cols, FALSE);
  SetNumberRows(filas, FALSE);
  for (int c = 0; c < cols; ++c) QuickSetText(c, -1, titulos[static_cast<std::size_t>(c)].GetString());
  // Runs in the order the cells were read, row after row: with 3 columns, row 2, column 1 is
  // celdas[7].
  std::size_t i = 0;
  for (long f = 0; f < filas; ++f)
    for (int c = 0; c < cols; ++c) QuickSetText(c, f, celdas[i++].GetString());
  // Called last, so the function that takes the state finds the grid already filled.
  if (conEstado == 1 && m_fnTomarEstado) m_fnTomarEstado(estado);
}

void CExplorerGrid::SetEstado(std::function<bool(tagESTADO_EXPLORER&)> dar,
                              std::function<void(const tagESTADO_EXPLORER&)> tomar) {
  m_fnDarEstado = std::move(dar);
  m_fnTomarEstado = std::move(tomar);
}

BOOL CExplorerGrid::Grabar(const CString& ruta) {
  try {
    CFile f(ruta.GetString(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    Serialize(ar);
    // The archive buffers, so it is closed before the file; doing it inside the try lets a write
    // that fails only at this point still answer FALSE.
    ar.Close();
    f.Close();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    TRACE_ERROR("No se han podido grabar los resultados del explorer en " + ruta);
    return FALSE;
  }
}

BOOL CExplorerGrid::Cargar(const CString& ruta) {
  try {
    CFile f(ruta.GetString(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    Serialize(ar);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    // A file that cannot be opened never reaches the Vaciar in Serialize, so the earlier results
    // are dropped here.
    Vaciar();
    TRACE_ERROR("No se han podido leer los resultados del explorer de " + ruta);
    return FALSE;
  }
}

BOOL CExplorerGrid::AplicarActualizacion(const orv::grid::Actualizacion& a) {
  using namespace orv::grid;
  const int cols = GetNumberCols();
  const long filas = GetNumberRows();
  // Row -1 counts as invalid here; the operations that give it a meaning test for it themselves.
  const bool filaValida = a.fila >= 0 && a.fila < filas;
  const bool colValida = a.columna >= 0 && a.columna < cols;
  switch (a.operacion) {
    case kExpRedibujar:
      // A row with its heading cell (RedrawRow paints both); row -1 the whole grid, so that the
      // cells a scan filled show at once.
      if (a.fila == -1) {
        RedrawAll();
        return TRUE;
      }
      if (!filaValida) return FALSE;
      RedrawRow(a.fila);
      return TRUE;
    case kExpTexto:
      if (!colValida || (a.fila != -1 && !filaValida)) return FALSE;
      QuickSetText(a.columna, a.fila, a.texto.GetString());
      return TRUE;
    case kExpBorrarFila:
    case kExpBorrarFila2:
      if (!filaValida) return FALSE;
      DeleteRow(a.fila);
      return TRUE;
    case kExpBorrarColumna:
      if (!colValida) return FALSE;
      DeleteCol(a.columna);
      return TRUE;
    case kExpAnadirFila:
      AppendRow();
      return TRUE;
    case kExpInsertarFila:
      // One past the last row is allowed and means append: with 5 rows, 0 to 4 insert before that
      // row, 5 appends and 6 is refused.
      if (a.fila < 0 || a.fila > filas) return FALSE;
      if (a.fila == filas)
        AppendRow();
      else
        InsertRow(a.fila);
      return TRUE;
    case kExpRedibujarFila:
      if (!filaValida) return FALSE;
      RedrawRow(a.fila);
      return TRUE;
    case kExpAnadirColumna:
      AppendCol();
      // The column count is asked again because `cols` dates from before the append: with 3
      // columns before, the new one has index 3.
      if (a.texto.GetLength() > 0) QuickSetText(GetNumberCols() - 1, -1, a.texto.GetString());
      return TRUE;
    case kExpRedibujarTodo:
      RedrawAll();
      return TRUE;
    default:
      return FALSE;
  }
}
