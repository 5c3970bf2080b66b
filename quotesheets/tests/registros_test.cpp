// The registrations a quote table holds with its feed: one for each row that shows a symbol,
// however the row took it, however often the feed asks the table to register again; every one of
// them let go when its row lets go of its symbol or the table goes. (The feed's count of a code is
// what the data server is told: a registration held twice would keep the symbol's stream alive
// after the last window showing it has gone.)
#include "fichero_fixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tablatest {
namespace {

using Codigos = std::vector<std::string>;

// A silent table, ready, as the table-file tests have it.
class RegistrosTest : public fgttest::FicheroTest {
protected:
  // The codes the rows show, sorted: what the feed should count, one a row.
  Codigos DeLasFilas() {
    Codigos codigos;
    for (long fila = 0; fila < lista_->GetNumberRows(); ++fila)
      if (const std::string c = CodigoFila(fila); c != "-") codigos.push_back(c);
    std::sort(codigos.begin(), codigos.end());
    return codigos;
  }
};

TEST_F(RegistrosTest, EachRowHoldsOneRegistrationWhateverTheFeedAsksAndTheTableLetsGoOfAll) {
  struct Caso {
    const char* nombre;
    std::function<void()> llenar;
    Codigos filas;
  };
  const std::string archivo = App("Documentos/Tablas/Bancos.fgt");
  const Caso casos[] = {
      {"typed codes, one symbol on two rows",
       [&] {
         Rellenar(0, "SAN", "010001SAN");
         Rellenar(1, "TEF", "010001TEF");
         Rellenar(2, "SAN", "010001SAN");
       },
       {"010001SAN", "010001SAN", "010001TEF"}},
      {"a table file",
       [&] {
         Rellenar(0, "BBVA", "010001BBVA");
         Rellenar(1, "SAB", "010001SAB");
         std::filesystem::create_directories(std::filesystem::path(archivo).parent_path());
         ASSERT_EQ(lista_->GrabarTabla(archivo.c_str()), 1);
         CrearTabla(/*silencio=*/true);
         Pump();
         feed_.Olvidar();
         ASSERT_EQ(lista_->CargarTabla(archivo.c_str()), 1);
       },
       {"010001BBVA", "010001SAB"}},
      {"a typed code replacing another",
       [&] {
         Rellenar(0, "SAN", "010001SAN");
         Rellenar(0, "REP", "010001REP");
       },
       {"010001REP"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CrearTabla(/*silencio=*/true);
    Pump();
    feed_.Olvidar();
    c.llenar();
    ASSERT_EQ(DeLasFilas(), c.filas);
    EXPECT_EQ(feed_.Vivos(), c.filas);
    // The feed asks again, as after it lost its connection: the rows stay registered, once.
    for (int vez = 0; vez < 2; ++vez) {
      feed_.PedirRegistro();
      Pump();
      EXPECT_EQ(feed_.Vivos(), c.filas) << "after asking " << vez + 1 << " times";
    }
    // The first row emptied by the user: its symbol is let go of while the table lives.
    Codigos quedan = c.filas;
    quedan.erase(std::find(quedan.begin(), quedan.end(), CodigoFila(0)));
    TablaTest::Escribir(0, "");
    EXPECT_EQ(feed_.Vivos(), quedan);
    BorrarTabla();
    EXPECT_TRUE(feed_.Vivos().empty()) << feed_.Vivos().front() << " is still registered after the table went";
  }
}

// A row waiting for the answer to a code typed over its symbol holds no registration: the symbol
// was let go of when the typing ended. Registering again adds none for it, and typing over it again
// or deleting it takes nothing from the row above that shows the same symbol.
TEST_F(RegistrosTest, ARowWaitingForItsSearchHoldsNoRegistration) {
  Rellenar(0, "SAN", "010001SAN");
  Rellenar(1, "SAN", "010001SAN");
  TablaTest::Escribir(1, "TEF");  // not answered yet
  ASSERT_EQ(CodigoFila(1), "010001SAN");
  EXPECT_EQ(feed_.Vivos(), Codigos{"010001SAN"});
  feed_.PedirRegistro();
  EXPECT_EQ(feed_.Vivos(), Codigos{"010001SAN"});
  TablaTest::Escribir(1, "REP");
  EXPECT_EQ(feed_.Vivos(), Codigos{"010001SAN"});
  lista_->ClearSelections();
  lista_->SelectRange(0, 1, 0, 1);
  lista_->OnMenuCommand(0, 1, UG_GRID, 2001);  // "Eliminar Fila"
  ASSERT_EQ(CodigoFila(0), "010001SAN");
  ASSERT_EQ(CodigoFila(1), "-");
  EXPECT_EQ(feed_.Vivos(), Codigos{"010001SAN"});
  BorrarTabla();
  EXPECT_TRUE(feed_.Vivos().empty());
}

}  // namespace
}  // namespace tablatest
