/*
 * Expresses the price as a percentage of the way from the zig-zag's previous value to its current
 * one. Calcular runs the embedded zig-zag first, goes back to the earliest bar it changed, and
 * stores each bar's zig-zag value and previous value in m_Z and m_Previo. A later call picks up
 * from those two buffers.
 */
#include "indicators2/osczgo.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscZGO, COscilador)

COscZGO::COscZGO(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  m_pZIG = new CHerrZIG(pFuente, nLinea);
  if (pFuente != nullptr) m_pZIG->SetEspacioVirtual(pFuente->GetEV());
  m_pZIG->SetReversion(m_dReversion);
  m_pZIG->SetCampo(m_nCampo);
}

COscZGO::~COscZGO() {
  delete m_pZIG;
  m_pZIG = nullptr;
}

void COscZGO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].d > 0.0) m_dReversion = pValores[0].d;
  m_nCampo = pValores[1].GetInt();
  m_pZIG->SetReversion(m_dReversion);
  m_pZIG->SetCampo(m_nCampo);
  // Makes the next calculation start at bar 0, as the stored values belong to the old settings.
  m_lUltimaCalculada = -1;
}

void COscZGO::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_Z, &m_Previo}, FALSE);
  if (total == 0) return;
  m_pZIG->Calcular(lPrimera, lUltima, modo);  // the zig-zag applies the open range itself
  AbrirRango(lPrimera, lUltima, total);
  lPrimera = std::max(lPrimera, 0L);
  double* out = GetLinea(0);
  if (lUltima < lPrimera || m_Z.GetDatos() == nullptr || m_Previo.GetDatos() == nullptr) return;

  // From the first bar the zig-zag repainted, and from the first bar never calculated.
  long desde = std::min(lPrimera, m_lUltimaCalculada + 1);
  const long cambiada = m_pZIG->GetPrimeraBarraCambiada();
  if (cambiada >= 0 && cambiada < desde) desde = cambiada;
  std::fill(out + desde, out + lUltima + 1, YRB_SIN_VALOR);

  // The last zig-zag value before desde and the pivot before it.
  double ultimo = YRB_SIN_VALOR, previo = YRB_SIN_VALOR;
  for (long j = desde - 1; j >= 0; --j) {
    if (EsSinValor(m_Z[j])) continue;
    ultimo = m_Z[j];
    previo = m_Previo[j];
    break;
  }
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie zig(m_pZIG, 0, 0);
  const orv::CLectorSerie precio(prov.Fuente, m_nCampo, prov.Linea);
  for (long b = desde; b <= lUltima; ++b) {
    const double cur = zig(b);
    m_Z[b] = cur;
    if (EsSinValor(cur)) {
      m_Previo[b] = YRB_SIN_VALOR;
      continue;
    }
    // A repeated value is not a new pivot, so previo moves only when the value changes.
    if (!EsSinValor(ultimo) && cur != ultimo) previo = ultimo;
    ultimo = cur;
    m_Previo[b] = previo;
    const double p = precio(b);
    // The zig-zag state is already updated, so a missing price costs only this bar.
    if (EsSinValor(p)) continue;
    const double ant = EsSinValor(previo) ? cur : previo;
    // Between 100 and 120, a price of 110 gives 50. With no previous value ant equals cur and the
    // result is 0.
    out[b] = cur - ant != 0.0 ? (p - ant) * 100.0 / (cur - ant) : 0.0;
  }
  m_lUltimaCalculada = lUltima;
}
