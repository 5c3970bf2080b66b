// Running the per-bar loop of a calculation class over the price fields it reads, straight from
// the provider's stored arrays where that is safe, through the checked readers elsewhere.
//
//   const orv::CLectorSerie H(...), L(...);
//   orv::Recorrer(desde, hasta, n, [&](long d, long h, const auto& H, const auto& L) {
//     for (long b = d; b <= h; ++b) ... H(b - n) ... L(b) ...
//   }, H, L);
//
// The loop is written once, as a generic lambda over its bar range and its readers. When every
// reader keeps a stored array up to `hasta`, the bars from `seguro` on (the first bar whose
// furthest read back is bar 0 or later) run with direct readers that check nothing; the bars
// before it, and every bar when some source keeps no array, run with the checked readers, which
// answer the no-value marker before bar 0.
#pragma once

#include "mathlib/ventanas.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <type_traits>

namespace orv {

// A stored array read without checks.
struct CLectorDirecto {
  const double* p;
  double operator()(long b) const { return p[b]; }
};

// Whether every reader is a stored array (CLectorDirecto) without the no-value marker at bars
// desde..hasta: one scan of each array, after which a loop may leave out its per-bar checks.
// The length of the blocks a loop scans with SinMarcas: a marker costs the checks of one block.
inline constexpr long kBloqueSinMarcas = 4096;

template <class... L>
bool SinMarcas(long desde, long hasta, const L&... lectores) {
  if constexpr ((... && std::is_same_v<L, CLectorDirecto>)) {
    return desde >= 0 && (... && (BuscarMarca(lectores.p + desde, lectores.p + hasta + 1) == lectores.p + hasta + 1));
  } else {
    return false;
  }
}

template <class F, class... L>
void Recorrer(long desde, long hasta, long seguro, F&& tramo, const L&... lectores) {
  if (desde > hasta) return;
  if (!(... && (lectores.Serie(hasta) != nullptr))) {
    tramo(desde, hasta, lectores...);
    return;
  }
  const long corte = std::max(desde, seguro);
  if (desde < corte) tramo(desde, std::min(hasta, corte - 1), lectores...);
  if (corte <= hasta) tramo(corte, hasta, CLectorDirecto{lectores.Serie(hasta)}...);
}

}  // namespace orv
