// The debug state of user projects: the registry chain from a ProgID to its type library's path,
// and the DebugStartupOption line of a project file's PROJECT stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "profile/registry.h"
#include "storage/storage.h"
#include "testsupport/app_folders.h"
#include "vbahost/depuracion.h"

namespace {

// Sets the default value of a key under HKEY_CLASSES_ROOT. RegCreateKeyEx also makes the missing
// parent keys, so one call lays a whole path. A failed ASSERT leaves only this helper, and the
// calling test runs on.
void Poner(const std::string& clave, const std::string& valor) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, clave.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  // The length counts the terminating zero, as REG_SZ data should, which is why a value of 300
  // characters reads back as 301 bytes further down.
  ASSERT_EQ(RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(valor.c_str()),
                          static_cast<DWORD>(valor.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

class DepuracionTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(files_.ok());
  }
  orv::test::ScratchFolder files_;
  // A reference into files_, so files_ has to stay declared before it. The tests append file names
  // to it with no separator of their own.
  const std::string& dir_ = files_.path();
};

// ---- the registry chain ---------------------------------------------------------------------------

TEST_F(DepuracionTest, TheRegistryChainTellsAProjectInDebugForm) {
  // One registry layout and the answer expected for it. A version with a null path still gets its
  // key, but no 0\win32 key below it.
  struct Caso {
    const char* nombre;
    std::vector<std::pair<const char*, const char*>> versiones;  // subkey, path (null: no path)
    HRESULT hr;
    unsigned flag;
  };
  // The highest version alone decides, major and minor compared as whole numbers: 1.10 beats 1.9
  // and 10.0 beats 9.0, though both would lose as text. The flag is 1 when that version's path
  // ends in .vba, in any case. There is no fallback to a lower version: with 1.0 on a.vba and 2.0
  // without a path, the lookup fails. A 0.0 key counts as no version.
  const Caso casos[] = {
      {"1.0 and 1.1: 1.1 wins", {{"1.0", "/p/Mi.DLL"}, {"1.1", "/p/Mi.vba"}}, S_OK, 1},
      {"1.1 and 1.0 the other way", {{"1.1", "/p/Mi.DLL"}, {"1.0", "/p/Mi.vba"}}, S_OK, 0},
      {"10.0 is found by its full name", {{"10.0", "/p/Mi.VBA"}}, S_OK, 1},
      {"10.0 above 9.0 and 2.0", {{"2.0", "/p/a.dll"}, {"9.0", "/p/b.dll"}, {"10.0", "/p/c.Vba"}}, S_OK, 1},
      {"1.10 above 1.9", {{"1.9", "/p/a.vba"}, {"1.10", "/p/b.dll"}}, S_OK, 0},
      {".vba in any case", {{"1.0", "/p/MI.vBa"}}, S_OK, 1},
      {".dll", {{"1.0", "/p/Mi.dll"}}, S_OK, 0},
      {"a path shorter than the extension", {{"1.0", "vba"}}, S_OK, 0},
      {"no version", {}, E_UNEXPECTED, 0},
      {"only 0.0 and names that are no version", {{"0.0", "/p/a.vba"}, {"abc", "/p/b.vba"}}, E_UNEXPECTED, 0},
      {"the best version has no path", {{"1.0", "/p/a.vba"}, {"2.0", nullptr}}, E_ACCESSDENIED, 0},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The keys of a row stay while the next rows run, so each row needs its own ProgID, class and
    // library. The first row's GUIDs end in 11 and the eleventh's in 21, so the last group keeps
    // its twelve digits.
    const std::string progId = "Proyecto" + std::to_string(++n) + ".thisIndicator";
    const std::string clsid = "{00000000-0000-0000-0000-0000000000" + std::to_string(10 + n) + "}";
    const std::string tlb = "{11111111-0000-0000-0000-0000000000" + std::to_string(10 + n) + "}";
    Poner(progId + "\\CLSID", clsid);
    Poner("CLSID\\" + clsid + "\\TypeLib", tlb);
    // The library key is made even for a row with no versions, so that row tests a library that
    // exists but has nothing under it.
    Poner("TypeLib\\" + tlb, "");
    for (const auto& [version, ruta] : c.versiones) {
      if (ruta != nullptr) {
        Poner("TypeLib\\" + tlb + "\\" + version + "\\0\\win32", ruta);
      } else {
        Poner("TypeLib\\" + tlb + "\\" + version, "sin ruta");
      }
    }
    // 7 is neither possible answer, so the check below proves that the flag is written on failure
    // too, as 0.
    unsigned flag = 7;
    EXPECT_EQ(ProyectoEnDepuracion(progId.c_str(), &flag), c.hr);
    EXPECT_EQ(flag, c.flag);
  }
  unsigned flag = 7;
  EXPECT_EQ(ProyectoEnDepuracion("NoRegistrado.thisIndicator", &flag), E_ACCESSDENIED);
  EXPECT_EQ(flag, 0u);
  // Here the ProgID leads to a class that names no type library; the chain breaks one step later
  // but gives the same error.
  Poner("SinTypeLib.thisIndicator\\CLSID", "{22222222-0000-0000-0000-000000000001}");
  EXPECT_EQ(ProyectoEnDepuracion("SinTypeLib.thisIndicator", &flag), E_ACCESSDENIED);
  // The ProgID is unregistered as well, so E_POINTER shows that the null output pointer takes
  // precedence over the failed lookup.
  EXPECT_EQ(ProyectoEnDepuracion("NoRegistrado.thisIndicator", nullptr), E_POINTER);
}

TEST_F(DepuracionTest, LeerValorClaseRegistroReadsTheDefaultValueWithTheSizeProtocol) {
  Poner("Clave\\Larga", std::string(300, 'x'));
  BYTE buffer[400] = {};
  // Too small on purpose: the call reports ERROR_MORE_DATA and replaces the 10 with the 301 bytes
  // needed.
  DWORD size = 10;
  EXPECT_EQ(LeerValorClaseRegistro("Clave\\Larga", &size, buffer), ERROR_MORE_DATA);
  EXPECT_EQ(size, 301u);
  // The size is both input and output, so it must be set back to the buffer's capacity before each
  // call.
  size = sizeof buffer;
  EXPECT_EQ(LeerValorClaseRegistro("Clave\\Larga", &size, buffer), ERROR_SUCCESS);
  EXPECT_EQ(size, 301u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), std::string(300, 'x'));
  size = sizeof buffer;
  EXPECT_EQ(LeerValorClaseRegistro("Clave\\NoEsta", &size, buffer), ERROR_FILE_NOT_FOUND);
}

