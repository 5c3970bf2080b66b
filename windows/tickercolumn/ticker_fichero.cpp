// The vertical ticker's files: the grid kit's layout block, then the sort state and the codes.
// A ticker is read whole before any of it is taken: the layout goes to a scratch grid, the rest to
// locals, and only then does the ticker change.
#include "tickercolumn/ticker.h"

#include "base/archive.h"
#include "base/fsys.h"
#include "quotesheets/tablaconticks.h"
#include "base/msgbox.h"
#include "utilkit/appdir.h"
#include "utilkit/errorlog.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

constexpr int kBufferArchivo = 4096;
// More codes than any ticker is given: a count beyond it is a damaged file.
constexpr int kMaxCodigos = 100000;
constexpr const char* kErrorLeer = "No se pudo leer el archivo del ticker.";
constexpr const char* kErrorGuardar = "No se pudo guardar el archivo del ticker.";
constexpr const char* kFiltroAbrir = "Ficheros de Ticker Vertical (*.bin)|*.bin||";
constexpr const char* kFiltroGuardar = "Ficheros de Ticker Vertical(*.bin)|*.bin||";

// The layout of one grid copied into another through the kit's own block.
void CopiarDiseno(CGridTabla& origen, CGridTabla& destino) {
  CMemFile memoria(4096);
  {
    CArchive ar(&memoria, CArchive::store, kBufferArchivo);
    origen.CGridTabla::Serialize(ar);
    ar.Close();
  }
  memoria.SeekToBegin();
  CArchive ar(&memoria, CArchive::load, kBufferArchivo);
  destino.CGridTabla::Serialize(ar);
  ar.Close();
}

}  // namespace

void CTicker::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CGridTabla::Serialize(ar);
    ar << m_nColumnaOrden << m_nAscendente << m_nOrdenTiempoReal;
    const int n = static_cast<int>(m_aRegistros.GetSize());
    ar << n;
    for (int i = 0; i < n; ++i) ar << m_aRegistros.GetAt(i).GetCodigo();
    return;
  }

  // Everything is read before anything is taken; a damaged ticker throws from here.
  CGridTabla diseno;
  diseno.Serialize(ar);
  int nColumna = 0, nAscendente = 0, nTiempoReal = 0, n = 0;
  ar >> nColumna >> nAscendente >> nTiempoReal >> n;
  if (n < 0 || n > kMaxCodigos) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  CStringArray codigos;
  for (int i = 0; i < n; ++i) {
    CString codigo;
    ar >> codigo;
    codigos.Add(codigo);
  }

  CopiarDiseno(diseno, *this);
  // The table's colours are the kit's, as the menu keeps them: the kit's block carried them.
  SetColorFondoCeldas(CQV_Grid::GetColorFondo());
  SetColorFuenteGrid(CQV_Grid::GetColorFuente());
  SetColorFondoCabeceras(CQV_Grid::GetColorFondoCabecera());
  CListaTick::SetColorFuenteCabecera(CQV_Grid::GetColorFuenteCabecera());
  SetEstadoOrden(nColumna, nAscendente, nTiempoReal);
  // The columns read are the columns as they stand now.
  m_aCabecerasTicker.RemoveAll();
  m_aCabecerasAnteriores.RemoveAll();
  for (int c = 0; c < GetNumberCols(); ++c) {
    m_aCabecerasTicker.Add(QuickGetText(c, -1));
    m_aCabecerasAnteriores.Add(QuickGetText(c, -1));
  }
  // A column appended and deleted again lays the grid out.
  AppendCol();
  DeleteCol(GetNumberCols() - 1);
  ClearSelections();
  PonerSimbolos(codigos);
}

int CTicker::CargarGrid(CString strRuta) {
  bool leido = false;
  try {
    CFile fichero;
    CFileException error;
    if (fichero.Open(strRuta, CFile::modeRead | CFile::shareDenyWrite, &error)) {
      CArchive ar(&fichero, CArchive::load, kBufferArchivo);
      ar.m_strFileName = strRuta;
      Serialize(ar);
      ar.Close();
      leido = true;
    }
  } catch (CException* e) {
    e->Delete();
  }
  if (!leido) {
    TRACE_ERROR(CString(kErrorLeer) + " " + strRuta);
    AfxMessageBox(kErrorLeer, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

// The ticker goes whole into memory, then the safe way to disk: a temporary file beside the
// target, flushed and renamed over it. Any failure keeps the old file.
int CTicker::GrabarGrid(CString strRuta) {
  bool grabado = false;
  try {
    CMemFile memoria(16 * 1024);
    {
      CArchive ar(&memoria, CArchive::store, kBufferArchivo);
      ar.m_strFileName = strRuta;
      Serialize(ar);
      ar.Close();
    }
    const std::string_view bytes(reinterpret_cast<const char*>(memoria.GetData()),
                                 static_cast<std::size_t>(memoria.GetLength()));
    grabado = orv::AtomicWriteFile(strRuta.GetString(), bytes);
    if (!grabado) {
      CString texto;
      texto.Format("%s %s (%s)", kErrorGuardar, strRuta.GetString(), std::strerror(errno));
      TRACE_ERROR(texto);
    }
  } catch (CException* e) {
    e->Delete();
    TRACE_ERROR(CString(kErrorGuardar) + " " + strRuta);
  }
  if (!grabado) {
    AfxMessageBox(kErrorGuardar, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

CString CTicker::CarpetaTicker() { return CarpetaTablas(); }

CString CTicker::FicheroDefecto() { return CarpetaTicker() + "Ticker Default.bin"; }

int CTicker::Abrir() {
  const CString ruta = ElegirFichero(TRUE, kFiltroAbrir, nullptr);
  if (ruta.IsEmpty()) return 0;
  // The rows go only once the file has been read: a file that cannot be read keeps them.
  CTicker prueba(nullptr, nullptr);
  {
    bool valido = false;
    try {
      CFile fichero;
      if (fichero.Open(ruta, CFile::modeRead | CFile::shareDenyWrite)) {
        CArchive ar(&fichero, CArchive::load, kBufferArchivo);
        prueba.Serialize(ar);
        valido = true;
      }
    } catch (CException* e) {
      e->Delete();
    }
    if (!valido) return CargarGrid(ruta);  // reports the failure, changes nothing
  }
  SetNumberRows(0, FALSE);
  if (!CargarGrid(ruta)) return 0;
  m_strFichero = ruta;
  ReCalcular();
  AjustarAnchoCabecera();
  return 1;
}

int CTicker::Guardar() {
  if (m_strFichero.IsEmpty()) m_strFichero = FicheroDefecto();
  return GrabarGrid(m_strFichero);
}

int CTicker::GuardarComo() {
  // A name typed without an extension gets ".bin" (the folders' names do not count).
  const CString ruta = ElegirFichero(FALSE, kFiltroGuardar, "bin");
  if (ruta.IsEmpty()) return 0;
  if (!GrabarGrid(ruta)) return 0;
  m_strFichero = ruta;
  return 1;
}
