/*
 * Keeps the bars of a data source in memory as parallel vectors, one per field, so that the same
 * index in each vector is the same bar. Appends go through Poner, which also feeds the source's
 * own time axis m_EV; Sincronizar then publishes the new size in m_nTotalDatos. Reads take either
 * one checked value through GetDatos or raw pointers into the vectors. Changes to the bars raise
 * m_nCambios and pass CambioBarras the first bar affected.
 */
#include "yrbcore/fuentememoria.h"

IMPLEMENT_DYNAMIC(CFuenteMemoria, CFuenteDatos)

CFuenteMemoria::CFuenteMemoria(BOOL bIntradia, const CString& nombre)
    : CFuenteDatos(nombre, bIntradia ? FUENTE_INTRADIARIA : FUENTE_DIARIA) {
  SetTotalLineas(1);
  SetTipoCompresion(bIntradia ? COMPRESION_MINUTOS : COMPRESION_DIAS);
  CFuenteDatos::SetEspacioVirtual(&m_EV);
}

CFuenteMemoria::~CFuenteMemoria() = default;

// A null axis brings back the source's own m_EV.
void CFuenteMemoria::SetEspacioVirtual(CYrbEV* pEV) { CFuenteDatos::SetEspacioVirtual(pEV != nullptr ? pEV : &m_EV); }

// nBarras is the total capacity wanted, not the number of extra bars. The change counter goes up
// although no bar changes, because reserve may move the vectors and leave earlier raw pointers
// dangling.
void CFuenteMemoria::Reservar(int nBarras) {
  if (nBarras <= 0) return;
  ++m_nCambios;
  const auto n = static_cast<std::size_t>(nBarras);
  m_Fecha.reserve(n);
  m_Hora.reserve(n);
  for (auto* v : {&m_Apertura, &m_Maximo, &m_Minimo, &m_Cierre, &m_Volumen, &m_Interes}) v->reserve(n);
}

void CFuenteMemoria::Vaciar() {
  m_Fecha.clear();
  m_Hora.clear();
  for (auto* v : {&m_Apertura, &m_Maximo, &m_Minimo, &m_Cierre, &m_Volumen, &m_Interes}) v->clear();
  m_bHorasCero = true;
  m_EV.Vaciar();
  CambioBarras(0);
  ++m_nCambios;
  Sincronizar();
}

void CFuenteMemoria::Sincronizar() { m_nTotalDatos = GetNumBarras(); }

// Appends one bar without updating m_nTotalDatos, so the caller must run Sincronizar afterwards. A
// source that is not intraday stores hour 0 whatever the bar carries.
void CFuenteMemoria::Poner(const tagBARRA& b, bool intradia) {
  const long hora = intradia ? b.Hora : 0;
  // Taken before the push_backs, the size is the index of the bar about to be added.
  CambioBarras(static_cast<long>(m_Fecha.size()));
  ++m_nCambios;
  m_Fecha.push_back(b.Fecha);
  m_Hora.push_back(hora);
  m_bHorasCero = m_bHorasCero && hora == 0;
  m_Apertura.push_back(b.Apertura);
  m_Maximo.push_back(b.Maximo);
  m_Minimo.push_back(b.Minimo);
  m_Cierre.push_back(b.Cierre);
  m_Volumen.push_back(b.Volumen);
  m_Interes.push_back(b.InteresAbierto);
  m_EV.AnadirFechaHora(b.Fecha, hora);
}

void CFuenteMemoria::Anadir(const tagBARRA& b) {
  Poner(b, EsIntradia());
  Sincronizar();
}

// The total is published once, after the whole batch, rather than after each bar.
void CFuenteMemoria::Anadir(const std::vector<tagBARRA>& barras) {
  Reservar(GetNumBarras() + static_cast<int>(barras.size()));
  m_EV.Reservar(m_EV.GetTotalBarrasEV() + static_cast<long>(barras.size()));
  const bool intradia = EsIntradia();
  for (const tagBARRA& b : barras) Poner(b, intradia);
  Sincronizar();
}

