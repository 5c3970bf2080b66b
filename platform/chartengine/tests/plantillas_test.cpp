// Templates: a chart's calculations, drawing objects, look and panes applied to another chart's
// series, undone, and refused whole when damaged.
#include <functional>
#include <vector>

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "motor_con_fuentes.h"
#include "testsupport/archivo_bytes.h"
#include "utilkit/cmdgenerator.h"

namespace orv::test {
namespace {

// A template as the chart view writes it: the engine record after a header, then the engine's data.
std::vector<BYTE> Plantilla(CAdministradorGrafico& motor) {
  return ArchivoABytes([&](CArchive& ar) {
    CCmdGenerator cabecera;
    cabecera.NewCommand(1, 0, "", "", "");
    ar << cabecera.GetCommand() + motor.GetCommand();
    motor.Serialize(ar);
  });
}

int Aplicar(CAdministradorGrafico& motor, std::vector<BYTE> datos, int nVista = 1) {
  CMemFile f(datos.data(), static_cast<UINT>(datos.size()));
  CArchive ar(&f, CArchive::load);
  return motor.CargarPlantilla(ar, &motor, nVista, 1);
}

class PlantillasTest : public MotorConFuentesTest {
protected:
  void SetUp() override {
    MotorConFuentesTest::SetUp();
    pModelo = std::make_unique<GraficoConFuentes>(7);
    pGrafico = std::make_unique<GraficoConFuentes>(11);
    // The template: an average of 10 in its own pane, a line and a probe over the prices, a dark
    // background, wide bars.
    ASSERT_GE(pModelo->motor.CreateIndicatorFDS(10), 0);
    ASSERT_NE(pModelo->DibujarLinea(CPoint(80, 200), CPoint(500, 60)), nullptr);
    ASSERT_NE(pModelo->motor.CrearObjetoEnVentana(pModelo->motor.GetVentana(0), OG_TEXTO, 1), nullptr);
    tagENTORNO_GRAFICO oscuro = pModelo->motor.GetEntorno();
    oscuro.Fondo = RGB(10, 20, 30);
    oscuro.Fuente = "DejaVu Sans Mono";
    pModelo->motor.SetEntorno(oscuro);
    pModelo->motor.SetNumBarrasVisibles(40);
    pModelo->pSerie->SetColor(RGB(200, 0, 200));
    // The chart it goes on: its own average of 5 and the original look.
    ASSERT_GE(pGrafico->motor.CreateIndicatorFDS(5), 0);
    pGrafico->motor.SetNumBarrasVisibles(120);
  }
  std::unique_ptr<GraficoConFuentes> pModelo, pGrafico;
};

TEST_F(PlantillasTest, AplicarPoneLosObjetosDeLaPlantillaSobreLasSeriesDelGrafico) {
  const int mediaPropia = pGrafico->motor.GetVentana(1)->GetObjetos().front()->GetFuente()->GetIDFuente();
  ASSERT_EQ(Aplicar(pGrafico->motor, Plantilla(pModelo->motor)), 1);
  // The chart's own average went (released); the template's came on the chart's series.
  EXPECT_EQ(pGrafico->fuentes.liberados, std::vector<int>{mediaPropia});
  EXPECT_EQ(pGrafico->fuentes.solicitados, (std::vector<int>{5, 10}));
  EXPECT_EQ(pGrafico->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, OG_LINEA, OG_TEXTO, -1, OG_INDICADOR, -1}));
  CObjetoGrafico* media = pGrafico->motor.GetVentana(1)->GetObjetos().front();
  EXPECT_EQ(media->GetFuente()->GetFuentePrimaria(0), &pGrafico->serie);
  // The series is the chart's, with the template's look; the view and the look are the template's.
  EXPECT_EQ(pGrafico->motor.GetSerie(0), &pGrafico->serie);
  EXPECT_EQ(pGrafico->pSerie->GetColor(), RGB(200, 0, 200));
  EXPECT_EQ(pGrafico->motor.GetEntorno().Fondo, RGB(10, 20, 30));
  EXPECT_EQ(pGrafico->motor.GetEntorno().Fuente, "DejaVu Sans Mono");
  EXPECT_DOUBLE_EQ(pGrafico->motor.GetEje().GetAnchoBarra(), pModelo->motor.GetEje().GetAnchoBarra());
  EXPECT_TRUE(CAdministradorGrafico::m_bPlantillaEnGrafico);
  EXPECT_TRUE(pGrafico->motor.GetGestorUndoPlantillas()->CanUndo());
  // Locked, keeping ids while the objects read their records; neither afterwards.
  auto* sonda = static_cast<COGSonda*>(pGrafico->motor.GetVentana(0)->GetObjetos().back());
  EXPECT_TRUE(sonda->leido);
  EXPECT_TRUE(sonda->bloqueado);
  EXPECT_TRUE(sonda->mantenerIds);
  EXPECT_FALSE(pGrafico->motor.IsLocked());
  EXPECT_FALSE(pGrafico->motor.GetMantenerIds());
  // Without the view flag the chart keeps its bar width.
  GraficoConFuentes otro{13};
  const double ancho = otro.motor.GetEje().GetAnchoBarra();
  ASSERT_EQ(Aplicar(otro.motor, Plantilla(pModelo->motor), 0), 1);
  EXPECT_DOUBLE_EQ(otro.motor.GetEje().GetAnchoBarra(), ancho);
  EXPECT_EQ(otro.motor.GetEntorno().Fondo, RGB(10, 20, 30));
}

