#include "yrbcore/fuentedatos.h"

#include <algorithm>
#include <climits>
#include <cmath>

IMPLEMENT_DYNAMIC(CYrbEV, CObject)
IMPLEMENT_DYNAMIC(CFuenteDatos, CObjectYrb)

// ---- CYrbEV --------------------------------------------------------------------------------------

void CYrbEV::SetTotalBarrasEV(long lTotal) {
  m_Posiciones.assign(static_cast<std::size_t>(lTotal < 0 ? 0 : lTotal), Posicion{0, 0});
  m_bConFechas = false;
}

void CYrbEV::Vaciar() {
  m_Posiciones.clear();
  m_bConFechas = true;
}

void CYrbEV::AnadirFechaHora(long lFecha, long lHora) {
  if (!m_bConFechas) Vaciar();
  const Posicion p{lFecha, lHora};
  if (m_Posiciones.empty() || m_Posiciones.back() < p) {  // the usual case: a newer bar
    m_Posiciones.push_back(p);
    return;
  }
  auto it = std::lower_bound(m_Posiciones.begin(), m_Posiciones.end(), p);
  if (!(*it == p)) m_Posiciones.insert(it, p);
}

void CYrbEV::Reservar(long lPosiciones) {
  if (lPosiciones > 0) m_Posiciones.reserve(static_cast<std::size_t>(lPosiciones));
}

void CYrbEV::AnadirFuente(CFuenteDatos* pFuente, int nLinea) {
  if (pFuente == nullptr) return;
  if (!m_bConFechas) Vaciar();
  const int total = pFuente->GetTotalDatos(nLinea);
  std::vector<Posicion> nuevas;
  nuevas.reserve(static_cast<std::size_t>(total < 0 ? 0 : total));
  for (int b = 0; b < total; ++b)
    nuevas.push_back(Posicion{pFuente->GetDatos(b, CAMPO_FECHA, nLinea).i, pFuente->GetDatos(b, CAMPO_HORA, nLinea).i});
  std::stable_sort(nuevas.begin(), nuevas.end());  // already in order for a well-formed source
  if (nLinea < 1000) nuevas.erase(std::unique(nuevas.begin(), nuevas.end()), nuevas.end());
  // Each date and time as many times as the side that has it more often.
  std::vector<Posicion> unidas;
  unidas.reserve(m_Posiciones.size() + nuevas.size());
  auto a = m_Posiciones.begin(), b = nuevas.begin();
  while (a != m_Posiciones.end() || b != nuevas.end()) {
    if (b == nuevas.end() || (a != m_Posiciones.end() && *a < *b)) {
      unidas.push_back(*a++);
    } else if (a == m_Posiciones.end() || *b < *a) {
      unidas.push_back(*b++);
    } else {
      const Posicion p = *a;
      long na = 0, nb = 0;
      for (; a != m_Posiciones.end() && *a == p; ++a) ++na;
      for (; b != nuevas.end() && *b == p; ++b) ++nb;
      unidas.insert(unidas.end(), static_cast<std::size_t>(std::max(na, nb)), p);
    }
  }
  m_Posiciones.swap(unidas);
}

long CYrbEV::SeekFechaHora(long lFecha, long lHora, int nModo) const {
  if (!m_bConFechas) return -1;
  const Posicion p{lFecha, lHora};
  if (nModo == 1) {
    auto it = std::upper_bound(m_Posiciones.begin(), m_Posiciones.end(), p);
    return it == m_Posiciones.begin() ? -1 : static_cast<long>(it - m_Posiciones.begin()) - 1;
  }
  auto it = std::lower_bound(m_Posiciones.begin(), m_Posiciones.end(), p);
  return it == m_Posiciones.end() ? -1 : static_cast<long>(it - m_Posiciones.begin());
}

long CYrbEV::GetFechaFinEV(int nPosicion) const {
  if (nPosicion < 0 || static_cast<std::size_t>(nPosicion) >= m_Posiciones.size()) return 0;
  return m_Posiciones[static_cast<std::size_t>(nPosicion)].fecha;
}

long CYrbEV::GetHoraFinEV(int nPosicion) const {
  if (nPosicion < 0 || static_cast<std::size_t>(nPosicion) >= m_Posiciones.size()) return 0;
  return m_Posiciones[static_cast<std::size_t>(nPosicion)].hora;
}

