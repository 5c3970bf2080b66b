// The worker threads of user items and their owners' protocol, with small real user projects
// compiled into a scratch folder and registered in a scratch registry store: start, answer, stop;
// failed starts; a failing event; a stop of endless user code; a worker stuck in a blocking host
// member; a worker that ends without answering; the "Calculando" window; the calls the worker sends
// to the GUI while the GUI waits; the registry of threads.
#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/msgbox.h"
#include "base/strtable.h"
#include "com/dispatch.h"
#include "com/userlibs.h"
#include "testsupport/app_folders.h"
#include "testsupport/indicator_class.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/timers.h"
#include "vba/automation.h"
#include "profile/registry.h"
#include "vba/project_library.h"
#include "vba/vbe.h"
#include "vbahost/propietariovba.h"
#include "vbahost/threadbase.h"
#include "vbahost/depuracion.h"
#include "vbahost/dlgespera.h"
#include "vbahost/userapp.h"
#include "vbahost/winappvba.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/parametros.h"

namespace {

using orv::vba::Value;

// ---- a test kind: an owner that is a plain data source, its thread and its automation object --

class PropietarioPrueba;

// What the test's host members do, shared by the test and the worker.
struct Estado {
  std::atomic<int> nAlertas{0};
  CEvent liberarAlerta{FALSE, TRUE};  // Alert blocks until this is set (manual reset)
  std::atomic<bool> bBloquearAlerta{false};
  std::atomic<bool> bEnAlerta{false};
  std::atomic<CUserAppBase*> pApp{nullptr};  // the worker's automation object while it lives
};

class AppPrueba : public CUserAppBase {
public:
  AppPrueba(std::shared_ptr<CEnlaceVba> enlace, std::shared_ptr<Estado> estado)
      : CUserAppBase(Class(), 1), m_pEnlace(std::move(enlace)), m_pEstado(std::move(estado)) {
    m_pEstado->pApp = this;
  }
  ~AppPrueba() override { m_pEstado->pApp = nullptr; }

  static const orv::com::ClassInfo& Class();

  std::shared_ptr<CEnlaceVba> m_pEnlace;
  std::shared_ptr<Estado> m_pEstado;
};

class PropietarioPrueba : public CFuenteDatos, public CPropietarioVba {
public:
  explicit PropietarioPrueba(const CString& progId) : CFuenteDatos("MiPrueba"), CPropietarioVba(progId, nullptr) {}
  ~PropietarioPrueba() override { DetenerThread(); }

  CFuenteDatos* GetFuentePropietaria() override { return this; }
  CThreadBase* CrearThread() override;

  std::vector<double> valores;  // written by the worker through the link, read between requests
  std::shared_ptr<Estado> estado = std::make_shared<Estado>();
  bool bSalirSinResponder = false;
};

const orv::com::ClassInfo& AppPrueba::Class() {
  static const orv::com::ClassInfo info =
      orv::com::ClassBuilder<AppPrueba>(orv::com::userlib::IOscUserApp(), "OscUserApp")
          .Get("ShouldTerminate", [](AppPrueba& a) { return a.GetShouldTerminate(); })
          .Get("CurrentBar", [](AppPrueba& a) { return a.GetCurrentBar(); })
          .Put("CurrentBar", [](AppPrueba& a, long v) { a.SetCurrentBar(v); })
          .Get("StartBar", [](AppPrueba&) { return 0L; })
          .Method("Close",
                  [](AppPrueba& a, orv::com::Call& c) {
                    const long barra = a.GetCurrentBar() - (c.IsMissing(0) ? 0 : c.Long(0));
                    c.Return(barra >= 0 ? 10.0 * barra : 0.0);
                  })
          .Method("SetIndicatorValue",
                  [](AppPrueba& a, orv::com::Call& c) {
                    const double v = c.Double(0);
                    a.m_pEnlace->ConPropietario(
                        [&](CPropietarioVba& p) { static_cast<PropietarioPrueba&>(p).valores.push_back(v); });
                  })
          .Method("Alert",
                  [](AppPrueba& a, orv::com::Call&) {
                    ++a.m_pEstado->nAlertas;
                    if (a.m_pEstado->bBloquearAlerta) {
                      a.m_pEstado->bEnAlerta = true;
                      a.m_pEstado->liberarAlerta.Wait(INFINITE);  // a host member that blocks
                    }
                  })
          .Build();
  return info;
}

class ThreadPrueba : public CThreadBase {
public:
  ThreadPrueba(std::shared_ptr<Estado> estado, bool bSalirSinResponder)
      : m_pEstado(std::move(estado)), m_bSalirSinResponder(bSalirSinResponder) {}