TEST_F(PlantillasTest, DeshacerDevuelveElGraficoComoEstaba) {
  const CString registroAntes = pGrafico->motor.GetCommand();
  const std::vector<int> tiposAntes = pGrafico->Tipos();
  const COLORREF colorAntes = pGrafico->pSerie->GetColor();
  ASSERT_EQ(Aplicar(pGrafico->motor, Plantilla(pModelo->motor)), 1);
  const int mediaPlantilla = pGrafico->motor.GetVentana(1)->GetObjetos().front()->GetFuente()->GetIDFuente();

  pGrafico->motor.SetRepintar1Vez(1);
  ASSERT_TRUE(pGrafico->motor.GetGestorUndoPlantillas()->Undo());
  pGrafico->motor.SetRepintar1Vez(0);
  pGrafico->motor.OnNeedRepintar();
  EXPECT_EQ(pGrafico->Tipos(), tiposAntes);
  EXPECT_EQ(pGrafico->motor.GetCommand(), registroAntes);
  EXPECT_EQ(pGrafico->pSerie->GetColor(), colorAntes);
  // The template's average went; the chart's own came back on its series.
  EXPECT_EQ(pGrafico->fuentes.liberados.back(), mediaPlantilla);
  EXPECT_EQ(pGrafico->fuentes.solicitados.back(), 5);
  EXPECT_EQ(pGrafico->motor.GetVentana(1)->GetObjetos().front()->GetFuente()->GetFuentePrimaria(0), &pGrafico->serie);
  EXPECT_FALSE(pGrafico->motor.GetGestorUndoPlantillas()->CanUndo());
  EXPECT_FALSE(CAdministradorGrafico::m_bPlantillaEnGrafico);
}

TEST_F(PlantillasTest, DeshacerSinNadaQueDeshacerNoCambiaNada) {
  const CString registro = pGrafico->motor.GetCommand();
  const std::vector<int> tipos = pGrafico->Tipos();
  EXPECT_FALSE(pGrafico->motor.GetGestorUndoPlantillas()->CanUndo());
  EXPECT_FALSE(pGrafico->motor.GetGestorUndoPlantillas()->Undo());
  EXPECT_EQ(pGrafico->motor.GetCommand(), registro);
  EXPECT_EQ(pGrafico->Tipos(), tipos);
  EXPECT_TRUE(pGrafico->fuentes.liberados.empty());
  // Once undone, a second undo finds nothing either.
  ASSERT_EQ(Aplicar(pGrafico->motor, Plantilla(pModelo->motor)), 1);
  ASSERT_TRUE(pGrafico->motor.GetGestorUndoPlantillas()->Undo());
  const std::size_t liberados = pGrafico->fuentes.liberados.size();
  EXPECT_FALSE(pGrafico->motor.GetGestorUndoPlantillas()->Undo());
  EXPECT_EQ(pGrafico->fuentes.liberados.size(), liberados);
  EXPECT_EQ(pGrafico->Tipos(), tipos);
}

TEST_F(PlantillasTest, UnaPlantillaDanadaLanzaLaExcepcionYNoCambiaNada) {
  const std::vector<BYTE> buena = Plantilla(pModelo->motor);
  const CString registro = pGrafico->motor.GetCommand();
  const std::vector<int> tipos = pGrafico->Tipos();
  // Cut anywhere, or with a look value out of range.
  std::vector<std::vector<BYTE>> malas;
  for (std::size_t corte : {std::size_t{1}, std::size_t{40}, buena.size() / 2, buena.size() - 1})
    malas.emplace_back(buena.begin(), buena.begin() + static_cast<long>(corte));
  {
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    ar << CString("*1,0,,,;1=1;20=99999999;");
    pModelo->motor.Serialize(ar);
    ar.Close();
    const auto n = static_cast<std::size_t>(f.GetLength());
    BYTE* d = f.Detach();
    malas.emplace_back(d, d + n);
    free(d);
  }
  for (const auto& mala : malas) {
    bool lanzada = false;
    try {
      Aplicar(pGrafico->motor, mala);
    } catch (CArchiveException* e) {
      e->Delete();
      lanzada = true;
    }
    EXPECT_TRUE(lanzada) << mala.size();
    EXPECT_EQ(pGrafico->motor.GetCommand(), registro) << mala.size();
    EXPECT_EQ(pGrafico->Tipos(), tipos) << mala.size();
    EXPECT_TRUE(pGrafico->fuentes.liberados.empty()) << mala.size();
    EXPECT_FALSE(pGrafico->motor.GetGestorUndoPlantillas()->CanUndo()) << mala.size();
  }
}

}  // namespace
}  // namespace orv::test
