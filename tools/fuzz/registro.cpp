// The registry store's text ("registry.txt") read from any bytes, as the store reads it: every
// line that cannot be read is noted and the rest kept, and what was kept is written into a text
// that reads back without a problem into the same text.
#include "fuzz.h"

#include "profile/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orv::registry::ReadResult read = orv::registry::ReadRegistryText(orv::fuzz::Text(data, size));
  const std::string text = orv::registry::WriteRegistryText(read.tree);
  const orv::registry::ReadResult again = orv::registry::ReadRegistryText(text);
  orv::fuzz::Check(again.problems.empty(), "the text written from a registry does not read back whole");
  orv::fuzz::Check(orv::registry::WriteRegistryText(again.tree) == text, "the text written from a registry reads back differently");
  return 0;
}
