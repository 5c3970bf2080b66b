// The optimizer's results as bytes: Serialize, and a file through it (Grabar, Cargar).
#include "systemsengine/optimizador.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "grid/gridkit.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

void ThrowDanado() { AfxThrowArchiveException(CArchiveException::badIndex); }

// A layout block read into a grid of its own, handed on only when everything read.
void CopiarDisposicion(CGridTabla& desde, CGridTabla& hacia) {
  // The copy goes through the grid's own serialized bytes. The storing archive is closed first,
  // which flushes its buffer into the memory file, and the file is rewound because writing left it
  // at its end.
  CMemFile memoria(4096);
  {
    CArchive salida(&memoria, CArchive::store, 4096);
    desde.Serialize(salida);
    salida.Close();
  }
  memoria.SeekToBegin();
  CArchive entrada(&memoria, CArchive::load, 4096);
  hacia.Serialize(entrada);
  entrada.Close();
}

std::vector<std::vector<CString>> LeerTextos(CArchive& ar, int filas, int columnas) {
  std::vector<std::vector<CString>> r(static_cast<std::size_t>(filas));
  for (auto& fila : r) {
    fila.resize(static_cast<std::size_t>(columnas));
    for (CString& t : fila) ar >> t;
  }
  return r;
}

}  // namespace

std::vector<double> COptimizer::ValoresDeTextos(const std::vector<CString>& textos) {
  // The texts are written as the program shows numbers: points between thousands, a decimal comma.
  std::vector<double> v;
  v.reserve(textos.size());
  for (const CString& t : textos) {
    std::string s;
    // "-1.234,57" becomes "-1234.57". A result that is not finite is stored as 0 below, so the
    // list holds finite numbers.
    for (char c : std::string(t.GetString()))
      if (c != '.') s += c == ',' ? '.' : c;
    const double d = orv::AtoF(s.c_str());
    v.push_back(std::isfinite(d) ? d : 0.0);
  }
  return v;
}

// Storing and loading must keep the same order: marker, layout, ranges, sorting, row and column
// counts, rows. Loading fills locals and takes no lock until Adoptar, so a read that fails before
// it leaves the results in place.
void COptimizer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    ar << kMarca;
    m_pGrid->Serialize(ar);
    ar << static_cast<int>(m_Rangos.size());
    for (const tagRANGO_OPT& r : m_Rangos) ar << r.nombre << r.dDesde << r.dHasta << r.dPaso;
    ar << m_nColumnaOrden << (m_bDescendente ? 1 : 0);
    // The first row sets the column count, or the headers when there are no rows. A shorter row is
    // filled up with empty texts below, since loading reads this many for each one.
    const int columnas =
        m_Filas.empty() ? static_cast<int>(m_Cabeceras.size()) : static_cast<int>(m_Filas[0].textos.size());
    ar << static_cast<int>(m_Filas.size()) << columnas;
    for (const tagFILA_OPT& fila : m_Filas) {
      ar << fila.k;
      for (int c = 0; c < columnas; ++c)
        ar << (c < static_cast<int>(fila.textos.size()) ? fila.textos[static_cast<std::size_t>(c)] : CString());
    }
    return;
  }
  int marca = 0;
  ar >> marca;
  if (marca == kMarcaPrimera) {
    LeerPrimeraVersion(ar);
    return;
  }
  if (marca != kMarca) ThrowDanado();
  CGridTabla disposicion;
  disposicion.Serialize(ar);
  int nRangos = 0;
  ar >> nRangos;
  // Checked before the vector is sized, so a damaged count cannot ask for a huge or negative size.
  if (nRangos < 0 || nRangos > kMaxColumnas) ThrowDanado();
  std::vector<tagRANGO_OPT> rangos(static_cast<std::size_t>(nRangos));
  for (tagRANGO_OPT& r : rangos) {
    ar >> r.nombre >> r.dDesde >> r.dHasta >> r.dPaso;
    if (NumeroValores(r) < 1) ThrowDanado();
  }
  int columnaOrden = -1, descendente = 1;
  ar >> columnaOrden >> descendente;
  int filas = 0, columnas = 0;
  ar >> filas >> columnas;
  // -1 stands for no sort column. Adoptar checks the column once more against the headers of the
  // layout.
  if (filas < 0 || filas > kMaxCombinaciones || columnas < 0 || columnas > kMaxColumnas || columnaOrden < -1 ||
      columnaOrden >= std::max(columnas, 1))
    ThrowDanado();
  std::vector<tagFILA_OPT> leidas(static_cast<std::size_t>(filas));
  std::set<int> hechas;
  for (tagFILA_OPT& f : leidas) {
    ar >> f.k;
    // insert tells whether k was new: two rows for one combination make the file damaged. The set
    // of combinations done is rebuilt from the rows, not stored.
    if (f.k < 0 || f.k >= kMaxCombinaciones || !hechas.insert(f.k).second) ThrowDanado();
    f.textos.resize(static_cast<std::size_t>(columnas));
    for (CString& t : f.textos) ar >> t;
    // The numbers are not in the file; they are derived from the texts.
    f.valores = ValoresDeTextos(f.textos);
  }
  Adoptar(disposicion, std::move(rangos), columnaOrden, descendente != 0 ? TRUE : FALSE, std::move(leidas),
          std::move(hechas));
}

