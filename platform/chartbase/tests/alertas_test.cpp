// The crossing alerts of one line: registration up the links, a crossing fires once per change of
// side, the first check only records the side, ids -1 are never removed, a deleted alert's id goes
// back to -1.
#include "chartbase/ogbasico.h"
#include "chartbase/tests/dobles.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CServicioAlertasFalso;
using orv::test::CVentanaFalsa;

// A line with alerts (the line objects answer TieneAlertas).
class CLineaConAlertas : public COGBasico {
public:
  using COGBasico::COGBasico;
  int TieneAlertas() override { return 1; }
};

class AlertasTest : public ::testing::Test {
protected:
  AlertasTest() : fuente("TEF", 2), ventana(&adm) {
    fuente.AnadirCierres(std::vector<double>(20, 10.0));
    adm.ev.AnadirFuente(&fuente);
    linea = std::make_unique<CLineaConAlertas>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
    // A flat line at 10.00 through bars 2 and 8.
    CArray<st_punto> puntos;
    puntos.Add(st_punto{adm.GetFechaFinEV(2), 0, 10.0, 0});
    puntos.Add(st_punto{adm.GetFechaFinEV(8), 0, 10.0, 0});
    linea->SetPuntos(puntos, 0);
    linea->SetDibujando(FALSE);
    linea->m_bAlertasActivas = TRUE;
    servicio.AddLink(linea.get());
  }
  ~AlertasTest() override { servicio.DelLink(linea.get()); }

  void Tick(const CString& simbolo, double precio, int campo = 1) {
    CArrayTick ticks;
    tagTICK t;
    t.Simbolo = simbolo;
    t.Campo = campo;
    t.Valor = precio;
    ticks.Add(t);
    linea->OnTicks(ticks);
  }

  CAdmGraficoFalso adm;
  CFuenteConSimbolo fuente;
  CEscalaLineal escala;
  CVentanaFalsa ventana;
  CServicioAlertasFalso servicio;
  std::unique_ptr<CLineaConAlertas> linea;
};

TEST_F(AlertasTest, RegistersBothAlertsAndTheSymbol) {
  linea->OnSetAlertas();
  EXPECT_EQ(linea->GetSimbolo(), "TEF");
  ASSERT_EQ(servicio.registradas.size(), 2u);
  EXPECT_EQ(servicio.registradas[0].Direccion, ALERTA_SUBE);
  EXPECT_EQ(servicio.registradas[1].Direccion, ALERTA_BAJA);
  EXPECT_EQ(servicio.registradas[0].Precio, -1.0);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_SUBE), 1);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_BAJA), 2);
  EXPECT_EQ(servicio.simbolos, std::vector<CString>{"TEF"});
  // A second call registers nothing more.
  linea->OnSetAlertas();
  EXPECT_EQ(servicio.registradas.size(), 2u);
}

TEST_F(AlertasTest, FiresOncePerChangeOfSide) {
  linea->OnSetAlertas();
  const struct {
    double precio;
    size_t disparadas;  // fired so far
    int ultima;         // direction of the last one fired
  } pasos[] = {
      {10.50, 0, -1},  // the first check only records the side (above)
      {10.60, 0, -1},  // still above: nothing
      {9.90, 1, ALERTA_BAJA},
      {9.80, 1, ALERTA_BAJA},  // no repeat beyond the line
      {10.00, 1, ALERTA_BAJA},  // on the line: the side stays
      {9.95, 1, ALERTA_BAJA},   // below again, no change of side
      {10.001, 1, ALERTA_BAJA},  // on the line at the symbol's two decimals
      {10.01, 2, ALERTA_SUBE},
      {10.02, 2, ALERTA_SUBE},
  };
  for (const auto& p : pasos) {
    Tick("TEF", p.precio);
    ASSERT_EQ(servicio.disparadas.size(), p.disparadas) << p.precio;
    if (p.ultima >= 0) {
      EXPECT_EQ(servicio.disparadas.back().Direccion, p.ultima);
    }
  }
  EXPECT_DOUBLE_EQ(servicio.disparadas.back().Precio, 10.01);
  EXPECT_EQ(servicio.disparadas.back().Id, linea->GetIdAlerta(ALERTA_SUBE));
}

