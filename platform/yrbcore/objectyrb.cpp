/*
 * Passes requests up a tree of linked objects and notifications down it, with registration counts
 * per code that steer the ticks. A registration is first counted under the shared lock by Contar,
 * which also works out what the destination still has to hear; the call upward follows once the
 * lock is free. Linking, unlinking and destroying take the same two steps: CambiarDestino fills
 * the lists under the lock, Trasladar delivers them after it. A per-thread depth counter bounds
 * the climb and tells an object's own registrations from those passed from below.
 */
#include "yrbcore/objectyrb.h"
#include "yrbcore/peticionnueva.h"

#include <algorithm>
#include <mutex>

IMPLEMENT_DYNAMIC(CObjectYrb, CObject)

namespace {

// One lock for the whole link structure: links change rarely and touch two objects at once.
std::recursive_mutex& LinkLock() {
  // A static inside the function is built on first use, so an object constructed during static
  // initialization of another source already finds a working lock.
  static std::recursive_mutex lock;
  return lock;
}

// A request passed up a chain that loops through parent objects stops here.
constexpr int kMaxSubida = 64;
// Depth of the upward pass under way on this thread; 0 means no object is passing a request on.
// Being per thread, simultaneous requests do not add to each other's depth.
thread_local int t_subida = 0;

// Counts one step up for as long as it lives. The 64th nested step is still ok, the 65th is not;
// the destructor takes the step back in both cases because the constructor counted it in both.
struct Subida {
  bool ok;
  Subida() : ok(++t_subida <= kMaxSubida) {}
  ~Subida() { --t_subida; }
};

// Passes a request to the destination, or answers `otherwise`.
template <class R, class Fn>
R Subir(CObjectYrb* destino, R otherwise, Fn&& fn) {
  // Type R comes from the fallback answer, so the fallback must have the full type of the
  // operation's result. The guard lives until fn returns, which makes whatever runs inside the
  // destination see a depth of at least 1.
  if (destino == nullptr) return otherwise;
  Subida guard;
  if (!guard.ok) return otherwise;
  return fn(destino);
}

// A registration is noted on the object it was made on, not on the objects it passes through.
bool EsPeticionPropia() { return t_subida == 0; }

}  // namespace

// While one of these lives, the depth restarts at 0: registrations made on this thread count as
// the called object's own, and the climb has its full 64 steps again.
CPeticionNueva::CPeticionNueva() : m_nSubidaGuardada(t_subida) { t_subida = 0; }
// Puts the outer depth back so that the guards still open further out count down correctly:
// entered at depth 3, the inner calls rise from 0 and return to 0, and the outer pass goes on at
// 3.
CPeticionNueva::~CPeticionNueva() { t_subida = m_nSubidaGuardada; }

CObjectYrb::CObjectYrb() = default;

// Unlinks in both directions under the lock, then withdraws from the old destination what this
// object had passed up. The withdrawal runs on the object above, with this one already out of its
// list.
CObjectYrb::~CObjectYrb() {
  CObjectYrb* arriba = nullptr;
  CArrayExSin<st_registrar_simbolo> retirar, nada;
  {
    std::lock_guard<std::recursive_mutex> lock(LinkLock());
    // Read before the link is cleared: afterwards the answer would be the parent object, and the
    // withdrawal would go to an object that did not receive the registrations.
    arriba = GetDestinoBloqueado();
    if (m_pEnlazadoA != nullptr) {
      auto& hermanos = m_pEnlazadoA->m_enlaces;
      hermanos.erase(std::remove(hermanos.begin(), hermanos.end(), this), hermanos.end());
      m_pEnlazadoA = nullptr;
    }
    // What this object passed up leaves with it.
    CambiarDestino(false, retirar, nada);
    // What the objects below passed to this one went up in its count, and goes with it.
    for (CObjectYrb* hijo : m_enlaces) {
      hijo->m_pEnlazadoA = nullptr;
      // The child keeps its held counts but forgets what it had passed up. Left in place, those
      // counts would be withdrawn later from a destination that never received them.
      hijo->m_subidos.clear();
    }
    m_enlaces.clear();
  }
  Trasladar(arriba, retirar, nullptr, nada);
}

