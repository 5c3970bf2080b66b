/*
 * Keeps four multi-line edits in step with the four line lists of a design. Crear makes the
 * controls and Asociar adopts edits that the parent already has; both record the parent and the
 * base id, and from then on an edit is found by its id. Mostrar and Leer run over the same
 * indexes, so one number picks the same edit and list in both directions.
 */
#include "flowdesigner/panelescodigo.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/winuser.h"

#include <algorithm>

namespace {

constexpr int kAltoTitulo = 18;
constexpr int kSeparacion = 4;
// A code pane holds what a user writes: no limit below the largest the edit takes.
constexpr int kSinLimite = 0;

}  // namespace

const char* CPanelesCodigo::Titulo(int panel) {
  switch (panel) {
    case kPanelDeclaraciones: return "Declaraciones";
    case kPanelParametros: return "Parámetros";
    case kPanelInicializaciones: return "Inicializaciones";
    case kPanelCodigo: return "Código por barra";
    default: return "";
  }
}

BOOL CPanelesCodigo::Crear(CWnd* pPadre, UINT nIdBase, const CRect& rect) {
  if (!pPadre || !pPadre->GetSafeHwnd() || m_pPadre) return FALSE;
  m_fuente.CreatePointFont(90, "Courier New");
  // A placeholder size: Colocar gives the controls their real places once they exist.
  const CRect vacio(0, 0, 10, 10);
  for (int i = 0; i < kPaneles; ++i) {
    if (!m_titulos[i].Create(Titulo(i), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, vacio, pPadre)) return FALSE;
    const DWORD estilo = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                         ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
    if (!m_edits[i].Create(estilo, vacio, pPadre, nIdBase + i)) return FALSE;
    m_edits[i].LimitText(kSinLimite);
    if (m_fuente.GetSafeHandle()) m_edits[i].SetFont(m_fuente, FALSE);
  }
  // Recorded only when every control was made, so Creados and GetEdit answer for a complete set.
  // m_bPropios must be true before Colocar, which otherwise returns at once.
  m_pPadre = pPadre;
  m_nIdBase = nIdBase;
  m_bPropios = true;
  Colocar(rect);
  return TRUE;
}

BOOL CPanelesCodigo::Asociar(CWnd* pPadre, UINT nIdBase) {
  if (!pPadre || !pPadre->GetSafeHwnd()) return FALSE;
  // All four ids are looked up before anything changes, so a missing edit leaves the object as it
  // was.
  for (int i = 0; i < kPaneles; ++i) {
    if (!pPadre->GetDlgItem(nIdBase + i)) return FALSE;
  }
  // Code reads best in a fixed-pitch font, in a dialog as in the view.
  if (!m_fuente.GetSafeHandle()) m_fuente.CreatePointFont(90, "Courier New");
  for (int i = 0; i < kPaneles; ++i) {
    if (m_fuente.GetSafeHandle()) pPadre->GetDlgItem(nIdBase + i)->SetFont(m_fuente, FALSE);
  }
  m_pPadre = pPadre;
  m_nIdBase = nIdBase;
  m_bPropios = false;
  return TRUE;
}

void CPanelesCodigo::Colocar(const CRect& rect) {
  if (!m_bPropios) return;
  // A rect of 204 x 104 gives panes of 100 x 50; pane 3 starts 104 right and 54 down, with a
  // caption of 18 over an edit of 32. A rect too small gives zero sizes, not negative ones.
  const int ancho = std::max(0, (rect.Width() - kSeparacion) / 2);
  const int alto = std::max(0, (rect.Height() - kSeparacion) / 2);
  for (int i = 0; i < kPaneles; ++i) {
    const int x = rect.left + (i % 2) * (ancho + kSeparacion);
    const int y = rect.top + (i / 2) * (alto + kSeparacion);
    const int altoTitulo = std::min(kAltoTitulo, alto);
    m_titulos[i].MoveWindow(x, y, ancho, altoTitulo, TRUE);
    m_edits[i].MoveWindow(x, y + altoTitulo, ancho, std::max(0, alto - altoTitulo), TRUE);
  }
}

CWnd* CPanelesCodigo::GetEdit(int panel) const {
  if (!m_pPadre || panel < 0 || panel >= kPaneles) return nullptr;
  // Asked of the parent and not of m_edits, which stay without windows after Asociar.
  return m_pPadre->GetDlgItem(m_nIdBase + panel);
}

CStringArray& CPanelesCodigo::Lista(CCodigoDiseno& codigo, int panel) {
  switch (panel) {
    case kPanelDeclaraciones: return codigo.declaraciones;
    case kPanelParametros: return codigo.parametros;
    case kPanelInicializaciones: return codigo.inicializaciones;
    // Serves kPanelCodigo and also an index out of range.
    default: return codigo.codigo;
  }
}

const CStringArray& CPanelesCodigo::Lista(const CCodigoDiseno& codigo, int panel) {
  // The cast changes nothing: the other overload only picks a member, and the result is const
  // again.
  return Lista(const_cast<CCodigoDiseno&>(codigo), panel);
}

void CPanelesCodigo::Mostrar(const CCodigoDiseno& codigo) {
  for (int i = 0; i < kPaneles; ++i) {
    if (CWnd* edit = GetEdit(i)) edit->SetWindowText(TextoDeLineas(Lista(codigo, i)));
  }
}

void CPanelesCodigo::Leer(CCodigoDiseno* codigo) const {
  if (!codigo) return;
  for (int i = 0; i < kPaneles; ++i) {
    CWnd* edit = GetEdit(i);
    // A pane without its edit leaves its list untouched.
    if (!edit) continue;
    CString texto;
    edit->GetWindowText(texto);
    CStringArray& lista = Lista(*codigo, i);
    lista.RemoveAll();
    LineasDeTexto(texto, &lista);
  }
}
