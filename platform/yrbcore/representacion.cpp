#include "yrbcore/representacion.h"

#include "yrbcore/fuentedatos.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Indices of the nine raw parameters.
enum : int {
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
  if (!Fijado(v) || v != std::floor(v)) return defecto;
  const int c = static_cast<int>(std::clamp(v, -1.0, 100.0));
  if (c >= 0 && c <= 3) return c;
  return nTipo == REP_PUNTO_FIGURA && c == PRECIO_REP_MAXMIN ? c : defecto;
}

// A count from a parameter: its whole part within 1 .. maximo, or the default below 1.
int Cuenta(double v, int defecto, int maximo) {
  if (!Fijado(v) || v < 1.0) return defecto;
  return static_cast<int>(std::min(std::floor(v), static_cast<double>(maximo)));
}

double Leer(const double* p, long i) { return p != nullptr ? p[i] : YRB_SIN_VALOR; }

// The price of bar i for a code 0 close, 1 high, 2 low, 3 open.
double Precio(const tagBARRAS_REP& b, long i, int nCodigo) {
  switch (nCodigo) {
    case 1: return Leer(b.pMaximo, i);
    case 2: return Leer(b.pMinimo, i);
    case 3: return Leer(b.pApertura, i);
    default: return Leer(b.pCierre, i);
  }
}

int Acotar(double n) { return n <= 0.0 ? 0 : n >= INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(n); }

}  // namespace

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
    if (rango > 0.0) b = std::max(b, (std::pow(dMaximo / dMinimo, 1.0 / kMaxCajasRango) - 1.0) * 100.0);
    if (nTipo == REP_RUPTURA_CAJAS) b = std::max(b, dRecorrido * 100.0 / (dMinimo * kMaxBloques));
    r.dCaja = b;
    if (b < 100.0) return r;
    r.bPorcentual = false;  // bounded beyond a sensible percentage: an absolute box
  }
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
  return m_Param.bPorcentual ? p : std::round(p / m_Param.dCaja) * m_Param.dCaja;
}

double CDatosRepresentacion::Arriba(double p, double n) const {
  if (m_Param.bPorcentual) return p * std::pow(1.0 + m_Param.dCaja / 100.0, n);
  return Ajustar(p + n * m_Param.dCaja);
}

double CDatosRepresentacion::Abajo(double p, double n) const {
  if (m_Param.bPorcentual) return p * std::pow(1.0 - m_Param.dCaja / 100.0, n);
  return Ajustar(p - n * m_Param.dCaja);
}

int CDatosRepresentacion::CajasHastaArriba(double desde, double precio) const {
  if (precio <= desde) return 0;
  if (m_Param.bPorcentual) {
    if (desde <= 0.0) return 0;
    return Acotar(std::floor(std::log(precio / desde) / std::log1p(m_Param.dCaja / 100.0) + kTolerancia));
  }
  return Acotar(std::floor((precio - desde) / m_Param.dCaja + kTolerancia));
}

int CDatosRepresentacion::CajasHastaAbajo(double desde, double precio) const {
  if (precio >= desde) return 0;
  if (m_Param.bPorcentual) {
    if (precio <= 0.0) return 0;
    return Acotar(std::floor(std::log(precio / desde) / std::log1p(-m_Param.dCaja / 100.0) + kTolerancia));
  }
  return Acotar(std::floor((desde - precio) / m_Param.dCaja + kTolerancia));
}

// ---- elements ----------------------------------------------------------------------------------------

