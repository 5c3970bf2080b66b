// The workspace manager: its version record, the register of the workspace's windows (real
// windows of the window layer, off screen), closing them, the progress bar through a fake host,
// and the name, folder and extension of the workspace.
#include "charts/wksmanager.h"

#include "base/msgbox.h"
#include "base/sync.h"
#include "base/thread.h"
#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"
#include "ui/controls/commctrl.h"
#include "ui/docview/docmgr.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/winapp.h"
#include "ui/core/wnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class WksManagerTest : public orv::test::AppFolders {
 protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
  }
  void TearDown() override {
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  static bool Crear(CWnd& w, const char* titulo = "ventana") {
    return w.CreateEx(0, nullptr, titulo, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0) != FALSE;
  }
};

// A window of the workspace: on WM_CLOSE it notes its name, unregisters (unless told not to) and
// destroys itself, as the windows that register with the workspace do.
class VentanaWks : public CWnd {
 public:
  VentanaWks(CWksManager& wks, std::string nombre, std::vector<std::string>* registro)
      : wks_(wks), nombre_(std::move(nombre)), registro_(registro) {}
  bool desregistrar = true;
  std::atomic<int> cierres{0};

 protected:
  void OnClose() override {
    ++cierres;
    if (registro_) registro_->push_back(nombre_);
    if (desregistrar) wks_.DesRegistrar(this);
    DestroyWindow();
  }

 private:
  CWksManager& wks_;
  std::string nombre_;
  std::vector<std::string>* registro_;
};

// The application's documents, as far as closing them goes.
class DocumentosRegistrados : public CDocManager {
 public:
  explicit DocumentosRegistrados(std::vector<std::string>& registro) : registro_(registro) {}
  void CloseAllDocuments(BOOL bEndSession) override {
    registro_.push_back(bEndSession ? "documentos, fin de sesión" : "documentos");
  }

 private:
  std::vector<std::string>& registro_;
};

// The main frame's side of the progress bar: real controls in a window of its own.
class AnfitrionFalso : public CWksManager::Anfitrion {
 public:
  struct Creacion {
    int min, max, paso;
  };
  std::vector<Creacion> creadas;
  std::vector<CProgressCtrl*> destruidas;
  bool sinBarraEstado = false;  // answers null, as a frame without a status bar does

  AnfitrionFalso() { EXPECT_TRUE(estado_.CreateEx(0, nullptr, "estado", WS_POPUP, 0, 0, 600, 20, nullptr, 0)); }

  CProgressCtrl* CrearBarraProgreso(int nMin, int nMax, int nPaso) override {
    creadas.push_back({nMin, nMax, nPaso});
    if (sinBarraEstado) return nullptr;
    auto barra = std::make_unique<CProgressCtrl>();
    EXPECT_TRUE(barra->Create(WS_CHILD | WS_VISIBLE, RECT{75, 2, 175, 18}, &estado_, 0));
    barra->SetRange32(nMin, nMax);
    barra->SetStep(nPaso);
    barras_.push_back(std::move(barra));
    return barras_.back().get();
  }
  void DestruirBarraProgreso(CProgressCtrl* pBarra) override {
    destruidas.push_back(pBarra);
    for (auto it = barras_.begin(); it != barras_.end(); ++it) {
      if (it->get() == pBarra) {
        barras_.erase(it);
        break;
      }
    }
  }
  std::size_t BarrasVivas() const { return barras_.size(); }

 private:
  CWnd estado_;
  std::vector<std::unique_ptr<CProgressCtrl>> barras_;
};

std::string Bytes(const tagVERSION_DOCUMENTO& v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }

// The version record as a new chart or workspace file carries it.
std::string VersionDefecto() {
  return orv::test::Record(1312)
      .i32(0, 1)
      .i32(4, 3)
      .i32(8, 1)
      .text(12, "Default")
      .text(272, "Tarvessa S.L")
      .text(532, "Espacio de trabajo de Orvantis Profesional")
      .text(792, "Espa\xF1ol")
      .data();
}

