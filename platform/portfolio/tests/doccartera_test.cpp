// The portfolio document's name: a new portfolio is called as its window; saved or opened, it is
// called as its file, and the file holds that name; a save that fails changes no name.
#include "portfolio/doccartera.h"

#include "testsupport/scratch_folder.h"
#include "ui/core/modaldriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using orv::portfolio::Movimiento;

std::string Nombre(const CDocCartera& doc) { return std::string(doc.GetCartera().GetNombre().View()); }

TEST(DocCartera, APortfolioIsCalledAsTheFileItIsSavedUnderOrOpenedFrom) {
  orv::test::ScratchFolder carpeta;
  ASSERT_TRUE(carpeta.ok());
  CDocCartera doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetTitle("Cartera1");
  EXPECT_EQ(Nombre(doc), "Cartera1");
  ASSERT_TRUE(doc.AgregarMovimiento(Movimiento::Compra("SAN", 20261216, 100, 4.5)));
  const std::string ruta = carpeta.path() + "MiCartera.prf";
  ASSERT_TRUE(doc.OnSaveDocument(ruta.c_str()));
  EXPECT_EQ(Nombre(doc), "MiCartera");

  CDocCartera leido;
  leido.m_bAutoDelete = FALSE;
  ASSERT_TRUE(leido.OnOpenDocument(ruta.c_str()));
  EXPECT_EQ(Nombre(leido), "MiCartera");
  // A file copied under another name is called as that name.
  const std::string copia = carpeta.path() + "Copia.prf";
  std::filesystem::copy_file(ruta, copia);
  CDocCartera otro;
  otro.m_bAutoDelete = FALSE;
  ASSERT_TRUE(otro.OnOpenDocument(copia.c_str()));
  EXPECT_EQ(Nombre(otro), "Copia");

  // Nowhere to write: the save fails and the name stays.
  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver instalado(driver);
  EXPECT_FALSE(doc.OnSaveDocument((carpeta.path() + "no/existe/Otra.prf").c_str()));
  EXPECT_EQ(Nombre(doc), "MiCartera");
}

}  // namespace
