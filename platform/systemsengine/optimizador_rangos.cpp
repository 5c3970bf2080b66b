// The optimizer's ranges: those a parameter list starts with, those remembered per system, and the
// plan of combinations they give.
#include "systemsengine/optimizador.h"

#include "profile/profile.h"
#include "yrbcore/limitesparametro.h"
#include "yrbcore/parametros.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The values of a real range in the steps a first range takes.
constexpr int kTramosReales = 10;
// A value within a billionth of a step of a whole number of steps counts as that number.
constexpr double kHolgura = 1e-9;

// The value a parameter now has, as a number (its current value, else its default).
double ValorActual(const tagPARAMETRO& p) {
  if (p.Actual.vt != VT_EMPTY) return NumeroDeVariant(p.Actual);
  return NumeroDeVariant(p.Predeterminado);
}

// Equal limits, such as two zeros, count as none because the comparison is strict;
// RangosPorDefecto then builds the range around the parameter's value.
bool TieneLimites(const tagPARAMETRO& p) {
  return std::isfinite(p.LimInferior) && std::isfinite(p.LimSuperior) && p.LimSuperior > p.LimInferior;
}

// A range around v: half to twice it (its order kept for a negative value); 0 to 10 or to 1 for 0.
COptimizer::tagRANGO_OPT AlrededorDe(const CString& nombre, double v, BOOL bEntero) {
  COptimizer::tagRANGO_OPT r;
  r.nombre = nombre;
  if (v == 0.0) {
    r.dDesde = 0.0;
    r.dHasta = bEntero ? 10.0 : 1.0;
  } else {
    // Doubling a negative value moves it down, so the ends are sorted: -4 gives -8 to -2, and 5
    // gives 2.5 to 10.
    r.dDesde = std::min(v / 2.0, v * 2.0);
    r.dHasta = std::max(v / 2.0, v * 2.0);
  }
  r.dPaso = bEntero ? 1.0 : (r.dHasta - r.dDesde) / kTramosReales;
  return COptimizer::Redondear(r, bEntero);
}

// The ranges as the profile keeps them: "name=from;to;step" joined by "|", numbers with a point.
std::string TextoRangos(const std::vector<COptimizer::tagRANGO_OPT>& rangos) {
  // Seventeen significant digits are enough for a double to come back from text as the same
  // double, so saving and reading again does not shift a range.
  std::string t;
  for (const COptimizer::tagRANGO_OPT& r : rangos) {
    if (!t.empty()) t += '|';
    t += r.nombre.GetString();
    t += orv::FormatText("=%.17g;%.17g;%.17g", r.dDesde, r.dHasta, r.dPaso);
  }
  return t;
}

// A piece that cannot be read is skipped and the others are still used; RangosIniciales then
// leaves that parameter at its default range.
std::vector<COptimizer::tagRANGO_OPT> RangosDeTexto(const std::string& t) {
  std::vector<COptimizer::tagRANGO_OPT> r;
  std::size_t inicio = 0;
  while (inicio < t.size()) {
    std::size_t fin = t.find('|', inicio);
    if (fin == std::string::npos) fin = t.size();
    const std::string parte = t.substr(inicio, fin - inicio);
    inicio = fin + 1;
    const std::size_t igual = parte.rfind('=');
    if (igual == std::string::npos || igual == 0) continue;
    COptimizer::tagRANGO_OPT rango;
    rango.nombre = CString(parte.substr(0, igual).c_str());
    double v[3] = {0.0, 0.0, 0.0};
    std::size_t pos = igual + 1;
    bool bien = true;
    for (int i = 0; i < 3 && bien; ++i) {
      // The first two numbers end at a semicolon and the third runs to the end of the piece, so a
      // fourth number leaves unread text behind the third and the piece is refused.
      const std::size_t punto = i < 2 ? parte.find(';', pos) : parte.size();
      if (punto == std::string::npos) {
        bien = false;
        break;
      }
      const std::string numero = parte.substr(pos, punto - pos);
      char* resto = nullptr;
      v[i] = orv::StrToD(numero.c_str(), &resto);
      bien = !numero.empty() && resto != nullptr && *resto == '\0' && std::isfinite(v[i]);
      pos = punto + 1;
    }
    if (!bien) continue;
    rango.dDesde = v[0];
    rango.dHasta = v[1];
    rango.dPaso = v[2];
    if (COptimizer::NumeroValores(rango) > 0) r.push_back(rango);
  }
  return r;
}

// The values of a plan's parameter in a range.
void Ajustar(COptimizer::tagPARAM_OPT& p, const COptimizer::tagRANGO_OPT& r) {
  p.dInferior = r.dDesde;
  p.dSuperior = r.dHasta;
  p.dPaso = r.dPaso;
  // NumeroValores can reach 1e12, so its answer is capped before it is narrowed to int.
  p.nValores = static_cast<int>(std::min<long long>(COptimizer::NumeroValores(r), COptimizer::kMaxCombinaciones));
  if (p.nValores < 1) {
    // A range without values (reversed, or with a step of zero) still gives one, its start. The
    // upper end is set to it because ValoresCombinacion cuts values at dSuperior.
    p.nValores = 1;
    p.dSuperior = p.dInferior;
  }
}

}  // namespace

