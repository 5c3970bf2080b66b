// The chart's compression (of the chart and of one series), its gaps, the volume pane, clearing the
// drawings, and the class-wide settings of new charts.
#include <gtest/gtest.h>

#include "admfuentes_falso.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "testsupport/app_folders.h"
#include "testsupport/archivo_bytes.h"
#include "ui/core/qtapp.h"

namespace orv::test {
namespace {

class CompresionTest : public GraficoConAdmTest {
protected:
  void TearDown() override {
    CAdministradorGrafico::m_nCompresionEV = 1;
    CAdministradorGrafico::m_nTipoCompresionEV = COMPRESION_DIAS;
    GraficoConAdmTest::TearDown();
  }
  // The object that draws the calculation of an entry, null when none.
  CObjetoGrafico* ObjetoDe(CFuenteDatos* f) {
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v)
      for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos())
        if (o->GetFuente() == f) return o;
    return nullptr;
  }
  bool CalculadoTotal(CFuenteDatos* f) {
    for (const auto& c : adm.m_Calculos)
      if (adm.GetFuente(c.indice) == f && c.modo == YRB_MODO_TOTAL) return true;
    return false;
  }
};

TEST_F(CompresionTest, LasUnidadesRecarganLaSerieRecalculanYMuestranLoUltimo) {
  auto* serie = adm.Serie(pSerie->GetFuente()->GetIDFuente());
  ASSERT_EQ(serie->GetTotalDatos(0), 600);
  motor.GetEje().SetPrimeraBarra(0);  // the view at the start: the change still shows the newest bars
  ASSERT_TRUE(motor.SetCompresionEV(5, 1));
  EXPECT_EQ(pSerie->GetFuente(), serie) << "the same kind loads the same series again";
  EXPECT_EQ(serie->GetCompresion(), 5);
  EXPECT_EQ(serie->GetTotalDatos(0), 120);
  EXPECT_EQ(motor.GetEspacioVirtual()->GetTotalBarrasEV(), 120);
  EXPECT_EQ(motor.GetEje().GetUltimaBarraDatos(), 119);
  EXPECT_EQ(motor.GetCompresionEV(), 5);
  EXPECT_EQ(CAdministradorGrafico::m_nCompresionEV, 5);
  CFuenteDatos* calculo = adm.GetFuente(media);
  EXPECT_TRUE(CalculadoTotal(calculo));
  EXPECT_EQ(calculo->GetTotalDatos(0), 120);
  EXPECT_TRUE(motor.IsEmptyZoomRecover());
}

// After a change of compression the bars take a new chart's width, and fill the pane whenever the
// whole series fits in it (weeks and months of the 600 days do; the days again do not).
TEST_F(CompresionTest, TrasCambiarLaCompresionLasBarrasLlenanElPanelSiLaSerieCabe) {
  const CEjeTiempo& eje = motor.GetEje();
  const int area = eje.GetAnchoArea();
  ASSERT_GT(area, 0);
  for (int tipo : {COMPRESION_SEMANAS, COMPRESION_MESES, COMPRESION_DIAS}) {
    SCOPED_TRACE(tipo);
    ASSERT_TRUE(motor.SetTipoCompresionEV(tipo));
    const long posiciones = eje.GetTotalBarras() + eje.GetBarrasExtras();
    if (posiciones * CEjeTiempo::kAnchoInicial <= area) {
      EXPECT_EQ(eje.GetPrimeraBarra(), 0);
      // The first bar at the pane's left edge, the last empty one ending at its right edge.
      EXPECT_EQ(eje.XDeBarra(0), eje.GetIzquierda());
      EXPECT_EQ(eje.XDeBarra(posiciones), eje.GetDerecha());
      EXPECT_GT(eje.GetAnchoBarra(), CEjeTiempo::kAnchoInicial);
    } else {
      EXPECT_DOUBLE_EQ(eje.GetAnchoBarra(), CEjeTiempo::kAnchoInicial);
      EXPECT_EQ(eje.GetUltimaBarraDatos(), eje.GetTotalBarras() - 1) << "the newest bars in view";
    }
  }
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_DIAS);
}