const CYrbEV::Posicion* CYrbEV::GetPosicionesEV() const { return m_bConFechas ? m_Posiciones.data() : nullptr; }

// ---- CFuenteDatos ------------------------------------------------------------------------------

CFuenteDatos::CFuenteDatos(const CString& nombre, long lTipo) : m_strNombre(nombre), m_lTipoFuente(lTipo) {}

CFuenteDatos::~CFuenteDatos() = default;

tagSIMBOLO* CFuenteDatos::GetSimbolo(int) { return nullptr; }

int CFuenteDatos::GetTotalDatos(int) { return m_nTotalDatos; }

void CFuenteDatos::SetTotalDatos(int nTotal, int) { m_nTotalDatos = nTotal < 0 ? 0 : nTotal; }

st_variable CFuenteDatos::GetDatos(int, int, int) { return st_variable(YRB_SIN_VALOR); }

long CFuenteDatos::GetOffset() { return 0; }

const double* CFuenteDatos::GetSerieContigua(int, int) { return nullptr; }

CFuenteDatos* CFuenteDatos::GetFuentePrimaria(int) {
  CFuenteDatos* actual = this;
  // A chain longer than this is a loop: no chart nests calculations that deep.
  for (int paso = 0; paso < 256; ++paso) {
    if (actual->GetNumeroProveedores() == 0) return actual;
    CFuenteDatos* siguiente = actual->GetProveedor(0).Fuente;
    if (siguiente == nullptr || siguiente == actual) return actual;
    actual = siguiente;
  }
  return actual;
}

int CFuenteDatos::SetParametros(const CParametros* pParametros) {
  if (pParametros == nullptr) {
    m_Parametros.RemoveAll();
    return 1;
  }
  m_Parametros.Copy(*pParametros);
  return 1;
}

void CFuenteDatos::ModificarParametros(st_variable*) {}

void CFuenteDatos::OnCloned(CFuenteDatos*) {}

double CFuenteDatos::GetParamRepSpecial(int i) const {
  return i >= 0 && i < kNumParamRepSpecial ? m_ParamRepSpecial[i] : YRB_SIN_VALOR;
}

BOOL CFuenteDatos::SetParamRepSpecial(int i, const CCatVariant& valor) {
  if (i < 0 || i >= kNumParamRepSpecial) return FALSE;
  VARIANT d;
  VariantInit(&d);
  if (FAILED(VariantChangeType(&d, &valor, 0, VT_R8)) || !std::isfinite(d.dblVal)) return FALSE;
  m_ParamRepSpecial[i] = d.dblVal;
  return TRUE;
}

void CFuenteDatos::DelParamRepSpecial(int i) {
  if (i >= 0 && i < kNumParamRepSpecial) m_ParamRepSpecial[i] = YRB_SIN_VALOR;
}

void CFuenteDatos::PreCalcular(long lPrimera, long lUltima, YrbModoEx modo) { Calcular(lPrimera, lUltima, modo); }

void CFuenteDatos::Calcular(long, long, YrbModoEx) {}

void CFuenteDatos::ResetLineas(YrbModoEx) {}

void CFuenteDatos::SetLastBarProcess(long lBarra) {
  m_lLastBarProcess = lBarra;
  m_lBarraActual = lBarra;
}

int CFuenteDatos::IsSpecialCompresion(int) {
  tagBARRAS_REP barras;
  return EsRepGrafEspecial() && GetBarrasRepresentacion(barras) ? 1 : 0;
}

BOOL CFuenteDatos::GetBarrasRepresentacion(tagBARRAS_REP& barras) {
  barras = tagBARRAS_REP{};
  return FALSE;
}

const CDatosRepresentacion* CFuenteDatos::GetDatosRepresentacion() {
  tagBARRAS_REP barras;
  if (!EsRepGrafEspecial() || !GetBarrasRepresentacion(barras)) return nullptr;
  if (!m_pRepresentacion) m_pRepresentacion = std::make_unique<CDatosRepresentacion>();
  m_pRepresentacion->Actualizar(m_nTipoRepGraf, m_ParamRepSpecial, barras, m_lCambioBarras);
  m_lCambioBarras = LONG_MAX;
  return m_pRepresentacion.get();
}

