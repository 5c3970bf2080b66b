// The texts of a failed storage opening, one row per result the table names.
#include "charts/erroresstorage.h"

#include "storage/storage.h"
#include "ui/core/syserror.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CasoError {
  HRESULT hr;
  const char* texto;
};

const CasoError kCasos[] = {
    {S_OK, "No ha ocurrido ningún error."},
    {STG_E_FILENOTFOUND, "Archivo \"/d/a.cgd\" no encontrado."},
    {STG_E_ACCESSDENIED, "Acceso denegado al archivo \"/d/a.cgd\"."},
    {STG_E_SHAREVIOLATION, "Error de violación de acceso en el archivo \"/d/a.cgd\"."},
    {STG_E_LOCKVIOLATION, "Error de violación de acceso en el archivo \"/d/a.cgd\"."},
    {STG_E_FILEALREADYEXISTS, "El archivo \"/d/a.cgd\" ya existe y no parece un archivo válido."},
    {STG_E_INVALIDHEADER, "El archivo \"/d/a.cgd\" ya existe y no parece un archivo válido."},
    {STG_E_DOCFILECORRUPT, "El archivo \"/d/a.cgd\" ya existe y no parece un archivo válido."},
    {STG_E_TOOMANYOPENFILES, "Imposible abrir el archivo \"/d/a.cgd\", porque hay demasiados archivos abiertos."},
    {STG_E_INSUFFICIENTMEMORY, "Memoria insuficiente para abrir el archivo \"/d/a.cgd\"."},
    {STG_E_INVALIDNAME,
     "El nombre \"/d/a.cgd\" no es un nombre de archivo válido.\nAsegúrese de que no contiene caracteres no "
     "válidos:\n\\/:*?<>|"},
    {STG_E_PATHNOTFOUND, "La ruta de acceso \"/d/a.cgd\" no existe."},
    {STG_E_INVALIDFUNCTION, "Error inesperado."},
    {STG_E_INVALIDPOINTER, "Error inesperado."},
    {STG_E_INVALIDFLAG, "Error inesperado."},
    {STG_E_OLDFORMAT, "Error inesperado."},
    {STG_E_OLDDLL, "Error inesperado."},
};

TEST(ErroresStorage, CadaResultadoDeLaTablaDaSuTextoConLaRuta) {
  for (const CasoError& c : kCasos) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(c.hr));
    EXPECT_STREQ(orv::TextoErrorStorage(c.hr, "/d/a.cgd"), c.texto);
  }
}

TEST(ErroresStorage, FueraDeLaTablaHablaElSistemaYSiNoErrorInesperado) {
  // A result the system has words for: those words, whatever the last error says.
  constexpr HRESULT kDiscoLleno = static_cast<HRESULT>(0x80070070u);  // the disk-full error as a result
  SetLastError(ERROR_NOT_READY);
  EXPECT_EQ(std::string(orv::TextoErrorStorage(kDiscoLleno, "x")), orv::SystemErrorText(ERROR_DISK_FULL));
  // A result without words: the thread's last error.
  constexpr HRESULT kDesconocido = static_cast<HRESULT>(0x8003FFEEu);
  ASSERT_FALSE(orv::HasSystemErrorText(static_cast<DWORD>(kDesconocido)));
  SetLastError(ERROR_DISK_FULL);
  EXPECT_EQ(std::string(orv::TextoErrorStorage(kDesconocido, "x")), orv::SystemErrorText(ERROR_DISK_FULL));
  // Neither: the unexpected-error text, never a blank box.
  SetLastError(0);
  EXPECT_STREQ(orv::TextoErrorStorage(kDesconocido, "x"), "Error inesperado.");
}

}  // namespace