// ---- links ------------------------------------------------------------------------------------

BOOL CObjectYrb::AddLink(CObjectYrb* pObject, int) {
  // Moves pObject with its whole branch. Its old destination is noted before the link changes,
  // since the withdrawals must go there while the registrations go to this object.
  if (pObject == nullptr || pObject == this) return FALSE;
  CObjectYrb* antes = nullptr;
  CArrayExSin<st_registrar_simbolo> retirar, enviar;
  {
    std::lock_guard<std::recursive_mutex> lock(LinkLock());
    for (const CObjectYrb* p = m_pEnlazadoA; p != nullptr; p = p->m_pEnlazadoA)
      if (p == pObject) return FALSE;  // pObject lies above: a loop
    // Already in place: linking again keeps the position in link order and the counts, where going
    // on would list the child a second time.
    if (pObject->m_pEnlazadoA == this) return TRUE;
    antes = pObject->GetDestinoBloqueado();
    if (pObject->m_pEnlazadoA != nullptr) {
      auto& otros = pObject->m_pEnlazadoA->m_enlaces;
      otros.erase(std::remove(otros.begin(), otros.end(), pObject), otros.end());
    }
    m_enlaces.push_back(pObject);
    pObject->m_pEnlazadoA = this;
    // When this object was already the destination as pObject's parent object, the counts stand as
    // they are; both lists stay empty and Trasladar does nothing.
    if (antes != this) pObject->CambiarDestino(true, retirar, enviar);
  }
  Trasladar(antes, retirar, this, enviar);
  return TRUE;
}

BOOL CObjectYrb::DelLink(CObjectYrb* pObject, int) {
  if (pObject == nullptr) return FALSE;
  CObjectYrb* despues = nullptr;
  CArrayExSin<st_registrar_simbolo> retirar, enviar;
  {
    std::lock_guard<std::recursive_mutex> lock(LinkLock());
    auto it = std::find(m_enlaces.begin(), m_enlaces.end(), pObject);
    if (it == m_enlaces.end()) return FALSE;
    m_enlaces.erase(it);
    pObject->m_pEnlazadoA = nullptr;
    // Unlinked, its requests go to its parent object, if it has one.
    despues = pObject->m_pParentObjectYrb;
    // If the parent object is the very object it is unlinked from, requests keep going to the same
    // place, so nothing is withdrawn or sent again.
    if (despues != this) pObject->CambiarDestino(despues != nullptr, retirar, enviar);
    else despues = nullptr;
  }
  Trasladar(this, retirar, despues, enviar);
  return TRUE;
}

// The new parent is stored even while the object is linked, but takes effect on the requests only
// after DelLink, which then moves the registrations to it.
void CObjectYrb::SetParentObjectYrb(CObjectYrb* pParent) {
  CObjectYrb* antes = nullptr;
  CArrayExSin<st_registrar_simbolo> retirar, enviar;
  {
    std::lock_guard<std::recursive_mutex> lock(LinkLock());
    antes = m_pParentObjectYrb;
    m_pParentObjectYrb = pParent;
    // A linked object keeps its destination.
    if (m_pEnlazadoA != nullptr || antes == pParent) return;
    CambiarDestino(pParent != nullptr, retirar, enviar);
  }
  Trasladar(antes, retirar, pParent, enviar);
}

CObjectYrb* CObjectYrb::GetObjetoEnlazado() const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return m_pEnlazadoA;
}

std::vector<CObjectYrb*> CObjectYrb::GetEnlaces() const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return m_enlaces;
}

INT_PTR CObjectYrb::GetNumeroEnlaces() const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return static_cast<INT_PTR>(m_enlaces.size());
}

CObjectYrb* CObjectYrb::GetDestinoPeticiones() const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return GetDestinoBloqueado();
}

// The link wins over the parent object. The caller must hold the link lock, and must go on holding
// it if the answer has to agree with the counts it changes.
CObjectYrb* CObjectYrb::GetDestinoBloqueado() const { return m_pEnlazadoA != nullptr ? m_pEnlazadoA : m_pParentObjectYrb; }

