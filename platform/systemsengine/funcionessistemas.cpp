/*
 * Answers questions about a system's positions by regrouping the engine's trades at each call;
 * nothing is cached. Posiciones gathers the trades into positions, Buscar picks one by EntryAgo,
 * and the functions that take an EntryAgo read their answer from it. The trades are held as
 * pointers into the system's own array, so a Posicion is good only until that array changes. The
 * current contracts and the daily counts walk the array directly, relying on the closed trades
 * standing before the open ones.
 */
#include "systemsengine/funcionessistemas.h"

#include "systemsengine/sistema.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// When a trade entered and left, in the order of the series.
std::tuple<long, long, long> Entrada(const tagNEGOCIO* t) { return {t->FechaEntrada, t->HoraEntrada, t->BarraEntrada}; }
std::tuple<long, long, long> Salida(const tagNEGOCIO* t) { return {t->FechaSalida, t->HoraSalida, t->BarraSalida}; }

// The current bar of a trade's series, or -1 without one.
long BarraActual(const tagNEGOCIO* t) { return t->Fuente != nullptr ? t->Fuente->GetCurrentBar() : -1; }

}  // namespace

std::vector<CFuncionesSistemas::Posicion> CFuncionesSistemas::Posiciones() const {
  const CArray<tagNEGOCIO>& negocios = m_pSistema->GetArrayNegocios();
  const int cerrados = m_pSistema->GetTotalNegociosCerrados();
  // By position number; a trade the engine did not open is a position of its own (negative keys).
  std::map<long, Posicion> grupos;
  for (INT_PTR i = 0; i < negocios.GetSize(); ++i) {
    const tagNEGOCIO& t = negocios[i];
    const int numero = m_pSistema->GetPosicionDeNegocio(t);
    // A trade without a position number gets -1 - i as its key, which no other trade shares and
    // which cannot meet a positive number: index 0 gives -1, index 3 gives -4.
    Posicion& p = grupos[numero > 0 ? numero : -1 - static_cast<long>(i)];
    p.negocios.push_back(&t);
    if (i >= cerrados) p.abierta = true;
  }
  std::vector<Posicion> r;
  r.reserve(grupos.size());
  for (auto& [numero, p] : grupos) r.push_back(std::move(p));
  // Latest first: by the first entry, the open position last of all in time.
  auto inicio = [](const Posicion& p) {
    const tagNEGOCIO* primero = *std::min_element(p.negocios.begin(), p.negocios.end(),
                                                  [](const tagNEGOCIO* a, const tagNEGOCIO* b) { return Entrada(a) < Entrada(b); });
    return Entrada(primero);
  };
  std::stable_sort(r.begin(), r.end(), [&](const Posicion& a, const Posicion& b) {
    // The open position goes to the front whatever its entry time, because Buscar looks for it
    // only there.
    if (a.abierta != b.abierta) return a.abierta;
    return inicio(a) > inicio(b);
  });
  return r;
}

// The index depends on whether a position is open. With one open, EntryAgo 0 and 1 give indexes 0
// and 1; flat with three closed positions, 1 to 3 give indexes 0 to 2, while 0 and 4 find nothing.
// On false, posicion is left untouched.
bool CFuncionesSistemas::Buscar(int nEntryAgo, Posicion& posicion) const {
  if (nEntryAgo < 0) return false;
  std::vector<Posicion> ps = Posiciones();
  const bool hayAbierta = !ps.empty() && ps.front().abierta;
  if (nEntryAgo == 0 && !hayAbierta) return false;
  // Flat, the latest position is the last one closed: EntryAgo 1.
  const size_t i = hayAbierta ? static_cast<size_t>(nEntryAgo) : static_cast<size_t>(nEntryAgo - 1);
  if (i >= ps.size()) return false;
  posicion = std::move(ps[i]);
  return true;
}

long CFuncionesSistemas::GetCurrentContracts() {
  const CArray<tagNEGOCIO>& negocios = m_pSistema->GetArrayNegocios();
  long r = 0;
  for (INT_PTR i = m_pSistema->GetTotalNegociosCerrados(); i < negocios.GetSize(); ++i) r += negocios[i].Contratos;
  return r;
}

