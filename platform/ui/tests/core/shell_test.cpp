// ShellExecute: what goes to the desktop's handler, which programs start (detached, in their
// folder, with their arguments split and never interpreted by a shell), and the error codes.
#include "ui/core/shell.h"
#include "ui/core/syserror.h"

#include "testsupport/scratch_folder.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using orv::test::ScratchFolder;

// Gives the HINSTANCE back as a number. Tests need it in that form to compare with the SE_ERR
// values or with 32, above which a result means success.
INT_PTR Code(HINSTANCE h) { return orv::ShellExecuteCode(h); }

// The fully encoded form matters for names such as "Resumen anual #1.txt": the blanks become %20
// and the # becomes %23. Left bare, the # would start a fragment and the address would name
// another file.
std::string FileUrl(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromUtf8(path.c_str())).toString(QUrl::FullyEncoded).toUtf8().constData();
}

void MakeExecutable(const std::string& path) { ::chmod(path.c_str(), 0755); }

// Records what the desktop would open, answering `accept`.
class ShellTest : public ::testing::Test {
protected:
  // The opener captures this fixture, so it may be called only while the fixture lives. Each
  // address is recorded before the answer is given, so a refused one is recorded too.
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    orv::SetUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return accept_;
    });
  }
  // Removes the opener that holds a pointer to this fixture; without it, a later call would reach
  // a destroyed object.
  void TearDown() override { orv::SetUrlOpener(nullptr); }

  ScratchFolder scratch_;
  std::vector<std::string> opened_;
  // Read at each call of the opener, so a test can change the desktop's answer halfway through.
  bool accept_ = true;
};

