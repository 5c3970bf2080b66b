// The two-source classes of this library: PercentSpread (37), SpreadOsc (39) and
// MomentumSpreadOsc (40), on the two calendars of yrbcore/tests/dos_calendarios.h.
#include "indicators4/oscibt.h"
#include "indicators4/oscimb.h"
#include "indicators4/oscspp.h"
#include "indicators4/registro.h"
#include "yrbcore/tests/dos_calendarios.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace orv::prueba;

TEST(DosFuentes, SharedChecks) {
  orv::RegistrarClases_indicators4();
  for (const tagCASO_DOS_FUENTES& caso :
       {tagCASO_DOS_FUENTES{COscSPP::TIPO, 2, {0, 1.5}, 1, 1.5}, tagCASO_DOS_FUENTES{COscIBT::TIPO, 2, {-2.0}, 1, -2.0, 1},
        tagCASO_DOS_FUENTES{COscIMB::TIPO, 2, {3, 0.5}, 1, 0.5}, tagCASO_DOS_FUENTES{COscIMB::TIPO, 2, {}, 1, 0.0}})
    VerificarContratoDosFuentes(caso);
}

TEST(COscSPP, PercentSpreadOfTheAlignedBars) {
  auto porcentaje = [](double a, double b) { return (a - b) * 100.0 / a; };
  EnLosDosEspacios([&](CDosCalendarios& f, bool ambos) {
    COscSPP spp(f.proveedores);
    st_variable p[2] = {st_variable(0), st_variable(5.0)};
    spp.ModificarParametros(p);
    EXPECT_EQ(spp.GetIniIndexBar(), -1);
    EXPECT_EQ(spp.GetProveedorFecha(), nullptr);
    spp.Calcular(0, 10, YRB_MODO_TOTAL);
    EXPECT_TRUE(MismaLinea(Linea(spp), Emparejar(ambos ? kParesUnido : kParesA, porcentaje)));
    EXPECT_EQ(spp.GetProveedorFecha(), &f.b);
    EXPECT_EQ(spp.GetIniIndexBar(), 0);
    EXPECT_EQ(spp.GetFinIndexBar(), 10);
    for (int b = 0; b < 11; ++b) EXPECT_EQ(spp.GetDatos(b, 0, 1).d, 5.0);
    spp.ModificarParametros(p);  // forgets the range
    EXPECT_EQ(spp.GetIniIndexBar(), -1);
    EXPECT_EQ(spp.GetFinIndexBar(), -1);
  });
  EXPECT_NEAR(porcentaje(15, 24), -60.0, 1e-12);  // bar 3 merged: A's 08 against B's 09
}

TEST(COscSPP, AZeroOfProviderZeroHasNoValue) {
  tagCIERRES a = CierresA();
  a[8] = 0.0;
  CDosCalendarios f(a, CierresB());
  COscSPP spp(f.proveedores);
  spp.Calcular(0, 10, YRB_MODO_TOTAL);
  EXPECT_TRUE(EsSinValor(spp.GetDatos(2, 0, 0).d));
  EXPECT_FALSE(EsSinValor(spp.GetDatos(1, 0, 0).d));
}

// The sums of a SpreadOsc restart on the fixture: each bar counts the changes of A's bars from 2
// (its 04) up to u0 and of B's bars from 1 (its 04) up to u1. The restart starts one bar after the
// later first date (B's 04, bar 1); bar 0 keeps 0.0; B's 18 (bar 10) lies after A's last day.
struct tagSUMAS {
  int u0, u1;  // -1: no value
};
const std::vector<tagSUMAS> kSumasUnido{{0, 0}, {2, 1}, {4, 2}, {4, 3}, {5, 4}, {6, 5},
                                        {7, 6}, {7, 7}, {7, 8}, {8, 9}, {-1, -1}};
// On A's calendar B's 09, 15 and 16 are passed over (no value) and their changes are counted at
// the next bar.
const std::vector<tagSUMAS> kSumasA{{0, 0}, {2, 1}, {4, 2}, {-1, -1}, {5, 4}, {6, 5},
                                    {7, 6}, {-1, -1}, {-1, -1}, {8, 9}, {-1, -1}};

double Cambio(const tagCIERRES& c, int k) {
  auto it = c.begin();
  std::advance(it, k);
  const double x = it->second, antes = std::prev(it)->second;
  return (x - antes) * 100.0 / x;
}

std::vector<double> Sumas(const std::vector<tagSUMAS>& sumas) {
  std::vector<double> v;
  for (const tagSUMAS& s : sumas) {
    if (s.u0 < 0) {
      v.push_back(M);
      continue;
    }
    double c0 = 0.0, c1 = 0.0;
    for (int k = 2; k <= s.u0; ++k) c0 += Cambio(CierresA(), k);
    for (int k = 1; k <= s.u1; ++k) c1 += Cambio(CierresB(), k);
    v.push_back(c0 - c1);
  }
  return v;
}

