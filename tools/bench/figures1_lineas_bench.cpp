// The line objects of a chart off screen, in a pane of 1600 x 900 pixels through the window layer's
// device context, over a daily series of 1,000,000 bars: the classes the figures library registers
// for the drawing tools, made by the engine's registry and placed on bars of the series.
//
//   Canal/<barras>/<ajuste> a regression channel's Dibujar (fit, scan of the highs and lows, band,
//                           three lines) over its last 10,000 bars, or over all 1,000,000 (every bar
//                           in view): a repaint, the fit kept (ajuste 0), or the fit and the scan done
//                           in every call, its price field changed between calls (ajuste 1)
//   CanalTicks              a batch of 100 ticks (one last price of the channel's symbol among
//                           other symbols' and fields) against a channel of 10,000 bars with its six
//                           alerts on
//   Ciclos/<paso>           time cycles one bar apart across the pane (1,600 bars in view, one
//                           a pixel): Dibujar (0) and CrearRegion (1)
//   Linea/<paso>            a trend line: Dibujar (0) and CrearRegion (1)
//   Regresion/<ajuste>      a regression line's Dibujar over 10,000 bars, as the channel's
//   BucleCanal/<barras>/<columnas>
//                           the floor of the channel: one least-squares pass over the closes of the
//                           range and one pass over its highs and lows for the farthest of each
//                           (columnas 0), then one column per pixel of the band drawn by a plain loop
//                           through the same DC (columnas 1)
//   BucleCiclos             the floor of the cycles' drawing: 1,600 vertical lines from the top to
//                           the bottom of the pane, one a pixel column, by a plain loop of MoveTo and
//                           LineTo through the same DC
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chartbase/ogbasico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "grafico_bench.h"
#include "figures1/oglinea.h"
#include "figures1/registrofigures1.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/objectyrb.h"
#include "yrbcore/simbolo.h"

namespace {

constexpr int kAncho = 1600;
constexpr int kAlto = 900;
constexpr int kBarras = 1000000;
constexpr const char* kSimbolo = "010001SAN";

// The price series of a symbol of 2 decimals (the alerts read the symbol's code and decimals).
class CSerieSimbolo : public CFuenteMemoria {
public:
  CSerieSimbolo() : CFuenteMemoria(FALSE, "Diario") {
    orv::SetTextField(m_simbolo.Codigo, kSimbolo);
    orv::SetTextField(m_simbolo.Nombre, kSimbolo);
    m_simbolo.Decimales = 2;
  }
  tagSIMBOLO* GetSimbolo(int) override { return &m_simbolo; }

private:
  tagSIMBOLO m_simbolo{};
};

// The alert service above the chart: numbers the registrations and counts what fires.
class CServicioAlertas : public CObjectYrb {
public:
  int SetAlerta(int nOperacion, int, st_Alertas) override { return nOperacion == 0 ? ++m_nUltimo : 1; }
  int DispararAlerta(int, st_Alertas) override { return ++disparadas; }
  int registradas() const { return m_nUltimo; }
  int disparadas = 0;

private:
  int m_nUltimo = 0;
};

// Replaces the value of the k-th occurrence (from 0) of a field in a command text; false when the
// text has no such occurrence.
bool CambiarCampo(std::string& texto, int campo, int k, const std::string& valor) {
  const std::string clave = ";" + std::to_string(campo) + "=";
  std::size_t pos = 0;
  for (int i = 0; i <= k; ++i) {
    pos = texto.find(clave, i == 0 ? 0 : pos + 1);
    if (pos == std::string::npos) return false;
  }
  const std::size_t desde = pos + clave.size();
  texto.replace(desde, texto.find(';', desde) - desde, valor);
  return true;
}

struct Grafico {
  CSerieSimbolo serie;
  std::unique_ptr<CAdministradorGrafico> motor;
  CServicioAlertas servicio;
  bench::Lienzo lienzo{kAncho, kAlto};
  CDC& dc = lienzo.dc;

