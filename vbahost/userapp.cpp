/*
 * Implements what user code calls on its application object: reading prices and indicator values,
 * asking for further indicators and symbols, moving the current bar, and calculating with dates
 * and times. A read names its data by an id, which Resolver turns into a source; data that user
 * code asked for stay in m_Solicitados until LiberarSolicitados. While a range runs, m_Rango keeps
 * the main input's pointers and arrays so that repeated reads skip the lookup, and it is dropped
 * whenever the manager's entries may change. Exceptions from the host are in general noted as
 * error information and answered with a neutral value.
 */
#include "vbahost/userapp.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "charts/admfuentes.h"
#include "chartbase/admgraficoabstract.h"
#include "com/errors.h"
#include "utilkit/timelong.h"
#include "vbahost/propietariovba.h"
#include "vbahost/symbolinfo.h"
#include "yrbcore/fuentedatos.h"

namespace vbahost {
namespace {
// Each CUserAppBase adds one for as long as it lives and one more while it has strong external
// connections. The count is atomic because the objects are made on different worker threads.
std::atomic<long> g_bloqueos{0};
}
// fetch_add gives the value before the change, so the 1 is added again here; a separate load could
// already see another thread's change.
long BloquearModulo() { return g_bloqueos.fetch_add(1) + 1; }
long DesbloquearModulo() { return g_bloqueos.fetch_sub(1) - 1; }
long GetBloqueosModulo() { return g_bloqueos.load(); }
}  // namespace vbahost

namespace {

// The id of manager entry 0: entry 7 is known to user code as 10008. AnotarSolicitado adds this
// number and Resolver subtracts it; positive ids below it mean series of the chart.
constexpr long kPrimerSolicitado = 10001;

// The description of the exception being handled.
std::string DescripcionActual() {
  // Rethrows to find the type, so this may only run inside a catch handler; with no exception in
  // flight, a bare throw ends the program.
  try {
    throw;
  } catch (const orv::com::Error& e) {
    return e.description.empty() ? std::string(e.what()) : e.description;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Excepción desconocida";
  }
}

// The bytes of a value, written as hex digits (no locale involved), into a request's key.
void AnadirBytes(std::string& clave, const void* p, std::size_t n) {
  // The bytes go in memory order, high digit first within each byte: a byte of 26 becomes "1a".
  // The key serves for comparison only and is not read back.
  static const char kHex[] = "0123456789abcdef";
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    clave += kHex[b[i] >> 4];
    clave += kHex[b[i] & 15];
  }
}

// Declared ahead because the two functions call each other: an array's element may itself be an
// array.
void AnadirValor(std::string& clave, const VARIANT& v);

// Brackets and commas keep the elements apart: an array of the number 1 and an empty value gives
// "[n000000000000f03f,e,]". A null array gives "[]".
void AnadirArray(std::string& clave, SAFEARRAY* sa) {
  clave += '[';
  if (sa != nullptr && SafeArrayGetDim(sa) == 1) {
    // These starting bounds leave the loop empty if the real ones cannot be read.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(sa, 1, &lo);
    SafeArrayGetUBound(sa, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      VARIANT e;
      VariantInit(&e);
      if (SafeArrayGetElement(sa, &i, &e) == S_OK) AnadirValor(clave, e);
      // SafeArrayGetElement hands out a copy, strings included, so each element has to be freed
      // before the next one.
      VariantClear(&e);
      clave += ',';
    }
  }
  clave += ']';
}

// One parameter value: numbers by their double's bytes, texts as they are, arrays element by
// element; a missing or empty value as such.
void AnadirValor(std::string& clave, const VARIANT& v) {
  const VARIANT* p = &v;
  // Basic may pass an argument as a reference to another VARIANT; that one level is undone here,
  // so both forms give the same key.
  if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal != nullptr) p = v.pvarVal;
  if ((p->vt & VT_ARRAY) != 0) {
    AnadirArray(clave, (p->vt & VT_BYREF) != 0 ? (p->pparray != nullptr ? *p->pparray : nullptr) : p->parray);
    return;
  }
  if (p->vt == VT_EMPTY || p->vt == VT_ERROR || p->vt == VT_NULL) {
    clave += 'e';
    return;
  }
  VARIANT t;
  VariantInit(&t);
  // The conversion to a number is tried first, so an Integer 14 and a Double 14 give the same key
  // and share one request. A text gets to the second branch only when it does not convert to a
  // number.
  if (VariantChangeType(&t, p, 0, VT_R8) == S_OK) {
    clave += 'n';
    AnadirBytes(clave, &t.dblVal, sizeof t.dblVal);
  } else if (VariantChangeType(&t, p, 0, VT_BSTR) == S_OK) {
    clave += 's';
    clave += orv::Utf8FromBstr(t.bstrVal);
    // Ends the text, so that its last characters cannot run into the digits of the next part of
    // the key.
    clave += '\x1f';
  } else {
    clave += '?';
  }
  VariantClear(&t);
}

