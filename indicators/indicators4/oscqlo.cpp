#include "indicators4/oscqlo.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscQLO, COscilador)

COscQLO::COscQLO(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  m_pQLI = new CHerrQLI(pFuente, 0);
  if (pFuente != nullptr) m_pQLI->SetEspacioVirtual(pFuente->GetEV());
  PasarParametros();
}

COscQLO::~COscQLO() {
  delete m_pQLI;
  m_pQLI = nullptr;
}

// The block tool takes four elements: the length and its three levels, kept as they are.
void COscQLO::PasarParametros() {
  st_variable valores[4] = {st_variable(m_nBloque), st_variable(m_pQLI->GetNivel(0)),
                            st_variable(m_pQLI->GetNivel(1)), st_variable(m_pQLI->GetNivel(2))};
  m_pQLI->ModificarParametros(valores);
}

void COscQLO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int bloque = pValores[0].GetInt();
  if (bloque <= 0) return;
  m_nBloque = bloque;
  m_nTotalCalculado = 0;
  PasarParametros();
}

void COscQLO::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const tagPROVEEDOR prov = GetProveedor(0);
  const int total = GetTotalProveedor();
  if (lPrimera >= total || total <= 0) {
    SetTotalDatos(0, 0);
    return;
  }
  if (lUltima >= total) lUltima = total - 1;
  AbrirRango(lPrimera, lUltima, total);
  lPrimera = std::max(lPrimera, 0L);

  // Fewer bars than one block: the requested bars have no value and the count stays as it was.
  if (lUltima < m_nBloque) {
    double* out = GetLinea(0);
    const long hasta = std::min<long>(lUltima, GetCapacidadLinea(0) - 1);
    if (out != nullptr)
      for (long b = lPrimera; b <= hasta; ++b) out[b] = YRB_SIN_VALOR;
    return;
  }
  SetTotalDatos(total, 0);
  double* out = GetLinea(0);
  if (out == nullptr) return;
  // The block tool lays its slots out from the count: when the count changed since the last
  // calculation every slot moved, and the bars before first are recomputed with them.
  if (lPrimera < m_nBloque || total != m_nTotalCalculado) lPrimera = 0;
  m_nTotalCalculado = total;

  m_pQLI->Calcular(lPrimera, lUltima, modo);
  // The tool's level lines are read in place (they hold its count of bars, the same source's).
  const double* n1 = m_pQLI->GetLinea(1);
  const double* n2 = m_pQLI->GetLinea(2);
  const double* n3 = m_pQLI->GetLinea(3);
  const long enTool = std::min<long>(m_pQLI->GetTotalDatos(0), std::min({m_pQLI->GetCapacidadLinea(1),
                                                                         m_pQLI->GetCapacidadLinea(2),
                                                                         m_pQLI->GetCapacidadLinea(3)}));
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  // 2 at or above q1, else -2 at or below q3, else 1 at or above q2, else -1; the marker where a
  // level or the close is missing. Written as selections, without a branch per bar.
  const auto clase = [](double p, double q1, double q2, double q3) {
    double r = p >= q2 ? 1.0 : -1.0;
    r = p <= q3 ? -2.0 : r;
    r = p >= q1 ? 2.0 : r;
    const bool hueco = EsSinValor(p) || EsSinValor(q1) || EsSinValor(q2) || EsSinValor(q3);
    return hueco ? YRB_SIN_VALOR : r;
  };
  const long hasta = std::min(lUltima, enTool - 1);
  long b = lPrimera;
  if (n1 != nullptr && n2 != nullptr && n3 != nullptr) {
    if (const double* c = cierre.Serie(hasta))
      for (; b <= hasta; ++b) out[b] = clase(c[b], n1[b], n2[b], n3[b]);
    else
      for (; b <= hasta; ++b) out[b] = clase(cierre(b), n1[b], n2[b], n3[b]);
  }
  for (; b <= lUltima; ++b) out[b] = YRB_SIN_VALOR;  // bars the tool does not hold
}
