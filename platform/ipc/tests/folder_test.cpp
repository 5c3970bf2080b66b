/*
 * Checks which default folder is chosen, which folders are accepted or refused, and how socket
 * addresses are built, using real directories and environment variables. Two scope guards undo the
 * changes, also when an assertion leaves a test early. The environment belongs to the whole
 * process, so these tests count on not running at the same time as others that read it.
 */
#include "ipc/folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::ipc {
namespace {

namespace fs = std::filesystem;

class EnvVar {
public:
  EnvVar(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }

private:
  // The pointer is kept, not the text, so the name must outlive the guard; the tests pass
  // literals.
  const char* m_name;
  // Empty when the variable was not set, which differs from set to an empty string: the first is
  // unset again, the second restored.
  std::optional<std::string> m_old;
};

class Scratch {
public:
  Scratch() {
    std::string p = (fs::temp_directory_path() / "orv-folder-XXXXXX").string();
    if (::mkdtemp(p.data())) path = p;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

TEST(BusFolder, DefaultFollowsTheRuntimeFolderOrTheTemporaryOne) {
  const std::string uid = std::to_string(::geteuid());
  {
    EnvVar runtime("XDG_RUNTIME_DIR", "/run/user/1000/");
    // The '/' at the end of the variable must not be doubled in the result.
    EXPECT_EQ(DefaultBusFolder(), "/run/user/1000/orvantis-bus");
  }
  {
    EnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    EnvVar tmp("TMPDIR", nullptr);
    EXPECT_EQ(DefaultBusFolder(), "/tmp/orvantis-bus-" + uid);
  }
  {
    EnvVar runtime("XDG_RUNTIME_DIR", "relativa");  // not absolute: ignored
    EnvVar tmp("TMPDIR", "/var/tmp/");
    EXPECT_EQ(DefaultBusFolder(), "/var/tmp/orvantis-bus-" + uid);
  }
}

TEST(BusFolder, CreatesItsFolderPrivate) {
  Scratch s;
  const std::string folder = s.path + "/bus";
  std::string error;
  const int fd = OpenBusFolder(folder, &error);
  ASSERT_GE(fd, 0) << error;
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Opening it again accepts it.
  const int again = OpenBusFolder(folder + "/", &error);
  EXPECT_GE(again, 0) << error;
  ::close(again);
}

TEST(BusFolder, RefusesAFolderItDoesNotOwnAlone) {
  Scratch s;
  const std::string open = s.path + "/abierta";
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  // mkdir's mode is reduced by the umask, so chmod sets the wanted bits whatever the umask is.
  ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
  const std::string group = s.path + "/grupo";
  ASSERT_EQ(::mkdir(group.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(group.c_str(), 0770), 0);
  const std::string link = s.path + "/enlace";
  const std::string target = s.path + "/destino";
  // The target would be accepted by itself, so the link is the only reason to refuse.
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const std::string file = s.path + "/archivo";
  { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }

  for (const std::string& bad : {open, group, link, file, std::string("relativa/bus")}) {
    std::string error;
    EXPECT_EQ(OpenBusFolder(bad, &error), -1) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }

  // Only root can give a folder away with chown. Its mode stays 0700, so the owner is the only
  // thing wrong with it.
  if (::geteuid() == 0) {
    // A folder that another user prepared for us is never used.
    const std::string foreign = s.path + "/ajena";
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_EQ(OpenBusFolder(foreign, &error), -1);
    EXPECT_NE(error.find("otro usuario"), std::string::npos) << error;
  }
}

TEST(BusFolder, SocketAddressesAlwaysFit) {
  sockaddr_un addr{};
  socklen_t len = 0;
  const std::string name = "0123456789abcdef.sock";
  ASSERT_TRUE(MakeSocketAddress("/run/user/1000/orvantis-bus", 7, name, addr, len));
  EXPECT_STREQ(addr.sun_path, "/run/user/1000/orvantis-bus/0123456789abcdef.sock");
  // The length covers the family field, the path and its final zero.
  EXPECT_EQ(len, socklen_t(offsetof(sockaddr_un, sun_path) + std::strlen(addr.sun_path) + 1));

  // One byte short of the limit still goes by its path; longer ones through the open folder.
  const std::size_t room = sizeof addr.sun_path - 1 - name.size() - 1;
  const std::string fits = "/" + std::string(room - 1, 'a');
  ASSERT_TRUE(MakeSocketAddress(fits, 7, name, addr, len));
  EXPECT_EQ(std::string(addr.sun_path), fits + "/" + name);
  const std::string deep = "/" + std::string(room, 'a');
  ASSERT_TRUE(MakeSocketAddress(deep, 7, name, addr, len));
  EXPECT_STREQ(addr.sun_path, "/proc/self/fd/7/0123456789abcdef.sock");
}

}  // namespace
}  // namespace orv::ipc
