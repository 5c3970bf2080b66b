// The start-up of the workstation: its steps in order, the step that fails ending it with its
// message, the continuation's branches on the profile, and the normal close.
#include "entorno_app.h"

#include "app/plantillas.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "app/mainfrm.h"
#include "positionsdialog/dlgposiciones.h"
#include "storage/storage.h"
#include "com/classes.h"
#include "com/userlibs.h"
#include "ui/docview/frameids.h"
#include "vbahost/threadbase.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace orv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace orv::app::perfil;

using Arranque = EntornoSinServidor;

const std::vector<std::string> kPasosInicio = {"marco",  "sondeo", "plantillas", "configuracion", "typelibs",
                                               "clases", "vba",    "basesdatos", "cliente"};

TEST_F(Arranque, AStartRunsEveryStepInOrderShowsTheFrameMaximisedAndGoesOnWithoutUserCode) {
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(app.pasos, kPasosInicio);
  // No user-code runtime in this build: the program runs without it.
  EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kSinVba);
  EXPECT_EQ(app.GetAdmProyectosVba(), nullptr);
  // The registry of user-code threads is the program's for the whole run.
  ASSERT_NE(app.m_pAdmThreads, nullptr);
  EXPECT_EQ(GetAdmThreads(), app.m_pAdmThreads);

  CMainFrame* marco = app.GetMainFrame();
  ASSERT_NE(marco, nullptr);
  EXPECT_TRUE(marco->IsWindowVisible());
  EXPECT_TRUE(marco->GetStyle() & WS_MAXIMIZE);
  CString titulo;
  marco->GetWindowText(titulo);
  // The untitled workspace is current from the start.
  EXPECT_EQ(titulo, "Default : Orvantis  2.0");
  ASSERT_NE(marco->GetMenu(), nullptr);
  EXPECT_NE(app.GetClienteRT(), nullptr);
  ASSERT_NE(app.m_pGlobales, nullptr);
  EXPECT_TRUE(app.m_pGlobales->m_bValid);

  // The application directory was prepared and the data server placed in it.
  EXPECT_TRUE(orv::FileExists(Dir("Datos/General/Catalogo.dat")));
  EXPECT_TRUE(orv::FileExists(Dir("Config/General/Config.stg")));
  EXPECT_TRUE(orv::FileExists(Dir("Bin/livaro")));
  // The program's type libraries are registered (user code is possible until the runtime turns
  // out to be missing); the classes of its object map write no keys: their ProgIDs never reach the
  // registry through the program.
  for (const orv::com::TypeLibDesc* lib : orv::com::userlib::ProgramLibraries())
    EXPECT_NE(orv::com::FindTypeLib(lib->guid), nullptr) << lib->name;
  CLSID clsid{};
  for (const orv::com::ClassRegistration& reg : orv::com::userlib::ObjectMap())
    EXPECT_NE(orv::com::CLSIDFromProgID(reg.progId, &clsid), S_OK) << reg.progId;
  // The profile root and the kit's base below it.
  EXPECT_EQ(orv::AppProfile().RootPath(), "Software\\Kov\\Orvantis 2.0");
  EXPECT_EQ(app.GetRegistryBase(), "2000_Settings");

  // The rest of the start-up runs from the posted 0x605.
  orv::PumpPendingMessages();
  EXPECT_THAT(std::vector<std::string>(app.pasos.begin() + kPasosInicio.size(), app.pasos.end()),
              ElementsAre("verificar-vba", "alertas", "workspace", "ayuda", "tip"));
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();

  driver_.Answer(IDNO);  // the close asks to save the untitled workspace
  Cerrar(app);
  EXPECT_EQ(LeerEntero(kInicio, kUltimaSalidaErronea, -1), 0);
  for (const char* backup : {"Datos/General/Catalogo_Backup.dat", "Datos/General/Simbolos_Backup.dat",
                             "Datos/General/Mercados_Backup.dat", "Config/General/Config_Backup.stg"})
    EXPECT_TRUE(orv::FileExists(Dir(backup))) << backup;
  EXPECT_EQ(app.m_pGlobales, nullptr);
  EXPECT_EQ(app.m_pAdmThreads, nullptr);
}

