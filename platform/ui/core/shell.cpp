/*
 * Turns a ShellExecute request into either a URL handed to the desktop or a detached process. The
 * operation is judged first, then the scheme of the trimmed name: web and mail addresses go to
 * OpenAddress, while file URLs are decoded and join plain names in OpenPath, which resolves them
 * on disk and chooses between StartProgram and OpenDocument. Both URL routes end in OpenUrl, which
 * prefers the process-wide replaceable opener over Qt. Results pass through Answer, so the
 * returned code and the last error agree.
 */
#include "ui/core/shell.h"

#include "base/fsys.h"
#include "base/paths.h"
#include "ui/core/qtapp.h"
#include "ui/core/syserror.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string_view>

extern char** environ;

namespace orv {
namespace {

std::mutex& OpenerLock() {
  static std::mutex m;
  return m;
}
// Read or assign this only with OpenerLock held. An empty function means the desktop's own
// handler.
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

// ---- results

constexpr INT_PTR kStarted = 42;

// The failure codes other than SE_ERR_NOASSOC serve directly as system error numbers: SE_ERR_PNF
// (3) sets last error 3. Only 31 needs translating.
HINSTANCE Answer(INT_PTR code) {
  if (code > 32)
    SetLastError(ERROR_SUCCESS);
  else
    SetLastError(code == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : static_cast<DWORD>(code));
  return reinterpret_cast<HINSTANCE>(code);
}

// The code of a failure to reach, enter or run a file.
INT_PTR CodeOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENAMETOOLONG: return SE_ERR_FNF;
    case ENOTDIR:
    case ELOOP: return SE_ERR_PNF;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EROFS: return SE_ERR_ACCESSDENIED;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
    case EMFILE:
    case ENFILE: return SE_ERR_OOM;
    default: return ERROR_BAD_FORMAT;  // ENOEXEC, ELIBBAD, ...: not runnable here
  }
}

bool SameNoCase(const char* text, std::string_view word) { return text && EqualsNoCase(text, word); }

// ---- addresses

// The scheme of an address ("http", "mailto"), in lower case; empty when the text is none. A
// scheme has two characters at least, so a drive-letter name stays a path.
std::string SchemeOf(std::string_view text) {
  // "C:\x" has its colon at index 1 and yields no scheme. "notes:1.txt" yields "notes", which
  // ShellExecute matches to nothing and so still treats as a path.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other)) return {};
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return scheme;
}

bool IsWebScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto";
}

HINSTANCE OpenAddress(const std::string& text, const std::string& scheme) {
  const QUrl url(QString::fromUtf8(text.c_str()).trimmed(), QUrl::TolerantMode);
  // A mailto address has no host, so only the other schemes must name one; "http:" alone is
  // answered as not found.
  if (!url.isValid() || (scheme != "mailto" && url.host().isEmpty())) return Answer(SE_ERR_FNF);
  return Answer(OpenUrl(url.toString(QUrl::FullyEncoded).toUtf8().constData()) ? kStarted : SE_ERR_NOASSOC);
}

HINSTANCE OpenDocument(const std::string& path) {
  // Building the URL from a local path escapes characters such as # and %, which would otherwise
  // be read as a fragment or an escape.
  const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(path.c_str()));
  return Answer(OpenUrl(url.toString(QUrl::FullyEncoded).toUtf8().constData()) ? kStarted : SE_ERR_NOASSOC);
}

// ---- programs

enum class FileKind { Program, ForeignProgram, Document };

// What an executable file holds: a program of this system or a script, a program of another
// system, or data that only has the execute bits (files on some mounted disks do).
FileKind KindOfExecutable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileKind::Program;  // execute-only: the system decides
  unsigned char head[4] = {0, 0, 0, 0};
  ssize_t got;
  do {
    got = ::read(fd, head, sizeof head);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  // The byte count guards each test, so a one-byte or empty file, or one whose read fails, ends up
  // as a document.
  if (got >= 2 && head[0] == '#' && head[1] == '!') return FileKind::Program;
  if (got == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return FileKind::Program;
  if (got >= 2 && head[0] == 'M' && head[1] == 'Z') return FileKind::ForeignProgram;
  return FileKind::Document;
}

// What the started process tells through its pipe when it could not run the program.
struct StartReport {
  int stage = 0;  // 0: process, 1: entering the folder, 2: running the program
  int error = 0;  // errno, 0 when the program runs
};

// Runs in a forked copy of this process, hence _exit: exit would run the parent's exit handlers
// and flush its copied stdio buffers.
[[noreturn]] void ReportAndExit(int fd, int stage, int error) {
  const StartReport report{stage, error};
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &report, sizeof report);
  ::_exit(127);
}

