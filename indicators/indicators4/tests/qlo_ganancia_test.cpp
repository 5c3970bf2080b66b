// The quarter-level oscillator and the gain lines of a trading system.
#include "indicators4/oscgananciasys.h"
#include "indicators4/oscqlo.h"

#include "../../tools1/tests/barras.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks two kinds of data source built on another source: an oscillator that grades each close
// from -2 to 2 by quarter levels, and a pair of gain lines that pass on a trading system's own
// figures. The oscillator tests build in-memory bars, set a block length, call Calcular and then
// read bar by bar. The gain tests put a small fake system underneath, whose answers differ by
// field and line, so a wrongly routed read shows up as a wrong number.
constexpr double M = YRB_SIN_VALOR;

// Blocks of 4 bars with high 120 and low 80 (levels 110, 100, 90); closes chosen per bar.
std::vector<std::vector<double>> Bloques(const std::vector<double>& cierres) {
  std::vector<std::vector<double>> b;
  // Row order is close, high, low. The fixed range of 40 keeps the levels the same whichever bars
  // a block spans: 80 + 0.75 * 40 = 110.
  for (double c : cierres) b.push_back({c, 120, 80});
  return b;
}

}  // namespace

TEST(COscQLO, CloseAgainstTheQuarterLevels) {
  auto precios = Precios(Bloques({110, 90, 100, 95, 115, 85, 105, 99.5}));
  COscQLO qlo(precios.get(), 0);
  EXPECT_EQ(qlo.GetNombreFuente(), "QLO");
  EXPECT_EQ(qlo.GetTipoFuente(), 88);
  st_variable v[] = {st_variable(4)};
  qlo.ModificarParametros(v);
  EXPECT_EQ(qlo.GetNiveles()->GetBloque(), 4);
  EXPECT_DOUBLE_EQ(qlo.GetNiveles()->GetNivel(0), 0.75);  // the tool keeps its levels
  EXPECT_DOUBLE_EQ(qlo.GetNiveles()->GetNivel(2), 0.25);
  // The pair -1, -2 stands for the whole series: all eight bars are expected to hold a value
  // afterwards.
  qlo.Calcular(-1, -2, YRB_MODO_NORMAL);
  ASSERT_EQ(qlo.GetTotalDatos(0), 8);
  // Exactly on 75 %: 2; on 25 %: -2; on 50 %: 1.
  const double esperado[] = {2, -2, 1, -1, 2, -2, 1, -1};
  // Each level belongs to the band above it except 25 %: 95 lies between 90 and 100 and gives -1,
  // while 90 itself already gives -2.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(qlo.GetDatos(i, 0, 0).d, esperado[i]) << i;
}

TEST(COscQLO, FewerBarsThanTheBlockAndRefusedLengths) {
  auto precios = Precios(Bloques({100, 100, 100}));
  COscQLO qlo(precios.get(), 0);
  qlo.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(qlo.GetTotalDatos(0), 0);  // the count is not declared
  for (int i = 0; i < 3; ++i) EXPECT_EQ(qlo.GetDatos(i, 0, 0).d, M);
  // The oscillator and its level tool each hold a block length; after a refused one both must
  // still report 20.
  for (int malo : {0, -3}) {
    st_variable v[] = {st_variable(malo)};
    qlo.ModificarParametros(v);
    EXPECT_EQ(qlo.GetBloque(), 20);
    EXPECT_EQ(qlo.GetNiveles()->GetBloque(), 20);
  }
}

