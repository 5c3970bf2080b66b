// The page service over real loopback connections, on ports the system chooses.
#include "http.h"

#include "livaro/paginasweb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orv::livaro {
namespace {

using namespace prueba;

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Puts one item into an index and serves it over HTTP. A request thus passes through the service's
// own parsing, then ResponderPagina, and back over a real socket.
class PaginasTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto n = LeerNoticia("Agencia: A\nId: 77\nFecha: 15/12/2026\nHora: 09:30\nTitular: <script>x()</script>\n\nHistoria.\n",
                               nullptr);
    // A fatal failure here keeps the test body from running without its item.
    ASSERT_TRUE(n);
    indice.Poner(std::make_shared<const NoticiaLivaro>(*n));
    indice.Ordenar();
  }
  // Starts a service on port 0, which lets the system choose a free one. The handler reads indice
  // through this, so the service must end before the fixture does; as a local of the test body it
  // does.
  std::unique_ptr<CServicioPaginas> Servicio(int limiteMs = CServicioPaginas::kLimitePeticionMs) {
    auto s = std::make_unique<CServicioPaginas>(
        [this](std::string_view ruta, std::string_view consulta) { return ResponderPagina(&indice, ruta, consulta); },
        limiteMs);
    std::string error;
    EXPECT_TRUE(s->Iniciar(0, &error)) << error;
    EXPECT_GT(s->Puerto(), 0);
    EXPECT_EQ(s->Direccion(), "http://127.0.0.1:" + std::to_string(s->Puerto()));
    return s;
  }
  CIndiceNoticias indice;
};