  BOOL InitInstance() override {
    m_pApp = new AppPrueba(m_pEnlace, m_pEstado);
    m_pApp->SetPropietario(m_pPropietario);  // as the kinds' objects know theirs
    const bool ok = IniciarRuntime("OscUserApp", orv::com::userlib::Indicator());
    if (!ok) InformarError(IDS_VBA_ERROR_LANZAR);
    AvisarInit(ok);
    return ok ? TRUE : FALSE;
  }

  void OnCalculateRange() override {
    if (m_bSalirSinResponder) {
      ::PostQuitMessage(0);  // ends without answering
      return;
    }
    m_bOcupado = 1;
    HRESULT hr = S_OK;
    if (m_bReinit) hr = LanzarEvento("OnInitCalculate");
    if (hr == S_OK) hr = LanzarEvento("OnCalculateRange", {Value::Lng(m_lPrimera), Value::Lng(m_lUltima)});
    if (FAILED(hr)) {
      Invalidar();
      InformarError(IDS_VBA_ERROR_EJECUCION);
    }
    m_bReinit = 0;
    m_bOcupado = 0;
    Avisar();
  }

  void OnSetParameters() override {
    ConstruirParametros();
    Avisar();
  }

  HRESULT LanzarSetParameters(SAFEARRAY** ppLista) override {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = *ppLista;
    return LanzarEventoConLista("OnSetParameters", {}, orv::vba::ValueFromVariant(v));
  }

private:
  std::shared_ptr<Estado> m_pEstado;
  bool m_bSalirSinResponder;
};

CThreadBase* PropietarioPrueba::CrearThread() { return new ThreadPrueba(estado, bSalirSinResponder); }

// ---- the window that receives the workers' error reports ---------------------------------------

class VentanaErrores : public CWnd {
public:
  struct Informe {
    CString texto;
    UINT nIdTexto = 0;
    CString proyecto, procedimiento;
    int nLinea = 0;
  };
  std::vector<Informe> errores;  // the payloads' contents

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_VBA_ERROR) {
      if (auto p = orv::TakePayload<ErrorVba>(lParam)) {
        errores.push_back({p->texto, p->nIdTexto, p->proyecto, p->procedimiento, p->nLinea});
      }
      if (pResult) *pResult = 0;
      return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
};

// ---- the fixture ------------------------------------------------------------------------------

class HilosTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(files_.ok());
    std::filesystem::create_directories(dir_ + "INDICADORES");
    vbe_.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
    ASSERT_TRUE(errores_.CreateEx(0, nullptr, "errores", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    SetVentanaErroresVba(errores_.GetSafeHwnd());
    CRegistroDepuracion::Get().Vaciar();
  }
  void TearDown() override {
    SetVentanaErroresVba(nullptr);
    errores_.DestroyWindow();
    AppFolders::TearDown();
  }

  // Compiles and registers a project "<nombre>" whose designer holds `codigo`; its ProgID.
  CString Compilar(const std::string& nombre, const std::string& codigo) {
    orv::vba::VBProject& p = vbe_.VBProjects().Add();
    p.SetName(nombre);
    p.SetBuildFileName(dir_ + "INDICADORES/" + nombre + ".DLL");
    p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString(codigo);
    p.MakeCompiledFile();
    return CString((nombre + ".thisIndicator").c_str());
  }

  // The error reports that reached the window so far.
  std::vector<VentanaErrores::Informe>& Errores() {
    orv::PumpPendingMessages();
    return errores_.errores;
  }

  // Asks for a calculation and waits for the "Calculando" window, which comes after 2 s on the
  // window layer's clock (moved on from another thread: the GUI thread is in its wait); there
  // `antes` looks at the window, then "Detener" is pressed. The answer of PostCalculateRange.
  int CalcularYDetener(PropietarioPrueba& propietario, long lPrimera, long lUltima,
                       const std::function<void(CDialog&)>& antes = {}) {
    std::atomic<bool> hecho{false};
    ui_.OnDialog([&](CDialog& d) {
      hecho = true;
      if (antes) antes(d);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CALCULANDO_DETENER, BN_CLICKED), 0);
    });
    std::thread reloj([&] {
      for (int i = 0; i < 2000 && !hecho; ++i) {
        reloj_.Advance(250);
        ::Sleep(5);
      }
    });
    const int r = propietario.PostCalculateRange(lPrimera, lUltima);
    hecho = true;
    reloj.join();
    return r;
  }

  orv::test::ScratchFolder files_;
  const std::string& dir_ = files_.path();
  orv::vba::Vbe vbe_;
  orv::ManualClock reloj_;
  orv::ScopedUiClock usarReloj_{reloj_};
  orv::ScriptedUiDriver ui_;
  orv::ScopedModalDriver usarUi_{ui_};
  VentanaErrores errores_;
};

