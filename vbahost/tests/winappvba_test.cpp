// The application class that hosts user code: the runtime created or not and the application's
// post-initialisation, the loop and idle passes offered to the component manager first (idle
// kinds by idle count, the wait after ten passes), the pending close after a loop of the runtime,
// the modeless counter, the pre-translation, the close question and the close at exit.
#include "vbahost/winappvba.h"

#include "base/exceptions.h"
#include "profile/registry.h"
#include "testsupport/app_folders.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "vbahost/tests/host_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::ConRuntime;
using orv::test::GuionRuntime;
using ::testing::ElementsAre;

class WinAppVbaTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
  }
  void TearDown() override {
    // The factory is process-wide and a test's script is a local already gone by now, so it is
    // taken out before pending messages run.
    SetFabricaRuntimeVba({});
    orv::PumpPendingMessages();
    MSG m;
    // A WM_QUIT left in the queue would end the next test's loop at once. The filter takes only
    // that message, and the body is empty because removing it is all the work.
    while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    AppFolders::TearDown();
  }
};

// A main window that tells the host about WM_ENABLE and records its close.
class Marco : public CWnd {
public:
  // Keeps a reference, so the application must be declared before the window and outlive it.
  explicit Marco(CWinAppVba& app) : app_(app) {}
  bool Crear() { return CreateEx(0, nullptr, "marco", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0); }
  void OnEnable(BOOL bEnable) override {
    CWnd::OnEnable(bEnable);
    // The only way the host hears of a change in the window's enabled state; the modal state test
    // depends on this call.
    app_.GetHost().OnHabilitarVentana(bEnable);
  }
  // Does not call the base class, so the window survives its close and the test destroys it. The
  // quit message is what ends Run, with code 0.
  void OnClose() override {
    registro.push_back("close");
    ::PostQuitMessage(0);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Lets a test run code from inside message dispatch, that is, with the main loop already on
    // the stack. Without a callback the message takes the normal route.
    if (message == WM_APP + 1 && alMensaje) {
      alMensaje();
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> registro;
  std::function<void()> alMensaje;

private:
  CWinAppVba& app_;
};

TEST_F(WinAppVbaTest, WithoutARuntimeTheProgramRunsWithoutUserCodeAsAPlainApplication) {
  CWinAppVba app;
  // Available is the starting value, before any runtime was tried; only after IniciarVba does the
  // state mean something.
  EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kVbaDisponible);
  // Having no runtime is not an error: the call succeeds and the state alone tells that there is
  // no user code.
  EXPECT_EQ(app.IniciarVba(nullptr, "Orvantis 2.0"), S_OK);
  EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kSinVba);
  EXPECT_EQ(app.GetHost().GetRuntime(), nullptr);
  app.MostrarIde();  // nothing to show
  EXPECT_TRUE(app.IniciarOle());
  BOOL puede = FALSE;
  // With no runtime to ask, nothing can refuse the close.
  app.GetHost().PuedeTerminar(&puede, nullptr);
  EXPECT_TRUE(puede);
  // The loop ends at WM_QUIT with its code.
  ::PostQuitMessage(5);
  EXPECT_EQ(app.Run(), 5);
}

