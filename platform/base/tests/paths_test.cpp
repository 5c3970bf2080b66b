/*
 * Checks the path helpers on plain strings with either separator, then on real folders where a
 * name may be asked for in another case. The PathNames tests work on text alone, apart from the
 * current folder that FullPath reads, and run the string functions and the Windows-style buffer
 * functions over shared inputs so that the two families keep agreeing. The ResolvePath tests write
 * files into a scratch folder, ask for them in a different spelling and expect the spelling on
 * disk. One of them changes the current folder of the whole process, so it has to restore it
 * before it ends.
 */
#include "base/paths.h"

#include "base/cstring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "testsupport/scratch_folder.h"

namespace {

using orv::test::ScratchFolder;

// One input path and the pieces expected from it. In each row folder + name is the path with '/'
// separators, and title + ext is the name; a new row should keep both sums.
struct NameCase {
  const char* path;
  const char* folder;
  const char* name;
  const char* title;
  const char* ext;
  bool hasFolder;
};

// The extension starts at the last dot of the name: archivo.tar.gz gives .gz, .cfg is all
// extension with an empty title, and "nombre." has the extension ".". A dot in a folder does not
// count, so a.b\c has no extension.
const NameCase kNameCases[] = {
    {"Documentos\\Vba\\x.vba", "Documentos/Vba/", "x.vba", "x", ".vba", true},
    {"Documentos/Vba/x.vba", "Documentos/Vba/", "x.vba", "x", ".vba", true},
    {"C:\\Datos\\General/Catalogo.dat", "C:/Datos/General/", "Catalogo.dat", "Catalogo", ".dat", true},
    {"a.b\\c", "a.b/", "c", "c", "", true},
    {"dir/archivo.tar.gz", "dir/", "archivo.tar.gz", "archivo.tar", ".gz", true},
    {"kov1A.tmp", "", "kov1A.tmp", "kov1A", ".tmp", false},
    {".cfg", "", ".cfg", "", ".cfg", false},
    {"Temp\\", "Temp/", "", "", "", true},
    {"/raiz/nombre.", "/raiz/", "nombre.", "nombre", ".", true},
    {"\\Año\\Código.txt", "/Año/", "Código.txt", "Código", ".txt", true},
    {"", "", "", "", "", false},
};

TEST(PathNames, FolderNameTitleExtensionWithEitherSeparator) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(orv::FolderPart(c.path), c.folder);
    EXPECT_EQ(orv::FileName(c.path), c.name);
    EXPECT_EQ(orv::FileTitle(c.path), c.title);
    EXPECT_EQ(orv::Extension(c.path), c.ext);
    EXPECT_EQ(orv::HasDirectoryPart(c.path), c.hasFolder);
    EXPECT_STREQ(PathFindExtension(c.path), c.ext);

    const orv::SplitPathParts parts = orv::SplitPath(c.path);
    EXPECT_EQ(parts.drive, "");
    EXPECT_EQ(parts.dir, c.folder);
    EXPECT_EQ(parts.fname, c.title);
    EXPECT_EQ(parts.ext, c.ext);
  }
}

TEST(PathNames, TakeAndGiveCStrings) {
  const CString path = "Documentos\\Noticias\\Agencias.TXT";
  const CString title = orv::FileTitle(path);
  EXPECT_EQ(title, "Agencias");
  EXPECT_TRUE(orv::HasExtension(path, ".txt"));
  // The folder part already ends in '/', so appending "Agencias.bak" must not add a second
  // separator.
  EXPECT_EQ(CString(orv::PathAppend(orv::FolderPart(path), title + ".bak")), "Documentos/Noticias/Agencias.bak");
  EXPECT_STREQ(PathFindExtension(path), ".TXT");
}

// Only the last extension of the last component is compared, and the dot in the argument is
// optional. An empty argument matches a path without an extension and nothing else here.
TEST(PathNames, ExtensionComparisonIgnoresCase) {
  EXPECT_TRUE(orv::HasExtension("Datos\\Catalogo.DAT", ".dat"));
  EXPECT_TRUE(orv::HasExtension("Datos/Catalogo.dat", "DAT"));
  EXPECT_TRUE(orv::HasExtension("tabla.ÉXITO", ".éxito"));
  EXPECT_FALSE(orv::HasExtension("Catalogo.dat.bak", ".dat"));
  EXPECT_FALSE(orv::HasExtension("carpeta.dat/Catalogo", ".dat"));
  EXPECT_TRUE(orv::HasExtension("sin_extension", ""));
  EXPECT_FALSE(orv::HasExtension("con.ext", ""));
}

