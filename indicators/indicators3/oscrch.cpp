#include "indicators3/oscrch.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscRCH, COscilador)

COscRCH::COscRCH(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(m_nLineas);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(0);
}

void COscRCH::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int k = pValores[0].GetInt();
  if (k > 0) m_nLineas = std::min(k, MAX_LINEAS);
  m_nCampo = pValores[1].GetInt();
  SetTotalLineas(m_nLineas);
  SetPrimeraBarraValida(0);
}

void COscRCH::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  double* lineas[MAX_LINEAS];
  for (int i = 0; i < m_nLineas; ++i) {
    lineas[i] = GetLinea(i);
    if (lineas[i] == nullptr) return;
  }
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie precio(prov.Fuente, m_nCampo, prov.Linea);
  // A first bar below 0 is read as bar 0 so that no bar before the series is read.
  // A whole recalculation (YRB_MODO_TOTAL) has cleared the lines a continuation would go on from:
  // it starts again at bar 0.
  const bool completo = lPrimera <= GetOffset() || modo == YRB_MODO_TOTAL;
  lPrimera = completo ? 0 : lPrimera;
  long desde = lPrimera;
  if (completo) {
    const double p0 = precio(lPrimera);
    for (int i = 0; i < m_nLineas; ++i) lineas[i][lPrimera] = p0;
    desde = lPrimera + 1;
  }
  // Every average of a bar without value, or next to one, is without value.
  auto media2 = [](double a, double b) { return EsSinValor(a) || EsSinValor(b) ? YRB_SIN_VALOR : (a + b) * 0.5; };
  double anterior = precio(desde - 1);
  for (long b = desde; b <= lUltima; ++b) {
    const double p = precio(b);
    lineas[0][b] = media2(p, anterior);
    anterior = p;
    for (int i = 1; i < m_nLineas; ++i) lineas[i][b] = media2(lineas[i - 1][b], lineas[i - 1][b - 1]);
  }
}
