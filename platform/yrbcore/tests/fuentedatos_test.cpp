// Data-source accessors, the virtual-to-physical bar map and the calculation bases.
#include "yrbcore/calculo.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/ordenes.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

// A price series in memory: closes only, dates 20260101 + bar.
class CSerieFalsa : public CFuenteDatos {
public:
  explicit CSerieFalsa(std::vector<double> cierres, long tipo = FUENTE_DIARIA)
      : CFuenteDatos("Serie", tipo), m_cierres(std::move(cierres)) {
    // The count is read from the member because the parameter has already been moved from and is
    // left empty.
    SetTotalDatos(static_cast<int>(m_cierres.size()), 0);
  }
  // The line argument is ignored, and each field except the date answers with the close. The date
  // is plain integer addition, so bar 3 gives 20260104; it stays a calendar date only while the
  // series has at most 31 bars.
  st_variable GetDatos(int bar, int campo, int) override {
    if (bar < 0 || bar >= static_cast<int>(m_cierres.size())) return st_variable(YRB_SIN_VALOR);
    if (campo == CAMPO_FECHA) return st_variable(20260101 + bar);
    return st_variable(m_cierres[static_cast<std::size_t>(bar)]);
  }
  tagSIMBOLO* GetSimbolo(int) override { return simbolo; }
  tagSIMBOLO* simbolo = nullptr;

private:
  std::vector<double> m_cierres;
};

// A calculation in the manner of the indicator classes: the close times two.
class CDoble : public COscilador {
public:
  CDoble(CFuenteDatos* fuente, int linea) : COscilador("DOBLE", 77, fuente, linea) {
    SetTotalLineas(2);  // the value and a band line
    SetPrimeraBarraValida(1);
  }
  // The order matters: the object is sized to its input first, since SetValor refuses bars beyond
  // the total, then the lines are reset, and only then are the band and the values written.
  void Calcular(long first, long last, YrbModoEx modo) override {
    CFuenteDatos* src = GetProveedor(0).Fuente;
    const int count = src->GetTotalDatos(GetProveedor(0).Linea);
    // Nothing to calculate: an empty input, or a first bar past its end, leaves the object with
    // zero bars, so later reads answer the marker.
    if (first >= count || count == 0) {
      SetTotalDatos(0, 0);
      return;
    }
    // Callers may ask for more bars than exist: with five closes, a last bar of 99 becomes 4.
    if (last >= count) last = count - 1;
    SetTotalDatos(count, 0);
    ResetLineas(modo);
    SituarBanda(1, static_cast<int>(first), static_cast<int>(last), 50.0);
    if (GetLinea(0) == nullptr) return;
    // Bars below the first valid one are skipped and keep whatever ResetLineas left there. For the
    // closes 10 to 14, bar 0 stays marked and bar 4 becomes 2 * 14 = 28.
    for (long b = std::max(first, GetPrimeraBarraValida()); b <= last; ++b)
      SetValor(0, static_cast<int>(b), 2.0 * src->GetDatos(static_cast<int>(b), 0, 0).d);
  }
};

}  // namespace

