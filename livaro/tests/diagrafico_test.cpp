// The day's bar that the workstation's daily charts show, checked against the data server's own
// files (the sample generator's daily file) and a tick stream replayed from a ".tck" file.
#include "externallink/svrdatos.h"
#include "livaro/fuenteticks.h"
#include "livaro/generador.h"
#include "testsupport/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace orv::livaro {
namespace {

const char kCodigo[] = "010001SAN";
constexpr long kHoy = 20261211;  // a Friday

// One field of a tick, by number. In the cases below, field 1 moves the close, 14 is the volume,
// and 17, 18 and 19 are the session's low, high and open.
struct Paso {
  int campo;
  double valor;
};

// Expected day: open, high, low, close, volume.
struct Dia {
  double o, h, l, c, v;
};

struct Caso {
  const char* nombre;
  std::vector<std::vector<Paso>> pasos;  // one step of the replay each
  int graficos;                          // daily charts open from the start
  int tarde;                             // the step before which one more chart opens; -1: none
  Dia esperado;
};

// Stores a generated daily series whose last bar is dated kHoy, then opens charts over that same
// scratch folder, so each chart starts from a day whose values the test already holds in guardada.
class DiaGrafico : public ::testing::Test {
protected:
  void SetUp() override {
    ParametrosGenerador p;
    p.fechaFin = kHoy;
    p.anos = 1;
    p.semanas = 1;
    const SerieGenerada serie = GenerarSerie(kCodigo, p);
    ASSERT_FALSE(serie.diarias.empty());
    guardada = serie.diarias.back();
    // The cases need a stored bar for today itself. If the series ended a day earlier, the ticks
    // would have no saved open, range or volume to be merged with.
    ASSERT_EQ(guardada.Fecha, kHoy);
    std::string error;
    ASSERT_TRUE(EscribirSerie(dir.path() + "Livaro/Datos/01/0001/010001SAN", serie, &error)) << error;
    orv::SetTextField(simbolo.Codigo, kCodigo);
    orv::SetTextField(simbolo.Mercado, "0001");
  }

  std::unique_ptr<CSvrDatosFD> AbrirGrafico() {
    auto g = std::make_unique<CSvrDatosFD>(simbolo);
    // The clock is fixed at noon of kHoy, so the chart's idea of today matches the stored bar and
    // the replayed ticks on whatever day the test runs.
    g->SetReloj([] { return COleDateTime(2026, 12, 11, 12, 0, 0); });
    g->SetTipoCompresion(COMPRESION_DIAS);
    g->SetCompresion(1);
    g->Cargar((dir.path() + "Livaro/Datos/").c_str());
    return g;
  }

  // The steps as the data server's tick file, read back and replayed.
  CReproduccionTck Reproduccion(const std::vector<std::vector<Paso>>& pasos) {
    std::vector<RegistroTck> registros;
    // All fields of a step share one time and the next step comes a second later: 120000, then
    // 120001. The test loop counts on each call of Siguiente giving back exactly one step. The
    // number is simply incremented, so a case must stay under sixty steps to keep valid times.
    long hora = 120000;
    for (const auto& paso : pasos) {
      for (const Paso& c : paso) registros.push_back({kHoy, hora, {c.campo, FormatText("%.2f", c.valor), c.valor}});
      ++hora;
    }
    std::ostringstream s;
    // EXPECT and not ASSERT, here and below: a fatal assertion returns without a value, which a
    // function with a result cannot do.
    EXPECT_TRUE(EscribirTck(s, registros));
    std::vector<RegistroTck> leidos;
    std::string error;
    EXPECT_TRUE(LeerTck(dir.Write("paso.tck", s.str()), leidos, &error)) << error;
    return CReproduccionTck(std::move(leidos));
  }

  // Only the text of a field reaches the chart, not its double, so prices in the cases must be
  // exact to two decimals to survive the "%.2f" above.
  static CArrayTick Lote(const std::vector<CampoTick>& campos) {
    CArrayTick ticks;
    for (const CampoTick& c : campos) {
      tagTICK t;
      t.Simbolo = kCodigo;
      t.Campo = c.campo;
      t.Texto = c.texto.c_str();
      ticks.Add(t);
    }
    return ticks;
  }

