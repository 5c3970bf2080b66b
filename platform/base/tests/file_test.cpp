/*
 * Exercises CFile, CStdioFile and CMemFile: opening and sharing, positions and lengths, name
 * lookup, text translation and memory buffers. Disk tests run in a private folder that the fixture
 * creates and deletes, and they check results by reading the raw bytes outside the classes under
 * test. Failures arrive in two ways: Open returns false and fills the error object it is given,
 * while constructors and other operations throw a pointer that the handler must Delete. CStdioFile
 * adds line endings and Windows-1252 encoding on top of the same positions, so several tests mix
 * raw and text access.
 */
#include "base/file.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder. The process id and test name in the path keep parallel runs
// apart, and SetUp clears whatever an earlier run with the same id left behind.
class FileTest : public testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("orv_file_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports failure without throwing, so a cleanup problem does not
    // escape from TearDown.
    fs::remove_all(dir_, ec);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Binary mode returns the bytes as stored, which the line-ending tests depend on.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Put(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, so the bytes are written out
    // before the caller opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

TEST_F(FileTest, ReadWriteSeekAndLength) {
  const std::string path = Path("datos.bin");
  CFile f;
  ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
  f.Write("abcdef", 6);
  EXPECT_EQ(f.GetLength(), 6u);
  EXPECT_EQ(f.GetPosition(), 6u);
  // Two bytes back from the end of a 6-byte file gives position 4, leaving "ef" to read.
  EXPECT_EQ(f.Seek(-2, CFile::end), 4u);
  char buf[8] = {};
  // A read across the end is not an error: 8 bytes are asked for and 2 come back. The zeroed
  // buffer supplies the terminator for the string check.
  EXPECT_EQ(f.Read(buf, 8), 2u);
  EXPECT_STREQ(buf, "ef");
  f.SeekToBegin();
  EXPECT_EQ(f.Read(buf, 3), 3u);
  f.SetLength(3);
  EXPECT_EQ(f.SeekToEnd(), 3u);
  EXPECT_EQ(f.GetFileName(), "datos.bin");
  EXPECT_EQ(f.GetFileTitle(), "datos");
  EXPECT_EQ(f.GetFilePath(), path.c_str());
  CFileStatus status;
  ASSERT_TRUE(f.GetStatus(status));
  EXPECT_EQ(status.m_size, 3u);
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(Slurp(path), "abc");

  // Creating truncates unless told not to.
  CFile keep(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
  EXPECT_EQ(keep.GetLength(), 3u);
  keep.Close();
  CFile trunc(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(trunc.GetLength(), 0u);
}

TEST_F(FileTest, OpenFailureCauses) {
  Put(Path("existe.dat"), "x");
  struct Case {
    std::string name;
    UINT flags;
    int cause;
  } cases[] = {
      {Path("no_existe.dat"), CFile::modeRead, CFileException::fileNotFound},
      {Path("falta/no_existe.dat"), CFile::modeRead, CFileException::badPath},
      {Path("falta/nuevo.dat"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
      {Path("existe.dat/dentro.dat"), CFile::modeRead, CFileException::badPath},
      {dir_.string(), CFile::modeRead, CFileException::accessDenied},  // a folder is no file
      {"", CFile::modeRead, CFileException::badPath},
  };
  // A missing file in an existing folder is fileNotFound, while a missing or non-folder parent is
  // badPath. The name is reported as the caller passed it, and the object stays closed after the
  // failure.
  for (const Case& c : cases) {
    CFile f;
    CFileException error;
    EXPECT_FALSE(f.Open(c.name.c_str(), c.flags, &error)) << c.name;
    EXPECT_EQ(error.m_cause, c.cause) << c.name;
    EXPECT_EQ(error.m_strFileName, c.name.c_str());
    EXPECT_FALSE(f.IsOpen());
  }
  // The throwing constructor carries the same cause.
  try {
    CFile f(Path("no_existe.dat").c_str(), CFile::modeRead);
    FAIL();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
}

TEST_F(FileTest, AccessDeniedByPermissions) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  const std::string path = Path("cerrado.dat");
  Put(path, "x");
  ::chmod(path.c_str(), 0);
  CFile f;
  CFileException error;
  EXPECT_FALSE(f.Open(path.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST_F(FileTest, ExclusiveSharingRefusesASecondOpenWithoutTruncating) {
  const std::string path = Path("comun.dat");
  Put(path, "contenido");
  CFile first(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive);
  CFile second;
  CFileException error;
  // modeCreate without modeNoTruncate empties an existing file, so the sharing conflict must be
  // found before the truncation happens.
  EXPECT_FALSE(second.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  EXPECT_EQ(first.GetLength(), 9u);  // the refused open did not truncate
  first.Close();
  // The same object is opened again, which shows that a refused open leaves it reusable.
  EXPECT_TRUE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  CFile third;
  EXPECT_TRUE(third.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));  // readers share
}

TEST_F(FileTest, RenameRemoveAndStatus) {
  const std::string a = Path("a.tmp");
  const std::string b = Path("b.dat");
  Put(a, "123");
  CFile::Rename(a.c_str(), b.c_str());
  CFileStatus status;
  EXPECT_FALSE(CFile::GetStatus(a.c_str(), status));
  ASSERT_TRUE(CFile::GetStatus(b.c_str(), status));
  EXPECT_EQ(status.m_size, 3u);
  EXPECT_EQ(status.m_attribute & CFile::directory, 0);
  CFile::Remove(b.c_str());
  EXPECT_FALSE(fs::exists(b));
  try {
    // The file is already gone, so the second removal must throw instead of passing quietly.
    CFile::Remove(b.c_str());
    FAIL();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
  ASSERT_TRUE(CFile::GetStatus(dir_.string().c_str(), status));
  EXPECT_NE(status.m_attribute & CFile::directory, 0);
}

TEST_F(FileTest, NamesUseEitherSeparatorAndAnyCase) {
  fs::create_directories(dir_ / "Documentos" / "Vba");
  Put(Path("Documentos/Vba/Macro.txt"), "m");
  // Mixes both separators and changes the case of each name below the test folder, so the open
  // succeeds only by matching names against the entries on disk.
  const std::string other = dir_.string() + "/DOCUMENTOS\\VBA\\macro.TXT";
  CFile f(other.c_str(), CFile::modeRead);
  // The path reported is the spelling found on disk, not the one passed in.
  EXPECT_EQ(f.GetFilePath(), Path("Documentos/Vba/Macro.txt").c_str());
  EXPECT_EQ(f.GetFileName(), "Macro.txt");
  f.Close();

  // A new file keeps its own spelling inside the existing folders.
  const std::string created = dir_.string() + "/documentos\\vba\\Nuevo.txt";
  CFile n(created.c_str(), CFile::modeCreate | CFile::modeWrite);
  n.Close();
  EXPECT_TRUE(fs::exists(dir_ / "Documentos" / "Vba" / "Nuevo.txt"));
  // The source is matched without regard to case, and so are the folders of the target, but the
  // new last name keeps the caller's spelling.
  CFile::Rename(created.c_str(), (dir_.string() + "/DOCUMENTOS/VBA/Otro.txt").c_str());
  EXPECT_TRUE(fs::exists(dir_ / "Documentos" / "Vba" / "Otro.txt"));
  CFile::Remove((dir_.string() + "\\documentos\\vba\\otro.txt").c_str());
  EXPECT_FALSE(fs::exists(dir_ / "Documentos" / "Vba" / "Otro.txt"));
}

TEST_F(FileTest, ClosedFileThrowsInvalidFile) {
  CFile f;
  char c;
  try {
    f.Read(&c, 1);
    FAIL();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
    e->Delete();
  }
}

TEST_F(FileTest, StdioWritesCrLfInWindows1252) {
  const std::string path = Path("texto.txt");
  {
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("Código\n");
    f.WriteString("Año ¿€?\nfin");
    f.Close();
  }
  // In text mode each LF gains a CR, and nothing is added after the unfinished last line. The
  // literals are split because a hex escape would otherwise swallow the following 'd' as another
  // digit.
  EXPECT_EQ(Slurp(path), "C\xF3" "digo\r\nA\xF1o \xBF\x80?\r\nfin");
  {
    // There is no Close here, so leaving the block has to put the text on disk before it is read
    // back. Binary mode keeps the LF as it is.
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    f.WriteString("a\nb");
  }
  EXPECT_EQ(Slurp(path), "a\nb");
}

TEST_F(FileTest, StdioReadsLinesDroppingTheCrBeforeLf) {
  const std::string path = Path("lineas.txt");
  // Covers CR LF, a bare LF, an empty line, a CR in the middle of a line, which is kept, and a
  // last line without an ending, which still counts.
  Put(path, "uno\r\ndos\n\r\ntr\res\r\nC\xF3" "digo");
  CStdioFile f(path.c_str(), CFile::modeRead | CFile::typeText);
  CString line;
  std::vector<std::string> lines;
  while (f.ReadString(line)) lines.emplace_back(line.Str());
  EXPECT_EQ(lines, (std::vector<std::string>{"uno", "dos", "", "tr\res", "Código"}));
  // At the end of the file the call returns false and also empties the string, so no stale line
  // remains.
  EXPECT_FALSE(f.ReadString(line));
  EXPECT_TRUE(line.IsEmpty());

  f.SeekToBegin();
  char buf[8];
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "uno\n");  // the CR dropped, the LF kept
  // A size of 3 holds two characters and the terminator; the rest of the line waits for the next
  // call.
  ASSERT_NE(f.ReadString(buf, 3), nullptr);
  EXPECT_STREQ(buf, "do");     // cut at nMax-1
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "s\n");
  // The position counts file bytes, including the dropped CR: 5 for "uno" with CR LF plus 4 for
  // "dos" with LF gives 9.
  EXPECT_EQ(f.GetPosition(), 9u);
}

TEST_F(FileTest, StdioMixesRawReadsAndLines) {
  const std::string path = Path("mixto.txt");
  Put(path, "cab\nXYZ");
  CStdioFile f(path.c_str(), CFile::modeReadWrite);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "cab");
  char raw[3];
  // The raw read must continue right after the line just returned, even if the line reader has
  // buffered further ahead.
  EXPECT_EQ(f.Read(raw, 3), 3u);
  EXPECT_EQ(std::string(raw, 3), "XYZ");
  f.WriteString("\n+");
  f.Flush();
  // Without typeBinary the newline is written as CR LF, so 7 existing bytes plus 3 new ones make
  // 10.
  EXPECT_EQ(f.GetLength(), 10u);
  f.Close();
  EXPECT_EQ(Slurp(path), "cab\nXYZ\r\n+");
}

TEST(MemFile, GrowsAndDetaches) {
  CMemFile f(4);
  f.Write("abcdef", 6);
  EXPECT_EQ(f.GetLength(), 6u);
  // Seeking past the end is allowed. The next write fills bytes 6 to 9 with zeros and puts 'z' at
  // 10, for a length of 11.
  f.Seek(10, CFile::begin);
  f.Write("z", 1);
  EXPECT_EQ(f.GetLength(), 11u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetData()), 11), std::string("abcdef\0\0\0\0z", 11));
  f.SeekToBegin();
  char buf[4];
  EXPECT_EQ(f.Read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  // Detach hands the buffer to the caller, who must release it with free. The file object is then
  // empty but can still be used.
  BYTE* data = f.Detach();
  EXPECT_EQ(f.GetLength(), 0u);
  std::free(data);
  try {
    f.Seek(-1, CFile::begin);
    FAIL();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::badSeek);
    e->Delete();
  }
}

TEST(MemFile, AttachedBuffers) {
  BYTE fixed[4] = {'w', 'x', 'y', 'z'};
  CMemFile reader(fixed, sizeof fixed);  // a fixed file of that length
  EXPECT_EQ(reader.GetLength(), 4u);
  char buf[8];
  EXPECT_EQ(reader.Read(buf, 8), 4u);
  reader.SeekToBegin();
  // Writes go straight into the attached array; no private copy is made.
  reader.Write("W", 1);
  EXPECT_EQ(fixed[0], 'W');
  try {
    // The position is 1 after the previous write, so 5 more bytes would need 6 in a buffer of 4.
    reader.Write("12345", 5);  // cannot grow
    FAIL();
  } catch (CMemoryException* e) {
    e->Delete();
  }

  BYTE room[2] = {};
  // With a growth step the attached array is just starting capacity. Writing 4 bytes into 2 forces
  // a move to other storage, as an array on the stack cannot be reallocated.
  CMemFile writer(room, sizeof room, 16);  // empty, may grow out of the caller's buffer
  EXPECT_EQ(writer.GetLength(), 0u);
  writer.Write("hola", 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.GetData()), 4), "hola");
  EXPECT_EQ(room[0], 0);  // the caller's buffer was copied out of, not reallocated
}

}  // namespace
