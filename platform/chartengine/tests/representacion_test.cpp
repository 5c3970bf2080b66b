// The chart's axis under a series shown as point and figure, line break or box blocks: one position
// per column or block, followed after ticks and given back to the bars; and the column or block at a
// position (SearchCorrectBar).
#include <gtest/gtest.h>

#include <vector>

#include "chartbase/admgraficoabstract.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/representacionespecial.h"
#include "chartstandins/objetossustitutos.h"
#include "testsupport/app_folders.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"

namespace orv::test {
namespace {

constexpr int kLinea = 1000;

// Closes whose box blocks of 1 are: bar 1 one block, bar 2 two, bar 5 two (bars 3, 4 and 6 none).
void SerieDeBloques(CFuenteMemoria& serie) {
  serie.AnadirCierres({100.2, 101.1, 103.5, 102.4, 101.9, 99.7, 100.8});
  serie.SetParamRepSpecial(6, CCatVariant(1.0));
}

// A chart manager that is only an axis.
class CAdmEje : public CAdmGraficoAbstract {
public:
  CYrbEV* GetEspacioVirtual() override { return &ev; }
  int GetNumDatasGraficos() override { return 1; }
  int GetCompresionEV() override { return 1; }
  int GetTipoCompresionEV() override { return COMPRESION_DIAS; }
  CYrbEV ev;
};

TEST(SearchCorrectBar, TheElementAtEachPositionOfTheAxis) {
  CFuenteMemoria serie;
  SerieDeBloques(serie);
  serie.SetTipoRepGraf(REP_RUPTURA_CAJAS);
  ASSERT_EQ(serie.GetTotalDatos(kLinea), 5);
  CAdmEje adm;
  adm.ev.AnadirFuente(&serie, kLinea);
  // The date of bar 3, where the blocks have no element, as another series would add it.
  adm.ev.AnadirFechaHora(serie.GetDatos(3, CAMPO_FECHA, 0).i, 0);
  ASSERT_EQ(adm.ev.GetTotalBarrasEV(), 6);
  struct Caso {
    long posicion;
    long primero;  // flag 1, from the first element at or after the position's date
    long ultimo;   // flag 0, from the last element at or before it
  };
  // Positions 1 and 2 share bar 2's date, 4 and 5 bar 5's; position 3 has no block of its own.
  for (const Caso c : {Caso{0, 0, 0}, Caso{1, 1, 1}, Caso{2, 2, 2}, Caso{3, 3, 2}, Caso{4, 3, 3}, Caso{5, 4, 4}}) {
    SCOPED_TRACE(c.posicion);
    const long fecha = adm.GetFechaFinEV(c.posicion), hora = adm.GetHoraFinEV(c.posicion);
    EXPECT_EQ(SearchCorrectBar(&adm, &serie, c.posicion, serie.SeekFecha(fecha, hora, 1, kLinea), kLinea, 1), c.primero);
    EXPECT_EQ(SearchCorrectBar(&adm, &serie, c.posicion, serie.SeekFecha(fecha, hora, 0, kLinea), kLinea, 0), c.ultimo);
    EXPECT_EQ(SearchCorrectBar(&adm, &serie, c.posicion, -1, 0, 1), c.primero) << "line n names line 1000 + n";
  }
  // Outside the axis, or without a chart, the caller's bar stays.
  EXPECT_EQ(SearchCorrectBar(&adm, &serie, 6, 77, kLinea, 1), 77);
  EXPECT_EQ(SearchCorrectBar(nullptr, &serie, 1, 77, kLinea, 1), 77);
  // After the last element nothing follows; before the first nothing precedes.
  CAdmEje ancho;
  ancho.ev.AnadirFuente(&serie, 0);
  EXPECT_EQ(SearchCorrectBar(&ancho, &serie, 6, 4, kLinea, 1), -1);
  EXPECT_EQ(SearchCorrectBar(&ancho, &serie, 0, -1, kLinea, 0), -1);
}

class EjeRepresentacionTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    SerieDeBloques(serie);
    motor.OnSize(0, 800, 600);
    pSerie = motor.InsertarSerie(&serie);
  }
  long Posiciones() {
    EXPECT_EQ(motor.GetEje().GetTotalBarras(), motor.GetEspacioVirtual()->GetTotalBarrasEV());
    return motor.GetEspacioVirtual()->GetTotalBarrasEV();
  }
  void Tick(const tagBARRA& b, bool nueva) {
    if (nueva)
      serie.Anadir(b);
    else
      serie.SetBarra(serie.GetNumBarras() - 1, b);
    tagFECHA_HORA fh;
    motor.OnNeedCalculate(&serie, fh, YRB_MODO_TIEMPOREAL);
  }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
  CFuenteMemoria serie;
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  CObjetoGrafico* pSerie = nullptr;
};

TEST_F(EjeRepresentacionTest, ThePositionsFollowTheBlocksTheirTicksAndGoBackToTheBars) {
  ASSERT_EQ(Posiciones(), 7);
  // The pages set the series to box blocks and tell the chart the object changed.
  serie.SetTipoRepGraf(REP_RUPTURA_CAJAS);
  motor.OnObjetoCambiado(pSerie);
  ASSERT_EQ(Posiciones(), 5);
  for (long v = 0; v < 5; ++v) {
    EXPECT_EQ(motor.GetFechaFinEV(v), serie.GetDatos(static_cast<int>(v), CAMPO_FECHA, kLinea).i);
    const long s = serie.SeekFecha(motor.GetFechaFinEV(v), motor.GetHoraFinEV(v), 1, kLinea);
    EXPECT_EQ(SearchCorrectBar(&motor, &serie, v, s, kLinea, 1), v);
  }
  // A new bar that passes two boxes adds two positions; a tick that keeps its blocks adds none.
  tagBARRA b = serie.GetBarra(6);
  b.Fecha = CFuenteMemoria::SumarDias(b.Fecha, 1);
  b.Apertura = b.Maximo = b.Minimo = b.Cierre = 97.5;
  Tick(b, true);
  EXPECT_EQ(Posiciones(), 7);
  b.Cierre = 97.9;
  Tick(b, false);
  EXPECT_EQ(Posiciones(), 7);
  // A new bar without a block adds no position either.
  b.Fecha = CFuenteMemoria::SumarDias(b.Fecha, 1);
  b.Cierre = 98.2;
  Tick(b, true);
  EXPECT_EQ(Posiciones(), 7);
  // Other parameters, other blocks.
  serie.SetParamRepSpecial(6, CCatVariant(2.0));
  motor.OnObjetoCambiado(pSerie);
  EXPECT_EQ(Posiciones(), serie.GetTotalDatos(kLinea));
  // Back to candles (the tool bar's choice sets the source too): one position per bar again.
  EXPECT_TRUE(motor.SetTipoRepresentacionFDS(REPRESENTACION_LINEA));
  EXPECT_EQ(serie.GetTipoRepGraf(), REPRESENTACION_LINEA);
  EXPECT_EQ(Posiciones(), 9);
  Tick(b, false);
  EXPECT_EQ(Posiciones(), 9);
}

}  // namespace
}  // namespace orv::test
