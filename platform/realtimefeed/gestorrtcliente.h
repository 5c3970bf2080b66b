// CGestorRTCliente: the tick buffer of a real-time client, on top of the registration bookkeeping.
//
// Tick messages from the server (or formed locally) are queued with AddMsg; each is parsed into
// its ticks at once, so a malformed message costs nothing later. When the owner is told that new
// ticks wait (the notification with a buffer number), EnviarNuevosTicksObjetosRegistrados hands
// every queued tick, in arrival order, to OnTicks in one batch; the routing of CObjectYrb then
// gives each linked object the ticks of the codes it registered.
//
// The transport to the server (EnviarAltaSimbolos, EnviarBajaSimbolos) is the derived client's.
//
// Thread use: AddMsg may be called from any thread; the delivery runs on the GUI thread.
// A buffer that nobody drains keeps at most kMaxTicksPendientes ticks (the oldest go first: a
// newer quote of a field supersedes an older one).
#pragma once

#include "realtimefeed/admsimbolosrt.h"

#include <cstddef>
#include <deque>
#include <mutex>

class CGestorRTCliente : public CAdmSimbolosRT {
  DECLARE_DYNAMIC(CGestorRTCliente)
public:
  static constexpr std::size_t kMaxTicksPendientes = std::size_t(1) << 20;

  CGestorRTCliente();
  ~CGestorRTCliente() override;

  // Queues a tick message; answers its buffer number (1 for the first message, then counting up).
  int AddMsg(const char* pszTexto);
  // The buffer number of the last message queued (0 before any).
  int GetMsgBuffer() const;
  // Delivers every queued tick to OnTicks in one batch. nBuffer is the number the notification
  // carried; every tick queued so far goes, whatever it says. Answers how many ticks went.
  int EnviarNuevosTicksObjetosRegistrados(int nBuffer);
  // Ticks waiting for delivery.
  std::size_t GetTicksPendientes() const;

protected:
  int EnviarAltaSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int nReservado, int nModo) override = 0;
  int EnviarBajaSimbolos(CArrayExSin<st_registrar_simbolo>& lista) override = 0;

private:
  mutable std::mutex m_lock;
  std::deque<tagTICK> m_pendientes;
  int m_nBuffer = 0;
};
