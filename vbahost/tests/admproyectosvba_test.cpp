// The project manager over the headless editor: opening files (one item per file, protected and
// damaged files refused), finding, activating and removing items, the listings for a batch
// compilation, the registration of the compiled libraries found beside the projects and the
// debug start-up option of the project files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fsys.h"
#include "testsupport/scratch_folder.h"
#include "vbahost/depuracion.h"
#include "vbahost/tests/proyectos_prueba.h"

namespace {

using orv::test::ProyectosVbaTest;

// The manager, the editor services and the recorded dialogs come from the base fixture; this one
// only adds reading a file back, to compare its bytes.
class AdmProyectosVbaTest : public ProyectosVbaTest {
protected:
  std::string Leer(const std::string& ruta) { return orv::test::ReadFile(ruta); }
};

TEST_F(AdmProyectosVbaTest, OpeningAFileTwiceGivesTheItemAlreadyOpen) {
  const std::string ruta = ArchivoProyecto("Documentos/Vba/Indicadores/MiMedia.vba", "MiMedia", kTipoIndicador);
  // The editor is shown first, otherwise the check that opening hides it would pass without
  // proving anything.
  servicios_.vbe.SetVisible(true);
  CProyectoVba* a = adm_->Abrir(CString(ruta.c_str()), FALSE);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(servicios_.vbe.Visible()) << "opening hides the editor";
  EXPECT_TRUE(servicios_.segundaPresentacion);
  EXPECT_EQ(a->GetProgID(), "MiMedia.thisIndicator");
  EXPECT_NE(a->GetModuloConstantes(), nullptr) << "every open rebuilds the constants module";

  // The same file by another spelling of its path.
  std::string otra = ruta;
  // The second spelling differs in both separators and case, so the match cannot be a plain string
  // comparison. The lambda takes unsigned char because toupper is undefined for negative char
  // values.
  std::replace(otra.begin(), otra.end(), '/', '\\');
  std::transform(otra.begin(), otra.end(), otra.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  CProyectoVba* b = adm_->Abrir(CString(otra.c_str()), TRUE);
  EXPECT_EQ(b, a);
  EXPECT_EQ(adm_->GetCount(), 1);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 1);
  // One entry only: the first call passed FALSE and showed no code, the second passed TRUE and
  // did, although the item was already open.
  EXPECT_EQ(servicios_.codigoMostrado, std::vector<std::string>{"thisIndicator"});
  EXPECT_EQ(adm_->BuscarPorArchivo(CString(ruta.c_str())), a);
  EXPECT_EQ(adm_->BuscarPorNombre("MIMEDIA"), a);
  EXPECT_EQ(adm_->GetActivo(), a);
}

// The two refusals differ in their message: a fixed text for a protected project, and for a
// damaged file a text of which only the file name is checked. Neither may leave an item in the
// manager or a project in the editor.
TEST_F(AdmProyectosVbaTest, AProtectedOrDamagedFileIsRefusedAndLeftAsItIs) {
  orv::vba::ProjectData protegido = NuevoProyecto("Cerrado", kTipoIndicador);
  protegido.protection = 1;
  const std::string rutaProtegido = App("Documentos/Vba/Indicadores/Cerrado.vba");
  orv::vba::WriteProjectFile(rutaProtegido, protegido);
  const std::string rutaDanado = App("Documentos/Vba/Indicadores/Roto.vba");
  ASSERT_TRUE(orv::AtomicWriteFile(rutaDanado, "esto no es un proyecto"));

  EXPECT_EQ(adm_->Abrir(CString(rutaProtegido.c_str()), FALSE), nullptr);
  EXPECT_EQ(ui_.LastText(), "Este proyecto está protegido. No puede ser modificado.");
  EXPECT_EQ(adm_->Abrir(CString(rutaDanado.c_str()), FALSE), nullptr);
  EXPECT_NE(ui_.LastText().find("Roto.vba"), std::string::npos) << ui_.LastText();
  EXPECT_EQ(adm_->GetCount(), 0);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 0);
  EXPECT_EQ(Leer(rutaDanado), "esto no es un proyecto");
  // A path with no file behind it also gives null.
  EXPECT_EQ(adm_->Abrir(CString(App("Documentos/Vba/Indicadores/NoEsta.vba").c_str()), FALSE), nullptr);
}

