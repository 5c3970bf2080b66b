/*
 * Joins a portfolio document to the rest of the workstation and produces its capital report. The
 * document enters its frame in the main frame's workspace manager while it is open, and the frame
 * adds an analysis page to the tabs, hands the portfolio system its symbol, market and vendor
 * tables and links it to the real-time client. The analysis view finds that system through its
 * parent frame and rebuilds the report when it is first shown, updated or shown again. The free
 * functions build the HTML and choose the file names without needing any window. The link with the
 * client is made after the tables are in place and undone when the frame is destroyed.
 */
#include "app/cartera2.h"

#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "base/codepage.h"
#include "charts/multigraphchildfrm.h"
#include "base/fsys.h"
#include "base/paths.h"
#include "base/strtable.h"
#include "base/textohtml.h"
#include "charts/clientert.h"
#include "grid/tabview.h"
#include "portfolio/recursoscartera.h"
#include "portfolio/sistemacartera.h"
#include "symbols/simbolos.h"
#include "symbols/simbolotecleado.h"
#include "ui/core/winuser.h"
#include "ui/docview/frameids.h"
#include "utilkit/appdir.h"
#include "yrbcore/simbolo.h"

#include <filesystem>
#include <vector>

namespace {

// Null when there is no application object or it has no main frame, so callers test the result.
CMainFrame* Marco() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMainFrame() : nullptr;
}

CString Texto(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// Titles and portfolio names pass through here before entering a page, so a "<" or "&" in a name
// shows as text instead of breaking the markup.
std::string Html(const CString& texto) { return orv::EscaparHtml(texto.View()); }

}  // namespace

// ---- the report ---------------------------------------------------------------------------------

std::string orv::app::LineaTituloCartera(const CString& titulo, const CString& nombre) {
  return "<center class=Titulo><br>" + Html(titulo) + ": " + Html(nombre) + "<br><br></center>";
}

std::string orv::app::InformeGeneralCartera(const CString& titulo, const CString& nombre, double capital) {
  return InformeGeneralCartera(LineaTituloCartera(titulo, nombre), capital);
}

// The style sheet is imported by bare name, so it has to lie in the page's own folder;
// EscribirInformeCartera puts it there.
std::string orv::app::InformeGeneralCartera(const std::string& lineaTitulo, double capital) {
  return lineaTitulo + "<HTML><HEAD><TITLE>Analisis</TITLE><style>@import url(Informe.css);</style></HEAD><BODY>" +
         TablaCapitalCartera(capital);
}

std::string orv::app::TablaCapitalCartera(double capital) {
  std::string r = orv::FormatText("<center><table width=%d%% cellpadding=0><tr class=Cabecera>\n", 40);
  r += "<td>            Concepto            </td>\n";
  r += "<td>   Valor   </td>\n";
  r += "</tr>";
  r += "<tr class=Cuerpo0><td> " + Html("Capital") + " </td><td class=Cuerpo1> " + orv::FormatText("%.2f", capital) +
       " </td></tr>\n";
  r += "<tr class=CuerpoPar></table>";
  return r;
}

// Gives the path without extension to which report suffixes such as "_Gral.htm" are added. A saved
// document keeps its reports beside it; one without a path gets them in the application's Temp
// folder under the portfolio's name.
CString orv::app::BaseInformeCartera(const CString& rutaDocumento, const CString& nombre) {
  if (!rutaDocumento.IsEmpty()) {
    const std::string_view v = rutaDocumento.View();
    const std::size_t punto = v.find_last_of('.');
    const std::size_t barra = v.find_last_of('/');
    // A dot counts as the start of an extension only after the last slash: "/a.b/cartera" is
    // returned whole, while "/a.b/cartera.x" gives "/a.b/cartera".
    if (punto != std::string_view::npos && (barra == std::string_view::npos || punto > barra))
      return CString(std::string(v.substr(0, punto)));
    return rutaDocumento;
  }
  // A name is a file name here: separators and what a file name cannot hold become "_".
  std::string limpio;
  // The cast to unsigned char matters: where char is signed, the bytes of accented letters are
  // negative and would pass as control characters. "A/B" becomes "A_B".
  for (const char c : std::string(nombre.GetString())) limpio += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) ? '_' : c;
  if (limpio.empty() || limpio == "." || limpio == "..") limpio = "Cartera";
  return GetAppDirectory() + "Temp/" + CString(limpio);
}

