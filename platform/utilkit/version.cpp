/*
 * Gives the running program's compiled-in version and finds the version of other program files.
 * CVersionApp gathers its texts once, at construction. GetStringFileVersion answers from the build
 * macros when the path is the running program itself; otherwise it scans the file in chunks for
 * the mark that kVersionMark lays down.
 */
#include "utilkit/version.h"

#include "base/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifndef ORV_VERSION_MAJOR
#error "the build gives the version numbers (platform/utilkit/CMakeLists.txt)"
#endif

// Two steps are needed because # does not expand its argument: ORV_STR2 alone would give the
// macro's name, not its number.
#define ORV_STR2(x) #x
#define ORV_STR(x) ORV_STR2(x)
#define ORV_DOTTED_VERSION \
  ORV_STR(ORV_VERSION_MAJOR) "." ORV_STR(ORV_VERSION_MINOR) "." ORV_STR(ORV_VERSION_PATCH) "." ORV_STR(ORV_VERSION_BUILD)

namespace {

// The version mark: a fixed prefix, the dotted version, a NUL. It stays in the file even though
// nothing reads it at run time, so that GetStringFileVersion can find it from another process.
constexpr std::string_view kMarkPrefix = "\x7F" "ORV-FILE-VERSION:";
// The prefix must match kMarkPrefix byte for byte, and the array's closing NUL is what ends the
// version in FindVersionMark.
[[gnu::used]] const char kVersionMark[] = "\x7F" "ORV-FILE-VERSION:" ORV_DOTTED_VERSION;

constexpr const char* kProductName = "Orvantis";

CString CommaVersion() {
  CString text;
  text.Format("%d,%d,%d,%d", ORV_VERSION_MAJOR, ORV_VERSION_MINOR, ORV_VERSION_PATCH, ORV_VERSION_BUILD);
  return text;
}

std::string ProgramFile() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no NUL and cuts long paths silently, so a full buffer counts as a cut path and
  // gives an empty text.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

bool IsVersionText(std::string_view text) {
  if (text.empty() || text.size() > 47) return false;
  int dots = 0;
  bool digitBefore = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digitBefore = true;
    } else if (c == '.' && digitBefore) {
      ++dots;
      // Reset so that each dot needs a digit before it: "1..2.3" and "1.2.3." both fail.
      digitBefore = false;
    } else {
      return false;
    }
  }
  return digitBefore && dots == 3;
}

// Looks for a version mark in the file's bytes; at most the first 1 GiB is read.
std::string FindVersionMark(int fd) {
  constexpr std::size_t kChunk = 1 << 20;
  constexpr std::size_t kLimit = std::size_t(1) << 30;
  constexpr std::size_t kTail = 64;  // room for a mark cut by a chunk boundary
  // Sized so that a full chunk can still be read behind the kept tail.
  std::vector<char> buffer(kChunk + kTail + kMarkPrefix.size());
  std::size_t kept = 0;
  std::size_t total = 0;
  while (total < kLimit) {
    const ssize_t n = ::read(fd, buffer.data() + kept, buffer.size() - kept);
    if (n < 0) return {};
    const std::size_t size = kept + static_cast<std::size_t>(n);
    const std::string_view view(buffer.data(), size);
    std::size_t at = 0;
    while ((at = view.find(kMarkPrefix, at)) != std::string_view::npos) {
      const std::size_t start = at + kMarkPrefix.size();
      const std::size_t end = view.find('\0', start);
      if (end == std::string_view::npos) break;  // may continue in the next chunk
      const std::string_view version = view.substr(start, end - start);
      if (IsVersionText(version)) return std::string(version);
      // The bare prefix literal may also be in the file with a NUL right behind it; its empty
      // version is rejected and the search goes on.
      at = start;
    }
    if (n == 0) return {};
    total += static_cast<std::size_t>(n);
    // The tail is 64 + 18 = 82 bytes, while the longest accepted mark takes 18 + 47 + 1 = 66, so a
    // mark cut by the chunk's end is kept whole up to the cut. Raising the limit in IsVersionText
    // means checking this sum.
    kept = std::min(size, kTail + kMarkPrefix.size());
    std::memmove(buffer.data(), buffer.data() + size - kept, kept);
  }
  return {};
}

}  // namespace

namespace orv {

VersionNumbers ProgramVersion() {
  return {ORV_VERSION_MAJOR, ORV_VERSION_MINOR, ORV_VERSION_PATCH, ORV_VERSION_BUILD};
}

}  // namespace orv

CVersionApp::CVersionApp()
    : m_version(CommaVersion()),
      m_productVersion(CommaVersion()),
      m_productName(kProductName),
      m_copyright(ORV_COPYRIGHT_TEXT),
      m_filepath(ProgramFile()) {}

CString GetStringFileVersion(LPCTSTR file) {
  if (!file || !*file) return CString();
  const std::string path = orv::ResolvePath(file);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CString();
  struct stat st {};
  struct stat self {};
  std::string version;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Device and inode together identify the file, so the running program is recognised through a
    // symbolic or hard link too.
    if (::stat("/proc/self/exe", &self) == 0 && self.st_dev == st.st_dev && self.st_ino == st.st_ino)
      version = ORV_DOTTED_VERSION;
    else
      version = FindVersionMark(fd);
  }
  ::close(fd);
  return CString(std::move(version));
}
