#include "indicators4/oscdi.h"

#include "indicators4/amplitud.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_DYNAMIC(COscDI_mas, COscilador)
IMPLEMENT_DYNAMIC(COscDI_menos, COscilador)
IMPLEMENT_DYNAMIC(COscADX, COscilador)

namespace {

// The upward and downward movements of a bar (the marker when a price has no value).
struct Subida {
  double operator()(double h, double hAnt, double, double) const {
    if (EsSinValor(h) || EsSinValor(hAnt)) return YRB_SIN_VALOR;
    return h > hAnt ? h - hAnt : 0.0;
  }
};
struct Bajada {
  double operator()(double, double, double l, double lAnt) const {
    if (EsSinValor(l) || EsSinValor(lAnt)) return YRB_SIN_VALOR;
    return l < lAnt ? lAnt - l : 0.0;
  }
};

// The smoothed sums of true range and movement and the DI line over first..last (first already
// at or past n). Seeds at n - 1 with the sums of bars 1 .. n - 1 on a full calculation, and when
// the bar before first was never calculated.
template <class Mov>
void CalcularDI(const tagPROVEEDOR& prov, int n, double* tr, double* dm, double* out, long lPrimera, long lUltima,
                Mov mov) {
  if (lPrimera > n && EsSinValor(tr[lPrimera - 1])) lPrimera = n;
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea), L(prov.Fuente, CAMPO_MINIMO, prov.Linea),
      C(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  if (lPrimera == n) {
    double t = 0.0, m = 0.0;
    for (long b = 1; b <= n - 1; ++b) {
      const double x = orv::AmplitudVerdadera(H(b), L(b), C(b - 1));
      const double y = mov(H(b), H(b - 1), L(b), L(b - 1));
      if (EsSinValor(x) || EsSinValor(y)) continue;
      t += x;
      m += y;
    }
    tr[n - 1] = t;
    dm[n - 1] = m;
  }
  const double nn = n;
  for (long b = lPrimera; b <= lUltima; ++b) {
    const double h = H(b), hAnt = H(b - 1), l = L(b), lAnt = L(b - 1);
    const double x = orv::AmplitudVerdadera(h, l, C(b - 1));
    const double y = mov(h, hAnt, l, lAnt);
    if (EsSinValor(x) || EsSinValor(y)) {  // the sums step over a bar without prices
      tr[b] = tr[b - 1];
      dm[b] = dm[b - 1];
      out[b] = YRB_SIN_VALOR;
      continue;
    }
    tr[b] = tr[b - 1] - tr[b - 1] / nn + x;
    dm[b] = dm[b - 1] - dm[b - 1] / nn + y;
    out[b] = (tr[b] != 0.0 && dm[b] != 0.0) ? dm[b] * 100.0 / tr[b] : 0.0;
  }
}

bool TomarParametros(st_variable* pValores, int& n, double& banda) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return false;
  n = pValores[0].GetInt();
  banda = pValores[1].d;
  return true;
}

}  // namespace

// ---- COscDI_mas --------------------------------------------------------------------------------

COscDI_mas::COscDI_mas(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscDI_mas::~COscDI_mas() = default;

void COscDI_mas::ModificarParametros(st_variable* pValores) {
  if (TomarParametros(pValores, m_nPeriodo, m_dBanda)) SetPrimeraBarraValida(m_nPeriodo);
}

void COscDI_mas::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_TR, &m_DM}) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  if (m_TR.GetDatos() == nullptr || m_DM.GetDatos() == nullptr || lUltima < m_nPeriodo) return;
  CalcularDI(GetProveedor(0), m_nPeriodo, m_TR.GetDatos(), m_DM.GetDatos(), GetLinea(0),
             std::max(lPrimera, static_cast<long>(m_nPeriodo)), lUltima, Subida{});
}

// ---- COscDI_menos ------------------------------------------------------------------------------

COscDI_menos::COscDI_menos(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscDI_menos::~COscDI_menos() = default;

void COscDI_menos::ModificarParametros(st_variable* pValores) {
  if (TomarParametros(pValores, m_nPeriodo, m_dBanda)) SetPrimeraBarraValida(m_nPeriodo);
}

void COscDI_menos::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_TR, &m_DM}) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  if (m_TR.GetDatos() == nullptr || m_DM.GetDatos() == nullptr || lUltima < m_nPeriodo) return;
  CalcularDI(GetProveedor(0), m_nPeriodo, m_TR.GetDatos(), m_DM.GetDatos(), GetLinea(0),
             std::max(lPrimera, static_cast<long>(m_nPeriodo)), lUltima, Bajada{});
}

// ---- COscADX -----------------------------------------------------------------------------------

COscADX::COscADX(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(2 * m_nPeriodo - 1);
  m_pMas = new COscDI_mas(pFuente, nLinea);
  m_pMenos = new COscDI_menos(pFuente, nLinea);
  if (pFuente != nullptr) {
    m_pMas->SetEspacioVirtual(pFuente->GetEV());
    m_pMenos->SetEspacioVirtual(pFuente->GetEV());
  }
  st_variable v[2] = {st_variable(m_nPeriodo), st_variable(m_dBanda)};
  m_pMas->ModificarParametros(v);
  m_pMenos->ModificarParametros(v);
}

COscADX::~COscADX() {
  delete m_pMas;
  delete m_pMenos;
}

void COscADX::ModificarParametros(st_variable* pValores) {
  if (!TomarParametros(pValores, m_nPeriodo, m_dBanda)) return;
  SetPrimeraBarraValida(2 * m_nPeriodo - 1);
  st_variable v[2] = {st_variable(m_nPeriodo), st_variable(m_dBanda)};
  m_pMas->ModificarParametros(v);
  m_pMenos->ModificarParametros(v);
}

void COscADX::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  const int n = m_nPeriodo;
  // A range that ends at the first valid bar computes nothing: the seed needs bar 2n too.
  if (lUltima < 2L * n) return;
  double* out = GetLinea(0);
  const long semilla = 2L * n - 1;
  lPrimera = std::max(lPrimera, semilla);
  if (lPrimera > semilla && EsSinValor(out[lPrimera - 1])) lPrimera = semilla;
  const bool completo = lPrimera == semilla;
  m_pMas->Calcular(completo ? lPrimera - n + 1 : lPrimera, lUltima, modo);
  m_pMenos->Calcular(completo ? lPrimera - n + 1 : lPrimera, lUltima, modo);
  const orv::CLectorSerie mas(m_pMas, 0, 0), menos(m_pMenos, 0, 0);
  const auto dx = [&](long b) {
    const double p = mas(b), q = menos(b);
    if (EsSinValor(p) || EsSinValor(q)) return YRB_SIN_VALOR;
    return (p - q != 0.0 && p + q != 0.0) ? std::fabs(p - q) * 100.0 / (p + q) : 0.0;
  };
  long b = lPrimera;
  if (completo) {
    double s = 0.0;  // a bar without DI adds nothing to the seed
    for (long j = lPrimera - n + 1; j <= lPrimera; ++j) {
      const double d = dx(j);
      if (!EsSinValor(d)) s += d;
    }
    out[b] = s != 0.0 ? s / n : 0.0;
    ++b;
  }
  for (; b <= lUltima; ++b) {
    const double d = dx(b);
    if (EsSinValor(d)) {  // a bar without DI keeps the index
      out[b] = out[b - 1];
      continue;
    }
    const double t = (n - 1) * out[b - 1] + d;
    out[b] = t != 0.0 ? t / n : 0.0;
  }
}