// A date argument: a date or what converts to one; the null date when missing.
COleDateTime FechaDe(const VARIANT& v) {
  if (v.vt == VT_EMPTY || v.vt == VT_ERROR || v.vt == VT_NULL) return COleDateTime();
  VARIANT t;
  VariantInit(&t);
  COleDateTime r;
  // A value that does not convert leaves r as it was built, so it counts as a missing date.
  if (VariantChangeType(&t, &v, 0, VT_DATE) == S_OK) r = COleDateTime(t.date);
  VariantClear(&t);
  return r;
}

}  // namespace

CUserAppBase::CUserAppBase(const orv::com::ClassInfo& info, int nTipo) : DispatchObject(info), m_nTipo(nTipo) {
  vbahost::BloquearModulo();
}

CUserAppBase::~CUserAppBase() {
  // The requests go first, since releasing them needs the manager and the owner, which must still
  // be valid or null at this point. Connections still open are then closed one by one, and the
  // last of them gives back its module lock before the object's own lock goes.
  LiberarSolicitados();
  while (m_dwConexiones > 0) ReleaseConnection(1, 0, FALSE);
  vbahost::DesbloquearModulo();
}

void CUserAppBase::SetPropietario(CPropietarioVba* pPropietario) {
  m_pPropietario = pPropietario;
  // Another owner means another main input, so the pointers taken for the old one must not be used
  // again.
  m_Rango.tomado = false;
}

void CUserAppBase::EmpezarRango() {
  // Begins with an empty state, so nothing taken during an earlier range survives; the pointers
  // themselves are fetched later, by Tomar.
  m_Rango = Rango{};
  m_Rango.activo = true;
}

void CUserAppBase::TerminarRango() { m_Rango = Rango{}; }

const CUserAppBase::Rango* CUserAppBase::Tomar() {
  Rango& r = m_Rango;
  // Cleared first and set again only at the end: if a call in between throws, the half-filled
  // state is not mistaken for a complete one.
  r.tomado = false;
  r.propietaria = GetFuentePropietaria();
  r.principal = GetEntradaPrincipal();
  r.serie = dynamic_cast<const CFuenteMemoria*>(r.principal);
  r.total = 0;
  // A value of -1 means that no total was taken for the owner's line.
  r.totalLinea = -1;
  for (const double*& c : r.campos) c = nullptr;
  // Only a source held in memory offers arrays; for others the fields stay null and GetValor takes
  // the slower way. A main input that is not null was reached through the owner's source and its
  // provider 0, so both can be used below without a test.
  if (r.serie != nullptr) {
    r.cambios = r.serie->GetCambios();
    r.total = r.principal->GetTotalDatos(0);
    for (int campo = 0; campo < 8; ++campo) r.campos[campo] = r.principal->GetSerieContigua(campo, 0);
    // The line of the main input the owner reads: a line of representation data is asked each time.
    const int linea = r.propietaria->GetProveedor(0).Linea;
    if (linea >= 0 && linea < 1000) r.totalLinea = r.principal->GetTotalDatos(linea);
  }
  r.tomado = true;
  return &r;
}

CAdmFuentes* CUserAppBase::GetFuenteManager() const {
  CAdmGraficoAbstract* grafico = GetAdministrador();
  return grafico != nullptr ? dynamic_cast<CAdmFuentes*>(grafico->GetAdmFuentes()) : nullptr;
}

CFuenteDatos* CUserAppBase::GetFuentePropietaria() const {
  CPropietarioVba* propietario = GetPropietario();
  return propietario != nullptr ? propietario->GetFuentePropietaria() : nullptr;
}

CFuenteDatos* CUserAppBase::GetEntradaPrincipal() const {
  CFuenteDatos* p = GetFuentePropietaria();
  // The number of providers is checked before provider 0 is touched; a null result means there is
  // no owner, no source or no provider.
  return p != nullptr && p->GetNumeroProveedores() > 0 ? p->GetProveedor(0).Fuente : nullptr;
}

void CUserAppBase::NotarError(const char* miembro) const {
  orv::com::ErrorInfo info;
  // Call this only from a catch handler, as DescripcionActual rethrows the current exception. The
  // text reads like "GetValor: " followed by the reason, and the method that failed still returns
  // normally with its own neutral value.
  info.description = std::string(miembro) + ": " + DescripcionActual();
  info.source = Info().Source();
  info.iid = Info().Interface().iid;
  orv::com::SetErrorInfo(std::move(info));
}

