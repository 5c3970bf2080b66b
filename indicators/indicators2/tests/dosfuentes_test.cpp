// The two-source classes of this library: DisagreeSpread (38), DisagreeSpreadSour (50) and
// CorrelationIndex (125), on the two calendars of yrbcore/tests/dos_calendarios.h.
#include "indicators2/oscico.h"
#include "indicators2/oscspd.h"
#include "indicators2/registro.h"
#include "yrbcore/tests/dos_calendarios.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

using namespace orv::prueba;

TEST(DosFuentes, SharedChecks) {
  orv::RegistrarClases_indicators2();
  for (const tagCASO_DOS_FUENTES& caso :
       {tagCASO_DOS_FUENTES{COscSPD::TIPO, 1, {}}, tagCASO_DOS_FUENTES{COscSDO::TIPO, 2, {0, 1.5}, 1, 1.5},
        tagCASO_DOS_FUENTES{COscICO::TIPO, 2, {3, -0.5}, 1, -0.5}, tagCASO_DOS_FUENTES{COscICO::TIPO, 2, {2}, 1, 0.0}})
    VerificarContratoDosFuentes(caso);
}

const auto kResta = [](double a, double b) { return a - b; };

TEST(COscSPD, SpreadOfTheAlignedBars) {
  EnLosDosEspacios([](CDosCalendarios& f, bool ambos) {
    COscSPD spd(f.proveedores);
    spd.Calcular(0, 10, YRB_MODO_TOTAL);
    EXPECT_TRUE(MismaLinea(Linea(spd), Emparejar(ambos ? kParesUnido : kParesA, kResta)));
    EXPECT_EQ(spd.GetIniIndexBar(), 0);
    EXPECT_EQ(spd.GetFinIndexBar(), 10);
    EXPECT_EQ(spd.GetProveedorFecha(), &f.b);
  });
  CDosCalendarios f;
  f.VerAmbos();
  COscSPD spd(f.proveedores);
  spd.Calcular(0, 10, YRB_MODO_TOTAL);
  EXPECT_EQ(spd.GetDatos(3, 0, 0).d, 15.0 - 24.0);  // B's 09 against A's 08, the bar in force
  EXPECT_EQ(spd.GetDatos(3, CAMPO_FECHA, 0).i, Enero(9));
}

TEST(COscSPD, BeforeTheFirstCalculationThereIsNoDateSource) {
  CDosCalendarios f;
  COscSPD spd(f.proveedores);
  EXPECT_EQ(spd.GetProveedorFecha(), nullptr);
  EXPECT_EQ(spd.GetIniIndexBar(), -1);
  EXPECT_EQ(spd.GetDatos(0, CAMPO_FECHA, 0).i, 0);
  // A first calculation in the ordinary mode is a restart.
  spd.Calcular(0, 10, YRB_MODO_NORMAL);
  EXPECT_TRUE(MismaLinea(Linea(spd), Emparejar(kParesA, kResta)));
}

// A source whose lines other than 0 hold no bars.
class CUnaLinea : public CFuenteMemoria {
public:
  int GetTotalDatos(int nLinea) override { return nLinea == 0 ? CFuenteMemoria::GetTotalDatos(0) : 0; }
};

TEST(COscSPD, ProviderOnesLineCountsItsBars) {
  // Provider 1 read on a line that has no bars: provider 0 indexes the lines, nothing is computed.
  CDosCalendarios f;
  CUnaLinea b;
  AnadirDias(b, CierresB());
  CArray<tagPROVEEDOR> p{tagPROVEEDOR{&f.a, 0}, tagPROVEEDOR{&b, 3}};
  COscSPD spd(p);
  spd.Calcular(0, 10, YRB_MODO_TOTAL);
  ASSERT_EQ(spd.GetTotalDatos(0), 9);
  EXPECT_EQ(spd.GetProveedorFecha(), &f.a);
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(EsSinValor(spd.GetDatos(k, 0, 0).d)) << k;
}

TEST(COscSDO, SpreadFromItsFirstValueAndTheWholeSeries) {
  CDosCalendarios f;
  f.VerAmbos();
  COscSDO sdo(f.proveedores);
  st_variable p[2] = {st_variable(0), st_variable(4.0)};
  sdo.ModificarParametros(p);
  EXPECT_EQ(sdo.GetInterno()->GetCampo(), 0);
  sdo.Calcular(0, 10, YRB_MODO_TOTAL);
  const std::vector<double> spd = Emparejar(kParesUnido, kResta);
  std::vector<double> esperada;
  for (double v : spd) esperada.push_back(EsSinValor(v) ? M : v + 9.0);  // the first spread: 11 - 20
  EXPECT_TRUE(MismaLinea(Linea(sdo), esperada));
  for (int b = 0; b < 11; ++b) EXPECT_EQ(sdo.GetDatos(b, 0, 1).d, 4.0) << b;
  EXPECT_EQ(sdo.GetDatos(9, CAMPO_FECHA, 0).i, Enero(17));

  // first = -1 asks for the whole series: the same lines.
  COscSDO entera(f.proveedores);
  entera.ModificarParametros(p);
  entera.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_TRUE(MismaLinea(Linea(entera), esperada));
  entera.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_TRUE(MismaLinea(Linea(entera), esperada));
}