BOOL COptimizer::EsEntero(BYTE tipo) { return tipo == PARAM_TIPO_LONG || tipo == PARAM_TIPO_INTEGER ? TRUE : FALSE; }

BOOL COptimizer::EsOptimizado(const tagPARAMETRO& p) {
  return p.DesFormal == PARAM_DES_ENTRADA && EsTipoOptimizable(p.Tipo) && p.Tipo != PARAM_TIPO_STRING &&
                 p.Tipo != PARAM_TIPO_TABLA
             ? TRUE
             : FALSE;
}

COptimizer::tagRANGO_OPT COptimizer::Redondear(const tagRANGO_OPT& r, BOOL bEntero) {
  if (!bEntero) return r;
  tagRANGO_OPT e = r;
  // The ends move inward to whole numbers: 2.5 to 10 becomes 3 to 10. The slack keeps a start of
  // 3.0000000001 at 3 instead of pushing it up to 4.
  e.dDesde = std::ceil(r.dDesde - kHolgura);
  e.dHasta = std::max(e.dDesde, std::floor(r.dHasta + kHolgura));
  e.dPaso = std::max(1.0, std::round(r.dPaso));
  return e;
}

long long COptimizer::NumeroValores(const tagRANGO_OPT& r) {
  if (!std::isfinite(r.dDesde) || !std::isfinite(r.dHasta) || !std::isfinite(r.dPaso) || r.dPaso <= 0.0 ||
      r.dHasta < r.dDesde)
    return 0;
  // Both ends count, hence the one added below. 0 to 0.3 by 0.1 divides to slightly under 3 in
  // binary; the slack lifts it back, giving 4 values instead of 3.
  const double pasos = std::floor((r.dHasta - r.dDesde) / r.dPaso + kHolgura);
  // Capped while still a double, since converting one too large for long long is undefined.
  return pasos >= 1e12 ? static_cast<long long>(1e12) : static_cast<long long>(pasos) + 1;
}

// A range without values counts as one, as in Ajustar. The product stops once it passes the limit,
// so kMaxCombinaciones + 1 means too many and is not a real count.
long long COptimizer::Combinaciones(const std::vector<tagRANGO_OPT>& rangos) {
  if (rangos.empty()) return 0;
  long long total = 1;
  for (const tagRANGO_OPT& r : rangos) {
    total *= std::max<long long>(1, NumeroValores(r));
    if (total > kMaxCombinaciones) return kMaxCombinaciones + 1;
  }
  return total;
}

std::vector<COptimizer::tagRANGO_OPT> COptimizer::RangosPorDefecto(const CParametros& parametros) {
  std::vector<tagRANGO_OPT> rangos;
  // Runs parallel to rangos, index by index, because a range does not carry whether its parameter
  // is whole.
  std::vector<BOOL> enteros;
  for (INT_PTR i = 0; i < parametros.GetSize(); ++i) {
    const tagPARAMETRO& p = parametros.GetAt(i);
    if (!EsOptimizado(p)) continue;
    const BOOL entero = EsEntero(p.Tipo);
    if (TieneLimites(p)) {
      tagRANGO_OPT r;
      r.nombre = p.GetNombre();
      r.dDesde = p.LimInferior;
      r.dHasta = p.LimSuperior;
      r.dPaso = entero ? 1.0 : (p.LimSuperior - p.LimInferior) / kTramosReales;
      rangos.push_back(Redondear(r, entero));
    } else {
      rangos.push_back(AlrededorDe(p.GetNombre(), ValorActual(p), entero));
    }
    enteros.push_back(entero);
  }
  // Too many combinations: the range with the most values takes a wider step (a whole one the
  // smallest that takes at least one value fewer, a real one a step fewer), until the product fits.
  while (Combinaciones(rangos) > kMaxCombinaciones) {
    std::size_t mayor = 0;
    for (std::size_t j = 1; j < rangos.size(); ++j)
      if (NumeroValores(rangos[j]) > NumeroValores(rangos[mayor])) mayor = j;
    tagRANGO_OPT& r = rangos[mayor];
    const long long n = NumeroValores(r);
    if (n <= 1) break;
    const double ancho = r.dHasta - r.dDesde;
    // From three values up, n values span n - 1 steps, so dividing the width by n - 2 takes a
    // value off: a real 0 to 10 by 1 has 11 values and goes to steps of 10/9 with 10. A whole one
    // goes to steps of 2, with 6 values.
    if (enteros[mayor]) r.dPaso = std::max(r.dPaso + 1.0, std::ceil(ancho / static_cast<double>(std::max<long long>(1, n - 2))));
    else r.dPaso = ancho / static_cast<double>(std::max<long long>(1, n - 2));
  }
  return rangos;
}

