#include "indicators4/oscivp.h"

#include "indicators4/amplitud.h"
#include "mathlib/vistaserie.h"
#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscIVP, COscilador)
IMPLEMENT_DYNAMIC(COscVPP, COscilador)

// ---- COscIVP -----------------------------------------------------------------------------------

COscIVP::COscIVP(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscIVP::~COscIVP() = default;

void COscIVP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscIVP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long n = m_nPeriodo;
  double* out = GetLinea(0);
  lPrimera = std::max(lPrimera, n);
  if (lPrimera > n && EsSinValor(out[lPrimera - 1])) lPrimera = n;  // nothing to continue from
  if (lUltima < lPrimera) return;
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea), L(prov.Fuente, CAMPO_MINIMO, prov.Linea),
      C(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  const auto tr = [&](long b) { return orv::AmplitudVerdadera(H(b), L(b), C(b - 1)); };
  long b = lPrimera;
  double previo;
  if (lPrimera == n) {
    double suma = 0.0;
    // The seed averages the ranges of bars 1 to n, as bar 0 has no close before it. One missing
    // range ends the loop and leaves the seed without a value.
    for (long j = 1; j <= n && !EsSinValor(suma); ++j) {
      const double t = tr(j);
      suma = EsSinValor(t) ? YRB_SIN_VALOR : suma + t;
    }
    out[n] = EsSinValor(suma) ? YRB_SIN_VALOR : suma / n;
    previo = out[n];
    ++b;
  } else {
    previo = out[lPrimera - 1];
  }
  for (; b <= lUltima; ++b) {
    const double t = tr(b);
    // A missing range repeats the last average, and a missing average is replaced by the first
    // range found. With n = 4, an average of 2 and a range of 6 give (3 x 2 + 6) / 4 = 3.
    if (!EsSinValor(t)) previo = EsSinValor(previo) ? t : ((n - 1) * previo + t) / n;
    out[b] = previo;
  }
}

// ---- COscVPP -----------------------------------------------------------------------------------

COscVPP::COscVPP(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
  m_pIVP = new COscIVP(pFuente, nLinea);
  if (pFuente != nullptr) m_pIVP->SetEspacioVirtual(pFuente->GetEV());
  st_variable v[1] = {st_variable(m_nPeriodo)};
  m_pIVP->ModificarParametros(v);
}

COscVPP::~COscVPP() { delete m_pIVP; }

void COscVPP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dSuperior = pValores[1].d;
  m_dInferior = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo);
  // Extremes gathered from the line of the old period do not apply to the new one.
  m_Extremos.Reiniciar();
  m_pIVP->ModificarParametros(pValores);
}

void COscVPP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  m_pIVP->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, GetOffset());
  if (lPrimera <= GetOffset()) m_Extremos.Reiniciar();
  if (desde > lUltima) return;
  const orv::CVistaSerie w(m_pIVP, 0, 0, desde, lUltima);
  // Index 0 of the view is bar desde, so the output pointer is moved on by desde to match.
  m_Extremos.Ampliar(w.Datos(), 0, lUltima - desde);
  m_Extremos.PorcentajesRango(w.Datos(), lUltima - desde + 1, GetLinea(0) + desde);
}
