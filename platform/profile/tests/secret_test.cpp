/*
 * Tests how secrets are sealed into text and opened again with a key file kept in the
 * configuration folder. ProtectSecret creates that key when there is none and returns an empty
 * string on failure; UnprotectSecret returns no value when the text or the key is not right. Both
 * work on the folder in force at the time of the call, which lets one test switch between two
 * roots. The last test forks processes that race to create the key.
 */
#include "profile/secret.h"

#include "config_folder.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using orv::ProtectSecret;
using orv::UnprotectSecret;
using orv::test::ReadWholeFile;

class SecretTest : public orv::test::ConfigFolderTest {
 protected:
  // No separator is added, so Folder() has to end with one.
  std::string KeyPath() const { return Folder() + "secret.key"; }
};

TEST_F(SecretTest, RoundTrip) {
  // The samples cover an empty secret, UTF-8 text, raw bytes and a long run. The explicit length 4
  // keeps the bytes after the embedded NUL, where a plain literal would stop.
  const std::string secrets[] = {"", "clave", "contraseña ñÑ €", std::string("a\0b\xff", 4), std::string(300, 'x')};
  for (const std::string& plain : secrets) {
    std::string sealed = ProtectSecret(plain);
    ASSERT_FALSE(sealed.empty());
    // Text: the tag, then lowercase hex of nonce (24), tag (16) and the secret's bytes.
    EXPECT_EQ(sealed.rfind("orv1:", 0), 0u);
    // For "clave" this is 5 + 2 * (24 + 16 + 5) = 95 characters; the empty secret gives 85.
    EXPECT_EQ(sealed.size(), 5 + 2 * (24 + 16 + plain.size()));
    EXPECT_EQ(sealed.find_first_not_of("0123456789abcdef", 5), std::string::npos);
    EXPECT_TRUE(orv::IsProtectedSecretText(sealed));
    // An empty string is found at position 0 of any text, so the empty secret searches for a byte
    // that the sealed text cannot contain.
    EXPECT_EQ(sealed.find(plain.empty() ? "\x01" : plain), std::string::npos);
    auto opened = UnprotectSecret(sealed);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, plain);
  }
  // A fresh nonce every time.
  EXPECT_NE(ProtectSecret("clave"), ProtectSecret("clave"));
}

TEST_F(SecretTest, KeyFileIsPrivate) {
  ASSERT_FALSE(ProtectSecret("clave").empty());
  struct stat st;
  ASSERT_EQ(::stat(KeyPath().c_str(), &st), 0);
  // The mask 07777 also covers the set-id and sticky bits, so those must be clear too.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Only the key is left in the folder: no temporary file behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "secret.key");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(SecretTest, ChangedOrForeignTextDoesNotOpen) {
  std::string sealed = ProtectSecret("clave");
  ASSERT_FALSE(sealed.empty());
  // One changed hex digit anywhere: in the nonce, the tag or the sealed bytes.
  for (std::size_t at : {std::size_t{5}, std::size_t{5 + 48 + 3}, sealed.size() - 1}) {
    std::string changed = sealed;
    // The replacement is another valid hex digit, so the text keeps its form and length and has to
    // be rejected by its content.
    changed[at] = changed[at] == '0' ? '1' : '0';
    EXPECT_FALSE(UnprotectSecret(changed).has_value()) << at;
  }
  // The 80 z's have the length of a sealed empty secret, 2 * (24 + 16), which leaves the bad
  // digits as the reason to refuse.
  const std::string notSecrets[] = {
      "",
      "clave",                                   // a plain value
      "orv1:",                                   // nothing inside
      sealed.substr(0, sealed.size() - 2),       // cut
      sealed + "00",                             // lengthened
      sealed.substr(0, sealed.size() - 1),       // odd number of digits
      "orv1:" + std::string(80, 'z'),            // not hex
      "orv2:" + sealed.substr(5),                // another version
      "ORV1:" + sealed.substr(5),
  };
  for (const std::string& text : notSecrets) EXPECT_FALSE(UnprotectSecret(text).has_value()) << text;
  EXPECT_FALSE(orv::IsProtectedSecretText("clave"));
}

TEST_F(SecretTest, AnotherUserCannotOpen) {
  std::string mine = ProtectSecret("clave");
  ASSERT_FALSE(mine.empty());
  std::string otherRoot = orv::test::MakeTempFolder();
  orv::SetConfigRootForTest(otherRoot);
  EXPECT_FALSE(UnprotectSecret(mine).has_value());  // no key at all there
  std::string theirs = ProtectSecret("otra");
  ASSERT_FALSE(theirs.empty());
  EXPECT_FALSE(UnprotectSecret(mine).has_value());  // a key, but another one
  EXPECT_EQ(UnprotectSecret(theirs), "otra");
  // Going back to the first root brings its key into use again, so the two results swap.
  orv::SetConfigRootForTest(Root());
  EXPECT_EQ(UnprotectSecret(mine), "clave");
  EXPECT_FALSE(UnprotectSecret(theirs).has_value());
  std::filesystem::remove_all(otherRoot);
}

TEST_F(SecretTest, UnsafeKeyFileIsRefusedAndKept) {
  std::string sealed = ProtectSecret("clave");
  ASSERT_FALSE(sealed.empty());
  std::string key = ReadWholeFile(KeyPath());

  ASSERT_EQ(::chmod(KeyPath().c_str(), 0644), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(UnprotectSecret(sealed).has_value());
  EXPECT_EQ(ProtectSecret("clave"), "");
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("0600"), std::string::npos) << message;
  // The diagnostic may name the required mode but must not contain the secret.
  EXPECT_EQ(message.find("clave"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(KeyPath()), key);  // never replaced

  // A key of the wrong size.
  ASSERT_EQ(::chmod(KeyPath().c_str(), 0600), 0);
  // The mode is back to 0600 first, so the size, 33 bytes instead of 32, is the one thing wrong.
  orv::test::WriteWholeFile(KeyPath(), key + "x");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(UnprotectSecret(sealed).has_value());
  EXPECT_EQ(ProtectSecret("clave"), "");
  testing::internal::GetCapturedStderr();

  // The right file again.
  orv::test::WriteWholeFile(KeyPath(), key);
  EXPECT_EQ(UnprotectSecret(sealed), "clave");
}

// The parent seals nothing before forking, so no key exists yet and both children may try to
// create it. If each kept its own, the parent could not open both texts with the one key left on
// disk.
TEST_F(SecretTest, ProcessesStartingTogetherShareOneKey) {
  int results[2][2];
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(::pipe(results[i]), 0);
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      std::string sealed = ProtectSecret("compartida");
      bool ok = !sealed.empty() && ::write(results[i][1], sealed.data(), sealed.size()) ==
                                        static_cast<ssize_t>(sealed.size());
      ::_exit(ok ? 0 : 1);
    }
    ::close(results[i][1]);
  }
  for (int i = 0; i < 2; ++i) {
    int status = 0;
    // Waiting before reading cannot block here: the sealed text is 5 + 2 * (24 + 16 + 10) = 105
    // bytes, which fits in the pipe's buffer and in the 200-byte string below.
    ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string sealed(200, '\0');
    ssize_t n = ::read(results[i][0], sealed.data(), sealed.size());
    ::close(results[i][0]);
    ASSERT_GT(n, 0);
    sealed.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(UnprotectSecret(sealed), "compartida");
  }
}

}  // namespace