BOOL CFuenteDatos::TotalRepresentacion(int nLinea, int& nTotal) {
  if (!EsLineaRepresentacion(nLinea)) return FALSE;
  const CDatosRepresentacion* r = GetDatosRepresentacion();
  nTotal = r != nullptr ? static_cast<int>(r->GetTotal()) : 0;
  return TRUE;
}

BOOL CFuenteDatos::CampoRepresentacion(int nBarra, int nCampo, int nLinea, st_variable& valor) {
  if (!EsLineaRepresentacion(nLinea)) return FALSE;
  const CDatosRepresentacion* r = GetDatosRepresentacion();
  valor = r != nullptr ? r->GetCampo(nBarra, nCampo) : st_variable(YRB_SIN_VALOR);
  return TRUE;
}
int CFuenteDatos::Alert(CString) { return 0; }
int CFuenteDatos::EsLineaValida(int) { return 1; }
void* CFuenteDatos::GetDatosEx(long, long) { return nullptr; }
int CFuenteDatos::OnPosicionarBD(long, long) { return 0; }
void CFuenteDatos::PutDatos(st_variable, int, int, int) {}
void CFuenteDatos::Cargar(CString) {}
void CFuenteDatos::Inicializar() {}
long CFuenteDatos::GetHoraInicial() { return 0; }
long CFuenteDatos::GetHoraFinal() { return 0; }

namespace {

// The first bar of desde..total - 1 for which `despues` holds (total when none), where it holds
// for every bar after the first that it holds for. Looks at the next bars first, then gallops, so
// a bar near desde (the next position of a walk) costs a few reads.
template <class F>
long PrimeraQue(long desde, long total, F despues) {
  if (desde >= total || despues(desde)) return desde;
  for (long b = desde + 1; b < total && b <= desde + 2; ++b)
    if (despues(b)) return b;
  if (desde + 3 >= total) return total;
  desde += 2;
  long bajo = desde, paso = 1;  // despues(bajo) is false
  long alto = desde + paso;
  while (alto < total && !despues(alto)) {
    bajo = alto;
    paso *= 2;
    alto = bajo + paso;
  }
  if (alto > total) alto = total;
  while (alto - bajo > 1) {  // despues(bajo) false; alto is total or despues(alto) true
    const long medio = bajo + (alto - bajo) / 2;
    if (despues(medio))
      alto = medio;
    else
      bajo = medio;
  }
  return alto;
}

// The searches by date on a comparison of bar x with the date and time sought (negative when the
// bar is earlier, 0 at it, positive when later), shared by the source's own searches, which ask
// CompararFecha, and by the cursor, which reads the date arrays: both probe the same bars.
//
// The bar of SeekFecha among the bars from desde on (0: desde - 1 when bar desde is later).
template <class C>
long Buscar(long desde, long total, int nModo, C comparar) {
  if (desde >= total) return -1;
  if (nModo == 1) {
    const long b = PrimeraQue(desde, total, [&](long x) { return comparar(x) >= 0; });
    return b < total ? b : -1;
  }
  return PrimeraQue(desde, total, [&](long x) { return comparar(x) > 0; }) - 1;
}

// The bar in force among the bars from desde on: the last at or before the date and time, desde - 1
// when bar desde is later, -1 after the last bar.
template <class C>
long Vigente(long desde, long total, C comparar) {
  const long b = Buscar(desde, total, 0, comparar);
  // Before bar desde (the current bar is already beyond) the caller decides; after the last bar
  // no bar is in force.
  if (b >= desde && b == total - 1 && comparar(b) < 0) return -1;
  return b;
}

// The current bar after NextCurrentBar(date, time, 1) from bar `actual`: forward only, a current
// bar already beyond the date and time stays.
template <class C>
long SiguienteVigente(long actual, long total, C comparar) {
  const long desde = actual < 0 ? 0 : actual;
  const long b = Vigente(desde, total, comparar);
  if (b == desde - 1 && actual >= 0) return actual;
  return b;
}

}  // namespace

int CFuenteDatos::CompararFecha(long lBarra, long lFecha, long lHora, int nLinea) {
  return CompararFechaHora(GetDatos(static_cast<int>(lBarra), CAMPO_FECHA, nLinea).i,
                          GetDatos(static_cast<int>(lBarra), CAMPO_HORA, nLinea).i, lFecha, lHora);
}

long CFuenteDatos::BuscarFecha(long desde, long lFecha, long lHora, int nModo, int nLinea) {
  return Buscar(desde, GetTotalDatos(nLinea), nModo,
                [&](long x) { return CompararFecha(x, lFecha, lHora, nLinea); });
}

