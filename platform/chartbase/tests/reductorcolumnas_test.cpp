// The column reducer against a reduction done bar by bar through GetDatos.
#include "chartbase/reductorcolumnas.h"

#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The same series without its contiguous arrays: read bar by bar.
class CFuenteSinArrays : public CFuenteMemoria {
public:
  // A null answer leaves the reducer no array to walk, so it has to call GetDatos; the bars still
  // live in the base class, which lets both sources be filled alike.
  const double* GetSerieContigua(int, int) override { return nullptr; }
};

// A calculation's line: only field 0 holds values.
class CLineaCalculo : public CFuenteDatos {
public:
  explicit CLineaCalculo(std::vector<double> v) : m_v(std::move(v)) {}
  int GetTotalDatos(int) override { return static_cast<int>(m_v.size()); }
  st_variable GetDatos(int b, int campo, int) override {
    // Fields other than 0 have no value, so FuerzaBruta takes open, high and low from the close
    // and counts the volume as 0.
    if (campo != 0 || b < 0 || b >= static_cast<int>(m_v.size())) return YRB_SIN_VALOR;
    return m_v[static_cast<size_t>(b)];
  }
  const double* GetSerieContigua(int campo, int) override { return campo == 0 ? m_v.data() : nullptr; }

private:
  std::vector<double> m_v;
};

// The slow reference: each column scans the whole series and keeps the bars that fall in it. Bar b
// belongs to column floor((b + desp - primera) * ancho); with primera 1000 and ancho 0.1, bars
// 1000-1009 make column 0.
std::vector<st_Columna> FuerzaBruta(CFuenteDatos* f, long primera, double ancho, int columnas, long desp) {
  std::vector<st_Columna> r(static_cast<size_t>(columnas));
  for (int c = 0; c < columnas; ++c) {
    st_Columna& col = r[static_cast<size_t>(c)];
    for (long b = 0; b < f->GetTotalDatos(0); ++b) {
      // floor and not a cast: a bar just before the view gives -0.1, which truncation would put in
      // column 0. Negative results match no column.
      if (std::floor((b + desp - primera) * ancho) != c) continue;
      const double cierre = f->GetDatos(static_cast<int>(b), CAMPO_CIERRE, 0).d;
      // A bar without a close counts for nothing, not even for the first and last bar of the
      // column.
      if (cierre == YRB_SIN_VALOR) continue;
      double a = f->GetDatos(static_cast<int>(b), CAMPO_APERTURA, 0).d;
      double h = f->GetDatos(static_cast<int>(b), CAMPO_MAXIMO, 0).d;
      double l = f->GetDatos(static_cast<int>(b), CAMPO_MINIMO, 0).d;
      double v = f->GetDatos(static_cast<int>(b), CAMPO_VOLUMEN, 0).d;
      // The open is settled first because the substitutes for high and low are taken from it.
      if (a == YRB_SIN_VALOR) a = cierre;
      if (h == YRB_SIN_VALOR) h = std::max(a, cierre);
      if (l == YRB_SIN_VALOR) l = std::min(a, cierre);
      if (v == YRB_SIN_VALOR) v = 0;
      // The first bar with a close fixes the open and seeds the extremes, so the max and min below
      // never work on default values.
      if (col.Vacia()) {
        col.apertura = a;
        col.maximo = h;
        col.minimo = l;
        col.primera = b;
      }
      col.maximo = std::max(col.maximo, h);
      col.minimo = std::min(col.minimo, l);
      // Bars come in ascending order, so the value that stays is that of the last one.
      col.cierre = cierre;
      col.volumen += v;
      col.ultima = b;
    }
  }
  return r;
}

void Comparar(const std::vector<st_Columna>& a, const std::vector<st_Columna>& b, const char* caso) {
  ASSERT_EQ(a.size(), b.size()) << caso;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].primera, b[i].primera) << caso << " column " << i;
    EXPECT_EQ(a[i].ultima, b[i].ultima) << caso << " column " << i;
    // The prices of an empty column mean nothing and are not compared; its bar indices were, just
    // above.
    if (a[i].Vacia() || b[i].Vacia()) continue;
    EXPECT_EQ(a[i].apertura, b[i].apertura) << caso << " column " << i;
    EXPECT_EQ(a[i].maximo, b[i].maximo) << caso << " column " << i;
    EXPECT_EQ(a[i].minimo, b[i].minimo) << caso << " column " << i;
    EXPECT_EQ(a[i].cierre, b[i].cierre) << caso << " column " << i;
    // Exact equality holds for the sums too: LlenarAzar makes whole-number volumes, which add up
    // without rounding in any order.
    EXPECT_EQ(a[i].volumen, b[i].volumen) << caso << " column " << i;
  }
}

