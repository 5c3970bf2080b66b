// The text form of the registry store ("registry.txt").
//
//   ORVREG 1
//   [HKEY_CURRENT_USER\Software\Kov\Orvantis 2.0\Inicio]
//   "CargarServidor"=dword:00000001
//   "NombrePlantilla"=sz:"C:\\Plantillas\\a.lpl"
//   @=sz:"valor por defecto"
//   [HKEY_CURRENT_USER\Software\Kov\Orvantis 2.0\Graficos\Objects\OG_GanFibVel\Retrocesos\Predeterminados]
//   "Arcs"=binary:0000000000005940...
//   "Raro"=hex(11):0100000000000000
//
// - The first line names the format and its version: "ORVREG 1".
// - A line "[<hive>\<name>\<name>...]" starts a key; the values after it belong to it. Every key of
//   the tree has its line (a key without values too), written depth first, subkeys in their sorted
//   order, hives in the order HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE. A hive line
//   appears only when the hive itself holds values. In a key line, the bytes below 0x20, 0x7F, '%'
//   and bytes that are not valid UTF-8 are written "%HH" (two hex digits); ']' needs no escape since
//   the name runs to the last ']' of the line, and '\' never occurs inside a name.
// - A value line is "<name>=<type>:<data>", the name "@" for the default value or a quoted text.
//   Types and their data:
//     sz, expand_sz, multi_sz   a quoted text (the bytes of the value, without the final NUL of
//                               sz and expand_sz)
//     dword                     8 hex digits: the number (4 bytes little-endian in the value)
//     binary                    the bytes in hex, two digits each, nothing between them
//     hex(<n>)                  any other type number n (or a dword that is not 4 bytes long),
//                               the bytes in hex
//   A quoted text is written between '"' with the escapes \\ \" \n \r \t and \xHH for every other
//   byte below 0x20, 0x7F and bytes that are not valid UTF-8; other characters as they are.
// - Empty lines and lines starting with ';' or '#' are ignored; a CR before the line end is ignored.
//
// Reading never stops at a bad line: it notes the problem with its line number and goes on, so a
// damaged file still gives everything that can be read.
#pragma once

#include "profile/registry_tree.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::registry {

std::string WriteRegistryText(const Tree& tree);

struct ReadResult {
  Tree tree;
  std::vector<std::string> problems;  // "line 12: ..." for each line that could not be read
};
ReadResult ReadRegistryText(std::string_view text);

}  // namespace orv::registry