// The configuration storage is backed up at the close, whatever window still holds it then (the
// positions window keeps it open while it lives): the backup reads as a storage, the error log has
// no line about it, and after an abnormal end the restoration names it.
TEST_F(Arranque, TheConfigurationStorageIsBackedUpAtTheCloseAndRestoredAfterAnAbnormalEnd) {
  {
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    ASSERT_NE(app.GetMainFrame()->CrearPosiciones("010001SAN"), nullptr);
    orv::PumpPendingMessages();
    driver_.Answer(IDNO);  // the untitled workspace is not saved
    Cerrar(app);
  }
  const std::string backup = Dir("Config/General/Config_Backup.stg");
  ASSERT_TRUE(orv::FileExists(backup));
  EXPECT_EQ(StgIsStorageFile(backup.c_str()), S_OK);
  EXPECT_EQ(ReadFile(backup), ReadFile(Dir("Config/General/Config.stg")));
  const std::string log = orv::FileExists(Dir("Error.log")) ? ReadFile(Dir("Error.log")) : std::string();
  EXPECT_EQ(log.find("Config.stg"), std::string::npos) << log;

  // The next run ends abnormally with a damaged storage: the start puts the backup back and says so.
  EscribirEntero(kInicio, kUltimaSalidaErronea, 1);
  WriteFile(Dir("Config/General/Config.stg"), "dañado");
  driver_.Clear();
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  const std::vector<std::string> cajas = Cajas();
  ASSERT_FALSE(cajas.empty());
  EXPECT_NE(cajas.front().find("Se restauraron los siguiente archivos"), std::string::npos) << cajas.front();
  EXPECT_NE(cajas.front().find(Dir("Config/General/Config.stg")), std::string::npos) << cajas.front();
  EXPECT_EQ(ReadFile(Dir("Config/General/Config.stg")), ReadFile(backup));
  driver_.Answer(IDNO);
  Cerrar(app);
}

struct CasoFallo {
  const char* paso;
  const char* mensaje;  // null: the step shows nothing of its own
};

class ArranqueFallido : public Arranque, public ::testing::WithParamInterface<CasoFallo> {};

TEST_P(ArranqueFallido, TheFailingStepEndsTheStartWithItsMessageAfterEveryStepBeforeIt) {
  const CasoFallo& caso = GetParam();
  AppPrueba app;
  app.fallan.insert(caso.paso);
  EXPECT_FALSE(app.InitInstance());
  // Every step up to the failing one ran, and none after it.
  std::vector<std::string> esperados;
  for (const std::string& p : kPasosInicio) {
    esperados.push_back(p);
    if (p == caso.paso) break;
  }
  EXPECT_EQ(app.pasos, esperados);
  if (caso.mensaje)
    EXPECT_THAT(Cajas(), ElementsAre(caso.mensaje));
  else
    EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  app.ExitInstance();
  EXPECT_EQ(app.m_pMainWnd, nullptr);  // a frame made before the failure goes with the program
  EXPECT_EQ(app.m_pGlobales, nullptr);
  EXPECT_EQ(app.m_pAdmThreads, nullptr);
  QuitarSalida();
}

INSTANTIATE_TEST_SUITE_P(
    Pasos, ArranqueFallido,
    ::testing::Values(CasoFallo{"marco", "No se pudo iniciar el marco principal del programa."},
                      CasoFallo{"plantillas", "No se han podido iniciar los documentos asociados a la aplicación."},
                      CasoFallo{"configuracion", nullptr}, CasoFallo{"basesdatos", nullptr}),
    [](const auto& info) { return std::string(info.param.paso); });