bool CUserAppBase::Guarda(CFuenteDatos* pFuente, long n) {
  // At bar 20 a read that needs 20 bars passes and one that needs 21 fails. The subtraction is
  // done in 64 bits so that a huge n from user code cannot overflow.
  return pFuente != nullptr && static_cast<long long>(pFuente->GetCurrentBar()) - n >= 0;
}

// ---- resolution ---------------------------------------------------------------------------------

CFuenteDatos* CUserAppBase::Resolver(long lId) {
  // Id 0 is the main input, 1 is series 0 of the chart, and 10001 is entry 0 of the manager.
  // Negative ids, and a chart or manager that is not there, give null, which callers have to test.
  if (lId == 0) return GetEntradaPrincipal();
  if (lId < 0) return nullptr;
  if (lId >= kPrimerSolicitado) {
    CAdmFuentes* adm = GetFuenteManager();
    return adm != nullptr ? adm->GetFuente(static_cast<int>(lId - kPrimerSolicitado)) : nullptr;
  }
  CAdmGraficoAbstract* grafico = GetAdministrador();
  if (grafico == nullptr) return nullptr;
  CFuenteDatos* s = grafico->GetSerie(static_cast<int>(lId - 1));
  // SetCurrentBar moves the requested data but not the chart's other series, so such a series is
  // brought to the current bar at the moment it is resolved.
  if (s != nullptr && s->GetEV() != nullptr) Alinear(s);
  return s;
}

void CUserAppBase::Alinear(CFuenteDatos* pFuente) {
  CFuenteDatos* principal = GetEntradaPrincipal();
  // The main input is the reference for the others and must not be moved by its own date.
  if (principal == nullptr || pFuente == principal) return;
  const int linea = GetFuentePropietaria() != nullptr ? GetFuentePropietaria()->GetProveedor(0).Linea : 0;
  // Bar numbers of two sources need not match, so the position is carried over by date (field 5)
  // and time (field 6) of the main input at m_lCurrentBar, which must therefore be up to date
  // before this is called.
  const st_variable fecha = principal->GetDatos(static_cast<int>(m_lCurrentBar), 5, linea);
  const st_variable hora = principal->GetDatos(static_cast<int>(m_lCurrentBar), 6, linea);
  pFuente->SetCurrentBar(static_cast<long>(fecha.i), static_cast<long>(hora.i));
}

double CUserAppBase::GetValor(long lId, long lBarsAgo, int nCampo, int nLinea) {
  // A price of a bar up to the current one of the main input's arrays while a range runs.
  if (lId == 0 && nLinea == 1 && lBarsAgo >= 0 && nCampo >= 0 && nCampo < 8 && m_Rango.activo) {
    if (const Rango* r = Tomado(); r != nullptr && r->campos[nCampo] != nullptr) {
      const long long barra = static_cast<long long>(r->principal->GetCurrentBar()) - lBarsAgo;
      if (barra >= 0 && barra < r->total) return r->campos[nCampo][barra];
    }
  }
  // Whatever the arrays cannot answer comes here, bars outside their range included; LeerValor
  // checks everything again and decides on kNullValue.
  return LeerValor(lId, lBarsAgo, nCampo, nLinea);
}

double CUserAppBase::LeerValor(long lId, long lBarsAgo, int nCampo, int nLinea) {
  try {
    CFuenteDatos* s = Resolver(lId);
    if (s == nullptr || nLinea < 1) return kNullValue;
    const long long barra = static_cast<long long>(s->GetCurrentBar()) - lBarsAgo;
    // With 100 values and the current bar at 99, an lBarsAgo of -1 asks for index 100 and gives
    // kNullValue; at bar 98 the same call reads index 99.
    if (barra < 0 || barra >= s->GetTotalDatos(nLinea - 1)) return kNullValue;
    // A price of a bar up to the current one straight from the source (the bar is checked above);
    // a bar after it and the date and time fields as Price reads them.
    if (lBarsAgo < 0 || nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA) return s->Price(lBarsAgo, nCampo, nLinea - 1);
    return s->GetDatos(static_cast<int>(barra), nCampo, nLinea - 1).GetDouble();
  } catch (...) {
    NotarError("GetValor");
    return kNullValue;
  }
}

double CUserAppBase::GetIndicatorValue(long lId, long lBarsAgo, long lLinea) {
  // An indicator's value is field 0 of its line, the same field that holds the close of a price
  // source, so both share one way of reading.
  return GetValor(lId, lBarsAgo, 0, static_cast<int>(lLinea));
}

