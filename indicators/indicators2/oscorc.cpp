/*
 * Scales the spread of an embedded rainbow chart, and the price's distance from the rainbow's
 * mean, by the price range of a moving window. Calcular first has the rainbow calculate the same
 * bars, then marks its own three lines and overwrites the bars whose inputs allow a value. The
 * constructor and ModificarParametros both finish in PasarParametros, which keeps the rainbow on
 * this object's field and line count.
 */
#include "indicators2/oscorc.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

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
  // A first bar at or below GetOffset() restarts the rainbow from bar 0; a later one is passed on
  // unchanged.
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
  // The window needs p bars: no bar before 0 is read.
  const long n = m_nPeriodo;
  lPrimera = std::max(lPrimera, n - 1);
  if (lPrimera > lUltima) return;
  // Marked before the pass because the lambda below returns early, leaving all three markers, when
  // a rainbow line has no value or the range is 0.
  for (double* linea : {ancho, negativo, osc}) std::fill(linea + lPrimera, linea + lUltima + 1, YRB_SIN_VALOR);
  // The price's highest and lowest over the window from blocks of n bars (a window holding a price
  // without value gives nothing); the averages' spread at the bar itself.
  const long o = lPrimera - n + 1;  // v[k] is bar o + k
  const orv::CVistaSerie vista(prov.Fuente, m_nCampo, prov.Linea, o, lUltima);
  const double* v = vista.Datos();
  orv::TramosVentana(v, n, lPrimera - o, lUltima - o, [&](long a, long e) {
    orv::ExtremosMoviles(v, v, n, a, e, [&](long j, double hh, double ll) {
      const long b = o + j;
      const double p = v[j];
      double hi = p, lo = p, suma = 0.0;
      for (int i = 0; i < k; ++i) {
        const double x = arco[i][b];
        if (EsSinValor(x)) return;
        hi = std::max(hi, x);
        lo = std::min(lo, x);
        suma += x;
      }
      const double rango = hh - ll;
      if (rango == 0.0) return;
      ancho[b] = (hi - lo) / rango * 100.0;
      negativo[b] = -ancho[b];
      osc[b] = (p - suma / k) / rango * 100.0;
    });
  }, [](long, long) {});
}
