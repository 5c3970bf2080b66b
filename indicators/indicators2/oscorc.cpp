#include "indicators2/oscorc.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscORC, COscilador)

COscORC::COscORC(CFuenteDatos* pFuente, int nLinea, int nCampo, int nLineas, int nPeriodo)
    : COscilador(NOMBRE, TIPO, pFuente, nLinea),
      m_nCampo(nCampo),
      m_nLineas(nLineas > 0 ? std::min(nLineas, COscRCH::MAX_LINEAS) : 10),
      m_nPeriodo(nPeriodo > 0 ? nPeriodo : 11) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pRCH = new COscRCH(pFuente, nLinea);
  if (pFuente != nullptr) m_pRCH->SetEspacioVirtual(pFuente->GetEV());
  PasarParametros();
}

COscORC::~COscORC() {
  delete m_pRCH;
  m_pRCH = nullptr;
}

void COscORC::PasarParametros() {
  st_variable p[] = {st_variable(m_nLineas), st_variable(m_nCampo)};
  m_pRCH->ModificarParametros(p);
}

void COscORC::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int k = pValores[0].GetInt();
  const int p = pValores[1].GetInt();
  if (k > 0) m_nLineas = std::min(k, COscRCH::MAX_LINEAS);
  if (p > 0) m_nPeriodo = p;
  m_nCampo = pValores[2].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1);
  PasarParametros();
}

void COscORC::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  const bool completo = lPrimera <= GetOffset();
  m_pRCH->Calcular(completo ? 0 : lPrimera, lUltima, modo);
  double* ancho = GetLinea(0);
  double* negativo = GetLinea(1);
  double* osc = GetLinea(2);
  if (ancho == nullptr || negativo == nullptr || osc == nullptr) return;
  double* arco[COscRCH::MAX_LINEAS];
  const int k = m_pRCH->GetLineas();
  for (int i = 0; i < k; ++i) {
    arco[i] = m_pRCH->GetLinea(i);
    if (arco[i] == nullptr) return;
  }
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie precio(prov.Fuente, m_nCampo, prov.Linea);
  // The window needs p bars: no bar before 0 is read.
  lPrimera = std::max(lPrimera, static_cast<long>(m_nPeriodo - 1));
  for (long b = lPrimera; b <= lUltima; ++b) {
    ancho[b] = negativo[b] = osc[b] = YRB_SIN_VALOR;
    const double p = precio(b);
    if (EsSinValor(p)) continue;
    double hi = p, lo = p, suma = 0.0;
    bool hueco = false;
    for (int i = 0; i < k; ++i) {
      const double v = arco[i][b];
      if (EsSinValor(v)) {
        hueco = true;
        break;
      }
      hi = std::max(hi, v);
      lo = std::min(lo, v);
      suma += v;
    }
    if (hueco) continue;
    double hh = p, ll = p;
    for (long j = b - m_nPeriodo + 1; j < b; ++j) {
      const double v = precio(j);
      if (EsSinValor(v)) {
        hueco = true;
        break;
      }
      hh = std::max(hh, v);
      ll = std::min(ll, v);
    }
    const double rango = hh - ll;
    if (hueco || rango == 0.0) continue;
    ancho[b] = (hi - lo) / rango * 100.0;
    negativo[b] = -ancho[b];
    osc[b] = (p - suma / k) / rango * 100.0;
  }
}
