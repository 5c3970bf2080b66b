#include "indicators1/oscrsi.h"

#include "mathlib/matematicas.h"
#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscRSI, COscilador)

COscRSI::COscRSI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscRSI::~COscRSI() = default;

void COscRSI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_dSuperior = pValores[1].d;
  m_dInferior = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscRSI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_U, &m_D, &m_AU, &m_AD});
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  if (m_U.GetDatos() == nullptr || m_D.GetDatos() == nullptr || m_AU.GetDatos() == nullptr ||
      m_AD.GetDatos() == nullptr)
    return;
  const long offset = GetOffset();
  const long inicio = std::max(lPrimera, offset);
  if (inicio > lUltima) return;
  // A full calculation starts at the offset bar and seeds the averages there; anything below it
  // has no value. A later first continues from the averages stored at the bar before.
  const bool completo = inicio == offset;
  double* out = GetLinea(0);
  // Bars from inicio on are each written below.
  if (completo) std::fill(out, out + inicio, YRB_SIN_VALOR);

  const tagPROVEEDOR prov = GetProveedor(0);
  double* U = m_U.GetDatos();
  double* D = m_D.GetDatos();
  double* AU = m_AU.GetDatos();
  double* AD = m_AD.GetDatos();
  // The closes from the one before the first seed window's first change.
  const orv::CVistaSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, std::max(0L, inicio - n), lUltima);
  // The gain and loss of a bar (the marker when either close has none).
  const auto cambios = [&](long i, double& u, double& d) {
    const double c = cierre[i], anterior = cierre[i - 1];
    if (EsSinValor(c) || EsSinValor(anterior)) {
      u = d = YRB_SIN_VALOR;
    } else {
      u = orv::PartePositiva(c - anterior);  // c > anterior ? c - anterior : 0
      d = orv::PartePositiva(anterior - c);
    }
  };
  // The seed: the means of the gains and losses of the n bars ending at i (the change of bar 0
  // being 0), written into U and D so that MediaNormal adds them as the formula does.
  const auto semilla = [&](long i) {
    for (long j = std::max(i - n + 1, 0L); j <= i; ++j) {
      if (j == 0)
        U[0] = D[0] = 0.0;
      else
        cambios(j, U[j], D[j]);
    }
    AU[i] = CMatematicas::MediaNormal(U, static_cast<int>(i - n + 1), static_cast<int>(i));
    AD[i] = CMatematicas::MediaNormal(D, static_cast<int>(i - n + 1), static_cast<int>(i));
  };
  const double dn = n, dn1 = n - 1.0;
  const double* c = cierre.Datos();
  const long base = cierre.Desde();  // c[i - base] is the close of bar i
  double au = completo ? YRB_SIN_VALOR : AU[inicio - 1], ad = completo ? YRB_SIN_VALOR : AD[inicio - 1];
  for (long i = inicio; i <= lUltima; ++i) {
    // The seed at the offset bar, and again after a bar without value once the window is whole.
    if (EsSinValor(au) || EsSinValor(ad)) {
      semilla(i);
      au = AU[i];
      ad = AD[i];
    } else {
      const double x = c[i - base], anterior = c[i - 1 - base];
      if (EsSinValor(x) || EsSinValor(anterior)) {
        AU[i] = AD[i] = au = ad = out[i] = YRB_SIN_VALOR;
        continue;
      }
      // Wilder's step
      au = (au * dn1 + orv::PartePositiva(x - anterior)) / dn;
      ad = (ad * dn1 + orv::PartePositiva(anterior - x)) / dn;
      AU[i] = au;
      AD[i] = ad;
    }
    double valor = YRB_SIN_VALOR;
    if (EsSinValor(au) || EsSinValor(ad))
      valor = YRB_SIN_VALOR;
    else if (ad == 0.0)
      valor = au > 0.0 ? 100.0 : YRB_SIN_VALOR;  // only gains; both 0 (a flat window) has no value
    else if (const double rsi = 100.0 - 100.0 / (1.0 + au / ad); rsi >= 0.0)
      valor = rsi;
    out[i] = valor;
  }
}
