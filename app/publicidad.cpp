/*
 * Loads four settings from an ini file and controls one advertising window. CBarraPublicidad keeps
 * the redirect id itself, so it can be set before Crear makes the window; the other window
 * operations do nothing until then.
 */
#include "app/publicidad.h"

#include "base/exceptions.h"
#include "toolbarext/wndpublicidad.h"
#include "ui/docview/frame.h"
#include "ui/core/winapp.h"
#include "utilkit/appdir.h"
#include "utilkit/inifile.h"
#include "yrbcore/objectyrb.h"

CConfigPublicidad::CConfigPublicidad() { Leer(); }

void CConfigPublicidad::Leer() {
  // Cleared first, so the early return and an exception both leave the settings invalid; values
  // from an earlier successful read stay in m_datos.
  m_bValida = FALSE;
  try {
    CIniFile ini(GetAppDirectory() + "Datos/General/Config.ini");
    if (!ini.ReadFile()) return;
    // The order must match kId, kNombre, kWeb and kPublicidad.
    m_datos = {ini.GetValue("Version", "ID"), ini.GetValue("Version", "NAME"), ini.GetValue("WEB", "URLParam"),
               ini.GetValue("Advertising", "URLParam")};
    m_bValida = TRUE;
  } catch (CException* e) {
    e->Delete();
    m_bValida = FALSE;
  }
}

CBarraPublicidad::CBarraPublicidad() = default;

CBarraPublicidad::~CBarraPublicidad() = default;

CWndPublicidad* CBarraPublicidad::Crear(CWnd* pPadre, int nAncho, int nAlto, DWORD dwEstilo) {
  if (!pPadre) pPadre = AfxGetMainWnd();
  auto ventana = std::make_unique<CWndPublicidad>();
  if (!pPadre || !ventana->Create(pPadre, nAncho, nAlto, dwEstilo)) return nullptr;
  ventana->SetIDRedirect(m_strIdRedirect);
  // Stored only after Create succeeds, so a failed attempt keeps any earlier window.
  m_pVentana = std::move(ventana);
  return m_pVentana.get();
}

void CBarraPublicidad::SetIdRedirect(const CString& id) {
  m_strIdRedirect = id;
  if (m_pVentana) m_pVentana->SetIDRedirect(id);
}

void CBarraPublicidad::SetAutoShow(BOOL bAutoShow) {
  if (m_pVentana) m_pVentana->SetAutoShow(bAutoShow);
}

BOOL CBarraPublicidad::EsVisible() const {
  return m_pVentana && m_pVentana->GetSafeHwnd() && m_pVentana->IsWindowVisible() ? TRUE : FALSE;
}

void CBarraPublicidad::Mostrar(BOOL bMostrar) {
  if (!m_pVentana || !m_pVentana->GetSafeHwnd()) return;
  if (m_pCliente) {
    // With no client the request passes through unchanged and automatic showing is not touched.
    if (m_pCliente->GetPublicidad()) bMostrar = TRUE;
    else m_pVentana->SetAutoShow(FALSE);
  }
  if (bMostrar) m_pVentana->Navigate();
  if (CFrameWnd* marco = m_pVentana->GetParentFrame()) marco->ShowControlBar(m_pVentana.get(), bMostrar, TRUE);
}
