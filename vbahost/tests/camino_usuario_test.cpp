// A new user's road from a new indicator project to the insert dialog, over the program's own code
// editor: the project made as the new-project dialog asks (its file name and folder, its catalog
// code), saved from the editor's Save where that dialog said, built from the editor's Make, and
// found at once in "Insertar indicador".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "charts/dlgcreador.h"
#include "charts/recursoscharts.h"
#include "testsupport/app_folders.h"
#include "testsupport/indicator_class.h"
#include "testsupport/textos_lista.h"
#include "ui/controls/controls.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "vbaeditor/editorvba.h"
#include "vbaeditor/panelcodigo.h"
#include "vbaeditor/ventana.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/proyectovba.h"
#include "vbahost/runtimeeditorvba.h"
#include "vbahost/servicioshostvba.h"
#include "vbahost/winappvba.h"

namespace {

using namespace orv::vbaeditor;

// The application's part of what the host asks: the build of the active project and its kind, as
// the program has them, and the catalog.
class AppCamino : public CWinAppVba {
public:
  int CompilarActivoVba() override {
    CAdmProyectosVba* adm = GetAdmProyectosVba();
    return adm != nullptr ? adm->CompilarActivo() : 0;
  }
  int GetTipoProyectoActivoVba() override {
    CAdmProyectosVba* adm = GetAdmProyectosVba();
    CProyectoVba* item = adm != nullptr ? adm->GetActivo() : nullptr;
    return item != nullptr ? item->GetTipo() : -1;
  }
};

class ServiciosCamino : public CServiciosHostVba {
public:
  ServiciosCamino(CWinAppVba& app, CAdmCatalogo& catalogo, CString archivo)
      : CServiciosHostVba(app), m_catalogo(catalogo), m_archivo(std::move(archivo)) {}
  CAdmCatalogo* GetCatalogo() override { return &m_catalogo; }
  CString GetArchivoCatalogo() override { return m_archivo; }
  CString GetTextoEstado() override { return m_texto; }
  void SetTextoEstado(const CString& texto) override { m_texto = texto; }

private:
  CAdmCatalogo& m_catalogo;
  CString m_archivo;
  CString m_texto;
};

class CaminoUsuario : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    MakeDataFolders();
    std::filesystem::create_directories(App("Documentos/Vba/Indicadores"));
    app_ = std::make_unique<AppCamino>();
    SetFabricaRuntimeVba(CrearRuntimeEditorVba(*app_));
    app_->IniciarVba(nullptr, "Orvantis 2.0");
    ASSERT_EQ(app_->m_nEstadoVba, CWinAppVba::kVbaDisponible);
    editor_ = app_->GetHost().GetEditor();
    ASSERT_NE(editor_, nullptr);
    servicios_ = std::make_unique<ServiciosCamino>(*app_, catalogo_, CString(App("Datos/General/Catalogo.dat")));
    anteriores_ = SetServiciosVba(servicios_.get());
    SetAdmProyectosVba(&adm_);
  }
  void TearDown() override {
    SetAdmProyectosVba(nullptr);
    SetServiciosVba(anteriores_);
    app_->ExitInstance();
    app_.reset();
    SetFabricaRuntimeVba({});
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }
  CommandBarControl& Orden(const char* menu, const char* comienzo) {
    CommandBarControls& c = *editor_->CommandBars().Item("Menu Bar").Controls().Item(menu).Controls();
    CommandBarControl* control = c.Find(comienzo);
    EXPECT_NE(control, nullptr) << comienzo;
    return control != nullptr ? *control : c.Item(1);
  }

  orv::ScriptedUiDriver ui_;
  orv::ScopedModalDriver usarUi_{ui_};
  std::unique_ptr<AppCamino> app_;
  EditorVba* editor_ = nullptr;
  CAdmCatalogo catalogo_;
  std::unique_ptr<ServiciosCamino> servicios_;
  CServiciosVba* anteriores_ = nullptr;
  CAdmProyectosVba adm_;
};

