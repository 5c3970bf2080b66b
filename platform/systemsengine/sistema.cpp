/*
 * Turns orders into trades against price bars, and closed trades into running profit lines.
 * Colocar queues an order in m_Ordenes; the sweeps look for its price, at its own bar for AtClose
 * and at the next bar for the other types, and Ejecutar closes and opens entries. m_Negocios holds
 * the m_nCerrados closed trades first and the open ones behind them, an order the other methods
 * rely on. TerminarCalculo comes after the trades are done: it builds the lines and then runs the
 * calculator, which has this object as its provider 0. Trades and lines are changed under
 * GetBloqueo.
 */
#include "systemsengine/sistema.h"
#include "systemsengine/funcionessistemas.h"

#include "base/sync.h"
#include "utilkit/cmdgenerator.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

IMPLEMENT_DYNAMIC(CSistema, CFuenteDatos)

CSistema::CSistema(CFuenteDatos* pFuente, int nLinea, CFuenteDatos* pEstadistica) : m_pEstadistica(pEstadistica) {
  AddProveedor(pFuente, nLinea);
  if (m_pEstadistica != nullptr) {
    CArray<tagPROVEEDOR> proveedores;
    proveedores.Add(tagPROVEEDOR{this, 0});
    m_pEstadistica->SetProveedores(proveedores);
  }
}

// The constructor takes ownership of the calculator, so whoever passed it in must not delete it,
// nor use it after the system is gone.
CSistema::~CSistema() { delete m_pEstadistica; }

int CSistema::GetTotalDatos(int nLinea) {
  if (nLinea == 0) return static_cast<int>(m_GananciaPuntos.size());
  return nLinea == 1 ? m_nCerrados : CFuenteDatos::GetTotalDatos(nLinea);
}

st_variable CSistema::GetDatos(int nBarra, int nCampo, int nLinea) {
  if ((nLinea != 0 && nLinea != 1) || nBarra < 0 || nBarra >= static_cast<int>(m_GananciaPuntos.size()))
    return st_variable(YRB_SIN_VALOR);
  if (nCampo == CAMPO_FECHA) return st_variable(static_cast<int>(m_FechasGanancia[nBarra]));
  if (nCampo == CAMPO_HORA) return st_variable(static_cast<int>(m_HorasGanancia[nBarra]));
  return st_variable(nLinea == 0 ? m_GananciaPuntos[nBarra] : m_GananciaPorcentaje[nBarra]);
}

const double* CSistema::GetSerieContigua(int nCampo, int nLinea) {
  // Dates and times are kept as 32-bit integers, so they have no double array to offer. The
  // pointer holds until the next calculation or reset, when the vectors are swapped or cleared.
  if (nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA || m_GananciaPuntos.empty()) return nullptr;
  if (nLinea == 0) return m_GananciaPuntos.data();
  if (nLinea == 1) return m_GananciaPorcentaje.data();
  return nullptr;
}

CString CSistema::GetInfo() { return GetNombreFuente(); }

void* CSistema::GetDatosEx(long lIndice, long) {
  if (lIndice < 0 || lIndice >= m_Negocios.GetSize()) return nullptr;
  // The address points into the array, so inserting or removing a trade can leave it stale.
  return &m_Negocios[lIndice];
}

void CSistema::AgregarNegocioCerrado(const tagNEGOCIO& negocio) {
  CSingleLock bloqueo(GetBloqueo(), TRUE);
  tagNEGOCIO n = negocio;
  n.Cerrado = 1;
  n.Abierto = 0;
  m_Negocios.InsertAt(m_nCerrados, n);
  ++m_nCerrados;
}

void CSistema::CalcularEstadistica() {
  if (m_pEstadistica != nullptr) m_pEstadistica->Calcular(-1, -2, YRB_MODO_TOTAL);
}

// The lines come first because the calculator has this system as its provider and would otherwise
// find those of the calculation before.
void CSistema::TerminarCalculo() {
  CalcularLineasGanancia();
  CalcularEstadistica();
}

