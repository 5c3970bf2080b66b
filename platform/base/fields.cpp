#include "base/fields.h"

#include <algorithm>
#include <cstring>

#include "base/codepage.h"

namespace orv {

void SetTextField(char* dst, std::size_t width, std::string_view text) {
  if (width == 0) return;
  text = text.substr(0, text.find('\0'));  // the field's text ends at a NUL: nothing after it is kept
  std::size_t n = 0;
  const std::string_view head = text.substr(0, width - 1);
  if (IsAscii(head)) {  // each byte is one character: the head is the field
    n = head.size();
    std::memcpy(dst, text.data(), n);
  } else {
    const std::string ansi = Utf8ToCp1252(text);
    n = std::min(ansi.size(), width - 1);
    std::memcpy(dst, ansi.data(), n);
  }
  std::memset(dst + n, 0, width - n);
}

CString GetTextField(const char* src, std::size_t width) {
  const void* nul = std::memchr(src, 0, width);
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - src) : width;
  return CString(Cp1252ToUtf8(std::string_view(src, n)));
}

}  // namespace orv