// The same count and seed give the same bars whatever the source type, so one expected result
// serves for two sources.
template <class Fuente>
void LlenarAzar(Fuente& f, int n, unsigned semilla) {
  std::mt19937 g(semilla);
  std::uniform_real_distribution<double> paso(-1.0, 1.0);
  double p = 100;
  long fecha = 20000103;
  for (int i = 0; i < n; ++i) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    b.Apertura = p;
    p += paso(g);
    b.Cierre = p;
    b.Maximo = std::max(b.Apertura, b.Cierre) + std::fabs(paso(g));
    b.Minimo = std::min(b.Apertura, b.Cierre) - std::fabs(paso(g));
    b.Volumen = std::floor(std::fabs(paso(g)) * 1000);
    // Bars 13, 110, 207 and so on lose their prices but keep their volume, which must not reach
    // the column's sum. The walk goes on unbroken because p is kept apart from the bar.
    if (i % 97 == 13) b.Cierre = b.Maximo = b.Minimo = b.Apertura = YRB_SIN_VALOR;  // a bar without a value
    f.Anadir(b);
  }
}

TEST(ReductorColumnas, MatchesTheBarByBarReduction) {
  CFuenteMemoria contigua;
  CFuenteSinArrays sinArrays;
  LlenarAzar(contigua, 5000, 7);
  LlenarAzar(sinArrays, 5000, 7);
  // The views cover several bars per column, a bar step wider than a column (2.0 leaves every
  // other column empty), a start before the first bar (-50), an end past the last one (4900) and a
  // shift of 40. With 0.001 a column takes 1000 bars, so 5000 bars fill columns 0-4 and leave 5-9
  // empty.
  const struct {
    long primera;
    double ancho;
    int columnas;
    long desp;
  } vistas[] = {{0, 0.3, 1600, 0},     {1000, 0.1, 300, 0},  {0, 1.0 / 3.0, 800, 0}, {-50, 0.25, 700, 0},
                {4900, 0.5, 400, 0},   {200, 2.0, 100, 0},   {100, 0.37, 500, 40},   {0, 0.001, 10, 0}};
  for (const auto& v : vistas) {
    // New reducers for each view, so that no result kept from the view before can take part.
    CReductorColumnas a, b;
    const auto esperado = FuerzaBruta(&contigua, v.primera, v.ancho, v.columnas, v.desp);
    Comparar(a.Reducir(&contigua, 0, v.primera, v.ancho, v.columnas, v.desp), esperado, "contigua");
    Comparar(b.Reducir(&sinArrays, 0, v.primera, v.ancho, v.columnas, v.desp), esperado, "bar by bar");
  }
}

TEST(ReductorColumnas, ALineOfACalculation) {
  std::vector<double> v(3000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = i < 20 ? YRB_SIN_VALOR : std::sin(static_cast<double>(i) / 50.0);
  CLineaCalculo linea(v);
  CReductorColumnas r;
  Comparar(r.Reducir(&linea, 0, 0, 0.2, 600, 0), FuerzaBruta(&linea, 0, 0.2, 600, 0), "line");
  // Bars 0-19 have no value: columns 0-3 are empty, column 4 holds bars 20-24.
  const auto& cols = r.Reducir(&linea, 0, 0, 0.2, 600, 0);
  EXPECT_TRUE(cols[3].Vacia());
  EXPECT_EQ(cols[4].primera, 20);
  EXPECT_EQ(cols[4].ultima, 24);
}

TEST(ReductorColumnas, KeptWhileTheViewStaysAndTheLastColumnFollowsTheLastPrice) {
  CFuenteMemoria f;
  LlenarAzar(f, 2000, 3);
  CReductorColumnas r;
  r.Reducir(&f, 0, 0, 0.5, 1000, 0);
  r.Reducir(&f, 0, 0, 0.5, 1000, 0);
  // Two calls with the same arguments count as one reduction: the second is answered from the kept
  // columns.
  EXPECT_EQ(r.GetReducciones(), 1);
  // A new last price raises the close and the high of the last bar.
  tagBARRA ultima = f.GetBarra(1999);
  ultima.Cierre = ultima.Maximo = 500.0;
  f.SetBarra(1999, ultima);
  EXPECT_TRUE(r.ActualizarUltima(&f));
  const auto& cols = r.Reducir(&f, 0, 0, 0.5, 1000, 0);
  EXPECT_EQ(r.GetReducciones(), 1);
  Comparar(cols, FuerzaBruta(&f, 0, 0.5, 1000, 0), "after the tick");
  // Bars 1998 and 1999 share column 999 (1999 * 0.5 = 999.5), so the new high must show there.
  EXPECT_EQ(cols[999].maximo, 500.0);
  // A scroll or a new bar reduces again.
  r.Reducir(&f, 0, 1, 0.5, 1000, 0);
  EXPECT_EQ(r.GetReducciones(), 2);
  f.AnadirCierres({7.0});
  // With a bar added, refreshing the last one is not enough: the answer is FALSE, and the next
  // Reducir must work again although its arguments have not changed.
  EXPECT_FALSE(r.ActualizarUltima(&f));
  Comparar(r.Reducir(&f, 0, 1, 0.5, 1000, 0), FuerzaBruta(&f, 1, 0.5, 1000, 0), "new bar");
  EXPECT_EQ(r.GetReducciones(), 3);
}

}  // namespace