// Starts the program in a new session, as a grandchild that this process does not wait for: the
// child forks it and ends at once. Between fork and exec only async-signal-safe calls run; the
// pipe (closed on exec) carries the errno of a failure back, or nothing when the program runs.
StartReport StartDetached(const std::string& program, const std::vector<CString>& args, const std::string& folder) {
  // Built before the fork because allocating is not async-signal-safe. The pointers borrow from
  // program and args, which outlive the call; the two extra slots hold the program name and the
  // closing null.
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const CString& a : args) argv.push_back(const_cast<char*>(a.GetString()));
  argv.push_back(nullptr);
  // Also asked before the fork. An unknown or unlimited maximum, or one above 65536, is capped to
  // keep the fallback loop below bounded.
  const long openMax = ::sysconf(_SC_OPEN_MAX);
  const int lastFd = static_cast<int>(openMax > 0 && openMax < 65536 ? openMax : 65536);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {0, errno};
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return {0, error};
  }
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    // Once the child exits, the program is an orphan that the system adopts and reaps. Not being
    // the session's leader, it also cannot gain a controlling terminal by opening one.
    const pid_t grandchild = ::fork();
    if (grandchild < 0) ReportAndExit(fds[1], 0, errno);
    if (grandchild > 0) ::_exit(0);
    // A blocked-signal mask and ignored signals survive exec, so without this reset the program
    // would inherit whatever the forking thread had set.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &byDefault, nullptr);
    }
    if (::chdir(folder.c_str()) != 0) ReportAndExit(fds[1], 1, errno);
#ifdef CLOSE_RANGE_CLOEXEC
    // Descriptors are marked rather than closed, because fds[1] must stay usable to report a
    // failing execve. The loop does the same one by one where close_range is unavailable or fails.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
#endif
    {
      for (int fd = 3; fd < lastFd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::execve(program.c_str(), argv.data(), environ);
    ReportAndExit(fds[1], 2, errno);
  }
  ::close(fds[1]);
  StartReport report;
  ssize_t got;
  // Blocks until a report or end of file arrives. End of file needs every write end gone: this
  // process closed its own above, the child's goes at its exit and the grandchild's at a
  // successful exec.
  do {
    got = ::read(fds[0], &report, sizeof report);
  } while (got < 0 && errno == EINTR);
  ::close(fds[0]);
  int status = 0;
  // Reaps the intermediate child, which would otherwise remain a zombie; it exits right after its
  // fork, so the wait is short.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  // End of file gives got == 0, and the default report with error 0 means started.
  if (got != static_cast<ssize_t>(sizeof report)) return {};
  return report;
}

HINSTANCE StartProgram(const std::string& program, const char* parameters, const std::string& folder) {
  const StartReport report = StartDetached(program, SplitCommandLine(parameters), folder);
  if (report.error == 0) return Answer(kStarted);
  // The stage matters because the same errno means different things: ENOENT on entering the folder
  // is SE_ERR_PNF, but on running the program it is SE_ERR_FNF.
  if (report.stage == 1) {
    return Answer(report.error == EACCES || report.error == EPERM ? SE_ERR_ACCESSDENIED : SE_ERR_PNF);
  }
  return Answer(CodeOfErrno(report.error));
}

// The folder the program starts in: lpDirectory resolved on disk. 0 when it is usable, else the
// failure's code.
INT_PTR ResolveFolder(const char* directory, std::string& folder) {
  ResolveExistingPath(FullPath(directory), folder);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_PNF;
  return S_ISDIR(st.st_mode) ? 0 : SE_ERR_PNF;
}

// The operations the desktop offers: "open" (or none) and, for folders, "explore".
enum class Operation { Open, Explore, Other };

Operation OperationOf(const char* operation) {
  if (!operation || !*operation || SameNoCase(operation, "open")) return Operation::Open;
  return SameNoCase(operation, "explore") ? Operation::Explore : Operation::Other;
}

