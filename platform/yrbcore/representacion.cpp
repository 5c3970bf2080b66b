/*
 * Turns the bars of a price series into point-and-figure columns, line-break blocks or box blocks.
 * Actualizar chooses between leaving the elements alone, walking just the tail again, and a full
 * build through Construir; both walks run through Recorrer, which hands each bar with a price to
 * the step of its type. A step compares the price with two thresholds derived from the last
 * element, then counts exactly and stores the result. The box and its inverse must be set before
 * the walk, and the thresholds must be renewed whenever the last element changes. A snapshot taken
 * before the last bar makes the tail walk possible.
 */
#include "yrbcore/representacion.h"

#include "yrbcore/fuentedatos.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Indices of the nine raw parameters.
enum : int {
  // Positions in the caller's array: 0 to 3 belong to point and figure, 4 and 5 to line break, 6
  // to 8 to box blocks.
  PARAM_CAJA_PF = 0,
  PARAM_PORCENTAJE_PF = 1,
  PARAM_INVERSION = 2,
  PARAM_PRECIO_PF = 3,
  PARAM_LINEAS = 4,
  PARAM_PRECIO_LINEAS = 5,
  PARAM_CAJA_BLOQUES = 6,
  PARAM_PORCENTAJE_BLOQUES = 7,
  PARAM_PRECIO_BLOQUES = 8
};

// Counts of boxes computed from prices lose a few ulps: a price exactly on a box counts it.
constexpr double kTolerancia = 1e-9;
// Also bounds the look-back that PrepararUmbrales scans after each new line-break block.
constexpr int kMaxLineas = 1000;
constexpr int kMaxInversion = 100000;

bool Fijado(double v) { return std::isfinite(v) && !EsSinValor(v); }

// The price code a representation follows, from its raw parameter.
int CodigoPrecio(int nTipo, const double* pParam) {
  const int indice = nTipo == REP_PUNTO_FIGURA     ? PARAM_PRECIO_PF
                     : nTipo == REP_RUPTURA_LINEAS ? PARAM_PRECIO_LINEAS
                                                   : PARAM_PRECIO_BLOQUES;
  const int defecto = nTipo == REP_PUNTO_FIGURA ? PRECIO_REP_MAXMIN : 0;
  const double v = pParam != nullptr ? pParam[indice] : YRB_SIN_VALOR;
  // A fractional code such as 1.5 is refused here, not rounded to a neighbouring field.
  if (!Fijado(v) || v != std::floor(v)) return defecto;
  // Clamped while still a double, because converting an out-of-range double to int is undefined.
  // Both limits lie outside the accepted codes, so a clamped value ends as the default.
  const int c = static_cast<int>(std::clamp(v, -1.0, 100.0));
  if (c >= 0 && c <= 3) return c;
  return nTipo == REP_PUNTO_FIGURA && c == PRECIO_REP_MAXMIN ? c : defecto;
}

// A count from a parameter: its whole part within 1 .. maximo, or the default below 1.
int Cuenta(double v, int defecto, int maximo) {
  if (!Fijado(v) || v < 1.0) return defecto;
  // The limit is applied before the conversion, so a huge value cannot overflow the int: 3.7 gives
  // 3, and 1e12 gives maximo.
  return static_cast<int>(std::min(std::floor(v), static_cast<double>(maximo)));
}

double Leer(const double* p, long i) { return p != nullptr ? p[i] : YRB_SIN_VALOR; }

// Half of INT_MAX as the ceiling leaves room to add two capped counts in an int.
int Acotar(double n) { return n <= 0.0 ? 0 : n >= INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(n); }

}  // namespace

