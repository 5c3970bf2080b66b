/*
 * Measures how far a price lies from its moving average, in per cent of that average, and keeps a
 * constant band beside it. The derived constructors choose a parameter layout and give the base an
 * average object, which it owns, supplies with parameters and calculates ahead of its own loop;
 * without one, a simple average is computed in place. Calcular lines up price, average and output
 * on one index, and recomputes averages that nearly equal the price so that rounding leaves no
 * false distance.
 */
#include "indicators4/oscmediaosc.h"

#include "indicators4/oscmad.h"
#include "studies1/medias.h"
#include "mathlib/matematicas.h"
#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <cmath>
#include <functional>

IMPLEMENT_DYNAMIC(COscMediaOsc, COscilador)
IMPLEMENT_DYNAMIC(COscM4A, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscM6A, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscM8A, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscM9A, COscMediaOsc)

namespace {

// The adaptive average needs m - 1 bars for its filter and n more for its seed, 28 - 1 + 12 = 39.
// For the other forms, a window of n bars is first full at bar n - 1.
long PrimeraValida(const COscMediaOsc::tagFORMA_OSC& f) {
  return f.forma == COscMediaOsc::FORMA_ADAPTADA ? f.nSegundo - 1 + f.nPeriodo : f.nPeriodo - 1;
}

}  // namespace

COscMediaOsc::COscMediaOsc(const char* nombre, long tipo, CFuenteDatos* pFuente, int nLinea, const tagFORMA_OSC& forma)
    : COscilador(nombre, tipo, pFuente, nLinea), m_Forma(forma) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(PrimeraValida(m_Forma));
}

COscMediaOsc::~COscMediaOsc() {
  delete m_pMedia;
  m_pMedia = nullptr;
}

// Runs in the body of a derived constructor, when the base is already built and provider 0 can be
// read. The object must come from new, since the destructor deletes it. One call per object: a
// former pointer is not deleted.
void COscMediaOsc::Incrustar(CFuenteDatos* pMedia, bool bCompartirEV) {
  m_pMedia = pMedia;
  const tagPROVEEDOR& prov = GetProveedor(0);
  if (bCompartirEV && prov.Fuente != nullptr) m_pMedia->SetEspacioVirtual(prov.Fuente->GetEV());
  PasarParametros();
}

void COscMediaOsc::PasarParametros() {
  if (m_pMedia == nullptr) return;
  st_variable valores[3];
  switch (m_Forma.forma) {
    case FORMA_PERIODO:
      valores[0] = st_variable(m_Forma.nPeriodo);
      valores[1] = st_variable(m_Forma.nCampo);
      break;
    case FORMA_PESO:
      valores[0] = st_variable(m_Forma.nPeriodo);
      valores[1] = st_variable(m_Forma.nSegundo);
      valores[2] = st_variable(m_Forma.nCampo);
      break;
    case FORMA_ADAPTADA:
      // The filter period goes first, because COscMAD reads m from [0] and n from [1].
      valores[0] = st_variable(m_Forma.nSegundo);
      valores[1] = st_variable(m_Forma.nPeriodo);
      valores[2] = st_variable(m_Forma.nCampo);
      break;
  }
  m_pMedia->ModificarParametros(valores);
}

void COscMediaOsc::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  // The values are gathered in a copy, so a refused call leaves the form, the band and the average
  // as they were.
  tagFORMA_OSC nueva = m_Forma;
  double banda = 0.0;
  switch (m_Forma.forma) {
    case FORMA_PERIODO:
      nueva.nPeriodo = pValores[0].GetInt();
      nueva.nCampo = pValores[1].GetInt();
      banda = pValores[2].GetDouble();
      if (nueva.nPeriodo < 1) return;
      break;
    case FORMA_PESO:
      nueva.nPeriodo = pValores[0].GetInt();
      nueva.nSegundo = pValores[1].GetInt();
      nueva.nCampo = pValores[2].GetInt();
      banda = pValores[3].GetDouble();
      if (nueva.nPeriodo < 1 || nueva.nSegundo < 1) return;
      break;
    case FORMA_ADAPTADA:
      nueva.nSegundo = pValores[0].GetInt();
      nueva.nPeriodo = pValores[1].GetInt();
      nueva.nCampo = pValores[2].GetInt();
      banda = pValores[3].GetDouble();
      if (nueva.nPeriodo < 1 || nueva.nSegundo < 1) return;
      break;
  }
  // Catches periods that are positive but too short for the average: COscM8A refuses n = 1 here.
  if (nueva.nPeriodo < m_Forma.nMinimo) return;
  m_Forma = nueva;
  m_dBanda = banda;
  SetPrimeraBarraValida(PrimeraValida(m_Forma));
  PasarParametros();
}

