// The compiled library: a project saved, reopened, compiled, registered, loaded by ProgID and run;
// compile errors; unregistration; the file's bytes and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "profile/registry.h"
#include "testsupport/app_folders.h"
#include "testsupport/indicator_class.h"
#include "vba/project_library.h"
#include "vba/vbe.h"

namespace {

using namespace orv::vba;

using orv::test::ReadFile;

// Takes projects from source to a running class: the editor compiles a library and registers it,
// UserClassLoader finds it by ProgID, and a Runtime raises events on an instance that reports to
// IndicatorApp. Default() and KeyExists() look at the registry directly, so registration is
// checked apart from the loader. Compiling needs the designer and the compile context that the
// fixture sets up, and the output folder, which tests create themselves. Further tests fix the
// byte layout of the library and check that damaged files are refused.
std::optional<std::string> Default(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return std::nullopt;
  // Zero-filled, so a shorter value ends properly even if it was stored without its terminator.
  char buf[512] = {};
  DWORD size = sizeof buf, type = 0;
  // A null value name asks for the key's default value. A missing key and a missing value both end
  // as nullopt, so a comparison with an expected string simply fails.
  LONG rc = RegQueryValueEx(h, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return std::string(buf);
}

// Needs just the key, so it also finds keys that have no default value, where Default() gives
// nullopt.
bool KeyExists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// The application object of an indicator, as far as the template and the test's code use it.
class IndicatorApp : public Object {
 public:
  // The values double as indexes into the names in MemberId, so both lists must keep the same
  // order.
  enum { kShouldTerminate, kCurrentBar, kStartBar, kClose, kSetIndicatorValue };
  std::string ClassName() const override { return "OscUserApp"; }
  // The address of kKey identifies the class; its value plays no part.
  const void* ClassKey() const override { return &kKey; }
  int MemberId(std::string_view name) override {
    static const char* names[] = {"ShouldTerminate", "CurrentBar", "StartBar", "Close", "SetIndicatorValue"};
    for (int i = 0; i < 5; ++i)
      if (EqualsNoCase(names[i], name)) return i;
    // No such member. The names are compared without regard to case, as VBA does.
    return -1;
  }
  Value Invoke(int id, unsigned flags, CallArgs& args) override {
    switch (id) {
      case kShouldTerminate: return Value::Lng(0);
      case kCurrentBar:
        // On a property put the new value is the last positional argument. The same case serves
        // reads, so both paths return the current bar.
        if (flags & kPropertyPut) current = args.positional.back().ToLong();
        return Value::Lng(current);
      case kStartBar: return Value::Lng(0);
      case kClose: {
        // A left-out argument means the current bar, just like Close(0).
        int ago = args.positional.empty() || args.positional[0].IsMissing() ? 0 : args.positional[0].ToLong();
        int bar = current - ago;
        // Closing prices are 10 times the bar number, and bars before 0 give 0. With current = 3,
        // Close(1) is bar 2, so 20.
        return Value::Dbl(bar >= 0 ? 10.0 * bar : 0.0);
      }
      case kSetIndicatorValue:
        // Raise does not return, which is why the next line may read the first argument and why
        // the function can end on a Raise.
        if (args.positional.empty()) Raise(449);
        values.push_back(args.positional[0].ToDouble());
        return Value();
    }
    Raise(438);
  }
  int current = 0;
  // Results in the order the bars were calculated; the tests read them after the event has run.
  std::vector<double> values;

 private:
  static constexpr int kKey = 0;
};

// With the prices of IndicatorApp, bar 3 gives 30 / 2 + 20 / 2 = 25. The expected values in the
// tests follow from this formula.
const std::string kDesignerCode = orv::test::IndicatorClass({
    .declarations =
        "' The average of this bar and the one before\n",
    .calculateBar =
        "With App\n"
        "\t.SetIndicatorValue .Close(0) / 2 + .Close(1) / 2\n"
        "End With\n"
});

// The registry store lives in the fixture's scratch configuration folder.
class ProjectLibraryTest : public orv::test::AppFolders {
 protected:
  void SetUp() override {
    // Must come first: the base class prepares the configuration folder that holds the registry
    // store.
    AppFolders::SetUp();
    ASSERT_TRUE(files_.ok());
    vbe_.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
    CompileContext ctx;
    // The members a designer has to implement for this interface. Leaving one out is a compile
    // error, which a test below relies on.
    ctx.interfaces["Indicator"] = {"OnCalculateRange", "OnInitCalculate", "OnCalculateBar", "OnSetParameters"};
    vbe_.SetCompileContext(ctx);
  }
  // Builds the project in memory without saving or compiling it. The class module sits beside the
  // designer so that libraries are also built from projects with more than one kind of component.
  VBProject& NewIndicator(const std::string& name) {
    VBProject& p = vbe_.VBProjects().Add();
    p.SetName(name);
    p.SetBuildFileName(dir_ + "INDICADORES/" + name + ".DLL");
    p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString(kDesignerCode);
    VBComponent& constants = p.VBComponents().Add(ComponentType::ClassModule);
    constants.SetName("UserConstants");
    for (const char* line : {"Option Explicit", "Option Base 1", "", "Enum IndicatorConstants",
                             "\tMIMEDIA = 10001000'\tMiMedia.VBA", "End Enum", ""})
      constants.CodeModule().AddFromString(line);
    return p;
  }

  orv::test::ScratchFolder files_;
  // Bound to files_, so it has to be declared after it.
  const std::string& dir_ = files_.path();
  Vbe vbe_;
};

TEST_F(ProjectLibraryTest, SavedReopenedCompiledRegisteredLoadedByProgIdAndRun) {
  std::filesystem::create_directories(dir_ + "INDICADORES");
  NewIndicator("MiMedia").SaveAs(dir_ + "MiMedia.vba");

  Vbe editor;  // another session opens the file
  editor.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
  editor.SetCompileContext(vbe_.GetCompileContext());
  VBProject& p = editor.VBProjects().Open(dir_ + "MiMedia.vba");
  // The output path was never set in this session; it comes from the BuildFileName stored in the
  // project file.
  p.MakeCompiledFile();
  const std::string dll = dir_ + "INDICADORES/MiMedia.DLL";
  ASSERT_TRUE(std::filesystem::exists(dll));

  // The registry chain that tells a compiled class from one in debug form.
  const std::string clsid = GuidToString(ClassIdOf(p.Id(), "thisIndicator"));
  const std::string tlb = GuidToString(p.Id());
  EXPECT_EQ(Default("MiMedia.thisIndicator\\CLSID"), clsid);
  EXPECT_EQ(Default("CLSID\\" + clsid + "\\TypeLib"), tlb);
  EXPECT_EQ(Default("CLSID\\" + clsid + "\\InprocServer32"), dll);
  EXPECT_EQ(Default("CLSID\\" + clsid + "\\ProgID"), "MiMedia.thisIndicator");
  EXPECT_EQ(Default("TypeLib\\" + tlb + "\\1.0\\0\\win32"), dll);

  // A worker loads the class by ProgID into its own runtime and raises events.
  UserClassLoader loader(vbe_.GetCompileContext());
  UserClass cls = loader.Load("MiMedia.thisIndicator");
  EXPECT_EQ(cls.className, "thisIndicator");
  EXPECT_EQ(cls.projectName, "MiMedia");
  orv::test::SilentHost host;
  Runtime rt(cls.program, host);
  Ref<Object> obj = rt.CreateInstance(cls.className);
  ASSERT_TRUE(obj);
  EXPECT_EQ(rt.Implements("thisIndicator"), std::vector<std::string>{"Indicator"});
  Ref<IndicatorApp> app(new IndicatorApp);
  Value custom = Value::Arr(ArrayData::Make(VType::Variant, {{0, 0}}));
  // The bar code runs inside With App, so this connection, which passes in the application object,
  // must precede the range event.
  Value connect[] = {Value::Obj(Ref<Object>::Share(app.get())), Value::Nothing(), custom};
  ASSERT_TRUE(rt.CallOn(*obj, "OscUserAppInstance_OnConnection", connect).ok());
  Value range[] = {Value::Lng(1), Value::Lng(4)};
  Outcome out = rt.CallOn(*obj, "Indicator_OnCalculateRange", range);
  ASSERT_TRUE(out.ok()) << (out.error ? out.error->description : "");
  // Bars 1 to 4 close at 10, 20, 30 and 40, and bar 0 at 0. Averaging each with the one before
  // gives 5, 15, 25 and 35.
  EXPECT_EQ(app->values, (std::vector<double>{5, 15, 25, 35}));

  // A second load shares the compiled program; a rebuilt library is compiled again.
  EXPECT_EQ(loader.Load("mimedia.thisindicator").program, cls.program);
  VBComponent& d = p.VBComponents().Item("thisIndicator");
  // Two lines below the Sub line: With App comes first, then the statement to replace.
  d.CodeModule().ReplaceLine(d.CodeModule().ProcBodyLine("Indicator_OnCalculateBar") + 2,
                             "\t.SetIndicatorValue .Close(0) * 2");
  p.MakeCompiledFile();
  UserClass rebuilt = loader.Load("MiMedia.thisIndicator");
  // cls still holds the old program, so the new one cannot turn up at the same address and make
  // this check fail by chance.
  EXPECT_NE(rebuilt.program, cls.program);
  Runtime rt2(rebuilt.program, host);
  Ref<Object> obj2 = rt2.CreateInstance(rebuilt.className);
  Ref<IndicatorApp> app2(new IndicatorApp);
  Value connect2[] = {Value::Obj(Ref<Object>::Share(app2.get())), Value::Nothing(), custom};
  ASSERT_TRUE(rt2.CallOn(*obj2, "OscUserAppInstance_OnConnection", connect2).ok());
  Value one[] = {Value::Lng(3), Value::Lng(3)};
  ASSERT_TRUE(rt2.CallOn(*obj2, "Indicator_OnCalculateRange", one).ok());
  // Bar 3 closes at 30, and the replaced line doubles it.
  EXPECT_EQ(app2->values, std::vector<double>{60});
}

TEST_F(ProjectLibraryTest, WorkerThreadsLoadTheSameClassAndShareOneProgram) {
  std::filesystem::create_directories(dir_ + "INDICADORES");
  NewIndicator("MiMedia").MakeCompiledFile();
  UserClassLoader loader(vbe_.GetCompileContext());
  // Sized before the threads start. Each thread writes only its own slot, and the slots are read
  // after the joins, so no lock is needed.
  std::vector<std::shared_ptr<const detail::ProgramData>> programs(4);
  std::vector<std::vector<double>> results(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // The loader is the one object the threads use together. Host, runtime, instance and
      // application object are made per thread.
      UserClass c = loader.Load("MiMedia.thisIndicator");
      programs[t] = c.program;
      orv::test::SilentHost host;
      Runtime rt(c.program, host);
      Ref<Object> obj = rt.CreateInstance(c.className);
      Ref<IndicatorApp> app(new IndicatorApp);
      Value connect[] = {Value::Obj(Ref<Object>::Share(app.get())), Value::Nothing(),
                         Value::Arr(ArrayData::Make(VType::Variant, {{0, 0}}))};
      rt.CallOn(*obj, "OscUserAppInstance_OnConnection", connect);
      Value range[] = {Value::Lng(t + 1), Value::Lng(t + 1)};
      rt.CallOn(*obj, "Indicator_OnCalculateRange", range);
      results[t] = app->values;
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    // Thread t calculates bar t + 1 alone. For t = 2 that is bar 3: 30 / 2 + 20 / 2 = 25.
    EXPECT_EQ(results[t], std::vector<double>{10.0 * t + 5}) << t;
    EXPECT_EQ(programs[t], programs[0]) << t;
  }
}

TEST_F(ProjectLibraryTest, UnregistrationRemovesTheKeys) {
  VBProject& p = NewIndicator("MiMedia");
  std::filesystem::create_directories(dir_ + "INDICADORES");
  p.MakeCompiledFile();
  const std::string dll = p.BuildFileName();
  const std::string clsid = GuidToString(ClassIdOf(p.Id(), "thisIndicator"));
  const std::string tlb = GuidToString(p.Id());
  ASSERT_TRUE(KeyExists("MiMedia.thisIndicator"));
  // The path is enough to find the keys. The library file itself stays, since it is registered
  // again further down.
  UnregisterCompiledFile(dll);
  for (const std::string& key : {std::string("MiMedia.thisIndicator"), "CLSID\\" + clsid, "TypeLib\\" + tlb})
    EXPECT_FALSE(KeyExists(key)) << key;
  // The shared parent key must survive; only the entries below it belong to the library.
  EXPECT_TRUE(KeyExists("CLSID"));
  // No compile context is needed, because the load has to fail at the ProgID, before there is
  // anything to compile.
  UserClassLoader loader;
  try {
    loader.Load("MiMedia.thisIndicator");
    FAIL();
  } catch (const VbeError& e) {
    EXPECT_EQ(e.number, 429);
  }
  // Unregistering twice is harmless; registering again restores the chain.
  UnregisterCompiledFile(dll);
  RegisterCompiledFile(dll);
  EXPECT_EQ(Default("MiMedia.thisIndicator\\CLSID"), clsid);
  // A ProgID that another library registered since is left alone.
  RegSetValue(HKEY_CLASSES_ROOT, "MiMedia.thisIndicator\\CLSID", REG_SZ, "{00000000-0000-0000-0000-000000000001}", 0);
  UnregisterCompiledFile(dll);
  EXPECT_TRUE(KeyExists("MiMedia.thisIndicator"));
  // The library's own class key goes even though the ProgID, now pointing to another class, stays.
  EXPECT_FALSE(KeyExists("CLSID\\" + clsid));
}

TEST_F(ProjectLibraryTest, CompileErrorsNameModuleAndLineAndWriteNothing) {
  VBProject& p = NewIndicator("MiMedia");
  std::filesystem::create_directories(dir_ + "INDICADORES");
  VBComponent& m = p.VBComponents().Add(ComponentType::StdModule);
  m.CodeModule().AddFromString("Option Explicit\nSub Main()\n  total = 1\nEnd Sub");
  try {
    p.MakeCompiledFile();
    FAIL();
  } catch (const VbeError& e) {
    EXPECT_EQ(e.number, kVbeCompileError);
    EXPECT_EQ(e.module, "Module1");
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(e.description, "Error de compilación: Variable no definida (Module1, línea 3)");
  }
  // The compile has to succeed as a whole before the file or the registry is touched.
  EXPECT_FALSE(std::filesystem::exists(p.BuildFileName()));
  EXPECT_FALSE(KeyExists("MiMedia.thisIndicator"));
  // A designer that leaves out a member of its interface.
  m.CodeModule().ReplaceLine(3, "  Dim total: total = 1");
  VBComponent& d = p.VBComponents().Item("thisIndicator");
  int sl = 0, sc = 0, el = 0, ec = 0;
  ASSERT_TRUE(d.CodeModule().Find("Public Sub Indicator_OnInitCalculate()", sl, sc, el, ec));
  // Find returned the line of the Sub in sl; that line and the one after it are removed.
  d.CodeModule().DeleteLines(sl, 2);
  try {
    p.MakeCompiledFile();
    FAIL();
  } catch (const VbeError& e) {
    EXPECT_EQ(e.module, "thisIndicator");
  }
  EXPECT_THROW(vbe_.VBProjects().Add().MakeCompiledFile(), VbeError);  // no BuildFileName
}

// A build that swaps libraries itself: the file at another path, whole, the registry and the
// project's own library name untouched; a compile error writes nothing there either.
TEST_F(ProjectLibraryTest, ACompiledFileAtAnotherPathRegistersNothing) {
  VBProject& p = NewIndicator("MiMedia");
  std::filesystem::create_directories(dir_ + "INDICADORES");
  const std::string destino = p.BuildFileName();
  const std::string aparte = dir_ + "INDICADORES/.nuevo.tmp";
  p.MakeCompiledFileAt(aparte);
  EXPECT_EQ(p.BuildFileName(), destino);
  EXPECT_FALSE(std::filesystem::exists(destino));
  EXPECT_FALSE(KeyExists("MiMedia.thisIndicator"));
  const CompiledLibrary lib = ReadCompiledFile(aparte);
  EXPECT_EQ(lib.projectName, "MiMedia");
  // The project also holds the class module UserConstants, but only the designer is listed as a
  // class that can be loaded.
  ASSERT_EQ(lib.classes.size(), 1u);
  EXPECT_EQ(lib.classes[0].progId, "MiMedia.thisIndicator");
  // Removed so that the check at the end can tell whether the failed build wrote to this path.
  std::filesystem::remove(aparte);
  EXPECT_THROW(p.MakeCompiledFileAt(""), VbeError);

  p.VBComponents().Add(ComponentType::StdModule).CodeModule().AddFromString("Option Explicit\nSub Main()\n  x = 1\nEnd Sub");
  EXPECT_THROW(p.MakeCompiledFileAt(aparte), VbeError);
  EXPECT_FALSE(std::filesystem::exists(aparte));
}

// Small enough to write its bytes out by hand. The version is left at its default, which the
// golden bytes show to be 1.0. Changing anything here changes those bytes and the offsets in the
// damage tests.
CompiledLibrary Tiny() {
  CompiledLibrary lib;
  lib.projectName = "P";
  GuidFromString("{00112233-4455-6677-8899-AABBCCDDEEFF}", &lib.typeLibId);
  lib.classes = {{"D", "P.D", lib.typeLibId}};
  lib.modules = {{"D", ComponentType::Designer, 2, {"Sub A()", "End Sub"}}};
  return lib;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  // The unsigned type keeps bytes from 80 up from being sign-extended, which would print more than
  // two digits.
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

TEST_F(ProjectLibraryTest, CompiledFileGoldenBytes) {
  // Numbers are little-endian, and strings carry a four-byte length instead of a terminator. The
  // first three GUID fields are therefore byte-swapped, while the last eight bytes keep their
  // order. The component type takes a single byte between the module's name and its designer
  // index.
  const std::string body =
      "01000000" "50"                                        // "P"
      "33221100" "5544" "7766" "8899aabbccddeeff"            // type library GUID
      "0100" "0000"                                          // 1.0
      "01000000"                                             // one class
      "01000000" "44" "03000000" "502e44"                    // "D", "P.D"
      "33221100" "5544" "7766" "8899aabbccddeeff"            // CLSID
      "01000000"                                             // one module
      "01000000" "44" "0b" "02000000" "02000000"             // "D", designer 2, two lines
      "07000000" "53756220412829"                            // "Sub A()"
      "07000000" "456e6420537562";                           // "End Sub"
  std::string bytes = FormatCompiledFile(Tiny());
  std::string hex = Hex(bytes);
  // Two hex digits make one byte: the body has 97 bytes, 61 in hex as in the length field, and the
  // 24-byte header brings the file to 121.
  ASSERT_EQ(bytes.size(), 24 + body.size() / 2);
  // Magic, format 1, body length; the checksum (bytes 16..23) is checked by parsing.
  EXPECT_EQ(hex.substr(0, 32), "4f525656424c4942" "01000000" "61000000");
  // Hex position 48 is byte 24, where the body starts.
  EXPECT_EQ(hex.substr(48), body);
  CompiledLibrary back = ParseCompiledFile(bytes);
  EXPECT_EQ(back.classes[0].progId, "P.D");
  EXPECT_EQ(back.modules[0].lines[1], "End Sub");
}

TEST_F(ProjectLibraryTest, DamagedCompiledFilesAreRefused) {
  const std::string good = FormatCompiledFile(Tiny());
  // Every truncation fails cleanly.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_THROW(ParseCompiledFile(good.substr(0, n)), ProjectFileError) << n;
  struct Case {
    const char* what;
    std::size_t offset;
    char value;
    const char* message;
  };
  // The checksum covers the body alone, so magic, version and length each need a check of their
  // own. Writing 1 at offset 12 turns the length 97 into 1.
  const Case cases[] = {
      {"magic", 0, 'X', "no es una biblioteca"},
      {"format version", 8, 2, "versión de biblioteca compilada 2"},
      {"length", 12, 1, "longitud"},
      {"a body byte", 30, 'Z', "suma de control"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad[c.offset] = c.value;
    try {
      ParseCompiledFile(bad);
      ADD_FAILURE() << c.what;
    } catch (const ProjectFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_THROW(ParseCompiledFile(good + "x"), ProjectFileError);
  // A huge count with a correct checksum is refused before anything is allocated.
  CompiledLibrary lib = Tiny();
  // Without classes the count is zero and the module count follows directly, so the patched field
  // is the only thing wrong.
  lib.classes.clear();
  std::string bytes = FormatCompiledFile(lib);
  // Skips the header (24), the name's length (4), "P" (1), the GUID (16) and the version (4),
  // which gives offset 49.
  std::size_t countAt = 24 + 4 + 1 + 16 + 4;
  bytes.replace(countAt, 4, "\xff\xff\xff\x7f");
  std::string body = bytes.substr(24);
  // FNV-1a over the body, repeated here so that the patched file passes the checksum and the
  // parser gets as far as the count.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char ch : body) h = (h ^ ch) * 0x100000001b3ull;
  // Stored lowest byte first, in bytes 16 to 23 of the header.
  for (int i = 0; i < 8; ++i) bytes[16 + i] = static_cast<char>(h >> (8 * i));
  try {
    ParseCompiledFile(bytes);
    FAIL();
  } catch (const ProjectFileError& e) {
    EXPECT_NE(std::string(e.what()).find("cuenta"), std::string::npos) << e.what();
  }
  // A registered library whose file is damaged: the loader says so.
  std::filesystem::create_directories(dir_ + "INDICADORES");
  VBProject& p = NewIndicator("Roto");
  p.MakeCompiledFile();
  std::string file = ReadFile(p.BuildFileName());
  // Flips one bit in the last byte, which belongs to the body. The registry entries are intact, so
  // the loader finds the file and fails on its checksum.
  file[file.size() - 1] ^= 1;
  // The temporary stream closes at the end of the statement, so the damaged file is complete
  // before the load.
  std::ofstream(p.BuildFileName(), std::ios::binary | std::ios::trunc) << file;
  UserClassLoader loader;
  try {
    loader.Load("Roto.thisIndicator");
    FAIL();
  } catch (const VbeError& e) {
    EXPECT_EQ(e.number, kVbeFileError);
    EXPECT_NE(e.description.find("suma de control"), std::string::npos) << e.description;
  }
}

TEST_F(ProjectLibraryTest, AProjectFileRegisteredForDebuggingLoadsFromItsSource) {
  VBProject& p = NewIndicator("Depura");
  const std::string path = dir_ + "Depura.VBA";
  p.SaveAs(path);
  // Nothing was compiled: the type library entry points to the project file itself, and the loader
  // compiles the class from there with the context it was given.
  RegisterCompiledFile(path);
  EXPECT_EQ(Default("TypeLib\\" + GuidToString(p.Id()) + "\\1.0\\0\\win32"), path);
  UserClassLoader loader(vbe_.GetCompileContext());
  EXPECT_EQ(loader.Load("Depura.thisIndicator").className, "thisIndicator");
}

}  // namespace
