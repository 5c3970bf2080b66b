// End to end: the real livaro program on a bus folder of its own, reached by the protocol client
// (which checks that the server's process runs "livaro") and by feedprobe.
#include "entorno.h"
#include "http.h"
#include "livaro/noticias.h"
#include "testsupport/programa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

}  // namespace
}  // namespace orv::livaro
