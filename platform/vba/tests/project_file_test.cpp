// The project file: PROJECT stream text, round trip, damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "storage/storage.h"
#include "testsupport/scratch_folder.h"
#include "vba/project_file.h"
#include "vba/vbe.h"

namespace {

using namespace orv::vba;

using orv::test::ReadFile;

// Checks the PROJECT text and the compound file around it from both sides: what the writer
// produces, and how the reader treats good, damaged and newer input. Sample() supplies one project
// that the golden text, round trip and refused write share, so a change to it has to be carried
// into their expected values. WriteRaw() bypasses the writer to build files that are wrong in one
// chosen way. The last tests go through Vbe, where the same reading and writing sits behind Open
// and SaveAs. Files go into the fixture's scratch folder.
class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  // A compound file with the given PROJECT stream (none when null) and module streams under VBA.
  void WriteRaw(const std::string& path, const char* project, const std::map<std::string, std::string>& modules) {
    // STGM_CREATE replaces a file already at the path, which lets the damaged-file cases reuse one
    // name.
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root), S_OK);
    // Bytes go in exactly as given, with no change of encoding or line ends. The lambda returns
    // nothing because ASSERT_EQ needs a void function; a failure leaves the lambda, not WriteRaw.
    auto put = [](IStorage* stg, const char* name, const std::string& bytes) {
      IStream* s = nullptr;
      ASSERT_EQ(stg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
      ULONG n = 0;
      s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
      s->Release();
    };
    if (project) put(root, "PROJECT", project);
    // An empty map leaves out the VBA storage itself, not just its streams.
    if (!modules.empty()) {
      IStorage* vba = nullptr;
      ASSERT_EQ(root->CreateStorage("VBA", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &vba), S_OK);
      for (const auto& [name, text] : modules) put(vba, name.c_str(), text);
      vba->Release();
    }
    root->Commit(STGC_DEFAULT);
    // The root was opened for exclusive use, so it has to be released before a test reads the
    // path.
    root->Release();
  }

  // Text in memory is UTF-8. The values are picked for their edge cases: quotes and an accent in
  // the description, a trailing empty line in the designer, and a standard module without any
  // lines.
  static ProjectData Sample() {
    ProjectData p;
    GuidFromString("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}", &p.id);
    p.name = "MiMedia";
    p.description = "Media \"simple\" móvil";
    p.buildFileName = "/datos/DOCUMENTOS/VBA/INDICADORES/MIMEDIA.DLL";
    p.references = {"OscUserLib"};
    p.components = {{"thisIndicator", ComponentType::Designer, 2, {"Option Explicit", "'¡¡ Parameters", ""}},
                    {"UserConstants", ComponentType::ClassModule, 0, {"Option Explicit", "Option Base 1"}},
                    {"Module1", ComponentType::StdModule, 0, {}}};
    return p;
  }

  orv::test::ScratchFolder scratch_;
  // Refers into scratch_, so it must stay declared after it.
  const std::string& dir_ = scratch_.path();
};

TEST_F(ProjectFileTest, ProjectStreamGoldenText) {
  // Quotes inside a value are doubled, and ó becomes the single byte F3. Only the designer carries
  // an index, after the slash; the other two kinds are told apart by their key.
  const std::string expected =
      "Format=1\r\n"
      "ID=\"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}\"\r\n"
      "Name=\"MiMedia\"\r\n"
      "Description=\"Media \"\"simple\"\" m\xF3vil\"\r\n"  // Windows-1252
      "HelpFile=\"\"\r\n"
      "HelpContextID=0\r\n"
      "BuildFileName=\"/datos/DOCUMENTOS/VBA/INDICADORES/MIMEDIA.DLL\"\r\n"
      "Version=1.0\r\n"
      "Protection=0\r\n"
      "Reference=\"OscUserLib\"\r\n"
      "DebugStartupOption=0\r\n"
      "\r\n"
      "[Components]\r\n"
      "Designer=thisIndicator/2\r\n"
      "Class=UserConstants\r\n"
      "Module=Module1\r\n"
      "\r\n";
  EXPECT_EQ(FormatProjectStream(Sample()), expected);
  // Parsing works on the text alone, so the components come back with type and index but without
  // needing module streams.
  ProjectData back = ParseProjectStream(expected);
  EXPECT_EQ(back.description, Sample().description);
  EXPECT_EQ(back.id, Sample().id);
  ASSERT_EQ(back.components.size(), 3u);
  EXPECT_EQ(back.components[0].designerIndex, 2);
  EXPECT_EQ(back.components[1].type, ComponentType::ClassModule);
}

