/*
 * Holds a flow design, shows its generated code in panes and hands that code on for building. The
 * document owns the code; the view shows it on every update, but what the user types goes back
 * only through GuardarPaneles. Generating runs in a fixed order: panes to document, document to
 * the frame's own copy, then the virtual CompilarProyecto. The outcome comes back separately
 * through OnCompiledProject.
 */
#include "flowdesigner/flowdoc.h"

#include "base/archive.h"
#include "base/msgbox.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/winuser.h"
#include "ui/gdi/dc.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMarcaArchivo[4] = {'O', 'F', 'L', 'W'};
// Shared by AreaPaneles and OnDraw, so a change moves the heading's bottom and the panes' top
// together.
constexpr int kAltoEncabezado = 24;
constexpr int kMargen = 6;

}  // namespace

const char* NombreTipoDiagrama(int tipo) {
  switch (tipo) {
    case kDiagramaSistema: return "Sistema";
    case kDiagramaIndicador: return "Indicador";
    case kDiagramaEstudio: return "Estudio";
    default: return "";
  }
}

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFlowDoc, CDocument)

CFlowDoc::CFlowDoc() = default;

CFlowDoc::~CFlowDoc() = default;

void CFlowDoc::SetCodigo(const CCodigoDiseno& codigo) {
  // Every generation passes through here, so without this test generating with untouched panes
  // would mark the document as modified.
  if (m_codigo == codigo) return;
  m_codigo = codigo;
  SetModifiedFlag(TRUE);
}

void CFlowDoc::DeleteContents() { m_codigo.Vaciar(); }

void CFlowDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    EscribirCabeceraDiseno(ar, kMarcaArchivo, kVersionArchivo);
    ar << m_nTipoDiagrama;
    ar << m_strTituloVba;
    ar << m_strCodigoVba;
    m_codigo.Serialize(ar);
    return;
  }
  // The version returned is not needed while the maximum is 1, since 0 and anything above are
  // refused. A second format would have to branch on it here.
  LeerCabeceraDiseno(ar, kMarcaArchivo, kVersionArchivo);
  // Locals receive everything, because any read below may throw and the members must still hold
  // the old design then.
  int tipo = 0;
  CString titulo, codigoVba;
  CCodigoDiseno codigo;
  ar >> tipo;
  // Type 3, for example, is refused here, before the texts are read.
  if (tipo < kDiagramaSistema || tipo > kDiagramaEstudio) AfxThrowArchiveException(CArchiveException::badSchema);
  ar >> titulo;
  ar >> codigoVba;
  codigo.Serialize(ar);
  // Everything came: the design takes it.
  m_nTipoDiagrama = tipo;
  m_strTituloVba = titulo;
  m_strCodigoVba = codigoVba;
  m_codigo = codigo;
}

// ---- the design view ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFlowDesignView, CView)

CFlowDesignView::CFlowDesignView() = default;

CFlowDesignView::~CFlowDesignView() = default;

// Null when no document is attached or it is of another class; the callers test for it.
CFlowDoc* CFlowDesignView::GetDocument() const { return dynamic_cast<CFlowDoc*>(m_pDocument); }

void CFlowDesignView::SetBasesDatos(IStorage* storage, CObject* mercados, CObject* simbolos, CObject* catalogo,
                                    CObject* vendors) {
  m_pStorage = storage;
  m_pMercados = mercados;
  m_pSimbolos = simbolos;
  m_pCatalogo = catalogo;
  m_pVendors = vendors;
}

int CFlowDesignView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  // Answering -1 to the creation message makes Windows destroy the window, so a view never stays
  // open without its panes.
  if (!m_paneles.Crear(this, kIdPaneles, AreaPaneles())) return -1;
  return 0;
}

CRect CFlowDesignView::AreaPaneles() const {
  CRect area;
  GetClientRect(&area);
  area.DeflateRect(kMargen, kMargen);
  // In a client area of 200 by 100 the margin leaves (6, 6)-(194, 94) and the heading moves the
  // top to 30.
  area.top += kAltoEncabezado;
  // At a height of 20 the top would be 30 and the bottom 14; the bottom becomes 30, giving an
  // empty area instead of a negative height.
  if (area.bottom < area.top) area.bottom = area.top;
  if (area.right < area.left) area.right = area.left;
  return area;
}

void CFlowDesignView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // A size message may come while there are no panes to place.
  if (m_paneles.Creados()) m_paneles.Colocar(AreaPaneles());
}

