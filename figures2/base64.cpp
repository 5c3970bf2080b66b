/*
 * Converts bytes to padded base64 text and back, three bytes against four characters at a time.
 * Encoding cuts a 24-bit group into six-bit indexes of the alphabet; decoding maps characters back
 * through Valor, rebuilds the group and returns no value as soon as something does not fit.
 */
#include "figures2/base64.h"

namespace orv::base64 {

namespace {

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' as well, so Decodificar rejects padding wherever it has not already counted it.
int Valor(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Codificar(const std::vector<std::uint8_t>& bytes) {
  std::string texto;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  texto.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    texto += kAlfabeto[(v >> 18) & 63];
    texto += kAlfabeto[(v >> 12) & 63];
    texto += kAlfabeto[(v >> 6) & 63];
    texto += kAlfabeto[v & 63];
  }
  const std::size_t resto = bytes.size() - i;
  if (resto == 1) {
    // The missing bytes count as zero: 0x4D becomes 0x4D0000, indexes 19 and 16, written "TQ==".
    const std::uint32_t v = bytes[i] << 16;
    texto += kAlfabeto[(v >> 18) & 63];
    texto += kAlfabeto[(v >> 12) & 63];
    texto += "==";
  } else if (resto == 2) {
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    texto += kAlfabeto[(v >> 18) & 63];
    texto += kAlfabeto[(v >> 12) & 63];
    texto += kAlfabeto[(v >> 6) & 63];
    texto += '=';
  }
  return texto;
}

std::optional<std::vector<std::uint8_t>> Decodificar(std::string_view texto) {
  if (texto.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(texto.size() / 4 * 3);
  for (std::size_t i = 0; i < texto.size(); i += 4) {
    const bool ultimo = i + 4 == texto.size();
    // A '=' in the third place counts only when the fourth is '=' too; otherwise Valor refuses it.
    const int relleno = ultimo ? (texto[i + 3] == '=' ? (texto[i + 2] == '=' ? 2 : 1) : 0) : 0;
    int v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = k >= 4 - relleno ? 0 : Valor(texto[i + k]);
      if (v[k] < 0) return std::nullopt;
    }
    // "TQ==" gives 0x4D0000 and passes the check below; "TR==" gives 0x4D1000 and is refused.
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    // The bits the padding stands for are zero in a text this encoder wrote.
    if ((relleno == 1 && (n & 0xFF) != 0) || (relleno == 2 && (n & 0xFFFF) != 0)) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(n >> 16));
    if (relleno < 2) bytes.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
    if (relleno < 1) bytes.push_back(static_cast<std::uint8_t>(n & 0xFF));
  }
  return bytes;
}

}  // namespace orv::base64
