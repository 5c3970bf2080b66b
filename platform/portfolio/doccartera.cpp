#include "portfolio/doccartera.h"

#include "base/archive.h"

IMPLEMENT_DYNCREATE(CDocCartera, CDocument)

CDocCartera::CDocCartera() = default;
CDocCartera::~CDocCartera() = default;

BOOL CDocCartera::AgregarMovimiento(const orv::portfolio::Movimiento& m, CString* error) {
  if (!m_cartera.Agregar(m, error)) return FALSE;
  SetModifiedFlag();
  UpdateAllViews(nullptr);
  return TRUE;
}

BOOL CDocCartera::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_cartera.SetNombre(GetTitle());
  return TRUE;
}

void CDocCartera::DeleteContents() {
  m_cartera.Vaciar();
  CDocument::DeleteContents();
}

void CDocCartera::SetTitle(const char* lpszTitle) {
  CDocument::SetTitle(lpszTitle);
  // A portfolio without a name of its own is called as its window.
  if (m_cartera.GetNombre().IsEmpty()) m_cartera.SetNombre(GetTitle());
}

void CDocCartera::Serialize(CArchive& ar) { m_cartera.Serialize(ar); }