TEST(CFuenteDatos, AccessorsStoreAndAnswer) {
  CFuenteDatos f("Cotizaciones", FUENTE_INTRADIARIA);
  EXPECT_EQ(f.GetNombreFuente(), "Cotizaciones");
  EXPECT_EQ(f.GetTipoFuente(), FUENTE_INTRADIARIA);
  EXPECT_EQ(f.GetIdAlertas(), -1);
  EXPECT_EQ(f.GetEV(), nullptr);
  CYrbEV ev;
  ev.SetTotalBarrasEV(250);
  f.SetEspacioVirtual(&ev);
  EXPECT_EQ(f.GetEV()->GetTotalBarrasEV(), 250);
  CObjectYrb owner;
  f.SetOwner(&owner);
  EXPECT_EQ(f.GetOwner(), &owner);
  f.SetAlertaActiva(1);
  f.SetIdAlertas(12);
  f.SetRT(1);
  f.SetValida(0);
  f.SetDatosSincronizados(1);
  f.SetIDFuente(4);
  f.SetTipoCompresion(COMPRESION_MINUTOS);
  f.SetCompresion(5);
  f.SetTotalLineas(3);
  EXPECT_EQ(f.GetAlertaActiva(), 1);
  EXPECT_EQ(f.GetIdAlertas(), 12);
  EXPECT_EQ(f.GetRT(), 1);
  EXPECT_EQ(f.GetValida(), 0);
  EXPECT_EQ(f.GetDatosSincronizados(), 1);
  EXPECT_EQ(f.GetIDFuente(), 4);
  EXPECT_EQ(f.GetTipoCompresion(), COMPRESION_MINUTOS);
  EXPECT_EQ(f.GetCompresion(), 5);
  EXPECT_EQ(f.GetTotalLineas(), 3);
  // The one-argument form stores the number without checking it against the bars: this source has
  // been given none, and 17 still comes back.
  EXPECT_EQ(f.SetCurrentBar(17), 17);
  f.SetLastBarProcess(30);
  EXPECT_EQ(f.GetCurrentBar(), 17);
  EXPECT_EQ(f.GetBarraActual(), 30);  // the framework's own bar, not SetCurrentBar's
  f.SetPosInicioEnEV(2);
  f.SetPosFinalEnEV(9);
  EXPECT_EQ(f.GetPosInicioEnEV(), 2);
  EXPECT_EQ(f.GetPosFinalEnEV(), 9);
  ASSERT_NE(f.GetBloqueo(), nullptr);
  EXPECT_TRUE(f.GetBloqueo()->Lock());
  EXPECT_TRUE(f.GetBloqueo()->Unlock());
  EXPECT_EQ(f.GetSimbolo(0), nullptr);
  EXPECT_EQ(f.EsLineaValida(5), 1);
  EXPECT_EQ(f.GetDatosEx(0, 0), nullptr);
  EXPECT_EQ(f.IsSpecialCompresion(0), 0);
  // The base class holds no values of its own; derived sources override GetDatos, and here the
  // marker comes back.
  EXPECT_TRUE(EsSinValor(f.GetDatos(0, 0, 0).d));
}

// BarraVirtToBarraFisica works in place: the argument goes in as a virtual index and comes out as
// the physical bar. A caller must check the result, because on failure the variable still holds
// the virtual index.
TEST(CFuenteDatos, VirtualBarMapChecksItsIndex) {
  CFuenteDatos f;
  f.SetTotalBarrasVirt(3);
  EXPECT_TRUE(f.SetIdxBarraVirt(1, 7));
  int bar = 1;
  EXPECT_TRUE(f.BarraVirtToBarraFisica(bar));
  EXPECT_EQ(bar, 7);
  struct Case {
    // Both edges of a map of three positions, -1 and 3, and an index far beyond it.
    int indice;
  } fuera[] = {{-1}, {3}, {1000000}};
  for (const Case& c : fuera) {
    SCOPED_TRACE(c.indice);
    EXPECT_FALSE(f.SetIdxBarraVirt(c.indice, 9));
    int b = c.indice;
    EXPECT_FALSE(f.BarraVirtToBarraFisica(b));
    EXPECT_EQ(b, c.indice);  // left as it was
  }
  // A negative total leaves no positions at all, so even index 0 is refused.
  f.SetTotalBarrasVirt(-5);
  int b = 0;
  EXPECT_FALSE(f.BarraVirtToBarraFisica(b));
}

TEST(CFuenteDatos, ProvidersOutsideTheListAreEmpty) {
  CSerieFalsa serie({1, 2, 3});
  CFuenteLineal f("F", 3, &serie, 2);
  EXPECT_EQ(f.GetNumeroProveedores(), 1);
  EXPECT_EQ(f.GetProveedor(0).Fuente, &serie);
  EXPECT_EQ(f.GetProveedor(0).Linea, 2);
  // GetProveedor returns a reference, so a write through an index outside the list has to land
  // somewhere harmless. The next read must come back empty again, or one caller's stray write
  // would look like a real input to another.
  f.GetProveedor(5).Fuente = &serie;  // writes to the stand-in only
  EXPECT_EQ(f.GetProveedor(5).Fuente, nullptr);
  EXPECT_EQ(f.GetProveedor(-1).Fuente, nullptr);
}

