// The workspace file as the chart documents reach it: opening and closing it, its storages, the
// command archive, nested requests, naming an untitled workspace and what a file already at the
// chosen path goes through. Over real compound files in a scratch application directory; the
// questions and the save dialog are answered by a scripted driver.
#include "charts/wksmanager.h"

#include "archivo_compuesto.h"

#include "base/archive.h"
#include "storage/olestreamfile.h"
#include "storage/storage.h"
#include "testsupport/app_folders.h"
#include "ui/dialogs/commdlg.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/syserror.h"
#include "utilkit/questionexception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orv::test::compuesto;

// A chart's sub-storage in "Graphics", as a chart document writes one.
void EscribirGrafico(CWksManager& wks, const char* nombre, const std::string& datos) {
  IStorage* graficos = wks.GetStorage(CWksManager::STORAGE_GRAFICOS);
  ASSERT_NE(graficos, nullptr);
  Ref<IStorage> grafico;
  ASSERT_EQ(graficos->CreateStorage(nombre, STGM_CREATE | kRW, 0, 0, &grafico), S_OK);
  EscribirStream(grafico.p, "MGDFile", datos);
}

class WksStorageTest : public orv::test::AppFolders {
 protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
  }
  std::string Carpeta() const { return App("Documentos/Workspace/"); }

  orv::ScriptedUiDriver ui_;
  orv::ScopedModalDriver instalado_{ui_};
};

TEST_F(WksStorageTest, ANewWorkspaceFileHoldsVersionGraphicsAndTempAndReadsBack) {
  const std::string archivo = Carpeta() + "Bolsa.fgw";
  {
    CWksManager wks;
    wks.SetRuta(CString(archivo));
    EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
    ASSERT_TRUE(wks.AbrirArchivo(1));  // no file yet: made, the default folder with it
    EXPECT_NE(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
    EXPECT_NE(wks.GetStorage(CWksManager::STORAGE_TEMPORAL), nullptr);
    EXPECT_EQ(wks.GetStorage(3), nullptr);
    EXPECT_EQ(wks.GetStorage(-1), nullptr);
    ASSERT_NE(wks.GetArchivoComandos(), nullptr);
    EXPECT_TRUE(wks.GetArchivoComandos()->IsStoring());
    *wks.GetArchivoComandos() << CString("comando uno") << CString("comando dos");
    EscribirGrafico(wks, "BolsaMG0.cgd", "grafico");
    EXPECT_FALSE(fs::exists(archivo));  // nothing on the disk before the first write is complete
    EXPECT_TRUE(wks.CerrarArchivo());
    EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
    EXPECT_EQ(wks.GetArchivoComandos(), nullptr);
  }
  EXPECT_TRUE(ui_.History().empty());
  EXPECT_EQ(Contenido(archivo), (std::vector<std::string>{"Temp:1:0", "Temp/WksFileTmp:2:24", "Version:2:1312",
                                                          "Graphics:1:0", "Graphics/BolsaMG0.cgd:1:0",
                                                          "Graphics/BolsaMG0.cgd/MGDFile:2:7"}));
  {
    Ref<IStorage> raiz;
    ASSERT_EQ(StgOpenStorage(archivo.c_str(), nullptr, kLeer, nullptr, 0, &raiz), S_OK);
    EXPECT_EQ(LeerStream(raiz.p, "Version"), Bytes(tagVERSION_DOCUMENTO()));
  }

  // Read back: no command list was ever committed, so the archive does not open, but the
  // storages do (a chart document's request uses them), until the file is closed.
  CWksManager wks;
  wks.SetRuta(CString(archivo));
  EXPECT_FALSE(wks.AbrirArchivo(0));
  ASSERT_NE(wks.GetStorage(CWksManager::STORAGE_GRAFICOS), nullptr);
  Ref<IStorage> grafico;
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_GRAFICOS)->OpenStorage("BolsaMG0.cgd", nullptr, kRW, nullptr, 0, &grafico), S_OK);
  grafico.Reset();
  EXPECT_TRUE(wks.CerrarArchivo());
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_GRAFICOS), nullptr);
  EXPECT_TRUE(ui_.History().empty());
}

