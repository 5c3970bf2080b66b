// feedprobe: a developer's check of a running data server.
//
//   feedprobe [-u USUARIO] [-p CONTRASEÑA] [-n N] [-t SEGUNDOS] CODIGO...
//
// Finds livaro on the user's bus, logs in (in demo mode any user will do; the default user is
// "demo" with an empty password), registers the codes given and prints every tick it receives as
// one line "code,field,value" on the standard output until N ticks (default 20) were printed or
// the time-out (default 10 s) passed. Exit status: 0 when ticks arrived, 1 when none did, 2 for a
// usage error, 3 when the server could not be reached or refused the login.
#include "livaro/cliente.h"

#include "base/cstring.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {
int Uso() {
  std::cerr << "uso: feedprobe [-u USUARIO] [-p CONTRASEÑA] [-n N] [-t SEGUNDOS] CODIGO...\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string usuario = "demo", clave;
  long maximo = 20;
  double segundos = 10;
  std::vector<std::string> codigos;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hayValor = i + 1 < argc;
    if (a == "-u" && hayValor) {
      usuario = argv[++i];
    } else if (a == "-p" && hayValor) {
      clave = argv[++i];
    } else if (a == "-n" && hayValor) {
      char* fin = nullptr;
      maximo = std::strtol(argv[++i], &fin, 10);
      if (*fin || maximo < 1) return Uso();
    } else if (a == "-t" && hayValor) {
      char* fin = nullptr;
      segundos = orv::StrToD(argv[++i], &fin);
      if (*fin || !(segundos > 0) || segundos > 86400) return Uso();
    } else if (!a.empty() && a[0] == '-') {
      return Uso();
    } else {
      codigos.push_back(a);
    }
  }
  if (codigos.empty()) return Uso();

  orv::livaro::CClienteLivaro cliente({});
  long impresos = 0;
  cliente.alMensaje = [&](const orv::rt::MensajeServidor& m) {
    if (m.codigo != orv::rt::kTick) return;
    for (const auto& t : orv::rt::LeerTicks(m.texto.View())) {
      if (impresos >= maximo) return;
      std::cout << t.codigo.View() << ',' << t.campo << ',' << t.texto.View() << '\n';
      ++impresos;
    }
    std::cout.flush();
  };
  std::string error;
  if (!cliente.Conectar(usuario, clave, &error)) {
    std::cerr << "feedprobe: " << error << '\n';
    return 3;
  }
  if (!cliente.Registrar(codigos)) {
    std::cerr << "feedprobe: el servidor no tomó el registro de los símbolos\n";
    cliente.Desconectar();
    return 3;
  }
  cliente.Esperar(DWORD(segundos * 1000), [&] { return impresos >= maximo; });
  cliente.DesRegistrar(codigos);
  cliente.Desconectar();
  if (impresos == 0) std::cerr << "feedprobe: no llegó ningún tick en " << segundos << " s\n";
  return impresos > 0 ? 0 : 1;
}