// ---- the PROJECT stream -----------------------------------------------------------------------------

const std::string kOtra = std::string("\x01\x02\x00\x03 otra secuencia", 20);

// Builds a compound file for the tests to change. A null proyecto leaves the PROJECT stream out,
// while PROJECTwm is written regardless, as a neighbour that must survive untouched.
void CrearProyecto(const std::string& ruta, const std::string* proyecto) {
  IStorage* stg = nullptr;
  ASSERT_EQ(StgCreateDocfile(ruta.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg), S_OK);
  auto escribir = [&](const char* nombre, const std::string& bytes) {
    IStream* s = nullptr;
    ASSERT_EQ(stg->CreateStream(nombre, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    ULONG n = 0;
    ASSERT_EQ(s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n), S_OK);
    s->Release();
  };
  if (proyecto != nullptr) escribir("PROJECT", *proyecto);
  escribir("PROJECTwm", kOtra);
  ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
  // The file was created for exclusive use, so it has to be released before the code under test
  // can open it.
  stg->Release();
}

// Reads a whole stream back. A file or stream that cannot be opened gives "?", which makes the
// caller's comparison fail instead of ending the test run.
std::string Leer(const std::string& ruta, const char* nombre) {
  IStorage* stg = nullptr;
  if (StgOpenStorage(ruta.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &stg) != S_OK) return "?";
  IStream* s = nullptr;
  std::string bytes = "?";
  if (stg->OpenStream(nombre, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) == S_OK) {
    STATSTG st;
    // STATFLAG_NONAME asks for no name, so there is no allocated string to free; only the size is
    // used, to fit the buffer before reading.
    s->Stat(&st, STATFLAG_NONAME);
    bytes.assign(static_cast<std::size_t>(st.cbSize.QuadPart), '\0');
    ULONG n = 0;
    s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
    s->Release();
  }
  stg->Release();
  return bytes;
}

// Widens byte by byte, which is right only for ASCII paths.
std::wstring Ancho(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST_F(DepuracionTest, ThePROJECTStreamGetsTheOptionInOneCommit) {
  const std::string conClave =
      "ID=\"{4A2B6C1D-0000-0000-0000-000000000001}\"\r\nName=\"MiMedia\"\r\nDebugStartupOption=1\r\n\r\n"
      "[Host Extender Info]\r\n&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;&H00000000\r\n";
  const std::string sinClave =
      "ID=\"{4A2B6C1D-0000-0000-0000-000000000001}\"\r\nName=\"MiMedia\"\r\n\r\n[Workspace]\r\nthisIndicator=0, 0\r\n";
  const std::string sinClaveEsperado =
      "ID=\"{4A2B6C1D-0000-0000-0000-000000000001}\"\r\nName=\"MiMedia\"\r\nDebugStartupOption=0\r\n\r\n"
      "[Workspace]\r\nthisIndicator=0, 0\r\n";
  const std::string yaCero = "Name=\"P\"\r\nDebugStartupOption=0\r\n\r\n";
  // Its last line ends in one CRLF with no second one after it, so there is no empty line to
  // insert before.
  const std::string sinVacia = "ID=\"{X}\"\r\nName=\"P\"\r\n";
  std::string esperadoClave = conClave;
  // "Option=" has 7 characters, so the position found plus 7 is the digit itself.
  esperadoClave[esperadoClave.find("Option=1") + 7] = '0';

  struct Caso {
    const char* nombre;
    const std::string* antes;
    HRESULT hr;
    const std::string* despues;
  };
  // The row with no place for the key expects S_FALSE, which is a success code: FAILED() does not
  // catch it, and a caller who needs the option written must compare with S_OK.
  const Caso casos[] = {
      {"1 becomes 0 in place", &conClave, S_OK, &esperadoClave},
      {"the key inserted before the first empty line", &sinClave, S_OK, &sinClaveEsperado},
      {"already 0", &yaCero, S_OK, &yaCero},
      {"no empty line: unchanged", &sinVacia, S_FALSE, &sinVacia},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string ruta = dir_ + "p" + std::to_string(++n) + ".vba";
    CrearProyecto(ruta, c.antes);
    EXPECT_EQ(EscribirOpcionDepuracion(Ancho(ruta).c_str(), 0), c.hr);
    EXPECT_EQ(Leer(ruta, "PROJECT"), *c.despues);
    EXPECT_EQ(Leer(ruta, "PROJECTwm"), kOtra);
  }
  // The inserted line is "DebugStartupOption=0", 20 characters, plus its CRLF.
  EXPECT_EQ(sinClaveEsperado.size(), sinClave.size() + 22);
}

TEST_F(DepuracionTest, AFileThatCannotBeChangedIsLeftAsItWasAndTheFailureIsReturnedAndLogged) {
  EXPECT_EQ(EscribirOpcionDepuracion(nullptr, 0), E_INVALIDARG);

  // Not a compound file.
  const std::string texto = dir_ + "texto.vba";
  { std::ofstream(texto, std::ios::binary) << "DebugStartupOption=1\r\n\r\n"; }
  // Only failure is required here, not a particular code.
  EXPECT_TRUE(FAILED(EscribirOpcionDepuracion(Ancho(texto).c_str(), 0)));
  std::ifstream in(texto, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "DebugStartupOption=1\r\n\r\n");

  // A missing file, and one without a PROJECT stream.
  EXPECT_TRUE(FAILED(EscribirOpcionDepuracion(Ancho(dir_ + "no.vba").c_str(), 0)));
  const std::string sinProyecto = dir_ + "sin.vba";
  CrearProyecto(sinProyecto, nullptr);
  EXPECT_EQ(EscribirOpcionDepuracion(Ancho(sinProyecto).c_str(), 0), STG_E_FILENOTFOUND);
  EXPECT_EQ(Leer(sinProyecto, "PROJECTwm"), kOtra);

  // A file another opener holds.
  const std::string abierto = dir_ + "abierto.vba";
  const std::string proyecto = "Name=\"P\"\r\nDebugStartupOption=1\r\n\r\n";
  CrearProyecto(abierto, &proyecto);
  IStorage* otro = nullptr;
  // This opener denies writing to others, so the change must be refused for as long as otro is
  // held.
  ASSERT_EQ(StgOpenStorage(abierto.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &otro), S_OK);
  EXPECT_EQ(EscribirOpcionDepuracion(Ancho(abierto).c_str(), 0), STG_E_LOCKVIOLATION);
  otro->Release();
  EXPECT_EQ(Leer(abierto, "PROJECT"), proyecto);

  // Every failure is in the error log.
  std::ifstream log(App("Error.log"), std::ios::binary);
  const std::string lineas(std::istreambuf_iterator<char>(log), {});
  EXPECT_NE(lineas.find("abierto.vba"), std::string::npos);
  EXPECT_NE(lineas.find("texto.vba"), std::string::npos);
  EXPECT_NE(lineas.find("sin.vba"), std::string::npos);
}

}  // namespace
