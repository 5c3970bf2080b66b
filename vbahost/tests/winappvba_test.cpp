// The application class that hosts user code: the host created or not, messages and idle passes
// offered to it first, the wait between its idle passes, and its close at exit.
#include "vbahost/winappvba.h"

#include "base/exceptions.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// What the fake host saw and how it answers.
struct Registro {
  HRESULT resultado = S_OK;
  bool lanza = false;
  bool tomaMensajes = false;
  int pasadasConIdle = 0;  // idle passes for which it still wants more
  std::vector<UINT> mensajes;
  std::vector<LONG> pasadas;
  CString nombre;
  DWORD idioma = 0;
  int cerrado = 0;
  int ide = 0;
  bool quitarAlTerminar = false;  // posts WM_QUIT when it wants no more idle time
};

class HostFalso : public CHostVba {
public:
  explicit HostFalso(Registro& r) : r_(r) {}
  HRESULT Iniciar(CWnd*, const CString& nombre, DWORD idioma) override {
    if (r_.lanza) throw std::runtime_error("sin motor");
    r_.nombre = nombre;
    r_.idioma = idioma;
    return r_.resultado;
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    r_.mensajes.push_back(pMsg->message);
    return r_.tomaMensajes;
  }
  BOOL OnIdle(LONG lCount) override {
    r_.pasadas.push_back(lCount);
    const bool quiere = static_cast<int>(r_.pasadas.size()) <= r_.pasadasConIdle;
    if (!quiere && r_.quitarAlTerminar) ::PostQuitMessage(0);
    return quiere;
  }
  void Activar() override {}
  void PuedeCerrar(BOOL* p) override { *p = TRUE; }
  void MostrarIde() override { ++r_.ide; }
  void Cerrar() override { ++r_.cerrado; }

private:
  Registro& r_;
};

class WinAppVbaTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(orv::EnsureQtApp()); }
  void TearDown() override {
    SetFabricaHostVba({});
    orv::PumpPendingMessages();
  }
  void ConHost(Registro& r) {
    SetFabricaHostVba([&r] { return std::make_unique<HostFalso>(r); });
  }
};

TEST_F(WinAppVbaTest, WithoutAHostTheProgramRunsWithoutUserCode) {
  CWinAppVba app;
  EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kVbaDisponible);
  EXPECT_EQ(app.IniciarVba(nullptr, "Orvantis 2.0"), S_OK);
  EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kSinVba);
  EXPECT_EQ(app.GetHostVba(), nullptr);
  app.MostrarIde();  // nothing to show
  EXPECT_TRUE(app.IniciarOle());
}

TEST_F(WinAppVbaTest, AHostThatFailsOrThrowsLeavesTheProgramWithoutUserCode) {
  for (bool lanza : {false, true}) {
    Registro r;
    r.resultado = E_FAIL;
    r.lanza = lanza;
    ConHost(r);
    CWinAppVba app;
    EXPECT_EQ(app.IniciarVba(nullptr, "Orvantis 2.0"), S_OK);
    EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kSinVba) << lanza;
    EXPECT_EQ(app.GetHostVba(), nullptr);
  }
}

TEST_F(WinAppVbaTest, AHostSeesEveryMessageAndIdlePassFirstAndClosesAtExit) {
  Registro r;
  r.tomaMensajes = true;
  ConHost(r);
  {
    CWinAppVba app;
    app.IniciarVba(nullptr, "Orvantis 2.0");
    EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kVbaDisponible);
    EXPECT_EQ(r.nombre, "Orvantis 2.0");
    EXPECT_EQ(r.idioma, 1033u);
    app.MostrarIde();
    EXPECT_EQ(r.ide, 1);

    // A message the host takes goes no further.
    CWnd ventana;
    ASSERT_TRUE(ventana.CreateEx(0, nullptr, "v", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, 0));
    MSG m{};
    m.hwnd = ventana.GetSafeHwnd();
    m.message = WM_KEYDOWN;
    EXPECT_TRUE(app.PreTranslateMessage(&m));
    EXPECT_EQ(r.mensajes, std::vector<UINT>{WM_KEYDOWN});
    ventana.DestroyWindow();

    // The run ends at WM_QUIT; the idle passes came to the host first.
    r.tomaMensajes = false;
    ::PostQuitMessage(3);
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(r.cerrado, 1) << "the host closes at exit";
  }
  EXPECT_EQ(r.cerrado, 1);
}

TEST_F(WinAppVbaTest, WhileTheHostWantsIdleTimeTheLoopKeepsGivingItPassesPastTheApplicationsOwn) {
  Registro r;
  r.pasadasConIdle = 14;  // wants idle time for fourteen passes, then ends the run
  r.quitarAlTerminar = true;
  ConHost(r);
  CWinAppVba app;
  app.IniciarVba(nullptr, "Orvantis 2.0");
  EXPECT_EQ(app.Run(), 0);
  // One series of passes without a message in between: 0, 1, 2, ... past the tenth, where the loop
  // waits for input between the host's passes, until the host had enough.
  std::vector<LONG> esperadas(15);
  for (LONG i = 0; i < 15; ++i) esperadas[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(r.pasadas, esperadas);
}

}  // namespace
