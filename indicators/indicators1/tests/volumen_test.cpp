// The volume indicators of this library: OBV, Vol, VolumeROC, AvVolumeROC and the volume indices.
#include "indicators1/oscrvm.h"
#include "indicators1/oscvolumen.h"
#include "indicators1/registro.h"

#include "../../indicators4/tests/velas.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orv::prueba::IgualLinea;
using orv::prueba::Linea;
using orv::prueba::tagVELA;
constexpr double M = YRB_SIN_VALOR;

// Bars of the given closes (high and low equal to the close) and volumes.
std::unique_ptr<CFuenteMemoria> CierresVolumen(const std::vector<double>& c, const std::vector<double>& v) {
  std::vector<tagVELA> velas;
  // One bar per close, with the volume taken from the same index, so v must be at least as long as
  // c.
  for (std::size_t i = 0; i < c.size(); ++i) velas.push_back({c[i], c[i], c[i], v[i]});
  return orv::prueba::Velas(velas);
}

}  // namespace

// The objects are built without a source or any calculation, so the offsets checked come from the
// default parameters alone. AvVolumeROC starts at bar 29: its average over 10 bars first exists at
// bar 9, and the rate looks 20 bars further back.
TEST(Volumen, NamesTypesAndFirstValidBars) {
  struct {
    std::unique_ptr<CFuenteDatos> obj;
    const char* nombre;
    long tipo;
    long offset;
  } casos[] = {{std::make_unique<COscOBV>(), "OBV", 3, 1},          {std::make_unique<COscVVV>(), "Vol", 11, 0},
               {std::make_unique<COscRCV>(), "VolumeROC", 42, 20},  {std::make_unique<COscRVM>(), "AvVolumeROC", 44, 29},
               {std::make_unique<COscIPV>(), "IVP", 47, 0},         {std::make_unique<COscIVN>(), "IVN", 5, 0}};
  for (auto& c : casos) {
    // Adds the indicator's name to a failure message, since the cases share the same checks.
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(c.obj->GetNombreFuente(), c.nombre);
    EXPECT_EQ(c.obj->GetTipoFuente(), c.tipo);
    EXPECT_EQ(c.obj->GetTotalLineas(), 1);
    EXPECT_EQ(c.obj->GetOffset(), c.offset);  // a fresh IVP included: its first valid bar is 0
  }
}

// An unchanged close subtracts the volume (the textbook on-balance volume would leave it).
TEST(COscOBV, HandComputedTable) {
  auto precios = CierresVolumen({10, 11, 11, 10, 12}, {100, 200, 300, 400, 500});
  COscOBV obv(precios.get(), 0);
  obv.Calcular(1, 4, YRB_MODO_NORMAL);
  // Bar 1 rises and adds 200. Bar 2 is unchanged and subtracts 300, giving -100. Bar 3 falls,
  // giving -500, and bar 4 rises by its 500 back to 0. Bar 0 has no previous close and so no
  // value.
  EXPECT_TRUE(IgualLinea(Linea(obv), {M, 200, -100, -500, 0}));
}

// The missing close at bar 2 costs two bars their value, because bar 3 then has no previous close
// to compare with. Bar 4 goes on from the 100 of bar 1.
TEST(COscOBV, AGapCarriesTheTotalAlsoIntoAContinuation) {
  auto precios = CierresVolumen({10, 11, M, 12, 13, 12}, {100, 100, 100, 100, 100, 100});
  COscOBV completo(precios.get(), 0), partes(precios.get(), 0);
  completo.Calcular(1, 5, YRB_MODO_NORMAL);
  EXPECT_TRUE(IgualLinea(Linea(completo), {M, 100, M, M, 200, 100}));
  partes.Calcular(1, 3, YRB_MODO_NORMAL);
  // The bar just before this start holds no value, so the continuation has to look back past bars
  // 3 and 2 to find the total of 100 at bar 1.
  partes.Calcular(4, 5, YRB_MODO_NORMAL);
  EXPECT_TRUE(IgualLinea(Linea(partes), Linea(completo)));
}

// A volume of 0 is a value like the others and must not turn into the marker for a missing one.
TEST(COscVVV, TheVolume) {
  auto precios = CierresVolumen({1, 2, 3}, {10, 0, 30});
  COscVVV vol(precios.get(), 0);
  vol.Calcular(0, 2, YRB_MODO_NORMAL);
  EXPECT_TRUE(IgualLinea(Linea(vol), {10, 0, 30}));
}

// A zero volume n bars back repeats the bar before.
TEST(COscRCV, HandComputedTableAndZeroVolumes) {
  auto precios = CierresVolumen({1, 1, 1, 1, 1, 1, 1}, {100, 0, 150, 0, 300, 0, 0});
  COscRCV roc(precios.get(), 0);
  st_variable v[] = {st_variable(2)};
  roc.ModificarParametros(v);
  EXPECT_EQ(roc.GetOffset(), 2);
  roc.Calcular(2, 6, YRB_MODO_NORMAL);
  // With n = 2, bar 2 gives (150 - 100) * 100 / 100 = 50. Bar 3 would divide by the 0 of bar 1 and
  // repeats 50. Bar 4 gives 100 against 150, bar 5 repeats it, and bar 6 falls from 300 to 0,
  // which is -100.
  EXPECT_TRUE(IgualLinea(Linea(roc), {M, M, 50, 50, 100, 100, -100}));
  st_variable cero[] = {st_variable(0)};
  roc.ModificarParametros(cero);
  // A refused period leaves the last accepted one, 2, in force and does not bring back the default
  // of 20.
  EXPECT_EQ(roc.GetPeriodo(), 2);
  EXPECT_EQ(roc.GetOffset(), 2);
}

