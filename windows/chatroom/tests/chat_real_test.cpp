// The chat window end to end: the real window off screen with the real chat control, against a
// chat server in process on 127.0.0.1 at a port the system chooses, and a participant on a raw
// connection: the pages of the channel file, a message each way, a private message opening a page
// and a kick closing the channel's page.
#include "chatroom/canalchat.h"
#include "chatroom/chatcontrolwnd.h"
#include "chatroom/childframechat.h"
#include "chatroom/contenedorpestanaschat.h"
#include "chatroom/documentochat.h"
#include "chatroom/vistachat.h"
#include "entorno_chat.h"

#include "../../../kovchat/tests/conexion.h"
#include "kovchat/servidor.h"
#include "testsupport/app_folders.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using orv::kovchat::prueba::Conexion;

class ChatReal : public chattest::EntornoChat {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    if (HasFatalFailure()) return;
    orv::kovchat::Opciones op;
    op.direccion = "127.0.0.1";
    op.puerto = 0;
    op.registro = [](const std::string&) {};
    servidor_ = std::make_unique<orv::kovchat::Servidor>(op);
    std::string error;
    ASSERT_TRUE(servidor_->Abrir(&error)) << error;
    hilo_ = std::thread([this] { servidor_->Ejecutar(); });

    ASSERT_TRUE(SUCCEEDED(orv::chatroom::RegistrarControlChat()));
    Preparar(RUNTIME_CLASS(CChildFrameChat));
  }
  void TearDown() override {
    EntornoChat::TearDown();
    participante_.reset();
    if (servidor_) servidor_->Parar();
    if (hilo_.joinable()) hilo_.join();
    servidor_.reset();
  }

  // Lets the windows and the participant's connection work until `hecho` holds (true) or 5 s pass.
  bool Esperar(const std::function<bool()>& hecho) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      orv::PumpPendingMessages();
      QCoreApplication::processEvents();
      if (participante_) participante_->Recoger();
      if (hecho()) return true;
      if (std::chrono::steady_clock::now() > fin) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Waits for a line of the participant that holds `texto` and drops the lines before it.
  bool LineaParticipante(const std::string& texto) {
    return Esperar([&] {
      auto& l = participante_->Lineas();
      while (!l.empty()) {
        const bool es = l.front().find(texto) != std::string::npos;
        l.pop_front();
        if (es) return true;
      }
      return false;
    });
  }
  void Enviar(const std::string& linea) {
    const std::string datos = linea + "\r\n";
    ASSERT_EQ(participante_->EnviarAlgo(datos), datos.size());
  }

  static std::string Texto(CVistaChat* v) {
    CString t;
    if (v) v->GetLog()->GetWindowText(t);
    return std::string(t.View());
  }
  static bool Tiene(CVistaChat* v, const std::string& texto) { return Texto(v).find(texto) != std::string::npos; }

  std::unique_ptr<orv::kovchat::Servidor> servidor_;
  std::thread hilo_;
  std::unique_ptr<Conexion> participante_;
};

TEST_F(ChatReal, PagesMessagesEachWayAPrivatePageAndAKickAgainstTheServer) {
  const std::string puerto = std::to_string(servidor_->Puerto());
  // The participant is in #Bolsa first, so that it may kick.
  participante_ = std::make_unique<Conexion>(servidor_->Puerto());
  ASSERT_TRUE(participante_->Conectada());
  Enviar("NICK inversor1");
  Enviar("USER inversor1 0 * :Inversor");
  ASSERT_TRUE(LineaParticipante(" 001 "));
  Enviar("JOIN #Bolsa");
  ASSERT_TRUE(LineaParticipante(" 366 "));

  Archivo("ndat.txt", "127.0.0.1\r\nLuis\r\n\r\n\r\n" + puerto + "\r\n");
  Archivo("ncan.txt", "Bolsa\r\nSistemas\r\n");
  ASSERT_NE(Abrir(), nullptr);

  // Connected: the channel file's pages, #Bolsa active, the title, and inversor1 listed.
  ASSERT_TRUE(Esperar([&] {
    CVistaChat* bolsa = Pagina("#Bolsa");
    return bolsa && bolsa->m_bMiembrosEnumerados && bolsa->GetListaMiembros()->BuscarMiembro("inversor1") >= 0;
  })) << Texto(Pagina("STATUS"));
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS", "#Bolsa", "#Sistemas"}));
  EXPECT_EQ(Marco()->GetContenedor()->GetActivePageIndex(), 1);
  EXPECT_EQ(std::string(doc_->GetTitle().View()), "Luis conectado a 127.0.0.1:" + puerto);
  EXPECT_TRUE(Tiene(Pagina("STATUS"), "Conectado a 127.0.0.1:" + puerto + "..."));
  ASSERT_TRUE(LineaParticipante("JOIN"));

  // The participant speaks in #Bolsa.
  Enviar("PRIVMSG #Bolsa :Buenos días");
  ASSERT_TRUE(Esperar([&] { return Tiene(Pagina("#Bolsa"), "<inversor1> Buenos días"); })) << Texto(Pagina("#Bolsa"));

  // The user answers from #Bolsa's input line.
  CEditChat* edit = Pagina("#Bolsa")->GetEdit();
  edit->SetWindowText("Hola a todos");
  edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(LineaParticipante("PRIVMSG #Bolsa :Hola a todos"));
  EXPECT_TRUE(Tiene(Pagina("#Bolsa"), "<Luis> Hola a todos"));

  // A private message opens the participant's page in the background.
  Enviar("PRIVMSG Luis :¿Compramos?");
  ASSERT_TRUE(Esperar([&] { return Tiene(Pagina("inversor1"), "<inversor1> ¿Compramos?"); }));
  EXPECT_EQ(Marco()->GetContenedor()->GetActivePageIndex(), 1);
  EXPECT_EQ(Pagina("inversor1")->m_bPrivado, 1);

  // Kicked from #Bolsa: its page goes and STATUS says why.
  Enviar("KICK #Bolsa Luis :fuera de horario");
  ASSERT_TRUE(Esperar([&] { return Pagina("#Bolsa") == nullptr; }));
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS", "#Sistemas", "inversor1"}));
  EXPECT_EQ(Marco()->GetNumCanales(), 1);
  // The page shown in its place is the frame's view of the document.
  EXPECT_EQ(Marco()->GetActiveDocument(), doc_);
  EXPECT_TRUE(Tiene(Pagina("STATUS"), "***** Luis ha sido pateado del canal #Bolsa por inversor1 (fuera de horario)"))
      << Texto(Pagina("STATUS"));
}

}  // namespace