TEST(COscQLO, GapsHaveNoValue) {
  auto precios = Precios(Bloques({110, M, 100, 95, 115}));
  COscQLO qlo(precios.get(), 0);
  st_variable v[] = {st_variable(2)};
  qlo.ModificarParametros(v);
  qlo.Calcular(0, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(qlo.GetDatos(1, 0, 0).d, M);
  // Close 115 is above the 75 % level of 110, so the gap at bar 1 does not reach this far.
  EXPECT_EQ(qlo.GetDatos(4, 0, 0).d, 2.0);
}

namespace {

// The least fake of a trading system: line 0 the gain in points, line 1 in per cent, dates and
// times on line 0, and a count of its own for line 1 (the closed trades).
class CSistemaPrueba : public CFuenteDatos {
public:
  st_variable GetDatos(int b, int campo, int linea) override {
    if (campo == CAMPO_FECHA) return st_variable(20260100 + b);
    if (campo == CAMPO_HORA) return st_variable(1000 + b);
    // An odd value for the remaining fields: the wrapper must answer 0 for the volume, so a
    // forwarded -7 would fail.
    if (campo != 0) return st_variable(-7.0);
    return st_variable(linea == 0 ? 10.0 * b : linea == 1 ? 0.5 * b : M);
  }
  int GetTotalDatos(int linea) override { return linea == 1 ? 3 : 12; }
};

}  // namespace

TEST(COscGananciaSys, ForwardsTheSystemsLines) {
  CSistemaPrueba sistema;
  COscGananciaSysPuntos puntos(&sistema, 0);
  COscGananciaSysPorcentual porcentual(&sistema, 0);
  EXPECT_EQ(puntos.GetNombreFuente(), "Ganancia Sys puntos");
  EXPECT_EQ(puntos.GetTipoFuente(), 139);
  EXPECT_EQ(porcentual.GetNombreFuente(), "Ganancia Sys porcentual");
  EXPECT_EQ(porcentual.GetTipoFuente(), 138);
  EXPECT_EQ(puntos.GetTotalLineas(), 1);
  EXPECT_EQ(puntos.GetDatos(4, 0, 0).d, 40.0);
  EXPECT_EQ(porcentual.GetDatos(4, 0, 0).d, 2.0);
  // The casts give both pointers one type, without which the braced list cannot be deduced.
  for (COscGananciaSys* g : {static_cast<COscGananciaSys*>(&puntos), static_cast<COscGananciaSys*>(&porcentual)}) {
    EXPECT_EQ(g->GetDatos(4, CAMPO_VOLUMEN, 1).d, 0.0);
    EXPECT_EQ(g->GetDatos(4, CAMPO_FECHA, 1).GetInt(), 20260104);
    EXPECT_EQ(g->GetDatos(4, CAMPO_HORA, 1).GetInt(), 1004);
    EXPECT_EQ(g->GetTotalDatos(1), 12);  // bars for both lines, not the base's line-1 count (trades)
    EXPECT_EQ(g->GetTotalDatos(0), 12);
    EXPECT_EQ(g->EsLineaValida(7), 1);
    g->Calcular(0, 11, YRB_MODO_NORMAL);  // computes nothing
    // Bar 11 still reads straight from the system after Calcular: 0.5 * 11 = 5.5 or 10 * 11 = 110.
    EXPECT_EQ(g->GetDatos(11, 0, 0).d, g->GetPorcentual() ? 5.5 : 110.0);
  }
}

TEST(COscGananciaSys, WithoutASourceThereAreNoBars) {
  COscGananciaSysPuntos puntos;
  EXPECT_EQ(puntos.GetTotalDatos(0), 0);
  EXPECT_EQ(puntos.GetTotalDatos(1), 0);
  EXPECT_EQ(puntos.GetDatos(0, 0, 0).d, M);
  EXPECT_EQ(puntos.GetDatos(0, CAMPO_FECHA, 1).d, M);
}

TEST(COscGananciaSys, ParameterListNamesTheBaseAndTheOutputLine) {
  COscGananciaSysPorcentual g;
  CParametros* p = g.GetParametros();
  // A fatal check, because the GetAt calls below need both entries to exist.
  ASSERT_EQ(p->GetSize(), 2);
  const tagPARAMETRO& base = p->GetAt(0);
  EXPECT_EQ(base.Id, 138);
  EXPECT_EQ(base.DesFormal, 1);
  EXPECT_EQ(base.Tipo, 7);
  EXPECT_EQ(base.GetNombre(), "Fuente Base");
  EXPECT_EQ(base.GetDescripcion(), "La fuente base");
  EXPECT_EQ(base.Color, 0u);
  const tagPARAMETRO& linea = p->GetAt(1);
  EXPECT_EQ(linea.Id, 138);
  EXPECT_EQ(linea.DesFormal, 2);
  EXPECT_EQ(linea.Tipo, 7);
  EXPECT_EQ(linea.GetNombre(), "Ganancia Sys porcentual");
  EXPECT_EQ(linea.GetDescripcion(), "Ganancia Sys porcentual");
  EXPECT_EQ(linea.Representacion, 0);
  EXPECT_EQ(linea.Color, 255u);
}
