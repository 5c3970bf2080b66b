// The floating real-time viewers in the program: the frame's factory makes real viewers, the data
// client's event 0 opens one, closing one takes it out of the workspace and of the list of viewers,
// the workspace keeps them as kind 500 across a fresh start (with Temp/ emptied in between), and
// the program's end closes the viewers left.
#include "entorno_app.h"

#include "app/resource.h"
#include "app/visorestr.h"
#include "base/fsys.h"
#include "charts/clientert.h"
#include "charts/wksmanager.h"
#include "figures2/visortr.h"
#include "ui/core/wndarray.h"
#include "utilkit/cmdgenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace orv::test {
namespace {

int Veces(const CWksManager& wks, const CWnd* w) {
  const auto v = wks.GetVentanas();
  return static_cast<int>(std::count(v.begin(), v.end(), w));
}

// The viewers the application lists, as viewers.
std::vector<CVisorTR*> Visores(CHalvarinApp& app) {
  std::vector<CVisorTR*> visores;
  for (CWnd* w : app.m_arrayVisores.Snapshot())
    if (auto* v = dynamic_cast<CVisorTR*>(orv::LiveWindowObject(w))) visores.push_back(v);
  return visores;
}

class VisoresMarco : public Marco {};

TEST_F(VisoresMarco, TheFramesFactoryMakesViewersListedOnceAndClosingOneTakesItOutOfBoth) {
  CWksManager& wks = marco_->GetWksManager();
  CClienteRT* cliente = app_.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  auto* visor = dynamic_cast<CVisorTR*>(marco_->CrearVisorTR("010001SAN", 1));
  ASSERT_NE(visor, nullptr);
  EXPECT_TRUE(visor->IsWindowVisible());
  EXPECT_EQ(visor->GetPropietario(), static_cast<CObjectYrb*>(cliente));
  EXPECT_EQ(visor->GetEnlace()->GetObjetoEnlazado(), static_cast<CObjectYrb*>(cliente));
  EXPECT_EQ(cliente->GetRegistros("010001SAN"), 1);
  EXPECT_EQ(Veces(wks, visor), 1);
  EXPECT_EQ(app_.m_arrayVisores.Find(visor), 0);

  // The data server's request (the client's event 0, as the quote table's command sends it).
  std::int32_t campo = 6;
  cliente->SubirEvento(0, reinterpret_cast<LPARAM>("010001TEF"), &campo);
  const std::vector<CVisorTR*> visores = Visores(app_);
  ASSERT_EQ(visores.size(), 2u);
  CVisorTR* otro = visores[1];
  EXPECT_EQ(otro->GetCodigoSimbolo(), "010001TEF");
  EXPECT_EQ(otro->GetCampo(), 6);
  EXPECT_EQ(Veces(wks, otro), 1);

  // Closed: out of the workspace and the list, unhung from the client, its code unregistered.
  const HWND hwnd = visor->GetSafeHwnd();
  visor->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(wks.GetNumVentanas(), 1);
  EXPECT_EQ(Veces(wks, otro), 1);
  EXPECT_EQ(app_.m_arrayVisores.GetSize(), 1);
  EXPECT_EQ(app_.m_arrayVisores.Find(otro), 0);
  EXPECT_EQ(cliente->GetRegistros("010001SAN"), 0);
  // The workspace can be written at once: no entry of a viewer that went.
  for (CWnd* w : wks.GetVentanas()) EXPECT_FALSE(wks.ComandoVentana(w).IsEmpty());
}

TEST_F(VisoresMarco, TheWorkspaceWritesAViewerAsKind500AndANewOneTakesItsCommandBack) {
  auto* visor = dynamic_cast<CVisorTR*>(marco_->CrearVisorTR("010001SAN", 1));
  ASSERT_NE(visor, nullptr);
  const CWksManager::TipoVentana* tipo = CWksManager::BuscarTipoVentana(*visor);
  ASSERT_NE(tipo, nullptr);
  EXPECT_EQ(tipo->nComando, CWksManager::COMANDO_VISOR);
  EXPECT_EQ(tipo->Comando(*visor), visor->GetCommand());
  const CString entrada = marco_->GetWksManager().ComandoVentana(visor);
  CCmdGenerator cmd;
  cmd.SetCommand(entrada);
  EXPECT_EQ(cmd.GetIDCommand(), CWksManager::COMANDO_VISOR);
  EXPECT_NE(entrada.Find(visor->GetCommand().GetString()), -1);

  auto* nuevo = dynamic_cast<CVisorTR*>(marco_->CrearVentanaComando(CWksManager::COMANDO_VISOR));
  ASSERT_NE(nuevo, nullptr);
  EXPECT_EQ(nuevo->GetCodigoSimbolo(), "");
  EXPECT_TRUE(tipo->AplicarComando(*nuevo, entrada));
  EXPECT_EQ(nuevo->GetCommand(), visor->GetCommand());
  // A command without a code leaves a viewer of nothing: the workspace closes that window.
  auto* vacio = dynamic_cast<CVisorTR*>(marco_->CrearVentanaComando(CWksManager::COMANDO_VISOR));
  ASSERT_NE(vacio, nullptr);
  EXPECT_FALSE(tipo->AplicarComando(*vacio, "52=255;"));
  vacio->SendMessage(WM_CLOSE, 0, 0);
}

// Where a viewer the user asks for goes: at the pointer, down and to the right of each earlier viewer
// already there, whole on the screen.
TEST(LugarVisorNuevo, AtThePointerClearOfEarlierViewersAndOnTheScreen) {
  const CRect pantalla(0, 0, 1280, 1024);
  const CSize tamano(120, 30);
  const int p = orv::app::kPasoVisor;
  struct Caso {
    const char* que;
    CPoint puntero;
    std::vector<CPoint> otros;
    CPoint lugar;
  } casos[] = {
      {"nothing there", {300, 200}, {}, {300, 200}},
      {"a viewer elsewhere", {300, 200}, {{0, 0}, {600, 400}}, {300, 200}},
      {"one at the spot", {300, 200}, {{300, 200}}, {300 + p, 200 + p}},
      {"one a few pixels off", {300, 200}, {{303, 198}}, {300 + p, 200 + p}},
      {"two stacked there, in any order", {300, 200}, {{300 + p, 200 + p}, {300, 200}}, {300 + 2 * p, 200 + 2 * p}},
      {"past the right edge", {1250, 200}, {}, {1160, 200}},
      {"past the bottom", {300, 1010}, {}, {300, 994}},
      {"off the screen's top left", {-40, -10}, {}, {0, 0}},
      {"in the corner, stacked", {1270, 1020}, {{1160, 994}}, {1160, 994}},
      {"beside the bottom, stacked", {300, 1010}, {{300, 994}}, {300 + p, 994}},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(orv::app::LugarVisorNuevo(c.puntero, tamano, c.otros, pantalla), c.lugar) << c.que;
}

// Asked for from a table's menu (the data client's event 0), a viewer opens where the pointer is,
// not over the menus at the screen's top left; a second one there opens down and to the right.
TEST_F(VisoresMarco, AViewerAskedForOpensAtThePointerAndASecondOneBesideIt) {
  CClienteRT* cliente = app_.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  ASSERT_TRUE(SetCursorPos(340, 260));
  std::int32_t campo = 1;
  cliente->SubirEvento(0, reinterpret_cast<LPARAM>("010001SAN"), &campo);
  cliente->SubirEvento(0, reinterpret_cast<LPARAM>("010001TEF"), &campo);
  const std::vector<CVisorTR*> visores = Visores(app_);
  ASSERT_EQ(visores.size(), 2u);
  CRect primero, segundo;
  visores[0]->GetWindowRect(&primero);
  visores[1]->GetWindowRect(&segundo);
  EXPECT_EQ(primero.TopLeft(), CPoint(340, 260));
  EXPECT_EQ(segundo.TopLeft(), CPoint(340 + orv::app::kPasoVisor, 260 + orv::app::kPasoVisor));
  for (CVisorTR* v : visores) v->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
}

// The whole round: saved with the program, the program ended (the viewer closes with it), Temp/
// emptied, a fresh start opens the workspace and the viewer is back as it was.
TEST_F(EntornoSinServidor, AViewerComesBackFromASavedWorkspaceAfterAFreshStartWithTempEmptied) {
  const std::string ruta = Dir("Documentos/Workspace/Visores.fgw");
  CString comando;
  {
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    CMainFrame* marco = app.GetMainFrame();
    ASSERT_NE(marco, nullptr);
    auto* visor = dynamic_cast<CVisorTR*>(marco->CrearVisorTR("010001SAN", 1));
    ASSERT_NE(visor, nullptr);
    ASSERT_TRUE(visor->SetCommand("52=8421504;65=255;9080=-30;9084=700;9093=Courier New;"));
    visor->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    comando = visor->GetCommand();
    const HWND hwnd = visor->GetSafeHwnd();
    driver_.Answer(IDYES);
    driver_.AnswerFile(ruta);
    marco->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
    ASSERT_TRUE(orv::PathExists(ruta));
    Cerrar(app);
    EXPECT_FALSE(::IsWindow(hwnd)) << "the program's end closes the viewers left";
    EXPECT_TRUE(app.m_arrayVisores.IsEmpty());
  }
  std::filesystem::remove_all(Dir("Temp"));
  std::filesystem::create_directories(Dir("Temp"));
  {
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    CMainFrame* marco = app.GetMainFrame();
    ASSERT_NE(marco, nullptr);
    marco->AbrirWorkspace(ruta.c_str(), TRUE);
    orv::PumpPendingMessages();
    const std::vector<CVisorTR*> visores = Visores(app);
    ASSERT_EQ(visores.size(), 1u);
    CVisorTR* vuelto = visores[0];
    EXPECT_EQ(vuelto->GetCommand(), comando);
    EXPECT_EQ(vuelto->GetTitulo(), "SAN");
    EXPECT_EQ(vuelto->GetColorFondo(), 8421504u);
    EXPECT_EQ(vuelto->GetColorTexto(), 255u);
    EXPECT_TRUE(vuelto->IsWindowVisible());
    CRect r;
    vuelto->GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(300, 200));
    EXPECT_EQ(Veces(marco->GetWksManager(), vuelto), 1);
    EXPECT_EQ(app.GetClienteRT()->GetRegistros("010001SAN"), 1);
    Cerrar(app);
    EXPECT_TRUE(app.m_arrayVisores.IsEmpty());
  }
}

}  // namespace
}  // namespace orv::test
