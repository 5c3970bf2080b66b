// The news windows of the workstation: the commands that make and open them, their registration
// with the workspace, the texts the data server pushes, the filter command of the active window,
// the beep option and where an unsaved window is kept.
#include "entorno_app.h"
#include "noticias_abiertas.h"

#include "app/noticias2.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "base/regmsg.h"
#include "newsroom/contenedorpestanas.h"
#include "newsroom/dlgfiltrosnoticias.h"
#include "newsroom/gridnoticias.h"
#include "newsroom/viewnoticias.h"
#include "newsroom/vistacontenedor.h"
#include "ui/core/resources.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using namespace orv::app::perfil;

class Noticias : public Marco {
protected:
  // The news windows open now, in the template's order.
  std::vector<CDocumentoNoticias2*> Abiertas() { return NoticiasAbiertas(app_); }
  CDocumentoNoticias2* Nueva() {
    const std::size_t antes = Abiertas().size();
    marco_->SendMessage(WM_COMMAND, ID_CREAR_NOTICIAS, 0);
    orv::PumpPendingMessages();
    const auto docs = Abiertas();
    return docs.size() == antes + 1 ? docs.back() : nullptr;
  }
  static int Filas(CDocumentoNoticias* doc, int pagina) {
    auto* vista = dynamic_cast<CVistaContenedor*>(doc->GetContenedor()->GetPage(pagina));
    CViewNoticias* lista = vista ? vista->GetViewNoticias() : nullptr;
    return lista && lista->GetGrid() ? lista->GetGrid()->GetNumberRows() : -1;
  }
  // A record of the data server: id, date, time, type, region, language, company, priority, two
  // empty fields, each followed by 0x02, then the headline.
  static std::string Registro(int id, const char* titular) {
    const char s = '\x02';
    return std::to_string(id) + s + "15/12/2026" + s + "09:30" + s + "ECO" + s + "Madrid" + s + "ES" + s + "SAN" +
           s + "N" + s + s + s + titular;
  }
};

TEST_F(Noticias, ANewNewsWindowHasBothAgenciesTheSecondActiveAndIsRegisteredAndModified) {
  CDocumentoNoticias2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CContenedorPestanas* tabs = doc->GetContenedor();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetPageCount(), 2);
  EXPECT_STREQ(tabs->GetPageTitle(0), "Agencia Central");
  EXPECT_STREQ(tabs->GetPageTitle(1), "KOV");
  EXPECT_EQ(tabs->GetActivePageIndex(), 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(GetFrame(doc)));
  // No data server: the filter command of the active window is there all the same.
  EXPECT_TRUE(Habilitada(CDocumentoNoticias2::ID_FILTROS_NOTICIAS));

  CFrameWnd* frame = GetFrame(doc);
  doc->SetModifiedFlag(FALSE);
  frame->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Abiertas().empty());
  EXPECT_FALSE(marco_->GetWksManager().EstaRegistrada(frame));
  // Without a news window the command has nothing to act on.
  EXPECT_FALSE(Habilitada(CDocumentoNoticias2::ID_FILTROS_NOTICIAS));
}

TEST_F(Noticias, APushedTextReachesEveryOpenNewsWindowAndOnlyItsOwnAgencies) {
  CDocumentoNoticias2* a = Nueva();
  CDocumentoNoticias2* b = Nueva();
  ASSERT_TRUE(a && b);
  const std::string texto = "030311KOV.NEWS\t" + Registro(7, "Sube el Ibex") + "\n" +
                            "999999OTRA.NEWS\t" + Registro(8, "De otra agencia") + "\n";
  marco_->EntregarNoticia(CString(texto.c_str()));
  orv::PumpPendingMessages();
  for (CDocumentoNoticias2* d : {a, b}) {
    EXPECT_EQ(Filas(d, 1), 1);  // KOV
    EXPECT_EQ(Filas(d, 0), 0);
    EXPECT_TRUE(d->IdRecibido(7));
    EXPECT_FALSE(d->IdRecibido(8));
  }
}

