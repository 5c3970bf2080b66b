// The user indicator as the chart sees it: output lines made by user code's first value on each,
// their parameters, the values and dates it answers, and what a calculation request starts afresh
// or keeps. User code is stood in for by the test (fabricavba_prueba.h).
#include "vbahost/osciladorvba.h"

#include "vbahost/osciladorapp.h"
#include "vbahost/tests/fabricavba_prueba.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

namespace {

using COscPrueba = orv::test::CContestado<COsciladorVba>;

int ParametrosDeLineas(COsciladorVba& o) {
  int n = 0;
  CParametros* p = o.GetParametros();
  for (INT_PTR i = 0; i < p->GetSize(); ++i)
    if (p->GetAt(i).DesFormal == PARAM_DES_SALIDA && p->GetAt(i).Tipo == PARAM_TIPO_DATAIDENTIFIER) ++n;
  return n;
}

class OsciladorVba : public ::testing::Test {
protected:
  void SetUp() override { precios.AnadirCierres({10, 11, 12, 13, 14}); }
  CFuenteMemoria precios;
  COscPrueba osc{"Mi media", "Proyecto.MiMedia", nullptr, &precios};
};

TEST_F(OsciladorVba, IsAnOscillatorNamedAfterTheItemWithoutLines) {
  EXPECT_EQ(osc.GetNombreFuente(), "Mi media");
  EXPECT_EQ(osc.GetTipoFuente(), -1);
  EXPECT_EQ(osc.GetProgID(), "Proyecto.MiMedia");
  EXPECT_EQ(osc.GetProveedor(0).Fuente, &precios);
  EXPECT_EQ(osc.GetTotalLineas(), 0);
  for (int l = 0; l < 10; ++l) EXPECT_FALSE(osc.EsLineaValida(l)) << l;
}

// The first value user code sets on line 3 makes the line: its buffer all marker but that bar,
// the parameter "Linea3" in blue, and one line counted; once calculated, the single line carries
// the project's name.
TEST_F(OsciladorVba, TheFirstValueOnLineThreeMakesThatLineAlone) {
  CString alCrearla;
  osc.usuario = [&](long, long) {
    osc.SetValor(7.5, 2, 2);
    alCrearla = osc.GetParametros()->GetAt(osc.GetParametros()->GetSize() - 1).GetNombre();
  };
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  ASSERT_EQ(osc.rangos.size(), 1u);
  EXPECT_EQ(osc.GetTotalLineas(), 1);
  EXPECT_TRUE(osc.EsLineaValida(2));
  EXPECT_FALSE(osc.EsLineaValida(0));
  EXPECT_FALSE(osc.EsLineaValida(1));
  EXPECT_EQ(osc.GetTotalDatos(0), 5);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(osc.GetDatos(b, CAMPO_CIERRE, 2).d, b == 2 ? 7.5 : YRB_SIN_VALOR) << b;
  CParametros* p = osc.GetParametros();
  ASSERT_EQ(p->GetSize(), 1);
  const tagPARAMETRO& linea = p->GetAt(0);
  EXPECT_EQ(alCrearla, "Linea3");
  EXPECT_EQ(linea.GetNombre(), "Proyecto");
  EXPECT_EQ(linea.GetDescripcion(), "Linea de salida.");
  EXPECT_EQ(linea.DesFormal, PARAM_DES_SALIDA);
  EXPECT_EQ(linea.Tipo, PARAM_TIPO_DATAIDENTIFIER);
  EXPECT_EQ(linea.Color, RGB(0, 0, 255));
  EXPECT_EQ(linea.Id, 0);
  EXPECT_EQ(linea.Representacion, 0);
  EXPECT_EQ(linea.InfoExtra, nullptr);
  // A second value on the line makes nothing new.
  osc.usuario = [&](long, long) { osc.SetValor(8.5, 3, 2); };
  osc.Calcular(3, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(osc.GetTotalLineas(), 1);
  EXPECT_EQ(ParametrosDeLineas(osc), 1);
  EXPECT_EQ(osc.GetDatos(2, CAMPO_CIERRE, 2).d, 7.5);
  EXPECT_EQ(osc.GetDatos(3, CAMPO_CIERRE, 1002).d, 8.5);  // the chart objects' way of naming a line
}

TEST(COsciladorVbaColores, EachLineHasItsColour) {
  const COLORREF esperados[] = {RGB(255, 0, 0),   RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255),
                                RGB(255, 0, 255), RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128),   RGB(128, 128, 0)};
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(COsciladorVba::ColorLinea(n), esperados[n - 1]) << n;
}

