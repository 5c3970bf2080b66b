// The workstation's alerts centre: its opening at start (file there, missing, unreadable), one
// centre only, the data-server client's alert and order calls reaching it, a user's deletion
// reaching the object that owns the alert, hiding on close, the command that shows and hides it,
// its registration with the workspace and the frame's full-screen size.
#include "entorno_app.h"

#include "alerts/alertasview.h"
#include "app/alertas2.h"
#include "app/comandosmarco.h"
#include "app/resource.h"
#include "base/fields.h"
#include "base/file.h"
#include "charts/clientert.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "yrbcore/objectyrb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orv::test {
namespace {

st_Alertas Alerta(int id, const char* texto) {
  st_Alertas a{};
  a.Id = id;
  orv::SetTextField(a.Texto, CString(texto));
  a.Precio = -1.0;
  a.Direccion = 0;
  return a;
}

// A chart object as far as the alerts reach it: it hangs below the client and acts on the
// deletion of its own alerts only.
class ObjetoConAlertas : public CObjectYrb {
public:
  std::vector<int> propias;
  std::vector<int> borradas;
  void OnBorrarAlerta(st_Alertas& a) override {
    if (std::find(propias.begin(), propias.end(), a.Id) != propias.end()) borradas.push_back(a.Id);
  }
};

class CentroAlertas : public Marco {
protected:
  std::vector<CAlertasDoc2*> Abiertos() {
    std::vector<CAlertasDoc2*> docs;
    CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_ALERTAS);
    for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;)
      if (auto* d = dynamic_cast<CAlertasDoc2*>(t->GetNextDoc(pos))) docs.push_back(d);
    return docs;
  }
  CAlertasDoc2* Abrir() {
    app_.CHalvarinApp::AbrirCentroAlertas();
    orv::PumpPendingMessages();
    const auto docs = Abiertos();
    return docs.size() == 1 ? docs.front() : nullptr;
  }
  std::string Ruta() const { return Dir("Datos/General/Alertas.Alr"); }
  // An alerts file as a centre writes it, after alerts of these texts were registered and fired.
  void EscribirArchivo(const std::vector<const char*>& textos) {
    CAlertasDoc doc;
    for (const char* t : textos) doc.DispararAlerta(0, Alerta(doc.SetAlerta(0, 0, Alerta(-1, t)), t));
    std::filesystem::create_directories(Dir("Datos/General"));
    ASSERT_TRUE(doc.OnSaveDocument(Ruta().c_str()));
  }
  int Marca(UINT id) {
    CCmdUI estado;
    estado.m_nID = id;
    estado.DoUpdate(marco_, TRUE);
    return estado.m_nCheck;
  }
};

TEST_F(CentroAlertas, WithoutAFileANewHiddenCentreSavesItselfAtItsPath) {
  std::filesystem::remove(Ruta());
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "Centro de alertas");
  EXPECT_EQ(std::string(doc->GetPathName().View()), Ruta());
  EXPECT_TRUE(std::filesystem::exists(Ruta()));
  EXPECT_FALSE(doc->IsModified());
  auto* frame = dynamic_cast<CAlertasChildFrm2*>(GetFrame(doc));
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->IsWindowVisible());
  EXPECT_TRUE(frame->GetTimersOn());
  EXPECT_EQ(frame->GetConfiguracion(), app_.m_pGlobales->GetStorage());
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(frame));
  EXPECT_EQ(driver_.Count(), 0u) << driver_.LastText();
}

TEST_F(CentroAlertas, AnExistingFileIsReopenedHiddenWithTheTitleAndPath) {
  EscribirArchivo({"Cruce al Alza - Linea 0", "Cruce a la Baja - Linea 1"});
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  // The fired alerts come back; the registered ones are their objects' to register again.
  EXPECT_TRUE(doc->GetAlertas().empty());
  ASSERT_EQ(doc->GetDisparadas().size(), 2u);
  EXPECT_EQ(orv::GetTextField(doc->GetDisparadas()[1].alerta.Texto), "Cruce a la Baja - Linea 1");
  EXPECT_EQ(doc->GetTitle(), "Centro de alertas");
  EXPECT_EQ(std::string(doc->GetPathName().View()), Ruta());
  EXPECT_FALSE(GetFrame(doc)->IsWindowVisible());
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(GetFrame(doc)));
  // Ids go on from where the file left them.
  EXPECT_EQ(doc->SetAlerta(0, 0, Alerta(-1, "nueva")), 3);
  EXPECT_EQ(driver_.Count(), 0u) << driver_.LastText();
}

