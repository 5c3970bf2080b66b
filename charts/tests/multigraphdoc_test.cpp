// The chart document over real compound files: new charts in the workspace, chart files of their
// own, the round trip of sheets and document settings, names, nested storage opens, the closing
// decisions, failed saves and damaged files.
#include "base/archive.h"
#include "charts/wksmanager.h"
#include "base/file.h"
#include "charts/versiondocumento.h"
#include "archivo_compuesto.h"
#include "grafico_fixture.h"
#include "storage/olestreamfile.h"
#include "testsupport/bytes.h"
#include "utiles_prueba.h"
#include "ui/docview/frameids.h"
#include "utilkit/cmdgenerator.h"

#include <filesystem>

namespace graficotest {
using orv::test::compuesto::GuardarTextoObjeto;
using orv::test::compuesto::LeerTextoObjeto;
using orv::test::compuesto::ObjetoTexto;

namespace {

// A missing stream and an empty one both come back as "", so a test that needs the stream to exist
// must also look for some content in it.
std::string LeerStream(const std::string& archivo, const char* nombre) {
  return orv::test::LeerStreamArchivo(archivo, nombre).value_or("");
}

// Replaces one stream of an existing compound file and leaves its other streams and storages
// alone. A failed ASSERT returns from this helper only; the calling test runs on.
void EscribirStream(const std::string& archivo, const char* nombre, const std::string& bytes) {
  IStorage* stg = nullptr;
  ASSERT_EQ(StgOpenStorage(archivo.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
  IStream* s = nullptr;
  // STGM_CREATE discards a stream already there under that name, so writing fewer bytes than
  // before leaves no tail of the old content.
  ASSERT_EQ(stg->CreateStream(nombre, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
  ULONG n = 0;
  s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
  s->Release();
  stg->Commit(STGC_DEFAULT);
  // The file is held with exclusive sharing until this release; a caller that opens the chart next
  // would be refused if the storage stayed open.
  stg->Release();
}

// Whether the "Files" storage of a chart storage holds the object stream `nombre`.
bool TieneObjeto(IStorage* grafico, const char* nombre) {
  IStorage* archivos = nullptr;
  // A null storage and a chart without "Files" both count as not holding the object. Storages and
  // streams inside a compound file have to be opened with exclusive sharing, even for reading.
  if (grafico == nullptr ||
      FAILED(grafico->OpenStorage("Files", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &archivos)))
    return false;
  IStream* s = nullptr;
  // Only the existence of the stream is tested, not its content. On failure `s` stays null, hence
  // the guarded release.
  const bool hay = SUCCEEDED(archivos->OpenStream(nombre, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s));
  if (s) s->Release();
  archivos->Release();
  return hay;
}

// Opens the file itself and asks the overload above. The root is released before returning, so the
// chart or the test can open the file again; a file that can't be opened answers false.
bool TieneObjeto(const std::string& archivo, const char* nombre) {
  IStorage* stg = nullptr;
  if (FAILED(StgOpenStorage(archivo.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg))) return false;
  const bool hay = TieneObjeto(stg, nombre);
  stg->Release();
  return hay;
}

using GraficoDoc = GraficoTest;

TEST_F(GraficoDoc, ANewChartIsAWorkspaceChartWithTwoSheets) {
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->IsStandalone());
  EXPECT_EQ(doc->IsEnWorkspace(), 1);
  EXPECT_EQ(doc->GetPathName(), "DefaultMG0.cgd");
  EXPECT_EQ(Titulos(doc), (std::vector<CString>{"Hoja 1", "Hoja 2"}));
  // The workspace file was opened only to name the chart, and the frame registered.
  EXPECT_EQ(wks_.notas, (std::vector<std::string>{"AbrirStorage", "CerrarStorage", "Registrar"}));
  // Each sheet's engine was set up in its order.
  CMotorGrabador* m = Motor(doc, 0);
  ASSERT_NE(m, nullptr);
  // Only the first call is checked here; the ten set-up calls and their order are checked with the
  // sheet's own tests.
  EXPECT_EQ(m->llamadas[0], "InitInstance");
}


// The settings a chart takes into its file.
struct Ajustes {
  int hojas;
  // Zero-based, so it must stay below `hojas`.
  int activa;
  // Also the expected state of the timer once the file has been opened again.
  BOOL automatico;
  // Kept between 1 and 86400, the limits the chart clamps to, so that the same number comes back.
  int intervalo;
  BOOL izqADch;
  // Decides the active sheet only while `automatico` is on; with it off, the saved sheet comes
  // back whatever this says.
  BOOL desdePrimera;
};

// Each case shapes a new chart, saves it to its own file, closes it and opens the file, so
// everything compared afterwards has been through the file and not through a chart left in memory.
TEST_F(GraficoDoc, SheetsEnginesAndSettingsComeBackFromAChartFile) {
  const std::vector<Ajustes> casos = {
      {1, 0, FALSE, 10, TRUE, TRUE},
      {3, 2, FALSE, 45, FALSE, FALSE},
      {3, 1, TRUE, 30, FALSE, FALSE},  // on, not from the first: the active sheet stays
      {2, 1, TRUE, 5, TRUE, TRUE},     // on, from the first: the first sheet becomes active
  };
  int n = 0;
  for (const Ajustes& c : casos) {
    SCOPED_TRACE(n);
    const std::string ruta = scratch_ / ("grafico" + std::to_string(n++) + ".cgd");
    CMultiGraphDoc* doc = Nuevo();
    ASSERT_NE(doc, nullptr);
    CMultiGraphChildFrm* marco = Marco(doc);
    // A new chart starts with two sheets: the one-sheet case deletes the second, the three-sheet
    // cases add one in the loop below.
    if (c.hojas == 1) marco->GetContenedor()->DeletePage(1, TRUE);
    while (marco->GetNumHojas() < c.hojas) marco->AgregarHoja();
    // A title with a letter outside ASCII shows that the text survives writing and reading
    // unchanged.
    marco->GetContenedor()->SetPageTitle(0, "Precios ñ");
    for (int i = 0; i < c.hojas; ++i) {
      // Every sheet gets a command and a data length of its own ("a" for sheet 0, "aa" for sheet
      // 1), so records swapped or read at a wrong offset show up in the comparison.
      Motor(doc, i)->comando.Format("11=hoja %d;", i);
      Motor(doc, i)->datos = std::string(static_cast<std::size_t>(i + 1), 'a');
    }
    marco->GetContenedor()->SetActivePageIndex(c.activa);
    marco->SetCambioAutomatico(c.automatico);
    marco->SetIntervalo(c.intervalo);
    marco->SetIzqADch(c.izqADch);
    marco->SetDesdePrimera(c.desdePrimera);
    ASSERT_TRUE(GuardarComo(doc, ruta));
    EXPECT_EQ(doc->GetPathName(), CString(ruta.c_str()));
    // Taken while the chart is still open, because the frame that holds the sheets goes with the
    // document.
    std::vector<CString> titulos = Titulos(doc);
    doc->OnCloseDocument();

    CMultiGraphDoc* otro = Abrir(ruta);
    ASSERT_NE(otro, nullptr);
    EXPECT_TRUE(otro->IsStandalone());
    EXPECT_FALSE(otro->IsDanado());
    EXPECT_EQ(Titulos(otro), titulos);
    for (int i = 0; i < c.hojas; ++i) {
      CString esperado;
      // The engine receives its command behind a header with the sheet's index: sheet 2 gets
      // "*1,0,,,;11=hoja 2;" only in its command part, since the header's second field is 0 for
      // each sheet.
      esperado.Format("*1,0,,,;11=hoja %d;", i);
      EXPECT_EQ(Motor(otro, i)->comandoRecibido, esperado);
      EXPECT_EQ(Motor(otro, i)->datosLeidos, std::string(static_cast<std::size_t>(i + 1), 'a'));
    }
    CMultiGraphChildFrm* m2 = Marco(otro);
    EXPECT_EQ(m2->GetCambioAutomatico(), c.automatico);
    EXPECT_EQ(m2->GetIntervalo(), c.intervalo);
    EXPECT_EQ(m2->GetIzqADch(), c.izqADch);
    EXPECT_EQ(m2->GetDesdePrimera(), c.desdePrimera);
    EXPECT_EQ(m2->IsTemporizadorActivo(), c.automatico);
    // With both flags on, the fourth case was saved on sheet 1 and opens on 0. The third has only
    // the automatic change on and opens on 1, as saved; the second has both off and opens on 2.
    EXPECT_EQ(m2->GetContenedor()->GetActivePageIndex(), c.automatico && c.desdePrimera ? 0 : c.activa);
    // The sheet shown is the frame's active view: the main frame's lists and commands reach it.
    EXPECT_EQ(m2->GetActiveView(), m2->GetHojaActiva());
    EXPECT_TRUE(ui_.Texts().empty());
    otro->OnCloseDocument();
  }
}

TEST_F(GraficoDoc, TheDocumentRecordAppliesItsFields) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  // The third sheet gives the record's active index 2 a page to select.
  marco->AgregarHoja();
  COXTabViewContainer* c = marco->GetContenedor();
  c->ShowScrollBar(SB_HORZ, TRUE);
  int posicion = 0, ancho = 0;
  c->GetSplitterPosition(posicion, ancho);
  // The positions used below, 60 and 90, must fit the width; otherwise an unchanged splitter could
  // not be told from a limited one.
  ASSERT_GT(ancho, 100);
  // A negative active index selects its absolute value; an interval out of range is clamped.
  CString comando;
  // Field 1871 carries the active sheet, 2051 the interval, and 0 and 1 the splitter's position
  // and width. Here -2 selects sheet 2 and the interval 0 becomes 1.
  comando.Format("*1,400,,,;1871=-2;2050=0;2051=0;2052=0;2053=0;0=60;1=%d;", ancho);
  doc->SetComandoDocumento(comando);
  EXPECT_EQ(c->GetActivePageIndex(), 2);
  EXPECT_EQ(marco->GetIntervalo(), 1);
  c->GetSplitterPosition(posicion, ancho);
  EXPECT_EQ(posicion, 60);
  // The splitter moves only when both of its fields are there.
  doc->SetComandoDocumento("0=90;2051=100000;");
  // The second record had position 90 but no width, so the splitter stays at 60. Its other field
  // was still applied: a partial record changes what it can.
  c->GetSplitterPosition(posicion, ancho);
  EXPECT_EQ(posicion, 60);
  // The interval 100000 was cut to 86400. The record written back holds the values in force, 2 and
  // 86400, not the -2 and 100000 received, and it comes without the "*1,400,,,;" header.
  EXPECT_EQ(marco->GetIntervalo(), 86400);
  // What the chart writes back.
  EXPECT_EQ(doc->GetComandoDocumento(), "1871=2;2050=0;2051=86400;2052=0;2053=0;0=60;1=" + CString(std::to_string(ancho).c_str()) + ";");
}

TEST_F(GraficoDoc, ASheetWhoseFlagIsClearedIsNotWritten) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  // A zero wParam takes the sheet out of the next save. The answer is 1 here and also when the
  // flag is set, so it does not tell which state the sheet is in.
  EXPECT_EQ(marco->GetHoja(0)->SendMessage(CMultiGraphView::MsgSerializar(), 0, 0), 1);
  const std::string ruta = scratch_ / "una.cgd";
  ASSERT_TRUE(GuardarComo(doc, ruta));
  const std::string bytes = LeerStream(ruta, "MGDFile");
  // The title is part of the sheet's record, so its absence shows that the record was left out;
  // the second sheet proves that the archive itself was written.
  EXPECT_EQ(bytes.find("Hoja 1"), std::string::npos);
  EXPECT_NE(bytes.find("Hoja 2"), std::string::npos);
}

TEST_F(GraficoDoc, AChartFileHoldsVersionArchiveAndObjectStorage) {
  CMultiGraphDoc* doc = Nuevo();
  // Saving to a compound file does not create missing folders, so the path has to exist first.
  std::filesystem::create_directories(scratch_ / "Documentos/Graficos");
  const std::string ruta = scratch_ / "Documentos/Graficos/prueba.cgd";
  ASSERT_TRUE(GuardarComo(doc, ruta));
  tagVERSION_DOCUMENTO v;
  const std::string version = LeerStream(ruta, "Version");
  // The stream is the raw memory of a default-built version structure. A change to its fields,
  // padding or defaults changes the file format and fails here.
  EXPECT_EQ(version, std::string(reinterpret_cast<const char*>(&v), sizeof v));
  IStorage* stg = nullptr;
  ASSERT_EQ(StgOpenStorage(ruta.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
  IStorage* archivos = nullptr;
  // The object storage is there even though this chart has no objects, so later code can open
  // "Files" without creating it.
  EXPECT_EQ(stg->OpenStorage("Files", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &archivos), S_OK);
  if (archivos) archivos->Release();
  stg->Release();
  // With a null storage the name is taken as a file path. The result is the size of "MGDFile", and
  // 0 when the file is not there.
  EXPECT_EQ(CMultiGraphDoc::LongitudDatosGrafico(nullptr, ruta.c_str()),
            static_cast<long>(LeerStream(ruta, "MGDFile").size()));
  EXPECT_EQ(CMultiGraphDoc::LongitudDatosGrafico(nullptr, (scratch_ / "no.cgd").c_str()), 0);
}

// ---- names

TEST_F(GraficoDoc, NewChartNamesSkipTakenOnesAndTheCounterKeepsGrowing) {
  // Opened by the test itself, because `graficos` is used directly below to plant names that are
  // already taken.
  ASSERT_TRUE(wks_.AbrirStorage(TRUE, FALSE));
  IStorage* s = nullptr;
  ASSERT_EQ(wks_.graficos->CreateStorage("DefaultMG0.cgd", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
  s->Release();
  // Names compare exactly: another case is another name.
  ASSERT_EQ(wks_.graficos->CreateStorage("defaultmg5.cgd", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
  s->Release();
  EXPECT_EQ(CMultiGraphDoc::NombreNuevoGrafico(wks_.graficos, "Default"), "DefaultMG1.cgd");
  // "DefaultMG1.cgd" was never created, yet it is not offered again: the counter moves past every
  // name it gives out, so two unsaved charts can't share one.
  EXPECT_EQ(CMultiGraphDoc::NombreNuevoGrafico(wks_.graficos, "Default"), "DefaultMG2.cgd");
  wks_.Cerrar();
  // Without the storage, files of that relative name count.
  CMultiGraphDoc::SetContadorNombres(7);
  // The counter is shared by all prefixes: 7 goes to "Cartera", and the next new chart, with
  // prefix "Default", gets 8.
  EXPECT_EQ(CMultiGraphDoc::NombreNuevoGrafico(nullptr, "Cartera"), "CarteraMG7.cgd");
  EXPECT_EQ(Nuevo()->GetPathName(), "DefaultMG8.cgd");
}

// An object with data of its own: a text.
TEST_F(GraficoDoc, ObjectStreamsGetNewNamesOnlyWhenAsked) {
  CMultiGraphDoc* doc = Nuevo();
  const std::string ruta = scratch_ / "objetos.cgd";
  ASSERT_TRUE(GuardarComo(doc, ruta));
  ObjetoTexto objeto;
  objeto.texto = "uno";
  tagBLOQUE_OBJETO bloque;
  // The block only points at the object, which therefore has to outlive each message sent with the
  // block.
  bloque.pObjeto = &objeto;
  bloque.bNuevoNombre = 1;
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  const UINT msg = CMultiGraphView::MsgComando();
  // 0x20001 saves the block's object and 0x20000 loads it. The answer is 0 for a save that worked,
  // so success is judged by the name written back and by reading the text again.
  EXPECT_EQ(vista->SendMessage(msg, 0x20001, reinterpret_cast<LPARAM>(&bloque)), 0);
  EXPECT_EQ(bloque.strNombre, "OGF1.cgd");
  vista->SendMessage(msg, 0x20001, reinterpret_cast<LPARAM>(&bloque));
  EXPECT_EQ(bloque.strNombre, "OGF2.cgd");
  bloque.bNuevoNombre = 0;
  // The folder is dropped when the stream is looked up, so this overwrites "OGF1.cgd" with "otro",
  // while the name in the block stays as the caller wrote it.
  bloque.strNombre = "carpeta/OGF1.cgd";  // only the file name counts
  objeto.texto = "otro";
  vista->SendMessage(msg, 0x20001, reinterpret_cast<LPARAM>(&bloque));
  EXPECT_EQ(bloque.strNombre, "carpeta/OGF1.cgd");
  ObjetoTexto leido;
  tagBLOQUE_OBJETO lectura;
  lectura.pObjeto = &leido;
  lectura.strNombre = "OGF1.cgd";
  vista->SendMessage(msg, 0x20000, reinterpret_cast<LPARAM>(&lectura));
  EXPECT_EQ(leido.texto, "otro");
  lectura.strNombre = "OGF2.cgd";
  vista->SendMessage(msg, 0x20000, reinterpret_cast<LPARAM>(&lectura));
  // The second stream still has its first text, so the overwrite touched only the stream it named.
  EXPECT_EQ(leido.texto, "uno");
  // Each request opened the storage and released it again; a count above zero would keep the file
  // held.
  EXPECT_EQ(doc->GetAperturas(), 0);
  EXPECT_TRUE(ui_.Texts().empty());
}

// The document counts its opens: the first one opens the storages, further ones only add to the
// count, and the pointers are dropped when the count returns to zero. Every AbrirStorage needs its
// LiberarStorage.
TEST_F(GraficoDoc, NestedOpensShareOneStorage) {
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_TRUE(GuardarComo(doc, scratch_ / "anidado.cgd"));
  ASSERT_TRUE(doc->AbrirStorage(FALSE));
  // These pointers belong to the document. They are only compared here, and the test must not
  // release them.
  IStorage* raiz = doc->GetStorage();
  IStorage* archivos = doc->GetStorageArchivos();
  ASSERT_TRUE(doc->AbrirStorage(FALSE));
  EXPECT_EQ(doc->GetStorage(), raiz);
  EXPECT_EQ(doc->GetStorageArchivos(), archivos);
  EXPECT_EQ(doc->GetAperturas(), 2);
  // An object request inside the open uses it too.
  ObjetoTexto objeto;
  tagBLOQUE_OBJETO bloque;
  bloque.pObjeto = &objeto;
  bloque.strNombre = "OGF1.cgd";
  EXPECT_TRUE(doc->GuardarObjeto(&bloque));
  // Saving the object opened and released once more inside the outer opens, so the count is back
  // at 2 and the storage is still usable.
  EXPECT_EQ(doc->GetAperturas(), 2);
  doc->LiberarStorage();
  // The count went from 2 to 1, so the storage must still be open; the next release brings it to 0
  // and closes it.
  EXPECT_EQ(doc->GetStorage(), raiz);
  doc->LiberarStorage();
  EXPECT_EQ(doc->GetStorage(), nullptr);
  EXPECT_EQ(doc->GetStorageArchivos(), nullptr);
  EXPECT_EQ(doc->GetAperturas(), 0);
}

// ---- homes and closing

TEST_F(GraficoDoc, SaveAsOfAWorkspaceChartProposesTheChartsFolderAndACancelKeepsItInTheWorkspace) {
  CMultiGraphDoc* doc = Nuevo();
  doc->SetModifiedFlag(TRUE);
  prompts_->respuestas.push_back("");  // cancelled
  doc->OnGuardarComo();
  ASSERT_EQ(prompts_->pedidos.size(), 1u);
  // The proposed path joins the charts folder with the bare name the chart has in the workspace,
  // so accepting it would keep the name.
  EXPECT_EQ(prompts_->pedidos[0].fileName, CString(App("Documentos/Graficos/DefaultMG0.cgd").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(App("Documentos/Graficos")));
  EXPECT_FALSE(doc->IsStandalone());
  EXPECT_EQ(doc->GetPathName(), "DefaultMG0.cgd");
  // A cancelled Save As must change neither home, name nor modified flag, or the unsaved changes
  // would be lost on closing.
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(GraficoDoc, ANewWorkspaceChartIsSavedIntoTheWorkspaceFile) {
  CMultiGraphDoc* doc = Nuevo();
  Motor(doc, 0)->comando = "11=en el workspace;";
  doc->SetModifiedFlag(TRUE);
  // Creating the chart already opened the workspace once; clearing the notes leaves only the calls
  // made by the save.
  wks_.notas.clear();
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_FALSE(doc->IsModified());
  // One open that may create and name the file, then one close. An open without its close would
  // keep the workspace file held.
  EXPECT_EQ(wks_.notas, (std::vector<std::string>{"AbrirStorage crear nombrar", "CerrarStorage"}));
  EXPECT_TRUE(prompts_->pedidos.empty());
  // The chart storage lives in "Graphics" under its bare name.
  IStorage* raiz = nullptr;
  // Opening with exclusive sharing also proves that the save let go of the file.
  ASSERT_EQ(StgOpenStorage(wks_.ruta.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &raiz), S_OK);
  IStorage* graficos = nullptr;
  ASSERT_EQ(raiz->OpenStorage("Graphics", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &graficos), S_OK);
  EXPECT_GT(CMultiGraphDoc::LongitudDatosGrafico(graficos, "DefaultMG0.cgd"), 0);
  graficos->Release();
  raiz->Release();
  doc->OnCloseDocument();
  // It opens again from there.
  ASSERT_TRUE(wks_.AbrirStorage(TRUE, FALSE));
  // The bare name is looked up in the workspace's open graphics storage, so that storage must be
  // open before this call.
  CMultiGraphDoc* otro = Abrir("DefaultMG0.cgd");
  ASSERT_NE(otro, nullptr);
  EXPECT_FALSE(otro->IsStandalone());
  EXPECT_EQ(Motor(otro, 0)->comandoRecibido, "*1,0,,,;11=en el workspace;");
}

TEST_F(GraficoDoc, TheNamingQuestionAnsweredNoEndsTheSaveQuietly) {
  CMultiGraphDoc* doc = Nuevo();
  doc->SetModifiedFlag(TRUE);
  // The workspace will refuse to be named, so the save has no file to write to. It must fail
  // without a message and leave the chart modified.
  wks_.aceptaNombrar = FALSE;
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(ui_.Texts().empty());
  // Nothing of the chart reached the workspace file.
  ASSERT_TRUE(wks_.AbrirStorage(TRUE, FALSE));
  // A chart that is not in the storage has length 0, the same as a missing file.
  EXPECT_EQ(CMultiGraphDoc::LongitudDatosGrafico(wks_.graficos, "DefaultMG0.cgd"), 0);
}

// What SaveModified and CanCloseFrame do, by home, modified flag, workspace state and failed open.
TEST_F(GraficoDoc, ClosingDecisions) {
  struct Caso {
    BOOL standalone;
    BOOL modificado;
    // The workspace operation in course while the chart closes; 0 means none.
    int operacion;
    BOOL respuesta;          // the save prompt's answer (IDYES/IDNO/IDCANCEL), 0 none expected
    BOOL puedeCerrar;
    std::size_t preguntas;   // save prompts shown
    // Checked only for charts with a file of their own, by comparing "MGDFile" before and after.
    BOOL guardado;
  };
  const std::vector<Caso> casos = {
      {TRUE, FALSE, 0, 0, TRUE, 0, FALSE},
      {TRUE, TRUE, 0, IDYES, TRUE, 1, TRUE},
      {TRUE, TRUE, 0, IDNO, TRUE, 1, FALSE},
      {TRUE, TRUE, 0, IDCANCEL, FALSE, 1, FALSE},
      {TRUE, TRUE, 2, 0, TRUE, 0, TRUE},   // the workspace is busy: saved silently
      {FALSE, TRUE, 0, 0, TRUE, 0, FALSE},  // a workspace chart closes without asking
      {FALSE, FALSE, 1, 0, TRUE, 0, FALSE},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(n);
    const std::string ruta = scratch_ / ("cierre" + std::to_string(n++) + ".cgd");
    CMultiGraphDoc* doc = Nuevo();
    if (c.standalone) {
      ASSERT_TRUE(GuardarComo(doc, ruta));
    }
    // Workspace cases never write this path, so the text is empty there and is not compared.
    const std::string antes = LeerStream(ruta, "MGDFile");
    // The changed command makes a save visible: without it the file could be rewritten with equal
    // bytes and look unsaved.
    Motor(doc, 0)->comando = "11=cambiado;";
    doc->SetModifiedFlag(c.modificado);
    wks_.operacion = c.operacion;
    // Drops the messages of earlier cases, so the number of questions belongs to this case alone.
    ui_.Clear();
    if (c.respuesta) ui_.Answer(c.respuesta);
    EXPECT_EQ(doc->CanCloseFrame(Marco(doc)), c.puedeCerrar);
    // The closing mark is set even when the user cancels; it records that closing was asked for,
    // not that it was granted.
    EXPECT_TRUE(doc->IsCerrando());
    EXPECT_EQ(ui_.Texts().size(), c.preguntas);
    if (c.standalone) {
      EXPECT_EQ(LeerStream(ruta, "MGDFile") != antes, static_cast<bool>(c.guardado));
    }
    // With no operation in course and the chart unmodified, the close below neither asks nor
    // saves, and the next case starts clean.
    wks_.operacion = 0;
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
  }
}

TEST_F(GraficoDoc, AFailedSaveWhileClosingKeepsTheFrameAndTheChanges) {
  CMultiGraphDoc* doc = Nuevo();
  const std::string ruta = scratch_ / "cerrar.cgd";
  ASSERT_TRUE(GuardarComo(doc, ruta));
  const std::string antes = LeerStream(ruta, "MGDFile");
  doc->SetModifiedFlag(TRUE);
  // The file is held by someone else: the save cannot open it.
  IStorage* otro = nullptr;
  ASSERT_EQ(StgOpenStorage(ruta.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &otro), S_OK);
  ui_.Answer(IDYES);
  CerrarMarco(doc);
  // Must come before the stream is read again, because the exclusive hold would block that read
  // too.
  otro->Release();
  EXPECT_EQ(Documentos(), 1);
  ASSERT_NE(Marco(doc), nullptr);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->IsCerrando());
  // The prompt and the storage error were shown; the file is as it was.
  EXPECT_EQ(ui_.Texts().size(), 2u);
  // The failed save left the old archive complete: a save that emptied the stream before failing
  // would show here.
  EXPECT_EQ(LeerStream(ruta, "MGDFile"), antes);
}

TEST_F(GraficoDoc, ATextFileNamedCgdIsNamedAsNotAChartFileAndGivesNoDocument) {
  const std::string ruta = scratch_.Write("texto.cgd", "esto no es un gráfico\n");
  EXPECT_EQ(Abrir(ruta), nullptr);
  EXPECT_EQ(Documentos(), 0);
  ASSERT_EQ(ui_.Texts().size(), 1u);
  EXPECT_EQ(ui_.Texts()[0], "No se pudo abrir el documento \"" + ruta + "\".\nNo es un archivo de tipo .cgd.");
  // Trying to open the file must not convert or rewrite it.
  EXPECT_EQ(scratch_.Read(ruta), "esto no es un gráfico\n");
}

// Each kind of damage: the sheets read stay, one message names the file, and the original is never
// written over.
TEST_F(GraficoDoc, ADamagedChartOpensInPartAndNeverOverwritesTheOriginal) {
  CMultiGraphDoc* doc = Nuevo();
  Marco(doc)->AgregarHoja();
  const std::string ruta = scratch_ / "sano.cgd";
  ASSERT_TRUE(GuardarComo(doc, ruta));
  doc->OnCloseDocument();
  const std::string limpio = LeerStream(ruta, "MGDFile");
  const std::size_t segunda = limpio.find("Hoja 2") - 15;  // the second sheet record's length byte
  // The replacement has the same eight characters in length, so every length byte stays right and
  // only the id differs: the archive is well formed but the first engine's record is not its own.
  std::string otroId = limpio;
  otroId.replace(limpio.find("*1,0,,,;"), 8, "*1,9,,,;");
  struct Caso {
    const char* nombre;
    std::string bytes;
    std::vector<CString> hojas;
  };
  // The first two cuts end the archive early. The third lets reading go on past the foreign
  // record, so all three titles come back although the chart counts as damaged.
  const std::vector<Caso> casos = {
      {"cut inside the second sheet", limpio.substr(0, segunda + 5), {"Hoja 1"}},
      {"no document record", limpio.substr(0, limpio.rfind("*1,400") - 1), {"Hoja 1", "Hoja 2", "Hoja 3"}},
      {"an engine record of another id", otroId, {"Hoja 1", "Hoja 2", "Hoja 3"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string danado = scratch_ / "danado.cgd";
    // Each case starts from a fresh copy of the healthy file, so damage does not add up between
    // cases.
    std::filesystem::copy_file(ruta, danado, std::filesystem::copy_options::overwrite_existing);
    EscribirStream(danado, "MGDFile", c.bytes);
    // The whole file is kept, not just the damaged stream, so a write to "Version" or "Files"
    // would be noticed as well.
    const std::string original = orv::test::ScratchFolder::Read(danado);
    ui_.Clear();
    CMultiGraphDoc* d = Abrir(danado);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsDanado());
    EXPECT_EQ(Titulos(d), c.hojas);
    EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"El gráfico " + danado +
                                                    " está dañado: sólo se ha podido leer una parte."}));
    // Save goes to Save As; cancelled, nothing is written.
    d->SetModifiedFlag(TRUE);
    prompts_->pedidos.clear();
    prompts_->respuestas.push_back("");
    // The cancelled Save As makes the save answer false; one request shows that the damaged path
    // was not written directly.
    EXPECT_FALSE(d->DoFileSave());
    EXPECT_EQ(prompts_->pedidos.size(), 1u);
    EXPECT_EQ(orv::test::ScratchFolder::Read(danado), original);
    // Saved elsewhere, the chart is whole again.
    const std::string copia = scratch_ / "reparado.cgd";
    prompts_->respuestas.push_back(copia);
    EXPECT_TRUE(d->DoFileSave());
    // Once the chart has a complete file of its own the damaged mark is cleared, and later saves
    // go straight to that file.
    EXPECT_FALSE(d->IsDanado());
    EXPECT_EQ(orv::test::ScratchFolder::Read(danado), original);
    d->OnCloseDocument();
  }
}

TEST_F(GraficoDoc, ADamagedWorkspaceChartLeavesItsStorageAsItWas) {
  CMultiGraphDoc* doc = Nuevo();
  doc->SetModifiedFlag(TRUE);
  ASSERT_TRUE(doc->DoFileSave());
  doc->OnCloseDocument();
  // Cut the chart's archive inside the workspace file.
  ASSERT_TRUE(wks_.AbrirStorage(TRUE, FALSE));
  IStorage* grafico = nullptr;
  ASSERT_EQ(wks_.graficos->OpenStorage("DefaultMG0.cgd", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                       &grafico), S_OK);
  IStream* s = nullptr;
  ASSERT_EQ(grafico->OpenStream("MGDFile", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
  ULARGE_INTEGER tam{};
  // Thirty bytes end inside the archive, so only part of the chart can be read.
  tam.QuadPart = 30;
  s->SetSize(tam);
  s->Release();
  // Released before the chart is opened, because a storage held with exclusive sharing can't be
  // opened a second time.
  grafico->Release();
  CMultiGraphDoc* d = Abrir("DefaultMG0.cgd");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->IsDanado());
  d->SetModifiedFlag(TRUE);
  // A workspace chart answers TRUE here, unlike a damaged chart file whose Save As is cancelled;
  // what counts is that the stream keeps its 30 bytes.
  EXPECT_TRUE(d->DoFileSave());
  EXPECT_EQ(CMultiGraphDoc::LongitudDatosGrafico(wks_.graficos, "DefaultMG0.cgd"), 30);
}


// The program's workspace manager: Ctrl+S of a new chart in the untitled workspace names the
// workspace first, then writes the chart inside it.
TEST_F(GraficoDoc, CtrlSOfANewChartNamesTheUntitledWorkspaceAndSavesTheChartInsideIt) {
  CWksManager wks;
  CWorkspaceGraficosWks servicios(wks);
  // The workspace is shared by every chart document, so it is put back to the fixture's at the
  // end, before `servicios` goes out of scope.
  CMultiGraphDoc::SetWorkspace(&servicios);
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), "DefaultMG0.cgd");
  EXPECT_TRUE(wks.EstaRegistrada(Marco(doc)));
  std::filesystem::create_directories(App("Documentos/Workspace"));
  const std::string ruta = App("Documentos/Workspace/Prueba.fgw");
  // A refusal ends the save quietly.
  ui_.Answer(IDNO);
  doc->SetModifiedFlag(TRUE);
  // The answer is no, so there is one question, no file dialog, no file, and the chart stays
  // modified.
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ui_.Count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(ruta));
  // Named: the workspace file holds the chart.
  ui_.Answer(IDYES);
  // The second save asks again and then needs a path: the yes is for the question, this one for
  // the file dialog that follows.
  ui_.AnswerFile(ruta);
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_FALSE(doc->IsModified());
  // The workspace takes its name from the file, without folder or extension.
  EXPECT_EQ(wks.GetNombre(), "Prueba");
  IStorage* raiz = nullptr;
  ASSERT_EQ(StgOpenStorage(ruta.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &raiz), S_OK);
  std::vector<std::string> elementos;
  IEnumSTATSTG* e = nullptr;
  ASSERT_EQ(raiz->EnumElements(0, nullptr, 0, &e), S_OK);
  STATSTG st;
  while (e->Next(1, &st, nullptr) == S_OK) elementos.push_back(st.pwcsName);
  e->Release();
  EXPECT_NE(std::find(elementos.begin(), elementos.end(), "Graphics"), elementos.end());
  IStorage* graficos = nullptr;
  ASSERT_EQ(raiz->OpenStorage("Graphics", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &graficos), S_OK);
  IStorage* grafico = nullptr;
  ASSERT_EQ(graficos->OpenStorage("DefaultMG0.cgd", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &grafico), S_OK);
  IStream* s = nullptr;
  // The chart has the same three parts inside the workspace as in a file of its own: "Version",
  // "MGDFile" and "Files".
  EXPECT_EQ(grafico->OpenStream("Version", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
  if (s) s->Release();
  EXPECT_EQ(grafico->OpenStream("MGDFile", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
  if (s) s->Release();
  IStorage* archivos = nullptr;
  EXPECT_EQ(grafico->OpenStorage("Files", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &archivos), S_OK);
  if (archivos) archivos->Release();
  grafico->Release();
  graficos->Release();
  raiz->Release();
  doc->OnCloseDocument();
  EXPECT_FALSE(wks.EstaRegistrada(nullptr));
  CMultiGraphDoc::SetWorkspace(&wks_);
}


TEST_F(GraficoDoc, SaveAsOverAnotherChartFileReplacesItWhole) {
  CMultiGraphDoc* otro = Nuevo();
  const std::string destino = scratch_ / "destino.cgd";
  ASSERT_TRUE(GuardarComo(otro, destino));
  ObjetoTexto objeto;
  tagBLOQUE_OBJETO bloque;
  bloque.pObjeto = &objeto;
  bloque.bNuevoNombre = 1;
  // Puts "OGF1.cgd" into the target file, the leftover that the next chart's Save As must not
  // inherit.
  ASSERT_TRUE(otro->GuardarObjeto(&bloque));
  otro->OnCloseDocument();
  CMultiGraphDoc* doc = Nuevo();
  Motor(doc, 0)->comando = "11=nuevo;";
  ASSERT_TRUE(GuardarComo(doc, destino));
  IStorage* stg = nullptr;
  ASSERT_EQ(StgOpenStorage(destino.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
  IStorage* archivos = nullptr;
  ASSERT_EQ(stg->OpenStorage("Files", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &archivos), S_OK);
  IStream* s = nullptr;
  // "Files" opens but the old chart's object is gone, so the target was rebuilt and not just
  // written over stream by stream.
  EXPECT_EQ(archivos->OpenStream("OGF1.cgd", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), STG_E_FILENOTFOUND);
  archivos->Release();
  // Let go of the file here, since the chart needs it again to store an object.
  stg->Release();
  EXPECT_NE(LeerStream(destino, "MGDFile").find("11=nuevo;"), std::string::npos);
  // Saved again under its own name, its object streams stay.
  ASSERT_TRUE(doc->GuardarObjeto(&bloque));
  doc->SetModifiedFlag(TRUE);
  ASSERT_TRUE(doc->DoFileSave());
  ASSERT_EQ(StgOpenStorage(destino.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
  ASSERT_EQ(stg->OpenStorage("Files", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &archivos), S_OK);
  // The block still asks for a new name, so the stream is looked up by the name written back into
  // it. Saving under its own name must not rebuild the file the way Save As does, or this object
  // would be lost.
  EXPECT_EQ(archivos->OpenStream(bloque.strNombre.GetString(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
  if (s) s->Release();
  archivos->Release();
  stg->Release();
}

// Save As into another file takes the chart's object streams along, from a chart file of its own
// and from the workspace file; the old home keeps its own.
TEST_F(GraficoDoc, SaveAsTakesTheObjectStreamsAlongFromEitherHome) {
  for (const bool enWorkspace : {false, true}) {
    SCOPED_TRACE(enWorkspace ? "workspace chart" : "chart file");
    CMultiGraphDoc* doc = Nuevo();
    const std::string origen = scratch_ / "origen.cgd";
    if (enWorkspace) {
      doc->SetModifiedFlag(TRUE);
      ASSERT_TRUE(doc->DoFileSave());
    } else {
      ASSERT_TRUE(GuardarComo(doc, origen));
    }
    // Both passes expect "OGF1.cgd", so stream numbers start again for each chart.
    ASSERT_EQ(GuardarTextoObjeto(*doc, "datos del objeto"), "OGF1.cgd");
    // Kept now because Save As replaces the path name, and the old home has to be found by its
    // earlier name.
    const CString nombreEnWorkspace = doc->GetPathName();
    const std::string destino = scratch_ / (enWorkspace ? "desde_workspace.cgd" : "copia.cgd");
    ASSERT_TRUE(GuardarComo(doc, destino));
    EXPECT_TRUE(ui_.Texts().empty());
    EXPECT_EQ(doc->GetPathName(), CString(destino.c_str()));
    // The new file holds the stream, and the chart reads its object from there.
    EXPECT_TRUE(TieneObjeto(destino, "OGF1.cgd"));
    // Reading through the document shows that it now works on the new file, not only that the
    // stream was copied.
    EXPECT_EQ(LeerTextoObjeto(*doc, "OGF1.cgd"), "datos del objeto");
    // The old home still has its own.
    if (enWorkspace) {
      ASSERT_TRUE(wks_.AbrirStorage(FALSE, FALSE));
      IStorage* grafico = nullptr;
      ASSERT_EQ(wks_.graficos->OpenStorage(nombreEnWorkspace.GetString(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                           nullptr, 0, &grafico), S_OK);
      EXPECT_TRUE(TieneObjeto(grafico, "OGF1.cgd"));
      grafico->Release();
      // Closes what the test opened, so the next use of the workspace finds its file free.
      wks_.Cerrar();
    } else {
      EXPECT_TRUE(TieneObjeto(origen, "OGF1.cgd"));
    }
    doc->OnCloseDocument();
  }
}

}  // namespace
}  // namespace graficotest