TEST_F(WksStorageTest, ReadingTakesTheFilesVersionAndTheCommandList) {
  const std::string archivo = Carpeta() + "Leido.fgw";
  fs::create_directories(Carpeta());
  tagVERSION_DOCUMENTO v;
  v.Valor1 = 7;
  v.SetNombre("Leido");
  std::memset(v.Descripcion, 'd', sizeof v.Descripcion);  // no terminator in the file
  {
    Ref<IStorage> raiz;
    ASSERT_EQ(StgCreateDocfile(archivo.c_str(), STGM_CREATE | kRW, 0, &raiz), S_OK);
    EscribirStream(raiz.p, "Version", Bytes(v));
    EscribirStream(raiz.p, "WksFile", std::string("\x04uno.\x03" "dos", 9));
  }
  CWksManager wks;
  wks.SetRuta(CString(archivo));
  ASSERT_TRUE(wks.AbrirArchivo(0));
  CArchive* ar = wks.GetArchivoComandos();
  ASSERT_NE(ar, nullptr);
  ASSERT_TRUE(ar->IsLoading());
  CString uno, dos;
  *ar >> uno >> dos;
  EXPECT_EQ(uno, "uno.");
  EXPECT_EQ(dos, "dos");
  EXPECT_TRUE(wks.CerrarArchivo());

  tagVERSION_DOCUMENTO leida;
  wks.GetVersion(leida);
  EXPECT_EQ(leida.Valor1, 7);
  EXPECT_EQ(leida.GetNombre(), "Leido");
  EXPECT_EQ(leida.GetNombre(), "Leido");
  EXPECT_EQ(std::string(leida.Descripcion), std::string(259, 'd'));  // a text keeps at most 259 bytes
  // "Graphics" and "Temp" were made for the reading of the file that lacked them, and dropped:
  // reading writes nothing back.
  EXPECT_EQ(Contenido(archivo), (std::vector<std::string>{"Version:2:1312", "WksFile:2:9"}));

  // A short "Version" leaves the record as it was.
  {
    Ref<IStorage> raiz;
    ASSERT_EQ(StgOpenStorage(archivo.c_str(), nullptr, kRW, nullptr, 0, &raiz), S_OK);
    EscribirStream(raiz.p, "Version", std::string(100, 'x'));
  }
  ASSERT_TRUE(wks.AbrirArchivo(0));
  EXPECT_TRUE(wks.CerrarArchivo());
  tagVERSION_DOCUMENTO otra;
  wks.GetVersion(otra);
  EXPECT_EQ(Bytes(otra), Bytes(leida));
}

TEST_F(WksStorageTest, FailedOpeningsSayWhyOrNothingAndLeaveNothingOpen) {
  fs::create_directories(Carpeta());
  CWksManager wks;
  // Reading a file that is not there: no word.
  wks.SetRuta(CString(Carpeta() + "Falta.fgw"));
  EXPECT_FALSE(wks.AbrirArchivo(0));
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
  EXPECT_TRUE(ui_.History().empty());
  EXPECT_FALSE(fs::exists(Carpeta() + "Falta.fgw"));

  // A text file with the workspace's name: opened to read, it is named as no workspace file; to
  // write, the "not a valid file" text; the file untouched.
  const std::string texto = Carpeta() + "Texto.fgw";
  std::ofstream(texto) << "no soy un espacio de trabajo";
  wks.SetRuta(CString(texto));
  for (int crear : {0, 1}) {
    SCOPED_TRACE(crear);
    ui_.Clear();
    EXPECT_FALSE(wks.AbrirArchivo(crear));
    EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
    EXPECT_EQ(wks.AbrirStorage(crear, 0), CWksManager::STORAGE_ERROR);
    ASSERT_EQ(ui_.Count(), 2u);
    EXPECT_EQ(ui_.LastText(), crear ? "El archivo \"" + texto + "\" ya existe y no parece un archivo válido."
                                    : "No se pudo abrir el documento \"" + texto + "\".\nNo es un archivo de tipo .fgw.");
    EXPECT_TRUE(wks.CerrarStorage());  // nothing to close
  }
  std::ifstream leido(texto);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(leido), {}), "no soy un espacio de trabajo");

  // A file held by another opener: the share-violation text.
  const std::string ocupado = Carpeta() + "Ocupado.fgw";
  Ref<IStorage> otro;
  ASSERT_EQ(StgCreateDocfile(ocupado.c_str(), STGM_CREATE | kRW, 0, &otro), S_OK);
  wks.SetRuta(CString(ocupado));
  ui_.Clear();
  EXPECT_FALSE(wks.AbrirArchivo(1));
  EXPECT_EQ(ui_.LastText(), "Error de violación de acceso en el archivo \"" + ocupado + "\".");
}

