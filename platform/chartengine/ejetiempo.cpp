#include "chartengine/ejetiempo.h"

#include <algorithm>
#include <cmath>

#include "yrbcore/fuentememoria.h"

namespace {

// The calendar units of the label ladder, with the trading minutes each spans on average (a
// session of 510 minutes, 5 sessions a week, 21 a month).
enum Unidad : int {
  U_5MIN,
  U_15MIN,
  U_30MIN,
  U_HORA,
  U_2HORAS,
  U_DIA,
  U_SEMANA,
  U_MES,
  U_TRIMESTRE,
  U_ANO,
  U_2ANOS,
  U_5ANOS,
  U_10ANOS,
  U_TOTAL
};
constexpr double kSesion = 510.0;
constexpr double kMinutosUnidad[U_TOTAL] = {5,
                                            15,
                                            30,
                                            60,
                                            120,
                                            kSesion,
                                            5 * kSesion,
                                            21 * kSesion,
                                            63 * kSesion,
                                            252 * kSesion,
                                            504 * kSesion,
                                            1260 * kSesion,
                                            2520 * kSesion};
constexpr int kMinutosSubDia[U_DIA] = {5, 15, 30, 60, 120};
constexpr const char* kMeses[12] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};

// The trading minutes of one bar of a compression.
double MinutosBarra(int nTipo, int nCompresion) {
  const double c = nCompresion > 0 ? nCompresion : 1;
  switch (nTipo) {
    case COMPRESION_TICKS: return 0.2;
    case COMPRESION_MINUTOS: return c;
    case COMPRESION_DIAS: return kSesion * c;
    case COMPRESION_SEMANAS: return 5 * kSesion * c;
    default: return 21 * kSesion * c;
  }
}

// The first unit of a compression's ladder: no label finer than a bar.
int UnidadInicial(int nTipo) {
  switch (nTipo) {
    case COMPRESION_TICKS:
    case COMPRESION_MINUTOS: return U_5MIN;
    case COMPRESION_DIAS: return U_DIA;
    case COMPRESION_SEMANAS: return U_SEMANA;
    default: return U_MES;
  }
}

long MinutosDelDia(long lHora) { return (lHora / 100) * 60 + lHora % 100; }

// The number of the unit a date and time fall in (two bars in one unit answer the same number).
long long ClaveUnidad(int nUnidad, long lFecha, long lHora) {
  const long anio = lFecha / 10000;
  const long mes = (lFecha / 100) % 100;
  if (nUnidad < U_DIA) return static_cast<long long>(lFecha) * 10000 + MinutosDelDia(lHora) / kMinutosSubDia[nUnidad];
  switch (nUnidad) {
    case U_DIA: return lFecha;
    case U_SEMANA: {
      // Weeks begin on Monday; 1 January 1970 was a Thursday.
      const long dias = CFuenteMemoria::DiasDesde1970(lFecha) + 3;
      return dias >= 0 ? dias / 7 : (dias - 6) / 7;
    }
    case U_MES: return lFecha / 100;
    case U_TRIMESTRE: return anio * 4 + (mes - 1) / 3;
    case U_ANO: return anio;
    case U_2ANOS: return anio / 2;
    case U_5ANOS: return anio / 5;
    default: return anio / 10;
  }
}

}  // namespace

void CEjeTiempo::SetArea(int izquierda, int derecha) {
  m_nIzquierda = izquierda;
  m_nDerecha = std::max(izquierda, derecha);
  Acotar();
}

void CEjeTiempo::SetTotalBarras(long lTotal) {
  m_lTotal = std::max(0L, lTotal);
  Acotar();
}

void CEjeTiempo::SetBarrasExtras(int n) {
  m_nExtras = std::clamp(n, 0, 10000);
  Acotar();
}

void CEjeTiempo::SetAnchoBarra(double dAncho) {
  if (!(dAncho == dAncho)) return;  // NaN
  m_dAncho = std::clamp(dAncho, kAnchoMinimo, kAnchoMaximo);
  Acotar();
}

long long CEjeTiempo::Columna(long lBarra) const {
  // A tiny bias keeps widths such as 0.1 * 10 on the column they mean.
  return static_cast<long long>(std::floor(static_cast<double>(lBarra) * m_dAncho + 1e-9));
}

int CEjeTiempo::XDeBarra(long lBarra) const {
  return m_nIzquierda + static_cast<int>(Columna(lBarra) - Columna(m_lPrimera));
}

