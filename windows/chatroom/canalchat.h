// CCanalChat: the record of one channel the chat window has entered: its key in the control's
// channel collection, the collection and the channel object, and the channel's page.
//
// Calls into the control raise CChatDispatchException* (see chatcontrolwnd.h); the frame catches
// them.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "chatroom/chatcontrolwnd.h"

class CChildFrameChat;
class CVistaChat;

class CCanalChat {
public:
  CCanalChat();
  ~CCanalChat();
  CCanalChat(const CCanalChat&) = delete;
  CCanalChat& operator=(const CCanalChat&) = delete;

  // Takes the control's channel collection (held until the record goes); no channel object yet.
  void Inicializar(CChildFrameChat* pMarco, orv::com::ComPtr<IDispatch> coleccion);
  // Enters a channel: the key is the name followed by the index ("Bolsa0"); the collection makes
  // the channel object (add, with the long 1 and the key), which then enters the channel by its
  // name without "#" and `texto`.
  void Entrar(int indice, const CString& nombre, const CString& texto);
  // Sends a text to the channel (send, with the type, the text and two empty values); nothing
  // when the record has no channel object. The nickname is not used.
  void EnviarMensaje(const CString& nick, LONG tipo, const CString& texto);

  IDispatch* GetCanal() const { return m_canal.GetDispatch(); }

  int m_nIndice = 0;
  CString m_strClave;
  CChatChannelsDriver m_coleccion;
  CChatChannelDriver m_canal;
  CVistaChat* m_pVista = nullptr;  // the channel's page; not owned

private:
  CChildFrameChat* m_pMarco = nullptr;
};
