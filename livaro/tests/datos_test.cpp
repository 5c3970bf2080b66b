// The random walk, the tick files, the account file and the settings.
#include "entorno.h"

#include "livaro/ajustes.h"
#include "livaro/cuentas.h"
#include "livaro/fuenteticks.h"
#include "livaro/generador.h"
#include "yrbcore/barcsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace orv::livaro {
namespace {

TEST(Cuentas, NeverStoreThePasswordAndVerifyOnlyTheRightOne) {
  test::ScratchFolder dir;
  const std::string ruta = dir.path() + "Livaro/Usuarios.dat";
  {
    CCuentas c(ruta);
    // No account file exists yet, and loading still succeeds with no users.
    ASSERT_TRUE(c.Cargar());
    ASSERT_TRUE(c.Establecer("ana", "Contraseña1"));
    ASSERT_TRUE(c.Establecer("luis", "otra-clave"));
    std::string error;
    EXPECT_FALSE(c.Establecer("", "x", &error));
    // A tab separates the name from the key in the file, so a name holding one would break its
    // line. The password of 21 characters below is refused for its length.
    EXPECT_FALSE(c.Establecer("nombre\tcon tab", "x", &error));
    EXPECT_FALSE(c.Establecer("ana", "", &error));
    EXPECT_FALSE(c.Establecer("ana", std::string(21, 'x'), &error));
  }
  const std::string texto = test::ScratchFolder::Read(ruta);
  EXPECT_EQ(texto.find("Contraseña1"), std::string::npos);
  EXPECT_EQ(texto.find("otra-clave"), std::string::npos);
  // Searching backwards from position 0 can only match at the start, so this asks whether the file
  // begins with ana's line.
  EXPECT_EQ(texto.rfind("ana\tk1:", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: the owner reads and writes,
  // nobody else has access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A damaged line is kept and never matches; the others still work after reading back.
  {
    std::ofstream f(ruta, std::ios::app);
    f << "roto\tk1:zz\n";
  }
  CCuentas c(ruta);
  ASSERT_TRUE(c.Cargar());
  // The damaged line is not listed as a user, though it stays in the file.
  EXPECT_EQ(c.Usuarios(), (std::vector<std::string>{"ana", "luis"}));
  EXPECT_TRUE(c.Verificar("ana", "Contraseña1"));
  // Case counts in a password, and the next line shows that one user's password does not open
  // another's account.
  EXPECT_FALSE(c.Verificar("ana", "contraseña1"));
  EXPECT_FALSE(c.Verificar("luis", "Contraseña1"));
  EXPECT_FALSE(c.Verificar("roto", ""));
  // The key kept for a user must equal the one ClaveLogin derives from the same name and password,
  // so a login can be checked against the file without the password itself.
  rt::Clave k{};
  ASSERT_TRUE(rt::ClaveLogin("ana", "Contraseña1", k));
  ASSERT_TRUE(c.ClaveDe("ana"));
  EXPECT_TRUE(std::equal(k.begin(), k.end(), c.ClaveDe("ana")->begin()));
  ASSERT_TRUE(c.Borrar("luis"));
  EXPECT_FALSE(c.Borrar("luis"));
  // Deleting luis has taken his line out of the file; the line that could not be understood must
  // survive that change.
  EXPECT_NE(test::ScratchFolder::Read(ruta).find("roto\tk1:zz\n"), std::string::npos);
}

TEST(Tck, ReadsWritesAndRefusesBadLines) {
  test::ScratchFolder dir;
  // Times are whole numbers in HHMMSS form, so 09:30:00 is 93000 and the leading zero exists only
  // in the file. The third value is a text, not a number, hence its 0.
  const std::vector<RegistroTck> registros = {{20260105, 93000, {1, "10.52", 10.52}},
                                              {20260105, 93000, {9, "1500", 1500}},
                                              {20260105, 93001, {5, "09:30:01", 0}}};
  std::ostringstream s;
  ASSERT_TRUE(EscribirTck(s, registros));
  // The time is padded to six digits and the value column carries the record's text, not its
  // number.
  EXPECT_EQ(s.str(), "Date,Time,Field,Value\n20260105,093000,1,10.52\n20260105,093000,9,1500\n20260105,093001,5,09:30:01\n");
  std::vector<RegistroTck> leidos;
  std::string error;
  ASSERT_TRUE(LeerTck(dir.Write("a.tck", s.str()), leidos, &error)) << error;
  ASSERT_EQ(leidos.size(), 3u);
  EXPECT_EQ(leidos[0].campo.valor, 10.52);
  EXPECT_EQ(leidos[2].campo.texto, "09:30:01");

  // Playback gives all consecutive records of one date and time in a single step: the two at
  // 09:30:00, then the one at 09:30:01, then the first two again.
  CReproduccionTck r(leidos);
  std::vector<CampoTick> g;
  r.Siguiente(g);
  EXPECT_EQ(g.size(), 2u);
  r.Siguiente(g);
  EXPECT_EQ(g.size(), 1u);
  r.Siguiente(g);  // from the top again
  EXPECT_EQ(g.size(), 2u);

  struct Caso {
    const char* linea;
    const char* error;
  };
  // Each case breaks one rule: day 32, minute 60, fields 0 and 201 outside the range, a column too
  // few or too many, and a date before that of the preceding line.
  const Caso malos[] = {
      {"20260132,093000,1,1", "línea 2: fecha no válida"},  {"20260105,096000,1,1", "línea 2: hora no válida"},
      {"20260105,093000,0,1", "línea 2: campo no válido"},  {"20260105,093000,201,1", "línea 2: campo no válido"},
      {"20260105,093000,1", "línea 2: faltan columnas"},    {"20260105,093000,1,1,2", "línea 2: sobran columnas"},
      {"20260104,093000,1,1", "línea 2: fecha y hora anteriores"},
  };
  for (const auto& m : malos) {
    const std::string ruta = dir.Write("b.tck", std::string("20260105,000000,1,1\n") + m.linea + "\n");
    EXPECT_FALSE(LeerTck(ruta, leidos, &error)) << m.linea;
    // Only the start of the message is compared; more text may follow it.
    EXPECT_EQ(error.rfind(m.error, 0), 0u) << error;
    // A failed read leaves nothing behind, not even the good first line or the three records read
    // earlier into the same vector.
    EXPECT_TRUE(leidos.empty());
  }
  EXPECT_FALSE(LeerTck(dir.Write("c.tck", "20260105,000000,1," + std::string(1100, '9') + "\n"), leidos, &error));
  EXPECT_FALSE(LeerTck(dir.path() + "no-existe.tck", leidos, &error));
}

TEST(PaseoAleatorio, DeterministicRoundedAndStartsAtTheLastClose) {
  // The clock stands still so that nothing taken from the time can differ between the two walks.
  const RelojServidor reloj = [] { return std::time_t(1796900000); };
  CPaseoAleatorio a("010001SAN", 5, {4.123}, 'V', 2, {}, {}, reloj), b("010001SAN", 5, {4.123}, 'V', 2, {}, {}, reloj);
  std::vector<CampoTick> ga, gb;
  a.Siguiente(ga);
  b.Siguiente(gb);
  ASSERT_FALSE(ga.empty());
  // The first field of the first step is the previous close, and 4.123 is sent rounded as 4.12.
  EXPECT_EQ(ga[0].campo, kCampoCierreAnterior);
  EXPECT_EQ(ga[0].texto, "4.12");
  for (int i = 0; i < 1000; ++i) {
    a.Siguiente(ga);
    b.Siguiente(gb);
    ASSERT_EQ(ga.size(), gb.size());
    // Texts are compared position by position, so the order of the fields has to agree too.
    for (std::size_t j = 0; j < ga.size(); ++j) ASSERT_EQ(ga[j].texto, gb[j].texto);
  }
  // Loose bounds, about half and twice the starting price, which 1001 steps must not leave.
  EXPECT_GT(a.Ultimo(), 2.0);
  EXPECT_LT(a.Ultimo(), 8.0);
}

// A new quote table shows the name, the turnover and the book at the best prices: the walk sends
// the names once, at the first step, and the others at every step, as whole numbers.
TEST(PaseoAleatorio, SendsTheNamesFirstAndTheBookAndTurnoverEveryStep) {
  struct Caso {
    const char* descripcion;
    const char* esperada;
  };
  // The second case expects the symbol's name in the description field.
  const Caso casos[] = {{"Banco Santander, S.A.", "Banco Santander, S.A."}, {"", "Santander"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.descripcion);
    CPaseoAleatorio a("010001SAN", 5, {4.123}, 'V', 2, "Santander", c.descripcion);
    std::vector<CampoTick> g;
    double efectivo = 0, volumen = 0;
    for (int paso = 0; paso < 200; ++paso) {
      a.Siguiente(g);
      // The pointers refer to the elements of g, which the next step refills, so the map is built
      // anew at each step.
      std::map<int, const CampoTick*> campos;
      // emplace fails on a key already there, which shows a field sent twice in one step.
      for (const auto& t : g) EXPECT_TRUE(campos.emplace(t.campo, &t).second) << "campo repetido " << t.campo;
      if (paso == 0) {
        ASSERT_TRUE(campos.count(kCampoNombre) && campos.count(kCampoDescripcion));
        EXPECT_EQ(campos[kCampoNombre]->texto, "Santander");
        EXPECT_EQ(campos[kCampoDescripcion]->texto, c.esperada);
      } else {
        EXPECT_FALSE(campos.count(kCampoNombre) || campos.count(kCampoDescripcion));
      }
      for (int campo : {kCampoVolCompra, kCampoVolVenta, kCampoCompradores, kCampoVendedores, kCampoEfectivo}) {
        ASSERT_TRUE(campos.count(campo)) << "paso " << paso << " campo " << campo;
        const CampoTick& t = *campos[campo];
        EXPECT_GE(t.valor, 1) << campo;
        EXPECT_EQ(t.texto, FormatText("%.0f", t.valor)) << campo;
      }
      // Turnover grows by the traded volume at the last price.
      const double ultimo = campos[kCampoUltimo]->valor, vol = campos[kCampoVolUltimo]->valor;
      // The tolerance grows with the turnover, as rounding does: about 2 at two million. The + 1
      // keeps it above zero at the first step, when nothing has been traded.
      EXPECT_NEAR(campos[kCampoEfectivo]->valor, efectivo + vol * ultimo, 1e-6 * (efectivo + 1));
      // The next step is measured from the value sent, so small differences do not add up over the
      // 200 steps.
      efectivo = campos[kCampoEfectivo]->valor;
      volumen += vol;
      // The test's own sum starts at zero, so the first step already has to count its trade.
      EXPECT_EQ(campos[kCampoVolumen]->valor, volumen);
      // The orders at a price never outnumber its volume.
      EXPECT_LE(campos[kCampoCompradores]->valor, campos[kCampoVolCompra]->valor);
      EXPECT_LE(campos[kCampoVendedores]->valor, campos[kCampoVolVenta]->valor);
    }
  }
  // The book has its own draws: the prices of a seed are the same whatever the names.
  CPaseoAleatorio con("010001SAN", 5, {4.123}, 'V', 2, "Santander", "x"), sin("010001SAN", 5, {4.123}, 'V', 2);
  std::vector<CampoTick> gc, gs;
  for (int i = 0; i < 50; ++i) {
    con.Siguiente(gc);
    sin.Siguiente(gs);
    // Only the last price is compared, since the steps themselves differ: one walk was given names
    // and the other was not.
    EXPECT_EQ(con.Ultimo(), sin.Ultimo());
  }
}

// A trade ticker shows who bought and who sold: every step names two different members of the
// market, and over many steps every member takes part.
TEST(PaseoAleatorio, EveryTradeNamesItsBuyerAndItsSeller) {
  CPaseoAleatorio a("010001SAN", 5, {4.123}, 'V', 2, "Santander");
  const std::vector<std::string>& miembros = CPaseoAleatorio::Miembros();
  std::set<std::string> vistos;
  std::vector<CampoTick> g;
  for (int paso = 0; paso < 500; ++paso) {
    a.Siguiente(g);
    std::map<int, std::string> campos;
    for (const auto& t : g) campos[t.campo] = t.texto;
    ASSERT_TRUE(campos.count(kCampoComprador) && campos.count(kCampoVendedor)) << "paso " << paso;
    EXPECT_NE(campos[kCampoComprador], campos[kCampoVendedor]) << "paso " << paso;
    for (int campo : {kCampoComprador, kCampoVendedor}) {
      // Each name seen must come from the list; the size comparison after the loop relies on this.
      EXPECT_NE(std::find(miembros.begin(), miembros.end(), campos[campo]), miembros.end()) << campos[campo];
      vistos.insert(campos[campo]);
    }
  }
  // As no name from outside the list got in, equal sizes mean that each member took part at least
  // once. A much longer list would need more than these 500 steps.
  EXPECT_EQ(vistos.size(), miembros.size());
}

TEST(Ajustes, ReadValuesDefaultsAndErrors) {
  test::ScratchFolder dir;
  Ajustes a;
  std::string error;
  // A missing file is not an error: reading succeeds and leaves the defaults.
  ASSERT_TRUE(LeerAjustes(dir.path() + "no-existe.ini", a, &error));
  EXPECT_FALSE(a.modoDemo);  // off unless set

  const std::string ruta = dir.path() + "Livaro/Livaro.ini";
  ASSERT_TRUE(EscribirAjustesIniciales(ruta));
  EXPECT_FALSE(EscribirAjustesIniciales(ruta));  // never replaced
  ASSERT_TRUE(LeerAjustes(ruta, a, &error)) << error;
  // The file written for a first start turns the demonstration mode on, unlike the default without
  // a file.
  EXPECT_TRUE(a.modoDemo);
  EXPECT_EQ(a.ticksPorSegundo, 4.0);
  EXPECT_EQ(a.puertoWeb, kPuertoWebPredeterminado);

  struct Caso {
    const char* texto;
    bool ok;
  };
  // The cases stand at the edges: a rate must be above 0, 31 years is too many, and a port is a
  // whole number from 0 to 65535.
  const Caso casos[] = {
      {"[Servidor]\nFuente = tck\nTicksPorSegundo = 0.5\n", true},
      {"[Servidor]\nFuente = otra\n", false},
      {"[Servidor]\nTicksPorSegundo = 0\n", false},
      {"[Servidor]\nTicksPorSegundo = muchos\n", false},
      {"[Datos]\nAnosDiarios = 31\n", false},
      {"[Noticias]\nPuertoWeb = 0\n", true},
      {"[Noticias]\nPuertoWeb = 65535\n", true},
      {"[Noticias]\nPuertoWeb = 65536\n", false},
      {"[Noticias]\nPuertoWeb = -1\n", false},
      {"[Noticias]\nPuertoWeb = 80.5\n", false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(LeerAjustes(dir.Write("x.ini", c.texto), a, &error), c.ok) << c.texto;
  }
  // The loop reused the same settings object, so the first case is read again before its values
  // are checked.
  ASSERT_TRUE(LeerAjustes(dir.Write("x.ini", casos[0].texto), a, &error));
  EXPECT_TRUE(a.fuenteTck);
  EXPECT_EQ(a.ticksPorSegundo, 0.5);
  // An earlier case set the port to 65535 in this same object, so this also shows that reading
  // starts from the defaults and does not keep old values.
  EXPECT_EQ(a.puertoWeb, kPuertoWebPredeterminado);  // missing: the default
  ASSERT_TRUE(LeerAjustes(dir.Write("x.ini", "[Noticias]\nPuertoWeb = 0\n"), a, &error));
  // A port of 0 written in the file is kept as 0 and not taken for a missing one.
  EXPECT_EQ(a.puertoWeb, 0);
}

}  // namespace
}  // namespace orv::livaro
