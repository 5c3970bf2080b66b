// The bus folder: where endpoints keep their sockets and records.
//
// The folder belongs to the user alone. DefaultBusFolder() is "$XDG_RUNTIME_DIR/orvantis-bus" when
// XDG_RUNTIME_DIR names an absolute folder, otherwise "<temp>/orvantis-bus-<uid>" under the
// system's temporary folder ($TMPDIR, else /tmp). OpenBusFolder creates the last component with
// mode 0700 when it is missing and then refuses a folder that is a symbolic link, is not a folder,
// belongs to another user or lets the group or others in: a folder someone else prepared is never
// used, so no message, and no login record carried by one, reaches another user.
//
// Socket paths. A Unix socket address holds at most 107 bytes of path. When "<folder>/<name>"
// fits it is used as it is; otherwise the socket is reached through the open folder descriptor as
// "/proc/self/fd/<fd>/<name>", which always fits, so any depth of runtime folder works.
#pragma once

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace orv::ipc {

// The folder the bus of this user uses by default (see above), without a trailing '/'.
std::string DefaultBusFolder();

// Creates (when missing, mode 0700) and checks the folder; returns an open descriptor of it
// (O_DIRECTORY, close-on-exec) or -1 with a clear reason in error.
int OpenBusFolder(const std::string& folder, std::string* error);

// Fills addr for the socket name inside the folder (see above). False only when even the
// descriptor form does not fit, which cannot happen for the names the bus makes.
bool MakeSocketAddress(const std::string& folder, int folderFd, const std::string& name, sockaddr_un& addr,
                       socklen_t& len);

}  // namespace orv::ipc
