// The user trading system keeps the statistics it is given, and they read its closed trades.
#include "vbahost/sistemavba.h"

#include "statistics/estadistica.h"
#include "testsupport/app_folders.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

namespace {

// The statistics read their settings from the profile: a scratch one.
using SistemaVba = orv::test::AppFolders;

TEST_F(SistemaVba, KeepsItsStatisticsWhichReadItsClosedTrades) {
  CFuenteMemoria precios;
  precios.AnadirCierres({10, 11, 12, 14, 13});
  auto* estadistica = new CEstadistica(nullptr, 0);  // as the data-source manager makes it
  auto* admGrafico = reinterpret_cast<CAdmGraficoAbstract*>(0x1000);
  CSistemaVba sistema("SIS001", &precios, "Proyecto.Sistema", 0, estadistica, admGrafico);
  EXPECT_EQ(sistema.GetNombreFuente(), "SIS001");
  EXPECT_EQ(sistema.GetProgID(), "Proyecto.Sistema");
  EXPECT_EQ(sistema.GetAdmGrafico(), admGrafico);
  EXPECT_EQ(sistema.GetProveedor(0).Fuente, &precios);
  EXPECT_EQ(sistema.GetEstadistica(), estadistica);
  EXPECT_EQ(estadistica->GetProveedor(0).Fuente, &sistema);

  sistema.Buy(AtMarket, 1, 0.0, "", &precios, 0);
  for (int b = 0; b < 2; ++b) {
    sistema.OnComprobarOrdenesPendientesCierres(b);
    sistema.BorrarOrdenesPendientesViejas(b + 1);
    sistema.BarrerBarraComprobandoOrdenes(b + 1);
  }
  sistema.ExitLong(AtClose, -1, 0.0, "", &precios, 3);
  sistema.OnComprobarOrdenesPendientesCierres(3);
  sistema.CalcularEstadistica();
  EXPECT_EQ(estadistica->GetDatos(201, 200, 0).i, 1);
  EXPECT_DOUBLE_EQ(estadistica->GetDatos(207, 200, 0).d, 14.0 - 11.0);
}

}  // namespace

// ---- which range user code runs over, and what the engine does around it ---------------------

#include "vbahost/tests/fabricavba_prueba.h"

#include <thread>