// The result depends on the arguments alone, which lets Actualizar resolve again with new extremes
// and compare with the parameters in force. A null pParam counts as nine values not set, and
// dMaximo below dMinimo means that no bar has a price.
tagPARAM_REPRESENTACION CDatosRepresentacion::ResolverParamRep(int nTipo, const double* pParam, double dMaximo,
                                                              double dMinimo, double dRecorrido) {
  tagPARAM_REPRESENTACION r;
  r.nTipo = nTipo;
  if (!EsRepresentacionEspecial(nTipo)) return r;
  const double* p = pParam;
  auto raw = [p](int i) { return p != nullptr ? p[i] : YRB_SIN_VALOR; };
  r.nPrecio = CodigoPrecio(nTipo, pParam);
  if (nTipo == REP_RUPTURA_LINEAS) {
    r.nLineas = Cuenta(raw(PARAM_LINEAS), 3, kMaxLineas);
    return r;
  }
  if (nTipo == REP_PUNTO_FIGURA) r.nInversion = Cuenta(raw(PARAM_INVERSION), 3, kMaxInversion);
  const bool hay = dMaximo >= dMinimo;
  const double rango = hay ? dMaximo - dMinimo : 0.0;
  const double pct = raw(nTipo == REP_PUNTO_FIGURA ? PARAM_PORCENTAJE_PF : PARAM_PORCENTAJE_BLOQUES);
  const double abs = raw(nTipo == REP_PUNTO_FIGURA ? PARAM_CAJA_PF : PARAM_CAJA_BLOQUES);
  // A percentage needs prices above 0 (a box of O never reaches 0).
  if (Fijado(pct) && pct > 0.0 && pct < 100.0 && hay && dMinimo > 0.0) {
    r.bPorcentual = true;
    double b = pct;
    // The smallest percentage whose compound growth spans the range in kMaxCajasRango steps: it
    // solves dMinimo * (1 + b/100)^kMaxCajasRango = dMaximo. From 100 to 200 that is about 0.00069
    // %.
    if (rango > 0.0) b = std::max(b, (std::pow(dMaximo / dMinimo, 1.0 / kMaxCajasRango) - 1.0) * 100.0);
    // The path is measured in boxes at the lowest price, where a percentage box is smallest. A
    // path of 50,000 with a low of 10 raises the box to at least 0.25 %.
    if (nTipo == REP_RUPTURA_CAJAS) b = std::max(b, dRecorrido * 100.0 / (dMinimo * kMaxBloques));
    r.dCaja = b;
    // At 100 % a falling box would multiply the price by 0 and its logarithm would be infinite, so
    // such a result goes on to the absolute box below.
    if (b < 100.0) return r;
    r.bPorcentual = false;  // bounded beyond a sensible percentage: an absolute box
  }
  // The first usable source wins: the box given, then the range (50 gives a box of 2), then the
  // price level (all prices at 250 give 2.5), then 1.
  double caja = Fijado(abs) && abs > 0.0 ? abs
                : rango > 0.0            ? rango / 25.0
                : hay && dMaximo != 0.0  ? std::fabs(dMaximo) / 100.0
                                         : 1.0;
  if (rango > 0.0) caja = std::max(caja, rango / kMaxCajasRango);
  if (nTipo == REP_RUPTURA_CAJAS) caja = std::max(caja, dRecorrido / kMaxBloques);
  r.dCaja = caja;
  return r;
}

// ---- boxes -----------------------------------------------------------------------------------------

double CDatosRepresentacion::Ajustar(double p) const {
  // Rounds to the nearest multiple of the box, so repeated sums do not drift off the grid: with a
  // box of 0.5, 10.3 becomes 10.5. Percentage boxes have no common grid and keep the price as it
  // is.
  return m_Param.bPorcentual ? p : std::round(p * m_dInversaCaja) * m_Param.dCaja;
}

// Counts of boxes that the thresholds let pass are counted exactly: a margin far above the
// tolerance of the count keeps a price on a box from being passed over.
constexpr double kMargen = 1e-6;

// The price just short of n boxes above p: from 100 with a box of 2 and n = 3 it is 105.999998,
// not 106. The percentage form raises the growth factor to the same shortened power through its
// logarithm.
double CDatosRepresentacion::UmbralArriba(double p, double n) const {
  if (m_Param.bPorcentual) return p * std::exp(std::log1p(m_Param.dCaja / 100.0) * (n - kMargen));
  return p + (n - kMargen) * m_Param.dCaja;
}