// The centre's file is the program's own: neither the first start, which makes it, nor a later
// one, which reads it, puts it among the recently used files.
TEST_F(CentroAlertas, TheCentresFileNeverEntersTheRecentFiles) {
  ASSERT_NE(app_.m_pRecentFileList, nullptr);
  for (const bool existe : {false, true}) {
    for (CAlertasDoc2* d : Abiertos()) {
      d->SetDestruir(TRUE);
      d->OnCloseDocument();
    }
    while (app_.m_pRecentFileList->GetCount() > 0) app_.m_pRecentFileList->Remove(0);
    if (existe) EscribirArchivo({"Cruce al Alza - Linea 0"});
    else std::filesystem::remove(Ruta());
    CAlertasDoc2* doc = Abrir();
    ASSERT_NE(doc, nullptr) << existe;
    EXPECT_EQ(std::string(doc->GetPathName().View()), Ruta()) << existe;
    for (int i = 0; i < app_.m_pRecentFileList->GetCount(); ++i)
      EXPECT_EQ((*app_.m_pRecentFileList)[i].Find("Alertas.Alr"), -1) << existe << " " << (*app_.m_pRecentFileList)[i];
  }
}

TEST_F(CentroAlertas, AnUnreadableFileIsMovedAsideWithAWarningAndANewCentreBegins) {
  std::filesystem::create_directories(Dir("Datos/General"));
  const std::string basura = "esto no es un archivo de alertas";
  WriteFile(Ruta(), basura);
  WriteFile(Ruta() + ".bad", "de otra vez");  // taken: the next free name is .bad2
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->GetAlertas().empty());
  EXPECT_EQ(ReadFile(Ruta() + ".bad2"), basura);
  EXPECT_EQ(ReadFile(Ruta() + ".bad"), "de otra vez");
  ASSERT_EQ(driver_.Count(), 1u);
  EXPECT_EQ(driver_.LastText(), "No se pudo leer el archivo de alertas \"" + Ruta() + "\". Se ha guardado como \"" +
                                    Ruta() + ".bad2\" y se empieza un centro de alertas vacío.");
  // The new centre has its file, and it is a centre's.
  EXPECT_EQ(doc->GetTitle(), "Centro de alertas");
  driver_.Clear();
  CAlertasDoc leido;
  EXPECT_TRUE(leido.OnOpenDocument(Ruta().c_str())) << driver_.LastText() << " " << ReadFile(Ruta()).size();
}

TEST_F(CentroAlertas, TheFreeNameForAnUnreadableFile) {
  const std::string r = Dir("x/Alertas.Alr");
  std::filesystem::create_directories(Dir("x"));
  EXPECT_EQ(std::string(orv::app::RutaApartada(CString(r)).View()), r + ".bad");
  WriteFile(r + ".bad", "");
  WriteFile(r + ".bad2", "");
  EXPECT_EQ(std::string(orv::app::RutaApartada(CString(r)).View()), r + ".bad3");
}

TEST_F(CentroAlertas, ANewCentreNeverWritesOverAFileThatIsThere) {
  EscribirArchivo({"guardada"});
  const std::string antes = ReadFile(Ruta());
  CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_ALERTAS);
  ASSERT_NE(t, nullptr);
  CDocument* doc = t->OpenDocumentFile(nullptr, FALSE);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(ReadFile(Ruta()), antes);
}

TEST_F(CentroAlertas, ThereIsOneCentreOnly) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Abrir(), doc);
  CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_ALERTAS);
  EXPECT_EQ(t->OpenDocumentFile(nullptr, TRUE), doc);
  EXPECT_EQ(Abiertos().size(), 1u);
  EXPECT_EQ(app_.GetDocAlertas(), doc);
  // Its frame is in the workspace's registry once.
  const auto ventanas = marco_->GetWksManager().GetVentanas();
  EXPECT_EQ(std::count(ventanas.begin(), ventanas.end(), static_cast<CWnd*>(GetFrame(doc))), 1);
}

