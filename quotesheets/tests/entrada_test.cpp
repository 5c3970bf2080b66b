// Typing codes and names into the code column, the searches they start, the answers that fill the
// rows and the feed's side of a search.
#include "fixture_tabla.h"

namespace tablatest {
namespace {

class EntradaTest : public TablaTest {
protected:
  void SetUp() override {
    TablaTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    CrearTabla(/*silencio=*/true, /*ventana=*/true, /*inicializar=*/false);
  }
};

TEST_F(EntradaTest, EntriesAreReadAsSearchesByCodeOrByName) {
  struct Caso {
    const char* entrada;
    long tipo, contiene;
    const char* mercado;
    const char* texto;
    const char* vendor = "01";
  };
  for (const Caso& c : {
           Caso{"  abc ", 112, 0, "*", "ABC"},
           Caso{"1abc", 112, 0, "   1", "ABC"},
           Caso{"12345abc", 112, 0, "1234", "5ABC"},
           Caso{"12san", 112, 0, "  12", "SAN"},
           Caso{"@san", 111, 1, "*", "SAN"},
           Caso{"@12san", 111, 1, "  12", "SAN"},
           Caso{"telefonica", 111, 1, "*", "TELEFONICA"},
           Caso{"#telefonica", 111, 0, "*", "#TELEFONICA"},
           Caso{"#san*", 112, 0, "*", "#SAN*"},
           Caso{"@#san", 111, 0, "*", "#SAN"},
           Caso{"abcdefgh", 112, 0, "*", "ABCDEFGH"},
           Caso{"telefónic", 111, 1, "*", "TELEFÓNIC"},  // nine characters, ten bytes
           Caso{"ibérica", 112, 0, "*", "IBÉRICA"},      // seven characters, eight bytes
           // A full code as the program shows it is read as itself, with its vendor and market.
           Caso{"010001tef", 112, 0, "0001", "TEF"},
           Caso{" 010001.IBEX", 112, 0, "0001", ".IBEX"},
           Caso{"020096IBM", 112, 0, "0096", "IBM", "02"},
           Caso{"@010001TEF", 111, 1, "0100", "01TEF"},  // "@" still asks for a name
           Caso{"123456", 112, 0, "1234", "56"},          // digits only after six: market digits
           Caso{"telefónica", 111, 1, "*", "TELEFÓNICA"},
       }) {
    SCOPED_TRACE(c.entrada);
    feed_.Olvidar();
    Escribir(0, c.entrada);
    ASSERT_EQ(feed_.busquedas.size(), 1u);
    const FeedGuion::Busqueda& b = feed_.busquedas[0];
    EXPECT_EQ(b.tipo, c.tipo);
    EXPECT_EQ(b.contiene, c.contiene);
    EXPECT_EQ(b.mercado, c.mercado);
    EXPECT_EQ(b.texto, c.texto);
    EXPECT_EQ(b.letra, "*");
    EXPECT_EQ(b.vendor, c.vendor);
    EXPECT_EQ(b.reservado, 1);
    EXPECT_EQ(lista_->GetIdBusqueda(), b.id);
    // The cell shows the entry as typed until the answer comes.
    EXPECT_EQ(Texto(0, 0), c.entrada);
  }
}

TEST_F(EntradaTest, AnEmptyEntryEmptiesTheRowAndUnregistersItsCode) {
  for (const char* entrada : {"", "   ", "@", " @ "}) {
    SCOPED_TRACE(entrada);
    PonerSimbolo(1, "010001SAN", "SANTANDER");
    lista_->QuickSetText(1, 1, "9.80");
    lista_->GenerarPtrFilas();
    feed_.Olvidar();
    Escribir(1, entrada);
    EXPECT_TRUE(feed_.busquedas.empty());
    EXPECT_EQ(feed_.bajas, std::vector<std::string>{"010001SAN"});
    EXPECT_EQ(CodigoFila(1), "-");
    EXPECT_EQ(Texto(1, 1), "");
    EXPECT_EQ(Texto(0, 1), entrada);
    EXPECT_TRUE(lista_->GetPtrFilas().empty());
  }
}

TEST_F(EntradaTest, DigitsOnlyAndEscapeLeaveTheRowAsItWas) {
  lista_->SetNumberCols(2);
  PonerSimbolo(0, "010001SAN", "SANTANDER");
  lista_->QuickSetText(1, 0, "9.80");
  lista_->GenerarPtrFilas();
  feed_.Olvidar();

  Escribir(0, " 123 ");
  EXPECT_EQ(ui_.Count(), 1u);
  EXPECT_EQ(ui_.LastText(), "Error en la búsqueda");
  Escribir(0, "tef", /*cancelado=*/TRUE);
  EXPECT_EQ(ui_.Count(), 1u);
  for (const char* que : {"after digits only and after Escape"}) {
    SCOPED_TRACE(que);
    EXPECT_TRUE(feed_.busquedas.empty());
    EXPECT_TRUE(feed_.bajas.empty());
    EXPECT_EQ(CodigoFila(0), "010001SAN");
    EXPECT_EQ(lista_->GetCeldaCodigo(0)->nPendiente, 0);
    EXPECT_EQ(Texto(1, 0), "9.80");
    EXPECT_EQ(lista_->BuscarPtrFila("010001SAN"), 0);
    EXPECT_EQ(lista_->GetNumberRows(), 5);
    EXPECT_EQ(lista_->GetEditando(), 0);
  }
}

// The same through the grid's own editor: the grid stores nothing over the row after digits only.
TEST_F(EntradaTest, TheEditorOfACodeCellStartsOnADoubleClickAndDigitsOnlyKeepTheCode) {
  PonerSimbolo(0, "010001SAN", "SANTANDER");
  lista_->OnDClicked(0, 0, nullptr, nullptr, FALSE);
  EXPECT_EQ(lista_->GetEditando(), 1);
  ASSERT_TRUE(lista_->IsEditing());
  CUGEditBase* edit = lista_->GetEditCtrl();
  edit->SetText("");
  for (char ch : std::string("12")) edit->SendMessage(WM_CHAR, static_cast<WPARAM>(ch), 1);
  edit->SendMessage(WM_CHAR, VK_RETURN, 1);
  EXPECT_FALSE(lista_->IsEditing());
  EXPECT_EQ(Texto(0, 0), "SAN");
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  // A double click elsewhere than the code column starts nothing.
  lista_->SetNumberCols(2);
  lista_->OnDClicked(1, 0, nullptr, nullptr, FALSE);
  lista_->OnDClicked(0, -1, nullptr, nullptr, FALSE);
  EXPECT_FALSE(lista_->IsEditing());
  EXPECT_EQ(lista_->GetEditando(), 0);
}

TEST_F(EntradaTest, ASearchOnAFilledRowUnregistersItsCodeAndWaits) {
  PonerSimbolo(2, "010001SAN", "SANTANDER");
  lista_->SetNumberCols(3);
  lista_->QuickSetText(2, 2, "9.80");
  lista_->GenerarPtrFilas();
  Escribir(2, "tef");
  EXPECT_EQ(feed_.bajas, std::vector<std::string>{"010001SAN"});
  const st_celda_codigo* c = lista_->GetCeldaCodigo(2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->nPendiente, 1);
  EXPECT_EQ(c->valor.nIdBusqueda, feed_.busquedas.back().id);
  EXPECT_EQ(Texto(2, 2), "");
  // While it waits the row no longer takes the old code's ticks.
  EXPECT_EQ(lista_->BuscarPtrFila("010001SAN"), -1);
}

TEST_F(EntradaTest, FinishingAnEditInTheLastRowAppendsARow) {
  Escribir(4, "san");
  EXPECT_EQ(lista_->GetNumberRows(), 6);
  EXPECT_EQ(Texto(-1, 5), "6");
  Escribir(2, "tef");
  EXPECT_EQ(lista_->GetNumberRows(), 6);
}

TEST_F(EntradaTest, OneAnswerFillsTheRowAndRegistersIt) {
  lista_->SetNumberCols(3);
  Escribir(0, "san");
  const long id = feed_.busquedas.back().id;
  feed_.Total(id, 1);
  EXPECT_EQ(lista_->GetNumberRows(), 5);  // no row reserved for a single answer
  feed_.Respuesta(id + 7, "010001BBVA", "BBVA");  // another search's answer
  EXPECT_EQ(CodigoFila(0), "-");
  feed_.Respuesta(id, "010001SAN", "BANCO SANTANDER", "V", 2);
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  EXPECT_EQ(Texto(0, 0), "SAN");
  EXPECT_EQ(Texto(1, 0), " ");
  EXPECT_EQ(Texto(2, 0), " ");
  const st_celda_codigo* c = lista_->GetCeldaCodigo(0);
  EXPECT_EQ(c->nPendiente, 0);
  EXPECT_EQ(c->nCambiado, 1);
  EXPECT_EQ(orv::tablas::NombreDe(c->valor), "BANCO SANTANDER");
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, std::vector<std::string>{"010001SAN"});
  EXPECT_EQ(feed_.registros[0].flag, 0);
  EXPECT_EQ(lista_->BuscarPtrFila("010001SAN"), 0);
  EXPECT_EQ(lista_->GetPosicionUltimoSimboloInsertado(), 0);
  Pump();
  EXPECT_EQ(padre_.Codigos(), std::vector<int>{CListaTick::kCodigoCambio});
  // The single expected answer closes the search.
  feed_.Respuesta(id, "010001SAN2", "OTRO");
  EXPECT_EQ(CodigoFila(1), "-");
  EXPECT_EQ(feed_.registros.size(), 1u);
}

TEST_F(EntradaTest, SeveralAnswersFillTheEditedRowAndTheRowsReservedBelowIt) {
  PonerSimbolo(2, "010001ITX", "INDITEX");
  lista_->GenerarPtrFilas();
  Escribir(1, "@euro");
  const long id = feed_.busquedas.back().id;
  feed_.Total(id, 3);
  ASSERT_EQ(lista_->GetNumberRows(), 7);  // two rows inserted below row 1
  EXPECT_EQ(CodigoFila(4), "010001ITX");
  feed_.Respuesta(id, "010001SAN", "A");
  feed_.Respuesta(id, "010001TEF", "B");
  EXPECT_TRUE(feed_.registros.empty());  // registered together, once all have come
  feed_.Respuesta(id, "010001BBVA", "C");
  EXPECT_EQ((std::vector<std::string>{CodigoFila(1), CodigoFila(2), CodigoFila(3), CodigoFila(4)}),
            (std::vector<std::string>{"010001SAN", "010001TEF", "010001BBVA", "010001ITX"}));
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, (std::vector<std::string>{"010001SAN", "010001TEF", "010001BBVA"}));
  EXPECT_EQ(feed_.registros[0].flag, 0);
  EXPECT_EQ(lista_->GetPtrFilas().size(), 4u);
  EXPECT_EQ(lista_->GetPosicionUltimoSimboloInsertado(), 4);
  EXPECT_EQ(Texto(-1, 6), "7");
}

