// Helpers of the catalog tests: items and parameters made in one line, byte builders for the
// golden files, archives in memory, and a fixture that points the application directory and the
// profile at a scratch folder and records message boxes.
#pragma once

#include "base/archive.h"
#include "base/fields.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "catalogs/admcatalogo.h"
#include "profile/profile.h"
#include "profile/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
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

// ---- Bytes ------------------------------------------------------------------------------------

class Bytes {
public:
  Bytes& u8(std::uint8_t v) { return raw(&v, 1); }
  Bytes& u16(std::uint16_t v) { return raw(&v, 2); }
  Bytes& i32(std::int32_t v) { return raw(&v, 4); }
  Bytes& u32(std::uint32_t v) { return raw(&v, 4); }
  Bytes& f64(double v) { return raw(&v, 8); }
  Bytes& text(std::string_view bytes) { return raw(bytes.data(), bytes.size()); }
  // An archive string below 255 bytes: one length byte, then the bytes.
  Bytes& str(std::string_view bytes) {
    u8(static_cast<std::uint8_t>(bytes.size()));
    return text(bytes);
  }
  Bytes& raw(const void* p, std::size_t n) {
    data_.append(static_cast<const char*>(p), n);
    return *this;
  }
  const std::string& data() const { return data_; }

private:
  std::string data_;
};

// A fixed-size record laid out by offsets.
class Record {
public:
  explicit Record(std::size_t size) : data_(size, '\0') {}
  Record& at(std::size_t offset, std::string_view bytes) {
    data_.replace(offset, bytes.size(), bytes);
    return *this;
  }
  template <class T>
  Record& put(std::size_t offset, T value) {
    std::memcpy(data_.data() + offset, &value, sizeof value);
    return *this;
  }
  const std::string& data() const { return data_; }

private:
  std::string data_;
};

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

// ---- Folders ----------------------------------------------------------------------------------

class ScratchFolder {
public:
  explicit ScratchFolder(const std::string& parent = std::filesystem::temp_directory_path().string()) {
    std::string pattern = parent + "/orv-catalogs-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + std::string(relative); }

  std::string Write(std::string_view relative, std::string_view content) const {
    const std::string full = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full;
  }
  static std::string Read(const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Names of the files in a folder (empty when it does not exist).
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      names.push_back(entry.path().filename().string());
    return names;
  }

private:
  std::string path_;
};

// The application directory in a scratch folder ("<scratch>/data/orvantis/"), the profile beside
// it, and every message box recorded.
class CatalogFolders : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    for (Saved& saved : saved_) {
      const char* value = std::getenv(saved.name);
      saved.had = value != nullptr;
      saved.value = value ? value : "";
    }
    ::setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    orv::SetConfigRootForTest(scratch_ / "config");
    orv::AppProfile().SetRegistryKey("Kov");
    orv::AppProfile().SetAppName("Orvantis 2.0");
    previous_ = orv::SetModalDriver(&boxes_);
  }
  void TearDown() override {
    orv::SetModalDriver(previous_);
    orv::SetConfigRootForTest("");
    for (const Saved& saved : saved_) {
      if (saved.had) ::setenv(saved.name, saved.value.c_str(), 1);
      else ::unsetenv(saved.name);
    }
  }

  std::string AppDir() const { return scratch_ / "data/orvantis/"; }
  std::string TempDir() const { return AppDir() + "Temp/"; }
  std::string GeneralDir() const { return AppDir() + "Datos/General/"; }

  ScratchFolder scratch_;
  orv::ScriptedModalDriver boxes_;

private:
  struct Saved {
    const char* name;
    bool had = false;
    std::string value;
  };
  Saved saved_[2] = {{"XDG_DATA_HOME", false, {}}, {"XDG_CONFIG_HOME", false, {}}};
  orv::ModalDriver* previous_ = nullptr;
};

}  // namespace orv::catalogs_test