TEST_F(AdmProyectosVbaTest, RemovingAnItemTakesItsProjectOutOfTheEditorOnlyWhenAsked) {
  const std::string a = ArchivoProyecto("Documentos/Vba/Indicadores/Uno.vba", "Uno", kTipoIndicador);
  const std::string b = ArchivoProyecto("Documentos/Vba/Sistemas/Dos.vba", "Dos", kTipoSistema);
  CProyectoVba* uno = adm_->Abrir(CString(a.c_str()), FALSE);
  CProyectoVba* dos = adm_->Abrir(CString(b.c_str()), FALSE);
  ASSERT_NE(uno, nullptr);
  ASSERT_NE(dos, nullptr);

  // An item the manager does not hold and a null pointer both have to be ignored, even with TRUE,
  // so both counts stay at 2.
  CProyectoVba ajeno;
  adm_->Eliminar(&ajeno, TRUE);
  adm_->Eliminar(nullptr, TRUE);
  EXPECT_EQ(adm_->GetCount(), 2);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 2);

  // The project pointer is taken while the item still exists, because uno is not used again after
  // Eliminar. With FALSE the project outlives its item, and EliminarDelVbe then removes it from
  // the editor by this pointer.
  orv::vba::VBProject* proyectoUno = uno->GetProyecto();
  adm_->Eliminar(uno, FALSE);
  EXPECT_EQ(adm_->GetCount(), 1);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 2) << "the project stays in the editor";
  adm_->EliminarDelVbe(proyectoUno);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 1);

  // Closing by name ignores case ("dos" finds "Dos") and takes out both the item and its project.
  adm_->CerrarPorNombre("dos");
  EXPECT_EQ(adm_->GetCount(), 0);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 0);
}

TEST_F(AdmProyectosVbaTest, ActivatingWithoutShowingHidesTheEditor) {
  const std::string a = ArchivoProyecto("Documentos/Vba/Indicadores/Uno.vba", "Uno", kTipoIndicador);
  const std::string b = ArchivoProyecto("Documentos/Vba/Estudios/Dos.vba", "Dos", kTipoEstudio);
  CProyectoVba* uno = adm_->Abrir(CString(a.c_str()), FALSE);
  CProyectoVba* dos = adm_->Abrir(CString(b.c_str()), FALSE);
  ASSERT_NE(uno, nullptr);
  ASSERT_NE(dos, nullptr);
  EXPECT_EQ(adm_->GetActivo(), dos);
  // Shown only after both files are open, since opening hides the editor and would spoil the check
  // below.
  servicios_.vbe.SetVisible(true);
  adm_->ActivarPorNombre("UNO", FALSE);
  EXPECT_EQ(adm_->GetActivo(), uno);
  EXPECT_FALSE(servicios_.vbe.Visible());
  adm_->Activar(dos, TRUE);
  EXPECT_EQ(adm_->GetActivo(), dos);
  // The single entry comes from Activar with TRUE; had ActivarPorNombre with FALSE shown its code,
  // there would be an entry for uno before it.
  EXPECT_EQ(servicios_.codigoMostrado, std::vector<std::string>{"thisStudy"});
}

