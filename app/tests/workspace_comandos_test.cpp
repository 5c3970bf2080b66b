// The main frame's workspace and data-server commands and the frame as the workspace manager's
// host: what each command asks, which dialog it shows, what it hands the manager, when it is
// enabled; the windows of the non-document commands, each registered once.
#include "entorno_app.h"

#include "app/resource.h"
#include "base/strtable.h"
#include "positionsdialog/dlgposiciones.h"
#include "ui/wnddata.h"
#include "utilkit/cmdgenerator.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace orv::test {
namespace {

using ::testing::ElementsAre;

// The frame with the workspace's close answered as the test says (what the user is asked on the
// way is the manager's own matter), every close recorded with whether the windows stayed and whether the
// frame's updates were locked meanwhile.
class WorkspaceMarco : public Marco {
protected:
  struct Cierre {
    BOOL mantenerVentanas;
    bool bloqueada;
  };
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    CMainFrame::SetCierreWorkspace([this](CWksManager& wks, BOOL mantener) {
      cierres_.push_back({mantener, orv::IsUpdateLocked(marco_->GetSafeHwnd())});
      if (respuesta_ != CWksManager::WKS_CANCELADO && !mantener) wks.CerrarVentanas();
      return respuesta_;
    });
  }
  void TearDown() override {
    CMainFrame::SetCierreWorkspace({});
    CMainFrame::SetCreadorVisorTR({});
    CMainFrame::SetCreadorTickerH({});
    Marco::TearDown();
  }
  void Comando(UINT id) { marco_->SendMessage(WM_COMMAND, id, 0); }
  // How often the manager lists a window.
  int VecesRegistrada(const CWnd* ventana) {
    const auto v = marco_->GetWksManager().GetVentanas();
    return static_cast<int>(std::count(v.begin(), v.end(), ventana));
  }
  CWksManager& Wks() { return marco_->GetWksManager(); }

  int respuesta_ = CWksManager::WKS_HECHO;
  std::vector<Cierre> cierres_;
};

TEST_F(WorkspaceMarco, TheCloseCommandIsEnabledWhileTheWorkspaceHasANameAndTheOthersAlways) {
  for (UINT id : {ID_NUEVO_WORKSPACE, ID_ABRIR_WORKSPACE, ID_GUARDAR_WORKSPACE, ID_GUARDAR_WORKSPACE_COMO,
                  ID_CERRAR_WORKSPACE, ID_RESTAURAR_WORKSPACE, ID_SERVIDOR_DATOS})
    EXPECT_TRUE(Habilitada(id)) << id;
  Wks().SetRuta("");
  EXPECT_EQ(Wks().GetNombre(), "");
  EXPECT_FALSE(Habilitada(ID_CERRAR_WORKSPACE));
  Wks().SetRuta(" ");
  EXPECT_TRUE(Habilitada(ID_CERRAR_WORKSPACE)) << "a blank is a name here; saving it is what refuses it";
}

TEST_F(WorkspaceMarco, OpeningAsksForAFileInTheWorkspaceFolderAndClosesTheCurrentWorkspaceWithItsWindows) {
  const std::string ruta = Dir("Documentos/Workspace/Mercado.fgw");
  driver_.AnswerFile(ruta);
  Comando(ID_ABRIR_WORKSPACE);
  const auto pedidos = driver_.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].kind, orv::CommonDialogRequest::Kind::Open);
  EXPECT_THAT(pedidos[0].filters, ElementsAre(std::make_pair(std::string("Workspaces (*.fgw)"), std::string("*.fgw"))));
  EXPECT_EQ(pedidos[0].initialFolder, Dir("Documentos/Workspace/"));
  ASSERT_EQ(cierres_.size(), 1u);
  EXPECT_FALSE(cierres_[0].mantenerVentanas);
  EXPECT_EQ(Wks().GetRuta(), ruta.c_str());
  EXPECT_FALSE(Wks().IsSinNombre());

  // Cancelled: nothing closes.
  cierres_.clear();
  driver_.CancelCommonDialog();
  Comando(ID_ABRIR_WORKSPACE);
  EXPECT_TRUE(cierres_.empty());
  EXPECT_EQ(Wks().GetRuta(), ruta.c_str());
}

// Only a named workspace is "the same workspace", and only by the very same path.
TEST_F(WorkspaceMarco, OpeningTheCurrentWorkspaceAgainNeedsItsNameAndTheExactPath) {
  const CString ruta = (Dir("Documentos/Workspace/Mercado.fgw")).c_str();
  marco_->AbrirWorkspace(Wks().GetRuta(), TRUE);  // the untitled "Default" at its own path
  EXPECT_EQ(cierres_.size(), 1u);
  Wks().SetRuta(ruta);
  CString otra = ruta;
  otra.Replace("Mercado", "MERCADO");
  marco_->AbrirWorkspace(otra, TRUE);
  EXPECT_EQ(cierres_.size(), 2u);
  EXPECT_EQ(Wks().GetRuta(), otra);
}

