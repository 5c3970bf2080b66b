/*
 * Merges what the stored file, the data server and the ticks say about a symbol's day into one
 * bar. Guardado, Servidor and Aplicar follow the same path under the object's lock: refuse an
 * earlier day, keep a copy of the bar, start a later day or merge into the current one, widen the
 * range, and compare with the copy to report a change. DelSimbolo hands out the shared objects.
 */
#include "externallink/diavivo.h"

#include <algorithm>
#include <map>
#include <string>

BOOL MismoDia(const tagBARRA& a, const tagBARRA& b) {
  return a.Fecha == b.Fecha && a.Apertura == b.Apertura && a.Maximo == b.Maximo && a.Minimo == b.Minimo &&
         a.Cierre == b.Cierre && a.Volumen == b.Volumen;
}

BOOL CDiaVivo::GetDia(tagBARRA& dia, BOOL bSoloVivo) const {
  std::lock_guard<std::mutex> cerrojo(m_mutex);
  if (!m_bDia || (bSoloVivo && !m_bVivo)) return FALSE;
  dia = m_Dia;
  return TRUE;
}

BOOL CDiaVivo::Guardado(const tagBARRA& barra) {
  std::lock_guard<std::mutex> cerrojo(m_mutex);
  if (m_bDia && barra.Fecha < m_Dia.Fecha) return FALSE;
  const tagBARRA antes = m_Dia;
  if (!m_bDia || barra.Fecha > m_Dia.Fecha) {
    m_Dia = barra;
    m_Dia.Hora = 0;
    // A newer stored day has had no ticks yet, so GetDia with bSoloVivo refuses it until Servidor
    // or Aplicar sets the flag again.
    m_bVivo = FALSE;
  } else {  // the same day: the stored open, and the widest range of both; the close of the trades
    m_Dia.Apertura = barra.Apertura;
    m_Dia.Maximo = std::max(m_Dia.Maximo, barra.Maximo);
    m_Dia.Minimo = std::min(m_Dia.Minimo, barra.Minimo);
    m_Dia.Volumen = std::max(m_Dia.Volumen, barra.Volumen);
  }
  // The stored open may lie outside the range gathered so far, so the range is widened to hold it.
  m_Dia.Maximo = std::max(m_Dia.Maximo, m_Dia.Apertura);
  m_Dia.Minimo = std::min(m_Dia.Minimo, m_Dia.Apertura);
  const BOOL bNuevo = !m_bDia;
  m_bDia = m_bAperturaFirme = TRUE;
  return bNuevo || !MismoDia(antes, m_Dia);
}

BOOL CDiaVivo::Servidor(const tagBARRA& barra) {
  std::lock_guard<std::mutex> cerrojo(m_mutex);
  if (m_bDia && barra.Fecha < m_Dia.Fecha) return FALSE;
  const tagBARRA antes = m_Dia;
  const BOOL bAntes = m_bDia;
  if (!m_bDia || barra.Fecha > m_Dia.Fecha) {
    // Read before the assignment below overwrites it; the interest in the server's bar is not
    // used.
    const double interes = m_bDia ? m_Dia.InteresAbierto : 0.0;
    m_Dia = barra;
    m_Dia.Hora = 0;
    m_Dia.InteresAbierto = interes;
  } else {
    m_Dia.Apertura = barra.Apertura;
    m_Dia.Maximo = std::max(m_Dia.Maximo, barra.Maximo);
    m_Dia.Minimo = std::min(m_Dia.Minimo, barra.Minimo);
    m_Dia.Cierre = barra.Cierre;
    m_Dia.Volumen = std::max(m_Dia.Volumen, barra.Volumen);
  }
  m_Dia.Maximo = std::max({m_Dia.Maximo, m_Dia.Apertura, m_Dia.Cierre});
  m_Dia.Minimo = std::min({m_Dia.Minimo, m_Dia.Apertura, m_Dia.Cierre});
  m_bDia = m_bAperturaFirme = m_bVivo = TRUE;
  return !bAntes || !MismoDia(antes, m_Dia);
}

BOOL CDiaVivo::Aplicar(long lHoy, const tagVALORES_DIA& v) {
  std::lock_guard<std::mutex> cerrojo(m_mutex);
  if (v.Vacio() || (m_bDia && lHoy < m_Dia.Fecha)) return FALSE;
  const tagBARRA antes = m_Dia;
  const BOOL bAntes = m_bDia;
  if (!m_bDia || lHoy > m_Dia.Fecha) {
    double apertura = 0;
    if (v.bApertura)
      apertura = v.apertura;
    else if (!v.precios.empty())
      apertura = v.precios.front();
    else if (v.bMaximo)
      apertura = v.maximo;
    else if (v.bMinimo)
      apertura = v.minimo;
    else
      return FALSE;  // the volume alone opens no day
    tagBARRA dia;
    dia.Fecha = lHoy;
    dia.Apertura = dia.Maximo = dia.Minimo = dia.Cierre = apertura;
    dia.InteresAbierto = m_bDia ? m_Dia.InteresAbierto : 0.0;
    m_Dia = dia;
    m_bDia = TRUE;
    // An open taken from a trade or an extreme is provisional. If trades 10.2 and 10.4 start the
    // day, the open is 10.2; a later batch with an open of 10.1 replaces it once, and the low
    // falls to 10.1.
    m_bAperturaFirme = v.bApertura;
  } else if (v.bApertura && !m_bAperturaFirme) {
    m_Dia.Apertura = v.apertura;
    m_bAperturaFirme = TRUE;
  }
  for (const double p : v.precios) {
    m_Dia.Maximo = std::max(m_Dia.Maximo, p);
    m_Dia.Minimo = std::min(m_Dia.Minimo, p);
  }
  // A batch without trades leaves the close as it was, even when it moves the high or low.
  if (!v.precios.empty()) m_Dia.Cierre = v.precios.back();
  if (v.bMaximo) m_Dia.Maximo = std::max(m_Dia.Maximo, v.maximo);
  if (v.bMinimo) m_Dia.Minimo = std::min(m_Dia.Minimo, v.minimo);
  if (v.bVolumen) m_Dia.Volumen = std::max(m_Dia.Volumen, v.volumen);
  m_bVivo = TRUE;
  m_Dia.Maximo = std::max({m_Dia.Maximo, m_Dia.Apertura, m_Dia.Cierre});
  m_Dia.Minimo = std::min({m_Dia.Minimo, m_Dia.Apertura, m_Dia.Cierre});
  return !bAntes || !MismoDia(antes, m_Dia);
}

std::shared_ptr<CDiaVivo> CDiaVivo::DelSimbolo(const CString& codigo) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<CDiaVivo>> dias;
  // Held over lookup and creation together, so two threads asking for the same code cannot end up
  // with different objects.
  std::lock_guard<std::mutex> cerrojo(mutex);
  std::erase_if(dias, [](const auto& par) { return par.second.expired(); });
  // Creates an empty entry for an unknown code, whose lock() gives null and leads to a new object
  // below.
  std::weak_ptr<CDiaVivo>& w = dias[std::string(codigo.View())];
  std::shared_ptr<CDiaVivo> dia = w.lock();
  if (!dia) {
    dia = std::make_shared<CDiaVivo>();
    w = dia;
  }
  return dia;
}
