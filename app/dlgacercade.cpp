/*
 * Fills and lays out the dialog that shows the program's version facts and its moving credits.
 * Free functions build the texts from plain values, so they need no window; the dialog class only
 * puts their results into its controls. Control runs through OnInitDialog: the base class binds
 * the controls, the version texts go in, the credits window is created, and ColocarCerrar then
 * arranges the dialog around it. That last step measures the real credits window, so it has to
 * follow its creation.
 */
#include "app/dlgacercade.h"

#include "app/ajustes.h"
#include "base/strtable.h"
#include "ui/core/cursors.h"
#include "ui/dialogs/ddx.h"
#include "utilkit/version.h"

#include <algorithm>

namespace orv::app::acerca {

// Makes its own CVersionApp, so it does not depend on the dialog's m_pVersion, which is already
// released when the credits are built. The version keeps two parts only: major 3 and minor 7 give
// "3.7".
DatosCreditos DatosCreditosPrograma() {
  const CVersionApp version;
  const VersionNumbers numeros = ProgramVersion();
  DatosCreditos d;
  d.producto = version.GetAppProductName();
  d.version.Format("%d.%d", numeros.major, numeros.minor);
  d.fabricante = version.GetAppCopyright();
  d.correoSoporte = ajustes::kCorreoSoporte;
  d.web = ajustes::kUrlFabricante;
  d.staff = {"Equipo de desarrollo de Orvantis"};
  d.colaboradores = {"Usuarios de las versiones de prueba"};
  d.cierre1 = "Gracias por confiar en nosotros.";
  d.cierre2 = "Buenas inversiones.";
  return d;
}

CString MarkupCreditos(const DatosCreditos& d) {
  CString m;
  // title
  m += "<br><font size=\"24\" face=\"arial\" color=\"0,0,0\">" + d.producto + "</font><br>";
  // version
  m += "<font size=\"14\" face=\"Courier New\" color=\"209,180,50\">VERSION " + d.version + "</font><p>";
  // the maker's line, a mail link to support
  m += "<a href=\"mailto:" + d.correoSoporte + "?subject=" + d.producto + "\" style=\"b\"><font style=\"u\">" +
       d.fabricante + "</font></a><p>";
  // the web line
  m += "<vspace size=\"5\"><font color=\"250,150,18\"><font style=\"bi\">web:   </font><font style=\"u\"><a href=\"" +
       d.web + "\" color=\"255,200,100\">" + d.web + "</a></font><br></font>";
  // staff
  m += "<font color=\"0,0,0\" face=\"arial\"><vspace size=\"10\"><br>"
       "<font color=\"34,160,236\">Staff (En orden alfabético)</font><br><br>";
  // The black arial font opened just before the staff heading stays open through both lists and is
  // closed after the closing lines, so the names inherit it.
  for (const CString& nombre : d.staff) m += nombre + "<br><br>";
  // collaborators
  m += "<br><font color=\"0,0,255\">Colaboraciones</font><br><br><br>";
  for (const CString& nombre : d.colaboradores) m += nombre + "<br><br>";
  // closing
  m += "<br>" + d.cierre1 + "<br><br>" + d.cierre2 + "</font>";
  return m;
}

CString LineaVersion(const CString& versionProducto) {
  CString version = versionProducto;
  version.Replace(',', '.');
  return "Versión: " + version;
}

// An empty name gives an empty text, which OnInitDialog takes as the sign to leave the edition
// control as the template has it.
CString TextoEdicion(const CString& socio) {
  if (socio.IsEmpty()) return CString();
  CString texto;
  texto.Format(IDS_EDICION_PARA, socio);
  return texto;
}

// The order here is the order of insertion into the list. Empty entries are kept; the caller skips
// them.
std::vector<CString> LineasVersion(const CVersionApp& version) {
  return {version.GetAppProductName(), version.GetAppVersion(), version.GetAppCopyright(), version.GetAppFilepath()};
}

}  // namespace orv::app::acerca

using namespace orv::app::acerca;

