// Table files on disk: loading and saving a table, the reader of a file's symbols without a
// grid, the list of the table files, and printing.
#include "quotesheets/listatick.h"

#include "base/file.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "grid/ugdefs.h"
#include "quotesheets/listatick_fichero.h"
#include "quotesheets/tablaenlectura.h"
#include "ui/docview/erroresapertura.h"
#include "ui/docview/frameids.h"
#include "utilkit/appdir.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kBufferArchivo = 4096;
constexpr WPARAM kRefrescarGrafico = 0x20000;
constexpr char kCarpetaTablas[] = "Documentos/Tablas/";
constexpr char kSubcarpetaMercado[] = "MEFF Renta Variable/";
constexpr char kPatronTablas[] = "*.fgt";

constexpr char kExtensionTabla[] = ".fgt";
// The lowest version number a later table file could carry: below it the first number is no
// version at all.
constexpr int kVersionFuturaMinima = -99;

// What the head of a file says against its being a table file: empty, too short, a version number
// newer than the known ones, or a first number that is neither a version nor a column count. Empty
// when it may be one. The file is left at its start.
CString MotivoNoEsTabla(CFile& fichero) {
  const ULONGLONG largo = fichero.GetLength();
  if (largo == 0) return orv::MotivoApertura(orv::FalloApertura::Vacio);
  if (largo < sizeof(int32_t)) return orv::MotivoApertura(orv::FalloApertura::Danado, kExtensionTabla, "se acaba antes de tiempo");
  unsigned char bytes[4] = {};
  fichero.Read(bytes, sizeof bytes);
  fichero.SeekToBegin();
  const int32_t primero = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  if (primero < orv::tablas::kVersionFichero && primero >= kVersionFuturaMinima)
    return orv::MotivoApertura(orv::FalloApertura::VersionNueva);
  if (primero < kVersionFuturaMinima || primero > orv::tablas::kMaxColumnasFichero)
    return orv::MotivoApertura(orv::FalloApertura::OtroTipo, kExtensionTabla);
  return CString();
}

thread_local const CString* t_pArchivoEnLectura = nullptr;

void AnadirTablas(const CString& carpeta, CStringArray& aRutas) {
  for (const orv::FindData& d : orv::ListDirectory(carpeta.GetString(), kPatronTablas))
    if (!d.IsDirectory()) aRutas.Add(CString(d.path.c_str()));
}

}  // namespace

const CString* orv::tablas::ArchivoEnLectura() { return t_pArchivoEnLectura; }

orv::tablas::LecturaArchivo::LecturaArchivo(const CString& ruta) : m_pAnterior(t_pArchivoEnLectura) {
  t_pArchivoEnLectura = &ruta;
}

orv::tablas::LecturaArchivo::~LecturaArchivo() { t_pArchivoEnLectura = m_pAnterior; }

int CListaTick::CargarTabla(CString strRuta) {
  if (!CargarGrid(strRuta)) return 0;
  m_strNombreTabla = strRuta;
  m_bCambiosSinGrabar = false;
  if (GetSafeHwnd())
    if (CWnd* padre = GetParent()) padre->PostMessage(REG_MSG_ADMGRAFICO_COMMAND, kRefrescarGrafico, 0);
  ReCalcular();
  RenumerarCol();
  VerClipo();
  return 1;
}

int CListaTick::GrabarTabla(CString strRuta) {
  if (!GrabarGrid(strRuta)) return 0;
  m_bCambiosSinGrabar = false;
  return 1;
}

int CListaTick::PreguntarGuardarCambios() {
  if (!TieneArchivoPropio() || !m_bCambiosSinGrabar || m_bConservarArchivo) return 0;
  const CString nombre(orv::FileName(m_strNombreTabla).c_str());
  const char* args[] = {nombre.GetString()};
  CString pregunta;
  AfxFormatStrings(pregunta, orv::FrameworkString(AFX_IDP_ASK_TO_SAVE), args, 1);
  const int respuesta = AfxMessageBox(pregunta, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE);
  if (respuesta == IDYES) return GrabarTabla(m_strNombreTabla) ? IDYES : IDCANCEL;
  return respuesta == IDNO ? IDNO : IDCANCEL;
}

std::vector<CListaTick*> CListaTick::TablasDe(CWnd* pVentana) {
  std::vector<CListaTick*> tablas;
  if (pVentana == nullptr || !pVentana->GetSafeHwnd()) return tablas;
  for (HWND h : orv::ChildWindows(pVentana->GetSafeHwnd())) {
    CWnd* hija = CWnd::FromHandlePermanent(h);
    if (auto* tabla = dynamic_cast<CListaTick*>(hija)) tablas.push_back(tabla);
    for (CListaTick* t : TablasDe(hija)) tablas.push_back(t);
  }
  return tablas;
}

int CListaTick::CargarGrid(CString strRuta) {
  TrackerOff();
  m_bFicheroCorrecto = false;
  CFile fichero;
  CFileException error;
  if (!fichero.Open(strRuta, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    AfxMessageBox(orv::TextoErrorApertura(strRuta, orv::MotivoExcepcionApertura(&error, kExtensionTabla)),
                  MB_OK | MB_ICONEXCLAMATION);
  } else if (const CString motivo = MotivoNoEsTabla(fichero); !motivo.IsEmpty()) {
    AfxMessageBox(orv::TextoErrorApertura(strRuta, motivo), MB_OK | MB_ICONEXCLAMATION);
  } else {
    try {
      CArchive ar(&fichero, CArchive::load, kBufferArchivo);
      ar.m_strFileName = strRuta;
      const orv::tablas::LecturaArchivo lectura(strRuta);
      Serialize(ar);
      ar.Close();
    } catch (CException* e) {
      m_bFicheroCorrecto = false;
      AfxMessageBox(orv::TextoErrorApertura(strRuta, orv::MotivoExcepcionApertura(e, kExtensionTabla)),
                    MB_OK | MB_ICONEXCLAMATION);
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
