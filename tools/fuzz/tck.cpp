// The tick files the data server replays (".tck") read from any bytes, as the server reads them:
// a refused file keeps no record and says why; the records of a file that reads are replayed step
// by step (one time stamp a step, starting again at the end), and written again they read back the
// same.
#include "fuzz.h"

#include "livaro/fuenteticks.h"

#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("simbolo.tck", orv::fuzz::Text(data, size));
  std::vector<orv::livaro::RegistroTck> registros;
  std::string error;
  if (!orv::livaro::LeerTck(path, registros, &error)) {
    orv::fuzz::Check(registros.empty() && !error.empty(), "a refused tick file kept records or gave no reason");
    return 0;
  }
  std::ostringstream salida;
  orv::fuzz::Check(orv::livaro::EscribirTck(salida, registros), "the ticks read cannot be written");
  const std::string copia = orv::fuzz::WriteScratch("copia.tck", salida.str());
  std::vector<orv::livaro::RegistroTck> again;
  orv::fuzz::Check(orv::livaro::LeerTck(copia, again, &error), "the ticks written do not read back");
  bool same = again.size() == registros.size();
  for (std::size_t i = 0; same && i < registros.size(); ++i)
    same = again[i].fecha == registros[i].fecha && again[i].hora == registros[i].hora &&
           again[i].campo.campo == registros[i].campo.campo && again[i].campo.texto == registros[i].campo.texto;
  orv::fuzz::Check(same, "the ticks written read back differently");

  orv::livaro::CReproduccionTck reproduccion(std::move(registros));
  std::vector<orv::livaro::CampoTick> campos;
  for (int paso = 0; paso < 8; ++paso) reproduccion.Siguiente(campos);
  return 0;
}