void COscMediaOsc::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const bool simple = m_pMedia == nullptr;
  if (PrepararCalculo(lPrimera, lUltima, modo, {simple ? &m_Medias : nullptr}) == 0) return;
  // A full calculation (first at or below the first valid bar) lays the band from bar 0, so that
  // the bars before the first value hold it whichever first the caller chose.
  const bool completo = lPrimera <= GetOffset();
  SituarBanda(1, completo ? 0 : static_cast<int>(lPrimera), static_cast<int>(lUltima), m_dBanda);
  const long n = m_Forma.nPeriodo;
  if (m_Forma.bExigeSerie) {
    const long minimo = m_Forma.forma == FORMA_ADAPTADA ? m_Forma.nSegundo + n : n;
    if (lUltima < minimo) return;
  }
  lPrimera = std::max(lPrimera, GetOffset());
  if (lPrimera > lUltima || (simple && m_Medias.GetDatos() == nullptr)) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  const bool cocienteAntes = m_Forma.bCocienteAntes;
  const auto valor = [cocienteAntes](double v, double a) {
    if (EsSinValor(v) || EsSinValor(a) || a == 0.0) return YRB_SIN_VALOR;
    return cocienteAntes ? ((v - a) / a) * 100.0 : (v - a) * 100.0 / a;
  };
  // The averages over windows keep running sums: where the price may equal its average (within
  // the average's bound), the average is taken as the window formula gives it, so that a price
  // equal to its average reads exactly 0.
  const long o = std::max(lPrimera - n + 1, 0L);  // p[k] is bar o + k
  const orv::CVistaSerie vista(prov.Fuente, m_Forma.nCampo, prov.Linea, o, lUltima);
  const double* p = vista.Datos();
  // Shifting the output by o lets one k serve price, average and result: with n = 6 and first =
  // 100, o is 95 and the loop starts at k = 5, whose window is p[0] to p[5].
  double* salida = out + o;
  const double* a = nullptr;  // the averages, indexed as p
  double cota = 0.0;
  std::function<double(long)> formula;
  if (simple) {  // the simple average, over the window that ends at each bar
    double* medias = m_Medias.GetDatos() + o;
    cota = orv::MediasMovilesEn(p, n, lPrimera - o, lUltima - o, medias);
    a = medias;
    formula = [p, n](long k) { return CMatematicas::MediaNormal(p, static_cast<int>(k - n + 1), static_cast<int>(k)); };
  } else {
    m_pMedia->Calcular(lPrimera, lUltima, modo);
    const double* linea = m_pMedia->GetSerieContigua(0, 0);
    // Without a contiguous series that reaches last, the averages are fetched bar by bar. Here
    // vista is indexed by the bar itself, not by k, and no average is recomputed.
    if (linea == nullptr || m_pMedia->GetTotalDatos(0) <= lUltima) {
      for (long i = lPrimera; i <= lUltima; ++i) out[i] = valor(vista[i], m_pMedia->GetDatos(static_cast<int>(i), 0, 0).d);
      return;
    }
    a = linea + o;
    // The rounding bound and the window formula come from this base class; for an average of
    // another kind cota stays 0 and formula stays empty. MediaFormula takes the bar number, hence
    // o + k.
    if (auto* ventanas = dynamic_cast<CEstMMBase*>(m_pMedia)) {
      cota = ventanas->GetCotaRedondeo();
      formula = [ventanas, o](long k) { return ventanas->MediaFormula(o + k); };
    }
  }
  for (long k = lPrimera - o; k <= lUltima - o; ++k) {
    double media = a[k];
    // The test on cota comes first because calling an empty std::function throws. Just the near
    // ties are recomputed: a price of 100 against a running mean of 100 + 1e-12 would otherwise
    // read about -1e-12 instead of 0.
    if (cota > 0.0 && !EsSinValor(media) && std::fabs(p[k] - media) <= cota + orv::kHolguraMedia * std::fabs(p[k]))
      media = formula(k);
    salida[k] = valor(p[k], media);
  }
}

namespace {

// The field and the order of the quotient keep their defaults. Under FORMA_PERIODO segundo plays
// no part in the calculation, so callers pass 0.
COscMediaOsc::tagFORMA_OSC Forma(COscMediaOsc::FORMA_PARAMETROS forma, int n, int segundo, bool exige, int minimo = 1) {
  COscMediaOsc::tagFORMA_OSC f;
  f.forma = forma;
  f.nPeriodo = n;
  f.nSegundo = segundo;
  f.bExigeSerie = exige;
  f.nMinimo = minimo;
  return f;
}

}  // namespace

COscM4A::COscM4A(CFuenteDatos* pFuente, int nLinea)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Forma(FORMA_PERIODO, 6, 0, true)) {
  Incrustar(new CEstMMAplanada(pFuente, nLinea), true);
}
COscM4A::~COscM4A() = default;

COscM6A::COscM6A(CFuenteDatos* pFuente, int nLinea)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Forma(FORMA_PESO, 5, 3, true)) {
  Incrustar(new CEstMMA(pFuente, nLinea), true);
}
COscM6A::~COscM6A() = default;

COscM8A::COscM8A(CFuenteDatos* pFuente, int nLinea)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Forma(FORMA_PERIODO, 10, 0, true, 2)) {
  Incrustar(new CEstMMSUP(pFuente, nLinea), true);
}
COscM8A::~COscM8A() = default;

COscM9A::COscM9A(CFuenteDatos* pFuente, int nLinea)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Forma(FORMA_ADAPTADA, 12, 28, true)) {
  Incrustar(new COscMAD(pFuente, nLinea), true);
}
COscM9A::~COscM9A() = default;
