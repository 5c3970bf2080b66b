// The project item over the headless editor: creating projects of every kind (their designer,
// constants module, library name, ProgID and code, and that they build), names the editor
// refuses, the snapshot of an opened project and the corrections of its library name, saving
// with absolute paths only, and an item whose project left the editor.
#include "vbahost/proyectovba.h"

#include "vba/vbe.h"
#include "vbahost/tests/servicios_prueba.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using orv::vba::ComponentType;
using orv::vba::VBProject;

class ProyectoVbaTest : public orv::test::ServiciosVbaTest {
protected:
  // A project the editor holds without the program's help: a name, the kind's designer, a library.
  VBProject& ProyectoDelEditor(const char* nombre, int indiceDisenador, const std::string& biblioteca) {
    // The project belongs to the editor's collection and the caller gets a reference, so a test
    // that wants it gone removes it there. The library name is set as given, with no correction:
    // that is left to the item built on the project.
    VBProject& p = servicios_.vbe.VBProjects().Add();
    p.SetName(nombre);
    p.VBComponents().AddMTDesigner(indiceDisenador);
    p.SetBuildFileName(biblioteca);
    return p;
  }
};

TEST(ProyectoVbaTipos, TheKindTableNamesFoldersDesignersLibrariesAndCatalogTypes) {
  struct Caso {
    int tipo;
    const char* carpeta;
    const char* disenador;
    const char* biblioteca;
    const char* clase;
    const char* interfaz;
    int indice;
    int tipoCatalogo;
  };
  // An index of 0 and a catalog type of -1 mean that the kind has none. Designer indices count
  // from 1 and are the values AddMTDesigner takes. The objects kind has a library, yet no folder
  // or designer.
  const Caso casos[] = {
      {kTipoSistema, "Sistemas/", "thisSystem", "SysUserLib", "SysUserApp", "System", 1, 2},
      {kTipoIndicador, "Indicadores/", "thisIndicator", "OscUserLib", "OscUserApp", "Indicator", 2, 0},
      {kTipoEstudio, "Estudios/", "thisStudy", "DrwUserLib", "DrwUserApp", "Study", 3, 1},
      {kTipoTabla, "Tablas/", "thisTable", "TabUserLib", "TabUserApp", "Table", 4, 5},
      {kTipoObjetos, "", "", "ObjUserLib", "", "", 0, -1},
      {kTipoProyectoNinguno, "", "", "", "", "", 0, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    // The functions return C strings, so the comparison must be by content; EXPECT_EQ would
    // compare the pointers.
    EXPECT_STREQ(CarpetaTipoProyecto(c.tipo), c.carpeta);
    EXPECT_STREQ(DisenadorTipoProyecto(c.tipo), c.disenador);
    EXPECT_STREQ(BibliotecaTipoProyecto(c.tipo), c.biblioteca);
    EXPECT_STREQ(ClaseTipoProyecto(c.tipo), c.clase);
    EXPECT_STREQ(InterfazTipoProyecto(c.tipo), c.interfaz);
    EXPECT_EQ(IndiceDisenadorTipoProyecto(c.tipo), c.indice);
    EXPECT_EQ(TipoCatalogoProyecto(c.tipo), c.tipoCatalogo);
  }
}

TEST_F(ProyectoVbaTest, KindFoldersLieUnderTheApplicationDirectoryAsSpelledOnDisk) {
  EXPECT_EQ(GetCarpetaTipo(kTipoIndicador), App("Documentos/Vba/Indicadores/"));
  EXPECT_EQ(GetCarpetaTipo(kTipoTabla), App("Documentos/Vba/Tablas/"));
  EXPECT_EQ(GetCarpetaTipo(kTipoObjetos), "");
  EXPECT_EQ(GetCarpetaTipo(kTipoProyectoNinguno), "");
  // A change of case alone: the folder is still found, and the path returned takes the name from
  // the disk, not from the table, because on a case-sensitive file system the table's spelling
  // would no longer open it.
  std::filesystem::rename(App("Documentos/Vba/Estudios"), App("Documentos/Vba/ESTUDIOS"));
  EXPECT_EQ(GetCarpetaTipo(kTipoEstudio), App("Documentos/Vba/ESTUDIOS/"));
}

TEST_F(ProyectoVbaTest, ANewIndicatorHasItsDesignerConstantsLibraryProgIdAndCode) {
  CProyectoVba item;
  // The project is created in the editor and the item points to it, so the test looks at the same
  // project from both sides.
  ASSERT_EQ(item.Crear("", "MiMedia", kTipoIndicador, FALSE), 1);
  orv::vba::VBProjects& proyectos = servicios_.vbe.VBProjects();
  ASSERT_EQ(proyectos.Count(), 1);
  VBProject& p = proyectos.Item(1);
  EXPECT_EQ(item.GetProyecto(), &p);
  EXPECT_EQ(p.Name(), "MiMedia");
  ASSERT_EQ(p.VBComponents().Count(), 2);
  ASSERT_NE(item.GetDisenador(), nullptr);
  EXPECT_EQ(item.GetDisenador()->Name(), "thisIndicator");
  EXPECT_EQ(item.GetDisenador()->Type(), ComponentType::Designer);
  ASSERT_NE(item.GetModuloConstantes(), nullptr);
  EXPECT_EQ(item.GetModuloConstantes()->Name(), "UserConstants");
  EXPECT_EQ(item.GetModuloConstantes()->Type(), ComponentType::ClassModule);
  // A single reference, the library of the kind. An opened project is recognised by it later.
  ASSERT_EQ(p.References().Count(), 1);
  EXPECT_EQ(p.References().Item(1).Name(), "OscUserLib");

  // The library's folder is the kind folder as it exists; the file name is upper case.
  const std::string biblioteca = App("Documentos/Vba/Indicadores/MIMEDIA.DLL");
  // The corrected library path is checked in the project and in the item's snapshot, since the two
  // could drift apart.
  EXPECT_EQ(p.BuildFileName(), biblioteca);
  EXPECT_EQ(item.GetInfo()->strBuildFileName, biblioteca);
  // The ProgID joins the project's name and the designer's with a dot, keeping their case, while
  // the code is the project's name in upper case.
  EXPECT_EQ(item.GetProgID(), "MiMedia.thisIndicator");
  EXPECT_EQ(item.GetCodigo(), "MIMEDIA");
  EXPECT_EQ(item.GetTipo(), kTipoIndicador);
  EXPECT_EQ(item.GetInfo()->strName, "MiMedia");
  EXPECT_EQ(item.GetInfo()->strFileName, "");  // never saved, created with no path
  EXPECT_EQ(item.GetInfo()->nSaved, 0);
  EXPECT_EQ(item.GetSeccionesCambiadas(), 1);  // its sections were stored
  EXPECT_EQ(item.GetAbierto(), 1);
  EXPECT_EQ(item.GetCerrarEnIdle(), 0);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ProyectoVbaTest, ProjectsOfEveryKindBuildWithTheCatalogsUserItemsInTheirConstants) {
  // One user item of each kind that has an enumeration, so the constants module that gets compiled
  // holds three enumerations and not just the option lines.
  AnadirItemUsuario("MISISTEMA", "MiSistema.vba", ITEM_TIPO_SISTEMA);
  AnadirItemUsuario("OTRAMEDIA", "OtraMedia.vba", ITEM_TIPO_INDICADOR);
  AnadirItemUsuario("MIESTUDIO", "MiEstudio.vba", ITEM_TIPO_PAINTBAR);
  struct Caso {
    int tipo;
    int visual;
    const char* nombre;
    const char* biblioteca;
  };
  // Each name gives a library file of its own; with a shared name, the file left by one case would
  // satisfy the existence check of the next.
  const Caso casos[] = {
      {kTipoSistema, FALSE, "Sis1", "Documentos/Vba/Sistemas/SIS1.DLL"},
      {kTipoSistema, TRUE, "Sis2", "Documentos/Vba/Sistemas/SIS2.DLL"},
      {kTipoIndicador, FALSE, "Ind1", "Documentos/Vba/Indicadores/IND1.DLL"},
      {kTipoIndicador, TRUE, "Ind2", "Documentos/Vba/Indicadores/IND2.DLL"},
      {kTipoEstudio, FALSE, "Est1", "Documentos/Vba/Estudios/EST1.DLL"},
      {kTipoEstudio, TRUE, "Est2", "Documentos/Vba/Estudios/EST2.DLL"},
      {kTipoTabla, FALSE, "Tab1", "Documentos/Vba/Tablas/TAB1.DLL"},
      {kTipoTabla, TRUE, "Tab2", "Documentos/Vba/Tablas/TAB2.DLL"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CProyectoVba item;
    ASSERT_EQ(item.Crear("", c.nombre, c.tipo, c.visual), 1);
    EXPECT_EQ(item.GetInfo()->strBuildFileName, App(c.biblioteca));
    EXPECT_EQ(item.GetProgID(), CString(c.nombre) + "." + DisenadorTipoProyecto(c.tipo));
    // A build error arrives as an exception. Caught here, it is reported with its module and line,
    // and the remaining kinds are still built.
    try {
      item.GetProyecto()->MakeCompiledFile();
    } catch (const orv::vba::VbeError& e) {
      ADD_FAILURE() << e.description << " (" << e.module << ":" << e.line << ")";
    }
    EXPECT_TRUE(std::filesystem::exists(App(c.biblioteca)));
  }
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ProyectoVbaTest, ANameTheEditorRefusesIsReportedAndLeavesNoProject) {
  // Two reserved words, a name that begins with a digit and one with a blank.
  for (const char* nombre : {"Sub", "End", "1abc", "Mi Media"}) {
    SCOPED_TRACE(nombre);
    boxes_.Clear();
    CProyectoVba item;
    EXPECT_EQ(item.Crear("", nombre, kTipoIndicador, FALSE), 0);
    // The project has to be taken out of the editor again when its name is refused, and the item
    // must not keep a pointer to it.
    EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 0);
    EXPECT_EQ(item.GetProyecto(), nullptr);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.LastText(),
              "Se intentó establecer un nombre no válido para el proyecto VBA.\nProbablemente usó una palabra "
              "reservada de VBA para el código.");
  }
}