TEST_F(EntradaTest, AHashStarEntryReservesOneRowWhateverTheTotal) {
  Escribir(0, "#san*");
  const long id = feed_.busquedas.back().id;
  feed_.Total(id, 25);
  EXPECT_EQ(lista_->GetNumberRows(), 5);
  feed_.Respuesta(id, "010001SAN", "A");
  feed_.Respuesta(id, "010001SANX", "B");
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  EXPECT_EQ(CodigoFila(1), "-");
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, std::vector<std::string>{"010001SAN"});
}

TEST_F(EntradaTest, AnswersThatFindNoWaitingRowAreNeitherShownNorRegistered) {
  // The answers come before their count: the second meets a row that holds another symbol.
  PonerSimbolo(1, "010001ITX", "INDITEX");
  Escribir(0, "@banco");
  const long id = feed_.busquedas.back().id;
  feed_.Respuesta(id, "010001SAN", "BANCO A");
  feed_.Respuesta(id, "010001BBVA", "BANCO B");
  EXPECT_TRUE(feed_.registros.empty());
  feed_.Total(id, 2);
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  EXPECT_EQ(CodigoFila(1), "010001ITX");
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, std::vector<std::string>{"010001SAN"});
  EXPECT_EQ(lista_->GetNumberRows(), 5);
  // Nothing later of that search shows.
  feed_.Respuesta(id, "010001SAB", "BANCO C");
  EXPECT_EQ(CodigoFila(2), "-");
}