template <class Fn>
void CObjectYrb::ForEachEnlace(Fn&& fn) {
  // Works on a copy because fn runs without the lock and may link or unlink objects. A child added
  // during the pass is not in the copy and gets no call from it.
  const std::vector<CObjectYrb*> enlaces = GetEnlaces();
  for (CObjectYrb* hijo : enlaces) {
    {
      std::lock_guard<std::recursive_mutex> lock(LinkLock());
      // Unlinked (or deleted) by an earlier delivery: look it up without touching it.
      if (std::find(m_enlaces.begin(), m_enlaces.end(), hijo) == m_enlaces.end()) continue;
    }
    fn(hijo);
  }
}

// ---- registrations and tick routing ----------------------------------------------------------

void CObjectYrb::AnotarRegistro(const CString& codigo) {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  ++m_registros[codigo.Str()];
}

void CObjectYrb::AnotarBaja(const CString& codigo) {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  auto it = m_registros.find(codigo.Str());
  // An entry is erased as its count reaches 0, here as in Sumar, so the mere presence of a code
  // means that it is registered; TieneRegistro and RamaRegistra rely on that.
  if (it != m_registros.end() && --it->second <= 0) m_registros.erase(it);
}

BOOL CObjectYrb::TieneRegistro(const CString& codigo) const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return m_registros.count(codigo.Str()) != 0 ? TRUE : FALSE;
}

// Searches own registrations from this object downward, so m_debajo is not needed here. The
// recursion ends because AddLink refuses loops of links.
bool CObjectYrb::RamaRegistra(const std::string& codigo) const {
  if (m_registros.count(codigo) != 0) return true;
  return std::any_of(m_enlaces.begin(), m_enlaces.end(),
                     [&](const CObjectYrb* hijo) { return hijo->RamaRegistra(codigo); });
}

// Decides afresh for each child at its turn, so a registration changed by an earlier delivery
// counts for the later ones. With ticks A, B and C, a first branch that registered A, a second
// that registered B and C registered nowhere, the first child gets A and C, the second B and C.
void CObjectYrb::RepartirTicks(CArrayTick& ticks) {
  if (ticks.IsEmpty()) return;
  ForEachEnlace([&](CObjectYrb* hijo) {
    // Which ticks go to this branch (decided under the lock, delivered without it).
    std::vector<bool> para(static_cast<std::size_t>(ticks.GetSize()));
    bool todos = true, alguno = false;
    {
      std::lock_guard<std::recursive_mutex> lock(LinkLock());
      for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
        const std::string& codigo = ticks[i].Simbolo.Str();
        // A code registered on this object itself goes to each child, whatever the branches
        // registered.
        bool va = m_registros.count(codigo) != 0 || hijo->RamaRegistra(codigo);
        if (!va) {
          // A code that no branch registered goes to every branch.
          va = std::none_of(m_enlaces.begin(), m_enlaces.end(),
                            [&](const CObjectYrb* otro) { return otro->RamaRegistra(codigo); });
        }
        para[static_cast<std::size_t>(i)] = va;
        todos = todos && va;
        alguno = alguno || va;
      }
    }
    // The full batch is handed on without copying, so the children that take all of it share one
    // array. A child with no tick of its own is not called at all.
    if (todos) {
      hijo->OnTicks(ticks);
    } else if (alguno) {
      CArrayTick parte;
      for (INT_PTR i = 0; i < ticks.GetSize(); ++i)
        if (para[static_cast<std::size_t>(i)]) parte.Add(ticks[i]);
      hijo->OnTicks(parte);
    }
  });
}

namespace {

// Reads through find because operator[] would insert a 0 entry, and presence in these maps stands
// for a positive count.
int Cuenta(const std::map<std::string, int>& m, const std::string& codigo) {
  auto it = m.find(codigo);
  return it == m.end() ? 0 : it->second;
}

void Sumar(std::map<std::string, int>& m, const std::string& codigo, int n) {
  if ((m[codigo] += n) <= 0) m.erase(codigo);
}

}  // namespace

// The sum is what the destination should know of: 1 own registration and 2 from below make 3.
int CObjectYrb::Retenidos(const std::string& codigo) const {
  return Cuenta(m_registros, codigo) + Cuenta(m_debajo, codigo);
}

