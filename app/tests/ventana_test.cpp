// The workstation window: its bars after creation, its timers, full-screen mode, the close, the
// message table, the services the other windows call and the advertising bar.
#include "entorno_app.h"

#include "app/barras.h"
#include "app/publicidad.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "base/memhandle.h"
#include "positionsdialog/dlgposiciones.h"
#include "toolbarext/customspin.h"
#include "toolbarext/wndpublicidad.h"
#include "ui/controls/commctrl.h"
#include "ui/docview/doc.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"
#include "ui/toolbarkit/tbframe.h"
#include "ui/toolbarkit/usertools.h"
#include "ui/toolbarkit/workspace.h"
#include "vbaeditor/commandbars.h"
#include "vbahost/threadbase.h"
#include "vbahost/tiposvba.h"
#include "vbahost/winappvba.h"
#include "yrbcore/objectyrb.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

namespace orv::test {
namespace {

namespace barras = orv::app::barras;
using namespace orv::app::perfil;
using ::testing::ElementsAre;

// A real-time object standing for the data-server client: connected or not, asking for
// advertising or not.
class ClienteFalso : public CObjectYrb {
public:
  // The fields start as a connected client that asks for no advertising. The overrides read them
  // on each call, so a test changes the client's answer by assigning a field, even after the bar
  // holds the pointer.
  int publicidad = 0;
  int conectado = 1;
  int GetPublicidad() override { return publicidad; }
  int GetConectado() override { return conectado; }
};

// A plain child window of the frame: it records the shut-down notice (0x601 with 0, 0) and lets a
// test look at the program at that moment.
class Hija : public CWnd {
public:
  // Runs inside the window procedure, so the test looks at the program while the frame is still in
  // the middle of its close. It may stay empty.
  std::function<void()> alAvisoCierre;
  int avisos = 0;