// The mirror of UmbralArriba: the logarithm is negative here, so the shortened power leaves the
// threshold slightly above the exact box.
double CDatosRepresentacion::UmbralAbajo(double p, double n) const {
  if (m_Param.bPorcentual) return p * std::exp(std::log1p(-m_Param.dCaja / 100.0) * (n - kMargen));
  return p - (n - kMargen) * m_Param.dCaja;
}

void CDatosRepresentacion::PrepararUmbrales() {
  // Without a reference there is nothing to measure from; Recorrer sets it and calls again before
  // a step reads the thresholds.
  if (!m_Estado.bReferencia) return;
  if (m_Elementos.empty()) {
    // With no element yet the price may leave either way, so m_dSigue is the upper limit and
    // m_dVuelve the lower one. Line break does not read them at this stage: its first block
    // compares with the reference itself.
    m_dSigue = m_nTipo == REP_RUPTURA_LINEAS ? m_Estado.dReferencia : UmbralArriba(m_Estado.dReferencia, 1);
    m_dVuelve = m_nTipo == REP_RUPTURA_LINEAS ? m_Estado.dReferencia : UmbralAbajo(m_Estado.dReferencia, 1);
    return;
  }
  const tagELEMENTO_REP& u = m_Elementos.back();
  const bool sube = u.Direccion == 1;
  switch (m_Param.nTipo) {
    case REP_PUNTO_FIGURA:
      // The two swap sides with the column's direction. A column of X topped at 110 with a box of
      // 2 and a reversal of 3 grows from about 112 and turns at about 104.
      m_dSigue = sube ? UmbralArriba(u.Final, 1) : UmbralAbajo(u.Final, 1);
      m_dVuelve = sube ? UmbralAbajo(u.Final, m_Param.nInversion) : UmbralArriba(u.Final, m_Param.nInversion);
      break;
    case REP_RUPTURA_CAJAS:
      // For box blocks m_dSigue stays the upper limit and m_dVuelve the lower one, whatever the
      // direction of the last block; PasoRupturaCajas relies on that.
      m_dSigue = UmbralArriba(std::max(u.Inicio, u.Final), 1);
      m_dVuelve = UmbralAbajo(std::min(u.Inicio, u.Final), 1);
      break;
    default: {
      // Line break: the end of the last block, and the extreme of the last n blocks.
      const std::size_t n = std::min(m_Elementos.size(), static_cast<std::size_t>(m_Param.nLineas));
      // For rising blocks 10-11, 11-12 and 12-13 with n = 3 the extreme is 10, so a reversal needs
      // a price below 10. No margin is taken off, because line break compares prices directly and
      // counts no boxes.
      double extremo = u.Final;
      for (auto it = m_Elementos.end() - static_cast<std::ptrdiff_t>(n); it != m_Elementos.end(); ++it)
        extremo = sube ? std::min({extremo, it->Inicio, it->Final}) : std::max({extremo, it->Inicio, it->Final});
      m_dSigue = u.Final;
      m_dVuelve = extremo;
      break;
    }
  }
}

double CDatosRepresentacion::Arriba(double p, double n) const {
  if (m_Param.bPorcentual) return p * std::pow(1.0 + m_Param.dCaja / 100.0, n);
  return Ajustar(p + n * m_Param.dCaja);
}

double CDatosRepresentacion::Abajo(double p, double n) const {
  if (m_Param.bPorcentual) return p * std::pow(1.0 - m_Param.dCaja / 100.0, n);
  return Ajustar(p - n * m_Param.dCaja);
}

// Whole boxes from desde up to precio, 0 when it is not above. The tolerance matters for prices on
// a box: from 1.0 to 1.2 with a box of 0.1 the quotient comes out just under 2, and floor alone
// would give 1.
int CDatosRepresentacion::CajasHastaArriba(double desde, double precio) const {
  if (precio <= desde) return 0;
  if (m_Param.bPorcentual) {
    // A percentage count takes the logarithm of a ratio, which needs both prices above 0.
    if (desde <= 0.0) return 0;
    return Acotar(std::floor(std::log(precio / desde) / std::log1p(m_Param.dCaja / 100.0) + kTolerancia));
  }
  return Acotar(std::floor((precio - desde) * m_dInversaCaja + kTolerancia));
}

