// Painting a data series off screen in a pane of 1600 x 900 pixels through the window layer's
// device context: a daily series of 1,000,000 bars (and one of 10,000 for comparison) with the
// data-series object as the chart's series and indicator classes. The object's own painting is
// measured (Pintar over the visible bars); the chart engine only lays out the pane and its scale.
//
//   Serie/<tipo>/<barras>   1,000 bars in view: bars (1), candles (2), line (0), over a series of
//                           10,000 and of 1,000,000 bars (the walk reads only the visible range)
//   Indicador3Lineas        a calculation of three lines, 1,000 bars in view
//   Denso/<tipo>            every bar in view: one column per pixel from the column reducer
//   BucleColumnas           the columns of the dense bars drawn again by a plain loop through the
//                           same device context (one call per pixel column), the floor of the dense mode
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "grafico_bench.h"
#include "figures1/oglineadatos.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

namespace {

constexpr int kAncho = 1600;
constexpr int kAlto = 900;
constexpr int kVisibles = 1000;

// Three lines over a series: an average of closes and two bands around it.
class CTresLineas : public CFuenteDatos {
public:
  explicit CTresLineas(CFuenteMemoria& serie) : CFuenteDatos("Bandas", 23), m_serie(serie) {
    SetTotalLineas(3);
    const int n = serie.GetNumBarras();
    const double* c = serie.GetCampo(CAMPO_CIERRE);
    for (auto& l : m_lineas) l.assign(static_cast<size_t>(n), YRB_SIN_VALOR);
    double suma = 0.0;
    for (int i = 0; i < n; ++i) {
      suma += c[i];
      if (i >= 20) suma -= c[i - 20];
      if (i < 19) continue;
      const double media = suma / 20.0;
      m_lineas[0][static_cast<size_t>(i)] = media;
      m_lineas[1][static_cast<size_t>(i)] = media * 1.02;
      m_lineas[2][static_cast<size_t>(i)] = media * 0.98;
    }
  }
  int GetTotalDatos(int) override { return m_serie.GetNumBarras(); }
  st_variable GetDatos(int b, int campo, int linea) override {
    if (campo == CAMPO_FECHA || campo == CAMPO_HORA) return m_serie.GetDatos(b, campo, 0);
    const int l = linea % 1000;
    if (campo != CAMPO_CIERRE || l < 0 || l > 2 || b < 0 || b >= m_serie.GetNumBarras()) return st_variable(YRB_SIN_VALOR);
    return st_variable(m_lineas[static_cast<size_t>(l)][static_cast<size_t>(b)]);
  }
  const double* GetSerieContigua(int campo, int linea) override {
    const int l = linea % 1000;
    return campo == CAMPO_CIERRE && l >= 0 && l <= 2 ? m_lineas[static_cast<size_t>(l)].data() : nullptr;
  }

private:
  CFuenteMemoria& m_serie;
  std::vector<double> m_lineas[3];
};

void Registrar() {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  auto crear = [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
                  CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new COGLineaDatos(rc, v, a, f, p, e, n, 0); };
  r.RegistrarClase(OG_SERIE_PRECIOS, crear);
  r.RegistrarClase(OG_INDICADOR, crear);
  r.RegistrarRol(ROL_SERIE_PRECIOS, OG_SERIE_PRECIOS);
  r.RegistrarRol(ROL_INDICADOR, OG_INDICADOR);
}

// A chart of n daily bars, with the three-line calculation in a second pane.
struct Grafico {
  CFuenteMemoria serie{FALSE, "Diario"};
  std::unique_ptr<CTresLineas> bandas;
  std::unique_ptr<CAdministradorGrafico> motor;
  CObjetoGrafico* precios = nullptr;
  CObjetoGrafico* lineas = nullptr;
  bench::Lienzo lienzo{kAncho, kAlto};
  CDC& dc = lienzo.dc;

  explicit Grafico(int n) {
    orv::EnsureQtApp();
    Registrar();
    serie.Anadir(bench::BarrasDiarias(n));
    bandas = std::make_unique<CTresLineas>(serie);
    motor = std::make_unique<CAdministradorGrafico>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    motor->OnSize(0, kAncho, kAlto);
    precios = motor->InsertarSerie(&serie, -1, 1);
    lineas = motor->InsertarIndicador(bandas.get());
    if (lineas != nullptr) lineas->SetTipoRepresentacion(0);
  }

  // The view at the newest bars with n of them in it.
  void Vista(long n) { bench::MostrarUltimas(*motor, dc, n); }

  // The drawing calls of one paint (so that a figure never stands for an empty drawing).
  double Llamadas(CObjetoGrafico* o) {
    orv::DrawRecorder grabador;
    dc.SetRecorder(&grabador);
    Pintar(o);
    dc.SetRecorder(nullptr);
    return static_cast<double>(grabador.Ops().size());
  }