long CFuenteDatos::SeekFecha(long lFecha, long lHora, int nModo, int nLinea) {
  if (EsLineaRepresentacion(nLinea)) {
    const CDatosRepresentacion* r = GetDatosRepresentacion();
    return r != nullptr ? r->Buscar(lFecha, lHora, nModo) : -1;
  }
  return BuscarFecha(0, lFecha, lHora, nModo, nLinea);
}

long CFuenteDatos::SeekFecha(const tagFECHA_HORA& inicio, const tagFECHA_HORA& fin, int nModo, int nLinea) {
  if (fin < inicio) return -1;
  switch (nModo) {
    case SEEK_DESDE: return SeekFecha(inicio.Fecha, inicio.Hora, 1, nLinea);
    case SEEK_HASTA: return SeekFecha(fin.Fecha, fin.Hora, 0, nLinea);
    case SEEK_DENTRO: {
      const long b = SeekFecha(fin.Fecha, fin.Hora, 0, nLinea);
      if (b < 0) return -1;
      const int c = CompararFecha(b, inicio.Fecha, inicio.Hora, nLinea);
      return c > 0 || (c == 0 && inicio == fin) ? b : -1;
    }
    default: return -1;
  }
}

int CFuenteDatos::EsHueco(long lBarra, int nLinea) {
  if (lBarra < 0 || lBarra >= GetTotalDatos(nLinea)) return 1;
  const double v = GetDatos(static_cast<int>(lBarra), CAMPO_CIERRE, nLinea).GetDouble();
  return v == YRB_SIN_VALOR || !std::isfinite(v) ? 1 : 0;
}

namespace {

// The largest (bMaximo) or smallest value of a field of line 0 over every bar.
double Extremo(CFuenteDatos* f, int nCampo, bool bMaximo) {
  const int total = f->GetTotalDatos(0);
  const double* serie = f->GetSerieContigua(nCampo, 0);
  double r = YRB_SIN_VALOR;
  for (int i = 0; i < total; ++i) {
    const double v = serie != nullptr ? serie[i] : f->GetDatos(i, nCampo, 0).GetDouble();
    if (v == YRB_SIN_VALOR || !std::isfinite(v)) continue;
    if (r == YRB_SIN_VALOR || (bMaximo ? v > r : v < r)) r = v;
  }
  return r;
}

}  // namespace

double CFuenteDatos::GetCotizacionMaxima() { return Extremo(this, CAMPO_MAXIMO, true); }
double CFuenteDatos::GetCotizacionMinima() { return Extremo(this, CAMPO_MINIMO, false); }

void CFuenteDatos::SetLastStatus(long lFecha, long lSegundos) {
  m_LastStatus.lFecha = lFecha;
  m_LastStatus.lSegundos = std::clamp(lSegundos, 0L, 86399L);
}

long CFuenteDatos::BarraVigente(long desde, long lFecha, long lHora) {
  return Vigente(desde, GetTotalDatos(0), [&](long x) { return CompararFecha(x, lFecha, lHora, 0); });
}

long CFuenteDatos::SetCurrentBar(long lFecha, long lHora) { return m_lCurrentBar = BarraVigente(0, lFecha, lHora); }

long CFuenteDatos::NextCurrentBar(long lFecha, long lHora, int nModo) {
  if (nModo != 1) {  // stays when already beyond
    const long desde = m_lCurrentBar < 0 ? 0 : m_lCurrentBar;
    return m_lCurrentBar = BuscarFecha(desde, lFecha, lHora, 1, 0);
  }
  return m_lCurrentBar = SiguienteVigente(m_lCurrentBar, GetTotalDatos(0),
                                          [&](long x) { return CompararFecha(x, lFecha, lHora, 0); });
}

BOOL CFuenteDatos::GetFechasContiguas(const long*& pFechas, const long*& pHoras) {
  pFechas = pHoras = nullptr;
  return FALSE;
}

// ---- CCursorFecha ------------------------------------------------------------------------------