TEST(CFuenteDatos, SpecialRepresentationParametersStartUnsetAndRefuseWhatIsNoNumber) {
  CFuenteDatos f("Cotizaciones", FUENTE_DIARIA);
  // The loop runs one index past each end on purpose: an unset parameter and an index outside the
  // range both read as the marker, so a caller cannot tell them apart.
  for (int i = -1; i <= CFuenteDatos::kNumParamRepSpecial; ++i) EXPECT_EQ(f.GetParamRepSpecial(i), YRB_SIN_VALOR) << i;
  EXPECT_TRUE(f.SetParamRepSpecial(0, CCatVariant(2.5)));
  EXPECT_TRUE(f.SetParamRepSpecial(8, CCatVariant(3.0)));
  CCatVariant texto;
  texto = "7";
  EXPECT_TRUE(f.SetParamRepSpecial(2, texto)) << "a text that holds a number";
  EXPECT_EQ(f.GetParamRepSpecial(0), 2.5);
  EXPECT_EQ(f.GetParamRepSpecial(8), 3.0);
  EXPECT_EQ(f.GetParamRepSpecial(2), 7.0);
  // An index outside the nine, a text that is no number, and no finite number change nothing.
  texto = "caja";
  EXPECT_FALSE(f.SetParamRepSpecial(9, CCatVariant(1.0)));
  EXPECT_FALSE(f.SetParamRepSpecial(-1, CCatVariant(1.0)));
  EXPECT_FALSE(f.SetParamRepSpecial(0, texto));
  EXPECT_FALSE(f.SetParamRepSpecial(0, CCatVariant(std::numeric_limits<double>::infinity())));
  EXPECT_EQ(f.GetParamRepSpecial(0), 2.5);
  f.DelParamRepSpecial(0);
  // Deleting an index outside the range is ignored and leaves the other parameters as they were,
  // as the check on parameter 8 below shows.
  f.DelParamRepSpecial(42);
  EXPECT_EQ(f.GetParamRepSpecial(0), YRB_SIN_VALOR);
  EXPECT_EQ(f.GetParamRepSpecial(8), 3.0);
}

TEST(CFuenteDatos, ParametersAreTheSourcesOwnCopy) {
  CParametros lista(1);
  tagPARAMETRO p;
  p.SetNombre("Periodo");
  p.InfoExtra = new CArrayCatVariant;
  lista.Add(p);
  // The list must have made its own copy in Add, because the array is deleted here while the list
  // is still used below.
  delete p.InfoExtra;
  CFuenteDatos f;
  EXPECT_EQ(f.SetParametros(&lista), 1);
  ASSERT_EQ(f.GetParametros()->GetSize(), 1);
  // The two lists must not share the extra array: the source's list owns its extras, so a shared
  // pointer would tie its lifetime to the caller's list.
  EXPECT_NE(f.GetParametros()->ElementAt(0).InfoExtra, lista[0].InfoExtra);
  EXPECT_EQ(f.GetParametros()->GetOwnsExtra(), 1);
}

TEST(CFuenteLineal, CalculationProtocol) {
  CSerieFalsa serie({10, 11, 12, 13, 14});
  CDoble calc(&serie, 0);
  // The last bar asked for is far past the five closes; Calcular cuts it to 4.
  calc.Calcular(0, 99, YRB_MODO_NORMAL);
  ASSERT_EQ(calc.GetTotalDatos(0), 5);
  EXPECT_TRUE(EsSinValor(calc.GetDatos(0, 0, 0).d));  // below the first valid bar
  EXPECT_EQ(calc.GetDatos(4, 0, 0).d, 28.0);
  EXPECT_EQ(calc.GetDatos(2, 0, 1).d, 50.0);          // band line
  EXPECT_EQ(calc.GetDatos(2, 0, 1000).d, 24.0);       // line 1000 is line 0

  // Bars, lines and storage the object does not have answer the marker.
  for (auto [bar, line] : std::vector<std::pair<int, int>>{{-1, 0}, {5, 0}, {0, 2}, {1, -1}, {1, 1002}}) {
    SCOPED_TRACE(testing::Message() << bar << "," << line);
    EXPECT_TRUE(EsSinValor(calc.GetDatos(bar, 0, line).d));
  }
  EXPECT_FALSE(calc.SetValor(0, 5, 1.0));
  EXPECT_FALSE(calc.SetValor(3, 0, 1.0));

  // A first bar at the end declares the object empty.
  calc.Calcular(5, 9, YRB_MODO_NORMAL);
  // First bar 5 equals the count of five, so Calcular takes its early exit and the values from the
  // earlier run can no longer be read.
  EXPECT_EQ(calc.GetTotalDatos(0), 0);
  EXPECT_TRUE(EsSinValor(calc.GetDatos(1, 0, 0).d));
}

