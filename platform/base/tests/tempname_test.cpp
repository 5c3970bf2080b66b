/*
 * Checks temporary-name creation through the Windows-style GetTempFileName and through
 * orv::MakeTempFileName. A unique value of zero makes the call pick a number and create an empty
 * file, while a nonzero value only composes the name, so the tests look at the folder as well as
 * at the result. The returned number is turned back into hex to predict the file name.
 */
#include "base/tempname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <cstdio>
#include <set>
#include <thread>

#include "base/fsys.h"
#include "testsupport/scratch_folder.h"

namespace {

using orv::test::ScratchFolder;

// Uppercase and unpadded, as in the names under test: 0xABC gives "ABC" and 7 gives "7".
std::string Hex(UINT n) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", n);
  return text;
}

TEST(TempFileName, UniqueZeroCreatesDistinctEmptyFiles) {
  ScratchFolder root;
  root.Write("Temp/x");
  char first[MAX_PATH], second[MAX_PATH];
  const UINT a = GetTempFileName((root / "Temp").c_str(), "Cat", 0, first);
  // The same folder in other letter case and with a trailing backslash must still be found, and
  // the resulting name is expected to use the real spelling, Temp.
  const UINT b = GetTempFileName((root / "TEMP\\").c_str(), "Cat", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_LE(b, 0xFFFFu);

  for (const auto& [name, number] : {std::pair<std::string, UINT>{first, a}, {second, b}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name, root / ("Temp/Cat" + Hex(number) + ".tmp"));
    EXPECT_TRUE(std::filesystem::is_regular_file(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
  }
}

TEST(TempFileName, NonZeroUniqueOnlyBuildsTheName) {
  ScratchFolder root;
  char name[MAX_PATH];
  EXPECT_EQ(GetTempFileName(root.path().c_str(), "kov", 1, name), 1u);
  EXPECT_EQ(std::string(name), root / "kov1.tmp");
  EXPECT_FALSE(std::filesystem::exists(name));

  EXPECT_EQ(GetTempFileName(".", "OGF", 1, name), 1u);
  PathStripPath(name);
  EXPECT_STREQ(name, "OGF1.tmp");

  struct Case {
    const char* prefix;
    UINT unique;
    const char* name;
  };
  const Case cases[] = {
      {"Simulacion", 0xABC, "SimABC.tmp"},  // the prefix is cut to three characters
      {"Mer", 0xFFFF, "MerFFFF.tmp"},
      {"Mer", 0x12345, "Mer2345.tmp"},      // only the low 16 bits name the file
      {"Ñandú", 7, "Ñan7.tmp"},             // characters, not bytes
      {"", 0x10, "10.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    // The whole number comes back even when the name uses only part of it: 0x12345 is returned
    // although the file name holds 2345.
    EXPECT_EQ(orv::MakeTempFileName(root.path(), c.prefix, c.unique, out), c.unique);
    EXPECT_EQ(out, root / c.name);
  }
  // This has to run before the zero call below, which does create a file.
  EXPECT_TRUE(orv::ListDirectory(root.path()).empty());

  // The ticker's code list keeps the temporary name with its own extension.
  std::string out;
  const UINT n = orv::MakeTempFileName(root.path(), "kov", 0, out);
  ASSERT_NE(n, 0u);
  EXPECT_EQ(orv::ReplaceExtension(out, ".tkh"), root / ("kov" + Hex(n) + ".tkh"));
}

TEST(TempFileName, IntoACString) {
  ScratchFolder root;
  root.Write("Temp/x");
  // Relies on path() ending in a separator, since none is added here.
  const CString folder = CString(root.path().c_str()) + "TEMP";
  CString name;
  const UINT n = GetTempFileName(folder, "Mer", 0, name);
  ASSERT_NE(n, 0u);
  EXPECT_EQ(name, CString((root / ("Temp/Mer" + Hex(n) + ".tmp")).c_str()));
  EXPECT_TRUE(orv::FileExists(name));
  EXPECT_EQ(GetTempFileName(folder, "kov", 1, name), 1u);
  EXPECT_EQ(CString(orv::FileName(name)), "kov1.tmp");

  EXPECT_EQ(GetTempFileName(CString(root / "falta"), "Mer", 0, name), 0u);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(TempFileName, FailuresCreateNothing) {
  ScratchFolder root;
  char name[MAX_PATH] = "x";
  errno = 0;
  EXPECT_EQ(GetTempFileName((root / "Falta").c_str(), "Sim", 0, name), 0u);
  EXPECT_EQ(errno, ENOENT);

  // The folder alone already exceeds MAX_PATH, so no name fits; the nonzero number shows that the
  // length matters even when no file would be created.
  const std::string deep = root.path() + std::string(MAX_PATH, 'd');
  errno = 0;
  EXPECT_EQ(GetTempFileName(deep.c_str(), "Sim", 5, name), 0u);
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_STREQ(name, "");
}

TEST(TempFileName, ConcurrentCallersNeverShareAFile) {
  ScratchFolder root;
  std::mutex mutex;
  std::set<UINT> numbers;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        std::string out;
        const UINT n = orv::MakeTempFileName(root.path(), "Sim", 0, out);
        // The lock comes after the call and guards only the set, so the eight threads really
        // compete for names.
        std::lock_guard lock(mutex);
        EXPECT_TRUE(numbers.insert(n).second) << n;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Zero means failure, and a single failed call would enter the set without a duplicate, so it is
  // checked separately.
  EXPECT_EQ(numbers.count(0), 0u);
  EXPECT_EQ(orv::ListDirectory(root.path(), "Sim*.tmp").size(), 400u);
}

TEST(TempFileName, NumbersAlreadyTakenAreSkipped) {
  ScratchFolder root;
  std::string out;
  const UINT first = orv::MakeTempFileName(root.path(), "Cat", 0, out);
  ASSERT_NE(first, 0u);
  // Take the next few numbers in advance, with content: the search moves past them.
  std::set<UINT> taken{first};
  for (UINT k = 1; k <= 5; ++k) {
    // The mask wraps past 0xFFFF: with first at 0xFFFE, k = 2 gives 0, which is skipped, and k = 3
    // gives 1.
    const UINT n = (first + k) & 0xFFFF;
    if (n == 0) continue;
    root.Write("Cat" + Hex(n) + ".tmp", "ocupado");
    taken.insert(n);
  }
  const UINT next = orv::MakeTempFileName(root.path(), "Cat", 0, out);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(taken.count(next), 0u);
  EXPECT_EQ(orv::FileSize(out), 0u);
  EXPECT_EQ(orv::ListDirectory(root.path()).size(), taken.size() + 1);
  for (UINT n : taken) {
    if (n != first) {
      EXPECT_EQ(ScratchFolder::Read(root / ("Cat" + Hex(n) + ".tmp")), "ocupado");
    }
  }
}

TEST(TempFileName, TempPathEndsWithSeparator) {
  ScratchFolder root;
  const char* saved = std::getenv("TMPDIR");
  // Copied at once because the pointer from getenv may not survive setenv; later, saved only tells
  // whether the variable was set.
  const std::string keep = saved ? saved : "";
  ::setenv("TMPDIR", (root / "Temporal").c_str(), 1);
  const std::string missing = orv::GetTempPath();
  root.Write("Temporal/x");
  const std::string present = orv::GetTempPath();
  char buffer[MAX_PATH];
  const DWORD n = GetTempPath(MAX_PATH, buffer);
  // Three characters cannot hold the path, so the result is the size needed including the
  // terminator, while a call that fits returns the length without it.
  const DWORD needed = GetTempPath(3, buffer);
  saved ? ::setenv("TMPDIR", keep.c_str(), 1) : ::unsetenv("TMPDIR");

  EXPECT_EQ(missing, "/tmp/");  // a TMPDIR that is not a folder is not used
  EXPECT_EQ(present, root / "Temporal/");
  EXPECT_EQ(n, present.size());
  EXPECT_EQ(std::string(buffer), present);  // the short buffer was left alone
  EXPECT_EQ(needed, present.size() + 1);
}

}  // namespace
