#include "portfolio/doccartera.h"

#include "base/archive.h"

#include <filesystem>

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

namespace {

// The name of a portfolio that lives in a file: the file's name without its folder and extension.
CString NombreDeArchivo(const char* lpszPathName) {
  const std::filesystem::path ruta(lpszPathName != nullptr ? lpszPathName : "");
  return CString(ruta.stem().string());
}

}  // namespace

BOOL CDocCartera::OnOpenDocument(const char* lpszPathName) {
  if (!CDocument::OnOpenDocument(lpszPathName)) return FALSE;
  const CString nombre = NombreDeArchivo(lpszPathName);
  if (!nombre.IsEmpty()) m_cartera.SetNombre(nombre);
  return TRUE;
}

BOOL CDocCartera::OnSaveDocument(const char* lpszPathName) {
  // The file holds the name it is saved under; a save that fails leaves the name as it was.
  const CString antes = m_cartera.GetNombre(), nombre = NombreDeArchivo(lpszPathName);
  if (!nombre.IsEmpty()) m_cartera.SetNombre(nombre);
  if (CDocument::OnSaveDocument(lpszPathName)) {
    UpdateAllViews(nullptr);
    return TRUE;
  }
  m_cartera.SetNombre(antes);
  return FALSE;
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
