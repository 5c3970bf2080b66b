/*
 * Gathers consecutive bars into longer ones by giving each bar a key for its period and merging
 * neighbours whose keys are equal. CompactarBarras does this for a whole series: it picks the key
 * and the stamp for the kind of period and passes them to Agrupar, which makes one pass over the
 * vector. CPeriodos answers the same questions for a series that grows bar by bar, using the same
 * key helpers so that both break at the same places. Bars must come in time order, because a bar
 * is compared just with the group before it.
 */
#include "externallink/compresion.h"

#include <algorithm>

// The open is not touched, so the gathered bar keeps that of the bar that started it. Close and
// open interest are overwritten, so calls must follow time order.
void AcumularBarra(tagBARRA& acumulada, const tagBARRA& b) {
  acumulada.Maximo = std::max(acumulada.Maximo, b.Maximo);
  acumulada.Minimo = std::min(acumulada.Minimo, b.Minimo);
  acumulada.Cierre = b.Cierre;
  acumulada.Volumen += b.Volumen;
  acumulada.InteresAbierto = b.InteresAbierto;
}

namespace {

// Rounds down for a positive b, where C++ division rounds towards zero. 1970-01-01 is day 0, so -4
// / 7 must give week -1: -((4 + 6) / 7) = -1. Plain division would give 0 and join it to the
// following week.
long DividirAbajo(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Turns HHMM into minutes since midnight: 935 gives 9 * 60 + 35 = 575.
long MinutoDelDia(long lHora) { return (lHora / 100) * 60 + lHora % 100; }

// The keys of the periods whose bounds do not depend on where the series starts.
long ClaveMinutos(long lFecha, long lHora, long periodo) { return lFecha * 10000 + MinutoDelDia(lHora) / periodo; }
long ClaveSemanas(long lFecha, long periodo) {
  // 1970-01-05 was a Monday: day 4.
  return DividirAbajo(DividirAbajo(CFuenteMemoria::DiasDesde1970(lFecha) - 4, 7), periodo);
}
// Counts months from zero, so January begins a group. For n = 3, April to June 2024 are 24291 to
// 24293 and all give 8097; July, 24294, gives 8098.
long ClaveMeses(long lFecha, long periodo) { return ((lFecha / 10000) * 12 + lFecha / 100 % 100 - 1) / periodo; }
long InicioMinutos(long lHora, long periodo) {
  // Dividing and multiplying back drops the remainder: with n = 15, 09:37 is minute 577, which
  // becomes 570 and is returned as 930.
  const long minuto = MinutoDelDia(lHora) / periodo * periodo;
  return minuto / 60 * 100 + minuto % 60;
}

// A count of a breadth bar added to the period's; the no-value marker stays.
void SumarCuenta(double& acumulada, double valor) {
  acumulada = (acumulada == YRB_SIN_VALOR || valor == YRB_SIN_VALOR) ? YRB_SIN_VALOR : acumulada + valor;
}


// Gathers consecutive bars with the same key, in place (a gathered bar is never written past the
// bar being read); `suma` adds a bar to the gathered one, `sello` stamps the bar from its latest
// input.
template <class Clave, class Suma, class Sello>
void Agrupar(std::vector<tagBARRA>& barras, Clave clave, Suma suma, Sello sello) {
  std::size_t escritas = 0;
  long actual = 0;
  for (std::size_t i = 0; i < barras.size(); ++i) {
    const tagBARRA b = barras[i];
    // Called once for each bar and in order, because the key for periods of n dates counts the
    // dates as it goes.
    const long k = clave(b);
    // The test for an empty output is needed because 0 is a real key: the first group of n dates
    // has it, and it equals the starting value of actual.
    if (escritas == 0 || k != actual) {
      barras[escritas++] = b;
      actual = k;
    } else {
      suma(barras[escritas - 1], b);
    }
    // Stamps after every bar, not just the first of a group, so a group ends with the date of its
    // last bar.
    sello(barras[escritas - 1], b);
  }
  barras.resize(escritas);
}

template <class Clave, class Sello>
void Agrupar(std::vector<tagBARRA>& barras, Clave clave, Sello sello, FORMA_BARRAS forma) {
  if (forma == BARRAS_AMPLITUD)
    Agrupar(barras, clave, [](tagBARRA& a, const tagBARRA& b) { AcumularAmplitud(a, b); }, sello);
  else
    Agrupar(barras, clave, [](tagBARRA& a, const tagBARRA& b) { AcumularBarra(a, b); }, sello);
}

}  // namespace

void AcumularAmplitud(tagBARRA& acumulada, const tagBARRA& b) {
  SumarCuenta(acumulada.Maximo, b.Maximo);
  SumarCuenta(acumulada.Minimo, b.Minimo);
  SumarCuenta(acumulada.Volumen, b.Volumen);
  SumarCuenta(acumulada.InteresAbierto, b.InteresAbierto);
}

void CompactarBarras(std::vector<tagBARRA>& barras, BOOL bIntradia, TIPO_COMPRESION tipo, int n, FORMA_BARRAS forma) {
  const long periodo = n < 1 ? 1 : n;
  const bool intradia = bIntradia != FALSE;
  auto diario = [](tagBARRA& s, const tagBARRA& b) {
    s.Fecha = b.Fecha;
    s.Hora = 0;
  };
  switch (tipo) {
    case COMPRESION_MINUTOS:
      if (!intradia || periodo == 1) return;
      Agrupar(barras, [periodo](const tagBARRA& b) { return ClaveMinutos(b.Fecha, b.Hora, periodo); },
              [periodo](tagBARRA& s, const tagBARRA& b) { s.Hora = InicioMinutos(b.Hora, periodo); }, forma);
      return;
    case COMPRESION_DIAS: {
      // With n = 1, intraday bars still go through, to gather each date into one bar.
      if (!intradia && periodo == 1) return;
      // Starting at -1 makes the first date number 0. With n = 3, dates 0 to 2 get key 0 and date
      // 3 gets key 1.
      long fechas = -1, ultima = -1;
      Agrupar(barras,
              [&](const tagBARRA& b) {
                if (b.Fecha != ultima) {
                  ++fechas;
                  ultima = b.Fecha;
                }
                return fechas / periodo;
              },
              diario, forma);
      return;
    }
    case COMPRESION_SEMANAS:
      Agrupar(barras, [periodo](const tagBARRA& b) { return ClaveSemanas(b.Fecha, periodo); }, diario, forma);
      return;
    case COMPRESION_MESES:
      Agrupar(barras, [periodo](const tagBARRA& b) { return ClaveMeses(b.Fecha, periodo); }, diario, forma);
      return;
    default:
      return;
  }
}

void CompactarBarras(const std::vector<tagBARRA>& entrada, BOOL bIntradia, TIPO_COMPRESION tipo, int n,
                     std::vector<tagBARRA>& salida, FORMA_BARRAS forma) {
  salida = entrada;
  CompactarBarras(salida, bIntradia, tipo, n, forma);
}

// ---- the periods of a live series -----------------------------------------------------------

CPeriodos::CPeriodos(BOOL bIntradia, TIPO_COMPRESION tipo, int n) : m_Tipo(tipo), m_N(n < 1 ? 1 : n) {
  const bool intradia = bIntradia != FALSE;
  switch (tipo) {
    case COMPRESION_DIAS:
    case COMPRESION_SEMANAS:
    case COMPRESION_MESES: break;
    case COMPRESION_MINUTOS:
      if (intradia) break;
      [[fallthrough]];  // daily bars are not split
    default:            // bars left as they are
      // Settles the daily or intraday question here, so the other methods need just the kind and
      // n.
      m_Tipo = intradia ? COMPRESION_MINUTOS : COMPRESION_DIAS;
      m_N = 1;
  }
}

long CPeriodos::Clave(long lFecha, long lHora) const {
  switch (m_Tipo) {
    case COMPRESION_MINUTOS: return ClaveMinutos(lFecha, lHora, m_N);
    case COMPRESION_SEMANAS: return ClaveSemanas(lFecha, m_N);
    case COMPRESION_MESES: return ClaveMeses(lFecha, m_N);
    default: return lFecha;
  }
}

POSICION_PERIODO CPeriodos::Posicion(const tagBARRA& ultima, int nFechasUltima, long lFecha, long lHora) const {
  if (m_Tipo != COMPRESION_MINUTOS) {
    // Bars of dates carry their last trading day: an earlier date is behind the series.
    if (lFecha < ultima.Fecha) return PERIODO_ANTERIOR;
    // A later date joins the last bar while that bar has room: with n = 3 it joins a bar of two
    // dates and follows a bar of three.
    if (m_Tipo == COMPRESION_DIAS)
      return lFecha == ultima.Fecha || nFechasUltima < m_N ? PERIODO_MISMO : PERIODO_SIGUIENTE;
  }
  // Periods of days have returned above, since their key is a plain date and says nothing about
  // groups of n.
  const long k = Clave(lFecha, lHora), kUltima = Clave(ultima.Fecha, ultima.Hora);
  return k < kUltima ? PERIODO_ANTERIOR : (k == kUltima ? PERIODO_MISMO : PERIODO_SIGUIENTE);
}

void CPeriodos::Sellar(tagBARRA& b, long lFecha, long lHora) const {
  b.Fecha = lFecha;
  b.Hora = m_Tipo == COMPRESION_MINUTOS ? InicioMinutos(lHora, m_N) : 0;
}

int CPeriodos::FechasUltima(const std::vector<tagBARRA>& barras) const {
  if (barras.empty()) return 0;
  auto fechasDesde = [&](std::size_t primera) {
    int fechas = 1;
    for (std::size_t i = primera + 1; i < barras.size(); ++i) fechas += barras[i].Fecha != barras[i - 1].Fecha;
    return fechas;
  };
  // This method and BarrasUltima call each other, but for different kinds: here for all but days,
  // there for days alone. That keeps the calls from going round forever.
  if (m_Tipo != COMPRESION_DIAS) return fechasDesde(barras.size() - BarrasUltima(barras));
  // Subtracting 1 before the remainder and adding it after makes a full group count n, not 0: with
  // n = 3, six dates give 3 and seven give 1.
  if (m_N == 1) return 1;
  // Groups of n dates counted from the first bar: the last holds what is left over.
  return (fechasDesde(0) - 1) % static_cast<int>(m_N) + 1;
}

std::size_t CPeriodos::BarrasUltima(const std::vector<tagBARRA>& barras) const {
  if (barras.empty()) return 0;
  std::size_t i = barras.size() - 1;
  if (m_Tipo == COMPRESION_DIAS) {
    int fechas = m_N == 1 ? 1 : FechasUltima(barras);
    for (; i > 0; --i) {
      // Each change of date going back uses up one date of the group; when none is left, i is the
      // group's first bar.
      if (barras[i - 1].Fecha != barras[i].Fecha && --fechas == 0) break;
    }
    return barras.size() - i;
  }
  const long clave = Clave(barras[i].Fecha, barras[i].Hora);
  while (i > 0 && Clave(barras[i - 1].Fecha, barras[i - 1].Hora) == clave) --i;
  return barras.size() - i;
}
