// The reasons a failed open gives, from the exceptions the readers throw.
#include "ui/docview/erroresapertura.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Turns each kind of exception a reader can throw into the sentence the user sees, and compares it
// with the expected text. A table pairs exceptions with reasons, and a loop passes them one by one
// to MotivoExcepcionApertura. The full message and the extension helper are checked at the end.
TEST(ErroresApertura, EachExceptionOfAReaderGivesItsReasonInPlainWords) {
  struct Caso {
    const char* que;
    std::unique_ptr<CException> e;
    const char* motivo;
  };
  Caso casos[] = {
      {"missing", std::make_unique<CFileException>(CFileException::fileNotFound, 2, "/d/a.prf"), "El archivo no existe."},
      {"missing folder", std::make_unique<CFileException>(CFileException::badPath, 2, "/d/a.prf"), "El archivo no existe."},
      {"cut file", std::make_unique<CFileException>(CFileException::endOfFile, 0, "/d/a.prf"),
       "El archivo está dañado: se acaba antes de tiempo."},
      {"cut archive", std::make_unique<CArchiveException>(CArchiveException::endOfFile, "/d/a.prf"),
       "El archivo está dañado: se acaba antes de tiempo."},
      {"bad count", std::make_unique<CArchiveException>(CArchiveException::badIndex, "/d/a.prf"), "El archivo está dañado."},
      {"bad content", std::make_unique<CArchiveException>(CArchiveException::badSchema, "/d/a.prf"), "El archivo está dañado."},
      {"another mark", std::make_unique<CArchiveException>(CArchiveException::badClass, "/d/a.prf"),
       "No es un archivo de tipo .prf."},
      {"newer", std::make_unique<orv::CArchivoVersionNueva>("/d/a.prf"), "Lo escribió una versión más reciente del programa."},
      {"denied", std::make_unique<CFileException>(CFileException::accessDenied, 13, "/d/a.prf"),
       "Se denegó el acceso a /d/a.prf."},
  };
  // Taken by reference because Caso owns its exception through a unique_ptr and cannot be copied.
  for (Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // The extension is passed separately and appears in the wrong-type reason.
    EXPECT_STREQ(orv::MotivoExcepcionApertura(c.e.get(), ".prf"), c.motivo);
  }
  // Here the reason comes from an enumerator, with no exception, and follows the general sentence
  // on a second line.
  EXPECT_STREQ(orv::TextoErrorApertura("/d/a.prf", orv::FalloApertura::Vacio),
               "No se pudo abrir el documento \"/d/a.prf\".\nEl archivo está vacío.");
  // The dot belongs to the folder, so the file has no extension.
  EXPECT_STREQ(orv::ExtensionRuta("/d/un.dir/Mesa1"), "");
  EXPECT_STREQ(orv::ExtensionRuta("/d/Mesa1.FGW"), ".FGW");
}

}  // namespace