TEST_F(CentroAlertas, TheClientsAlertCallsFromALinkedObjectReachTheCentre) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  CClienteRT* cliente = app_.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  EXPECT_EQ(marco_->GetAlertas(), static_cast<CClienteRT::Alertas*>(doc));
  ObjetoConAlertas objeto;
  ASSERT_TRUE(cliente->AddLink(&objeto, 0));
  // Register, re-register with the kept id, remove, fire.
  const int id = objeto.SetAlerta(0, 0, Alerta(-1, "Cruce al Alza - Linea 0"));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(objeto.SetAlerta(0, 0, Alerta(id, "Cruce al Alza - Linea 0 movida")), id);
  ASSERT_EQ(doc->GetAlertas().size(), 1u);
  EXPECT_EQ(orv::GetTextField(doc->GetAlertas()[0].Texto), "Cruce al Alza - Linea 0 movida");
  const int otra = objeto.SetAlerta(0, 0, Alerta(-1, "Cruce a la Baja - Linea 0"));
  EXPECT_EQ(otra, 2);
  objeto.SetAlerta(1, 0, Alerta(otra, ""));
  EXPECT_EQ(doc->GetAlertas().size(), 1u);
  st_Alertas disparo = Alerta(id, "Cruce al Alza - Linea 0");
  disparo.Precio = 10.25;
  EXPECT_EQ(objeto.DispararAlerta(0, disparo), 1);
  ASSERT_EQ(doc->GetDisparadas().size(), 1u);
  EXPECT_DOUBLE_EQ(doc->GetDisparadas().back().alerta.Precio, 10.25);
  // A system's positions and orders, and the client's events.
  CArray<st_PosicionAbierta> posiciones;
  posiciones.Add(st_PosicionAbierta{});
  EXPECT_EQ(objeto.SetPosicionesAbiertas(7, posiciones), 1);
  EXPECT_EQ(doc->GetSistemas().at(7).posiciones.size(), 1u);
  EXPECT_EQ(objeto.BorrarPosiciones(7), 1);
  EXPECT_TRUE(doc->GetSistemas().empty());
  cliente->DelLink(&objeto, 0);
}

// An alert that fires while the centre is hidden is told on the status bar; while the centre
// shows, the centre itself tells it.
TEST_F(CentroAlertas, AnAlertFiredWithTheCentreHiddenIsToldOnTheStatusBar) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  ObjetoConAlertas objeto;
  ASSERT_TRUE(app_.GetClienteRT()->AddLink(&objeto, 0));
  st_Alertas disparo = Alerta(objeto.SetAlerta(0, 0, Alerta(-1, "Cruce al Alza")), "Cruce al Alza");
  orv::SetTextField(disparo.Descripcion, CString("Linea 1"));
  orv::SetTextField(disparo.Grafico, CString("SAN diario"));
  disparo.Precio = 30.84;
  auto mensaje = [&] {
    CString t;
    marco_->GetStatusBar().GetPaneText(0, t);
    return std::string(t.View());
  };
  ASSERT_FALSE(orv::app::CentroAlertasVisible());
  EXPECT_EQ(objeto.DispararAlerta(0, disparo), 1);
  EXPECT_EQ(mensaje(), "Alerta: Cruce al Alza en Linea 1 (SAN diario) a 30,84");
  marco_->SetMessageText("");
  orv::app::MostrarOcultarCentroAlertas();
  orv::PumpPendingMessages();
  ASSERT_TRUE(orv::app::CentroAlertasVisible());
  EXPECT_EQ(objeto.DispararAlerta(0, disparo), 1);
  EXPECT_EQ(mensaje(), "");
  EXPECT_EQ(doc->GetDisparadas().size(), 2u);
  app_.GetClienteRT()->DelLink(&objeto, 0);
}

TEST_F(CentroAlertas, TheClientsRefreshAndNewBarEventsReachTheCentre) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  ObjetoConAlertas objeto;
  ASSERT_TRUE(app_.GetClienteRT()->AddLink(&objeto, 0));
  const auto alertas = doc->GetVersion(CAlertasDoc::kAlertas);
  const auto posiciones = doc->GetVersion(CAlertasDoc::kPosiciones);
  objeto.SubirEvento(5, 0, nullptr);  // a new bar: the systems' lists show again
  EXPECT_EQ(doc->GetVersion(CAlertasDoc::kAlertas), alertas);
  EXPECT_GT(doc->GetVersion(CAlertasDoc::kPosiciones), posiciones);
  objeto.SubirEvento(4, 0, nullptr);  // refresh: everything shows again
  EXPECT_GT(doc->GetVersion(CAlertasDoc::kAlertas), alertas);
  app_.GetClienteRT()->DelLink(&objeto, 0);
}

TEST_F(CentroAlertas, TheCentreHoldsTheTablesItWasGiven) {
  const long antes = app_.GetMercados().use_count();
  const long antesSimbolos = app_.GetSimbolos().use_count();
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetTablaConTicks(), nullptr);
  // Its quote-table feed object keeps a share of each: a swap of the client's tables leaves them.
  EXPECT_EQ(app_.GetMercados().use_count(), antes + 1);
  EXPECT_EQ(app_.GetSimbolos().use_count(), antesSimbolos + 1);
}

