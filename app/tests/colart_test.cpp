// The queue of the data server's notifications held back while the program is busy.
#include "app/colart.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Par = std::pair<UINT, LPARAM>;

class ColaRT : public ::testing::Test {
protected:
  CColaRT cola{[this](UINT c, LPARAM v) { Llamada(c, v); }, [this] { return ocupado; },
               [this](bool arrancar) { temporizador.push_back(arrancar); }};
  bool ocupado = false;
  std::vector<Par> llamadas;
  std::vector<bool> temporizador;  // true: started, false: stopped
  std::function<void(UINT, LPARAM)> alLlamar;

  void Llamada(UINT c, LPARAM v) {
    llamadas.emplace_back(c, v);
    if (alLlamar) alLlamar(c, v);
  }
};

TEST_F(ColaRT, IdleANotificationIsHandledAtOnceWithoutATimer) {
  EXPECT_EQ(cola.Notificar(0, 7), 0);
  EXPECT_EQ(llamadas, (std::vector<Par>{{0, 7}}));
  EXPECT_TRUE(temporizador.empty());
  EXPECT_TRUE(cola.Pendientes().empty());
}

TEST_F(ColaRT, WhileBusyNotificationsWaitAndOneTickHandlesThemAllInOrderOnceBusyClears) {
  ocupado = true;
  cola.Notificar(0, 1);
  cola.Notificar(10, 0);
  cola.Notificar(60, 0);   // the client's own reload codes wait in the same queue
  cola.Notificar(999, 0);  // an unknown code keeps its place too
  EXPECT_TRUE(llamadas.empty());
  EXPECT_EQ(temporizador, (std::vector<bool>{true}));  // started once: the others would put its tick off

  // Still busy at the tick: the first record stays first and the timer starts again.
  cola.Vaciar();
  EXPECT_TRUE(llamadas.empty());
  EXPECT_EQ(cola.Pendientes().size(), 4u);
  EXPECT_EQ(cola.Pendientes().front().valor, 1);
  EXPECT_EQ(temporizador.back(), true);

  // Busy clears; a notification that arrives before the tick waits behind the others.
  ocupado = false;
  cola.Notificar(0, 2);
  EXPECT_TRUE(llamadas.empty());
  temporizador.clear();
  cola.Vaciar();
  EXPECT_EQ(llamadas, (std::vector<Par>{{0, 1}, {10, 0}, {60, 0}, {999, 0}, {0, 2}}));
  EXPECT_TRUE(cola.Pendientes().empty());
  EXPECT_EQ(temporizador, (std::vector<bool>{false}));  // stopped at the tick, not started again
}

TEST_F(ColaRT, ANotificationNestedInACallOfTheDrainIsHandledAtOnceOrKeptWhenBusy) {
  ocupado = true;
  cola.Notificar(0, 1);
  cola.Notificar(0, 2);
  ocupado = false;
  // The first call opens a nested loop in which another notification arrives.
  alLlamar = [&](UINT, LPARAM v) {
    if (v == 1) {
      alLlamar = nullptr;
      cola.Notificar(0, 3);
    }
  };
  cola.Vaciar();
  EXPECT_EQ(llamadas, (std::vector<Par>{{0, 1}, {0, 3}, {0, 2}}));

  // The same, but the call leaves the program busy (a user-code thread's waiting dialog): the
  // nested notification is kept behind, not lost, and the drain stops.
  llamadas.clear();
  ocupado = true;
  cola.Notificar(0, 4);
  cola.Notificar(0, 5);
  ocupado = false;
  alLlamar = [&](UINT, LPARAM v) {
    if (v == 4) {
      alLlamar = nullptr;
      ocupado = true;
      cola.Notificar(0, 6);
    }
  };
  cola.Vaciar();
  EXPECT_EQ(llamadas, (std::vector<Par>{{0, 4}}));
  ASSERT_EQ(cola.Pendientes().size(), 2u);
  ocupado = false;
  cola.Vaciar();
  EXPECT_EQ(llamadas, (std::vector<Par>{{0, 4}, {0, 5}, {0, 6}}));
}

}  // namespace