long CFuncionesSistemas::GetCurrentEntries() { return m_pSistema->GetTotalNegociosAbiertos(); }

long CFuncionesSistemas::MarketPosition(int nEntryAgo) {
  Posicion p;
  if (!Buscar(nEntryAgo, p)) return 0;
  return p.negocios.front()->Lado == 1 ? 1 : -1;
}

namespace {

const tagNEGOCIO* PrimeraEntrada(const std::vector<const tagNEGOCIO*>& ns) {
  return *std::min_element(ns.begin(), ns.end(), [](const tagNEGOCIO* a, const tagNEGOCIO* b) { return Entrada(a) < Entrada(b); });
}

const tagNEGOCIO* UltimaSalida(const std::vector<const tagNEGOCIO*>& ns) {
  return *std::max_element(ns.begin(), ns.end(), [](const tagNEGOCIO* a, const tagNEGOCIO* b) { return Salida(a) < Salida(b); });
}

}  // namespace

long CFuncionesSistemas::BarsSinceEntry(int nEntryAgo) {
  Posicion p;
  if (!Buscar(nEntryAgo, p)) return -1;
  const tagNEGOCIO* t = PrimeraEntrada(p.negocios);
  const long actual = BarraActual(t);
  return actual < 0 ? -1 : actual - t->BarraEntrada;
}

long CFuncionesSistemas::BarsSinceExits(int nEntryAgo) {
  Posicion p;
  if (!Buscar(nEntryAgo, p) || p.abierta) return -1;
  const tagNEGOCIO* t = UltimaSalida(p.negocios);
  const long actual = BarraActual(t);
  return actual < 0 ? -1 : actual - t->BarraSalida;
}

// Turns the position into pieces with a start, an end and a weight, then sweeps them in bar order
// and keeps the highest running total. With bContratos each trade record is a piece weighing its
// contracts; without it each entry order is a piece weighing 1.
long CFuncionesSistemas::MaximoALaVez(int nEntryAgo, bool bContratos) {
  Posicion p;
  if (!Buscar(nEntryAgo, p)) return 0;
  // Per entry: its bar, its last exit's bar (or none while a part is open) and its contracts.
  struct Pieza {
    long entrada;
    long salida;  // -1: open
    long contratos;
  };
  std::vector<Pieza> piezas;
  if (bContratos) {
    for (const tagNEGOCIO* t : p.negocios)
      piezas.push_back({t->BarraEntrada, t->Abierto != 0 ? -1 : static_cast<long>(t->BarraSalida), t->Contratos});
  } else {
    // A partial exit splits one entry into several records with the same ClaveEntrada; merged
    // here, they count as one entry.
    std::map<DWORD, Pieza> entradas;
    for (const tagNEGOCIO* t : p.negocios) {
      const long salida = t->Abierto != 0 ? -1 : static_cast<long>(t->BarraSalida);
      auto [it, nueva] = entradas.try_emplace(t->ClaveEntrada, Pieza{t->BarraEntrada, salida, 1});
      if (!nueva) {
        it->second.entrada = std::min<long>(it->second.entrada, t->BarraEntrada);
        // The merged entry lasts until its last part is out: exits at bars 10 and 14 give 14, and
        // a part still open gives -1 whatever the others say.
        it->second.salida = (it->second.salida < 0 || salida < 0) ? -1 : std::max(it->second.salida, salida);
      }
    }
    for (const auto& [clave, pieza] : entradas) piezas.push_back(pieza);
  }
  // Bar by bar, a bar's entries (+) before its exits (-).
  std::vector<std::tuple<long, int, long>> sucesos;
  for (const Pieza& x : piezas) {
    sucesos.emplace_back(x.entrada, 0, x.contratos);
    if (x.salida >= 0) sucesos.emplace_back(x.salida, 1, -x.contratos);
  }
  // Two contracts held from bar 5 to 8 and three entered at bar 8 sort as (5,0,2), (8,0,3),
  // (8,1,-2); the total runs 2, 5, 3 and the maximum is 5. With exits first it would be 3.
  std::sort(sucesos.begin(), sucesos.end());
  long actual = 0, maximo = 0;
  for (const auto& [barra, orden, cambio] : sucesos) {
    actual += cambio;
    maximo = std::max(maximo, actual);
  }
  return maximo;
}