TEST_F(CompresionTest, UnObjetoQueCambiaLaCompresionDeSuSerieLaRecarga) {
  auto* serie = adm.Serie(pSerie->GetFuente()->GetIDFuente());
  // The series' pages gave it five-day bars: the chart, whose first series it is, follows.
  serie->SetCompresion(5);
  motor.OnCompresionObjeto(pSerie);
  EXPECT_EQ(pSerie->GetFuente(), serie);
  EXPECT_EQ(serie->GetTotalDatos(0), 120);
  EXPECT_EQ(motor.GetCompresionEV(), 5);
  EXPECT_EQ(motor.GetEspacioVirtual()->GetTotalBarrasEV(), 120);
  EXPECT_TRUE(CalculadoTotal(adm.GetFuente(media)));
  // Only its dates changed: it is loaded again in the same compression and its calculations follow.
  const int cargas = serie->m_nCargas;
  adm.m_Calculos.clear();
  serie->SetFechaInicial(COleDateTime(2023, 3, 1, 0, 0, 0));
  motor.OnCompresionObjeto(pSerie);
  EXPECT_EQ(serie->m_nCargas, cargas + 1);
  EXPECT_EQ(motor.GetCompresionEV(), 5);
  EXPECT_TRUE(CalculadoTotal(adm.GetFuente(media)));
  // A compression out of range, no object, an object on no series of the chart: nothing.
  CObjetoGrafico* objetoMedia = ObjetoDe(adm.GetFuente(media));
  ASSERT_NE(objetoMedia, nullptr);
  motor.OnCompresionObjeto(nullptr);
  motor.OnCompresionObjeto(objetoMedia);
  serie->SetCompresion(0);
  motor.OnCompresionObjeto(pSerie);
  EXPECT_EQ(serie->m_nCargas, cargas + 1);
  EXPECT_EQ(motor.GetCompresionEV(), 5);
}

TEST_F(CompresionTest, ValoresFueraDeRangoNoCambianNada) {
  for (auto [unidades, tipo] : std::vector<std::pair<int, int>>{{0, COMPRESION_DIAS},
                                                              {-3, COMPRESION_DIAS},
                                                              {CAdministradorGrafico::kMaxUnidadesCompresion + 1,
                                                               COMPRESION_DIAS},
                                                              {1, 9},
                                                              {1, -1}}) {
    if (tipo == COMPRESION_DIAS)
      EXPECT_FALSE(motor.SetCompresionEV(unidades, 1)) << unidades;
    else
      EXPECT_FALSE(motor.SetTipoCompresionEV(tipo)) << tipo;
  }
  EXPECT_EQ(motor.GetCompresionEV(), 1);
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_DIAS);
  EXPECT_EQ(pSerie->GetFuente()->GetTotalDatos(0), 600);
  EXPECT_TRUE(adm.m_Calculos.empty());
}

TEST_F(CompresionTest, OtraClaseDeSeriePideLaSerieDeNuevoConSusCalculos) {
  CFuenteDatos* vieja = pSerie->GetFuente();
  CFuenteDatos* mediaVieja = adm.GetFuente(media);
  const int vivas = adm.Vivas();
  ASSERT_TRUE(motor.SetTipoCompresionEV(COMPRESION_MINUTOS));
  CFuenteDatos* nueva = pSerie->GetFuente();
  ASSERT_NE(nueva, vieja);
  EXPECT_EQ(nueva->GetTipoFuente(), FUENTE_INTRADIARIA);
  EXPECT_EQ(motor.GetSerie(0), nueva);
  EXPECT_EQ(adm.GetFuente(vieja->GetIDFuente()), nullptr) << "the old series was released";
  EXPECT_EQ(adm.Vivas(), vivas) << "a series and its average, no more";
  // The average was requested again on the new series and drawn by the same object.
  const int nuevaMedia = motor.GetHijoIndicatorFDS(5, 0);
  ASSERT_GE(nuevaMedia, 0);
  CFuenteDatos* calculo = adm.GetFuente(nuevaMedia);
  EXPECT_NE(calculo, mediaVieja);
  EXPECT_EQ(calculo->GetProveedor(0).Fuente, nueva);
  ASSERT_NE(ObjetoDe(calculo), nullptr);
  EXPECT_TRUE(CalculadoTotal(calculo));
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_MINUTOS);
  EXPECT_EQ(motor.GetEspacioVirtual()->GetTotalBarrasEV(), 600);
}

