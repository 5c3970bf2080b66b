// The chat server program's command line.
#pragma once

#include "kovchat/servidor.h"

#include <string>
#include <vector>

namespace orv::kovchat {

inline constexpr const char* kUso = "uso: kovchat [--direccion DIRECCION] [--puerto N]";

// Reads the arguments (argv without the program's name) into `opciones`: `--direccion` (an IPv4
// or IPv6 address) and `--puerto` (0 to 65535; 0 takes a free port). False with the reason for
// anything else; `opciones` keeps its values for what was not given.
bool LeerArgumentos(const std::vector<std::string>& argumentos, Opciones* opciones, std::string* error);

}  // namespace orv::kovchat
