// Helpers of the catalog tests: items and parameters made in one line and archives in memory. The
// scratch folders, the application-directory fixture and the golden-byte builders are shared by
// every library's tests (testsupport/).
#pragma once

#include "base/archive.h"
#include "base/fields.h"
#include "base/file.h"
#include "catalogs/admcatalogo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::catalogs_test {

// ---- Records ----------------------------------------------------------------------------------

inline tagITEMCATALOGO MakeItem(std::int32_t id, const char* codigo, BYTE tipo = ITEM_TIPO_INDICADOR,
                                std::int32_t numParams = 0, const char* vendor = "Kov") {
  tagITEMCATALOGO item{};
  item.Id = id;
  orv::SetTextField(item.Codigo, codigo);
  orv::SetTextField(item.Nombre, CString("Nombre ") + codigo);
  orv::SetTextField(item.Vendor, vendor);
  item.NumeroParametros = numParams;
  item.ParamEntrada = numParams;
  item.Tipo = tipo;
  return item;
}

inline tagPARAMETRO MakeParam(const char* nombre, BYTE des = PARAM_DES_ENTRADA, BYTE tipo = PARAM_TIPO_LONG,
                              double actual = 0.0) {
  tagPARAMETRO p;
  p.SetNombre(nombre);
  p.DesFormal = des;
  p.Tipo = tipo;
  p.Actual = actual;
  return p;
}

// Adds an item with parameters named "<code>.0", "<code>.1", ... (inputs of type Long whose Actual
// is the position).
inline int AddWithParams(CAdmCatalogo& cat, std::int32_t id, const char* codigo, int n,
                         BYTE tipo = ITEM_TIPO_INDICADOR) {
  std::vector<tagPARAMETRO> params;
  params.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    params.push_back(MakeParam((std::string(codigo) + "." + std::to_string(i)).c_str(), PARAM_DES_ENTRADA,
                               PARAM_TIPO_LONG, i));
  return cat.Add(MakeItem(id, codigo, tipo, n), params.data());
}

// "id:name" of every parameter of the catalog's list, in order.
inline std::vector<std::string> ParamList(const CAdmCatalogo& cat) {
  std::vector<std::string> out;
  const CParametros& list = cat.GetParametros();
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    out.push_back(std::to_string(list[i].Id) + ":" + std::string(list[i].GetNombre().View()));
  return out;
}

inline std::vector<std::int32_t> ItemIds(const CAdmCatalogo& cat) {
  std::vector<std::int32_t> ids;
  for (INT_PTR i = 0; i < cat.GetItemCount(); ++i) ids.push_back(cat.GetItemAt(i)->Id);
  return ids;
}

// ---- Archives in memory -----------------------------------------------------------------------

inline std::string Store(CAdmCatalogo& cat) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    cat.Serialize(ar);
    ar.Close();
  }
  return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
}

inline void LoadFrom(CAdmCatalogo& cat, const std::string& bytes) {
  std::string copy = bytes;
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load, 4096);
  cat.Serialize(ar);
}

}  // namespace orv::catalogs_test
