// The workspace operations as the user meets them: new, open, save, save as, close and restore,
// with every question and save dialog answered by a script, over real workspace files and real
// chart documents in a scratch application directory; and the new-workspace dialog.
#include "charts/wksmanager.h"

#include "archivo_compuesto.h"
#include "grafico_fixture.h"

#include "chartengine/admgrafico.h"
#include "charts/dlgnuevoworkspace.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "storage/storage.h"
#include "ui/controls/commctrl.h"
#include "ui/dialogs/commdlg.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orv::test::compuesto;

std::string PreguntaGuardar(const std::string& nombre) {
  return "¿Desea guardar los cambios en el workspace " + nombre + "?";
}
std::string PreguntaNoExiste(const std::string& nombre) {
  return "El archivo del workspace " + nombre + ", no existe.\n¿Desea guardar el workspace?";
}
std::string PreguntaNombreNoValido(const std::string& ruta) {
  return "El nombre del archivo '" + ruta + "' no es válido.\nEs probable que no exista la ruta.\n¿Desea guardarlo en otra ruta?";
}
// Every box that warns (a save that failed, a storage error) reads as this in the tables.
constexpr const char* kAviso = "<aviso>";
// The save dialog's own "replace it?" question.
constexpr const char* kReemplazar = "<reemplazar>";

class WksOperacionesTest : public graficotest::GraficoTest {
 protected:
  void SetUp() override {
    GraficoTest::SetUp();
    CMultiGraphChildFrm::SetPreguntaCerrar([](CWnd*) { return orv::tagRESPUESTA_CERRAR{TRUE, TRUE}; });
    Reiniciar();
  }
  void TearDown() override {
    CerrarDocumentos();
    CMultiGraphDoc::SetWorkspace(&wks_);
    servicios_.reset();
    wm_.reset();
    GraficoTest::TearDown();
  }

  void CerrarDocumentos() {
    if (app_) app_->CloseAllDocuments(FALSE);
    orv::PumpPendingMessages();
  }
  // A program just started: the untitled workspace, no chart, an empty workspace folder.
  void Reiniciar() {
    CerrarDocumentos();
    CMultiGraphDoc::SetWorkspace(&wks_);
    servicios_.reset();
    wm_ = std::make_unique<CWksManager>();
    servicios_ = std::make_unique<CWorkspaceGraficosWks>(*wm_);
    CMultiGraphDoc::SetWorkspace(servicios_.get());
    CMultiGraphDoc::SetContadorNombres(0);
    fs::remove_all(Carpeta());
    fs::create_directories(Carpeta());
    ui_.Clear();
    ui_.ClearDialogs();
  }
  std::string Carpeta() const { return App("Documentos/Workspace/"); }
  std::string Ruta(const std::string& archivo) const { return Carpeta() + archivo; }

  // The workspace `nombre` saved in its file with one chart, not modified.
  void Nombrado(const std::string& nombre) {
    ASSERT_NE(Nuevo(), nullptr);
    ui_.Answer(IDYES);
    ui_.AnswerFile(Ruta(nombre + ".fgw"));
    ASSERT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
    ASSERT_FALSE(wm_->IsModificado());
    ui_.Clear();
    ui_.ClearDialogs();
  }

  // The boxes shown, in order: the questions by their text, warnings and the dialog's replace
  // question by their marks.
  std::vector<std::string> Cuadros() const {
    std::vector<std::string> r;
    for (const auto& c : ui_.History()) {
      if (c.request.text.find("¿Desea reemplazarlo?") != std::string::npos) r.push_back(kReemplazar);
      else if ((c.request.type & MB_ICONMASK) == MB_ICONEXCLAMATION) r.push_back(kAviso);
      else r.push_back(c.request.text);
    }
    return r;
  }

  // The files of the workspace folder, each as "name: first text of Version; the charts of Graphics"
  // ("name: ajeno" for the other workspace's file left whole). A write stopped before its rename
  // leaves its hidden file beside the target, as a crash would: those are not the user's files.
  std::vector<std::string> Archivos() const {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(Carpeta())) {
      const std::string archivo = e.path().string();
      if (e.path().filename().string().rfind('.', 0) == 0) continue;
      std::string linea = e.path().filename().string() + ":";
      const std::vector<std::string> contenido = Contenido(archivo);
      if (contenido == kContenidoAjeno) {
        r.push_back(linea + " ajeno");
        continue;
      }
      Ref<IStorage> raiz;
      if (StgOpenStorage(archivo.c_str(), nullptr, kLeer, nullptr, 0, &raiz) != S_OK) {
        r.push_back(linea + " <no se abre>");
        continue;
      }
      const std::string version = LeerStream(raiz.p, "Version");
      linea += " " + std::string(version.size() == 1312 ? version.c_str() + 12 : "<sin Version>") + ";";
      std::vector<std::string> graficos;
      for (const std::string& elemento : contenido) {
        const std::string prefijo = "Graphics/";
        if (elemento.rfind(prefijo, 0) != 0) continue;
        const std::string resto = elemento.substr(prefijo.size());
        if (resto.find('/') == std::string::npos) graficos.push_back(resto.substr(0, resto.find(':')));
      }
      std::sort(graficos.begin(), graficos.end());
      for (const std::string& g : graficos) linea += " " + g;
      r.push_back(linea);
    }
    std::sort(r.begin(), r.end());
    return r;
  }

  // The charts' paths, from the top-most window down.
  std::vector<CString> GraficosArribaPrimero() const {
    std::vector<CString> out;
    for (CMDIChildWnd* c : principal_->GetMDIChildren()) {
      if (auto* doc = dynamic_cast<CMultiGraphDoc*>(c->GetActiveDocument())) out.push_back(doc->GetPathName());
    }
    return out;
  }

  std::unique_ptr<CWksManager> wm_;
  std::unique_ptr<CWorkspaceGraficosWks> servicios_;
};