int CDatosRepresentacion::CajasHastaAbajo(double desde, double precio) const {
  if (precio >= desde) return 0;
  if (m_Param.bPorcentual) {
    if (precio <= 0.0) return 0;
    // Both logarithms are negative, so the quotient is positive: from 100 to 81 at 10 % it gives
    // 2.
    return Acotar(std::floor(std::log(precio / desde) / std::log1p(-m_Param.dCaja / 100.0) + kTolerancia));
  }
  return Acotar(std::floor((desde - precio) * m_dInversaCaja + kTolerancia));
}

// ---- elements ----------------------------------------------------------------------------------------

void CDatosRepresentacion::Completar(tagELEMENTO_REP& e) const {
  // Inicio is already the label of the first box, hence Cajas - 1: a start of 102 with 4 boxes of
  // 2 ends at 108. Blocks keep the Final they were created with.
  if (m_Param.nTipo == REP_PUNTO_FIGURA) e.Final = e.Direccion == 1 ? Arriba(e.Inicio, e.Cajas - 1) : Abajo(e.Inicio, e.Cajas - 1);
}

void CDatosRepresentacion::Extension(const tagELEMENTO_REP& e, double& dSuperior, double& dInferior) const {
  if (m_Param.nTipo != REP_PUNTO_FIGURA) {
    dSuperior = std::max(e.Inicio, e.Final);
    dInferior = std::min(e.Inicio, e.Final);
  } else if (e.Direccion == 1) {
    // A box of X is drawn below its label in absolute boxes and above it in percentages, a box of
    // O below its label in both.
    dInferior = m_Param.bPorcentual ? e.Inicio : Abajo(e.Inicio, 1);
    // With an absolute box of 2, a column of X labelled 102 to 108 spans 100 to 108.
    dSuperior = m_Param.bPorcentual ? Arriba(e.Inicio, e.Cajas) : e.Final;
  } else {
    // A column of O starting at 108 with 3 boxes of 2 carries the labels 108, 106 and 104 and
    // spans 108 down to 102.
    dSuperior = e.Inicio;
    dInferior = Abajo(e.Inicio, e.Cajas);
  }
}

// Stamps an element with the bar that made or grew it and hands it the volume waiting in m_Estado.
// Inicio, Cajas and Direccion must be final before the call, since the end of a column is computed
// from them here.
void CDatosRepresentacion::Marcar(tagELEMENTO_REP& e, long i, const tagBARRAS_REP& b) {
  e.Fecha = static_cast<std::int32_t>(b.pFechas[i]);
  e.Hora = static_cast<std::int32_t>(b.pHoras != nullptr ? b.pHoras[i] : 0);
  e.Volumen += m_Estado.dVolumen;
  // Cleared so that the volume enters one element only; when a bar makes several blocks, the first
  // takes it all and the others get 0.
  m_Estado.dVolumen = 0.0;
  Completar(e);
}

// Takes the element by value and appends it, which may move the vector's storage: references into
// m_Elementos held by a caller must not be used after this call.
void CDatosRepresentacion::Nuevo(tagELEMENTO_REP e, long i, const tagBARRAS_REP& b) {
  e.Volumen = 0.0;
  Marcar(e, i, b);
  m_Elementos.push_back(e);
  PrepararUmbrales();
}

