#include "indicators3/oscbbl.h"

#include "mathlib/dobles.h"
#include "mathlib/matematicas.h"
#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <immintrin.h>

IMPLEMENT_DYNAMIC(COscBBL, COscilador)
IMPLEMENT_DYNAMIC(COscBBN, COscilador)
IMPLEMENT_DYNAMIC(COscBBD, COscilador)
IMPLEMENT_DYNAMIC(COscBBP, COscilador)
IMPLEMENT_DYNAMIC(COsc6H16, COscilador)

namespace {

// Hands an embedded object its parameter array.
template <class T>
void Pasar(T* pObjeto, std::initializer_list<st_variable> valores) {
  std::vector<st_variable> array(valores);
  pObjeto->ModificarParametros(array.data());
}

template <class T>
T* CrearAyudante(CFuenteDatos* pFuente, int nLinea) {
  T* p = new T(pFuente, nLinea);
  if (pFuente != nullptr) p->SetEspacioVirtual(pFuente->GetEV());
  return p;
}

// The bands of `cuenta` bars from their averages (ma) and variances (waiting in su), in steps of
// four (the steps that fit): su = ma + k sd, in = ma - k sd, sd the square root of the variance,
// as the loop of two in COscBBL::Calcular takes them. Answers the bars done.
[[gnu::target("avx")]] long BandasAvx(const double* ma, double* su, double* in, long cuenta, double k) {
  const __m256d ancho = _mm256_set1_pd(k);
  long j = 0;
  for (; j + 4 <= cuenta; j += 4) {
    const __m256d medias = _mm256_loadu_pd(ma + j);
    const __m256d sd = _mm256_mul_pd(ancho, _mm256_sqrt_pd(_mm256_loadu_pd(su + j)));
    _mm256_storeu_pd(su + j, _mm256_add_pd(medias, sd));
    _mm256_storeu_pd(in + j, _mm256_sub_pd(medias, sd));
  }
  return j;
}

}  // namespace

// ---- COscBBL -----------------------------------------------------------------------------------

