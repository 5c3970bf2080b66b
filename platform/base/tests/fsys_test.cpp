/*
 * Checks the file-system layer: queries, copying, moving and deleting, folder creation, wildcard
 * searches, atomic replacement and the current folder. Each test builds a small tree in a
 * ScratchFolder and then addresses it with different case or backslashes, so name matching is
 * tested along with each operation. Failure is a false, empty or invalid result with the reason in
 * errno, which has to be read before another call changes it. Calls without the orv prefix go
 * through the Win32-style C-string forms, the others through the string forms.
 */
#include "base/fsys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "testsupport/scratch_folder.h"

namespace {

using orv::test::ScratchFolder;

// Keeps the order of the listing, so comparing the result also checks the sorting.
std::vector<std::string> Names(const std::vector<orv::FindData>& entries) {
  std::vector<std::string> names;
  for (const orv::FindData& e : entries) names.push_back(e.cFileName);
  return names;
}

// Sets access and modification time to the same whole second. A failing ASSERT leaves this helper
// but not the test that called it.
void SetModificationTime(const std::string& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Returns the permission bits without the file type, or 0 if the path cannot be read, which
// matches none of the modes the tests expect.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(FileQueries, ExistenceAttributesSizeAndTime) {
  ScratchFolder root;
  const std::string file = root.Write("Datos/General/Catalogo.dat", "12345");
  root.Write("Datos/.oculto");
  const std::string readOnly = root.Write("Datos/fijo.txt");
  ::chmod(readOnly.c_str(), 0444);

  // The file and folder checks exclude each other, while PathExists accepts both and tolerates a
  // trailing separator.
  EXPECT_TRUE(orv::FileExists(root / "DATOS\\GENERAL\\catalogo.DAT"));
  EXPECT_FALSE(orv::DirectoryExists(root / "DATOS\\GENERAL\\catalogo.DAT"));
  EXPECT_TRUE(orv::DirectoryExists(root / "datos\\general"));
  EXPECT_FALSE(orv::FileExists(root / "datos\\general"));
  EXPECT_TRUE(orv::PathExists(root / "datos/general/"));
  EXPECT_FALSE(orv::PathExists(root / "datos/otro"));

  // The comparisons are exact, so each attribute must come alone. A leading dot means hidden, mode
  // 0444 means read-only, and NORMAL is reported when nothing else applies.
  EXPECT_EQ(orv::GetFileAttributes(root / "DATOS"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(orv::GetFileAttributes(root / "Datos/.OCULTO"), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(orv::GetFileAttributes(root / "Datos/FIJO.TXT"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(orv::GetFileAttributes(root / "Datos/nada"), INVALID_FILE_ATTRIBUTES);

  EXPECT_EQ(orv::FileSize(root / "datos/general/CATALOGO.dat"), 5u);
  // The optional result separates a missing file from an empty one, whose size would be 0.
  EXPECT_FALSE(orv::FileSize(root / "nada").has_value());

  SetModificationTime(file, 741476948);  // 1993-06-30 21:49:08 UTC
  EXPECT_EQ(orv::LastWriteTime(root / "datos/general/catalogo.dat"), 741476948);
  const char* savedTz = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer that getenv returned. Later savedTz is
  // just tested for null, to choose between restoring and unsetting the variable.
  const std::string keep = savedTz ? savedTz : "";
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  // The text is in local time, so the zone is pinned to UTC for this one call and restored before
  // the expectations.
  const std::string text = orv::LastWriteTimeText(file);
  savedTz ? ::setenv("TZ", keep.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(text, "Wed Jun 30 21:49:08 1993\n");
  EXPECT_EQ(orv::LastWriteTimeText(root / "nada"), "");
}

TEST(FileChanges, CopyHonoursTheOverwriteFlag) {
  ScratchFolder root;
  const std::string source = root.Write("origen.dat", "nuevo");
  const std::string target = root.Write("Destino.dat", "viejo");
  ::chmod(source.c_str(), 0640);
  SetModificationTime(source, 1000000000);

  // Cleared first, so that a value left by an earlier call cannot satisfy the errno check.
  errno = 0;
  // Here true means fail if the target exists, the opposite sense of the flag passed to MoveFile
  // in the next test.
  EXPECT_FALSE(orv::CopyFile(source, root / "DESTINO.DAT", true));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ScratchFolder::Read(target), "viejo");

  // The target in another case is the existing file, replaced in place.
  EXPECT_TRUE(CopyFile(source.c_str(), (root / "DESTINO.DAT").c_str(), FALSE));
  EXPECT_EQ(ScratchFolder::Read(target), "nuevo");
  // A single Destino.dat shows that the differently spelled target was matched, not created beside
  // the old file.
  EXPECT_EQ(Names(orv::ListDirectory(root.path())), (std::vector<std::string>{"Destino.dat", "origen.dat"}));
  // The copy takes over the permissions and modification time of the source.
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(orv::LastWriteTime(target), 1000000000);

  EXPECT_TRUE(orv::CopyFile(root / "ORIGEN.dat", root / "Copia.dat", true));
  EXPECT_EQ(ScratchFolder::Read(root / "Copia.dat"), "nuevo");

  errno = 0;
  EXPECT_FALSE(orv::CopyFile(root / "falta.dat", root / "x.dat", false));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(orv::CopyFile(root.path(), root / "x.dat", false));
  EXPECT_EQ(errno, EISDIR);
  // Neither failed copy may leave a partial or empty target behind.
  EXPECT_FALSE(orv::PathExists(root / "x.dat"));
}

TEST(FileChanges, MoveDeleteAndRemoveFolder) {
  ScratchFolder root;
  root.Write("a.txt", "A");
  root.Write("b.txt", "B");
  root.Write("Carpeta/dentro.txt");

  errno = 0;
  // Without the third argument an existing target is refused; passing true replaces it.
  EXPECT_FALSE(orv::MoveFile(root / "A.TXT", root / "b.txt"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ScratchFolder::Read(root / "b.txt"), "B");
  EXPECT_TRUE(orv::MoveFile(root / "A.TXT", root / "b.txt", true));
  EXPECT_EQ(ScratchFolder::Read(root / "b.txt"), "A");
  EXPECT_FALSE(orv::PathExists(root / "a.txt"));

  // Renaming to another case of the same name changes the spelling.
  EXPECT_TRUE(MoveFile((root / "b.txt").c_str(), (root / "B.TXT").c_str()));
  // The target name matches the source itself when case is ignored, so the move must not treat it
  // as an existing other file.
  EXPECT_EQ(Names(orv::ListDirectory(root.path(), "*.txt")), std::vector<std::string>{"B.TXT"});

  // DeleteFile refuses folders, and RemoveDirectory refuses a folder that still has content. Once
  // the inner file is deleted, the same folder can be removed.
  EXPECT_FALSE(orv::DeleteFile(root / "carpeta"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(orv::RemoveDirectory(root / "carpeta"));
  EXPECT_EQ(errno, ENOTEMPTY);
  EXPECT_TRUE(DeleteFile((root / "CARPETA/DENTRO.TXT").c_str()));
  EXPECT_TRUE(RemoveDirectory((root / "CARPETA").c_str()));
  EXPECT_FALSE(orv::PathExists(root / "Carpeta"));
  EXPECT_FALSE(orv::DeleteFile(root / "b.txt/x"));
  EXPECT_FALSE(orv::DeleteFile(root / "nada.txt"));
  EXPECT_EQ(errno, ENOENT);
}

TEST(FileChanges, CreateDirectoryTreeMakesEveryMissingFolder) {
  ScratchFolder root;
  EXPECT_TRUE(orv::CreateDirectoryTree(root / "Config\\General\\Plantillas\\Graficos\\Uno\\"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "Config/General/Plantillas/Graficos/Uno"));
  EXPECT_TRUE(orv::CreateDirectoryTree(root / "CONFIG\\GENERAL\\Plantillas\\graficos\\uno"));  // already there
  // The existing part is reused in its own spelling.
  EXPECT_TRUE(orv::CreateDirectoryTree(root / "CONFIG/GENERAL/Nueva"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "Config/General/Nueva"));
  // One entry at the top proves that CONFIG was matched to Config and no second folder was made.
  EXPECT_EQ(Names(orv::ListDirectory(root.path())), std::vector<std::string>{"Config"});

  root.Write("Config/archivo");
  errno = 0;
  // A file in the middle of the path cannot hold folders. A file as the last part is a failure
  // too, although the name exists.
  EXPECT_FALSE(orv::CreateDirectoryTree(root / "Config/archivo/debajo"));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(orv::CreateDirectoryTree(root / "Config/archivo"));

  EXPECT_TRUE(CreateDirectory((root / "Solo").c_str(), nullptr));
  // Unlike the tree version, this call fails if the folder exists, in whatever case, and does not
  // create missing parents.
  EXPECT_FALSE(orv::CreateDirectory(root / "SOLO"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(orv::CreateDirectory(root / "Falta/Solo"));
  EXPECT_EQ(errno, ENOENT);
}

TEST(DirectorySearch, WildcardsIgnoreCaseAndReportAttributes) {
  ScratchFolder root;
  root.Write("Temp/uno.dat", "1");
  root.Write("Temp/DOS.DAT", "22");
  root.Write("Temp/tres.txt");
  root.Write("Temp/Sim1.tmp");
  root.Write("Temp/sim22.tmp");
  root.Write("Temp/SIMA.TMP");
  root.Write("Temp/.oculto.dat");
  std::filesystem::create_directory(root / "Temp/sub.dat");
  SetModificationTime(root / "Temp/uno.dat", 1234567890);

  const std::vector<orv::FindData> dat = orv::ListDirectory(root / "TEMP", "*.DAT");
  // Names are sorted by byte value, so the dot comes first and capitals come before small letters.
  // Hidden entries and folders are included when they match.
  EXPECT_EQ(Names(dat), (std::vector<std::string>{".oculto.dat", "DOS.DAT", "sub.dat", "uno.dat"}));
  ASSERT_EQ(dat.size(), 4u);
  EXPECT_TRUE(dat[0].IsHidden());
  EXPECT_EQ(dat[1].nFileSize, 2u);
  EXPECT_EQ(dat[1].path, root / "Temp/DOS.DAT");
  EXPECT_TRUE(dat[2].IsDirectory());
  EXPECT_EQ(dat[2].nFileSize, 0u);
  EXPECT_EQ(dat[3].ftLastWriteTime, 1234567890);
  EXPECT_EQ(dat[3].dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  for (const orv::FindData& e : dat) EXPECT_FALSE(e.IsSystem());

  // The question mark stands for exactly one character, so sim22.tmp is left out.
  EXPECT_EQ(Names(orv::ListDirectory(root / "temp/", "Sim?.tmp")), (std::vector<std::string>{"SIMA.TMP", "Sim1.tmp"}));
  // Seven files and one folder: unlike FindFirstFile, the listing leaves out "." and "..".
  EXPECT_EQ(orv::ListDirectory(root / "temp", "*").size(), 8u);
  EXPECT_TRUE(orv::ListDirectory(root / "temp", "*.vba").empty());
  errno = 0;
  // A missing folder and a pattern without matches both give an empty list; errno tells them
  // apart.
  EXPECT_TRUE(orv::ListDirectory(root / "falta", "*").empty());
  EXPECT_EQ(errno, ENOENT);
}

TEST(DirectorySearch, FindFirstNextClose) {
  ScratchFolder root;
  root.Write("Documentos/Tablas/b.tab");
  root.Write("Documentos/Tablas/A.TAB");
  root.Write("Documentos/Tablas/c.txt");

  orv::FindData data;
  orv::FindHandle h = orv::FindFirstFile(root / "DOCUMENTOS\\TABLAS\\*.tab", data);
  ASSERT_NE(h, orv::INVALID_FIND_HANDLE);
  // FindFirstFile has already delivered the first entry, so it is stored before the loop asks for
  // more.
  std::vector<std::string> found{data.cFileName};
  while (orv::FindNextFile(h, data)) found.push_back(data.cFileName);
  // ENOENT marks a normal end of the search. It is checked before FindClose, which might change
  // errno.
  EXPECT_EQ(errno, ENOENT);
  orv::FindClose(h);
  EXPECT_EQ(found, (std::vector<std::string>{"A.TAB", "b.tab"}));

  // As in the Win32 search, "*" also reports the folder's "." and "..".
  h = orv::FindFirstFile(root / "documentos/tablas/*", data);
  ASSERT_NE(h, orv::INVALID_FIND_HANDLE);
  EXPECT_TRUE(data.IsDots());
  EXPECT_TRUE(data.IsDirectory());
  // Starts at 1 for the entry already in data; with the two dot entries and three files the total
  // is 5.
  int count = 1;
  while (orv::FindNextFile(h, data)) ++count;
  orv::FindClose(h);
  EXPECT_EQ(count, 5);

  errno = 0;
  // No match gives an invalid handle, so there is nothing to close. The same goes for a path that
  // ends in a separator and has no pattern.
  EXPECT_EQ(orv::FindFirstFile(root / "documentos/tablas/*.vba", data), orv::INVALID_FIND_HANDLE);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(orv::FindFirstFile(root / "documentos/tablas/", data), orv::INVALID_FIND_HANDLE);
}

TEST(DirectorySearch, RecursiveListingGivesFullPathsFolderByFolder) {
  ScratchFolder root;
  root.Write("Documentos/Vba/z.vba");
  root.Write("Documentos/Vba/a.vba");
  root.Write("Documentos/Vba/Sub/b.VBA");
  root.Write("Documentos/Vba/Sub/c.txt");
  root.Write("Documentos/Vba/x/hondo/d.vba");
  // The link points back to an ancestor, so following it would list the same files again and could
  // descend without end.
  std::filesystem::create_directory_symlink(root / "Documentos", root / "Documentos/Vba/enlace");

  const std::vector<orv::FindData> found = orv::ListFilesRecursive(root / "DOCUMENTOS\\VBA\\", "*.vba");
  std::vector<std::string> paths;
  for (const orv::FindData& e : found) paths.push_back(e.path);
  // The matches of a folder come before those of its subfolders, and paths use the spelling on
  // disk whatever the caller typed.
  EXPECT_EQ(paths, (std::vector<std::string>{root / "Documentos/Vba/a.vba", root / "Documentos/Vba/z.vba",
                                             root / "Documentos/Vba/Sub/b.VBA",
                                             root / "Documentos/Vba/x/hondo/d.vba"}));
}

TEST(AtomicWrite, WritesReplacesAndKeepsPermissions) {
  ScratchFolder root;
  const std::string target = root / "Datos.dat";
  // The explicit length of 7 carries the NUL in the middle; without it the text would stop after
  // "uno".
  EXPECT_TRUE(orv::AtomicWriteFile(target, std::string_view("uno\0dos", 7)));
  EXPECT_EQ(ScratchFolder::Read(target), std::string("uno\0dos", 7));

  ::chmod(target.c_str(), 0604);
  // Replacing the file must keep its existing spelling and its mode of 0604, not the defaults of a
  // newly created file.
  EXPECT_TRUE(orv::AtomicWriteFile(root / "DATOS.DAT", "tres"));
  EXPECT_EQ(ScratchFolder::Read(target), "tres");
  EXPECT_EQ(ModeOf(target), 0604u);
  EXPECT_EQ(Names(orv::ListDirectory(root.path())), std::vector<std::string>{"Datos.dat"});  // no leftovers

  EXPECT_FALSE(orv::AtomicWriteFile(root.path(), "x"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(orv::AtomicWriteFile(root / "falta/x.dat", "x"));
  EXPECT_EQ(errno, ENOENT);
}

TEST(AtomicWrite, AFailedWriteLeavesTheOldFileWhole) {
  ScratchFolder root;
  const std::string target = root.Write("Simbolos.dat", "contenido anterior");

  // Let the process write at most 4 KiB per file, so the new content cannot be written.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limited = saved;
  limited.rlim_cur = 4096;
  // A write beyond the limit raises SIGXFSZ, which by default ends the process. Ignoring the
  // signal turns it into an ordinary write error, EFBIG.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  errno = 0;
  // 64 KiB against a limit of 4 KiB makes the write fail partway, after some data may already have
  // been stored.
  const bool written = orv::AtomicWriteFile(target, std::string(64 * 1024, 'n'));
  // Saved at once, because the calls that restore the limit and the signal handler may change
  // errno.
  const int reason = errno;
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(written);
  EXPECT_EQ(reason, EFBIG);
  EXPECT_EQ(ScratchFolder::Read(target), "contenido anterior");
  // The failed attempt must also remove its temporary file.
  EXPECT_EQ(Names(orv::ListDirectory(root.path())), std::vector<std::string>{"Simbolos.dat"});
}

TEST(AtomicWrite, ReplaceFileAtomicallyFinishesAHandMadeSave) {
  ScratchFolder root;
  const std::string target = root.Write("Catalogo.dat", "viejo");
  // The name lies in the folder of the target because a rename cannot cross file systems. Two
  // calls for one target give different names, so two saves do not collide.
  const std::string temp = orv::TemporaryNameBeside(target);
  EXPECT_EQ(orv::FolderPart(temp), root.path());
  EXPECT_NE(temp, orv::TemporaryNameBeside(target));
  root.Write(orv::FileName(temp), "nuevo");

  EXPECT_TRUE(orv::ReplaceFileAtomically(temp, root / "CATALOGO.DAT"));
  EXPECT_EQ(ScratchFolder::Read(target), "nuevo");
  EXPECT_FALSE(orv::PathExists(temp));
  // The first replacement used up the temporary file, so a repeat has no source to move.
  EXPECT_FALSE(orv::ReplaceFileAtomically(temp, target));
  EXPECT_EQ(errno, ENOENT);
}

TEST(CurrentFolder, SetResolvesAndGetReports) {
  ScratchFolder root;
  root.Write("Trabajo/x");
  // The current folder belongs to the whole process, so it is saved here and restored before the
  // expectations run.
  const std::string saved = orv::GetCurrentDirectory();
  ASSERT_FALSE(saved.empty());

  EXPECT_TRUE(SetCurrentDirectory((root / "TRABAJO").c_str()));
  char buffer[MAX_PATH];
  const DWORD n = GetCurrentDirectory(MAX_PATH, buffer);
  const std::string now = orv::GetCurrentDirectory();
  // A buffer that is too small returns the size needed with the terminator, while success returns
  // the length without it. The text from the first call must survive, since it is compared below.
  const DWORD needed = GetCurrentDirectory(2, buffer);
  EXPECT_FALSE(orv::SetCurrentDirectory(root / "nada"));
  EXPECT_TRUE(orv::SetCurrentDirectory(saved));

  // The temporary folder may lie behind a symbolic link, and the system reports the resolved path,
  // so the expected value is resolved too.
  EXPECT_EQ(now, std::filesystem::canonical(root / "Trabajo").string());
  EXPECT_EQ(std::string(buffer), now);
  EXPECT_EQ(n, now.size());
  EXPECT_EQ(needed, now.size() + 1);
}

}  // namespace