int CObjectYrb::GetRegistrosRetenidos(const CString& codigo) const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return Retenidos(codigo.Str());
}

int CObjectYrb::GetRegistrosPropios(const CString& codigo) const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return Cuenta(m_registros, codigo.Str());
}

int CObjectYrb::GetRegistrosSubidos(const CString& codigo) const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return Cuenta(m_subidos, codigo.Str());
}

// Changes the held count of each record and then brings m_subidos level with it, adding to paso
// one record per step. Usually that is one record, but AnotarRegistro raises the held count
// without passing anything: after one such note a registration makes 2 held against 0 passed, and
// two records go up. The destination is read under the same lock as the counts, so both belong
// together.
CObjectYrb* CObjectYrb::Contar(const st_registrar_simbolo* registros, INT_PTR n, bool bPropia, bool bAlta,
                              CArrayExSin<st_registrar_simbolo>& paso) {
  CObjectYrb* destino = GetDestinoBloqueado();
  std::map<std::string, int>& retenidos = bPropia ? m_registros : m_debajo;
  for (INT_PTR i = 0; i < n; ++i) {
    const std::string codigo = registros[i].GetCodigo().Str();
    if (bAlta) {
      ++retenidos[codigo];
      // What this object holds goes up while a destination takes it.
      if (destino == nullptr) continue;
      while (Cuenta(m_subidos, codigo) < Retenidos(codigo)) {
        Sumar(m_subidos, codigo, 1);
        paso.Add(registros[i]);
      }
    } else {
      // An unregistration of a code not held here (never registered, or unregistered as often)
      // changes nothing and goes nowhere.
      if (Cuenta(retenidos, codigo) == 0) continue;
      // Own registrations and those from below are checked apart, so an unregistration by this
      // object cannot use up one of a child. With 2 held and 0 passed up, the held count falls to
      // 1 and nothing goes on.
      Sumar(retenidos, codigo, -1);
      while (Cuenta(m_subidos, codigo) > Retenidos(codigo)) {
        Sumar(m_subidos, codigo, -1);
        paso.Add(registros[i]);
      }
    }
  }
  return destino;
}

// Records are rebuilt from the code alone, one per count, since the maps keep no more than that.
// Own A:1 with A:2 and B:1 from below puts A three times and B once in enviar.
void CObjectYrb::CambiarDestino(bool bNuevo, CArrayExSin<st_registrar_simbolo>& retirar,
                                CArrayExSin<st_registrar_simbolo>& enviar) {
  for (const auto& [codigo, n] : m_subidos)
    for (int i = 0; i < n; ++i) retirar.Add(st_registrar_simbolo(CString(codigo)));
  m_subidos.clear();
  if (!bNuevo) return;
  std::map<std::string, int> retenidos = m_registros;
  for (const auto& [codigo, n] : m_debajo) retenidos[codigo] += n;
  for (const auto& [codigo, n] : retenidos) {
    for (int i = 0; i < n; ++i) enviar.Add(st_registrar_simbolo(CString(codigo)));
    // Noted as passed before Trasladar delivers it, so that a registration arriving between the
    // two steps sends just its own record and not the whole count again.
    m_subidos[codigo] = n;
  }
}

// Withdraws first and registers second. Subir raises the depth, so both ends book the records in
// m_debajo. Must be called without the lock, since the overrides it reaches may do anything.
void CObjectYrb::Trasladar(CObjectYrb* antes, CArrayExSin<st_registrar_simbolo>& retirar, CObjectYrb* despues,
                           CArrayExSin<st_registrar_simbolo>& enviar) {
  // Both arrive as requests passed from below.
  if (antes != nullptr && !retirar.IsEmpty())
    Subir(antes, 0, [&](CObjectYrb* d) { return d->DesRegistrarSimbolos(retirar); });
  if (despues != nullptr && !enviar.IsEmpty())
    Subir(despues, 0, [&](CObjectYrb* d) { return d->RegistrarSimbolos(enviar, 1); });
}

