// Text for an HTML page: the characters that mean markup (& < > ") written as references.
#pragma once

#include <string>
#include <string_view>

namespace orv {

std::string EscaparHtml(std::string_view texto);

}  // namespace orv