TEST_F(EntradaTest, AnswersBeforeTheirCountStillGetRowsReserved) {
  PonerSimbolo(2, "010001ITX", "INDITEX");
  Escribir(1, "@euro");
  const long id = feed_.busquedas.back().id;
  feed_.Respuesta(id, "010001SAN", "A");  // fills row 1
  feed_.Total(id, 3);                      // two more to come: two rows before ITX
  feed_.Respuesta(id, "010001TEF", "B");
  feed_.Respuesta(id, "010001BBVA", "C");
  EXPECT_EQ((std::vector<std::string>{CodigoFila(1), CodigoFila(2), CodigoFila(3), CodigoFila(4)}),
            (std::vector<std::string>{"010001SAN", "010001TEF", "010001BBVA", "010001ITX"}));
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, (std::vector<std::string>{"010001SAN", "010001TEF", "010001BBVA"}));
}

TEST_F(EntradaTest, AFailedSearchIsRetriedOnceWithTheOtherKindThenReported) {
  Escribir(0, "3san");
  const FeedGuion::Busqueda primera = feed_.busquedas.back();
  feed_.Error(511, primera.id + 1);  // another search: ignored
  feed_.Error(510, primera.id);      // another code: ignored
  EXPECT_EQ(feed_.busquedas.size(), 1u);
  feed_.Error(511, primera.id);
  ASSERT_EQ(feed_.busquedas.size(), 2u);
  const FeedGuion::Busqueda& segunda = feed_.busquedas.back();
  EXPECT_EQ(segunda.tipo, 111);
  EXPECT_EQ(segunda.contiene, 1);
  EXPECT_EQ(segunda.mercado, "   3");
  EXPECT_EQ(segunda.texto, "SAN");
  EXPECT_EQ(segunda.letra, "*");
  EXPECT_EQ(segunda.vendor, "01");
  EXPECT_EQ(lista_->GetIdBusqueda(), segunda.id);
  EXPECT_EQ(ui_.Count(), 0u);
  feed_.Error(511, primera.id);  // the first search is no longer the current one
  EXPECT_EQ(ui_.Count(), 0u);
  feed_.Error(511, segunda.id);
  EXPECT_EQ(feed_.busquedas.size(), 2u);
  EXPECT_EQ(ui_.LastText(), "Error en la busqueda");
  // A later search gets its own retry.
  Escribir(1, "@telefonica");
  feed_.Error(511, feed_.busquedas.back().id);
  EXPECT_EQ(feed_.busquedas.size(), 4u);
  EXPECT_EQ(feed_.busquedas.back().tipo, 112);
}

