// The data files: loading the databases, saving the catalog at exit, the backups written at a
// normal close and their restoration after a run that did not end normally.
#include "entorno_app.h"

#include "base/fsys.h"
#include "catalogs/admcatalogo.h"
#include "markets/mercados.h"
#include "storage/storage.h"
#include "symbols/simbolos.h"
#include "symbols/simbolosorvantis.h"

#include <cstring>

#include <gmock/gmock.h>

namespace orv::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace orv::app::perfil;

// Heading of the restoration message. The tests add one more newline before the first path, so a
// blank line separates the two. The message is compared whole, so changing one letter of the
// program's wording fails here.
constexpr const char kAviso[] =
    "La última vez que salió del programa no lo hizo correctamente.\nSe restauraron los siguiente archivos:\n";

// Each test starts from an application directory freshly filled from the data source, so it can
// damage or replace files without touching another test's.
class Datos : public EntornoApp {
protected:
  void SetUp() override {
    EntornoApp::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure is tested
    // here before the directory is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(orv::PrepareApplicationDirectory(Dir(), orv::ApplicationDataSource()));
  }
  std::string General(const std::string& archivo) const { return Dir("Datos/General/" + archivo); }
  std::string Caja() const { return driver_.LastText(); }
};

TEST_F(Datos, OnlyTheMarketsBackupRestoresOnlyTheMarkets) {
  const std::string bueno = ReadFile(General("Mercados.dat"));
  WriteFile(General("Mercados_Backup.dat"), bueno);
  // Damaged only after its good bytes went into the backup, so the equality below can come only
  // from a restoration.
  WriteFile(General("Mercados.dat"), "dañado");
  AppPrueba app;
  app.RestaurarBackups();
  EXPECT_EQ(ReadFile(General("Mercados.dat")), bueno);
  // An ASSERT, because front() on an empty history would be undefined.
  ASSERT_EQ(driver_.Count(), 1u);
  const auto caja = driver_.History().front().request;
  EXPECT_EQ(caja.caption, "Información de Restauración de Archivos");
  EXPECT_EQ(caja.text, std::string(kAviso) + "\n" + General("Mercados.dat"));
  // The mask keeps only the icon bits, so the button flags in the same value do not affect the
  // comparison.
  EXPECT_EQ(caja.type & MB_ICONMASK, MB_ICONWARNING);
}

// One backup is good and the other is not: a failure on the symbols must not stop the catalog from
// being restored, and a single message lists both outcomes, restored files first.
TEST_F(Datos, ABackupThatDoesNotReadIsNotRestoredAndIsReported) {
  const std::string simbolos = ReadFile(General("Simbolos.dat"));
  WriteFile(General("Simbolos_Backup.dat"), "no es una tabla");
  WriteFile(General("Catalogo_Backup.dat"), ReadFile(General("Catalogo.dat")));
  AppPrueba app;
  app.RestaurarBackups();
  EXPECT_EQ(ReadFile(General("Simbolos.dat")), simbolos);
  EXPECT_EQ(Caja(), std::string(kAviso) + "\n" + General("Catalogo.dat") +
                        "\n\nNo se pudieron restaurar los siguientes archivos:\n\n" + General("Simbolos.dat"));
  // The log names the backup that did not read, while the message names the data file it belonged
  // to.
  EXPECT_THAT(ReadFile(Dir("Error.log")), HasSubstr("Simbolos_Backup.dat"));
}

TEST_F(Datos, WithoutBackupsNothingIsShown) {
  AppPrueba app;
  app.RestaurarBackups();
  EXPECT_EQ(driver_.Count(), 0u);
}

TEST_F(Datos, AFileDamagedDuringTheRunKeepsItsGoodBackup) {
  AppPrueba app;
  app.CrearBackups();
  const std::string backup = ReadFile(General("Simbolos_Backup.dat"));
  // Proves that the first call made a true copy; otherwise the later comparison could pass on a
  // backup that was wrong from the start.
  ASSERT_EQ(backup, ReadFile(General("Simbolos.dat")));
  WriteFile(General("Simbolos.dat"), std::string(7, '\xff'));
  // The second run must check that the file reads before copying it, or the seven 0xFF bytes would
  // replace the good backup.
  app.CrearBackups();
  EXPECT_EQ(ReadFile(General("Simbolos_Backup.dat")), backup);
  EXPECT_THAT(ReadFile(Dir("Error.log")), HasSubstr("Simbolos.dat"));
  // The others were copied as they are.
  EXPECT_EQ(ReadFile(General("Catalogo_Backup.dat")), ReadFile(General("Catalogo.dat")));
  EXPECT_EQ(ReadFile(General("Mercados_Backup.dat")), ReadFile(General("Mercados.dat")));
}