long CFuncionesSistemas::MaxContracts(int nEntryAgo) { return MaximoALaVez(nEntryAgo, true); }

long CFuncionesSistemas::MaxEntries(int nEntryAgo) { return MaximoALaVez(nEntryAgo, false); }

long CFuncionesSistemas::EntryDate(int nEntryAgo) {
  Posicion p;
  return Buscar(nEntryAgo, p) ? PrimeraEntrada(p.negocios)->FechaEntrada : 0;
}

long CFuncionesSistemas::EntryTime(int nEntryAgo) {
  Posicion p;
  return Buscar(nEntryAgo, p) ? PrimeraEntrada(p.negocios)->HoraEntrada : 0;
}

double CFuncionesSistemas::EntryPrice(int nEntryAgo) {
  Posicion p;
  return Buscar(nEntryAgo, p) ? PrimeraEntrada(p.negocios)->PrecioEntrada : 0.0;
}

long CFuncionesSistemas::ExitDate(int nEntryAgo) {
  Posicion p;
  return Buscar(nEntryAgo, p) && !p.abierta ? UltimaSalida(p.negocios)->FechaSalida : 0;
}

long CFuncionesSistemas::ExitTime(int nEntryAgo) {
  Posicion p;
  return Buscar(nEntryAgo, p) && !p.abierta ? UltimaSalida(p.negocios)->HoraSalida : 0;
}

double CFuncionesSistemas::ExitPrice(int nEntryAgo) {
  Posicion p;
  return Buscar(nEntryAgo, p) && !p.abierta ? UltimaSalida(p.negocios)->PrecioSalida : 0.0;
}

double CFuncionesSistemas::PositionProfit(int nEntryAgo) {
  Posicion p;
  if (!Buscar(nEntryAgo, p)) return 0.0;
  double r = 0.0;
  for (const tagNEGOCIO* t : p.negocios) {
    if (t->Abierto == 0) {
      r += t->Resultado[0];
      continue;
    }
    const long b = BarraActual(t);
    // BarraActual gives -1 for a trade without a series, so b must be tested before Fuente is
    // used.
    if (b < 0 || b >= t->Fuente->GetTotalDatos(0)) continue;
    const double cierre = t->Fuente->GetDatos(static_cast<int>(b), CAMPO_CIERRE, 0).d;
    if (!EsValor(cierre)) continue;
    // Two long contracts entered at 100 with a close of 103 add 6; the same trade short adds -6.
    r += (cierre - t->PrecioEntrada) * t->Contratos * (t->Lado == 1 ? 1.0 : -1.0);
  }
  return r;
}

// Results are added up per exit date before the sign is looked at: +50 and -80 on one date make
// -30, one losing day and no winning one. A sum of exactly 0 counts for neither. Dates as YYYYMMDD
// compare in calendar order as plain numbers.
long CFuncionesSistemas::DiasConSigno(long lDesde, long lHasta, int nSigno) const {
  const CArray<tagNEGOCIO>& negocios = m_pSistema->GetArrayNegocios();
  std::map<long, double> porDia;
  for (int i = 0; i < m_pSistema->GetTotalNegociosCerrados(); ++i) {
    const tagNEGOCIO& t = negocios[i];
    if (lDesde != -1 && t.FechaSalida < lDesde) continue;
    if (lHasta != -1 && t.FechaSalida > lHasta) continue;
    porDia[t.FechaSalida] += t.Resultado[0];
  }
  long r = 0;
  for (const auto& [dia, suma] : porDia)
    if (nSigno > 0 ? suma > 0.0 : suma < 0.0) ++r;
  return r;
}

long CFuncionesSistemas::DailyLosers(long lDesde, long lHasta) { return DiasConSigno(lDesde, lHasta, -1); }

long CFuncionesSistemas::DailyWinners(long lDesde, long lHasta) { return DiasConSigno(lDesde, lHasta, 1); }
