/*
 * Keeps a model of pages, hidden rows and the object's array apart from the property sheet that
 * shows it. Changes to the model call Pendiente, which posts one message; when it arrives and no
 * page is busy, Construir copies the array into m_filas and makes the pages anew. On accept or
 * apply, Recoger validates the active page and copies m_filas back, and only then does Avisar call
 * the object. Ocupar and Liberar must be paired, since a rebuild waits until their count is back
 * to 0.
 */
#include "propertyeditor/editorpropiedades.h"

#include "propertyeditor/paginaep.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CEditorPropiedades, CPropertySheet)

namespace {

// Posted to the editor's window: show the model again.
constexpr UINT WM_EP_RECONSTRUIR = WM_APP + 0x0E50;

// The editors that exist (GUI thread), so that an object that dies leaves none pointing at it. It
// outlives every object, static ones included.
std::vector<CEditorPropiedades*>& Editores() {
  static auto* editores = new std::vector<CEditorPropiedades*>;
  return *editores;
}

}  // namespace

CEditorPropiedades::CEditorPropiedades() { Editores().push_back(this); }

CEditorPropiedades::~CEditorPropiedades() {
  auto& editores = Editores();
  editores.erase(std::remove(editores.begin(), editores.end(), this), editores.end());
  // The window is destroyed while the members that own the pages still exist, as members go only
  // after this body.
  if (m_hWnd && ::IsWindow(m_hWnd)) CWnd::DestroyWindow();
}

void CEditorPropiedades::OlvidarObjeto(CObjectEP* pObjeto) {
  for (CEditorPropiedades* editor : Editores()) {
    if (editor->m_pObjeto != pObjeto) continue;
    // RemoveAll also drops the array pointer, so a later Recoger cannot write into the rows of an
    // object that is gone.
    editor->RemoveAll();
    editor->m_pObjeto = nullptr;
  }
}

// ---- the model

void CEditorPropiedades::RemoveAll() {
  // Pendiente comes first because it stores the page on view in m_nActiva; the reset to -1 below
  // has to win, so that NewPage starts again at page 0.
  Pendiente();
  m_paginas.clear();
  m_ocultas.clear();
  m_pArray = nullptr;
  m_nActiva = -1;
}

void CEditorPropiedades::SetObjectParent(CObjectEP* pObjeto) { m_pObjeto = pObjeto; }

void CEditorPropiedades::SetArrayAtributos(CArrayAtributos* pArray) {
  Pendiente();
  // Only the pointer is kept: the array is read again at each Construir and written by Recoger, so
  // it must live as long as it is set here.
  m_pArray = pArray;
}

int CEditorPropiedades::NewPage(const CString& titulo, int nFlags) {
  Pendiente();
  m_paginas.push_back({titulo, nFlags});
  if (m_nActiva < 0) m_nActiva = 0;
  return GetNumeroPaginas() - 1;
}

int CEditorPropiedades::GetPaginaActiva() const {
  if (m_paginas.empty()) return -1;
  // While a rebuild is pending the sheet still shows the old pages, so the model's index is used.
  // The early return above also keeps the clamp's upper limit from being -1.
  if (m_hWnd && !m_bPendiente) {
    const int vista = PaginaActivaVista();
    if (vista >= 0 && vista < GetNumeroPaginas()) return vista;
  }
  return std::clamp(m_nActiva, 0, GetNumeroPaginas() - 1);
}

BOOL CEditorPropiedades::SetPaginaActiva(int nPagina) {
  if (nPagina < 0 || nPagina >= GetNumeroPaginas()) return FALSE;
  m_nActiva = nPagina;
  if (m_hWnd && !m_bPendiente) return CPropertySheet::SetActivePage(nPagina);
  return TRUE;
}

void CEditorPropiedades::OcultarPropiedad(int nFila) {
  Pendiente();
  // Marks belong to array indices and survive a new SetArrayAtributos; only RemoveAll clears them.
  m_ocultas.insert(nFila);
}

BOOL CEditorPropiedades::EsPropiedadOculta(int nFila) const { return m_ocultas.count(nFila) ? TRUE : FALSE; }

void CEditorPropiedades::Actualizar() { Pendiente(); }

st_Atributo* CEditorPropiedades::FilaTrabajo(int nFila) {
  if (nFila < 0 || nFila >= m_filas.GetSize()) return nullptr;
  // Construir refills m_filas, so this pointer must not be held across a rebuild.
  return &m_filas.ElementAt(nFila);
}

CWnd* CEditorPropiedades::GetControlFila(int nFila, int nParte) const {
  for (const auto& vista : m_vistas) {
    if (CWnd* control = vista->Control(nFila, nParte)) return control;
  }
  return nullptr;
}

// ---- the view

int CEditorPropiedades::PaginaActivaVista() const { return GetPageCount() > 0 ? GetActiveIndex() : -1; }

void CEditorPropiedades::Pendiente() {
  // Without a window nothing is posted, as DoModal and Create build the pages themselves. The flag
  // merges a run of changes, such as RemoveAll and three NewPage calls, into one rebuild.
  if (!m_hWnd || !::IsWindow(m_hWnd) || m_bPendiente) return;
  m_nActiva = PaginaActivaVista();
  m_bPendiente = true;
  PostMessage(WM_EP_RECONSTRUIR);
}

