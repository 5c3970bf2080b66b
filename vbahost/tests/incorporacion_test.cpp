// The batch incorporation pass by pass, with the real project manager over the headless editor:
// one file opened and built per idle pass, what it opened closed by the next pass, the status text
// kept and put back, the failures listed once the queue is empty, the sweep and the renewal the
// editor asks for, and the two commands that fill the queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fsys.h"
#include "testsupport/indicator_class.h"
#include "vbahost/incorporacion.h"
#include "vbahost/tests/proyectos_prueba.h"

namespace {

// Drives the batch by hand: a test fills the queue, directly or through one of the two commands,
// and calls ProcesarIncorporacion once for each idle pass it wants. After a pass it looks at the
// open projects, the queue, the status texts, the messages and the catalog. A batch of n files
// needs n + 1 passes, because the last one closes what the previous pass opened and ends the
// batch. The fixture builds on ProyectosVbaTest, which supplies the manager, the catalog and the
// scripted dialog.
class IncorporacionTest : public orv::test::ProyectosVbaTest {
protected:
  void SetUp() override {
    ProyectosVbaTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    servicios_.SetTextoEstado("Listo");
    // "Listo" stays as the text a batch has to put back, while the record starts empty and holds
    // just what the test itself causes.
    servicios_.textosEstado.clear();
  }
  // Writes an indicator project file that builds and returns its path. Tests look the result up in
  // the catalog by the name in capitals: "Uno" gives "UNO".
  std::string Indicador(const char* nombre) {
    return ArchivoProyecto(std::string("Documentos/Vba/Indicadores/") + nombre + ".vba", nombre, kTipoIndicador);
  }
  // Goes straight to the queue, past the dialog and the catalog check of the commands.
  void Encolar(const std::vector<std::string>& rutas) {
    for (const std::string& r : rutas) inc_.GetCola().Add(CString(r.c_str()));
  }
  // Names of the projects the manager holds, in its order; empty when all are closed.
  std::vector<std::string> Abiertos() {
    std::vector<std::string> r;
    for (int i = 0; i < adm_->GetCount(); ++i) r.push_back(adm_->GetItem(i)->GetProyecto()->Name());
    return r;
  }

  CIncorporacionVba inc_;
};

TEST_F(IncorporacionTest, ThreeQueuedFilesTakeThreePassesAndOneMoreEndsTheBatch) {
  const std::string a = Indicador("Uno"), b = Indicador("Dos"), c = Indicador("Tres");
  Encolar({a, b, c});

  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_TRUE(inc_.EnCurso());
  // This flag is global, not part of inc_: it is off while a batch runs and must come back on at
  // its end.
  EXPECT_EQ(bMostrarErroresCompilacion, 0);
  EXPECT_EQ(Abiertos(), std::vector<std::string>{"Uno"});
  // The build pass leaves its project open and marks it; the next pass does the closing.
  EXPECT_EQ(adm_->GetItem(0)->GetCerrarEnIdle(), 1);
  EXPECT_EQ(inc_.GetCola().GetSize(), 2);
  // Two texts per building pass: the progress, then the earlier text again. The total of 3 counts
  // the whole batch, not the two files still queued.
  EXPECT_EQ(servicios_.textosEstado, (std::vector<std::string>{"Compilando \"" + a + "\"... (1/3)", "Listo"}));

  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_EQ(Abiertos(), std::vector<std::string>{"Dos"}) << "the pass after a build closes what it opened";
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_EQ(Abiertos(), std::vector<std::string>{"Tres"});
  EXPECT_TRUE(inc_.EnCurso());
  // An empty queue does not end the batch: "Tres" is still open and needs one more pass.
  EXPECT_EQ(inc_.GetCola().GetSize(), 0);

  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_FALSE(inc_.EnCurso());
  EXPECT_EQ(bMostrarErroresCompilacion, 1);
  EXPECT_TRUE(Abiertos().empty());
  // The projects have to leave the editor as well as the manager.
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 0);
  EXPECT_EQ(ui_.Count(), 0u) << "no failure, no message";
  EXPECT_EQ(servicios_.textoEstado, "Listo");
  // With two texts per pass, the third pass writes entries 4 and 5, and entry 4 is its progress
  // text.
  EXPECT_EQ(servicios_.textosEstado.at(4), "Compilando \"" + c + "\"... (3/3)");
  for (const char* codigo : {"UNO", "DOS", "TRES"}) EXPECT_NE(catalogo_.GetItemFromCodigo(codigo), nullptr) << codigo;

