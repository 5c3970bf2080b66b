#include "app/colart.h"

#include <utility>

CColaRT::CColaRT(Llamada llamada, Ocupado ocupado, Temporizador temporizador)
    : m_llamada(std::move(llamada)), m_ocupado(std::move(ocupado)), m_temporizador(std::move(temporizador)) {}

LRESULT CColaRT::Notificar(UINT codigo, LPARAM valor) {
  const bool ocupado = m_ocupado && m_ocupado();
  // A notification that arrives through a loop nested in a call of the drain while the program
  // went busy is kept behind the others, never lost.
  if (m_bVaciando && ocupado) {
    m_cola.push_back({codigo, valor});
    return 0;
  }
  if (!m_bVaciando && (ocupado || !m_cola.empty())) {
    m_cola.push_back({codigo, valor});
    // Started once: starting a running timer again would put its tick off, and a feed faster
    // than the period would then never be drained.
    ArrancarTemporizador(true);
    return 0;
  }
  if (m_llamada) m_llamada(codigo, valor);
  return 0;
}

LRESULT CColaRT::Atender(const Registro& registro) {
  if (m_ocupado && m_ocupado()) return 1;
  if (m_llamada) m_llamada(registro.codigo, registro.valor);
  return 0;
}

void CColaRT::Vaciar() {
  if (m_bVaciando) return;
  ArrancarTemporizador(false);
  m_bVaciando = true;
  while (!m_cola.empty()) {
    const Registro primero = m_cola.front();
    if (Atender(primero) == 1) {
      ArrancarTemporizador(true);
      break;
    }
    m_cola.pop_front();
  }
  m_bVaciando = false;
}

void CColaRT::ArrancarTemporizador(bool arrancar) {
  if (arrancar == m_bTemporizador) return;
  m_bTemporizador = arrancar;
  if (m_temporizador) m_temporizador(arrancar);
}
