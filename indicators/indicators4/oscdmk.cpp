#include "indicators4/oscdmk.h"

#include "indicators4/sumamovil.h"
#include "indicators4/recorrido.h"
#include "mathlib/ventanas.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscDMK, COscilador)

COscDMK::COscDMK(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscDMK::~COscDMK() = default;

void COscDMK::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].GetInt() > 0) m_nPeriodo = pValores[0].GetInt();
  m_dSuperior = pValores[1].GetDouble();
  m_dInferior = pValores[2].GetDouble();
  // Calcular takes this bar as the end of its first window, so it must change together with the
  // period.
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscDMK::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_UP, &m_DN});
  if (total == 0) return;
  // The bands are set before the early returns below, so a range too short for the oscillator
  // still gets them.
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  const long n = m_nPeriodo;
  if (lUltima < n || m_UP.GetDatos() == nullptr || m_DN.GetDatos() == nullptr) return;
  const long offset = GetPrimeraBarraValida();
  const bool completo = lPrimera <= offset;
  const long primera = std::max(lPrimera, offset);
  if (primera > lUltima) return;
  double* out = GetLinea(0);

  // Rise of the high and fall of the low against the bar before.
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  double* pUP = m_UP.GetDatos();
  double* pDN = m_DN.GetDatos();
  const auto movimientos = [&](long desde, long hasta, const auto& H, const auto& L) {
    for (long b = desde; b <= hasta; ++b) {
      const double h = H(b), l = L(b), hAnt = H(b - 1), lAnt = L(b - 1);
      if (AlgunoSinValor(h, hAnt, l, lAnt)) {
        // One missing price marks both movements, which keeps the two sums on the same bars.
        pUP[b] = pDN[b] = YRB_SIN_VALOR;
        continue;
      }
      // A bar can count in both: high 10 to 12 and low 8 to 7 give UP 2 and DN 1.
      pUP[b] = orv::PartePositiva(h - hAnt);  // h > hAnt ? h - hAnt : 0
      pDN[b] = orv::PartePositiva(lAnt - l);
    }
  };
  // A full pass with n = 13 starts at bar 1, the first with a bar before it, and so fills the
  // window 1 to 13. A continuation computes only the new bars.
  orv::Recorrer(completo ? primera - n + 1 : primera, lUltima, 1, movimientos, maximo, minimo);

  // u / (u + d) over the last n bars.
  const auto up = [pUP](long b) { return b >= 0 ? pUP[b] : YRB_SIN_VALOR; };
  const auto dn = [pDN](long b) { return b >= 0 ? pDN[b] : YRB_SIN_VALOR; };
  orv::CSumaMovil sumaU, sumaD;
  for (long b = primera; b <= lUltima; ++b) {
    sumaU.Hasta(up, b, primera, n);
    sumaD.Hasta(dn, b, primera, n);
    const double u = sumaU.Suma(), d = sumaD.Suma();
    // Sums of 3 and 1 give 75; the zero test avoids dividing 0 by 0.
    out[b] = (EsSinValor(u) || EsSinValor(d) || u + d == 0.0) ? YRB_SIN_VALOR : u / (u + d) * 100.0;
  }
}