TEST_F(Arranque, AFailedRegistrationLeavesUserCodeOffAndTheWorkstationStarts) {
  for (const char* paso : {"typelibs", "clases"}) {
    AppPrueba app;
    app.fallan.insert(paso);
    ASSERT_TRUE(app.InitInstance()) << paso;
    EXPECT_EQ(app.m_nEstadoVba, CWinAppVba::kSinVba) << paso;
    std::vector<std::string> esperados;
    for (const std::string& p : kPasosInicio) {
      if (p == "vba" || (p == "clases" && std::string(paso) == "typelibs")) continue;  // no runtime to start
      esperados.push_back(p);
    }
    EXPECT_EQ(app.pasos, esperados) << paso;
    Cerrar(app);
  }
}

TEST_F(Arranque, TheUnregisterSwitchRemovesTheRegistrationsAndEndsTheStart) {
  AppPrueba app;
  const char* argumentos[] = {"/Unregister"};
  app.SetCommandLine(1, argumentos);
  EXPECT_FALSE(app.InitInstance());
  EXPECT_THAT(app.pasos, ElementsAre("marco", "sondeo", "plantillas", "configuracion", "typelibs", "clases",
                                     "desregistrar"));
  EXPECT_TRUE(Cajas().empty());
  app.ExitInstance();
  QuitarSalida();
}

TEST_F(Arranque, RegserverInAnyCaseIsTakenAndTheProgramStartsNormally) {
  AppPrueba app;
  const char* argumentos[] = {"/REGSERVER"};
  app.SetCommandLine(1, argumentos);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(app.GetLineaComandos(), nullptr);
  EXPECT_TRUE(app.GetLineaComandos()->m_bRegServer);
  EXPECT_EQ(app.pasos, kPasosInicio);
  Cerrar(app);
}

// ---- the continuation ---------------------------------------------------------------------------

struct CasoContinuacion {
  const char* nombre;
  int cargarServidor, verificarVba, salidaErronea, abrirWorkspace;
  std::vector<std::string> pasos;
};

class Continuacion : public Arranque, public ::testing::WithParamInterface<CasoContinuacion> {};

TEST_P(Continuacion, RunsItsStepsByTheProfileAndSwitchesTheProjectCheckOff) {
  const CasoContinuacion& caso = GetParam();
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  EscribirEntero(kInicio, kCargarServidor, caso.cargarServidor);
  EscribirEntero(kInicio, kVerificarIntegridadVba, caso.verificarVba);
  EscribirEntero(kInicio, kUltimaSalidaErronea, caso.salidaErronea);
  EscribirEntero(kInicio, kAbrirUltimoWorkspace, caso.abrirWorkspace);
  app.pasos.clear();
  orv::PumpPendingMessages();  // the posted 0x605
  EXPECT_EQ(app.pasos, caso.pasos);
  EXPECT_EQ(LeerEntero(kInicio, kVerificarIntegridadVba, -1), 0);
  Cerrar(app);
}