TEST_F(WksManagerTest, VersionRecordHoldsTheDefaultsByteForByte) {
  CWksManager wks;
  tagVERSION_DOCUMENTO v;
  std::memset(static_cast<void*>(&v), 0x5A, sizeof v);
  EXPECT_EQ(wks.GetVersion(v), 1);
  EXPECT_EQ(Bytes(v), VersionDefecto());

  // The defaults are the numbers and the four texts; the reserved field keeps what it held.
  std::memset(static_cast<void*>(&v), 0x5A, sizeof v);
  EXPECT_EQ(wks.GetVersionDefecto(v), 1);
  const std::string bytes = Bytes(v);
  EXPECT_EQ(bytes.substr(0, 1052), VersionDefecto().substr(0, 1052));
  EXPECT_EQ(bytes.substr(1052), std::string(260, '\x5A'));

  // A long name keeps 259 bytes and its terminator.
  v.SetNombre(CString(std::string(300, 'n')));
  EXPECT_EQ(v.GetNombre(), CString(std::string(259, 'n')));
  EXPECT_EQ(v.Nombre[259], '\0');
}

TEST_F(WksManagerTest, StartsAsTheOpenUntitledWorkspaceAndInicializaGoesBackToIt) {
  CWksManager wks;
  const CString carpeta(App("Documentos/Workspace/"));
  EXPECT_EQ(wks.GetNombre(), "Default");
  EXPECT_EQ(wks.GetDirectorio(), carpeta);
  EXPECT_EQ(wks.GetExtension(), ".fgw");
  EXPECT_EQ(wks.GetRuta(), carpeta + "Default.fgw");
  EXPECT_TRUE(wks.IsAbierto());
  EXPECT_TRUE(wks.IsSinNombre());
  EXPECT_FALSE(wks.IsModificado());
  EXPECT_FALSE(wks.IsNuevo());
  EXPECT_EQ(wks.GetOperacion(), CWksManager::OPERACION_NINGUNA);
  EXPECT_EQ(wks.GetNumVentanas(), 0);

  CWnd a;
  ASSERT_TRUE(Crear(a));
  ASSERT_EQ(wks.Registrar(&a), CWksManager::WKS_HECHO);
  wks.SetRuta("/otra/carpeta/Bolsa.wks");
  wks.Inicializa();
  EXPECT_EQ(wks.GetRuta(), carpeta + "Default.fgw");
  EXPECT_FALSE(wks.IsAbierto());
  EXPECT_TRUE(wks.IsSinNombre());
  EXPECT_FALSE(wks.IsModificado());
  EXPECT_EQ(wks.GetNumVentanas(), 0);
  EXPECT_TRUE(::IsWindow(a.m_hWnd));  // forgotten, not closed
}

TEST_F(WksManagerTest, SetRutaTakesOnlyThePartsThePathHas) {
  const CString carpeta(App("Documentos/Workspace/"));
  struct Caso {
    const char* ruta;
    CString directorio, nombre, extension;
  };
  const Caso casos[] = {
      {"Mercados", carpeta, "Mercados", ".fgw"},
      {"Mercados.wks", carpeta, "Mercados", ".wks"},
      {"/home/ana/espacios/Mercados", "/home/ana/espacios/", "Mercados", ".fgw"},
      {"/home/ana/espacios/Mercado.continuo.fgw", "/home/ana/espacios/", "Mercado.continuo", ".fgw"},
      {"/home/ana/v1.0/Bolsa", "/home/ana/v1.0/", "Bolsa", ".fgw"},  // a dot in the folder is no extension
      {"Documentos\\Workspace\\Bolsa.FGW", "Documentos/Workspace/", "Bolsa", ".FGW"},
      {"/home/ana\\espacios/Índices y ñ.fgw", "/home/ana/espacios/", "Índices y ñ", ".fgw"},
      {"/Raiz.fgw", "/", "Raiz", ".fgw"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta);
    CWksManager wks;
    wks.SetRuta(c.ruta);
    EXPECT_EQ(wks.GetDirectorio(), c.directorio);
    EXPECT_EQ(wks.GetNombre(), c.nombre);
    EXPECT_EQ(wks.GetExtension(), c.extension);
    EXPECT_EQ(wks.GetRuta(), c.directorio + c.nombre + c.extension);
    EXPECT_FALSE(wks.IsSinNombre());
  }

  // The main frame hands over its default folder and "fgw"; either form of an extension does.
  CWksManager wks;
  wks.SetDirectorio("/srv/orvantis/Documentos/Workspace/");
  wks.SetExtension("wks");
  EXPECT_EQ(wks.GetRuta(), "/srv/orvantis/Documentos/Workspace/Default.wks");
  wks.SetExtension(".fgw");
  wks.SetDirectorio("C:\\Kov\\Documentos\\Workspace");  // the folder part of a path
  EXPECT_EQ(wks.GetRuta(), "C:/Kov/Documentos/Default.fgw");
  wks.SetDirectorio("SinCarpeta");
  EXPECT_EQ(wks.GetDirectorio(), "C:/Kov/Documentos/");
  EXPECT_TRUE(wks.IsSinNombre());  // neither names the workspace
}

