// The ground of the table-file tests: the table fixture with a table ready (silent, off screen),
// table files read and written through memory, and a link above the feed that answers whether
// the feed is connected.
#pragma once

#include "base/file.h"
#include "testsupport/scratch_folder.h"
#include "bytes_fgt.h"
#include "fixture_tabla.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fgttest {

// Answers GetConectado for every object linked below it.
class Conexion : public CObjectYrb {
public:
  int conectado = 1;
  int GetConectado() override { return conectado; }
};

// Where two byte strings first differ, for a readable failure.
inline std::string Diferencia(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "equal";
  char texto[160];
  std::snprintf(texto, sizeof texto, "sizes %zu and %zu, first difference at offset %zu (%02X / %02X)", a.size(),
                b.size(), i, i < a.size() ? static_cast<unsigned char>(a[i]) : 0u,
                i < b.size() ? static_cast<unsigned char>(b[i]) : 0u);
  return texto;
}

class FicheroTest : public tablatest::TablaTest {
protected:
  void SetUp() override {
    TablaTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    CrearTabla(/*silencio=*/true);
    Pump();
  }

  // The table as Serialize writes it.
  std::string Escribir() {
    CMemFile memoria;
    {
      CArchive ar(&memoria, CArchive::store);
      lista_->Serialize(ar);
      ar.Close();
    }
    return std::string(reinterpret_cast<const char*>(memoria.GetData()), static_cast<std::size_t>(memoria.GetLength()));
  }
  // Serialize reads the bytes.
  void Leer(const std::string& bytes) {
    std::vector<BYTE> copia(bytes.begin(), bytes.end());
    CMemFile memoria(copia.data(), static_cast<UINT>(copia.size()));
    CArchive ar(&memoria, CArchive::load);
    lista_->Serialize(ar);
  }
  // A file in the application's table folder holding the bytes; its path.
  std::string Fichero(const std::string& nombre, const std::string& bytes) {
    const std::string ruta = App("Documentos/Tablas/" + nombre);
    orv::test::WriteFile(ruta, bytes);
    return ruta;
  }
};

}  // namespace fgttest