TEST(AlertasPreciosGrandes, RoundInSixtyFourBits) {
  // Prices whose value at the symbol's four decimals passes 2^31.
  orv::test::CAdmGraficoFalso adm;
  CFuenteConSimbolo fuente("IBEX", 4);
  fuente.AnadirCierres(std::vector<double>(10, 300000.0));
  adm.ev.AnadirFuente(&fuente);
  CEscalaLineal escala;
  CLineaConAlertas linea(nullptr, nullptr, &adm, &fuente, nullptr, &escala, 0);
  CArray<st_punto> puntos;
  puntos.Add(st_punto{adm.GetFechaFinEV(1), 0, 300000.0, 0});
  puntos.Add(st_punto{adm.GetFechaFinEV(5), 0, 300000.0, 0});
  linea.SetPuntos(puntos, 0);
  linea.m_bAlertasActivas = TRUE;
  CServicioAlertasFalso servicio;
  servicio.AddLink(&linea);
  linea.OnSetAlertas();
  EXPECT_EQ(linea.VerificarAlerta(299999.9999, 0), -1);  // records: below
  EXPECT_EQ(linea.VerificarAlerta(300000.00001, 0), -1);  // on the line at four decimals
  EXPECT_EQ(linea.VerificarAlerta(300000.0001, 0), ALERTA_SUBE);
  servicio.DelLink(&linea);
}

TEST(AlertasRedondeo, ThePriceIsReadAtTheSymbolsDecimalsHalvesAwayFromZero) {
  CAdmGraficoFalso adm;
  CEscalaLineal escala;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    int decimales;  // -1: a source without a symbol
    double precio, leido;
  } casos[] = {
      {2, 10.004, 10.00}, {2, 10.006, 10.01}, {2, -2.125, -2.13}, {2, 2.125, 2.13},
      {0, 2.5, 3.0},      {0, -2.5, -3.0},    {3, -1.0625, -1.063},
      // 10^14 x 10^6 passes 2^63: nothing is left to round.
      {6, 1.0e14 + 0.25, 1.0e14 + 0.25},
      {-1, 10.4, 10.0},   {-1, 10.5, 11.0},
  };
  for (const auto& c : casos) {
    CFuenteConSimbolo conSimbolo("TEF", c.decimales);
    CFuenteMemoria sinSimbolo;
    CFuenteDatos* fuente = c.decimales >= 0 ? static_cast<CFuenteDatos*>(&conSimbolo) : &sinSimbolo;
    CLineaConAlertas linea(nullptr, nullptr, &adm, fuente, nullptr, &escala, 0);
    EXPECT_EQ(linea.GetDecimalesAlerta(), std::max(0, c.decimales));
    EXPECT_DOUBLE_EQ(linea.RedondearPrecioAlerta(c.precio), c.leido) << c.precio << " at " << c.decimales;
  }
  // The display keeps two decimals without a symbol; the alerts read whole numbers.
  CFuenteMemoria sinSimbolo;
  CLineaConAlertas linea(nullptr, nullptr, &adm, &sinSimbolo, nullptr, &escala, 0);
  EXPECT_EQ(linea.GetDecimales(), 2);
  EXPECT_EQ(linea.GetDecimalesAlerta(), 0);
  EXPECT_TRUE(std::isnan(linea.RedondearPrecioAlerta(nan)));
}