// ---- requested data -----------------------------------------------------------------------------

int CUserAppBase::BuscarSolicitado(int nDataName, long lPadre, const CString& clave) {
  CAdmFuentes* adm = GetFuenteManager();
  for (auto it = m_Solicitados.begin(); it != m_Solicitados.end(); ++it) {
    // All three must match: what was asked for, the parent's source id and the key made from the
    // arguments.
    if (it->nDataName != nDataName || it->lPadre != lPadre || it->clave != clave) continue;
    if (adm != nullptr && adm->GetFuente(it->nEntrada) != nullptr) return it->nId;
    // The entry went away meanwhile: forget it and ask again.
    if (CAdmGraficoAbstract* grafico = GetAdministrador(); grafico != nullptr && GetFuentePropietaria() != nullptr)
      grafico->OlvidarEntradaUsuario(GetFuentePropietaria()->GetIDFuente(), it->nEntrada);
    m_Solicitados.erase(it);
    // Zero means "not found" and cannot be mistaken for an id, because those of requested data
    // begin at 10001. Returning at once also matters since erase has made the loop's iterator
    // invalid.
    return 0;
  }
  return 0;
}

int CUserAppBase::AnotarSolicitado(int nDataName, int nEntrada, long lPadre, const CString& clave) {
  tagDATO_SOLICITADO d;
  d.nDataName = nDataName;
  d.nEntrada = nEntrada;
  d.nId = nEntrada + static_cast<int>(kPrimerSolicitado);
  d.lPadre = lPadre;
  d.clave = clave;
  // Recorded twice: here, so that the object can find and release the entry, and in the chart
  // under the owner's source id. Both notes must be removed together, as BuscarSolicitado and
  // LiberarSolicitados do.
  m_Solicitados.push_back(d);
  if (CAdmGraficoAbstract* grafico = GetAdministrador(); grafico != nullptr && GetFuentePropietaria() != nullptr)
    grafico->AnotarEntradaUsuario(GetFuentePropietaria()->GetIDFuente(), nEntrada);
  return d.nId;
}

long CUserAppBase::GetIndicatorIdentifier(long lDataName, long lPadre, const VARIANT& opciones) {
  try {
    m_Rango.tomado = false;  // the manager's entries may change
    CFuenteDatos* padre = Resolver(lPadre);
    CAdmFuentes* adm = GetFuenteManager();
    if (padre == nullptr || adm == nullptr) return -1;
    std::string texto;
    AnadirValor(texto, opciones);
    const CString clave(texto.c_str());
    // The parent is compared by its source id and not by lPadre, so two ids that lead to the same
    // source share one calculation.
    const long idPadre = padre->GetIDFuente();
    // User code may repeat the same request on every bar; it gets the id it already has instead of
    // a further calculation.
    if (const int held = BuscarSolicitado(static_cast<int>(lDataName), idPadre, clave)) return held;
    SAFEARRAY* sa = nullptr;
    const VARIANT* p = opciones.vt == (VT_BYREF | VT_VARIANT) && opciones.pvarVal != nullptr ? opciones.pvarVal : &opciones;
    // The array is only borrowed from the caller's argument, whether held by value or by
    // reference, and is not destroyed here. Arguments that are no array leave it null.
    if ((p->vt & VT_ARRAY) != 0) sa = (p->vt & VT_BYREF) != 0 ? (p->pparray != nullptr ? *p->pparray : nullptr) : p->parray;
    const CFuenteDatos* propietaria = GetFuentePropietaria();
    const int entrada = adm->CrearCalculoUsuario(static_cast<int>(lDataName), idPadre,
                                                 propietaria != nullptr ? propietaria->GetIDFuente() : -1, sa);
    if (entrada < 0) return -1;
    if (CFuenteDatos* nueva = adm->GetFuente(entrada)) nueva->SetEspacioVirtual(padre->GetEV());
    return AnotarSolicitado(static_cast<int>(lDataName), entrada, idPadre, clave);
  } catch (...) {
    NotarError("GetIndicatorIdentifier");
    return -1;
  }
}

