// The user's configuration folder, shared by the registry store and the secret key (internal).
#pragma once

#include <string>

namespace orv::detail {

// orv::ConfigDirectory(), created with mode 0700 when missing (the folders above it with the usual
// mode). Empty, after a message on stderr, when it cannot be made.
std::string MakeConfigDirectory();

// Called by SetConfigRootForTest: the registry store forgets what it read.
void ForgetRegistryStore();

}  // namespace orv::detail