TEST(COscIBT, CumulativeChangesCountEachBarOnce) {
  CDosCalendarios unido, soloA;
  unido.VerAmbos();
  COscIBT en(unido.proveedores), enA(soloA.proveedores);
  en.Calcular(0, 10, YRB_MODO_TOTAL);
  enA.Calcular(0, 10, YRB_MODO_TOTAL);
  EXPECT_TRUE(MismaLinea(Linea(en), Sumas(kSumasUnido)));
  EXPECT_TRUE(MismaLinea(Linea(enA), Sumas(kSumasA)));
  // The same day ends with the same sums whichever days the chart shows.
  EXPECT_DOUBLE_EQ(en.GetDatos(9, 0, 0).d, enA.GetDatos(9, 0, 0).d);
  // Bar 1 by hand: A's 04 (13 after 11) against B's 04 (21 after 20).
  EXPECT_NEAR(en.GetDatos(1, 0, 0).d, 200.0 / 13.0 - 100.0 / 21.0, 1e-12);
  EXPECT_EQ(en.GetIniIndexBar(), 1);
  EXPECT_EQ(en.GetProveedorFecha(), &unido.b);
}

TEST(COscIBT, GuardsACloseOfZeroAndIgnoresAMissingArray) {
  tagCIERRES b = CierresB();
  b[10] = 0.0;  // B's 10 (its bar 4): its own change cannot be computed
  CDosCalendarios f(CierresA(), b);
  f.VerAmbos();
  COscIBT ibt(f.proveedores);
  ibt.ModificarParametros(nullptr);
  ibt.Calcular(0, 10, YRB_MODO_TOTAL);
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(std::isfinite(ibt.GetDatos(k, 0, 0).d)) << k;
  EXPECT_EQ(ibt.GetDatos(4, 0, 1).d, 0.0);
  // Bar 4 (B's 10) adds A's 10 and nothing for B; bar 5 adds A's 11 and B's 11, 26 after 0.
  EXPECT_DOUBLE_EQ(ibt.GetDatos(4, 0, 0).d - ibt.GetDatos(3, 0, 0).d, Cambio(CierresA(), 5));
  EXPECT_DOUBLE_EQ(ibt.GetDatos(5, 0, 0).d - ibt.GetDatos(4, 0, 0).d, Cambio(CierresA(), 6) - 100.0);
}

TEST(COscIMB, MomentumOfTheSpreadFromItsFirstBarPlusNMinusTwo) {
  CDosCalendarios f;
  f.VerAmbos();
  COscIMB imb(f.proveedores);
  st_variable p[2] = {st_variable(3), st_variable(0.25)};
  imb.ModificarParametros(p);
  EXPECT_EQ(imb.GetOffset(), 3);
  imb.Calcular(0, 10, YRB_MODO_TOTAL);
  const std::vector<double> h = Sumas(kSumasUnido);
  std::vector<double> esperada(11, M);
  for (int b = 2; b <= 9; ++b) esperada[b] = h[b] - h[b - 2];  // the inner first bar 1, plus 3 - 2
  EXPECT_TRUE(MismaLinea(Linea(imb), esperada));
  EXPECT_EQ(esperada[2], h[2] - 0.0);  // the inner spread's 0.0 before its first bar
  for (int b = 2; b <= 10; ++b) EXPECT_EQ(imb.GetDatos(b, 0, 1).d, 0.25) << b;
  EXPECT_TRUE(EsSinValor(imb.GetDatos(1, 0, 1).d));
  EXPECT_EQ(imb.GetDatos(4, CAMPO_FECHA, 0).i, Enero(10));

  // A non-positive period is refused, the band still taken.
  st_variable q[2] = {st_variable(0), st_variable(2.0)};
  imb.ModificarParametros(q);
  EXPECT_EQ(imb.GetPeriodo(), 3);
  EXPECT_EQ(imb.GetBanda(), 2.0);
  EXPECT_EQ(imb.GetInterno()->GetBanda(), 2.0);
}

TEST(COscIMB, TenBarsStartEightBarsAfterTheInnerFirstBar) {
  tagCIERRES a, b;
  for (int d = 1; d <= 30; ++d) {
    a[d] = 100.0 + d * (d % 3);
    b[d] = 50.0 + d;
  }
  CDosCalendarios f(a, b);
  COscIMB imb(f.proveedores);
  imb.Calcular(0, 29, YRB_MODO_TOTAL);
  ASSERT_EQ(imb.GetInterno()->GetIniIndexBar(), 1);
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(EsSinValor(imb.GetDatos(k, 0, 0).d)) << k;
  EXPECT_DOUBLE_EQ(imb.GetDatos(9, 0, 0).d, imb.GetInterno()->GetDatos(9, 0, 0).d);
  EXPECT_DOUBLE_EQ(imb.GetDatos(12, 0, 0).d, imb.GetInterno()->GetDatos(12, 0, 0).d -
                                                 imb.GetInterno()->GetDatos(3, 0, 0).d);
}

TEST(DosFuentes, DisjointCalendarsGiveNoValue) {
  tagCIERRES febrero;
  for (int d = 33; d <= 43; ++d) febrero[d] = 20.0 + d;  // 2 to 12 February
  CDosCalendarios f(CierresA(), febrero);
  f.VerAmbos();
  COscSPP spp(f.proveedores);
  COscIBT ibt(f.proveedores);
  spp.Calcular(0, 10, YRB_MODO_TOTAL);
  ibt.Calcular(0, 10, YRB_MODO_TOTAL);
  ASSERT_EQ(spp.GetTotalDatos(0), 11);
  for (int k = 0; k < 11; ++k) {
    EXPECT_TRUE(EsSinValor(spp.GetDatos(k, 0, 0).d)) << k;
    EXPECT_TRUE(EsSinValor(ibt.GetDatos(k, 0, 0).d)) << k;
  }
}

}  // namespace