void CEditorPropiedades::Liberar() {
  // WindowProc ignores the message while the count is above 0, so it is posted again here. If the
  // first one is still queued, the second finds m_bPendiente false and does nothing.
  if (--m_nOcupado == 0 && m_bPendiente && m_hWnd) PostMessage(WM_EP_RECONSTRUIR);
}

void CEditorPropiedades::RetirarPaginas() {
  // With the first page shown, taking the pages out from the last one shows no other page.
  if (m_hWnd && GetPageCount() > 1 && GetActiveIndex() != 0) CPropertySheet::SetActivePage(0);
  while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
  // The pages are kept, not destroyed, because this may run from inside one of them; a later
  // rebuild, DoModal or Create frees them.
  for (auto& vista : m_vistas) m_retiradas.push_back(std::move(vista));
  m_vistas.clear();
}

void CEditorPropiedades::Construir() {
  m_bReconstruyendo = true;
  RetirarPaginas();
  // The rows are renewed before the pages are made, and without an array they stay empty.
  m_filas.RemoveAll();
  if (m_pArray) m_filas.Copy(*m_pArray);
  for (int i = 0; i < GetNumeroPaginas(); ++i) {
    const Pagina& pagina = m_paginas[static_cast<std::size_t>(i)];
    auto vista = std::make_unique<CPaginaEP>(*this, i, pagina.titulo, pagina.nFlags == 1);
    vista->Preparar();
    AddPage(vista.get());
    m_vistas.push_back(std::move(vista));
  }
  // The page chosen may no longer exist: index 4 with two pages becomes 1.
  m_nActiva = m_paginas.empty() ? -1 : std::clamp(m_nActiva, 0, GetNumeroPaginas() - 1);
  if (m_nActiva >= 0) CPropertySheet::SetActivePage(m_nActiva);
  if (!m_vistas.empty()) m_vistas.front()->SetModified(FALSE);
  m_bReconstruyendo = false;
}

LRESULT CEditorPropiedades::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_EP_RECONSTRUIR) {
    if (m_nOcupado == 0 && m_bPendiente) {
      // No page is at work now (pages work busy): the pages taken out before can go.
      m_retiradas.clear();
      m_bPendiente = false;
      Construir();
    }
    return 0;
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

int CEditorPropiedades::DoModal() {
  m_retiradas.clear();
  m_bPendiente = false;
  Construir();
  const int resultado = CPropertySheet::DoModal();
  // A rebuild asked for by the closing callback is dropped, since the next DoModal or Create
  // builds afresh.
  m_bPendiente = false;
  if (!m_paginas.empty()) m_nActiva = std::clamp(static_cast<int>(m_psh.nStartPage), 0, GetNumeroPaginas() - 1);
  return resultado;
}

BOOL CEditorPropiedades::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  m_retiradas.clear();
  m_bPendiente = false;
  Construir();
  return CPropertySheet::Create(pParentWnd, dwStyle, dwExStyle);
}

// ---- the buttons

bool CEditorPropiedades::Recoger() {
  // A pending rebuild runs first; otherwise the old working copy would overwrite what the object
  // has just changed in its array.
  if (m_bPendiente) {
    m_bPendiente = false;
    Construir();
  }
  CPropertyPage* activa = GetActivePage();
  // The active page has not yet been through the check that a page change makes, so it is asked
  // here; a refusal leaves the array untouched.
  if (activa && activa->m_hWnd && !activa->OnKillActive()) return false;
  if (m_pArray) {
    // The object may have resized its array since the copy: with 5 rows there and 7 here, only the
    // first 5 are written.
    const int n = std::min(m_pArray->GetSize(), m_filas.GetSize());
    for (int i = 0; i < n; ++i) m_pArray->SetAt(i, m_filas.GetAt(i));
  }
  return true;
}

void CEditorPropiedades::Avisar(void (CObjectEP::*aviso)(UINT, LPARAM)) {
  // The page is read before the callback, which may change the pages; without pages the object
  // gets 0 and not -1.
  const UINT pagina = static_cast<UINT>(std::max(GetPaginaActiva(), 0));
  Ocupar();
  if (m_pObjeto) (m_pObjeto->*aviso)(pagina, 0);
  Liberar();
}

void CEditorPropiedades::OnOK() {
  if (!Recoger()) return;
  Avisar(&CObjectEP::OnAceptarEP);
  EndDialog(IDOK);
}

void CEditorPropiedades::Aplicar() {
  if (!Recoger()) return;
  Avisar(&CObjectEP::OnAplicarEP);
  // The rows as the object left them.
  Pendiente();
}

void CEditorPropiedades::OnCancel() {
  Avisar(&CObjectEP::OnCancelarEP);
  EndDialog(IDCANCEL);
}

BOOL CEditorPropiedades::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == ID_APPLY_NOW && HIWORD(wParam) == BN_CLICKED) {
    Aplicar();
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

LRESULT CEditorPropiedades::EstablecerPredeterminado(int nFila, const st_ValorPredeterminado& valor) {
  if (!m_pObjeto) return 0;
  Ocupar();
  // The object receives the address of the caller's value, to be read during the call.
  const LRESULT resultado = m_pObjeto->OnEstablecePredeterminado(static_cast<UINT>(nFila), reinterpret_cast<LPARAM>(&valor));
  Liberar();
  return resultado;
}