  // The window is created without WS_VISIBLE, so it exists as a child but does not show. Tests
  // that make several children give them different ids.
  BOOL Crear(CWnd* padre, UINT id = 4321) {
    return Create(nullptr, "hija", WS_CHILD, CRect(0, 0, 10, 10), padre, id);
  }

protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // The pair 0, 0 is what tells the shut-down notice apart: the same message also carries
    // connection states, such as 12 for an accepted login. The message goes on to CWnd in either
    // case.
    if (m == WM_ORV_ESTADO_CONEXION && w == 0 && l == 0) {
      ++avisos;
      if (alAvisoCierre) alAvisoCierre();
    }
    return CWnd::WindowProc(m, w, l);
  }
};

// A block of the memory-handle table holding a text with its terminator.
HGLOBAL Bloque(const std::string& texto) {
  // One byte more than the text is taken for the terminator: "abc" needs 4. A moveable block
  // yields a handle, not an address, so it must be locked before it is written. The caller owns
  // the block until a receiver takes it over.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, texto.size() + 1);
  auto* p = static_cast<char*>(GlobalLock(h));
  std::copy(texto.begin(), texto.end(), p);
  p[texto.size()] = '\0';
  // The block leaves unlocked, since whoever receives the handle does its own locking.
  GlobalUnlock(h);
  return h;
}

// Keeps the order of the row, so a test can check which bar lies left of which. The cast makes the
// ids comparable with the unsigned bar constants.
std::vector<UINT> Ids(const std::vector<CControlBar*>& fila) {
  std::vector<UINT> ids;
  for (CControlBar* b : fila) ids.push_back(static_cast<UINT>(b->GetDlgCtrlID()));
  return ids;
}

// Every row of a dock side, by control id, hidden bars included.
std::vector<std::vector<UINT>> Filas(CMainFrame* marco, UINT lado) {
  // The outer order is the order of the rows in the dock and the inner one the order of the bars
  // in a row; the position tests depend on both.
  std::vector<std::vector<UINT>> filas;
  for (const auto& fila : marco->GetDockRows(lado)) filas.push_back(Ids(fila));
  return filas;
}

// Fixture for the tests that need a running frame. Its helpers look a bar up by control id at the
// moment of the call and keep no pointers between calls.
class Ventana : public Marco {
protected:
  // The advertising page is a local one: tests reach no network.
  void SetUp() override {
    // A failed ASSERT in the base leaves just that function, so the failure is asked for here
    // before going on with a half-made environment.
    Marco::SetUp();
    if (HasFatalFailure()) return;
    const std::string pagina = Dir("Temp/publicidad.html");
    WriteFile(pagina, "<html><body>Publicidad</body></html>");
    CWndPublicidad::SetPaginaPublicidad(("file://" + pagina).c_str());
  }
  // An empty chart template opened as a document: its window becomes the active one.
  CMDIChildWnd* AbrirDocumento(const std::string& nombre = "Vacia") {
    // An empty file is enough for a template to open. The name makes the path, so a test that
    // opens two documents in turn passes two names. Messages are pumped before the active child is
    // read, so that its activation has been handled.
    const std::string ruta = Dir("Documentos/Plantillas/" + nombre + ".lpl");
    WriteFile(ruta, "");
    if (!app_.OpenDocumentFile(ruta.c_str())) return nullptr;
    orv::PumpPendingMessages();
    return marco_->MDIGetActive();
  }
  CControlBar* Barra(UINT id) { return marco_->GetControlBar(id); }
  // A bar that does not exist or has no window counts as hidden, so callers can ask for an id
  // without checking it first. A bar inside a hidden parent also reads as hidden, as
  // IsWindowVisible looks at the parents too.
  bool Visible(UINT id) {
    CControlBar* b = Barra(id);
    return b && b->GetSafeHwnd() && b->IsWindowVisible();
  }
  // The idle time after messages: delayed bar changes take effect.
  void Reposo() {
    orv::PumpPendingMessages();
    // Pumping delivers what is queued but does not bring the idle pass, so its message is sent by
    // hand. TRUE is the value MFC's own idle pass sends; it lets commands without a handler be
    // disabled.
    marco_->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  }
  CString TextoPanel(int i) {
    CString t;
    marco_->GetStatusBar().GetPaneText(i, t);
    return t;
  }
};

// ---- the bars -----------------------------------------------------------------------------------

TEST_F(Ventana, AfterCreationTheBarsLieInTheirRowsAndOnlyMenuPrincipalPunterosAndStatusShow) {
  // On top: the menu bar, then "Punteros" left of "Principal" in one row; the hidden bars keep
  // their rows below.
  const auto arriba = Filas(marco_, AFX_IDW_DOCKBAR_TOP);
  // A fatal check, because the next lines index rows 0 and 1.
  ASSERT_GE(arriba.size(), 2u);
  EXPECT_THAT(arriba[0], ElementsAre(barras::IDW_MENU_PRINCIPAL));
  EXPECT_THAT(arriba[1], ElementsAre(barras::IDW_BARRA_PUNTEROS, barras::IDW_BARRA_PRINCIPAL));
  // The remaining rows are flattened and compared without order: which hidden bars share a row is
  // left open, but a missing or additional bar still fails.
  std::vector<UINT> resto;
  for (std::size_t i = 2; i < arriba.size(); ++i) resto.insert(resto.end(), arriba[i].begin(), arriba[i].end());
  EXPECT_THAT(resto, ::testing::UnorderedElementsAre(barras::IDW_BARRA_VBA, barras::IDW_BARRA_COMANDOS_DIBUJAR,
                                                      barras::IDW_BARRA_HERRAMIENTAS, barras::IDW_BARRA_DIBUJAR));
  // At the bottom: "Diseño visual" left of "Alinear", and the object manager bar.
  const auto abajo = Filas(marco_, AFX_IDW_DOCKBAR_BOTTOM);
  bool disenoAntesDeAlinear = false;
  bool objetos = false;
  // Both bars must be found in the same row before their positions are compared. In a row of X,
  // "Diseño visual", "Alinear" the positions are 1 and 2, so the test holds; with the bars in two
  // rows one search ends at the row's end and it does not.
  for (const auto& fila : abajo) {
    auto d = std::find(fila.begin(), fila.end(), barras::IDW_BARRA_DISENO_VISUAL);
    auto a = std::find(fila.begin(), fila.end(), barras::IDW_BARRA_ALINEAR);
    if (d != fila.end() && a != fila.end() && d < a) disenoAntesDeAlinear = true;
    if (std::find(fila.begin(), fila.end(), 59436u) != fila.end()) objetos = true;
  }
  EXPECT_TRUE(disenoAntesDeAlinear);
  EXPECT_TRUE(objetos);
  // The drop-down bars are not docked; "Dibujar Herramientas" is, on top.
  for (const auto& d : barras::kDesplegablesDibujar) {
    CControlBar* b = Barra(d.idBarra);
    ASSERT_NE(b, nullptr) << d.idBarra;
    // GetDockSide gives 0 for a bar that is in no dock, which is the expected answer for the
    // drop-down bars other than "Dibujar Herramientas".
    EXPECT_EQ(marco_->GetDockSide(b), d.idBarra == barras::IDW_BARRA_HERRAMIENTAS ? AFX_IDW_DOCKBAR_TOP : 0u)
        << d.idBarra;
  }

  for (UINT visible : {barras::IDW_MENU_PRINCIPAL, barras::IDW_BARRA_PRINCIPAL, barras::IDW_BARRA_PUNTEROS, 59393u})
    EXPECT_TRUE(Visible(visible)) << visible;
  for (UINT oculta : {barras::IDW_BARRA_DISENO_VISUAL, barras::IDW_BARRA_ALINEAR, barras::IDW_BARRA_DIBUJAR,
                      barras::IDW_BARRA_COMANDOS_DIBUJAR, barras::IDW_BARRA_HERRAMIENTAS, barras::IDW_BARRA_VBA,
                      59436u})
    EXPECT_FALSE(Visible(oculta)) << oculta;
  EXPECT_FALSE(marco_->GetBarraPublicidad().EsVisible());
  ASSERT_NE(marco_->GetBarraPublicidad().GetVentana(), nullptr);
  EXPECT_FALSE(marco_->GetBarraPublicidad().GetVentana()->GetAutoShow());

  // The nine bars give tool tips and fly-by help; "Comandos Dibujar" is never offered in the lists.
  for (UINT id : {barras::IDW_MENU_PRINCIPAL, barras::IDW_BARRA_PRINCIPAL, barras::IDW_BARRA_PUNTEROS,
                  barras::IDW_BARRA_ALINEAR, barras::IDW_BARRA_DISENO_VISUAL, barras::IDW_BARRA_DIBUJAR,
                  barras::IDW_BARRA_COMANDOS_DIBUJAR, barras::IDW_BARRA_HERRAMIENTAS, barras::IDW_BARRA_VBA}) {
    CControlBar* b = Barra(id);
    ASSERT_NE(b, nullptr) << id;
    // The mask drops the other style bits, and comparing with both flags requires the two
    // together; a plain non-zero test would accept one alone.
    EXPECT_EQ(b->GetBarStyle() & (CBRS_TOOLTIPS | CBRS_FLYBY), static_cast<DWORD>(CBRS_TOOLTIPS | CBRS_FLYBY)) << id;
  }
  EXPECT_FALSE(marco_->GetToolbarByID(barras::IDW_BARRA_COMANDOS_DIBUJAR)->AllowShowOnList());
  EXPECT_TRUE(marco_->GetToolbarByID(barras::IDW_BARRA_PRINCIPAL)->AllowShowOnList());

  // The status bar: the message pane, the three indicators and the data-server connection.
  CStatusBar& estado = marco_->GetStatusBar();
  // Five panes: the message pane at index 0, the indicators at 1 to 3 and the connection at 4. It
  // is fatal because the ids are read by index next.
  ASSERT_EQ(estado.GetCount(), 5);
  EXPECT_EQ(estado.GetItemID(4), static_cast<UINT>(ID_INDICATOR_CONEXION));
  EXPECT_EQ(estado.GetItemID(1), static_cast<UINT>(ID_INDICATOR_CAPS));
  EXPECT_EQ(estado.GetItemID(2), static_cast<UINT>(ID_INDICATOR_NUM));
  EXPECT_EQ(estado.GetItemID(3), static_cast<UINT>(ID_INDICATOR_SCRL));
  CString texto;
  marco_->GetMenuBarPrincipal().GetWindowText(texto);
  EXPECT_EQ(texto, "Menu Principal");

  // User tool bars take the ids 59492-59501; the Window menu ends with the windows dialog.
  EXPECT_TRUE(marco_->IsUserToolBarId(barras::IDW_BARRA_USUARIO_PRIMERA));
  EXPECT_TRUE(marco_->IsUserToolBarId(barras::IDW_BARRA_USUARIO_ULTIMA));
  // The neighbours just outside, 59491 and 59502, are refused while both ends are accepted, so the
  // range is inclusive at both sides.
  EXPECT_FALSE(marco_->IsUserToolBarId(barras::IDW_BARRA_USUARIO_PRIMERA - 1));
  EXPECT_FALSE(marco_->IsUserToolBarId(barras::IDW_BARRA_USUARIO_ULTIMA + 1));
  EXPECT_EQ(marco_->GetWindowsDialogCommand(), static_cast<UINT>(ID_VENTANAS));
}

// The timer's message is sent directly, so the test does not wait for real time. The same tick
// must bring the menu bar back in the normal state and leave it hidden in full screen; otherwise
// the menu would reappear over the full-screen document.
TEST_F(Ventana, TheTitleTimerBringsAHiddenMenuBarBackOutsideFullScreen) {
  marco_->ShowControlBar(&marco_->GetMenuBarPrincipal(), FALSE, FALSE);
  marco_->SendMessage(WM_TIMER, CMainFrame::kTimerTitulo, 0);
  EXPECT_TRUE(Visible(barras::IDW_MENU_PRINCIPAL));

  ASSERT_NE(AbrirDocumento(), nullptr);
  // Full screen needs a document window, which is why one is opened first; without one the call
  // returns FALSE.
  ASSERT_TRUE(marco_->PantallaCompleta());
  marco_->SendMessage(WM_TIMER, CMainFrame::kTimerTitulo, 0);
  EXPECT_FALSE(Visible(barras::IDW_MENU_PRINCIPAL));
  // The frame is brought back to its normal state before the fixture closes the program.
  marco_->SalirPantallaCompleta();
}

// Runs the four combinations of connected and asking for advertising through one tick of the
// timer, starting each by switching the automatic showing off and asking the bar to hide.
TEST_F(Ventana, TheAdvertisingTimerShowsTheBarOnlyWhenTheClientIsNotConnected) {
  CBarraPublicidad& barra = marco_->GetBarraPublicidad();
  CObjectYrb* original = barra.GetCliente();
  ClienteFalso cliente;
  barra.SetCliente(&cliente);
  // Not connected, the bar shows; its automatic showing stays on only while the client asks for
  // advertising.
  for (int conectado : {1, 0}) {
    for (int publicidad : {0, 1}) {
      cliente.conectado = conectado;
      cliente.publicidad = publicidad;
      // The automatic showing is switched off before the bar is asked to hide, so that what it
      // reads after the tick comes from this combination and not from the one before.
      barra.SetAutoShow(FALSE);
      barra.Mostrar(FALSE);
      Reposo();
      marco_->SendMessage(WM_TIMER, CMainFrame::kTimerPublicidad, 0);
      Reposo();
      // Connected and not asking, the bar stays hidden. Connected and asking, it shows although
      // the timer has no reason to show it, because Mostrar(FALSE) above already gives way to the
      // client's wish. Not connected, the tick shows it in both cases.
      EXPECT_EQ(barra.EsVisible() != FALSE, !conectado || publicidad) << conectado << publicidad;
      // The automatic showing is on in one combination of the four, not connected and asking;
      // connected and asking shows the bar but leaves this off.
      EXPECT_EQ(barra.GetVentana()->GetAutoShow() != FALSE, !conectado && publicidad) << conectado << publicidad;
    }
  }
  barra.Mostrar(FALSE);
  // The bar holds a pointer to a client on this function's stack, so the original goes back before
  // that object is destroyed.
  barra.SetCliente(original);
}

// Without a free program of each kind on the PATH the tool is left out; the tools are made once.
TEST_F(EntornoSinServidor, TheDefaultUserToolsAreTheProgramsFoundOnThePathAndAreMadeOnce) {
  // PATH is replaced by a folder that holds just these three executable files, so the outcome does
  // not depend on what the machine has installed.
  const std::string bin = scratch_ / "bin";
  ASSERT_TRUE(orv::CreateDirectoryTree(bin));
  for (const char* programa : {"mousepad", "xdg-open", "xcalc"}) {
    const std::string ruta = bin + "/" + programa;
    WriteFile(ruta, "#!/bin/sh\n");
    ::chmod(ruta.c_str(), 0755);
  }
  // The value is copied into a string because the pointer getenv returns may become invalid once
  // setenv changes the variable.
  const char* antes = std::getenv("PATH");
  const std::string pathAntes = antes ? antes : "";
  ::setenv("PATH", bin.c_str(), 1);
  // Copies label, command and arguments into strings. The tools belong to the running program, and
  // the two lists are compared after both programs have closed.
  auto herramientas = [] {
    std::vector<std::tuple<std::string, std::string, std::string>> lista;
    CBCGUserToolsManager* m = CBCGWorkspace::GetInstance()->GetUserToolsManager();
    for (CBCGUserTool* t : m->GetUserTools())
      lista.emplace_back(t->m_strLabel.Str(), t->m_strCommand.Str(), t->m_strArguments.Str());
    return lista;
  };
  std::vector<std::tuple<std::string, std::string, std::string>> primera, segunda;
  {
    // Each program lives in a block of its own, so the first is closed and destroyed before the
    // second starts on the same profile.
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    primera = herramientas();
    Cerrar(app);
  }
  {
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    segunda = herramientas();
    Cerrar(app);
  }
  ::setenv("PATH", pathAntes.c_str(), 1);
  // Three programs give four tools, as xdg-open serves both the file explorer and the information
  // service. A second start that added the tools again would give eight, which the comparison with
  // the first list at the end catches.
  ASSERT_EQ(primera.size(), 4u);
  EXPECT_EQ(std::get<0>(primera[0]), "Editor de textos");
  EXPECT_EQ(std::get<1>(primera[0]), "mousepad");
  EXPECT_EQ(std::get<0>(primera[1]), "Explorador de archivos");
  EXPECT_EQ(std::get<1>(primera[1]), "xdg-open");
  // The folder is passed in quotes, so that a path with blanks remains one argument.
  EXPECT_EQ(std::get<2>(primera[1]), "\"" + Dir() + "\"");
  EXPECT_EQ(std::get<0>(primera[2]), "Servicio de información");
  EXPECT_EQ(std::get<1>(primera[2]), "xdg-open");
  EXPECT_EQ(std::get<0>(primera[3]), "Calculadora");
  EXPECT_EQ(std::get<1>(primera[3]), "xcalc");
  EXPECT_EQ(segunda, primera);
}

// ---- full screen --------------------------------------------------------------------------------

// (the document window maximised before, Escape as a key-down rather than as a character)
class PantallaCompleta : public Ventana, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// Compares the frame before, during and after the mode: the visibility of eight bars, the caption,
// the rectangle and whether the document window is maximised. The two parameters give four runs.
TEST_P(PantallaCompleta, EnteringHidesTheEightBarsAndTheCaptionAndEscapePutsEverythingBack) {
  const auto [maximizada, teclaAbajo] = GetParam();
  CMDIChildWnd* hija = AbrirDocumento();
  ASSERT_NE(hija, nullptr);
  if (maximizada) marco_->MDIMaximize(hija);
  else marco_->MDIRestore(hija);
  // A set of bars other than the one at start: the status bar hidden, "Dibujar" shown.
  marco_->ShowControlBar(&marco_->GetStatusBar(), FALSE, FALSE);
  marco_->ShowControlBar(Barra(barras::IDW_BARRA_DIBUJAR), TRUE, FALSE);
  orv::PumpPendingMessages();
  const std::array<UINT, 8> ocho = {59393u,
                                    barras::IDW_MENU_PRINCIPAL,
                                    barras::IDW_BARRA_PRINCIPAL,
                                    barras::IDW_BARRA_ALINEAR,
                                    barras::IDW_BARRA_DISENO_VISUAL,
                                    barras::IDW_BARRA_VBA,
                                    barras::IDW_BARRA_PUNTEROS,
                                    barras::IDW_BARRA_DIBUJAR};
  std::array<bool, 8> antes{};
  // Remembers each bar's own state. Here the status bar is hidden and "Dibujar" shown, the reverse
  // of the start, so putting back a fixed default set on leaving would fail.
  for (std::size_t i = 0; i < ocho.size(); ++i) antes[i] = Visible(ocho[i]);
  CRect rectAntes;
  marco_->GetWindowRect(&rectAntes);
  ASSERT_TRUE(Habilitada(ID_PANTALLA_COMPLETA));

  marco_->SendMessage(WM_COMMAND, ID_PANTALLA_COMPLETA, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(marco_->GetVentanaPantallaCompleta(), hija);
  for (UINT id : ocho) EXPECT_FALSE(Visible(id)) << id;
  EXPECT_EQ(marco_->GetStyle() & WS_CAPTION, 0u);
  const CSize pantalla = orv::ScreenSize();
  CRect rect;
  marco_->GetWindowRect(&rect);
  // The frame reaches 4 points past each edge of the screen: on a screen of 1920 by 1080 it goes
  // from (-4, -4) to (1924, 1084).
  EXPECT_EQ(rect, CRect(-4, -4, pantalla.cx + 4, pantalla.cy + 4));
  // The document window is maximised in the mode whatever it was before; after Escape it must be
  // maximised again only if it was at the start.
  EXPECT_TRUE(hija->IsZoomed());
  // The mode brings the floating start menu, and takes it away with it.
  EXPECT_TRUE(marco_->ExisteMenuFlotante());

  // Escape has two ways in. As a key-down it is addressed to the document window and caught in the
  // application's PreTranslateMessage; as character 27 it reaches the frame itself. Both must
  // leave the mode.
  if (teclaAbajo) {
    MSG msg{hija->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    app_.PreTranslateMessage(&msg);
  } else {
    marco_->SendMessage(WM_CHAR, 27, 0);
  }
  orv::PumpPendingMessages();
  EXPECT_EQ(marco_->GetVentanaPantallaCompleta(), nullptr);
  for (std::size_t i = 0; i < ocho.size(); ++i) EXPECT_EQ(Visible(ocho[i]), antes[i]) << ocho[i];
  EXPECT_EQ(marco_->GetStyle() & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  marco_->GetWindowRect(&rect);
  EXPECT_EQ(rect, rectAntes);
  EXPECT_EQ(hija->IsZoomed() != FALSE, maximizada);
  EXPECT_FALSE(marco_->ExisteMenuFlotante());
}

INSTANTIATE_TEST_SUITE_P(Casos, PantallaCompleta, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// A frame whose caption comes back is mapped anew by the window manager, which places it as it likes
// (its decoration on the screen: 20 points lower, the status bar below the screen's edge). Leaving
// full screen the frame goes back where it was, maximised again when it was, with its bars and its
// "Ver" menu as they were.
TEST_F(Ventana, LeavingFullScreenPutsTheFrameBackWhereItWasWhateverTheWindowManagerDid) {
  // The first pass has the frame maximised, the second has it at a fixed place. The document is
  // maximised in both, and both go through the mode and then a simulated move by the window
  // manager.
  for (bool maximizado : {true, false}) {
    SCOPED_TRACE(maximizado);
    if (maximizado) {
      marco_->ShowWindow(SW_SHOWMAXIMIZED);
    } else {
      marco_->ShowWindow(SW_RESTORE);
      // Gives the normal pass a known rectangle, from (60, 40) to (960, 740).
      marco_->SetWindowPos(nullptr, 60, 40, 900, 700, SWP_NOZORDER);
    }
    // A different name per pass makes a different template path, so the second pass opens a
    // document of its own.
    CMDIChildWnd* hija = AbrirDocumento(maximizado ? "Maximizada" : "Normal");
    ASSERT_NE(hija, nullptr);
    marco_->MDIMaximize(hija);
    marco_->ShowControlBar(&marco_->GetBarraObjetos(), TRUE, FALSE);
    marco_->RecalcLayout();
    orv::PumpPendingMessages();
    CRect antes;
    marco_->GetWindowRect(&antes);
    const bool objetos = Visible(59436), estado = Visible(59393);
    CRect barraEstadoAntes;
    marco_->GetStatusBar().GetWindowRect(&barraEstadoAntes);
    // Both bars must be showing here; otherwise the comparisons after the mode could pass with two
    // hidden bars and prove nothing.
    ASSERT_TRUE(objetos);
    ASSERT_TRUE(estado);

    marco_->SendMessage(WM_COMMAND, ID_PANTALLA_COMPLETA, 0);
    orv::PumpPendingMessages();
    ASSERT_EQ(marco_->GetVentanaPantallaCompleta(), hija);
    marco_->SendMessage(WM_CHAR, 27, 0);
    orv::PumpPendingMessages();
    ASSERT_EQ(marco_->GetVentanaPantallaCompleta(), nullptr);
    // On leaving, the frame notes the rectangle it has to return to. The restoring timer works
    // towards it during its next steps and it is empty once they are over.
    EXPECT_EQ(marco_->GetRectReponer(), antes);
    // The window manager maps the frame with its caption again, lower down.
    marco_->SetWindowPos(nullptr, antes.left + 1, antes.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Sends the timer by hand exactly as many times as the restoring lasts. Fewer would leave the
    // rectangle set and the check for its being empty below would fail.
    for (int paso = 0; paso < CMainFrame::kPasosReponer; ++paso)
      marco_->SendMessage(WM_TIMER, CMainFrame::kTimerReponer, 0);
    CRect despues;
    marco_->GetWindowRect(&despues);
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(marco_->IsZoomed() != FALSE, maximizado);
    EXPECT_TRUE(hija->IsZoomed());
    EXPECT_EQ(Visible(59436), objetos);
    EXPECT_EQ(Visible(59393), estado);
    CRect barraEstado;
    marco_->GetStatusBar().GetWindowRect(&barraEstado);
    // The status bar's rectangle is compared too: the frame can be back at its place while its
    // layout still belongs to another size, which leaves this bar off the visible area.
    EXPECT_EQ(barraEstado, barraEstadoAntes);
    // Its moments over, the frame goes where the user or the window manager puts it.
    EXPECT_TRUE(marco_->GetRectReponer().IsRectEmpty());
    // Moves the frame 30 points away and ticks once more. With the restoring over, the timer must
    // leave it there, or the user could not move the window after full screen.
    marco_->SetWindowPos(nullptr, antes.left + 30, antes.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    marco_->SendMessage(WM_TIMER, CMainFrame::kTimerReponer, 0);
    marco_->GetWindowRect(&despues);
    EXPECT_EQ(despues.TopLeft(), CPoint(antes.left + 30, antes.top + 30));
    // Undoes the 30 points, so that the rest of the pass runs with the frame at its original
    // corner.
    marco_->SetWindowPos(nullptr, antes.left, antes.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    // "Ver" still opens with "Barras de tareas".
    HMENU barraMenu = marco_->GetMenuHandle();
    HMENU ver = nullptr;
    // The popup is found by its text, so the check does not depend on its position in the menu
    // bar.
    for (int i = 0; i < ::GetMenuItemCount(barraMenu); ++i) {
      CString texto;
      CMenu::FromHandle(barraMenu)->GetMenuString(static_cast<UINT>(i), texto, MF_BYPOSITION);
      if (texto == "Visuali&zar") ver = ::GetSubMenu(barraMenu, i);
    }
    ASSERT_NE(ver, nullptr);
    CString primero;
    CMenu::FromHandle(ver)->GetMenuString(0, primero, MF_BYPOSITION);
    EXPECT_EQ(primero, "&Barras de tareas");
    EXPECT_NE(::GetSubMenu(ver, 0), nullptr);
    // The document is closed so that the next pass starts without it.
    hija->SendMessage(WM_CLOSE);
    orv::PumpPendingMessages();
  }
}

// With no document the command is disabled, and a direct call also refuses, so callers that do not
// go through the menu are covered. Escape outside the mode must not touch the menu bar.
TEST_F(Ventana, WithoutADocumentWindowFullScreenDoesNothingAndEscapeIsAKeyLikeAnyOther) {
  EXPECT_FALSE(Habilitada(ID_PANTALLA_COMPLETA));
  EXPECT_FALSE(marco_->PantallaCompleta());
  EXPECT_EQ(marco_->GetVentanaPantallaCompleta(), nullptr);
  EXPECT_EQ(marco_->GetStyle() & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  marco_->SendMessage(WM_CHAR, 27, 0);
  EXPECT_TRUE(Visible(barras::IDW_MENU_PRINCIPAL));
}

// ---- the close ----------------------------------------------------------------------------------

// A user-code runtime whose answer to "may the program close?" is scripted.
class HostGuion : public CRuntimeVba {
public:
  // Holds references to the fixture's log and answer, not copies: the runtime is made during
  // start-up, and the test sets the answer afterwards. Both must outlive this object.
  explicit HostGuion(std::vector<std::string>& orden, BOOL& puede) : orden_(orden), puede_(puede) {
    // The editor's check finds "Open Project..." of the File menu.
    auto& archivo = barras_.Add("Menu Bar", orv::vbaeditor::kBarMenuBar).Controls().Add(orv::vbaeditor::kControlPopup);
    archivo.SetCaption("&File");
    archivo.Controls()->Add().SetCaption("&Open Project...");
  }
  orv::vba::Vbe* GetVbe() override { return nullptr; }
  orv::vbaeditor::CommandBars* GetCommandBars() override { return &barras_; }
  HRESULT SetVentanaHost(HWND) override { return S_OK; }
  HRESULT SetNombreHost(const CString&) override { return S_OK; }
  HRESULT SetIdioma(DWORD) override { return S_OK; }
  HRESULT AdjuntarHost(CHostVbaSitio*) override { return S_OK; }
  HRESULT SetVisible(BOOL) override { return S_OK; }
  BOOL GetVisible() override { return FALSE; }
  HRESULT SetSegundaPresentacion(BOOL) override { return S_OK; }
  // Writes "host" to the log, so the test sees when the question came relative to the workspace's.
  // The refusal travels in the output value; the call itself succeeds either way.
  HRESULT PuedeTerminar(BOOL* p) override {
    orden_.push_back("host");
    *p = puede_;
    return S_OK;
  }
  // Every registration gets the same cookie, which is enough here because RevocarComponente
  // ignores the value it is given.
  HRESULT RegistrarComponente(CHostVbaComponente*, DWORD* cookie) override {
    *cookie = 1;
    return S_OK;
  }
  HRESULT RevocarComponente(DWORD) override { return S_OK; }
  HRESULT RegistrarTipoProyecto(const tagTIPO_PROYECTO_VBA&, const CString&) override { return S_OK; }
  CGestorComponentesVba* GetGestorComponentes() override { return &gestor_; }

private:
  // A component manager that does no work: it answers FALSE for idle and for pre-translation and
  // leaves the other calls empty.
  struct Gestor : CGestorComponentesVba {
    void EstadoModal(BOOL) override {}
    BOOL Idle(int) override { return FALSE; }
    void ContinuarBucle(int, BOOL*) override {}
    void HostActivo() override {}
    void AntesDeEsperar() override {}
    void PreTraducir(MSG*, BOOL* p) override { *p = FALSE; }
  } gestor_;
  orv::vbaeditor::CommandBars barras_;
  std::vector<std::string>& orden_;
  BOOL& puede_;
};

// One close: what the host and the workspace answer, how the close is asked for, and what must
// follow.
struct CasoCierre {
  const char* nombre;
  BOOL hostPermite;
  int respuestaWorkspace;  // what closing the workspace answers
  bool incondicional;      // the close comes from the information service's order
  bool cierra;
  // The expected log, in order: "host" when the runtime is asked, "workspace" when the workspace
  // is closed, "aviso" when the child window hears the shut-down notice. A step that must not be
  // reached is absent.
  std::vector<std::string> orden;
};

// Starts the program with a scripted runtime and a scripted closing of the workspace. Both read
// the fixture's fields when they are called, so a test chooses the answers after start-up.
class Cierre : public EntornoSinServidor, public ::testing::WithParamInterface<CasoCierre> {
protected:
  void SetUp() override {
    EntornoSinServidor::SetUp();
    if (HasFatalFailure()) return;
    // Set before InitInstance, so that the factory is already in place when the program starts and
    // makes its runtime.
    SetFabricaRuntimeVba([this] { return std::make_unique<HostGuion>(orden_, permite_); });
    // Takes the place of the real closing of the workspace, so no question box comes up and the
    // result is whatever respuesta_ holds at that moment.
    CMainFrame::SetCierreWorkspace([this](CWksManager& wks, BOOL mantener) {
      orden_.push_back("workspace");
      EXPECT_TRUE(mantener);
      // A workspace that closed well has a path, which the program then records in the profile; in
      // the other answers the path is left untouched.
      if (respuesta_ == CWksManager::WKS_HECHO) wks.SetRuta(Dir("Documentos/Workspace/Mesa.fgw").c_str());
      return respuesta_;
    });
    ASSERT_TRUE(app_.InitInstance());
    orv::PumpPendingMessages();
    marco_ = app_.GetMainFrame();
    ASSERT_NE(marco_, nullptr);
    // Makes sure the scripted runtime was accepted, since the expected logs all begin with its
    // answer.
    ASSERT_EQ(app_.m_nEstadoVba, CWinAppVba::kVbaDisponible);
  }
  void TearDown() override {
    // A case in which the close is refused leaves the frame open, so both answers are turned to
    // ones that let the program end before it is closed here.
    permite_ = TRUE;
    respuesta_ = CWksManager::WKS_SIN_WORKSPACE;
    Cerrar(app_);
    // The hook is static and its function captures this fixture, so it is cleared once the program
    // has closed and before the fixture is destroyed.
    CMainFrame::SetCierreWorkspace({});
    SetFabricaRuntimeVba({});
    EntornoApp::TearDown();
  }

  AppPrueba app_;
  CMainFrame* marco_ = nullptr;
  std::vector<std::string> orden_;
  BOOL permite_ = TRUE;
  int respuesta_ = CWksManager::WKS_SIN_WORKSPACE;
};

// Prepares values in the profile and the backups, closes the program in the way the case asks for,
// and then checks the log of steps and what is left. A refused close must leave everything as it
// was.
TEST_P(Cierre, TheHostDecidesFirstThenTheWorkspaceThenEverythingClosesInOrder) {
  const CasoCierre& caso = GetParam();
  permite_ = caso.hostPermite;
  respuesta_ = caso.respuestaWorkspace;
  const std::string plantilla = Dir("Documentos/Plantillas/Vacia.lpl");
  WriteFile(plantilla, "");
  ASSERT_NE(app_.OpenDocumentFile(plantilla.c_str()), nullptr);
  // Starting values that a completed close has to change: the flag goes from 1 to 0 and "antes" is
  // replaced. After a refused close the same values show that nothing was written.
  EscribirEntero(kInicio, kUltimaSalidaErronea, 1);
  EscribirTexto(kConfig, kUltimoWorkspace, "antes");
  // Any backup made earlier is removed, so finding one at the end proves that this close made it.
  for (const char* backup : {"Datos/General/Catalogo_Backup.dat", "Config/General/Config_Backup.stg"})
    orv::DeleteFile(Dir(backup));

  Hija hija;
  ASSERT_TRUE(hija.Crear(marco_));
  hija.alAvisoCierre = [&] {
    orden_.push_back("aviso");
    // The documents are still open (their windows hear it before they go), the profile not yet
    // written, the configuration still there.
    EXPECT_EQ(app_.GetOpenDocumentCount(), 1);
    EXPECT_EQ(GetUltimaSalidaErronea(), 1);
    EXPECT_NE(app_.m_pGlobales, nullptr);
  };
  // Drops whatever was logged before the close, leaving just the steps of the close itself.
  orden_.clear();
  // The unconditional order goes through the same questions but does not stop at a cancelled
  // workspace: with the answer WKS_CANCELADO, WM_CLOSE keeps the program open and this message
  // closes it.
  if (caso.incondicional) marco_->SendMessage(RegMsgCloseAppUnconditional(), 0, 0);
  else marco_->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();

  EXPECT_EQ(orden_, caso.orden);
  if (!caso.cierra) {
    // Fatal, because the TearDown and the checks below work with a frame that is still there.
    ASSERT_TRUE(::IsWindow(marco_->GetSafeHwnd()));
    EXPECT_EQ(app_.GetOpenDocumentCount(), 1);
    EXPECT_EQ(GetUltimaSalidaErronea(), 1);
    EXPECT_EQ(LeerTexto(kConfig, kUltimoWorkspace), "antes");
    EXPECT_NE(app_.m_pGlobales, nullptr);
    EXPECT_FALSE(orv::FileExists(Dir("Datos/General/Catalogo_Backup.dat")));
    return;
  }
  EXPECT_EQ(app_.GetMainFrame(), nullptr);
  EXPECT_EQ(app_.GetOpenDocumentCount(), 0);
  EXPECT_EQ(GetUltimaSalidaErronea(), 0);
  // A workspace closed as done leaves its path as the last one. The other closing cases write an
  // empty text over "antes", including the unconditional close after a cancellation.
  EXPECT_EQ(LeerTexto(kConfig, kUltimoWorkspace),
            caso.respuestaWorkspace == CWksManager::WKS_HECHO ? Dir("Documentos/Workspace/Mesa.fgw").c_str() : "");
  EXPECT_EQ(app_.m_pGlobales, nullptr);
  EXPECT_TRUE(orv::FileExists(Dir("Datos/General/Catalogo_Backup.dat")));
  EXPECT_TRUE(orv::FileExists(Dir("Config/General/Config_Backup.stg")));
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, Cierre,
    ::testing::Values(
        CasoCierre{"ElHostSeNiega", FALSE, CWksManager::WKS_HECHO, false, false, {"host"}},
        CasoCierre{"ElUsuarioCancela", TRUE, CWksManager::WKS_CANCELADO, false, false, {"host", "workspace"}},
        CasoCierre{"OrdenDeCerrarPasaLaCancelacion", TRUE, CWksManager::WKS_CANCELADO, true, true,
                   {"host", "workspace", "aviso"}},
        CasoCierre{"SinWorkspace", TRUE, CWksManager::WKS_SIN_WORKSPACE, false, true, {"host", "workspace", "aviso"}},
        CasoCierre{"ConWorkspace", TRUE, CWksManager::WKS_HECHO, false, true, {"host", "workspace", "aviso"}}),
    [](const ::testing::TestParamInfo<CasoCierre>& i) { return std::string(i.param.nombre); });

// ---- the message table --------------------------------------------------------------------------

TEST_F(Ventana, TheRegisteredAndKitMessagesAnswerAsTheTableSays) {
  EXPECT_EQ(marco_->SendMessage(RegMsgAck(), 0, 0), 1);
  EXPECT_EQ(marco_->SendMessage(CUSTOMSPIN_COMMAND, MAKEWPARAM(0, 9), 0), 1);
  // With the frame's own handle in wParam the answer says that it is the same copy; with 0 it says
  // that a copy is running. The asker can so tell itself from another instance.
  EXPECT_EQ(marco_->SendMessage(RegMsgIsRunningOrvantis(), reinterpret_cast<WPARAM>(marco_->GetSafeHwnd()), 0),
            kRespuestaMismaCopia);
  EXPECT_EQ(marco_->SendMessage(RegMsgIsRunningOrvantis(), 0, 0), kRespuestaCopiaEnMarcha);
  EXPECT_EQ(marco_->SendMessage(BCGM_CUSTOMIZEHELP, 0, 0), 0);
  EXPECT_EQ(marco_->SendMessage(BCGM_GETDOCUMENTCOLORS, 0, 0), 0);
  EXPECT_EQ(marco_->SendMessage(WM_ORV_QUITAR_PROYECTO, 0, 0), 0);
  EXPECT_EQ(marco_->SendMessage(BCGM_RESETTOOLBAR, barras::IDR_BARRA_DIBUJAR, 0), 0);
  EXPECT_TRUE(Cajas().empty());
}

TEST_F(Ventana, WindowsRegisterAndUnregisterByMessageAndADeadOrUnknownWindowChangesNothing) {
  CWksManager& wks = marco_->GetWksManager();
  const int antes = wks.GetNumVentanas();
  Hija viva, muerta;
  ASSERT_TRUE(viva.Crear(marco_, 1));
  ASSERT_TRUE(muerta.Crear(marco_, 2));
  // The C++ object stays alive while its window is gone, so the pointer is readable and the frame
  // has to notice the dead window itself.
  muerta.DestroyWindow();
  // Cleared first, so that the flag shows whether the refused registrations, and later the
  // accepted one, marked the workspace as changed.
  wks.SetModificado(FALSE);

  EXPECT_EQ(marco_->SendMessage(RegMsgRegisterWithWorkspace(), 1, reinterpret_cast<LPARAM>(&muerta)), 0);
  // The address 0x10 belongs to no window object. The frame must turn it down by comparing
  // pointers; reading through it would crash.
  EXPECT_EQ(marco_->SendMessage(RegMsgRegisterWithWorkspace(), 1, 0x10), 0);
  EXPECT_EQ(wks.GetNumVentanas(), antes);
  EXPECT_FALSE(wks.IsModificado());

  EXPECT_EQ(marco_->SendMessage(RegMsgRegisterWithWorkspace(), 1, reinterpret_cast<LPARAM>(&viva)), 0);
  EXPECT_TRUE(wks.EstaRegistrada(&viva));
  EXPECT_TRUE(wks.IsModificado());
  // wParam chooses the direction: 1 registers the window, 0 takes it out.
  marco_->SendMessage(RegMsgRegisterWithWorkspace(), 0, reinterpret_cast<LPARAM>(&viva));
  EXPECT_FALSE(wks.EstaRegistrada(&viva));
  // The positions dialog's and the ticker's closing unregister them.
  for (UINT cierre : {RegMsgCloseDlgPosiciones(), RegMsgTickerOnClose()}) {
    // Registered anew in each turn, since the closing message of the turn before has taken the
    // window out.
    ASSERT_EQ(wks.Registrar(&viva), CWksManager::WKS_HECHO);
    EXPECT_EQ(marco_->SendMessage(cierre, 0, reinterpret_cast<LPARAM>(&viva)), 0);
    EXPECT_FALSE(wks.EstaRegistrada(&viva)) << cierre;
  }
  EXPECT_EQ(wks.GetNumVentanas(), antes);
}

TEST_F(Ventana, FromTheBusOnlyTheRunningCopyQuestionIsAnsweredAndPointersReachNoHandler) {
  ASSERT_NE(marco_->GetEndpoint(), nullptr);
  std::string error;
  // Stands for another program on the same bus. Its own handler is not used beyond returning 0.
  auto otro = bus_.bus->CreateEndpoint("Otro", "otro", [](const orv::ipc::Incoming&) -> LRESULT { return 0; }, &error);
  ASSERT_NE(otro, nullptr) << error;
  const orv::ipc::EndpointId marco = marco_->GetEndpoint()->Id();

  Hija viva;
  ASSERT_TRUE(viva.Crear(marco_));
  HGLOBAL bloque = Bloque("texto de otro programa");
  // Counted with the block already made, so the same number afterwards means that the frame did
  // not free it.
  const std::size_t bloques = GlobalBlockCount();
  CWksManager& wks = marco_->GetWksManager();
  const int antes = wks.GetNumVentanas();
  auto& bus = *bus_.bus;
  const orv::ipc::EndpointId de = otro->Id();
  // Five messages that the frame does act on when they come from its own process. An LPARAM from
  // elsewhere holds an address or handle that means nothing here, so none may have an effect: no
  // window registered, no box, no block freed and no close.
  bus.Post(de, marco, RegMsgRegisterWithWorkspace(), 1, reinterpret_cast<LPARAM>(&viva));
  bus.Post(de, marco, WM_ORV_ERROR_HILO, 0, reinterpret_cast<LPARAM>(bloque));
  bus.Post(de, marco, WM_ORV_ABRIR_RUTA, 0, reinterpret_cast<LPARAM>(bloque));
  bus.Post(de, marco, RegMsgCloseAppUnconditional(), 0, 0);
  bus.Post(de, marco, WM_ORV_ESTADO_CONEXION, 10, 0);
  // The running-copy question waits for its answer: asked from another thread while this one
  // serves the frame.
  std::atomic<bool> respondida{false};
  // A plain variable is enough: the other thread writes it and this one reads it after the join.
  LRESULT respuesta = 0;
  std::thread pregunta([&] {
    respuesta = bus.Send(de, marco, RegMsgIsRunningOrvantis(), 0, 0, 5000).result;
    respondida = true;
  });
  // Send blocks its thread until the frame answers, and the frame is served by this thread, so
  // messages are pumped meanwhile. After 400 turns of 5 ms, about two seconds, the loop gives up
  // and the join waits for Send's own limit of 5000 ms.
  for (int i = 0; i < 400 && !respondida; ++i) {
    orv::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pregunta.join();
  orv::PumpPendingMessages();
  EXPECT_EQ(respuesta, kRespuestaCopiaEnMarcha);
  EXPECT_EQ(wks.GetNumVentanas(), antes);
  EXPECT_TRUE(Cajas().empty());
  EXPECT_EQ(GlobalBlockCount(), bloques);  // the block is still the owner's
  EXPECT_TRUE(::IsWindow(marco_->GetSafeHwnd()));
  // The order to close without asking came over the bus too, so the flag it would set must still
  // be clear.
  EXPECT_FALSE(marco_->GetCerrarSinPreguntar());
  // The frame did not take the block, so it is still the test's to free.
  GlobalFree(bloque);
}

// A worker's report whose payload counts its own destruction.
struct ErrorContado : ErrorVba {
  // The destructor overrides a virtual one, so the count also goes up when the frame deletes the
  // report through a pointer to the base. The counter must outlive the reports.
  explicit ErrorContado(int& liberados) : liberados_(liberados) {}
  ~ErrorContado() override { ++liberados_; }
  int& liberados_;
};

TEST_F(Ventana, AThreadErrorShowsThePayloadsTextOrItsStringAndFreesThePayload) {
  int liberados = 0;
  auto informe = [&](const char* texto, UINT nId) {
    auto p = std::make_unique<ErrorContado>(liberados);
    p->texto = texto;
    p->nIdTexto = nId;
    return p;
  };
  // The conversion to LPARAM gives the report away; from then on the frame has to delete it, which
  // the counter checks.
  auto enviar = [&](const char* texto, UINT nId) {
    marco_->SendMessage(WM_VBA_ERROR, 0, orv::PayloadToLParam(informe(texto, nId)));
  };
  enviar("Error: Mal dato\nFuente: MiMedia", 0);
  enviar("", IDS_VBA_ERROR_EJECUCION);
  enviar("", AFX_IDS_IDLEMESSAGE);
  enviar("", 1);  // an id without a string
  enviar("", 0);
  marco_->SendMessage(WM_VBA_ERROR, 0, 0);
  // Six messages but five reports: the last carried a null LPARAM. It still shows a box, yet there
  // was nothing to free.
  EXPECT_EQ(liberados, 5);
  // Posted, it is the frame's once the frame takes it from the queue.
  ASSERT_TRUE(orv::PostPayload(marco_->GetSafeHwnd(), WM_VBA_ERROR, 0, informe("", IDS_VBA_ERROR_LANZAR)));
  orv::PumpPendingMessages();
  EXPECT_EQ(liberados, 6);
  // The boxes follow the order of sending. A text in the report comes first; without one, the
  // string of the id is used. Id 1 has no string, id 0 names none and the null report has neither,
  // which gives the three "Error inesperado." in a row.
  EXPECT_THAT(Cajas(),
              ElementsAre("Error: Mal dato\nFuente: MiMedia",
                          "Ocurrión un error de ejecución en Visual Basic. Verifique o depure el código desde el "
                          "entorno de VBA.",
                          "Preparado.", "Error inesperado.", "Error inesperado.", "Error inesperado.",
                          "No se encuentra la información necesaria para lanzar el subrograma. Problamente "
                          "necesite recompilar el proyecto."));
}

TEST_F(Ventana, AThreadErrorThatComesWhileTheProgramWaitsForAWorkerIsShownOnceTheWaitEnds) {
  auto informe = std::make_unique<ErrorVba>();
  informe->texto = "Error: Desbordamiento\nFuente: Bucle";
  // Inside the wait's loop (its "Calculando" window up): no box over that window.
  bEsperaVba = TRUE;
  ASSERT_TRUE(orv::PostPayload(marco_->GetSafeHwnd(), WM_VBA_ERROR, 0, std::move(informe)));
  orv::PumpPendingMessages();
  // The message has been delivered by now, so the lack of a box means that the frame set the
  // report aside and not that it is still queued.
  EXPECT_TRUE(Cajas().empty());
  // The wait ends.
  bEsperaVba = FALSE;
  // Called with the flag already down, then messages are pumped. The list of one box below shows
  // that the report kept aside is neither lost nor shown twice.
  PublicarErroresDiferidos();
  orv::PumpPendingMessages();
  EXPECT_THAT(Cajas(), ElementsAre("Error: Desbordamiento\nFuente: Bucle"));
}

TEST_F(Ventana, APathInABlockOpensItsDocumentAndTheBlockIsFreed) {
  const std::string ruta = Dir("Documentos/Plantillas/Abierta.lpl");
  WriteFile(ruta, "");
  // Counted before the block is made, so the same number after the message means that the frame
  // freed it. A sent path is the frame's to free, unlike one that comes over the bus.
  const std::size_t bloques = GlobalBlockCount();
  HGLOBAL bloque = Bloque(ruta);
  const LRESULT doc = marco_->SendMessage(WM_ORV_ABRIR_RUTA, 0, reinterpret_cast<LPARAM>(bloque));
  EXPECT_NE(doc, 0);
  EXPECT_EQ(app_.GetOpenDocumentCount(), 1);
  EXPECT_EQ(GlobalBlockCount(), bloques);
  // A handle that is no block opens nothing.
  EXPECT_EQ(marco_->SendMessage(WM_ORV_ABRIR_RUTA, 0, reinterpret_cast<LPARAM>(bloque)), 0);
  EXPECT_EQ(app_.GetOpenDocumentCount(), 1);
}

TEST_F(Ventana, AnAcceptedLoginShowsTheAdvertisingOnlyWhenTheClientAsksForIt) {
  CBarraPublicidad& barra = marco_->GetBarraPublicidad();
  CObjectYrb* original = barra.GetCliente();
  ClienteFalso cliente;
  barra.SetCliente(&cliente);
  for (int publicidad : {1, 0}) {
    cliente.publicidad = publicidad;
    // Set to the opposite of what is expected, so that the check below can pass only if the
    // message changed it.
    barra.SetAutoShow(!publicidad);
    marco_->SendMessage(WM_ORV_ESTADO_CONEXION, 12, 0);
    Reposo();
    EXPECT_EQ(barra.GetVentana()->GetAutoShow(), publicidad ? TRUE : FALSE) << publicidad;
    EXPECT_EQ(barra.EsVisible(), publicidad ? TRUE : FALSE) << publicidad;
    // Hides the window through the frame and not with Mostrar(FALSE), which would leave the bar
    // showing while the client asks for advertising.
    marco_->ShowControlBar(barra.GetVentana(), FALSE, FALSE);
  }
  EXPECT_TRUE(Cajas().empty());
  barra.SetCliente(original);
}

// ---- services -----------------------------------------------------------------------------------

TEST_F(Ventana, TheProgressBarSpansFrom75ToAThirdOfTheRestOfTheSecondPane) {
  CStatusBar& estado = marco_->GetStatusBar();
  // Pane 1 made to end at x = 375.
  estado.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS, 100);
  CRect panel;
  estado.GetItemRect(1, &panel);
  UINT id = 0, estilo = 0;
  int ancho = 0;
  estado.GetPaneInfo(1, id, estilo, ancho);
  // Widens or narrows the pane by what its right edge lacks: with the edge at 340 it gains 35,
  // with it at 400 it loses 25. The fixed edge makes the expected positions exact numbers.
  estado.SetPaneInfo(1, id, estilo, ancho + (375 - panel.right));
  estado.GetItemRect(1, &panel);
  ASSERT_EQ(panel.right, 375);

  CProgressCtrl* progreso = marco_->CrearBarraProgreso(0, 10, 1);
  ASSERT_NE(progreso, nullptr);
  CRect r;
  progreso->GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, while the expected positions are measured inside the
  // status bar.
  estado.ScreenToClient(&r);
  // The bar starts at 75 and takes a third of what is left up to the pane's edge at 375: (375 -
  // 75) / 3 is 100, so it ends at 175.
  EXPECT_EQ(r.left, 75);
  EXPECT_EQ(r.right, 175);
  EXPECT_EQ(TextoPanel(0), "Cargando...");
  marco_->DestruirBarraProgreso(progreso);
  EXPECT_EQ(TextoPanel(0), "Preparado.");
}

TEST_F(Ventana, OpeningTheCurrentWorkspaceDoesNothingAndACancelledCloseStopsTheOpening) {
  CWksManager& wks = marco_->GetWksManager();
  int cierres = 0;
  // Captured by reference, so the later assignment changes what the next closing answers.
  int respuesta = CWksManager::WKS_CANCELADO;
  CMainFrame::SetCierreWorkspace([&](CWksManager&, BOOL) {
    ++cierres;
    return respuesta;
  });
  const CString actual(Dir("Documentos/Workspace/Actual.fgw").c_str());
  wks.SetRuta(actual);
  marco_->AbrirWorkspace(actual, TRUE);
  // The path is already the current one, so the workspace is not even closed; closing it first
  // would ask the user about changes for nothing.
  EXPECT_EQ(cierres, 0);
  EXPECT_TRUE(Cajas().empty());

  const CString otro(Dir("Documentos/Workspace/Otro.fgw").c_str());
  marco_->AbrirWorkspace(otro, TRUE);
  EXPECT_EQ(cierres, 1);
  // The new path may be set only after the old workspace has closed. On a cancellation the manager
  // must still point to the one that stays open.
  EXPECT_EQ(wks.GetRuta(), actual);
  EXPECT_TRUE(Cajas().empty());

  // Closed: the path changes and the manager opens it (and reports its own errors).
  respuesta = CWksManager::WKS_SIN_WORKSPACE;
  marco_->AbrirWorkspace(otro, TRUE);
  EXPECT_EQ(cierres, 2);
  EXPECT_EQ(wks.GetRuta(), otro);
  // The hook refers to local variables of this test, so it is removed before they go.
  CMainFrame::SetCierreWorkspace({});
}

// The windows the factories make: each registered once, linked to the client.
struct Fabricadas {
  // Owns the windows the factories make. They are held by pointer, so their addresses, which the
  // workspace registers, stay the same while the vector grows.
  std::vector<std::unique_ptr<Hija>> ventanas;
  std::vector<CObjectYrb*> enlaces;
  std::vector<long> listas;

  CWnd* Hacer(CObjectYrb* enlace, CWnd* padre) {
    auto v = std::make_unique<Hija>();
    // Ids run from 100 upwards by the number of windows made so far, so siblings do not share one.
    // A window that fails to be created is dropped and leaves no entry in the lists.
    if (!v->Crear(padre, static_cast<UINT>(100 + ventanas.size()))) return nullptr;
    enlaces.push_back(enlace);
    ventanas.push_back(std::move(v));
    return ventanas.back().get();
  }
  void Registrar() {
    // The factories are static members of the frame and capture this object, so the destructor
    // below clears them.
    CMainFrame::SetCreadorVisorTR([this](CObjectYrb* e, const CString&, int, CArrayWnd*, CWnd* p) { return Hacer(e, p); });
    CMainFrame::SetCreadorTickerH([this](CObjectYrb* e, long* lista, CWnd* p) {
      // Notes the value the list points to at the time of the call, and -1 for a null list, so
      // that a test can tell the two apart.
      listas.push_back(lista ? *lista : -1);
      return Hacer(e, p);
    });
  }
  ~Fabricadas() {
    CMainFrame::SetCreadorVisorTR({});
    CMainFrame::SetCreadorTickerH({});
  }
};

int Veces(const CWksManager& wks, const CWnd* w) {
  // Counts equal pointers without touching the windows: 0 means not registered and 2 would show a
  // double registration. It also works for a window that is already gone.
  const auto v = wks.GetVentanas();
  return static_cast<int>(std::count(v.begin(), v.end(), w));
}

TEST_F(Ventana, EachWindowAFactoryMakesIsRegisteredOnceAndTheClientsEventsReachTheFactories) {
  CWksManager& wks = marco_->GetWksManager();

  Fabricadas f;
  f.Registrar();
  CWnd* visor = marco_->CrearVisorTR("SAN", 1);
  ASSERT_NE(visor, nullptr);
  EXPECT_EQ(Veces(wks, visor), 1);
  // Find gives the index or a negative number, so 0 is a valid position.
  EXPECT_GE(app_.m_arrayVisores.Find(visor), 0);
  marco_->EventoVisorTR("TEF", 2);
  long lista = 7;
  marco_->EventoTickerH(&lista);
  // One window from the direct call and one from each of the two events. It is fatal, as the
  // checks below go through these windows.
  ASSERT_EQ(f.ventanas.size(), 3u);
  for (const auto& v : f.ventanas) EXPECT_EQ(Veces(wks, v.get()), 1);
  EXPECT_THAT(f.listas, ElementsAre(7));
  for (CObjectYrb* e : f.enlaces) EXPECT_EQ(e, static_cast<CObjectYrb*>(app_.GetClienteRT()));

  // The positions dialog: registered once; its closing unregisters it.
  CDlgPosiciones* posiciones = marco_->CrearPosiciones("");
  ASSERT_NE(posiciones, nullptr);
  EXPECT_EQ(Veces(wks, posiciones), 1);
  // After this the pointer is just compared and not followed, as the dialog may no longer exist.
  posiciones->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(Veces(wks, posiciones), 0);

  // The windows are destroyed while the frame that is their parent still exists; their objects go
  // with the holder at the end of the test.
  for (const auto& v : f.ventanas) v->DestroyWindow();
}

TEST_F(EntornoSinServidor, WithoutAClientTheFactoriesGiveTheirWindowsANullLink) {
  AppPrueba app;
  // Makes the program start without a client, which the check below confirms; without that a null
  // link would prove nothing.
  app.soloAnotar.insert("cliente");
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(app.GetClienteRT(), nullptr);
  CMainFrame* marco = app.GetMainFrame();
  ASSERT_NE(marco, nullptr);
  {
    // The holder lives in an inner block, so its windows and factories are gone before the program
    // closes.
    Fabricadas f;
    f.Registrar();
    ASSERT_NE(marco->CrearVisorTR("SAN", 1), nullptr);
    ASSERT_NE(marco->CrearTickerH(nullptr), nullptr);
    EXPECT_THAT(f.enlaces, ElementsAre(nullptr, nullptr));
    EXPECT_THAT(f.listas, ElementsAre(-1));
    for (const auto& v : f.ventanas) v->DestroyWindow();
  }
  Cerrar(app);
}

// ---- advertising --------------------------------------------------------------------------------

struct CasoConfig {
  const char* nombre;
  const char* contenido;  // null: no file; "/": a folder in its place
  BOOL valida;
  // The four texts in order: the version's ID and NAME, then URLParam of WEB and URLParam of
  // Advertising. The two last share their key, so the section is what tells them apart, 12 and 34
  // in the complete case.
  CConfigPublicidad::Datos datos;
};

class ConfigPublicidad : public EntornoSinServidor, public ::testing::WithParamInterface<CasoConfig> {};

TEST_P(ConfigPublicidad, TheSettingsAreValidOnlyWhenTheFileReads) {
  const CasoConfig& caso = GetParam();
  const std::string ruta = Dir("Datos/General/Config.ini");
  ASSERT_TRUE(orv::CreateDirectoryTree(Dir("Datos/General")));
  // A folder with the file's name makes the path exist without being readable as a file, which a
  // plain check for existence would not notice.
  if (caso.contenido && std::string(caso.contenido) == "/") ASSERT_TRUE(orv::CreateDirectoryTree(ruta));
  else if (caso.contenido) WriteFile(ruta, caso.contenido);
  CConfigPublicidad config;
  // Validity speaks of the reading and not of the content: an empty file or one of senseless bytes
  // is valid with empty texts, while a missing file or a folder is not.
  EXPECT_EQ(config.EsValida(), caso.valida);
  EXPECT_EQ(config.GetDatos(), caso.datos);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConfigPublicidad,
    ::testing::Values(
        CasoConfig{"SinArchivo", nullptr, FALSE, {}},
        CasoConfig{"Completo",
                   "[Version]\r\nID=7\r\nNAME=Orvantis Pro\r\n[WEB]\r\nURLParam=12\r\n[Advertising]\r\nURLParam=34\r\n",
                   TRUE,
                   {"7", "Orvantis Pro", "12", "34"}},
        CasoConfig{"SinPublicidad", "[Version]\nID=7\n", TRUE, {"7", "", "", ""}},
        CasoConfig{"Vacio", "", TRUE, {}},
        CasoConfig{"UnaCarpeta", "/", FALSE, {}},
        CasoConfig{"Basura", "\x01\x02[[[\xff\xfe=\n", TRUE, {}}),
    [](const ::testing::TestParamInfo<CasoConfig>& i) { return std::string(i.param.nombre); });

TEST_F(EntornoSinServidor, TheAdvertisingBarTakesItsRedirectIdFromValidSettings) {
  // The turn without the file comes first, because the file written in the second stays in the
  // profile. Without valid settings the id is "-1".
  for (bool conArchivo : {false, true}) {
    const std::string ruta = Dir("Datos/General/Config.ini");
    if (conArchivo) WriteFile(ruta, "[Advertising]\nURLParam=34\n");
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    CBarraPublicidad& barra = app.GetMainFrame()->GetBarraPublicidad();
    EXPECT_EQ(barra.GetIdRedirect(), conArchivo ? "34" : "-1");
    EXPECT_EQ(barra.GetVentana()->GetIDRedirect(), conArchivo ? "34" : "-1");
    EXPECT_EQ(barra.GetCliente(), static_cast<CObjectYrb*>(app.GetClienteRT()));
    Cerrar(app);
  }
}

struct CasoMostrar {
  const char* nombre;
  int cliente;  // -1 none; else whether it asks for advertising
  BOOL argumento;
  bool visible;
  bool autoShowApagado;  // the window's automatic showing switched off
  bool comandoHabilitado;
};

// Covers both arguments of Mostrar for no client, a client that asks for advertising and one that
// does not.
class MostrarPublicidad : public Ventana, public ::testing::WithParamInterface<CasoMostrar> {};

TEST_P(MostrarPublicidad, TheClientsWishOverridesTheArgument) {
  const CasoMostrar& caso = GetParam();
  CBarraPublicidad& barra = marco_->GetBarraPublicidad();
  CObjectYrb* original = barra.GetCliente();
  ClienteFalso cliente;
  cliente.publicidad = caso.cliente > 0;
  // A negative number stands for no client at all, which differs from a client that does not ask:
  // then the argument is followed but the automatic showing is left alone.
  barra.SetCliente(caso.cliente < 0 ? nullptr : &cliente);
  barra.SetAutoShow(FALSE);
  barra.GetVentana()->SetAutoShow(caso.autoShowApagado);  // on where the case expects it switched off
  barra.Mostrar(caso.argumento);
  Reposo();
  EXPECT_EQ(barra.EsVisible() != FALSE, caso.visible);
  // Checked just in the cases that expect it off, which started with it on; in the others it was
  // off from the beginning and the check would say nothing.
  if (caso.autoShowApagado) {
    EXPECT_FALSE(barra.GetVentana()->GetAutoShow());
  }
  // While the client asks for advertising the command is disabled, since the user could not hide
  // the bar with it anyway.
  EXPECT_EQ(Habilitada(ID_PUBLICIDAD), caso.comandoHabilitado);
  barra.SetAutoShow(FALSE);
  barra.Mostrar(FALSE);
  barra.SetCliente(original);
}

// For a client that asks, the bar shows with either argument. With no client or one that does not
// ask, the argument decides, and in the second case the window's automatic showing is switched off
// as well.
INSTANTIATE_TEST_SUITE_P(Tabla, MostrarPublicidad,
                         ::testing::Values(CasoMostrar{"SinClienteMostrar", -1, TRUE, true, false, true},
                                           CasoMostrar{"SinClienteOcultar", -1, FALSE, false, false, true},
                                           CasoMostrar{"ExigidaOcultar", 1, FALSE, true, false, false},
                                           CasoMostrar{"ExigidaMostrar", 1, TRUE, true, false, false},
                                           CasoMostrar{"LibreMostrar", 0, TRUE, true, true, true},
                                           CasoMostrar{"LibreOcultar", 0, FALSE, false, true, true}),
                         [](const ::testing::TestParamInfo<CasoMostrar>& i) { return std::string(i.param.nombre); });

TEST_F(Ventana, TheAdvertisingCommandTogglesTheBar) {
  CBarraPublicidad& barra = marco_->GetBarraPublicidad();
  CObjectYrb* original = barra.GetCliente();
  // Without a client no wish overrides the command, so the toggle can be seen by itself. The idle
  // time after each command lets the bar change before it is looked at and toggled again.
  barra.SetCliente(nullptr);
  marco_->SendMessage(WM_COMMAND, ID_PUBLICIDAD, 0);
  Reposo();
  EXPECT_TRUE(barra.EsVisible());
  marco_->SendMessage(WM_COMMAND, ID_PUBLICIDAD, 0);
  Reposo();
  EXPECT_FALSE(barra.EsVisible());
  barra.SetCliente(original);
}

}  // namespace
}  // namespace orv::test
