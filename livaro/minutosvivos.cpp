#include "livaro/minutosvivos.h"

#include "yrbcore/barcsv.h"

#include <algorithm>
#include <fstream>

namespace orv::livaro {

namespace {

// The bars of a price file; false when it cannot be read or holds no bars of that kind.
bool Leer(const std::string& ruta, bool intradia, std::vector<tagBARRA>& barras, std::string& error) {
  std::ifstream entrada(ruta, std::ios::binary);
  if (!entrada) {
    error = ruta + ": no se puede leer";
    return false;
  }
  BOOL esIntradia = FALSE;
  tagERROR_BARRAS e;
  FORMA_BARRAS forma = BARRAS_PRECIOS;
  if (!LeerBarrasCSV(entrada, barras, esIntradia, e, &forma) || forma != BARRAS_PRECIOS ||
      (esIntradia != FALSE) != intradia || barras.empty()) {
    error = ruta + ": " + (e.mensaje.IsEmpty() ? std::string("no tiene barras de precios") : std::string(e.mensaje.View()));
    return false;
  }
  return true;
}

// A minute taken into one the file holds: the first open stays, the range widens, the last close
// and the volumes of both.
void Unir(tagBARRA& en, const tagBARRA& b) {
  en.Maximo = std::max(en.Maximo, b.Maximo);
  en.Minimo = std::min(en.Minimo, b.Minimo);
  en.Cierre = b.Cierre;
  en.Volumen += b.Volumen;
}

}  // namespace

CMinutosVivos::CMinutosVivos(std::string base, std::string codigo, ParametrosGenerador p,
                             std::function<void(const std::string&)> log)
    : m_base(std::move(base)), m_codigo(std::move(codigo)), m_p(p), m_log(std::move(log)) {}

int CMinutosVivos::Completar(const BarraPresente& presente) {
  std::vector<tagBARRA> minutos;
  std::string error;
  if (!Leer(m_base + ".min", true, minutos, error)) return 0;  // no minute history to keep
  // The last minute the history takes now: in the session the one before the present minute, which
  // the walk trades; at its first minute the weekday before's last; outside it the session's last.
  ParametrosGenerador p = m_p;
  p.fechaFin = presente.fecha;
  p.horaFin = 0;
  if (presente.hora == kHoraApertura) {
    do p.fechaFin = CFuenteMemoria::SumarDias(p.fechaFin, -1);
    while (DiaSemana(p.fechaFin) >= 5);
  } else if (presente.hora > kHoraApertura) {
    p.horaFin = presente.hora % 100 == 0 ? presente.hora - 41 : presente.hora - 1;
  }
  // From the file's last minute, on whatever day the server last traded the symbol: a server left
  // running overnight or over a weekend finds the days it did not trade it as well.
  const std::vector<tagBARRA> nuevos = ContinuarMinutos(m_codigo, p, minutos.back());
  if (nuevos.empty()) return 0;
  return Anadir(nuevos) ? int(nuevos.size()) : -1;
}

void CMinutosVivos::Operacion(long fecha, long hora, double precio, double volumen) {
  if (!(precio > 0)) return;
  if (m_hayActual && (m_actual.Fecha != fecha || m_actual.Hora != hora)) {
    if (fecha < m_actual.Fecha || (fecha == m_actual.Fecha && hora < m_actual.Hora)) return;  // never backwards
    Terminar();
  }
  if (!m_hayActual) {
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
  m_hayActual = false;
  Anadir({m_actual});
}

bool CMinutosVivos::Anadir(const std::vector<tagBARRA>& nuevos) {
  std::vector<tagBARRA> minutos, diarias;
  std::string error;
  if (!Leer(m_base + ".min", true, minutos, error) || !Leer(m_base + ".fd", false, diarias, error)) {
    m_log("minutos de " + m_codigo + ": " + error);
    return false;
  }
  for (const tagBARRA& b : nuevos) {
    tagBARRA& ultimo = minutos.back();
    if (b.Fecha < ultimo.Fecha || (b.Fecha == ultimo.Fecha && b.Hora < ultimo.Hora)) continue;
    if (b.Fecha == ultimo.Fecha && b.Hora == ultimo.Hora)
      Unir(ultimo, b);
    else
      minutos.push_back(b);
    // The day's bar of the daily file follows its minutes.
    tagBARRA& dia = diarias.back();
    if (dia.Fecha == b.Fecha) {
      Unir(dia, b);
    } else if (dia.Fecha < b.Fecha) {
      tagBARRA nuevo = b;
      nuevo.Hora = 0;
      diarias.push_back(nuevo);
    }
  }
  if (!EscribirBarras(m_base + ".min", minutos, true, &error) || !EscribirBarras(m_base + ".fd", diarias, false, &error)) {
    m_log("minutos de " + m_codigo + ": " + error);
    return false;
  }
  return true;
}

}  // namespace orv::livaro