long CUserAppBase::GetSymbolIdentifier(const VARIANT& simbolo, long lCompresion, long lUnidad, const VARIANT& desde,
                                       const VARIANT& hasta) {
  try {
    m_Rango.tomado = false;  // the manager's entries may change
    CAdmFuentes* adm = GetFuenteManager();
    if (adm == nullptr) return -1;
    const COleDateTime fDesde = FechaDe(desde), fHasta = FechaDe(hasta);
    std::string texto;
    // The key covers all five arguments, so a change in any of them makes a new entry. The numbers
    // have a fixed width: a compression of 5 adds "05000000".
    AnadirValor(texto, simbolo);
    AnadirBytes(texto, &lCompresion, sizeof lCompresion);
    AnadirBytes(texto, &lUnidad, sizeof lUnidad);
    const DATE d1 = fDesde, d2 = fHasta;
    AnadirBytes(texto, &d1, sizeof d1);
    AnadirBytes(texto, &d2, sizeof d2);
    const CString clave(texto.c_str());
    // Symbols have no parent and no data name, so both are searched and noted as 0.
    if (const int held = BuscarSolicitado(0, 0, clave)) return held;
    const VARIANT* p = simbolo.vt == (VT_BYREF | VT_VARIANT) && simbolo.pvarVal != nullptr ? simbolo.pvarVal : &simbolo;
    const CFuenteDatos* propietaria = GetFuentePropietaria();
    const int entrada =
        adm->CrearSimboloUsuario(*p, static_cast<int>(lCompresion), static_cast<int>(lUnidad), fDesde, fHasta,
                                 propietaria != nullptr ? propietaria->GetIDFuente() : -1, -1, 1);
    if (entrada < 0) return -1;
    return AnotarSolicitado(0, entrada, 0, clave);
  } catch (...) {
    NotarError("GetSymbolIdentifier");
    return -1;
  }
}

void CUserAppBase::RecalcularSolicitados(long lPrimera, long lUltima) {
  try {
    m_Rango.tomado = false;  // the manager's entries may change
    // Goes in the order in which the data were asked for, so a calculation built on another
    // requested one normally finds its parent already up to date.
    for (const tagDATO_SOLICITADO& d : m_Solicitados) {
      CFuenteDatos* s = Resolver(d.nId);
      if (s == nullptr) continue;
      long primera = lPrimera;
      // For such a source the start of the range is replaced by the last bar of its provider: with
      // 200 values there, calculation starts at 199 whatever lPrimera says.
      if (s->GetRT() != 0 && s->GetNumeroProveedores() > 0 && s->GetProveedor(0).Fuente != nullptr) {
        const tagPROVEEDOR& p = s->GetProveedor(0);
        primera = p.Fuente->GetTotalDatos(p.Linea) - 1;
      }
      s->PreCalcular(primera, lUltima, YRB_MODO_NORMAL);
    }
  } catch (...) {
    NotarError("RecalcularSolicitados");
  }
}

void CUserAppBase::LiberarSolicitados() {
  try {
    m_Rango.tomado = false;  // the manager's entries may change
    CAdmFuentes* adm = GetFuenteManager();
    CAdmGraficoAbstract* grafico = GetAdministrador();
    const CFuenteDatos* propietaria = GetFuentePropietaria();
    while (!m_Solicitados.empty()) {
      const int entrada = m_Solicitados.front().nEntrada;
      // Taken off the list before the release, so that an exception from the manager cannot make a
      // later call release the same entry twice; the entries behind it stay listed for that call.
      m_Solicitados.erase(m_Solicitados.begin());
      if (adm != nullptr) adm->LiberarEntrada(entrada);
      if (grafico != nullptr && propietaria != nullptr) grafico->OlvidarEntradaUsuario(propietaria->GetIDFuente(), entrada);
    }
  } catch (...) {
    NotarError("LiberarSolicitados");
  }
}

// ---- current and start bar ----------------------------------------------------------------------

long CUserAppBase::GetCurrentBar() {
  try {
    const Rango* r = Tomado();
    CFuenteDatos* principal = r != nullptr ? r->principal : GetEntradaPrincipal();
    // The main input's own position wins; m_lCurrentBar answers only when there is no main input.
    return principal != nullptr ? principal->GetCurrentBar() : m_lCurrentBar;
  } catch (...) {
    NotarError("CurrentBar");
    return -1;
  }
}

void CUserAppBase::SetCurrentBar(long lBarra) {
  try {
    // Called before anything moves: if it throws, the bar stays where it was and the error is
    // noted.
    AntesDeCambiarBarra();
    const Rango* r = m_nTipo <= 2 ? Tomado() : nullptr;
    // Kinds 1 and 2 move the main input and then the owner's own source; kinds above 2 move no
    // source at all and only record the number.
    CFuenteDatos* principal = m_nTipo > 2 ? nullptr : r != nullptr ? r->principal : GetEntradaPrincipal();
    CFuenteDatos* segunda = m_nTipo != 1 && m_nTipo != 2 ? nullptr
                            : r != nullptr                ? r->propietaria
                                                          : GetFuentePropietaria();
    // Must be set before the loop below, since Alinear looks up the date and time at
    // m_lCurrentBar.
    m_lCurrentBar = lBarra;
    if (principal != nullptr) {
      principal->SetCurrentBar(lBarra);
      // The comparison avoids moving one source twice when the owner's source is its own main
      // input.
      if (segunda != nullptr && segunda != principal) segunda->SetCurrentBar(lBarra);
      for (const tagDATO_SOLICITADO& d : m_Solicitados) {
        if (CFuenteDatos* s = Resolver(d.nId)) Alinear(s);
      }
    }
    DespuesDeCambiarBarra();
  } catch (...) {
    NotarError("CurrentBar");
  }
}