// A full recalculation starts with no line and no line parameter before user code runs; an
// update keeps them. The input's parameters stay.
TEST_F(OsciladorVba, AFullRecalculationRemovesEveryLineBeforeUserCodeRuns) {
  tagPARAMETRO entrada;
  entrada.SetNombre("Fuente Base");
  entrada.DesFormal = PARAM_DES_ENTRADA;
  entrada.Tipo = PARAM_TIPO_DATAIDENTIFIER;
  CParametros lista(1);
  lista.Add(entrada);
  EXPECT_EQ(osc.SetParametros(&lista), 1);
  EXPECT_EQ(osc.nParametros, 1);
  osc.usuario = [&](long, long) {
    for (int l = 0; l < 3; ++l) osc.SetValor(l, 0, l);
  };
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  ASSERT_EQ(osc.GetTotalLineas(), 3);
  EXPECT_EQ(osc.GetRT(), 0);

  int lineasVistas = -1, parametrosVistos = -1;
  osc.usuario = [&](long, long) {
    lineasVistas = osc.GetTotalLineas();
    parametrosVistos = ParametrosDeLineas(osc);
  };
  osc.Calcular(4, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(lineasVistas, 3);
  EXPECT_EQ(parametrosVistos, 3);
  EXPECT_EQ(osc.GetRT(), 1);

  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  EXPECT_EQ(lineasVistas, 0);
  EXPECT_EQ(parametrosVistos, 0);
  EXPECT_EQ(osc.GetTotalLineas(), 0);
  for (int l = 0; l < 3; ++l) EXPECT_FALSE(osc.EsLineaValida(l));
  ASSERT_EQ(osc.GetParametros()->GetSize(), 1);
  EXPECT_EQ(osc.GetParametros()->GetAt(0).GetNombre(), "Fuente Base");
}

// New parameters keep the descriptions of the lines that exist, one each.
TEST_F(OsciladorVba, NewParametersKeepTheLinesDescriptions) {
  osc.usuario = [&](long, long) {
    osc.SetValor(1, 0, 4);
    osc.SetValor(1, 0, 0);
  };
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  CParametros lista(1);
  lista.Add(osc.GetParametros()->GetAt(0));  // a list that already names a line
  EXPECT_EQ(osc.SetParametros(&lista), 1);
  ASSERT_EQ(osc.GetParametros()->GetSize(), 2);
  EXPECT_EQ(osc.GetParametros()->GetAt(0).GetNombre(), "Linea1");
  EXPECT_EQ(osc.GetParametros()->GetAt(1).GetNombre(), "Linea5");
}

// A line user code never set answers the marker for prices and the input's date and time.
TEST_F(OsciladorVba, AnUnsetLineAnswersTheInputsDateAndTime) {
  osc.usuario = [&](long, long) { osc.SetValor(3, 1, 1); };
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  for (int b = 0; b < 5; ++b) {
    EXPECT_EQ(osc.GetDatos(b, CAMPO_FECHA, 0).ll, precios.GetDatos(b, CAMPO_FECHA, 0).ll) << b;
    EXPECT_EQ(osc.GetDatos(b, CAMPO_HORA, 0).ll, precios.GetDatos(b, CAMPO_HORA, 0).ll) << b;
    EXPECT_EQ(osc.GetDatos(b, CAMPO_FECHA, 7).ll, precios.GetDatos(b, CAMPO_FECHA, 0).ll) << b;
    for (int campo : {CAMPO_CIERRE, CAMPO_MAXIMO, CAMPO_VOLUMEN}) EXPECT_EQ(osc.GetDatos(b, campo, 0).d, YRB_SIN_VALOR);
  }
  // The line that exists answers its input's dates too.
  EXPECT_EQ(osc.GetDatos(3, CAMPO_FECHA, 1).ll, precios.GetDatos(3, CAMPO_FECHA, 0).ll);
}

// When the series grows between two requests, the new bars of a line read the marker until user
// code sets them; the old bars keep their values.
TEST_F(OsciladorVba, AGrownSeriesReadsTheMarkerOnItsNewBars) {
  osc.usuario = [&](long a, long b) {
    for (long i = a; i <= b; ++i) osc.SetValor(100.0 + i, i, 0);
  };
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  precios.AnadirCierres({15, 16, 17});
  osc.usuario = nullptr;
  osc.Calcular(7, 7, YRB_MODO_TIEMPOREAL);
  ASSERT_EQ(osc.GetTotalDatos(0), 8);
  for (int b = 0; b < 8; ++b) EXPECT_EQ(osc.GetDatos(b, CAMPO_CIERRE, 0).d, b < 5 ? 100.0 + b : YRB_SIN_VALOR) << b;
  // User code's values on the new bars are kept.
  osc.usuario = [&](long, long) { osc.SetValor(9.0, 6, 0); };
  osc.Calcular(6, 6, YRB_MODO_TIEMPOREAL);
  EXPECT_EQ(osc.GetDatos(6, CAMPO_CIERRE, 0).d, 9.0);
  EXPECT_EQ(osc.GetDatos(7, CAMPO_CIERRE, 0).d, YRB_SIN_VALOR);
}

// Once user code failed, the source is invalid: later requests run nothing and the chart keeps
// the values computed before.
TEST_F(OsciladorVba, AnInvalidSourceCalculatesNothing) {
  osc.usuario = [&](long, long) {
    osc.SetValor(4, 0, 0);
    osc.SetValida(0);
  };
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  osc.PreCalcular(0, 4, YRB_MODO_TOTAL);
  osc.Calcular(0, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(osc.rangos.size(), 1u);
  EXPECT_EQ(osc.GetDatos(0, CAMPO_CIERRE, 0).d, 4.0);
}

// Values outside the series or the ten lines are not stored.
TEST_F(OsciladorVba, ValuesOutsideTheSeriesOrTheLinesAreNotStored) {
  osc.usuario = [&](long, long) {
    osc.SetValor(1, 5, 0);
    osc.SetValor(1, -1, 0);
    osc.SetValor(1, 0, 10);
    osc.SetValor(1, 0, -1);
  };
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  EXPECT_EQ(osc.GetDatos(4, CAMPO_CIERRE, 0).d, YRB_SIN_VALOR);
  EXPECT_EQ(osc.GetTotalLineas(), 0);
  EXPECT_EQ(ParametrosDeLineas(osc), 0);
}

// ---- with the automation object user code calls ------------------------------------------------

// An indicator whose alerts are recorded.
class COscAlertas : public COscPrueba {
public:
  using COscPrueba::COscPrueba;
  int Alert(CString texto) override {
    alertas.push_back(texto);
    return 1;
  }
  std::vector<CString> alertas;
};

// User code's values go through the automation object to the line and bar it names, and its
// alerts reach the source only while the calculation is an update (real time), never during a
// full recalculation.
TEST(COsciladorVbaApp, ValuesReachTheirLineAndAlertsOnlyUpdates) {
  CFuenteMemoria precios;
  precios.AnadirCierres({10, 11, 12, 13, 14});
  COscAlertas osc("Mi media", "Proyecto.MiMedia", nullptr, &precios);
  auto* app = new OsciladorApp(&osc);
  osc.usuario = [&](long a, long b) {
    for (long i = a; i <= b; ++i) {
      app->SetCurrentBar(i);
      EXPECT_EQ(app->SetIndicatorValue(2.0 * i, 3, 0), S_OK);
      EXPECT_EQ(app->SetIndicatorValue(1.0, 11, 0), E_FAIL);
      EXPECT_EQ(app->Alert("Cruce"), S_OK);
    }
  };
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  EXPECT_TRUE(osc.alertas.empty());
  EXPECT_EQ(osc.GetTotalLineas(), 1);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(osc.GetDatos(b, CAMPO_CIERRE, 2).d, 2.0 * b) << b;
  osc.Calcular(4, 4, YRB_MODO_TIEMPOREAL);
  ASSERT_EQ(osc.alertas.size(), 1u);
  EXPECT_EQ(osc.alertas[0], "Cruce");
  osc.Calcular(0, 4, YRB_MODO_TOTAL);
  EXPECT_EQ(osc.alertas.size(), 1u);
  app->Release();
}

}  // namespace