TEST_F(WksStorageTest, NestedRequestsShareTheOpeningOfTheOutermost) {
  CWksManager wks;
  wks.SetRuta(CString(Carpeta() + "Anidado.fgw"));
  ASSERT_EQ(wks.AbrirStorage(1, 0), CWksManager::STORAGE_ABIERTO);
  IStorage* raiz = wks.GetStorage(CWksManager::STORAGE_RAIZ);
  IStorage* graficos = wks.GetStorage(CWksManager::STORAGE_GRAFICOS);
  // An inner request (an object saved while its chart saves) uses the same storages and does not close.
  EXPECT_EQ(wks.AbrirStorage(1, 1), CWksManager::STORAGE_YA_ABIERTO);
  EXPECT_EQ(wks.AbrirStorage(0, 0), CWksManager::STORAGE_YA_ABIERTO);
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), raiz);
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_GRAFICOS), graficos);
  EXPECT_TRUE(ui_.History().empty());  // no naming question while the file is open
  EscribirGrafico(wks, "AnidadoMG0.cgd", "x");
  EXPECT_TRUE(wks.CerrarStorage());
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
  EXPECT_TRUE(wks.CerrarStorage());
  EXPECT_EQ(Contenido(Carpeta() + "Anidado.fgw").size(), 6u);
}

// Naming an untitled workspace: each answer and what it leaves.
TEST_F(WksStorageTest, AsignarNombreAsksThenOffersTheSaveDialog) {
  struct Caso {
    const char* nombre;
    int pregunta;          // the answer to the question
    bool dialogo;          // the dialog is shown
    const char* elegido;   // the file chosen in it (null: cancelled)
    int resultado;
  };
  const Caso casos[] = {
      {"no", IDNO, false, nullptr, CWksManager::WKS_SIN_NOMBRE},
      {"cancelar", IDCANCEL, false, nullptr, CWksManager::WKS_SIN_NOMBRE},
      {"dialogo cancelado", IDYES, true, nullptr, CWksManager::WKS_CANCELADO},
      {"nombrado", IDYES, true, "Prueba.fgw", CWksManager::WKS_HECHO},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ui_.Clear();
    ui_.ClearDialogs();
    CWksManager wks;
    const CString antes = wks.GetRuta();
    ui_.Answer(c.pregunta);
    if (c.dialogo) {
      if (c.elegido) ui_.AnswerFile(Carpeta() + c.elegido);
      else ui_.CancelCommonDialog();
    }
    EXPECT_EQ(wks.AsignarNombre(), c.resultado);
    ASSERT_EQ(ui_.Count(), 1u);
    EXPECT_EQ(ui_.LastText(),
              "El espacio de trabajo actual, no tiene un nombre asociado\nPara poder guardar el libro debe asignarle "
              "un nombre al espacio de trabajo\n¿Desea establecerle un nombre al espacio de trabajo?");
    EXPECT_EQ(ui_.History()[0].request.type & 0xF, MB_YESNOCANCEL);
    const auto dialogos = ui_.CommonDialogs();
    ASSERT_EQ(dialogos.size(), c.dialogo ? 1u : 0u);
    if (c.dialogo) {
      EXPECT_EQ(dialogos[0].kind, orv::CommonDialogRequest::Kind::Save);
      EXPECT_EQ(dialogos[0].fileName, std::string(antes));
      EXPECT_TRUE(dialogos[0].flags & OFN_OVERWRITEPROMPT);
      EXPECT_TRUE(dialogos[0].flags & OFN_HIDEREADONLY);
      ASSERT_FALSE(dialogos[0].filters.empty());
      EXPECT_EQ(dialogos[0].filters[0], (std::pair<std::string, std::string>{"Espacios de trabajo (*.fgw)", "*.fgw"}));
    }
    if (c.resultado == CWksManager::WKS_HECHO) {
      EXPECT_FALSE(wks.IsSinNombre());
      EXPECT_EQ(wks.GetNombre(), "Prueba");
      EXPECT_EQ(wks.GetRuta(), CString(Carpeta() + "Prueba.fgw"));
      // Named now: no question the next time.
      ui_.Clear();
      EXPECT_EQ(wks.AsignarNombre(), CWksManager::WKS_HECHO);
      EXPECT_EQ(ui_.Count(), 0u);
    } else {
      EXPECT_TRUE(wks.IsSinNombre());
      EXPECT_EQ(wks.GetRuta(), antes);
    }
    EXPECT_FALSE(fs::exists(Carpeta() + "Prueba.fgw"));  // naming writes nothing
  }
}

