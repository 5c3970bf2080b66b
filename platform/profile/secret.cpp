/*
 * Seals short secrets with libsodium's secretbox under a per-user key file and opens them again.
 * ProtectSecret loads the key, or creates it if the file is missing, then encrypts and writes the
 * result as tagged hex. UnprotectSecret goes the other way but never creates a key, since a new
 * one could not open an old text. Both check SodiumReady before using the library, read the key
 * afresh on each call, and wipe it on return.
 */
#include "profile/secret.h"

#include "profile/config_dir.h"
#include "profile/registry.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr std::string_view kTag = "orv1:";
constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kMacBytes = crypto_secretbox_MACBYTES;
// These sizes are part of the stored format; a library with others would not read existing texts,
// so the build stops.
static_assert(kKeyBytes == 32 && kNonceBytes == 24 && kMacBytes == 16);

bool SodiumReady() {
  // sodium_init gives 0 on first success and 1 when already started, so both count. The static
  // runs it once, even with several threads, and a failure is remembered too.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Key bytes that are wiped when they go.
struct SecretKey {
  std::array<unsigned char, kKeyBytes> bytes{};
  SecretKey() = default;
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  // sodium_memzero is used because a plain memset before destruction may be optimized away.
  ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

// A byte buffer that is wiped when it goes (it holds secrets).
struct WipedBuffer {
  // Must not grow after construction: a reallocation would free the old bytes without wiping them.
  std::vector<unsigned char> bytes;
  explicit WipedBuffer(std::size_t size) : bytes(size + 1) {}  // never empty: never a null pointer
  ~WipedBuffer() { sodium_memzero(bytes.data(), bytes.size()); }
};

bool ReadExactly(int fd, unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // A read may return fewer bytes than asked for, so the loop continues from `done`. A signal
    // only repeats the call; end of file before `size` bytes is a failure.
    ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteExactly(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Only kMissing lets ProtectSecret create a key. kRefused ends the operation, which keeps an
// unsuitable file from being replaced.
enum class KeyState { kLoaded, kMissing, kRefused };

// Reads the key file, checking that it is this user's plain file with mode 0600 and 32 bytes.
KeyState ReadKey(const std::string& path, SecretKey& key) {
  // O_NOFOLLOW makes a symbolic link at this name fail to open, which counts as refused, not
  // missing.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return KeyState::kMissing;
    std::fprintf(stderr, "orvantis: the secret key %s cannot be opened (%s); it is not used\n", path.c_str(),
                 std::strerror(errno));
    return KeyState::kRefused;
  }
  struct stat st;
  const char* problem = nullptr;
  // Examines the open descriptor, not the path, so the checks and the read concern the same file
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    problem = "cannot be examined";
  } else if (!S_ISREG(st.st_mode)) {
    problem = "is not a plain file";
  } else if (st.st_uid != ::geteuid()) {
    problem = "belongs to another user";
  } else if ((st.st_mode & 07777) != 0600) {
    // The mode must match exactly, special bits included: 0640 is refused, and so is 0400.
    problem = "may be read or written by others (its mode must be 0600)";
  } else if (st.st_size != static_cast<off_t>(kKeyBytes)) {
    problem = "does not have the size of a key";
  } else if (!ReadExactly(fd, key.bytes.data(), kKeyBytes)) {
    problem = "cannot be read";
  }
  ::close(fd);
  if (problem) {
    std::fprintf(stderr, "orvantis: the secret key %s %s; it is not used\n", path.c_str(), problem);
    return KeyState::kRefused;
  }
  return KeyState::kLoaded;
}

// Makes a new key file without ever replacing one: the key is written to a private temporary file
// which is then linked to the final name, and linking fails when another process got there first.
KeyState CreateKey(const std::string& folder, const std::string& path, SecretKey& key) {
  randombytes_buf(key.bytes.data(), key.bytes.size());
  std::array<unsigned char, 8> salt;
  randombytes_buf(salt.data(), salt.size());
  char saltHex[sizeof salt * 2 + 1];
  sodium_bin2hex(saltHex, sizeof saltHex, salt.data(), salt.size());
  // The temporary file lies in the same folder because a hard link cannot cross file systems. Its
  // 8 random bytes become 16 hex digits, so processes do not collide on the name.
  std::string temp = folder + ".secret.key." + saltHex;

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "orvantis: cannot create the secret key in %s: %s\n", folder.c_str(), std::strerror(errno));
    return KeyState::kRefused;
  }
  // The umask can take bits away from the mode given to open, and ReadKey accepts only 0600, so it
  // is set again. Writing and syncing come before the link, so the final name never shows a
  // partial key.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteExactly(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
  // The close stands first so that it runs even after an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  int linked = ok ? ::link(temp.c_str(), path.c_str()) : -1;
  // Saved at once because unlink may change errno.
  int linkError = errno;
  ::unlink(temp.c_str());
  if (linked == 0) {
    // Syncing the folder makes the new name itself last through a crash; failure here is ignored,
    // as the key is already in place.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return KeyState::kLoaded;
  }
  // Reading replaces the bytes drawn above with the winner's key, so both processes seal with the
  // same one.
  if (ok && linkError == EEXIST) return ReadKey(path, key);  // another process made it just now
  std::fprintf(stderr, "orvantis: cannot create the secret key %s: %s\n", path.c_str(),
               std::strerror(ok ? linkError : errno));
  return KeyState::kRefused;
}