  Grafico() {
    orv::EnsureQtApp();
    orv::RegistrarObjetos_figures1();
    serie.Anadir(bench::BarrasDiarias(kBarras));
    motor = std::make_unique<CAdministradorGrafico>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    servicio.AddLink(motor.get(), 0);
    motor->OnSize(0, kAncho, kAlto);
    motor->InsertarSerie(&serie, -1, 1);
  }

  // The view at the newest bars with n of them in it.
  void Vista(long n) { bench::MostrarUltimas(*motor, dc, n); }

  st_punto Punto(int barra, double precio) {
    st_punto p;
    p.Fecha = serie.GetDatos(barra, CAMPO_FECHA, 0).i;
    p.Hora = serie.GetDatos(barra, CAMPO_HORA, 0).i;
    p.Precio = precio;
    return p;
  }

  // An object of a type code on two points of the series (bars and prices), or null when no class
  // is registered for the code.
  COGBasico* Objeto(int nTipo, int b1, double v1, int b2, double v2) {
    CObjetoGrafico* o = motor->CrearObjetoEnVentana(motor->GetVentana(0), nTipo, 1);
    auto* basico = dynamic_cast<COGBasico*>(o);
    if (basico == nullptr) return nullptr;
    CArray<st_punto> puntos;
    puntos.Add(Punto(b1, v1));
    puntos.Add(Punto(b2, v2));
    basico->SetPuntos(puntos, 0);
    return basico;
  }

  void Quitar(CObjetoGrafico* o) {
    if (o != nullptr) motor->BorrarObjeto(o, 1);
  }

  // The pixel ends of an object's two points in the current view.
  std::pair<CPoint, CPoint> Extremos(COGBasico* o) {
    CArray<st_punto> puntos;
    o->GetPuntos(puntos, 0);
    return {o->TransformPoint(puntos[0]), o->TransformPoint(puntos[1])};
  }

  // The drawing calls of one Dibujar (so that a figure never stands for an empty drawing).
  double Llamadas(COGBasico* o, CPoint p1, CPoint p2) {
    orv::DrawRecorder grabador;
    dc.SetRecorder(&grabador);
    o->Dibujar(&dc, p1, p2);
    dc.SetRecorder(nullptr);
    return static_cast<double>(grabador.Ops().size());
  }

