// The real kovchat program: the port it chose on its first output line, a client served, and its
// end at SIGTERM.
#include "conexion.h"

#include "testsupport/programa.h"
#include "testsupport/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orv::kovchat {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// The first line the program wrote to `archivo`, once it is whole.
std::string PrimeraLinea(const std::string& archivo) {
  // The program writes the file while this reads it, so the whole file is read again every 5 ms
  // until it holds a line end. Without that condition a port caught half written, "66" of "6667",
  // would pass for the whole. On timeout the result is empty, which callers must check.
  const auto limite = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < limite) {
    const std::string texto = test::ReadFile(archivo);
    if (const std::size_t fin = texto.find('\n'); fin != std::string::npos) return texto.substr(0, fin);
    std::this_thread::sleep_for(5ms);
  }
  return {};
}

TEST(Programa, PrintsTheFreePortItTookServesAndEndsAtSigterm) {
  test::ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string errores = dir.path() + "kovchat.log", salida = dir.path() + "salida.txt";
  const pid_t pid = test::LanzarPrograma({KOVCHAT_PROGRAMA, "--puerto", "0"}, dir.path(), errores, salida);
  ASSERT_GT(pid, 0);
  const std::string linea = PrimeraLinea(salida);
  ASSERT_FALSE(linea.empty()) << test::ReadFile(errores);
  // Digits alone, so that std::stoi gets a number; the range is checked before the cast to 16 bits
  // below.
  ASSERT_EQ(linea.find_first_not_of("0123456789"), std::string::npos) << linea;
  const int puerto = std::stoi(linea);
  ASSERT_GT(puerto, 0);
  ASSERT_LE(puerto, 65535);

  prueba::Conexion c(static_cast<std::uint16_t>(puerto));
  ASSERT_TRUE(c.Conectada());
  c.EnviarAlgo("NICK ana\r\nUSER ana 0 * :Ana\r\n");
  // Seeing the welcome first means the signal reaches a server that has a registered client to say
  // goodbye to.
  EXPECT_TRUE(c.Esperar(":kovchat 001 ana :"));

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(test::EsperarPrograma(pid, 10), 0);
  // The process has ended by now, but what it sent before still waits in this client's socket.
  EXPECT_TRUE(c.Esperar("ERROR :El servidor se detiene"));
  // This text never comes: the call reads on to the end of the stream and returns false as soon as
  // it sees the closure, without using up its 5 s.
  EXPECT_FALSE(c.Esperar("nada más"));
  EXPECT_TRUE(c.Cerrada());
  const std::string log = test::ReadFile(errores);
  EXPECT_THAT(log, HasSubstr("kovchat: escuchando en 127.0.0.1:" + linea));
  EXPECT_THAT(log, HasSubstr("registrado como ana"));
  EXPECT_THAT(log, HasSubstr("kovchat: detenido"));
  EXPECT_EQ(test::ReadFile(salida), linea + "\n");  // nothing else on the standard output
}

TEST(Programa, ABadCommandLineOrAPortInUseEndsItWithTheReason) {
  test::ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string errores = dir.path() + "errores.log";
  pid_t pid = test::LanzarPrograma({KOVCHAT_PROGRAMA, "--puerto", "70000"}, dir.path(), errores, dir.path() + "a.txt");
  ASSERT_GT(pid, 0);
  // The exit status tells the cases apart: 2 for a bad command line, 1 for a port that cannot be
  // opened, 0 for an end by SIGTERM.
  EXPECT_EQ(test::EsperarPrograma(pid, 10), 2);
  EXPECT_THAT(test::ReadFile(errores), HasSubstr("uso: kovchat [--direccion DIRECCION] [--puerto N]"));

  const pid_t primero = test::LanzarPrograma({KOVCHAT_PROGRAMA, "--puerto", "0"}, dir.path(), errores, dir.path() + "b.txt");
  ASSERT_GT(primero, 0);
  // The port is printed by a program that is already up, so the second launch is sure to collide
  // with it.
  const std::string puerto = PrimeraLinea(dir.path() + "b.txt");
  ASSERT_FALSE(puerto.empty());
  pid = test::LanzarPrograma({KOVCHAT_PROGRAMA, "--puerto", puerto}, dir.path(), errores, dir.path() + "c.txt");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(test::EsperarPrograma(pid, 10), 1);
  EXPECT_THAT(test::ReadFile(errores), HasSubstr("kovchat: no se pudo escuchar en 127.0.0.1:" + puerto));
  ::kill(primero, SIGTERM);
  // Waits for the first program as well, so that it is gone before the test ends.
  EXPECT_EQ(test::EsperarPrograma(primero, 10), 0);
}

}  // namespace
}  // namespace orv::kovchat