TEST_F(EntradaTest, ChosenSymbolsFillRowsFromTheRowBeingFilled) {
  lista_->SetNumberCols(2);
  Escribir(1, "x");  // the row being filled is now row 1
  CArrayValorComunic elegidos;
  elegidos.Add(orv::tablas::ValorComunic(-2, "010001SAN", "A", 'V', 2));
  elegidos.Add(orv::tablas::ValorComunic(-2, "010001TEF", "B", 'V', 2));
  lista_->InsertarArrayValoresGrid(&elegidos);
  EXPECT_EQ(CodigoFila(1), "010001SAN");
  EXPECT_EQ(CodigoFila(2), "010001TEF");
  EXPECT_EQ(Texto(0, 2), "TEF");
  EXPECT_EQ(Texto(1, 1), " ");
  EXPECT_EQ(lista_->GetPtrFilas().size(), 2u);
  EXPECT_EQ(lista_->GetLastUsedRow(), 2);
  EXPECT_TRUE(feed_.registros.empty());  // registration is the caller's
}

// The name column shows the name of the symbol a row holds at once, whether or not the feed
// sends it (it does not when the code was registered before, by a chart holding it).
TEST_F(EntradaTest, TheNameColumnShowsTheSymbolsNameAsSoonAsTheRowHoldsIt) {
  Columnas({"Último", "Nombre"});
  const int nombre = Columna("Nombre"), ultimo = Columna("Último");
  ASSERT_GT(nombre, 0);
  Escribir(0, "@banco");
  const long id = feed_.busquedas.back().id;
  feed_.Total(id, 2);
  feed_.Respuesta(id, "010001SAN", "Banco Santander");
  feed_.Respuesta(id, "010001BBVA", "BBVA");
  EXPECT_EQ(Texto(nombre, 0), "Banco Santander");
  EXPECT_EQ(Texto(nombre, 1), "BBVA");
  EXPECT_EQ(Texto(ultimo, 0), " ");
  // Chosen symbols too.
  CArrayValorComunic elegidos;
  elegidos.Add(orv::tablas::ValorComunic(-2, "010001TEF", "Telefónica", 'V', 2));
  lista_->InsertarArrayValoresGrid(&elegidos);
  EXPECT_EQ(CodigoFila(2), "010001TEF");
  EXPECT_EQ(Texto(nombre, 2), "Telefónica");
}