BOOL CCursorFecha::Iniciar(CFuenteDatos* pFuente) {
  *this = CCursorFecha();
  const long *fechas = nullptr, *horas = nullptr;
  if (pFuente == nullptr || !pFuente->GetFechasContiguas(fechas, horas) || fechas == nullptr) return FALSE;
  m_pFuente = pFuente;
  m_pFechas = fechas;
  m_pHoras = horas;
  const int total = pFuente->GetTotalDatos(0);
  m_lTotal = total < 0 ? 0 : total;
  m_lBarra = pFuente->GetCurrentBar();
  return TRUE;
}

namespace {

// The number of positions pPos[1 .. limite] whose date and time the bars fechas[1 ..] and
// hora(1 ..) have, one by one from the first.
template <class H>
long Coincidentes(const long* fechas, H hora, const CYrbEV::Posicion* pPos, long limite) {
  long n = 0;
  // Eight positions at a time without a branch while all eight match, then one by one.
  for (; n + 8 <= limite; n += 8) {
    unsigned long distintos = 0;
    for (long k = n + 1; k <= n + 8; ++k)
      distintos |= static_cast<unsigned long>(fechas[k] ^ pPos[k].fecha) |
                   static_cast<unsigned long>(hora(k) ^ pPos[k].hora);
    if (distintos != 0) break;
  }
  while (n < limite && fechas[n + 1] == pPos[n + 1].fecha && hora(n + 1) == pPos[n + 1].hora) ++n;
  return n;
}

}  // namespace

long CCursorFecha::Seguidas(const CYrbEV::Posicion* pPos, long nMax) const {
  const long b = m_lBarra;
  if (b < 0 || b >= m_lTotal || nMax <= 0) return 0;
  // A step lands on the next bar when the bar it leaves is not later than the position, the next
  // bar stands at it and the bar after that is later. Along a run the first holds from the second
  // step on and the last up to the step before the end, the positions being in order.
  if (CompararFechaHora(m_pFechas[b], Hora(b), pPos[1].fecha, pPos[1].hora) > 0) return 0;
  const long limite = std::min(nMax, m_lTotal - 1 - b);
  const long* fechas = m_pFechas + b;
  long n = 0;
  if (m_pHoras != nullptr) {
    const long* horas = m_pHoras + b;
    n = Coincidentes(fechas, [horas](long k) { return horas[k]; }, pPos, limite);
  } else {
    n = Coincidentes(fechas, [](long) { return 0L; }, pPos, limite);
  }
  if (n > 0 && b + n + 1 < m_lTotal &&
      CompararFechaHora(m_pFechas[b + n + 1], Hora(b + n + 1), pPos[n].fecha, pPos[n].hora) <= 0)
    --n;  // the bar after the run is not later: that step would go further
  return n;
}

long CCursorFecha::Saltar(long lFecha, long lHora) const {
  return SiguienteVigente(m_lBarra, m_lTotal, [&](long x) {
    return CompararFechaHora(m_pFechas[x], Hora(x), lFecha, lHora);
  });
}

tagPROVEEDOR& CFuenteDatos::GetProveedor(int i) {
  if (i < 0 || i >= GetNumeroProveedores()) {
    m_ProveedorVacio = tagPROVEEDOR{};
    return m_ProveedorVacio;
  }
  return m_Proveedores[i];
}

int CFuenteDatos::AddProveedor(CFuenteDatos* pFuente, int nLinea) {
  return static_cast<int>(m_Proveedores.Add(tagPROVEEDOR{pFuente, nLinea}));
}

void CFuenteDatos::SetTotalBarrasVirt(int n) {
  const std::size_t total = n < 0 ? 0 : static_cast<std::size_t>(n);
  const std::size_t antes = m_BarrasVirt.size();
  m_BarrasVirt.resize(total);
  for (std::size_t i = antes; i < total; ++i) m_BarrasVirt[i] = static_cast<DWORD>(i);
}

BOOL CFuenteDatos::SetIdxBarraVirt(int nIndice, DWORD dwBarra) {
  if (nIndice < 0 || static_cast<std::size_t>(nIndice) >= m_BarrasVirt.size()) return FALSE;
  m_BarrasVirt[static_cast<std::size_t>(nIndice)] = dwBarra;
  return TRUE;
}

BOOL CFuenteDatos::BarraVirtToBarraFisica(int& nBarra) const {
  if (nBarra < 0 || static_cast<std::size_t>(nBarra) >= m_BarrasVirt.size()) return FALSE;
  nBarra = static_cast<int>(m_BarrasVirt[static_cast<std::size_t>(nBarra)]);
  return TRUE;
}
