// The workspace's command list over real workspace files and real chart windows: the records of
// each window kind (golden texts), the Z-order walk that writes them bottom-most first, reading
// them back through the chart template and the host's factories, the empty list, chart recovery,
// the windows that fail to come back, and the save warnings.
#include "charts/wksmanager.h"

#include "base/archive.h"
#include "charts/multigraphdoc.h"
#include "grafico_fixture.h"
#include "utiles_prueba.h"
#include "storage/olestreamfile.h"
#include "ui/controls/commctrl.h"
#include "ui/core/syserror.h"
#include "ui/docview/view.h"
#include "utilkit/cmdgenerator.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// ---- stand-ins of the window kinds of other libraries and of a document kind

// A window of a kind written as its own command: `propio` is its own command string, `recibido`
// what the workspace handed it when it was made again.
class CVentanaTipoPrueba : public CWnd {
  DECLARE_DYNAMIC(CVentanaTipoPrueba)
public:
  CString propio;
  CString recibido;
  BOOL lanzar = FALSE;   // its command fails with a file error
  BOOL fallar = FALSE;   // its command answers failure
};
IMPLEMENT_DYNAMIC(CVentanaTipoPrueba, CWnd)

class CVisorPrueba : public CVentanaTipoPrueba {
  DECLARE_DYNAMIC(CVisorPrueba)
};
IMPLEMENT_DYNAMIC(CVisorPrueba, CVentanaTipoPrueba)

class CPosicionesPrueba : public CVentanaTipoPrueba {
  DECLARE_DYNAMIC(CPosicionesPrueba)
};
IMPLEMENT_DYNAMIC(CPosicionesPrueba, CVentanaTipoPrueba)

class CTickerPrueba : public CVentanaTipoPrueba {
  DECLARE_DYNAMIC(CTickerPrueba)
};
IMPLEMENT_DYNAMIC(CTickerPrueba, CVentanaTipoPrueba)

// A ticker of a library derived from the registered class is still a ticker.
class CTickerDerivadoPrueba : public CTickerPrueba {
  DECLARE_DYNAMIC(CTickerDerivadoPrueba)
};
IMPLEMENT_DYNAMIC(CTickerDerivadoPrueba, CTickerPrueba)

class CDocumentoPrueba : public CDocument {
  DECLARE_DYNCREATE(CDocumentoPrueba)
public:
  BOOL OnOpenDocument(const char* lpszPathName) override { return std::filesystem::exists(lpszPathName); }
};
IMPLEMENT_DYNCREATE(CDocumentoPrueba, CDocument)

class CVistaPrueba : public CView {
  DECLARE_DYNCREATE(CVistaPrueba)
public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CVistaPrueba, CView)