void CSistema::CalcularLineasGanancia() {
  // Built aside and swapped in under the lock: only this thread changes the trades, so reading them
  // needs no lock here.
  // The spare buffers keep their room from one calculation to the next.
  std::vector<double>& puntos = m_ReservaPuntos;
  std::vector<double>& porcentaje = m_ReservaPorcentaje;
  std::vector<std::int32_t>& fechas = m_ReservaFechas;
  std::vector<std::int32_t>& horas = m_ReservaHoras;
  puntos.clear();
  porcentaje.clear();
  fechas.clear();
  horas.clear();
  CFuenteDatos* precios = GetProveedor(0).Fuente;
  const int barras = precios != nullptr && precios != this ? std::max(0, precios->GetTotalDatos(0)) : 0;
  if (barras > 0) {
    // Filled by appending into the room kept: no pass that only zeroes.
    fechas.reserve(barras);
    horas.reserve(barras);
    puntos.reserve(barras);
    porcentaje.reserve(barras);
    const long* pFechas = nullptr;
    const long* pHoras = nullptr;
    if (precios->GetFechasContiguas(pFechas, pHoras) && pFechas != nullptr) {
      for (int b = 0; b < barras; ++b) {
        fechas.push_back(static_cast<std::int32_t>(pFechas[b]));
        horas.push_back(pHoras != nullptr ? static_cast<std::int32_t>(pHoras[b]) : 0);
      }
    } else {
      for (int b = 0; b < barras; ++b) {
        fechas.push_back(precios->GetDatos(b, CAMPO_FECHA, 0).GetInt());
        horas.push_back(precios->GetDatos(b, CAMPO_HORA, 0).GetInt());
      }
    }
    auto salida = [this](int i) { return tagFECHA_HORA{m_Negocios[i].FechaSalida, m_Negocios[i].HoraSalida}; };
    // Each closed trade counts from the first bar at or after its exit on. Closed trades stand in
    // closing order, so one walk along the bars meets them in turn; each bar adds its trades' sum
    // to the line so far (the same sums, in the same order, as a bar-by-bar accumulation).
    bool enOrden = true;
    // The single walk below does not go back, so an exit earlier than the one before it would be
    // added at too late a bar; the order is checked first.
    for (int i = 1; i < m_nCerrados && enOrden; ++i) enOrden = !(salida(i) < salida(i - 1));
    if (enOrden) {
      int i = 0;
      double sumaPuntos = 0.0, sumaPorcentaje = 0.0;
      for (int b = 0; b < barras; ++b) {
        const tagFECHA_HORA t{fechas[b], horas[b]};
        double barraPuntos = 0.0, barraPorcentaje = 0.0;
        for (; i < m_nCerrados && !(t < salida(i)); ++i) {
          barraPuntos += m_Negocios[i].Resultado[0];
          barraPorcentaje += m_Negocios[i].Resultado[1];
        }
        sumaPuntos = b == 0 ? barraPuntos : barraPuntos + sumaPuntos;
        sumaPorcentaje = b == 0 ? barraPorcentaje : barraPorcentaje + sumaPorcentaje;
        puntos.push_back(sumaPuntos);
        porcentaje.push_back(sumaPorcentaje);
      }
    } else {
      // Trades handed in out of order (AgregarNegocioCerrado): each one's bar by a search.
      puntos.assign(barras, 0.0);
      porcentaje.assign(barras, 0.0);
      for (int i = 0; i < m_nCerrados; ++i) {
        const tagFECHA_HORA s = salida(i);
        // Halving finds the first bar not earlier than the exit; it needs bars in ascending time.
        // With bars at 10:00, 10:10 and 10:20 an exit at 10:05 falls in bar 1.
        int lo = 0, hi = barras;
        while (lo < hi) {
          const int mid = lo + (hi - lo) / 2;
          if (tagFECHA_HORA{fechas[mid], horas[mid]} < s)
            lo = mid + 1;
          else
            hi = mid;
        }
        if (lo >= barras) continue;  // closed after the series' last bar
        puntos[lo] += m_Negocios[i].Resultado[0];
        porcentaje[lo] += m_Negocios[i].Resultado[1];
      }
      for (int b = 1; b < barras; ++b) {
        puntos[b] += puntos[b - 1];
        porcentaje[b] += porcentaje[b - 1];
      }
    }
  }
  CSingleLock bloqueo(GetBloqueo(), TRUE);
  // After the swap the spare buffers hold the former lines, whose room the next calculation
  // reuses. A reader holding the lock sees either the old four vectors or the new four.
  m_GananciaPuntos.swap(puntos);
  m_GananciaPorcentaje.swap(porcentaje);
  m_FechasGanancia.swap(fechas);
  m_HorasGanancia.swap(horas);
}