int CEjeTiempo::XCentro(long lBarra) const {
  const int x0 = XDeBarra(lBarra);
  const int x1 = XDeBarra(lBarra + 1);
  return x1 - x0 <= 1 ? x0 : x0 + (x1 - x0 - 1) / 2;
}

long CEjeTiempo::BarraDeX(int x) const {
  const long long q = static_cast<long long>(x - m_nIzquierda) + Columna(m_lPrimera);
  auto b = static_cast<long>(std::floor(static_cast<double>(q) / m_dAncho));
  while (Columna(b + 1) <= q) ++b;
  while (b > LONG_MIN / 2 && Columna(b) > q) --b;
  return b;
}

long CEjeTiempo::GetUltimaBarra() const {
  if (GetAnchoArea() <= 0) return m_lPrimera - 1;
  return BarraDeX(m_nDerecha - 1);
}

long CEjeTiempo::GetUltimaBarraDatos() const {
  const long ultima = std::min(GetUltimaBarra(), m_lTotal - 1);
  return ultima < m_lPrimera ? -1 : ultima;
}

long CEjeTiempo::GetNumBarrasVisibles() const { return std::max(0L, GetUltimaBarra() - m_lPrimera + 1); }

long CEjeTiempo::GetPrimeraMaxima() const {
  // The last position (empty bars included) stays at the right edge at most.
  const long ultimaPosicion = m_lTotal + m_nExtras - 1;
  if (ultimaPosicion < 0 || GetAnchoArea() <= 0) return 0;
  const double cabe = GetAnchoArea() / m_dAncho;
  const long primera = ultimaPosicion - static_cast<long>(std::floor(cabe)) + 1;
  return std::max(0L, primera);
}

void CEjeTiempo::Acotar() {
  const long posiciones = m_lTotal + m_nExtras;
  if (m_lTotal > 0 && GetAnchoArea() > 0) {
    const double llena = static_cast<double>(GetAnchoArea()) / static_cast<double>(posiciones);
    if (m_dAncho < llena) m_dAncho = std::min(llena, kAnchoMaximo);
  }
  m_lPrimera = std::clamp(m_lPrimera, 0L, GetPrimeraMaxima());
}

void CEjeTiempo::SetPrimeraBarra(long lPrimera) {
  m_lPrimera = lPrimera;
  Acotar();
}

BOOL CEjeTiempo::Desplazar(long n) {
  const long antes = m_lPrimera;
  SetPrimeraBarra(m_lPrimera + n);
  return m_lPrimera != antes ? TRUE : FALSE;
}

void CEjeTiempo::MostrarUltimas() { SetPrimeraBarra(GetPrimeraMaxima()); }

void CEjeTiempo::SetNumBarrasVisibles(long n) {
  const long maximo = std::max(1L, m_lTotal + m_nExtras);
  n = std::clamp(n, 1L, maximo);
  if (GetAnchoArea() <= 0) return;
  const long ultima = GetUltimaBarra();
  m_dAncho = std::clamp(static_cast<double>(GetAnchoArea()) / static_cast<double>(n), kAnchoMinimo, kAnchoMaximo);
  m_lPrimera = ultima - n + 1;
  Acotar();
}

BOOL CEjeTiempo::Zoom(long lPrimera, long lUltima) {
  if (lUltima < lPrimera) std::swap(lPrimera, lUltima);
  lPrimera = std::max(0L, lPrimera);
  lUltima = std::min(lUltima, m_lTotal + m_nExtras - 1);
  if (lUltima < lPrimera || GetAnchoArea() <= 0) return FALSE;
  const long n = lUltima - lPrimera + 1;
  m_dAncho = std::clamp(static_cast<double>(GetAnchoArea()) / static_cast<double>(n), kAnchoMinimo, kAnchoMaximo);
  m_lPrimera = lPrimera;
  Acotar();
  return TRUE;
}

int CEjeTiempo::UnidadEtiquetas(int nTipoCompresion, int nCompresion, int nAnchoEtiqueta) const {
  const double minutos = MinutosBarra(nTipoCompresion, nCompresion);
  int u = UnidadInicial(nTipoCompresion);
  while (u + 1 < U_TOTAL && (kMinutosUnidad[u] < minutos || kMinutosUnidad[u] / minutos * m_dAncho < nAnchoEtiqueta))
    ++u;
  return u;
}

