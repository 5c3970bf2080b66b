// The chat windows of the workstation: the command that opens a new one every time and is checked
// while one is open, their file names in Documentos/Noticias, their registration with the
// workspace, saving without a question, the settings command and the frame's full-screen size.
#include "entorno_app.h"

#include "app/chat2.h"
#include "app/resource.h"
#include "chatroom/contenedorpestanaschat.h"
#include "chatroom/dialogocfgchat.h"
#include "ui/docview/doctempl.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv::test {
namespace {

// Fixture with the main frame running and a client settings file that points the chat at a dead
// local port. Tests open windows with Nueva(), list them with Abiertas() and compare their files
// with Ruta().
class Chat : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so the failure has
    // to be tested here before going on.
    if (HasFatalFailure()) return;
    // The counter is static and outlives each test; without the reset, the expected numbers would
    // depend on the tests run before in the same process.
    CDocumentoChat2::SetContador(0);
    // The windows connect to a port where nobody listens (held, never listening), so they stay
    // offline whatever runs on the machine.
    cerrado_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &dir.sin_addr);
    // The port in dir is still zero, so the system picks a free one; getsockname then reads back
    // which.
    ASSERT_EQ(::bind(cerrado_, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
    socklen_t largo = sizeof dir;
    ::getsockname(cerrado_, reinterpret_cast<sockaddr*>(&dir), &largo);
    std::filesystem::create_directories(Dir("Config/General"));
    std::ofstream(Dir("Config/General/ndat.txt"), std::ios::binary)
        << "127.0.0.1\r\nLuis\r\n\r\n\r\n" << ntohs(dir.sin_port) << "\r\n";
  }
  // The frame goes first, so the port stays held while windows may still exist. After an early
  // return from SetUp the descriptor is still -1 and is not closed.
  void TearDown() override {
    Marco::TearDown();
    if (cerrado_ >= 0) ::close(cerrado_);
  }
  std::vector<CDocumentoChat2*> Abiertas() {
    std::vector<CDocumentoChat2*> docs;
    CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_CHAT);
    // GetNextDoc moves pos on and leaves it null after the last document; a missing template gives
    // an empty list.
    for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;)
      if (auto* d = dynamic_cast<CDocumentoChat2*>(t->GetNextDoc(pos))) docs.push_back(d);
    return docs;
  }
  // Sends the command and returns the last document of the template's list, or null unless exactly
  // one was added.
  CDocumentoChat2* Nueva() {
    const std::size_t antes = Abiertas().size();
    marco_->SendMessage(WM_COMMAND, ID_CHAT, 0);
    orv::PumpPendingMessages();
    const auto docs = Abiertas();
    return docs.size() == antes + 1 ? docs.back() : nullptr;
  }
  // Runs the command's update through the frame and returns the resulting check mark: 1 checked, 0
  // not.
  int Marca(UINT id) {
    CCmdUI estado;
    estado.m_nID = id;
    estado.DoUpdate(marco_, TRUE);
    return estado.m_nCheck;
  }
  // The path expected for window n: the workspace's name, "CHAT", the number and ".irc".
  std::string Ruta(long n) const {
    return Dir("Documentos/Noticias/") + std::string(marco_->GetWksManager().GetNombre().View()) + "CHAT" +
           std::to_string(n) + ".irc";
  }

  int cerrado_ = -1;
};

TEST_F(Chat, TheCommandOpensANewChatWindowEachTimeNamedInTheNewsFolderAndChecksItself) {
  EXPECT_TRUE(Habilitada(ID_CHAT));
  EXPECT_EQ(Marca(ID_CHAT), 0);
  // A file with number 0 is there already: the first window takes 1, the second 2.
  std::filesystem::create_directories(Dir("Documentos/Noticias"));
  std::ofstream(Ruta(0)) << "";
  CDocumentoChat2* uno = Nueva();
  CDocumentoChat2* dos = Nueva();
  ASSERT_TRUE(uno && dos);
  EXPECT_EQ(std::string(uno->GetPathName().View()), Ruta(1));
  EXPECT_EQ(std::string(dos->GetPathName().View()), Ruta(2));
  // The counter holds the next number to try: 0 was skipped as taken, 1 and 2 were used, which
  // leaves 3.
  EXPECT_EQ(CDocumentoChat2::GetContador(), 3);
  for (CDocumentoChat2* d : {uno, dos}) {
    EXPECT_TRUE(d->IsModified());
    EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(GetFrame(d)));
    auto* frame = dynamic_cast<CChildFrameChat2*>(GetFrame(d));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetContenedor()->GetPageTitle(0), "STATUS");
    EXPECT_EQ(frame->GetNick(), "Luis");
  }
  EXPECT_EQ(Marca(ID_CHAT), 1);
}

