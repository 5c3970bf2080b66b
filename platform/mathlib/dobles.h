// Element-wise loops over arrays of doubles, two values at a time in one vector register, for the
// per-bar formulas of the calculation classes. A formula is written once as a generic lambda, for
// one double and for two side by side (orv::Doble2), with the helpers below, and does the same
// IEEE arithmetic on each lane as on one double, so the values are the same bit for bit:
//
//   orv::Elementos(out, n, [](auto x, auto y) {
//     using T = decltype(x);
//     return orv::Elegir(orv::Alguna(orv::Marca(x), orv::Marca(y)), orv::Cte<T>(YRB_SIN_VALOR), x - y);
//   }, a, b);
#pragma once

#include "yrbcore/variable.h"

#include <cstring>
#include <type_traits>

namespace orv {

// Whether the processor runs the 256-bit vector instructions (AVX) and the system keeps their
// registers: a loop whose time goes on divisions or square roots takes four values an instruction
// there (in a function compiled for them, [[gnu::target("avx")]]), the same IEEE operations on each
// lane as on one double.
inline bool ConAvx() {
  static const bool avx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return avx;
}

// Two doubles side by side.
using Doble2 = double __attribute__((vector_size(16)));

// A constant as a double or as two.
template <class T>
T Cte(double v) {
  if constexpr (std::is_same_v<T, double>)
    return v;
  else
    return T{} + v;
}

// The no-value test: a bool for a double, a mask of lanes for two.
inline bool Marca(double x) { return EsSinValor(x); }
inline auto Marca(Doble2 x) { return x == Cte<Doble2>(YRB_SIN_VALOR); }

// Whether any of the tests holds: a bool for doubles, a mask of lanes for two; no branch either way.
template <class M, class... R>
auto Alguna(M m, R... r) {
  if constexpr (std::is_same_v<M, bool>)
    return (static_cast<unsigned>(m) | ... | static_cast<unsigned>(r)) != 0;
  else
    return (m | ... | r);
}

// a where the test holds, b elsewhere (for two doubles both are computed).
inline double Elegir(bool c, double a, double b) { return c ? a : b; }
template <class M>
Doble2 Elegir(M c, Doble2 a, Doble2 b) {
  return c ? a : b;
}

// |x| as std::fabs gives it (the sign bit cleared, so -0.0 becomes 0.0).
inline double Absoluto(double x) { return __builtin_fabs(x); }
inline Doble2 Absoluto(Doble2 x) {
  using Entero2 = long long __attribute__((vector_size(16)));
  return reinterpret_cast<Doble2>(reinterpret_cast<Entero2>(x) & (Entero2{} + 0x7fffffffffffffffLL));
}

// The larger of x and y as std::max(x, y) gives it: x unless x < y.
template <class T>
T Mayor(T x, T y) {
  return Elegir(x < y, y, x);
}

// The two doubles p[0] and p[1] (p[0] in the first lane), and the other way.
inline Doble2 Cargar2(const double* p) {
  Doble2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Guardar2(double* p, Doble2 v) { std::memcpy(p, &v, sizeof v); }

// out[k] = f(x[k] ...) for k = 0 .. n - 1, two at a time.
template <class F, class... P>
void Elementos(double* out, long n, F f, const P*... x) {
  long k = 0;
  for (; k + 2 <= n; k += 2) Guardar2(out + k, f(Cargar2(x + k)...));
  for (; k < n; ++k) out[k] = f(x[k]...);
}

}  // namespace orv