const std::string kMedia = orv::test::IndicatorClass({
    .calculateBar = "\tAPP.SetIndicatorValue APP.Close(0) / 2 + APP.Close(1) / 2\n",
});

TEST_F(HilosTest, StartsAnswersAndStopsWithTheOwnerRegisteredByProgIdAndKind) {
  const CString progId = Compilar("MiMedia", kMedia);
  auto propietario = std::make_unique<PropietarioPrueba>(progId);
  ASSERT_EQ(propietario->IniciarThread(), 1);
  EXPECT_EQ(propietario->GetValida(), 1);
  EXPECT_FALSE(propietario->EstaOcupado());

  std::vector<CAdmThreads::tagTHREAD> hilos;
  GetAdmThreads()->ThreadsOfProject(progId, hilos);
  ASSERT_EQ(hilos.size(), 1u);
  EXPECT_EQ(hilos[0].pThread, propietario->GetThread());
  EXPECT_EQ(hilos[0].progId, progId);
  EXPECT_EQ(hilos[0].nTipo, -1);  // a test kind: neither of the three
  hilos.clear();
  GetAdmThreads()->ThreadsOfProject("mimedia.thisindicator", hilos);  // exact comparison
  EXPECT_TRUE(hilos.empty());

  EXPECT_EQ(propietario->PostCalculateRange(1, 4), 1);
  EXPECT_EQ(propietario->valores, (std::vector<double>{5, 15, 25, 35}));
  EXPECT_EQ(propietario->PostCalculateRange(5, 5), 1);
  EXPECT_EQ(propietario->valores.back(), 45);
  EXPECT_TRUE(ui_.Dialogs().empty());  // a quick answer shows no window
  EXPECT_TRUE(Errores().empty());

  propietario->DetenerThread();
  EXPECT_EQ(propietario->GetThread(), nullptr);
  EXPECT_EQ(GetAdmThreads()->GetCount(), 0);
  EXPECT_EQ(propietario->PostCalculateRange(1, 1), 1);  // nothing left to ask: no answer, no change
  EXPECT_EQ(propietario->valores.size(), 5u);
  propietario.reset();
  EXPECT_EQ(GetAdmThreads()->Recoger(), 0);
}

