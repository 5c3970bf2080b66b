// Bar files (the price form and, by its header, the breadth form) read from any bytes.
#include "barras.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::fuzz::CheckBarFile(orv::fuzz::Text(data, size));
  return 0;
}
