// Ease of movement, Williams accumulation and Klinger: hand tables, guards, an independent
// computation of the Klinger signal and the shared protocol.
#include "indicators4/oscvolumen.h"
#include "indicators4/registro.h"
#include "mathlib/matematicas.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

struct tagHLCV {
  double h, l, c, v;
};

std::unique_ptr<CFuenteMemoria> Barras(const std::vector<tagHLCV>& filas) {
  std::vector<tagBARRA> barras;
  for (const tagHLCV& f : filas) {
    tagBARRA b;
    b.Fecha = barras.empty() ? 20000103 : CFuenteMemoria::SumarDias(barras.back().Fecha, 1);
    b.Apertura = f.c;
    b.Maximo = f.h;
    b.Minimo = f.l;
    b.Cierre = f.c;
    b.Volumen = f.v;
    barras.push_back(b);
  }
  return orv::prueba::FuenteDe(barras);
}

void ExpectLinea(const std::vector<double>& real, const std::vector<double>& esperado) {
  ASSERT_EQ(real.size(), esperado.size());
  for (std::size_t i = 0; i < real.size(); ++i) {
    if (EsSinValor(esperado[i])) EXPECT_TRUE(EsSinValor(real[i])) << "bar " << i << ": " << real[i];
    else EXPECT_NEAR(real[i], esperado[i], 1e-12) << "bar " << i;
  }
}

}  // namespace

TEST(COscEOM, HandTableWithZeroVolumeAndZeroRange) {
  auto f = Barras({{10, 8, 9, 100}, {12, 9, 10, 200}, {12, 10, 11, 0}, {11, 11, 11, 50}});
  COscEOM eom(f.get(), 0);
  EXPECT_EQ(eom.GetNombreFuente(), "EaseMov");
  EXPECT_EQ(eom.GetTipoFuente(), 46);
  EXPECT_EQ(eom.GetOffset(), 22);
  st_variable v[] = {st_variable(2), st_variable(2), st_variable(1), st_variable(1), st_variable(5.0)};
  eom.ModificarParametros(v);
  EXPECT_EQ(eom.GetOffset(), 3);
  eom.Calcular(3, 3, YRB_MODO_NORMAL);
  // R: 0.5 / (200 / 3), -0.5 / (1 / 2) (volume 0 counts as 1), -1 / (50 / 1) (range 0 counts as 1).
  const double q2 = (0.0075 + -1.0) / 2.0, q3 = (-1.0 + -0.02) / 2.0;
  const auto l = orv::prueba::Lineas(eom, 2);
  ExpectLinea(l[0], {M, M, M, (q2 + q3) / 2.0});
  EXPECT_EQ(l[1][3], 5.0);
}

TEST(COscEOM, GuardsAndShortSeries) {
  auto f = Barras({{10, 8, 9, 100}, {12, 9, 10, 200}});
  COscEOM eom(f.get(), 0);
  st_variable malo[] = {st_variable(3), st_variable(2), st_variable(0), st_variable(7), st_variable(1.0)};
  eom.ModificarParametros(malo);  // D = 0: the whole call is ignored
  EXPECT_EQ(eom.GetPrimeraMedia(), 14);
  EXPECT_EQ(eom.GetOffset(), 22);
  eom.Calcular(0, 1, YRB_MODO_NORMAL);  // last below n + m - 1: only the band
  const auto l = orv::prueba::Lineas(eom, 2);
  ExpectLinea(l[0], {M, M});
  ExpectLinea(l[1], {0.0, 0.0});
}