st_variable CDatosRepresentacion::GetCampo(long i, int nCampo) const {
  if (i < 0 || i >= GetTotal()) return st_variable(YRB_SIN_VALOR);
  const tagELEMENTO_REP& e = m_Elementos[static_cast<std::size_t>(i)];
  double superior = 0.0, inferior = 0.0;
  // The extent is worked out just for the fields that return it.
  if (nCampo == 1 || nCampo == 2 || nCampo == CAMPO_REP_SUPERIOR || nCampo == CAMPO_REP_INFERIOR)
    Extension(e, superior, inferior);
  const bool pf = m_Param.nTipo == REP_PUNTO_FIGURA, lineas = m_Param.nTipo == REP_RUPTURA_LINEAS;
  switch (nCampo) {
    case 0:
    case CAMPO_REP_FINAL: return st_variable(e.Final);
    case 1:
    case CAMPO_REP_SUPERIOR: return st_variable(superior);
    case 2:
    case CAMPO_REP_INFERIOR: return st_variable(inferior);
    case 3:
    case CAMPO_REP_INICIO: return st_variable(e.Inicio);
    case 4: return st_variable(e.Volumen);
    case 5: return st_variable(static_cast<long>(e.Fecha));
    case 6: return st_variable(static_cast<long>(e.Hora));
    case CAMPO_REP_CAJA: return st_variable(lineas ? YRB_SIN_VALOR : m_Param.dCaja);
    case CAMPO_REP_CAJAS: return st_variable(lineas ? YRB_SIN_VALOR : pf ? e.Cajas : 1.0);
    case CAMPO_REP_DIRECCION: return st_variable(static_cast<double>(e.Direccion));
    case CAMPO_REP_PORCENTAJE: return st_variable(!lineas && m_Param.bPorcentual ? m_Param.dCaja : YRB_SIN_VALOR);
    default: return st_variable(YRB_SIN_VALOR);
  }
}

// Both binary searches depend on the elements standing in date order. With elements on days 1, 3,
// 3 and 5, day 3 gives index 1 in mode 1 and index 2 otherwise; day 4 gives 3 and 2.
long CDatosRepresentacion::Buscar(long lFecha, long lHora, int nModo) const {
  auto antes = [](const tagELEMENTO_REP& e, const std::pair<long, long>& f) {
    return CompararFechaHora(e.Fecha, e.Hora, f.first, f.second) < 0;
  };
  auto despues = [](const std::pair<long, long>& f, const tagELEMENTO_REP& e) {
    return CompararFechaHora(f.first, f.second, e.Fecha, e.Hora) < 0;
  };
  const std::pair<long, long> f{lFecha, lHora};
  if (nModo == 1) {
    auto it = std::lower_bound(m_Elementos.begin(), m_Elementos.end(), f, antes);
    return it == m_Elementos.end() ? -1 : static_cast<long>(it - m_Elementos.begin());
  }
  auto it = std::upper_bound(m_Elementos.begin(), m_Elementos.end(), f, despues);
  // When every element is later than the date the distance is 0, and the subtraction gives the -1
  // for none.
  return static_cast<long>(it - m_Elementos.begin()) - 1;
}

// ---- the walk --------------------------------------------------------------------------------------

void CDatosRepresentacion::Acumular(Extremos& e, const tagBARRAS_REP& b, long desde, long hasta, int nPrecio) {
  if (b.pCierre == nullptr) return;
  // Code 10 falls to the close here, so for "Max/Min" the path is that of the closes, while the
  // extremes still come from the highs and lows.
  const double* p = nPrecio == 1 ? b.pMaximo : nPrecio == 2 ? b.pMinimo : nPrecio == 3 ? b.pApertura : b.pCierre;
  if (p == nullptr) p = b.pCierre;
  const double* ph = b.pMaximo != nullptr ? b.pMaximo : b.pCierre;
  const double* pl = b.pMinimo != nullptr ? b.pMinimo : b.pCierre;
  double maximo = e.dMaximo, minimo = e.dMinimo, recorrido = e.dRecorrido, anterior = e.dAnterior;
  bool hay = maximo >= minimo, bAnterior = e.bAnterior;
  for (long i = desde; i < hasta; ++i) {
    double h = ph[i], l = pl[i];
    if (EsSinValor(h)) h = b.pCierre[i];
    if (EsSinValor(l)) l = b.pCierre[i];
    if (!EsSinValor(h) && !EsSinValor(l)) {
      maximo = hay ? std::max(maximo, h) : h;
      minimo = hay ? std::min(minimo, l) : l;
      hay = true;
    }
    const double v = p[i];
    if (!EsSinValor(v)) {
      // The last price is carried in the record, so adding bars in two calls gives the same path
      // as in one: 10, 12, 11 makes 3 wherever it is split.
      if (bAnterior) recorrido += std::fabs(v - anterior);
      anterior = v;
      bAnterior = true;
    }
  }
  e.dMaximo = maximo;
  e.dMinimo = minimo;
  e.dRecorrido = recorrido;
  e.dAnterior = anterior;
  e.bAnterior = bAnterior;
  // Starting from an empty record and ending before the last bar, this count equals the index of
  // the last bar; Actualizar uses it so.
  e.lBarras = std::max(e.lBarras, hasta);
}