TEST_F(EntradaTest, TheLastUsedRowIsTheLastCodeCellWithText) {
  EXPECT_EQ(lista_->GetLastUsedRow(), -1);
  lista_->QuickSetText(0, 3, "SAN");
  EXPECT_EQ(lista_->GetLastUsedRow(), 3);
}

TEST_F(EntradaTest, UserCodesRowSymbolIsTakenAsATypedCode) {
  PonerSimbolo(1, "010001SAN");
  lista_->PostMessage(WM_TABLA_DESREGISTRAR_FILA, 1);
  Pump();
  EXPECT_EQ(feed_.bajas, std::vector<std::string>{"010001SAN"});  // once
  EXPECT_EQ(CodigoFila(1), "-");  // the symbol given was empty: the row empties
}

// Each row holds one registration of its symbol: the rows whose registration the table holds are
// not registered again, a row given its symbol without one is (once a row, in row order).
TEST_F(EntradaTest, TheFeedAskingToRegisterAgainRegistersEveryRowNotHeldYet) {
  PonerSimbolo(0, "010001SAN");
  lista_->PonerCeldaCodigo(1, st_celda_codigo{orv::tablas::ValorComunic(-1, "010001TEF", "", 'V', 2), 0, 0});
  PonerSimbolo(2, "010001SAN");
  lista_->PonerCeldaCodigo(3, st_celda_codigo{orv::tablas::ValorComunic(-1, "010001SAN", "", 'V', 2), 0, 0});
  feed_.PedirRegistro();
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].flag, 1);
  EXPECT_EQ(feed_.registros[0].codigos, (std::vector<std::string>{"010001TEF", "010001SAN"}));
  EXPECT_EQ(tabla_->GetRegistrosPropios("010001SAN"), 3);
  EXPECT_EQ(tabla_->GetRegistrosPropios("010001TEF"), 1);
  EXPECT_EQ(lista_->GetPtrFilas().size(), 4u);
  feed_.Olvidar();
  feed_.PedirRegistro();
  EXPECT_TRUE(feed_.registros.empty());
}

}  // namespace
}  // namespace tablatest