// The two averages of the ease of movement are the window means of MediaNormal, to within the
// rounding their running sums keep: against R, Q and line 0 computed here with MediaNormal window
// by window, over a long series with marker bars, zero volumes and zero ranges, whole and then
// continued bar by bar.
TEST(COscEOM, AveragesAreTheWindowMeans) {
  std::vector<tagBARRA> barras = orv::prueba::SerieDePrueba(3000, 77);
  for (int i : {40, 41, 900, 2500}) barras[static_cast<std::size_t>(i)].Maximo = M;
  for (int i = 0; i < 3000; i += 37) barras[static_cast<std::size_t>(i)].Volumen = 0.0;
  for (int i = 5; i < 3000; i += 53) {  // a range of 0
    tagBARRA& b = barras[static_cast<std::size_t>(i)];
    b.Minimo = b.Maximo;
  }
  auto f = orv::prueba::FuenteDe(barras);
  const int n = 14, m = 9;
  std::vector<double> r(3000, M), q(3000, M), esperada(3000, M);
  for (int b = 1; b < 3000; ++b) {
    const tagBARRA& x = barras[static_cast<std::size_t>(b)];
    const tagBARRA& p = barras[static_cast<std::size_t>(b - 1)];
    if (EsSinValor(x.Maximo) || EsSinValor(p.Maximo)) continue;
    const double mov = (x.Maximo - x.Minimo) / 2.0 - (p.Maximo - p.Minimo) / 2.0;
    const double v = x.Volumen == 0.0 ? 1.0 : x.Volumen;
    const double rango = x.Maximo - x.Minimo == 0.0 ? 1.0 : x.Maximo - x.Minimo;
    r[static_cast<std::size_t>(b)] = mov / ((v / 1000000.0) / rango);
  }
  for (int b = n; b < 3000; ++b) {
    const double media = CMatematicas::MediaNormal(r.data(), b - n + 1, b);
    q[static_cast<std::size_t>(b)] = EsSinValor(media) ? M : media * 10;
  }
  for (int b = n + m - 1; b < 3000; ++b)
    esperada[static_cast<std::size_t>(b)] = CMatematicas::MediaNormal(q.data(), b - m + 1, b);
  // The zero volumes make some values a million times the others: near 0 the means are compared
  // at the scale of the values they average.
  double escala = 0.0;
  for (double x : q) escala = EsSinValor(x) ? escala : std::max(escala, std::fabs(x));
  COscEOM eom(f.get(), 0);
  orv::prueba::CalcularTodo(eom);
  EXPECT_TRUE(orv::prueba::LineasCerca(orv::prueba::Lineas(eom, 1), {esperada}, 1e-12 * escala)) << "whole";
  for (long b = 2990; b < 3000; ++b) eom.Calcular(b, b, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::LineasCerca(orv::prueba::Lineas(eom, 1), {esperada}, 1e-12 * escala)) << "bar by bar";
}

TEST(COscWAD, HandTable) {
  // A: 1 (rise, true low 9), 0.5 (equal close: C - TH = 10 - 10.5), -0.5 (fall, true high = previous
  // close 10), 2 (rise, true low = previous close 9).
  auto f = Barras({{10, 8, 9, 0}, {11, 9, 10, 0}, {10.5, 9.5, 10, 0}, {9.8, 8, 9, 0}, {12, 9.5, 11.5, 0}});
  COscWAD wad(f.get(), 0);
  EXPECT_EQ(wad.GetNombreFuente(), "WilliansAD");
  EXPECT_EQ(wad.GetTipoFuente(), 15);
  st_variable v[] = {st_variable(2), st_variable(-1.0)};
  wad.ModificarParametros(v);
  EXPECT_EQ(wad.GetOffset(), 1);
  wad.Calcular(1, 4, YRB_MODO_NORMAL);
  const double e3 = 0.75 + 2.0 / 3.0 * (-0.5 - 0.75);
  const double e4 = e3 + 2.0 / 3.0 * (2.0 - e3);
  const auto l = orv::prueba::Lineas(wad, 2);
  ExpectLinea(l[0], {M, M, 0.75, e3, e4});  // bar 1 (first) not written
  ExpectLinea(l[1], {M, M, -1.0, -1.0, -1.0});
  EXPECT_EQ(wad.GetDatos(3, 0, 0).d, l[0][3]);
}

TEST(COscWAD, EqualCloseWithHighBelowPreviousCloseAddsNothing) {
  auto f = Barras({{10, 8, 9, 0}, {9, 8.5, 9, 0}, {9.5, 8, 9, 0}});
  COscWAD wad(f.get(), 0);
  st_variable v[] = {st_variable(2), st_variable(0.0)};
  wad.ModificarParametros(v);
  wad.Calcular(1, 2, YRB_MODO_NORMAL);
  // A1 = 9 - max(9, 9) = 0, A2 = 9 - 9.5 = -0.5: line 0 at bar 2 is their average.
  EXPECT_DOUBLE_EQ(wad.GetDatos(2, 0, 0).d, -0.25);
}

