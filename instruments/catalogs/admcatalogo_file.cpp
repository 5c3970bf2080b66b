// "Catalogo.dat": the archive form of the catalog, loading and the safe save.
#include "catalogs/admcatalogo.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/tempname.h"
#include "catalogs/catalogstrings.h"
#include "utilkit/appdir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The maker that every catalog lists, added at load time when the file lacks it.
constexpr char kFabricanteExplorer[] = "Explorer";

bool IsExplorer(const st_fabricante& f) {
  return f.Tipo == 0 && ::strnlen(f.Nombre, sizeof f.Nombre) == sizeof kFabricanteExplorer - 1 &&
         std::memcmp(f.Nombre, kFabricanteExplorer, sizeof kFabricanteExplorer - 1) == 0;
}

// Deletes a temporary file when the save leaves its scope without having moved it into place.
class TemporaryFile {
public:
  TemporaryFile() = default;
  ~TemporaryFile() {
    if (!path_.IsEmpty()) orv::DeleteFile(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Keep(const CString& path) { path_ = path; }
  // The file is gone (renamed into place): nothing is left to delete, and the name may already be
  // another program's new temporary file.
  void Forget() { path_.Empty(); }

private:
  CString path_;
};

// Puts the finished temporary file in place of the target: a rename when both lie on one file
// system, otherwise a copy to a temporary name beside the target that is then renamed over it.
// The target keeps its permission bits. Returns whether the temporary file was renamed away
// (`moved`) and whether the target now holds the new contents.
bool ReplaceTarget(const CString& temp, const CString& target, bool& moved) {
  moved = false;
  const std::string resolved = orv::ResolvePath(target);
  struct stat st;
  if (::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::chmod(orv::ResolvePath(temp).c_str(), st.st_mode & 07777);
  if (orv::ReplaceFileAtomically(temp, target)) {
    moved = true;
    return true;
  }
  if (errno != EXDEV) return false;
  return orv::CopyFile(temp, target, false);
}

}  // namespace

void CAdmCatalogo::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    SerializeLoad(ar);
    return;
  }
  if (m_items.GetSize() == 0) {
    AfxMessageBox(orv::catalogs::Text(IDS_CATALOGO_VACIO));
    return;
  }
  SerializeCollection(ar, m_items);
  m_parametros->Serialize(ar);
  SerializeCollection(ar, m_fabricantes);
  for (const std::int32_t counter : m_contadores) ar << counter;
}

// Reads the whole catalog into new storage and takes it only when everything was read, so a
// damaged file leaves the catalog as it was.
void CAdmCatalogo::SerializeLoad(CArchive& ar) {
  CArray<tagITEMCATALOGO, const tagITEMCATALOGO&> items;
  SerializeCollection(ar, items);
  auto parametros = std::make_unique<CParametros>(1);
  parametros->Serialize(ar);
  CArray<st_fabricante, const st_fabricante&> fabricantes;
  SerializeCollection(ar, fabricantes);
  bool hasExplorer = false;
  for (INT_PTR i = 0; i < fabricantes.GetSize() && !hasExplorer; ++i) hasExplorer = IsExplorer(fabricantes[i]);
  if (!hasExplorer) {
    st_fabricante explorer{};
    std::memcpy(explorer.Nombre, kFabricanteExplorer, sizeof kFabricanteExplorer - 1);
    explorer.Tipo = 0;
    fabricantes.Add(explorer);
  }
  std::int32_t contadores[4];
  for (std::int32_t& counter : contadores) ar >> counter;

  m_items = std::move(items);
  m_parametros.swap(parametros);  // the old list goes with its extra values
  m_fabricantes = std::move(fabricantes);
  std::memcpy(m_contadores, contadores, sizeof m_contadores);
}

BOOL CAdmCatalogo::Load(CString path) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
    error.ReportError();
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::load, 4096);
    Serialize(ar);
    ar.Close();
  } catch (CFileException* e) {
    orv::ExceptionPtr hold(e);
    e->ReportError();
    return FALSE;
  }
  return TRUE;
}

BOOL CAdmCatalogo::Save(CString path) {
  TemporaryFile temporary;
  CString temp;
  try {
    const CString folder = GetAppDirectory() + "Temp/";
    orv::CreateDirectoryTree(folder);
    if (GetTempFileName(folder, "Cat", 0, temp) == 0) CFileException::ThrowErrno(errno, folder);
    temporary.Keep(temp);

    CFile file(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary);
    {
      CArchive ar(&file, CArchive::store, 4096);
      Serialize(ar);
      ar.Close();
    }
    file.Flush();  // to the disk before it takes the target's place
    const ULONGLONG length = file.GetLength();
    file.Close();
    if (length == 0) AfxThrowFileException(CFileException::invalidFile, -1, temp);
  } catch (CFileException* e) {
    orv::ExceptionPtr hold(e);
    AfxMessageBox(orv::catalogs::Text(IDS_CATALOGO_ERROR_GUARDAR));
    e->ReportError();
    return FALSE;
  }

  bool moved = false;
  const bool replaced = ReplaceTarget(temp, path, moved);
  if (moved) temporary.Forget();
  if (!replaced) {
    AfxMessageBox(orv::catalogs::Text(IDS_CATALOGO_ERROR_GUARDAR));
    return FALSE;
  }
  return TRUE;
}