TEST_F(CompresionTest, UnaSerieQueNoSePuedeTenerDejaElGraficoComoEstaba) {
  ScriptedModalDriver cajas;
  ScopedModalDriver instalado(cajas);
  CFuenteDatos* antes = pSerie->GetFuente();
  EXPECT_FALSE(motor.SetTipoCompresionEV(COMPRESION_TICKS));
  EXPECT_EQ(pSerie->GetFuente(), antes);
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_DIAS);
  EXPECT_EQ(antes->GetTotalDatos(0), 600);
  ASSERT_EQ(cajas.Count(), 1u);
  EXPECT_EQ(cajas.LastText(), "No se pudo cargar la serie de «AAA».");
}

TEST_F(CompresionTest, LaCompresionDeLaSerieSeleccionadaSoloCambiaEsaSerie) {
  EXPECT_FALSE(motor.SetCompresionFDS(2, -2)) << "nothing selected";
  const int otra = adm.NuevaSerie("BBB", 1, COMPRESION_DIAS);
  CObjetoGrafico* pOtra = motor.InsertarSerie(adm.GetFuente(otra), 0);
  ASSERT_NE(pOtra, nullptr);
  motor.SeleccionarObjeto(pOtra);
  ASSERT_TRUE(motor.IsFDSelectedObject());
  EXPECT_EQ(motor.GetObjectRepFDS(), pOtra);
  ASSERT_TRUE(motor.SetCompresionFDS(3, -2));
  EXPECT_EQ(pOtra->GetFuente()->GetTotalDatos(0), 200);
  EXPECT_EQ(pOtra->GetFuente()->GetTipoCompresion(), COMPRESION_DIAS);
  EXPECT_EQ(pSerie->GetFuente()->GetTotalDatos(0), 600);
  EXPECT_EQ(motor.GetCompresionEV(), 1);
  // The selected series' type may change too: a weekly series.
  ASSERT_TRUE(motor.SetCompresionFDS(1, COMPRESION_SEMANAS));
  EXPECT_LT(pOtra->GetFuente()->GetTotalDatos(0), 200);
  EXPECT_GT(pOtra->GetFuente()->GetTotalDatos(0), 100);
  EXPECT_FALSE(motor.SetCompresionFDS(0, -2));
}

TEST_F(CompresionTest, LaRepresentacionCambiaLaSerieOElIndicadorSeleccionadoYRechazaLoQueNoDibuja) {
  CObjetoGrafico* linea = ObjetoDe(adm.GetFuente(media));
  ASSERT_NE(linea, nullptr);
  // Nothing selected: the represented series, drawn as candles.
  EXPECT_EQ(motor.GetObjetoRepresentacion(), pSerie);
  EXPECT_EQ(motor.GetTipoRepObjeto(), REPRESENTACION_VELAS);
  EXPECT_EQ(motor.IsIndicatorRepFDS(), 0);
  struct Caso {
    int tipo;
    bool aceptado;
  };
  for (const Caso c : {Caso{REPRESENTACION_LINEA, true}, Caso{1, false}, Caso{8, false}, Caso{-1, false},
                       Caso{REPRESENTACION_VELAS, true}}) {
    SCOPED_TRACE(c.tipo);
    const int antes = pSerie->GetTipoRepresentacion();
    EXPECT_EQ(motor.SetTipoRepresentacionFDS(c.tipo), c.aceptado ? TRUE : FALSE);
    EXPECT_EQ(motor.GetTipoRepObjeto(), c.aceptado ? c.tipo : antes);
  }
  // The selected indicator line is the one that changes, and it draws only lines.
  motor.SeleccionarObjeto(linea);
  EXPECT_EQ(motor.GetObjetoRepresentacion(), linea);
  EXPECT_EQ(motor.IsIndicatorRepFDS(), 1);
  EXPECT_EQ(motor.GetTipoRepObjeto(), REPRESENTACION_LINEA);
  EXPECT_FALSE(motor.SetTipoRepresentacionFDS(REPRESENTACION_VELAS));
  EXPECT_EQ(linea->GetTipoRepresentacion(), REPRESENTACION_LINEA);
  EXPECT_TRUE(motor.SetTipoRepresentacionFDS(REPRESENTACION_NINGUNA));
  EXPECT_EQ(linea->GetTipoRepresentacion(), REPRESENTACION_NINGUNA);
  EXPECT_EQ(pSerie->GetTipoRepresentacion(), REPRESENTACION_VELAS) << "the series kept its own";
  // Without a selection the represented series is worked on again.
  motor.SeleccionarObjeto(nullptr);
  EXPECT_EQ(motor.GetObjetoRepresentacion(), pSerie);
}

