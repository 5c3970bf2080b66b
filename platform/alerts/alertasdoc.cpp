#include "alerts/alertasdoc.h"

#include "utilkit/timetext.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/fields.h"
#include "ui/core/winuser.h"
#include "ui/docview/frame.h"
#include "ui/docview/view.h"
#include "yrbcore/objectyrb.h"

#include <chrono>
#include <cstring>
#include <set>

IMPLEMENT_DYNCREATE(CAlertasDoc, CDocument)

namespace {

// Every text field of a record read from a file ends with a NUL, whatever the file held.
void TerminarTextos(st_Alertas& a) {
  a.Texto[sizeof a.Texto - 1] = '\0';
  a.Texto2[sizeof a.Texto2 - 1] = '\0';
  a.Fuente[sizeof a.Fuente - 1] = '\0';
  a.Texto4[sizeof a.Texto4 - 1] = '\0';
  a.Descripcion[sizeof a.Descripcion - 1] = '\0';
  a.Grafico[sizeof a.Grafico - 1] = '\0';
  a.Hora[sizeof a.Hora - 1] = '\0';
}

void LeerExacto(CArchive& ar, void* destino, UINT n) {
  if (ar.Read(destino, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
}

}  // namespace

CAlertasDoc::CAlertasDoc() = default;
CAlertasDoc::~CAlertasDoc() = default;

void CAlertasDoc::Cambio(Parte parte) {
  ++m_version[parte];
  // Alerts and fired alerts are what the file keeps; positions and orders come from the systems.
  if (parte == kAlertas || parte == kDisparadas) SetModifiedFlag();
}

const st_Alertas* CAlertasDoc::BuscarAlerta(int id) const {
  const auto it = m_indice.find(id);
  return it == m_indice.end() ? nullptr : &m_alertas[it->second];
}

int CAlertasDoc::SetAlerta(int nOperacion, int /*nReservado*/, st_Alertas alerta) {
  if (nOperacion == 1) {
    const auto it = m_indice.find(alerta.Id);
    if (it == m_indice.end()) return -1;
    const std::size_t pos = it->second;
    m_alertas.erase(m_alertas.begin() + static_cast<std::ptrdiff_t>(pos));
    m_indice.erase(it);
    for (auto& [id, p] : m_indice)
      if (p > pos) --p;
    Cambio(kAlertas);
    return alerta.Id;
  }
  if (nOperacion != 0) return -1;
  if (alerta.Id < 0) {
    alerta.Id = m_nSiguienteId++;
  } else if (alerta.Id >= m_nSiguienteId) {
    // An id kept from another run: the ones given from now on stay above it.
    m_nSiguienteId = alerta.Id == INT32_MAX ? alerta.Id : alerta.Id + 1;
  }
  if (const auto it = m_indice.find(alerta.Id); it != m_indice.end()) {
    m_alertas[it->second] = alerta;
  } else {
    m_indice[alerta.Id] = m_alertas.size();
    m_alertas.push_back(alerta);
  }
  Cambio(kAlertas);
  return alerta.Id;
}

CString CAlertasDoc::TextoPrecio(double dPrecio) {
  // Up to four decimals, as the program shows numbers; trailing zeros beyond two say nothing.
  return PonPuntos(dPrecio, 2, 4);
}

CString CAlertasDoc::TextoDisparo(const st_Alertas& alerta) {
  CString texto = "Alerta: " + orv::GetTextField(alerta.Texto);
  const CString objeto = orv::GetTextField(alerta.Descripcion), grafico = orv::GetTextField(alerta.Grafico);
  if (!objeto.IsEmpty()) texto += " en " + objeto;
  if (!grafico.IsEmpty()) texto += " (" + grafico + ")";
  if (alerta.Precio >= 0) texto += " a " + TextoPrecio(alerta.Precio);
  return texto;
}

int CAlertasDoc::DispararAlerta(int /*nReservado*/, st_Alertas alerta) {
  Disparada d;
  d.tiempo = m_reloj ? m_reloj()
                     : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                           .count();
  d.alerta = alerta;
  m_disparadas.push_back(d);
  while (m_disparadas.size() > static_cast<std::size_t>(kMaxDisparadas)) m_disparadas.pop_front();
  ++m_totalDisparadas;
  Cambio(kDisparadas);
  return 1;
}

template <class T>
int CAlertasDoc::SetLista(LPARAM lSistema, CArray<T>& origen, std::vector<T> Sistema::*lista, Parte parte) {
  std::vector<T>& destino = m_sistemas[lSistema].*lista;
  destino.clear();
  destino.reserve(static_cast<std::size_t>(origen.GetSize()));
  for (INT_PTR i = 0; i < origen.GetSize(); ++i) destino.push_back(origen[i]);
  Cambio(parte);
  return 1;
}

int CAlertasDoc::SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones) {
  return SetLista(lSistema, posiciones, &Sistema::posiciones, kPosiciones);
}
int CAlertasDoc::SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes) {
  return SetLista(lSistema, ordenes, &Sistema::activas, kOrdenes);
}
int CAlertasDoc::SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes) {
  return SetLista(lSistema, ordenes, &Sistema::canceladas, kOrdenes);
}
int CAlertasDoc::SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes) {
  return SetLista(lSistema, ordenes, &Sistema::ejecutadas, kOrdenes);
}