TEST_F(HilosTest, AFailedStartReportsTheProgramsMessageOrTheCompilersAndLeavesNoThread) {
  // A designer that does not implement the kind's event interface.
  const CString sinIndicator = Compilar("SinIndicator",
                                        "Option Explicit\n"
                                        "Public APP As Object\n"
                                        "Private Sub OscUserAppInstance_OnConnection(ByVal Application As Object, "
                                        "ByVal MTDllInst As Object, Custom() As Variant)\n"
                                        "\tSet APP = Application\nEnd Sub\n");
  // An event whose declaration does not match the interface: the user libraries refuse it.
  std::string malo = kMedia;
  const std::string firma = "ByVal FinalBar As Long)";
  malo.replace(malo.find(firma), firma.size(), "ByVal FinalBar As Double)");
  const CString noCompila = Compilar("NoCompila", malo);

  // A library that is not there, or has no class of the kind: the program's message 25525 in the
  // form of the runtime's errors, its source the ProgID; one that does not compile: the compiler's.
  const std::string lanzar =
      "Error: No se encuentra la información necesaria para lanzar el subrograma. Problamente necesite recompilar "
      "el proyecto.\nFuente: ";
  struct Caso {
    CString progId;
    std::string texto;  // the reported text, or its beginning
  };
  const Caso casos[] = {
      {"NoExiste.thisIndicator", lanzar + "NoExiste.thisIndicator"},
      {sinIndicator, lanzar + "SinIndicator.thisIndicator"},
      {noCompila, "Error de compilación: "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<const char*>(c.progId));
    errores_.errores.clear();
    PropietarioPrueba propietario(c.progId);
    EXPECT_EQ(propietario.IniciarThread(), 0);
    EXPECT_EQ(propietario.GetValida(), 0);
    EXPECT_EQ(propietario.GetThread(), nullptr);
    EXPECT_EQ(GetAdmThreads()->GetCount(), 0);
    ASSERT_EQ(Errores().size(), 1u);
    EXPECT_EQ(errores_.errores[0].nIdTexto, 0u);
    EXPECT_EQ(errores_.errores[0].texto.Left(static_cast<int>(c.texto.size())).Str(), c.texto);
  }
  CString texto;
  ASSERT_TRUE(AfxLoadString(IDS_VBA_ERROR_LANZAR, texto));
  EXPECT_EQ(texto,
            "No se encuentra la información necesaria para lanzar el subrograma. Problamente necesite recompilar "
            "el proyecto.");
  ASSERT_TRUE(AfxLoadString(IDS_VBA_ERROR_EJECUCION, texto));
  EXPECT_EQ(texto, "Ocurrión un error de ejecución en Visual Basic. Verifique o depure el código desde el entorno de VBA.");
}

TEST_F(HilosTest, AFailingEventReportsOnceInvalidatesAndStopsAndLaterRequestsDoNothing) {
  const std::string clase = orv::test::IndicatorClass({
      .calculateBar =
          "\tAPP.SetIndicatorValue APP.Close(0)\n"
          "\tIf Bar = 3 Then Err.Raise 5, \"MiFuente\", \"Mal dato\"\n",
  });
  const CString progId = Compilar("Fallo", clase);
  PropietarioPrueba propietario(progId);
  ASSERT_EQ(propietario.IniciarThread(), 1);
  EXPECT_EQ(propietario.PostCalculateRange(1, 10), 0);
  EXPECT_EQ(propietario.GetValida(), 0);
  EXPECT_EQ(propietario.valores, (std::vector<double>{10, 20, 30}));  // what it computed stays
  EXPECT_EQ(propietario.GetThread(), nullptr);
  ASSERT_EQ(Errores().size(), 1u);
  // Where it failed, in the box and for the code editor: the project, the procedure and the
  // module's line.
  const int lineaRaise = 1 + static_cast<int>(std::count(clase.begin(), clase.begin() + clase.find("Err.Raise"), '\n'));
  EXPECT_EQ(errores_.errores[0].texto, "Error: Mal dato\nFuente: MiFuente (proyecto Fallo, Indicator_OnCalculateBar, línea " +
                                           std::to_string(lineaRaise) + ")");
  EXPECT_EQ(errores_.errores[0].proyecto, "Fallo");
  EXPECT_EQ(errores_.errores[0].procedimiento, "Indicator_OnCalculateBar");
  EXPECT_EQ(errores_.errores[0].nLinea, lineaRaise);
  EXPECT_EQ(propietario.PostCalculateRange(1, 10), 0);
  // Failed, it takes parameters for a later start and passes nothing on.
  EXPECT_EQ(propietario.PostSetParametros(), 1);
  EXPECT_EQ(propietario.GetValida(), 0);
  EXPECT_EQ(propietario.GetFallo(),
            "Error: Mal dato (Indicator_OnCalculateBar, línea " + std::to_string(lineaRaise) + ")");
  EXPECT_EQ(propietario.valores.size(), 3u);
  EXPECT_EQ(Errores().size(), 1u);
}

