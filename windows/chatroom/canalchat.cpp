// The record of a channel the chat window has entered.
#include "chatroom/canalchat.h"

CCanalChat::CCanalChat() = default;

CCanalChat::~CCanalChat() {
  m_canal.ReleaseDispatch();
  m_coleccion.ReleaseDispatch();
}

void CCanalChat::Inicializar(CChildFrameChat* pMarco, orv::com::ComPtr<IDispatch> coleccion) {
  m_pMarco = pMarco;
  m_coleccion.AttachDispatch(std::move(coleccion));
  // Dropping any channel object from earlier use makes EnviarMensaje do nothing until Entrar has
  // run again.
  m_canal.ReleaseDispatch();
  m_nIndice = 0;
}

void CCanalChat::Entrar(int indice, const CString& nombre, const CString& texto) {
  m_nIndice = indice;
  m_strClave.Format("%s%i", nombre, indice);
  // The new object is stored before Enter is called, so if Enter raises, the record still holds it
  // and a later EnviarMensaje reaches it.
  m_canal.AttachDispatch(m_coleccion.Add(COleVariant(1L), COleVariant(m_strClave)));
  m_canal.Enter(COleVariant(nombre), COleVariant(texto));
}

void CCanalChat::EnviarMensaje(const CString&, LONG tipo, const CString& texto) {
  if (m_canal.IsEmpty()) return;
  m_canal.Send(tipo, COleVariant(texto), COleVariant(), COleVariant());
}
