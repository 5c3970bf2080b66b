// Market-breadth bar files: any bytes after the breadth header, so that every input reaches the
// lines of the breadth form.
#include "barras.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = "Date,Time,Advances,Declines,UpVolume,DownVolume\n";
  text.append(orv::fuzz::Text(data, size));
  orv::fuzz::CheckBarFile(text);
  return 0;
}
