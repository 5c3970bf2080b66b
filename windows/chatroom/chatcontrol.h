// Our chat control: the automation object behind `CChatControlWnd`, a client of the text chat
// protocol (lineaschat.h, clientechat.h).
//
// Members (exactly those the chat window calls; any other answers DISP_E_MEMBERNOTFOUND):
//   46 Channels (get)          the channel collection
//   92 Connect                 server text, nickname, four variants (unused): ends any connection
//                              of the control and opens a new one; returns at once
//   108 PrivateMessage         type, text, nickname, variant
//   collection 80 Add          a long and a key: a new channel object kept under the key
//   channel 12 Name (get)      "#" + the name entered, empty before
//   channel 61 Enter           name (a leading "#" is added when missing), a second text (unused)
//   channel 63 Send            type (1 sends a notice, 32 an action, any other a message), text,
//                              two variants (unused)
// A call that needs the connection while it is not up (or not yet welcomed), or a name that cannot
// go on the wire, fails with a description (DISP_E_EXCEPTION), which the wrapper raises.
//
// Connecting: the server text is read once ("host" or "host:port", port 1-65535, default 6667); a
// bad one, or a connection that fails or does not complete within the time-out, gives a line of
// server text (129) saying why and the state 0. Registration sends NICK and USER with the
// nickname as real name; a refused nickname gives state 2 and ends that connection; the welcome
// gives state 4; the end of the connection (closed, ERROR) gives one line saying why and state 0.
// Events of an earlier connection still on their way are dropped once Connect is called again.
#pragma once

#include <chrono>
#include <memory>

#include "chatcontrolwnd.h"
#include "clientechat.h"

namespace orv::chatroom {

class NucleoChat;
class CanalesChat;

class ControlChat final : public ChatControlBase {
public:
  struct Opciones {
    std::chrono::milliseconds plazoConexion{10000};
  };
  ControlChat() : ControlChat(Opciones{}) {}
  explicit ControlChat(Opciones opciones);
  static const orv::com::ClassInfo& Class();

  void Advise(HWND wrapper) override;

private:
  ~ControlChat() override;
  void Connect(const std::string& servidor, const std::string& alias);
  void PrivateMessage(LONG tipo, const std::string& texto, const std::string& alias);

  std::shared_ptr<NucleoChat> nucleo_;
  orv::com::ComPtr<CanalesChat> canales_;
};

}  // namespace orv::chatroom
