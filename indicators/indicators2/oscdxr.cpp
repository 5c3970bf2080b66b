#include "indicators2/oscdxr.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscDXR, COscilador)
IMPLEMENT_DYNAMIC(COscSMD, COscilador)

namespace {

// Creates a helper on the given source and line, sharing the source's virtual space when there is
// a source. The caller owns the result and deletes it in its destructor.
template <class T>
T* CrearAyudante(CFuenteDatos* pFuente, int nLinea) {
  T* p = new T(pFuente, nLinea);
  if (pFuente != nullptr) p->SetEspacioVirtual(pFuente->GetEV());
  return p;
}

}  // namespace

// ---- COscDXR -----------------------------------------------------------------------------------

COscDXR::COscDXR(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(3 * m_nPeriodo - 2);
  m_pADX = CrearAyudante<COscADX>(pFuente, nLinea);
  st_variable v[2] = {st_variable(m_nPeriodo), st_variable(m_dBanda)};
  m_pADX->ModificarParametros(v);
}

COscDXR::~COscDXR() { delete m_pADX; }

void COscDXR::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dBanda = pValores[1].d;
  SetPrimeraBarraValida(3 * m_nPeriodo - 2);
  st_variable v[2] = {st_variable(m_nPeriodo), st_variable(m_dBanda)};
  m_pADX->ModificarParametros(v);
}

void COscDXR::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  const long n = m_nPeriodo;
  const long semilla = 3 * n - 2;
  // The band is placed before this return, so a range that ends short of the first ADXR bar still
  // gets it.
  if (lUltima < semilla) return;
  lPrimera = std::max(lPrimera, semilla);
  // With n = 14 the first ADXR bar is 40 and averages the ADX of bars 40 and 27, so the ADX is
  // calculated from 27. A later start asks only for the new bars: the value n - 1 bars back comes
  // from an earlier calculation.
  m_pADX->Calcular(lPrimera == semilla ? lPrimera - n + 1 : lPrimera, lUltima, modo);
  double* out = GetLinea(0);
  const orv::CLectorSerie adx(m_pADX, 0, 0);
  for (long b = lPrimera; b <= lUltima; ++b) {
    // With n = 1 both reads fall on the same bar and the ADXR equals the ADX.
    const double a = adx(b), antes = adx(b - n + 1);
    out[b] = (EsSinValor(a) || EsSinValor(antes)) ? YRB_SIN_VALOR : (a + antes) / 2.0;
  }
}

// ---- COscSMD -----------------------------------------------------------------------------------

COscSMD::COscSMD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(5);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(3 * m_nPeriodo - 2);
  // The prices are read from line 0, whatever line the object was given.
  m_pMas = CrearAyudante<COscDI_mas>(pFuente, 0);
  m_pMenos = CrearAyudante<COscDI_menos>(pFuente, 0);
  m_pADX = CrearAyudante<COscADX>(pFuente, 0);
  m_pDXR = CrearAyudante<COscDXR>(pFuente, 0);
  PasarParametros();
}

COscSMD::~COscSMD() {
  delete m_pMas;
  delete m_pMenos;
  delete m_pADX;
  delete m_pDXR;
}

void COscSMD::PasarParametros() {
  st_variable v[2] = {st_variable(m_nPeriodo), st_variable(m_dBanda)};
  m_pMas->ModificarParametros(v);
  m_pMenos->ModificarParametros(v);
  m_pADX->ModificarParametros(v);
  m_pDXR->ModificarParametros(v);
}

void COscSMD::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dBanda = pValores[1].d;
  SetPrimeraBarraValida(3 * m_nPeriodo - 2);
  PasarParametros();
}

void COscSMD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(4, lPrimera, lUltima, m_dBanda);
  double* lineas[4] = {GetLinea(0), GetLinea(1), GetLinea(2), GetLinea(3)};
  for (double* l : lineas)
    if (l == nullptr) return;
  const long n = m_nPeriodo;
  const long semilla = 3 * n - 2;
  // A start at or below the first valid bar is raised to it and so counts as a full calculation.
  lPrimera = std::max(lPrimera, semilla);
  const bool completo = lPrimera == semilla;
  // On a full calculation each helper starts at its own first valid bar.
  m_pMas->Calcular(completo ? lPrimera - 2 * n + 2 : lPrimera, lUltima, modo);
  // With n = 14 a full calculation starts at bar 40 for the ADXR, at 14 for both DI helpers and at
  // 27 for the ADX.
  m_pMenos->Calcular(completo ? lPrimera - 2 * n + 2 : lPrimera, lUltima, modo);
  m_pADX->Calcular(completo ? lPrimera - n + 1 : lPrimera, lUltima, modo);
  // This helper calculates an ADX object of its own, separate from m_pADX, so the order of these
  // two calls does not matter.
  m_pDXR->Calcular(lPrimera, lUltima, modo);
  CFuenteDatos* ayudantes[4] = {m_pMas, m_pMenos, m_pADX, m_pDXR};
  for (int l = 0; l < 4; ++l) {
    const orv::CLectorSerie v(ayudantes[l], 0, 0);
    for (long b = lPrimera; b <= lUltima; ++b) lineas[l][b] = v(b);
  }
}
