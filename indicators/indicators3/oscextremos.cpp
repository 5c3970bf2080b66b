#include "indicators3/oscextremos.h"

#include "indicators3/oscmxa.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <limits>

IMPLEMENT_DYNAMIC(COscExtremos, COscilador)
IMPLEMENT_DYNAMIC(COscMediaOscP, COscExtremos)

COscExtremos::COscExtremos(const char* nombre, long tipo, CFuenteDatos* pFuente, int nLinea, INICIO_EXTREMOS inicio)
    : COscilador(nombre, tipo, pFuente, nLinea), m_Inicio(inicio) {
  SetTotalLineas(4);
  SetSerieContigua(TRUE);
  ReiniciarExtremos();
}

// The embedded object belongs to this one, so it must come from new. The m_pOsc of the derived
// class points to the same object and is not deleted separately.
COscExtremos::~COscExtremos() {
  delete m_pX;
  m_pX = nullptr;
}

void COscExtremos::Incrustar(CFuenteDatos* pX, bool bCompartirEV) {
  m_pX = pX;
  const tagPROVEEDOR& prov = GetProveedor(0);
  if (bCompartirEV && prov.Fuente != nullptr) m_pX->SetEspacioVirtual(prov.Fuente->GetEV());
}

void COscExtremos::ReiniciarExtremos() {
  using lim = std::numeric_limits<double>;
  // numeric_limits<double>::min() is the smallest positive normal number, not the most negative
  // one, so a maximum started there stays just above 0 while all values are negative.
  m_dMax = m_Inicio == INICIO_POSITIVO_MAYOR ? lim::min() : lim::lowest();
  m_dMin = m_Inicio == INICIO_MENOR_POSITIVO ? lim::min() : lim::max();
}

void COscExtremos::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  // A full calculation lays the bands from bar 0, as the bars before the first value hold them too.
  const bool completo = lPrimera <= GetOffset();
  for (int k = 0; k < 3; ++k)
    SituarBanda(k + 1, completo ? 0 : static_cast<int>(lPrimera), static_cast<int>(lUltima), m_dBandas[k]);
  if (m_pX == nullptr || !RangoSuficiente(lPrimera, lUltima)) return;
  lPrimera = std::max(lPrimera, GetOffset());
  if (lPrimera > lUltima) return;
  // A continuation skips this and measures against the extremes of the earlier bars too.
  if (completo) ReiniciarExtremos();
  m_pX->Calcular(lPrimera, lUltima, modo);

  double* out = GetLinea(0);
  const orv::CLectorSerie lector(m_pX, 0, 0);
  const auto escalar = [&](const auto& x) {
    // The whole range is folded into the extremes before a bar is scaled, so its bars share the
    // same divisors: 2, 4, -1 after a restart give 50, 100, -100. Calculated alone, the first bar
    // would have given 100.
    double mayor = m_dMax, menor = m_dMin;  // in registers, not read back from the object per bar
    for (long i = lPrimera; i <= lUltima; ++i) {
      const double v = x(i);
      if (EsSinValor(v)) continue;
      mayor = std::max(mayor, v);
      menor = std::min(menor, v);
    }
    m_dMax = mayor;
    m_dMin = menor;
    for (long i = lPrimera; i <= lUltima; ++i) {
      const double v = x(i);
      // Negating the minimum keeps the divisor positive, so negative values stay negative and
      // reach -100 at the lowest. The divisor is 0 when no value has risen above a 0, and the
      // result is then 0.
      const double divisor = v < 0.0 ? -menor : mayor;
      out[i] = EsSinValor(v) ? YRB_SIN_VALOR : divisor == 0.0 ? 0.0 : v * 100.0 / divisor;
    }
  };
  if (const double* x = lector.Serie(lUltima))
    escalar([x](long b) { return x[b]; });
  else
    escalar(lector);
}

COscMediaOscP::COscMediaOscP(const char* nombre, long tipo, CFuenteDatos* pFuente, int nLinea, INICIO_EXTREMOS inicio)
    : COscExtremos(nombre, tipo, pFuente, nLinea, inicio) {}

void COscMediaOscP::IncrustarOsc(COscMediaOsc* pX, bool bCompartirEV, int nPeriodo, bool bPeriodosOpcionales) {
  Incrustar(pX, bCompartirEV);
  m_pOsc = pX;
  m_bPeriodosOpcionales = bPeriodosOpcionales;
  m_nPeriodo = pX->GetPeriodo();
  m_nSegundo = pX->GetSegundo();
  m_nCampo = pX->GetCampo();
  // A positive nPeriodo replaces the period the oscillator was built with; PasarParametros then
  // sends it down.
  if (nPeriodo > 0) m_nPeriodo = nPeriodo;
  PasarParametros();
}

