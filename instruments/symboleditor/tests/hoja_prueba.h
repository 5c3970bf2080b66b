// What the page tests share: the Qt application and the shared strings, a scripted driver for
// dialogs and boxes, and a sheet around the session page that records what the page hands it.
#pragma once

#include "appresources/appresources.h"
#include "base/fields.h"
#include "symboleditor/dlgsessions.h"
#include "ui/controls/controls.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace prueba {

class PaginaTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::appresources::Registrar();
  }
  void TearDown() override { orv::PumpPendingMessages(); }

  // The texts of every box shown, in order.
  std::vector<std::string> Cajas() const { return driver.Texts(); }

  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver use{driver};
};

// A sheet holding only the session page, recording the page's calls.
class HojaSesionesPrueba : public CPropertySheet, public IHojaSesiones {
public:
  explicit HojaSesionesPrueba(int clase) : CPropertySheet("Prueba") {
    sesiones.SetClaseBase(clase);
    AddPage(&sesiones);
  }

  void ActualizarPeriodoHorario(tagSIMBOLO* simbolo) override { recibidos.push_back(*simbolo); }
  void InicializarPeriodoSimbolo() override { ++inicializados; }
  st_mercado GetMercado() override { return mercado; }
  BOOL GuardarMercado(st_mercado m) override {
    guardados.push_back(m);
    return TRUE;
  }
  void ActivarBtnNuevo() override { ++nuevos; }
  void SetModificarMercadosTodosSimbolos(int m) override { modificado = m; }

  // Runs the sheet with `script` working it (the sheet is then cancelled).
  void Ejecutar(orv::ScriptedUiDriver& driver, const std::function<void()>& script) {
    driver.OnDialog([&](CDialog&) { script(); });
    DoModal();
  }

  CDlgSessions sesiones;
  std::vector<tagSIMBOLO> recibidos;
  int inicializados = 0;
  st_mercado mercado{};
  std::vector<st_mercado> guardados;
  int nuevos = 0;
  int modificado = 0;
};

inline bool Habilitado(CDialog& d, UINT id) {
  CWnd* w = d.GetDlgItem(id);
  return w && w->IsWindowEnabled();
}

inline void Pulsar(CDialog& d, UINT id) {
  CWnd* w = d.GetDlgItem(id);
  ASSERT_NE(w, nullptr) << id;
  ASSERT_TRUE(w->IsWindowEnabled()) << id;
  orv::input::Click(w->m_hWnd);
}

// A week with Monday's periods given in minutes.
inline void PonerLunes(st_periodo (&semana)[kDiasSemana], std::vector<std::pair<int, int>> periodos) {
  std::memset(semana, 0, sizeof(st_periodo) * kDiasSemana);
  for (const auto& [a, c] : periodos) {
    st_intervalo& p = semana[0].Periodos[semana[0].NumPeriodos++];
    p.Apertura = a * 60;
    p.Cierre = c * 60;
  }
  semana[0].Activo = semana[0].NumPeriodos > 0;
}

}  // namespace prueba