// ---- searches by entry -------------------------------------------------------------------------

namespace {

tagFECHA_HORA Entrada(const tagNEGOCIO& n) { return tagFECHA_HORA{n.FechaEntrada, n.HoraEntrada}; }

// The first trade whose entry is later than (bSuperior) or not earlier than t.
long PrimeraEntrada(const CArray<tagNEGOCIO>& negocios, const tagFECHA_HORA& t, bool bSuperior) {
  // Halving needs the trades in ascending entry order over the whole array, closed and open. When
  // none qualifies the answer is the array's size.
  long lo = 0, hi = static_cast<long>(negocios.GetSize());
  while (lo < hi) {
    const long mid = lo + (hi - lo) / 2;
    const tagFECHA_HORA e = Entrada(negocios[mid]);
    if (bSuperior ? e <= t : e < t)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace

long CSistema::SeekNegocio(long lFecha, long lHora, int nModo) const {
  if (nModo != 1 || m_Negocios.GetSize() == 0) return -1;
  // The trade before the first later entry is the last one entered by that moment. With entries on
  // days 1, 3 and 5, day 4 finds index 2 and answers 1; a moment before them all answers 0, the
  // first trade.
  const long i = PrimeraEntrada(m_Negocios, tagFECHA_HORA{static_cast<std::int32_t>(lFecha), static_cast<std::int32_t>(lHora)}, true);
  return i > 0 ? i - 1 : 0;
}

long CSistema::SeekNegocio(const tagFECHA_HORA& desde, const tagFECHA_HORA& hasta, int nModo) const {
  if (nModo != 0) return -1;
  // Finds the first trade entered from desde to hasta, both ends included, or gives -1. An index
  // equal to the size is tested before it is used to read a trade.
  const long i = PrimeraEntrada(m_Negocios, desde, false);
  if (i >= m_Negocios.GetSize() || hasta < Entrada(m_Negocios[i])) return -1;
  return i;
}

// ---- settings ----------------------------------------------------------------------------------

void CSistema::SetPenalizacionNegocio(double dComision, double dSlippages) {
  m_dComision = dComision;
  m_dSlippages = dSlippages;
  m_dPenalizacion = dComision + dSlippages;
}

void CSistema::PonerValoresDefecto() {
  m_dPenalizacion = m_dComision + m_dSlippages;
  // Written as a negation so that a NaN is replaced too, along with zero and negatives.
  if (!(m_dValorPunto > 0.0)) m_dValorPunto = 1.0;
}

CString CSistema::GetCommand() const {
  // SetCommand reads these same fields back, so a setting added here needs a case there.
  // m_dPenalizacion is left out because it is derived from two of them.
  CCmdGenerator cmd;
  cmd.Add(CAMPO_SIS_SLIPPAGES, m_dSlippages, 10);
  cmd.Add(CAMPO_SIS_COMISION, m_dComision, 10);
  cmd.Add(CAMPO_SIS_PORCENTUAL, m_nPorcentual);
  cmd.Add(CAMPO_SIS_METODO_ENTRADA, m_nMetodoEntrada);
  cmd.Add(CAMPO_SIS_MODO_LIQUIDACION, m_nModoLiquidacion);
  cmd.Add(CAMPO_SIS_MAX_ETIQUETAS, m_nMaxEtiquetas);
  cmd.Add(CAMPO_SIS_MAX_ABIERTOS, m_nMaxAbiertos);
  cmd.Add(CAMPO_SIS_PRESUPUESTO_ACTIVO, m_nPresupuestoActivo);
  cmd.Add(CAMPO_SIS_PRESUPUESTO, m_dPresupuesto, 10);
  cmd.Add(CAMPO_SIS_FRECUENCIA, m_nFrecuencia);
  cmd.Add(CAMPO_SIS_VALOR_PUNTO, m_dValorPunto, 10);
  return cmd.GetCommand();
}

namespace {

// A whole number within [min, max]: optional sign and digits only.
bool LeerEntero(const CString& texto, long min, long max, long& out) {
  const char* s = texto.GetString();
  const char* p = (*s == '-' || *s == '+') ? s + 1 : s;
  if (*p == '\0') return false;
  for (const char* q = p; *q != '\0'; ++q)
    if (*q < '0' || *q > '9') return false;
  // Nine digits fit in a 32-bit long, so the conversion cannot overflow; leading zeros count
  // towards the nine.
  if (std::strlen(p) > 9) return false;
  const long v = orv::AtoL(s);
  if (v < min || v > max) return false;
  out = v;
  return true;
}

// A finite decimal number with '.' as decimal point, nothing after it.
bool LeerDoble(const CString& texto, double& out) {
  const char* s = texto.GetString();
  char* fin = nullptr;
  const double d = orv::StrToD(s, &fin);
  if (fin == s || *fin != '\0' || !std::isfinite(d)) return false;
  out = d;
  return true;
}

}  // namespace

// Fields that are missing, unknown or out of range leave their setting as it was; nothing is reset
// first.
void CSistema::SetCommand(const CString& strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long campo = 0, n = 0;
    double d = 0.0;
    if (!LeerEntero(id, 0, INT_MAX / 2, campo)) continue;
    switch (campo) {
      case CAMPO_SIS_SLIPPAGES: if (LeerDoble(valor, d)) m_dSlippages = d; break;
      case CAMPO_SIS_COMISION: if (LeerDoble(valor, d)) m_dComision = d; break;
      case CAMPO_SIS_PORCENTUAL: if (LeerEntero(valor, 0, 1, n)) m_nPorcentual = static_cast<int>(n); break;
      case CAMPO_SIS_METODO_ENTRADA: if (LeerEntero(valor, 0, 3, n)) m_nMetodoEntrada = static_cast<int>(n); break;
      case CAMPO_SIS_MODO_LIQUIDACION: if (LeerEntero(valor, 0, 1, n)) m_nModoLiquidacion = static_cast<int>(n); break;
      case CAMPO_SIS_MAX_ETIQUETAS: if (LeerEntero(valor, 0, INT_MAX, n)) m_nMaxEtiquetas = static_cast<int>(n); break;
      case CAMPO_SIS_MAX_ABIERTOS: if (LeerEntero(valor, 0, INT_MAX, n)) m_nMaxAbiertos = static_cast<int>(n); break;
      case CAMPO_SIS_PRESUPUESTO_ACTIVO: if (LeerEntero(valor, 0, 1, n)) m_nPresupuestoActivo = static_cast<int>(n); break;
      case CAMPO_SIS_PRESUPUESTO: if (LeerDoble(valor, d)) m_dPresupuesto = d; break;
      case CAMPO_SIS_FRECUENCIA: if (LeerEntero(valor, INT_MIN, INT_MAX, n)) m_nFrecuencia = static_cast<int>(n); break;
      case CAMPO_SIS_VALOR_PUNTO: if (LeerDoble(valor, d)) m_dValorPunto = d; break;
      default: break;
    }
  }
  // Runs after the loop because commission and slippage can come in either order and the penalty
  // is their sum.
  PonerValoresDefecto();
}

void CSistema::ResetSistema() {
  CSingleLock bloqueo(GetBloqueo(), TRUE);
  m_GananciaPuntos.clear();
  m_GananciaPorcentaje.clear();
  m_FechasGanancia.clear();
  m_HorasGanancia.clear();
  m_Negocios.RemoveAll();
  m_nCerrados = 0;
  m_Ordenes.RemoveAll();
  // Keys start again from 1 at the next order, so m_Posiciones, which is searched by key, has to
  // be emptied with them.
  m_dwClave = 0;
  m_Posiciones.clear();
  m_nPosiciones = 0;
  m_Ejecuciones.clear();  // what was raised for the last bar is kept: a recalculation raises it once
}

void CSistema::RestaurarFicticios() {}

// ---- orders ------------------------------------------------------------------------------------

int CSistema::Buy(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                  long lBarra) {
  return Colocar(COMPRAR, tipo, lContratos, dPrecio, etiqueta, pData, lBarra);
}

int CSistema::Sell(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                   long lBarra) {
  return Colocar(VENDER, tipo, lContratos, dPrecio, etiqueta, pData, lBarra);
}

int CSistema::ExitLong(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                       long lBarra) {
  return Colocar(SALIR_LARGO, tipo, lContratos, dPrecio, etiqueta, pData, lBarra);
}

int CSistema::ExitShort(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                        long lBarra) {
  return Colocar(SALIR_CORTO, tipo, lContratos, dPrecio, etiqueta, pData, lBarra);
}

int CSistema::Colocar(ACCION_ORDEN accion, TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta,
                      CFuenteDatos* pData, long lBarra) {
  // The type check relies on AtLimit being the lowest and AtClose the highest order type. For an
  // exit, a count of zero or less is stored as -1, the whole position; an entry needs at least one
  // contract.
  if (pData == nullptr || lBarra < 0 || tipo < AtLimit || tipo > AtClose) return 0;
  const bool entrada = accion == COMPRAR || accion == VENDER;
  if (entrada && lContratos < 1) return 0;
  tagORDEN_PENDIENTE orden(pData, tipo, static_cast<int>(lBarra), static_cast<int>(entrada || lContratos > 0 ? lContratos : -1),
                           etiqueta, dPrecio);
  orden.Estado = accion;
  // The side in which the order trades: leaving a short position is a purchase, so it counts as 1,
  // like COMPRAR.
  orden.Lado = (accion == COMPRAR || accion == SALIR_CORTO) ? 1 : 0;
  orden.Liquidacion = entrada ? 0 : 1;
  orden.Clave = ++m_dwClave;
  m_Ordenes.Add(orden);
  return 1;
}

BOOL CSistema::PrecioEjecucion(const tagORDEN_PENDIENTE& orden, int nBarra, double& dPrecio) {
  CFuenteDatos* f = orden.Fuente;
  if (f == nullptr || nBarra < 0 || nBarra >= f->GetTotalDatos(0)) return FALSE;
  const double apertura = f->GetDatos(nBarra, CAMPO_APERTURA, 0).d;
  const double maximo = f->GetDatos(nBarra, CAMPO_MAXIMO, 0).d;
  const double minimo = f->GetDatos(nBarra, CAMPO_MINIMO, 0).d;
  const double cierre = f->GetDatos(nBarra, CAMPO_CIERRE, 0).d;
  if (EsSinValor(apertura) || EsSinValor(maximo) || EsSinValor(minimo) || EsSinValor(cierre)) return FALSE;  // a gap
  const bool compra = orden.Lado != 0;
  const double p = orden.Precio;
  switch (orden.Tipo) {
    case AtClose:
      dPrecio = cierre;
      return TRUE;
    case AtMarket:
      dPrecio = apertura;
      return TRUE;
    case AtStop:
      if (p <= 0.0) {
        dPrecio = apertura;
        return TRUE;
      }
      if (compra ? maximo < p : minimo > p) return FALSE;
      // A bar that opens past the stop fills at its open, the worse price. Buying at 105: an open
      // of 107 gives 107, an open of 103 with a high of 106 gives 105.
      dPrecio = compra ? std::max(apertura, p) : std::min(apertura, p);
      return TRUE;
    case AtLimit:
      if (p <= 0.0) {
        dPrecio = apertura;
        return TRUE;
      }
      if (compra ? minimo > p : maximo < p) return FALSE;
      // For a limit the open can only improve the price. Buying at 100: an open of 98 gives 98, an
      // open of 102 with a low of 99 gives 100.
      dPrecio = compra ? std::min(apertura, p) : std::max(apertura, p);
      return TRUE;
    default:
      return FALSE;
  }
}

void CSistema::OnComprobarOrdenesPendientesCierres(int nBarra) {
  if (m_Ordenes.GetSize() == 0) return;  // most bars of a calculation: nothing pending
  CArray<tagORDEN_PENDIENTE> quedan;
  // The list is walked as it was (taken out: executing never reads it) and replaced by what stays.
  const CArray<tagORDEN_PENDIENTE> ordenes = std::move(m_Ordenes);
  m_Ordenes.RemoveAll();
  for (const tagORDEN_PENDIENTE& orden : ordenes) {
    double precio = 0.0;
    // A closing order fills at the close of the bar it was placed in, even if nBarra is later. One
    // whose bar has a gap stays pending.
    if (orden.Tipo == AtClose && orden.Barra <= nBarra && PrecioEjecucion(orden, orden.Barra, precio))
      Ejecutar(orden, orden.Barra, precio);
    else
      quedan.Add(orden);
  }
  m_Ordenes = std::move(quedan);
}

void CSistema::BorrarOrdenesPendientesViejas(int nBarra) {
  // Orders other than AtClose fill in the bar after their own, so those of nBarra - 1 are still
  // due. With nBarra 10, bar 9 stays and bar 8 goes. Searching first avoids rebuilding the list
  // when nothing is old.
  if (std::none_of(m_Ordenes.begin(), m_Ordenes.end(),
                   [nBarra](const tagORDEN_PENDIENTE& o) { return o.Barra < nBarra - 1; }))
    return;
  CArray<tagORDEN_PENDIENTE> quedan;
  for (const tagORDEN_PENDIENTE& orden : m_Ordenes)
    if (orden.Barra >= nBarra - 1) quedan.Add(orden);
  m_Ordenes = std::move(quedan);
}

void CSistema::BarrerBarraComprobandoOrdenes(int nBarra) { Barrer(nBarra, false); }

void CSistema::Barrer(int nBarra, bool bSoloAperturas) {
  if (m_Ordenes.GetSize() == 0) return;
  CArray<tagORDEN_PENDIENTE> quedan;
  const CArray<tagORDEN_PENDIENTE> ordenes = std::move(m_Ordenes);
  m_Ordenes.RemoveAll();
  for (const tagORDEN_PENDIENTE& orden : ordenes) {
    double precio = 0.0;
    // The price is sought in the bar after the order's, whatever nBarra is: an order of bar 9 is
    // tested against bar 10 even in a sweep of bar 12. With bSoloAperturas the exits stay pending.
    const int ejecucion = orden.Barra + 1;
    if (orden.Tipo != AtClose && orden.Barra < nBarra && (!bSoloAperturas || orden.Liquidacion == 0) &&
        PrecioEjecucion(orden, ejecucion, precio))
      Ejecutar(orden, ejecucion, precio);
    else
      quedan.Add(orden);
  }
  m_Ordenes = std::move(quedan);
}

// ---- trades ------------------------------------------------------------------------------------

void CSistema::Ejecutar(const tagORDEN_PENDIENTE& orden, int nBarra, double dPrecio) {
  const INT_PTR antes = m_Negocios.GetSize();
  const int cerradosAntes = m_nCerrados;
  {
    CSingleLock bloqueo(GetBloqueo(), TRUE);
    switch (orden.Estado) {
      case COMPRAR:
      case VENDER: {
        const int lado = orden.Estado == COMPRAR ? 1 : 0;
        // An entry first closes the whole opposite side and is tested for admission afterwards, so
        // EntradaAdmitida sees the position without it.
        Cerrar(orden, 1 - lado, -1, nBarra, dPrecio);
        const bool cerro = m_nCerrados > cerradosAntes;
        if ((!cerro || m_nModoLiquidacion == 0) && EntradaAdmitida(orden, lado, dPrecio)) {
          Abrir(orden, lado, nBarra, dPrecio);
          if (cerro) m_Negocios[m_Negocios.GetSize() - 1].EntradaCierra = 1;
        }
        break;
      }
      case SALIR_LARGO:
        Cerrar(orden, 1, orden.Cantidad, nBarra, dPrecio);
        break;
      case SALIR_CORTO:
        Cerrar(orden, 0, orden.Cantidad, nBarra, dPrecio);
        break;
      default:
        break;
    }
    // The trades closed by this order are the last ones of the closed block; each gets their
    // number.
    for (int i = cerradosAntes; i < m_nCerrados; ++i) m_Negocios[i].NumSalida = m_nCerrados - cerradosAntes;
  }
  // An order that changed nothing (an exit without a position) raises nothing. An exit tells the
  // contracts it closed.
  if (m_Negocios.GetSize() == antes && m_nCerrados == cerradosAntes) return;
  long contratos = orden.Cantidad;
  if (orden.Liquidacion != 0) {
    // An exit for the whole position carries -1, so the figure is summed from the trades: closing
    // 2 and 3 contracts reports 5.
    contratos = 0;
    for (int i = cerradosAntes; i < m_nCerrados; ++i) contratos += m_Negocios[i].Contratos;
  }
  AnotarEjecucion(orden, contratos, nBarra, dPrecio);
}

bool CSistema::EntradaAdmitida(const tagORDEN_PENDIENTE& orden, int nLado, double dPrecio) const {
  const int abiertos = GetTotalNegociosAbiertos();
  bool mismoLado = false, mismaEtiqueta = false;
  std::vector<const CString*> etiquetas;  // the distinct labels of the open trades
  for (INT_PTR i = m_nCerrados; i < m_Negocios.GetSize(); ++i) {
    const tagNEGOCIO& n = m_Negocios[i];
    if ((n.Lado == 1) == (nLado == 1)) mismoLado = true;
    if (n.EtiquetaEntrada == orden.Etiqueta) mismaEtiqueta = true;
    if (m_nMaxEtiquetas > 0 &&
        std::none_of(etiquetas.begin(), etiquetas.end(), [&](const CString* e) { return *e == n.EtiquetaEntrada; }))
      etiquetas.push_back(&n.EtiquetaEntrada);
  }
  // Methods 2 and 3 pass both of these tests. In the two tests of a maximum below, 0 means no
  // limit.
  if (m_nMetodoEntrada == 0 && mismoLado) return false;
  if (m_nMetodoEntrada == 1 && mismaEtiqueta) return false;
  if (m_nMaxAbiertos > 0 && abiertos >= m_nMaxAbiertos) return false;
  // A label already in use adds none to the distinct ones, so it passes this test even at the
  // maximum.
  if (m_nMaxEtiquetas > 0 && !mismaEtiqueta && static_cast<int>(etiquetas.size()) >= m_nMaxEtiquetas) return false;
  // Price 100, 2 contracts and a point value of 50 need 10000; a budget of exactly that is enough.
  if (m_nPresupuestoActivo != 0 && dPrecio * orden.Cantidad * m_dValorPunto > m_dPresupuesto) return false;
  return true;
}

void CSistema::Abrir(const tagORDEN_PENDIENTE& orden, int nLado, int nBarra, double dPrecio) {
  tagNEGOCIO n;
  n.FechaEntrada = orden.Fuente->GetDatos(nBarra, CAMPO_FECHA, 0).i;
  n.HoraEntrada = orden.Fuente->GetDatos(nBarra, CAMPO_HORA, 0).i;
  // Flat, the entry starts a position; otherwise it adds to the one held.
  if (GetTotalNegociosAbiertos() == 0) ++m_nPosiciones;
  const tagENTRADA_POSICION posicion{orden.Clave, n.FechaEntrada, n.HoraEntrada, m_nPosiciones};
  // Orders can fill in another sequence than they were placed, so the entry goes in at its key's
  // place, not at the end.
  const auto sitio = std::lower_bound(m_Posiciones.begin(), m_Posiciones.end(), orden.Clave,
                                      [](const tagENTRADA_POSICION& p, DWORD c) { return p.Clave < c; });
  if (sitio != m_Posiciones.end() && sitio->Clave == orden.Clave)
    *sitio = posicion;
  else
    m_Posiciones.insert(sitio, posicion);
  n.Contratos = orden.Cantidad;
  n.PrecioEntrada = dPrecio;
  n.Lado = nLado;
  n.BarraEntrada = nBarra;
  n.EtiquetaEntrada = orden.Etiqueta;
  n.ClaveEntrada = orden.Clave;
  n.Abierto = 1;
  n.Fuente = orden.Fuente;
  n.NumEntrada = 1;
  for (INT_PTR i = m_nCerrados; i < m_Negocios.GetSize(); ++i)
    if (m_Negocios[i].EtiquetaEntrada == orden.Etiqueta) ++n.NumEntrada;
  // Added at the end, so the open trades stand in the order they were entered and Cerrar takes the
  // oldest first.
  m_Negocios.Add(n);
}

void CSistema::Cerrar(const tagORDEN_PENDIENTE& orden, int nLado, long lContratos, int nBarra, double dPrecio) {
  long quedan = lContratos > 0 ? lContratos : -1;  // -1: the whole position
  const std::int32_t fecha = orden.Fuente->GetDatos(nBarra, CAMPO_FECHA, 0).i;
  const std::int32_t hora = orden.Fuente->GetDatos(nBarra, CAMPO_HORA, 0).i;
  INT_PTR i = m_nCerrados;
  while (i < m_Negocios.GetSize() && quedan != 0) {
    if ((m_Negocios[i].Lado == 1) != (nLado == 1)) {
      ++i;
      continue;
    }
    // A copy, because the original is removed or keeps the rest. Closing 4 contracts with entries
    // of 3 and 5 closes the 3 whole, then 1 of the 5, leaving 4 open.
    tagNEGOCIO cerrado = m_Negocios[i];
    if (quedan > 0 && quedan < cerrado.Contratos) {  // part of this entry: the rest stays open
      cerrado.Contratos = static_cast<std::int32_t>(quedan);
      m_Negocios[i].Contratos -= static_cast<std::int32_t>(quedan);
      ++i;
      quedan = 0;
    } else {
      if (quedan > 0) quedan -= cerrado.Contratos;
      m_Negocios.RemoveAt(i);
    }
    cerrado.FechaSalida = fecha;
    cerrado.HoraSalida = hora;
    cerrado.PrecioSalida = dPrecio;
    cerrado.BarraSalida = nBarra;
    cerrado.EtiquetaSalida = orden.Etiqueta;
    cerrado.ClaveSalida = orden.Clave;
    cerrado.Cerrado = 1;
    cerrado.Abierto = 0;
    double puntos = (dPrecio - cerrado.PrecioEntrada) * (cerrado.Lado == 1 ? 1.0 : -1.0);
    // The penalty is in points, or a percentage of the entry price. Long from 200 to 210 with a
    // penalty of 1 leaves 9 points, or 8 if it is a percentage. With 9 points, 2 contracts and a
    // point value of 5, the three results are 90, 4.5 and 9.
    puntos -= m_nPorcentual != 0 ? cerrado.PrecioEntrada * m_dPenalizacion / 100.0 : m_dPenalizacion;
    cerrado.Resultado[0] = puntos * cerrado.Contratos * m_dValorPunto;
    cerrado.Resultado[1] = cerrado.PrecioEntrada != 0.0 ? puntos * 100.0 / cerrado.PrecioEntrada : 0.0;
    cerrado.Resultado[2] = puntos;
    // Goes behind the trades closed before it, which keeps the closing order that
    // CalcularLineasGanancia walks.
    m_Negocios.InsertAt(m_nCerrados, cerrado);
    ++m_nCerrados;
    ++i;  // the open trades moved one place up
  }
}