// A calculation's bars stand at its main input's dates, on every line, so a chart finds its bar
// of a date (line 1000 + n included) as it finds a price bar.
TEST(CFuenteLineal, BarsStandAtTheDatesOfTheMainInput) {
  CSerieFalsa serie({10, 11, 12, 13, 14});
  CDoble calc(&serie, 0);
  calc.Calcular(0, 99, YRB_MODO_NORMAL);
  EXPECT_EQ(calc.GetDatos(3, CAMPO_FECHA, 1).GetInt(), 20260104);
  EXPECT_EQ(calc.GetDatos(3, CAMPO_FECHA, 1001).GetInt(), 20260104);
  // Mode 1 looks for the first bar at or after the date, and mode 0 below for the last at or
  // before it: 20260110 lies past the last date, 20260105, so it gives bar 4.
  EXPECT_EQ(calc.SeekFecha(20260104, 0, 1, 1000), 3);
  EXPECT_EQ(calc.SeekFecha(20260110, 0, 0, 1001), 4);
  EXPECT_TRUE(EsSinValor(calc.GetDatos(5, CAMPO_FECHA, 0).d)) << "past the calculation's bars";
}

TEST(CFuenteLineal, GrowthKeepsEarlierValuesAndMarksNewBars) {
  CSerieFalsa serie({1, 2, 3});
  CDoble calc(&serie, 0);
  calc.Calcular(0, 2, YRB_MODO_NORMAL);
  // Growing from three bars to six keeps 2 * 3 = 6 at bar 2 and marks the new bars. A normal reset
  // keeps the values too, which lets Calcular redo only the bars from its first one on; a total
  // reset marks them again.
  calc.SetTotalDatos(6, 0);
  EXPECT_EQ(calc.GetDatos(2, 0, 0).d, 6.0);
  EXPECT_TRUE(EsSinValor(calc.GetDatos(5, 0, 0).d));
  calc.ResetLineas(YRB_MODO_NORMAL);
  EXPECT_EQ(calc.GetDatos(2, 0, 0).d, 6.0);
  calc.ResetLineas(YRB_MODO_TOTAL);
  EXPECT_TRUE(EsSinValor(calc.GetDatos(2, 0, 0).d));
}

TEST(CFuenteLineal, SymbolComesFromTheMainProvider) {
  CSerieFalsa serie({1});
  // The address is only passed along and compared, never read through as a symbol.
  serie.simbolo = reinterpret_cast<tagSIMBOLO*>(&serie);  // any non-null address
  CDoble calc(&serie, 0);
  // The main input is itself a calculation, so the request has to pass through two levels before
  // it reaches the series.
  CDoble sobreCalc(&calc, 0);
  EXPECT_EQ(sobreCalc.GetSimbolo(0), serie.simbolo);
  CDoble sinFuente(nullptr, 0);
  EXPECT_EQ(sinFuente.GetSimbolo(0), nullptr);
}

TEST(CEstudio, OffsetAddsTheLargestNonPriceProviderOffset) {
  CSerieFalsa precio({1, 2, 3}, FUENTE_INTRADIARIA);
  CDoble indicador(&precio, 0);  // its own first valid bar: 1
  // Replaces the 1 set by the constructor. A study on this indicator then needs 4 + 9 = 13 bars,
  // while the one placed directly on prices adds nothing to its own 9.
  indicador.SetPrimeraBarraValida(4);
  CEstudio sobrePrecio("E", 1, &precio, 0);
  sobrePrecio.SetPrimeraBarraValida(9);
  EXPECT_EQ(sobrePrecio.GetOffset(), 9);
  CEstudio sobreIndicador("E", 1, &indicador, 0);
  sobreIndicador.SetPrimeraBarraValida(9);
  EXPECT_EQ(sobreIndicador.GetOffset(), 13);
}

