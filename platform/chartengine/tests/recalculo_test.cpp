// An object that changed its source's parameters (or a trading system's overlay that changed the
// system's settings) asks the chart, up its links, to recalculate:
// the source and everything calculated on it are recalculated over all their bars and the chart
// is drawn again.
#include <gtest/gtest.h>

#include "admfuentes_falso.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/objetografico.h"
#include "chartengine/admgrafico.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

namespace orv::test {
namespace {

class RecalculoTest : public GraficoConAdmTest {
protected:
  CObjetoGrafico* ObjetoDe(int nIndice) {
    st_ObjetoFuente o;
    return motor.BuscarObjetoFuente(nIndice, &o) ? o.pObjeto : nullptr;
  }
  bool Calculado(int nIndice, long lUltima) {
    for (const auto& c : adm.m_Calculos)
      if (c.indice == nIndice && c.modo == YRB_MODO_TOTAL && c.primera == 0 && c.ultima == lUltima) return true;
    return false;
  }
  bool AlgunaSucia() {
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v)
      if (motor.GetVentana(v)->GetSucia()) return true;
    return false;
  }
};

TEST_F(RecalculoTest, LaPeticionDeUnObjetoSubeAlGraficoYRecalculaLaFuenteYSusDependientes) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateBitmap(800, 600, 1, 32, nullptr);
  dc.SelectObject(&bmp);
  const int serie = pSerie->GetFuente()->GetIDFuente();
  const long ultima = motor.GetEspacioVirtual()->GetTotalBarrasEV() - 1;
  // 3: a trading-system overlay changed its system's settings.
  for (long modo : {long{YRB_MODO_COMANDO}, long{YRB_MODO_PROPIEDADES}, CAdministradorGrafico::kModoRecalculoSistema}) {
    SCOPED_TRACE(modo);
    motor.RePintar(&dc);
    ASSERT_FALSE(AlgunaSucia());
    adm.m_Calculos.clear();
    tagFECHA_HORA fecha;
    // The series' object asks: the series and the average on it.
    EXPECT_EQ(pSerie->OnNeedCalculate(pSerie->GetFuente(), fecha, modo), 1);
    EXPECT_TRUE(Calculado(serie, ultima));
    EXPECT_TRUE(Calculado(media, ultima));
    EXPECT_TRUE(AlgunaSucia()) << "drawn again";
    // The average's object asks: the average alone.
    motor.RePintar(&dc);
    adm.m_Calculos.clear();
    CObjetoGrafico* objMedia = ObjetoDe(media);
    ASSERT_NE(objMedia, nullptr);
    EXPECT_EQ(objMedia->OnNeedCalculate(objMedia->GetFuente(), fecha, modo), 1);
    EXPECT_TRUE(Calculado(media, ultima));
    EXPECT_FALSE(Calculado(serie, ultima));
    EXPECT_TRUE(AlgunaSucia());
  }
}

TEST_F(RecalculoTest, UnaFuenteAjenaNoSeRecalcula) {
  CFuenteDatos ajena("Ajena", 5);
  tagFECHA_HORA fecha;
  EXPECT_EQ(pSerie->OnNeedCalculate(&ajena, fecha, YRB_MODO_COMANDO), 0);
  EXPECT_TRUE(adm.m_Calculos.empty());
  // An object taken out of the chart no longer reaches it.
  ASSERT_EQ(motor.DesRegistrarObjeto(pSerie, -1), 1);
  EXPECT_EQ(pSerie->OnNeedCalculate(pSerie->GetFuente(), fecha, YRB_MODO_COMANDO), 0);
  EXPECT_TRUE(adm.m_Calculos.empty());
  delete pSerie;
}

}  // namespace
}  // namespace orv::test