int CObjectYrb::RegistrarSimbolo(st_registrar_simbolo registro, int nFlag) {
  CArrayExSin<st_registrar_simbolo> paso;
  CObjectYrb* destino;
  {
    std::lock_guard<std::recursive_mutex> lock(LinkLock());
    destino = Contar(&registro, 1, EsPeticionPropia(), true, paso);
  }
  if (paso.IsEmpty()) return 0;
  // Several records go as a batch; a single one keeps to the single-record operation, so that an
  // override of it further up is reached. The answer comes from the destination and does not alter
  // the counts.
  if (paso.GetSize() > 1)
    return Subir(destino, 0, [&](CObjectYrb* d) { return d->RegistrarSimbolos(paso, nFlag); });
  return Subir(destino, 0, [&](CObjectYrb* d) { return d->RegistrarSimbolo(registro, nFlag); });
}

// The batch passed on is paso, not the one received: it holds what the destination lacks, which
// may be more or fewer records.
int CObjectYrb::RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nFlag) {
  CArrayExSin<st_registrar_simbolo> paso;
  CObjectYrb* destino;
  {
    std::lock_guard<std::recursive_mutex> lock(LinkLock());
    destino = Contar(registros.GetData(), registros.GetSize(), EsPeticionPropia(), true, paso);
  }
  if (paso.IsEmpty()) return 0;
  return Subir(destino, 0, [&](CObjectYrb* d) { return d->RegistrarSimbolos(paso, nFlag); });
}

int CObjectYrb::DesRegistrarSimbolo(st_registrar_simbolo registro) {
  CArrayExSin<st_registrar_simbolo> paso;
  CObjectYrb* destino;
  {
    std::lock_guard<std::recursive_mutex> lock(LinkLock());
    destino = Contar(&registro, 1, EsPeticionPropia(), false, paso);
  }
  if (paso.IsEmpty()) return 0;
  return Subir(destino, 0, [&](CObjectYrb* d) { return d->DesRegistrarSimbolo(registro); });
}

// Records of codes not held drop out in Contar, so the batch that goes up can be shorter than the
// one received, and an empty one ends here with 0.
int CObjectYrb::DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros) {
  CArrayExSin<st_registrar_simbolo> paso;
  CObjectYrb* destino;
  {
    std::lock_guard<std::recursive_mutex> lock(LinkLock());
    destino = Contar(registros.GetData(), registros.GetSize(), EsPeticionPropia(), false, paso);
  }
  if (paso.IsEmpty()) return 0;
  return Subir(destino, 0, [&](CObjectYrb* d) { return d->DesRegistrarSimbolos(paso); });
}

// ---- requests -------------------------------------------------------------------------------

void CObjectYrb::Destroy(CObjectYrb*) {}

int CObjectYrb::GetConectado() {
  return Subir(GetDestinoPeticiones(), 0, [](CObjectYrb* d) { return d->GetConectado(); });
}

int CObjectYrb::GetPublicidad() {
  return Subir(GetDestinoPeticiones(), 0, [](CObjectYrb* d) { return d->GetPublicidad(); });
}

int CObjectYrb::DispararAlerta(int nReservado, st_Alertas alerta) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->DispararAlerta(nReservado, alerta); });
}

int CObjectYrb::SetAlerta(int nOperacion, int nReservado, st_Alertas alerta) {
  return Subir(GetDestinoPeticiones(), 0,
               [&](CObjectYrb* d) { return d->SetAlerta(nOperacion, nReservado, alerta); });
}

int CObjectYrb::SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones) {
  return Subir(GetDestinoPeticiones(), 0,
               [&](CObjectYrb* d) { return d->SetPosicionesAbiertas(lSistema, posiciones); });
}

int CObjectYrb::SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->SetOrdenesActivas(lSistema, ordenes); });
}

int CObjectYrb::SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes) {
  return Subir(GetDestinoPeticiones(), 0,
               [&](CObjectYrb* d) { return d->SetOrdenesCanceladas(lSistema, ordenes); });
}

int CObjectYrb::SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes) {
  return Subir(GetDestinoPeticiones(), 0,
               [&](CObjectYrb* d) { return d->SetOrdenesEjecutadas(lSistema, ordenes); });
}

int CObjectYrb::BorrarPosiciones(LPARAM lSistema) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->BorrarPosiciones(lSistema); });
}

