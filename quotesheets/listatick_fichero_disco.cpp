// Table files on disk: loading and saving a table, the reader of a file's symbols without a
// grid, the list of the table files, and printing.
#include "quotesheets/listatick.h"

#include "base/file.h"
#include "base/fsys.h"
#include "grid/ugdefs.h"
#include "utilkit/appdir.h"

#include <cerrno>
#include <string>
#include <string_view>

namespace {

constexpr int kBufferArchivo = 4096;
constexpr WPARAM kRefrescarGrafico = 0x20000;
constexpr char kCarpetaTablas[] = "Documentos/Tablas/";
constexpr char kSubcarpetaMercado[] = "MEFF Renta Variable/";
constexpr char kPatronTablas[] = "*.fgt";

void AnadirTablas(const CString& carpeta, CStringArray& aRutas) {
  for (const orv::FindData& d : orv::ListDirectory(carpeta.GetString(), kPatronTablas))
    if (!d.IsDirectory()) aRutas.Add(CString(d.path.c_str()));
}

}  // namespace

int CListaTick::CargarTabla(CString strRuta) {
  if (!CargarGrid(strRuta)) return 0;
  m_strNombreTabla = strRuta;
  if (GetSafeHwnd())
    if (CWnd* padre = GetParent()) padre->PostMessage(REG_MSG_ADMGRAFICO_COMMAND, kRefrescarGrafico, 0);
  ReCalcular();
  RenumerarCol();
  VerClipo();
  return 1;
}

int CListaTick::GrabarTabla(CString strRuta) { return GrabarGrid(strRuta); }

int CListaTick::CargarGrid(CString strRuta) {
  TrackerOff();
  m_bFicheroCorrecto = false;
  CFile fichero;
  CFileException error;
  if (!fichero.Open(strRuta, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    error.ReportError();
  } else {
    try {
      CArchive ar(&fichero, CArchive::load, kBufferArchivo);
      ar.m_strFileName = strRuta;
      Serialize(ar);
      ar.Close();
    } catch (CException* e) {
      m_bFicheroCorrecto = false;
      e->ReportError();
      e->Delete();
    }
  }
  GenerarPtrFilas();
  return m_bFicheroCorrecto ? 1 : 0;
}

// The table goes whole into memory first, then the safe way to disk: a temporary file beside
// the target, flushed, renamed over it. Any failure leaves the old file as it was.
int CListaTick::GrabarGrid(CString strRuta) {
  CMemFile memoria(64 * 1024);
  {
    CArchive ar(&memoria, CArchive::store, kBufferArchivo);
    Serialize(ar);
    ar.Close();
  }
  if (!m_bFicheroCorrecto) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(memoria.GetData()),
                               static_cast<std::size_t>(memoria.GetLength()));
  if (!orv::AtomicWriteFile(strRuta.GetString(), bytes)) {
    const int nErrno = errno;
    CFileException error(CFileException::ErrnoToException(nErrno), nErrno, strRuta);
    error.ReportError();
    return 0;
  }
  return 1;
}

int CListaTick::CargarTablaSimbolos(CString strRuta, CStringArray& aCodigos, CString& strConsulta) {
  CFile fichero;
  if (!fichero.Open(strRuta, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  orv::tablas::ImagenTabla imagen;
  try {
    CArchive ar(&fichero, CArchive::load, kBufferArchivo);
    ar.m_strFileName = strRuta;
    orv::tablas::LeerBloque1(ar, imagen, orv::tablas::Lectura::Simbolos);
    orv::tablas::LeerBloque2(ar, imagen);
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  for (const orv::tablas::FilaFichero& fila : imagen.filas)
    if (fila.bSimbolo) aCodigos.Add(orv::tablas::CodigoDe(fila.valor));
  strConsulta = imagen.strConsulta;
  return 1;
}

void CListaTick::CargarNombresTablas(CStringArray& aRutas) {
  const CString carpeta = GetAppDirectory() + kCarpetaTablas;
  AnadirTablas(carpeta, aRutas);
  AnadirTablas(carpeta + kSubcarpetaMercado, aRutas);
}

void CListaTick::Print() {
  PrintSetOption(UG_PRINT_TOPHEADING, 1);
  PrintSetOption(UG_PRINT_SIDEHEADING, 1);
  Imprimir();
}