int CAlertasDoc::BorrarPosiciones(LPARAM lSistema) {
  if (m_sistemas.erase(lSistema) == 0) return 0;
  Cambio(kPosiciones);
  Cambio(kOrdenes);
  return 1;
}

void CAlertasDoc::Refrescar(void*) {
  for (int p = 0; p < kNumPartes; ++p) ++m_version[p];
}

void CAlertasDoc::NuevaBarra(void*) {
  // Positions are valued at the new bar's prices: the systems' lists show again.
  ++m_version[kPosiciones];
  ++m_version[kOrdenes];
}

BOOL CAlertasDoc::BorrarAlertaUsuario(int id) {
  const st_Alertas* a = BuscarAlerta(id);
  if (!a) return FALSE;
  st_Alertas copia = *a;
  SetAlerta(1, 0, copia);
  if (m_pObjYrbRT) m_pObjYrbRT->OnBorrarAlerta(copia);
  return TRUE;
}

int CAlertasDoc::BorrarAlertasUsuario() {
  // One at a time, from a copy: an owner that hears of its alert may take others away itself.
  std::vector<int> ids;
  ids.reserve(m_alertas.size());
  for (const st_Alertas& a : m_alertas) ids.push_back(a.Id);
  int borradas = 0;
  for (const int id : ids)
    if (BorrarAlertaUsuario(id)) ++borradas;
  return borradas;
}

BOOL CAlertasDoc::BorrarDisparada(std::size_t indice) {
  if (indice >= m_disparadas.size()) return FALSE;
  m_disparadas.erase(m_disparadas.begin() + static_cast<std::ptrdiff_t>(indice));
  Cambio(kDisparadas);
  return TRUE;
}

BOOL CAlertasDoc::BorrarDisparadas() {
  if (m_disparadas.empty()) return FALSE;
  m_disparadas.clear();
  Cambio(kDisparadas);
  return TRUE;
}

void CAlertasDoc::OnCloseDocument() {
  // A centre whose window is gone (its frame failed, or was destroyed) goes too.
  if (m_bDestruir || GetFirstViewPosition() == nullptr) {
    CDocument::OnCloseDocument();
    return;
  }
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* vista = GetNextView(pos);
    CFrameWnd* marco = vista ? vista->GetParentFrame() : nullptr;
    if (marco && marco->GetSafeHwnd()) marco->ShowWindow(SW_HIDE);
  }
}

void CAlertasDoc::DeleteContents() {
  m_alertas.clear();
  m_indice.clear();
  m_nSiguienteId = 1;
  m_disparadas.clear();
  m_totalDisparadas = 0;
  m_sistemas.clear();
  for (auto& v : m_version) ++v;
  CDocument::DeleteContents();
}

void CAlertasDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The live alerts stay out (see the header): their objects register them again.
    ar << static_cast<int>(kMarcaArchivo) << m_nSiguienteId << 0;
    ar << static_cast<int>(m_disparadas.size());
    for (const Disparada& d : m_disparadas) {
      ar << static_cast<long long>(d.tiempo);
      ar.Write(&d.alerta, sizeof d.alerta);
    }
    return;
  }
  // Read into locals: nothing changes unless the whole file reads.
  int marca = 0, siguiente = 0, n = 0;
  ar >> marca;
  if (marca != kMarcaArchivo) AfxThrowArchiveException(CArchiveException::badSchema);
  ar >> siguiente >> n;
  if (n < 0 || n > kMaxAlertasArchivo) AfxThrowArchiveException(CArchiveException::badIndex);
  // Alerts of another run (a file of an earlier centre): checked, and only their ids kept in mind.
  std::set<int> ids;
  int maxId = 0;
  for (int i = 0; i < n; ++i) {
    st_Alertas a{};
    LeerExacto(ar, &a, sizeof(st_Alertas));
    if (a.Id < 0 || !ids.insert(a.Id).second) AfxThrowArchiveException(CArchiveException::badIndex);
    if (a.Id > maxId) maxId = a.Id;
  }
  int m = 0;
  ar >> m;
  if (m < 0 || m > kMaxDisparadas) AfxThrowArchiveException(CArchiveException::badIndex);
  std::deque<Disparada> disparadas;
  for (int i = 0; i < m; ++i) {
    Disparada d;
    long long t = 0;
    ar >> t;
    d.tiempo = t;
    LeerExacto(ar, &d.alerta, sizeof d.alerta);
    TerminarTextos(d.alerta);
    if (d.alerta.Id > maxId) maxId = d.alerta.Id;
    disparadas.push_back(d);
  }
  // The live alerts are the objects' of this run: none until they register.
  m_alertas.clear();
  m_indice.clear();
  // The next id stays above every id the file names, whatever it said.
  m_nSiguienteId = siguiente > maxId ? siguiente : (maxId == INT32_MAX ? maxId : maxId + 1);
  if (m_nSiguienteId < 1) m_nSiguienteId = 1;
  m_disparadas = std::move(disparadas);
  m_totalDisparadas = m_disparadas.size();
  for (auto& v : m_version) ++v;
}