  void Pintar(CObjetoGrafico* o) {
    o->Pintar(&dc, static_cast<int>(motor->GetEje().GetPrimeraBarra()), static_cast<int>(motor->GetEje().GetUltimaBarra()));
  }
};

Grafico& G(int n) {
  static std::map<int, std::unique_ptr<Grafico>> graficos;
  auto& g = graficos[n];
  if (!g) g = std::make_unique<Grafico>(n);
  return *g;
}

void BM_Serie(benchmark::State& state) {
  Grafico& g = G(static_cast<int>(state.range(1)));
  if (g.precios == nullptr) {
    state.SkipWithError("no series object");
    return;
  }
  g.precios->SetTipoRepresentacion(static_cast<int>(state.range(0)));
  g.Vista(kVisibles);
  for (auto _ : state) g.Pintar(g.precios);
  state.counters["llamadas"] = g.Llamadas(g.precios);
  state.counters["barras"] = static_cast<double>(g.motor->GetEje().GetUltimaBarra() - g.motor->GetEje().GetPrimeraBarra() + 1);
}
BENCHMARK(BM_Serie)
    ->ArgNames({"tipo", "barras"})
    ->ArgsProduct({{1, 2, 0}, {10000, 1000000}})
    ->Unit(benchmark::kMillisecond);

// Point and figure (8) and line break (9): the chart's axis takes one position per column or
// block, and 1,000 of them are in view (the view's bar count).
void BM_Especial(benchmark::State& state) {
  Grafico& g = G(1000000);
  if (g.precios == nullptr) {
    state.SkipWithError("no series object");
    return;
  }
  // A box of a 2,000th of the range, so that well over 1,000 columns stand on the axis (the
  // default, a 25th, makes a few dozen).
  const double caja = (g.serie.GetCotizacionMaxima() - g.serie.GetCotizacionMinima()) / 2000.0;
  if (state.range(0) == 8) g.serie.SetParamRepSpecial(0, CCatVariant(caja));
  g.motor->SeleccionarObjeto(g.precios);
  g.motor->SetTipoRepresentacionFDS(static_cast<int>(state.range(0)));
  g.motor->SeleccionarObjeto(nullptr);
  g.Vista(kVisibles);
  for (auto _ : state) g.Pintar(g.precios);
  state.counters["llamadas"] = g.Llamadas(g.precios);
  state.counters["posiciones"] = static_cast<double>(g.motor->GetEspacioVirtual()->GetTotalBarrasEV());
  g.motor->SeleccionarObjeto(g.precios);
  g.motor->SetTipoRepresentacionFDS(1);
  g.motor->SeleccionarObjeto(nullptr);
  g.serie.DelParamRepSpecial(0);
}
BENCHMARK(BM_Especial)->ArgName("tipo")->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_Indicador3Lineas(benchmark::State& state) {
  Grafico& g = G(1000000);
  if (g.lineas == nullptr) {
    state.SkipWithError("no indicator object");
    return;
  }
  g.Vista(kVisibles);
  for (auto _ : state) g.Pintar(g.lineas);
  state.counters["llamadas"] = g.Llamadas(g.lineas);
}
BENCHMARK(BM_Indicador3Lineas)->Unit(benchmark::kMillisecond);

void BM_Denso(benchmark::State& state) {
  Grafico& g = G(1000000);
  if (g.precios == nullptr) {
    state.SkipWithError("no series object");
    return;
  }
  g.precios->SetTipoRepresentacion(static_cast<int>(state.range(0)));
  g.Vista(2000000);
  for (auto _ : state) g.Pintar(g.precios);
  state.counters["llamadas"] = g.Llamadas(g.precios);
  state.counters["barras"] = static_cast<double>(g.motor->GetEje().GetUltimaBarra() - g.motor->GetEje().GetPrimeraBarra() + 1);
}
BENCHMARK(BM_Denso)->ArgName("tipo")->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// The floor of the dense mode: the same pixel columns (recorded from one dense paint of the bars)
// drawn through the same device context by a plain loop, without the walk or the reduction.
void BM_BucleColumnas(benchmark::State& state) {
  Grafico& g = G(1000000);
  if (g.precios == nullptr) {
    state.SkipWithError("no series object");
    return;
  }
  g.precios->SetTipoRepresentacion(1);
  g.Vista(2000000);
  orv::DrawRecorder grabador;
  g.dc.SetRecorder(&grabador);
  g.Pintar(g.precios);
  g.dc.SetRecorder(nullptr);
  std::vector<std::pair<CRect, COLORREF>> columnas;
  for (const orv::DrawOp& op : grabador.Ops())
    if (op.name == "FillSolidRect") columnas.emplace_back(CRect(op.args[0], op.args[1], op.args[2], op.args[3]), op.bkColour);
  for (auto _ : state)
    for (const auto& [r, cr] : columnas) g.dc.FillSolidRect(&r, cr);
  state.counters["columnas"] = static_cast<double>(columnas.size());
}
BENCHMARK(BM_BucleColumnas)->Unit(benchmark::kMillisecond);

}  // namespace