// The line is read where its label puts it, at the symbol's decimals, as the price is: a line left
// by the pointer between two prices of the symbol is crossed only by a price beyond its label.
TEST_F(AlertasTest, ThePriceCrossesTheLineWhereItsLabelPutsIt) {
  const struct {
    const char* nombre;
    const char* codigo;
    int decimales;
    double linea;
    std::vector<double> ticks;
    std::vector<int> disparadas;  // the directions fired, in order
  } casos[] = {
      // The line at 25.2046 shows 25,205: a price going back and forth between 25,204 and 25,205
      // lies below it and on it, and fires nothing; beyond it, one alert each way.
      {"soporte a 25,2046", "SAN", 3, 25.2046,
       {25.204, 25.205, 25.204, 25.205, 25.204, 25.205, 25.206, 25.205, 25.206, 25.205, 25.204},
       {ALERTA_SUBE, ALERTA_BAJA}},
      // 10.003 shows 10,00: 10.004 and 10.0031 read 10,00, on it; 10.006 reads 10,01, above.
      {"dos decimales", "TEF", 2, 10.003, {9.99, 10.004, 10.006, 10.0031, 9.994}, {ALERTA_SUBE, ALERTA_BAJA}},
      // A price at the line's own finer value crosses nothing either.
      {"el valor guardado", "SAN", 3, 25.2046, {25.2046, 25.2044, 25.2047, 25.2046}, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    CAdmGraficoFalso otro;
    CFuenteConSimbolo fuente(c.codigo, c.decimales);
    fuente.AnadirCierres(std::vector<double>(20, c.linea));
    otro.ev.AnadirFuente(&fuente);
    CLineaConAlertas l(nullptr, nullptr, &otro, &fuente, nullptr, &escala, 0);
    CArray<st_punto> puntos;
    puntos.Add(st_punto{otro.GetFechaFinEV(2), 0, c.linea, 0});
    puntos.Add(st_punto{otro.GetFechaFinEV(8), 0, c.linea, 0});
    l.SetPuntos(puntos, 0);
    l.SetDibujando(FALSE);
    l.m_bAlertasActivas = TRUE;
    CServicioAlertasFalso alertas;
    alertas.AddLink(&l);
    l.OnSetAlertas();
    for (double t : c.ticks) {
      CArrayTick ticks;
      tagTICK tick;
      tick.Simbolo = c.codigo;
      tick.Campo = 1;
      tick.Valor = t;
      ticks.Add(tick);
      l.OnTicks(ticks);
    }
    std::vector<int> direcciones;
    for (const st_Alertas& a : alertas.disparadas) direcciones.push_back(a.Direccion);
    EXPECT_EQ(direcciones, c.disparadas);
    EXPECT_DOUBLE_EQ(l.ObtenerValorPrecio(0), c.linea) << "the line keeps its own value";
    alertas.DelLink(&l);
  }
}

TEST_F(AlertasTest, EveryRegistrationForgetsTheSideAndKeepsTheAnsweredIds) {
  linea->OnSetAlertas();
  Tick("TEF", 9.5);
  EXPECT_EQ(linea->GetLado(0), LADO_DEBAJO);
  linea->ModificarAlertas();
  EXPECT_EQ(linea->GetLado(0), LADO_DESCONOCIDO);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_SUBE), 3);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_BAJA), 4);
  // The price above after the re-registration: recorded, not fired.
  Tick("TEF", 10.5);
  EXPECT_TRUE(servicio.disparadas.empty());
  // With nobody above to answer, the ids are -1 and nothing is removed later.
  servicio.DelLink(linea.get());
  linea->ModificarAlertas();
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_SUBE), -1);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_BAJA), -1);
  servicio.AddLink(linea.get());
  linea->ModificarAlertas();
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2}));
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_SUBE), 5);
}

