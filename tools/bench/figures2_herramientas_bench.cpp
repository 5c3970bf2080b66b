// The measuring and drawing tools of a chart off screen, through the window layer's device context:
// a pane of 1920 x 1080 pixels showing a daily series of 500 bars, holding 100 objects made by the
// engine's registry for their object types and placed on bars of the series (20 horizontal and
// vertical rulers, 20 angle lines, 10 pairs of parallel lines, 20 support lines, 10 text labels and
// 20 shapes; the parallel lines and the text labels only where their classes are registered: the
// counter "objetos" tells how many stood in the pane).
//
//   RepintarHerramientas   one Pintar of every object, their share of a repaint of the pane
//   ClicHerramientas       the hit test of a click (PtInObject) through all of them, at a point that
//                          hits none, so every object is asked
//   BandaRegla             one rubber-band step of a dragged ruler: its band drawn off and on
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "figures1/registrofigures1.h"
#include "figures2/ogmedicion.h"
#include "figures2/registrofigures2.h"
#include "grafico_bench.h"
#include "ui/core/qtapp.h"
#include "ui/gdi/dc.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/simbolo.h"

namespace {

constexpr int kAncho = 1920;
constexpr int kAlto = 1080;
constexpr int kBarras = 500;

class CSerieSimbolo : public CFuenteMemoria {
public:
  explicit CSerieSimbolo(int barras) : CFuenteMemoria(FALSE, "Diario") {
    orv::SetTextField(m_simbolo.Codigo, "010001SAN");
    m_simbolo.Decimales = 2;
    Anadir(bench::BarrasDiarias(barras));
  }
  tagSIMBOLO* GetSimbolo(int) override { return &m_simbolo; }

private:
  tagSIMBOLO m_simbolo{};
};

struct Escena {
  CSerieSimbolo serie{kBarras};
  std::unique_ptr<CAdministradorGrafico> motor;
  bench::Lienzo lienzo{kAncho, kAlto};
  std::vector<CObjetoGrafico*> objetos;

  Escena() {
    orv::EnsureQtApp();
    orv::RegistrarObjetos_figures1();
    orv::RegistrarObjetos_figures2();
    motor = std::make_unique<CAdministradorGrafico>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    motor->OnSize(0, kAncho, kAlto);
    motor->InsertarSerie(&serie, -1, 1);
    bench::MostrarUltimas(*motor, lienzo.dc, kBarras);
    struct Lote {
      int tipo, cuantos, puntos;
    };
    const Lote lotes[] = {{OG_METRO_HORIZONTAL, 10, 2}, {OG_METRO_VERTICAL, 10, 2}, {OG_ANGULO, 20, 2},
                          {OG_LINEA_PARALELA, 20, 2},  {OG_LINEA_SOPORTE, 20, 1}, {OG_TEXTO, 10, 2},
                          {OG_RECTANGULO, 4, 2},       {OG_ELIPSE, 4, 2},         {OG_ROMBO, 4, 2},
                          {OG_TRIANGULO, 4, 3},        {OG_FLECHA_ARRIBA, 4, 1}};
    int k = 0;
    for (const Lote& l : lotes) {
      if (!CRegistroObjetos::Instancia().EsRegistrado(l.tipo) || CRegistroObjetos::Instancia().EsSustituto(l.tipo))
        continue;
      for (int i = 0; i < l.cuantos; ++i, ++k) {
        CObjetoGrafico* o = motor->CrearObjetoEnVentana(motor->GetVentana(0), l.tipo, 1);
        if (o == nullptr) continue;
        const int b = 20 + (k * 37) % (kBarras - 60);
        CArray<st_punto> puntos;
        for (int p = 0; p < l.puntos; ++p) {
          const int barra = b + p * 15;
          st_punto s;
          s.Fecha = serie.GetDatos(barra, CAMPO_FECHA, 0).i;
          s.Hora = serie.GetDatos(barra, CAMPO_HORA, 0).i;
          s.Precio = p % 2 == 0 ? serie.GetDatos(barra, CAMPO_MAXIMO, 0).d : serie.GetDatos(barra, CAMPO_MINIMO, 0).d;
          puntos.Add(s);
        }
        o->SetPuntos(puntos, 0);
        o->SetDibujando(FALSE);
        objetos.push_back(o);
      }
    }
    // Each object once, so that its pixels, region and tracker exist.
    Pintar();
  }
  void Pintar() {
    const long primera = motor->GetEje().GetPrimeraBarra(), ultima = motor->GetEje().GetUltimaBarra();
    for (CObjetoGrafico* o : objetos) o->Pintar(&lienzo.dc, static_cast<int>(primera), static_cast<int>(ultima));
  }
};

void BM_RepintarHerramientas(benchmark::State& state) {
  Escena e;
  for (auto _ : state) e.Pintar();
  state.counters["objetos"] = static_cast<double>(e.objetos.size());
  if (e.objetos.empty()) state.SkipWithError("no class draws the tools");
}
BENCHMARK(BM_RepintarHerramientas)->Unit(benchmark::kMicrosecond);

void BM_ClicHerramientas(benchmark::State& state) {
  Escena e;
  // A corner of the pane far from every object's band.
  const CRect d = e.motor->GetVentana(0)->GetRectDibujo();
  const CPoint punto(d.right - 3, d.bottom - 3);
  int tocados = 0;
  for (auto _ : state) {
    tocados = 0;
    for (CObjetoGrafico* o : e.objetos) tocados += o->PtInObject(punto) ? 1 : 0;
    benchmark::DoNotOptimize(tocados);
  }
  state.counters["objetos"] = static_cast<double>(e.objetos.size());
  state.counters["tocados"] = tocados;
}
BENCHMARK(BM_ClicHerramientas)->Unit(benchmark::kMicrosecond);

void BM_BandaRegla(benchmark::State& state) {
  Escena e;
  COGMetroVertical* regla = nullptr;
  for (CObjetoGrafico* o : e.objetos)
    if ((regla = dynamic_cast<COGMetroVertical*>(o)) != nullptr) break;
  if (regla == nullptr) {
    state.SkipWithError("no vertical ruler");
    return;
  }
  const CPoint a = regla->GetPuntoCart(0), b = regla->GetPuntoCart(1);
  // Dragged: the band is the ruler's line and marks, as the tracker moves it.
  regla->SetArrastrando(TRUE);
  int paso = 0;
  for (auto _ : state) {
    // Off at the old place, on at the new one.
    const CPoint antes(b.x, b.y + (paso % 40)), ahora(b.x, b.y + ((paso + 1) % 40));
    regla->DibujarXOR(&e.lienzo.dc, a, antes);
    regla->DibujarXOR(&e.lienzo.dc, a, ahora);
    ++paso;
  }
}
BENCHMARK(BM_BandaRegla)->Unit(benchmark::kMicrosecond);

}  // namespace
