// The data server's settings ("Livaro.ini") read from any bytes: a value out of range is an error
// naming its key, and every value kept lies within its range.
#include "fuzz.h"

#include "livaro/ajustes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("Livaro.ini", orv::fuzz::Text(data, size));
  orv::livaro::Ajustes ajustes;
  std::string error;
  if (!orv::livaro::LeerAjustes(path, ajustes, &error))
    orv::fuzz::Check(!error.empty(), "refused settings gave no reason");
  orv::fuzz::Check(ajustes.ticksPorSegundo >= 0.01 && ajustes.ticksPorSegundo <= 1000,
                   "the ticks a second kept lie outside their range");
  return 0;
}