void COptimizer::Adoptar(CGridTabla& disposicion, std::vector<tagRANGO_OPT> rangos, int nColumnaOrden,
                         BOOL bDescendente, std::vector<tagFILA_OPT> filas, std::set<int> hechas) {
  // The lock is held to the end, so layout, rows and sorting change together for whoever takes it.
  // The sorting members are set before OrdenarTodas, and the grid rows are written last.
  CSingleLock bloqueo(&m_Mutex, TRUE);
  CopiarDisposicion(disposicion, *m_pGrid);
  m_Rangos = std::move(rangos);
  m_Filas = std::move(filas);
  m_Hechas = std::move(hechas);
  m_Cabeceras.clear();
  for (int c = 0; c < m_pGrid->GetNumberCols(); ++c) {
    CString t;
    m_pGrid->QuickGetText(c, -1, &t);
    m_Cabeceras.push_back(t);
  }
  m_nColumnaOrden = nColumnaOrden < static_cast<int>(m_Cabeceras.size()) ? nColumnaOrden : -1;
  m_bDescendente = bDescendente;
  OrdenarTodas();
  EscribirFilasGrid();
}

// Serialize has read the marker already. This layout has no ranges or sorting, so Adoptar gets an
// empty list and -1, and the combinations done follow the texts as a separate list.
void COptimizer::LeerPrimeraVersion(CArchive& ar) {
  CGridTabla disposicion;
  disposicion.Serialize(ar);
  int filas = 0, columnas = 0;
  ar >> filas >> columnas;
  if (filas < 0 || filas > kMaxCombinaciones || columnas < 0 || columnas > kMaxColumnas) ThrowDanado();
  const std::vector<std::vector<CString>> textos = LeerTextos(ar, filas, columnas);
  int nHechas = 0;
  ar >> nHechas;
  if (nHechas < 0 || nHechas > kMaxCombinaciones) ThrowDanado();
  std::set<int> hechas;
  for (int i = 0; i < nHechas; ++i) {
    int k = 0;
    ar >> k;
    if (k < 0 || k >= kMaxCombinaciones) ThrowDanado();
    hechas.insert(k);
  }
  // The rows were listed in the order of their combinations.
  std::vector<tagFILA_OPT> leidas(textos.size());
  // A set is walked in ascending order, so with equal counts the first row takes the lowest k and
  // the next row the following one.
  auto k = hechas.begin();
  for (std::size_t r = 0; r < textos.size(); ++r) {
    leidas[r].k = hechas.size() == textos.size() ? *k++ : -1;
    leidas[r].textos = textos[r];
    leidas[r].valores = ValoresDeTextos(textos[r]);
  }
  Adoptar(disposicion, {}, -1, TRUE, std::move(leidas), std::move(hechas));
}

BOOL COptimizer::Grabar(const CString& ruta) {
  try {
    CFile archivo(ruta, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&archivo, CArchive::store, 4096);
    Serialize(ar);
    // Closing the archive flushes its last buffer to the file, so it comes before the file's Close
    // and inside the try, where a failed write still ends in FALSE.
    ar.Close();
    archivo.Close();
    return TRUE;
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers, so the handler has to delete them.
    e->Delete();
  } catch (const std::exception&) {
  }
  TRACE_ERROR("COptimizer::Grabar: los resultados no se escribieron en " + ruta);
  return FALSE;
}

BOOL COptimizer::Cargar(const CString& ruta) {
  try {
    CFile archivo(ruta, CFile::modeRead);
    CArchive ar(&archivo, CArchive::load, 4096);
    Serialize(ar);
    ar.Close();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  TRACE_ERROR("COptimizer::Cargar: los resultados de " + ruta + " no se leen");
  return FALSE;
}
