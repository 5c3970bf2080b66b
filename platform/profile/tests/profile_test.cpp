/*
 * Checks that typed values written through a profile come back as written, and that a missing
 * entry or one of another type gives the caller's default. The tests work through the fixture's
 * profile_, whose company and application names form the root below HKEY_CURRENT_USER. Some steps
 * go round it with plain registry calls, to see where a value lies or to plant one of a size the
 * typed writers would not make. Second profile objects check that what matters is the stored data,
 * not the object that wrote it.
 */
#include "profile/profile.h"

#include "base/strtable.h"
#include "config_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class ProfileTest : public orv::test::ConfigFolderTest {
 protected:
  orv::Profile profile_{"Kov", "Orvantis 2.0"};
};

TEST_F(ProfileTest, DefaultsWhenNothingIsStored) {
  EXPECT_EQ(profile_.GetProfileInt("Inicio", "SolicitarUsuarioPassword", 1), 1u);
  // The result is unsigned, so a default of -7 comes back as 4294967289 and the cast makes it -7
  // again.
  EXPECT_EQ(static_cast<int>(profile_.GetProfileInt("Inicio", "Nada", -7)), -7);
  EXPECT_EQ(profile_.GetProfileString("Inicio", "NombrePlantilla"), "");
  EXPECT_EQ(profile_.GetProfileString("Config", "UpdateURL", "https://actualizaciones"), "https://actualizaciones");
  // Both outputs start with values that a failed read has to overwrite, so that a caller never
  // frees or follows a stale pointer. The made-up address is not followed here.
  BYTE* data = reinterpret_cast<BYTE*>(1);
  UINT bytes = 9;
  EXPECT_FALSE(profile_.GetProfileBinary("Graficos", "Bloque", &data, &bytes));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(bytes, 0u);
  // Reads create nothing: there is no store file yet.
  EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

TEST_F(ProfileTest, ValuesOfEachType) {
  ASSERT_TRUE(profile_.WriteProfileInt("Inicio", "OperacionesPosiciones", 750));
  ASSERT_TRUE(profile_.WriteProfileInt("MenuFlotante", "XPos", -20));
  ASSERT_TRUE(profile_.WriteProfileString("Acceso", "Usuario", "José Ñúñez"));
  ASSERT_TRUE(profile_.WriteProfileString("Tip", "TimeStamp", ""));
  const BYTE block[] = {1, 0, 255, 7};
  ASSERT_TRUE(profile_.WriteProfileBinary("Graficos", "Bloque", block, sizeof block));
  ASSERT_TRUE(profile_.WriteProfileBinary("Graficos", "Vacio", nullptr, 0));

  // Section and entry are found in lower case, though they were written with capitals.
  EXPECT_EQ(profile_.GetProfileInt("inicio", "operacionesposiciones", 500), 750u);
  EXPECT_EQ(static_cast<int>(profile_.GetProfileInt("MenuFlotante", "XPos", 0)), -20);
  EXPECT_EQ(profile_.GetProfileString("Acceso", "Usuario"), "José Ñúñez");
  // A stored empty text is a value, not a missing one, so the default "x" must not appear.
  EXPECT_EQ(profile_.GetProfileString("Tip", "TimeStamp", "x"), "");
  std::vector<BYTE> read;
  ASSERT_TRUE(profile_.GetProfileBinary("Graficos", "Bloque", read));
  EXPECT_EQ(read, std::vector<BYTE>(block, block + sizeof block));
  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(profile_.GetProfileBinary("Graficos", "Bloque", &data, &bytes));
  ASSERT_EQ(bytes, sizeof block);
  EXPECT_EQ(std::memcmp(data, block, bytes), 0);
  // The pointer form hands its caller an array to release with delete[]; the vector form above
  // leaves nothing to free.
  delete[] data;
  // The value was written from a null pointer with length 0. It exists, so the read succeeds and
  // empties the vector, which still held the four bytes of the earlier read.
  ASSERT_TRUE(profile_.GetProfileBinary("Graficos", "Vacio", read));
  EXPECT_TRUE(read.empty());

  // Each lies in its section below HKEY_CURRENT_USER\Software\Kov\Orvantis 2.0.
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Inicio", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = 4;
  ASSERT_EQ(RegQueryValueEx(key, "OperacionesPosiciones", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 750u);
  RegCloseKey(key);

  // Another profile object (as another process would) reads the same values.
  orv::Profile other("KOV", "orvantis 2.0");
  // Dropping the store here makes the next read come from the file, not from what the writes left
  // in memory.
  ForgetStore();
  EXPECT_EQ(other.GetProfileInt("Inicio", "OperacionesPosiciones", 500), 750u);
}

TEST_F(ProfileTest, ValueOfAnotherTypeGivesTheDefault) {
  ASSERT_TRUE(profile_.WriteProfileString("Graficos", "AskToClose", "0"));
  ASSERT_TRUE(profile_.WriteProfileInt("Config", "Directory", 5));
  // Four bytes, just the size of a DWORD, so size alone cannot refuse them: taken as a
  // little-endian number they would give 12852 (0x3234), and taken as text "42". The type has to
  // decide.
  const BYTE block[] = {'4', '2', 0, 0};
  ASSERT_TRUE(profile_.WriteProfileBinary("Tip", "FilePos", block, sizeof block));

  EXPECT_EQ(profile_.GetProfileInt("Graficos", "AskToClose", 1), 1u);
  EXPECT_EQ(profile_.GetProfileString("Config", "Directory", "/datos/"), "/datos/");
  EXPECT_EQ(profile_.GetProfileInt("Tip", "FilePos", 3), 3u);
  std::vector<BYTE> read;
  EXPECT_FALSE(profile_.GetProfileBinary("Graficos", "AskToClose", read));
  // A DWORD of the wrong size is not a number either.
  HKEY key = profile_.GetSectionKey("Tip");
  ASSERT_NE(key, nullptr);
  const BYTE two[] = {1, 2};
  // The registry call stores the two bytes under REG_DWORD as they are, so the check on the size
  // falls to GetProfileInt.
  ASSERT_EQ(RegSetValueEx(key, "Corto", 0, REG_DWORD, two, 2), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(profile_.GetProfileInt("Tip", "Corto", 9), 9u);
  // Writing a value of another type replaces it.
  ASSERT_TRUE(profile_.WriteProfileInt("Graficos", "AskToClose", 0));
  EXPECT_EQ(profile_.GetProfileInt("Graficos", "AskToClose", 1), 0u);
}

TEST_F(ProfileTest, DeletingEntriesAndSections) {
  ASSERT_TRUE(profile_.WriteProfileString("Inicio", "NombrePlantilla", "a.lpl"));
  ASSERT_TRUE(profile_.WriteProfileInt("Inicio", "AbrirConPlantilla", 1));
  ASSERT_TRUE(profile_.WriteProfileInt("Tip", "StartUp", 1));

  // A null value deletes the entry; an empty text, as in ValuesOfEachType, would store one.
  EXPECT_TRUE(profile_.WriteProfileString("Inicio", "NombrePlantilla", nullptr));
  EXPECT_EQ(profile_.GetProfileString("Inicio", "NombrePlantilla", "def"), "def");
  EXPECT_EQ(profile_.GetProfileInt("Inicio", "AbrirConPlantilla", 0), 1u);
  EXPECT_FALSE(profile_.WriteProfileString("Inicio", "NombrePlantilla", nullptr));  // already gone

  // A null entry name deletes the whole section: AbrirConPlantilla goes with it and the key itself
  // is gone, while the section Tip beside it stays.
  EXPECT_TRUE(profile_.WriteProfileString("Inicio", nullptr, nullptr));
  EXPECT_EQ(profile_.GetProfileInt("Inicio", "AbrirConPlantilla", 0), 0u);
  HKEY key;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Inicio", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(profile_.GetProfileInt("Tip", "StartUp", 0), 1u);
}

TEST_F(ProfileTest, NeedsItsRoot) {
  // With an application name but no company there is no root path: writes fail, reads give the
  // default and no key is handed out.
  orv::Profile noCompany;
  noCompany.SetAppName("Orvantis 2.0");
  EXPECT_EQ(noCompany.RootPath(), "");
  EXPECT_FALSE(noCompany.WriteProfileInt("Inicio", "X", 1));
  EXPECT_EQ(noCompany.GetProfileInt("Inicio", "X", 4), 4u);
  EXPECT_EQ(noCompany.GetAppRegistryKey(), nullptr);

  // The company name may come from the string table, as the application object takes it.
  orv::RegisterStringTable("profile_tests", {{25505, "Kov"}});
  noCompany.SetRegistryKey(25505u);
  EXPECT_EQ(noCompany.RootPath(), "Software\\Kov\\Orvantis 2.0");
  EXPECT_TRUE(noCompany.WriteProfileInt("Inicio", "X", 1));
  // profile_ has the same two names and so the same root, which lets it read what the other object
  // wrote.
  EXPECT_EQ(profile_.GetProfileInt("Inicio", "X", 4), 1u);
  HKEY root = noCompany.GetAppRegistryKey();
  ASSERT_NE(root, nullptr);
  char name[32];
  EXPECT_EQ(RegEnumKey(root, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Inicio");
  RegCloseKey(root);
  // The table is registered for the process, not for this object, so it is taken out again before
  // other tests run.
  orv::UnregisterStringTable("profile_tests");
}

}  // namespace