TEST_F(WksManagerTest, RegistryAnswersAndFlags) {
  CWksManager wks;
  wks.Inicializa();
  CWnd a, b, nunca;
  ASSERT_TRUE(Crear(a, "a"));
  ASSERT_TRUE(Crear(b, "b"));

  EXPECT_EQ(wks.Registrar(nullptr), CWksManager::WKS_NO_ES_VENTANA);
  EXPECT_EQ(wks.Registrar(&nunca), CWksManager::WKS_NO_ES_VENTANA);
  EXPECT_TRUE(wks.IsAbierto());  // any registration makes the workspace current again
  EXPECT_FALSE(wks.IsModificado());
  EXPECT_EQ(wks.GetNumVentanas(), 0);

  EXPECT_EQ(wks.Registrar(&a), CWksManager::WKS_HECHO);
  EXPECT_TRUE(wks.IsModificado());
  wks.SetModificado(FALSE);
  EXPECT_EQ(wks.Registrar(&a), CWksManager::WKS_YA_REGISTRADA);
  EXPECT_FALSE(wks.IsModificado());
  EXPECT_EQ(wks.Registrar(&b), CWksManager::WKS_HECHO);
  EXPECT_EQ(wks.GetVentanas(), (std::vector<CWnd*>{&a, &b}));

  wks.SetModificado(FALSE);
  EXPECT_EQ(wks.DesRegistrar(nullptr), CWksManager::WKS_NO_ES_VENTANA);
  EXPECT_EQ(wks.DesRegistrar(&nunca), CWksManager::WKS_NO_ES_VENTANA);
  EXPECT_FALSE(wks.IsModificado());
  EXPECT_EQ(wks.DesRegistrar(&a), CWksManager::WKS_HECHO);
  EXPECT_TRUE(wks.IsModificado());
  wks.SetModificado(FALSE);
  EXPECT_EQ(wks.DesRegistrar(&a), CWksManager::WKS_NO_REGISTRADA);
  EXPECT_FALSE(wks.IsModificado());
  EXPECT_FALSE(wks.EstaRegistrada(&a));
  EXPECT_EQ(wks.GetVentanas(), std::vector<CWnd*>{&b});

  // A window that ends while registered is no window any more: it can neither leave nor join.
  b.DestroyWindow();
  EXPECT_EQ(wks.DesRegistrar(&b), CWksManager::WKS_NO_ES_VENTANA);
  EXPECT_EQ(wks.Registrar(&b), CWksManager::WKS_NO_ES_VENTANA);
  EXPECT_TRUE(wks.EstaRegistrada(&b));
  EXPECT_EQ(wks.GetNumVentanas(), 1);

  // The same object with a window of its own again is a new registration, listed once.
  EXPECT_EQ(wks.Registrar(&a), CWksManager::WKS_HECHO);
  ASSERT_TRUE(Crear(b, "b otra vez"));
  EXPECT_EQ(wks.Registrar(&b), CWksManager::WKS_HECHO);
  EXPECT_EQ(wks.GetVentanas(), (std::vector<CWnd*>{&a, &b}));
  EXPECT_EQ(wks.DesRegistrar(&b), CWksManager::WKS_HECHO);
  EXPECT_EQ(wks.GetVentanas(), std::vector<CWnd*>{&a});
}

