#include "indicators3/oscrei.h"

#include "indicators4/sumamovil.h"
#include "indicators4/recorrido.h"
#include "mathlib/dobles.h"
#include "mathlib/ventanas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

IMPLEMENT_DYNAMIC(COscREI, COscilador)

COscREI::COscREI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(4);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nComparacion + m_nPeriodoSuma + 3);
}

COscREI::~COscREI() = default;

void COscREI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int a = pValores[0].GetInt(), b = pValores[1].GetInt(), c = pValores[2].GetInt();
  if (a <= 0 || b <= 0 || c <= 0) return;
  m_nRetardo = a;
  m_nComparacion = b;
  m_nPeriodoSuma = c;
  for (int i = 0; i < 3; ++i) m_dBandas[i] = pValores[3 + i].GetDouble();
  SetPrimeraBarraValida(m_nComparacion + m_nPeriodoSuma + 3);
}

namespace {

// N and R of bars desde..hasta (see the header); with bMarcas, a bar reading a price without value
// gets the marker in both.
template <bool bMarcas, class LC, class LH, class LL>
void CambiosREI(long desde, long hasta, long a, long k, const LC& C, const LH& H, const LL& L, double* pN, double* pR) {
  for (long b = desde; b <= hasta; ++b) {
    const double h = H(b), l = L(b), ha = H(b - a), la = L(b - a);
    const double lb = L(b - k), lb1 = L(b - k - 1), hb = H(b - k), hb1 = H(b - k - 1);
    const double cb2 = C(b - k - 2), cb3 = C(b - k - 3);
    if (bMarcas && AlgunoSinValor(h, l, ha, la, lb, lb1, hb, hb1, cb2, cb3)) {
      pN[b] = pR[b] = YRB_SIN_VALOR;
      continue;
    }
    const double d1 = h - ha, d2 = l - la;
    // Evaluated whole (no short cut): the outcome follows no pattern a branch could learn.
    const bool x = ((h >= lb) | (h >= lb1)) & ((l <= hb) | (l <= hb1));
    const bool y = ((ha >= cb2) | (ha >= cb3)) & ((la <= cb2) | (la <= cb3));
    // 0.0 where neither holds, by a mask: a branch on the outcome would be mispredicted one bar in
    // two.
    const std::uint64_t mascara = std::uint64_t{0} - static_cast<std::uint64_t>(x | y);
    pN[b] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(d1 + d2) & mascara);
    pR[b] = std::fabs(d1) + std::fabs(d2);
  }
}

// N and R of bars desde..hasta whose prices all hold values, read from the stored arrays two bars
// a step: each lane does what CambiosREI does for one bar, the conditions as masks.
void CambiosREIPares(long desde, long hasta, long a, long k, const double* c, const double* h, const double* l, double* pN,
                     double* pR) {
  using orv::Doble2;
  const auto dos = orv::Cargar2;
  long b = desde;
  for (; b + 1 <= hasta; b += 2) {
    const Doble2 hh = dos(h + b), ll = dos(l + b), ha = dos(h + b - a), la = dos(l + b - a);
    const Doble2 lb = dos(l + b - k), lb1 = dos(l + b - k - 1), hb = dos(h + b - k), hb1 = dos(h + b - k - 1);
    const Doble2 cb2 = dos(c + b - k - 2), cb3 = dos(c + b - k - 3);
    const Doble2 d1 = hh - ha, d2 = ll - la;
    const auto x = ((hh >= lb) | (hh >= lb1)) & ((ll <= hb) | (ll <= hb1));
    const auto y = ((ha >= cb2) | (ha >= cb3)) & ((la <= cb2) | (la <= cb3));
    const Doble2 n = orv::Elegir(x | y, d1 + d2, orv::Cte<Doble2>(0.0));
    const Doble2 r = orv::Absoluto(d1) + orv::Absoluto(d2);
    orv::Guardar2(pN + b, n);
    orv::Guardar2(pR + b, r);
  }
  if (b == hasta) {
    const auto lector = [](const double* p) { return orv::CLectorDirecto{p}; };
    CambiosREI<false>(b, hasta, a, k, lector(c), lector(h), lector(l), pN, pR);
  }
}

}  // namespace

