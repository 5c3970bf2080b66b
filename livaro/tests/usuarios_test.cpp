// Two users' data servers on one machine: each runs the real livaro program with its own runtime
// folder (so its own message bus) and its own application directory, and each user's workstation
// client learns its own server's story pages through its bus; a port fixed in advance that the
// other user holds is a clear error, never the other user's pages.
#include "entorno.h"
#include "http.h"
#include "testsupport/programa.h"

#include "charts/clientert.h"
#include "charts/tests/marco_cliente.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace orv::livaro {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr UINT kIdNoticia = 4242;

void Escribir(const std::string& ruta, const std::string& texto) { std::ofstream(ruta, std::ios::binary) << texto; }

// One user of the machine: a runtime folder (mode 0700, the bus inside), an application
// directory whose one news item has this user's headline, and the livaro program serving them.
struct Usuario {
  Usuario(const std::string& raiz, const std::string& nombre, const std::string& titular, const std::string& puertoWeb)
      : runtime(raiz + nombre + "-run"), app(raiz + nombre + "/"), log(raiz + nombre + ".log") {
    ::mkdir(runtime.c_str(), 0700);
    prueba::CopiarInstrumentos(app);
    std::filesystem::create_directories(app + "Livaro/Noticias");
    Escribir(app + "Livaro/Livaro.ini",
                                 "[Servidor]\nModoDemo = 1\n[Datos]\nGenerar = 0\n[Noticias]\nPuertoWeb = 0\n");
    // The same agency and id for both users: only the server a page comes from tells them apart.
    Escribir(app + "Livaro/Noticias/n.txt", "Agencia: 030311KOV.NEWS\nId: " + std::to_string(kIdNoticia) +
                                                                    "\nTitular: " + titular + "\n\nTexto de " + nombre + ".\n");
    pid = test::LanzarPrograma({LIVARO_PROGRAMA, "--dir", app, "--puerto-web", puertoWeb}, runtime, log, log + ".out");
    bus = ipc::Bus::Open({runtime + "/orvantis-bus", ipc::kDefaultHungMs});
  }
  ~Usuario() {
    if (cliente) cliente->Desconectar();
    cliente.reset();
    marco.reset();
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      test::EsperarPrograma(pid, 10);
    }
  }
  // The user's workstation client logs in to the server of its own bus and waits for the pages'
  // word (an address, or why there is none).
  bool Conectar() {
    marco = std::make_unique<test::MarcoCliente>(bus, app);
    cliente = std::make_unique<CClienteRT>(*marco, bus);
    marco->cliente = cliente.get();
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cliente->IsConectado() && std::chrono::steady_clock::now() < fin) {
      cliente->Conectar();
      if (!cliente->IsConectado()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    while (std::chrono::steady_clock::now() < fin && marco->estados.empty()) {
      ipc::DispatchPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return cliente->IsConectado() && !marco->estados.empty();
  }
  // The story page of the news item from the address the client learned.
  std::string Pagina() const {
    const std::string base(cliente->GetDireccionPaginas().View());
    const std::string prefijo = "http://127.0.0.1:";
    if (base.rfind(prefijo, 0) != 0) return "<sin dirección>";
    const std::size_t barra = base.find('/', prefijo.size());
    const int puerto = std::stoi(base.substr(prefijo.size(), barra - prefijo.size()));
    const std::string ruta = (barra == std::string::npos ? std::string() : base.substr(barra)) +
                             "/web/asp/ConsultaNoticia.asp?Id=" + std::to_string(kIdNoticia);
    return prueba::Pedir(puerto, "GET " + ruta + " HTTP/1.1\r\n\r\n");
  }
  int Puerto() const {
    const std::string base(cliente->GetDireccionPaginas().View());
    return std::stoi(base.substr(base.rfind(':') + 1));
  }

  std::string runtime, app, log;
  pid_t pid = -1;
  std::shared_ptr<ipc::Bus> bus;
  std::unique_ptr<test::MarcoCliente> marco;
  std::unique_ptr<CClienteRT> cliente;
};

// A port that was free a moment ago.
int PuertoLibre() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in d{};
  d.sin_family = AF_INET;
  d.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&d), sizeof d);
  socklen_t tam = sizeof d;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&d), &tam);
  ::close(fd);
  return ntohs(d.sin_port);
}

