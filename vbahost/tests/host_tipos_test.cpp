// The program's type libraries, its server registration and the project types: libraries written
// only when missing or changed, no class keys, a real unregister.
#include "vbahost/tiposvba.h"

#include "com/classes.h"
#include "base/strtable.h"
#include "com/userlibs.h"
#include "profile/registry.h"
#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the registration functions for real and checks the outcome by reading HKEY_CLASSES_ROOT
// back through two small helpers, one for a key's presence and one for its default value. The
// registry is the state shared by the calls inside a test, so their order matters: a later
// registration is judged against what the earlier one left. The registry tests also rely on
// starting with none of the program's libraries registered. The last test touches no registry and
// compares the table of project types with the libraries they belong to.
bool Existe(const std::string& clave) {
  HKEY k = nullptr;
  // Whatever the reason a key cannot be opened, it counts as absent.
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, clave.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Returns the key's default value, or one of two markers that tell a missing key from a key
// without a readable value, so a failed comparison shows which it was.
std::string Texto(const std::string& clave) {
  HKEY k = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, clave.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<ninguna>";
  // Zeroed so that the text ends even if the stored value has no terminator. A value longer than
  // the buffer makes the query fail and reads as "<sin valor>".
  char buf[512] = {};
  DWORD tam = sizeof(buf), tipo = 0;
  const LONG e = RegQueryValueEx(k, nullptr, nullptr, &tipo, reinterpret_cast<LPBYTE>(buf), &tam);
  RegCloseKey(k);
  return e == ERROR_SUCCESS ? std::string(buf) : "<sin valor>";
}

// The order counts: entry i is expected to be registered under number i + 1 of the program file,
// and entry 0 is the library the server registration writes.
const char* const kBibliotecas[] = {
    "TypeLib\\{28B56492-078B-4FFA-845D-E7EEF6B2C9BE}", "TypeLib\\{1212AB6E-E96E-43E1-8B11-D979A4EA5FF2}",
    "TypeLib\\{C44FBAD3-31B4-42DF-BF22-46C0EA1950FE}", "TypeLib\\{2E72332A-0EBA-4172-A1DC-71113074303D}",
    "TypeLib\\{12FE0701-3024-454F-9C40-D1B23F14F661}"};

using TiposVba = orv::test::AppFolders;

TEST_F(TiposVba, LibrariesAreWrittenOnlyWhenMissingOrChanged) {
  // Starts at a count no call can give, so a call that leaves it untouched fails the check.
  int escritas = -1;
  ASSERT_EQ(RegistrarBibliotecasTipos("/opt/orvantis/Bin/orvantis", "/opt/orvantis/", &escritas), S_OK);
  EXPECT_EQ(escritas, 5);
  for (int i = 0; i < 5; ++i) {
    // For i = 0 the expected text is "/opt/orvantis/Bin/orvantis\1", for i = 4 it ends in "\5".
    EXPECT_EQ(Texto(std::string(kBibliotecas[i]).append("\\1.0\\1033\\win32")), "/opt/orvantis/Bin/orvantis\\" + std::to_string(i + 1));
    EXPECT_EQ(Texto(std::string(kBibliotecas[i]).append("\\1.0\\HELPDIR")), "/opt/orvantis/");
  }
  EXPECT_EQ(Texto(std::string(kBibliotecas[2]).append("\\1.0")), "Halvarin Indicator TLB (1.0)");

  // The next start with nothing changed writes nothing.
  ASSERT_EQ(RegistrarBibliotecasTipos("/opt/orvantis/Bin/orvantis", "/opt/orvantis/", &escritas), S_OK);
  EXPECT_EQ(escritas, 0);
  // The program moved: every library is written again; one whose entry was lost alone otherwise.
  ASSERT_EQ(RegistrarBibliotecasTipos("/usr/lib/orvantis/orvantis", "/opt/orvantis/", &escritas), S_OK);
  // The help folder is the same as before; a different program path is enough to rewrite all five.
  EXPECT_EQ(escritas, 5);
  // Removes just the help folder of one library and leaves its path entry right, so the count of 1
  // shows that the check covers HELPDIR too.
  ASSERT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, (std::string(kBibliotecas[3]).append("\\1.0\\HELPDIR")).c_str()), ERROR_SUCCESS);
  ASSERT_EQ(RegistrarBibliotecasTipos("/usr/lib/orvantis/orvantis", "/opt/orvantis/", &escritas), S_OK);
  EXPECT_EQ(escritas, 1);
  // Either way the process knows every library (the compiler of user projects takes them).
  for (const orv::com::TypeLibDesc* l : orv::com::userlib::ProgramLibraries())
    EXPECT_EQ(orv::com::FindTypeLib(l->guid), l) << l->name;
}