// The old extension is cut only if the last component has one; otherwise the new one is added. In
// a.b/c the dot belongs to the folder, so the result is a.b/c.x.
TEST(PathNames, ReplaceExtension) {
  EXPECT_EQ(orv::ReplaceExtension("Temp\\kov1A.tmp", ".tkh"), "Temp/kov1A.tkh");
  EXPECT_EQ(orv::ReplaceExtension("Temp/kov1A", "tkh"), "Temp/kov1A.tkh");
  EXPECT_EQ(orv::ReplaceExtension("a.b/c", ".x"), "a.b/c.x");
}

TEST(PathNames, RemoveFileSpecAndAppend) {
  struct Case {
    const char* in;
    const char* out;
    bool changed;
  };
  // A trailing separator counts as the thing to remove, so a/b/ becomes a/b and keeps b. The root
  // is never cut: /c.txt leaves "/", and "/" itself reports no change, as does the empty path.
  const Case cases[] = {
      {"a\\b\\c.txt", "a/b", true}, {"/c.txt", "/", true}, {"c.txt", "", true},
      {"a/b/", "a/b", true},        {"/", "/", false},     {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // Both forms edit their argument in place, so each gets its own copy of the input.
    std::string s = c.in;
    EXPECT_EQ(orv::RemoveFileSpec(s), c.changed);
    EXPECT_EQ(s, c.out);
    char buffer[MAX_PATH];
    std::strcpy(buffer, c.in);
    EXPECT_EQ(PathRemoveFileSpec(buffer), c.changed ? TRUE : FALSE);
    EXPECT_STREQ(buffer, c.out);
  }

  EXPECT_EQ(orv::PathAppend("Config\\General", "Ticker.ini"), "Config/General/Ticker.ini");
  // A leading separator on the second part is absorbed; it does not make that part an absolute
  // path that replaces the first.
  EXPECT_EQ(orv::PathAppend("Config/General/", "\\Ticker.ini"), "Config/General/Ticker.ini");
  EXPECT_EQ(orv::PathAppend("", "Temp\\x"), "Temp/x");
  EXPECT_EQ(orv::PathAppend("Temp", ""), "Temp");

  char buffer[MAX_PATH] = "Documentos";
  EXPECT_TRUE(PathAppend(buffer, "Vba\\x.vba"));
  EXPECT_STREQ(buffer, "Documentos/Vba/x.vba");
  // MAX_PATH characters plus the terminator cannot fit in the buffer even without the folder
  // before them. The call has to fail and leave the earlier text untouched, which the last check
  // reads back.
  const std::string tooLong(MAX_PATH, 'x');
  EXPECT_FALSE(PathAppend(buffer, tooLong.c_str()));
  EXPECT_STREQ(buffer, "Documentos/Vba/x.vba");
}

TEST(PathNames, BufferHelpers) {
  char path[] = "Datos\\General\\Catalogo.dat";
  // The result points into the caller's own buffer. "Datos\General\" is 14 characters long and
  // "Catalogo" adds 8, so the name starts at 14 and its dot is at 22.
  EXPECT_EQ(PathFindFileName(path), path + 14);
  EXPECT_EQ(PathFindExtension(path), path + 22);
  EXPECT_STREQ(PathFindFileName("a\\b\\"), "b\\");  // a trailing separator does not end the name
  EXPECT_STREQ(PathFindExtension("carpeta.x/nombre"), "");

  char temp[] = "./OGF1.tmp";
  PathStripPath(temp);
  EXPECT_STREQ(temp, "OGF1.tmp");

  char drive[_MAX_DRIVE] = "?", dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath("C:\\Proyectos\\Sistema.vbp", drive, dir, fname, ext);
  EXPECT_STREQ(drive, "");
  EXPECT_STREQ(dir, "C:/Proyectos/");
  EXPECT_STREQ(fname, "Sistema");
  EXPECT_STREQ(ext, ".vbp");
  // Only fname is requested here; the other three outputs are skipped.
  _splitpath("x.y", nullptr, nullptr, fname, nullptr);  // parts not wanted may be null
  EXPECT_STREQ(fname, "x");
}

TEST(PathNames, FullPathFoldsDotsAgainstTheCurrentFolder) {
  EXPECT_EQ(orv::FullPath("/a/b/../c/./d.txt"), "/a/c/d.txt");
  // A ".." with nothing left to remove is dropped at the root: two of the three use up b and a,
  // and the third has no effect.
  EXPECT_EQ(orv::FullPath("\\a\\b\\..\\..\\..\\x"), "/x");
  EXPECT_EQ(orv::FullPath("/a/b/"), "/a/b/");

  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(orv::FullPath("sub\\file.txt"), cwd + "/sub/file.txt");

  char buffer[MAX_PATH];
  char* filePart = nullptr;
  const DWORD n = GetFullPathName("/x/y/../Proyecto.vbp", MAX_PATH, buffer, &filePart);
  // On success the count leaves out the terminator: "/x/" is 3 and "Proyecto.vbp" is 12, so 15.
  // When the buffer is too small the count includes it, which gives 16 below, and the buffer is
  // left as it was.
  EXPECT_EQ(n, 15u);
  EXPECT_STREQ(buffer, "/x/Proyecto.vbp");
  EXPECT_STREQ(filePart, "Proyecto.vbp");
  char small[4] = "abc";
  EXPECT_EQ(GetFullPathName("/x/Proyecto.vbp", sizeof small, small, nullptr), 16u);  // size needed
  EXPECT_STREQ(small, "abc");
}

TEST(PathNames, CaseInsensitiveEquality) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Folding is by character and one to one, so ß does not expand to SS. The signs × (U+00D7) and ÷
  // (U+00F7) lie 0x20 apart just like É and é, so a fold by plain offset would wrongly make them
  // equal. A lone \xE9 byte also differs from é, which takes two bytes in UTF-8.
  const Case cases[] = {
      {"DOCUMENTOS", "Documentos", true},
      {"Código", "CÓDIGO", true},
      {"año", "AÑO", true},
      {"œuvre", "ŒUVRE", true},
      {"šÿž", "ŠŸŽ", true},
      {"łódź", "ŁÓDŹ", true},
      {"a", "á", false},
      {"ß", "SS", false},
      {"abc", "abcd", false},
      {"\xE9", "\xE9", true},    // stray bytes compare as they are
      {"\xE9", "\xC9", false},   // and do not fold as if they were Windows-1252
      {"\xE9", "é", false},
      {"×", "÷", false},         // not letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(orv::EqualsNoCase(c.a, c.b), c.equal);
  }
}