// A ".fgw" opened from the shell or the recent-file list is the workspace, not a document.
TEST_F(WorkspaceMarco, AWorkspaceFileOpenedAsADocumentBecomesTheWorkspace) {
  const std::string ruta = Dir("Documentos/Workspace/Dia.fgw");
  EXPECT_EQ(app_.OpenDocumentFile(ruta.c_str()), nullptr);
  ASSERT_EQ(cierres_.size(), 1u);
  EXPECT_FALSE(cierres_[0].mantenerVentanas);
  EXPECT_EQ(Wks().GetRuta(), ruta.c_str());
  EXPECT_EQ(app_.GetOpenDocumentCount(), 0);
}

TEST_F(WorkspaceMarco, ClosingWithTheUpdatesLockedLeavesTheUntitledWorkspaceCurrentUnlessCancelled) {
  const CString ruta = (Dir("Documentos/Workspace/Mercado.fgw")).c_str();
  Wks().SetRuta(ruta);
  respuesta_ = CWksManager::WKS_CANCELADO;
  Comando(ID_CERRAR_WORKSPACE);
  ASSERT_EQ(cierres_.size(), 1u);
  EXPECT_FALSE(cierres_[0].mantenerVentanas);
  EXPECT_TRUE(cierres_[0].bloqueada);
  EXPECT_FALSE(orv::IsUpdateLocked(marco_->GetSafeHwnd()));
  EXPECT_EQ(Wks().GetRuta(), ruta);

  for (int respuesta : {CWksManager::WKS_HECHO, CWksManager::WKS_NO_GUARDADO, CWksManager::WKS_SIN_WORKSPACE}) {
    Wks().SetRuta(ruta);
    respuesta_ = respuesta;
    Comando(ID_CERRAR_WORKSPACE);
    EXPECT_FALSE(orv::IsUpdateLocked(marco_->GetSafeHwnd()));
    EXPECT_TRUE(Wks().IsSinNombre()) << respuesta;
    EXPECT_EQ(Wks().GetNombre(), "Default");
    EXPECT_EQ(Wks().GetRuta(), (Dir("Documentos/Workspace/Default.fgw")).c_str());
    EXPECT_TRUE(Wks().IsAbierto()) << "the untitled workspace is current at once";
    EXPECT_EQ(Wks().GetNumVentanas(), 0);
  }
  EXPECT_TRUE(Habilitada(ID_CERRAR_WORKSPACE));
}

TEST_F(WorkspaceMarco, RestoringAsksFirstAndANoChangesNothing) {
  CString pregunta;
  ASSERT_TRUE(AfxLoadString(IDS_RESTAURAR_WORKSPACE, pregunta));
  driver_.Answer(IDNO);
  Comando(ID_RESTAURAR_WORKSPACE);
  EXPECT_THAT(Cajas(), ElementsAre(std::string(pregunta.View())));
  EXPECT_EQ(app_.GetOpenDocumentCount(), 0);
  // Ctrl+Alt+R of the main accelerators.
  const std::vector<ACCEL>* teclas = orv::FindAccelerators(IDR_MAINFRAME);
  ASSERT_NE(teclas, nullptr);
  EXPECT_TRUE(std::any_of(teclas->begin(), teclas->end(), [](const ACCEL& a) {
    return a.cmd == ID_RESTAURAR_WORKSPACE && a.key == 'R' && a.fVirt == (FVIRTKEY | FCONTROL | FALT);
  }));
}

// Without a data server: the workspace closes with its windows and the client tries to connect;
// not connected afterwards, nothing is reopened. A cancelled save keeps everything.
TEST_F(WorkspaceMarco, TheDataServerToggleClosesTheWorkspaceBeforeConnectingAndStopsWhenTheSaveIsCancelled) {
  ASSERT_NE(app_.GetClienteRT(), nullptr);
  EXPECT_TRUE(Habilitada(ID_REGISTRAR_SIMBOLO));
  const CString ruta = (Dir("Documentos/Workspace/Mercado.fgw")).c_str();
  Wks().SetRuta(ruta);
  app_.pasos.clear();
  respuesta_ = CWksManager::WKS_CANCELADO;
  Comando(ID_SERVIDOR_DATOS);
  ASSERT_EQ(cierres_.size(), 1u);
  EXPECT_FALSE(cierres_[0].mantenerVentanas);
  EXPECT_TRUE(app_.pasos.empty());

  respuesta_ = CWksManager::WKS_HECHO;
  Comando(ID_SERVIDOR_DATOS);
  EXPECT_THAT(app_.pasos, ElementsAre("conectar"));
  EXPECT_EQ(cierres_.size(), 2u) << "not connected: the workspace is not opened again";
  EXPECT_TRUE(Cajas().empty());

  CCmdUI estado;
  estado.m_nID = ID_SERVIDOR_DATOS;
  estado.DoUpdate(marco_, TRUE);
  EXPECT_EQ(estado.m_nCheck, 0);
}