namespace {

// A system whose removals of its positions are recorded, with whether the positions were being
// kept at that moment.
class CSistemaPrueba : public orv::test::CContestado<CSistemaVba> {
public:
  using CContestado::CContestado;
  int BorrarPosiciones(LPARAM lSistema) override {
    borrados.push_back({lSistema, GetPosicionesActivas()});
    return CSistemaVba::BorrarPosiciones(lSistema);
  }
  struct Borrado {
    LPARAM sistema;
    BOOL activas;
  };
  std::vector<Borrado> borrados;
};

// The object above the system: where event 5 goes, with the thread it was raised on.
class CPadrePrueba : public CObjectYrb {
public:
  int SubirEvento(int nEvento, LPARAM, void* p) override {
    eventos.push_back({nEvento, p, std::this_thread::get_id()});
    return 1;
  }
  struct Evento {
    int n;
    void* dato;
    std::thread::id hilo;
  };
  std::vector<Evento> eventos;
};

std::vector<std::pair<long, long>> R(std::initializer_list<std::pair<long, long>> r) { return r; }

// Daily bars 0..99 (or minute bars on a minute chart).
class SistemaVbaCalcular : public ::testing::Test {
protected:
  explicit SistemaVbaCalcular(BOOL bMinutos = FALSE) : precios(bMinutos) {
    if (bMinutos) {
      precios.SetTipoCompresion(COMPRESION_MINUTOS);
      std::vector<tagBARRA> barras;
      for (int i = 0; i < 100; ++i) barras.push_back({20240102, 900 + (i / 60) * 100 + i % 60, 1, 2, 0.5, 1.5, 10, 0});
      precios.Anadir(barras);
    } else {
      std::vector<double> cierres(100, 10.0);
      precios.AnadirCierres(cierres);
    }
  }
  CFuenteMemoria precios;
  CSistemaPrueba sistema{"SIS001", &precios, "Proyecto.Sistema", 0, nullptr, nullptr};
};

class SistemaVbaMinutos : public SistemaVbaCalcular {
protected:
  SistemaVbaMinutos() : SistemaVbaCalcular(TRUE) {}
};

// On a minute chart the forming bar is left out: the last processed bar at 98, a request for bar
// 100 runs user code over 99 and leaves 99 processed; a request for 90..100 runs over 90..99.
TEST_F(SistemaVbaMinutos, TheFormingBarIsLeftOut) {
  sistema.SetLastBarProcess(98);
  sistema.Calcular(100, 100, YRB_MODO_NORMAL);
  EXPECT_EQ(sistema.rangos, R({{99, 99}}));
  EXPECT_EQ(sistema.GetLastBarProcess(), 99);
  sistema.Calcular(90, 100, YRB_MODO_NORMAL);
  EXPECT_EQ(sistema.rangos, R({{99, 99}, {90, 99}}));
  EXPECT_EQ(sistema.GetLastBarProcess(), 99);
}

// A request for bar 0 alone has no finished bar to run over: nothing is run, in any mode, and
// nothing is recorded as processed; a range from 0 runs from 0.
TEST_F(SistemaVbaMinutos, AnEmptyRangeRunsNothingAndNoRangeStartsBeforeBarZero) {
  for (YrbModoEx modo : {YRB_MODO_TOTAL, YRB_MODO_NORMAL, YRB_MODO_TIEMPOREAL}) {
    sistema.Calcular(0, 0, modo);
    EXPECT_TRUE(sistema.rangos.empty()) << modo;
    EXPECT_EQ(sistema.GetLastBarProcess(), -1) << modo;
  }
  sistema.Calcular(0, 1, YRB_MODO_TOTAL);
  EXPECT_EQ(sistema.rangos, R({{0, 0}}));
  // Real time on a minute chart keeps the positions.
  EXPECT_TRUE(sistema.borrados.empty());
}

// A full recalculation resets the engine and leaves real time; an ordinary request for the last
// processed bar on a daily chart runs nothing when that bar is dated as the last update.
TEST_F(SistemaVbaCalcular, FullRecalculationThenTheSameDailyBarAgain) {
  sistema.Buy(AtMarket, 1, 0.0, "", &precios, 99);
  sistema.SetRT(1);
  int ordenesVistas = -1, rtVisto = -1;
  sistema.usuario = [&](long, long) {
    ordenesVistas = static_cast<int>(sistema.GetOrdenesPendientes().GetSize());
    rtVisto = sistema.GetRT();
  };
  sistema.Calcular(0, 99, YRB_MODO_TOTAL);
  EXPECT_EQ(sistema.rangos, R({{0, 99}}));
  EXPECT_EQ(ordenesVistas, 0);
  EXPECT_EQ(rtVisto, 0);
  EXPECT_EQ(sistema.GetLastBarProcess(), 99);
  precios.SetLastStatus(precios.GetDatos(99, CAMPO_FECHA, 0).GetInt(), 3600);
  sistema.Calcular(99, 99, YRB_MODO_NORMAL);
  EXPECT_EQ(sistema.rangos.size(), 1u);
}

// The first real-time request on a daily chart drops the positions (with the positions flag off
// meanwhile and the system itself as the argument); later ones do not. A real-time request that
// runs does so over the last processed bar.
TEST_F(SistemaVbaCalcular, RealTimeRunsOverTheLastProcessedBar) {
  sistema.Calcular(0, 99, YRB_MODO_TOTAL);
  ASSERT_EQ(sistema.GetLastBarProcess(), 99);
  precios.AnadirCierres({11.0});
  sistema.Calcular(100, 100, YRB_MODO_TIEMPOREAL);
  EXPECT_EQ(sistema.rangos, R({{0, 99}, {99, 99}}));
  EXPECT_EQ(sistema.GetLastBarProcess(), 100);
  EXPECT_EQ(sistema.GetRT(), 1);
  ASSERT_EQ(sistema.borrados.size(), 1u);
  EXPECT_EQ(sistema.borrados[0].sistema, reinterpret_cast<LPARAM>(static_cast<CSistema*>(&sistema)));
  EXPECT_FALSE(sistema.borrados[0].activas);
  EXPECT_TRUE(sistema.GetPosicionesActivas());
  // The same bar again: already processed.
  sistema.Calcular(100, 100, YRB_MODO_TIEMPOREAL);
  EXPECT_EQ(sistema.rangos.size(), 2u);
  precios.AnadirCierres({12.0});
  sistema.Calcular(101, 101, YRB_MODO_TIEMPOREAL);
  EXPECT_EQ(sistema.rangos.back(), std::make_pair(100L, 100L));
  EXPECT_EQ(sistema.borrados.size(), 1u);
  // A full recalculation leaves real time: the next real-time request is a first one again.
  sistema.Calcular(0, 101, YRB_MODO_TOTAL);
  EXPECT_EQ(sistema.GetRT(), 0);
  EXPECT_FALSE(sistema.GetTiempoRealIniciado());
  precios.AnadirCierres({13.0});
  sistema.Calcular(102, 102, YRB_MODO_TIEMPOREAL);
  EXPECT_EQ(sistema.borrados.size(), 2u);
}

// With orders checked once per bar, a request for the bar already processed runs nothing and
// does not even enter real time; checked on every pass, it enters real time (and still runs no
// user code over a processed bar).
TEST_F(SistemaVbaCalcular, OncePerBarSkipsAProcessedBar) {
  for (int unaVez : {1, 0}) {
    sistema.SetUnaVezPorBarra(unaVez);
    sistema.Calcular(0, 99, YRB_MODO_TOTAL);
    sistema.rangos.clear();
    for (YrbModoEx modo : {YRB_MODO_NORMAL, YRB_MODO_TIEMPOREAL}) sistema.Calcular(99, 99, modo);
    EXPECT_TRUE(sistema.rangos.empty()) << unaVez;
    EXPECT_EQ(sistema.GetTiempoRealIniciado(), unaVez == 1 ? FALSE : TRUE) << unaVez;
  }
}

// A provider shown in boxes resets the system and runs nothing, whatever the mode.
TEST_F(SistemaVbaCalcular, ASpecialRepresentationResetsAndRunsNothing) {
  sistema.Buy(AtMarket, 1, 0.0, "", &precios, 10);
  precios.SetTipoRepGraf(REP_RUPTURA_CAJAS);
  ASSERT_EQ(precios.IsSpecialCompresion(0), 1);
  for (YrbModoEx modo : {YRB_MODO_TOTAL, YRB_MODO_NORMAL, YRB_MODO_TIEMPOREAL}) sistema.Calcular(0, 99, modo);
  EXPECT_TRUE(sistema.rangos.empty());
  EXPECT_EQ(sistema.GetOrdenesPendientes().GetSize(), 0);
  EXPECT_FALSE(sistema.GetTiempoRealIniciado());
}

// An invalid system runs nothing.
TEST_F(SistemaVbaCalcular, AnInvalidSystemRunsNothing) {
  sistema.SetValida(0);
  sistema.Calcular(0, 99, YRB_MODO_TOTAL);
  EXPECT_TRUE(sistema.rangos.empty());
  EXPECT_EQ(sistema.GetLastBarProcess(), -1);
}

// Event 5 (in real time) is raised on the thread that asked for the calculation, once user code
// and the engine's work after it have answered, with the system as its data; outside real time
// it is not raised.
TEST_F(SistemaVbaCalcular, EventFiveIsRaisedOnTheCallingThreadAfterTheAnswer) {
  CPadrePrueba padre;
  sistema.SetParentObjectYrb(&padre);
  std::thread::id hiloUsuario;
  sistema.usuario = [&](long, long) { hiloUsuario = std::this_thread::get_id(); };
  sistema.Calcular(0, 99, YRB_MODO_TOTAL);
  EXPECT_TRUE(padre.eventos.empty());
  precios.AnadirCierres({11.0});
  size_t eventosDuranteRespuesta = 99;
  sistema.usuario = [&](long, long) {
    hiloUsuario = std::this_thread::get_id();
    eventosDuranteRespuesta = padre.eventos.size();
  };
  sistema.Calcular(100, 100, YRB_MODO_TIEMPOREAL);
  EXPECT_EQ(eventosDuranteRespuesta, 0u);
  ASSERT_EQ(padre.eventos.size(), 1u);
  EXPECT_EQ(padre.eventos[0].n, 5);
  EXPECT_EQ(padre.eventos[0].dato, static_cast<void*>(static_cast<CSistema*>(&sistema)));
  EXPECT_EQ(padre.eventos[0].hilo, std::this_thread::get_id());
  EXPECT_NE(hiloUsuario, std::this_thread::get_id());
  sistema.SetParentObjectYrb(nullptr);
}

// After user code, the engine's bar work runs over the input's last bar: outside real time an
// order user code placed on the bar before is executed there.
TEST_F(SistemaVbaCalcular, TheEnginesBarWorkFollowsUserCode) {
  sistema.usuario = [&](long, long) { sistema.Buy(AtMarket, 1, 0.0, "", &precios, 98); };
  sistema.Calcular(0, 99, YRB_MODO_TOTAL);
  EXPECT_EQ(sistema.GetTotalNegociosAbiertos(), 1);
  // A failing user calculation is followed by nothing.
  sistema.usuario = [&](long, long) {
    sistema.Buy(AtMarket, 1, 0.0, "", &precios, 98);
    sistema.SetValida(0);
  };
  sistema.Calcular(0, 99, YRB_MODO_TOTAL);
  EXPECT_EQ(sistema.GetTotalNegociosAbiertos(), 0);
  EXPECT_EQ(sistema.GetOrdenesPendientes().GetSize(), 1);
}

}  // namespace
