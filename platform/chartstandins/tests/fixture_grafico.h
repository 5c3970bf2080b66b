// A chart on the stand-in objects, off screen: an engine at 800 x 600 with a daily series of
// seeded bars and, in a second pane, a calculation line over the closes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/lineamemoria.h"
#include "chartstandins/objetossustitutos.h"
#include "testsupport/app_folders.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

namespace orv::test {

// The application directory is a scratch folder: what the engine logs goes there.
class GraficoTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    serie.Anadir(BarrasSemilla(250));
    serie.SetNombreFuente("Prueba");
    media = CLineaMemoria::MediaMovil(serie, 10);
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
  std::unique_ptr<CLineaMemoria> media;
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  CObjetoGrafico* pSerie = nullptr;
  CObjetoGrafico* pMedia = nullptr;
  CDC dc;
  CBitmap bmp;
};

}  // namespace orv::test