void CDatosRepresentacion::Extension(tagELEMENTO_REP& e) const {
  if (m_Param.nTipo != REP_PUNTO_FIGURA) {
    e.Superior = std::max(e.Inicio, e.Final);
    e.Inferior = std::min(e.Inicio, e.Final);
    return;
  }
  // A box of X is drawn below its label in absolute boxes and above it in percentages, a box of O
  // below its label in both.
  if (e.Direccion == 1) {
    e.Final = Arriba(e.Inicio, e.Cajas - 1);
    e.Inferior = m_Param.bPorcentual ? e.Inicio : Abajo(e.Inicio, 1);
    e.Superior = m_Param.bPorcentual ? Arriba(e.Inicio, e.Cajas) : e.Final;
  } else {
    e.Final = Abajo(e.Inicio, e.Cajas - 1);
    e.Superior = e.Inicio;
    e.Inferior = Abajo(e.Inicio, e.Cajas);
  }
}

void CDatosRepresentacion::Marcar(tagELEMENTO_REP& e, long i, const tagBARRAS_REP& b) {
  e.Fecha = b.pFechas[i];
  e.Hora = b.pHoras != nullptr ? b.pHoras[i] : 0;
  e.Volumen += m_Estado.dVolumen;
  m_Estado.dVolumen = 0.0;
  Extension(e);
}

void CDatosRepresentacion::Nuevo(tagELEMENTO_REP e, long i, const tagBARRAS_REP& b) {
  e.Volumen = 0.0;
  Marcar(e, i, b);
  m_Elementos.push_back(e);
}

st_variable CDatosRepresentacion::GetCampo(long i, int nCampo) const {
  if (i < 0 || i >= GetTotal()) return st_variable(YRB_SIN_VALOR);
  const tagELEMENTO_REP& e = m_Elementos[static_cast<std::size_t>(i)];
  const bool pf = m_Param.nTipo == REP_PUNTO_FIGURA, lineas = m_Param.nTipo == REP_RUPTURA_LINEAS;
  switch (nCampo) {
    case 0:
    case CAMPO_REP_FINAL: return st_variable(e.Final);
    case 1:
    case CAMPO_REP_SUPERIOR: return st_variable(e.Superior);
    case 2:
    case CAMPO_REP_INFERIOR: return st_variable(e.Inferior);
    case 3:
    case CAMPO_REP_INICIO: return st_variable(e.Inicio);
    case 4: return st_variable(e.Volumen);
    case 5: return st_variable(e.Fecha);
    case 6: return st_variable(e.Hora);
    case CAMPO_REP_CAJA: return st_variable(lineas ? YRB_SIN_VALOR : m_Param.dCaja);
    case CAMPO_REP_CAJAS: return st_variable(lineas ? YRB_SIN_VALOR : pf ? e.Cajas : 1.0);
    case CAMPO_REP_DIRECCION: return st_variable(static_cast<double>(e.Direccion));
    case CAMPO_REP_PORCENTAJE: return st_variable(!lineas && m_Param.bPorcentual ? m_Param.dCaja : YRB_SIN_VALOR);
    default: return st_variable(YRB_SIN_VALOR);
  }
}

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
  return static_cast<long>(it - m_Elementos.begin()) - 1;
}

// ---- the walk --------------------------------------------------------------------------------------

void CDatosRepresentacion::Acumular(Estado& e, const tagBARRAS_REP& b, long i, int nPrecio) {
  const double c = Leer(b.pCierre, i);
  double h = Leer(b.pMaximo, i), l = Leer(b.pMinimo, i);
  if (EsSinValor(h)) h = c;
  if (EsSinValor(l)) l = c;
  if (!EsSinValor(h) && !EsSinValor(l)) {
    if (e.dMaximo < e.dMinimo) {
      e.dMaximo = h;
      e.dMinimo = l;
    } else {
      e.dMaximo = std::max(e.dMaximo, h);
      e.dMinimo = std::min(e.dMinimo, l);
    }
  }
  const double p = Precio(b, i, nPrecio == PRECIO_REP_MAXMIN ? 0 : nPrecio);
  if (!EsSinValor(p)) {
    if (e.bAnterior) e.dRecorrido += std::fabs(p - e.dAnterior);
    e.dAnterior = p;
    e.bAnterior = true;
  }
  ++e.lBarras;
}