void CDatosRepresentacion::Recorrer(const tagBARRAS_REP& b, long desde) {
  const bool pf = m_Param.nTipo == REP_PUNTO_FIGURA, maxmin = pf && m_Param.nPrecio == PRECIO_REP_MAXMIN;
  const int codigo = maxmin ? 1 : m_Param.nPrecio;
  const double* ps = codigo == 1 ? b.pMaximo : codigo == 2 ? b.pMinimo : codigo == 3 ? b.pApertura : b.pCierre;
  // Under "Max/Min" rises are tested with the high and falls with the low; otherwise both names
  // point to the same price.
  const double* pb = maxmin ? b.pMinimo : ps;
  if (ps == nullptr || pb == nullptr) return;
  for (long i = desde; i < b.lTotal; ++i) {
    if (i == b.lTotal - 1) {  // what a change of the last bar starts again from
      m_Antes = m_Estado;
      // The count and a copy of the last element are enough to undo a bar, because a step either
      // changes the last element or appends new ones. The snapshot comes before the volume is
      // added, or a repeated last bar would count its volume twice.
      m_nAntes = m_Elementos.size();
      m_UltimoAntes = m_Elementos.empty() ? tagELEMENTO_REP{} : m_Elementos.back();
    }
    // Added before the price is tested, so a bar passed over for lack of a price still leaves its
    // volume for the next element.
    if (b.pVolumen != nullptr && !EsSinValor(b.pVolumen[i])) m_Estado.dVolumen += b.pVolumen[i];
    const double sube = ps[i], baja = pb[i];
    if (EsSinValor(sube) || EsSinValor(baja)) continue;
    if (!m_Estado.bReferencia) {
      // Point and figure starts from the close (the middle of the bar without one).
      double r = sube;
      if (pf) r = EsSinValor(Leer(b.pCierre, i)) ? (sube + baja) / 2.0 : b.pCierre[i];
      // Boxes are counted from a multiple of the box, while line break compares prices and needs
      // the first one unrounded.
      m_Estado.dReferencia = m_Param.nTipo == REP_RUPTURA_LINEAS ? r : Ajustar(r);
      m_Estado.bReferencia = true;
      PrepararUmbrales();
    }
    if (pf)
      PasoPuntoFigura(sube, baja, i, b);
    else if (m_Param.nTipo == REP_RUPTURA_LINEAS)
      PasoRupturaLineas(sube, i, b);
    else
      PasoRupturaCajas(sube, i, b);
  }
}

void CDatosRepresentacion::PasoPuntoFigura(double sube, double baja, long i, const tagBARRAS_REP& b) {
  if (m_Elementos.empty()) {
    if (sube < m_dSigue && baja > m_dVuelve) return;
    const double r = m_Estado.dReferencia;
    // One bar may reach boxes on both sides; the larger count wins and a tie rises. From 100 with
    // a box of 2, a high of 105 and a low of 97 give 2 against 1: a column of X from 102 to 104.
    const int arriba = CajasHastaArriba(r, sube), abajo = CajasHastaAbajo(r, baja);
    if (arriba == 0 && abajo == 0) return;
    tagELEMENTO_REP e;
    e.Direccion = arriba >= abajo ? 1 : 0;
    e.Cajas = std::max(arriba, abajo);
    e.Inicio = e.Direccion == 1 ? Arriba(r, 1) : Abajo(r, 1);
    Nuevo(e, i, b);
    return;
  }
  tagELEMENTO_REP& c = m_Elementos.back();
  const double extremo = c.Final;  // the last label: the top of X, the bottom of O
  const bool x = c.Direccion == 1;
  // Boxes reached in the column's direction, and against it.
  if (x ? sube >= m_dSigue : baja <= m_dSigue) {
    // The threshold lies slightly short of the box, so the exact count may still be 0, and then
    // the reversal is tested. A bar that does grow the column returns without that test, even if
    // its other price reaches the reversal.
    if (const int g = x ? CajasHastaArriba(extremo, sube) : CajasHastaAbajo(extremo, baja); g > 0) {
      c.Cajas += g;
      // The order matters: Marcar computes the new Final from the boxes just added, and the
      // thresholds are then taken from that Final.
      Marcar(c, i, b);
      PrepararUmbrales();
      return;
    }
  }
  if (x ? baja > m_dVuelve : sube < m_dVuelve) return;
  const int k = x ? CajasHastaAbajo(extremo, baja) : CajasHastaArriba(extremo, sube);
  // The exact count decides. With a top of 110, a box of 2 and a reversal of 3, a low of 103.5
  // counts 3 boxes and starts a column of O at 108 that ends at 104.
  if (k < m_Param.nInversion) return;
  tagELEMENTO_REP e;
  e.Direccion = x ? 0 : 1;
  e.Cajas = k;
  e.Inicio = x ? Abajo(extremo, 1) : Arriba(extremo, 1);
  Nuevo(e, i, b);
}

