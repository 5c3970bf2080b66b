// The main frame of the start-up: its menu's commands, the login statuses the client posts,
// dropped files and the start options command.
#include "entorno_app.h"

#include "app/resource.h"
#include "base/strtable.h"
#include "realtimefeed/protocolo.h"
#include "ui/dialogs/dialog.h"
#include "ui/docview/doc.h"
#include "ui/docview/frameids.h"
#include "ui/core/resources.h"
#include "ui/core/shell.h"

#include <gmock/gmock.h>

namespace orv::test {
namespace {

using ::testing::ElementsAre;
using namespace orv::app::perfil;

// Drives the main frame through the messages it gets in use and checks what the user would see.
// Menu and accelerators are read from the resources, while the enabled state is asked of the
// running frame. The other tests send a command, a status or dropped files, then look at the
// message boxes, the open documents or the dialog that was run.
TEST_F(Marco, TheMenuHoldsTheCommandsAndThoseWithoutAHandlerYetShowDisabled) {
  const orv::MenuTemplate* menu = orv::FindMenu(IDR_MAINFRAME);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> titulos;
  for (const auto& item : menu->items) titulos.push_back(std::string(item.text.View()));
  EXPECT_THAT(titulos, ElementsAre("&Archivo", "Grá&ficos", "Infor&mación", "Pr&ogramación", "Visuali&zar", "&Ventana",
                                   "Ay&uda"));
  EXPECT_TRUE(Habilitada(ID_OPCIONES_INICIO));
  EXPECT_TRUE(Habilitada(ID_FILE_OPEN));
  EXPECT_TRUE(Habilitada(ID_TIP_DEL_DIA));
  EXPECT_TRUE(Habilitada(ID_APP_EXIT));
  EXPECT_TRUE(Habilitada(ID_NUEVO_GRAFICO));
  EXPECT_TRUE(Habilitada(ID_ABRIR_TABLA));
  EXPECT_TRUE(Habilitada(ID_CHAT));
  EXPECT_FALSE(Habilitada(ID_CREAR_SISTEMA_VB));
  EXPECT_FALSE(Habilitada(ID_PANTALLA_COMPLETA)) << "nothing to show full screen without a document window";
  // The keys the menu's texts show.
  const std::vector<ACCEL>* teclas = orv::FindAccelerators(IDR_MAINFRAME);
  ASSERT_NE(teclas, nullptr);
  // An exact count: adding or removing an accelerator of the main table means changing this number
  // too.
  EXPECT_EQ(teclas->size(), 15u);
  // Help is F1.
  EXPECT_THAT(*teclas, ::testing::Contains(::testing::AllOf(::testing::Field(&ACCEL::fVirt, FVIRTKEY),
                                                            ::testing::Field(&ACCEL::key, VK_F1),
                                                            ::testing::Field(&ACCEL::cmd, ID_AYUDA))));
}

TEST_F(Marco, RefusedLoginsAreShownAndAnAcceptedOneIsNot) {
  // Five statuses go in and three boxes come out, in the order sent: 12 and 99 show nothing.
  for (int estado : {10, 11, 12, 13, 99}) marco_->SendMessage(WM_ORV_ESTADO_CONEXION, estado, 0);
  EXPECT_THAT(Cajas(), ElementsAre(std::string(orv::rt::TextoEstadoConexion(10).View()),
                                   std::string(orv::rt::TextoEstadoConexion(11).View()),
                                   std::string(orv::rt::TextoEstadoConexion(13).View())));
}

TEST_F(Marco, FilesDroppedOnTheFrameOpenThroughTheDocumentManager) {
  const std::string uno = Dir("Documentos/Plantillas/Uno.lpl");
  const std::string otro = Dir("Documentos/Plantillas/Otro.lpl");
  WriteFile(uno, "");
  WriteFile(otro, "");
  // Both files exist by now, though empty, and each one must give a document of its own.
  ASSERT_TRUE(orv::DropFiles(marco_->GetSafeHwnd(), {uno.c_str(), otro.c_str()}, CPoint(200, 200)));
  orv::PumpPendingMessages();
  EXPECT_EQ(app_.GetOpenDocumentCount(), 2);
  // The frame has to release the drop once it has read the names, or it would still be counted
  // here.
  EXPECT_EQ(orv::LiveDropCount(), 0u);
}

TEST_F(Marco, TheStartOptionsCommandRunsTheDialog) {
  // Stays 0 if no dialog is run, which makes the comparison at the end fail.
  UINT visto = 0;
  driver_.OnDialog([&](CDialog& dlg) {
    visto = dlg.GetTemplateId();
    // The handler has to end the modal dialog, since SendMessage returns only after that.
    dlg.EndDialog(IDCANCEL);
  });
  marco_->SendMessage(WM_COMMAND, ID_OPCIONES_INICIO, 0);
  EXPECT_EQ(visto, IDD_OPCIONES_INICIO);
}

TEST_F(Marco, TheTipOfTheDayCommandShowsTheDialogWhateverTheStartSetting) {
  UINT visto = 0;
  driver_.OnDialog([&](CDialog& dlg) {
    visto = dlg.GetTemplateId();
    dlg.EndDialog(IDOK);
  });
  marco_->SendMessage(WM_COMMAND, ID_TIP_DEL_DIA, 0);
  EXPECT_EQ(visto, IDD_TIP_DIA);
}

}  // namespace
}  // namespace orv::test