void CDatosRepresentacion::Paso(const tagBARRAS_REP& b, long i) {
  Acumular(m_Estado, b, i, m_Param.nPrecio);
  const double v = Leer(b.pVolumen, i);
  if (!EsSinValor(v)) m_Estado.dVolumen += v;
  if (m_Param.nTipo == REP_PUNTO_FIGURA) {
    const bool maxmin = m_Param.nPrecio == PRECIO_REP_MAXMIN;
    const double sube = Precio(b, i, maxmin ? 1 : m_Param.nPrecio);
    const double baja = Precio(b, i, maxmin ? 2 : m_Param.nPrecio);
    if (EsSinValor(sube) || EsSinValor(baja)) return;
    if (!m_Estado.bReferencia) {
      double c = Leer(b.pCierre, i);
      if (EsSinValor(c)) c = (sube + baja) / 2.0;
      m_Estado.dReferencia = Ajustar(c);
      m_Estado.bReferencia = true;
    }
    PasoPuntoFigura(sube, baja, i, b);
    return;
  }
  const double p = Precio(b, i, m_Param.nPrecio);
  if (EsSinValor(p)) return;
  if (!m_Estado.bReferencia) {
    m_Estado.dReferencia = m_Param.nTipo == REP_RUPTURA_CAJAS ? Ajustar(p) : p;
    m_Estado.bReferencia = true;
  }
  if (m_Param.nTipo == REP_RUPTURA_LINEAS)
    PasoRupturaLineas(p, i, b);
  else
    PasoRupturaCajas(p, i, b);
}

