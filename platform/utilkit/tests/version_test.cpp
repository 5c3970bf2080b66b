#include "utilkit/version.h"

#include "testsupport/scratch_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

using orv::test::ScratchFolder;

TEST(VersionTest, FactsOfTheProgram) {
  const CVersionApp version;
  const orv::VersionNumbers n = orv::ProgramVersion();
  CString expected;
  expected.Format("%d,%d,%d,%d", n.major, n.minor, n.patch, n.build);
  EXPECT_EQ(version.GetAppVersion(), expected);
  EXPECT_EQ(version.GetAppProductVersion(), expected);
  EXPECT_EQ(version.GetAppProductName(), "Orvantis");
  EXPECT_FALSE(version.GetAppCopyright().IsEmpty());
  EXPECT_EQ(n.major, 2);  // the project is version 2

  // The window title keeps the first three characters of the version with '.' for ',': "2.0".
  CString title = version.GetAppVersion();
  title.Remove(' ');
  title.Replace(',', '.');
  EXPECT_EQ(title.Left(3), "2.0");

  // The path is this test program's file.
  const CString path = version.GetAppFilepath();
  EXPECT_TRUE(path.Right(14) == "/utilkit_tests") << path;
}

TEST(VersionTest, FileVersionOfProgramFiles) {
  const CVersionApp version;
  CString dotted = version.GetAppVersion();
  dotted.Replace(',', '.');
  // The running program.
  EXPECT_EQ(GetStringFileVersion(version.GetAppFilepath()), dotted);

  // A copy of one of our binaries (the library that carries the version mark) is another file
  // with the same mark.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetStringFileVersion), &info), 0);
  ScratchFolder scratch;
  const std::string copy = scratch.Write("Bin/copia", ScratchFolder::Read(info.dli_fname));
  EXPECT_EQ(GetStringFileVersion(copy.c_str()), dotted);

  // A mark cut by the end of the file, a prefix without a version, an unknown file, a folder,
  // a missing file.
  const std::string cut = scratch.Write("cut", std::string("xx\x7F" "ORV-FILE-VERSION:2.0.0", 25));
  const std::string empty = scratch.Write("empty", std::string("\x7F" "ORV-FILE-VERSION:\0" "1.2.3.4", 26));
  const std::string other = scratch.Write("HHCTRL.OCX", "MZ not one of ours");
  EXPECT_EQ(GetStringFileVersion(cut.c_str()), "");
  EXPECT_EQ(GetStringFileVersion(empty.c_str()), "");
  EXPECT_EQ(GetStringFileVersion(other.c_str()), "");
  EXPECT_EQ(GetStringFileVersion(scratch.path().c_str()), "");
  EXPECT_EQ(GetStringFileVersion((scratch / "missing").c_str()), "");
  EXPECT_EQ(GetStringFileVersion(nullptr), "");

  // A mark across the boundary of the first megabyte is found. (Built from pieces, so that this
  // program's own file holds no second valid mark.)
  std::string big((1 << 20) - 5, 'a');
  big += std::string("\x7F") + "ORV-FILE-VERSION:";
  big += std::string("3.1.") + "4.1";
  big += '\0';
  EXPECT_EQ(GetStringFileVersion(scratch.Write("big", big).c_str()), "3.1.4.1");
}

}  // namespace
