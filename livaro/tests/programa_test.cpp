// End to end: the real livaro program on a bus folder of its own, reached by the protocol client
// (which checks that the server's process runs "livaro") and by feedprobe.
#include "entorno.h"
#include "http.h"
#include "livaro/noticias.h"
#include "testsupport/programa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::livaro {
namespace {

TEST(Programa, FeedprobeAndTheClientGetTicksFromARunningLivaro) {
  test::ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string runtime = dir.path() + "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  const std::string app = dir.path() + "app/";
  prueba::CopiarInstrumentos(app);
  const std::string log = dir.path() + "livaro.log";
  // The story pages on a port the system chooses, as in every test.
  const pid_t servidor =
      test::LanzarPrograma({LIVARO_PROGRAMA, "--dir", app, "--puerto-web", "0"}, runtime, log, log + ".out");
  ASSERT_GT(servidor, 0);

  // The client waits for the server's endpoint, as the workstation does after starting it.
  CClienteLivaro::Opciones o;
  o.bus = ipc::Bus::Open({runtime + "/orvantis-bus", ipc::kDefaultHungMs});
  ASSERT_TRUE(o.bus);
  o.verificarPrograma = true;
  bool conectado = false;
  std::string error;
  std::vector<rt::LineaTick> ticks;
  {
    CClienteLivaro cliente(o);
    cliente.alMensaje = [&](const rt::MensajeServidor& m) {
      if (m.codigo == rt::kTick) {
        auto l = rt::LeerTicks(m.texto.View());
        ticks.insert(ticks.end(), l.begin(), l.end());
      }
    };
    for (int i = 0; i < 200 && !conectado; ++i) {
      conectado = cliente.Conectar("demo", "", &error);
      if (!conectado) ::usleep(50000);
    }
    ASSERT_TRUE(conectado) << error << "\n" << test::ScratchFolder::Read(log);
    ASSERT_TRUE(cliente.Registrar({"010001SAN"}));
    EXPECT_TRUE(cliente.Esperar(5000, [&] { return ticks.size() >= 10; }));
    cliente.Desconectar();
  }
  for (const auto& t : ticks) EXPECT_EQ(t.codigo, "010001SAN");
  // The first start wrote the settings (demo on) and the sample data and news.
  EXPECT_NE(test::ScratchFolder::Read(app + "Livaro/Livaro.ini").find("ModoDemo = 1"), std::string::npos);
  EXPECT_FALSE(test::ScratchFolder::Read(app + "Livaro/Datos/01/0001/010001SAN.fd").empty());
  EXPECT_FALSE(CCarpetaNoticias::SinArchivos(app + "Livaro/Noticias/"));
  // The address of the story pages was there once the server was on the bus.
  std::string direccion = test::ScratchFolder::Read(app + "Livaro/ServidorWeb.txt");
  ASSERT_THAT(direccion, ::testing::StartsWith("http://127.0.0.1:"));
  ASSERT_EQ(direccion.back(), '\n');
  direccion.pop_back();
  const int puerto = std::stoi(direccion.substr(direccion.rfind(':') + 1));
  EXPECT_NE(puerto, 0);
  const std::string secreto = direccion.substr(direccion.find('/', 7));
  EXPECT_NE(test::ScratchFolder::Read(log).find("páginas de noticias en http://127.0.0.1:" + std::to_string(puerto)),
            std::string::npos);
  // The story of one of the demonstration's items the first start published.
  std::optional<NoticiaLivaro> muestra;
  for (const auto& e : std::filesystem::directory_iterator(app + "Livaro/Noticias/"))
    if (!muestra && EsArchivoMuestra(e.path().filename().string()))
      muestra = LeerNoticia(test::ScratchFolder::Read(e.path().string()), nullptr);
  ASSERT_TRUE(muestra);
  const std::string pedido =
      "GET " + secreto + "/web/asp/ConsultaNoticia.asp?Id=" + std::to_string(muestra->id) + " HTTP/1.1\r\n\r\n";
  const std::string pagina = prueba::Pedir(puerto, pedido);
  EXPECT_THAT(pagina, ::testing::StartsWith("HTTP/1.1 200 OK"));
  EXPECT_THAT(pagina, ::testing::HasSubstr(EscaparHtml(muestra->titular)));

  const pid_t sonda = test::LanzarPrograma({FEEDPROBE_PROGRAMA, "-n", "5", "-t", "10", "010001.IBEX"}, runtime,
                                           dir.path() + "probe.log", dir.path() + "probe.log.out");
  ASSERT_GT(sonda, 0);
  EXPECT_EQ(test::EsperarPrograma(sonda, 20), 0) << test::ScratchFolder::Read(dir.path() + "probe.log");
  const std::string salida = test::ScratchFolder::Read(dir.path() + "probe.log.out");
  EXPECT_EQ(std::count(salida.begin(), salida.end(), '\n'), 5) << salida;
  EXPECT_EQ(salida.rfind("010001.IBEX,", 0), 0u) << salida;

  // A code that does not exist: no ticks, exit status 1.
  const pid_t nada = test::LanzarPrograma({FEEDPROBE_PROGRAMA, "-t", "0.5", "NOEXISTE"}, runtime, dir.path() + "nada.log",
                                          dir.path() + "nada.log.out");
  EXPECT_EQ(test::EsperarPrograma(nada, 20), 1);

  ::kill(servidor, SIGTERM);
  EXPECT_EQ(test::EsperarPrograma(servidor, 10), 0);
  EXPECT_FALSE(std::filesystem::exists(app + "Livaro/ServidorWeb.txt"));
  EXPECT_NE(test::ScratchFolder::Read(log).find("MODO DEMOSTRACIÓN"), std::string::npos);
}

// The day's trades of a symbol only grow, at its own pace: across a kill -9 of the server (the
// workstation starts it again) and across the end of its only client (a workstation killed: the
// server stops trading the symbol and trades it again when a client comes back).
TEST(Programa, TheDaysTradesOnlyGrowAcrossAKilledServerAndAClientThatWent) {
  test::ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string runtime = dir.path() + "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  const std::string app = dir.path() + "app/";
  prueba::CopiarInstrumentos(app);
  std::filesystem::create_directories(app + "Livaro");
  {
    std::ofstream ini(app + "Livaro/Livaro.ini");
    ini << "[Servidor]\nModoDemo = 1\nTicksPorSegundo = 50\n\n[Datos]\nAnosDiarios = 0\nSemanasMinuto = 1\n\n"
           "[Noticias]\nPuertoWeb = 0\n";
  }
  const std::string log = dir.path() + "livaro.log";
  const auto arrancar = [&] {
    return test::LanzarPrograma({LIVARO_PROGRAMA, "--dir", app, "--puerto-web", "0"}, runtime, log, log + ".out");
  };
  CClienteLivaro::Opciones o;
  o.bus = ipc::Bus::Open({runtime + "/orvantis-bus", ipc::kDefaultHungMs});
  ASSERT_TRUE(o.bus);
  o.verificarPrograma = true;

  // The trades field of the symbol as a client sees it, with when each came.
  struct Visto {
    long operaciones;
    std::chrono::steady_clock::time_point cuando;
  };
  // A client that registers the symbol and takes `cuantos` of its trades; then `alFinal` runs while
  // it is still connected, and it leaves.
  const auto sesion = [&](std::vector<Visto>& vistos, int cuantos, const std::function<void()>& alFinal) {
    CClienteLivaro cliente(o);
    cliente.alMensaje = [&](const rt::MensajeServidor& m) {
      if (m.codigo != rt::kTick) return;
      for (const auto& t : rt::LeerTicks(m.texto.View()))
        if (t.codigo == "010001SAN" && t.campo == 16)
          vistos.push_back({std::stol(std::string(t.texto.View())), std::chrono::steady_clock::now()});
    };
    std::string error;
    bool conectado = false;
    for (int i = 0; i < 200 && !conectado; ++i) {
      conectado = cliente.Conectar("demo", "", &error);
      if (!conectado) ::usleep(50000);
    }
    ASSERT_TRUE(conectado) << error << "\n" << test::ScratchFolder::Read(log);
    ASSERT_TRUE(cliente.Registrar({"010001SAN"}));
    EXPECT_TRUE(cliente.Esperar(30000, [&] { return int(vistos.size()) >= cuantos; }))
        << vistos.size() << " trades seen\n" << test::ScratchFolder::Read(log);
    if (alFinal) alFinal();
    cliente.Desconectar();
  };
  // Between two sessions the count goes on from the last one seen, by about what the symbol trades
  // in the time between (a whole minute more when the server filled one it was away for).
  const auto sigue = [&](const std::vector<Visto>& antes, const std::vector<Visto>& despues) {
    ASSERT_GE(antes.size(), 2u);
    ASSERT_FALSE(despues.empty());
    for (std::size_t i = 1; i < antes.size(); ++i) EXPECT_GT(antes[i].operaciones, antes[i - 1].operaciones);
    const double segundos =
        std::chrono::duration<double>(antes.back().cuando - antes.front().cuando).count();
    const double porSegundo = (antes.back().operaciones - antes.front().operaciones) / std::max(segundos, 0.1);
    const double hueco = std::chrono::duration<double>(despues.front().cuando - antes.back().cuando).count();
    EXPECT_GT(despues.front().operaciones, antes.back().operaciones) << "the day's trades went down";
    EXPECT_LT(despues.front().operaciones - antes.back().operaciones, 3 * porSegundo * (hueco + 60) + 10)
        << "a jump of the day's trades, " << porSegundo << " a second";
  };

  pid_t servidor = arrancar();
  ASSERT_GT(servidor, 0);
  std::vector<Visto> primera, segunda, tercera;
  // The server killed while it trades the symbol for its client; the next one starts at once, as
  // the workstation does.
  sesion(primera, 20, [&] {
    ::kill(servidor, SIGKILL);
    EXPECT_EQ(test::EsperarPrograma(servidor, 10), -1);
  });
  ASSERT_FALSE(HasFailure());
  servidor = arrancar();
  ASSERT_GT(servidor, 0);
  // Its only client goes: the server stops trading the symbol; a client comes back.
  sesion(segunda, 20, {});
  ASSERT_FALSE(HasFailure());
  sigue(primera, segunda);
  sesion(tercera, 5, {});
  sigue(segunda, tercera);
  ::kill(servidor, SIGTERM);
  EXPECT_EQ(test::EsperarPrograma(servidor, 10), 0);
}

}  // namespace
}  // namespace orv::livaro