TEST_F(HilosTest, TheCalculandoWindowComesAfterTwoSecondsAndDetenerStopsEndlessUserCode) {
  const CString progId = Compilar("SinFin", orv::test::IndicatorClass({
                                                .calculateBar =
                                                    "\tAPP.SetIndicatorValue 1\n"
                                                    "\tDim n As Long\n"
                                                    "\tDo\n\t\tn = n + 1\n\tLoop\n",
                                            }));
  PropietarioPrueba propietario(progId);
  ASSERT_EQ(propietario.IniciarThread(), 1);
  CString texto;
  BOOL bEsperaEnVentana = FALSE;
  // Closed without "Detener", the window comes back after the same time.
  ui_.OnDialog([&](CDialog& d) { d.SendMessage(WM_CLOSE); });
  EXPECT_EQ(CalcularYDetener(propietario, 0, 5,
                             [&](CDialog& d) {
                               d.GetDlgItemText(IDC_CALCULANDO_TEXTO, texto);
                               bEsperaEnVentana = bEsperaVba;
                               EXPECT_TRUE(propietario.EstaOcupado());
                             }),
            0);
  ASSERT_EQ(ui_.Dialogs().size(), 2u);
  EXPECT_EQ(ui_.Dialogs()[0].templateId, IDD_CALCULANDO_VBA);
  EXPECT_EQ(ui_.Dialogs()[0].result, IDCANCEL);
  EXPECT_EQ(ui_.Dialogs()[1].result, static_cast<int>(IDC_CALCULANDO_DETENER));
  EXPECT_EQ(texto, "Calculando «MiPrueba»…");
  EXPECT_TRUE(bEsperaEnVentana);
  EXPECT_FALSE(bEsperaVba);
  EXPECT_EQ(propietario.valores, std::vector<double>{1});  // keeps what it computed
  EXPECT_EQ(propietario.GetThread(), nullptr);             // stopped, not abandoned
  EXPECT_EQ(GetAdmThreads()->Recoger(), 0);
  EXPECT_FALSE(propietario.EstaOcupado());
  EXPECT_TRUE(Errores().empty());  // a stop is no error
}

TEST_F(HilosTest, NobodyAnsweringTheCalculandoWindowItStaysUntilTheCalculationEndsAndStopsNothing) {
  const CString progId = Compilar("Lento", orv::test::IndicatorClass({
                                               .calculateBar = "\tAPP.Alert \"espera\"\n"
                                                               "\tAPP.SetIndicatorValue Bar\n",
                                           }));
  PropietarioPrueba propietario(progId);
  ASSERT_EQ(propietario.IniciarThread(), 1);
  propietario.estado->bBloquearAlerta = true;
  // The window comes (the clock runs on) and nobody scripts it; a while later the user code's wait
  // ends.
  std::thread reloj([&] {
    for (int i = 0; i < 2000 && ui_.Dialogs().empty(); ++i) {
      reloj_.Advance(250);
      ::Sleep(5);
    }
    ::Sleep(200);
    propietario.estado->liberarAlerta.SetEvent();
  });
  EXPECT_EQ(propietario.PostCalculateRange(0, 3), 1);
  reloj.join();
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].templateId, IDD_CALCULANDO_VBA);
  EXPECT_EQ(ui_.Dialogs()[0].result, IDOK) << "closed by the calculation's end, not by Detener";
  EXPECT_EQ(propietario.valores, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(propietario.GetValida(), 1);
  EXPECT_EQ(propietario.GetFallo(), "");
  EXPECT_NE(propietario.GetThread(), nullptr) << "its worker still serves it";
  EXPECT_TRUE(Errores().empty());
}

TEST_F(HilosTest, AWorkerStuckInAHostMemberIsAbandonedAndEndsAfterItsOwnerIsGone) {
  const CString progId = Compilar("Atascado", orv::test::IndicatorClass({
                                                  .calculateBar = "\tAPP.Alert \"espera\"\n",
                                              }));
  auto propietario = std::make_unique<PropietarioPrueba>(progId);
  std::shared_ptr<Estado> estado = propietario->estado;
  ASSERT_EQ(propietario->IniciarThread(), 1);
  std::shared_ptr<CEnlaceVba> enlace = propietario->GetEnlace();
  propietario->SetEsperaSalir(100);
  estado->bBloquearAlerta = true;
  EXPECT_EQ(CalcularYDetener(*propietario, 0, 0), 0);
  EXPECT_TRUE(estado->bEnAlerta);
  EXPECT_EQ(propietario->GetThread(), nullptr);
  EXPECT_TRUE(enlace->Abandonado());
  EXPECT_FALSE(enlace->Terminado());
  EXPECT_EQ(GetAdmThreads()->Recoger(), 1);
  // User code's loops see True, so that `While Not APP.ShouldTerminate` ends.
  ASSERT_NE(estado->pApp.load(), nullptr);
  EXPECT_EQ(estado->pApp.load()->GetShouldTerminate(), -1);
  // Its automation object no longer reaches the owner or a chart, which may go while it runs.
  EXPECT_TRUE(estado->pApp.load()->Desligado());

  propietario.reset();  // the owner goes; the worker still runs
  estado->liberarAlerta.SetEvent();
  for (int i = 0; i < 500 && GetAdmThreads()->Recoger() != 0; ++i) ::Sleep(10);
  EXPECT_EQ(GetAdmThreads()->Recoger(), 0);
  EXPECT_TRUE(enlace->Terminado());
  EXPECT_EQ(GetAdmThreads()->GetCount(), 0);
  EXPECT_TRUE(Errores().empty());
}

