// The two-source classes of this library: RSC (57) and PercentSpreadOsc (41), on the two calendars
// of yrbcore/tests/dos_calendarios.h.
#include "indicators3/oscrsc.h"
#include "indicators3/oscspo.h"
#include "indicators3/registro.h"
#include "yrbcore/tests/dos_calendarios.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace orv::prueba;

// The classes are registered before the shared checks use their type numbers. COscSPO is checked
// with its defaults and again with field 3.
TEST(DosFuentes, SharedChecks) {
  orv::RegistrarClases_indicators3();
  for (const tagCASO_DOS_FUENTES& caso :
       {tagCASO_DOS_FUENTES{COscRSC::TIPO, 1, {}}, tagCASO_DOS_FUENTES{COscSPO::TIPO, 1, {}},
        tagCASO_DOS_FUENTES{COscSPO::TIPO, 1, {3}}})
    VerificarContratoDosFuentes(caso);
}

TEST(COscRSC, RatioOfTheClosesOfTheAlignedBars) {
  // The same check runs in both spaces. The flag tells which table of paired bars applies: the
  // joint one or that of A's calendar.
  EnLosDosEspacios([](CDosCalendarios& f, bool ambos) {
    COscRSC rsc(f.proveedores);
    rsc.Calcular(0, 10, YRB_MODO_TOTAL);
    EXPECT_TRUE(MismaLinea(Linea(rsc), Emparejar(ambos ? kParesUnido : kParesA, [](double a, double b) { return a / b; })));
  });
  CDosCalendarios f;
  // One bar is checked against literal closes as well, so a mistake in the pair table used above
  // could not hide.
  f.VerAmbos();
  COscRSC rsc(f.proveedores);
  rsc.Calcular(0, 10, YRB_MODO_TOTAL);
  EXPECT_DOUBLE_EQ(rsc.GetDatos(7, 0, 0).d, 18.0 / 29.0);  // B's 15 against A's 12, in force
}

// Provider one is the divisor. A close of 0 gives a ratio of 0, not an infinity, and the next bar
// is unaffected.
TEST(COscRSC, AZeroCloseOfProviderOneGivesZero) {
  tagCIERRES b = CierresB();
  b[11] = 0.0;  // B's 11, bar 5
  CDosCalendarios f(CierresA(), b);
  COscRSC rsc(f.proveedores);
  rsc.Calcular(0, 10, YRB_MODO_TOTAL);
  EXPECT_EQ(rsc.GetDatos(5, 0, 0).d, 0.0);
  EXPECT_DOUBLE_EQ(rsc.GetDatos(6, 0, 0).d, 18.0 / 27.0);
}

// The third argument is both the limit of the search and the answer when nothing is found. Hence
// the second call returns 3 because bar 3 is outside its limit, not because it was found; a null
// source also returns the limit.
TEST(COscRSC, IgualarFuentesFindsTheFirstBarOfADate) {
  CDosCalendarios f;
  COscRSC rsc(f.proveedores);
  EXPECT_EQ(rsc.IgualarFuentes(&f.b, Enero(9), 11), 3);
  EXPECT_EQ(rsc.IgualarFuentes(&f.b, Enero(9), 3), 3);   // not among the first 3 bars
  EXPECT_EQ(rsc.IgualarFuentes(&f.a, Enero(9), 9), 9);   // a date A lacks
  EXPECT_EQ(rsc.IgualarFuentes(nullptr, Enero(9), 4), 4);
}

TEST(COscSPO, SpreadFromItsFirstValue) {
  // Same calendar; the first percentage spread is (100 - 97.5) x 100 / 100 = 2.5.
  tagCIERRES a{{2, 100}, {3, 110}, {4, 120}, {5, 90}}, b{{2, 97.5}, {3, 99}, {4, 60}, {5, 90}};
  CDosCalendarios f(a, b);
  COscSPO spo(f.proveedores);
  spo.Calcular(0, 3, YRB_MODO_TOTAL);
  // The spreads are 2.5, 10, 50 and 0 per cent of A's close. Subtracting the first makes the line
  // start at 0 and end at -2.5.
  EXPECT_TRUE(MismaLinea(Linea(spo), {0.0, 10.0 - 2.5, 50.0 - 2.5, -2.5}));
  EXPECT_EQ(spo.GetDatos(2, CAMPO_FECHA, 0).i, Enero(4));
}

TEST(COscSPO, HandsItsFieldAndABandOfZeroToTheInnerSpread) {
  CDosCalendarios f;
  f.VerAmbos();
  COscSPO spo(f.proveedores);
  st_variable p[1] = {st_variable(2)};
  spo.ModificarParametros(p);
  EXPECT_EQ(spo.GetInterno()->GetCampo(), 2);
  EXPECT_EQ(spo.GetInterno()->GetBanda(), 0.0);
  spo.Calcular(0, 10, YRB_MODO_TOTAL);
  const std::vector<double> spp = Emparejar(kParesUnido, [](double a, double b) { return (a - b) * 100.0 / a; });
  std::vector<double> esperada;
  // A bar without a value must stay so; subtracting the base from the marker would turn it into an
  // ordinary number.
  for (double v : spp) esperada.push_back(EsSinValor(v) ? M : v - spp[0]);
  EXPECT_TRUE(MismaLinea(Linea(spo), esperada));
  // The inner spread's band line is 0 over its range.
  EXPECT_EQ(spo.GetInterno()->GetDatos(4, 0, 1).d, 0.0);
}

}  // namespace