TEST_F(ProyectoVbaTest, AKindWithoutADesignerLeavesNoProjectAndNoMessage) {
  CProyectoVba item;
  // This kind has designer index 0, so there is nothing to add to the project. The creation is
  // undone as with a refused name, but silently.
  EXPECT_EQ(item.Crear("", "Raro", kTipoObjetos, FALSE), 0);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 0);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ProyectoVbaTest, WithoutServicesNothingIsCreated) {
  // The previous services are put back before the test ends, because the fixture and the later
  // tests depend on them.
  CServiciosVba* anteriores = SetServiciosVba(nullptr);
  CProyectoVba item;
  EXPECT_EQ(item.Crear("", "MiMedia", kTipoIndicador, FALSE), 0);
  SetServiciosVba(anteriores);
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 0);
}

TEST_F(ProyectoVbaTest, TheLibraryNameOfAnOpenedProjectIsPutInOrder) {
  // Renamed so that its spelling on disk differs from the kind table; the case that names another
  // existing folder has to return the disk's spelling.
  std::filesystem::rename(App("Documentos/Vba/Estudios"), App("Documentos/Vba/ESTUDIOS"));
  std::filesystem::create_directories(App("Documentos/Vba/Indicadores/Viejos"));
  const std::string indicadores = App("Documentos/Vba/Indicadores/");
  struct Caso {
    std::string biblioteca;
    std::string esperada;
  };
  // The first column is the library as the project brings it, the second what it must become.
  // Folder and file name are treated apart: the folder is kept if it exists and replaced by the
  // kind folder if not, and the file name is put in upper case with ".DLL" at the end. So
  // "viejos\mimedia.dll" resolves to the existing Viejos, while "nuevos/mimedia.dll" loses its
  // folder. "MiMedia.lib" keeps its extension and becomes MIMEDIA.LIB.DLL.
  const Caso casos[] = {
      // Doubled separators collapse; the file name is upper case.
      {indicadores + "/MiMedia.dll", indicadores + "MIMEDIA.DLL"},
      {App("Documentos//Vba//Indicadores//mimedia.dll"), indicadores + "MIMEDIA.DLL"},
      // A folder that does not exist: the kind folder, the file name kept.
      {"/no/hay/tal/carpeta/Otra.DLL", indicadores + "OTRA.DLL"},
      {"C:\\Proyectos\\Viejos\\MiMedia.dll", indicadores + "MIMEDIA.DLL"},
      // No ".DLL": appended.
      {indicadores + "MiMedia", indicadores + "MIMEDIA.DLL"},
      {indicadores + "MiMedia.lib", indicadores + "MIMEDIA.LIB.DLL"},
      // No folder: the kind folder; a relative folder lies under it.
      {"mimedia.dll", indicadores + "MIMEDIA.DLL"},
      {"viejos\\mimedia.dll", indicadores + "Viejos/MIMEDIA.DLL"},
      {"nuevos/mimedia.dll", indicadores + "MIMEDIA.DLL"},
      // Another folder that exists, named from outside with '\' and in another case: kept, as
      // it is spelled on disk.
      {App("documentos\\vba\\estudios\\Otro.dll"), App("Documentos/Vba/ESTUDIOS/OTRO.DLL")},
      // None at all: the project's name.
      {"", indicadores + "MIMEDIA.DLL"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.biblioteca);
    VBProject& p = ProyectoDelEditor("MiMedia", 2, c.biblioteca);
    // Building the item on the project is what corrects the name; no other call is needed.
    CProyectoVba item(&p);
    EXPECT_EQ(item.GetInfo()->strBuildFileName, c.esperada);
    EXPECT_EQ(p.BuildFileName(), c.esperada);
    // Removed so that the next case starts without another project called MiMedia in the editor.
    servicios_.vbe.VBProjects().Remove(p);
  }
}

