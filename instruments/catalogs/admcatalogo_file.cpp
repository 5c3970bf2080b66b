// "Catalogo.dat": the archive form of the catalog, loading and the safe save.
#include "catalogs/admcatalogo.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "catalogs/catalogstrings.h"
#include "utilkit/safesave.h"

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
  m_bModificado = FALSE;
  return TRUE;
}

BOOL CAdmCatalogo::Save(CString path) {
  const bool guardado = orv::SaveArchiveSafely(path, "Cat", orv::catalogs::Text(IDS_CATALOGO_ERROR_GUARDAR),
                                               [this](CArchive& ar) { Serialize(ar); }, /*reportFileError=*/true);
  if (guardado) m_bModificado = FALSE;
  return guardado ? TRUE : FALSE;
}