TEST(PathNames, WildcardMatching) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // '?' takes exactly one character, so it covers the two-byte ñ but not an empty place. "*.*"
  // also accepts a name without a dot. In abcbd against a*b? the star has to stretch past the
  // first b, since only the second b has a single character after it; abcbde has two there and
  // fails.
  const Case cases[] = {
      {"Catalogo.dat", "*.dat", true},   {"CATALOGO.DAT", "*.dat", true}, {"Catalogo.dat.bak", "*.dat", false},
      {"Sim1.tmp", "Sim?.tmp", true},    {"SIMA.TMP", "sim?.tmp", true},  {"Sim12.tmp", "Sim?.tmp", false},
      {"Sim.tmp", "Sim?.tmp", false},    {"Año.txt", "A?o.txt", true},    {"sin_punto", "*.*", true},
      {"x", "*", true},                  {"", "*", true},                 {"abc", "a*c*", true},
      {"abcbd", "a*b?", true},           {"abcbde", "a*b?", false},       {"Código.vba", "CÓD*.VBA", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(orv::MatchWildcard(c.name, c.pattern), c.match);
  }
}

TEST(ResolvePath, FindsTheSpellingOnDisk) {
  ScratchFolder root;
  root.Write("Documentos/Vba/x.vba", "Sub Main");
  root.Write("Año/Código.txt");

  std::string out;
  EXPECT_TRUE(orv::ResolveExistingPath(root / "DOCUMENTOS\\VBA\\X.VBA", out));
  EXPECT_EQ(out, root / "Documentos/Vba/x.vba");
  // A trailing separator survives the resolution, while the doubled one on the next line collapses
  // into one.
  EXPECT_EQ(orv::ResolvePath(root / "documentos\\vba\\"), root / "Documentos/Vba/");
  EXPECT_EQ(orv::ResolvePath(root / "AÑO//CÓDIGO.TXT"), root / "Año/Código.txt");
  EXPECT_EQ(orv::ResolvePath(root / "Documentos/Vba/x.vba"), root / "Documentos/Vba/x.vba");
}