// The name must not be empty, since its first character is read; ShellExecute checks this for both
// of its calls.
HINSTANCE OpenPath(Operation operation, const std::string& name, const char* parameters, const char* directory) {
  std::string folder;
  if (directory && *directory) {
    if (const INT_PTR failure = ResolveFolder(directory, folder)) return Answer(failure);
  }
  // The folder itself stays empty when no directory was given; the program branch below relies on
  // that to start in the file's own folder.
  const std::string base = folder.empty() ? GetCurrentDirectory() : folder;
  std::string path;
  const bool found =
      ResolveExistingPath(IsPathSeparator(name.front()) ? FullPath(name) : FullPath(PathAppend(base, name)), path);
  // Only a bare name reaches the PATH search: "tool" may be found there, "sub/tool" may not.
  if (!found && !HasDirectoryPart(name)) {
    const QString onPath = QStandardPaths::findExecutable(QString::fromUtf8(name.c_str()));
    if (!onPath.isEmpty()) path = onPath.toUtf8().constData();
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    // A missing file in an existing folder gives SE_ERR_FNF; if the folder is missing too,
    // SE_ERR_PNF.
    if (error == ENOENT) return Answer(DirectoryExists(FolderPart(path)) ? SE_ERR_FNF : SE_ERR_PNF);
    return Answer(CodeOfErrno(error));
  }
  if (S_ISDIR(st.st_mode)) return OpenDocument(path);
  // Devices, pipes and sockets are refused, as is "explore" on a file.
  if (!S_ISREG(st.st_mode) || operation != Operation::Open) return Answer(SE_ERR_NOASSOC);
  if (::access(path.c_str(), X_OK) == 0) {
    switch (KindOfExecutable(path)) {
      case FileKind::Program: {
        std::string programFolder = folder;
        if (programFolder.empty()) {
          programFolder = path;
          RemoveFileSpec(programFolder);
        }
        return StartProgram(path, parameters, programFolder);
      }
      case FileKind::ForeignProgram: return Answer(ERROR_BAD_FORMAT);
      // Leaves the switch for OpenDocument below, the same end as a file without execute
      // permission.
      case FileKind::Document: break;
    }
  }
  return OpenDocument(path);
}

}  // namespace

// The line -o "a b" "" gives three arguments: -o, then a b, then an empty one. inWord is kept
// apart from the word's text so that the empty pair still counts.
std::vector<CString> SplitCommandLine(const char* line) {
  std::vector<CString> out;
  if (!line) return out;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char* p = line; *p; ++p) {
    const char c = *p;
    // Tested before the plain quote, so an escaped quote never toggles grouping, even inside
    // quotes. Reading p[1] is at worst the closing NUL.
    if (c == '\\' && p[1] == '"') {
      word += '"';
      inWord = true;
      ++p;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (inWord) out.emplace_back(word.c_str());
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) out.emplace_back(word.c_str());
  return out;
}

bool OpenUrl(const char* url) {
  if (!url || !*url) return false;
  // Copied under the lock and called outside it, so an opener may itself call OpenUrl or
  // SetUrlOpener without deadlock, and a replacement does not destroy one that is running.
  std::function<bool(const std::string&)> opener;
  {
    std::lock_guard lk(OpenerLock());
    opener = Opener();
  }
  if (opener) return opener(url);
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const QUrl target = QUrl::fromUserInput(QString::fromUtf8(url));
  if (!app || !target.isValid()) return false;
  if (IsGuiThread()) return QDesktopServices::openUrl(target);
  // The lambda owns a copy of the URL because this call returns before it runs. The handler's own
  // answer is therefore lost, and true only means queued.
  QMetaObject::invokeMethod(
      app, [target] { QDesktopServices::openUrl(target); }, Qt::QueuedConnection);
  return true;
}

void SetUrlOpener(std::function<bool(const std::string& url)> opener) {
  std::lock_guard lk(OpenerLock());
  Opener() = std::move(opener);
}

}  // namespace orv

HINSTANCE ShellExecute(HWND /*hwnd*/, const char* lpOperation, const char* lpFile, const char* lpParameters,
                       const char* lpDirectory, int /*nShowCmd*/) {
  const orv::Operation operation = orv::OperationOf(lpOperation);
  if (operation == orv::Operation::Other) return orv::Answer(SE_ERR_NOASSOC);
  const std::string file = lpFile ? QString::fromUtf8(lpFile).trimmed().toUtf8().constData() : std::string();
  if (file.empty()) return orv::Answer(SE_ERR_FNF);
  const std::string scheme = orv::SchemeOf(file);
  if (orv::IsWebScheme(scheme)) {
    return operation == orv::Operation::Open ? orv::OpenAddress(file, scheme) : orv::Answer(SE_ERR_NOASSOC);
  }
  if (scheme == "file") {
    const QUrl url(QString::fromUtf8(file.c_str()));
    const std::string local = url.isLocalFile() ? url.toLocalFile().toUtf8().constData() : std::string();
    if (local.empty()) return orv::Answer(SE_ERR_FNF);
    return orv::OpenPath(operation, local, lpParameters, lpDirectory);
  }
  return orv::OpenPath(operation, file, lpParameters, lpDirectory);
}
