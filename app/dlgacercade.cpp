#include "app/dlgacercade.h"

#include "app/ajustes.h"
#include "base/strtable.h"
#include "ui/core/cursors.h"
#include "ui/dialogs/ddx.h"
#include "utilkit/version.h"

namespace orv::app::acerca {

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

CString TextoEdicion(const CString& socio) {
  if (socio.IsEmpty()) return CString();
  CString texto;
  texto.Format(IDS_EDICION_PARA, socio);
  return texto;
}

std::vector<CString> LineasVersion(const CVersionApp& version) {
  return {version.GetAppProductName(), version.GetAppVersion(), version.GetAppCopyright(), version.GetAppFilepath()};
}

}  // namespace orv::app::acerca

using namespace orv::app::acerca;

IMPLEMENT_DYNAMIC(CDlgAcercaDe, CDialog)

CDlgAcercaDe::CDlgAcercaDe(CWnd* pParent) : CDialog(IDD_ACERCA_DE, pParent) {}

CDlgAcercaDe::~CDlgAcercaDe() = default;

void CDlgAcercaDe::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACERCA_EDICION, m_edicion);
  DDX_Control(pDX, IDC_ACERCA_LISTA, m_listaVersion);
  DDX_Text(pDX, IDC_ACERCA_VERSION, m_strVersion);
  DDX_Control(pDX, IDC_ACERCA_WEB, m_web);
}

BOOL CDlgAcercaDe::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pVersion = std::make_unique<CVersionApp>();

  // The other facts of the version, one a line.
  for (const CString& linea : LineasVersion(*m_pVersion))
    if (!linea.IsEmpty()) m_listaVersion.AddString(linea);

  m_strVersion = LineaVersion(m_pVersion->GetAppProductVersion());
  const CString edicion = TextoEdicion(m_strSocio);
  if (!edicion.IsEmpty()) m_edicion.SetWindowText(edicion);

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
  return TRUE;
}