long CUserAppBase::MaxOffset() {
  long maximo = 0;
  try {
    for (const tagDATO_SOLICITADO& d : m_Solicitados) {
      // Requests that no longer resolve are passed over. If an exception ends the search, the
      // largest offset found so far is still returned.
      if (CFuenteDatos* s = Resolver(d.nId)) maximo = std::max(maximo, s->GetOffset());
    }
    if (CFuenteDatos* principal = GetEntradaPrincipal()) maximo = std::max(maximo, principal->GetOffset());
  } catch (...) {
    NotarError("StartBar");
  }
  return maximo;
}

// Reading does not give back what was set: with offsets of 20 and 14 among the data and
// SetStartBar(5), the result is 25. It also grows when user code asks for data with a larger
// offset.
long CUserAppBase::GetStartBar() { return MaxOffset() + m_lStartOffset; }

void CUserAppBase::SetStartBar(long lBarra) { m_lStartOffset = lBarra; }

// ---- dates and times ----------------------------------------------------------------------------

bool CUserAppBase::LeerFechaHora(CFuenteDatos* pFuente, long lBarsAgo, long& lFecha, long& lHora) {
  if (pFuente == nullptr) return false;
  const long long barra = static_cast<long long>(pFuente->GetCurrentBar()) - lBarsAgo;
  // The outputs are written only when the bar exists, so callers must look at the result before
  // using them.
  if (barra < 0 || barra >= pFuente->GetTotalDatos(0)) return false;
  lFecha = pFuente->GetDatos(static_cast<int>(barra), 5, 0).i;
  lHora = pFuente->GetDatos(static_cast<int>(barra), 6, 0).i;
  return true;
}

long CUserAppBase::Time(long lBarsAgo, long lId) {
  try {
    long fecha = 0, hora = 0;
    if (!LeerFechaHora(Resolver(lId), lBarsAgo, fecha, hora)) return kNullValueLong;
    return CTimeLong::GetZuluTimeFormat(hora + 1);
  } catch (...) {
    NotarError("Time");
    return kNullValueLong;
  }
}

long CUserAppBase::Date(long lBarsAgo, long lId) {
  try {
    long fecha = 0, hora = 0;
    if (!LeerFechaHora(Resolver(lId), lBarsAgo, fecha, hora)) return kNullValueLong;
    return CTimeLong::GetZuluDateFormat(fecha);
  } catch (...) {
    NotarError("Date");
    return kNullValueLong;
  }
}

long CUserAppBase::CalcDate(long lFecha, long lDias) {
  try {
    // Dates come as one number in the order year, month, day: 20240315 is split into 2024, 3 and
    // 15.
    return CTimeLong::CalcDate(static_cast<int>(lFecha / 10000), static_cast<int>((lFecha / 100) % 100),
                               static_cast<int>(lFecha % 100), lDias);
  } catch (...) {
    NotarError("CalcDate");
    return -1;
  }
}

long CUserAppBase::CalcTime(long lHora, long lMinutos) {
  try {
    // Times come as hours and minutes in one number: 1435 is split into 14 and 35, and 930 into 9
    // and 30.
    return CTimeLong::CalcTime(static_cast<int>(lHora / 100), static_cast<int>(lHora % 100), lMinutos);
  } catch (...) {
    NotarError("CalcTime");
    return -1;
  }
}

long CUserAppBase::TimeToMinutes(long lHora) {
  try {
    return CTimeLong::TimeToMinutes(static_cast<int>(lHora / 100), static_cast<int>(lHora % 100));
  } catch (...) {
    NotarError("TimeToMinutes");
    return -1;
  }
}

long CUserAppBase::MinutesToTime(long lMinutos) {
  try {
    return CTimeLong::MinutesToTime(lMinutos);
  } catch (...) {
    NotarError("MinutesToTime");
    return -1;
  }
}