void CDatosRepresentacion::PasoRupturaLineas(double p, long i, const tagBARRAS_REP& b) {
  if (m_Elementos.empty()) {
    const double r = m_Estado.dReferencia;
    if (p != r) Nuevo({.Inicio = r, .Final = p, .Direccion = p > r ? 1 : 0}, i, b);
    return;
  }
  // Beyond the end of the last block in its direction, or beyond the extreme of the last n blocks
  // against it (from the start of the last block).
  const tagELEMENTO_REP& u = m_Elementos.back();
  // The comparisons are strict, so a price equal to a limit makes no block. After rising blocks
  // 10-12 and 12-15 with n = 3, a price of 16 adds 15-16, and a price of 9 adds the falling block
  // 12-9.
  const bool sube = u.Direccion == 1;
  if (sube ? p > m_dSigue : p < m_dSigue)
    Nuevo({.Inicio = u.Final, .Final = p, .Direccion = u.Direccion}, i, b);
  else if (sube ? p < m_dVuelve : p > m_dVuelve)
    Nuevo({.Inicio = u.Inicio, .Final = p, .Direccion = sube ? 0 : 1}, i, b);
}

void CDatosRepresentacion::PasoRupturaCajas(double p, long i, const tagBARRAS_REP& b) {
  if (p < m_dSigue && p > m_dVuelve) return;
  // The edges are copied into doubles because Nuevo changes the last element while the blocks are
  // still being made.
  double superior = m_Estado.dReferencia, inferior = superior;
  if (!m_Elementos.empty()) {
    superior = std::max(m_Elementos.back().Inicio, m_Elementos.back().Final);
    inferior = std::min(m_Elementos.back().Inicio, m_Elementos.back().Final);
  }
  if (const int g = CajasHastaArriba(superior, p); g > 0) {
    // Both ends are computed from the same starting edge, so neighbouring blocks meet exactly and
    // rounding does not build up. After a block 100-102 with a box of 2, a price of 107 adds
    // 102-104 and 104-106.
    for (int k = 0; k < g; ++k) Nuevo({.Inicio = Arriba(superior, k), .Final = Arriba(superior, k + 1), .Direccion = 1}, i, b);
  } else if (const int g2 = CajasHastaAbajo(inferior, p); g2 > 0) {
    for (int k = 0; k < g2; ++k) Nuevo({.Inicio = Abajo(inferior, k), .Final = Abajo(inferior, k + 1), .Direccion = 0}, i, b);
  }
}

