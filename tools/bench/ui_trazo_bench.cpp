// One-pixel lines and polygon regions of the window layer, in a memory DC of 1600 x 900 pixels,
// next to the plain loops that are their floor.
//
//   LineTo/<forma>/<mezcla>  one MoveTo + LineTo of a 1-pixel solid pen: forma 0 a row of 1,000
//                            pixels, 1 a column the pane's height (900), 2 a slanted line 1,000
//                            across and 300 down, 3 a steep one 300 across and 900 down; mezcla 0
//                            copies the pen, 1 mixes it by XOR
//   LineToRecorte            the slanted line through a clip of two pieces (the drawable area is
//                            no longer one rectangle, so the line is cut by a region)
//   LineToPunteada           the slanted line with a dotted pen over an opaque background
//   Polyline                 a polyline of 1,600 points, one a pixel column (a price line)
//   RegionBanda              CRgn::CreatePolygonRgn of a band 6 pixels thick around the slanted
//                            line (the hit region of a trend line)
//   BucleBresenham           the floor of the slanted line: Bresenham by a plain loop straight into
//                            a QImage of the same size
//   BucleColumna             the floor of the column: a plain loop down one pixel column of it
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"

namespace {

constexpr int kAncho = 1600;
constexpr int kAlto = 900;

struct Tramo {
  CPoint a, b;
  int pixeles;
};

// The lines measured: a row, a column, a slanted and a steep one.
Tramo Forma(int forma) {
  switch (forma) {
    case 0: return {CPoint(300, 450), CPoint(1300, 450), 1000};
    case 1: return {CPoint(800, 0), CPoint(800, kAlto), kAlto};
    case 2: return {CPoint(300, 300), CPoint(1300, 600), 1000};
    default: return {CPoint(650, 0), CPoint(950, kAlto), kAlto};
  }
}

struct Lienzo {
  CDC dc;
  CBitmap bmp;
  Lienzo() {
    orv::EnsureQtApp();
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(kAncho, kAlto, 1, 32, nullptr);
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, kAncho, kAlto, RGB(255, 255, 255));
  }
};

Lienzo& L() {
  static Lienzo lienzo;
  return lienzo;
}

void Pixeles(benchmark::State& state, int porVuelta) {
  state.SetItemsProcessed(state.iterations() * porVuelta);
  state.counters["pixeles"] = porVuelta;
}

// MoveTo + LineTo of a line in every iteration with a 1-pixel pen of a style.
void Trazar(benchmark::State& state, CDC& dc, const Tramo& t, int estilo) {
  CPen pluma(estilo, 1, RGB(0x20, 0x40, 0xC0));
  CPen* antes = dc.SelectObject(&pluma);
  for (auto _ : state) {
    dc.MoveTo(t.a);
    dc.LineTo(t.b);
  }
  dc.SelectObject(antes);
  Pixeles(state, t.pixeles);
}

void BM_LineTo(benchmark::State& state) {
  CDC& dc = L().dc;
  const int mezclaAntes = dc.SetROP2(state.range(1) != 0 ? R2_XORPEN : R2_COPYPEN);
  Trazar(state, dc, Forma(static_cast<int>(state.range(0))), PS_SOLID);
  dc.SetROP2(mezclaAntes);
}
BENCHMARK(BM_LineTo)->ArgNames({"forma", "mezcla"})->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_LineToRecorte(benchmark::State& state) {
  CDC& dc = L().dc;
  CRgn izquierda, derecha, recorte;
  izquierda.CreateRectRgn(0, 0, kAncho / 2, kAlto);
  derecha.CreateRectRgn(kAncho / 2 + 1, 0, kAncho, kAlto);
  recorte.CreateRectRgn(0, 0, 0, 0);
  recorte.CombineRgn(&izquierda, &derecha, RGN_OR);
  dc.SelectClipRgn(&recorte);
  Trazar(state, dc, Forma(2), PS_SOLID);
  dc.SelectClipRgn(nullptr);
}
BENCHMARK(BM_LineToRecorte)->Unit(benchmark::kMicrosecond);

void BM_LineToPunteada(benchmark::State& state) {
  CDC& dc = L().dc;
  const int fondoAntes = dc.SetBkMode(OPAQUE);
  Trazar(state, dc, Forma(2), PS_DOT);
  dc.SetBkMode(fondoAntes);
}
BENCHMARK(BM_LineToPunteada)->Unit(benchmark::kMicrosecond);

void BM_Polyline(benchmark::State& state) {
  CDC& dc = L().dc;
  std::vector<POINT> puntos(kAncho);
  for (int x = 0; x < kAncho; ++x)
    puntos[x] = {x, 450 + static_cast<int>(300 * std::sin(x / 40.0)) + (x * 7919 % 13) - 6};
  CPen pluma(PS_SOLID, 1, RGB(0x20, 0x40, 0xC0));
  CPen* antes = dc.SelectObject(&pluma);
  for (auto _ : state) dc.Polyline(puntos.data(), kAncho);
  dc.SelectObject(antes);
  int pixeles = 0;
  for (int x = 1; x < kAncho; ++x) pixeles += std::max(1, std::abs(puntos[x].y - puntos[x - 1].y));
  Pixeles(state, pixeles);
}
BENCHMARK(BM_Polyline)->Unit(benchmark::kMicrosecond);

void BM_RegionBanda(benchmark::State& state) {
  const Tramo t = Forma(2);
  const POINT banda[4] = {{t.a.x - 1, t.a.y - 3}, {t.b.x + 1, t.b.y - 3}, {t.b.x - 1, t.b.y + 3}, {t.a.x + 1, t.a.y + 3}};
  for (auto _ : state) {
    CRgn region;
    region.CreatePolygonRgn(banda, 4, WINDING);
    benchmark::DoNotOptimize(region.GetSafeHandle());
  }
  state.counters["filas"] = t.b.y - t.a.y + 6;
}
BENCHMARK(BM_RegionBanda)->Unit(benchmark::kMicrosecond);

// Bresenham from a to b, the end excluded, into a 32-bit image (both ends inside it).
void Bresenham(QImage& img, CPoint a, CPoint b, QRgb c) {
  uchar* bits = img.bits();
  const qsizetype bpl = img.bytesPerLine();
  int x = a.x, y = a.y;
  const int dx = std::abs(b.x - x), dy = -std::abs(b.y - y);
  const int sx = x < b.x ? 1 : -1, sy = y < b.y ? 1 : -1;
  int err = dx + dy;
  while (x != b.x || y != b.y) {
    reinterpret_cast<QRgb*>(bits + y * bpl)[x] = c;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void BM_BucleBresenham(benchmark::State& state) {
  QImage img(kAncho, kAlto, QImage::Format_RGB32);
  img.fill(Qt::white);
  const Tramo t = Forma(2);
  for (auto _ : state) {
    Bresenham(img, t.a, t.b, 0xFF2040C0u);
    benchmark::ClobberMemory();
  }
  Pixeles(state, t.pixeles);
}
BENCHMARK(BM_BucleBresenham)->Unit(benchmark::kMicrosecond);

void BM_BucleColumna(benchmark::State& state) {
  QImage img(kAncho, kAlto, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (auto _ : state) {
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    for (int y = 0; y < kAlto; ++y) reinterpret_cast<QRgb*>(bits + y * bpl)[800] = 0xFF2040C0u;
    benchmark::ClobberMemory();
  }
  Pixeles(state, kAlto);
}
BENCHMARK(BM_BucleColumna)->Unit(benchmark::kMicrosecond);

}  // namespace