TEST_F(ProyectoVbaTest, AProjectOfNoUserKindKeepsItsLibraryBesideItsFile) {
  VBProject& p = servicios_.vbe.VBProjects().Add();
  p.SetName("Suelto");
  p.SetBuildFileName("suelto.dll");
  const std::string archivo = scratch_ / "Suelto.vba";
  // Saved before the item is built: with no kind folder to fall back on, the project's own file
  // gives the folder for the library.
  p.SaveAs(archivo);
  CProyectoVba item(&p);
  EXPECT_EQ(item.GetTipo(), kTipoProyectoNinguno);
  EXPECT_EQ(p.BuildFileName(), scratch_ / "SUELTO.DLL");
  // Never saved: nothing to put it beside, and nothing is made up.
  VBProject& q = servicios_.vbe.VBProjects().Add();
  q.SetName("Otro");
  q.SetBuildFileName("otro.dll");
  CProyectoVba otro(&q);
  // Neither a kind nor a file gives a folder here, so the name is put in upper case and stays
  // without one.
  EXPECT_EQ(q.BuildFileName(), "OTRO.DLL");
}

TEST_F(ProyectoVbaTest, AnOpenedProjectReportsItsFileAndKeepsALibraryNameInOrder) {
  const std::string biblioteca = App("Documentos/Vba/Indicadores/MIMEDIA.DLL");
  VBProject& p = ProyectoDelEditor("MiMedia", 2, biblioteca);
  p.SaveAs(App("Documentos/Vba/Indicadores/MiMedia.vba"));
  ASSERT_TRUE(p.Saved());
  // Adding a module changes the project, so it is saved a second time before the item is built on
  // it.
  p.VBComponents().Add(ComponentType::ClassModule).SetName("UserConstants");
  p.SaveAs(App("Documentos/Vba/Indicadores/MiMedia.vba"));
  CProyectoVba item(&p);
  EXPECT_EQ(p.BuildFileName(), biblioteca);
  EXPECT_EQ(item.GetInfo()->strFileName, App("Documentos/Vba/Indicadores/MiMedia.vba"));
}

