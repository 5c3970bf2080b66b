/*
 * Turns the ticks of one symbol into a bounded list of operations, newest first, and keeps the
 * latest buy and sell texts. Procesar gathers price, volume and time into one open operation and
 * closes it when a field repeats or the batch ends, so between calls only the last time seen
 * carries over. SetCodigo has to name a symbol before ticks count, and it clears what was kept for
 * the previous one.
 */
#include "positionsdialog/cintaoperaciones.h"

#include <algorithm>

CCintaOperaciones::CCintaOperaciones(int nMaximo) : m_nMaximo(1) { SetMaximo(nMaximo); }

void CCintaOperaciones::SetMaximo(int nMaximo) {
  m_nMaximo = std::clamp(nMaximo, 1, kMaxOperaciones);
  while (static_cast<int>(m_operaciones.size()) > m_nMaximo) m_operaciones.pop_back();
}

void CCintaOperaciones::SetCodigo(const CString& strCodigo) {
  m_strCodigo = strCodigo;
  m_strCompra.Empty();
  m_strVenta.Empty();
  m_strUltimaHora.Empty();
  m_operaciones.clear();
}

void CCintaOperaciones::Anadir(const st_operacion& operacion) {
  m_operaciones.push_front(operacion);
  if (static_cast<int>(m_operaciones.size()) > m_nMaximo) m_operaciones.pop_back();
}

int CCintaOperaciones::Procesar(const CArrayTick& ticks) {
  if (m_strCodigo.IsEmpty()) return 0;
  int nuevas = 0;
  // The operation being put together: which of its fields came already.
  st_operacion abierta;
  bool conPrecio = false, conVolumen = false, conHora = false;
  auto cerrar = [&] {
    // A time alone makes no operation, though it is kept for later ones. Price 10, volume 5, price
    // 11 gives two operations, the second without volume.
    if (conPrecio || conVolumen) {
      if (!conHora) abierta.Hora = m_strUltimaHora;
      Anadir(abierta);
      ++nuevas;
    }
    abierta = st_operacion();
    conPrecio = conVolumen = conHora = false;
  };
  for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
    const tagTICK& t = ticks[i];
    if (t.Simbolo != m_strCodigo) continue;
    switch (t.Campo) {
      case kCampoPosCompra: m_strCompra = t.Texto; break;
      case kCampoPosVenta: m_strVenta = t.Texto; break;
      case kCampoPosUltimo:
        if (conPrecio) cerrar();
        abierta.Precio = t.Texto;
        conPrecio = true;
        break;
      case kCampoPosVolUltimo:
        if (conVolumen) cerrar();
        abierta.Volumen = t.Texto;
        conVolumen = true;
        break;
      case kCampoPosHora:
        if (conHora) cerrar();
        abierta.Hora = t.Texto;
        conHora = true;
        m_strUltimaHora = t.Texto;
        break;
      default: break;
    }
  }
  cerrar();
  return nuevas;
}