TEST_F(Chat, TheFirstTwoWindowsOfARunAreNumberedZeroAndOne) {
  CDocumentoChat2* uno = Nueva();
  CDocumentoChat2* dos = Nueva();
  ASSERT_TRUE(uno && dos);
  EXPECT_EQ(std::string(uno->GetPathName().View()), Ruta(0));
  EXPECT_EQ(std::string(dos->GetPathName().View()), Ruta(1));
}

TEST_F(Chat, ClosingSavesTheEmptyFileWithoutAQuestionAndUnregisters) {
  // With the folder gone, the file can exist at the end only if the program creates the folder
  // again.
  std::filesystem::remove_all(Dir("Documentos/Noticias"));
  CDocumentoChat2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  // Copied now because the document does not outlast the close.
  const std::string ruta(doc->GetPathName().View());
  CFrameWnd* frame = GetFrame(doc);
  driver_.Clear();
  frame->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Abiertas().empty());
  EXPECT_EQ(driver_.Count(), 0u) << driver_.LastText();
  ASSERT_TRUE(std::filesystem::exists(ruta)) << ruta;
  EXPECT_EQ(std::filesystem::file_size(ruta), 0u);
  EXPECT_FALSE(marco_->GetWksManager().EstaRegistrada(frame));
  EXPECT_EQ(Marca(ID_CHAT), 0);
}

TEST_F(Chat, SaveWritesToTheWindowsOwnPathWithoutAskingForAName) {
  CDocumentoChat2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  driver_.Clear();
  // In MFC a null path makes DoSave ask for a name; the chat document must use its own path
  // instead.
  ASSERT_TRUE(doc->DoSave(nullptr));
  EXPECT_TRUE(std::filesystem::exists(std::string(doc->GetPathName().View())));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(driver_.CommonDialogs().empty());
}

TEST_F(Chat, ConfigurarChatIsEnabledAndRunsTheSettingsDialog) {
  EXPECT_TRUE(Habilitada(ID_CONFIGURAR_CHAT));
  std::vector<UINT> dialogos;
  driver_.OnDialog([&](CDialog& dlg) {
    dialogos.push_back(dlg.GetTemplateId());
    EXPECT_NE(dynamic_cast<CDialogoCfgChat*>(&dlg), nullptr);
    // Ends the modal loop, otherwise SendMessage would not return.
    dlg.EndDialog(IDCANCEL);
  });
  marco_->SendMessage(WM_COMMAND, ID_CONFIGURAR_CHAT, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(dialogos, std::vector<UINT>{IDD_CFG_CHAT});
}

TEST_F(Chat, InFullScreenTheChatFrameMayGrowByAScreen) {
  CDocumentoChat2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = GetFrame(doc);
  MINMAXINFO normal{};
  // Both queries start from the same size, so their difference is only what full screen adds: 1080
  // on a screen 1080 high.
  normal.ptMaxTrackSize = {1000, 700};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&normal));
  ASSERT_TRUE(marco_->PantallaCompleta());
  MINMAXINFO completa{};
  completa.ptMaxTrackSize = {1000, 700};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&completa));
  EXPECT_EQ(completa.ptMaxTrackSize.y - normal.ptMaxTrackSize.y, GetSystemMetrics(SM_CYSCREEN));
  marco_->SalirPantallaCompleta();
}

}  // namespace
}  // namespace orv::test