IMPLEMENT_DYNAMIC(CDlgAcercaDe, CDialog)

CDlgAcercaDe::CDlgAcercaDe(CWnd* pParent) : CDialog(IDD_ACERCA_DE, pParent) {}

CDlgAcercaDe::~CDlgAcercaDe() = default;

// m_creditos is not bound here, since OnInitDialog creates that window itself at its placeholder
// control.
void CDlgAcercaDe::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACERCA_EDICION, m_edicion);
  DDX_Control(pDX, IDC_ACERCA_LISTA, m_listaVersion);
  DDX_Text(pDX, IDC_ACERCA_VERSION, m_strVersion);
  DDX_Control(pDX, IDC_ACERCA_WEB, m_web);
}

BOOL CDlgAcercaDe::OnInitDialog() {
  // Must come first: it runs DoDataExchange, which attaches the list, edition and web controls
  // used below.
  CDialog::OnInitDialog();
  m_pVersion = std::make_unique<CVersionApp>();

  // The other facts of the version, one a line.
  for (const CString& linea : LineasVersion(*m_pVersion))
    if (!linea.IsEmpty()) m_listaVersion.AddString(linea);

  m_strVersion = LineaVersion(m_pVersion->GetAppProductVersion());
  const CString edicion = TextoEdicion(m_strSocio);
  if (!edicion.IsEmpty()) m_edicion.SetWindowText(edicion);

  // m_strVersion was set after the base class's exchange, so it needs this second one to reach the
  // screen.
  UpdateData(FALSE);
  m_pVersion.reset();

  m_web.SetURL(orv::app::ajustes::kUrlFabricante);
  m_web.SizeToContent();

  // The credits: a second still, then a pixel every 40 ms.
  CWaitCursor espera;
  m_creditos.m_bArrastrar = 1;
  m_creditos.SetText(MarkupCreditos(DatosCreditosPrograma()));
  m_creditos.m_clrTransparente = kTransparenteCreditos;
  m_creditos.LoadLinkCursor();
  m_creditos.m_nTick = 100;
  m_creditos.CreateAtControl(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE, IDC_ACERCA_CREDITOS, this, 0,
                             IDC_CURSOR_CREDITOS, 0);
  m_creditos.m_nTick = 40;
  ColocarCerrar();
  return TRUE;
}

// The picture under the credits shows its bitmap whole (385 x 175), whatever size the dialog's font
// gives the template's units: "Cerrar" goes below it, at its right edge, whole and free to click,
// and the dialog grows to hold both with the picture's own margin.
void CDlgAcercaDe::ColocarCerrar() {
  CWnd* cerrar = GetDlgItem(IDOK);
  // Without the button or a created credits window there is nothing to measure, and the template's
  // layout stays.
  if (!cerrar || !m_creditos.GetSafeHwnd()) return;
  CRect creditos, boton, cliente;
  m_creditos.GetWindowRect(&creditos);
  ScreenToClient(&creditos);
  cerrar->GetWindowRect(&boton);
  ScreenToClient(&boton);
  GetClientRect(&cliente);
  const int margen = std::max(0, static_cast<int>(creditos.left));
  // The button may move sideways either way but never up. With credits from 10 to 395 across and
  // ending at 185, the margin is 10; a button at top 150 and right 300 moves 95 right and 45 down,
  // to top 195.
  boton.OffsetRect(creditos.right - boton.right, std::max(0, static_cast<int>(creditos.bottom + margen - boton.top)));
  cerrar->MoveWindow(&boton);
  const int ancho = std::max(cliente.Width(), static_cast<int>(creditos.right + margen));
  const int alto = std::max(cliente.Height(), static_cast<int>(boton.bottom + margen));
  if (ancho == cliente.Width() && alto == cliente.Height()) return;
  CRect ventana;
  GetWindowRect(&ventana);
  // Adding only the client area's growth to the window's size preserves the caption and borders.
  SetWindowPos(nullptr, 0, 0, ventana.Width() + ancho - cliente.Width(), ventana.Height() + alto - cliente.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