TEST_F(CaminoUsuario, NewIndicatorSavedWhereTheDialogSaidBuiltAndFoundInInsertarIndicador) {
  // "Nuevo indicador": file name MediaCierre in Documentos/Vba/Indicadores, code MedCierre.
  const std::string ruta = App("Documentos/Vba/Indicadores/MediaCierre.vba");
  auto* item = new CProyectoVba;
  ASSERT_EQ(item->Crear(CString(ruta.c_str()), "MedCierre", kTipoIndicador, FALSE), 1);
  adm_.Add(item);
  adm_.Activar(item, TRUE);
  orv::vba::CodeModule& modulo = item->GetDisenador()->CodeModule();
  modulo.DeleteLines(1, modulo.CountOfLines());
  modulo.InsertLines(1, orv::test::IndicatorClass({.calculateBar = "\tAPP.SetIndicatorValue APP.Close(0)\n"}));

  // The editor's Save (its tool bar's, as the menu's): where the dialog said, with no file dialog.
  CommandBarControl* guardar = editor_->CommandBars().Item("Standard").Controls().Find("Save ");
  ASSERT_NE(guardar, nullptr);
  guardar->Execute();
  EXPECT_TRUE(std::filesystem::exists(ruta));
  EXPECT_EQ(item->GetProyecto()->FileName(), ruta);
  // The same through the File menu, for a second new project.
  const std::string otra = App("Documentos/Vba/Indicadores/MediaAlta.vba");
  auto* segundo = new CProyectoVba;
  ASSERT_EQ(segundo->Crear(CString(otra.c_str()), "MedAlta", kTipoIndicador, FALSE), 1);
  adm_.Add(segundo);
  adm_.Activar(segundo, TRUE);
  Orden("File", "Save ").Execute();
  EXPECT_TRUE(std::filesystem::exists(otra));
  EXPECT_TRUE(ui_.CommonDialogs().empty()) << "no file dialog asks again";
  adm_.Activar(item, TRUE);

  // The editor's Make: built beside its kind's projects and entered in the catalog.
  Orden("File", "Make...").Execute();
  EXPECT_TRUE(ui_.CommonDialogs().empty());
  EXPECT_EQ(ui_.Count(), 0u) << ui_.LastText();
  const tagITEMCATALOGO* registrado = catalogo_.GetItemFromCodigo("MEDCIERRE");
  ASSERT_NE(registrado, nullptr);
  EXPECT_EQ(orv::GetTextField(registrado->Nombre), "MediaCierre.vba");
  EXPECT_EQ(orv::GetTextField(registrado->ProgId), "MedCierre.thisIndicator");
  EXPECT_TRUE(std::filesystem::exists(App("Documentos/Vba/Indicadores/MEDCIERRE.DLL")));

  // "Insertar indicador" lists it at once, by its code, as its project calls it.
  std::vector<std::string> lista;
  ui_.OnDialog([&](CDialog& d) {
    ASSERT_NE(d.GetDlgItem(IDC_CRE_ELEMENTOS), nullptr);
    lista = orv::test::TextosDeLista(d, IDC_CRE_ELEMENTOS);
  });
  CDlgInsertarCalculo insertar(IDD_CRE_INDICADOR, &catalogo_, LISTA_INDICADORES, {tagDESTINO_CALCULO{0, 0, "SAN"}});
  insertar.DoModal();
  EXPECT_NE(std::find(lista.begin(), lista.end(), "MedCierre"), lista.end());
}