TEST_F(WksManagerTest, CerrarVentanasClosesFromTheLastRegisteredToTheFirstThenTheDocuments) {
  std::vector<std::string> registro;
  CWinApp app("Orvantis");
  app.m_pDocManager = new DocumentosRegistrados(registro);
  CWksManager wks;
  VentanaWks a(wks, "a", &registro), b(wks, "b", &registro), c(wks, "c", &registro), d(wks, "d", &registro),
      e(wks, "e", &registro), fuera(wks, "fuera", &registro);
  for (VentanaWks* v : {&a, &b, &c, &d, &e, &fuera}) ASSERT_TRUE(Crear(*v));
  for (VentanaWks* v : {&a, &b, &c, &d, &e}) ASSERT_EQ(wks.Registrar(v), CWksManager::WKS_HECHO);
  c.desregistrar = false;  // closes without unregistering: its entry stays, dead
  ASSERT_EQ(wks.DesRegistrar(&d), CWksManager::WKS_HECHO);
  b.DestroyWindow();  // ended while registered

  wks.CerrarVentanas();
  EXPECT_EQ(registro, (std::vector<std::string>{"e", "c", "a", "documentos"}));
  EXPECT_FALSE(::IsWindow(a.m_hWnd));
  EXPECT_TRUE(::IsWindow(d.m_hWnd));  // no longer part of the workspace
  EXPECT_TRUE(::IsWindow(fuera.m_hWnd));
  EXPECT_EQ(wks.GetVentanas(), (std::vector<CWnd*>{&b, &c}));

  // The dead entries are passed over: only the documents are closed again.
  registro.clear();
  wks.CerrarVentanas();
  EXPECT_EQ(registro, std::vector<std::string>{"documentos"});
}

// Closing asks about saving (here declined) and closes the windows only when asked; a workspace
// that is closed already answers -15 and closes nothing.
TEST_F(WksManagerTest, CerrarClosesTheWindowsOnlyWhenAsked) {
  orv::ScriptedModalDriver preguntas;
  orv::ScopedModalDriver instalado(preguntas);
  preguntas.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  CWksManager wks;
  std::vector<std::string> registro;
  VentanaWks a(wks, "a", &registro), b(wks, "b", &registro);
  ASSERT_TRUE(Crear(a));
  ASSERT_TRUE(Crear(b));
  ASSERT_EQ(wks.Registrar(&a), CWksManager::WKS_HECHO);
  ASSERT_EQ(wks.Registrar(&b), CWksManager::WKS_HECHO);

  EXPECT_EQ(wks.Cerrar(TRUE), CWksManager::WKS_NO_GUARDADO);
  EXPECT_FALSE(wks.IsAbierto());
  EXPECT_TRUE(registro.empty());
  EXPECT_EQ(wks.GetNumVentanas(), 2);
  EXPECT_EQ(wks.Cerrar(FALSE), CWksManager::WKS_SIN_WORKSPACE);
  EXPECT_TRUE(registro.empty());

  EXPECT_EQ(wks.Abrir(), CWksManager::WKS_ERROR_ARCHIVO);  // the untitled workspace has no file
  EXPECT_FALSE(wks.IsAbierto());
  EXPECT_EQ(wks.GetOperacion(), CWksManager::OPERACION_NINGUNA);

  ASSERT_EQ(wks.Registrar(&a), CWksManager::WKS_YA_REGISTRADA);
  EXPECT_TRUE(wks.IsAbierto());
  EXPECT_EQ(wks.Cerrar(FALSE), CWksManager::WKS_NO_GUARDADO);
  EXPECT_FALSE(wks.IsAbierto());
  EXPECT_EQ(registro, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(wks.GetNumVentanas(), 0);
  EXPECT_FALSE(::IsWindow(a.m_hWnd));
  EXPECT_FALSE(::IsWindow(b.m_hWnd));
  EXPECT_EQ(preguntas.Count(), 2u);  // the two closes of an open workspace
}

TEST_F(WksManagerTest, ProgressBarThroughTheHost) {
  AnfitrionFalso anfitrion;
  {
    CWksManager wks;
    wks.IniciarProgreso(5);  // no host yet
    EXPECT_EQ(wks.GetBarraProgreso(), nullptr);
    wks.SetAnfitrion(&anfitrion);
    wks.IniciarProgreso(0);
    wks.IniciarProgreso(-3);
    EXPECT_TRUE(anfitrion.creadas.empty());

    wks.IniciarProgreso(250);
    ASSERT_EQ(anfitrion.creadas.size(), 1u);
    EXPECT_EQ(anfitrion.creadas[0].min, 0);
    EXPECT_EQ(anfitrion.creadas[0].max, 250);
    EXPECT_EQ(anfitrion.creadas[0].paso, 1);
    CProgressCtrl* barra = wks.GetBarraProgreso();
    ASSERT_NE(barra, nullptr);
    int lower = -1, upper = -1;
    barra->GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 250);
    EXPECT_EQ(barra->GetPos(), 0);

    wks.IniciarProgreso(10);  // a bar is shown: nothing
    EXPECT_EQ(anfitrion.creadas.size(), 1u);
    wks.AvanzarProgreso(40);
    wks.AvanzarProgreso(15);
    EXPECT_EQ(barra->GetPos(), 55);
    wks.AvanzarProgreso(1000);
    EXPECT_EQ(barra->GetPos(), 250);  // the range holds it

    wks.FinProgreso();
    EXPECT_EQ(anfitrion.destruidas, std::vector<CProgressCtrl*>{barra});
    EXPECT_EQ(wks.GetBarraProgreso(), nullptr);
    wks.AvanzarProgreso(3);
    wks.FinProgreso();
    EXPECT_EQ(anfitrion.destruidas.size(), 1u);

    // A frame without a status bar: no bar, and nothing to hand back.
    anfitrion.sinBarraEstado = true;
    wks.IniciarProgreso(8);
    EXPECT_EQ(anfitrion.creadas.size(), 2u);
    EXPECT_EQ(wks.GetBarraProgreso(), nullptr);
    wks.AvanzarProgreso(1);
    wks.FinProgreso();
    EXPECT_EQ(anfitrion.destruidas.size(), 1u);

    // The manager goes with a bar still shown: the bar goes with it.
    anfitrion.sinBarraEstado = false;
    wks.IniciarProgreso(8);
    ASSERT_NE(wks.GetBarraProgreso(), nullptr);
  }
  EXPECT_EQ(anfitrion.destruidas.size(), 2u);
  EXPECT_EQ(anfitrion.BarrasVivas(), 0u);

  // Withdrawing the host removes its bar first.
  CWksManager wks;
  wks.SetAnfitrion(&anfitrion);
  wks.IniciarProgreso(3);
  wks.SetAnfitrion(nullptr);
  EXPECT_EQ(anfitrion.destruidas.size(), 3u);
  EXPECT_EQ(wks.GetBarraProgreso(), nullptr);
  EXPECT_EQ(anfitrion.BarrasVivas(), 0u);
}