void COscREI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_N, &m_R});
  if (total == 0) return;
  for (int i = 0; i < 3; ++i) m_bandas[i].Situar(*this, 1 + i, lPrimera, lUltima, m_dBandas[i]);
  if (m_N.GetDatos() == nullptr || m_R.GetDatos() == nullptr) return;
  const long a = m_nRetardo, k = m_nComparacion, c = m_nPeriodoSuma;
  const long offset = GetPrimeraBarraValida();
  const bool completo = lPrimera <= offset;
  const long primera = std::max(lPrimera, offset);
  if (primera > lUltima) return;
  double* out = GetLinea(0);

  // N and R of the bars of the range, and on a full calculation of the c bars before it (every bar
  // of them written, the marker where a price it reads has none).
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  double* pN = m_N.GetDatos();
  double* pR = m_R.GetDatos();
  m_SumaR.resize(static_cast<std::size_t>(orv::kBloqueSinMarcas + c));
  // The index over the last c bars; a bar without change of its own repeats the bar before. Its
  // sums go on block by block, right after the block's N and R, while these are still in the cache:
  // as running sums where the block's windows hold no marker, bar by bar (started afresh at the
  // block) where they do.
  const auto n = [pN](long b) { return b >= 0 ? pN[b] : YRB_SIN_VALOR; };
  const auto r = [pR](long b) { return b >= 0 ? pR[b] : YRB_SIN_VALOR; };
  const auto porBarras = [&](long desde, long hasta) {
    orv::CSumaMovil sumaN, sumaR;
    for (long b = desde; b <= hasta; ++b) {
      sumaN.Hasta(n, b, desde, c);
      sumaR.Hasta(r, b, desde, c);
      if (pR[b] == 0.0) {
        out[b] = b > 0 ? out[b - 1] : 0.0;
        continue;
      }
      const double sn = sumaN.Suma(), sr = sumaR.Suma();
      out[b] = (EsSinValor(sn) || EsSinValor(sr) || sr == 0.0) ? YRB_SIN_VALOR : sn / sr * 100.0;
    }
  };
  std::vector<long> dudosas;
  const auto corridas = [&](long desde, long hasta) {
    // The sums of N into the line and of R into the work buffer; a sum that may be 0 is the
    // window's own, so that a window of zeros sums to exactly 0.
    orv::SumasMovilesEn(pN, c, desde, hasta, 1.0, out, orv::VIGILAR_CERO, dudosas);
    for (const long b : dudosas) out[b] = orv::SumaEnOrden(pN, b - c + 1, b);
    // The work buffer's first place is bar base + c - 1, the first bar whose window starts at base.
    const long base = desde - c + 1;
    double* sumaR = m_SumaR.data();
    orv::SumasMovilesEn(pR + base, c, c - 1, hasta - base, 1.0, sumaR, orv::VIGILAR_CERO, dudosas);
    for (const long k : dudosas) sumaR[k] = orv::SumaEnOrden(pR + base, k - c + 1, k);
    const auto barra = [&](long b) {
      if (pR[b] == 0.0) {
        out[b] = b > 0 ? out[b - 1] : 0.0;
        return;
      }
      const double sr = sumaR[b - base];
      out[b] = sr == 0.0 ? YRB_SIN_VALOR : out[b] / sr * 100.0;
    };
    // Two bars a step, one division for both; a pair where a bar has no change of its own (it
    // repeats the bar before, which may be its pair's) is taken bar by bar.
    using orv::Doble2;
    long b = desde;
    for (; b + 1 <= hasta; b += 2) {
      if (pR[b] == 0.0 || pR[b + 1] == 0.0) {
        barra(b);
        barra(b + 1);
        continue;
      }
      const Doble2 sr = orv::Cargar2(sumaR + b - base);
      orv::Guardar2(out + b, orv::Elegir(sr == orv::Cte<Doble2>(0.0), orv::Cte<Doble2>(YRB_SIN_VALOR),
                                         orv::Cargar2(out + b) / sr * orv::Cte<Doble2>(100.0)));
    }
    if (b == hasta) barra(b);
  };
  const auto indice = [&](long desde, long hasta, bool limpio) {
    desde = std::max(desde, primera);
    if (desde > hasta) return;
    // The windows' earlier bars, written by earlier blocks or an earlier calculation.
    const bool corrido = limpio && hasta - desde + 1 >= kBloqueCorrido && desde - c + 1 >= 0 &&
                         orv::BuscarMarca2(pN, pR, desde - c + 1, desde) == desde;
    if (corrido)
      corridas(desde, hasta);
    else
      porBarras(desde, hasta);
  };
  // Bars whose prices all hold values skip the ten checks: the stored arrays are scanned for the
  // marker a block of bars at a time, so a bar without prices costs the checks of its block only.
  const auto cambios = [&](long desde, long hasta, const auto& C, const auto& H, const auto& L) {
    for (long d = desde; d <= hasta; d += orv::kBloqueSinMarcas) {
      const long h = std::min(hasta, d + orv::kBloqueSinMarcas - 1);
      // (only stored arrays are found without markers, and they are read two bars a step)
      const bool limpio = orv::SinMarcas(d - std::max(a, k + 3), h, C, H, L);
      if (!limpio)
        CambiosREI<true>(d, h, a, k, C, H, L, pN, pR);
      else if constexpr (std::is_same_v<std::decay_t<decltype(C)>, orv::CLectorDirecto>)
        CambiosREIPares(d, h, a, k, C.p, H.p, L.p, pN, pR);
      else
        CambiosREI<false>(d, h, a, k, C, H, L, pN, pR);
      indice(d, h, limpio);
    }
  };
  orv::Recorrer(completo ? primera - c : primera, lUltima, std::max(a, k + 3), cambios, cierre, maximo, minimo);
}

void COscREI::ResetLineas(YrbModoEx modo) {
  if ((modo & YRB_MODO_TOTAL) != 0)
    for (orv::CBandaEscrita& banda : m_bandas) banda.Olvidar();
  COscilador::ResetLineas(modo);
}
