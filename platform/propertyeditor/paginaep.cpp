/*
 * Turns the editor's working rows into a property page and moves values between those rows and the
 * controls. Preparar lays out the template and fills m_filas; it has to run before the window is
 * created, because the exchange and the click handling find rows, parts and control ids through
 * m_filas. Row data stays with the editor and is looked up by index at each use. User edits end in
 * Cambio, which m_bCargando silences while the page fills its own controls. Ocupar and Liberar
 * bracket the steps during which the editor must not take the rows again.
 */
#include "propertyeditor/paginaep.h"

#include "propertyeditor/editorpropiedades.h"

#include "base/exceptions.h"
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlconst.h"
#include "ui/dialogs/ddx.h"

#include <algorithm>

// This first template carries just the title, which Preparar reads back when it builds the full
// one. The editor is held by reference and must outlive the page.
CPaginaEP::CPaginaEP(CEditorPropiedades& editor, int nPagina, const CString& titulo, bool bParametros)
    : m_editor(editor), m_nPagina(nPagina), m_bParametros(bParametros) {
  orv::DialogTemplate t;
  t.caption = titulo;
  InitModalIndirect(t);
}

void CPaginaEP::Preparar() {
  m_filas.clear();
  orv::DialogTemplate t;
  if (const orv::DialogTemplate* antes = GetTemplate()) t.caption = antes->caption;
  t.style = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_SETFONT;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  const int columna = kMargenEP + kAnchoEtiquetaEP + 4;
  const int ancho = columna + kAnchoColumnaEP + kMargenEP;
  UINT nId = 1000;
  int y = kMargenEP;
  for (int i = 0; i < m_editor.GetNumeroFilas(); ++i) {
    const st_Atributo* fila = m_editor.FilaTrabajo(i);
    if (!fila || fila->nPagina != m_nPagina || m_editor.EsPropiedadOculta(i)) continue;
    FilaVista vista;
    vista.nFila = i;
    vista.lineas = LineasDeFila(*fila, i, m_bParametros);
    // A row without lines stays out of m_filas, so Control gives null for it and RecogerFila gives
    // FALSE.
    if (vista.lineas.empty()) continue;
    for (LineaEP& linea : vista.lineas) {
      if (!linea.etiqueta.IsEmpty()) {
        t.items.push_back({"Static", 0xFFFF, linea.etiqueta,
                           CRect(kMargenEP + linea.nSangria, y + 2, kMargenEP + kAnchoEtiquetaEP, y + 10),
                           WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0});
      }
      int x = columna;
      const int fin = columna + kAnchoColumnaEP;
      for (auto& parte : linea.partes) {
        // Width 0 takes what the line has left. With columna 110 and fin 244, a part 60 wide spans
        // 110 to 170 and a following part of width 0 gets 174 to 244.
        const int w = parte->Ancho() > 0 ? parte->Ancho() : fin - x;
        const CRect r(x, y, std::min(x + w, fin), y + 12);
        parte->Plantilla(t.items, r, nId);
        x = r.right + 4;
      }
      y += kAltoLineaEP;
    }
    m_filas.push_back(std::move(vista));
  }
  // A single line leaves y at 20, which would give a height of 26, so the minimum of 60 applies.
  t.rect = CRect(0, 0, ancho, std::max(y + kMargenEP, 60));
  InitModalIndirect(t);
}

CWnd* CPaginaEP::Control(int nFila, int nParte) const {
  if (!m_hWnd) return nullptr;
  for (const FilaVista& vista : m_filas) {
    if (vista.nFila != nFila) continue;
    // k runs on across the lines of the row, so nParte counts parts within the whole row and not
    // within one line.
    int k = 0;
    for (const LineaEP& linea : vista.lineas) {
      for (const auto& parte : linea.partes) {
        if (k++ == nParte) return GetDlgItem(static_cast<int>(parte->Id()));
      }
    }
  }
  return nullptr;
}

BOOL CPaginaEP::RecogerFila(int nFila) {
  auto it = std::find_if(m_filas.begin(), m_filas.end(), [nFila](const FilaVista& v) { return v.nFila == nFila; });
  if (it == m_filas.end() || !m_hWnd) return FALSE;
  CDataExchange dx(this, TRUE);
  // A refused value ends the exchange with a CUserException, which has to be released with Delete.
  // Parts after the refused one are not read.
  try {
    IntercambiarFila(&dx, *it);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CPaginaEP::OnInitDialog() {
  m_bCargando = true;
  for (FilaVista& vista : m_filas) {
    const st_Atributo* fila = m_editor.FilaTrabajo(vista.nFila);
    if (!fila) continue;
    for (LineaEP& linea : vista.lineas) {
      // Parts are set up before the base OnInitDialog, since that call runs the first exchange and
      // needs them ready.
      for (auto& parte : linea.partes) parte->Iniciar(*this, *fila);
    }
  }
  const BOOL foco = CPropertyPage::OnInitDialog();
  m_bCargando = false;
  return foco;
}

BOOL CPaginaEP::OnSetActive() {
  m_bCargando = true;
  const BOOL activa = CPropertyPage::OnSetActive();
  m_bCargando = false;
  return activa;
}

BOOL CPaginaEP::OnKillActive() {
  if (m_editor.Reconstruyendo()) return TRUE;
  // A faulty value shows a message: the rows are not taken again meanwhile.
  m_editor.Ocupar();
  const BOOL valida = CPropertyPage::OnKillActive();
  m_editor.Liberar();
  return valida;
}

void CPaginaEP::DoDataExchange(CDataExchange* pDX) {
  for (FilaVista& vista : m_filas) IntercambiarFila(pDX, vista);
}

void CPaginaEP::IntercambiarFila(CDataExchange* pDX, FilaVista& vista) {
  st_Atributo* fila = m_editor.FilaTrabajo(vista.nFila);
  if (!fila) return;
  for (LineaEP& linea : vista.lineas) {
    for (auto& parte : linea.partes) parte->Intercambiar(pDX, *fila);
  }
}

BOOL CPaginaEP::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT codigo = HIWORD(wParam);
  if (codigo == BN_CLICKED) {
    for (FilaVista& vista : m_filas) {
      for (LineaEP& linea : vista.lineas) {
        for (auto& parte : linea.partes) {
          if (parte->Id() != id) continue;
          st_Atributo* fila = m_editor.FilaTrabajo(vista.nFila);
          if (!fila) return TRUE;
          // The editor takes the rows again only once the part is done with this one.
          m_editor.Ocupar();
          const BOOL atendido = parte->Pulsado(id, *this, *fila);
          // Runs for handled and unhandled clicks alike, and before Liberar, so the page is marked
          // while the editor is still held.
          Cambio();
          m_editor.Liberar();
          if (atendido) return TRUE;
          return CPropertyPage::OnCommand(wParam, lParam);
        }
      }
    }
  }
  if (codigo == EN_CHANGE || codigo == CBN_SELCHANGE) Cambio();
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPaginaEP::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  // Date pickers report changes through WM_NOTIFY, so OnCommand does not see them.
  if (nm && nm->code == DTN_DATETIMECHANGE) Cambio();
  return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CPaginaEP::Cambio() {
  if (!m_bCargando && m_hWnd) SetModified(TRUE);
}