TEST_F(ProjectFileTest, FileRoundTripAndModuleStreams) {
  std::string path = dir_ + "MiMedia.vba";
  WriteProjectFile(path, Sample());
  ProjectData back = ReadProjectFile(path);
  EXPECT_EQ(back.name, "MiMedia");
  EXPECT_EQ(back.references, Sample().references);
  ASSERT_EQ(back.components.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.components[i].name, Sample().components[i].name);
    // Module1 has to come back with no lines at all, not with one empty line.
    EXPECT_EQ(back.components[i].lines, Sample().components[i].lines);
  }
  // The module stream holds Windows-1252 lines ending in CR LF.
  IStorage* root = nullptr;
  ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
  IStorage* vba = nullptr;
  ASSERT_EQ(root->OpenStorage("VBA", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &vba), S_OK);
  IStream* s = nullptr;
  ASSERT_EQ(vba->OpenStream("thisIndicator", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
  // The expected stream is 35 bytes: 17 for the first line, 16 for the second and 2 for the empty
  // last line, so one read into 64 bytes takes it whole.
  char buf[64] = {};
  ULONG n = 0;
  s->Read(buf, sizeof buf, &n);
  EXPECT_EQ(std::string(buf, n), "Option Explicit\r\n'\xA1\xA1 Parameters\r\n\r\n");
  s->Release();
  vba->Release();
  root->Release();
}

TEST_F(ProjectFileTest, TextWithoutAWindows1252ByteIsRefusedAndTheOldFileStays) {
  std::string path = dir_ + "P.vba";
  WriteProjectFile(path, Sample());
  std::string before = ReadFile(path);
  ProjectData p = Sample();
  // The arrow is on the second line of the module, and the message counts lines from 1, hence
  // "línea 2".
  p.components[2].lines = {"' ok", "Debug.Print \"\xE2\x86\x92\""};  // U+2192
  try {
    WriteProjectFile(path, p);
    FAIL();
  } catch (const ProjectFileError& e) {
    EXPECT_NE(std::string(e.what()).find("Module1, línea 2"), std::string::npos) << e.what();
  }
  // The comparison is byte for byte, so the refused write may not touch the existing file even in
  // part.
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(ProjectFileTest, DamagedFilesGiveAClearError) {
  // A complete project whose module M is expected as a stream. It serves the case where that
  // stream is absent.
  const char* good = "Format=1\r\nID=\"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}\"\r\nName=\"P\"\r\n\r\nModule=M\r\n";
  struct Case {
    const char* what;
    const char* project;  // null: no PROJECT stream
    bool moduleStream;
    const char* message;  // part of the error
  };
  // Each message must come from the defect named. The last two texts also lack an ID, so a faulty
  // line has to be reported before missing keys are. "Module=M" with "Class=m" shows that names
  // clash regardless of case and of module kind.
  const Case cases[] = {
      {"no PROJECT stream", nullptr, true, "falta el flujo PROJECT"},
      {"module stream missing", good, false, "falta"},
      {"line without =", "Format=1\r\ngarbage\r\n", true, "línea 2: se esperaba clave=valor"},
      {"newer format", "Format=2\r\n", true, "versión de formato 2"},
      {"no name", "Format=1\r\nID=\"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}\"\r\n", true, "falta Name"},
      {"bad ID", "Format=1\r\nID=\"{0A1B2C3D}\"\r\nName=\"P\"\r\n", true, "ID no válido"},
      {"reserved name", "Format=1\r\nID=\"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}\"\r\nName=\"Sub\"\r\n", true,
       "nombre de proyecto"},
      {"module twice",
       "Format=1\r\nID=\"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}\"\r\nName=\"P\"\r\nModule=M\r\nClass=m\r\n", true,
       "módulo repetido"},
      {"unquoted text", "Format=1\r\nName=P\r\n", true, "sin comillas"},
      {"version out of range", "Format=1\r\nVersion=1.99999\r\n", true, "Version"},
  };
  for (const Case& c : cases) {
    std::string path = dir_ + "bad.vba";
    std::map<std::string, std::string> modules;
    // The other branch still writes a stream, so the VBA storage exists and M alone is missing.
    if (c.moduleStream) modules["M"] = "Sub A()\r\nEnd Sub\r\n";
    else modules["Other"] = "";
    WriteRaw(path, c.project, modules);
    try {
      ReadProjectFile(path);
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ProjectFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // Not a compound file at all, and no file.
  std::ofstream(dir_ + "text.vba") << "Sub A()\nEnd Sub\n";
  EXPECT_THROW(ReadProjectFile(dir_ + "text.vba"), ProjectFileError);
  EXPECT_THROW(ReadProjectFile(dir_ + "none.vba"), ProjectFileError);
  // The editor reports it as a file error and opens nothing.
  Vbe vbe;
  try {
    vbe.VBProjects().Open(dir_ + "text.vba");
    FAIL();
  } catch (const VbeError& e) {
    // Where ReadProjectFile throws ProjectFileError, the editor's callers get a VbeError with a
    // number.
    EXPECT_EQ(e.number, kVbeFileError);
  }
  EXPECT_EQ(vbe.VBProjects().Count(), 0);
}

TEST_F(ProjectFileTest, UnknownKeysOfANewerWriterAreSkipped) {
  // The format number is still 1; a higher one is refused, as the damaged-file cases show. The
  // added lines keep the key=value shape, which is what lets them be skipped.
  ProjectData p = ParseProjectStream(
      "Format=1\r\nID=\"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}\"\r\nName=\"P\"\r\nWindowState=3\r\n\r\n"
      "[Workspace]\r\nM=0, 0, 0, 0, C\r\n");
  EXPECT_EQ(p.name, "P");
}

TEST_F(ProjectFileTest, EditorSavesAndOpens) {
  Vbe vbe;
  vbe.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
  VBProject& p = vbe.VBProjects().Add();
  p.SetName("MiMedia");
  p.SetBuildFileName(dir_ + "MIMEDIA.DLL");
  p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString("Option Explicit\nPublic APP As Object");
  std::string path = dir_ + "MiMedia.vba";
  p.SaveAs(path);
  EXPECT_TRUE(p.Saved());
  EXPECT_EQ(p.FileName(), path);
  // The edit comes after the save, so it clears Saved here and must not appear in the file opened
  // below.
  p.VBComponents().Item(1).CodeModule().InsertLines(1, "' x");
  EXPECT_FALSE(p.Saved());

  // No designer is registered in this second editor, so the component's type and the reference
  // have to come from the file.
  Vbe other;
  VBProject& q = other.VBProjects().Open(path);
  EXPECT_TRUE(q.Saved());
  EXPECT_EQ(q.Name(), "MiMedia");
  EXPECT_EQ(q.Id(), p.Id());
  EXPECT_EQ(q.BuildFileName(), dir_ + "MIMEDIA.DLL");
  EXPECT_EQ(q.References().Item(1).Name(), "OscUserLib");
  EXPECT_EQ(q.VBComponents().Item("thisIndicator").Type(), ComponentType::Designer);
  // The code was added with a bare LF between its lines; Lines() joins them with CR LF.
  EXPECT_EQ(q.VBComponents().Item(1).CodeModule().Lines(1, 2), "Option Explicit\r\nPublic APP As Object");
  EXPECT_EQ(other.ActiveVBProject(), &q);
}

}  // namespace