std::vector<COptimizer::tagRANGO_OPT> COptimizer::RangosIniciales(const CString& sistema, const CParametros& parametros) {
  std::vector<tagRANGO_OPT> rangos = RangosPorDefecto(parametros);
  if (sistema.IsEmpty()) return rangos;
  const CString texto = orv::AppProfile().GetProfileString(kSeccionRangos, sistema);
  const std::vector<tagRANGO_OPT> recordados = RangosDeTexto(texto.GetString());
  // The defaults give the set and order of the ranges; a remembered one replaces its namesake, and
  // names not in the parameter list are ignored. Redondear is applied because the stored range may
  // be fractional while the parameter is whole.
  for (tagRANGO_OPT& r : rangos) {
    BOOL entero = FALSE;
    for (INT_PTR i = 0; i < parametros.GetSize(); ++i)
      if (parametros.GetAt(i).GetNombre() == r.nombre) entero = EsEntero(parametros.GetAt(i).Tipo);
    for (const tagRANGO_OPT& g : recordados)
      if (g.nombre == r.nombre) r = Redondear(g, entero);
  }
  return rangos;
}

void COptimizer::RecordarRangos(const CString& sistema, const std::vector<tagRANGO_OPT>& rangos) {
  if (sistema.IsEmpty() || rangos.empty()) return;
  // Ranges of other parameters remembered before (a parameter the user took out) stay.
  const CString anterior = orv::AppProfile().GetProfileString(kSeccionRangos, sistema);
  std::vector<tagRANGO_OPT> todos = rangos;
  for (const tagRANGO_OPT& g : RangosDeTexto(anterior.GetString()))
    if (std::none_of(rangos.begin(), rangos.end(), [&](const tagRANGO_OPT& r) { return r.nombre == g.nombre; }))
      todos.push_back(g);
  orv::AppProfile().WriteProfileString(kSeccionRangos, sistema, TextoRangos(todos).c_str());
}

// Plan entries follow the parameter list, and nIndice points back into it. A range passed in wins
// over the default one; with repeated names in rangos the last is used.
std::vector<COptimizer::tagPARAM_OPT> COptimizer::Planificar(const CParametros& parametros,
                                                             const std::vector<tagRANGO_OPT>& rangos) {
  const std::vector<tagRANGO_OPT> porDefecto = RangosPorDefecto(parametros);
  std::vector<tagPARAM_OPT> plan;
  for (INT_PTR i = 0; i < parametros.GetSize(); ++i) {
    const tagPARAMETRO& p = parametros.GetAt(i);
    if (!EsOptimizado(p)) continue;
    tagPARAM_OPT o;
    o.nIndice = static_cast<int>(i);
    o.nombre = p.GetNombre();
    o.bEntero = EsEntero(p.Tipo);
    const tagRANGO_OPT* rango = nullptr;
    for (const tagRANGO_OPT& r : rangos)
      if (r.nombre == o.nombre) rango = &r;
    for (const tagRANGO_OPT& r : porDefecto)
      if (rango == nullptr && r.nombre == o.nombre) rango = &r;
    if (rango == nullptr) continue;
    Ajustar(o, Redondear(*rango, o.bEntero));
    plan.push_back(o);
  }
  return plan;
}

std::vector<COptimizer::tagPARAM_OPT> COptimizer::Planificar(const CParametros& parametros) {
  return Planificar(parametros, RangosPorDefecto(parametros));
}

long long COptimizer::TotalCombinaciones(const std::vector<tagPARAM_OPT>& plan) {
  if (plan.empty()) return 0;
  long long total = 1;
  for (const tagPARAM_OPT& p : plan) {
    total *= std::max(1, p.nValores);
    // Past 2^40 the product so far is returned, not the full one, so a result that large shows
    // only that the plan is too big.
    if (total > (1LL << 40)) return total;
  }
  return total;
}

// k is split into one index per parameter, the first changing fastest. With counts 3 and 4, k = 7
// gives 7 % 3 = 1 and then 2 % 4 = 2, so indexes 1 and 2. Values of k from 0 to the total less one
// give distinct combinations of indexes.
std::vector<double> COptimizer::ValoresCombinacion(const std::vector<tagPARAM_OPT>& plan, int k) {
  std::vector<double> valores;
  valores.reserve(plan.size());
  for (const tagPARAM_OPT& p : plan) {
    const int n = std::max(1, p.nValores);
    const int i = k % n;
    k /= n;
    double v = p.dInferior + i * p.dPaso;
    if (p.bEntero) {
      v = std::round(v);
    } else {
      // The sum's last bits are rounding, not value: 0.1 x 3 is 0.3.
      const double escala = std::pow(10.0, 12 - std::ceil(std::log10(std::max(std::fabs(v), 1e-300))));
      // The scale keeps 12 significant digits. For v = 0 the floor of 1e-300 makes it 10^312,
      // which is infinite, so the test leaves v as it is.
      if (std::isfinite(escala) && escala > 0.0) v = std::round(v * escala) / escala;
    }
    // The slack in NumeroValores or the rounding can put the last value a hair above the end; it
    // is cut back to it.
    valores.push_back(std::min(v, p.dSuperior));
  }
  return valores;
}
