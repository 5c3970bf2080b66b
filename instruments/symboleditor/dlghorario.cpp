/*
 * Runs the markets sheet and keeps the caller's table in step with its file by means of a copy,
 * m_guardados. The copy is taken in the constructor, so the table must be loaded before that; a
 * successful save renews it, and a failed save or an end other than OK puts it back. The two pages
 * meet only through this class: the markets page leaves the current market with SetMercado, and
 * the session page fetches it with GetMercado and returns it through GuardarMercado.
 */
#include "symboleditor/dlghorario.h"

#include "base/fields.h"
#include "base/msgbox.h"
#include "symboleditor/gridmercados.h"
#include "symboleditor/mensajes.h"

IMPLEMENT_DYNAMIC(CDlgHorario, CPropertySheet)

CDlgHorario::CDlgHorario(const char* caption, CAdmMercados* mercados, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(caption, pParentWnd, iSelectPage), m_pMercados(mercados) {
  m_pPaginaMercados = std::make_unique<CDlgMercados>(this, mercados, pParentWnd);
  AddPage(m_pPaginaMercados.get());
  AddPage(&m_sesiones);
  m_sesiones.SetClaseBase(orv::symboleditor::kBaseMercados);
  m_sesiones.SetHoja(this);
  if (m_pMercados) m_guardados.Copy(m_pMercados->GetItems());
}

CDlgHorario::~CDlgHorario() = default;

BOOL CDlgHorario::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  // Visiting page 1 creates the session grid, which SetDatos needs as soon as a market row is
  // shown.
  SetActivePage(1);
  SetActivePage(0);
  return TRUE;
}

int CDlgHorario::DoModal() {
  const int resultado = CPropertySheet::DoModal();
  if (resultado != IDOK) RestaurarTabla();
  return resultado;
}

void CDlgHorario::SetDatos(st_mercado mercado) { m_sesiones.SetDatos(mercado); }

void CDlgHorario::SetMercado(st_mercado mercado) { m_mercado = mercado; }

st_mercado CDlgHorario::GetMercado() { return m_mercado; }

BOOL CDlgHorario::GuardarTabla() {
  if (!m_pMercados) return FALSE;
  if (m_pMercados->Save(kNombreFichero)) {
    m_guardados.Copy(m_pMercados->GetItems());
    m_bFicheroGuardado = true;
    if (m_avisoGuardado) m_avisoGuardado();
    return TRUE;
  }
  RestaurarTabla();
  return FALSE;
}

void CDlgHorario::RestaurarTabla() {
  if (m_pMercados) m_pMercados->GetItems().Copy(m_guardados);
}

BOOL CDlgHorario::GuardarMercado(st_mercado mercado) {
  if (!m_pMercados) return FALSE;
  const CString codigo = orv::GetTextField(mercado.Codigo);
  if (codigo.IsEmpty()) {
    AfxMessageBox(CGridMercados::kTextoCasillasBlanco, MB_OK);
    return FALSE;
  }
  // The old entry goes first, so the code is not in the table twice.
  if (m_pMercados->IsItem(codigo)) m_pMercados->RemoveCodigo(codigo);
  m_pMercados->Add(mercado);
  const BOOL guardado = GuardarTabla();
  // Refreshed after a failure too, because GuardarTabla has then put the former table back.
  if (m_pPaginaMercados) m_pPaginaMercados->GetNumMercados();
  return guardado;
}

void CDlgHorario::ActivarBtnNuevo() {
  if (m_pPaginaMercados) m_pPaginaMercados->ActivarBtnNuevo();
}

void CDlgHorario::BorrarGridSessions() { m_sesiones.BorrarGrid(); }

void CDlgHorario::PonerPaginaActiva(int pagina) { SetActivePage(pagina); }

int CDlgHorario::GetNumPeriodos() const { return m_sesiones.GetNumPeriodos(); }