TEST_F(WksManagerTest, WindowsOfAnotherThreadRegisterWhileTheGuiThreadCloses) {
  constexpr int kVentanas = 150;
  CWksManager wks;
  std::atomic<int> registradas{0};
  std::atomic<int> fallos{0};
  std::atomic<DWORD> hiloId{0};
  std::vector<std::unique_ptr<VentanaWks>> ventanas;
  for (int i = 0; i < kVentanas; ++i)
    ventanas.push_back(std::make_unique<VentanaWks>(wks, "v" + std::to_string(i), nullptr));

  std::thread hilo([&] {
    hiloId = GetCurrentThreadId();
    for (std::size_t i = 0; i < ventanas.size(); ++i) {
      VentanaWks& v = *ventanas[i];
      if (!v.CreateEx(0, nullptr, "hilo", WS_POPUP, 0, 0, 10, 10, nullptr, 0)) ++fallos;
      if (wks.Registrar(&v) != CWksManager::WKS_HECHO) ++fallos;
      ++registradas;
      orv::PumpPendingMessages();  // the GUI thread's WM_CLOSE are served here
      // Now and then wait until the GUI thread has closed the last one, so that closing and
      // registering surely overlap.
      if (i % 10 == 9) {
        while (v.cierres.load() == 0) orv::PumpMessage();
      }
    }
    while (orv::PumpMessage()) {
    }
  });
  // The GUI thread closes whatever is registered while the other thread goes on registering.
  while (registradas.load() < kVentanas) wks.CerrarVentanas();
  wks.CerrarVentanas();
  while (hiloId.load() == 0) std::this_thread::yield();
  ::PostThreadMessage(hiloId.load(), WM_QUIT, 0, 0);
  hilo.join();

  EXPECT_EQ(fallos.load(), 0);
  EXPECT_EQ(wks.GetNumVentanas(), 0);
  for (const auto& v : ventanas) {
    EXPECT_EQ(v->cierres.load(), 1);
    EXPECT_FALSE(::IsWindow(v->m_hWnd));
  }
}

}  // namespace