long CUserAppBase::DateSubstract(long lIzquierda, long lDerecha) {
  try {
    // Both dates are split in the same way as in CalcDate.
    return CTimeLong::DateSubtract(static_cast<int>(lIzquierda / 10000), static_cast<int>((lIzquierda / 100) % 100),
                                   static_cast<int>(lIzquierda % 100), static_cast<int>(lDerecha / 10000),
                                   static_cast<int>((lDerecha / 100) % 100), static_cast<int>(lDerecha % 100));
  } catch (...) {
    NotarError("DateSubstract");
    return -1;
  }
}

// ---- the guarded reads ----------------------------------------------------------------------------

// The body of a guarded read: resolve, guard by n, call; NullValue when it does not resolve, the
// guard fails or the call throws.
#define ORV_LECTURA_GUARDADA(miembro, n, llamada)          \
  try {                                                    \
    CFuenteDatos* s = Resolver(lId);                       \
    if (!Guarda(s, (n))) return kNullValue;                \
    return static_cast<double>(s->llamada);                \
  } catch (...) {                                          \
    NotarError(miembro);                                   \
    return kNullValue;                                     \
  }

double CUserAppBase::GetHighest(long lId, long lPrecio, long lLongitud) {
  // The macro supplies the whole body and takes lId from the method around it, so the parameter
  // must keep that name. A length of 20 gives kNullValue until the current bar reaches 20. The
  // final 0 is the source's first line; the guarded reads offer user code no choice of line.
  ORV_LECTURA_GUARDADA("GetHighest", lLongitud, GetHighest(lPrecio, lLongitud, 0))
}
double CUserAppBase::GetLowest(long lId, long lPrecio, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetLowest", lLongitud, GetLowest(lPrecio, lLongitud, 0))
}
double CUserAppBase::GetVolatility(long lId, long lPrecio, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetVolatility", lLongitud, GetVolatility(lPrecio, lLongitud, 0))
}
double CUserAppBase::GetTrueHigh(long lId, long lBarsAgo) {
  ORV_LECTURA_GUARDADA("GetTrueHigh", lBarsAgo, GetTrueHigh(lBarsAgo, 0))
}
double CUserAppBase::GetTrueLow(long lId, long lBarsAgo) {
  ORV_LECTURA_GUARDADA("GetTrueLow", lBarsAgo, GetTrueLow(lBarsAgo, 0))
}
double CUserAppBase::GetTrueRange(long lId, long lBarsAgo) {
  ORV_LECTURA_GUARDADA("GetTrueRange", lBarsAgo, GetTrueRange(lBarsAgo, 0))
}
double CUserAppBase::GetTrueRangeCustom(long lId, long lBarsAgo, double dHigh, double dLow) {
  ORV_LECTURA_GUARDADA("GetTrueRangeCustom", lBarsAgo, GetTrueRangeCustom(lBarsAgo, dHigh, dLow, 0))
}
double CUserAppBase::GetPivotDown(long lId, long lOcurrencia, long lPrecio, long lIzquierda, long lDerecha,
                                  long lLongitud) {
  // Guarded by the larger of the two spans that look back: with 5 bars to the left and a length of
  // 30, the answer is kNullValue before bar 30.
  ORV_LECTURA_GUARDADA("GetPivotDown", std::max(lIzquierda, lLongitud),
                       PivotLowVS(lOcurrencia, lPrecio, lIzquierda, lDerecha, lLongitud, 0))
}
double CUserAppBase::GetPivotUp(long lId, long lOcurrencia, long lPrecio, long lIzquierda, long lDerecha,
                                long lLongitud) {
  ORV_LECTURA_GUARDADA("GetPivotUp", std::max(lIzquierda, lLongitud),
                       PivotHighVS(lOcurrencia, lPrecio, lIzquierda, lDerecha, lLongitud, 0))
}
double CUserAppBase::GetSwingHigh(long lId, long lOcurrencia, long lPrecio, long lFuerza, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetSwingHigh", std::max(lFuerza, lLongitud),
                       SwingHigh(lOcurrencia, lPrecio, lFuerza, lLongitud, 0))
}
double CUserAppBase::GetSwingLow(long lId, long lOcurrencia, long lPrecio, long lFuerza, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetSwingLow", std::max(lFuerza, lLongitud), SwingLow(lOcurrencia, lPrecio, lFuerza, lLongitud, 0))
}
double CUserAppBase::GetHighestBar(long lId, long lPrecio, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetHighestBar", lLongitud, GetHighestBar(lPrecio, lLongitud, 0))
}
double CUserAppBase::GetLowestBar(long lId, long lPrecio, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetLowestBar", lLongitud, GetLowestBar(lPrecio, lLongitud, 0))
}
double CUserAppBase::GetSwingLowBar(long lId, long lOcurrencia, long lPrecio, long lFuerza, long lLongitud) {
  // The guard is the same as in GetSwingLow, so the two become available at the same bar for the
  // same arguments.
  ORV_LECTURA_GUARDADA("GetSwingLowBar", std::max(lFuerza, lLongitud),
                       GetSwingLowBar(lOcurrencia, lPrecio, lFuerza, lLongitud, 0))
}
double CUserAppBase::GetSwingHighBar(long lId, long lOcurrencia, long lPrecio, long lFuerza, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetSwingHighBar", std::max(lFuerza, lLongitud),
                       GetSwingHighBar(lOcurrencia, lPrecio, lFuerza, lLongitud, 0))
}
double CUserAppBase::GetNthHighest(long lId, long lN, long lPrecio, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetNthHighest", lLongitud, GetNthHighest(lN, lPrecio, lLongitud, 0))
}
double CUserAppBase::GetNthLowest(long lId, long lN, long lPrecio, long lLongitud) {
  ORV_LECTURA_GUARDADA("GetNthLowest", lLongitud, GetNthLowest(lN, lPrecio, lLongitud, 0))
}