  // Nothing queued: a pass does nothing more.
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_FALSE(inc_.EnCurso());
  EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(IncorporacionTest, AFailedBuildIsSilentAndListedInTheFinalMessage) {
  const std::string bien = Indicador("Bien");
  // The unclosed parenthesis in the calculateBar code is what makes this build fail.
  const std::string mal = ArchivoProyecto("Documentos/Vba/Indicadores/Mal.vba", "Mal", kTipoIndicador,
                                          orv::test::IndicatorClass({.calculateBar = "\tAPP.SetIndicatorValue (\n"}));
  // The bad file goes first, to show that a failure does not stop the files behind it.
  Encolar({mal, bien});
  for (int pasada = 0; pasada < 2; ++pasada) inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_EQ(ui_.Count(), 0u) << "a failed build shows nothing during the batch";
  ASSERT_EQ(inc_.GetFallidos().GetSize(), 1);
  // This third pass finds the queue empty and shows the collected failures in a single message.
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Los siguientes archivos no se incorporaron correctamente:\n\n" +
                                                  mal + "\n"});
  // Emptied once shown, so these failures are not listed again by a later batch.
  EXPECT_EQ(inc_.GetFallidos().GetSize(), 0);
  EXPECT_EQ(catalogo_.GetItemFromCodigo("MAL"), nullptr);
  EXPECT_NE(catalogo_.GetItemFromCodigo("BIEN"), nullptr);
  // After the batch a failed build is shown again.
  EXPECT_EQ(bMostrarErroresCompilacion, 1);
}

TEST_F(IncorporacionTest, AFileThatCannotBeOpenedIsDroppedWithoutBeingListed) {
  orv::vba::ProjectData protegido = NuevoProyecto("Cerrado", kTipoIndicador);
  // Has to be set before the file is written, since opening reads it from there.
  protegido.protection = 1;
  const std::string rutaProtegido = App("Documentos/Vba/Indicadores/Cerrado.vba");
  orv::vba::WriteProjectFile(rutaProtegido, protegido);
  const std::string falta = App("Documentos/Vba/Indicadores/Falta.vba");
  Encolar({rutaProtegido, falta});
  // Two passes for the files and one to end the batch; a file that does not open still uses up its
  // pass.
  for (int pasada = 0; pasada < 3; ++pasada) inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_FALSE(inc_.EnCurso());
  ASSERT_EQ(ui_.Count(), 2u) << "each file said why, and no final list";
  EXPECT_EQ(ui_.Texts()[0], "Este proyecto está protegido. No puede ser modificado.");
  EXPECT_NE(ui_.Texts()[1].find("Falta.vba"), std::string::npos);
  // Not even "Listo" is written again, as no progress text had replaced it.
  EXPECT_EQ(servicios_.textosEstado, std::vector<std::string>{}) << "nothing was compiled";
}

TEST_F(IncorporacionTest, AProjectOpenBeforeTheBatchStaysOpen) {
  const std::string propio = Indicador("Propio"), otro = Indicador("Otro");
  // Opened outside the batch, so the batch may build this project but must not mark it for
  // closing.
  CProyectoVba* abierto = adm_->Abrir(CString(propio.c_str()), TRUE);
  ASSERT_NE(abierto, nullptr);
  Encolar({propio, otro});
  for (int pasada = 0; pasada < 3; ++pasada) inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_FALSE(inc_.EnCurso());
  EXPECT_EQ(Abiertos(), std::vector<std::string>{"Propio"});
  // The same object as before, which rules out closing the project and opening it again.
  EXPECT_EQ(adm_->GetItem(0), abierto);
  EXPECT_NE(catalogo_.GetItemFromCodigo("PROPIO"), nullptr) << "the item the file gave was built";
  EXPECT_NE(catalogo_.GetItemFromCodigo("OTRO"), nullptr);
}

