/*
 * Puts temporary names together from folder, prefix and number, and claims one on disk when the
 * caller leaves the number open. NameFor is the one place where a name is formed; MakeTempFileName
 * feeds it numbers from a process-wide counter until an exclusive create succeeds. The global
 * functions at the end adapt this to Win32 signatures: they accept a null prefix, and the buffer
 * variants check the size before they copy.
 */
#include "base/tempname.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv {

namespace {

// At most the first three characters of the prefix (UTF-8 characters, not bytes).
std::string_view CutPrefix(std::string_view prefix) {
  std::size_t pos = 0;
  for (int chars = 0; chars < 3 && pos < prefix.size(); ++chars) {
    // Steps over one lead byte, then the loop below over its continuation bytes (10xxxxxx), so a
    // character is never split: "ñandú" gives "ñan", four bytes.
    ++pos;
    while (pos < prefix.size() && (static_cast<unsigned char>(prefix[pos]) & 0xC0) == 0x80) ++pos;
  }
  return prefix.substr(0, pos);
}

std::string FolderWithSeparator(PathArg folder) {
  // With no folder there is no separator either, so the name is relative to the working directory
  // instead of starting at the root.
  if (std::string_view(folder).empty()) return {};
  std::string out = ResolvePath(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

std::string NameFor(const std::string& folder, std::string_view prefix, UINT number) {
  char hex[8];
  // The mask keeps the number to four digits, which fits `hex` with its NUL: 0x12345 gives "2345".
  std::snprintf(hex, sizeof hex, "%X", number & 0xFFFFu);
  std::string name = folder;
  name += CutPrefix(prefix);
  name += hex;
  name += ".tmp";
  return name;
}

// The next number to try: one counter for the process, started from the clock, never 0.
UINT NextCandidate() {
  static std::atomic<UINT> next{[] {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<UINT>(ticks ^ (ticks >> 16) ^ ::getpid());
  }()};
  for (;;) {
    // After 0xFFFF the masked value is 0, which is skipped, so the next number is 1. The atomic
    // add gives concurrent threads different counter values.
    const UINT n = next.fetch_add(1, std::memory_order_relaxed) & 0xFFFFu;
    if (n != 0) return n;
  }
}

}  // namespace

std::string TempFileNameFor(PathArg folder, std::string_view prefix, UINT number) {
  return NameFor(FolderWithSeparator(folder), prefix, number);
}

UINT MakeTempFileName(PathArg folder, std::string_view prefix, UINT unique, std::string& out) {
  out.clear();
  const std::string dir = FolderWithSeparator(folder);
  if (unique != 0) {
    out = NameFor(dir, prefix, unique);
    return unique;
  }
  for (UINT attempt = 0; attempt < 0xFFFFu; ++attempt) {
    const UINT number = NextCandidate();
    std::string name = NameFor(dir, prefix, number);
    // O_EXCL makes the test for existence and the creation one step; a separate check would let
    // another process take the name in between.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      out = std::move(name);
      return number;
    }
    // Only a taken name is worth another number. Other errors, such as a missing folder, end the
    // search at once with errno as open() set it.
    if (errno != EEXIST) return 0;
  }
  errno = EEXIST;  // every number of the prefix is taken
  return 0;
}

std::string GetTempPath() {
  std::string folder = "/tmp/";
  if (const char* env = std::getenv("TMPDIR"); env && *env == '/') {
    struct stat st;
    if (::stat(env, &st) == 0 && S_ISDIR(st.st_mode)) {
      folder = env;
      if (folder.back() != '/') folder += '/';
    }
  }
  return folder;
}

}  // namespace orv

UINT GetTempFileName(LPCTSTR folder, LPCTSTR prefix, UINT unique, LPTSTR out) {
  if (!out) {
    errno = EINVAL;
    return 0;
  }
  out[0] = '\0';
  const std::string_view prefixText = prefix ? std::string_view(prefix) : std::string_view();
  // The length is known before anything is created: only the number's digits vary (at most 4).
  const std::string longest = orv::TempFileNameFor(folder, prefixText, 0xFFFF);
  // Measured with four digits, so a name may be refused although a shorter number would have
  // fitted.
  if (longest.size() + 1 > MAX_PATH) {
    errno = ENAMETOOLONG;
    return 0;
  }
  std::string name;
  const UINT number = orv::MakeTempFileName(folder, prefixText, unique, name);
  if (number == 0 && unique == 0) return 0;
  std::memcpy(out, name.c_str(), name.size() + 1);
  return number;
}

UINT GetTempFileName(LPCTSTR folder, LPCTSTR prefix, UINT unique, CString& out) {
  std::string name;
  const UINT number = orv::MakeTempFileName(folder, prefix ? std::string_view(prefix) : std::string_view(), unique, name);
  out = std::move(name);
  return number;
}

DWORD GetTempPath(DWORD bufferLength, LPTSTR buffer) {
  const std::string folder = orv::GetTempPath();
  // Success returns the length without the NUL, failure the size with it: for "/tmp/" a buffer of
  // 6 returns 5 and a buffer of 5 returns 6. A result below `bufferLength` therefore means the
  // folder was written.
  if (!buffer || folder.size() + 1 > bufferLength) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}