void CFlowDesignView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (CFlowDoc* doc = GetDocument()) m_paneles.Mostrar(doc->GetCodigo());
}

void CFlowDesignView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) {
  if (CFlowDoc* doc = GetDocument()) m_paneles.Mostrar(doc->GetCodigo());
  // The heading is painted from the document's type and titles, so it has to be redrawn as well.
  Invalidate();
}

void CFlowDesignView::GuardarPaneles() {
  CFlowDoc* doc = GetDocument();
  if (!doc || !m_paneles.Creados()) return;
  // The panes are read into a separate object so that SetCodigo can compare it with what the
  // document holds.
  CCodigoDiseno codigo;
  m_paneles.Leer(&codigo);
  doc->SetCodigo(codigo);
}

CString CFlowDesignView::GetEncabezado() const {
  CFlowDoc* doc = GetDocument();
  if (!doc) return CString();
  CString texto = NombreTipoDiagrama(doc->GetTipoDiagrama());
  // With type 1, title "MiFlujo.vba" and code name "Flujo1" the result is "Indicador: MiFlujo.vba
  // (Flujo1)"; an empty part drops out with its punctuation.
  if (!doc->GetTituloVba().IsEmpty()) texto += CString(": ") + doc->GetTituloVba();
  if (!doc->GetCodigoVba().IsEmpty()) texto += CString(" (") + doc->GetCodigoVba() + ")";
  return texto;
}

void CFlowDesignView::OnDraw(CDC* pDC) {
  CRect cliente;
  GetClientRect(&cliente);
  pDC->FillSolidRect(&cliente, GetSysColor(COLOR_BTNFACE));
  CRect encabezado(cliente.left + kMargen, cliente.top + kMargen, cliente.right - kMargen,
                   cliente.top + kMargen + kAltoEncabezado);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->SelectStockObject(DEFAULT_GUI_FONT);
  // DT_NOPREFIX draws an "&" in a title as it is, and DT_VCENTER works only together with
  // DT_SINGLELINE.
  pDC->DrawText(GetEncabezado(), &encabezado, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// ---- the frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFlowFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CFlowFrame, CMDIChildWnd)
ON_COMMAND(ID_HOB_GENERAR_COMPILAR, &CFlowFrame::OnGenerarCompilar)
ON_UPDATE_COMMAND_UI(ID_HOB_GENERAR_COMPILAR, &CFlowFrame::OnUpdateGenerarCompilar)
END_MESSAGE_MAP()

CFlowFrame::CFlowFrame() = default;

CFlowFrame::~CFlowFrame() = default;

CFlowDesignView* CFlowFrame::GetRightPane() const {
  // An active view of another class fails the cast and leads to the search below, which visits
  // direct children only.
  if (auto* vista = dynamic_cast<CFlowDesignView*>(GetActiveView())) return vista;
  // Before the frame activated its view: the design view among the frame's children.
  for (CWnd* hijo = GetWindow(GW_CHILD); hijo; hijo = hijo->GetWindow(GW_HWNDNEXT)) {
    if (auto* vista = dynamic_cast<CFlowDesignView*>(hijo)) return vista;
  }
  return nullptr;
}

void CFlowFrame::GenerarCodigo() {
  CFlowDesignView* vista = GetRightPane();
  // Must come before the copy below, or text typed since the last save of the panes would be left
  // out of the build.
  if (vista) vista->GuardarPaneles();
  CFlowDoc* doc = vista ? vista->GetDocument() : dynamic_cast<CFlowDoc*>(const_cast<CFlowFrame*>(this)->GetActiveDocument());
  // A copy, so later edits of the document do not alter the lists that CompilarProyecto works
  // from.
  if (doc) m_codigo = doc->GetCodigo();
  CompilarProyecto();
}

void CFlowFrame::CompilarProyecto() {}

void CFlowFrame::OnCompiledProject(long resultado, CString mensaje) {
  // Stored before the message box, which waits for the user, so code that runs meanwhile already
  // reads the new result. An empty message updates both fields without showing a box.
  m_lUltimoResultado = resultado;
  m_strUltimoMensaje = mensaje;
  if (!mensaje.IsEmpty()) AfxMessageBox(mensaje, MB_OK | (resultado == 0 ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CFlowFrame::OnGenerarCompilar() { GenerarCodigo(); }

void CFlowFrame::OnUpdateGenerarCompilar(CCmdUI* pCmdUI) { pCmdUI->Enable(GetRightPane() != nullptr); }
