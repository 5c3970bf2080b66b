// The bytes an archive writes: `escribir` stores into an archive over a memory file, and the
// file's bytes come back as a vector (for round trips and for damaging a stored block).
//
//   std::vector<BYTE> v = orv::test::ArchivoABytes([&](CArchive& ar) { motor.Serialize(ar); });
#pragma once

#include "base/archive.h"
#include "base/file.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace orv::test {

inline std::vector<BYTE> ArchivoABytes(const std::function<void(CArchive&)>& escribir) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    escribir(ar);
    ar.Close();
  }
  const auto n = static_cast<std::size_t>(f.GetLength());
  BYTE* datos = f.Detach();
  std::vector<BYTE> v(datos, datos + n);
  std::free(datos);
  return v;
}

}  // namespace orv::test