namespace graficotest {
namespace {

namespace fs = std::filesystem;

constexpr UINT IDR_NOTICIAS_PRUEBA = 7310;
constexpr UINT IDR_PLANTILLA_LPL_PRUEBA = 7311;
constexpr UINT IDR_INFORMACION_PRUEBA = 7312;
constexpr UINT IDR_VBA_PRUEBA = 7313;

const orv::StringTableRegistration kPlantillas("charts_tests", {
    {IDR_NOTICIAS_PRUEBA, "\nNoticias\nNoticias\nArchivos de noticias (*.not)\n.not\nPrueba.Noticias\nNoticias"},
    {IDR_PLANTILLA_LPL_PRUEBA, "\nPlantilla\nPlantilla gráfica\nArchivos de plantilla (*.lpl)\n.lpl\nPrueba.Plantilla\nP"},
    {IDR_INFORMACION_PRUEBA, "\nKovInformaciona\nKovInformacion\nKovInformacion\n.kov\nPrueba.Informacion\nK"},
    {IDR_VBA_PRUEBA, "\nVba\nVba\nProyecto Vba\n.vba\nPrueba.Vba\nVba"},
});

// The placement the tests give a window, and its fields as a record writes them.
WINDOWPLACEMENT Posicion(int l, int t, int r, int b) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.showCmd = SW_SHOWNORMAL;
  wp.ptMinPosition = {-1, -1};
  wp.ptMaxPosition = {-1, -1};
  wp.rcNormalPosition = {l, t, r, b};
  return wp;
}

CRect RectNormal(CWnd* w) {
  WINDOWPLACEMENT wp{};
  w->GetWindowPlacement(&wp);
  return CRect(wp.rcNormalPosition);
}

// The command strings of a "WksFile" stream, as archive strings one after the other.
std::vector<std::string> Comandos(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t i = 0;
  auto leer = [&](std::size_t n) {
    unsigned long long v = 0;
    for (std::size_t k = 0; k < n && i < bytes.size(); ++k, ++i)
      v |= static_cast<unsigned long long>(static_cast<unsigned char>(bytes[i])) << (8 * k);
    return v;
  };
  while (i < bytes.size()) {
    unsigned long long n = leer(1);
    if (n == 0xFF) {
      n = leer(2);
      if (n == 0xFFFF) n = leer(4);
    }
    out.push_back(bytes.substr(i, n));
    i += n;
  }
  return out;
}

std::string ArchivoComando(const std::string& comando) {
  std::string bytes;
  if (comando.size() < 0xFF) {
    bytes += static_cast<char>(comando.size());
  } else {
    bytes += '\xFF';
    bytes += static_cast<char>(comando.size() & 0xFF);
    bytes += static_cast<char>((comando.size() >> 8) & 0xFF);
  }
  return bytes + comando;
}

// A stream of the root, or of its sub-storage `storage`.
std::string LeerStream(const std::string& archivo, const char* nombre, const char* storage = nullptr) {
  return orv::test::LeerStreamArchivo(archivo, nombre, storage).value_or("<no está>");
}

// A workspace file whose "WksFile" holds `comandos` (and an empty "Graphics").
void ArchivoWorkspace(const std::string& archivo, const std::vector<std::string>& comandos) {
  fs::create_directories(fs::path(archivo).parent_path());
  IStorage* raiz = nullptr;
  ASSERT_EQ(StgCreateDocfile(archivo.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &raiz), S_OK);
  std::string bytes;
  for (const std::string& c : comandos) bytes += ArchivoComando(c);
  IStream* s = nullptr;
  ASSERT_EQ(raiz->CreateStream("WksFile", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
  s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  s->Release();
  IStorage* graficos = nullptr;
  ASSERT_EQ(raiz->CreateStorage("Graphics", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &graficos), S_OK);
  graficos->Release();
  raiz->Commit(STGC_DEFAULT);
  raiz->Release();
}

// The main frame's side: factories of the three kinds, each window registered as it is made.
class AnfitrionPrueba : public CWksManager::Anfitrion {
public:
  explicit AnfitrionPrueba(CWksManager& wks) : m_wks(wks) {}
  CProgressCtrl* CrearBarraProgreso(int, int, int) override { return nullptr; }
  void DestruirBarraProgreso(CProgressCtrl*) override {}
  CWnd* CrearVentanaComando(int nComando) override {
    pedidos.push_back(nComando);
    std::unique_ptr<CVentanaTipoPrueba> v;
    switch (nComando) {
      case CWksManager::COMANDO_VISOR: v = std::make_unique<CVisorPrueba>(); break;
      case CWksManager::COMANDO_POSICIONES: v = std::make_unique<CPosicionesPrueba>(); break;
      case CWksManager::COMANDO_TICKER: v = std::make_unique<CTickerPrueba>(); break;
      default: return nullptr;
    }
    v->lanzar = lanzar == nComando;
    if (!v->CreateEx(0, nullptr, "tipo", WS_POPUP | WS_VISIBLE, 5, 5, 100, 50, nullptr, 0)) return nullptr;
    m_wks.Registrar(v.get());
    ventanas.push_back(std::move(v));
    return ventanas.back().get();
  }
  CVentanaTipoPrueba* Nueva(int nComando) { return static_cast<CVentanaTipoPrueba*>(CrearVentanaComando(nComando)); }

  std::vector<int> pedidos;
  int lanzar = 0;  // the kind whose next windows fail with a file error
  std::vector<std::unique_ptr<CVentanaTipoPrueba>> ventanas;

private:
  CWksManager& m_wks;
};

class WksComandosTest : public GraficoTest {
protected:
  void SetUp() override {
    GraficoTest::SetUp();
    CMultiGraphDoc::SetWorkspace(&servicios_);
    manager_.Inicializa();  // in the test's application folder
    manager_.SetAnfitrion(&anfitrion_);
    for (auto [id, clase] : {std::pair{CWksManager::COMANDO_VISOR, RUNTIME_CLASS(CVisorPrueba)},
                             std::pair{CWksManager::COMANDO_POSICIONES, RUNTIME_CLASS(CPosicionesPrueba)},
                             std::pair{CWksManager::COMANDO_TICKER, RUNTIME_CLASS(CTickerPrueba)}}) {
      CWksManager::TipoVentana tipo;
      tipo.nComando = id;
      tipo.pClase = clase;
      tipo.Comando = [](CWnd& w) { return static_cast<CVentanaTipoPrueba&>(w).propio; };
      tipo.AplicarComando = [](CWnd& w, const CString& comando) {
        auto& v = static_cast<CVentanaTipoPrueba&>(w);
        v.recibido = comando;
        if (v.lanzar) AfxThrowFileException(CFileException::accessDenied, -1, "lista.tkh");
        return !v.fallar;
      };
      CWksManager::RegistrarTipoVentana(tipo);
    }
    noticias_ = new CMultiDocTemplate(IDR_NOTICIAS_PRUEBA, RUNTIME_CLASS(CDocumentoPrueba), RUNTIME_CLASS(CMDIChildWnd),
                                      RUNTIME_CLASS(CVistaPrueba));
    app_->AddDocTemplate(noticias_);
    // Kinds with a template that never come back from a workspace.
    app_->AddDocTemplate(new CMultiDocTemplate(IDR_PLANTILLA_LPL_PRUEBA, RUNTIME_CLASS(CDocumentoPrueba),
                                               RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CVistaPrueba)));
    app_->AddDocTemplate(new CMultiDocTemplate(IDR_VBA_PRUEBA, RUNTIME_CLASS(CDocumentoPrueba),
                                               RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CVistaPrueba)));
  }
  void TearDown() override {
    for (int id : {CWksManager::COMANDO_VISOR, CWksManager::COMANDO_POSICIONES, CWksManager::COMANDO_TICKER}) {
      CWksManager::TipoVentana tipo;
      tipo.nComando = id;
      CWksManager::RegistrarTipoVentana(tipo);
    }
    manager_.CerrarArchivo(FALSE);
    manager_.SetAnfitrion(nullptr);
    anfitrion_.ventanas.clear();
    GraficoTest::TearDown();
  }

  std::string Ruta(const char* nombre) const { return App(std::string("Documentos/Workspace/") + nombre); }
  static CFrameWnd* MarcoDe(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return doc->GetNextView(pos)->GetParentFrame();
  }
  // The chart frames of the main window, top first, as the paths of their charts.
  std::vector<CString> GraficosArribaPrimero() const {
    std::vector<CString> out;
    for (CMDIChildWnd* c : principal_->GetMDIChildren()) {
      if (auto* doc = dynamic_cast<CMultiGraphDoc*>(c->GetActiveDocument())) out.push_back(doc->GetPathName());
    }
    return out;
  }
  int DocumentosDe(CDocTemplate* t) const {
    int n = 0;
    for (POSITION pos = t->GetFirstDocPosition(); pos; t->GetNextDoc(pos)) ++n;
    return n;
  }
  // Writes the registered windows into the workspace file as a save does (charts first).
  void Guardar() {
    ASSERT_TRUE(manager_.AbrirArchivo(1));
    for (POSITION pos = plantilla_->GetFirstDocPosition(); pos;) {
      CDocument* doc = plantilla_->GetNextDoc(pos);
      doc->SetModifiedFlag(TRUE);
      ASSERT_TRUE(doc->DoFileSave());
    }
    manager_.EscribirComandos();
    ASSERT_TRUE(manager_.ConfirmarComandos());
    ASSERT_TRUE(manager_.CerrarArchivo());
  }
  // Reads the workspace file's command list as an open does; the pass's result.
  int Leer() {
    if (!manager_.AbrirArchivo(0)) return CWksManager::WKS_ERROR_ARCHIVO;
    manager_.ContarComandos();
    const int r = manager_.LeerComandos();
    manager_.CerrarArchivo();
    orv::PumpPendingMessages();
    return r;
  }
  void CerrarTodo() {
    manager_.CerrarVentanas();
    orv::PumpPendingMessages();
  }

  CWksManager manager_;
  CWorkspaceGraficosWks servicios_{manager_};
  AnfitrionPrueba anfitrion_{manager_};
  CMultiDocTemplate* noticias_ = nullptr;
};

// ---- the kind registry

TEST_F(WksComandosTest, KindsAreRecognisedByTheirRuntimeClassAndCanBeReplacedOrRemoved) {
  CTickerDerivadoPrueba derivado;
  CVisorPrueba visor;
  CWnd otra;
  ASSERT_NE(CWksManager::BuscarTipoVentana(derivado), nullptr);
  EXPECT_EQ(CWksManager::BuscarTipoVentana(derivado)->nComando, CWksManager::COMANDO_TICKER);
  EXPECT_EQ(CWksManager::BuscarTipoVentana(visor)->nComando, CWksManager::COMANDO_VISOR);
  EXPECT_EQ(CWksManager::BuscarTipoVentana(otra), nullptr);
  CWksManager::TipoVentana tipo;
  tipo.nComando = CWksManager::COMANDO_VISOR;
  tipo.pClase = RUNTIME_CLASS(CTickerDerivadoPrueba);  // the same id again: replaced
  CWksManager::RegistrarTipoVentana(tipo);
  EXPECT_EQ(CWksManager::BuscarTipoVentana(visor), nullptr);
  tipo.pClase = nullptr;  // removed
  CWksManager::RegistrarTipoVentana(tipo);
  EXPECT_EQ(CWksManager::BuscarTipoVentana(derivado)->nComando, CWksManager::COMANDO_TICKER);
}

// ---- the records

TEST_F(WksComandosTest, TheRecordOfAChartFrameIsItsPathVisibilityAndPlacement) {
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  const WINDOWPLACEMENT wp = Posicion(10, 20, 410, 320);
  Marco(doc)->SetWindowPlacement(&wp);
  EXPECT_EQ(manager_.ComandoVentana(Marco(doc)),
            "*2,300,,,;1850=DefaultMG0.cgd;1870=1;1800=44;1801=0;1802=1;1803=-1;1804=-1;1805=-1;1806=-1;"
            "1807=10;1808=20;1809=410;1810=320;");
  // A frame without a document and a window of no known kind are not written.
  CFrameWnd& vacio = *new CFrameWnd;  // a frame deletes itself when its window goes
  ASSERT_TRUE(vacio.Create(nullptr, "vacio"));
  CWnd otra;
  ASSERT_TRUE(otra.CreateEx(0, nullptr, "otra", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
  EXPECT_EQ(manager_.Registrar(&vacio), CWksManager::WKS_HECHO);
  EXPECT_EQ(manager_.Registrar(&otra), CWksManager::WKS_HECHO);
  EXPECT_EQ(manager_.ComandoVentana(&vacio), "");
  EXPECT_EQ(manager_.ComandoVentana(&otra), "");
  manager_.DesRegistrar(&vacio);
  manager_.DesRegistrar(&otra);
  vacio.DestroyWindow();
}

TEST_F(WksComandosTest, TheRecordOfEachWindowKindEndsWithItsOwnCommand) {
  struct Caso {
    int id;
    bool visible;
    const char* esperado;
  };
  const Caso casos[] = {
      {CWksManager::COMANDO_VISOR, true,
       "*2,500,,,;1870=1;1800=44;1801=0;1802=1;1803=-1;1804=-1;1805=-1;1806=-1;1807=1;1808=2;1809=301;1810=202;"
       "*1,7,,,;10=EUR\\sUSD;"},
      {CWksManager::COMANDO_POSICIONES, true,
       "*2,550,,,;1870=1;1800=44;1801=0;1802=1;1803=-1;1804=-1;1805=-1;1806=-1;1807=1;1808=2;1809=301;1810=202;"
       "*1,7,,,;10=EUR\\sUSD;"},
      {CWksManager::COMANDO_TICKER, false,
       "*2,560,,,;1870=0;1800=44;1801=0;1802=0;1803=-1;1804=-1;1805=-1;1806=-1;1807=1;1808=2;1809=301;1810=202;"
       "*1,7,,,;10=EUR\\sUSD;"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    CVentanaTipoPrueba* v = anfitrion_.Nueva(c.id);
    ASSERT_NE(v, nullptr);
    const WINDOWPLACEMENT wp = Posicion(1, 2, 301, 202);
    v->SetWindowPlacement(&wp);
    if (!c.visible) v->ShowWindow(SW_HIDE);
    CCmdGenerator propio;
    propio.NewCommand(1, 7, "", "", "");
    propio.Add(10, "EUR;USD");
    v->propio = propio.GetCommand();
    EXPECT_EQ(manager_.ComandoVentana(v), c.esperado);
  }
}

// An unsaved document of a kind made anew when the workspace opens (the information page) gets a
// path of its own in the workspace folder, numbered by the counter, without joining the recent-file
// list. A document that comes back from its own file is written only while that file exists: one
// never saved gets no command and no path (it would come back as a load error).
TEST_F(WksComandosTest, AnUnsavedDocumentGetsAMadeUpPathAndTheCounterAdvances) {
  auto* informacion = new CMultiDocTemplate(IDR_INFORMACION_PRUEBA, RUNTIME_CLASS(CDocumentoPrueba),
                                            RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CVistaPrueba));
  app_->AddDocTemplate(informacion);
  CDocument* uno = informacion->OpenDocumentFile(nullptr);
  CDocument* dos = noticias_->OpenDocumentFile(nullptr);
  ASSERT_TRUE(uno && dos);
  ASSERT_TRUE(uno->GetPathName().IsEmpty());
  EXPECT_EQ(manager_.GetContadorDocumentos(), 0);
  const std::string carpeta = App("Documentos/Workspace/");
  const CString comando = manager_.ComandoVentana(MarcoDe(uno));
  EXPECT_EQ(uno->GetPathName(), CString(carpeta + "DefaultKovInformaciona0.kov"));
  EXPECT_EQ(std::string(comando.GetString())
                .rfind("*2,300,,,;1850=" + carpeta + "DefaultKovInformaciona0.kov;1870=1;1800=44;", 0),
            0u)
      << comando.GetString();
  EXPECT_EQ(manager_.GetContadorDocumentos(), 1);
  // The news window has no file: nothing of it is written, and it keeps no path.
  EXPECT_EQ(manager_.ComandoVentana(MarcoDe(dos)), CString());
  EXPECT_TRUE(dos->GetPathName().IsEmpty());
  EXPECT_EQ(manager_.GetContadorDocumentos(), 1);
  EXPECT_EQ(manager_.RutaInventada(dos), CString(carpeta + "DefaultNoticias1.not"));
  EXPECT_EQ(dos->GetPathName(), CString(carpeta + "DefaultNoticias1.not"));
  EXPECT_EQ(manager_.GetContadorDocumentos(), 2);
  // Still without a file at that path: still not written. With its file, it is.
  EXPECT_EQ(manager_.ComandoVentana(MarcoDe(dos)), CString());
  fs::create_directories(carpeta);
  std::ofstream(carpeta + "DefaultNoticias1.not") << "x";
  EXPECT_EQ(std::string(manager_.ComandoVentana(MarcoDe(dos)).GetString())
                .rfind("*2,300,,,;1850=" + carpeta + "DefaultNoticias1.not;", 0),
            0u);
  // A document with a path keeps it.
  manager_.ComandoVentana(MarcoDe(uno));
  EXPECT_EQ(manager_.GetContadorDocumentos(), 2);
  if (app_->m_pRecentFileList) {
    EXPECT_EQ(app_->m_pRecentFileList->GetSize(), 0);
  }
}

// ---- the Z order

// Three charts stacked A (top), B, C with an unregistered window between A and B: the file lists
// C, B, A, the walk stops once the three are found, and reading the file back leaves A on top,
// each where it was.
TEST_F(WksComandosTest, WindowsAreWrittenBottomMostFirstAndComeBackInTheSameStackingOrder) {
  manager_.SetRuta(CString(Ruta("Pila.fgw")));
  // Windows below the main frame that the walk never needs to reach.
  std::vector<std::unique_ptr<CWnd>> debajo;
  for (int i = 0; i < 20; ++i) {
    debajo.push_back(std::make_unique<CWnd>());
    ASSERT_TRUE(debajo.back()->CreateEx(0, nullptr, "debajo", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, 0));
    debajo.back()->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  CMultiGraphDoc* a = Nuevo();
  CMultiGraphDoc* b = Nuevo();
  CMultiGraphDoc* c = Nuevo();
  ASSERT_TRUE(a && b && c);
  CDocument* ajeno = noticias_->OpenDocumentFile(nullptr);
  ASSERT_NE(ajeno, nullptr);
  EXPECT_FALSE(manager_.EstaRegistrada(MarcoDe(ajeno)));
  const WINDOWPLACEMENT pa = Posicion(0, 0, 300, 200), pb = Posicion(40, 40, 340, 240), pc = Posicion(80, 80, 380, 280);
  Marco(a)->SetWindowPlacement(&pa);
  Marco(b)->SetWindowPlacement(&pb);
  Marco(c)->SetWindowPlacement(&pc);
  principal_->MDIActivate(Marco(c));
  principal_->MDIActivate(Marco(b));
  principal_->MDIActivate(MarcoDe(ajeno));
  principal_->MDIActivate(Marco(a));

  Guardar();
  EXPECT_EQ(manager_.ListarVentanasZ(), (std::vector<CWnd*>{Marco(c), Marco(b), Marco(a)}));
  // The whole walk, and where in it the last of the three comes: the manager's walk ends there.
  struct Todo {
    std::vector<HWND> orden;
  } todo;
  static const WNDENUMPROC anotar = [](HWND h, LPARAM l) -> BOOL {
    reinterpret_cast<Todo*>(l)->orden.push_back(h);
    return TRUE;
  };
  ::EnumWindows([](HWND h, LPARAM l) -> BOOL { return anotar(h, l) && ::EnumChildWindows(h, anotar, l); },
                reinterpret_cast<LPARAM>(&todo));
  const auto ultimo = std::find(todo.orden.begin(), todo.orden.end(), Marco(c)->GetSafeHwnd());
  ASSERT_NE(ultimo, todo.orden.end());
  EXPECT_EQ(manager_.GetVentanasRecorridas(), static_cast<int>(ultimo - todo.orden.begin()) + 1);
  EXPECT_LT(manager_.GetVentanasRecorridas(), static_cast<int>(todo.orden.size()));

  const std::vector<std::string> comandos = Comandos(LeerStream(Ruta("Pila.fgw"), "WksFile"));
  ASSERT_EQ(comandos.size(), 3u);
  const char* nombres[] = {"PilaMG2.cgd", "PilaMG1.cgd", "PilaMG0.cgd"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(comandos[i].substr(0, 15 + 11), std::string("*2,300,,,;1850=") + nombres[i]) << i;
    EXPECT_NE(comandos[i].find(";1870=1;1800=44;"), std::string::npos) << i;
  }
  EXPECT_EQ(LeerStream(Ruta("Pila.fgw"), "WksFile"), LeerStream(Ruta("Pila.fgw"), "WksFileTmp", "Temp"));

  CerrarTodo();
  EXPECT_EQ(Documentos(), 0);
  EXPECT_EQ(manager_.GetNumVentanas(), 0);
  EXPECT_EQ(Leer(), CWksManager::WKS_HECHO);
  EXPECT_EQ(GraficosArribaPrimero(), (std::vector<CString>{"PilaMG0.cgd", "PilaMG1.cgd", "PilaMG2.cgd"}));
  EXPECT_EQ(manager_.GetNumVentanas(), 3);
  EXPECT_FALSE(manager_.IsModificado());
  const std::vector<CMDIChildWnd*> hijos = principal_->GetMDIChildren();
  ASSERT_GE(hijos.size(), 3u);
  EXPECT_EQ(RectNormal(hijos[0]), CRect(0, 0, 300, 200));
  EXPECT_EQ(RectNormal(hijos[1]), CRect(40, 40, 340, 240));
  EXPECT_EQ(RectNormal(hijos[2]), CRect(80, 80, 380, 280));
  for (CMDIChildWnd* h : hijos) EXPECT_TRUE(h->IsWindowVisible());
  for (auto& w : debajo) w->DestroyWindow();
}

// The progress total is the commands' lengths plus each chart's data; the list is then read from
// its start.
TEST_F(WksComandosTest, TheProgressTotalCountsTheCommandsAndTheChartsData) {
  manager_.SetRuta(CString(Ruta("Cuenta.fgw")));
  ASSERT_NE(Nuevo(), nullptr);
  CVentanaTipoPrueba* visor = anfitrion_.Nueva(CWksManager::COMANDO_VISOR);
  visor->propio = "*1,7,,,;10=X;";
  Guardar();
  const std::vector<std::string> comandos = Comandos(LeerStream(Ruta("Cuenta.fgw"), "WksFile"));
  ASSERT_EQ(comandos.size(), 2u);
  CerrarTodo();
  ASSERT_TRUE(manager_.AbrirArchivo(0));
  const long datos = CMultiGraphDoc::LongitudDatosGrafico(manager_.GetStorage(CWksManager::STORAGE_GRAFICOS), "CuentaMG0.cgd");
  EXPECT_GT(datos, 0);
  EXPECT_EQ(manager_.ContarComandos(), static_cast<long>(comandos[0].size() + comandos[1].size()) + datos);
  EXPECT_EQ(manager_.LeerComandos(), CWksManager::WKS_HECHO);
  EXPECT_TRUE(manager_.CerrarArchivo());
  EXPECT_EQ(Documentos(), 1);
  EXPECT_EQ(anfitrion_.pedidos, (std::vector<int>{CWksManager::COMANDO_VISOR, CWksManager::COMANDO_VISOR}));
}

// ---- reading

TEST_F(WksComandosTest, EachKindIsMadeByTheHostAndGetsTheWholeCommandString) {
  const std::string visor =
      "*2,500,,,;1870=1;1800=44;1801=0;1802=1;1803=-1;1804=-1;1805=-1;1806=-1;1807=7;1808=8;1809=207;1810=108;"
      "*1,7,,,;10=EUR;";
  const std::string posiciones = "*2,550,,,;1870=0;*1,9,,,;5=1;";  // shown all the same
  const std::string ticker = "*2,560,,,;1870=0;*1,4,,,;1850=/t/lista.tkh;";
  const std::string otro = "*2,999,,,;1870=1;";                     // nothing to open
  const std::string formato1 = "*1,500,,,;1870=1;";                 // not a window record
  const std::string maximizado =
      "*2,500,,,;1870=1;1800=44;1801=0;1802=3;1803=-1;1804=-1;1805=-1;1806=-1;1807=7;1808=8;1809=207;1810=108;";
  ArchivoWorkspace(Ruta("Tipos.fgw"), {visor, posiciones, ticker, otro, formato1, maximizado});
  manager_.SetRuta(CString(Ruta("Tipos.fgw")));
  EXPECT_EQ(Leer(), CWksManager::WKS_HECHO);
  EXPECT_EQ(anfitrion_.pedidos, (std::vector<int>{500, 550, 560, 500}));
  ASSERT_EQ(anfitrion_.ventanas.size(), 4u);
  EXPECT_TRUE(anfitrion_.ventanas[3]->IsZoomed());  // shown as its placement left it
  EXPECT_TRUE(anfitrion_.ventanas[3]->IsWindowVisible());
  EXPECT_EQ(RectNormal(anfitrion_.ventanas[3].get()), CRect(7, 8, 207, 108));
  EXPECT_EQ(anfitrion_.ventanas[0]->recibido, CString(visor));
  EXPECT_EQ(anfitrion_.ventanas[1]->recibido, CString(posiciones));
  EXPECT_EQ(anfitrion_.ventanas[2]->recibido, CString(ticker));
  EXPECT_TRUE(anfitrion_.ventanas[0]->IsWindowVisible());
  EXPECT_TRUE(anfitrion_.ventanas[1]->IsWindowVisible());
  EXPECT_FALSE(anfitrion_.ventanas[2]->IsWindowVisible());
  // With placement fields the window takes them; without, it keeps the one its factory gave it.
  EXPECT_EQ(RectNormal(anfitrion_.ventanas[0].get()), CRect(7, 8, 207, 108));
  EXPECT_EQ(RectNormal(anfitrion_.ventanas[1].get()), CRect(5, 5, 105, 55));
  EXPECT_EQ(RectNormal(anfitrion_.ventanas[2].get()), CRect(5, 5, 105, 55));
  EXPECT_EQ(manager_.GetNumVentanas(), 4);
}

// ---- the empty list

TEST_F(WksComandosTest, SavingWithNoWindowsWritesAnEmptyListOverTheOldOne) {
  const std::string ruta = Ruta("Vacio.fgw");
  ArchivoWorkspace(ruta, {"*2,500,,,;1870=1;"});
  manager_.SetRuta(CString(ruta));
  ASSERT_EQ(manager_.GetNumVentanas(), 0);
  ASSERT_TRUE(manager_.AbrirArchivo(1));
  manager_.EscribirComandos();
  EXPECT_TRUE(manager_.ConfirmarComandos());
  EXPECT_TRUE(manager_.CerrarArchivo());
  EXPECT_EQ(LeerStream(ruta, "WksFile"), "");
  // Reopened: nothing comes back, and nothing is asked (there are no charts to recover).
  EXPECT_EQ(Leer(), CWksManager::WKS_HECHO);
  EXPECT_TRUE(anfitrion_.pedidos.empty());
  EXPECT_EQ(ui_.Count(), 0u);
}

// An empty list asks the defective-workspace question only when "Graphics" holds charts; Yes
// brings them back with the default placement, No opens nothing.
TEST_F(WksComandosTest, AnEmptyListWithChartsAsksWhetherToRecoverThem) {
  manager_.SetRuta(CString(Ruta("Roto.fgw")));
  ASSERT_NE(Nuevo(), nullptr);
  ASSERT_TRUE(manager_.AbrirArchivo(1));
  for (POSITION pos = plantilla_->GetFirstDocPosition(); pos;) {
    CDocument* doc = plantilla_->GetNextDoc(pos);
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc->DoFileSave());
  }
  ASSERT_TRUE(manager_.ConfirmarComandos());  // the list is empty: nothing was listed
  ASSERT_TRUE(manager_.CerrarArchivo());
  CerrarTodo();

  ui_.Answer(IDNO);
  EXPECT_EQ(Leer(), CWksManager::WKS_HECHO);
  ASSERT_EQ(ui_.Count(), 1u);
  EXPECT_EQ(ui_.LastText(),
            "El espacio de trabajo Roto está defectuoso.\nSi lo desea se puede intentar recuperar parte de su "
            "contenido.\n¿Desea proceder realmente?");
  EXPECT_EQ(Documentos(), 0);

  ui_.Answer(IDYES);
  EXPECT_EQ(Leer(), CWksManager::WKS_HECHO);
  ASSERT_EQ(Documentos(), 1);
  EXPECT_EQ(GraficosArribaPrimero(), (std::vector<CString>{"RotoMG0.cgd"}));
  CMDIChildWnd* marco = principal_->GetMDIChildren().front();
  EXPECT_EQ(RectNormal(marco), CRect(0, 0, 600, 300));
  EXPECT_TRUE(marco->IsWindowVisible());

  // Restoring the missing charts passes over the one open.
  ASSERT_TRUE(manager_.AbrirArchivo(0));
  manager_.RecuperarGraficos(TRUE);
  EXPECT_EQ(Documentos(), 1);
  manager_.RecuperarGraficos(FALSE);
  EXPECT_EQ(Documentos(), 2);
  manager_.CerrarArchivo();
}

// ---- windows that fail to come back

// The first failure is the pass's result; the commands after it still open.
TEST_F(WksComandosTest, TheFirstFailureIsKeptAndTheOtherWindowsStillOpen) {
  ArchivoWorkspace(Ruta("Falla.fgw"), {"*2,300,,,;1850=" + App("no/existe.cgd") + ";1870=1;",
                                       "*2,500,,,;1870=1;*1,7,,,;", "*2,300,,,;1850=NoEsta.cgd;1870=1;",
                                       "*2,500,,,;1870=1;*1,7,,,;"});
  manager_.SetRuta(CString(Ruta("Falla.fgw")));
  EXPECT_EQ(Leer(), CWksManager::WKS_ERROR_DOCUMENTO);
  EXPECT_EQ(anfitrion_.ventanas.size(), 2u);
  EXPECT_EQ(Documentos(), 0);  // the charts that did not load closed again
  EXPECT_EQ(manager_.GetNumVentanas(), 2);
}

// Only the document kinds of a workspace open from a 300 command; any other path opens nothing,
// even when a template of its kind exists.
TEST_F(WksComandosTest, ACommandOpensOnlyTheDocumentKindsOfAWorkspace) {
  const char* ajenos[] = {"proyecto.vba", "otro.fgw", "tabla.fgt", "plantilla.lpl", "raro.xyz", "sinextension"};
  fs::create_directories(App());
  for (const char* nombre : ajenos) {
    SCOPED_TRACE(nombre);
    const std::string ruta = App(nombre);
    std::ofstream(ruta) << "x";
    CCmdGenerator cmd;
    cmd.NewCommand(2, 300, "", "", "");
    cmd.Add(1850, CString(ruta));
    EXPECT_EQ(manager_.AbrirVentanaComando(cmd.GetCommand()), CWksManager::WKS_ERROR_DOCUMENTO);
  }
  for (POSITION pos = app_->GetFirstDocTemplatePosition(); pos;) EXPECT_EQ(DocumentosDe(app_->GetNextDocTemplate(pos)), 0);
  EXPECT_EQ(ui_.Count(), 0u);
  // A kind of the workspace opens its file.
  const std::string noticias = App("hoy.not");
  std::ofstream(noticias) << "x";
  EXPECT_EQ(manager_.AbrirVentanaComando(CString("*2,300,,,;1850=" + noticias + ";")), CWksManager::WKS_HECHO);
  EXPECT_EQ(DocumentosDe(noticias_), 1);
}

// The information page comes back only once its template has its classes.
TEST_F(WksComandosTest, TheInformationPageOpensOnlyOnceItsTemplateHasItsClasses) {
  auto* sinClases = new CMultiDocTemplate(IDR_INFORMACION_PRUEBA, nullptr, nullptr, nullptr);
  app_->AddDocTemplate(sinClases);
  EXPECT_EQ(manager_.AbrirVentanaComando("*2,300,,,;1850=pagina.kov;1870=1;"), CWksManager::WKS_ERROR_DOCUMENTO);
  sinClases->m_pDocClass = RUNTIME_CLASS(CDocumentoPrueba);
  sinClases->m_pFrameClass = RUNTIME_CLASS(CMDIChildWnd);
  sinClases->m_pViewClass = RUNTIME_CLASS(CVistaPrueba);
  EXPECT_EQ(manager_.AbrirVentanaComando("*2,300,,,;1850=pagina.kov;1870=1;"), CWksManager::WKS_HECHO);
  EXPECT_EQ(DocumentosDe(sinClases), 1);
}

// A chart file anywhere on disk comes back from its path.
TEST_F(WksComandosTest, AChartFileOutsideTheWorkspaceComesBack) {
  CMultiGraphDoc* doc = Nuevo();
  const std::string ruta = App("otra/carpeta/Suelto.cgd");
  fs::create_directories(fs::path(ruta).parent_path());
  ASSERT_TRUE(GuardarComo(doc, ruta));
  doc->OnCloseDocument();
  ASSERT_EQ(Documentos(), 0);
  EXPECT_EQ(manager_.AbrirVentanaComando(CString("*2,300,,,;1850=" + ruta + ";1870=0;")), CWksManager::WKS_HECHO);
  ASSERT_EQ(Documentos(), 1);
  POSITION pos = plantilla_->GetFirstDocPosition();
  CDocument* abierto = plantilla_->GetNextDoc(pos);
  EXPECT_EQ(abierto->GetPathName(), CString(ruta));
  EXPECT_FALSE(MarcoDe(abierto)->IsWindowVisible());
  if (app_->m_pRecentFileList) {
    EXPECT_EQ(app_->m_pRecentFileList->GetSize(), 0);
  }
}

// A window whose own command throws or fails is closed and unregistered; the next ones open.
TEST_F(WksComandosTest, AWindowWhoseCommandFailsIsClosedAndTheNextOnesOpen) {
  anfitrion_.lanzar = CWksManager::COMANDO_TICKER;
  ArchivoWorkspace(Ruta("Ticker.fgw"), {"*2,560,,,;1870=1;*1,4,,,;", "*2,500,,,;1870=1;*1,7,,,;"});
  manager_.SetRuta(CString(Ruta("Ticker.fgw")));
  EXPECT_EQ(Leer(), CWksManager::WKS_ERROR_DOCUMENTO);
  ASSERT_EQ(anfitrion_.ventanas.size(), 2u);
  EXPECT_FALSE(::IsWindow(anfitrion_.ventanas[0]->m_hWnd));
  EXPECT_FALSE(manager_.EstaRegistrada(anfitrion_.ventanas[0].get()));
  EXPECT_TRUE(anfitrion_.ventanas[1]->IsWindowVisible());
  EXPECT_TRUE(manager_.EstaRegistrada(anfitrion_.ventanas[1].get()));

  // Answering failure is the same.
  anfitrion_.lanzar = 0;
  ArchivoWorkspace(Ruta("Ticker.fgw"), {"*2,560,,,;1870=1;"});
  CWksManager::TipoVentana tipo;
  tipo.nComando = CWksManager::COMANDO_TICKER;
  tipo.pClase = RUNTIME_CLASS(CTickerPrueba);
  tipo.AplicarComando = [](CWnd&, const CString&) { return FALSE; };
  CWksManager::RegistrarTipoVentana(tipo);
  EXPECT_EQ(Leer(), CWksManager::WKS_ERROR_DOCUMENTO);
  ASSERT_EQ(anfitrion_.ventanas.size(), 3u);
  EXPECT_FALSE(::IsWindow(anfitrion_.ventanas[2]->m_hWnd));
  EXPECT_EQ(manager_.GetNumVentanas(), 1);  // the viewer of the first pass
}

// A list cut in the middle ends the reading; the windows read so far stay.
TEST_F(WksComandosTest, AListCutShortKeepsTheWindowsReadSoFar) {
  const std::string ruta = Ruta("Cortado.fgw");
  ArchivoWorkspace(ruta, {"*2,500,,,;1870=1;"});
  {
    IStorage* raiz = nullptr;
    ASSERT_EQ(StgOpenStorage(ruta.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &raiz), S_OK);
    IStream* s = nullptr;
    ASSERT_EQ(raiz->OpenStream("WksFile", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    LARGE_INTEGER fin{};
    s->Seek(fin, STREAM_SEEK_END, nullptr);
    const std::string cortado = ArchivoComando("*2,500,,,;1870=1;").substr(0, 8);
    s->Write(cortado.data(), static_cast<ULONG>(cortado.size()), nullptr);
    s->Release();
    raiz->Commit(STGC_DEFAULT);
    raiz->Release();
  }
  manager_.SetRuta(CString(ruta));
  EXPECT_EQ(Leer(), CWksManager::WKS_HECHO);
  EXPECT_EQ(anfitrion_.ventanas.size(), 1u);
}

// ---- texts

TEST(WksTextos, EachSaveCodeHasItsWarning) {
  struct Caso {
    int codigo;
    const char* texto;
  };
  const Caso casos[] = {
      {1, "No ha ocurrido ningún error."},
      {-3, "El nombre del espacio de trabajo Bolsa no es válido."},
      {-4, "Error en archivos internos del espacio de trabajo Bolsa."},
      {-6, "Error cargando documentos contenidos en el espacio de trabajo Bolsa."},
      {-8, "Error salvando documentos contenidos en el espacio de trabajo Bolsa."},
      {-14, "Error salvando el espacio de trabajo Bolsa."},
      {-15, "Error cargardo el espacio de trabajo Bolsa."},
      {-16, "Error inesperado al acceder al espacio de trabajo Bolsa."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    SetLastError(ERROR_DISK_FULL);  // only codes outside the table speak of it
    EXPECT_STREQ(CWksManager::TextoAvisoGuardar(c.codigo, "Bolsa"), c.texto);
  }
  // Any other code: the system's text for the last error, the unexpected-error text without one.
  SetLastError(ERROR_DISK_FULL);
  EXPECT_EQ(std::string(CWksManager::TextoAvisoGuardar(-10, "Bolsa")), orv::SystemErrorText(ERROR_DISK_FULL));
  SetLastError(0);
  EXPECT_STREQ(CWksManager::TextoAvisoGuardar(-10, "Bolsa"), "Error inesperado al acceder al espacio de trabajo Bolsa.");
}

}  // namespace
}  // namespace graficotest