TEST_F(PaginasTest, RequestsGetTheStoryOrTheRightStatus) {
  auto s = Servicio();
  struct Caso {
    const char* nombre;
    std::string peticion;
    const char* linea;
    const char* cuerpo;  // a text the body holds; empty: no body
  };
  const std::string kRuta = "/web/asp/ConsultaNoticia.asp";
  // POST and DELETE name a page that exists, so their 405 comes from the method and not from the
  // path. 9000 bytes of filler exceed the 8192 allowed. The last head never ends, so the refusal
  // must come from its size, without waiting for the empty line.
  const Caso casos[] = {
      {"a known id", "GET " + kRuta + "?Id=77 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 200 OK\r\n",
       "<title>&lt;script&gt;x()&lt;/script&gt;</title>"},
      {"HEAD of a known id", "HEAD " + kRuta + "?Id=77 HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK\r\n", ""},
      {"HTTP/1.0 and bare LF", "GET " + kRuta + "?Id=77 HTTP/1.0\n\n", "HTTP/1.1 200 OK\r\n", "Historia."},
      {"an unknown id", "GET " + kRuta + "?Id=78 HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\n",
       "Noticia no encontrada"},
      {"another path", "GET /index.html HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\n", "Página no encontrada"},
      {"POST", "POST " + kRuta + "?Id=77 HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd", "HTTP/1.1 405 Method Not Allowed\r\n",
       "Método no permitido"},
      {"DELETE", "DELETE " + kRuta + "?Id=77 HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n", ""},
      {"not HTTP", "GET\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n", "Petición incorrecta"},
      {"an absolute address", "GET http://x/ HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n", ""},
      {"a head over 8 KiB", "GET " + kRuta + "?Id=77 HTTP/1.1\r\nX-Relleno: " + std::string(9000, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large\r\n", "8 KiB"},
      {"a head over 8 KiB without its end", "GET / HTTP/1.1\r\nX: " + std::string(20000, 'a'),
       "HTTP/1.1 431 Request Header Fields Too Large\r\n", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string r = Pedir(s->Puerto(), c.peticion);
    EXPECT_THAT(r, StartsWith(c.linea));
    EXPECT_THAT(r, HasSubstr("\r\nConnection: close\r\n"));
    EXPECT_THAT(r, HasSubstr("\r\nContent-Type: text/html; charset=utf-8\r\n"));
    EXPECT_THAT(r, Not(HasSubstr("<sin cierre>")));
    // Empty means that the body is not compared; for HEAD the check below demands that there is
    // none.
    if (*c.cuerpo) {
      EXPECT_THAT(Cuerpo(r), HasSubstr(c.cuerpo));
    }
    // Chosen by the name of the case, so a new HEAD case must have a name that begins with HEAD.
    // The length stated must not be 0 although no body follows, since HEAD describes what GET
    // would send.
    if (std::string_view(c.nombre).rfind("HEAD", 0) == 0) {
      EXPECT_EQ(Cuerpo(r), "");
      EXPECT_THAT(r, Not(HasSubstr("Content-Length: 0\r\n")));
    }
    if (std::string_view(c.linea).find("405") != std::string_view::npos) {
      EXPECT_THAT(r, HasSubstr("\r\nAllow: GET, HEAD\r\n"));
    }
  }
  // The length said is the length sent, and the page is UTF-8 with the headline escaped.
  const std::string r = Pedir(s->Puerto(), "GET " + kRuta + "?Id=77 HTTP/1.1\r\n\r\n");
  // Counted in bytes, which matters once a page holds accented letters.
  EXPECT_THAT(r, HasSubstr("Content-Length: " + std::to_string(Cuerpo(r).size()) + "\r\n"));
  EXPECT_THAT(Cuerpo(r), Not(HasSubstr("<script>")));
}

TEST_F(PaginasTest, ARequestNotCompleteInTimeIsDropped) {
  // A limit of 300 ms in place of the default keeps the test short.
  auto s = Servicio(300);
  const int fd = Conectar(s->Puerto());
  ASSERT_GE(fd, 0);
  EnviarTodo(fd, "GET /web/asp/ConsultaNoticia.asp?Id=77 HTTP/1.1\r\n");  // no empty line
  const auto antes = std::chrono::steady_clock::now();
  EXPECT_EQ(LeerHastaCierre(fd, 5000), "");  // closed without an answer
  // 4 seconds leave ample room above the limit of 300 ms, yet stay below the 5000 given to the
  // read, so waiting that out would not pass for a close by the service.
  EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(4));
  ::close(fd);
  // The service goes on.
  EXPECT_THAT(Pedir(s->Puerto(), "GET /web/asp/ConsultaNoticia.asp?Id=77 HTTP/1.1\r\n\r\n"), StartsWith("HTTP/1.1 200"));
}

TEST_F(PaginasTest, SixteenConnectionsAtOnceTheNextOneWaits) {
  // The idle connections must outlast the pause of 100 ms and the poll of 500 ms. A much shorter
  // limit would drop them and free a place too early.
  auto s = Servicio(3000);
  std::vector<int> ocupadas;
  for (int i = 0; i < CServicioPaginas::kMaxConexiones; ++i) {
    ocupadas.push_back(Conectar(s->Puerto()));
    ASSERT_GE(ocupadas.back(), 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // all accepted
  // The 17th connects (the listening queue) but is not served while the 16 are open.
  const int fd = Conectar(s->Puerto());
  ASSERT_GE(fd, 0);
  EnviarTodo(fd, "GET /web/asp/ConsultaNoticia.asp?Id=77 HTTP/1.1\r\n\r\n");
  pollfd p{fd, POLLIN, 0};
  // 0 means that nothing could be read within 500 ms: neither an answer nor a close.
  EXPECT_EQ(::poll(&p, 1, 500), 0);
  // Once one of them ends, it is.
  ::close(ocupadas.back());
  // Forgotten here so that the loop at the end does not close the same descriptor twice.
  ocupadas.pop_back();
  EXPECT_THAT(LeerHastaCierre(fd), StartsWith("HTTP/1.1 200"));
  ::close(fd);
  for (int o : ocupadas) ::close(o);
}

TEST_F(PaginasTest, APortInUseIsRefusedWithTheReason) {
  auto s = Servicio();
  // The handler is a mere filler; this service never starts, so it is never called.
  CServicioPaginas otro([](std::string_view, std::string_view) { return RespuestaHttp{}; });
  std::string error;
  EXPECT_FALSE(otro.Iniciar(s->Puerto(), &error));
  EXPECT_THAT(error, HasSubstr("en uso"));
  EXPECT_EQ(otro.Direccion(), "");
  // Stopped, the port is free again and nothing answers there.
  const int puerto = s->Puerto();
  s->Detener();
  EXPECT_EQ(s->Direccion(), "");
  EXPECT_EQ(Conectar(puerto), -1);
}

}  // namespace
}  // namespace orv::livaro

namespace orv::livaro {
namespace {

TEST_F(PaginasTest, WithASecretOnlyPathsThatBeginWithItAreAnswered) {
  CServicioPaginas s([this](std::string_view ruta, std::string_view consulta) { return ResponderPagina(&indice, ruta, consulta); });
  // Set before Iniciar, and from then on part of the address that Direccion gives out.
  s.SetSecreto("00112233445566778899aabbccddeeff");
  std::string error;
  ASSERT_TRUE(s.Iniciar(0, &error)) << error;
  EXPECT_EQ(s.Direccion(), "http://127.0.0.1:" + std::to_string(s.Puerto()) + "/00112233445566778899aabbccddeeff");
  const std::string kPagina = "/web/asp/ConsultaNoticia.asp?Id=77";
  // The secret must match in full and end at a "/": one changed last digit, two digits more or
  // only the first half give 404. The right secret with no page behind it is a 404 as well.
  const struct {
    std::string ruta;
    const char* linea;
  } casos[] = {
      {"/00112233445566778899aabbccddeeff" + kPagina, "HTTP/1.1 200 OK\r\n"},
      {kPagina, "HTTP/1.1 404 Not Found\r\n"},
      {"/00112233445566778899aabbccddeefe" + kPagina, "HTTP/1.1 404 Not Found\r\n"},
      {"/00112233445566778899aabbccddeeff00" + kPagina, "HTTP/1.1 404 Not Found\r\n"},
      {"/0011223344556677" + kPagina, "HTTP/1.1 404 Not Found\r\n"},
      {"/00112233445566778899aabbccddeeff", "HTTP/1.1 404 Not Found\r\n"},
      {"/00112233445566778899aabbccddeeff/", "HTTP/1.1 404 Not Found\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ruta);
    const std::string r = Pedir(s.Puerto(), "GET " + c.ruta + " HTTP/1.1\r\n\r\n");
    EXPECT_THAT(r, StartsWith(c.linea));
    if (std::string(c.linea).find("404") != std::string::npos) {
      // The refusal must not carry the story along in its body.
      EXPECT_THAT(r, Not(HasSubstr("Historia.")));
    }
  }
}

}  // namespace
}  // namespace orv::livaro
