/*
 * Exercises the choice of the application directory and the building of its folder tree, on
 * scratch folders. The directory comes from a profile value, by default section "Config", key
 * "Directory", and falls back on the XDG data home, then on the home folder; successive calls see
 * a changed environment or profile. PrepareApplicationDirectory then fills the directory from a
 * data source without overwriting what the user has.
 */
#include "utilkit/appdir.h"

#include "base/fsys.h"
#include "profile/profile.h"
#include "testsupport/app_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using orv::test::AppFolders;
using orv::test::ScratchFolder;

using AppDirectoryTest = AppFolders;

TEST_F(AppDirectoryTest, DefaultIsUnderXdgDataHome) {
  EXPECT_EQ(GetAppDirectory(), CString(scratch_ / "data/orvantis/"));
  EXPECT_EQ(GetAppDirectory("Config", "Directory"), CString(scratch_ / "data/orvantis/"));

  // Without XDG_DATA_HOME (or with a relative one): under the home folder.
  ::setenv("HOME", (scratch_ / "home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", "relativo/datos", 1);
  // The relative XDG_DATA_HOME is ignored, not joined to the current folder.
  EXPECT_EQ(GetAppDirectory(), CString(scratch_ / "home/.local/share/orvantis/"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(GetAppDirectory(), CString(scratch_ / "home/.local/share/orvantis/"));
}

TEST_F(AppDirectoryTest, ProfileValueIsNormalised) {
  ::setenv("HOME", (scratch_ / "home").c_str(), 1);
  struct Case {
    std::string stored;
    std::string expected;
  } cases[] = {
      {"/srv/orvantis/", "/srv/orvantis/"},
      {"/srv/orvantis", "/srv/orvantis/"},
      {"\\srv\\orvantis\\Datos", "/srv/orvantis/Datos/"},
      {"  /srv/con blancos  ", "/srv/con blancos/"},
      {"~/Orvantis", scratch_ / "home/Orvantis/"},
      {"/srv/a/../b/", "/srv/b/"},
  };
  // The normal form has forward slashes, no blanks around it, '~' expanded to HOME, ".." folded
  // and a '/' at the end, so a file name can be appended directly: "/srv/a/../b/" becomes
  // "/srv/b/".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(orv::AppProfile().WriteProfileString("Config", "Directory", c.stored.c_str()));
    EXPECT_EQ(GetAppDirectory(), CString(c.expected));
  }
  // Another section and key.
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Otra", "Carpeta", "/x/y"));
  EXPECT_EQ(GetAppDirectory("Otra", "Carpeta"), "/x/y/");
  // An empty value is no value.
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Config", "Directory", ""));
  EXPECT_EQ(GetAppDirectory(), CString(scratch_ / "data/orvantis/"));
}

TEST_F(AppDirectoryTest, SetAppDirectoryStoresTheDirectory) {
  EXPECT_TRUE(SetAppDirectory("Config", "Directory"));
  // With nothing stored, the default itself is written to the profile, and from then on the stored
  // value decides.
  EXPECT_EQ(orv::AppProfile().GetProfileString("Config", "Directory"), CString(scratch_ / "data/orvantis/"));
  // A value already stored stays, in its normal form.
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Config", "Directory", "\\opt\\orv"));
  EXPECT_TRUE(SetAppDirectory());
  EXPECT_EQ(orv::AppProfile().GetProfileString("Config", "Directory"), "/opt/orv/");
  // An explicit folder.
  EXPECT_TRUE(SetAppDirectory("Config", "Directory", "/home/u/Orvantis"));
  EXPECT_EQ(GetAppDirectory(), "/home/u/Orvantis/");
  // An empty folder is refused and the stored value must survive; otherwise the next line would
  // get the default.
  EXPECT_FALSE(SetAppDirectory("Config", "Directory", ""));
  EXPECT_EQ(GetAppDirectory(), "/home/u/Orvantis/");
}

TEST_F(AppDirectoryTest, VerifyPathCreatesFolders) {
  EXPECT_TRUE(VerifyPath((scratch_ / "a\\b\\c\\").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "a/b/c"));
  EXPECT_TRUE(VerifyPath((scratch_ / "a/b/c").c_str()));  // already there
  // Another spelling of a folder that exists reaches it.
  EXPECT_TRUE(VerifyPath((scratch_ / "A/B/d").c_str()));
  // If names were matched by exact case only, "d" would lie under a new "A/B" and this check would
  // fail on a case-sensitive file system.
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "a/b/d"));
  // A file in the way, and nothing at all.
  scratch_.Write("fichero", "x");
  EXPECT_FALSE(VerifyPath((scratch_ / "fichero/sub").c_str()));
  EXPECT_FALSE(VerifyPath(""));
  EXPECT_FALSE(VerifyPath(nullptr));
}