// The words must match exactly, accents and capitals included. Code 0 is both the close and the
// answer for an unknown word, so a misspelt field silently reads closes: "Maxima" without its
// accent gives 0, not 1.
TEST(CMediaMovil, PriceFieldWords) {
  struct Case {
    const char* palabra;
    int codigo;
  } cases[] = {{"Cierre", 0}, {"Máxima", 1}, {"Mínima", 2}, {"Apertura", 3}, {"Volúmen", 4},
               {"Volumen", 0}, {"Centro", 8}, {"Media", 9}, {"cierre", 0}, {"Maxima", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palabra);
    EXPECT_EQ(CMediaMovil::GetIDX(c.palabra), c.codigo);
  }
}

namespace {
class CRecta : public CLinea {
public:
  CRecta() : CLinea("RECTA", 105, nullptr, 0) {
    SetTotalLineas(2);
    ReservarRectas(2);
    m_pA[0] = 10.0;
    m_pBX[0] = 0.5;
    m_pA[1] = 3.0;
    SetOrigen(2);
    SetTotalDatos(6, 0);
  }
};
}  // namespace

TEST(CLinea, ValuesFromOriginAndSlope) {
  CRecta r;
  EXPECT_EQ(r.GetDatos(2, 0, 0).d, 10.0);
  // A value is the base plus the slope times the distance from the origin: 10 + 0.5 * (5 - 2) =
  // 11.5. Bars before the origin run backwards, so bar 0 gives 10 - 1 = 9.
  EXPECT_EQ(r.GetDatos(5, 0, 0).d, 11.5);
  EXPECT_EQ(r.GetDatos(0, 0, 0).d, 9.0);
  EXPECT_EQ(r.GetDatos(4, 0, 1).d, 3.0);
  EXPECT_EQ(r.GetM_pA(0), 10.0);
  EXPECT_EQ(r.GetM_pBX(0), 0.5);
  // A coefficient outside the reserved lines answers 0.0, not the marker that GetDatos gives for a
  // bar or line it lacks.
  EXPECT_EQ(r.GetM_pA(7), 0.0);
  EXPECT_TRUE(EsSinValor(r.GetDatos(6, 0, 0).d));
  EXPECT_TRUE(EsSinValor(r.GetDatos(1, 0, 2).d));
  EXPECT_EQ(r.GetLinea(0), nullptr);  // lines hold no bar arrays
}

TEST(st_variable, EightBytesIntOrDouble) {
  st_variable v;
  EXPECT_EQ(v.ll, 0);
  st_variable i(20261214);
  EXPECT_EQ(i.GetInt(), 20261214);
  st_variable d(2.5);
  EXPECT_EQ(d.GetDouble(), 2.5);
  // The marker is the largest 32-bit signed integer, which a double holds exactly, so comparing
  // with == is reliable.
  EXPECT_EQ(YRB_SIN_VALOR, 2147483647.0);
}

TEST(tagORDEN_PENDIENTE, DefaultsAndIndependentCopies) {
  tagORDEN_PENDIENTE vacia;
  EXPECT_EQ(vacia.Fuente, nullptr);
  EXPECT_EQ(vacia.Barra, 0);
  EXPECT_EQ(vacia.Precio, 0.0);
  EXPECT_EQ(vacia.Importe, 0.0);
  EXPECT_EQ(vacia.Clase, 2);
  EXPECT_TRUE(vacia.Etiqueta.IsEmpty());

  CFuenteDatos sistema;
  tagORDEN_PENDIENTE a(&sistema, 1, 40, 100, "Compra", 12.5, "segundo");
  EXPECT_EQ(a.Barra, 40);
  EXPECT_EQ(a.Cantidad, 100);
  EXPECT_EQ(a.Fuente, &sistema);
  EXPECT_EQ(a.Texto, "segundo");
  a.Texto2 = "t2";
  a.Texto3 = "t3";
  a.Texto4 = "t4";
  a.Texto5 = "t5";
  tagORDEN_PENDIENTE b;
  // Assigned over an order that already exists, then the original is changed: the copy must keep
  // its own label and texts.
  b = a;
  a.Etiqueta = "Venta";
  a.Texto = a.Texto2 = a.Texto3 = a.Texto4 = a.Texto5 = "cambiado";
  EXPECT_EQ(b.Etiqueta, "Compra");
  EXPECT_EQ(b.Texto, "segundo");
  EXPECT_EQ(b.Texto2, "t2");
  EXPECT_EQ(b.Texto5, "t5");
  EXPECT_EQ(b.Precio, 12.5);
}
