/*
 * Appends generated or traded minutes to a symbol's files and keeps the daily bar in step with
 * them. ContinuarArchivos fills a gap in one go from the generator; CMinutosVivos gathers trades
 * into m_actual and hands each finished minute to Anadir. Both read the end of each file with
 * LeerCola and write through SustituirCola, either over the last bar or after it. Completar
 * belongs before the first Operacion, since a minute behind the file's last one is dropped.
 */
#include "livaro/minutosvivos.h"

#include "livaro/colabarras.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace orv::livaro {

namespace {

constexpr long kSoloLaUltima = std::numeric_limits<long>::max();

// Writes the daily bars that follow a file whose last bar is `cola`'s: a first bar of the same date
// replaces it.
bool EscribirDiarias(const std::string& ruta, const ColaBarras& cola, const std::vector<tagBARRA>& diarias,
                     std::string* error) {
  if (diarias.empty()) return true;
  // Writing from inicioUltima drops the old last bar so that the new one takes its place; writing
  // from tamano keeps it and appends.
  const bool sustituye = diarias.front().Fecha == cola.barras.back().Fecha;
  return SustituirCola(ruta, sustituye ? cola.inicioUltima : cola.tamano, LineasBarras(diarias, false), error);
}

}  // namespace

BarraPresente MinutoAnterior(const BarraPresente& presente) {
  BarraPresente b = presente;
  // Going through the minute index keeps the time a valid HHMM: 1000 is index 600, and 599 gives
  // 959, where plain subtraction would give 999. At 0000 the calendar day goes back too.
  if (IndiceMinuto(b.hora) == 0) {
    b.fecha = CFuenteMemoria::SumarDias(b.fecha, -1);
    b.hora = kHoraUltimoMinuto;
  } else {
    b.hora = HoraMinuto(IndiceMinuto(b.hora) - 1);
  }
  return b;
}

int ContinuarArchivos(const std::string& base, const std::string& codigo, const ParametrosGenerador& p,
                      const RegistroLog& log) {
  ColaBarras diarias, minutos;
  std::string error;
  std::error_code ec;
  if (!std::filesystem::exists(base + ".fd", ec)) return 0;
  if (!LeerCola(base + ".fd", kSoloLaUltima, diarias, &error)) {
    log(error + "; no se rellena");
    return -1;
  }
  if (diarias.forma != BARRAS_PRECIOS) return 0;
  if (diarias.intradia) {
    log(base + ".fd: el archivo diario tiene barras intradía; no se rellena");
    return -1;
  }
  const bool hayMinutos = std::filesystem::exists(base + ".min", ec);
  if (hayMinutos && (!LeerCola(base + ".min", kSoloLaUltima, minutos, &error) || !minutos.intradia)) {
    // An empty error here means that the file was read but its bars are not intraday.
    log((error.empty() ? base + ".min: no tiene barras intradía" : error) + "; no se rellena");
    return -1;
  }
  const SerieGenerada nuevo =
      Continuar(codigo, p, diarias.barras.back(), hayMinutos ? &minutos.barras.back() : nullptr);
  if (!nuevo.minutos.empty() && !SustituirCola(base + ".min", minutos.tamano, LineasBarras(nuevo.minutos, true), &error)) {
    log("relleno de " + codigo + ": " + error);
    return -1;
  }
  if (!EscribirDiarias(base + ".fd", diarias, nuevo.diarias, &error)) {
    log("relleno de " + codigo + ": " + error);
    return -1;
  }
  // A bar that replaces the last daily one is not an added bar: 30 new minutes within the file's
  // last day give 30 + 1 - 1 = 30.
  const bool mismoDia = !nuevo.diarias.empty() && nuevo.diarias.front().Fecha == diarias.barras.back().Fecha;
  return int(nuevo.minutos.size() + nuevo.diarias.size() - (mismoDia ? 1 : 0));
}

CMinutosVivos::CMinutosVivos(std::string base, std::string codigo, ParametrosGenerador p, RegistroLog log)
    : m_base(std::move(base)), m_codigo(std::move(codigo)), m_p(p), m_log(std::move(log)) {}

int CMinutosVivos::Completar(const BarraPresente& presente) {
  std::error_code ec;
  if (!std::filesystem::exists(m_base + ".min", ec)) return 0;  // no minute history to keep
  const BarraPresente hasta = MinutoAnterior(presente);
  // The end is set on a copy, so m_p stays as it was given.
  ParametrosGenerador p = m_p;
  p.fechaFin = hasta.fecha;
  p.horaFin = hasta.hora;
  return ContinuarArchivos(m_base, m_codigo, p, m_log);
}

