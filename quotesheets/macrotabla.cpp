#include "quotesheets/macrotabla.h"

IMPLEMENT_DYNCREATE(CMacroTabla, CObject)

CMacroTabla::CMacroTabla() = default;

CMacroTabla::CMacroTabla(const CString& nombre, void* pTabla)
    : m_strNombre(nombre), m_pTabla(static_cast<CListaTick*>(pTabla)) {}

CMacroTabla::~CMacroTabla() {
  if (m_pParametros != nullptr) SafeArrayDestroy(m_pParametros);
}

void CMacroTabla::OnTableInitialized() {}
void CMacroTabla::OnCellChanged(_CELLINFO&) {}
void CMacroTabla::OnAnyChange(_CELLINFO&) {}
void CMacroTabla::OnError(int, CString) {}
void CMacroTabla::OnSetParameters(SAFEARRAY*) {}
