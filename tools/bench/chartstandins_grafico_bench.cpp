// Drawing a chart off screen at 1600 x 1000 pixels: 1,000,000 one-minute bars as candles with an
// average line in the upper pane and an indicator line in a second pane (the lines calculated
// beforehand: this measures drawing). Each case stands beside a plain loop that fills the same
// pixels: the whole chart once, or the rectangles of the changed columns.
//
//   Repintado/200, Repintado/todas    a full repaint with 200 bars in view, and with every bar in
//                                     view (one column per pixel, the column reduction included)
//   Desplazar                         a scroll by one bar with the price range unchanged
//   DesplazarConRango                 a scroll by one bar that moves the upper pane's range: that
//                                     pane is drawn again, the lower one moves
//   PrecioNuevo                       a tick raising the close and the high of the last bar
//   Cruz                              a crosshair move
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>
#include <vector>

#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/lineamemoria.h"
#include "chartstandins/objetossustitutos.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "ui/core/surface.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

namespace {

constexpr int kAncho = 1600;
constexpr int kAlto = 1000;
constexpr int kBarras = 1000000;

// The chart of the measurements, made once.
struct Grafico {
  CFuenteMemoria serie{TRUE, "Minutos"};
  std::unique_ptr<CLineaMemoria> media, oscilador;
  std::unique_ptr<CAdministradorGrafico> motor;
  CDC dc;
  CBitmap bmp;

  Grafico() {
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    serie.Anadir(BarrasSemilla(kBarras, 5, 20150105, true));
    serie.SetTipoCompresion(COMPRESION_MINUTOS);
    serie.SetCompresion(1);
    media = CLineaMemoria::MediaMovil(serie, 50);
    oscilador = CLineaMemoria::MediaMovil(serie, 50, true);
    motor = std::make_unique<CAdministradorGrafico>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    motor->OnSize(0, kAncho, kAlto);
    CObjetoGrafico* precios = motor->InsertarSerie(&serie);
    motor->InsertarIndicador(media.get(), 0, precios);
    motor->InsertarIndicador(oscilador.get());
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(kAncho, kAlto, 1, 32, nullptr);
    dc.SelectObject(&bmp);
  }

  void Escalas(BOOL bAutomaticas) {
    for (int i = 0; i < motor->GetNumeroVentanas(); ++i) {
      CControlEscala* e = motor->GetVentana(i)->GetEscala();
      e->SetAutomatica(bAutomaticas);
      if (!bAutomaticas) e->SetManual(e->GetRango().GetMinimo(), e->GetRango().GetMaximo());
    }
  }

  // The view at the newest bars with n bars in it, drawn.
  void Vista(long n, BOOL bAutomaticas = TRUE) {
    Escalas(TRUE);
    motor->SetNumBarrasVisibles(n);
    motor->MostrarUltimas();
    motor->RePintar(&dc);
    Escalas(bAutomaticas);
    motor->ActualizarGrafico();
    motor->RePintar(&dc);
  }
};

Grafico& G() {
  static Grafico g;
  return g;
}

// The plain loop: fills the pixels of the rectangles once, row by row.
void Rellenar(QImage& img, const std::vector<QRect>& zonas, uint32_t color) {
  for (const QRect& r : zonas)
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* fila = reinterpret_cast<uint32_t*>(img.scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) fila[x] = color;
    }
}