// Returns FALSE only when the page itself is not written; a failure with the style sheet does not
// change the result.
BOOL orv::app::EscribirInformeCartera(const CString& base, const std::string& lineaTitulo, double capital) {
  const std::filesystem::path general(std::string(base.GetString()) + "_Gral.htm");
  // With an error code the filesystem calls report failure without throwing; a folder that could
  // not be created then shows up as a failed write of the page.
  std::error_code ec;
  if (general.has_parent_path()) std::filesystem::create_directories(general.parent_path(), ec);
  const std::string texto = InformeGeneralCartera(lineaTitulo, capital);
  // The page is converted as a whole, after all its parts have been joined, so the functions that
  // build it must not convert their own pieces.
  if (!orv::AtomicWriteFile(general.string(), orv::Utf8ToCp1252(texto))) return FALSE;
  const std::filesystem::path hoja = general.parent_path() / "Informe.css";
  // Written only when absent, so a sheet already in the folder, even an edited one, stays as it
  // is.
  if (!std::filesystem::exists(hoja, ec)) orv::AtomicWriteFile(hoja.string(), orv::estadistica::HojaEstilo());
  return TRUE;
}

// Turns typed text into a symbol code, but only when exactly one symbol matches. Otherwise the
// result is empty and error, if given, says whether there were none or several; a null table or
// blank text counts as no match.
CString orv::app::CodigoSimbolo(CAdmSimbolos* simbolos, const CString& texto, CString* error) {
  CString limpio = texto;
  limpio.Trim();
  const std::vector<const tagSIMBOLO*> tecleados =
      simbolos && !limpio.IsEmpty() ? orv::simbolos::SimbolosTecleados(*simbolos, limpio) : std::vector<const tagSIMBOLO*>{};
  if (tecleados.size() == 1) return orv::GetTextField(tecleados.front()->Codigo);
  if (error) {
    if (tecleados.empty()) {
      error->Format("No se encuentra el símbolo «%s».", limpio.GetString());
    } else {
      // The message offers at most six codes, without their leading vendor and market digits.
      // Eight matches list six codes followed by "...", and exactly six list all of them with no
      // dots.
      constexpr std::size_t kOfrecidos = 6;
      CString codigos;
      for (std::size_t i = 0; i < tecleados.size() && i < kOfrecidos; ++i)
        codigos += (i ? ", " : "") + orv::GetTextField(tecleados[i]->Codigo).Mid(orv::simbolos::kDigitosVendorMercado);
      if (tecleados.size() > kOfrecidos) codigos += "...";
      error->Format("Hay varios símbolos para «%s»: %s. Escriba su código.", limpio.GetString(), codigos.GetString());
    }
  }
  return {};
}

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDocCartera2, CDocCartera)

BEGIN_MESSAGE_MAP(CDocCartera2, CDocCartera)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CDocCartera2::OnUpdateGuardar)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CDocCartera2::OnUpdateGuardar)
END_MESSAGE_MAP()

CDocCartera2::CDocCartera2() = default;
CDocCartera2::~CDocCartera2() = default;

// Does nothing when the main frame or the document's own frame does not exist, so it can be called
// at any stage of opening or closing.
void CDocCartera2::RegistrarMarco(BOOL bRegistrar) {
  CMainFrame* marco = Marco();
  CFrameWnd* propio = GetFrame(this);
  if (!marco || !propio) return;
  if (bRegistrar) marco->GetWksManager().Registrar(propio);
  else marco->GetWksManager().DesRegistrar(propio);
}

BOOL CDocCartera2::OnNewDocument() {
  if (!CDocCartera::OnNewDocument()) return FALSE;
  RegistrarMarco(TRUE);
  return TRUE;
}

BOOL CDocCartera2::OnOpenDocument(const char* lpszPathName) {
  if (!CDocCartera::OnOpenDocument(lpszPathName)) return FALSE;
  RegistrarMarco(TRUE);
  return TRUE;
}

void CDocCartera2::OnCloseDocument() {
  // Must come before the base call: closing destroys the document's frames, as in MFC, and
  // GetFrame would no longer find the one to remove.
  RegistrarMarco(FALSE);
  CDocCartera::OnCloseDocument();
}

// Serves both Save and Save As, so the two are greyed while the document has no changes.
void CDocCartera2::OnUpdateGuardar(CCmdUI* pCmdUI) { pCmdUI->Enable(IsModified()); }

// ---- the frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CChildFrmCartera2, CChildFrmCartera)