void CMinutosVivos::Operacion(long fecha, long hora, double precio, double volumen) {
  // Written this way, the test also turns away a NaN price.
  if (!(precio > 0)) return;
  if (m_hayActual && (m_actual.Fecha != fecha || m_actual.Hora != hora)) {
    if (fecha < m_actual.Fecha || (fecha == m_actual.Fecha && hora < m_actual.Hora)) return;  // never backwards
    Terminar();
  }
  if (!m_hayActual) {
    // Volume starts at 0 because the lines below add the first trade like the later ones.
    m_actual = tagBARRA{fecha, hora, precio, precio, precio, precio, 0, 0};
    m_hayActual = true;
  }
  m_actual.Maximo = std::max(m_actual.Maximo, precio);
  m_actual.Minimo = std::min(m_actual.Minimo, precio);
  m_actual.Cierre = precio;
  m_actual.Volumen += std::max(0.0, volumen);
}

void CMinutosVivos::Terminar() {
  if (!m_hayActual) return;
  // Lowered before the write, so a minute is offered to the files once, whether or not Anadir can
  // store it.
  m_hayActual = false;
  Anadir(m_actual);
}

bool CMinutosVivos::Recuperar(const tagBARRA& minuto) {
  std::error_code ec;
  if (!std::filesystem::exists(m_base + ".min", ec) || !(minuto.Apertura > 0)) return false;
  // A file that no longer reaches close to the minute (cut or replaced meanwhile) would keep a hole
  // before it: the minutes there, that one among them, are filled instead.
  ColaBarras minutos;
  std::string error;
  if (!LeerCola(m_base + ".min", kSoloLaUltima, minutos, &error) || minutos.barras.empty()) return false;
  const tagBARRA& ultimo = minutos.barras.back();
  // Minutes of the day, because HHMM values do not subtract across an hour: from 0958 to 1003 is
  // 603 - 598 = 5, which is accepted, while 1004 gives 6 and is refused.
  const auto indice = [](long hora) { return hora / 100 * 60 + hora % 100; };
  if (ultimo.Fecha != minuto.Fecha || indice(minuto.Hora) - indice(ultimo.Hora) > kHuecoRecuperable) return false;
  return Anadir(minuto);
}

bool CMinutosVivos::Anadir(const tagBARRA& b) {
  ColaBarras minutos, diarias;
  std::string error;
  // Both ends are read before either file is written, so a read fault changes neither.
  if (!LeerCola(m_base + ".min", kSoloLaUltima, minutos, &error) ||
      !LeerCola(m_base + ".fd", kSoloLaUltima, diarias, &error)) {
    m_log("minutos de " + m_codigo + ": " + error);
    return false;
  }
  tagBARRA minuto = minutos.barras.back();
  // Nothing is written for such a minute, yet it counts as taken.
  if (b.Fecha < minuto.Fecha || (b.Fecha == minuto.Fecha && b.Hora < minuto.Hora)) return true;  // behind the file
  // A minute the file holds already takes the trades into its bar.
  const bool mismoMinuto = b.Fecha == minuto.Fecha && b.Hora == minuto.Hora;
  if (mismoMinuto) {
    AcumularBarra(minuto, b);
  } else {
    minuto = b;
    // Trades bring no open interest, so the last bar's value is carried on.
    minuto.InteresAbierto = minutos.barras.back().InteresAbierto;
  }
  // The day's bar of the daily file follows its minutes.
  tagBARRA dia = diarias.barras.back();
  if (dia.Fecha == b.Fecha) {
    AcumularBarra(dia, b);
  } else if (dia.Fecha < b.Fecha) {
    dia = b;
    dia.Hora = 0;
    dia.InteresAbierto = diarias.barras.back().InteresAbierto;
  } else {
    // A date of 0 marks the daily bar as not to be written below.
    dia.Fecha = 0;  // a daily file ahead of the minutes is left alone
  }
  if (!SustituirCola(m_base + ".min", mismoMinuto ? minutos.inicioUltima : minutos.tamano, LineasBarras({minuto}, true),
                     &error) ||
      (dia.Fecha != 0 && !EscribirDiarias(m_base + ".fd", diarias, {dia}, &error))) {
    m_log("minutos de " + m_codigo + ": " + error);
    return false;
  }
  return true;
}

}  // namespace orv::livaro