TEST_F(AlertasTest, ReadsTheWholeBatchWhateverComesFirst) {
  linea->OnSetAlertas();
  CArrayTick ticks;
  auto anadir = [&ticks](const char* s, int campo, double v) {
    tagTICK t;
    t.Simbolo = s;
    t.Campo = campo;
    t.Valor = v;
    ticks.Add(t);
  };
  anadir("SAN", 1, 3.0);    // another symbol first
  anadir("TEF", 1, 10.5);   // records the side
  anadir("TEF", 9, 100.0);  // a volume: not a price
  anadir("TEF", 1, 9.5);    // crosses down
  linea->OnTicks(ticks);
  ASSERT_EQ(servicio.disparadas.size(), 1u);
  EXPECT_EQ(servicio.disparadas[0].Direccion, ALERTA_BAJA);
}

TEST_F(AlertasTest, ARegistrationAgainOnlyRecordsTheSide) {
  linea->OnSetAlertas();
  Tick("TEF", 10.5);
  // The user moves the line above the price: moving it fires nothing.
  CArray<st_punto> puntos;
  puntos.Add(st_punto{adm.GetFechaFinEV(2), 0, 11.0, 0});
  puntos.Add(st_punto{adm.GetFechaFinEV(8), 0, 11.0, 0});
  linea->SetPuntos(puntos, 0);
  linea->ModificarAlertas();
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2}));
  Tick("TEF", 10.5);
  EXPECT_TRUE(servicio.disparadas.empty());
  Tick("TEF", 11.5);
  EXPECT_EQ(servicio.disparadas.size(), 1u);
}

TEST_F(AlertasTest, NeverRemovesIdMinusOneAndForgetsDeletedAlerts) {
  linea->m_bAvisarBaja = FALSE;  // only the up alert
  linea->OnSetAlertas();
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_BAJA), -1);
  // The user deletes the up alert in the alert window.
  st_Alertas borrada = servicio.registradas[0];
  linea->OnBorrarAlerta(borrada);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_SUBE), -1);
  // Nothing fires on a deleted alert, and nothing with id -1 is ever removed.
  Tick("TEF", 9.0);
  Tick("TEF", 11.0);
  EXPECT_TRUE(servicio.disparadas.empty());
  linea.reset(new CLineaConAlertas(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0));
  EXPECT_TRUE(servicio.quitadas.empty());
}