void CDatosRepresentacion::Construir(const tagBARRAS_REP& b) {
  ++m_lReconstrucciones;
  const int precio = CodigoPrecio(m_nTipo, m_Crudos);
  m_ExtremosAntes = Extremos{};
  // The extremes are taken in two stages, without and then with the last bar, because a later tail
  // update resumes from the first. The caller guarantees at least one bar; with just one, this
  // range is empty.
  Acumular(m_ExtremosAntes, b, 0, b.lTotal - 1, precio);
  m_Extremos = m_ExtremosAntes;
  Acumular(m_Extremos, b, b.lTotal - 1, b.lTotal, precio);
  m_Param = ResolverParamRep(m_nTipo, m_Crudos, m_Extremos.dMaximo, m_Extremos.dMinimo, m_Extremos.dRecorrido);
  // Line break has a box of 0, and its inverse stays 0 instead of dividing by it.
  m_dInversaCaja = m_Param.dCaja > 0.0 ? 1.0 / m_Param.dCaja : 0.0;
  m_Elementos.clear();
  // Room for as many elements as the bars can make (pages are touched only as they fill): a
  // block per bar for line break, the path in boxes for the others.
  double cota = static_cast<double>(b.lTotal) + 1.0;
  if (m_Param.nTipo != REP_RUPTURA_LINEAS && !m_Param.bPorcentual)
    cota = std::min(cota, m_Extremos.dRecorrido / m_Param.dCaja + 2.0);
  // An estimate of capacity, not a limit: the vector still grows if the walk makes more elements.
  m_Elementos.reserve(static_cast<std::size_t>(std::min(cota, kMaxBloques + 2.0)));
  m_Estado = Estado{};
  m_Antes = Estado{};
  m_nAntes = 0;
  m_UltimoAntes = tagELEMENTO_REP{};
  Recorrer(b, 0);
  m_bValido = true;
}

// Clearing m_bValido forces a full build next time, which is why the snapshot of the last bar can
// stay as it is: nothing reads it until Construir has reset it.
void CDatosRepresentacion::Vaciar() {
  m_Elementos.clear();
  m_Estado = Estado{};
  m_Extremos = m_ExtremosAntes = Extremos{};
  m_bValido = false;
}

void CDatosRepresentacion::Actualizar(int nTipo, const double* pParam, const tagBARRAS_REP& b,
                                      long lPrimeraCambiada) {
  if (!EsRepresentacionEspecial(nTipo) || b.pFechas == nullptr || b.lTotal <= 0) {
    Vaciar();
    m_nTipo = nTipo;
    // A maximum of 0 and a minimum of 1 stand for no prices, so GetParametros still answers with
    // defaults while there are no elements.
    m_Param = ResolverParamRep(nTipo, pParam, 0.0, 1.0, 0.0);
    return;
  }
  // From here on pParam must point to nine values; a null one is accepted just in the emptying
  // branch above.
  const bool mismos = m_bValido && nTipo == m_nTipo && std::equal(m_Crudos, m_Crudos + 9, pParam);
  if (mismos && lPrimeraCambiada >= b.lTotal && b.lTotal == m_Extremos.lBarras) return;  // nothing changed
  m_nTipo = nTipo;
  std::copy(pParam, pParam + 9, m_Crudos);
  // Only the last bar built and the bars after it changed: the tail, unless the bars' extremes
  // move the parameters in force (a default or bounded box follows the range).
  const long desde = m_ExtremosAntes.lBarras;  // the last bar built
  if (mismos && m_Extremos.lBarras >= 1 && b.lTotal >= m_Extremos.lBarras && lPrimeraCambiada >= desde) {
    Extremos antes = m_ExtremosAntes;
    // Worked on copies, so the stored extremes stay unchanged until the parameters prove equal.
    Acumular(antes, b, desde, b.lTotal - 1, m_Param.nPrecio);
    Extremos todos = antes;
    Acumular(todos, b, b.lTotal - 1, b.lTotal, m_Param.nPrecio);
    // A new high that widens the range from 50 to 55 moves a default box from 2 to 2.2; the
    // earlier elements were counted with the old box, so everything is built again.
    if (ResolverParamRep(nTipo, pParam, todos.dMaximo, todos.dMinimo, todos.dRecorrido) == m_Param) {
      m_ExtremosAntes = antes;
      m_Extremos = todos;
      m_Estado = m_Antes;
      // Drops the elements the last bar had added; the next line then undoes any growth it gave to
      // the element before them. The thresholds must follow from that restored element before the
      // walk resumes.
      m_Elementos.resize(m_nAntes);
      if (m_nAntes > 0) m_Elementos.back() = m_UltimoAntes;
      PrepararUmbrales();
      Recorrer(b, desde);
      return;
    }
  }
  Construir(b);
}