TEST_F(CompresionTest, SinSeriesNoHayRepresentacion) {
  CAdmFuentesFalso otro;
  CAdministradorGrafico vacio{&otro, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  EXPECT_EQ(vacio.GetObjetoRepresentacion(), nullptr);
  EXPECT_EQ(vacio.GetTipoRepObjeto(), -1);
  EXPECT_EQ(vacio.IsIndicatorRepFDS(), 0);
  EXPECT_FALSE(vacio.SetTipoRepresentacionFDS(REPRESENTACION_LINEA));
}

TEST_F(CompresionTest, ElVolumenVaEnUnPanelBajoSuSerieYSeQuita) {
  const int ventanas = motor.GetNumeroVentanas();
  ASSERT_EQ(ventanas, 2);  // the series, then its average
  ASSERT_TRUE(motor.IsDataObject(motor.GetObjectRepFDS()));
  EXPECT_EQ(motor.GetHijoIndicatorFDS(11, -1), -1);
  const int volumen = motor.CreateIndicatorFDS(11, -1);
  ASSERT_GE(volumen, 0);
  EXPECT_EQ(motor.GetHijoIndicatorFDS(11, -1), volumen);
  ASSERT_EQ(motor.GetNumeroVentanas(), 3);
  CObjetoGrafico* o = ObjetoDe(adm.GetFuente(volumen));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(motor.VentanaDeObjeto(o), motor.GetVentana(1)) << "right under the series' pane";
  EXPECT_TRUE(CalculadoTotal(adm.GetFuente(volumen)));
  EXPECT_DOUBLE_EQ(adm.GetFuente(volumen)->GetDatos(10, 0, 0).GetDouble(),
                   pSerie->GetFuente()->GetDatos(10, CAMPO_VOLUMEN, 0).GetDouble());

  ASSERT_TRUE(motor.DeleteIndicatorFDS(11, -1));
  EXPECT_EQ(motor.GetHijoIndicatorFDS(11, -1), -1);
  EXPECT_EQ(adm.GetFuente(volumen), nullptr);
  EXPECT_EQ(motor.GetNumeroVentanas(), 2) << "the emptied pane closed";
  EXPECT_FALSE(motor.DeleteIndicatorFDS(11, -1));
  // A calculation the manager refuses adds no pane.
  adm.m_Rechazados.insert(11);
  EXPECT_EQ(motor.CreateIndicatorFDS(11, -1), -1);
  EXPECT_EQ(motor.GetNumeroVentanas(), 2);
}

TEST_F(CompresionTest, LimpiarPantallaQuitaLosDibujosYGuardaSeriesEIndicadores) {
  CObjetoGrafico* linea = motor.CrearObjetoEnVentana(motor.GetVentana(0), OG_LINEA, 1);
  CObjetoGrafico* linea2 = motor.CrearObjetoEnVentana(motor.GetVentana(1), OG_LINEA, 1);
  ASSERT_NE(linea, nullptr);
  ASSERT_NE(linea2, nullptr);
  motor.LimpiarPantalla();
  EXPECT_EQ(motor.VentanaDeObjeto(linea), nullptr);
  EXPECT_EQ(motor.VentanaDeObjeto(linea2), nullptr);
  EXPECT_EQ(motor.VentanaDeObjeto(pSerie), motor.GetVentana(0));
  EXPECT_NE(ObjetoDe(adm.GetFuente(media)), nullptr);
}

// A drawing that takes price alerts, with its alert group switched on or off.
class CLineaConAlertas : public CObjetoGrafico {
public:
  using CObjetoGrafico::CObjetoGrafico;
  int TieneAlertas() override { return 1; }
};

// With a drawing that warns of the price the user is asked first: "No" keeps every drawing and
// its alert, "Sí" clears them all; without one nobody is asked.
TEST_F(CompresionTest, LimpiarPantallaPreguntaAntesCuandoUnDibujoLlevaAlertas) {
  auto* avisa = new CLineaConAlertas(motor.GetVentana(0), &motor, pSerie->GetFuente(), nullptr,
                                     motor.GetVentana(0)->GetEscala(), 0);
  avisa->m_bAlertasActivas = TRUE;
  motor.InsertarObjeto(avisa, 0);
  CObjetoGrafico* linea = motor.CrearObjetoEnVentana(motor.GetVentana(1), OG_LINEA, 1);
  ASSERT_NE(linea, nullptr);
  boxes_.Clear();
  boxes_.Answer(IDNO);
  EXPECT_FALSE(motor.LimpiarPantalla());
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.LastText(), "Un dibujo del gráfico tiene alertas de precio.\n\n¿Desea borrar todos los dibujos y sus "
                               "alertas?");
  EXPECT_EQ(boxes_.History()[0].request.type & 0xF, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(motor.VentanaDeObjeto(avisa), motor.GetVentana(0));
  EXPECT_EQ(motor.VentanaDeObjeto(linea), motor.GetVentana(1));
  boxes_.Answer(IDYES);
  EXPECT_TRUE(motor.LimpiarPantalla());
  EXPECT_EQ(motor.VentanaDeObjeto(linea), nullptr);
  EXPECT_EQ(boxes_.Count(), 2u);
  // Without alerts: cleared at once.
  linea = motor.CrearObjetoEnVentana(motor.GetVentana(0), OG_LINEA, 1);
  EXPECT_TRUE(motor.LimpiarPantalla());
  EXPECT_EQ(motor.VentanaDeObjeto(linea), nullptr);
  EXPECT_EQ(boxes_.Count(), 2u);
}

TEST(AjustesDeClase, UnGraficoNuevoTomaLasBarrasVaciasYLaCompresion) {
  CAdministradorGrafico::m_nBarrasExtras = 7;
  CAdministradorGrafico::m_nCompresionEV = 15;
  CAdministradorGrafico::m_nTipoCompresionEV = COMPRESION_MINUTOS;
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  EXPECT_EQ(motor.GetNumBarrasAddFinalEV(), 7);
  EXPECT_EQ(motor.GetCompresionEV(), 15);
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_MINUTOS);
  // An empty chart takes another compression as its own, with the class-wide one left alone.
  EXPECT_TRUE(motor.TomarCompresion(1, COMPRESION_DIAS));
  EXPECT_EQ(motor.GetCompresionEV(), 1);
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_DIAS);
  EXPECT_EQ(CAdministradorGrafico::m_nCompresionEV, 15);
  EXPECT_EQ(CAdministradorGrafico::m_nTipoCompresionEV, COMPRESION_MINUTOS);
  EXPECT_FALSE(motor.TomarCompresion(0, COMPRESION_DIAS));
  EXPECT_FALSE(motor.TomarCompresion(1, COMPRESION_MESES + 1));
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_DIAS);
  // Once the user chose one (the same it had, here), it is the chart's own: kept, and kept through
  // the record, which an empty chart whose compression was only taken does not mark.
  CAdministradorGrafico copia{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  ASSERT_TRUE(copia.SetCommand(motor.GetCommand()));
  EXPECT_TRUE(copia.TomarCompresion(2, COMPRESION_SEMANAS));
  ASSERT_TRUE(motor.SetTipoCompresionEV(COMPRESION_DIAS));
  EXPECT_FALSE(motor.TomarCompresion(1, COMPRESION_MESES));
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_DIAS);
  ASSERT_TRUE(copia.SetCommand(motor.GetCommand()));
  EXPECT_FALSE(copia.TomarCompresion(1, COMPRESION_MESES));
  EXPECT_EQ(copia.GetTipoCompresionEV(), COMPRESION_DIAS);
  CAdministradorGrafico::m_nBarrasExtras = 3;
  CAdministradorGrafico::m_nCompresionEV = 1;
  CAdministradorGrafico::m_nTipoCompresionEV = COMPRESION_DIAS;
}

