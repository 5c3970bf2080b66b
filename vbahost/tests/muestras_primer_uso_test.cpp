// The shipped sample projects on a fresh profile: the application directory as a first start
// makes it from the project's data, then the first "Insertar Sistema" and "Insertar indicador"
// build the samples into the catalog, in their progress window, before the dialog reads its list,
// so that both lists offer them; a later insert builds nothing again. A file that cannot be built
// is named at the end with the command that builds it later.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "chartengine/admgrafico.h"
#include "charts/creadorfuentes.h"
#include "charts/recursoscharts.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/source_dir.h"
#include "testsupport/textos_lista.h"
#include "ui/controls/controls.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/dialogs/dialog.h"
#include "utilkit/appdir.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/muestrasvba.h"
#include "vbahost/runtimeeditorvba.h"
#include "vbahost/servicioshostvba.h"
#include "vbahost/winappvba.h"

namespace {

class ServiciosMuestras : public CServiciosHostVba {
public:
  ServiciosMuestras(CWinAppVba& app, CAdmCatalogo& catalogo, CString archivo)
      : CServiciosHostVba(app), m_catalogo(catalogo), m_archivo(std::move(archivo)) {}
  CAdmCatalogo* GetCatalogo() override { return &m_catalogo; }
  CString GetArchivoCatalogo() override { return m_archivo; }
  CString GetTextoEstado() override { return {}; }
  void SetTextoEstado(const CString&) override {}

private:
  CAdmCatalogo& m_catalogo;
  CString m_archivo;
};

class MuestrasPrimerUso : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    // What a first start makes: the folders and the shipped files, the catalog among them.
    ASSERT_TRUE(orv::PrepareApplicationDirectory(App(), datos_));
    try {
      catalogo_.Load(CString(App("Datos/General/Catalogo.dat").c_str()));
    } catch (CException* e) {
      e->Delete();
    }
    app_ = std::make_unique<CWinAppVba>();
    SetFabricaRuntimeVba(CrearRuntimeEditorVba(*app_));
    app_->IniciarVba(nullptr, "Orvantis 2.0");
    ASSERT_EQ(app_->m_nEstadoVba, CWinAppVba::kVbaDisponible);
    servicios_ = std::make_unique<ServiciosMuestras>(*app_, catalogo_, CString(App("Datos/General/Catalogo.dat").c_str()));
    anteriores_ = SetServiciosVba(servicios_.get());
    SetAdmProyectosVba(&adm_);
  }
  void TearDown() override {
    CCreadorFuentes::SetPreparacionListas({});
    SetAdmProyectosVba(nullptr);
    SetServiciosVba(anteriores_);
    if (app_) app_->ExitInstance();
    app_.reset();
    SetFabricaRuntimeVba({});
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // The names an insert dialog lists (the dialog is then cancelled).
  std::vector<std::string> Lista(int (CCreadorFuentes::*insertar)(), CCreadorFuentes& creador) {
    std::vector<std::string> lista;
    ui_.OnDialog([&](CDialog& d) {
      ASSERT_NE(d.GetDlgItem(IDC_CRE_ELEMENTOS), nullptr);
      lista = orv::test::TextosDeLista(d, IDC_CRE_ELEMENTOS);
      d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ((creador.*insertar)(), -1);
    return lista;
  }
  static bool Tiene(const std::vector<std::string>& lista, const char* nombre) {
    return std::find(lista.begin(), lista.end(), nombre) != lista.end();
  }

  const std::string datos_ = orv::test::SourceDir() + "/data/";
  orv::ScriptedUiDriver ui_;
  orv::ScopedModalDriver usarUi_{ui_};
  std::unique_ptr<CWinAppVba> app_;
  CAdmCatalogo catalogo_;
  std::unique_ptr<ServiciosMuestras> servicios_;
  CServiciosVba* anteriores_ = nullptr;
  CAdmProyectosVba adm_;
};

TEST_F(MuestrasPrimerUso, TheFirstInsertBuildsTheShippedSamplesSoThatBothListsOfferThem) {
  CStringArray pendientes;
  adm_.ListarMuestrasNoRegistradas(&pendientes, datos_);
  ASSERT_EQ(pendientes.GetSize(), 2);
  EXPECT_EQ(pendientes[0], CString(App("Documentos/Vba/Sistemas/MiSistema.vba").c_str()));
  EXPECT_EQ(pendientes[1], CString(App("Documentos/Vba/Indicadores/MiMedia.vba").c_str()));

  // The program's preparation before a calculation list, as the application sets it.
  std::deque<CPreparacionMuestras> preparaciones;
  CCreadorFuentes::SetPreparacionListas([&] {
    CStringArray muestras;
    adm_.ListarMuestrasNoRegistradas(&muestras, datos_);
    preparaciones.emplace_back().Incorporar(adm_, muestras);
  });
  auto simbolos = std::make_shared<CAdmSimbolos>();
  CAdministradorGrafico motor(nullptr, &catalogo_, simbolos, nullptr, nullptr, nullptr, nullptr, 0);
  CCreadorFuentes creador(&motor);

  const std::vector<std::string> sistemas = Lista(&CCreadorFuentes::InsertarSistema, creador);
  EXPECT_TRUE(Tiene(sistemas, "MiSistema")) << "the list of a first \"Insertar Sistema\" is not empty";
  ASSERT_EQ(preparaciones.size(), 1u);
  EXPECT_EQ(preparaciones[0].GetTextos(),
            (std::vector<CString>{"«MiSistema.vba» (1 de 2)…", "«MiMedia.vba» (2 de 2)…"}));
  EXPECT_EQ(preparaciones[0].GetFallidos().GetSize(), 0);
  EXPECT_EQ(ui_.Count(), 0u) << ui_.LastText();

  const tagITEMCATALOGO* sistema = catalogo_.GetItemFromCodigo("MISISTEMA");
  const tagITEMCATALOGO* indicador = catalogo_.GetItemFromCodigo("MIMEDIA");
  ASSERT_NE(sistema, nullptr);
  ASSERT_NE(indicador, nullptr);
  EXPECT_EQ(orv::GetTextField(sistema->ProgId), "MiSistema.thisSystem");
  EXPECT_EQ(orv::GetTextField(indicador->ProgId), "MiMedia.thisIndicator");

  // "Insertar indicador" offers the indicator; nothing is built again.
  EXPECT_TRUE(Tiene(Lista(&CCreadorFuentes::InsertarIndicador, creador), "MiMedia"));
  ASSERT_EQ(preparaciones.size(), 2u);
  EXPECT_TRUE(preparaciones[1].GetTextos().empty());
  adm_.ListarMuestrasNoRegistradas(&pendientes, datos_);
  EXPECT_EQ(pendientes.GetSize(), 0);
  // The projects it opened close at the next idle pass.
  adm_.BarrerCerrados();
  EXPECT_EQ(adm_.GetCount(), 0);
}

TEST_F(MuestrasPrimerUso, ASampleThatCannotBeBuiltIsNamedWithTheCommandThatBuildsItLater) {
  // The user's copy of the indicator sample is damaged; the system sample still builds.
  const std::string roto = App("Documentos/Vba/Indicadores/MiMedia.vba");
  CStringArray muestras;
  adm_.ListarMuestrasNoRegistradas(&muestras, datos_);
  ASSERT_EQ(muestras.GetSize(), 2);
  std::filesystem::resize_file(roto, 40);
  CPreparacionMuestras preparacion;
  EXPECT_EQ(preparacion.Incorporar(adm_, muestras), 1);
  ASSERT_EQ(preparacion.GetFallidos().GetSize(), 1);
  EXPECT_EQ(preparacion.GetFallidos()[0], CString(roto.c_str()));
  EXPECT_NE(catalogo_.GetItemFromCodigo("MISISTEMA"), nullptr);
  const std::string aviso = ui_.LastText();
  EXPECT_NE(aviso.find("No se pudieron preparar estos ejemplos:"), std::string::npos) << aviso;
  EXPECT_NE(aviso.find(roto), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("«Incorporar nuevos proyectos VBA»"), std::string::npos) << aviso;
}

}  // namespace