TEST_F(IncorporacionTest, EveryPassSweepsClosedItemsAndRenewsTheEditorWhenAsked) {
  int renovaciones = 0;
  inc_.SetRenovacion([&] { ++renovaciones; });
  CProyectoVba* uno = adm_->Abrir(CString(Indicador("Uno").c_str()), FALSE);
  ASSERT_NE(uno, nullptr);
  // Nothing queued, asked for or marked closed: the pass must leave the open project alone.
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_EQ(renovaciones, 0);
  EXPECT_EQ(adm_->GetCount(), 1);

  inc_.PedirRenovacion();
  // Marking does not remove the item; the next pass does, and uno must not be used after that.
  uno->MarcarCerrado();  // the editor removed its project
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_EQ(renovaciones, 1);
  // The pass takes the request back, so the following one does not renew again.
  EXPECT_FALSE(inc_.GetRenovacionPedida());
  EXPECT_EQ(adm_->GetCount(), 0);
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_EQ(renovaciones, 1);
  EXPECT_FALSE(inc_.EnCurso());

  // Without user code nothing happens at all.
  inc_.PedirRenovacion();
  // With no manager the pass stops before the renewal, although one has been asked for.
  inc_.ProcesarIncorporacion(nullptr);
  EXPECT_EQ(renovaciones, 1);
}

TEST_F(IncorporacionTest, IncorporarTodosQueuesWhatTheUserLeftCheckedAmongAllFiles) {
  const std::string a = Indicador("Uno"), b = Indicador("Dos");
  AnadirItemUsuario("DOS", "Dos.vba", ITEM_TIPO_INDICADOR);
  std::vector<std::string> ofrecidos;
  // The list holds the positions the user unchecks: of two files offered, {0} leaves ofrecidos[1]
  // to be queued.
  ElegirEnDialogo(&ofrecidos, {0});
  inc_.IncorporarTodosProyectos(adm_.get());
  EXPECT_EQ(ofrecidos.size(), 2u) << "those in the catalog are offered too";
  ASSERT_EQ(inc_.GetCola().GetSize(), 1);
  EXPECT_EQ(std::string(inc_.GetCola()[0].View()), ofrecidos[1]);
  // Nothing chosen: nothing queued.
  inc_.GetCola().RemoveAll();
  ElegirEnDialogo(nullptr, {0, 1});
  inc_.IncorporarTodosProyectos(adm_.get());
  EXPECT_EQ(inc_.GetCola().GetSize(), 0);
}

TEST_F(IncorporacionTest, IncorporarNuevosQueuesWhatTheCatalogLacksAndExtendsARunningBatch) {
  const std::string a = Indicador("Uno"), b = Indicador("Dos");
  AnadirItemUsuario("DOS", "Dos.vba", ITEM_TIPO_INDICADOR);
  std::vector<std::string> ofrecidos;
  // Without a list of positions everything offered stays checked.
  ElegirEnDialogo(&ofrecidos);
  inc_.IncorporarNuevosProyectos(adm_.get());
  EXPECT_EQ(ofrecidos, std::vector<std::string>{a});
  ASSERT_EQ(inc_.GetCola().GetSize(), 1);
  // Builds Uno, which puts it in the catalog, and leaves the batch running with an empty queue.
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_TRUE(inc_.EnCurso());

  // While the batch runs another command adds to it.
  const std::string c = Indicador("Tres");
  ElegirEnDialogo();
  inc_.IncorporarNuevosProyectos(adm_.get());
  ASSERT_EQ(inc_.GetCola().GetSize(), 1) << "Uno is in the catalog now";
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_TRUE(inc_.EnCurso());
  // The first pass wrote entries 0 and 1, so 2 is the next progress text. It reads 2/2 because the
  // total grew from one to two; a fresh batch would have started again at 1/1.
  EXPECT_EQ(servicios_.textosEstado.at(2), "Compilando \"" + c + "\"... (2/2)");
  inc_.ProcesarIncorporacion(adm_.get());
  EXPECT_FALSE(inc_.EnCurso());
  EXPECT_NE(catalogo_.GetItemFromCodigo("TRES"), nullptr);
}

}  // namespace