void COscMediaOscP::PasarParametros() {
  st_variable v[4];
  if (m_pOsc->GetForma() == COscMediaOsc::FORMA_PERIODO) {
    v[0] = st_variable(m_nPeriodo);
    v[1] = st_variable(m_nCampo);
    v[2] = st_variable(0.0);
  } else {
    const bool adaptada = m_pOsc->GetForma() == COscMediaOsc::FORMA_ADAPTADA;
    // The adapted form takes its second parameter ahead of the period, so the two swap places
    // here.
    v[0] = st_variable(adaptada ? m_nSegundo : m_nPeriodo);
    v[1] = st_variable(adaptada ? m_nPeriodo : m_nSegundo);
    v[2] = st_variable(m_nCampo);
    v[3] = st_variable(0.0);
  }
  m_pOsc->ModificarParametros(v);
  // Read only after the oscillator has taken its parameters, since its first valid bar may move
  // with them.
  SetPrimeraBarraValida(m_pOsc->GetOffset());
}

void COscMediaOscP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || m_pOsc == nullptr) return;
  int n, segundo = m_nSegundo, campo, k;
  switch (m_pOsc->GetForma()) {
    case COscMediaOsc::FORMA_PERIODO:
      n = pValores[0].GetInt();
      campo = pValores[1].GetInt();
      k = 2;
      break;
    case COscMediaOsc::FORMA_PESO:
      n = pValores[0].GetInt();
      segundo = pValores[1].GetInt();
      campo = pValores[2].GetInt();
      k = 3;
      break;
    default:  // FORMA_ADAPTADA: [0] m, [1] n
      segundo = pValores[0].GetInt();
      n = pValores[1].GetInt();
      campo = pValores[2].GetInt();
      k = 3;
      break;
  }
  const bool periodosValidos = n > 0 && n >= m_pOsc->GetPeriodoMinimo() &&
                               (m_pOsc->GetForma() == COscMediaOsc::FORMA_PERIODO || segundo > 0);
  // With optional periods, an invalid pair leaves the old periods in force, while the field and
  // the bands are still taken.
  if (!periodosValidos && !m_bPeriodosOpcionales) return;
  if (periodosValidos) {
    m_nPeriodo = n;
    m_nSegundo = segundo;
  }
  m_nCampo = campo;
  // The bands follow the field, so k is 2 when there is one period element and 3 when there are
  // two.
  for (int b = 0; b < 3; ++b) m_dBandas[b] = pValores[k + b].GetDouble();
  ReiniciarExtremos();
  PasarParametros();
}

// ---- the members of this library --------------------------------------------------------------


// ORV_IMPLEMENTAR_EXTREMOS's last argument is the period handed to X (0: X's own); the triangular oscillator is built
// with 10 and runs with 9.
ORV_IMPLEMENTAR_EXTREMOS(COscM1B, 80, "AvSimpleOscP", INICIO_POSITIVO_MAYOR, COscM1A(pFuente, nLinea, 0), false, 0, false)
ORV_IMPLEMENTAR_EXTREMOS(COscM3B, 85, "AvWeightedOscP", INICIO_POSITIVO_MAYOR, COscM3A(pFuente, nLinea), false, 0, false)
ORV_IMPLEMENTAR_EXTREMOS(COscM4B, 87, "AvFlatOscP", INICIO_POSITIVO_MAYOR, COscM4A(pFuente, nLinea), true, 0, false)
ORV_IMPLEMENTAR_EXTREMOS(COscM5B, 90, "AvTriangularOscP", INICIO_MENOR_POSITIVO, COscM5A(pFuente, nLinea, 10, 0), true, 9, false)
ORV_IMPLEMENTAR_EXTREMOS(COscM6B, 92, "AvQuickOscP", INICIO_MENOR_POSITIVO, COscM6A(pFuente, nLinea), true, 0, false)
ORV_IMPLEMENTAR_EXTREMOS(COscM7B, 94, "AvWilderOscP", INICIO_MENOR_POSITIVO, COscM7A(pFuente, nLinea, 5, 0), true, 0, false)
ORV_IMPLEMENTAR_EXTREMOS(COscM8B, 96, "AvFlatterOscP", INICIO_POSITIVO_MAYOR, COscM8A(pFuente, nLinea), true, 0, false)
ORV_IMPLEMENTAR_EXTREMOS(COscL1P, 121, "AvQuimel1OscP", INICIO_MENOR_MAYOR, COscOL1(pFuente, nLinea, 0, 10), false, 0, false)