TEST_F(HilosTest, AWorkerThatEndsWithoutAnsweringReleasesTheGui) {
  const CString progId = Compilar("MiMedia", kMedia);
  PropietarioPrueba propietario(progId);
  propietario.bSalirSinResponder = true;
  ASSERT_EQ(propietario.IniciarThread(), 1);
  EXPECT_EQ(propietario.PostCalculateRange(0, 3), 0);
  EXPECT_EQ(propietario.GetValida(), 0);
  EXPECT_EQ(propietario.GetThread(), nullptr);
  EXPECT_TRUE(ui_.Dialogs().empty());
  EXPECT_EQ(GetAdmThreads()->GetCount(), 0);
}

TEST_F(HilosTest, WhileTheGuiWaitsItServesTheWorkersMessageBoxAndDebugPrintIsKeptByProject) {
  const CString progId = Compilar("Charla", orv::test::IndicatorClass({
                                                .calculateBar =
                                                    "\tDebug.Print \"barra \" & Bar\n"
                                                    "\tIf MsgBox(\"¿Seguir?\", vbYesNo) = vbYes Then "
                                                    "APP.SetIndicatorValue Bar\n",
                                            }));
  ui_.Answer(IDYES);
  ui_.Answer(IDNO);
  PropietarioPrueba propietario(progId);
  ASSERT_EQ(propietario.IniciarThread(), 1);
  EXPECT_EQ(propietario.PostCalculateRange(1, 2), 1);
  EXPECT_EQ(propietario.valores, std::vector<double>{1});
  ASSERT_EQ(ui_.Count(), 2u);
  EXPECT_EQ(ui_.LastText(), "¿Seguir?");
  const auto lineas = CRegistroDepuracion::Get().Lineas();
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(lineas[0].proyecto, "Charla");
  EXPECT_EQ(lineas[0].texto, "barra 1");
  EXPECT_EQ(lineas[1].texto, "barra 2");
}

TEST_F(HilosTest, InDebugFormTheLoaderReadsTheProjectFileAndTheGuiRunsTheHiddenLoop) {
  orv::vba::VBProject& p = vbe_.VBProjects().Add();
  p.SetName("Depura");
  p.SetBuildFileName(dir_ + "INDICADORES/Depura.DLL");
  // The average, with a host member that holds the worker until the GUI's hidden loop lets it
  // go: the request is always answered while the GUI waits, however fast the worker is.
  p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString(orv::test::IndicatorClass({
      .calculateBar = "\tAPP.Alert \"espera\"\n\tAPP.SetIndicatorValue APP.Close(0) / 2 + APP.Close(1) / 2\n",
  }));
  const std::string archivo = dir_ + "Depura.vba";
  p.SaveAs(archivo);
  p.MakeCompiledFile();
  // What the editor does when it debugs the project: the class served from the project file.
  const std::string clsid = orv::vba::GuidToString(orv::vba::ClassIdOf(p.Id(), "thisIndicator"));
  const std::string tlb = orv::vba::GuidToString(p.Id());
  for (const std::string& clave : {"CLSID\\" + clsid + "\\InprocServer32", "TypeLib\\" + tlb + "\\1.0\\0\\win32"})
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, clave.c_str(), REG_SZ, archivo.c_str(), 0), ERROR_SUCCESS);
  std::filesystem::remove(dir_ + "INDICADORES/Depura.DLL");
  unsigned int enDepuracion = 0;
  ASSERT_EQ(ProyectoEnDepuracion("Depura.thisIndicator", &enDepuracion), S_OK);
  ASSERT_EQ(enDepuracion, 1u);

  int nLazos = 0;
  bool bVisible = false;
  BOOL bEsperaEnLazo = FALSE;
  PropietarioPrueba propietario("Depura.thisIndicator");
  propietario.estado->bBloquearAlerta = true;
  ui_.SetDialogResponder([&](CDialog& d) {
    ++nLazos;
    bEsperaEnLazo = bEsperaVba;
    propietario.estado->liberarAlerta.SetEvent();
    ::PostMessage(d.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    for (int i = 0; i < 1000 && d.ContinueModal(); ++i) {
      orv::WaitForInput(10);
      orv::PumpPendingMessages();
      bVisible = bVisible || d.IsWindowVisible();
    }
  });
  ASSERT_EQ(propietario.IniciarThread(), 1);
  EXPECT_EQ(propietario.EnDepuracion(), 1);
  EXPECT_EQ(propietario.PostCalculateRange(1, 4), 1);
  EXPECT_EQ(propietario.valores, (std::vector<double>{5, 15, 25, 35}));
  // A loop for the request (held until it ran), and one for the start unless its answer came first.
  EXPECT_GE(nLazos, 1);
  EXPECT_EQ(propietario.estado->nAlertas, 4);
  ASSERT_EQ(ui_.Dialogs().size(), static_cast<std::size_t>(nLazos));
  for (const auto& d : ui_.Dialogs()) EXPECT_EQ(d.templateId, IDD_ESPERA_VBA);
  EXPECT_FALSE(bVisible);
  EXPECT_TRUE(bEsperaEnLazo);
  EXPECT_FALSE(bEsperaVba);
  propietario.DetenerThread();
  EXPECT_EQ(propietario.GetThread(), nullptr);
  EXPECT_EQ(GetAdmThreads()->GetCount(), 0);
}