TEST_F(AdmProyectosVbaTest, TheSweepRemovesItemsClosedInTheEditorOrMarkedToClose) {
  const std::string a = ArchivoProyecto("Documentos/Vba/Indicadores/Uno.vba", "Uno", kTipoIndicador);
  const std::string b = ArchivoProyecto("Documentos/Vba/Indicadores/Dos.vba", "Dos", kTipoIndicador);
  const std::string c = ArchivoProyecto("Documentos/Vba/Indicadores/Tres.vba", "Tres", kTipoIndicador);
  CProyectoVba* uno = adm_->Abrir(CString(a.c_str()), FALSE);
  CProyectoVba* dos = adm_->Abrir(CString(b.c_str()), FALSE);
  CProyectoVba* tres = adm_->Abrir(CString(c.c_str()), FALSE);
  ASSERT_TRUE(uno && dos && tres);
  // Two separate reasons for removal, one on each item; the third item has neither and has to
  // survive the sweep.
  uno->MarcarCerrado();
  dos->SetCerrarEnIdle(1);
  adm_->BarrerCerrados();
  // This is an ASSERT because GetItem(0) on the next line needs an item to be there.
  ASSERT_EQ(adm_->GetCount(), 1);
  EXPECT_EQ(adm_->GetItem(0), tres);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 1);
}

// ---- Listings for a batch ---------------------------------------------------------------------

TEST_F(AdmProyectosVbaTest, ListarProyectosOffersTheKindFoldersInTheirOrderWithoutTableMacros) {
  const std::string sis = ArchivoProyecto("Documentos/Vba/Sistemas/S.vba", "S", kTipoSistema);
  const std::string est = ArchivoProyecto("Documentos/Vba/Estudios/E.vba", "E", kTipoEstudio);
  const std::string ind = ArchivoProyecto("Documentos/Vba/Indicadores/I.vba", "I", kTipoIndicador);
  const std::string sub = ArchivoProyecto("Documentos/Vba/Indicadores/Viejos/V.vba", "V", kTipoIndicador);
  const std::string exp = ArchivoProyecto("Documentos/Vba/Exploradores/X.vba", "X", kTipoIndicador);
  ArchivoProyecto("Documentos/Vba/Tablas/T.vba", "T", kTipoTabla);
  // This one is an indicator project, yet it is expected to be missing from the offer too: a
  // folder named Tablas is left out below another kind's folder as well.
  ArchivoProyecto("Documentos/Vba/Indicadores/Tablas/U.vba", "U", kTipoIndicador);
  ASSERT_TRUE(orv::AtomicWriteFile(App("Documentos/Vba/Indicadores/Nota.txt"), "texto"));

  std::vector<std::string> ofrecidos;
  // The 1 is the position of the entry left unchosen: of the five offered, sub at index 1 drops
  // out, which leaves four and moves exp to index 1.
  ElegirEnDialogo(&ofrecidos, {1});
  CStringArray lista;
  // An entry from before the call has to disappear; if it were kept, the list would hold five
  // entries.
  lista.Add("lo que había");
  adm_->ListarProyectos(&lista);
  // The files were created in another order, so this sequence comes from the listing: indicators
  // with their subfolder, then explorers, systems and studies.
  EXPECT_EQ(ofrecidos, (std::vector<std::string>{ind, sub, exp, sis, est}));
  ASSERT_EQ(lista.GetSize(), 4);
  EXPECT_EQ(lista[0].Str(), ind);
  EXPECT_EQ(lista[1].Str(), exp);
  EXPECT_EQ(lista[3].Str(), est);

  // Cancelled: nothing.
  ui_.OnDialog([](CDialog& d) { orv::input::Click(d.GetDlgItem(IDCANCEL)->GetSafeHwnd()); });
  adm_->ListarProyectos(&lista);
  EXPECT_EQ(lista.GetSize(), 0);
}