TEST_F(Datos, TheConfigurationStorageIsBackedUpWhenItReads) {
  IStorage* stg = nullptr;
  std::filesystem::create_directories(Dir("Config/General"));
  ASSERT_EQ(StgCreateDocfile(Dir("Config/General/Config.stg").c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg),
            S_OK);
  // Closes the storage, which was opened for exclusive use, before the application has to read it.
  stg->Release();
  AppPrueba app;
  app.CrearBackups();
  EXPECT_EQ(ReadFile(Dir("Config/General/Config_Backup.stg")), ReadFile(Dir("Config/General/Config.stg")));

  WriteFile(Dir("Config/General/Config.stg"), "no es un almacén");
  app.CrearBackups();
  // The text written over the storage is not a compound file, so S_OK shows that it was not copied
  // over the backup.
  EXPECT_EQ(StgIsStorageFile(Dir("Config/General/Config_Backup.stg").c_str()), S_OK);
}

TEST_F(Datos, AnOldCatalogAndOldSymbolsTakeThePlaceOfTheCurrentFiles) {
  const std::string catalogo = ReadFile(General("Catalogo.dat"));
  const std::string simbolos = ReadFile(General("Simbolos.dat"));
  WriteFile(General("Catalogo_Old.dat"), catalogo);
  WriteFile(General("Simbolos_Old.dat"), simbolos);
  WriteFile(General("Catalogo.dat"), "viejo");
  WriteFile(General("Simbolos.dat"), "viejo");
  AppPrueba app;
  ASSERT_TRUE(app.CargarBasesDatos());
  EXPECT_EQ(ReadFile(General("Catalogo.dat")), catalogo);
  EXPECT_EQ(ReadFile(General("Simbolos.dat")), simbolos);
  EXPECT_FALSE(orv::FileExists(General("Catalogo_Old.dat")));
  EXPECT_FALSE(orv::FileExists(General("Simbolos_Old.dat")));
  // The default is 0, so a 1 shows that loading the old files stored the setting.
  EXPECT_EQ(LeerEntero(kInicio, kViejosEspaciosPermitenVBA, 0), 1);
  EXPECT_GT(app.GetCatalogo()->GetItemCount(), 0);
  EXPECT_GT(app.GetSimbolos()->GetSize(), 0);
}

TEST_F(Datos, TheCatalogIsSavedAtExitOnlyWhenItWasReadWholeAndChanged) {
  const std::string catalogo = ReadFile(General("Catalogo.dat"));
  {
    // Each application lives in its own block, so the first is destroyed before the catalog file
    // is put back for the second.
    AppPrueba app;
    ASSERT_TRUE(app.CargarBasesDatos());
    // The file changes under a catalog that did not change: the exit leaves it alone.
    WriteFile(General("Catalogo.dat"), catalogo + "x");
    app.LiberarBasesDatos();
    EXPECT_EQ(ReadFile(General("Catalogo.dat")), catalogo + "x");
  }
  WriteFile(General("Catalogo.dat"), catalogo);
  {
    AppPrueba app;
    ASSERT_TRUE(app.CargarBasesDatos());
    const long id = app.GetCatalogo()->GetItemAt(0)->Id;
    // One more than the current value, so the catalog really changes whatever the file held.
    const int ventana = app.GetCatalogo()->GetItemWindow(id) + 1;
    app.GetCatalogo()->SetItemWindow(id, ventana);
    app.LiberarBasesDatos();
    // Read back from disk by a separate catalog, so the new value must have been written and not
    // just kept in memory.
    CAdmCatalogo leido;
    ASSERT_TRUE(leido.Load(General("Catalogo.dat").c_str()));
    EXPECT_EQ(leido.GetItemWindow(id), ventana);
  }
}

TEST_F(Datos, ACatalogThatDidNotLoadNeverOverwritesTheFile) {
  // The length 2 is given because the literal holds a zero byte; without it the string would end
  // after the first byte.
  WriteFile(General("Catalogo.dat"), std::string("\x05\x00", 2) + "corto");
  const std::string danado = ReadFile(General("Catalogo.dat"));
  AppPrueba app;
  // Loading still succeeds with a catalog that does not read; the catalog is just left empty.
  ASSERT_TRUE(app.CargarBasesDatos());
  EXPECT_EQ(app.GetCatalogo()->GetItemCount(), 0);
  EXPECT_GE(driver_.Count(), 1u) << "the catalog reports its own error";
  tagITEMCATALOGO item{};
  std::strcpy(item.Codigo, "NUEVO");
  item.Tipo = 1;
  // The item makes the catalog a changed one, so only the failed load can be what keeps the exit
  // from writing it.
  ASSERT_EQ(app.GetCatalogo()->Add(item, nullptr), 1);
  app.LiberarBasesDatos();
  EXPECT_EQ(ReadFile(General("Catalogo.dat")), danado);
}

TEST_F(Datos, TheSymbolsAreTheWorkstationsOwnTableOnTheLoadedMarkets) {
  AppPrueba app;
  ASSERT_TRUE(app.CargarBasesDatos());
  // The pointer is of the base type, so the cast checks which class was really created.
  EXPECT_NE(dynamic_cast<CAdmSimbolosOrvantis*>(app.GetSimbolos().get()), nullptr);
  EXPECT_GT(app.GetMercados()->GetSize(), 0);
  // The symbol table keeps its markets alive after the application let them go.
  std::shared_ptr<CAdmSimbolos> simbolos = app.GetSimbolos();
  app.LiberarBasesDatos();
  EXPECT_GT(simbolos->GetSize(), 0);
}

}  // namespace
}  // namespace orv::test
