// The queue that holds back the data server's notifications while the program waits for a user-code
// thread (the main frame's message 0x658).
//
// The data-server client posts one notification per event; the frame turns each into a call back
// into the client (new ticks for every registered object, or one of the client's own queues
// drained). While a user-code calculation thread is stopped and the GUI thread sits in that thread's
// waiting dialog (the busy flag, bEsperaVba), no such call may run: the notifications wait here, in
// arrival order, and a timer tries again every 500 ms (started when the first one waits, not again
// at each one that follows, or a steady feed would keep putting the tick off). A notification that arrives while others
// wait queues behind them even when the program is no longer busy, so the queue always empties
// front first. The queue knows no codes: the call knows them.
//
// GUI thread only.
#pragma once

#include "base/types.h"

#include <deque>
#include <functional>

class CColaRT {
public:
  struct Registro {
    UINT codigo;
    LPARAM valor;
  };
  // The call a notification makes (the client's), whether the program is busy, and the timer:
  // start it (500 ms) or stop it.
  using Llamada = std::function<void(UINT codigo, LPARAM valor)>;
  using Ocupado = std::function<bool()>;
  using Temporizador = std::function<void(bool arrancar)>;

  static constexpr UINT kPeriodoMs = 500;

  CColaRT(Llamada llamada, Ocupado ocupado, Temporizador temporizador);

  // One notification (the frame's 0x658): handled at once when nothing waits and the program is not
  // busy; otherwise queued (and the timer started). While the drain runs, one that arrives through a
  // loop nested in its call is handled at once, or queued when the program went busy. Always 0.
  LRESULT Notificar(UINT codigo, LPARAM valor);
  // The timer's work: stops the timer and handles the queue front first; when the program is busy
  // again the first record stays first and the timer starts again.
  void Vaciar();

  const std::deque<Registro>& Pendientes() const { return m_cola; }
  bool Vaciando() const { return m_bVaciando; }

private:
  // The drain's handling of the first record: 1 when the program is busy (the record stays first).
  LRESULT Atender(const Registro& registro);
  // Starts or stops the timer when it is not already so.
  void ArrancarTemporizador(bool arrancar);

  Llamada m_llamada;
  Ocupado m_ocupado;
  Temporizador m_temporizador;
  std::deque<Registro> m_cola;
  bool m_bVaciando = false;
  bool m_bTemporizador = false;
};