TEST(EsperaCalculo, TheCalculandoWindowShowsAsItIsMadeAndDetenerStopsBeforeTheWindowGoes) {
  // A box that comes up inside the window's loop before the loop first idles must not keep the
  // window hidden: it shows when it is made, over its owner's middle.
  ASSERT_TRUE(orv::EnsureQtApp());
  CWnd duena;
  ASSERT_TRUE(duena.CreateEx(0, nullptr, "Orvantis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 800, 600, nullptr, 0));
  std::atomic<HWND> ventana{nullptr};
  std::vector<std::string> pasos;
  CDlgCalculando dlg("Calculando «Bucle»…", [] { return false; }, ventana, [&] { pasos.push_back("detener"); }, &duena);
  ASSERT_TRUE(dlg.Create(IDD_CALCULANDO_VBA, &duena));
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(ventana.load(), dlg.GetSafeHwnd());
  CRect r, d;
  dlg.GetWindowRect(&r);
  duena.GetWindowRect(&d);
  EXPECT_LE(std::abs(r.CenterPoint().x - d.CenterPoint().x), 1);
  EXPECT_LE(std::abs(r.CenterPoint().y - d.CenterPoint().y), 1);
  // "Detener" stops the calculation first, and then ends the window.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CALCULANDO_DETENER, BN_CLICKED), 0);
  pasos.push_back(dlg.IsWindowVisible() ? "visible" : "oculta");
  EXPECT_EQ(pasos, (std::vector<std::string>{"detener", "oculta"}));
  dlg.DestroyWindow();
  duena.DestroyWindow();
}

TEST(EsperaCalculo, AWaitOffTheGuiThreadIsPlainAndEndsWhenWoken) {
  // A worker asking for another user item: no window, nothing served, woken by the answer.
  CEsperaCalculo espera;
  std::atomic<bool> listo{false};
  std::atomic<bool> terminada{false};
  std::thread otro([&] {
    EXPECT_TRUE(espera.Esperar("Otro", [&] { return listo.load(); }, 0));
    terminada = true;
  });
  ::Sleep(20);
  EXPECT_FALSE(terminada);
  listo = true;
  espera.Despertar();
  otro.join();
  EXPECT_TRUE(terminada);
  std::thread limitada([&] { EXPECT_FALSE(espera.EsperarHasta([] { return false; }, 10)); });
  limitada.join();
}

TEST(RegistroDepuracion, KeepsTheNewestLinesUpToItsBound) {
  CRegistroDepuracion& r = CRegistroDepuracion::Get();
  r.Vaciar();
  std::vector<CString> vistas;
  r.SetObservador([&](const CRegistroDepuracion::tagLINEA& l) { vistas.push_back(l.texto); });
  for (std::size_t i = 0; i < CRegistroDepuracion::kMaxLineas + 5; ++i) {
    CString t;
    t.Format("%u", static_cast<unsigned>(i));
    r.Anadir("P", t);
  }
  r.SetObservador(nullptr);
  const auto lineas = r.Lineas();
  ASSERT_EQ(lineas.size(), CRegistroDepuracion::kMaxLineas);
  EXPECT_EQ(lineas.front().texto, "5");
  EXPECT_EQ(vistas.size(), CRegistroDepuracion::kMaxLineas + 5);
  r.Vaciar();
  EXPECT_TRUE(r.Lineas().empty());
}

// ---- the parameter array ------------------------------------------------------------------------

class ThreadParametros : public CThreadBase {
public:
  HRESULT LanzarSetParameters(SAFEARRAY** ppLista) override {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = *ppLista;
    lista = orv::vba::ValueFromVariant(v);
    return respuesta;
  }
  Value lista;
  HRESULT respuesta = S_OK;
};

class PropietarioParametros : public CFuenteDatos, public CPropietarioVba {
public:
  PropietarioParametros() : CPropietarioVba("X.y", nullptr) {}
  CFuenteDatos* GetFuentePropietaria() override { return this; }
  CThreadBase* CrearThread() override { return nullptr; }
};

tagPARAMETRO Param(BYTE desFormal, BYTE tipo, double actual) {
  tagPARAMETRO p;
  p.DesFormal = desFormal;
  p.Tipo = tipo;
  p.Actual = actual;
  return p;
}

// The array as text: elements by their lower bound, nested arrays in brackets.
std::string Texto(const Value& v) {
  if (!v.IsArray()) return v.IsEmpty() ? "Empty" : v.ToString();
  const orv::vba::ArrayData* a = v.RawArray();
  std::string s = "(" + std::to_string(a->dims.empty() ? 0 : a->dims[0].lower) + ")[";
  for (std::size_t i = 0; i < a->items.size(); ++i) s += (i ? ", " : "") + Texto(a->items[i]);
  return s + "]";
}

TEST(ConstruirParametros, BuildsTheArrayUserCodeReceives) {
  struct Caso {
    const char* nombre;
    std::vector<tagPARAMETRO> params;
    std::vector<double> extras;  // of the list parameter (Tipo 14), when there is one
    const char* esperado;
  };
  const Caso casos[] = {
      {"only the source", {Param(1, 7, 0)}, {}, "(1)[]"},
      {"the source, then the values", {Param(1, 7, 0), Param(1, 0, 14), Param(1, 1, 2.5)}, {}, "(1)[14, 2.5]"},
      {"outputs and others dropped",
       {Param(2, 7, 1), Param(1, 7, 0), Param(2, 7, 1), Param(16, 0, 9), Param(1, 0, 3)},
       {},
       "(1)[3]"},
      {"a list parameter", {Param(1, 7, 0), Param(1, 14, 2)}, {7, 8, 9}, "(1)[(1)[2000, 7, 8, 9]]"},
      {"a list without values", {Param(1, 7, 0), Param(1, 14, 2)}, {}, "(1)[Empty]"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    PropietarioParametros propietario;
    propietario.SetValida(1);
    CParametros* ps = propietario.GetParametros();
    for (const tagPARAMETRO& p : c.params) {
      const int i = ps->Add(p);
      if (p.Tipo == PARAM_TIPO_VARIANT && !c.extras.empty()) {
        auto* extra = new CArrayCatVariant;
        for (double d : c.extras) extra->Add(CCatVariant(d));
        (*ps)[i].InfoExtra = extra;  // the source's list owns it
      }
    }
    ThreadParametros hilo;
    hilo.m_pPropietario = &propietario;
    hilo.ConstruirParametros();
    EXPECT_EQ(Texto(hilo.lista), c.esperado);
    EXPECT_EQ(propietario.GetValida(), 1);
  }
  // A failure of OnSetParameters clears the valid flag.
  PropietarioParametros propietario;
  propietario.SetValida(1);
  propietario.GetParametros()->Add(Param(1, 7, 0));
  ThreadParametros hilo;
  hilo.m_pPropietario = &propietario;
  hilo.respuesta = E_FAIL;
  hilo.ConstruirParametros();
  EXPECT_EQ(propietario.GetValida(), 0);
}

}  // namespace