  test::ScratchFolder dir;
  tagSIMBOLO simbolo{};
  tagBARRA guardada;
};

// The ASSERT leaves only this helper, not the test, but it does keep the index of the last bar
// from becoming -1 when the chart is empty.
void EsperarDia(CSvrDatosFD& g, const Dia& d) {
  ASSERT_GT(g.GetNumBarras(), 0);
  const tagBARRA b = g.GetBarra(g.GetNumBarras() - 1);
  EXPECT_EQ(b.Fecha, kHoy);
  EXPECT_NEAR(b.Apertura, d.o, 1e-9);
  EXPECT_NEAR(b.Maximo, d.h, 1e-9);
  EXPECT_NEAR(b.Minimo, d.l, 1e-9);
  EXPECT_NEAR(b.Cierre, d.c, 1e-9);
  EXPECT_NEAR(b.Volumen, d.v, 1e-9);
}

TEST_F(DiaGrafico, TheDayIsTheStoredBarAndEveryTickSinceTheSameInEveryChart) {
  const tagBARRA& s = guardada;
  // dentro is the middle of the range rounded to a cent: a high of 4.25 and a low of 4.00 give
  // 8.25 * 50 = 412.5, rounded to 413, so 4.13. The case that sends dentro plus and minus 0.01
  // needs that much room inside the stored range.
  const double arriba = s.Maximo + 0.5, abajo = s.Minimo - 0.4, dentro = std::round((s.Maximo + s.Minimo) * 50) / 100;
  const Caso casos[] = {
      {"solo la barra guardada", {}, 1, -1, {s.Apertura, s.Maximo, s.Minimo, s.Cierre, s.Volumen}},
      {"operaciones dentro del día: solo cambia el cierre",
       {{{1, dentro}}},
       1,
       -1,
       {s.Apertura, s.Maximo, s.Minimo, dentro, s.Volumen}},
      {"operaciones por encima y por debajo amplían el día",
       {{{1, arriba}}, {{1, abajo}, {14, s.Volumen + 300}}, {{1, dentro}}},
       1,
       -1,
       {s.Apertura, arriba, abajo, dentro, s.Volumen + 300}},
      {"la apertura, el máximo y el mínimo de la sesión no estrechan el día guardado",
       {{{19, dentro}, {18, dentro + 0.01}, {17, dentro - 0.01}, {1, dentro}, {14, 5}}},
       1,
       -1,
       {s.Apertura, s.Maximo, s.Minimo, dentro, s.Volumen}},
      {"el máximo del servidor más alto que toda operación vista",
       {{{18, arriba}, {1, dentro}}},
       1,
       -1,
       {s.Apertura, arriba, s.Minimo, dentro, s.Volumen}},
      {"un gráfico abierto tarde parte del día que ya vieron los demás",
       {{{1, arriba}}, {{1, abajo}}, {{1, dentro}}},
       1,
       2,
       {s.Apertura, arriba, abajo, dentro, s.Volumen}},
      {"un gráfico abierto tarde, antes de la operación siguiente",
       {{{1, arriba}}},
       1,
       1,
       {s.Apertura, arriba, s.Minimo, arriba, s.Volumen}},
      {"dos gráficos",
       {{{1, abajo}}, {{1, arriba}}, {{1, dentro}}},
       2,
       -1,
       {s.Apertura, arriba, abajo, dentro, s.Volumen}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // New charts for each case. The fourth case expects the stored high again after the third has
    // risen to arriba, so no case's day may outlive its charts.
    std::vector<std::unique_ptr<CSvrDatosFD>> graficos;
    for (int i = 0; i < c.graficos; ++i) graficos.push_back(AbrirGrafico());
    CReproduccionTck reproduccion = Reproduccion(c.pasos);
    // One slot more than the initial charts, for the one that may open late. The check on Fecha
    // below skips a chart's first look, when its slot holds no day yet.
    std::vector<tagBARRA> antes(graficos.size() + 1);
    // One pass more than there are steps. It checks the stored bar alone when there are none, and
    // lets a chart open after the last tick: with one step and tarde 1, the second chart gets no
    // tick and must still show arriba.
    for (int paso = 0; paso <= static_cast<int>(c.pasos.size()); ++paso) {
      if (paso == c.tarde) graficos.push_back(AbrirGrafico());
      if (paso < static_cast<int>(c.pasos.size())) {
        std::vector<CampoTick> campos;
        reproduccion.Siguiente(campos);
        CArrayTick ticks = Lote(campos);
        for (auto& g : graficos) g->OnTicks(ticks);
      }
      // Every chart shows the same day, and its range never narrows.
      const tagBARRA primero = graficos.front()->GetBarra(graficos.front()->GetNumBarras() - 1);
      // Exact equality, since the charts must agree with each other and not just come close to an
      // expected value. Volume is compared only at the end, in EsperarDia.
      for (std::size_t i = 0; i < graficos.size(); ++i) {
        const tagBARRA b = graficos[i]->GetBarra(graficos[i]->GetNumBarras() - 1);
        EXPECT_EQ(graficos[i]->GetNumBarras(), graficos.front()->GetNumBarras());
        EXPECT_EQ(b.Apertura, primero.Apertura);
        EXPECT_EQ(b.Maximo, primero.Maximo);
        EXPECT_EQ(b.Minimo, primero.Minimo);
        EXPECT_EQ(b.Cierre, primero.Cierre);
        if (antes[i].Fecha == kHoy) {
          EXPECT_GE(b.Maximo, antes[i].Maximo) << "paso " << paso;
          EXPECT_LE(b.Minimo, antes[i].Minimo) << "paso " << paso;
        }
        antes[i] = b;
      }
    }
    for (auto& g : graficos) EsperarDia(*g, c.esperado);
  }
}

}  // namespace
}  // namespace orv::livaro