// The command is on the menu the news windows show, among the news commands of "Información",
// beside the window's own close and save entries.
TEST_F(Noticias, TheFilterCommandIsOnTheNewsWindowsMenuAndRunsTheDialogOfTheActiveWindow) {
  const orv::MenuTemplate* menu = orv::FindMenu(IDR_PLANTILLA_NOTICIAS);
  ASSERT_NE(menu, nullptr);
  std::vector<std::pair<std::string, UINT>> vistos;  // popup text, command
  std::function<void(const std::vector<orv::MenuItemTemplate>&, const std::string&)> recorrer =
      [&](const std::vector<orv::MenuItemTemplate>& items, const std::string& popup) {
        for (const orv::MenuItemTemplate& i : items) {
          if (!i.items.empty()) recorrer(i.items, std::string(i.text.View()));
          else if (i.id) vistos.emplace_back(popup, i.id);
        }
      };
  recorrer(menu->items, "");
  for (const auto& [popup, id] : std::vector<std::pair<std::string, UINT>>{{"Infor&mación", ID_FILTROS_NOTICIAS},
                                                                           {"Infor&mación", ID_ABRIR_NOTICIAS},
                                                                           {"&Archivo", ID_FILE_SAVE},
                                                                           {"&Archivo", ID_FILE_SAVE_AS}})
    EXPECT_NE(std::find(vistos.begin(), vistos.end(), std::make_pair(popup, id)), vistos.end()) << popup << " " << id;

  CDocumentoNoticias2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> dialogos;
  driver_.OnDialog([&](CDialog& dlg) {
    dialogos.push_back(dynamic_cast<CDlgFiltrosNoticias*>(&dlg) ? "filtros" : "otro");
    dlg.EndDialog(IDCANCEL);
  });
  marco_->SendMessage(WM_COMMAND, CDocumentoNoticias2::ID_FILTROS_NOTICIAS, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(dialogos, std::vector<std::string>{"filtros"});
}

TEST_F(Noticias, ChangedProgramOptionsGiveTheActiveWindowTheNewBeepSetting) {
  EscribirEntero(kGraficos, kBeepNoticias, 0);
  CDocumentoNoticias2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nBeep, 0);
  EscribirEntero(kGraficos, kBeepNoticias, 1);
  EXPECT_EQ(GetFrame(doc)->SendMessage(RegisterWindowMessage("RegMsg_ChangeProgramOption"), 0, 0), 0);
  EXPECT_EQ(doc->m_nBeep, 1);
  // A window made afterwards reads the setting when it is made.
  CDocumentoNoticias2* otra = Nueva();
  ASSERT_NE(otra, nullptr);
  EXPECT_EQ(otra->m_nBeep, 1);
}

TEST_F(Noticias, ClosingAnUnsavedWindowProposesTheNewsFolderAndSavesThereOnYes) {
  CDocumentoNoticias2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  const std::string carpeta = Dir("Documentos/Noticias");
  std::filesystem::remove_all(carpeta);
  const CString titulo = doc->GetTitle();
  driver_.Answer(IDYES);
  CFrameWnd* frame = GetFrame(doc);
  frame->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Abiertas().empty());
  const std::string ruta = carpeta + "/" + std::string(titulo.GetString()) + ".not";
  EXPECT_TRUE(std::filesystem::exists(ruta)) << ruta;

  // Opened again through the command's file, it is the same window, not modified.
  driver_.AnswerFile(ruta);
  marco_->SendMessage(WM_COMMAND, ID_ABRIR_NOTICIAS, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(Abiertas().size(), 1u);
  EXPECT_FALSE(Abiertas().front()->IsModified());
  EXPECT_EQ(Abiertas().front()->GetContenedor()->GetActivePageIndex(), 1);
}

TEST_F(Noticias, CancellingTheCloseKeepsTheWindowButTakesItOutOfTheWorkspace) {
  CDocumentoNoticias2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = GetFrame(doc);
  driver_.Answer(IDCANCEL);
  frame->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(Abiertas().size(), 1u);
  EXPECT_FALSE(marco_->GetWksManager().EstaRegistrada(frame));
  doc->SetModifiedFlag(FALSE);
}

// "No" to a window never saved, asked while the workspace is saved: it has no file to come back
// from, so it leaves the workspace, and the recent files do not name the file it was offered.
TEST_F(Noticias, ANoToAWindowNeverSavedTakesItOutOfTheWorkspaceAndNamesNoFile) {
  CDocumentoNoticias2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = GetFrame(doc);
  ASSERT_TRUE(marco_->GetWksManager().EstaRegistrada(frame));
  driver_.Clear();
  driver_.Answer(IDYES);  // the workspace, named Mesa
  driver_.AnswerFile(Dir("Documentos/Workspace/Mesa.fgw"));
  driver_.Answer(IDNO);  // the news window
  marco_->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(Cajas().size(), 2u);
  EXPECT_EQ(Cajas()[1].rfind(kPreguntaGuardar, 0), 0u) << Cajas()[1];
  EXPECT_EQ(marco_->GetWksManager().GetNombre(), "Mesa");
  ASSERT_EQ(Abiertas().size(), 1u);
  EXPECT_FALSE(marco_->GetWksManager().EstaRegistrada(frame));
  EXPECT_FALSE(std::filesystem::exists(std::string(doc->GetPathName().View())));
  for (int i = 0; i < app_.m_pRecentFileList->GetCount(); ++i)
    EXPECT_EQ((*app_.m_pRecentFileList)[i].Find(".not"), -1) << (*app_.m_pRecentFileList)[i].GetString();
  doc->SetModifiedFlag(FALSE);
}

}  // namespace
}  // namespace orv::test