// A chart that holds series does not take a compression without loading them again.
TEST_F(CompresionTest, UnGraficoConSeriesNoTomaOtraCompresionSinCargarlas) {
  const int tipo = motor.GetTipoCompresionEV(), unidades = motor.GetCompresionEV();
  EXPECT_FALSE(motor.TomarCompresion(5, COMPRESION_SEMANAS));
  EXPECT_EQ(motor.GetTipoCompresionEV(), tipo);
  EXPECT_EQ(motor.GetCompresionEV(), unidades);
}

// Two series whose dates differ: the second trades on Saturdays too.
TEST_F(CompresionTest, UnaPlantillaEnVentanaNuevaMuestraLosSimbolosDeQuienLaPideConSuCompresion) {
  // The template: this chart in two-week bars with its crosshair.
  ASSERT_TRUE(motor.SetTipoCompresionEV(COMPRESION_SEMANAS));
  ASSERT_TRUE(motor.SetCompresionEV(2, 1));
  motor.SetMostrarCruz(TRUE);
  const std::vector<BYTE> plantilla = ArchivoABytes([&](CArchive& ar) {
    ar << motor.GetCommand();
    motor.Serialize(ar);
  });
  auto aplicar = [&](CAdministradorGrafico& destino, CAdministradorGrafico* pide) {
    std::vector<BYTE> datos = plantilla;
    CMemFile f(datos.data(), static_cast<UINT>(datos.size()));
    CArchive ar(&f, CArchive::load);
    return destino.CargarPlantilla(ar, pide, 1, 0);
  };
  // The chart that asks shows another symbol, daily; the new window has no series.
  CAdministradorGrafico activo{&adm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  activo.OnSize(0, 800, 600);
  ASSERT_NE(activo.InsertarSerie(adm.GetFuente(adm.NuevaSerie("BBB", 1, COMPRESION_DIAS))), nullptr);
  CAdministradorGrafico nuevo{&adm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  nuevo.OnSize(0, 800, 600);
  ASSERT_EQ(aplicar(nuevo, &activo), 1);
  ASSERT_EQ(nuevo.GetNumeroVentanas(), 2);  // the series' pane and the template's average
  const std::vector<CObjetoGrafico*>& objetos = nuevo.GetVentana(0)->GetObjetos();
  ASSERT_FALSE(objetos.empty());
  CFuenteDatos* serie = objetos.front()->GetFuente();
  ASSERT_NE(serie, nullptr);
  EXPECT_EQ(orv::GetTextField(serie->GetSimbolo(0)->Codigo), "BBB");
  EXPECT_EQ(serie->GetTipoCompresion(), COMPRESION_SEMANAS);
  EXPECT_EQ(serie->GetCompresion(), 2);
  EXPECT_EQ(nuevo.GetTipoCompresionEV(), COMPRESION_SEMANAS);
  EXPECT_EQ(nuevo.GetCompresionEV(), 2);
  EXPECT_TRUE(nuevo.GetMostrarCruz());
  // The asking chart is left as it was.
  EXPECT_EQ(activo.GetTipoCompresionEV(), COMPRESION_DIAS);
  EXPECT_FALSE(activo.GetMostrarCruz());
  // A chart with series keeps its own symbols, whoever asks, and takes the template's compression;
  // undone, it is back in its own.
  ASSERT_EQ(aplicar(activo, &motor), 1);
  CFuenteDatos* propia = activo.GetVentana(0)->GetObjetos().front()->GetFuente();
  EXPECT_EQ(orv::GetTextField(propia->GetSimbolo(0)->Codigo), "BBB");
  EXPECT_EQ(activo.GetTipoCompresionEV(), COMPRESION_SEMANAS);
  EXPECT_EQ(activo.GetCompresionEV(), 2);
  EXPECT_EQ(propia->GetTipoCompresion(), COMPRESION_SEMANAS);
  EXPECT_EQ(propia->GetCompresion(), 2);
  ASSERT_TRUE(activo.GetGestorUndoPlantillas()->Undo());
  propia = activo.GetVentana(0)->GetObjetos().front()->GetFuente();
  EXPECT_EQ(activo.GetTipoCompresionEV(), COMPRESION_DIAS);
  EXPECT_EQ(activo.GetCompresionEV(), 1);
  EXPECT_EQ(propia->GetTipoCompresion(), COMPRESION_DIAS);
  EXPECT_EQ(propia->GetCompresion(), 1);
}

// A template of a minute chart applied to a daily one (the start template of a new chart): the
// chart loads its symbol again in minutes; one whose symbol has no minutes keeps its compression
// and still takes the rest of the template.
TEST_F(CompresionTest, UnaPlantillaDeMinutosPoneEnMinutosUnGraficoDiario) {
  CAdministradorGrafico modelo{&adm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  modelo.OnSize(0, 800, 600);
  ASSERT_NE(modelo.InsertarSerie(adm.GetFuente(adm.NuevaSerie("CCC", 15, COMPRESION_MINUTOS))), nullptr);
  ASSERT_TRUE(modelo.SetCompresionEV(15, 1));
  ASSERT_TRUE(modelo.SetTipoCompresionEV(COMPRESION_MINUTOS));
  ASSERT_GE(modelo.CreateIndicatorFDS(7, -1), 0);
  const std::vector<BYTE> plantilla = ArchivoABytes([&](CArchive& ar) {
    ar << modelo.GetCommand();
    modelo.Serialize(ar);
  });
  auto aplicar = [&](CAdministradorGrafico& destino) {
    std::vector<BYTE> datos = plantilla;
    CMemFile f(datos.data(), static_cast<UINT>(datos.size()));
    CArchive ar(&f, CArchive::load);
    return destino.CargarPlantilla(ar, &destino, 1, 0);
  };
  ASSERT_EQ(aplicar(motor), 1);
  CFuenteDatos* serie = motor.GetSerie(0);
  ASSERT_NE(serie, nullptr);
  EXPECT_EQ(orv::GetTextField(serie->GetSimbolo(0)->Codigo), "AAA");
  EXPECT_EQ(serie->GetTipoCompresion(), COMPRESION_MINUTOS);
  EXPECT_EQ(serie->GetCompresion(), 15);
  EXPECT_EQ(motor.GetTipoCompresionEV(), COMPRESION_MINUTOS);
  EXPECT_EQ(motor.GetCompresionEV(), 15);
  // The template's average is on the minute series.
  bool media = false;
  for (int v = 0; v < motor.GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos())
      if (o->GetFuente() != nullptr && o->GetFuente()->GetProveedor(0).Fuente == serie) media = true;
  EXPECT_TRUE(media);

  // A symbol the manager cannot give in minutes: the chart stays daily.
  CAdministradorGrafico diario{&adm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  diario.OnSize(0, 800, 600);
  ASSERT_NE(diario.InsertarSerie(adm.GetFuente(adm.NuevaSerie("BBB", 1, COMPRESION_DIAS))), nullptr);
  adm.m_Simbolos.erase("BBB");
  ASSERT_EQ(aplicar(diario), 1);
  EXPECT_EQ(diario.GetTipoCompresionEV(), COMPRESION_DIAS);
  EXPECT_EQ(diario.GetSerie(0)->GetTipoCompresion(), COMPRESION_DIAS);
}

// A support line that warns of crossings, and the alert service above a chart.
class CSoporteConAlertas : public CObjetoGrafico {
public:
  using CObjetoGrafico::CObjetoGrafico;
  int TieneAlertas() override { return 1; }
};
class CServicioAlertasPlantilla : public CObjectYrb {
public:
  int SetAlerta(int nOperacion, int, st_Alertas) override { return nOperacion == 0 ? ++altas : 1; }
  int altas = 0;
};

// A template saved from a chart of AAA with a support line (its alerts on) over the prices and a
// line in the average's pane: applied to a chart of BBB, the support line and its alerts stay out
// (their prices are AAA's), the line on the average comes; applied to another chart of AAA, or to
// a new window of AAA, everything comes.
TEST_F(CompresionTest, LosDibujosAPreciosDeOtroSimboloNoPasanConLaPlantilla) {
  CRegistroObjetos::Instancia().RegistrarClase(
      OG_LINEA_SOPORTE,
      [](CRect*, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
         CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new CSoporteConAlertas(v, a, f, p, e, n); },
      TRUE);
  CObjetoGrafico* soporte = motor.CrearObjetoEnVentana(motor.GetVentana(0), OG_LINEA_SOPORTE, 1);
  ASSERT_NE(soporte, nullptr);
  soporte->m_bAlertasActivas = TRUE;
  ASSERT_NE(motor.CrearObjetoEnVentana(motor.GetVentana(1), OG_LINEA, 1), nullptr);
  const std::vector<BYTE> plantilla = ArchivoABytes([&](CArchive& ar) {
    ar << motor.GetCommand();
    motor.Serialize(ar);
  });
  struct Grafico {
    explicit Grafico(CAdmFuentesFalso& adm, const char* codigo) : m{&adm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0} {
      m.OnSize(0, 800, 600);
      servicio.AddLink(&m, 0);
      if (codigo != nullptr) m.InsertarSerie(adm.GetFuente(adm.NuevaSerie(codigo, 1, COMPRESION_DIAS)));
    }
    ~Grafico() { servicio.DelLink(&m, 0); }
    std::vector<int> Tipos(int v) {
      std::vector<int> t;
      for (CObjetoGrafico* o : m.GetVentana(v)->GetObjetos()) t.push_back(o->GetTipoObject());
      return t;
    }
    CAdministradorGrafico m;
    CServicioAlertasPlantilla servicio;
  };
  auto aplicar = [&](CAdministradorGrafico& destino, CAdministradorGrafico* pide) {
    std::vector<BYTE> datos = plantilla;
    CMemFile f(datos.data(), static_cast<UINT>(datos.size()));
    CArchive ar(&f, CArchive::load);
    return destino.CargarPlantilla(ar, pide, 1, 1);
  };
  const struct {
    const char* caso;
    const char* simbolo;   // the chart's; null: a new window
    const char* pide;      // the chart that asks for a new window
    bool soporte;
  } casos[] = {
      {"another symbol", "BBB", nullptr, false},
      {"the same symbol", "AAA", nullptr, true},
      {"a new window of the same symbol", nullptr, "AAA", true},
      {"a new window of another symbol", nullptr, "BBB", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Grafico destino(adm, c.simbolo);
    std::unique_ptr<Grafico> pide;
    if (c.pide != nullptr) pide = std::make_unique<Grafico>(adm, c.pide);
    ASSERT_EQ(aplicar(destino.m, pide ? &pide->m : &destino.m), 1);
    ASSERT_GE(destino.m.GetNumeroVentanas(), 2);
    const auto precios = destino.Tipos(0);
    EXPECT_EQ(std::count(precios.begin(), precios.end(), OG_LINEA_SOPORTE), c.soporte ? 1 : 0);
    EXPECT_EQ(destino.servicio.altas, c.soporte ? 2 : 0);
    const auto media = destino.Tipos(1);
    EXPECT_EQ(std::count(media.begin(), media.end(), OG_LINEA), 1);
    EXPECT_EQ(std::count(media.begin(), media.end(), OG_INDICADOR), 1);
  }
}

class HuecosTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    std::vector<tagBARRA> barras = BarrasSemilla(100);
    primera.Anadir(barras);
    std::vector<tagBARRA> conSabados;
    for (const tagBARRA& b : barras) {
      conSabados.push_back(b);
      if ((CFuenteMemoria::DiasDesde1970(b.Fecha) + 4) % 7 == 5) {  // a Friday: the next day too
        tagBARRA s = b;
        s.Fecha = CFuenteMemoria::SumarDias(b.Fecha, 1);
        conSabados.push_back(s);
        ++sabados;
      }
    }
    segunda.Anadir(conSabados);
    motor.OnSize(0, 800, 600);
    motor.InsertarSerie(&primera);
    motor.InsertarSerie(&segunda, 0);
  }
  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
  CFuenteMemoria primera, segunda;
  int sabados = 0;
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
};

TEST_F(HuecosTest, OcultosSoloQuedanLasBarrasDeLaPrimeraSerie) {
  ASSERT_GT(sabados, 0);
  EXPECT_TRUE(motor.GetMostrarHuecosEV());
  EXPECT_EQ(motor.GetEspacioVirtual()->GetTotalBarrasEV(), 100 + sabados);
  motor.SetMostrarHuecosEV(FALSE, 1);
  EXPECT_FALSE(motor.GetMostrarHuecosEV());
  CYrbEV* ev = motor.GetEspacioVirtual();
  ASSERT_EQ(ev->GetTotalBarrasEV(), 100);
  for (long p = 0; p < 100; ++p) ASSERT_EQ(ev->GetFechaFinEV(static_cast<int>(p)), primera.GetBarra(static_cast<int>(p)).Fecha);
  // The second series shows its bars at the first one's dates, not its Saturdays.
  EXPECT_EQ(motor.BarraDeFuente(&segunda, 0), 0);
  EXPECT_EQ(motor.GetEje().GetTotalBarras(), 100);
  motor.SetMostrarHuecosEV(TRUE, 1);
  EXPECT_EQ(ev->GetTotalBarrasEV(), 100 + sabados);
}

TEST_F(HuecosTest, ElRegistroDelGraficoGuardaLosHuecosYLaCargaLosRespeta) {
  motor.SetMostrarHuecosEV(FALSE, 1);
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.OnSize(0, 800, 600);
  ASSERT_TRUE(otro.SetCommand(motor.GetCommand()));
  EXPECT_FALSE(otro.GetMostrarHuecosEV());
  // The series come back after the record: the second adds no position.
  otro.InsertarSerie(&primera);
  otro.InsertarSerie(&segunda, 0);
  EXPECT_EQ(otro.GetEspacioVirtual()->GetTotalBarrasEV(), 100);
  motor.SetMostrarHuecosEV(TRUE, 1);
  ASSERT_TRUE(otro.SetCommand(motor.GetCommand()));
  EXPECT_TRUE(otro.GetMostrarHuecosEV());
}

}  // namespace
}  // namespace orv::test
