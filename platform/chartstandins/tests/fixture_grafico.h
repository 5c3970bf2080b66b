// A chart on the stand-in objects, off screen: an engine at 800 x 600 with a daily series of
// seeded bars and, in a second pane, a calculation line over the closes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "testsupport/app_folders.h"
#include "ui/dc.h"
#include "ui/gdi.h"
#include "ui/qtapp.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

namespace orv::test {

// A calculation of one line held in memory: the average of the last n closes of a series.
class CMediaPrueba : public CFuenteDatos {
public:
  CMediaPrueba(CFuenteMemoria& serie, int n) : CFuenteDatos("Media", 23) {
    SetTotalLineas(1);
    AddProveedor(&serie, 0);
    double suma = 0.0;
    for (int i = 0; i < serie.GetNumBarras(); ++i) {
      suma += serie.GetBarra(i).Cierre;
      if (i >= n) suma -= serie.GetBarra(i - n).Cierre;
      m_Valores.push_back(i + 1 >= n ? suma / n : YRB_SIN_VALOR);
    }
    m_nTotalDatos = static_cast<int>(m_Valores.size());
  }
  int GetTotalDatos(int) override { return static_cast<int>(m_Valores.size()); }
  st_variable GetDatos(int b, int campo, int linea) override {
    if (campo != 0 || linea != 0 || b < 0 || b >= static_cast<int>(m_Valores.size())) return YRB_SIN_VALOR;
    return m_Valores[static_cast<std::size_t>(b)];
  }
  const double* GetSerieContigua(int campo, int linea) override {
    return campo == 0 && linea == 0 ? m_Valores.data() : nullptr;
  }

private:
  std::vector<double> m_Valores;
};

// The application directory is a scratch folder: what the engine logs goes there.
class GraficoTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    serie.Anadir(BarrasSemilla(250));
    serie.SetNombreFuente("Prueba");
    media = std::make_unique<CMediaPrueba>(serie, 10);
    motor.OnSize(0, 800, 600);
    pSerie = motor.InsertarSerie(&serie);
    pMedia = motor.InsertarIndicador(media.get());
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(800, 600, 1, 32, nullptr);
    dc.SelectObject(&bmp);
    motor.SetNumBarrasVisibles(120);
    motor.RePintar(&dc);
  }

  CFuenteMemoria serie;
  std::unique_ptr<CMediaPrueba> media;
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  CObjetoGrafico* pSerie = nullptr;
  CObjetoGrafico* pMedia = nullptr;
  CDC dc;
  CBitmap bmp;
};

}  // namespace orv::test