CString CEjeTiempo::TextoEtiqueta(int nTipoCompresion, int nUnidad, long lFecha, long lHora) {
  (void)nTipoCompresion;
  CString texto;
  const long anio = lFecha / 10000;
  const long mes = (lFecha / 100) % 100;
  const long dia = lFecha % 100;
  if (nUnidad < U_DIA) {
    texto.Format("%02ld:%02ld", lHora / 100, lHora % 100);
  } else if (nUnidad <= U_SEMANA) {
    texto.Format("%02ld/%02ld", dia, mes);
  } else if (nUnidad <= U_TRIMESTRE) {
    if (mes == 1 || mes < 1 || mes > 12)
      texto.Format("%ld", anio);
    else
      texto = kMeses[mes - 1];
  } else {
    texto.Format("%ld", anio);
  }
  return texto;
}

CString CEjeTiempo::TextoModelo(int nTipoCompresion, int nUnidad) {
  (void)nTipoCompresion;
  if (nUnidad < U_DIA || nUnidad <= U_SEMANA) return CString("00/00");
  return CString("0000");
}

std::vector<CEjeTiempo::Etiqueta> CEjeTiempo::Etiquetas(const CYrbEV& ev, int nTipoCompresion, int nCompresion,
                                                        int nAnchoEtiqueta, long lDesde, long lHasta) const {
  std::vector<Etiqueta> etiquetas;
  const long total = ev.GetTotalBarrasEV();
  lDesde = std::max(0L, lDesde);
  lHasta = std::min(lHasta, total - 1);
  if (lHasta < lDesde) return etiquetas;
  const int u = UnidadEtiquetas(nTipoCompresion, nCompresion, nAnchoEtiqueta);
  const CYrbEV::Posicion* pos = ev.GetPosicionesEV();
  auto fecha = [&](long b) { return pos != nullptr ? pos[b].fecha : ev.GetFechaFinEV(static_cast<int>(b)); };
  auto hora = [&](long b) { return pos != nullptr ? pos[b].hora : ev.GetHoraFinEV(static_cast<int>(b)); };
  if (fecha(lDesde) == 0) return etiquetas;  // an axis without dates has no labels

  // The unit number never decreases along the axis, so the bars where it changes are found by
  // galloping searches: the work grows with the labels, not with the bars in view.
  auto clave = [&](long b) { return ClaveUnidad(u, fecha(b), hora(b)); };
  // The first bar after b in another unit (total when none).
  auto siguienteCambio = [&](long b) {
    const long long k = clave(b);
    long bajo = b, paso = 1;
    long alto = b + 1;
    while (alto < total && clave(alto) == k) {
      bajo = alto;
      paso *= 2;
      alto = b + paso;
    }
    if (alto >= total) {
      alto = total;
      if (clave(total - 1) == k) return total;
    }
    while (alto - bajo > 1) {  // clave(bajo) == k, clave(alto) != k
      const long medio = bajo + (alto - bajo) / 2;
      (clave(medio) == k ? bajo : alto) = medio;
    }
    return alto;
  };
  // The first bar of b's unit.
  auto inicioUnidad = [&](long b) {
    const long long k = clave(b);
    long alto = b, paso = 1;
    long bajo = b - 1;
    while (bajo >= 0 && clave(bajo) == k) {
      alto = bajo;
      paso *= 2;
      bajo = b - paso;
    }
    if (bajo < 0) {
      if (clave(0) == k) return 0L;
      bajo = 0;
    }
    while (alto - bajo > 1) {  // clave(bajo) != k, clave(alto) == k
      const long medio = bajo + (alto - bajo) / 2;
      (clave(medio) == k ? alto : bajo) = medio;
    }
    return alto;
  };
  // The last change of unit before the range: where the unit of the bar before it began.
  long ultimoCambio = lDesde > 0 ? inicioUnidad(lDesde - 1) : -1;
  long b = lDesde;
  if (lDesde > 0 && clave(lDesde) == clave(lDesde - 1)) b = siguienteCambio(lDesde);
  for (; b <= lHasta; b = b + 1 < total ? siguienteCambio(b) : total) {
    const bool cabe = ultimoCambio < 0 || XDeBarra(b) - XDeBarra(ultimoCambio) >= nAnchoEtiqueta;
    ultimoCambio = b;
    if (!cabe) continue;
    const long f = fecha(b), h = hora(b);
    Etiqueta e;
    e.barra = b;
    e.x = XDeBarra(b);
    // Inside a day the label of the day's first bar is its date.
    const bool nuevoDia = u < U_DIA && b > 0 && fecha(b - 1) != f;
    e.texto = TextoEtiqueta(nTipoCompresion, nuevoDia ? U_DIA : u, f, h);
    etiquetas.push_back(std::move(e));
  }
  return etiquetas;
}
