/*
 * Keeps three tables under one mutex: type code to creator, tool to type code, and role to type
 * code. The registration calls check their arguments before locking and then go through Poner,
 * which decides whether an existing entry may be replaced. A tool or role leads to an object in
 * two steps: its lookup gives a type code, and Crear finds the creator for that code.
 */
#include "chartbase/registroclases.h"

#include "chartbase/objetografico.h"
#include "chartbase/tiposobjeto.h"

CRegistroObjetos& CRegistroObjetos::Instancia() {
  static CRegistroObjetos registro;
  return registro;
}

BOOL CRegistroObjetos::Poner(std::map<int, Entrada>& mapa, int nClave, Entrada entrada) {
  auto it = mapa.find(nClave);
  if (it != mapa.end() && entrada.bSustituto && !it->second.bSustituto) return FALSE;
  mapa[nClave] = std::move(entrada);
  return TRUE;
}

BOOL CRegistroObjetos::RegistrarClase(int nTipo, FnCrearObjeto creador, BOOL bSustituto) {
  if (BuscarTipoObjeto(nTipo) == nullptr || !creador) return FALSE;
  std::lock_guard<std::mutex> lock(m_mutex);
  return Poner(m_clases, nTipo, Entrada{nTipo, std::move(creador), bSustituto ? TRUE : FALSE});
}

BOOL CRegistroObjetos::RegistrarHerramienta(int nHerramienta, int nTipo, BOOL bSustituto) {
  if (nHerramienta < 1 || nHerramienta > 36 || BuscarTipoObjeto(nTipo) == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the type code is kept, with an empty creator, so a tool can be registered before its
  // class; until then Crear answers null for that code.
  return Poner(m_herramientas, nHerramienta, Entrada{nTipo, {}, bSustituto ? TRUE : FALSE});
}

BOOL CRegistroObjetos::RegistrarRol(int nRol, int nTipo, BOOL bSustituto) {
  if (nRol < ROL_SERIE_PRECIOS || nRol > ROL_OPTIMIZER || BuscarTipoObjeto(nTipo) == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(m_mutex);
  return Poner(m_roles, nRol, Entrada{nTipo, {}, bSustituto ? TRUE : FALSE});
}

BOOL CRegistroObjetos::EsRegistrado(int nTipo) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_clases.count(nTipo) != 0 ? TRUE : FALSE;
}

BOOL CRegistroObjetos::EsSustituto(int nTipo) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_clases.find(nTipo);
  return it != m_clases.end() && it->second.bSustituto ? TRUE : FALSE;
}

int CRegistroObjetos::GetTipoHerramienta(int nHerramienta) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_herramientas.find(nHerramienta);
  return it != m_herramientas.end() ? it->second.nTipo : -1;
}

int CRegistroObjetos::GetTipoRol(int nRol) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_roles.find(nRol);
  return it != m_roles.end() ? it->second.nTipo : -1;
}

CObjetoGrafico* CRegistroObjetos::Crear(int nTipo, CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                        CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                                        CControlEscalaAbstract* pEscala, int nReservado) const {
  FnCrearObjeto creador;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_clases.find(nTipo);
    if (it == m_clases.end()) return nullptr;
    // A copy, so that another thread replacing the entry or calling Vaciar cannot destroy the
    // function while it runs.
    creador = it->second.creador;
  }
  // The creator runs without the lock: a constructor may ask the registry (a tool that creates
  // its parts through its pane).
  CObjetoGrafico* objeto = creador(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado);
  if (objeto != nullptr) objeto->SetTipoObject(nTipo);
  return objeto;
}

void CRegistroObjetos::Vaciar() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_clases.clear();
  m_herramientas.clear();
  m_roles.clear();
}

CRegistroObjetos::Temporal::Temporal() {
  const CRegistroObjetos& r = Instancia();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  m_clases = r.m_clases;
  m_herramientas = r.m_herramientas;
  m_roles = r.m_roles;
}

// Whole tables are replaced, so registrations other threads made meanwhile are lost too, and
// overlapping scopes must end in reverse order of creation.
CRegistroObjetos::Temporal::~Temporal() {
  CRegistroObjetos& r = Instancia();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  r.m_clases = std::move(m_clases);
  r.m_herramientas = std::move(m_herramientas);
  r.m_roles = std::move(m_roles);
}