  double Cierre(int b) { return serie.GetDatos(b, CAMPO_CIERRE, 0).d; }
};

Grafico& G() {
  static Grafico g;
  return g;
}

// An object of a type code between two bars of the series at their closes, the view showing
// `visibles` bars up to the newest; null (the benchmark skipped) when no class draws the code.
COGBasico* Colocar(benchmark::State& state, int nTipo, int b1, int b2, long visibles) {
  Grafico& g = G();
  g.Vista(visibles);
  COGBasico* o = g.Objeto(nTipo, b1, g.Cierre(b1), b2, g.Cierre(b2));
  if (o == nullptr) state.SkipWithError(("no class draws the object type " + std::to_string(nTipo)).c_str());
  return o;
}

// Dibujar (or CrearRegion, when bRegion) of an object between its pixel ends, as the chart paints
// it; with bReajuste, the price field of a regression object changes between close and open before
// each call, so that no fit it keeps serves the next. The object is taken out of the chart
// afterwards.
void Medir(benchmark::State& state, COGBasico* o, bool bRegion, bool bReajuste = false) {
  Grafico& g = G();
  const auto [p1, p2] = g.Extremos(o);
  auto* regresion = dynamic_cast<COGLinea*>(o);
  if (bReajuste && regresion == nullptr) {
    state.SkipWithError("the object fits no price field");
    g.Quitar(o);
    return;
  }
  int vuelta = 0;
  if (bRegion) {
    for (auto _ : state) o->CrearRegion(p1, p2);
  } else {
    for (auto _ : state) {
      if (bReajuste) regresion->SetCampoPrecio(++vuelta & 1 ? 3 : 0);
      o->Dibujar(&g.dc, p1, p2);
    }
    state.counters["llamadas"] = g.Llamadas(o, p1, p2);
  }
  g.Quitar(o);
}

// A regression channel over the last n bars, every bar of it in view.
void BM_Canal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (COGBasico* canal = Colocar(state, OG_CANAL_REGRESION, kBarras - n, kBarras - 1, n))
    Medir(state, canal, false, state.range(1) != 0);
}
BENCHMARK(BM_Canal)
    ->ArgNames({"barras", "ajuste"})
    ->ArgsProduct({{10000, kBarras}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// 100 ticks: the other symbols' and fields' around one last price (field 1) of the channel's
// symbol. The channel ends the bar before the newest, whose close (what a tick made of it) lies
// alternately far above and far below all three lines, so that every batch crosses them.
void BM_CanalTicks(benchmark::State& state) {
  Grafico& g = G();
  constexpr int n = 10000;
  COGBasico* canal = Colocar(state, OG_CANAL_REGRESION, kBarras - 1 - n, kBarras - 2, n + 1);
  if (canal == nullptr) return;
  // The three lines' alerts on, both directions each.
  std::string texto(canal->GetCommand().View());
  bool campos = true;
  for (int k = 0; k < 3; ++k)
    for (int campo : {136, 137, 138}) campos = campos && CambiarCampo(texto, campo, k, "1");
  if (!campos) {
    state.SkipWithError("the channel writes no alert switches");
    g.Quitar(canal);
    return;
  }
  canal->SetCommand(CString(texto.c_str()));
  const int antes = g.servicio.registradas();
  canal->OnSetAlertas();
  const int registradas = g.servicio.registradas() - antes;

  CArrayTick lote;
  for (int i = 0; i < 100; ++i) {
    tagTICK t;
    t.Simbolo = i == 60 ? kSimbolo : (i % 3 == 0 ? "010002BBV" : "010003TEF");
    t.Campo = i == 60 ? 1 : 1 + i % 9;
    t.Texto = "10.00";
    if (i == 59) {  // the symbol's other fields come with its price
      t.Simbolo = kSimbolo;
      t.Campo = 9;
    }
    lote.Add(t);
  }
  // Setting the close is a store into the series, part of each round.
  tagBARRA ultima = g.serie.GetBarra(kBarras - 1);
  const double cierre = ultima.Cierre;
  const double precios[2] = {cierre * 3 + 100, std::max(0.01, cierre / 3 - 100)};
  int vuelta = 0;
  const int disparadasAntes = g.servicio.disparadas;
  for (auto _ : state) {
    ultima.Cierre = precios[vuelta & 1];
    g.serie.SetBarra(kBarras - 1, ultima);
    canal->OnTicks(lote);
    ++vuelta;
  }
  state.counters["registradas"] = registradas;
  state.counters["disparadas_por_lote"] =
      vuelta > 0 ? static_cast<double>(g.servicio.disparadas - disparadasAntes) / vuelta : 0.0;
  ultima.Cierre = cierre;
  g.serie.SetBarra(kBarras - 1, ultima);
  g.Quitar(canal);
}
BENCHMARK(BM_CanalTicks)->Unit(benchmark::kMicrosecond);

// Time cycles one bar apart from the first bar in view: 1,600 lines across the pane.
void BM_Ciclos(benchmark::State& state) {
  const int primera = kBarras - kAncho;
  COGBasico* ciclos = Colocar(state, OG_CICLOS, primera, primera + 1, kAncho);
  if (ciclos == nullptr) return;
  std::string texto(ciclos->GetCommand().View());
  if (!CambiarCampo(texto, 310, 0, "1")) {
    state.SkipWithError("the cycles write no spacing");
    G().Quitar(ciclos);
    return;
  }
  ciclos->SetCommand(CString(texto.c_str()));
  Medir(state, ciclos, state.range(0) != 0);
}
BENCHMARK(BM_Ciclos)->ArgName("region")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A trend line over 600 of the last 1,000 bars in view.
void BM_Linea(benchmark::State& state) {
  if (COGBasico* linea = Colocar(state, OG_LINEA, kBarras - 800, kBarras - 200, 1000))
    Medir(state, linea, state.range(0) != 0);
}
BENCHMARK(BM_Linea)->ArgName("region")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A regression line over the last 10,000 bars, all in view.
void BM_Regresion(benchmark::State& state) {
  constexpr int n = 10000;
  if (COGBasico* recta = Colocar(state, OG_RECTA_REGRESION, kBarras - n, kBarras - 1, n))
    Medir(state, recta, false, state.range(0) != 0);
}
BENCHMARK(BM_Regresion)->ArgName("ajuste")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor of the channel's drawing: the fit by one least-squares pass over the stored closes, the
// farthest high above and low below it by one pass, and the band as one pixel column per x between
// the range's ends, drawn by a plain loop through the same device context (without them when the
// second argument is 0).
void BM_BucleCanal(benchmark::State& state) {
  Grafico& g = G();
  const int n = static_cast<int>(state.range(0));
  const bool columnas = state.range(1) != 0;
  const int primera = kBarras - n;
  g.Vista(n);
  const double* c = g.serie.GetCampo(CAMPO_CIERRE) + primera;
  const double* h = g.serie.GetCampo(CAMPO_MAXIMO) + primera;
  const double* l = g.serie.GetCampo(CAMPO_MINIMO) + primera;
  const CEjeTiempo& eje = g.motor->GetEje();
  const long pos0 = g.motor->GetEspacioVirtual()->SeekFechaHora(g.serie.GetDatos(primera, CAMPO_FECHA, 0).i, 0, 0);
  const int x0 = eje.XCentro(pos0), x1 = eje.XCentro(pos0 + n - 1);
  CControlEscalaAbstract* escala = g.motor->GetVentana(0)->GetEscala();
  for (auto _ : state) {
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
      sx += i;
      sy += c[i];
      sxy += i * c[i];
      sxx += static_cast<double>(i) * i;
    }
    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double a = (sy - b * sx) / n;
    double arriba = 0, abajo = 0;
    for (int i = 0; i < n; ++i) {
      const double v = a + b * i;
      arriba = std::max(arriba, h[i] - v);
      abajo = std::max(abajo, v - l[i]);
    }
    const int ya = escala->GetYDePrecio(a), yb = escala->GetYDePrecio(a + b * (n - 1));
    const int sube = ya - escala->GetYDePrecio(a + arriba), baja = escala->GetYDePrecio(a - abajo) - ya;
    for (int x = x0; columnas && x <= x1; ++x) {
      const int y = ya + (yb - ya) * (x - x0) / std::max(1, x1 - x0);
      CRect columna(x, y - sube, x + 1, y + baja + 1);
      g.dc.FillSolidRect(&columna, RGB(0xFA, 0xE7, 0xFA));
    }
    benchmark::DoNotOptimize(sube + baja + yb);
  }
  state.counters["pixeles"] = columnas ? x1 - x0 + 1 : 0;
}
BENCHMARK(BM_BucleCanal)
    ->ArgNames({"barras", "columnas"})
    ->ArgsProduct({{10000, kBarras}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_BucleCiclos(benchmark::State& state) {
  Grafico& g = G();
  g.Vista(kAncho);
  CRect dibujo = g.motor->GetVentana(0)->GetRectDibujo();
  CPen pluma(PS_SOLID, 1, RGB(0x80, 0, 0x80));
  CPen* antes = g.dc.SelectObject(&pluma);
  for (auto _ : state)
    for (int x = dibujo.left; x < dibujo.left + kAncho; ++x) {
      g.dc.MoveTo(x, dibujo.top);
      g.dc.LineTo(x, dibujo.bottom);
    }
  g.dc.SelectObject(antes);
  state.counters["lineas"] = kAncho;
}
BENCHMARK(BM_BucleCiclos)->Unit(benchmark::kMillisecond);

}  // namespace