TEST(COscRVM, HandComputedTable) {
  auto precios = CierresVolumen({1, 1, 1, 1, 1}, {100, 200, 300, 500, 100});
  COscRVM roc(precios.get(), 0);
  st_variable v[] = {st_variable(2), st_variable(2)};
  roc.ModificarParametros(v);
  // The first average over 2 bars is at bar 1 and the rate reaches 2 bars back, so the first value
  // is at bar 3.
  EXPECT_EQ(roc.GetOffset(), 3);
  EXPECT_EQ(roc.GetMedia()->GetPeriodo(), 2);
  EXPECT_EQ(roc.GetMedia()->GetCampo(), CAMPO_VOLUMEN);
  roc.Calcular(3, 4, YRB_MODO_NORMAL);
  // Averages 150, 250, 400, 300 from bar 1.
  EXPECT_TRUE(IgualLinea(Linea(roc), {M, M, M, (400.0 - 150.0) * 100.0 / 150.0, (300.0 - 250.0) * 100.0 / 250.0}));
}

TEST(COscRVM, DefaultsRefusalsAndAZeroAverage) {
  COscRVM roc;
  EXPECT_EQ(roc.GetOffset(), 29);
  EXPECT_EQ(roc.GetMedia()->GetPeriodo(), 10);
  EXPECT_EQ(roc.GetMedia()->GetCampo(), CAMPO_VOLUMEN);
  // Either period being zero or negative refuses the pair as a whole. The pair -1 and 5 shows it:
  // the valid 5 is not taken over either.
  for (auto [r, a] : {std::pair{0, 10}, {20, 0}, {-1, 5}}) {
    st_variable v[] = {st_variable(r), st_variable(a)};
    roc.ModificarParametros(v);
    EXPECT_EQ(roc.GetPeriodoROC(), 20);
    EXPECT_EQ(roc.GetPeriodoMedia(), 10);
    EXPECT_EQ(roc.GetMedia()->GetPeriodo(), 10);
    EXPECT_EQ(roc.GetOffset(), 29);
  }
  // No trading at the start: the average is 0 there, and the rate against it has no value.
  auto precios = CierresVolumen({1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 100, 300});
  COscRVM cero(precios.get(), 0);
  st_variable v[] = {st_variable(1), st_variable(2)};
  cero.ModificarParametros(v);
  cero.Calcular(2, 5, YRB_MODO_NORMAL);
  // The averages over 2 bars are 0, 0, 0, 50 and 200 from bar 1. Bar 4 would compare 50 with 0 and
  // has no value; bar 5 compares 200 with 50 and gives 300.
  EXPECT_TRUE(IgualLinea(Linea(cero), {M, M, M, M, M, (200.0 - 50.0) * 100.0 / 50.0}));
}

// The positive index moves on bars whose volume did not fall (an equal volume too, unlike the
// textbook index); a previous close of 0 leaves it unchanged.
TEST(COscIPV, HandComputedTable) {
  auto precios = CierresVolumen({10, 11, 0, 5, 6}, {100, 100, 50, 80, 90});
  COscIPV ipv(precios.get(), 0);
  ipv.Calcular(0, 4, YRB_MODO_NORMAL);
  // Bar 1 has an equal volume and moves by 11 / 10 to 110. Bar 2 has a lower volume and keeps it.
  // Bar 3 has a higher volume but a previous close of 0. Bar 4 moves by 6 / 5 to 132.
  EXPECT_TRUE(IgualLinea(Linea(ipv), {100, 110, 110, 110, 132}));
  st_variable base[] = {st_variable(1000)};
  ipv.ModificarParametros(base);
  ipv.Calcular(0, 4, YRB_MODO_NORMAL);
  // The base only scales the line: each value is ten times that of the run from 100.
  EXPECT_TRUE(IgualLinea(Linea(ipv), {1000, 1100, 1100, 1100, 1320}));
  st_variable cero[] = {st_variable(0)};
  ipv.ModificarParametros(cero);
  EXPECT_EQ(ipv.GetBase(), 1000);
}

TEST(COscIVN, HandComputedTable) {
  auto precios = CierresVolumen({10, 11, 0, 5, 4}, {100, 90, 100, 80, 70});
  COscIVN ivn(precios.get(), 0);
  ivn.Calcular(0, 4, YRB_MODO_NORMAL);
  // Mirror of the positive index. Volume falls at bar 1 (110), rises at bar 2 (kept), falls at bar
  // 3 after a close of 0 (kept), and falls at bar 4, where 110 * 4 / 5 = 88.
  EXPECT_TRUE(IgualLinea(Linea(ivn), {100, 110, 110, 110, 88}));
}

// The cases name their indicator by type number only, so the classes are registered before the
// checks run. Type 44 pairs a zero rate period with a valid average period.
TEST(Contrato, VolumeIndicators1) {
  orv::RegistrarClases_indicators1();
  struct {
    long tipo;
    std::vector<st_variable> cero;
  } casos[] = {{3, {}},
               {11, {}},
               {42, {st_variable(0)}},
               {44, {st_variable(0), st_variable(10)}},
               {47, {}},
               {5, {}}};
  for (const auto& c : casos) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.periodoCero = c.cero;
    orv::prueba::VerificarContrato(caso);
  }
}
