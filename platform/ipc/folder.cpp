/*
 * Chooses the bus folder's path, opens it as a checked directory descriptor and builds Unix socket
 * addresses for names inside it. OpenBusFolder hands the caller a descriptor to close, or -1 with
 * the reason in error. MakeSocketAddress may route an address through that descriptor, so it must
 * stay open while such an address is in use.
 */
#include "ipc/folder.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::ipc {
namespace {

std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string DefaultBusFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return Trimmed(runtime) + "/orvantis-bus";
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && tmp[0] == '/') ? Trimmed(tmp) : std::string("/tmp");
  // With TMPDIR set to "/", user 1000 gets /orvantis-bus-1000 rather than a path with a doubled
  // slash.
  if (base == "/") base.clear();
  return base + "/orvantis-bus-" + std::to_string(::geteuid());
}

int OpenBusFolder(const std::string& folderIn, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return -1;
  };
  const std::string folder = Trimmed(folderIn);
  if (folder.empty() || folder[0] != '/') return fail("la carpeta del bus debe ser una ruta absoluta: " + folder);
  // An existing entry passes here whatever it is; the checks below, made on the opened descriptor,
  // decide.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail("no se pudo crear la carpeta del bus " + folder + ": " + std::strerror(errno));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail("no se pudo abrir la carpeta del bus " + folder + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail("la carpeta del bus no es una carpeta: " + folder);
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    return fail("la carpeta del bus pertenece a otro usuario: " + folder);
  }
  // Mode 0750 fails the first test (0750 & 077 is 050), 0500 the second.
  if ((st.st_mode & 077) != 0 || (st.st_mode & 0700) != 0700) {
    ::close(fd);
    return fail("la carpeta del bus debe tener modo 0700: " + folder);
  }
  return fd;
}

bool MakeSocketAddress(const std::string& folder, int folderFd, const std::string& name, sockaddr_un& addr,
                       socklen_t& len) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::string path = Trimmed(folder) + "/" + name;
  // The >= keeps one byte for the terminating zero, which the memset supplies and len counts.
  if (path.size() >= sizeof addr.sun_path) path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  len = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

}  // namespace orv::ipc