TEST_F(WinAppVbaTest, CreationTellsTheRuntimeItsWindowNameAndLanguageThenRegistersTypesAndComponent) {
  GuionRuntime g;
  ConRuntime(g);
  CWinAppVba app;
  Marco marco(app);
  ASSERT_TRUE(marco.Crear());
  EXPECT_EQ(app.IniciarVba(&marco, "Orvantis 2.0"), S_OK);
  EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kVbaDisponible);
  // The order is part of the check: window, name and language come before the site, then the four
  // project types, and the component last, once the types are known.
  EXPECT_THAT(g.llamadas, ElementsAre("ventana", "nombre Orvantis 2.0", "idioma 1033", "sitio", "tipo", "tipo", "tipo",
                                      "tipo", "componente"));
  EXPECT_THAT(g.tipos, ElementsAre("1 thisSystem SysUserLib Halvarin Vba system project",
                                   "2 thisIndicator OscUserLib Halvarin Vba oscillator project",
                                   "3 thisStudy DrwUserLib Halvarin Vba painbar project",
                                   "4 thisTable TabUserLib Halvarin Vba Table project"));
  EXPECT_EQ(g.activos, 1) << "the component manager hears the host is active";
  EXPECT_EQ(app.GetHost().GetHwnd(), marco.GetSafeHwnd());
  // The host keys, under the current user.
  for (const char* clave : {"Software\\Kov\\Orvantis 2.0\\Vba\\Sistemas", "Software\\Kov\\Orvantis 2.0\\Vba\\Osciladores",
                            "Software\\Kov\\Orvantis 2.0\\Vba\\Painbars", "Software\\Kov\\Orvantis 2.0\\Vba\\MacroTablas"}) {
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, clave, 0, KEY_READ, &k), ERROR_SUCCESS) << clave;
    if (k) RegCloseKey(k);
  }
  app.MostrarIde();
  EXPECT_TRUE(g.visible);
  g.llamadas.clear();
  app.ExitInstance();
  // The registration is revoked while the runtime is still alive; the release comes last and must
  // leave no instance behind.
  EXPECT_THAT(g.llamadas, ElementsAre("revocar 77", "liberar"));
  EXPECT_EQ(g.vivos, 0);
  marco.DestroyWindow();
}

// One scripted failure of the creation: the result each step returns, or an exception instead.
struct CasoFallo {
  const char* nombre;
  HRESULT idioma, tipo, componente;
  bool lanza;
  bool caja;  // the post-initialisation shows the failure
};

class CreacionFallida : public WinAppVbaTest, public ::testing::WithParamInterface<CasoFallo> {};

TEST_P(CreacionFallida, LeavesTheProgramWithoutUserCodeAndTheRuntimeReleased) {
  const CasoFallo& c = GetParam();
  GuionRuntime g;
  g.falloIdioma = c.idioma;
  g.falloTipo = c.tipo;
  g.falloComponente = c.componente;
  g.lanza = c.lanza;
  ConRuntime(g);
  CWinAppVba app;
  // A failed creation is not passed on to the caller either: S_OK, with the state set to no user
  // code.
  EXPECT_EQ(app.IniciarVba(nullptr, "Orvantis 2.0"), S_OK);
  EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kSinVba);
  EXPECT_EQ(app.GetHost().GetRuntime(), nullptr);
  EXPECT_EQ(g.vivos, 0);
  // A rejected type or component is told to the user in one box; a failed language or an exception
  // stays silent.
  EXPECT_EQ(boxes_.Texts().size(), c.caja ? 1u : 0u);
  if (c.caja) {
    EXPECT_EQ(boxes_.History().back().request.caption, "Error");
  }
  // The component is the last step, so the runtime is complete when it fails and its release must
  // be the last thing it hears.
  if (c.componente != S_OK) {
    EXPECT_EQ(g.llamadas.back(), "liberar");
  }
}

