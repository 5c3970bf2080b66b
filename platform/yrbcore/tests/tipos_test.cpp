// The calculation type table, its registry, the protocol steps of the calculation bases and the
// primary source.
#include "yrbcore/calculo.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tipos.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

TEST(TablaTipos, IdsNamesAndForms) {
  const auto& tabla = GetTablaTiposCalculo();
  // Ids run from 1 to 139 with 127 to 131 left out: 139 - 5 = 134 rows.
  ASSERT_EQ(tabla.size(), 134u);
  std::set<std::string> nombres;
  // Starts below the first id, so the strict comparison in the loop also demands positive ids.
  // Strict ascent matters because the lookup by id is a binary search and could miss rows in an
  // unsorted table.
  long anterior = 0;
  for (const auto& t : tabla) {
    EXPECT_GT(t.lTipo, anterior);
    anterior = t.lTipo;
    EXPECT_TRUE(nombres.insert(t.pszNombre).second) << t.pszNombre;
    // The address is compared, not the contents: both lookups must hand back the table's own row,
    // not a copy or an earlier row with the same name.
    EXPECT_EQ(BuscarTipoCalculo(t.lTipo), &t);
    EXPECT_EQ(BuscarTipoCalculo(t.pszNombre), &t);
  }
  EXPECT_EQ(anterior, 139);
  // 0 and 140 fall beyond the two ends of the table, while 127 to 131 make the search stop at row
  // 132, whose id differs, so null is reached in more than one way.
  for (long id : {0L, 127L, 128L, 129L, 130L, 131L, 140L}) EXPECT_EQ(BuscarTipoCalculo(id), nullptr) << id;
  struct Fila {
    long id;
    const char* nombre;
    const char* clase;
    const char* libreria;
    RANGO_CALCULO rango;
  };
  const Fila filas[] = {
      {1, "RSI", "COscRSI", "indicators1", RANGO_CERRADO},
      {6, "Willians", "COscWIL", "indicators1", RANGO_CERRADO},
      {12, "Banda", "CEstBanda", "studies1", RANGO_CERRADO},
      {23, "AvSimple", "CEstMMSimple", "studies1", RANGO_ABIERTO},
      {33, "DirectionanMov", "COscSMD", "indicators2", RANGO_CERRADO},
      {56, "BollinguerBands", "COscBBL", "indicators3", RANGO_CERRADO},
      {78, "QLI", "CHerrQLI", "tools1", RANGO_SOLO_ULTIMA},
      {100, "BollVolatilityOs", "COscBBP", "indicators3", RANGO_CERRADO},
      {107, "HERRAMIENTA_TIRONE_LEVELS_-1", "CHerrTR1", "tools1", RANGO_ABIERTO},
      {139, "Ganancia Sys puntos", "COscGananciaSysPuntos", "indicators4", RANGO_CERRADO},
  };
  for (const Fila& f : filas) {
    const tagTIPO_CALCULO* t = BuscarTipoCalculo(f.id);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->pszNombre, f.nombre);
    EXPECT_STREQ(t->pszClase, f.clase);
    EXPECT_STREQ(t->pszLibreria, f.libreria);
    EXPECT_EQ(t->nRango, f.rango);
  }
  EXPECT_STREQ(BuscarTipoCalculo(12)->pszArgumentos, "0, 0, 0.0");
  EXPECT_STREQ(BuscarTipoCalculo(113)->pszArgumentos, "14, 0.01, 0, 0.03");
  EXPECT_STREQ(BuscarTipoCalculo(33)->pszIncrustados, "COscDI_mas, COscDI_menos, COscADX, COscDXR");
  EXPECT_EQ(BuscarTipoCalculo(126)->nConstruccion, CONSTRUCCION_NINGUNA);
  EXPECT_EQ(BuscarTipoCalculo(125)->nConstruccion, CONSTRUCCION_PROVEEDORES);
  EXPECT_EQ(BuscarTipoCalculo(13)->nConstruccion, CONSTRUCCION_SIMBOLO);
}

namespace {

// A calculation of the contract's shape: twice the close, one band line at 50, a work buffer.
class CPrueba : public COscilador {
public:
  CPrueba(CFuenteDatos* f, int linea) : COscilador("RSI", 1, f, linea) {
    SetTotalLineas(2);
    SetPrimeraBarraValida(1);
  }
  void Calcular(long first, long last, YrbModoEx modo) override {
    const int total = PrepararCalculo(first, last, modo, {&buffer});
    if (total == 0) return;
    SituarBanda(1, static_cast<int>(first), static_cast<int>(last), 50.0);
    AbrirRango(first, last, total);
    // first and last must be real bar numbers by now: with -2 still in last the loop would run
    // zero times, and the open-range test expects 10 at bar 4.
    for (long b = std::max(first, GetPrimeraBarraValida()); b <= last; ++b) {
      buffer[b] = GetValorProveedor(b, CAMPO_CIERRE);
      SetValor(0, static_cast<int>(b), 2.0 * buffer[b]);
    }
  }
  CBufferCalculo buffer;
};

// A named function, since the registry compares addresses to tell a repeated registration from a
// conflicting one.
CFuenteDatos* CrearPrueba(const tagCREAR_CALCULO& a) { return new CPrueba(a.pFuente, a.nLinea); }

}  // namespace