TEST_F(ShellTest, AddressesAndMailLinksGoToTheDesktopHandler) {
  struct Case {
    const char* file;
    const char* opened;  // null: the handler is not asked
    // Success has no single value to compare with, so 0 marks the rows where any result above 32
    // will do.
    INT_PTR code;        // 0: success (above 32)
  };
  const Case cases[] = {
      {"https://example.com/cotizaciones?simbolo=IBE&dias=30", "https://example.com/cotizaciones?simbolo=IBE&dias=30",
       0},
      {"  http://example.com/ayuda#indice  ", "http://example.com/ayuda#indice", 0},
      {"HTTPS://Example.com/", "https://example.com/", 0},
      {"mailto:soporte@example.com?subject=Alta", "mailto:soporte@example.com?subject=Alta", 0},
      {"http://example.com/una ruta", "http://example.com/una%20ruta", 0},
      {"http://", nullptr, SE_ERR_FNF},
      {"https:///sin-servidor", nullptr, SE_ERR_FNF},
  };
  for (const Case& c : cases) {
    // The recorder keeps adding to its list, so it is emptied for each row; otherwise the
    // comparison below would also see the addresses of earlier rows.
    opened_.clear();
    // Parameters are passed on purpose: the expected address is the same as without them, so they
    // must not be added to it.
    const INT_PTR code = Code(ShellExecute(nullptr, "open", c.file, "no se usan", nullptr, SW_SHOWNORMAL));
    if (c.code == 0) {
      EXPECT_GT(code, 32) << c.file;
      EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << c.file;
    } else {
      EXPECT_EQ(code, c.code) << c.file;
    }
    if (c.opened)
      EXPECT_EQ(opened_, std::vector<std::string>{c.opened}) << c.file;
    else
      EXPECT_TRUE(opened_.empty()) << c.file;
  }
  // A handler that refuses, and an operation the desktop does not have.
  accept_ = false;
  // A null operation behaves as "open", so the handler is asked here, and its refusal is what
  // comes back as a missing association.
  EXPECT_EQ(Code(ShellExecute(nullptr, nullptr, "https://example.com/", nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_NOASSOC);
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
  accept_ = true;
  opened_.clear();
  // The handler accepts again at this point, so the failure can come only from the operation. The
  // empty list afterwards shows that it was turned down before the handler was asked.
  EXPECT_EQ(Code(ShellExecute(nullptr, "print", "https://example.com/", nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_NOASSOC);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(ShellTest, FilesFoldersAndFailuresGiveTheSystemCodes) {
  const std::string nota = scratch_.Write("Informes/Resumen anual #1.txt", "texto");
  // Plain text that will carry the execute permission, to show that the permission alone does not
  // make a file a program.
  const std::string datosX = scratch_.Write("datos-con-permiso-x.csv", "1;2;3\n");
  MakeExecutable(datosX);
  // The explicit length of 4 keeps the zero byte in the string; built from the bare literal, it
  // would stop after three bytes.
  const std::string ajeno = scratch_.Write("instalador.exe", std::string("MZ\x90\x00", 4) + "resto");
  MakeExecutable(ajeno);
  // The literal is split after \x7F because E is also a hexadecimal digit: written together, the
  // escape would take it in and the signature would be lost. What follows the signature is plain
  // text, so the file looks like a program but cannot be run.
  const std::string roto = scratch_.Write("roto", std::string("\x7F"
                                                              "ELF",
                                                              4) +
                                                      "no es un programa");
  MakeExecutable(roto);
  // A named pipe exists but is neither a regular file nor a folder. It must be refused without
  // being opened, since opening a pipe for reading can block until a writer comes.
  const std::string fifo = scratch_ / "tuberia";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string informes = scratch_ / "Informes";

  struct Case {
    const char* operation;
    std::string file;
    std::string directory;  // empty: none
    std::string opened;     // empty: the handler is not asked
    INT_PTR code;           // 0: success (above 32)
    DWORD error;
  };
  // The two "not found" codes differ by which part of the path is missing. When the folder exists
  // and just the last name is absent, the result is SE_ERR_FNF. When a folder on the way is
  // absent, when the working folder is absent even though the file exists, or when a file stands
  // where a folder should be, as in nota + "/dentro", it is SE_ERR_PNF.
  const std::vector<Case> cases = {
      {"open", nota, "", FileUrl(nota), 0, ERROR_SUCCESS},
      {nullptr, FileUrl(nota), "", FileUrl(nota), 0, ERROR_SUCCESS},
      // A relative name with the other separator and another case is found in the folder given.
      {"open", "informes\\RESUMEN ANUAL #1.TXT", scratch_.path(), FileUrl(nota), 0, ERROR_SUCCESS},
      {"open", informes, "", FileUrl(informes), 0, ERROR_SUCCESS},
      {"explore", informes, "", FileUrl(informes), 0, ERROR_SUCCESS},
      // An executable file holding no program is a document.
      {"open", datosX, "", FileUrl(datosX), 0, ERROR_SUCCESS},
      {"explore", nota, "", "", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
      {"print", nota, "", "", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
      {"open", fifo, "", "", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
      {"open", scratch_ / "no-existe", "", "", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"open", "no-existe-en-ninguna-parte-7Q", scratch_.path(), "", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"open", scratch_ / "no/hay/carpeta/programa", "", "", SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {"open", nota, scratch_ / "carpeta-que-falta", "", SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {"open", nota + "/dentro", "", "", SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {"open", ajeno, "", "", ERROR_BAD_FORMAT, static_cast<DWORD>(ERROR_BAD_FORMAT)},
      {"open", roto, "", "", ERROR_BAD_FORMAT, static_cast<DWORD>(ERROR_BAD_FORMAT)},
      {"open", "", "", "", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    opened_.clear();
    const INT_PTR code = Code(ShellExecute(nullptr, c.operation, c.file.c_str(), nullptr,
                                           c.directory.empty() ? nullptr : c.directory.c_str(), SW_SHOWNORMAL));
    if (c.code == 0)
      EXPECT_GT(code, 32) << c.file;
    else
      EXPECT_EQ(code, c.code) << c.file;
    // The last error is checked on success too: it must be ERROR_SUCCESS, not a value left over
    // from the row before.
    EXPECT_EQ(GetLastError(), c.error) << c.file;
    if (c.opened.empty())
      EXPECT_TRUE(opened_.empty()) << c.file;
    else
      EXPECT_EQ(opened_, std::vector<std::string>{c.opened}) << c.file;
  }
  // A null file name gives the same code as the empty one in the table.
  EXPECT_EQ(Code(ShellExecute(nullptr, "open", nullptr, nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_FNF);
  // A document nobody handles.
  accept_ = false;
  EXPECT_EQ(Code(ShellExecute(nullptr, "open", nota.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_NOASSOC);
}

TEST_F(ShellTest, AFileBehindAFolderWeMayNotEnterIsAccessDenied) {
  // Permission bits do not stop the super-user, so the call would succeed and the expectations
  // below would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "the super-user enters every folder";
  const std::string nota = scratch_.Write("cerrada/nota.txt", "x");
  // Mode 0 takes away the right to pass through the folder. The file inside still exists, so the
  // result has to tell "not allowed" from "not found".
  ASSERT_EQ(::chmod((scratch_ / "cerrada").c_str(), 0), 0);
  EXPECT_EQ(Code(ShellExecute(nullptr, "open", nota.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_ACCESSDENIED);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(opened_.empty());
}

// A script that writes, into "salida.txt" of the folder it runs in: that folder, its parent
// process, whether descriptor `$1` is open in it, and each later argument in brackets.
constexpr const char* kScript =
    "#!/bin/sh\n"
    "fd=$1\n"
    "shift\n"
    "{\n"
    "  pwd -P\n"
    "  echo \"$PPID\"\n"
    "  if [ -e /proc/$$/fd/$fd ]; then echo abierto; else echo cerrado; fi\n"
    "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
    "} > salida.tmp\n"
    "mv salida.tmp salida.txt\n";

// Waits for the script's output (the program runs on its own, so it may take a moment).
std::string WaitForOutput(const std::string& path) {
  // At most 400 waits of 25 ms, about ten seconds. After that the result is empty, which callers
  // take as a program that did not run.
  for (int i = 0; i < 400; ++i) {
    const std::string text = orv::test::ReadFile(path);
    // Any text at all is the whole text: the script writes to salida.tmp and renames it to
    // salida.txt when done, so a half-written file never appears under the awaited name.
    if (!text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return {};
}

TEST_F(ShellTest, AProgramStartsDetachedInItsFolderWithItsArgumentsUntouched) {
  const std::string program = scratch_.Write("bin/escribe-args", kScript);
  MakeExecutable(program);
  const std::string work = scratch_ / "carpeta de trabajo";
  std::filesystem::create_directories(work);
  // A descriptor of ours that the program must not inherit.
  const int ours = ::open(program.c_str(), O_RDONLY);
  // Numbers 0 to 2 are the standard streams, which the script has open anyway; the check for
  // "cerrado" means something only for a higher one.
  ASSERT_GE(ours, 3);
  // The descriptor's number goes first because the script takes it as $1 and shifts it away. The
  // rest holds what a shell would change: $HOME, the semicolon, the star and the backquotes must
  // arrive as written. Single quotes are ordinary characters here, "" is an empty argument, and
  // the last quote, never closed, runs to the end of the line.
  const std::string parameters =
      std::to_string(ours) + R"( uno "dos  tres" "" 'cuatro' $HOME;date * `id` con\"comilla a"b c"d "sin cerrar)";
  // The descriptor stays open until this call returns, so the program would have it if it were
  // passed on.
  const INT_PTR code =
      Code(ShellExecute(nullptr, "open", program.c_str(), parameters.c_str(), work.c_str(), SW_SHOWNORMAL));
  ::close(ours);
  ASSERT_GT(code, 32);
  // The script prints its folder with pwd -P, which resolves links, so the expected path must be
  // resolved as well. The parent's number cannot be known beforehand and is replaced by {ppid}
  // before comparing.
  const std::string expected = std::filesystem::canonical(work).string() + "\n" + "{ppid}\ncerrado\n" +
                               "[uno]\n[dos  tres]\n[]\n['cuatro']\n[$HOME;date]\n[*]\n[`id`]\n[con\"comilla]\n"
                               "[ab cd]\n[sin cerrar]\n";
  std::string output = WaitForOutput(work + "/salida.txt");
  ASSERT_FALSE(output.empty()) << "the program did not run";
  // The parent is not this process: the program was started detached.
  const std::size_t first = output.find('\n');
  // The parent's number is the second line of the output, the text between the first two line
  // ends.
  const std::size_t second = output.find('\n', first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string ppid = output.substr(first + 1, second - first - 1);
  EXPECT_NE(ppid, std::to_string(::getpid()));
  output.replace(first + 1, ppid.size(), "{ppid}");
  EXPECT_EQ(output, expected);
}

TEST_F(ShellTest, WithoutAFolderAProgramRunsInItsOwnAndABareNameIsFoundOnThePath) {
  const std::string bin = scratch_ / "herramientas";
  const std::string program = scratch_.Write("herramientas/escribe-args", kScript);
  MakeExecutable(program);
  // The 99 just fills the descriptor argument that the script shifts away; "solo" is the first one
  // it prints.
  const INT_PTR code = Code(ShellExecute(nullptr, nullptr, program.c_str(), "99 solo", nullptr, SW_SHOWNORMAL));
  ASSERT_GT(code, 32);
  std::string output = WaitForOutput(bin + "/salida.txt");
  EXPECT_EQ(output.substr(0, output.find('\n')), std::filesystem::canonical(bin).string());
  EXPECT_NE(output.find("[solo]\n"), std::string::npos) << output;

  const std::string work = scratch_ / "otra";
  std::filesystem::create_directories(work);
  const char* oldPath = std::getenv("PATH");
  // Copied into a string before PATH is changed, because setenv may invalidate the pointer that
  // getenv returned.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (bin + ":" + saved).c_str(), 1);
  // The bare name is not in the working folder, so it can be found only through PATH, where the
  // tools folder now comes first. PATH is put back before the result is checked, because a failed
  // ASSERT leaves the test at once.
  const INT_PTR byName =
      Code(ShellExecute(nullptr, "open", "escribe-args", "99 por-nombre", work.c_str(), SW_SHOWNORMAL));
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_GT(byName, 32);
  // The output appears in the folder given, not beside the program: a folder passed by the caller
  // wins over the program's own.
  output = WaitForOutput(work + "/salida.txt");
  EXPECT_NE(output.find("[por-nombre]\n"), std::string::npos) << output;
  EXPECT_TRUE(opened_.empty());
}

TEST(SplitCommandLine, BlanksSeparateAndDoubleQuotesGroup) {
  struct Case {
    const char* line;
    std::vector<CString> args;
  };
  // A backslash is an ordinary character unless a double quote follows it, so paths such as
  // ruta\con\barras pass unchanged while \" gives a plain quote. Quotes group without ending an
  // argument: a"b c"d is the single argument "ab cd". A null, empty or blank line gives no
  // arguments.
  const Case cases[] = {
      {nullptr, {}},
      {"", {}},
      {" \t\n ", {}},
      {"uno dos", {"uno", "dos"}},
      {"  uno\t\tdos  ", {"uno", "dos"}},
      {R"("C:\Archivos de programa\x.exe" /s)", {R"(C:\Archivos de programa\x.exe)", "/s"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"("" x "")", {"", "x", ""}},
      {R"(di\"jo "dentro \"de\" comillas")", {"di\"jo", "dentro \"de\" comillas"}},
      {R"(ruta\con\barras)", {R"(ruta\con\barras)"}},
      {R"("sin cerrar  y más)", {"sin cerrar  y más"}},
      {"año ñandú", {"año", "ñandú"}},
  };
  for (const Case& c : cases) EXPECT_EQ(orv::SplitCommandLine(c.line), c.args) << (c.line ? c.line : "(null)");
}

}  // namespace
