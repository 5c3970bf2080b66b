// Saving and closing documents as a user does it through the frame's commands: the save dialog of
// each kind starts in the kind's folder, a name typed without extension gets the kind's one and the
// window takes the saved name as its title; "Guardar" on a new chart asks for a name.
#include "entorno_app.h"

#include "app/resource.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "base/paths.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/frameids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orv::test {
namespace {

class GuardarDocumentos : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    anterior_ = orv::SetFilePrompter([this](orv::FilePromptRequest& r) {
      pedidos_.push_back(std::string(r.fileName.View()));
      if (tecleado_.empty()) return false;
      // The name typed in the folder the dialog shows.
      r.fileName = CString(std::filesystem::path(pedidos_.back()).parent_path().string() + "/" + tecleado_);
      return true;
    });
  }
  void TearDown() override {
    orv::SetFilePrompter(anterior_);
    Marco::TearDown();
  }
  CDocument* Activo() {
    CMDIChildWnd* hija = marco_->MDIGetActive();
    return hija ? hija->GetActiveDocument() : nullptr;
  }
  CMultiGraphDoc* NuevoGrafico() {
    CView* vista = marco_->NuevoGrafico(TRUE);
    orv::PumpPendingMessages();
    return vista ? dynamic_cast<CMultiGraphDoc*>(vista->GetDocument()) : nullptr;
  }
  std::string Titulo(CDocument* doc) {
    CFrameWnd* marco = GetFrame(doc);
    CString texto;
    if (marco) marco->GetWindowText(texto);
    return std::string(texto.View());
  }

  orv::FilePrompter anterior_;
  std::vector<std::string> pedidos_;
  std::string tecleado_;
};

// One shape for every kind: a new window, "Guardar como", a name typed without extension.
TEST_F(GuardarDocumentos, TheSaveDialogStartsInTheKindsFolderAndAddsItsExtension) {
  struct Caso {
    const char* tipo;
    UINT crear;  // the frame's command that makes the window (0: a new chart)
    const char* carpeta;
    const char* tecleado;
    const char* archivo;
  } casos[] = {
      {"gráfico", 0, "Documentos/Graficos", "GraficoREP", "GraficoREP.cgd"},
      {"gráfico con extensión", 0, "Documentos/Graficos", "Otro.cgd", "Otro.cgd"},
      {"cartera", ID_CREAR_CARTERA, "Documentos/Cartera", "MiCartera", "MiCartera.prf"},
      {"noticias", ID_CREAR_NOTICIAS, "Documentos/Noticias", "Portada", "Portada.not"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    CDocument* doc = nullptr;
    if (c.crear == 0) {
      doc = NuevoGrafico();
    } else {
      marco_->SendMessage(WM_COMMAND, c.crear, 0);
      orv::PumpPendingMessages();
      doc = Activo();
    }
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    pedidos_.clear();
    tecleado_ = c.tecleado;
    marco_->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    orv::PumpPendingMessages();
    ASSERT_EQ(pedidos_.size(), 1u);
    EXPECT_EQ(std::filesystem::path(pedidos_[0]).parent_path(), std::filesystem::path(Dir(c.carpeta)));
    const std::string ruta = Dir(std::string(c.carpeta) + "/" + c.archivo);
    EXPECT_TRUE(std::filesystem::exists(ruta)) << ruta;
    EXPECT_EQ(std::string(doc->GetPathName().View()), ruta);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(std::string(doc->GetTitle().View()), c.archivo);
    EXPECT_EQ(Titulo(doc), c.archivo);
    EXPECT_EQ(driver_.Count(), 0u) << driver_.LastText();
    GetFrame(doc)->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
  }
}

// A chart saved nowhere yet: "Guardar" is on and asks for a name as "Guardar como" does; once saved
// it waits for a change again.
TEST_F(GuardarDocumentos, SaveOnANewChartAsksForItsName) {
  CMultiGraphDoc* doc = NuevoGrafico();
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE));
  tecleado_ = "Nuevo";
  marco_->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(pedidos_.size(), 1u);
  EXPECT_EQ(pedidos_[0], Dir("Documentos/Graficos/") + std::string(orv::FileName(pedidos_[0])));
  EXPECT_TRUE(std::filesystem::exists(Dir("Documentos/Graficos/Nuevo.cgd")));
  EXPECT_TRUE(doc->IsStandalone());
  EXPECT_EQ(Titulo(doc), "Nuevo.cgd");
  EXPECT_FALSE(Habilitada(ID_FILE_SAVE));
  // Cancelled: the chart stays new and in the workspace.
  CMultiGraphDoc* otro = NuevoGrafico();
  ASSERT_NE(otro, nullptr);
  const CString nombre = otro->GetPathName();
  tecleado_.clear();
  marco_->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  orv::PumpPendingMessages();
  EXPECT_FALSE(otro->IsStandalone());
  EXPECT_EQ(otro->GetPathName(), nombre);
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE));
}

}  // namespace
}  // namespace orv::test
