#include "yrbcore/objectyrb.h"
#include "yrbcore/peticionnueva.h"

#include <algorithm>
#include <mutex>

IMPLEMENT_DYNAMIC(CObjectYrb, CObject)

namespace {

// One lock for the whole link structure: links change rarely and touch two objects at once.
std::recursive_mutex& LinkLock() {
  static std::recursive_mutex lock;
  return lock;
}

// A request passed up a chain that loops through parent objects stops here.
constexpr int kMaxSubida = 64;
thread_local int t_subida = 0;

struct Subida {
  bool ok;
  Subida() : ok(++t_subida <= kMaxSubida) {}
  ~Subida() { --t_subida; }
};

// Passes a request to the destination, or answers `otherwise`.
template <class R, class Fn>
R Subir(CObjectYrb* destino, R otherwise, Fn&& fn) {
  if (destino == nullptr) return otherwise;
  Subida guard;
  if (!guard.ok) return otherwise;
  return fn(destino);
}

// A registration is noted on the object it was made on, not on the objects it passes through.
bool EsPeticionPropia() { return t_subida == 0; }

}  // namespace

CPeticionNueva::CPeticionNueva() : m_nSubidaGuardada(t_subida) { t_subida = 0; }
CPeticionNueva::~CPeticionNueva() { t_subida = m_nSubidaGuardada; }

CObjectYrb::CObjectYrb() = default;

CObjectYrb::~CObjectYrb() {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  if (m_pEnlazadoA != nullptr) {
    auto& hermanos = m_pEnlazadoA->m_enlaces;
    hermanos.erase(std::remove(hermanos.begin(), hermanos.end(), this), hermanos.end());
    m_pEnlazadoA = nullptr;
  }
  for (CObjectYrb* hijo : m_enlaces) hijo->m_pEnlazadoA = nullptr;
  m_enlaces.clear();
}

// ---- links ------------------------------------------------------------------------------------

BOOL CObjectYrb::AddLink(CObjectYrb* pObject, int) {
  if (pObject == nullptr || pObject == this) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  for (const CObjectYrb* p = m_pEnlazadoA; p != nullptr; p = p->m_pEnlazadoA)
    if (p == pObject) return FALSE;  // pObject lies above: a loop
  if (pObject->m_pEnlazadoA == this) return TRUE;
  if (pObject->m_pEnlazadoA != nullptr) {
    auto& otros = pObject->m_pEnlazadoA->m_enlaces;
    otros.erase(std::remove(otros.begin(), otros.end(), pObject), otros.end());
  }
  m_enlaces.push_back(pObject);
  pObject->m_pEnlazadoA = this;
  return TRUE;
}

BOOL CObjectYrb::DelLink(CObjectYrb* pObject, int) {
  if (pObject == nullptr) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  auto it = std::find(m_enlaces.begin(), m_enlaces.end(), pObject);
  if (it == m_enlaces.end()) return FALSE;
  m_enlaces.erase(it);
  pObject->m_pEnlazadoA = nullptr;
  return TRUE;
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
  return m_pEnlazadoA != nullptr ? m_pEnlazadoA : m_pParentObjectYrb;
}

template <class Fn>
void CObjectYrb::ForEachEnlace(Fn&& fn) {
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
  if (it != m_registros.end() && --it->second <= 0) m_registros.erase(it);
}

BOOL CObjectYrb::TieneRegistro(const CString& codigo) const {
  std::lock_guard<std::recursive_mutex> lock(LinkLock());
  return m_registros.count(codigo.Str()) != 0 ? TRUE : FALSE;
}

bool CObjectYrb::RamaRegistra(const std::string& codigo) const {
  if (m_registros.count(codigo) != 0) return true;
  return std::any_of(m_enlaces.begin(), m_enlaces.end(),
                     [&](const CObjectYrb* hijo) { return hijo->RamaRegistra(codigo); });
}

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

int CObjectYrb::RegistrarSimbolo(st_registrar_simbolo registro, int nFlag) {
  if (EsPeticionPropia()) AnotarRegistro(registro.GetCodigo());
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->RegistrarSimbolo(registro, nFlag); });
}

int CObjectYrb::RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nFlag) {
  if (EsPeticionPropia())
    for (const st_registrar_simbolo& r : registros) AnotarRegistro(r.GetCodigo());
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->RegistrarSimbolos(registros, nFlag); });
}

int CObjectYrb::DesRegistrarSimbolo(st_registrar_simbolo registro) {
  if (EsPeticionPropia()) AnotarBaja(registro.GetCodigo());
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->DesRegistrarSimbolo(registro); });
}

int CObjectYrb::DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros) {
  if (EsPeticionPropia())
    for (const st_registrar_simbolo& r : registros) AnotarBaja(r.GetCodigo());
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->DesRegistrarSimbolos(registros); });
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

int CObjectYrb::OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA& fecha, long lModo) {
  return Subir(GetDestinoPeticiones(), 0, [&](CObjectYrb* d) { return d->OnNeedCalculate(pFuente, fecha, lModo); });
}

long CObjectYrb::BuscarSimbolos(long lTipo, long lContiene, const char* pszLetra, const char* pszVendor,
                                const char* pszMercado, const char* pszTexto, long lReservado) {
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
  ForEachEnlace([&](CObjectYrb* h) { h->OnAlerta(alerta); });
}

void CObjectYrb::OnBorrarAlerta(st_Alertas& alerta) {
  ForEachEnlace([&](CObjectYrb* h) { h->OnBorrarAlerta(alerta); });
}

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
  ForEachEnlace([&](CObjectYrb* h) { h->BajarEvento(nEvento, a, p); });
  return 0;
}

void CObjectYrb::VerificarRegistroSimbolo() {
  ForEachEnlace([](CObjectYrb* h) { h->VerificarRegistroSimbolo(); });
}

void CObjectYrb::SetTotalSimbolosEncontrados(long lBusqueda, long lTotal) {
  ForEachEnlace([&](CObjectYrb* h) { h->SetTotalSimbolosEncontrados(lBusqueda, lTotal); });
}
