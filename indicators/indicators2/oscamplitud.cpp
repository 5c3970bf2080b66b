/*
 * Turns counts and volumes of advancing and declining issues into running sums, a rolling mean of
 * percentages and a ratio of window sums. Each Calcular stops if Preparar returns 0, then lets
 * ConCampos supply the field readers to a lambda that works through the bars. The cumulative
 * classes differ only in the name, type and pair of fields they hand to their base.
 */
#include "indicators2/oscamplitud.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscAmplitudAcumulada, COscAmplitudMercado)
IMPLEMENT_DYNAMIC(COscADL, COscAmplitudAcumulada)
IMPLEMENT_DYNAMIC(COscHLC, COscAmplitudAcumulada)
IMPLEMENT_DYNAMIC(COscCVI, COscAmplitudAcumulada)
IMPLEMENT_DYNAMIC(COscBTH, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscTRI, COscAmplitudPeriodo)

// ---- The cumulative lines -------------------------------------------------------------------------

COscAmplitudAcumulada::COscAmplitudAcumulada(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea,
                                             int nCampoX, int nCampoY)
    : COscAmplitudMercado(nombre, lTipo, pFuente, nLinea), m_nCampoX(nCampoX), m_nCampoY(nCampoY) {}

void COscAmplitudAcumulada::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, 0) == 0) return;
  ConCampos(lUltima, [&](const auto& X, const auto& Y) {
    // The lambda gives one bar's difference and Acumular keeps the total: 120 advances and 80
    // declines move the line by 40.
    Acumular(lPrimera, lUltima, 0, [&](long b) { return Restar(X(b), Y(b)); });
  }, m_nCampoX, m_nCampoY);
}

COscADL::COscADL(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudAcumulada(NOMBRE, TIPO, pFuente, nLinea, CAMPO_AVANCES, CAMPO_DESCENSOS) {}
COscADL::~COscADL() = default;

COscHLC::COscHLC(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudAcumulada(NOMBRE, TIPO, pFuente, nLinea, CAMPO_AVANCES, CAMPO_DESCENSOS) {}
COscHLC::~COscHLC() = default;

COscCVI::COscCVI(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudAcumulada(NOMBRE, TIPO, pFuente, nLinea, CAMPO_VOLUMEN_AVANCES, CAMPO_VOLUMEN_DESCENSOS) {}
COscCVI::~COscCVI() = default;

// ---- COscBTH ------------------------------------------------------------------------------------

COscBTH::COscBTH(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 10) {}
COscBTH::~COscBTH() = default;

// The mean is taken over the bars' percentages, not over summed counts, so a bar with few issues
// weighs as much as one with many. Bars of 75 and 50 per cent average 62.5. The percentages are
// kept in m_Serie.
void COscBTH::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {&m_Serie}) == 0) return;
  ConCampos(lUltima, [&](const auto& A, const auto& D) {
    Promediar(lPrimera, lUltima, m_nPeriodo, m_Serie, [&](long b) { return Porcentaje(A(b), D(b)); });
  }, CAMPO_AVANCES, CAMPO_DESCENSOS);
}

// ---- COscTRI ------------------------------------------------------------------------------------

COscTRI::COscTRI(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 10) {}
COscTRI::~COscTRI() = default;

void COscTRI::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  const int n = m_nPeriodo;
  if (Preparar(lPrimera, lUltima, n - 1) == 0) return;
  // The first full window ends at bar n - 1; a range that ends before it has nothing to calculate.
  const long desde = std::max(lPrimera, n - 1L);
  if (desde > lUltima) return;
  double* out = GetLinea(0);
  ConCampos(lUltima, [&](const auto& A, const auto& D, const auto& UV, const auto& DV) {
    // A window with a marker in any field has no value; one whose declines, advancing volume or
    // declining volume sum to 0 neither. (Zeros are rare there: a block holding one, or a product
    // so small that it reads 0, is summed exactly, window by window.)
    const auto sucio = [](double a, double d, double uv, double dv) {
      // Adding and subtracting can leave a rounding residue where the true sum is 0, which the
      // zero test would miss, so zeros count as suspect here. Zero advances are left out because
      // they only make the numerator 0.
      return Alguno(Sin(a), Sin(d), Sin(uv), Sin(dv), d * uv * dv == 0.0);
    };
    PorBloques(
        desde, lUltima,
        [&](long s, long e) {
          double sa = 0.0, sd = 0.0, suv = 0.0, sdv = 0.0;
          bool malo = false;
          // Each block sums its first window afresh, so rounding errors do not pass from block to
          // block.
          for (long b = s - n + 1; b <= s; ++b) {
            malo |= sucio(A(b), D(b), UV(b), DV(b));
            sa += A(b), sd += D(b), suv += UV(b), sdv += DV(b);
          }
          for (long b = s;;) {
            // The ratio of ratios as one division: sums of 600, 400, 900 and 300 give (600 * 300)
            // / (400 * 900) = 0.5, the same as 1.5 / 3.
            out[b] = sd * suv * sdv == 0.0 ? YRB_SIN_VALOR : (sa * sdv) / (sd * suv);
            // Leaving here, before the reads, keeps the loop from touching a bar beyond e.
            if (++b > e) break;
            const double a = A(b), d = D(b), uv = UV(b), dv = DV(b);
            malo |= sucio(a, d, uv, dv);
            sa += a, sd += d, suv += uv, sdv += dv;
            // The bar that drops out is b - n: with n = 10, bar 10 removes bar 0 and leaves bars 1
            // to 10.
            sa -= A(b - n), sd -= D(b - n), suv -= UV(b - n), sdv -= DV(b - n);
          }
          // False rejects the block's values, and the second lambda then works its bars out one at
          // a time.
          return !malo;
        },
        [&](long b) {
          // Fresh sums for each window cost n reads per bar but carry no residue, so a sum of
          // zeros is exactly 0.
          double sa = 0.0, sd = 0.0, suv = 0.0, sdv = 0.0;
          bool marca = false;
          for (long k = b - n + 1; k <= b; ++k) {
            const double a = A(k), d = D(k), uv = UV(k), dv = DV(k);
            marca |= Alguno(Sin(a), Sin(d), Sin(uv), Sin(dv));
            sa += a, sd += d, suv += uv, sdv += dv;
          }
          out[b] = marca ? YRB_SIN_VALOR : Arms(sa, sd, suv, sdv);
        });
  }, CAMPO_AVANCES, CAMPO_DESCENSOS, CAMPO_VOLUMEN_AVANCES, CAMPO_VOLUMEN_DESCENSOS);
}
