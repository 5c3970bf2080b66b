/*
 * Keeps the symbol registrations in step with the holdings of a portfolio and values those
 * holdings at their last prices. Actualizar takes a copy of the holdings, which GetPosiciones
 * later joins with the prices OnTicks has stored. A change in the portfolio shows here only after
 * Actualizar has run again. The mutex guards the price map, which ticks may write from another
 * thread.
 */
#include "portfolio/sistemacartera.h"

#include <algorithm>
#include <cmath>

using orv::portfolio::PosicionValorada;

namespace {
constexpr int kCampoUltimo = 1;
constexpr int kDecimalesSinSimbolo = 2;
constexpr int kMaxDecimales = 8;

// A price at `decimales` decimals, halves away from zero; one too large to scale is taken as it is.
double AlDecimal(double precio, int decimales) {
  const double escala = std::pow(10.0, decimales);
  const double escalado = precio * escala;
  // 9.0e15 lies just below 2^53, up to which a double holds every whole number, and well inside
  // the range of llround. Below it, 4.256 at 2 decimals becomes 425.6, then 426, then 4.26.
  if (!std::isfinite(escalado) || std::fabs(escalado) >= 9.0e15) return precio;
  return static_cast<double>(std::llround(escalado)) / escala;
}
}  // namespace

IMPLEMENT_DYNAMIC(CSistemaCartera, CObjectYrb)

CSistemaCartera::CSistemaCartera() = default;

CSistemaCartera::~CSistemaCartera() { DesRegistrarTodos(); }

void CSistemaCartera::DesRegistrarTodos() {
  for (const std::string& codigo : m_registrados) DesRegistrarSimbolo(st_registrar_simbolo(CString(codigo)));
  m_registrados.clear();
}

void CSistemaCartera::SetCartera(const orv::portfolio::CCartera* pCartera) {
  m_pCartera = pCartera;
  Actualizar();
}

// Only the differences reach the link object: with A and B registered and B and C now held, A is
// unregistered, C registered and B left alone. m_registrados is replaced last because both loops
// compare against the old set.
void CSistemaCartera::Actualizar() {
  m_posiciones = m_pCartera ? m_pCartera->GetPosiciones() : std::vector<orv::portfolio::Posicion>{};
  std::set<std::string> ahora;
  for (const auto& p : m_posiciones) ahora.insert(std::string(p.simbolo.GetString()));
  for (const std::string& codigo : m_registrados)
    if (!ahora.count(codigo)) DesRegistrarSimbolo(st_registrar_simbolo(CString(codigo)));
  for (const std::string& codigo : ahora)
    if (!m_registrados.count(codigo)) RegistrarSimbolo(st_registrar_simbolo(CString(codigo)), 0);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A symbol sold out loses its price, so if bought again it starts at its average price until a
    // new tick.
    for (auto it = m_ultimos.begin(); it != m_ultimos.end();) it = ahora.count(it->first) ? std::next(it) : m_ultimos.erase(it);
  }
  m_registrados = std::move(ahora);
}

void CSistemaCartera::RegistrarTodos() {
  for (const std::string& codigo : m_registrados) RegistrarSimbolo(st_registrar_simbolo(CString(codigo)), 0);
}

void CSistemaCartera::VerificarRegistroSimbolo() {
  RegistrarTodos();
  CObjectYrb::VerificarRegistroSimbolo();
}

void CSistemaCartera::OnTicks(CArrayTick& ticks) {
  bool cambio = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
      const tagTICK& t = ticks[i];
      if (t.Campo != kCampoUltimo || !std::isfinite(t.Valor)) continue;
      const std::string codigo(t.Simbolo.GetString());
      if (!m_registrados.count(codigo)) continue;
      // emplace leaves an existing price untouched, hence the comparison and assignment below; a
      // first price counts as a change.
      auto [it, nuevo] = m_ultimos.emplace(codigo, t.Valor);
      if (nuevo || it->second != t.Valor) {
        it->second = t.Valor;
        cambio = true;
      }
    }
  }
  CObjectYrb::OnTicks(ticks);
  // Called once for the whole batch and after the lock is released: GetPosiciones takes the same
  // non-recursive mutex, so a callback reading the holdings under it would deadlock.
  if (cambio && m_alCambiar) m_alCambiar();
}

CString CSistemaCartera::CodigoDe(const CString& texto, CString* error) const {
  return m_buscadorCodigos ? m_buscadorCodigos(texto, error) : texto;
}

int CSistemaCartera::DecimalesDe(const CString& codigo) const {
  const int d = m_buscadorDecimales ? m_buscadorDecimales(codigo) : -1;
  // An answer of -1 gives 2 and one of 12 gives 8, while 0 stays 0.
  return d < 0 ? kDecimalesSinSimbolo : std::min(d, kMaxDecimales);
}

CString CSistemaCartera::GetNombreCartera() const { return m_pCartera ? m_pCartera->GetNombre() : CString(); }

double CSistemaCartera::GetEfectivo() const { return m_pCartera ? m_pCartera->GetEfectivo() : 0.0; }

std::set<std::string> CSistemaCartera::GetRegistrados() const { return m_registrados; }

std::vector<PosicionValorada> CSistemaCartera::GetPosiciones() const {
  std::vector<PosicionValorada> r;
  // The name and decimals look-ups run under this lock, so they must not call GetPosiciones or
  // GetCapital.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& p : m_posiciones) {
    PosicionValorada v;
    v.simbolo = p.simbolo;
    v.nombre = m_buscador ? m_buscador(p.simbolo) : CString();
    if (v.nombre.IsEmpty()) v.nombre = p.simbolo;
    v.cantidad = p.cantidad;
    v.precioMedio = p.precioMedio;
    v.decimales = DecimalesDe(p.simbolo);
    const auto it = m_ultimos.find(std::string(p.simbolo.GetString()));
    v.conUltimo = it != m_ultimos.end();
    // Rounded before it is multiplied: 10 held at 4.256 with 2 decimals are worth 42.60. Without a
    // tick the average price makes the result 0.
    v.ultimo = v.conUltimo ? AlDecimal(it->second, v.decimales) : p.precioMedio;
    v.valor = v.cantidad * v.ultimo;
    v.resultado = v.valor - v.cantidad * v.precioMedio;
    r.push_back(v);
  }
  return r;
}

double CSistemaCartera::GetCapital() const {
  double capital = GetEfectivo();
  for (const PosicionValorada& p : GetPosiciones()) capital += p.valor;
  return capital;
}