// The editor's Make of a program project says on the editor's status line that it built; a compile
// error puts the editor's caret on its line as its box tells it; Open Project starts in the
// projects' folder of the active project's kind.
TEST_F(CaminoUsuario, MakeSaysItBuiltACompileErrorPutsTheCaretOnItsLineAndOpenStartsInTheKindsFolder) {
  const std::string ruta = App("Documentos/Vba/Indicadores/MediaCierre.vba");
  auto* item = new CProyectoVba;
  ASSERT_EQ(item->Crear(CString(ruta.c_str()), "MedCierre", kTipoIndicador, FALSE), 1);
  adm_.Add(item);
  adm_.Activar(item, TRUE);
  orv::vba::CodeModule& modulo = item->GetDisenador()->CodeModule();
  modulo.DeleteLines(1, modulo.CountOfLines());
  modulo.InsertLines(1, orv::test::IndicatorClass({.calculateBar = "\tAPP.SetIndicatorValue APP.Close(0)\n"}));
  Orden("File", "Save ").Execute();

  Orden("File", "Make...").Execute();
  ASSERT_NE(editor_->Window(), nullptr);
  EXPECT_EQ(std::string(editor_->Window()->GetTextoEstado().View()),
            "Generado " + App("Documentos/Vba/Indicadores/MEDCIERRE.DLL"));

  // A line that does not compile, the caret elsewhere.
  int mala = 0;
  for (int i = 1; i <= modulo.CountOfLines(); ++i) {
    if (modulo.Lines(i, 1).find("SetIndicatorValue") != std::string::npos) mala = i;
  }
  ASSERT_GT(mala, 2);
  modulo.ReplaceLine(mala, "\tAPP.SetIndicatorValue APP.Close(0) +");
  CPanelCodigo* panel = editor_->Window()->GetPanelActivo();
  ASSERT_NE(panel, nullptr);
  panel->IrALinea(1);
  ui_.Answer(IDOK);
  Orden("File", "Make...").Execute();
  EXPECT_EQ(ui_.Count(), 1u) << "the box tells the error";
  panel = editor_->Window()->GetPanelActivo();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetLinea(), mala);
  EXPECT_EQ(panel->GetLineaMarcada(), mala);

  ui_.CancelCommonDialog();
  Orden("File", "Open Project...").Execute();
  ASSERT_EQ(ui_.CommonDialogs().size(), 1u);
  EXPECT_EQ(ui_.CommonDialogs()[0].initialFolder, App("Documentos/Vba/Indicadores/"));
}

// The editor's status line says "Modificado" while the project differs from its file, and no
// longer once the program saved it: the first Save of a new project (the program writes it where
// the new-project dialog said) and Make (which saves before it builds), at the next idle pass.
TEST_F(CaminoUsuario, TheEditorStopsSayingModificadoOnceTheProgramSavedTheProject) {
  const std::string ruta = App("Documentos/Vba/Indicadores/MediaCierre.vba");
  auto* item = new CProyectoVba;
  ASSERT_EQ(item->Crear(CString(ruta.c_str()), "MedCierre", kTipoIndicador, FALSE), 1);
  adm_.Add(item);
  adm_.Activar(item, TRUE);
  item->MostrarCodigo();
  ASSERT_NE(editor_->Window(), nullptr);
  orv::vba::CodeModule& modulo = item->GetDisenador()->CodeModule();
  modulo.DeleteLines(1, modulo.CountOfLines());
  modulo.InsertLines(1, orv::test::IndicatorClass({.calculateBar = "\tAPP.SetIndicatorValue APP.Close(0)\n"}));
  const auto modificado = [&] {
    app_->OnIdle(0);
    return std::string(editor_->Window()->GetTextoModificado().View());
  };
  EXPECT_EQ(modificado(), "Modificado");

  Orden("File", "Save ").Execute();
  ASSERT_TRUE(std::filesystem::exists(ruta));
  EXPECT_EQ(modificado(), "");

  modulo.InsertLines(1, "' media del cierre");
  EXPECT_EQ(modificado(), "Modificado");
  Orden("File", "Make...").Execute();
  EXPECT_EQ(ui_.Count(), 0u) << ui_.LastText();
  EXPECT_TRUE(std::filesystem::exists(App("Documentos/Vba/Indicadores/MEDCIERRE.DLL")));
  EXPECT_EQ(modificado(), "");
}

}  // namespace