COscBBL::COscBBL(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

COscBBL::~COscBBL() = default;

void COscBBL::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  const int metodo = pValores[3].GetInt();
  if (!ParametrosValidos(n, k, metodo)) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = metodo;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscBBL::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_W});
  if (total == 0) return;
  const long n = m_nPeriodo;
  double* media = GetLinea(0);
  double* sup = GetLinea(1);
  double* inf = GetLinea(2);
  if (sup == nullptr || inf == nullptr || !m_W.Crecer(std::max(total, m_nPeriodo + 1))) return;
  double* w = m_W.GetDatos();
  const long inicio = std::max(lPrimera, n - 1);
  if (inicio > lUltima) return;
  const double k = m_dAncho, dn = static_cast<double>(n), n1 = dn + 1.0;
  const double factor = 2.0 / (n + 1.0);
  const int metodo = m_nMetodo;
  const tagPROVEEDOR prov = GetProveedor(0);
  const long o = inicio - n + 1;  // p[j] is bar o + j
  const orv::CVistaSerie vista(prov.Fuente, m_nCampo, prov.Linea, o, lUltima);
  const double* p = vista.Datos();
  // The average at bar o + j from the mean of its window (the recursive averages continue from the
  // bar before, and seed at the first valid bar and after a bar without value).
  const auto promedio = [&](long j, double mediaVentana) {
    const long i = o + j;
    if (metodo == METODO_SIMPLE) return mediaVentana;
    const double previo = i > n - 1 ? media[i - 1] : YRB_SIN_VALOR;
    if (EsSinValor(previo)) return mediaVentana;
    return metodo == METODO_EXPONENCIAL ? previo + factor * (p[j] - previo) : (previo * (dn - 1.0) + p[j]) / dn;
  };
  const auto escribir = [&](long i, double a, double sd) {
    media[i] = a;
    sup[i] = a + k * sd;
    inf[i] = a - k * sd;
  };
  // A bar as the formula has it: the window's mean and the deviation of its n prices and the average
  // (n + 1 numbers). A window of one repeated price has the same result at every bar of its run.
  double planoPrecio = YRB_SIN_VALOR, planoMedia = 0.0, planoSd = 0.0;
  const auto formula = [&](long j, bool plano) {
    if (plano && metodo == METODO_SIMPLE && p[j] == planoPrecio) return escribir(o + j, planoMedia, planoSd);
    std::copy(p + j - n + 1, p + j + 1, w);
    const double a = promedio(j, CMatematicas::MediaNormal(w, 0, static_cast<int>(n - 1)));
    w[n] = a;
    const double sd = CMatematicas::DesviacionTipica(w, 0, static_cast<int>(n));
    escribir(o + j, a, sd);
    planoPrecio = plano ? p[j] : YRB_SIN_VALOR;
    planoMedia = a;
    planoSd = sd;
  };
  // The windows' sums run shifted by a value near their mean, s = sum of (p - c) and q = sum of
  // (p - c)^2, each collecting its rounding apart; the n + 1 numbers' squared deviations are then
  // q + x^2 - (s + x)^2 / (n + 1), x the average less c. Where that difference loses more than a
  // small factor of q to cancellation (a window nearly flat, or a mean that drifted far from c) the
  // bar is taken by the formula and the sums start again around its mean. The sums are summed
  // afresh every PasosAnclaje(n) bars, as orv::RecorrerDesplazadas walks them.
  const auto tramo = [&](long a, long b) {
    double* const ma = media + o;
    double* const su = sup + o;
    double* const in = inf + o;
    const double* const pr = p;
    const double inversa = 1.0 / dn, inversa1 = 1.0 / n1;
    const bool simple = metodo == METODO_SIMPLE;
    const long pasos = orv::PasosAnclaje(n);
    // The bands of bars desde..hasta from their averages and variances (the variance waits in the
    // upper band's place): the square roots two bars an instruction (four with AVX), in a pass of
    // their own over bars still in the cache, so that the running loop never waits for one.
    const __m128d anchoBanda = _mm_set1_pd(k);
    const bool avx = orv::ConAvx();
    const auto bandas = [&](long desde, long hasta) {
      long j = desde + (avx ? BandasAvx(ma + desde, su + desde, in + desde, hasta - desde + 1, k) : 0);
      for (; j + 1 <= hasta; j += 2) {
        const __m128d medias = _mm_loadu_pd(ma + j);
        const __m128d sd = _mm_mul_pd(anchoBanda, _mm_sqrt_pd(_mm_loadu_pd(su + j)));
        _mm_storeu_pd(su + j, _mm_add_pd(medias, sd));
        _mm_storeu_pd(in + j, _mm_sub_pd(medias, sd));
      }
      if (j == hasta) {
        const double sd = k * orv::RaizPositiva(su[j]);
        su[j] = ma[j] + sd;
        in[j] = ma[j] - sd;
      }
    };
    constexpr long kBloque = 1024;  // bars whose bands wait for their roots at most
    for (long j0 = a; j0 <= b; j0 += pasos) {
      const long j1 = std::min(b, j0 + pasos - 1);
      orv::CSumasDesplazadas sumas;
      sumas.Anclar(pr, n, j0);
      long cambio = j0 - n + 1;  // the last bar whose price differs from the bar before's
      for (long t = j0 - n + 2; t <= j0; ++t) cambio = pr[t] != pr[t - 1] ? t : cambio;
      // The sums hold bar j's window when j == j0 or right after a fresh sum; every other bar moves
      // them first. The running loop calls nothing: a bar for the formula ends it.
      long j = j0;
      bool movidas = true;
      while (j <= j1) {
        const long limite = std::min(j1, j + kBloque - 1);
        long t = j;
        bool plano = false;
        for (; t <= limite; ++t) {
          if (!movidas) {
            sumas.Mover(pr[t], pr[t - n]);
            cambio = pr[t] != pr[t - 1] ? t : cambio;
          }
          movidas = false;
          plano = cambio <= t - n + 1;
          const double c = sumas.c, sv = sumas.S(), qv = sumas.Q();
          const double x = simple ? sv * inversa : promedio(t, c + sv * inversa) - c;
          const double cuadrados = qv + x * x - (sv + x) * (sv + x) * inversa1;
          if (plano || !(cuadrados > qv * orv::kCancelacion)) break;
          ma[t] = c + x;
          su[t] = cuadrados * inversa1;
        }
        bandas(j, std::min(t, limite + 1) - 1);
        if (t > limite) {
          j = t;
          continue;
        }
        formula(t, plano);
        if (!plano && t < j1) sumas.Anclar(pr, n, t);  // the sums start again around this window
        j = t + 1;
      }
    }
  };
  orv::TramosVentana(p, n, inicio - o, lUltima - o, tramo, [&](long a, long b) {
    for (double* linea : {media, sup, inf}) std::fill(linea + o + a, linea + o + b + 1, YRB_SIN_VALOR);
  });
}

// ---- COscBBN -----------------------------------------------------------------------------------

COscBBN::COscBBN(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL = CrearAyudante<COscBBL>(pFuente, nLinea);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

COscBBN::~COscBBN() {
  delete m_pBBL;
  m_pBBL = nullptr;
}

void COscBBN::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (!COscBBL::ParametrosValidos(pValores[0].GetInt(), pValores[1].d, pValores[3].GetInt())) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dAncho = pValores[1].d;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = pValores[3].GetInt();
  m_dBanda = pValores[4].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL->ModificarParametros(pValores);
}

