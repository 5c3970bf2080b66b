// The data server's accounts ("Usuarios.dat") read from any bytes, as the server reads them at its
// start: every line that is an account gives a user with a valid name and its key; the other lines
// are kept aside and never match a user.
#include "fuzz.h"

#include "livaro/cuentas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("Usuarios.dat", orv::fuzz::Text(data, size));
  orv::livaro::CCuentas cuentas(path);
  std::string error;
  if (!cuentas.Cargar(&error)) {
    orv::fuzz::Check(!error.empty(), "an account file that cannot be read gave no reason");
    return 0;
  }
  const std::vector<std::string> usuarios = cuentas.Usuarios();
  for (const std::string& usuario : usuarios) {
    orv::fuzz::Check(orv::livaro::CCuentas::NombreValido(usuario), "an account read has a name the file cannot hold");
    orv::fuzz::Check(cuentas.ClaveDe(usuario).has_value(), "an account read has no key");
  }
  orv::fuzz::Check(!cuentas.Existe(""), "a kept line matches the empty user");
  return 0;
}
