// kovchat: the chat server for a team.
//
//   kovchat [--direccion DIRECCION] [--puerto N]   serves until it is ended (SIGINT / SIGTERM)
//
// Defaults: 127.0.0.1, port 6667. With --puerto 0 a free port is taken and its number is the first
// line on the standard output. The log goes to the standard error. See kovchat/README.md.
#include "kovchat/argumentos.h"
#include "kovchat/servidor.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

namespace {

orv::kovchat::Servidor* g_servidor = nullptr;

void AlTerminar(int) {
  if (g_servidor) g_servidor->PararDesdeSenal();
}

}  // namespace

int main(int argc, char** argv) {
  orv::kovchat::Opciones opciones;
  std::string error;
  if (!orv::kovchat::LeerArgumentos(std::vector<std::string>(argv + 1, argv + argc), &opciones, &error)) {
    std::cerr << "kovchat: " << error << '\n' << orv::kovchat::kUso << '\n';
    return 2;
  }
  const bool puertoLibre = opciones.puerto == 0;
  orv::kovchat::Servidor servidor(opciones);
  if (!servidor.Abrir(&error)) {
    std::cerr << "kovchat: " << error << '\n';
    return 1;
  }
  if (puertoLibre) std::cout << servidor.Puerto() << std::endl;

  g_servidor = &servidor;
  struct sigaction sa{};
  sa.sa_handler = AlTerminar;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  struct sigaction ignorar{};
  ignorar.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignorar, nullptr);
  servidor.Ejecutar();
  g_servidor = nullptr;
  return 0;
}