TEST(COscSDO, NoFirstValueLeavesNoValue) {
  tagCIERRES a{{2, 10}}, b{{20, 5}};  // no shared days
  CDosCalendarios f(a, b);
  COscSDO sdo(f.proveedores);
  sdo.Calcular(0, 0, YRB_MODO_TOTAL);
  ASSERT_EQ(sdo.GetTotalDatos(0), 1);
  EXPECT_TRUE(EsSinValor(sdo.GetDatos(0, 0, 0).d));
}

// The Pearson coefficient of two lists, written out.
double Pearson(const std::vector<double>& x, const std::vector<double>& y) {
  double mx = 0, my = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    mx += x[k] / x.size();
    my += y[k] / y.size();
  }
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    sxy += (x[k] - mx) * (y[k] - my);
    sxx += (x[k] - mx) * (x[k] - mx);
    syy += (y[k] - my) * (y[k] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

std::vector<double> Ventana(const tagCIERRES& c, int hasta, int n) {
  std::vector<double> todos;
  for (const auto& [dia, cierre] : c) todos.push_back(cierre);
  return std::vector<double>(todos.begin() + hasta - n + 1, todos.begin() + hasta + 1);
}

TEST(COscICO, CorrelationOfTheLastNBarsOfEachSource) {
  // n = 3: the restart starts two bars after the later first date (B's 08). The bars of A and B
  // whose windows end at each bar of the lines:
  const std::map<int, tagPAR> unido{{2, {4, 2}}, {3, {4, 3}}, {4, {5, 4}}, {5, {6, 5}},
                                    {6, {7, 6}}, {7, {7, 7}}, {8, {7, 8}}, {9, {8, 9}}};
  const std::map<int, tagPAR> soloA{{2, {4, 2}}, {4, {5, 4}}, {5, {6, 5}}, {6, {7, 6}}, {9, {8, 9}}};
  EnLosDosEspacios([&](CDosCalendarios& f, bool ambos) {
    COscICO ico(f.proveedores);
    st_variable p[2] = {st_variable(3), st_variable(0.5)};
    ico.ModificarParametros(p);
    EXPECT_EQ(ico.GetOffset(), 2);
    ico.Calcular(0, 10, YRB_MODO_TOTAL);
    std::vector<double> esperada(11, M);
    for (const auto& [bar, par] : ambos ? unido : soloA)
      esperada[static_cast<std::size_t>(bar)] = Pearson(Ventana(CierresA(), par.a, 3), Ventana(CierresB(), par.b, 3));
    EXPECT_TRUE(MismaLinea(Linea(ico), esperada));
    for (int b = 2; b < 11; ++b) EXPECT_EQ(ico.GetDatos(b, 0, 1).d, 0.5) << b;
    // Bar 2 by hand: (13, 12, 15) against (20, 21, 25): 7 / sqrt(14/3 x 14) = sqrt(3) / 2.
    EXPECT_NEAR(ico.GetDatos(2, 0, 0).d, std::sqrt(3.0) / 2.0, 1e-12);
  });
}

TEST(COscICO, AWindowBeforeBarZeroHasNoValue) {
  // A trades rarely: from B's 05 (two bars after B's first day, the start for n = 3) to B's 10,
  // A's bar in force is its bar 0 or 1.
  tagCIERRES a{{2, 10}, {10, 12}, {11, 11}, {12, 14}};
  tagCIERRES b{{3, 20}, {4, 21}, {5, 23}, {8, 22}, {9, 26}, {10, 25}, {11, 27}, {12, 24}};
  CDosCalendarios f(a, b);
  f.VerAmbos();
  COscICO ico(f.proveedores);
  st_variable p[2] = {st_variable(3), st_variable(0.0)};
  ico.ModificarParametros(p);
  ico.Calcular(0, 7, YRB_MODO_TOTAL);
  // B's 05 to 10 (bars 2 to 5): A's window would begin before its bar 0.
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(EsSinValor(ico.GetDatos(k, 0, 0).d)) << k;
  EXPECT_NEAR(ico.GetDatos(6, 0, 0).d, Pearson({10, 12, 11}, {26, 25, 27}), 1e-12);
  EXPECT_NEAR(ico.GetDatos(7, 0, 0).d, Pearson({12, 11, 14}, {25, 27, 24}), 1e-12);
}

TEST(COscICO, APeriodOfZeroChangesNothing) {
  CDosCalendarios f;
  COscICO ico(f.proveedores);
  st_variable p[2] = {st_variable(0), st_variable(7.0)};
  ico.ModificarParametros(p);
  EXPECT_EQ(ico.GetPeriodo(), 10);
  EXPECT_EQ(ico.GetBanda(), 0.0);
  EXPECT_EQ(ico.GetOffset(), 9);
}

}  // namespace