TEST_F(WksStorageTest, ARefusedNamingEndsTheRequestWithTheQuestionException) {
  for (int respuesta : {IDNO, IDCANCEL}) {
    CWksManager wks;
    ui_.Answer(respuesta);
    int codigo = 0;
    try {
      wks.AbrirStorage(0, 1);
    } catch (CQuestionException* e) {
      codigo = e->m_nCode;
      e->ReportError();  // the user was asked already: nothing more is shown
      e->Delete();
    }
    EXPECT_EQ(codigo, CWksManager::PREGUNTA_SIN_NOMBRE);
    EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
    EXPECT_TRUE(wks.IsSinNombre());
  }
  EXPECT_EQ(ui_.Count(), 2u);  // the two questions
  EXPECT_FALSE(fs::exists(Carpeta() + "Default.fgw"));
}

// The workspace is named after a file that holds another workspace: that file stays whole until
// the first write of the named workspace succeeds, which replaces it whole.
TEST_F(WksStorageTest, AnotherWorkspacesFileAtTheChosenPathStaysWholeUntilTheFirstSuccessfulWrite) {
  fs::create_directories(Carpeta());
  const std::string archivo = Carpeta() + "Prueba.fgw";
  ArchivoAjeno(archivo);

  CWksManager wks;
  ui_.Answer(IDYES);  // give it a name
  ui_.AnswerFile(archivo);
  ui_.Answer(IDYES);  // the dialog's "replace it?"
  // The chart's save asks for the file to read (create 0): naming forces a writing opening.
  ASSERT_EQ(wks.AbrirStorage(0, 1), CWksManager::STORAGE_ABIERTO);
  ASSERT_EQ(ui_.Count(), 2u);
  EXPECT_NE(ui_.Texts()[1].find("ya existe"), std::string::npos);
  EXPECT_TRUE(wks.IsArchivoPorReemplazar());
  EXPECT_TRUE(wks.GetArchivoComandos()->IsStoring());
  {
    // The new workspace starts empty: nothing of the other one shows through.
    Ref<IStorage> viejo;
    EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_GRAFICOS)->OpenStorage("ViejoMG0.cgd", nullptr, kRW, nullptr, 0, &viejo),
              STG_E_FILENOTFOUND);
  }
  EscribirGrafico(wks, "DefaultMG0.cgd", "a medias");
  fs::copy_file(archivo, Carpeta() + "copia.fgw");  // while open (and held): the old file is still there
  EXPECT_EQ(Contenido(Carpeta() + "copia.fgw"), kContenidoAjeno);
  EXPECT_TRUE(wks.CerrarStorage(FALSE));           // the chart's write failed
  EXPECT_EQ(Contenido(archivo), kContenidoAjeno);
  EXPECT_TRUE(wks.IsArchivoPorReemplazar());

  // Reading the named workspace before its first write finds nothing (not the other one's file).
  EXPECT_EQ(wks.AbrirStorage(0, 0), CWksManager::STORAGE_ERROR);
  EXPECT_EQ(ui_.Count(), 2u);  // no word: nothing is there to read

  // The first write that succeeds replaces the file.
  ASSERT_EQ(wks.AbrirStorage(0, 1), CWksManager::STORAGE_ABIERTO);
  EXPECT_EQ(ui_.Count(), 2u);  // named already: no question
  EscribirGrafico(wks, "DefaultMG0.cgd", "completo");
  EXPECT_TRUE(wks.CerrarStorage());
  EXPECT_FALSE(wks.IsArchivoPorReemplazar());
  EXPECT_EQ(Contenido(archivo),
            (std::vector<std::string>{"Temp:1:0", "Temp/WksFileTmp:2:0", "Version:2:1312", "Graphics:1:0",
                                      "Graphics/DefaultMG0.cgd:1:0", "Graphics/DefaultMG0.cgd/MGDFile:2:8"}));

  // From now on the file is the workspace's own: opened as it is, read and written in place.
  ASSERT_EQ(wks.AbrirStorage(0, 1), CWksManager::STORAGE_ABIERTO);
  Ref<IStorage> grafico;
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_GRAFICOS)->OpenStorage("DefaultMG0.cgd", nullptr, kRW, nullptr, 0, &grafico),
            S_OK);
  grafico.Reset();
  EXPECT_TRUE(wks.CerrarStorage());
}