TEST_F(AppDirectoryTest, FirstStartBuildsTheTreeAndCopiesData) {
  ScratchFolder data;
  data.Write("Datos/General/Vendors.txt", "001;Proveedor\r\n");
  data.Write("Datos/General/campos.txt", "1;Ultimo\r\n");
  data.Write("Documentos/Noticias/agencias.txt", "EFE;Agencia\r\n");
  data.Write("Livaro/Datos/VEN/MC/TEF.fd", "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n");

  const std::string dir = GetAppDirectory().Str();
  // The user already has a vendor file of his own, in another spelling of the folders.
  std::filesystem::create_directories(dir + "DATOS/general");
  std::ofstream(dir + "DATOS/general/Vendors.txt") << "mio";

  ASSERT_TRUE(orv::PrepareApplicationDirectory(dir, data.path()));
  for (const std::string& folder : orv::ApplicationFolders()) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(orv::DirectoryExists(dir + folder));
  }
  EXPECT_EQ(ScratchFolder::Read(dir + "DATOS/general/Vendors.txt"), "mio");
  // The other spelling may exist only as a second name of the user's own file, as on a file system
  // that ignores case; a separate copy beside it is the failure looked for.
  EXPECT_FALSE(std::filesystem::exists(dir + "Datos/General/Vendors.txt") &&
               !std::filesystem::equivalent(dir + "Datos/General/Vendors.txt", dir + "DATOS/general/Vendors.txt"));
  // ResolvePath finds the spelling on disk, as campos.txt may have landed in the user's
  // "DATOS/general".
  EXPECT_EQ(ScratchFolder::Read(orv::ResolvePath(dir + "Datos/General/campos.txt")), "1;Ultimo\r\n");
  EXPECT_EQ(ScratchFolder::Read(dir + "Documentos/Noticias/agencias.txt"), "EFE;Agencia\r\n");
  EXPECT_EQ(ScratchFolder::Read(dir + "Livaro/Datos/VEN/MC/TEF.fd"),
            "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n");

  // A second start changes nothing the user has, and brings files that are new.
  std::ofstream(dir + "Documentos/Noticias/agencias.txt") << "cambiado";
  data.Write("Ayuda/nuevo.txt", "nuevo");
  ASSERT_TRUE(orv::PrepareApplicationDirectory(dir, data.path()));
  // This file came from the data source at the first start, yet once it exists it counts as the
  // user's and is not refreshed.
  EXPECT_EQ(ScratchFolder::Read(dir + "Documentos/Noticias/agencias.txt"), "cambiado");
  EXPECT_EQ(ScratchFolder::Read(dir + "Ayuda/nuevo.txt"), "nuevo");
}

TEST_F(AppDirectoryTest, FirstStartWithoutDataOrPlace) {
  const std::string dir = GetAppDirectory().Str();
  // An empty data source is no error: the folders are still built, with nothing to copy.
  EXPECT_TRUE(orv::PrepareApplicationDirectory(dir, ""));
  EXPECT_TRUE(orv::DirectoryExists(dir + "Documentos/Vba/Exploradores/"));
  // A file where the directory should be.
  scratch_.Write("bloqueado", "x");
  EXPECT_FALSE(orv::PrepareApplicationDirectory(scratch_ / "bloqueado", ""));
  EXPECT_FALSE(orv::PrepareApplicationDirectory("", ""));
}

TEST_F(AppDirectoryTest, DataSourceFollowsTheEnvironment) {
  ScratchFolder data;
  data.Write("Datos/General/tips.txt", "consejo");
  ::setenv("ORV_DATA_DIR", data.path().c_str(), 1);
  EXPECT_EQ(orv::ApplicationDataSource(), data.path());
  // Without arguments, the target is GetAppDirectory() and the source is the folder named by
  // ORV_DATA_DIR, as the file read back shows.
  ASSERT_TRUE(orv::PrepareApplicationDirectory());
  EXPECT_EQ(ScratchFolder::Read(GetAppDirectory().Str() + "Datos/General/tips.txt"), "consejo");
  // A variable that names no folder falls back to the build's data folder or the installed one.
  ::setenv("ORV_DATA_DIR", (scratch_ / "no-existe").c_str(), 1);
  // Only the rejected folder is ruled out, because the fallback depends on the build and the
  // machine.
  EXPECT_NE(orv::ApplicationDataSource(), scratch_ / "no-existe/");
  ::unsetenv("ORV_DATA_DIR");
}

}  // namespace
