// The table's feed object: the quote-field list, the routing of tick batches to cells, the
// packing of search answers and the notifications it passes on to the grid.
#include "fixture_tabla.h"

#include "base/archive.h"
#include "base/file.h"
#include "symbols/campos.h"
#include "utilkit/appdir.h"

namespace tablatest {
namespace {

TEST_F(TablaTest, TheQuoteFieldListIsWhereTheProfileSaysOrInTheApplicationDirectory) {
  EXPECT_EQ(CTablaConTicks::RutaCampos(), campos_);
  // A null value deletes the profile entry, so the next call finds no path there and must fall
  // back to the application directory.
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Path", "Campos", nullptr));
  EXPECT_EQ(CTablaConTicks::RutaCampos(), GetAppDirectory() + "Datos/General/campos.txt");
}

TEST_F(TablaTest, InitialisingGivesTheGridEveryQuoteFieldName) {
  CrearTabla(true, true, /*inicializar=*/false);
  // The field list is already loaded before Inicializate runs; that call is what hands the names
  // on to the grid.
  ASSERT_EQ(tabla_->GetCampos()->GetSize(), 45);
  tabla_->Inicializate();
  const CStringArray& nombres = lista_->GetNombresCampos();
  ASSERT_EQ(nombres.GetSize(), 45);
  // Positions here count from 0 while tick fields count from 1: Último at 0 is field 1 in a batch,
  // and Diferencia at 5 is field 6.
  EXPECT_EQ(nombres[0], "Último");
  EXPECT_EQ(nombres[5], "Diferencia");
  EXPECT_EQ(nombres[27], "Nombre");
  EXPECT_EQ(nombres[44], "Estado");
}

TEST_F(TablaTest, WithoutAGridEverythingIsIgnored) {
  CrearTabla(true, /*ventana=*/false);
  // The table lets go of the grid first, then the unique_ptr takes ownership and lista_ is
  // cleared, so the grid outlives the calls below and can still be inspected for anything that
  // reached it.
  tabla_->m_pLista = nullptr;
  std::unique_ptr<ListaPrueba> propia(lista_);
  lista_ = nullptr;
  tabla_->Inicializate();
  // Each way in is tried once: batch, answer, total, error, registration request and floating
  // window. None may dereference the null grid or leave a trace in the grid, the feed or the UI.
  feed_.Lote({{"010001SAN", 1, "9.80"}});
  feed_.Respuesta(1, "010001SAN", "A");
  feed_.Total(1, 1);
  feed_.Error(511, 1);
  feed_.PedirRegistro();
  tabla_->NuevaFlotante(1, 0);
  EXPECT_TRUE(propia->valores.empty());
  EXPECT_TRUE(feed_.registros.empty());
  EXPECT_TRUE(feed_.eventos.empty());
  EXPECT_EQ(ui_.Count(), 0u);
}

// A table of three columns (Último, Hora, Diferencia) and the rows SAN, TEF, (empty), SAN.
class LoteTest : public TablaTest {
protected:
  void SetUp() override {
    TablaTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the lines below would run on a half-built fixture.
    ASSERT_FALSE(HasFatalFailure());
    CrearTabla(true, true, false);
    Columnas({"Último", "Hora", "Diferencia"});
    PonerSimbolo(0, "010001SAN");
    PonerSimbolo(1, "010001TEF");
    // Row 2 stays empty and SAN is placed twice, so that one code has to reach rows 0 and 3 across
    // a gap.
    PonerSimbolo(3, "010001SAN");
    lista_->GenerarPtrFilas();
  }
  using Llamadas = std::vector<ListaPrueba::Llamada>;
  // Sends a batch through the feed and returns the calls the grid recorded. Both recordings are
  // cleared first, so the result holds this batch alone; it is read as soon as Lote returns, which
  // relies on synchronous delivery.
  Llamadas Ticks(std::initializer_list<Tick> lote) {
    lista_->ticks.clear();
    lista_->difs.clear();
    feed_.Lote(lote);
    return lista_->ticks;
  }
};

TEST_F(LoteTest, EachTickGoesToTheColumnOfItsFieldInEveryRowOfItsCode) {
  struct Caso {
    const char* que;
    std::vector<Tick> lote;
    Llamadas esperadas;
  };
  // An expected call starts with column, row and text. The named columns begin at 1, so a tick of
  // field 5 (Hora) for TEF, which sits in row 1, gives {2, 1, "09:30:01", 0}. Fields without a
  // column, field numbers 0, 201 and -1, and unknown codes must be dropped without disturbing the
  // other ticks of the batch.
  const std::vector<Caso> casos = {
      {"a mapped field of a code on one row", {{"010001TEF", 5, "09:30:01"}}, {{2, 1, "09:30:01", 0}}},
      {"a code on two rows ticks both", {{"010001SAN", 1, "9.80"}}, {{1, 0, "9.80", 0}, {1, 3, "9.80", 0}}},
      {"a field without a column", {{"010001SAN", 2, "9.70"}}, {}},
      {"field 0", {{"010001SAN", 0, "x"}}, {}},
      {"field 201", {{"010001SAN", 201, "x"}}, {}},
      {"a negative field", {{"010001SAN", -1, "x"}}, {}},
      {"an unknown code", {{"010001BBVA", 1, "4.10"}}, {}},
      {"an empty batch", {}, {}},
      {"a code in between unknown codes",
       {{"010001ZZZ", 1, "1"}, {"010001TEF", 1, "12.5"}, {"010001AAA", 1, "2"}},
       {{1, 1, "12.5", 0}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    lista_->ticks.clear();
    CArrayTick lote = FeedGuion::LoteDe(c.lote);
    tabla_->OnTicks(lote);
    EXPECT_EQ(lista_->ticks, c.esperadas);
  }
}

TEST_F(LoteTest, ConsecutiveTicksOfOneCodeLookItUpOnce) {
  struct Caso {
    std::vector<Tick> lote;
    int busquedas;
  };
  // Only the last code found is remembered. SAN, TEF, SAN therefore costs three lookups, as TEF
  // replaces SAN in between. In SAN, BBVA, SAN the failed search for BBVA is the second lookup and
  // the closing SAN needs none.
  for (const Caso& c : std::vector<Caso>{
           {{{"010001SAN", 1, "1"}, {"010001SAN", 5, "10:00"}, {"010001SAN", 6, "0.1"}}, 1},
           {{{"010001SAN", 1, "1"}, {"010001TEF", 1, "2"}, {"010001SAN", 1, "3"}}, 3},
           {{{"010001SAN", 1, "1"}, {"010001SAN", 2, "x"}, {"010001SAN", 1, "2"}}, 1},  // unmapped: no lookup
           {{{"010001BBVA", 1, "1"}, {"010001BBVA", 1, "2"}}, 2},  // not found: nothing remembered
           {{{"010001SAN", 1, "1"}, {"010001BBVA", 1, "2"}, {"010001SAN", 1, "3"}}, 2},  // SAN stays remembered
           {{}, 0},
       }) {
    CArrayTick lote = FeedGuion::LoteDe(c.lote);
    tabla_->OnTicks(lote);
    // The counter belongs to one batch: the empty batch at the end must answer 0 although the one
    // before it made two lookups.
    EXPECT_EQ(tabla_->GetBusquedasUltimoLote(), c.busquedas) << lote.GetSize() << " ticks";
  }
}

TEST_F(LoteTest, AFieldSixTickAlsoColoursItsRows) {
  const Llamadas ticks = Ticks({{"010001SAN", 6, "-0.15", -0.15}, {"010001TEF", 1, "12.5", 12.5}});
  // Calls come in batch order and, within a tick, in row order: SAN in rows 0 and 3, then TEF in
  // row 1.
  EXPECT_EQ(ticks, (Llamadas{{3, 0, "-0.15", 0}, {3, 3, "-0.15", 0}, {1, 1, "12.5", 0}}));
  // The colouring call carries the tick's number, -0.15, and starts with its field, 6, where the
  // text call has column 3. TEF's tick also has a number, but field 1 sets off no colouring.
  EXPECT_EQ(lista_->difs, (Llamadas{{6, 0, "", -0.15}, {6, 3, "", -0.15}}));
}

TEST_F(LoteTest, NoTickIsPlacedBeforeTheMapIsBuilt) {
  BorrarTabla();
  CrearTabla(true, true, false);
  lista_->SetNumberCols(2);
  // The heading is written straight into row -1 instead of through Columnas. The heading and the
  // row's code are both in place, so what is lacking is the link from field to column.
  lista_->QuickSetText(1, -1, "Último");
  PonerSimbolo(0, "010001SAN");
  lista_->GenerarPtrFilas();
  EXPECT_TRUE(Ticks({{"010001SAN", 1, "9.80"}}).empty());
}

TEST_F(LoteTest, TicksReachTheTableThroughTheFeedItIsLinkedBelow) {
  // Routed by the registrations the grid made.
  lista_->ReRegistraTabla();
  EXPECT_EQ(Ticks({{"010001TEF", 1, "12.5"}}), (Llamadas{{1, 1, "12.5", 0}}));
}

TEST_F(TablaTest, AnswersArePackedIntoTheSymbolRecord) {
  CrearTabla(true, true, false);
  struct Caso {
    const char* codigo;
    const char* nombre;
    const char* letra;
    int decimales;
    std::string codigoEsperado, nombreEsperado;
    char letraEsperada;
    unsigned char decimalesEsperados;
  };
  // The cases cover each conversion: an empty letter becomes 'V', a longer one keeps its first
  // character ("Fut" gives 'F'), and decimals keep their low byte (0x104 gives 4). The long code
  // is cut to 22 characters and the long name loses its XYZ.
  for (const Caso& c : {
           Caso{"010001SAN", "BANCO SANTANDER", "V", 2, "010001SAN", "BANCO SANTANDER", 'V', 2},
           Caso{"010001IBEX", "IBEX 35", "", 2, "010001IBEX", "IBEX 35", 'V', 2},
           Caso{"010001FUT", "FUTURO", "Fut", 0x104, "010001FUT", "FUTURO", 'F', 4},
           Caso{"0100011234567890123456789", "", "I", 0, "0100011234567890123456", "", 'I', 0},
           Caso{"010001X", "ÁBCDEFGHIJ0123456789012345678901234567890123456789XYZ", "D", 3, "010001X",
                "ÁBCDEFGHIJ0123456789012345678901234567890123456789", 'D', 3},
       }) {
    SCOPED_TRACE(c.codigo);
    lista_->valores.clear();
    tabla_->OnSimboloEncontradoAck(42, c.codigo, c.nombre, c.letra, c.decimales);
    ASSERT_EQ(lista_->valores.size(), 1u);
    const st_valor_comunic& v = lista_->valores[0];
    EXPECT_EQ(v.nIdBusqueda, 42);
    EXPECT_EQ(orv::tablas::CodigoDe(v), c.codigoEsperado);
    EXPECT_EQ(orv::tablas::NombreDe(v), c.nombreEsperado);
    EXPECT_EQ(v.Tipo, c.letraEsperada);
    EXPECT_EQ(v.Decimales, c.decimalesEsperados);
  }
}

TEST_F(TablaTest, AFloatingWindowIsAskedForTheCellsCodeAndField) {
  CrearTabla(true, true, false);
  Columnas({"Último", "Hora", "Sin campo"});
  PonerSimbolo(0, "010001SAN");
  // Column 2 is Hora, so the request carries field 5. Column 3 has a heading that matches no quote
  // field; the request still goes out, with -1 as its field.
  tabla_->NuevaFlotante(2, 0);
  tabla_->NuevaFlotante(3, 0);
  tabla_->NuevaFlotante(1, 1);  // a row without a symbol: nothing
  ASSERT_EQ(feed_.eventos.size(), 2u);
  EXPECT_EQ(feed_.eventos[0].evento, 0);
  EXPECT_EQ(feed_.eventos[0].codigo, "010001SAN");
  EXPECT_EQ(feed_.eventos[0].dato, 5);
  EXPECT_EQ(feed_.eventos[1].dato, -1);
}

TEST_F(TablaTest, StoringTheTableObjectStoresItsGrid) {
  CrearTabla(true, true, false);
  CMemFile memoria;
  {
    // The archive buffers its output, so it lives in its own block: its destructor flushes
    // everything to the memory file before the length is read.
    CArchive ar(&memoria, CArchive::store);
    tabla_->Serialize(ar);
  }
  CMemFile directa;
  {
    CArchive ar(&directa, CArchive::store);
    lista_->Serialize(ar);
  }
  // The minimum length keeps two nearly empty outputs from passing as equal. The comparison itself
  // is of lengths, not of bytes.
  ASSERT_GT(memoria.GetLength(), 4u);
  EXPECT_EQ(memoria.GetLength(), directa.GetLength());
}

TEST_F(TablaTest, DestroyingTheTableObjectUnregistersItsGridsCodes) {
  CrearTabla(true, true, false);
  PonerSimbolo(0, "010001SAN");
  PonerSimbolo(1, "010001TEF");
  BorrarTabla();
  // Both codes leave in a single request, in row order, and no link to the feed remains.
  ASSERT_EQ(feed_.bajasLista.size(), 1u);
  EXPECT_EQ(feed_.bajasLista[0], (std::vector<std::string>{"010001SAN", "010001TEF"}));
  EXPECT_EQ(feed_.GetNumeroEnlaces(), 0);
}

}  // namespace
}  // namespace tablatest
