/*
 * Queues parsed ticks under a lock and delivers them in one batch without it. Parsing also happens
 * before the lock is taken, so threads calling AddMsg hold it briefly.
 */
#include "realtimefeed/gestorrtcliente.h"

#include "realtimefeed/protocolo.h"

IMPLEMENT_DYNAMIC(CGestorRTCliente, CAdmSimbolosRT)

CGestorRTCliente::CGestorRTCliente() = default;
CGestorRTCliente::~CGestorRTCliente() = default;

int CGestorRTCliente::AddMsg(const char* pszTexto) {
  const auto lineas = orv::rt::LeerTicks(pszTexto ? pszTexto : "");
  std::lock_guard<std::mutex> lock(m_lock);
  // The number grows even when no line of the message was well formed.
  const int n = ++m_nBuffer;
  for (const auto& l : lineas) {
    if (m_pendientes.size() >= kMaxTicksPendientes) m_pendientes.pop_front();
    tagTICK t;
    t.Simbolo = l.codigo;
    t.Dato1 = n;
    t.Campo = l.campo;
    t.Texto = l.texto;
    t.Valor = l.valor;
    m_pendientes.push_back(std::move(t));
  }
  return n;
}

int CGestorRTCliente::GetMsgBuffer() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nBuffer;
}

std::size_t CGestorRTCliente::GetTicksPendientes() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pendientes.size();
}

int CGestorRTCliente::EnviarNuevosTicksObjetosRegistrados(int) {
  std::deque<tagTICK> tomados;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // Taking the whole queue lets AddMsg go on during OnTicks; ticks arriving meanwhile wait for
    // the next delivery.
    tomados.swap(m_pendientes);
  }
  if (tomados.empty()) return 0;
  CArrayTick lote;
  for (tagTICK& t : tomados) lote.Add(t);
  OnTicks(lote);
  return static_cast<int>(tomados.size());
}