void CFuenteMemoria::AnadirCierres(const std::vector<double>& cierres) {
  Reservar(GetNumBarras() + static_cast<int>(cierres.size()));
  for (double c : cierres) {
    tagBARRA b;
    // Dates run over calendar days, weekends included: an empty source given three closes gets
    // 20000103, 20000104 and 20000105.
    b.Fecha = m_Fecha.empty() ? 20000103 : SumarDias(m_Fecha.back(), 1);
    b.Apertura = b.Maximo = b.Minimo = b.Cierre = c;
    Anadir(b);
  }
}

// The year is counted from March, which puts the leap day last. For 20000103, January belongs to
// year 1999, so era is 4, yoe 399, doy 308 and doe 146039, giving 584388 + 146039 - 719468 =
// 10959.
long CFuenteMemoria::DiasDesde1970(long lFecha) {
  // The proleptic Gregorian calendar in eras of 400 years.
  long y = lFecha / 10000;
  const long m = lFecha / 100 % 100, d = lFecha % 100;
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

long CFuenteMemoria::SumarDias(long lFecha, int nDias) {
  // Days from the civil date and back (day 0 = 1970-01-01).
  long z = DiasDesde1970(lFecha) + nDias + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // The corrections take out the leap days so that the division gives the year of the era. The
  // last one matters on the era's final day: 20000228 plus 1 gives doe 146096, and without it yoe
  // would be 400 instead of 399.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  const long y = yoe + era * 400 + (m <= 2);
  return y * 10000 + m * 100 + d;
}

BOOL CFuenteMemoria::SetBarra(int i, const tagBARRA& b) {
  if (i < 0 || i >= GetNumBarras()) return FALSE;
  const auto k = static_cast<std::size_t>(i);
  const long hora = EsIntradia() ? b.Hora : 0;
  // Compared before the fields are overwritten, since afterwards the old date and hour are gone.
  const bool bMueve = m_Fecha[k] != b.Fecha || m_Hora[k] != hora;
  CambioBarras(i);
  ++m_nCambios;
  m_Fecha[k] = b.Fecha;
  m_Hora[k] = hora;
  // The flag can only fall here; writing 0 over the last nonzero hour does not raise it again,
  // Vaciar does.
  m_bHorasCero = m_bHorasCero && hora == 0;
  m_Apertura[k] = b.Apertura;
  m_Maximo[k] = b.Maximo;
  m_Minimo[k] = b.Minimo;
  m_Cierre[k] = b.Cierre;
  m_Volumen[k] = b.Volumen;
  m_Interes[k] = b.InteresAbierto;
  if (bMueve) {  // the bar moved in time: its own axis is built again
    m_EV.Vaciar();
    m_EV.AnadirFuente(this);
  }
  return TRUE;
}

tagBARRA CFuenteMemoria::GetBarra(int i) const {
  tagBARRA b;
  if (i < 0 || i >= GetNumBarras()) return b;
  const auto k = static_cast<std::size_t>(i);
  b.Fecha = m_Fecha[k];
  b.Hora = m_Hora[k];
  b.Apertura = m_Apertura[k];
  b.Maximo = m_Maximo[k];
  b.Minimo = m_Minimo[k];
  b.Cierre = m_Cierre[k];
  b.Volumen = m_Volumen[k];
  b.InteresAbierto = m_Interes[k];
  return b;
}

// The pointer holds only until the vector reallocates. Dates, hours and the computed fields have
// no array of doubles here and give nullptr.
const double* CFuenteMemoria::GetCampo(int nCampo) const {
  switch (nCampo) {
    case CAMPO_CIERRE: return m_Cierre.data();
    case CAMPO_MAXIMO: return m_Maximo.data();
    case CAMPO_MINIMO: return m_Minimo.data();
    case CAMPO_APERTURA: return m_Apertura.data();
    case CAMPO_VOLUMEN: return m_Volumen.data();
    case CAMPO_INTERES_ABIERTO: return m_Interes.data();
    default: return nullptr;
  }
}

const double* CFuenteMemoria::GetSerieContigua(int nCampo, int nLinea) {
  if ((nLinea != 0 && nLinea != 1000) || EsLineaRepresentacion(nLinea)) return nullptr;
  return GetCampo(nCampo);
}

BOOL CFuenteMemoria::GetFechasContiguas(const long*& pFechas, const long*& pHoras) {
  pFechas = m_Fecha.data();
  // A null pHoras tells the caller that every stored hour is 0.
  pHoras = m_bHorasCero ? nullptr : m_Hora.data();
  return TRUE;
}

int CFuenteMemoria::CompararFecha(long lBarra, long lFecha, long lHora, int nLinea) {
  if ((nLinea != 0 && nLinea != 1000) || lBarra < 0 || lBarra >= GetNumBarras())
    return CFuenteDatos::CompararFecha(lBarra, lFecha, lHora, nLinea);
  const auto k = static_cast<std::size_t>(lBarra);
  return CompararFechaHora(m_Fecha[k], m_Hora[k], lFecha, lHora);
}

BOOL CFuenteMemoria::GetBarrasRepresentacion(tagBARRAS_REP& barras) {
  barras.pFechas = m_Fecha.data();
  barras.pHoras = m_Hora.data();
  barras.pApertura = m_Apertura.data();
  barras.pMaximo = m_Maximo.data();
  barras.pMinimo = m_Minimo.data();
  barras.pCierre = m_Cierre.data();
  barras.pVolumen = m_Volumen.data();
  barras.lTotal = GetNumBarras();
  return TRUE;
}

// A representation line reports its own total; any other line number gets the count of stored
// bars.
int CFuenteMemoria::GetTotalDatos(int nLinea) {
  int total = 0;
  return TotalRepresentacion(nLinea, total) ? total : GetNumBarras();
}

// Does nothing, because the total follows from the stored bars.
void CFuenteMemoria::SetTotalDatos(int, int) {}

st_variable CFuenteMemoria::GetDatos(int nBarra, int nCampo, int nLinea) {
  // Representation lines are answered first, since their bar numbers need not fit the range of the
  // stored bars checked next.
  if (st_variable v; CampoRepresentacion(nBarra, nCampo, nLinea, v)) return v;
  if (nBarra < 0 || nBarra >= GetNumBarras() || (nLinea != 0 && nLinea != 1000)) return st_variable(YRB_SIN_VALOR);
  const auto k = static_cast<std::size_t>(nBarra);
  switch (nCampo) {
    case CAMPO_CIERRE: return st_variable(m_Cierre[k]);
    case CAMPO_MAXIMO: return st_variable(m_Maximo[k]);
    case CAMPO_MINIMO: return st_variable(m_Minimo[k]);
    case CAMPO_APERTURA: return st_variable(m_Apertura[k]);
    case CAMPO_VOLUMEN: return st_variable(m_Volumen[k]);
    case CAMPO_FECHA: return st_variable(m_Fecha[k]);
    case CAMPO_HORA: return st_variable(m_Hora[k]);
    case CAMPO_INTERES_ABIERTO: return st_variable(m_Interes[k]);
    case CAMPO_CENTRO: {
      const double h = m_Maximo[k], l = m_Minimo[k];
      // One missing price makes the whole result missing, so the marker never enters the
      // arithmetic as a number.
      if (EsSinValor(h) || EsSinValor(l)) return st_variable(YRB_SIN_VALOR);
      return st_variable((h + l) / 2.0);
    }
    case CAMPO_MEDIA: {
      const double h = m_Maximo[k], l = m_Minimo[k], c = m_Cierre[k];
      if (EsSinValor(h) || EsSinValor(l) || EsSinValor(c)) return st_variable(YRB_SIN_VALOR);
      return st_variable((h + l + c) / 3.0);
    }
    default: return st_variable(YRB_SIN_VALOR);
  }
}