// A stand-in for the windows of the libraries that come later: a plain pop-up window.
CWnd* VentanaSuelta(CWnd* padre) {
  auto* v = new CWnd;
  if (!v->CreateEx(0, nullptr, "Suelta", WS_POPUP, CRect(0, 0, 50, 50), padre, 0)) {
    delete v;
    return nullptr;
  }
  return v;
}

TEST_F(WorkspaceMarco, TheFrameMakesTheWindowsOfTheOtherCommandsAndEachIsRegisteredOnce) {
  std::vector<std::unique_ptr<CWnd>> hechas;
  CMainFrame::SetCreadorVisorTR([&](CObjectYrb*, const CString& simbolo, int campo, CArrayWnd*, CWnd* padre) {
    EXPECT_EQ(simbolo, "");
    EXPECT_EQ(campo, 0);
    hechas.emplace_back(VentanaSuelta(padre));
    return hechas.back().get();
  });
  long* listaRecibida = reinterpret_cast<long*>(1);
  CMainFrame::SetCreadorTickerH([&](CObjectYrb*, long* lista, CWnd* padre) {
    listaRecibida = lista;
    hechas.emplace_back(VentanaSuelta(padre));
    return hechas.back().get();
  });
  CWnd* visor = marco_->CrearVentanaComando(CWksManager::COMANDO_VISOR);
  CWnd* posiciones = marco_->CrearVentanaComando(CWksManager::COMANDO_POSICIONES);
  CWnd* ticker = marco_->CrearVentanaComando(CWksManager::COMANDO_TICKER);
  EXPECT_EQ(marco_->CrearVentanaComando(CWksManager::COMANDO_DOCUMENTO), nullptr);
  EXPECT_EQ(marco_->CrearVentanaComando(999), nullptr);
  ASSERT_NE(visor, nullptr);
  ASSERT_NE(posiciones, nullptr);
  ASSERT_NE(ticker, nullptr);
  EXPECT_NE(dynamic_cast<CDlgPosiciones*>(posiciones), nullptr);
  EXPECT_EQ(listaRecibida, nullptr);
  EXPECT_EQ(app_.m_arrayVisores.Find(visor), 0);
  // A library that registers its window itself again changes nothing.
  for (CWnd* v : {visor, posiciones, ticker}) {
    marco_->SendMessage(RegMsgRegisterWithWorkspace(), 1, reinterpret_cast<LPARAM>(v));
    EXPECT_EQ(VecesRegistrada(v), 1);
  }
  EXPECT_EQ(Wks().GetNumVentanas(), 3);

  // Each kind's own closing message takes it out.
  posiciones->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(VecesRegistrada(posiciones), 0);
  marco_->SendMessage(RegMsgTickerOnClose(), 0, reinterpret_cast<LPARAM>(ticker));
  EXPECT_EQ(VecesRegistrada(ticker), 0);
  marco_->SendMessage(RegMsgTickerOnClose(), 0, 0);
  marco_->SendMessage(RegMsgRegisterWithWorkspace(), 0, reinterpret_cast<LPARAM>(visor));
  EXPECT_EQ(Wks().GetNumVentanas(), 0);
  for (auto& v : hechas) v->DestroyWindow();
  app_.m_arrayVisores.RemoveAll();
}

TEST_F(WorkspaceMarco, ThePositionsDialogIsAKindTheWorkspaceWritesAndGivesItsCommandBack) {
  CDlgPosiciones* dlg = marco_->CrearPosiciones("");
  ASSERT_NE(dlg, nullptr);
  const CWksManager::TipoVentana* tipo = CWksManager::BuscarTipoVentana(*dlg);
  ASSERT_NE(tipo, nullptr);
  EXPECT_EQ(tipo->nComando, CWksManager::COMANDO_POSICIONES);
  CCmdGenerator comando(CWksManager::kFormatoComando);
  comando.NewCommand(CWksManager::kFormatoComando, CWksManager::COMANDO_POSICIONES, "", "", "");
  comando.Add(CWksManager::CAMPO_VISIBLE, 1);
  comando.Add(152, 7);
  EXPECT_TRUE(tipo->AplicarComando(*dlg, comando.GetCommand()));
  EXPECT_EQ(tipo->Comando(*dlg), dlg->GetCommand());
  CCmdGenerator leido;
  leido.SetCommand(tipo->Comando(*dlg));
  CString id, valor, operaciones;
  for (int pos = 0; leido.GetNextCampo(pos, id, valor);)
    if (id == "152") operaciones = valor;
  EXPECT_EQ(operaciones, "7");
  // Another window is not of the kind.
  EXPECT_EQ(CWksManager::BuscarTipoVentana(*marco_), nullptr);
  dlg->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
}

}  // namespace
}  // namespace orv::test