// A project opened as shipped, its library named relative to the data folder with '\': the host
// names the library in full and writes its constants anew from the catalog, and the project is not
// marked changed for that (no "Modificado", no question at exit).
TEST_F(ProyectoVbaTest, AProjectOpenedWithALibraryNameToResolveStaysSaved) {
  // The whole path is in capitals and relative, unlike the folders on disk, so resolving it
  // certainly changes the stored name. That is the change which must not mark the project.
  VBProject& p = ProyectoDelEditor("MiMedia", 2, "DOCUMENTOS\\VBA\\INDICADORES\\MIMEDIA.DLL");
  p.VBComponents().Add(ComponentType::ClassModule).SetName("UserConstants");
  p.SaveAs(App("Documentos/Vba/Indicadores/MiMedia.vba"));
  ASSERT_TRUE(p.Saved());
  CProyectoVba item(&p);
  EXPECT_EQ(p.BuildFileName(), App("Documentos/Vba/Indicadores/MIMEDIA.DLL"));
  // Both the new library name and the rewritten constants would count as changes, so the saved
  // state from before has to survive them.
  EXPECT_TRUE(p.Saved());
  EXPECT_EQ(item.GetInfo()->nSaved, 1);
  // A change of the user's still marks it.
  p.SetDescription("Mi media");
  // The item's information is a snapshot: the change shows in nSaved after it is refreshed.
  item.RefrescarInfo();
  EXPECT_EQ(item.GetInfo()->nSaved, 0);
}