INSTANTIATE_TEST_SUITE_P(
    Perfil, Continuacion,
    ::testing::Values(
        CasoContinuacion{"TodoPorDefecto", 1, 1, 0, 1,
                         {"verificar-vba", "conectar", "alertas", "workspace", "ayuda", "tip"}},
        CasoContinuacion{"SinServidor", 0, 1, 0, 1, {"verificar-vba", "alertas", "workspace", "ayuda", "tip"}},
        CasoContinuacion{"SinVerificarVba", 1, 0, 0, 1, {"conectar", "alertas", "workspace", "ayuda", "tip"}},
        CasoContinuacion{"TrasSalidaErronea", 1, 1, 1, 1, {"verificar-vba", "conectar", "alertas", "ayuda", "tip"}},
        CasoContinuacion{"SinUltimoWorkspace", 1, 1, 0, 0, {"verificar-vba", "conectar", "alertas", "ayuda", "tip"}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Arranque, TheLastWorkspaceMarksTheRunAsNotYetEndedNormallyOnlyWhenOneIsNamed) {
  AppPrueba app;
  app.soloAnotar.erase("workspace");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  EXPECT_EQ(LeerEntero(kInicio, kUltimaSalidaErronea, -1), -1) << "nothing written without a workspace";
  driver_.Answer(IDNO);  // the close asks to save the untitled workspace
  Cerrar(app);

  EscribirTexto(kConfig, kUltimoWorkspace, Dir("Documentos/Workspace/Mercado.fgw").c_str());
  driver_.Clear();
  AppPrueba otra;
  otra.soloAnotar.erase("workspace");
  ASSERT_TRUE(otra.InitInstance());
  orv::PumpPendingMessages();
  EXPECT_EQ(LeerEntero(kInicio, kUltimaSalidaErronea, -1), 1);
  // The workspace file is not there: the manager takes the path and opens nothing.
  EXPECT_EQ(otra.GetMainFrame()->GetWksManager().GetRuta(), Dir("Documentos/Workspace/Mercado.fgw").c_str());
  EXPECT_EQ(otra.GetOpenDocumentCount(), 0);
  driver_.Answer(IDNO);  // the close asks to save the workspace whose file is not there
  Cerrar(otra);
  EXPECT_EQ(LeerEntero(kInicio, kUltimaSalidaErronea, -1), 0);
  EXPECT_EQ(LeerTexto(kConfig, kUltimoWorkspace, "x"), "");
}

TEST_F(Arranque, AfterARunThatDidNotEndNormallyTheLastWorkspaceIsNotOpenedAndTheUserIsToldWhichAndWhy) {
  // A normal run first, whose close writes the backups.
  {
    AppPrueba primera;
    ASSERT_TRUE(primera.InitInstance());
    orv::PumpPendingMessages();
    driver_.Answer(IDNO);
    Cerrar(primera);
  }
  // Then a run with Mesa1 open that never reached its close.
  const std::string ruta = Dir("Documentos/Workspace/Mesa1.fgw");
  EscribirTexto(kConfig, kUltimoWorkspace, ruta.c_str());
  EscribirEntero(kInicio, kUltimaSalidaErronea, 1);
  driver_.Clear();
  AppPrueba app;
  app.soloAnotar.erase("workspace");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  // The restoration as before, then the workspace named with the reason; nothing was opened.
  ASSERT_EQ(Cajas().size(), 2u);
  EXPECT_EQ(Cajas()[0].rfind("La última vez que salió del programa no lo hizo correctamente.", 0), 0u) << Cajas()[0];
  EXPECT_EQ(Cajas()[1],
            "No se ha vuelto a abrir el espacio de trabajo \"Mesa1\" porque la última vez el programa no terminó "
            "correctamente.\nPuede abrirlo desde Archivo > Espacios de trabajo > Abrir Espacio de Trabajo.");
  EXPECT_EQ(std::count(app.pasos.begin(), app.pasos.end(), "workspace"), 0);
  EXPECT_TRUE(app.GetMainFrame()->GetWksManager().IsSinNombre());
  driver_.Answer(IDNO);
  Cerrar(app);

  // Not asked for by the start-up options: nothing is said.
  EscribirTexto(kConfig, kUltimoWorkspace, ruta.c_str());
  EscribirEntero(kInicio, kUltimaSalidaErronea, 1);
  EscribirEntero(kInicio, kAbrirUltimoWorkspace, 0);
  driver_.Clear();
  AppPrueba otra;
  ASSERT_TRUE(otra.InitInstance());
  orv::PumpPendingMessages();
  for (const std::string& caja : Cajas()) EXPECT_EQ(caja.find("Mesa1"), std::string::npos) << caja;
  driver_.Answer(IDNO);
  Cerrar(otra);
}

}  // namespace
}  // namespace orv::test