TEST_F(AdmProyectosVbaTest, ListarNoRegistradosComparesTheProjectsCodesWithTheCatalog) {
  // Two project files of one name in two folders, with libraries of different names.
  orv::vba::ProjectData a = NuevoProyecto("MediaA", kTipoIndicador);
  orv::vba::ProjectData b = NuevoProyecto("MediaB", kTipoEstudio);
  const std::string rutaA = App("Documentos/Vba/Indicadores/Media.vba");
  const std::string rutaB = App("Documentos/Vba/Estudios/Media.vba");
  orv::vba::WriteProjectFile(rutaA, a);
  orv::vba::WriteProjectFile(rutaB, b);
  const std::string mimedia = ArchivoProyecto("Documentos/Vba/Indicadores/MiMedia.vba", "MiMedia", kTipoIndicador);
  ArchivoProyecto("Documentos/Vba/Tablas/T.vba", "T", kTipoTabla);

  std::vector<std::string> ofrecidos;
  ElegirEnDialogo(&ofrecidos);
  CStringArray lista;
  adm_->ListarNoRegistrados(&lista);
  // The order differs from that of ListarProyectos: here the file under Estudios comes before
  // those under Indicadores. The table project is left out again.
  EXPECT_EQ(ofrecidos, (std::vector<std::string>{rutaB, rutaA, mimedia}));

  // MEDIAA is in the catalog (under the file name both files share): only its file leaves the list.
  AnadirItemUsuario("MEDIAA", "Media.vba", ITEM_TIPO_INDICADOR);
  // The catalog entry carries the file name of MiMedia but another code, so that project still
  // counts as unregistered. Matching by file name would drop it, and would drop both Media.vba
  // files too.
  AnadirItemUsuario("OTRO", "MiMedia.vba", ITEM_TIPO_INDICADOR);
  ofrecidos.clear();
  ElegirEnDialogo(&ofrecidos);
  adm_->ListarNoRegistrados(&lista);
  EXPECT_EQ(ofrecidos, (std::vector<std::string>{rutaB, mimedia}));
  ASSERT_EQ(lista.GetSize(), 2);
  EXPECT_EQ(lista[0].Str(), rutaB);
}

// ---- Registration of the libraries -----------------------------------------------------------

TEST_F(AdmProyectosVbaTest, RegistrarDllsRegistersOnlyLibrariesOfOurFormatAndRestoresTheStatusText) {
  // A library made by a build, then taken out of the registry.
  const std::string ruta = ArchivoProyecto("Documentos/Vba/Indicadores/MiMedia.vba", "MiMedia", kTipoIndicador);
  orv::vba::Vbe& vbe = servicios_.vbe;
  orv::vba::VBProject& p = vbe.VBProjects().Open(ruta);
  const std::string biblioteca = App("Documentos/Vba/Indicadores/MIMEDIA.DLL");
  // Building also registers the library, so it has to be unregistered again after the project
  // leaves the editor. The assertion below confirms it; without that, the lookup at the end could
  // succeed on the registration made by the build.
  p.SetBuildFileName(biblioteca);
  p.MakeCompiledFile();
  vbe.VBProjects().Remove(p);
  orv::vba::UnregisterCompiledFile(biblioteca);
  ASSERT_FALSE(orv::vba::LookUpProgId("MiMedia.thisIndicator"));
  // Anything else named like a library is left alone, whatever it holds.
  const std::string falso = App("Documentos/Vba/Sistemas/Falso.dll");
  // The literal is split because E is a hexadecimal digit: written as one piece, the escape would
  // take it in as part of the number.
  ASSERT_TRUE(orv::AtomicWriteFile(falso, "\x7f" "ELF no es nuestra"));
  const std::string truncado = App("Documentos/Vba/Estudios/Corto.DLL");
  // The length is given because the text contains zero bytes: 8 letters and 4 more bytes make 12,
  // while construction from the pointer alone would stop after 9.
  ASSERT_TRUE(orv::AtomicWriteFile(truncado, std::string("ORVVBLIB\x01\0\0\0", 12)));
  // A project file registered as a library would be served in debug form: never taken.
  const std::string comoVba = App("Documentos/Vba/Indicadores/Proyecto.dll");
  ASSERT_TRUE(orv::CopyFile(ruta, comoVba, false));

  servicios_.SetTextoEstado("Listo");
  // The history is cleared after the initial text is set, so it holds only what RegistrarDlls
  // writes.
  servicios_.textosEstado.clear();
  adm_->RegistrarDlls();
  EXPECT_EQ(servicios_.textoEstado, "Listo");
  // Refused files are announced like the accepted one, and the last entry is the earlier text
  // being put back.
  EXPECT_EQ(servicios_.textosEstado,
            (std::vector<std::string>{"Verificando \"Falso.dll\"...", "Verificando \"MIMEDIA.DLL\"...",
                                      "Verificando \"Proyecto.dll\"...", "Verificando \"Corto.DLL\"...", "Listo"}));
  const auto reg = orv::vba::LookUpProgId("MiMedia.thisIndicator");
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->serverPath, biblioteca);
  EXPECT_EQ(adm_->RegistrarDll(falso.c_str()), 0);
  EXPECT_EQ(adm_->RegistrarDll(comoVba.c_str()), 0);
  // Registering a library that is already registered succeeds again.
  EXPECT_EQ(adm_->RegistrarDll(biblioteca.c_str()), 1);
  EXPECT_EQ(ui_.Count(), 0u) << "nothing to tell";
}