bool HexToBytes(std::string_view hex, std::vector<unsigned char>& out) {
  if (hex.size() % 2 != 0) return false;
  out.resize(hex.size() / 2);
  if (out.empty()) return true;
  std::size_t written = 0;
  const char* end = nullptr;
  // No separators are allowed, and sodium_hex2bin stops at the first character that is not hex, so
  // `end` must have reached the end of the text.
  return sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &written, &end) == 0 &&
         written == out.size() && end == hex.data() + hex.size();
}

}  // namespace

std::string ProtectSecret(std::string_view plain) {
  if (!SodiumReady()) {
    std::fprintf(stderr, "orvantis: the cryptography library cannot start; the secret is not stored\n");
    return {};
  }
  std::string folder = detail::MakeConfigDirectory();
  if (folder.empty()) return {};
  std::string path = folder + "secret.key";
  SecretKey key;
  KeyState state = ReadKey(path, key);
  if (state == KeyState::kMissing) state = CreateKey(folder, path, key);
  if (state != KeyState::kLoaded) return {};

  // Laid out as nonce, tag, then encrypted bytes. An 8-byte secret gives 24 + 16 + 8 = 48 bytes,
  // hence 96 hex digits and 101 characters with the prefix.
  std::vector<unsigned char> sealed(kNonceBytes + kMacBytes + plain.size());
  randombytes_buf(sealed.data(), kNonceBytes);
  // An empty string_view may hold a null pointer; this byte gives the library a valid address to
  // go with length 0.
  static const unsigned char kNothing = 0;
  const auto* message = plain.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(plain.data());
  crypto_secretbox_easy(sealed.data() + kNonceBytes, message, plain.size(), sealed.data(), key.bytes.data());
  std::string text(kTag);
  std::size_t at = text.size();
  text.resize(at + sealed.size() * 2 + 1);
  sodium_bin2hex(text.data() + at, sealed.size() * 2 + 1, sealed.data(), sealed.size());
  text.pop_back();  // the NUL sodium_bin2hex writes
  return text;
}

std::optional<std::string> UnprotectSecret(std::string_view protectedText) {
  if (!IsProtectedSecretText(protectedText) || !SodiumReady()) return std::nullopt;
  std::vector<unsigned char> sealed;
  // The minimum of 40 bytes (80 hex digits) is an empty secret. It also keeps the subtractions
  // below from wrapping around.
  if (!HexToBytes(protectedText.substr(kTag.size()), sealed) || sealed.size() < kNonceBytes + kMacBytes) {
    return std::nullopt;
  }
  SecretKey key;
  if (ReadKey(ConfigDirectory() + "secret.key", key) != KeyState::kLoaded) return std::nullopt;

  std::size_t boxSize = sealed.size() - kNonceBytes;
  WipedBuffer plain(boxSize - kMacBytes);
  // The tag is verified as part of opening, so a wrong key or a changed byte gives a nonzero
  // result and no text.
  if (crypto_secretbox_open_easy(plain.bytes.data(), sealed.data() + kNonceBytes, boxSize, sealed.data(),
                                 key.bytes.data()) != 0) {
    return std::nullopt;
  }
  // The length leaves out the spare byte WipedBuffer adds.
  return std::string(reinterpret_cast<const char*>(plain.bytes.data()), boxSize - kMacBytes);
}

// substr shortens to what is there, so a text shorter than the tag simply compares unequal.
bool IsProtectedSecretText(std::string_view text) { return text.substr(0, kTag.size()) == kTag; }

}  // namespace orv