TEST(DosUsuarios, EachWorkstationReadsOnlyTheStoriesOfItsOwnServer) {
  test::ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  Usuario ana(dir.path(), "ana", "Titular de Ana", "0");
  Usuario luis(dir.path(), "luis", "Titular de Luis", "0");
  ASSERT_GT(ana.pid, 0);
  ASSERT_GT(luis.pid, 0);
  ASSERT_TRUE(ana.bus && luis.bus);
  ASSERT_TRUE(ana.Conectar()) << test::ScratchFolder::Read(ana.log);
  ASSERT_TRUE(luis.Conectar()) << test::ScratchFolder::Read(luis.log);
  // Each bus holds its own user's server only.
  EXPECT_EQ(ana.cliente->GetServidor(), ana.bus->Find("Livaro")->id);
  EXPECT_EQ(ana.bus->Find("Livaro")->pid, DWORD(ana.pid));
  EXPECT_EQ(luis.bus->Find("Livaro")->pid, DWORD(luis.pid));

  const std::string deAna = ana.Pagina();
  const std::string deLuis = luis.Pagina();
  EXPECT_THAT(deAna, HasSubstr("<title>Titular de Ana</title>"));
  EXPECT_THAT(deLuis, HasSubstr("<title>Titular de Luis</title>"));
  EXPECT_NE(ana.Puerto(), luis.Puerto());
  // The port alone gives nothing: without the other user's secret, no page of his.
  const std::string sinSecreto = prueba::Pedir(luis.Puerto(), "GET /web/asp/ConsultaNoticia.asp?Id=" +
                                                                  std::to_string(kIdNoticia) + " HTTP/1.1\r\n\r\n");
  EXPECT_THAT(sinSecreto, HasSubstr("404"));
  EXPECT_THAT(sinSecreto, Not(HasSubstr("Titular de Luis")));
  const std::string ajeno(ana.cliente->GetDireccionPaginas().View());
  const std::string conOtroSecreto =
      prueba::Pedir(luis.Puerto(), "GET " + ajeno.substr(ajeno.find('/', 7)) + "/web/asp/ConsultaNoticia.asp?Id=" +
                                       std::to_string(kIdNoticia) + " HTTP/1.1\r\n\r\n");
  EXPECT_THAT(conOtroSecreto, Not(HasSubstr("Titular de Luis")));
  // The address file is its user's alone.
  struct stat st {};
  ASSERT_EQ(::stat((ana.app + "Livaro/ServidorWeb.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DosUsuarios, APortTheOtherUserHoldsIsAClearErrorAndNeverHisPages) {
  test::ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string puerto = std::to_string(PuertoLibre());
  Usuario luis(dir.path(), "luis", "Titular de Luis", puerto);
  ASSERT_TRUE(luis.Conectar()) << test::ScratchFolder::Read(luis.log);
  ASSERT_EQ(std::to_string(luis.Puerto()), puerto);
  // Ana's settings name the same port, which Luis's server holds.
  Usuario ana(dir.path(), "ana", "Titular de Ana", puerto);
  ASSERT_TRUE(ana.Conectar()) << test::ScratchFolder::Read(ana.log);
  EXPECT_EQ(ana.cliente->GetDireccionPaginas(), "");
  EXPECT_THAT(std::string(ana.cliente->GetErrorPaginas().View()), HasSubstr("el puerto " + puerto + " de 127.0.0.1 está en uso"));
  EXPECT_EQ(ana.Pagina(), "<sin dirección>");
  EXPECT_THAT(test::ScratchFolder::Read(ana.log), HasSubstr("ERROR: las páginas de noticias no se sirven"));
  // The rest of Ana's server runs, and Luis still reads his own.
  EXPECT_TRUE(ana.cliente->GetConectado());
  EXPECT_THAT(luis.Pagina(), HasSubstr("<title>Titular de Luis</title>"));
}

}  // namespace
}  // namespace orv::livaro