TEST_F(CentroAlertas, AUsersDeletionReachesTheObjectThatOwnsTheAlert) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  CClienteRT* cliente = app_.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  ObjetoConAlertas uno, otro;
  cliente->AddLink(&uno, 0);
  cliente->AddLink(&otro, 0);
  uno.propias.push_back(uno.SetAlerta(0, 0, Alerta(-1, "de uno")));
  otro.propias.push_back(otro.SetAlerta(0, 0, Alerta(-1, "de otro")));
  // The user deletes the second row of the alerts grid.
  auto* frame = dynamic_cast<CAlertasChildFrm2*>(GetFrame(doc));
  ASSERT_NE(frame, nullptr);
  CAlertasView* vista = frame->GetVistaAlertas();
  ASSERT_NE(vista, nullptr);
  vista->Actualizar(FALSE);
  vista->BorrarAlertaFila(1);
  EXPECT_TRUE(uno.borradas.empty());
  EXPECT_EQ(otro.borradas, otro.propias);
  ASSERT_EQ(doc->GetAlertas().size(), 1u);
  EXPECT_EQ(orv::GetTextField(doc->GetAlertas()[0].Texto), "de uno");
  cliente->DelLink(&uno, 0);
  cliente->DelLink(&otro, 0);
}

TEST_F(CentroAlertas, ClosingHidesTheCentreUnlessTheDestroyFlagIsSet) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = GetFrame(doc);
  frame->ShowWindow(SW_SHOW);
  frame->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(Abiertos().size(), 1u);
  EXPECT_FALSE(frame->IsWindowVisible());
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(frame));
  doc->DispararAlerta(0, Alerta(1, "sin guardar"));
  doc->SetDestruir(TRUE);
  driver_.Clear();
  frame->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Abiertos().empty());
  EXPECT_FALSE(marco_->GetWksManager().EstaRegistrada(frame));
  // Closed without a question, its changes saved.
  EXPECT_EQ(driver_.Count(), 0u) << driver_.LastText();
  CAlertasDoc leido;
  ASSERT_TRUE(leido.OnOpenDocument(Ruta().c_str()));
  EXPECT_EQ(leido.GetDisparadas().size(), 1u);
}

TEST_F(CentroAlertas, TheMainFramesCloseTakesTheCentreWithItAndSavesIt) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  doc->DispararAlerta(0, Alerta(doc->SetAlerta(0, 0, Alerta(-1, "al salir")), "al salir"));
  Cerrar(app_);
  CAlertasDoc leido;
  ASSERT_TRUE(leido.OnOpenDocument(Ruta().c_str()));
  ASSERT_EQ(leido.GetDisparadas().size(), 1u);
  EXPECT_EQ(orv::GetTextField(leido.GetDisparadas()[0].alerta.Texto), "al salir");
  EXPECT_TRUE(leido.GetAlertas().empty());
}

TEST_F(CentroAlertas, TheCommandShowsAndHidesTheCentreAndIsCheckedWhileItShows) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Habilitada(ID_CENTRAL_ALERTAS));
  EXPECT_EQ(Marca(ID_CENTRAL_ALERTAS), 0);
  marco_->SendMessage(WM_COMMAND, ID_CENTRAL_ALERTAS, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(GetFrame(doc)->IsWindowVisible());
  EXPECT_EQ(Marca(ID_CENTRAL_ALERTAS), 1);
  CString titulo;
  GetFrame(doc)->GetWindowText(titulo);
  EXPECT_EQ(titulo, "Centro de alertas");
  // Shown, its file commands are off.
  EXPECT_FALSE(Habilitada(ID_FILE_SAVE));
  EXPECT_FALSE(Habilitada(ID_FILE_SAVE_AS));
  marco_->SendMessage(WM_COMMAND, ID_CENTRAL_ALERTAS, 0);
  orv::PumpPendingMessages();
  EXPECT_FALSE(GetFrame(doc)->IsWindowVisible());
  EXPECT_EQ(Marca(ID_CENTRAL_ALERTAS), 0);
  EXPECT_EQ(Abiertos().size(), 1u);
}

