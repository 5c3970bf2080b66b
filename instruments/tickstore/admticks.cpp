/*
 * Reads a text file of named integers into a caller's array. The path is fixed when the object is
 * built, from the argument or from a folder shared by the whole process, so a later SetCarpeta
 * does not move existing objects. GetAtomos opens the file on each call and passes its lines
 * through LeerLinea.
 */
#include "tickstore/admticks.h"

#include "base/archive.h"
#include "base/file.h"
#include "base/sync.h"
#include "utilkit/appdir.h"

#include <mutex>
#include <utility>

namespace {

constexpr const char* kNombreArchivo = "Atomos.txt";
constexpr int kBufferArchivo = 4096;

std::mutex& CarpetaMutex() {
  static std::mutex mutex;
  return mutex;
}

CString& CarpetaConfigurada() {
  static CString carpeta;
  return carpeta;
}

}  // namespace

CAdmTicks::CAdmTicks() : m_Path(GetCarpeta() + kNombreArchivo) {}
CAdmTicks::CAdmTicks(CString path) : m_Path(std::move(path)) {}
CAdmTicks::CAdmTicks(const CAdmTicks& other) = default;
CAdmTicks& CAdmTicks::operator=(const CAdmTicks& other) = default;
CAdmTicks::~CAdmTicks() = default;

void CAdmTicks::SetCarpeta(const CString& carpeta) {
  CString normal = carpeta;
  normal.Replace('\\', '/');
  // "/opt\ticks" ends up as "/opt/ticks/", so the file name can be appended directly. An empty
  // text stays empty, which GetCarpeta takes as no setting.
  if (!normal.IsEmpty() && normal[normal.GetLength() - 1] != '/') normal += '/';
  std::lock_guard<std::mutex> lock(CarpetaMutex());
  CarpetaConfigurada() = normal;
}

CString CAdmTicks::GetCarpeta() {
  {
    std::lock_guard<std::mutex> lock(CarpetaMutex());
    if (!CarpetaConfigurada().IsEmpty()) return CarpetaConfigurada();
  }
  return GetAppDirectory() + "Datos/General/";
}

bool CAdmTicks::LeerLinea(const CString& linea, st_Atomo& atomo) {
  if (linea.Find("//") >= 0) return false;
  const int tab = linea.Find('\t');
  atomo.Nombre = tab >= 0 ? linea.Left(tab) : CString();
  atomo.Valor = orv::AtoI(tab >= 0 ? linea.Mid(tab + 1) : linea);
  return true;
}

void CAdmTicks::GetAtomos(Atomos* atomos) const {
  CFile file(m_Path, CFile::modeRead | CFile::shareDenyNone);
  CArchive ar(&file, CArchive::load, kBufferArchivo);
  // Collected apart so that an exception in mid-file leaves the caller's array untouched.
  Atomos leidos;
  CString linea;
  st_Atomo atomo;
  while (ar.ReadString(linea)) {
    if (LeerLinea(linea, atomo)) leidos.Add(atomo);
  }
  ar.Close();
  if (atomos != nullptr) atomos->Append(leidos);
}