// The first write fails on the disk (stopped before the new file takes the old one's place): the
// user is told, the old file is whole, and the next write that works replaces it.
TEST_F(WksStorageTest, AFirstWriteThatFailsOnTheDiskLeavesTheOtherWorkspacesFile) {
  fs::create_directories(Carpeta());
  const std::string archivo = Carpeta() + "Prueba.fgw";
  ArchivoAjeno(archivo);
  CWksManager wks;
  ui_.Answer(IDYES);
  ui_.AnswerFile(archivo);
  ui_.Answer(IDYES);
  ASSERT_EQ(wks.AbrirStorage(1, 1), CWksManager::STORAGE_ABIERTO);
  EscribirGrafico(wks, "DefaultMG0.cgd", "completo");
  orv::SetStorageCommitHook([](const char*, const char*) { return false; });
  ::SetLastError(0);  // no older failure of this thread to tell instead
  EXPECT_FALSE(wks.CerrarStorage());
  orv::SetStorageCommitHook(nullptr);
  EXPECT_EQ(ui_.LastText(), "Error inesperado.");  // a write fault: no text of its own
  EXPECT_EQ(wks.GetStorage(CWksManager::STORAGE_RAIZ), nullptr);
  EXPECT_EQ(Contenido(archivo), kContenidoAjeno);
  EXPECT_TRUE(wks.IsArchivoPorReemplazar());

  ASSERT_EQ(wks.AbrirStorage(1, 1), CWksManager::STORAGE_ABIERTO);
  EscribirGrafico(wks, "DefaultMG0.cgd", "completo");
  EXPECT_TRUE(wks.CerrarStorage());
  EXPECT_EQ(Contenido(archivo).back(), "Graphics/DefaultMG0.cgd/MGDFile:2:8");
}

TEST_F(WksStorageTest, ACancelledNamingLeavesTheChosenFileAndTheWorkspaceAsTheyWere) {
  fs::create_directories(Carpeta());
  const std::string archivo = Carpeta() + "Prueba.fgw";
  ArchivoAjeno(archivo);
  CWksManager wks;
  ui_.Answer(IDYES);
  ui_.CancelCommonDialog();
  EXPECT_THROW(
      {
        try {
          wks.AbrirStorage(1, 1);
        } catch (CQuestionException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
  EXPECT_EQ(Contenido(archivo), kContenidoAjeno);
  EXPECT_TRUE(wks.IsSinNombre());
  EXPECT_FALSE(wks.IsArchivoPorReemplazar());
}

}  // namespace
