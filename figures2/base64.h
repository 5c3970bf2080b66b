// Base64 (the standard alphabet, '=' padding) for the bytes a command string carries as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::base64 {

std::string Codificar(const std::vector<std::uint8_t>& bytes);
// The bytes of a text; nothing when the text is not base64 (a character outside the alphabet, a
// length that is not a multiple of 4, padding anywhere but at the end, non-zero padding bits).
std::optional<std::vector<std::uint8_t>> Decodificar(std::string_view texto);

}  // namespace orv::base64