// Over a maximized chart window: the second press of the bell puts the centre away for good (the
// chart takes the maximized state and the centre is not brought back with it), a third shows it.
TEST_F(CentroAlertas, TheBellHidesTheCentreOverAMaximizedWindowAndItStaysHidden) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  CView* vista = marco_->NuevoGrafico(TRUE);
  ASSERT_NE(vista, nullptr);
  auto* grafico = dynamic_cast<CMDIChildWnd*>(vista->GetParentFrame());
  ASSERT_NE(grafico, nullptr);
  marco_->MDIMaximize(grafico);
  ASSERT_TRUE(grafico->IsZoomed());
  CFrameWnd* centro = GetFrame(doc);
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    marco_->SendMessage(WM_COMMAND, ID_CENTRAL_ALERTAS, 0);
    orv::PumpPendingMessages();
    EXPECT_TRUE(centro->IsWindowVisible()) << vuelta;
    EXPECT_EQ(marco_->MDIGetActive(), centro) << vuelta;
    EXPECT_TRUE(centro->IsZoomed()) << vuelta;
    marco_->SendMessage(WM_COMMAND, ID_CENTRAL_ALERTAS, 0);
    orv::PumpPendingMessages();
    EXPECT_FALSE(centro->IsWindowVisible()) << vuelta;
    EXPECT_EQ(Marca(ID_CENTRAL_ALERTAS), 0) << vuelta;
    EXPECT_EQ(marco_->MDIGetActive(), grafico) << vuelta;
    EXPECT_TRUE(grafico->IsZoomed()) << vuelta;
    EXPECT_TRUE(grafico->IsWindowVisible()) << vuelta;
  }
}

TEST_F(CentroAlertas, WithoutTheCentresOperationTheCommandIsOff) {
  marco_->GetComandos().RegistrarOperacion(ID_CENTRAL_ALERTAS, nullptr);
  EXPECT_FALSE(Habilitada(ID_CENTRAL_ALERTAS));
  orv::app::RegistrarComandosAlertas(marco_->GetComandos());
  EXPECT_TRUE(Habilitada(ID_CENTRAL_ALERTAS));
}

TEST_F(CentroAlertas, TheCommandOpensTheCentreWhenThereIsNone) {
  ASSERT_TRUE(Abiertos().empty());
  app_.soloAnotar.erase("alertas");
  marco_->SendMessage(WM_COMMAND, ID_CENTRAL_ALERTAS, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(Abiertos().size(), 1u);
  EXPECT_TRUE(GetFrame(Abiertos().front())->IsWindowVisible());
  EXPECT_EQ(Abiertos().front()->GetTitle(), "Centro de alertas");
}

TEST_F(CentroAlertas, ClosingTheWorkspaceKeepsTheCentreRegistered) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  marco_->SendMessage(WM_COMMAND, ID_CERRAR_WORKSPACE, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(Abiertos().size(), 1u);
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(GetFrame(doc)));
}

// A workspace saved with the centre shown and opened again: the centre comes back with its title,
// not its file's name.
TEST_F(CentroAlertas, AWorkspaceOpenedAgainLeavesTheCentreItsTitle) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  marco_->SendMessage(WM_COMMAND, ID_CENTRAL_ALERTAS, 0);
  orv::PumpPendingMessages();
  const std::string ruta = Dir("Documentos/Workspace/ConCentro.fgw");
  driver_.Answer(IDYES);
  driver_.AnswerFile(ruta);
  marco_->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
  ASSERT_TRUE(std::filesystem::exists(ruta));
  marco_->AbrirWorkspace(CString(ruta), TRUE);
  orv::PumpPendingMessages();
  ASSERT_EQ(Abiertos().size(), 1u);
  EXPECT_EQ(Abiertos().front()->GetTitle(), "Centro de alertas");
  CString titulo;
  GetFrame(Abiertos().front())->GetWindowText(titulo);
  EXPECT_EQ(titulo, "Centro de alertas");
  // Whatever path it is given.
  Abiertos().front()->SetPathName(Ruta().c_str(), FALSE);
  EXPECT_EQ(Abiertos().front()->GetTitle(), "Centro de alertas");
}

TEST_F(CentroAlertas, InFullScreenTheCentresFrameMayGrowByAScreen) {
  CAlertasDoc2* doc = Abrir();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = GetFrame(doc);
  // Full screen takes the active window: the centre, shown.
  marco_->SendMessage(WM_COMMAND, ID_CENTRAL_ALERTAS, 0);
  orv::PumpPendingMessages();
  MINMAXINFO normal{};
  normal.ptMaxTrackSize = {1000, 700};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&normal));
  ASSERT_TRUE(marco_->PantallaCompleta());
  MINMAXINFO completa{};
  completa.ptMaxTrackSize = {1000, 700};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&completa));
  EXPECT_EQ(completa.ptMaxTrackSize.y - normal.ptMaxTrackSize.y, GetSystemMetrics(SM_CYSCREEN));
  marco_->SalirPantallaCompleta();
}

}  // namespace
}  // namespace orv::test