void CDatosRepresentacion::PasoPuntoFigura(double sube, double baja, long i, const tagBARRAS_REP& b) {
  if (m_Elementos.empty()) {
    const double r = m_Estado.dReferencia;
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
  const int g = x ? CajasHastaArriba(extremo, sube) : CajasHastaAbajo(extremo, baja);
  if (g > 0) {
    c.Cajas += g;
    Marcar(c, i, b);
    return;
  }
  const int k = x ? CajasHastaAbajo(extremo, baja) : CajasHastaArriba(extremo, sube);
  if (k < m_Param.nInversion) return;
  tagELEMENTO_REP e;
  e.Direccion = x ? 0 : 1;
  e.Cajas = k;
  e.Inicio = x ? Abajo(extremo, 1) : Arriba(extremo, 1);
  Nuevo(e, i, b);
}

void CDatosRepresentacion::PasoRupturaLineas(double p, long i, const tagBARRAS_REP& b) {
  tagELEMENTO_REP e;
  if (m_Elementos.empty()) {
    const double r = m_Estado.dReferencia;
    if (p == r) return;
    e.Inicio = r;
    e.Final = p;
    e.Direccion = p > r ? 1 : 0;
    Nuevo(e, i, b);
    return;
  }
  const tagELEMENTO_REP& u = m_Elementos.back();
  const std::size_t n = std::min(m_Elementos.size(), static_cast<std::size_t>(m_Param.nLineas));
  const auto desde = m_Elementos.end() - static_cast<std::ptrdiff_t>(n);
  if (u.Direccion == 1) {
    if (p > u.Final) {
      e = {.Inicio = u.Final, .Final = p, .Direccion = 1};
    } else {
      double minimo = u.Inferior;
      for (auto it = desde; it != m_Elementos.end(); ++it) minimo = std::min(minimo, it->Inferior);
      if (!(p < minimo)) return;
      e = {.Inicio = u.Inicio, .Final = p, .Direccion = 0};
    }
  } else {
    if (p < u.Final) {
      e = {.Inicio = u.Final, .Final = p, .Direccion = 0};
    } else {
      double maximo = u.Superior;
      for (auto it = desde; it != m_Elementos.end(); ++it) maximo = std::max(maximo, it->Superior);
      if (!(p > maximo)) return;
      e = {.Inicio = u.Inicio, .Final = p, .Direccion = 1};
    }
  }
  Nuevo(e, i, b);
}

void CDatosRepresentacion::PasoRupturaCajas(double p, long i, const tagBARRAS_REP& b) {
  double superior = m_Estado.dReferencia, inferior = superior;
  if (!m_Elementos.empty()) {
    superior = m_Elementos.back().Superior;
    inferior = m_Elementos.back().Inferior;
  }
  if (const int g = CajasHastaArriba(superior, p); g > 0) {
    for (int k = 0; k < g; ++k) {
      const double desde = Arriba(superior, k);
      Nuevo({.Inicio = desde, .Final = Arriba(superior, k + 1), .Direccion = 1}, i, b);
    }
  } else if (const int g2 = CajasHastaAbajo(inferior, p); g2 > 0) {
    for (int k = 0; k < g2; ++k) {
      const double desde = Abajo(inferior, k);
      Nuevo({.Inicio = desde, .Final = Abajo(inferior, k + 1), .Direccion = 0}, i, b);
    }
  }
}

void CDatosRepresentacion::Recorrer(const tagBARRAS_REP& b, long desde) {
  for (long i = desde; i < b.lTotal; ++i) {
    if (i == b.lTotal - 1) {  // what a change of the last bar starts again from
      m_Antes = m_Estado;
      m_nAntes = m_Elementos.size();
      m_UltimoAntes = m_Elementos.empty() ? tagELEMENTO_REP{} : m_Elementos.back();
    }
    Paso(b, i);
  }
}

void CDatosRepresentacion::Construir(const tagBARRAS_REP& b) {
  ++m_lReconstrucciones;
  Estado total;
  const int precio = CodigoPrecio(m_nTipo, m_Crudos);
  for (long i = 0; i < b.lTotal; ++i) Acumular(total, b, i, precio);
  m_Param = ResolverParamRep(m_nTipo, m_Crudos, total.dMaximo, total.dMinimo, total.dRecorrido);
  m_Elementos.clear();
  m_Estado = Estado{};
  m_Antes = Estado{};
  m_nAntes = 0;
  m_UltimoAntes = tagELEMENTO_REP{};
  Recorrer(b, 0);
  m_bValido = true;
}

void CDatosRepresentacion::Vaciar() {
  m_Elementos.clear();
  m_Estado = Estado{};
  m_bValido = false;
}

void CDatosRepresentacion::Actualizar(int nTipo, const double* pParam, const tagBARRAS_REP& b,
                                      long lPrimeraCambiada) {
  if (!EsRepresentacionEspecial(nTipo) || b.pFechas == nullptr || b.lTotal <= 0) {
    Vaciar();
    m_nTipo = nTipo;
    m_Param = ResolverParamRep(nTipo, pParam, 0.0, 1.0, 0.0);
    return;
  }
  const bool mismos = m_bValido && nTipo == m_nTipo && std::equal(m_Crudos, m_Crudos + 9, pParam);
  if (mismos && lPrimeraCambiada >= b.lTotal && b.lTotal == m_Estado.lBarras) return;  // nothing changed
  m_nTipo = nTipo;
  std::copy(pParam, pParam + 9, m_Crudos);
  // Only the last bar built and the bars after it changed: the tail, unless the bars' extremes
  // move the parameters in force (a default or bounded box follows the range).
  if (mismos && m_Estado.lBarras >= 1 && b.lTotal >= m_Estado.lBarras && lPrimeraCambiada >= m_Antes.lBarras) {
    Estado e = m_Antes;
    for (long i = m_Antes.lBarras; i < b.lTotal; ++i) Acumular(e, b, i, m_Param.nPrecio);
    if (ResolverParamRep(nTipo, pParam, e.dMaximo, e.dMinimo, e.dRecorrido) == m_Param) {
      m_Estado = m_Antes;
      m_Elementos.resize(m_nAntes);
      if (m_nAntes > 0) m_Elementos.back() = m_UltimoAntes;
      Recorrer(b, m_Antes.lBarras);
      return;
    }
  }
  Construir(b);
}