// Each row breaks a single step and leaves the others at S_OK. The row's name becomes part of the
// test's name, where only letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Casos, CreacionFallida,
                         ::testing::Values(CasoFallo{"Idioma", E_FAIL, S_OK, S_OK, false, false},
                                           CasoFallo{"TipoRechazado", S_OK, E_ACCESSDENIED, S_OK, false, true},
                                           CasoFallo{"Componente", S_OK, S_OK, E_FAIL, false, true},
                                           CasoFallo{"Excepcion", S_OK, S_OK, S_OK, true, false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- idle ---------------------------------------------------------------------------------------

struct CasoIdle {
  LONG cuenta;
  // The kinds for which the scripted manager answers that it wants more idle time.
  std::vector<int> quiereMas;
  std::vector<int> tipos;  // the kinds the component manager is given, in order
  BOOL mas;
};

class IdlePorCuenta : public WinAppVbaTest, public ::testing::WithParamInterface<CasoIdle> {};

TEST_P(IdlePorCuenta, RunsTheKindsOfTheCountAndStopsAtTheFirstThatWantsMore) {
  const CasoIdle& c = GetParam();
  GuionRuntime g;
  g.idleQuiereMas = c.quiereMas;
  ConRuntime(g);
  CWinAppVba app;
  app.IniciarVba(nullptr, "Orvantis 2.0");
  ASSERT_EQ(app.m_nEstadoVba, CWinAppVba::kVbaDisponible);
  // Drops whatever idle passes came with the creation, so that only those of the call below are
  // compared.
  g.idles.clear();
  // Count 0 of the window layer asks for more (it updates the command interface): only the
  // manager's answer matters from 1 on.
  const BOOL mas = app.OnIdle(c.cuenta);
  EXPECT_EQ(g.idles, c.tipos);
  // The expected answer of the rows with count 0 or -1 is therefore never compared; for them only
  // the list of kinds counts.
  if (c.cuenta > 0) {
    EXPECT_EQ(mas, c.mas);
  }
}

// Count 0 gives the periodic kind alone, 1 priority and then non-periodic, and from 2 on all three
// in turn; a negative count gives none. With count 3 and priority wanting more, periodic runs,
// priority stops the pass, non-periodic is not reached and the answer is TRUE.
INSTANTIATE_TEST_SUITE_P(
    Tabla, IdlePorCuenta,
    ::testing::Values(CasoIdle{0, {}, {kIdlePeriodico}, TRUE}, CasoIdle{1, {}, {kIdlePrioritario, kIdleNoPeriodico}, FALSE},
                      CasoIdle{2, {}, {kIdlePeriodico, kIdlePrioritario, kIdleNoPeriodico}, FALSE},
                      CasoIdle{2, {kIdlePeriodico}, {kIdlePeriodico}, TRUE},
                      CasoIdle{3, {kIdlePrioritario}, {kIdlePeriodico, kIdlePrioritario}, TRUE},
                      CasoIdle{1, {kIdlePrioritario}, {kIdlePrioritario}, TRUE},
                      CasoIdle{5, {kIdleNoPeriodico}, {kIdlePeriodico, kIdlePrioritario, kIdleNoPeriodico}, TRUE},
                      CasoIdle{-1, {}, {}, FALSE}));

TEST_F(WinAppVbaTest, WithoutAManagerIdleIsTheWindowLayersAlone) {
  CWinAppVba app;
  // The window layer wants a second pass after count 0 and nothing more from count 1.
  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_FALSE(app.OnIdle(1));
}

TEST_F(WinAppVbaTest, WhileTheManagerWantsIdleTimeTheLoopGoesOnPastTheTenthPassThenWaits) {
  GuionRuntime g;
  g.idleQuiereMas = {kIdlePeriodico, kIdlePrioritario, kIdleNoPeriodico};
  int pasadas = 0;
  // The loop is ended by the manager after fourteen idle passes.
  g.alContinuar = [&](int razon, BOOL* p) {
    EXPECT_EQ(razon, 1);
    // Without this the loop would never end, since the manager wants more after every pass.
    // Fourteen is past the tenth pass, where a loop that no longer had idle work would wait.
    if (g.idles.size() >= 14) *p = FALSE;
    ++pasadas;
  };
  ConRuntime(g);
  CWinAppVba app;
  app.IniciarVba(nullptr, "Orvantis 2.0");
  g.idles.clear();
  BOOL continuar = TRUE;
  // The loop ends through the caller's flag, which the manager lowered, and not through a WM_QUIT.
  EXPECT_FALSE(app.BucleMensajes(&continuar, 1));
  EXPECT_FALSE(continuar);
  // Each pass stopped at its first kind (every kind wanted more): periodic, then priority at count
  // 1, then periodic again, in one series without a wait for input.
  std::vector<int> esperadas(14, kIdlePeriodico);
  // Count 1 is the only one that starts with the priority kind. A second one further on would mean
  // that the count had gone back to 0 and a new series had begun.
  esperadas[1] = kIdlePrioritario;
  EXPECT_EQ(g.idles, esperadas);
  EXPECT_EQ(g.antesDeEsperar, 0);
  // Depth and main loop mark must be back at 0 after the loop; a depth left over would make a
  // later refusal look as if it came from an inner loop.
  EXPECT_EQ(app.GetHost().GetProfundidadBucle(), 0);
  EXPECT_EQ(app.GetHost().GetMarcaBuclePrincipal(), 0);
}

// ---- loops and the pending close ---------------------------------------------------------------

TEST_F(WinAppVbaTest, ACloseRefusedInsideALoopOfTheRuntimeIsMadeAgainWhenThatLoopEnds) {
  GuionRuntime g;
  g.puedeTerminar = FALSE;
  ConRuntime(g);
  CWinAppVba app;
  Marco marco(app);
  ASSERT_TRUE(marco.Crear());
  app.IniciarVba(&marco, "Orvantis 2.0");
  ASSERT_EQ(app.m_nEstadoVba, CWinAppVba::kVbaDisponible);

  int vueltasInternas = 0;
  g.alContinuar = [&](int razon, BOOL* p) {
    // The callback is asked by both loops. Reason 0 is the runtime's own loop, and the main loop's
    // questions are left alone so that it keeps running.
    if (razon != 0) return;
    // The first turn of the inner loop asks for the close, the second ends that loop.
    if (vueltasInternas++ == 0) {
      // The program is asked to close while the runtime runs a loop of its own.
      BOOL puede = TRUE;
      app.GetHost().PuedeTerminar(&puede, nullptr);
      marco.registro.push_back(puede ? "puede" : "no puede");
      // The refusal is remembered as the window to close later, because it came at depth 2 and not
      // at the main loop's level.
      EXPECT_EQ(app.GetHost().GetVentanaCierrePendiente(), marco.GetSafeHwnd());
      return;
    }
    marco.registro.push_back("fin del bucle del runtime");
    *p = FALSE;
  };
  marco.alMensaje = [&] {
    // Only the main loop is running when the message arrives; the call below adds the second
    // level.
    EXPECT_EQ(app.GetHost().GetProfundidadBucle(), 1);
    BOOL continuar = TRUE;
    // Entered through the site, as the runtime does when it needs a loop of its own.
    g.sitio->BucleMensajes(&continuar);
    EXPECT_FALSE(continuar);
    marco.registro.push_back("vuelta al bucle principal");
  };
  // Posted before Run, so that the main loop is the one that dispatches it.
  marco.PostMessage(WM_APP + 1, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  // The close comes last: it must not reach the window while the handler that opened the inner
  // loop is still on the stack.
  EXPECT_THAT(marco.registro,
              ElementsAre("no puede", "fin del bucle del runtime", "vuelta al bucle principal", "close"));
  EXPECT_EQ(app.GetHost().GetVentanaCierrePendiente(), nullptr);
  marco.DestroyWindow();
}

TEST_F(WinAppVbaTest, ARefusalAtTheMainLoopsLevelKeepsTheProgramOpenForGood) {
  for (HRESULT fallo : {S_OK, E_FAIL}) {
    GuionRuntime g;
    // In the second round the answer says yes but the call fails, which shows that the answer is
    // not used when the question failed.
    g.puedeTerminar = fallo == S_OK ? FALSE : TRUE;  // a failed question is a refusal
    g.falloTerminar = fallo;
    ConRuntime(g);
    CWinAppVba app;
    Marco marco(app);
    ASSERT_TRUE(marco.Crear());
    app.IniciarVba(&marco, "Orvantis 2.0");
    BOOL puede = TRUE;
    app.GetHost().PuedeTerminar(&puede, nullptr);
    EXPECT_FALSE(puede);
    // No inner loop is running, so there is no loop end to wait for and nothing stays pending.
    EXPECT_EQ(app.GetHost().GetVentanaCierrePendiente(), nullptr);
    g.puedeTerminar = TRUE;
    g.falloTerminar = S_OK;
    // The refusal is not kept: the runtime is asked again each time, and this time it agrees.
    app.GetHost().PuedeTerminar(&puede, nullptr);
    EXPECT_TRUE(puede);
    marco.DestroyWindow();
  }
}

// ---- modeless and modal state -------------------------------------------------------------------

TEST_F(WinAppVbaTest, TwoDisablesAndOneEnableLeaveTheMainWindowDisabledAndOnlyOtherCodeReachesTheManager) {
  GuionRuntime g;
  ConRuntime(g);
  CWinAppVba app;
  Marco marco(app);
  ASSERT_TRUE(marco.Crear());
  app.IniciarVba(&marco, "Orvantis 2.0");
  ASSERT_NE(g.sitio, nullptr);

  // The host counts: two disables give 2, one enable leaves 1 and the window stays disabled until
  // the count is back at 0.
  g.sitio->DeshabilitarModeless();
  g.sitio->DeshabilitarModeless();
  g.sitio->HabilitarModeless();
  EXPECT_FALSE(marco.IsWindowEnabled());
  EXPECT_EQ(app.GetHost().GetContadorModeless(), 1);
  g.sitio->HabilitarModeless();
  EXPECT_TRUE(marco.IsWindowEnabled());
  // The counter stops at 0. Were it to go to -1, the next disable would bring it to 0 and leave
  // the window enabled.
  g.sitio->HabilitarModeless();  // one too many changes nothing
  EXPECT_EQ(app.GetHost().GetContadorModeless(), 0);
  EXPECT_TRUE(g.modales.empty()) << "the host's own enabling is not a modal state";

  // Any other code that disables the window puts the runtime in a modal state.
  marco.EnableWindow(FALSE);
  marco.EnableWindow(TRUE);
  // EnableWindow sends WM_ENABLE, Marco passes it on to the host, and the runtime enters the modal
  // state on the disable and leaves it on the enable.
  EXPECT_THAT(g.modales, ElementsAre(TRUE, FALSE));
  marco.DestroyWindow();
}

// ---- pre-translation and activation -------------------------------------------------------------

TEST_F(WinAppVbaTest, TheManagerSeesEveryMessageFirstAndDirectDispatchLastsUntilTheFrameIsActivated) {
  GuionRuntime g;
  ConRuntime(g);
  CWinAppVba app;
  Marco marco(app);
  ASSERT_TRUE(marco.Crear());
  app.IniciarVba(&marco, "Orvantis 2.0");
  int recibidos = 0;
  marco.alMensaje = [&] { ++recibidos; };
  // Filled in by hand and never posted, so the callback runs only if the pre-translation itself
  // dispatches the message.
  MSG m{};
  m.hwnd = marco.GetSafeHwnd();
  m.message = WM_APP + 1;

  g.tomaMensajes = TRUE;
  // TRUE means the message is dealt with: the manager took it and the window must not see it.
  EXPECT_TRUE(app.PreTranslateMessage(&m));
  EXPECT_EQ(recibidos, 0);

  g.tomaMensajes = FALSE;
  // Neither the manager nor the host wants it, so FALSE leaves the dispatch to the loop.
  EXPECT_FALSE(app.PreTranslateMessage(&m));
  g.sitio->UsarDespachoDirecto();
  // TRUE again, this time because the host has dispatched it; with FALSE the loop would deliver it
  // a second time.
  EXPECT_TRUE(app.PreTranslateMessage(&m));
  EXPECT_EQ(recibidos, 1) << "the host dispatched it itself";

  const int antes = g.activos;
  // Losing the activation tells the manager nothing; only gaining it adds one active notice.
  app.GetHost().OnActivarApp(WA_INACTIVE);
  EXPECT_EQ(g.activos, antes);
  EXPECT_TRUE(app.GetHost().GetPreTraduccion());
  app.GetHost().OnActivarApp(WA_ACTIVE);
  EXPECT_EQ(g.activos, antes + 1);
  marco.DestroyWindow();
}

}  // namespace