namespace {

// The Klinger signal by the textbook recipe, written out on plain vectors (no marker bars).
std::vector<double> KlingerDeReferencia(const std::vector<tagBARRA>& x, int g, int f, int w) {
  const std::size_t n = x.size();
  std::vector<double> t(n), dm(n), cm(n), vf(n), e1(n), e2(n), sig(n, M);
  for (std::size_t b = 0; b < n; ++b) {
    const double s = x[b].Maximo + x[b].Minimo + x[b].Cierre;
    dm[b] = x[b].Maximo - x[b].Minimo;
    if (b == 0) {
      t[b] = 1;
      cm[b] = dm[b];
      continue;
    }
    t[b] = s > x[b - 1].Maximo + x[b - 1].Minimo + x[b - 1].Cierre ? 1 : -1;
    cm[b] = t[b] == t[b - 1] ? cm[b - 1] + dm[b] : dm[b] + dm[b - 1];
    vf[b] = x[b].Volumen * std::fabs(2 * dm[b] / cm[b] - 1) * t[b] * 100;
  }
  auto media = [&](int desde, int hasta) {
    double s = 0;
    for (int b = desde; b <= hasta; ++b) s += vf[static_cast<std::size_t>(b)];
    return s / (hasta - desde + 1);
  };
  double rapida = media(1, f), lenta = media(1, w);
  for (int b = f + 1; b <= w; ++b) rapida += 2.0 / (f + 1) * (vf[static_cast<std::size_t>(b)] - rapida);
  e2[static_cast<std::size_t>(w)] = rapida - lenta;
  for (std::size_t b = static_cast<std::size_t>(w) + 1; b < n; ++b) {
    rapida += 2.0 / (f + 1) * (vf[b] - rapida);
    lenta += 2.0 / (w + 1) * (vf[b] - lenta);
    e2[b] = rapida - lenta;
  }
  const std::size_t p = static_cast<std::size_t>(w + g - 1);
  double s = 0;
  for (std::size_t b = p + 1 - static_cast<std::size_t>(g); b <= p; ++b) s += e2[b];
  sig[p] = s / g;
  for (std::size_t b = p + 1; b < n; ++b) sig[b] = sig[b - 1] + 2.0 / (g + 1) * (e2[b] - sig[b - 1]);
  return sig;
}

}  // namespace

TEST(COscKVO, EqualsTheTextbookSignal) {
  const auto barras = orv::prueba::SerieDePrueba(150, 21);
  auto f = orv::prueba::FuenteDe(barras);
  COscKVO kvo(f.get(), 0);
  EXPECT_EQ(kvo.GetNombreFuente(), "KVO");
  EXPECT_EQ(kvo.GetTipoFuente(), 117);
  EXPECT_EQ(kvo.GetOffset(), 67);
  kvo.Calcular(67, 149, YRB_MODO_NORMAL);
  const auto l = orv::prueba::Lineas(kvo, 1);
  const auto ref = KlingerDeReferencia(barras, 13, 34, 55);
  for (std::size_t b = 0; b < 150; ++b) {
    if (EsSinValor(ref[b])) ASSERT_TRUE(EsSinValor(l[0][b])) << b;
    else ASSERT_NEAR(l[0][b], ref[b], 1e-6 * std::max(1.0, std::fabs(ref[b]))) << b;
  }
}

TEST(COscKVO, UnchangedSumIsAFallAndFlatBarsHaveNoForce) {
  // Bar 1 repeats bar 0's H + L + C: T = -1, CM = DM1 + DM0. Bar 2 and 3 are flat after a change
  // of trend: CM = 0, no volume force; the averages pass them over instead of averaging the
  // marker.
  auto f = Barras({{11, 9, 10, 100}, {10.5, 9.5, 10, 100}, {12, 12, 12, 100}, {11, 11, 11, 100},
                   {12, 10, 11, 100}, {13, 11, 12, 100}, {14, 12, 13, 100}});
  COscKVO kvo(f.get(), 0);
  st_variable v[] = {st_variable(1), st_variable(2), st_variable(3), st_variable(0.0)};
  kvo.ModificarParametros(v);
  EXPECT_EQ(kvo.GetOffset(), 3);
  kvo.Calcular(3, 6, YRB_MODO_NORMAL);
  // VF1 = 100 |2 * 1 / 3 - 1| * -1 * 100 = -3333.33; VF2 (T +1, CM = 0 + 1 = 1, DM 0) = 10000,
  // VF3 (T -1, CM = 0 + 0): none. Fast seed at 2 = mean(VF1, VF2); slow seed at 3 = the same
  // (VF3 passed over), so E2(3) = E1(3) - slow = 0 and the signal (period 1) is E2.
  const double vf1 = 100.0 * (1.0 / 3.0) * -1.0 * 100.0, vf2 = 100.0 * 1.0 * 1.0 * 100.0;
  const double seed = (vf1 + vf2) / 2.0;
  EXPECT_NEAR(kvo.GetDatos(3, 0, 0).d, seed - seed, 1e-9);
  for (int b = 3; b <= 6; ++b) EXPECT_TRUE(std::isfinite(kvo.GetDatos(b, 0, 0).d)) << b;
}