TEST_F(ProyectoVbaTest, TheKindIsTheFirstUserLibraryAmongTheReferences) {
  struct Caso {
    std::vector<const char*> referencias;
    int tipo;
  };
  // The order of the references decides, not a ranking of the kinds. Libraries that are no user
  // library, such as stdole, are passed over, and names must match in case, so "oscuserlib" gives
  // no kind.
  const Caso casos[] = {
      {{"OscUserLib", "SysUserLib"}, kTipoIndicador},
      {{"SysUserLib", "OscUserLib"}, kTipoSistema},
      {{"stdole", "DrwUserLib"}, kTipoEstudio},
      {{"TabUserLib"}, kTipoTabla},
      {{"ObjUserLib", "OscUserLib"}, kTipoObjetos},
      {{"oscuserlib"}, kTipoProyectoNinguno},
      {{}, kTipoProyectoNinguno},
  };
  for (const Caso& c : casos) {
    VBProject& p = servicios_.vbe.VBProjects().Add();
    for (const char* r : c.referencias) p.References().AddByName(r);
    CProyectoVba item(&p);
    EXPECT_EQ(item.GetTipo(), c.tipo) << (c.referencias.empty() ? "" : c.referencias.front());
    servicios_.vbe.VBProjects().Remove(p);
  }
}

TEST_F(ProyectoVbaTest, TheDesignerAndTheConstantsModuleAreFoundInAnOpenedProject) {
  VBProject& p = servicios_.vbe.VBProjects().Add();
  p.SetName("MiSistema");
  // Put before the designer so that the search has to go by the kind of component and not take the
  // first one.
  p.VBComponents().Add(ComponentType::StdModule);
  p.VBComponents().AddMTDesigner(1);
  p.VBComponents().Add(ComponentType::ClassModule).SetName("userconstants");  // not it: exact name
  CProyectoVba sinConstantes(&p);
  ASSERT_NE(sinConstantes.GetDisenador(), nullptr);
  EXPECT_EQ(sinConstantes.GetDisenador()->Name(), "thisSystem");
  EXPECT_EQ(sinConstantes.GetModuloConstantes(), nullptr);
  EXPECT_EQ(sinConstantes.GetProgID(), "MiSistema.thisSystem");

  VBProject& q = servicios_.vbe.VBProjects().Add();
  q.SetName("SinDisenador");
  CProyectoVba sinDisenador(&q);
  EXPECT_EQ(sinDisenador.GetDisenador(), nullptr);
  // Without a designer the second half of the ProgID is empty but the dot remains. Showing the
  // code then asks the editor for nothing.
  EXPECT_EQ(sinDisenador.GetProgID(), "SinDisenador.");
  sinDisenador.MostrarCodigo();
  EXPECT_TRUE(servicios_.codigoMostrado.empty());
}