TEST_F(AdmProyectosVbaTest, FijarOpcionDepuracionWritesOnlyTheFilesThatAskForAnotherOption) {
  orv::vba::ProjectData depurando = NuevoProyecto("Depurando", kTipoIndicador);
  // This is the only file whose option differs from the 0 expected afterwards, and it lies in a
  // subfolder, so the pass has to descend to reach it.
  depurando.debugStartupOption = 1;
  const std::string rutaDepurando = App("Documentos/Vba/Indicadores/Sub/Depurando.vba");
  orv::CreateDirectoryTree(orv::FolderPart(rutaDepurando));
  orv::vba::WriteProjectFile(rutaDepurando, depurando);
  const std::string normal = ArchivoProyecto("Documentos/Vba/Sistemas/Normal.vba", "Normal", kTipoSistema);
  const std::string roto = App("Documentos/Vba/Estudios/Roto.vba");
  ASSERT_TRUE(orv::AtomicWriteFile(roto, "dañado"));
  const std::string antesNormal = Leer(normal);
  // The bytes alone would not reveal a rewrite with the same content, so the write time is
  // compared as well.
  const auto horaNormal = orv::LastWriteTime(normal);

  adm_->FijarOpcionDepuracion();
  EXPECT_EQ(orv::vba::ReadProjectFile(rutaDepurando).debugStartupOption, 0);
  // The name is read back to show that changing the option kept the rest of the project readable.
  EXPECT_EQ(orv::vba::ReadProjectFile(rutaDepurando).name, "Depurando");
  EXPECT_EQ(Leer(normal), antesNormal);
  EXPECT_EQ(orv::LastWriteTime(normal), horaNormal);
  // A file that cannot be read as a project is passed over, neither repaired nor replaced.
  EXPECT_EQ(Leer(roto), "dañado");
}

}  // namespace

namespace {

TEST_F(AdmProyectosVbaTest, WithoutProjectFoldersEveryListingIsEmptyAndNothingFails) {
  // The whole tree goes, so each operation meets missing folders and not just empty ones.
  std::filesystem::remove_all(App("Documentos"));
  servicios_.SetTextoEstado("Listo");
  adm_->RegistrarDlls();
  adm_->FijarOpcionDepuracion();
  EXPECT_EQ(servicios_.textoEstado, "Listo");
  std::vector<std::string> ofrecidos;
  ElegirEnDialogo(&ofrecidos);
  CStringArray lista;
  adm_->ListarNoRegistrados(&lista);
  EXPECT_TRUE(ofrecidos.empty());
  EXPECT_EQ(lista.GetSize(), 0);
  // With nothing to list the dialog is still shown, once and with a total of 0. Dialogs and
  // messages are counted apart, which is why Count can be 0 below.
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].caption, "Total de archivos: 0");
  EXPECT_EQ(ui_.Count(), 0u);
}

}  // namespace
