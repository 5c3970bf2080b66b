// A chart on the stand-in objects, off screen: an engine at 800 x 600 with a daily series of
// seeded bars and, in a second pane, a calculation line over the closes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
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

// Seeded daily bars from 2 January 2023 on week days.
inline std::vector<tagBARRA> BarrasSemilla(int n, unsigned semilla = 7, long desde = 20230102) {
  std::mt19937 gen(semilla);
  std::normal_distribution<double> paso(0.0, 1.2);
  std::vector<tagBARRA> barras;
  double cierre = 100.0;
  long f = desde;
  for (int i = 0; i < n; ++i) {
    const long dia = (CFuenteMemoria::DiasDesde1970(f) + 3) % 7;
    if (dia >= 5) f = CFuenteMemoria::SumarDias(f, static_cast<int>(7 - dia));
    tagBARRA b;
    b.Fecha = f;
    b.Apertura = cierre;
    cierre = std::max(5.0, cierre + paso(gen));
    b.Cierre = cierre;
    b.Maximo = std::max(b.Apertura, b.Cierre) + std::abs(paso(gen)) * 0.6;
    b.Minimo = std::min(b.Apertura, b.Cierre) - std::abs(paso(gen)) * 0.6;
    b.Volumen = 1000 + (gen() % 5000);
    barras.push_back(b);
    f = CFuenteMemoria::SumarDias(f, 1);
  }
  return barras;
}

class GraficoTest : public ::testing::Test {
protected:
  void SetUp() override {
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