// The registry lives as long as the process, so id 1 stays registered for tests that run later,
// and the checks on id 2 hold only while nothing linked into the program registers it.
TEST(TablaTipos, RegistryMakesRegisteredIdsOnly) {
  EXPECT_FALSE(RegistrarCalculo(127, CrearPrueba));
  EXPECT_FALSE(RegistrarCalculo(1, nullptr));
  ASSERT_TRUE(RegistrarCalculo(1, CrearPrueba, {{"period", FALSE, 14}, {"level", TRUE, 0.5}}));
  EXPECT_TRUE(RegistrarCalculo(1, CrearPrueba));  // again: nothing changes
  // The lambda converts to a pointer other than CrearPrueba, so id 1 counts as taken and the call
  // is refused.
  EXPECT_FALSE(RegistrarCalculo(1, [](const tagCREAR_CALCULO&) -> CFuenteDatos* { return nullptr; }));
  EXPECT_TRUE(CalculoRegistrado(1));
  EXPECT_FALSE(CalculoRegistrado(2));
  // Still the two from the first registration: the repeat came with an empty list, which does not
  // replace them.
  EXPECT_EQ(GetParametrosCalculo(1).size(), 2u);

  CFuenteMemoria precios;
  precios.AnadirCierres({1, 2, 3});
  tagCREAR_CALCULO args;
  args.pFuente = &precios;
  std::unique_ptr<CFuenteDatos> obj(CrearCalculo(1, args));
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetNombreFuente(), "RSI");
  EXPECT_EQ(CrearCalculo(2, args), nullptr);
  EXPECT_EQ(CrearCalculo(126, args), nullptr);
  EXPECT_EQ(CrearCalculo(125, args), nullptr);  // multi-source without its provider list

  // Parameter arrays: given values, then defaults, each in its view.
  auto a = ArmarParametrosCalculo(1, {20});
  // One value for two parameters: 20 fills the int period, and level falls back to its default
  // 0.5.
  EXPECT_EQ(a[0].i, 20);
  EXPECT_DOUBLE_EQ(a[1].d, 0.5);
  EXPECT_EQ(ArmarParametrosCalculo(1, {}).front().i, 14);
}

TEST(ProtocoloCalculo, StepsOneToSixAndTheWorkBuffers) {
  CFuenteMemoria precios;
  CPrueba obj(&precios, 0);
  obj.Calcular(0, 5, YRB_MODO_NORMAL);  // 0 bars
  EXPECT_EQ(obj.GetTotalDatos(0), 0);
  precios.AnadirCierres({1, 2, 3, 4});
  obj.Calcular(4, 9, YRB_MODO_NORMAL);  // first == count
  EXPECT_EQ(obj.GetTotalDatos(0), 0);
  obj.Calcular(0, 99, YRB_MODO_NORMAL);  // last clamped
  ASSERT_EQ(obj.GetTotalDatos(0), 4);
  EXPECT_TRUE(EsSinValor(obj.GetDatos(0, 0, 0).d));
  EXPECT_DOUBLE_EQ(obj.GetDatos(3, 0, 0).d, 8.0);
  // The band covers bar 0 too, because it is placed from first and not from the first valid bar.
  for (int b = 0; b < 4; ++b) EXPECT_DOUBLE_EQ(obj.GetDatos(b, 0, 1).d, 50.0);
  EXPECT_EQ(obj.buffer.GetCapacidad(), 4);
  EXPECT_TRUE(EsSinValor(obj.buffer.Get(0)));
  EXPECT_TRUE(EsSinValor(obj.buffer.Get(-1)));
  // A new bar: the lines and the buffer grow, the old bars keep their values.
  precios.AnadirCierres({5});
  obj.Calcular(4, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(obj.GetDatos(3, 0, 0).d, 8.0);
  EXPECT_DOUBLE_EQ(obj.GetDatos(4, 0, 0).d, 10.0);
  EXPECT_EQ(obj.buffer.GetCapacidad(), 5);
  // The open range.
  CPrueba abierto(&precios, 0);
  abierto.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(abierto.GetDatos(4, 0, 0).d, 10.0);
  // No source at all: empty, no crash.
  CPrueba huerfano(nullptr, 0);
  huerfano.Calcular(0, 3, YRB_MODO_NORMAL);
  EXPECT_EQ(huerfano.GetTotalDatos(0), 0);
}

TEST(ProtocoloCalculo, PrimarySourceIsTheRootOfTheMainProviders) {
  CFuenteMemoria precios;
  precios.AnadirCierres({1, 2});
  CPrueba a(&precios, 0);
  // b reads a and a reads precios, so the root lies two steps up.
  CPrueba b(&a, 0);
  EXPECT_EQ(b.GetFuentePrimaria(0), &precios);
  EXPECT_EQ(precios.GetFuentePrimaria(0), &precios);
  CPrueba solo(nullptr, 0);
  EXPECT_EQ(solo.GetFuentePrimaria(0), &solo);
  // A loop ends without hanging.
  CPrueba x(nullptr, 0), y(&x, 0);
  // Now x reads y and y reads x, so the chain has no root; the check asks only for some non-null
  // answer.
  x.GetProveedor(0).Fuente = &y;
  EXPECT_NE(x.GetFuentePrimaria(0), nullptr);
}
