// "Atomos.txt", the tick-definition list, read from any bytes as the tick store reads it (text
// lines of the archive, comment lines skipped, the name up to a TAB and the value as a decimal
// number).
#include "fuzz.h"

#include "tickstore/admticks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("Atomos.txt", orv::fuzz::Text(data, size));
  const CAdmTicks ticks(CString(path.c_str()));
  CAdmTicks::Atomos atomos;
  orv::fuzz::Check(orv::fuzz::Attempt([&] { ticks.GetAtomos(&atomos); }), "a readable atom file was refused");
  return 0;
}