#undef ORV_LECTURA_GUARDADA

double CUserAppBase::GetPrice(long lPrecio, long lBarsAgo, long lId) {
  switch (lPrecio) {
    case 0: return Close(lBarsAgo, lId);
    case 1: return High(lBarsAgo, lId);
    case 2: return Low(lBarsAgo, lId);
    case 3: return Open(lBarsAgo, lId);
    case 4: return Volume(lBarsAgo, lId);
    case 7: return OpInt(lBarsAgo, lId);
    // Fields 5 and 6 hold date and time and are not prices, so they end here with the unknown
    // codes; the answer is 0.0 and not kNullValue.
    default: return 0.0;
  }
}

// ---- symbol information -----------------------------------------------------------------------------

HRESULT CUserAppBase::GetSymbolInfo(long lInfo, long lId, long lDia, VARIANT* pResultado) {
  try {
    CFuenteDatos* s = Resolver(lId);
    if (s == nullptr) {
      // Clearing frees what the caller's VARIANT held, so it must arrive initialised. An id that
      // does not resolve is answered with the text "Error" and S_OK, so user code goes on running.
      VariantClear(pResultado);
      pResultado->vt = VT_BSTR;
      pResultado->bstrVal = orv::BstrFromUtf8("Error");
      return S_OK;
    }
    return GetSymbolInfoDe(s, static_cast<int>(lInfo), static_cast<int>(lDia), pResultado);
  } catch (...) {
    NotarError("GetSymbolInfo");
    // After an exception the result is left empty and the call still succeeds; the reason is only
    // in the error information.
    VariantClear(pResultado);
    return S_OK;
  }
}

orv::com::ComPtr<IDispatch> CUserAppBase::GetSymbolInfoEx(long lId, long lDia) {
  CFuenteDatos* s = nullptr;
  try {
    s = Resolver(lId);
  } catch (...) {
    NotarError("GetSymbolInfoEx");
    return nullptr;
  }
  // Thrown between the two try blocks on purpose: inside either of them, catch (...) would turn it
  // into a null result, whereas here it reaches the caller as an error.
  if (s == nullptr) throw orv::com::Error(E_FAIL, "El identificador no corresponde a ningún dato.");
  try {
    return orv::com::Make<CoSymbolInfo>(s, static_cast<int>(lDia));
  } catch (...) {
    NotarError("GetSymbolInfoEx");
    return nullptr;
  }
}

// ---- ISupportErrorInfo and IExternalConnection --------------------------------------------------------

HRESULT CUserAppBase::InterfaceSupportsErrorInfo(REFIID riid) const {
  // Matches the interface id that NotarError puts into the error information, so a client that
  // asks first will accept it.
  return IsEqualGUID(riid, Info().Interface().iid) ? S_OK : S_FALSE;
}

DWORD CUserAppBase::AddConnection(DWORD dwTipo, DWORD) {
  if (dwTipo != 1) return 1;
  // Only strong connections (type 1) count, and only the first one locks the module: two
  // connections still hold a single lock.
  if (m_dwConexiones++ == 0) vbahost::BloquearModulo();
  return m_dwConexiones;
}

DWORD CUserAppBase::ReleaseConnection(DWORD dwTipo, DWORD, BOOL) {
  if (dwTipo != 1) return 0;
  // The count is unsigned, so a release too many would wrap round to a huge number and give back a
  // lock that was not taken.
  if (m_dwConexiones == 0) return 0;
  if (--m_dwConexiones == 0) vbahost::DesbloquearModulo();
  return m_dwConexiones;
}