BEGIN_MESSAGE_MAP(CChildFrmCartera2, CChildFrmCartera)
ON_COMMAND(ID_CARTERA_COMPRAR, &CChildFrmCartera2::OnComprar)
ON_COMMAND(ID_CARTERA_VENDER, &CChildFrmCartera2::OnVender)
ON_COMMAND(ID_CARTERA_OTROS, &CChildFrmCartera2::OnOtros)
ON_COMMAND(ID_CARTERA_COMISION, &CChildFrmCartera2::OnComision)
ON_UPDATE_COMMAND_UI(ID_CARTERA_COMPRAR, &CChildFrmCartera2::OnUpdateMovimiento)
ON_UPDATE_COMMAND_UI(ID_CARTERA_VENDER, &CChildFrmCartera2::OnUpdateMovimiento)
ON_UPDATE_COMMAND_UI(ID_CARTERA_OTROS, &CChildFrmCartera2::OnUpdateMovimiento)
ON_UPDATE_COMMAND_UI(ID_CARTERA_COMISION, &CChildFrmCartera2::OnUpdateMovimiento)
END_MESSAGE_MAP()

CChildFrmCartera2::CChildFrmCartera2() = default;

// m_pEnlace is set only after AddLink succeeded, so a frame that never linked skips this. The
// symbols are unregistered first, while the system is still linked to the client.
CChildFrmCartera2::~CChildFrmCartera2() {
  if (CSistemaCartera* sistema = GetSistemaCartera(); sistema && m_pEnlace) {
    sistema->DesRegistrarTodos();
    m_pEnlace->DelLink(sistema);
  }
}

// The base class builds the container and the holdings page; this adds the analysis page behind
// them and then equips the system. Returning FALSE at either of the first two steps leaves the
// system without tables or link.
BOOL CChildFrmCartera2::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!CChildFrmCartera::OnCreateClient(lpcs, pContext)) return FALSE;
  COXTabViewContainer* contenedor = GetContenedor();
  if (!contenedor->AddPage(RUNTIME_CLASS(CViewAnalisisCartera), pContext, Texto(IDS_CARTERA_ANALISIS))) return FALSE;
  contenedor->ShowScrollBar(SB_HORZ, FALSE);
  contenedor->ShowScrollBar(SB_VERT, FALSE);
  // The holdings stay the page shown first.
  contenedor->SetActivePageIndex(0);
  if (auto* vista = dynamic_cast<CView*>(contenedor->GetPage(0))) SetActiveView(vista, FALSE);
  CSistemaCartera* sistema = GetSistemaCartera();
  if (CHalvarinApp* app = GetApp()) {
    sistema->SetDataVendor(app->GetDataVendor());
    sistema->SetMercados(app->GetMercados());
    // The lambdas below capture this shared pointer by value, so the symbol table lives at least
    // as long as the finders that use it.
    std::shared_ptr<CAdmSimbolos> simbolos = app->GetSimbolos();
    sistema->SetSimbolos(simbolos);
    // Prefers the description and falls back to the symbol's name when it is empty; an unknown
    // code gives an empty string.
    sistema->SetBuscadorNombres([simbolos](const CString& codigo) {
      const tagSIMBOLO* s = simbolos ? simbolos->GetItemFromName(codigo) : nullptr;
      if (!s) return CString();
      const CString descripcion = orv::GetTextField(s->Descripcion);
      return descripcion.IsEmpty() ? orv::GetTextField(s->Nombre) : descripcion;
    });
    sistema->SetBuscadorCodigos(
        [simbolos](const CString& texto, CString* error) { return orv::app::CodigoSimbolo(simbolos.get(), texto, error); });
    // An unknown code gives -1, which cannot be confused with a symbol quoted with 0 decimals.
    sistema->SetBuscadorDecimales([simbolos](const CString& codigo) {
      const tagSIMBOLO* s = simbolos ? simbolos->GetItemFromName(codigo) : nullptr;
      return s ? static_cast<int>(s->Decimales) : -1;
    });
    // Comes last so that the tables and finders are set before any symbol is registered, and
    // registers only once the client has accepted the link.
    if (CClienteRT* cliente = app->GetClienteRT(); cliente && cliente->AddLink(sistema)) {
      m_pEnlace = cliente;
      sistema->RegistrarTodos();
    }
  }
  return TRUE;
}

void CChildFrmCartera2::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CMultiGraphChildFrm::CrecerEnPantallaCompleta(lpMMI);
  CChildFrmCartera::OnGetMinMaxInfo(lpMMI);
}

// Takes the active view if it is a portfolio view, otherwise the first such page counting from 0.
// Null means no page qualifies: OnUpdateMovimiento then greys the four commands and their handlers
// do nothing.
CViewBaseCartera* CChildFrmCartera2::VistaActiva() const {
  if (auto* v = dynamic_cast<CViewBaseCartera*>(GetActiveView())) return v;
  // The analysis page is no portfolio view: its commands go to the holdings.
  COXTabViewContainer* contenedor = GetContenedor();
  for (int i = 0; contenedor && i < contenedor->GetPageCount(); ++i)
    if (auto* v = dynamic_cast<CViewBaseCartera*>(contenedor->GetPage(i))) return v;
  return nullptr;
}

