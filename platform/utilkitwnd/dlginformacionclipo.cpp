#include "utilkitwnd/dlginformacionclipo.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDlgInformacionClipo, CDialog)

namespace {

using orv::kHijo;

// Dialog units: the margin around the lines, the gap above the button and the button's size.
constexpr int kMargen = 10;
constexpr int kSeparacion = 8;
constexpr int kAnchoBoton = 50;
constexpr int kAltoBoton = 14;

const orv::ResourceRegistration kRecursos("utilkitwnd", [](orv::ResourceTable& t) {
  t.AddDialog(IDD_INFORMACION_CLIPO,
              orv::ModalDialogTemplate(
                  "Información", CRect(0, 0, 160, 54),
                  {
                      {"Static", IDC_INFORMACION_TEXTO, "", CRect(kMargen, kMargen, 150, 22),
                       kHijo | SS_LEFT | SS_NOPREFIX, 0},
                      {"Button", IDOK, "Aceptar", CRect(55, 32, 55 + kAnchoBoton, 32 + kAltoBoton),
                       kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                  }));
});

}  // namespace

CDlgInformacionClipo::CDlgInformacionClipo(COLORREF crFondo, CWnd* pParent)
    : CDialog(IDD_INFORMACION_CLIPO, pParent), m_crFondo(crFondo) {
  m_brFondo.CreateSolidBrush(crFondo);
}

CDlgInformacionClipo::~CDlgInformacionClipo() = default;

void CDlgInformacionClipo::AddLine(const CString& linea) { m_aLineas.Add(linea); }

BOOL CDlgInformacionClipo::OnInitDialog() {
  CDialog::OnInitDialog();
  CString texto;
  for (INT_PTR i = 0; i < m_aLineas.GetSize(); ++i) {
    if (i > 0) texto += "\n";
    texto += m_aLineas[i];
  }
  SetDlgItemText(IDC_INFORMACION_TEXTO, texto);
  Distribuir();
  return TRUE;
}

void CDlgInformacionClipo::Distribuir() {
  CWnd* pTexto = GetDlgItem(IDC_INFORMACION_TEXTO);
  CWnd* pBoton = GetDlgItem(IDOK);
  if (!pTexto || !pBoton) return;
  CRect unidades(kMargen, kSeparacion, kAnchoBoton, kAltoBoton);
  MapDialogRect(&unidades);
  const int margen = unidades.left, separacion = unidades.top;
  const int anchoBoton = unidades.right, altoBoton = unidades.bottom;

  // The lines measured in the dialog font; an empty line keeps its height. The static lays each
  // line under the one above with the font's leading, on whole pixels: a line takes its text's
  // height, the leading and the pixel its rounding may add, so that no descender is cut.
  CClientDC dc(pTexto);
  CFont* anterior = dc.SelectObject(GetDialogFont());
  int ancho = 0, alto = 0;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  const int altoLinea = std::max<int>(dc.GetTextExtent(CString("Ág")).cy, tm.tmHeight) + tm.tmExternalLeading + 1;
  for (INT_PTR i = 0; i < m_aLineas.GetSize(); ++i) {
    ancho = std::max(ancho, static_cast<int>(dc.GetTextExtent(m_aLineas[i]).cx));
    alto += altoLinea;
  }
  dc.SelectObject(anterior);

  // Never narrower than the template's text, so that a short tip keeps a sensible width; a few
  // pixels more than the measure, so that no line wraps.
  CRect plantilla;
  pTexto->GetWindowRect(&plantilla);
  ancho = std::max(ancho + 4, plantilla.Width());
  alto = std::max(alto, altoLinea);
  pTexto->MoveWindow(margen, margen, ancho, alto);
  const int anchoCliente = ancho + 2 * margen;
  const int yBoton = margen + alto + separacion;
  pBoton->MoveWindow((anchoCliente - anchoBoton) / 2, yBoton, anchoBoton, altoBoton);

  // The window around the new client area: the frame keeps its size.
  CRect ventana, cliente;
  GetWindowRect(&ventana);
  GetClientRect(&cliente);
  SetWindowPos(nullptr, 0, 0, anchoCliente + ventana.Width() - cliente.Width(),
               yBoton + altoBoton + margen + ventana.Height() - cliente.Height(), SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
}

HBRUSH__* CDlgInformacionClipo::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkColor(m_crFondo);
    return static_cast<HBRUSH__*>(m_brFondo.GetSafeHandle());
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