void BM_Repintado(benchmark::State& state) {
  Grafico& g = G();
  g.Vista(state.range(0) == 0 ? 2 * kBarras : state.range(0));
  for (auto _ : state) {
    g.motor->ActualizarGrafico();
    g.motor->RePintar(&g.dc);
  }
  state.counters["barras"] = static_cast<double>(g.motor->GetNumBarrasVisibles());
}
BENCHMARK(BM_Repintado)->Arg(200)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RellenoCompleto(benchmark::State& state) {
  QImage img(kAncho, kAlto, QImage::Format_RGB32);
  uint32_t color = 0;
  for (auto _ : state) {
    Rellenar(img, {QRect(0, 0, kAncho, kAlto)}, ++color);
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_RellenoCompleto)->Unit(benchmark::kMillisecond);

void Desplazar(benchmark::State& state, bool bMoverRango) {
  Grafico& g = G();
  g.Vista(200, FALSE);
  CControlEscala* e = g.motor->GetVentana(0)->GetEscala();
  const double minimo = e->GetMinimoManual(), maximo = e->GetMaximoManual();
  long paso = -1;
  for (auto _ : state) {
    // Back and forth around the newest bars; with bMoverRango the upper pane's range changes with
    // every step, as when the bar entering the view reaches a new high.
    if (bMoverRango) e->SetManual(minimo, paso < 0 ? maximo + 1.0 : maximo);
    g.motor->Desplazar(paso);
    paso = -paso;
    g.motor->RePintar(&g.dc);
  }
  e->SetManual(minimo, maximo);
}

void BM_Desplazar(benchmark::State& state) { Desplazar(state, false); }
BENCHMARK(BM_Desplazar)->Unit(benchmark::kMillisecond);

void BM_DesplazarConRango(benchmark::State& state) { Desplazar(state, true); }
BENCHMARK(BM_DesplazarConRango)->Unit(benchmark::kMillisecond);

// The columns a one-bar scroll uncovers in the two panes (the width of one bar), filled.
void BM_RellenoColumna(benchmark::State& state) {
  Grafico& g = G();
  g.Vista(200);
  const int ancho = g.motor->GetEje().AnchoColumnas(g.motor->GetEje().GetUltimaBarra());
  std::vector<QRect> zonas;
  for (int i = 0; i < g.motor->GetNumeroVentanas(); ++i) {
    const CRect d = g.motor->GetVentana(i)->GetRectDibujo();
    zonas.emplace_back(d.right - ancho, d.top, ancho, d.Height());
  }
  QImage img(kAncho, kAlto, QImage::Format_RGB32);
  uint32_t color = 0;
  for (auto _ : state) {
    Rellenar(img, zonas, ++color);
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_RellenoColumna)->Unit(benchmark::kMillisecond);

void BM_PrecioNuevo(benchmark::State& state) {
  Grafico& g = G();
  g.Vista(200, FALSE);
  const int ultima = g.serie.GetNumBarras() - 1;
  const tagBARRA original = g.serie.GetBarra(ultima);
  tagFECHA_HORA fh;
  int i = 0;
  for (auto _ : state) {
    tagBARRA b = original;
    b.Cierre += 0.01 * (++i % 7);
    b.Maximo = std::max(b.Maximo, b.Cierre);
    g.serie.SetBarra(ultima, b);
    g.motor->OnNeedCalculate(&g.serie, fh, YRB_MODO_TIEMPOREAL);
    // The view paints what was invalidated: the changed columns and the captions.
    const CRect r = g.motor->GetRectInvalido();
    const int nivel = g.dc.SaveDC();
    g.dc.IntersectClipRect(&r);
    g.motor->RePintar(&g.dc);
    g.dc.RestoreDC(nivel);
  }
  g.serie.SetBarra(ultima, original);
}
BENCHMARK(BM_PrecioNuevo)->Unit(benchmark::kMillisecond);

// The columns of the last bar in both panes, filled.
void BM_RellenoBarra(benchmark::State& state) {
  Grafico& g = G();
  g.Vista(200);
  const CEjeTiempo& eje = g.motor->GetEje();
  const long ultima = g.serie.GetNumBarras() - 1;
  std::vector<QRect> zonas;
  for (int i = 0; i < g.motor->GetNumeroVentanas(); ++i) {
    const CRect d = g.motor->GetVentana(i)->GetRectDibujo();
    zonas.emplace_back(eje.XDeBarra(ultima - 1), d.top, eje.XDeBarra(ultima + 1) - eje.XDeBarra(ultima - 1),
                       d.Height());
  }
  QImage img(kAncho, kAlto, QImage::Format_RGB32);
  uint32_t color = 0;
  for (auto _ : state) {
    Rellenar(img, zonas, ++color);
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_RellenoBarra)->Unit(benchmark::kMillisecond);

void BM_Cruz(benchmark::State& state) {
  Grafico& g = G();
  g.Vista(200);
  g.motor->SetMostrarCruz(TRUE);
  const CRect d = g.motor->GetVentana(0)->GetRectDibujo();
  int i = 0;
  for (auto _ : state) {
    ++i;
    g.motor->OnMouseMove(0, CPoint(d.left + 100 + (i % 500), d.top + 100 + (i % 300)));
    g.motor->DibujarCruz(&g.dc);
  }
  g.motor->SetMostrarCruz(FALSE);
}
BENCHMARK(BM_Cruz)->Unit(benchmark::kMicrosecond);

// The pixels of a crosshair: a column through the panes and a row across one, filled.
void BM_RellenoCruz(benchmark::State& state) {
  QImage img(kAncho, kAlto, QImage::Format_RGB32);
  uint32_t color = 0;
  for (auto _ : state) {
    Rellenar(img, {QRect(700, 0, 1, kAlto), QRect(0, 400, kAncho, 1)}, ++color);
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_RellenoCruz)->Unit(benchmark::kMicrosecond);

}  // namespace
