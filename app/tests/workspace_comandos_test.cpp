// The main frame's workspace and data-server commands and the frame as the workspace manager's
// host: what each command asks, which dialog it shows, what it hands the manager, when it is
// enabled; the windows of the non-document commands, each registered once.
#include "entorno_app.h"

#include "app/resource.h"
#include "base/fsys.h"
#include "base/strtable.h"
#include "charts/dlgnuevoworkspace.h"
#include "positionsdialog/dlgposiciones.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/userinput.h"
#include "ui/core/wnddata.h"
#include "utilkit/cmdgenerator.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace orv::test {
namespace {

using ::testing::ElementsAre;
using namespace orv::app::perfil;

// The value of a field of a command string (empty when it has none).
CString Campo(const CString& comando, int campo) {
  CCmdGenerator cmd;
  cmd.SetCommand(comando);
  CString id, valor, hallado;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);)
    if (id == std::to_string(campo).c_str()) hallado = valor;
  return hallado;
}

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
  EXPECT_EQ(Campo(tipo->Comando(*dlg), 152), "7");
  // Another window is not of the kind.
  EXPECT_EQ(CWksManager::BuscarTipoVentana(*marco_), nullptr);
  dlg->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
}

// The frame with the workspace manager's own operations: the questions and dialogs are the user's.
class WorkspaceReal : public Marco {
protected:
  void Comando(UINT id) { marco_->SendMessage(WM_COMMAND, id, 0); }
  CWksManager& Wks() { return marco_->GetWksManager(); }
  std::string Ruta(const char* nombre) { return Dir(std::string("Documentos/Workspace/") + nombre + ".fgw"); }
  // Saves the untitled workspace under `nombre` (the question answered Yes, the file chosen).
  void GuardarComo(const char* nombre) {
    driver_.Answer(IDYES);
    driver_.AnswerFile(Ruta(nombre));
    Comando(ID_GUARDAR_WORKSPACE);
  }
  std::string Pregunta(const char* nombre) { return std::string(kPreguntaGuardarWorkspace) + " " + nombre + "?"; }
  bool Abierto() { return app_.m_pMainWnd && app_.m_pMainWnd->GetSafeHwnd(); }
};

TEST_F(WorkspaceReal, ClosingTheProgramWithTheUntitledWorkspaceAlwaysAsksAndCancelKeepsItOpen) {
  EscribirTexto(kConfig, kUltimoWorkspace, "antes");
  driver_.Answer(IDCANCEL);
  marco_->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_THAT(Cajas(), ElementsAre(Pregunta("Default")));
  ASSERT_TRUE(Abierto());
  EXPECT_EQ(LeerTexto(kConfig, kUltimoWorkspace), "antes");

  // No: the workspace is not saved (-14), and the close goes on; no workspace is the last one.
  driver_.Clear();
  driver_.Answer(IDNO);
  marco_->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_THAT(Cajas(), ElementsAre(Pregunta("Default")));
  EXPECT_FALSE(Abierto());
  EXPECT_EQ(LeerTexto(kConfig, kUltimoWorkspace, "x"), "");
  EXPECT_FALSE(orv::PathExists(Ruta("Default")));
}

TEST_F(WorkspaceReal, ClosingTheProgramWithANamedUnchangedWorkspaceSavesItSilentlyAndKeepsItAsTheLast) {
  GuardarComo("Mesa");
  ASSERT_EQ(Wks().GetRuta(), Ruta("Mesa").c_str());
  ASSERT_TRUE(orv::PathExists(Ruta("Mesa")));
  marco_->ActualizarTitulo();
  CString titulo;
  marco_->GetWindowText(titulo);
  EXPECT_EQ(titulo.Left(7), "Mesa : ");
  driver_.Clear();
  marco_->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  EXPECT_FALSE(Abierto());
  EXPECT_EQ(LeerTexto(kConfig, kUltimoWorkspace), Ruta("Mesa"));
}

TEST_F(WorkspaceReal, TheNewCommandNamesTheWorkspaceInItsDialogAndClosesEveryDocument) {
  ASSERT_NE(marco_->NuevoGrafico(TRUE), nullptr);
  // Cancelled in the dialog: nothing changes.
  driver_.OnDialog([](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
  Comando(ID_NUEVO_WORKSPACE);
  EXPECT_EQ(app_.GetOpenDocumentCount(), 1);
  EXPECT_TRUE(Wks().IsSinNombre());

  // The save of the current workspace cancelled: nothing closes.
  const auto Nombrar = [](const char* nombre) {
    return [nombre](CDialog& dlg) {
      orv::input::Fill(dlg.GetDlgItem(IDC_NWK_NOMBRE)->GetSafeHwnd(), nombre);
      orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    };
  };
  driver_.OnDialog(Nombrar("Nuevo"));
  driver_.Answer(IDCANCEL);
  Comando(ID_NUEVO_WORKSPACE);
  EXPECT_EQ(app_.GetOpenDocumentCount(), 1);
  EXPECT_TRUE(Wks().IsSinNombre());

  // Not saved (No): the new workspace is named, every document closes.
  driver_.Clear();
  driver_.OnDialog(Nombrar("Nuevo"));
  Comando(ID_NUEVO_WORKSPACE);
  EXPECT_THAT(Cajas(), ElementsAre(Pregunta("Default")));
  EXPECT_EQ(app_.GetOpenDocumentCount(), 0);
  EXPECT_EQ(Wks().GetRuta(), Ruta("Nuevo").c_str());
  EXPECT_FALSE(Wks().IsSinNombre());
  EXPECT_TRUE(Wks().IsAbierto());
}

// The positions dialog goes into the workspace file with its own command and comes back with it,
// registered once.
TEST_F(WorkspaceReal, ThePositionsDialogComesBackFromASavedWorkspaceWithItsCommand) {
  CDlgPosiciones* dlg = marco_->CrearPosiciones("");
  ASSERT_NE(dlg, nullptr);
  CCmdGenerator comando(CWksManager::kFormatoComando);
  comando.NewCommand(CWksManager::kFormatoComando, CWksManager::COMANDO_POSICIONES, "", "", "");
  comando.Add(152, 7);
  ASSERT_TRUE(dlg->SetCommand(comando.GetCommand()));
  GuardarComo("Posiciones");
  ASSERT_EQ(Wks().GetRuta(), Ruta("Posiciones").c_str());
  Comando(ID_CERRAR_WORKSPACE);
  orv::PumpPendingMessages();
  EXPECT_EQ(Wks().GetNumVentanas(), 0);

  driver_.Clear();
  driver_.AnswerFile(Ruta("Posiciones"));
  Comando(ID_ABRIR_WORKSPACE);
  orv::PumpPendingMessages();
  EXPECT_THAT(Cajas(), ElementsAre(Pregunta("Default")));
  EXPECT_EQ(Wks().GetRuta(), Ruta("Posiciones").c_str());
  const auto ventanas = Wks().GetVentanas();
  ASSERT_EQ(ventanas.size(), 1u);
  auto* vuelto = dynamic_cast<CDlgPosiciones*>(ventanas[0]);
  ASSERT_NE(vuelto, nullptr);
  EXPECT_EQ(Campo(vuelto->GetCommand(), 152), "7");
  EXPECT_TRUE(vuelto->IsWindowVisible());
  vuelto->SendMessage(WM_CLOSE, 0, 0);
}

}  // namespace
}  // namespace orv::test