// One operation from one state: the answers given, and what it answers, shows and leaves.
struct Caso {
  const char* nombre;
  std::function<void()> estado;
  std::function<int(CWksManager&)> operacion;
  std::vector<int> respuestas;          // the boxes' answers, in order
  std::vector<std::string> archivos;    // the save dialogs' answers (a file name; "" cancels)
  int resultado;
  std::vector<std::string> cuadros;     // the boxes shown
  std::vector<std::string> despues;     // the workspace folder afterwards
  bool abierto;                         // a workspace is current afterwards
  const char* nombreDespues;            // the workspace's name afterwards
};

TEST_F(WksOperacionesTest, TheOperationsFromEachStateWithTheUsersAnswers) {
  using W = CWksManager;
  auto sinNombre = [] {};
  auto sinNombreConGrafico = [this] { ASSERT_NE(Nuevo(), nullptr); };
  auto nombrado = [this] { Nombrado("Prueba"); };
  auto nombradoModificado = [this] {
    Nombrado("Prueba");
    Nuevo();  // a second chart, not saved yet
  };
  auto cerrado = [this] {
    ui_.Answer(IDNO);
    ASSERT_EQ(wm_->Cerrar(TRUE), W::WKS_NO_GUARDADO);
    ui_.Clear();
  };
  auto borrado = [this] {
    Nombrado("Prueba");
    fs::remove(Ruta("Prueba.fgw"));
  };
  auto borradoConCarpeta = [this] {
    Nombrado("Prueba");
    // The workspace lived in a folder of its own that went away.
    fs::create_directories(App("Otros"));
    ui_.AnswerFile(App("Otros/Prueba.fgw"));
    ASSERT_EQ(wm_->GuardarComo("Prueba"), W::WKS_HECHO);
    fs::remove_all(App("Otros"));
    ui_.Clear();
    ui_.ClearDialogs();
  };
  auto ajeno = [this] { ArchivoAjeno(Ruta("Viejo.fgw")); };

  auto guardar = [](W& w) { return w.Guardar(FALSE); };
  auto guardarPreguntando = [](W& w) { return w.Guardar(TRUE); };
  auto cerrar = [](W& w) { return w.Cerrar(TRUE); };
  auto guardarComo = [](W& w) { return w.GuardarComo(w.GetNombre()); };
  auto restaurar = [](W& w) {
    w.Restaurar();
    return 0;
  };

  const std::string d = "Default", p = "Prueba";
  const std::vector<Caso> casos = {
      // The untitled workspace always asks, even unchanged.
      {"sin nombre: cerrar, cancelar", sinNombre, cerrar, {IDCANCEL}, {}, W::WKS_CANCELADO, {PreguntaGuardar(d)}, {}, true, "Default"},
      {"sin nombre: cerrar, no", sinNombre, cerrar, {IDNO}, {}, W::WKS_NO_GUARDADO, {PreguntaGuardar(d)}, {}, false, "Default"},
      {"sin nombre: guardar, dialogo cancelado", sinNombreConGrafico, guardar, {IDYES}, {""}, W::WKS_CANCELADO,
       {PreguntaGuardar(d)}, {}, true, "Default"},
      {"sin nombre: guardar, si", sinNombreConGrafico, guardar, {IDYES}, {"Prueba.fgw"}, W::WKS_HECHO,
       {PreguntaGuardar(d)}, {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, true, "Prueba"},
      // Naming over another workspace's file: the dialog asks to replace it, and the save does.
      {"sin nombre: guardar sobre otro archivo", [&] { ajeno(); sinNombreConGrafico(); }, guardar,
       {IDYES, IDYES}, {"Viejo.fgw"}, W::WKS_HECHO, {PreguntaGuardar(d), kReemplazar}, {"Viejo.fgw: Viejo; DefaultMG0.cgd"},
       true, "Viejo"},
      // A named workspace that did not change saves silently.
      {"nombrado: cerrar", nombrado, cerrar, {}, {}, W::WKS_HECHO, {}, {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, false, "Prueba"},
      {"nombrado modificado: cerrar, cancelar", nombradoModificado, cerrar, {IDCANCEL}, {}, W::WKS_CANCELADO,
       {PreguntaGuardar(p)}, {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, true, "Prueba"},
      // Declining keeps what the file held.
      {"nombrado modificado: cerrar, no", nombradoModificado, cerrar, {IDNO}, {}, W::WKS_HECHO, {PreguntaGuardar(p)},
       {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, false, "Prueba"},
      {"nombrado modificado: cerrar, si", nombradoModificado, cerrar, {IDYES}, {}, W::WKS_HECHO, {PreguntaGuardar(p)},
       {"Prueba.fgw: Prueba; DefaultMG0.cgd PruebaMG1.cgd"}, false, "Prueba"},
      {"nombrado modificado: guardar sin preguntar", nombradoModificado, guardar, {}, {}, W::WKS_HECHO, {},
       {"Prueba.fgw: Prueba; DefaultMG0.cgd PruebaMG1.cgd"}, true, "Prueba"},
      {"nombrado modificado: guardar preguntando, no", nombradoModificado, guardarPreguntando, {IDNO}, {}, W::WKS_HECHO,
       {PreguntaGuardar(p)}, {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, true, "Prueba"},
      // No workspace: -15, nothing asked.
      {"cerrado: cerrar", cerrado, cerrar, {}, {}, W::WKS_SIN_WORKSPACE, {}, {}, false, "Default"},
      {"cerrado: guardar", cerrado, guardar, {}, {}, W::WKS_SIN_WORKSPACE, {}, {}, false, "Default"},
      {"cerrado: guardar como", cerrado, guardarComo, {}, {}, W::WKS_SIN_WORKSPACE, {}, {}, false, "Default"},
      // The file was deleted behind the program's back: the save asks again.
      {"borrado: guardar, no", borrado, guardar, {IDNO}, {}, W::WKS_NO_GUARDADO, {PreguntaNoExiste(p)}, {}, true, "Prueba"},
      {"borrado: guardar, cancelar", borrado, guardar, {IDCANCEL}, {}, W::WKS_CANCELADO, {PreguntaNoExiste(p)}, {}, true,
       "Prueba"},
      {"borrado: guardar, dialogo cancelado", borrado, guardar, {IDYES}, {""}, W::WKS_CANCELADO, {PreguntaNoExiste(p)}, {},
       true, "Prueba"},
      {"borrado: guardar, si", borrado, guardar, {IDYES}, {"Prueba.fgw"}, W::WKS_HECHO, {PreguntaNoExiste(p)},
       {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, true, "Prueba"},
      {"borrado: guardar en otro nombre", borrado, guardar, {IDYES}, {"Otro.fgw"}, W::WKS_HECHO, {PreguntaNoExiste(p)},
       {"Otro.fgw: Otro; DefaultMG0.cgd"}, true, "Otro"},
      // Its folder went too: the dialog cannot offer the path, the default folder is offered instead.
      {"borrado con carpeta: guardar en la carpeta por defecto", borradoConCarpeta, guardar, {IDYES, IDYES, IDYES},
       {"Prueba.fgw"}, W::WKS_HECHO, {PreguntaNoExiste(p), "<nombre no valido>", kReemplazar},
       {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, true, "Prueba"},
      {"borrado con carpeta: no", borradoConCarpeta, guardar, {IDYES, IDNO}, {}, W::WKS_NO_GUARDADO,
       {PreguntaNoExiste(p), "<nombre no valido>"}, {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, true, "Prueba"},
      // Save as: the old file is left as it was, every chart goes into the new one.
      {"nombrado modificado: guardar como", nombradoModificado, guardarComo, {}, {"Nuevo.fgw"}, W::WKS_HECHO, {},
       {"Nuevo.fgw: Nuevo; DefaultMG0.cgd PruebaMG1.cgd", "Prueba.fgw: Prueba; DefaultMG0.cgd"}, true, "Nuevo"},
      {"nombrado: guardar como, cancelado", nombrado, guardarComo, {}, {""}, W::WKS_CANCELADO, {},
       {"Prueba.fgw: Prueba; DefaultMG0.cgd"}, true, "Prueba"},
      {"sin nombre: guardar como, cancelado", sinNombreConGrafico, guardarComo, {}, {""}, W::WKS_CANCELADO, {}, {}, true,
       "Default"},
      // Restore needs a named workspace.
      {"sin nombre: restaurar", sinNombreConGrafico, restaurar, {}, {}, 0, {}, {}, true, "Default"},
  };

  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Reiniciar();
    c.estado();
    if (HasFatalFailure()) return;
    for (int r : c.respuestas) ui_.Answer(r);
    for (const std::string& a : c.archivos) {
      if (a.empty()) ui_.CancelCommonDialog();
      else ui_.AnswerFile(Ruta(a));
    }
    EXPECT_EQ(c.operacion(*wm_), c.resultado);
    std::vector<std::string> cuadros = Cuadros();
    for (std::string& t : cuadros) {
      if (t.rfind("El nombre del archivo '", 0) == 0) {
        // The invalid path is the one the workspace had.
        EXPECT_EQ(t, PreguntaNombreNoValido(App("Otros/Prueba.fgw")));
        t = "<nombre no valido>";
      }
    }
    EXPECT_EQ(cuadros, c.cuadros);
    EXPECT_EQ(Archivos(), c.despues);
    EXPECT_EQ(wm_->IsAbierto(), c.abierto);
    EXPECT_EQ(wm_->GetNombre(), c.nombreDespues);
    EXPECT_EQ(wm_->GetOperacion(), CWksManager::OPERACION_NINGUNA);
  }
}

// The save dialogs as the operations offer them.
TEST_F(WksOperacionesTest, TheSaveDialogsOfferTheRightPlace) {
  // Untitled: the current path.
  ASSERT_NE(Nuevo(), nullptr);
  ui_.Answer(IDYES);
  ui_.CancelCommonDialog();
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_CANCELADO);
  ASSERT_EQ(ui_.CommonDialogs().size(), 1u);
  auto dialogo = ui_.CommonDialogs()[0];
  EXPECT_EQ(dialogo.kind, orv::CommonDialogRequest::Kind::Save);
  EXPECT_EQ(dialogo.fileName, Ruta("Default.fgw"));
  EXPECT_TRUE(dialogo.flags & OFN_OVERWRITEPROMPT);
  EXPECT_TRUE(dialogo.flags & OFN_HIDEREADONLY);
  ASSERT_FALSE(dialogo.filters.empty());
  EXPECT_EQ(dialogo.filters[0], (std::pair<std::string, std::string>{"Espacios de trabajo (*.fgw)", "*.fgw"}));

  // Save as of a workspace whose file is elsewhere and gone: the default folder with its file name.
  Nombrado("Prueba");
  fs::create_directories(App("Otros"));
  ui_.AnswerFile(App("Otros/Lejos.fgw"));
  ASSERT_EQ(wm_->GuardarComo(wm_->GetNombre()), CWksManager::WKS_HECHO);
  fs::remove_all(App("Otros"));
  ui_.ClearDialogs();
  ui_.CancelCommonDialog();
  EXPECT_EQ(wm_->GuardarComo(wm_->GetNombre()), CWksManager::WKS_CANCELADO);
  ASSERT_EQ(ui_.CommonDialogs().size(), 1u);
  dialogo = ui_.CommonDialogs()[0];
  EXPECT_EQ(dialogo.fileName, Ruta("Lejos.fgw"));
  EXPECT_TRUE(dialogo.flags & OFN_NOTESTFILECREATE);
  EXPECT_EQ(wm_->GetRuta(), CString(App("Otros/Lejos.fgw")));  // the cancelled dialog changed nothing

  // The invalid-name path: the second dialog offers the default folder.
  ui_.ClearDialogs();
  ui_.Answer(IDYES);
  ui_.Answer(IDYES);
  ui_.AnswerFile(Ruta("Lejos.fgw"));
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
  const auto dialogos = ui_.CommonDialogs();
  ASSERT_EQ(dialogos.size(), 1u);  // the first one ended at once: its folder is gone
  EXPECT_EQ(dialogos[0].fileName, Ruta("Lejos.fgw"));
  EXPECT_EQ(wm_->GetRuta(), CString(Ruta("Lejos.fgw")));
}

// New over another workspace's file: it stays whole until the first save replaces it; a cancel at
// the current workspace's question closes nothing.
TEST_F(WksOperacionesTest, NewLeavesAnExistingFileWholeUntilTheFirstSave) {
  ArchivoAjeno(Ruta("Viejo.fgw"));
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);

  ui_.Answer(IDCANCEL);
  EXPECT_EQ(wm_->Nuevo(CString(Ruta("Viejo.fgw"))), CWksManager::WKS_CANCELADO);
  EXPECT_EQ(Documentos(), 1);
  EXPECT_TRUE(wm_->IsSinNombre());
  EXPECT_EQ(wm_->GetNombre(), "Default");

  ui_.Answer(IDNO);
  EXPECT_EQ(wm_->Nuevo(CString(Ruta("Viejo.fgw"))), CWksManager::WKS_HECHO);
  EXPECT_EQ(Documentos(), 0);
  EXPECT_TRUE(wm_->IsAbierto());
  EXPECT_TRUE(wm_->IsNuevo());
  EXPECT_FALSE(wm_->IsSinNombre());
  EXPECT_EQ(wm_->GetNombre(), "Viejo");
  EXPECT_EQ(Contenido(Ruta("Viejo.fgw")), kContenidoAjeno);

  // Closing it saves the new workspace silently, and only now is the old file replaced.
  ui_.Clear();
  EXPECT_EQ(wm_->Cerrar(FALSE), CWksManager::WKS_HECHO);
  EXPECT_TRUE(ui_.History().empty());
  EXPECT_EQ(Archivos(), std::vector<std::string>{"Viejo.fgw: Viejo;"});
}

TEST_F(WksOperacionesTest, NewThenAFirstSaveStoppedBeforeTheRenameLeavesTheOldFileWhole) {
  ArchivoAjeno(Ruta("Viejo.fgw"));
  ui_.Answer(IDNO);
  ASSERT_EQ(wm_->Nuevo(CString(Ruta("Viejo.fgw"))), CWksManager::WKS_HECHO);
  ASSERT_NE(Nuevo(), nullptr);
  ui_.Clear();
  orv::SetStorageCommitHook([](const char*, const char*) { return false; });
  const int resultado = wm_->Guardar(FALSE);
  orv::SetStorageCommitHook(nullptr);
  EXPECT_EQ(resultado, CWksManager::WKS_ERROR_ARCHIVO);
  EXPECT_EQ(Cuadros(), (std::vector<std::string>{kAviso, kAviso}));  // the storage's text, then the save's
  EXPECT_EQ(Archivos(), std::vector<std::string>{"Viejo.fgw: ajeno"});
  EXPECT_TRUE(wm_->IsModificado());

  // The next save writes the whole workspace, its chart included.
  ui_.Clear();
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
  EXPECT_TRUE(ui_.History().empty());
  EXPECT_EQ(Archivos(), std::vector<std::string>{"Viejo.fgw: Viejo; ViejoMG0.cgd"});
}

// A save writes the workspace file once, whole, however many charts changed; a write stopped before
// its rename leaves the file as the last save left it.
TEST_F(WksOperacionesTest, ASaveWritesTheFileOnceAndAStoppedOneLeavesItAsItWas) {
  Nombrado("Prueba");
  ASSERT_NE(Nuevo(), nullptr);
  ASSERT_NE(Nuevo(), nullptr);
  static int escrituras;
  escrituras = 0;
  orv::SetStorageCommitHook([](const char*, const char*) { return ++escrituras, true; });
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
  orv::SetStorageCommitHook(nullptr);
  EXPECT_EQ(escrituras, 1);
  const std::vector<std::string> guardado = Archivos();
  ASSERT_EQ(guardado, std::vector<std::string>{"Prueba.fgw: Prueba; DefaultMG0.cgd PruebaMG1.cgd PruebaMG2.cgd"});

  ASSERT_NE(Nuevo(), nullptr);
  ui_.Clear();
  orv::SetStorageCommitHook([](const char*, const char*) { return false; });
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_ERROR_ARCHIVO);
  orv::SetStorageCommitHook(nullptr);
  EXPECT_EQ(Archivos(), guardado);
  EXPECT_TRUE(wm_->IsModificado());
}

// With no window left, the save writes the empty command list: the closed windows do not come back.
TEST_F(WksOperacionesTest, SavingWithNoWindowWritesTheEmptyList) {
  Nombrado("Prueba");
  ASSERT_EQ(wm_->GetNumVentanas(), 1);
  CerrarDocumentos();
  ASSERT_EQ(wm_->GetNumVentanas(), 0);
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
  EXPECT_TRUE(ui_.History().empty());
  Ref<IStorage> raiz;
  ASSERT_EQ(StgOpenStorage(Ruta("Prueba.fgw").c_str(), nullptr, kLeer, nullptr, 0, &raiz), S_OK);
  EXPECT_EQ(LeerStream(raiz.p, "WksFile"), "");
}

// A save that throws on its way: the grave error, -14, and the next save writes it all again.
TEST_F(WksOperacionesTest, AnExceptionWhileWritingIsAGraveError) {
  Nombrado("Prueba");
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  // The documents of another kind throw out of the application's save.
  class PlantillaRebelde : public CMultiDocTemplate {
   public:
    PlantillaRebelde()
        : CMultiDocTemplate(101, RUNTIME_CLASS(CMultiGraphDoc), RUNTIME_CLASS(CMultiGraphChildFrm),
                            RUNTIME_CLASS(CMultiGraphView)) {}
    bool rebelde = true;
    BOOL SaveAllModified() override {
      if (rebelde) AfxThrowFileException(CFileException::genericException);
      return TRUE;
    }
  };
  auto* plantilla = new PlantillaRebelde;
  app_->AddDocTemplate(plantilla);
  const int resultado = wm_->Guardar(FALSE);
  plantilla->rebelde = false;
  EXPECT_EQ(resultado, CWksManager::WKS_NO_GUARDADO);
  const auto textos = ui_.Texts();
  ASSERT_FALSE(textos.empty());
  EXPECT_EQ(textos[0], "Error grave salvando el espacio de trabajo");
  EXPECT_EQ(Cuadros().back(), kAviso);
  EXPECT_TRUE(wm_->IsModificado());
  EXPECT_TRUE(doc->IsModified());  // written into a file that may not hold it

  ui_.Clear();
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
  EXPECT_EQ(Archivos(), std::vector<std::string>{"Prueba.fgw: Prueba; DefaultMG0.cgd PruebaMG1.cgd"});
}

TEST_F(WksOperacionesTest, OpeningWhatIsNoWorkspaceGivesMinus4AndOpensNothing) {
  struct CasoAbrir {
    const char* nombre;
    std::string ruta;
    int resultado;
    const char* motivo;  // the second line of the message naming the file; null: no message
  };
  std::ofstream(Ruta("Texto.fgw")) << "no soy un espacio de trabajo";
  const CasoAbrir casos[] = {
      {"nombre en blanco", Carpeta() + " .fgw", CWksManager::WKS_NOMBRE_NO_VALIDO, nullptr},
      {"no existe", Ruta("Falta.fgw"), CWksManager::WKS_ERROR_ARCHIVO, "El archivo no existe."},
      {"no es un archivo compuesto", Ruta("Texto.fgw"), CWksManager::WKS_ERROR_ARCHIVO, "No es un archivo de tipo .fgw."},
  };
  for (const CasoAbrir& c : casos) {
    SCOPED_TRACE(c.nombre);
    Reiniciar();
    std::ofstream(Ruta("Texto.fgw")) << "no soy un espacio de trabajo";
    wm_->SetRuta(CString(c.ruta));
    EXPECT_EQ(wm_->Abrir(), c.resultado);
    if (c.motivo)
      EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"No se pudo abrir el documento \"" + c.ruta + "\".\n" + c.motivo});
    else
      EXPECT_EQ(ui_.Count(), 0u);
    EXPECT_EQ(Documentos(), 0);
    EXPECT_EQ(wm_->GetOperacion(), CWksManager::OPERACION_NINGUNA);
    EXPECT_FALSE(fs::exists(Ruta("Falta.fgw")));
  }
  std::ifstream leido(Ruta("Texto.fgw"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(leido), {}), "no soy un espacio de trabajo");
}

// An open that reaches the command list: the workspace current and in the recent-file list
// afterwards, no progress bar left, the file untouched, the user calculations'
// errors that waited told at the end.
TEST_F(WksOperacionesTest, OpenMarksTheWorkspaceCurrentAndListsItAsRecent) {
  app_->LoadStdProfileSettings(4);
  ASSERT_NE(app_->m_pRecentFileList, nullptr);
  ui_.Answer(IDNO);
  ASSERT_EQ(wm_->Nuevo(CString(Ruta("Vacio.fgw"))), CWksManager::WKS_HECHO);
  ASSERT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
  const auto antes = Contenido(Ruta("Vacio.fgw"));
  const auto fecha = fs::last_write_time(Ruta("Vacio.fgw"));

  CWksManager wks;  // the program started again, its untitled workspace closed
  ui_.Answer(IDNO);
  ASSERT_EQ(wks.Cerrar(TRUE), CWksManager::WKS_NO_GUARDADO);
  ASSERT_FALSE(wks.IsAbierto());
  wks.SetRuta(CString(Ruta("Vacio.fgw")));
  ui_.Clear();
  CAdministradorGrafico::m_aVBAError.Add("Error en el indicador Prueba");
  EXPECT_EQ(wks.Abrir(), CWksManager::WKS_HECHO);  // an empty list without charts: no question
  EXPECT_TRUE(wks.IsAbierto());
  EXPECT_FALSE(wks.IsNuevo());
  EXPECT_EQ(wks.GetOperacion(), CWksManager::OPERACION_NINGUNA);
  EXPECT_EQ(wks.GetBarraProgreso(), nullptr);
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
  ASSERT_GE(app_->m_pRecentFileList->GetCount(), 1);
  EXPECT_EQ((*app_->m_pRecentFileList)[0], CString(Ruta("Vacio.fgw")));
  EXPECT_EQ(CAdministradorGrafico::m_aVBAError.GetCount(), 0);
  ASSERT_FALSE(ui_.Texts().empty());
  EXPECT_NE(ui_.Texts().back().find("Error en el indicador Prueba"), std::string::npos);
  EXPECT_EQ(Contenido(Ruta("Vacio.fgw")), antes);
  EXPECT_EQ(fs::last_write_time(Ruta("Vacio.fgw")), fecha);
}

// Restore of a named workspace reopens the charts of its file that are not open.
TEST_F(WksOperacionesTest, RestoreNeedsAnOpenNamedWorkspaceWithItsFileClosed) {
  Nombrado("Prueba");
  wm_->Restaurar();
  EXPECT_TRUE(ui_.History().empty());
  EXPECT_EQ(wm_->GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
  // While the file is open (a chart's storage request), nothing is done.
  ASSERT_EQ(wm_->AbrirStorage(0, 0), CWksManager::STORAGE_ABIERTO);
  wm_->Restaurar();
  EXPECT_NE(wm_->GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
  EXPECT_TRUE(wm_->CerrarStorage());
}

// ---- round trips

// The main frame's progress bar, as the open asks for it: what the manager was doing when the bar
// came, its range, and where it stood when it went.
class BarraAnotada : public CWksManager::Anfitrion {
public:
  BarraAnotada(CWnd* padre, CWksManager& wks) : padre_(padre), wks_(wks) {}
  CProgressCtrl* CrearBarraProgreso(int nMin, int nMax, int nPaso) override {
    notas.push_back("crear " + std::to_string(nMin) + ".." + std::to_string(nMax) + " paso " + std::to_string(nPaso) +
                    " operacion " + std::to_string(wks_.GetOperacion()));
    maximo = nMax;
    auto* barra = new CProgressCtrl;
    barra->Create(WS_CHILD, CRect(0, 0, 100, 10), padre_, 1);
    barra->SetRange32(nMin, nMax);
    return barra;
  }
  void DestruirBarraProgreso(CProgressCtrl* pBarra) override {
    notas.push_back("destruir");
    posicionFinal = pBarra->GetPos();
    pBarra->DestroyWindow();
    delete pBarra;
  }
  std::vector<std::string> notas;
  int maximo = 0;
  int posicionFinal = 0;

private:
  CWnd* padre_;
  CWksManager& wks_;
};


// Save, close and open again: the same charts, in the same stacking order, each with its sheets.
TEST_F(WksOperacionesTest, AWorkspaceSavedClosedAndOpenedAgainHasTheSameWindows) {
  Nombrado("Prueba");
  CMultiGraphDoc* b = Nuevo();
  CMultiGraphDoc* c = Nuevo();
  ASSERT_TRUE(b && c);
  principal_->MDIActivate(Marco(c));
  principal_->MDIActivate(Marco(b));
  const std::vector<CString> antes = GraficosArribaPrimero();
  ASSERT_EQ(antes, (std::vector<CString>{"PruebaMG1.cgd", "PruebaMG2.cgd", "DefaultMG0.cgd"}));
  const std::vector<CString> hojas = Titulos(b);

  ui_.Answer(IDYES);  // modified: save it
  EXPECT_EQ(wm_->Cerrar(FALSE), CWksManager::WKS_HECHO);
  EXPECT_EQ(Documentos(), 0);
  EXPECT_FALSE(wm_->IsAbierto());

  wm_->Inicializa();
  wm_->SetRuta(CString(Ruta("Prueba.fgw")));
  ui_.Clear();
  BarraAnotada barra(principal_, *wm_);
  wm_->SetAnfitrion(&barra);
  EXPECT_EQ(wm_->Abrir(), CWksManager::WKS_HECHO);
  wm_->SetAnfitrion(nullptr);
  // One bar for the whole load, while the manager was opening, moved on as it read.
  ASSERT_EQ(barra.notas.size(), 2u);
  EXPECT_EQ(barra.notas[0], "crear 0.." + std::to_string(barra.maximo) + " paso 1 operacion 1");
  EXPECT_EQ(barra.notas[1], "destruir");
  EXPECT_GT(barra.maximo, 0);
  EXPECT_GT(barra.posicionFinal, 0);
  EXPECT_TRUE(ui_.History().empty());
  EXPECT_EQ(GraficosArribaPrimero(), antes);
  EXPECT_EQ(wm_->GetNumVentanas(), 3);
  EXPECT_FALSE(wm_->IsModificado());
  CMultiGraphDoc* arriba = dynamic_cast<CMultiGraphDoc*>(principal_->GetMDIChildren().front()->GetActiveDocument());
  ASSERT_NE(arriba, nullptr);
  EXPECT_EQ(Titulos(arriba), hojas);

  // Saved again unchanged and silently, then opened once more: still the same.
  EXPECT_EQ(wm_->Cerrar(FALSE), CWksManager::WKS_HECHO);
  EXPECT_TRUE(ui_.History().empty());
  wm_->Inicializa();
  wm_->SetRuta(CString(Ruta("Prueba.fgw")));
  EXPECT_EQ(wm_->Abrir(), CWksManager::WKS_HECHO);
  EXPECT_EQ(GraficosArribaPrimero(), antes);
}

// Save As writes each chart into the new file whole: the data its chart objects keep in the old
// workspace file come along, and the old file keeps its own.
TEST_F(WksOperacionesTest, SaveAsTakesTheChartsObjectDataIntoTheNewFile) {
  Nombrado("Prueba");
  CMultiGraphDoc* doc = dynamic_cast<CMultiGraphDoc*>(principal_->GetMDIChildren().front()->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  const CString objeto = GuardarTextoObjeto(*doc, "datos del objeto");
  ASSERT_FALSE(objeto.IsEmpty());
  const std::string grafico =
      "Graphics/" + std::string(doc->GetPathName().View()) + "/Files/" + std::string(objeto.View()) + ":2:";
  auto tiene = [&grafico](const std::string& archivo) {
    const std::vector<std::string> c = Contenido(archivo);
    return std::any_of(c.begin(), c.end(), [&grafico](const std::string& e) { return e.rfind(grafico, 0) == 0; });
  };
  ASSERT_TRUE(tiene(Ruta("Prueba.fgw")));

  ui_.AnswerFile(Ruta("Copia.fgw"));
  ASSERT_EQ(wm_->GuardarComo(wm_->GetNombre()), CWksManager::WKS_HECHO);
  EXPECT_EQ(wm_->GetRuta(), CString(Ruta("Copia.fgw")));
  EXPECT_TRUE(tiene(Ruta("Copia.fgw")));
  EXPECT_TRUE(tiene(Ruta("Prueba.fgw")));
  // The chart reads its object from the new file.
  EXPECT_EQ(LeerTextoObjeto(*doc, objeto), "datos del objeto");
}

// A chart of the list that cannot be opened any more: the others open, the open answers -6 even
// though the later windows opened well, and the user is told once, the chart named with its reason.
TEST_F(WksOperacionesTest, AChartThatFailsToOpenIsToldOnceAndTheOthersOpen) {
  Nombrado("Prueba");
  ASSERT_NE(Nuevo(), nullptr);
  ASSERT_NE(Nuevo(), nullptr);
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
  ui_.Clear();
  CerrarDocumentos();  // the program ended there
  {
    // The bottom-most chart's storage goes.
    Ref<IStorage> raiz, graficos;
    ASSERT_EQ(StgOpenStorage(Ruta("Prueba.fgw").c_str(), nullptr, kRW, nullptr, 0, &raiz), S_OK);
    ASSERT_EQ(raiz->OpenStorage("Graphics", nullptr, kRW, nullptr, 0, &graficos), S_OK);
    ASSERT_EQ(graficos->DestroyElement("DefaultMG0.cgd"), S_OK);
  }
  wm_->Inicializa();
  wm_->SetRuta(CString(Ruta("Prueba.fgw")));
  ui_.Clear();
  ui_.SetResponder([](const orv::MessageBoxRequest&) { return IDOK; });
  EXPECT_EQ(wm_->Abrir(), CWksManager::WKS_ERROR_DOCUMENTO);
  const std::vector<std::string> textos = ui_.Texts();
  const std::string esperado =
      "Error cargando documentos contenidos en el espacio de trabajo Prueba.\n\n"
      "No se pudo abrir el documento \"DefaultMG0.cgd\".\nEl archivo no existe.";
  EXPECT_EQ(textos, std::vector<std::string>{esperado});
  orv::PumpPendingMessages();  // the failed chart's frame was told to close
  EXPECT_EQ(GraficosArribaPrimero(), (std::vector<CString>{"PruebaMG2.cgd", "PruebaMG1.cgd"}));
  EXPECT_TRUE(wm_->IsAbierto());
}

// Restore reopens the charts of the file that are not open, and only those.
TEST_F(WksOperacionesTest, RestoreReopensTheChartsThatAreNotOpen) {
  Nombrado("Prueba");
  CMultiGraphDoc* otro = Nuevo();
  ASSERT_NE(otro, nullptr);
  EXPECT_EQ(wm_->Guardar(FALSE), CWksManager::WKS_HECHO);
  otro->OnCloseDocument();
  orv::PumpPendingMessages();
  ASSERT_EQ(GraficosArribaPrimero(), std::vector<CString>{"DefaultMG0.cgd"});
  ui_.Clear();
  wm_->Restaurar();
  EXPECT_TRUE(ui_.History().empty());
  std::vector<CString> abiertos = GraficosArribaPrimero();
  std::sort(abiertos.begin(), abiertos.end());
  EXPECT_EQ(abiertos, (std::vector<CString>{"DefaultMG0.cgd", "PruebaMG1.cgd"}));
  EXPECT_EQ(wm_->GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
}

// ---- the new-workspace dialog

class DlgNuevoWorkspaceTest : public graficotest::GraficoTest {
 protected:
  static HWND Control(CWnd& dlg, UINT id) {
    CWnd* c = dlg.GetDlgItem(static_cast<int>(id));
    return c != nullptr ? c->m_hWnd : nullptr;
  }
  static std::string Texto(CWnd& dlg, UINT id) {
    CString t;
    dlg.GetDlgItemText(static_cast<int>(id), t);
    return std::string(t);
  }
};

TEST_F(DlgNuevoWorkspaceTest, OffersWorkspace1InTheDefaultFolderAndAsksBeforeOverwriting) {
  const std::string carpeta = App("Documentos/Workspace/");
  fs::create_directories(carpeta);
  std::ofstream(carpeta + "Existente.fgw") << "x";
  std::string carpetaMostrada, nombreMostrado;
  bool soloLectura = false;
  CDlgNuevoWorkspace dlg;
  ui_.OnDialog([&](CDialog& d) {
    carpetaMostrada = Texto(d, IDC_NWK_CARPETA);
    nombreMostrado = Texto(d, IDC_NWK_NOMBRE);
    soloLectura = (d.GetDlgItem(static_cast<int>(IDC_NWK_CARPETA))->GetStyle() & ES_READONLY) != 0;
    // An existing file: No keeps the dialog open, Yes ends it.
    orv::input::Fill(Control(d, IDC_NWK_NOMBRE), "Existente");
    ui_.Answer(IDNO);
    orv::input::Click(Control(d, IDOK));
    EXPECT_TRUE(d.ContinueModal());
    ui_.Answer(IDYES);
    orv::input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(carpetaMostrada, carpeta);
  EXPECT_EQ(nombreMostrado, "Workspace1");
  EXPECT_TRUE(soloLectura);
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>(2, "El archivo \"Existente\" ya existe, ¿ desea sobreescribirlo ?")));
  EXPECT_EQ(ui_.History()[0].request.type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(dlg.GetRuta(), CString(carpeta + "Existente.fgw"));
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].templateId, IDD_NUEVO_WORKSPACE);
  EXPECT_EQ(ui_.Dialogs()[0].caption, "Nuevo espacio de trabajo");

  // A name of no file: no question.
  ui_.Clear();
  CDlgNuevoWorkspace otro;
  ui_.OnDialog([](CDialog& d) { orv::input::Click(Control(d, IDOK)); });
  EXPECT_EQ(otro.DoModal(), IDOK);
  EXPECT_TRUE(ui_.History().empty());
  EXPECT_EQ(otro.GetRuta(), CString(carpeta + "Workspace1.fgw"));
}

}  // namespace