TEST(COscKVO, RefusedParametersChangeNothing) {
  auto f = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(20));
  COscKVO kvo(f.get(), 0);
  st_variable v[] = {st_variable(3), st_variable(-4), st_variable(5), st_variable(1.0)};
  kvo.ModificarParametros(v);
  EXPECT_EQ(kvo.GetOffset(), 67);
}

TEST(Contrato, EaseMov) {
  orv::RegistrarClases_indicators4();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 46;
  caso.nLineas = 2;
  caso.periodoCero = {st_variable(0), st_variable(9), st_variable(1000000), st_variable(10), st_variable(0.0)};
  caso.parametros = {st_variable(5), st_variable(4), st_variable(1000000), st_variable(10), st_variable(2.5)};
  caso.bandas = {{1, 2.5}};
  orv::prueba::VerificarContrato(caso);
}

TEST(COscWAD, RealTimeRewritesTheLastBar) {
  auto barras = orv::prueba::SerieDePrueba(40, 5);
  auto vivo = orv::prueba::FuenteDe(std::vector<tagBARRA>(barras.begin(), barras.end() - 1));
  COscWAD wad(vivo.get(), 0);
  st_variable v[] = {st_variable(5), st_variable(3.0)};
  wad.ModificarParametros(v);
  wad.Calcular(4, 38, YRB_MODO_NORMAL);
  EXPECT_TRUE(EsSinValor(wad.GetDatos(4, 0, 1).d));  // the band starts at first + 1
  EXPECT_EQ(wad.GetDatos(5, 0, 1).d, 3.0);
  tagBARRA provisional = barras.back();
  provisional.Cierre += 3.0;
  vivo->Anadir(provisional);
  wad.Calcular(39, 39, YRB_MODO_NORMAL);
  EXPECT_EQ(wad.GetDatos(38, 0, 1).d, 3.0);
  const double antes = wad.GetDatos(39, 0, 0).d;
  vivo->SetBarra(39, barras.back());
  wad.Calcular(39, 39, YRB_MODO_NORMAL);
  EXPECT_NE(wad.GetDatos(39, 0, 0).d, antes);
  EXPECT_EQ(wad.GetDatos(39, 0, 1).d, 3.0);
  auto todo = orv::prueba::FuenteDe(barras);
  COscWAD entero(todo.get(), 0);
  entero.ModificarParametros(v);
  entero.Calcular(4, 39, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(wad, 2), orv::prueba::Lineas(entero, 2)));
}

// The band starts at first + 1, which the shared band check cannot express: the protocol runs with
// the band level at the no-value marker, and the band is checked above.
TEST(Contrato, WilliansAD) {
  orv::RegistrarClases_indicators4();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 15;
  caso.nLineas = 2;
  caso.periodoCero = {st_variable(0), st_variable(M)};
  caso.parametros = {st_variable(5), st_variable(M)};
  orv::prueba::VerificarContrato(caso);
}

TEST(Contrato, KVO) {
  orv::RegistrarClases_indicators4();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 117;
  caso.nLineas = 2;
  caso.periodoCero = {st_variable(0), st_variable(34), st_variable(55), st_variable(0.0)};
  caso.parametros = {st_variable(5), st_variable(8), st_variable(13), st_variable(-1.5)};
  caso.bandas = {{1, -1.5}};
  orv::prueba::VerificarContrato(caso);
}