// The user deletes an alert in the alerts centre: that warning goes off on the line, so that the
// chart saved and opened again does not bring it back; the open pages show it on the page they
// showed, and the chart counts as changed. With both warnings gone the line's alerts are off.
TEST_F(AlertasTest, ADeletedAlertSwitchesItsWarningOffAndMarksTheChartChanged) {
  CEditorPropiedades editor;
  linea->SetEditorPropiedades(&editor);
  ASSERT_EQ(linea->OnMostrarPropiedades(0, 1), 1);
  editor.SetPaginaActiva(3);  // "Alertas"
  linea->OnSetAlertas();
  ASSERT_EQ(servicio.registradas.size(), 2u);
  adm.modificado = 0;
  st_Alertas sube = servicio.registradas[0];
  linea->OnBorrarAlerta(sube);
  EXPECT_FALSE(linea->m_bAvisarSube);
  EXPECT_TRUE(linea->m_bAvisarBaja);
  EXPECT_TRUE(linea->m_bAlertasActivas);
  EXPECT_EQ(adm.modificado, 1);
  EXPECT_EQ(editor.GetPaginaActiva(), 3);
  // The command string keeps the switch off.
  CLineaConAlertas copia(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
  copia.SetCommand(linea->GetCommand());
  EXPECT_FALSE(copia.m_bAvisarSube);
  EXPECT_TRUE(copia.m_bAvisarBaja);
  // An alert of somebody else changes nothing.
  adm.modificado = 0;
  st_Alertas ajena = sube;
  ajena.Id = 99;
  linea->OnBorrarAlerta(ajena);
  EXPECT_TRUE(linea->m_bAvisarBaja);
  EXPECT_EQ(adm.modificado, 0);
  st_Alertas baja = servicio.registradas[1];
  linea->OnBorrarAlerta(baja);
  EXPECT_FALSE(linea->m_bAvisarBaja);
  EXPECT_FALSE(linea->m_bAlertasActivas);
  // Registered again (the chart opened again), nothing comes back.
  const std::size_t antes = servicio.registradas.size();
  linea->ModificarAlertas();
  EXPECT_EQ(servicio.registradas.size(), antes);
  linea->SetEditorPropiedades(nullptr);
}

// The pages of a line are a frame that "Aceptar" and "Cancelar" hide. An alert of the line deleted
// in the alerts centre later leaves them closed (the user asked for no pages); pages the user still
// has open show the switch off, on the page they showed.
TEST_F(AlertasTest, ADeletedAlertOpensNoPagesAndRefreshesOpenOnes) {
  ASSERT_TRUE(orv::EnsureQtApp());
  CEditorPropiedades editor;
  ASSERT_TRUE(editor.Create(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU));
  linea->SetEditorPropiedades(&editor);
  linea->OnSetAlertas();
  const auto abrirEnAlertas = [&] {
    ASSERT_EQ(linea->OnMostrarPropiedades(1, 1), 1);
    editor.SetPaginaActiva(3);  // "Alertas"
    orv::input::Settle();
    ASSERT_TRUE(editor.IsWindowVisible());
  };
  const auto borrar = [&](int direccion) {
    st_Alertas alerta{};
    alerta.Id = linea->GetIdAlerta(direccion);
    ASSERT_NE(alerta.Id, -1);
    adm.modificado = 0;
    linea->OnBorrarAlerta(alerta);
    orv::input::Settle();
    EXPECT_EQ(adm.modificado, 1);
  };

  abrirEnAlertas();
  editor.ShowWindow(SW_HIDE);  // what "Aceptar" leaves
  borrar(ALERTA_SUBE);
  EXPECT_FALSE(linea->m_bAvisarSube);
  EXPECT_FALSE(editor.IsWindowVisible()) << "the pages open by themselves";

  abrirEnAlertas();
  borrar(ALERTA_BAJA);
  EXPECT_FALSE(linea->m_bAvisarBaja);
  EXPECT_TRUE(editor.IsWindowVisible());
  EXPECT_EQ(editor.GetPaginaActiva(), 3);
  const CArrayAtributos* filas = editor.GetArrayAtributos();
  const int fila = linea->GetFilaAlertas();
  ASSERT_TRUE(filas != nullptr && fila >= 0 && fila < filas->GetSize());
  EXPECT_EQ(filas->GetAt(fila).interruptores[2].nValor, 0) << "\"Cruce hacia Abajo\" shows off";
  linea->SetEditorPropiedades(nullptr);
  editor.DestroyWindow();
}

TEST_F(AlertasTest, AcceptedPagesRegisterAgain) {
  CEditorPropiedades editor;
  linea->m_bAlertasActivas = FALSE;
  linea->SetEditorPropiedades(&editor);
  ASSERT_EQ(linea->OnMostrarPropiedades(0, 1), 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 4);  // Generales, Color, Estilo, Alertas
  orv::test::AceptarPropiedades(*linea, [](CArrayAtributos& filas) {
    for (int i = 0; i < filas.GetSize(); ++i)
      if (filas[i].nTipo == ATRIB_INTERRUPTORES) filas[i].interruptores[0].nValor = 1;
  });
  EXPECT_TRUE(linea->m_bAlertasActivas);
  EXPECT_EQ(servicio.registradas.size(), 2u);
  EXPECT_EQ(adm.modificado, 1);
  ASSERT_EQ(adm.cambiados.size(), 1u);
  Tick("TEF", 9.0);  // records the side
  EXPECT_TRUE(servicio.disparadas.empty());
}

TEST_F(AlertasTest, DestructionRemovesTheRegisteredAlerts) {
  linea->OnSetAlertas();
  linea.reset();
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2}));
  EXPECT_EQ(servicio.bajas, std::vector<CString>{"TEF"});
  linea = std::make_unique<CLineaConAlertas>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
}

}  // namespace