TEST_F(TiposVba, TheServerRegistersLibraryOneAndWritesNoClassKeys) {
  ASSERT_EQ(RegistrarServidor("/opt/orvantis/Bin/orvantis", "/opt/orvantis/"), S_OK);
  EXPECT_TRUE(Existe(std::string(kBibliotecas[0]).append("\\1.0")));
  // The neighbouring library stands for the others: registering the server must not write it.
  EXPECT_FALSE(Existe(std::string(kBibliotecas[1]).append("\\1.0")));
  // Looks under both program ids and the class id, since any one of them would be a class key.
  for (const orv::com::ClassRegistration& reg : orv::com::userlib::ObjectMap()) {
    EXPECT_FALSE(Existe(reg.progId)) << reg.progId;
    EXPECT_FALSE(Existe(reg.versionIndependentProgId)) << reg.versionIndependentProgId;
    EXPECT_FALSE(Existe("CLSID\\" + orv::GuidToString(reg.clsid))) << reg.progId;
  }
}

TEST_F(TiposVba, UnregisterRemovesWhatTheProgramWroteAndSaysWhenThereWasNothing) {
  ASSERT_EQ(RegistrarBibliotecasTipos("/opt/orvantis/Bin/orvantis", "/opt/orvantis/"), S_OK);
  // Class keys an earlier version of the program wrote go too.
  orv::com::ClassRegistration vieja = orv::com::userlib::ObjectMap()[1];
  // vieja is a copy, so giving it a server path leaves the object map as it was.
  vieja.server = "/opt/orvantis/Bin/orvantis";
  ASSERT_EQ(orv::com::RegisterClassEntries(vieja), S_OK);
  ASSERT_TRUE(Existe("EnlaceVba.OsciladorApp.1"));
  // An interface key another library took over stays.
  const std::string interfazIndicador = "Interface\\" + orv::GuidToString(orv::com::userlib::Indicator().iid);
  ASSERT_TRUE(Existe(interfazIndicador));

  EXPECT_EQ(DesregistrarServidor(), S_OK);
  // Checks the library's root key, so an empty shell left after removing the version below it
  // would fail.
  for (const char* b : kBibliotecas) EXPECT_FALSE(Existe(b)) << b;
  EXPECT_FALSE(Existe(interfazIndicador));
  EXPECT_FALSE(Existe("EnlaceVba.OsciladorApp.1"));
  EXPECT_FALSE(Existe("CLSID\\" + orv::GuidToString(vieja.clsid)));
  // The second call finds nothing left to remove and says so with S_FALSE, which is still a
  // success code.
  EXPECT_EQ(DesregistrarServidor(), S_FALSE);
}

TEST(TiposProyectoVba, TheFourKindsInTheirOrderWithTheirKeysAndDescriptions) {
  int n = 0;
  const tagTIPO_PROYECTO_VBA* t = TiposProyectoVba(&n);
  // Fatal on purpose: the loop below indexes esperados, which has four rows, up to n.
  ASSERT_EQ(n, 4);
  // Columns: designer, library, host key and description, one row per project type in table order.
  const char* esperados[][4] = {{"thisSystem", "SysUserLib", "Software\\Kov\\Orvantis 2.0\\Vba\\Sistemas", "Halvarin Vba system project"},
                                {"thisIndicator", "OscUserLib", "Software\\Kov\\Orvantis 2.0\\Vba\\Osciladores", "Halvarin Vba oscillator project"},
                                {"thisStudy", "DrwUserLib", "Software\\Kov\\Orvantis 2.0\\Vba\\Painbars", "Halvarin Vba painbar project"},
                                {"thisTable", "TabUserLib", "Software\\Kov\\Orvantis 2.0\\Vba\\MacroTablas", "Halvarin Vba Table project"}};
  for (int i = 0; i < n; ++i) {
    // The index counts from 1 while the table counts from 0.
    EXPECT_EQ(t[i].nIndice, i + 1);
    EXPECT_STREQ(t[i].disenador, esperados[i][0]);
    EXPECT_STREQ(t[i].biblioteca, esperados[i][1]);
    EXPECT_STREQ(t[i].claveHost, esperados[i][2]);
    CString d;
    AfxLoadString(t[i].idDescripcion, d);
    EXPECT_EQ(d, esperados[i][3]);
    // The library and the application class are the kind library's own.
    const orv::com::TypeLibDesc* lib = orv::com::userlib::ProgramLibraries()[static_cast<std::size_t>(i) + 1];
    EXPECT_EQ(lib->name, t[i].biblioteca);
    EXPECT_EQ(orv::GuidToString(lib->guid), t[i].libid);
  }
}

}  // namespace