TEST_F(ProyectoVbaTest, OpeningAProjectRebuildsItsConstantsModuleFromTheCatalog) {
  VBProject& p = ProyectoDelEditor("MiMedia", 2, "");
  p.VBComponents().Add(ComponentType::ClassModule).SetName("UserConstants");
  p.VBComponents().Item("UserConstants").CodeModule().AddFromString("Public Const Mio = 1\n");
  // The number is given explicitly, and 10005 becomes the constant 10005000.
  AnadirItemUsuario("OTRAMEDIA", "OtraMedia.vba", ITEM_TIPO_INDICADOR, 10005);
  servicios_.vbe.SetVisible(true);
  CProyectoVba item(&p);
  ASSERT_NE(item.GetModuloConstantes(), nullptr);
  // "Public Const Mio" is gone: the module is written anew from the catalog and not merged, so
  // what a user adds to it does not survive opening the project.
  EXPECT_EQ(item.GetModuloConstantes()->CodeModule().AllLines(),
            (std::vector<std::string>{"Option Explicit", "Option Base 1", "", "Enum IndicatorConstants",
                                      "\tOTRAMEDIA = 10005000'\tOtraMedia.vba", "End Enum", "", ""}));
  EXPECT_EQ(p.VBComponents().Count(), 2);
  // Rebuilt with the editor hidden, and not shown again when opening.
  EXPECT_FALSE(servicios_.vbe.Visible());
  EXPECT_TRUE(servicios_.codigoMostrado.empty());
}

TEST_F(ProyectoVbaTest, ALockedProjectKeepsItsConstantsModule) {
  VBProject& p = ProyectoDelEditor("Cerrado", 2, "");
  p.VBComponents().Add(ComponentType::ClassModule).SetName("UserConstants");
  p.VBComponents().Item("UserConstants").CodeModule().AddFromString("Public Const Mio = 1\n");
  // Protected before the item is built, because opening is the moment when the constants would be
  // rewritten. The module is still found and the item reports the protection.
  p.SetProtection(1);
  CProyectoVba item(&p);
  EXPECT_EQ(item.GetInfo()->nProtection, 1);
  ASSERT_NE(item.GetModuloConstantes(), nullptr);
  EXPECT_EQ(item.GetModuloConstantes()->CodeModule().AllLines(), std::vector<std::string>{"Public Const Mio = 1"});
}

TEST_F(ProyectoVbaTest, ShowingTheCodeShowsTheDesigner) {
  CProyectoVba item;
  ASSERT_EQ(item.Crear("", "MiEstudio", kTipoEstudio, FALSE), 1);
  item.MostrarCodigo();
  EXPECT_EQ(servicios_.codigoMostrado, std::vector<std::string>{"thisStudy"});
}

TEST_F(ProyectoVbaTest, ANeverSavedProjectReportsItsCreationPath) {
  CProyectoVba item;
  const std::string ruta = App("Documentos/Vba/Sistemas/MiSistema.vba");
  ASSERT_EQ(item.Crear(ruta.c_str(), "MiSistema", kTipoSistema, FALSE), 1);
  // While the project has no file of its own, the item gives the path it was created with. Nothing
  // is written to that path yet, as the last check shows.
  EXPECT_EQ(item.GetInfo()->strFileName, ruta);
  EXPECT_EQ(item.GetRutaCreacion(), ruta);
  EXPECT_FALSE(std::filesystem::exists(ruta));
}

