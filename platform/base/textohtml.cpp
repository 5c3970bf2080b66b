/*
 * Escapes text for HTML in a single pass, so the ampersand of a reference just written is not
 * escaped again.
 */
#include "base/textohtml.h"

namespace orv {

std::string EscaparHtml(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (const char c : texto) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

}  // namespace orv