// pFuente travels unchanged, so whoever answers further up still sees the source that asked and
// not the last object passed.
int CObjectYrb::OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA& fecha, long lModo) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->OnNeedCalculate(pFuente, fecha, lModo); });
}

long CObjectYrb::BuscarSimbolos(long lTipo, long lContiene, const char* pszLetra, const char* pszVendor,
                                const char* pszMercado, const char* pszTexto, long lReservado) {
  // The fallback -1 also answers when the climb exceeds its limit; it is a long to match the
  // result of the search.
  return Subir(GetDestinoPeticiones(), -1L, [&](CObjectYrb* d) {
    return d->BuscarSimbolos(lTipo, lContiene, pszLetra, pszVendor, pszMercado, pszTexto, lReservado);
  });
}

int CObjectYrb::OnOpenDb(const char* pszCodigo, int nTipo) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->OnOpenDb(pszCodigo, nTipo); });
}

int CObjectYrb::OnCloseDb(const char* pszCodigo, int nTipo) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->OnCloseDb(pszCodigo, nTipo); });
}

LRESULT CObjectYrb::GetDbData(int nCodigo, void* pDatos) {
  // The fallback is an LRESULT because Subir takes its return type from it; a plain 0 would make
  // that int and cut a pointer-sized answer on 64-bit Windows.
  return Subir(GetDestinoPeticiones(), LRESULT{0}, [&](CObjectYrb* d) { return d->GetDbData(nCodigo, pDatos); });
}

int CObjectYrb::SubirEvento(int nEvento, LPARAM a, void* p) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->SubirEvento(nEvento, a, p); });
}

int CObjectYrb::CancelarBusqueda(long lBusqueda) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->CancelarBusqueda(lBusqueda); });
}

// ---- notifications ----------------------------------------------------------------------------

void CObjectYrb::OnAlerta(st_Alertas& alerta) {
  // The children receive the same record by reference, so a change made by one is seen by those
  // after it.
  ForEachEnlace([&](CObjectYrb* h) { h->OnAlerta(alerta); });
}

void CObjectYrb::OnBorrarAlerta(st_Alertas& alerta) {
  ForEachEnlace([&](CObjectYrb* h) { h->OnBorrarAlerta(alerta); });
}

// An override that handles ticks itself has to call this or RepartirTicks, or the objects below
// get none.
void CObjectYrb::OnTicks(CArrayTick& ticks) { RepartirTicks(ticks); }

void CObjectYrb::OnSimboloEncontradoAck(long lBusqueda, const char* pszCodigo, const char* pszNombre,
                                        const char* pszLetra, int nValor) {
  ForEachEnlace([&](CObjectYrb* h) { h->OnSimboloEncontradoAck(lBusqueda, pszCodigo, pszNombre, pszLetra, nValor); });
}

void CObjectYrb::OnError(int nCodigo, long lBusqueda, const char* pszDetalle) {
  ForEachEnlace([&](CObjectYrb* h) { h->OnError(nCodigo, lBusqueda, pszDetalle); });
}

void CObjectYrb::OnHuecoRelleno(const char* pszTexto, int nValor) {
  ForEachEnlace([&](CObjectYrb* h) { h->OnHuecoRelleno(pszTexto, nValor); });
}

void CObjectYrb::OnDbDisponible(const char* pszTexto, int nValor) {
  ForEachEnlace([&](CObjectYrb* h) { h->OnDbDisponible(pszTexto, nValor); });
}

int CObjectYrb::BajarEvento(int nEvento, LPARAM a, void* p) {
  // The children's answers are dropped: the event reaches all of them whatever each returns, and
  // the result is 0.
  ForEachEnlace([&](CObjectYrb* h) { h->BajarEvento(nEvento, a, p); });
  return 0;
}

void CObjectYrb::VerificarRegistroSimbolo() {
  ForEachEnlace([](CObjectYrb* h) { h->VerificarRegistroSimbolo(); });
}

void CObjectYrb::SetTotalSimbolosEncontrados(long lBusqueda, long lTotal) {
  ForEachEnlace([&](CObjectYrb* h) { h->SetTotalSimbolosEncontrados(lBusqueda, lTotal); });
}