void COscBBN::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  if (m_pBBL == nullptr) return;
  m_pBBL->Calcular(lPrimera, lUltima, modo);
  double* out = GetLinea(0);
  const long desde = std::max(lPrimera, static_cast<long>(m_nPeriodo - 1));
  if (desde > lUltima) return;
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CVistaSerie precio(prov.Fuente, m_nCampo, prov.Linea, desde, lUltima);
  const orv::CVistaSerie sup(m_pBBL, 0, 1, desde, lUltima), inf(m_pBBL, 0, 2, desde, lUltima);
  const double *p = precio.Datos(), *u = sup.Datos(), *d = inf.Datos();
  double* salida = out + desde;
  for (long k = 0; k <= lUltima - desde; ++k) {
    if (EsSinValor(u[k]) || EsSinValor(d[k]) || EsSinValor(p[k]))
      salida[k] = YRB_SIN_VALOR;
    else if (u[k] != d[k])
      salida[k] = (p[k] - (u[k] + d[k]) / 2.0) * 100.0 / (u[k] - d[k]);
    else
      salida[k] = desde + k > 0 ? salida[k - 1] : YRB_SIN_VALOR;
  }
}

// ---- COscBBD -----------------------------------------------------------------------------------

COscBBD::COscBBD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL = CrearAyudante<COscBBL>(pFuente, nLinea);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

COscBBD::~COscBBD() {
  delete m_pBBL;
  m_pBBL = nullptr;
}

void COscBBD::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (!COscBBL::ParametrosValidos(pValores[0].GetInt(), pValores[1].d, pValores[3].GetInt())) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dAncho = pValores[1].d;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = pValores[3].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

void COscBBD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0 || m_pBBL == nullptr) return;
  m_pBBL->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, static_cast<long>(m_nPeriodo - 1));
  if (desde > lUltima) return;
  const orv::CVistaSerie sup(m_pBBL, 0, 1, desde, lUltima), inf(m_pBBL, 0, 2, desde, lUltima);
  orv::Elementos(GetLinea(0) + desde, lUltima - desde + 1, [](auto u, auto d) {
    using T = decltype(u);
    return orv::Elegir(orv::Alguna(orv::Marca(u), orv::Marca(d)), orv::Cte<T>(YRB_SIN_VALOR), u - d);
  }, sup.Datos(), inf.Datos());
}

// ---- COscBBP -----------------------------------------------------------------------------------

COscBBP::COscBBP(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(2 * m_nPeriodo - 2);
  m_pBBD = CrearAyudante<COscBBD>(pFuente, nLinea);
  PasarParametros();
}

COscBBP::~COscBBP() {
  delete m_pBBD;
  m_pBBD = nullptr;
}

// The width underneath always uses the simple average.
void COscBBP::PasarParametros() {
  Pasar(m_pBBD, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo),
                 st_variable(static_cast<int>(COscBBL::METODO_SIMPLE))});
}

void COscBBP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  if (n <= 0 || k <= 0.0) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_dSuperior = pValores[3].d;
  m_dInferior = pValores[4].d;
  SetPrimeraBarraValida(2 * m_nPeriodo - 2);
  m_Extremos.Reiniciar();
  PasarParametros();
}

void COscBBP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  if (m_pBBD == nullptr) return;
  m_pBBD->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, GetOffset());
  if (lPrimera <= GetOffset()) m_Extremos.Reiniciar();  // a full calculation starts the range anew
  if (desde > lUltima) return;
  const orv::CVistaSerie ancho(m_pBBD, 0, 0, desde, lUltima);
  m_Extremos.Ampliar(ancho.Datos(), 0, lUltima - desde);
  m_Extremos.PorcentajesRango(ancho.Datos(), lUltima - desde + 1, GetLinea(0) + desde);
}

// ---- COsc6H16 ----------------------------------------------------------------------------------

COsc6H16::COsc6H16(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(4);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBN = CrearAyudante<COscBBN>(pFuente, nLinea);
  PasarParametros();
}

COsc6H16::~COsc6H16() {
  delete m_pBBN;
  m_pBBN = nullptr;
}

// The oscillator underneath uses the simple average and no band.
void COsc6H16::PasarParametros() {
  Pasar(m_pBBN, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo),
                 st_variable(static_cast<int>(COscBBL::METODO_SIMPLE)), st_variable(0.0), st_variable(0)});
}

void COsc6H16::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  if (n <= 0 || k <= 0.0) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_nReservado = pValores[3].GetInt();
  for (int i = 0; i < 3; ++i) m_dBandas[i] = pValores[4 + i].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_Extremos.Reiniciar();
  PasarParametros();
}

void COsc6H16::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  for (int i = 0; i < 3; ++i) SituarBanda(1 + i, lPrimera, lUltima, m_dBandas[i]);
  if (m_pBBN == nullptr || lPrimera < 0) return;
  m_pBBN->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, GetOffset());
  if (lPrimera <= GetOffset()) m_Extremos.Reiniciar();
  if (desde > lUltima) return;
  const orv::CVistaSerie osc(m_pBBN, 0, 0, desde, lUltima);
  m_Extremos.Ampliar(osc.Datos(), 0, lUltima - desde);
  m_Extremos.PorcentajesExtremo(osc.Datos(), lUltima - desde + 1, GetLinea(0) + desde);
}