void CChildFrmCartera2::OnComprar() {
  if (CViewBaseCartera* v = VistaActiva()) v->OnCarteraComprar();
}
void CChildFrmCartera2::OnVender() {
  if (CViewBaseCartera* v = VistaActiva()) v->OnCarteraVender();
}
void CChildFrmCartera2::OnOtros() {
  if (CViewBaseCartera* v = VistaActiva()) v->OnCarteraOtros();
}
void CChildFrmCartera2::OnComision() {
  if (CViewBaseCartera* v = VistaActiva()) v->OnCarteraComision();
}
void CChildFrmCartera2::OnUpdateMovimiento(CCmdUI* pCmdUI) { pCmdUI->Enable(VistaActiva() != nullptr); }

// ---- the views ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CViewCartera2, CViewCartera)

IMPLEMENT_DYNCREATE(CViewAnalisisCartera, CEstadisticaView)

CViewAnalisisCartera::CViewAnalisisCartera() = default;
CViewAnalisisCartera::~CViewAnalisisCartera() = default;

// The pointer is kept here with its own type and also passed to the base class; changing it
// through this method keeps both on the same system.
void CViewAnalisisCartera::SetSistemaCartera(CSistemaCartera* pSistema) {
  m_pSistemaCartera = pSistema;
  SetSistema(pSistema);
}

int CViewAnalisisCartera::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CEstadisticaView::OnCreate(lpCreateStruct) == -1) return -1;
  // The view sits inside the tab container, so the frame is not its direct parent and the search
  // climbs until it meets one. If none is found, creation still succeeds with no system assigned.
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<CChildFrmCartera*>(w)) {
      SetSistemaCartera(frame->GetSistemaCartera());
      break;
    }
  return 0;
}

CString CViewAnalisisCartera::GetBaseInforme() const {
  const CDocument* doc = GetDocument();
  return orv::app::BaseInformeCartera(doc ? doc->GetPathName() : CString(),
                                      m_pSistemaCartera ? m_pSistemaCartera->GetNombreCartera() : CString());
}

void CViewAnalisisCartera::OnInitialUpdate() {
  CEstadisticaView::OnInitialUpdate();
  HacerInforme();
}

// The system is recalculated even while the page is hidden, but the report is rebuilt only if
// visible; OnShowWindow makes up for it when the page appears.
void CViewAnalisisCartera::OnUpdate(CView*, LPARAM, CObject*) {
  if (m_pSistemaCartera) m_pSistemaCartera->Actualizar();
  if (IsWindowVisible()) HacerInforme();
}

void CViewAnalisisCartera::OnShowWindow(BOOL bShow, UINT nStatus) {
  CEstadisticaView::OnShowWindow(bShow, nStatus);
  // Shown again: the capital follows the prices, so the report is made again.
  if (bShow) HacerInforme();
}

// Every rebuild in this view passes through this check, so without a system the base class is
// never asked for a report.
void CViewAnalisisCartera::HacerInforme() {
  if (!m_pSistemaCartera) return;
  CEstadisticaView::HacerInforme();
}

void CViewAnalisisCartera::OnAnalisisGeneral() {
  if (!m_pSistemaCartera) return;
  // The suffix must match the one EscribirInformeCartera adds, because both refer to the same
  // "_Gral.htm" page.
  HacerHojaIndice("_Gral");
  std::string titulo;
  OnTitulo(titulo);
  // A report that cannot be written is left out without a message.
  orv::app::EscribirInformeCartera(GetBaseInforme(), titulo, m_pSistemaCartera->GetCapital());
}

// Appends to the text received, so OnAnalisisGeneral passes an empty string to obtain the title
// line alone.
void CViewAnalisisCartera::OnTitulo(std::string& pagina) {
  pagina += orv::app::LineaTituloCartera(Texto(IDS_CARTERA_ANALISIS_TITULO),
                                         m_pSistemaCartera ? m_pSistemaCartera->GetNombreCartera() : CString());
}

// Reuses the capital table of the general page, so both show the same figure; without a system it
// reads 0.00.
std::string CViewAnalisisCartera::ContenidoIndice() {
  return orv::app::TablaCapitalCartera(m_pSistemaCartera ? m_pSistemaCartera->GetCapital() : 0.0) + "\n";
}
