// Protected secrets: a secret (the stored password of the information service) is kept in the
// profile only encrypted for the current user.
//
// The key is 32 random bytes in "<config>/secret.key" (orv::ConfigDirectory()), created on first
// use with mode 0600. A key file that is not a plain file of this user with mode 0600 and exactly
// 32 bytes is refused (with a message on stderr) and never replaced.
//
// The protected form is text, so it fits a profile string: "orv1:" followed by lowercase hex of
// the 24-byte nonce and the sealed secret (XSalsa20-Poly1305, 16-byte tag + the secret's bytes).
// A fresh nonce is drawn for every call, so protecting the same secret twice gives two texts.
//
// Nothing here ever writes a secret, protected or not, to any log.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The protected form of `plain`; empty (after a message on stderr) when no key can be had.
std::string ProtectSecret(std::string_view plain);

// The secret inside a protected text. std::nullopt for anything that does not open with this
// user's key: another user's text, a changed or cut text, or text that is not of the protected
// form at all. Such a value must be taken as absent, never used as the secret.
std::optional<std::string> UnprotectSecret(std::string_view protectedText);

// True when `text` has the form ProtectSecret writes (its tag), whether or not it opens. Lets a
// reader tell a value written by ProtectSecret from a plain value stored by other means.
bool IsProtectedSecretText(std::string_view text);

}  // namespace orv