TEST(ResolvePath, KeepsTheMissingTailAsGiven) {
  ScratchFolder root;
  root.Write("Documentos/Vba/x.vba");

  std::string out;
  // DOCUMENTOS and vba are corrected because they exist; from the first missing component on, only
  // the separators change.
  EXPECT_FALSE(orv::ResolveExistingPath(root / "DOCUMENTOS\\vba\\Nueva\\Prueba.VBA", out));
  EXPECT_EQ(out, root / "Documentos/Vba/Nueva/Prueba.VBA");
  // A file in the middle of a path ends the resolution there.
  EXPECT_EQ(orv::ResolvePath(root / "documentos/VBA/X.VBA/dentro"), root / "Documentos/Vba/x.vba/dentro");
}

TEST(ResolvePath, PrefersTheExactNameThenTheFirstInByteOrder) {
  ScratchFolder root;
  root.Write("Datos/a");
  root.Write("DATOS/b");
  root.Write("datos/c");

  EXPECT_EQ(orv::ResolvePath(root / "Datos/a"), root / "Datos/a");
  // The exact folder name datos is taken first, although DATOS and Datos also match without case.
  EXPECT_EQ(orv::ResolvePath(root / "datos/C"), root / "datos/c");
  EXPECT_EQ(orv::ResolvePath(root / "dAtOs"), root / "DATOS");  // "DATOS" < "Datos" < "datos"
  // The first match is taken even when the file sought lives in another spelling.
  EXPECT_EQ(orv::ResolvePath(root / "dAtOs/A"), root / "DATOS/A");

  // On the way to a deeper name, a folder wins over a file of the same name.
  root.Write("Plantillas/GRAFICO");                // a file
  root.Write("Plantillas/grafico/lineas.tpl");     // a folder
  // As the last component either entry will do, and GRAFICO comes first in byte order. With
  // LINEAS.TPL after it, only the folder can lead further, so grafico is chosen.
  EXPECT_EQ(orv::ResolvePath(root / "plantillas/Grafico"), root / "Plantillas/GRAFICO");
  EXPECT_EQ(orv::ResolvePath(root / "plantillas/Grafico/LINEAS.TPL"), root / "Plantillas/grafico/lineas.tpl");
}

TEST(ResolvePath, RelativePathsResolveAgainstTheCurrentFolder) {
  ScratchFolder root;
  root.Write("Config/General/Ticker.ini");
  const std::filesystem::path saved = std::filesystem::current_path();
  // The current folder belongs to the process, so it is put back before the checks and before the
  // scratch folder goes away. The results are stored first because they depend on it.
  std::filesystem::current_path(root.path());
  const std::string resolved = orv::ResolvePath("CONFIG\\general\\ticker.INI");
  const std::string withDots = orv::ResolvePath("./config/../CONFIG/General");
  std::filesystem::current_path(saved);

  EXPECT_EQ(resolved, "Config/General/Ticker.ini");
  // Dot components stay in the result, and the names around them are still corrected; folding them
  // is the job of FullPath.
  EXPECT_EQ(withDots, "./Config/../Config/General");
}

TEST(ResolvePath, DirectoryAndExistenceQueries) {
  ScratchFolder root;
  root.Write("Documentos/Vba/x.vba");
  EXPECT_TRUE(PathIsDirectory((root / "DOCUMENTOS\\VBA").c_str()));
  EXPECT_TRUE(PathIsDirectory((root / "DOCUMENTOS\\VBA\\").c_str()));
  EXPECT_FALSE(PathIsDirectory((root / "DOCUMENTOS\\VBA\\X.VBA").c_str()));
  EXPECT_FALSE(PathIsDirectory((root / "Otro").c_str()));
  EXPECT_TRUE(PathFileExists((root / "documentos/vba/X.vba").c_str()));
  EXPECT_FALSE(PathFileExists((root / "documentos/vba/y.vba").c_str()));
}

}  // namespace