TEST_F(ProyectoVbaTest, SavingUsesAbsolutePathsAndTheKindFolderForBareNames) {
  const std::filesystem::path directorio = std::filesystem::current_path();
  CProyectoVba item;
  ASSERT_EQ(item.Crear("", "MiMedia", kTipoIndicador, FALSE), 1);

  // A bare name goes to the kind folder and not to the process's current directory, which is where
  // the file system would put it.
  EXPECT_TRUE(item.GuardarComo("MiMedia.vba"));
  const std::string enCarpeta = App("Documentos/Vba/Indicadores/MiMedia.vba");
  EXPECT_TRUE(std::filesystem::exists(enCarpeta));
  EXPECT_EQ(item.GetInfo()->strFileName, enCarpeta);
  EXPECT_EQ(item.GetInfo()->nSaved, 1);
  EXPECT_FALSE(std::filesystem::exists(directorio / "MiMedia.vba"));

  // A relative path lies under the kind folder too; an absolute one is taken as it is.
  std::filesystem::create_directories(App("Documentos/Vba/Indicadores/Viejos"));
  // The backslash is taken as a separator, so the copy lies in the Viejos folder and not in a file
  // with a backslash in its name.
  EXPECT_TRUE(item.GuardarComo("Viejos\\Copia.vba"));
  EXPECT_TRUE(std::filesystem::exists(App("Documentos/Vba/Indicadores/Viejos/Copia.vba")));
  const std::string otra = (scratch_ / "Otra.vba");
  EXPECT_TRUE(item.GuardarComo(otra.c_str()));
  EXPECT_TRUE(std::filesystem::exists(otra));
  EXPECT_EQ(item.GetInfo()->strFileName, otra);

  // The paths are made absolute without changing the current directory, which belongs to the whole
  // process, and the editor's own save command is not called on this route.
  EXPECT_EQ(std::filesystem::current_path(), directorio);
  EXPECT_EQ(servicios_.ordenesGuardar, 0);
}

TEST_F(ProyectoVbaTest, AMissingKindFolderIsMadeWhenSavingIntoIt) {
  // Creating the project works without the folder; it is saving that makes it. The library's name
  // points to the same folder in the end.
  std::filesystem::remove_all(App("Documentos/Vba/Estudios"));
  CProyectoVba item;
  ASSERT_EQ(item.Crear("", "MiEstudio", kTipoEstudio, FALSE), 1);
  EXPECT_TRUE(item.GuardarComo("MiEstudio.vba"));
  EXPECT_TRUE(std::filesystem::exists(App("Documentos/Vba/Estudios/MiEstudio.vba")));
  EXPECT_TRUE(item.GetProyecto()->Saved());
  EXPECT_EQ(item.GetProyecto()->BuildFileName(), App("Documentos/Vba/Estudios/MIESTUDIO.DLL"));
}

TEST_F(ProyectoVbaTest, APathThatCannotBeWrittenFallsBackOnTheEditorsSaveCommand) {
  CProyectoVba item;
  ASSERT_EQ(item.Crear("", "MiMedia", kTipoIndicador, FALSE), 1);
  // The folder in this absolute path does not exist and, unlike a kind folder, is not made. Saving
  // then goes to the editor's command, and the result is whatever that command returns.
  servicios_.resultadoGuardar = false;
  EXPECT_FALSE(item.GuardarComo((scratch_ / "no-hay/carpeta/MiMedia.vba").c_str()));
  EXPECT_EQ(servicios_.ordenesGuardar, 1);
  servicios_.resultadoGuardar = true;
  // With no path there is nothing to try first: the command is called at once, which makes the
  // second call in the count.
  EXPECT_TRUE(item.GuardarComo(""));
  EXPECT_EQ(servicios_.ordenesGuardar, 2);
}

TEST_F(ProyectoVbaTest, AnItemWhoseProjectLeftTheEditorNeverTouchesIt) {
  CProyectoVba item;
  ASSERT_EQ(item.Crear("", "MiMedia", kTipoIndicador, FALSE), 1);
  // After the removal the item still holds its old pointer, so MarcarCerrado has to follow before
  // other calls; from then on they go by the closed state and do nothing.
  servicios_.vbe.VBProjects().Remove(*item.GetProyecto());
  item.MarcarCerrado();
  EXPECT_EQ(item.GetAbierto(), 0);
  item.Refrescar();
  item.MostrarCodigo();
  item.GenerarConstantes(TRUE);
  EXPECT_FALSE(item.GuardarComo("MiMedia.vba"));
  // Name and code still come from the item's own data. The designer's name would need the project,
  // so that half is left empty.
  EXPECT_EQ(item.GetProgID(), "MiMedia.");
  EXPECT_EQ(item.GetCodigo(), "MIMEDIA");
  EXPECT_TRUE(servicios_.codigoMostrado.empty());
  EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 0);
}

}  // namespace
