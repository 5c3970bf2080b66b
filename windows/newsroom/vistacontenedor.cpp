// A news tab page: its splitter, its agency and its news query.
#include "newsroom/vistacontenedor.h"

#include "newsroom/documentonoticias.h"
#include "newsroom/viewnoticias.h"
#include "ui/core/timers.h"
#include "yrbcore/objectyrb.h"

IMPLEMENT_DYNCREATE(CVistaContenedor, CView)

namespace {
constexpr char kSeparador = '\x02';
const CSize kTamanoPanel(175, 250);
}  // namespace

CVistaContenedor::CVistaContenedor() = default;
CVistaContenedor::~CVistaContenedor() = default;

void CVistaContenedor::OnDraw(CDC*) {}

BOOL CVistaContenedor::IsAgencia(const CString& codigo) const { return m_agencia.Codigo == codigo; }

int CVistaContenedor::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  // Whatever fails below, the page exists; without panes it takes no news.
  if (!m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return 0;
  // The page has both panes or neither: when one fails the whole splitter goes, and OnSize and the
  // row height methods then skip it for want of a window.
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CViewNoticias), kTamanoPanel, nullptr) ||
      !m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(CViewContenido), kTamanoPanel, nullptr)) {
    m_wndSplitter.DestroyWindow();
    return 0;
  }
  CRect client;
  GetClientRect(&client);
  // OnSize leaves the splitter alone until it has a window, so the size the page already has is
  // applied here.
  m_wndSplitter.MoveWindow(&client);
  return 0;
}

void CVistaContenedor::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (m_wndSplitter.GetSafeHwnd()) {
    m_wndSplitter.MoveWindow(0, 0, cx, cy);
    m_wndSplitter.Invalidate();
  }
}

CViewNoticias* CVistaContenedor::GetViewNoticias() const {
  return dynamic_cast<CViewNoticias*>(m_wndSplitter.GetPane(0, 0));
}

CViewContenido* CVistaContenedor::GetViewHtml() const {
  return dynamic_cast<CViewContenido*>(m_wndSplitter.GetPane(1, 0));
}

void CVistaContenedor::GetAlturaLista(int& actual, int& minima) const {
  actual = 0;
  minima = 0;
  if (m_wndSplitter.GetSafeHwnd() && m_wndSplitter.GetRowCount() > 0) m_wndSplitter.GetRowInfo(0, actual, minima);
}

void CVistaContenedor::SetAlturaLista(int actual, int minima) {
  if (!m_wndSplitter.GetSafeHwnd() || m_wndSplitter.GetRowCount() == 0) return;
  m_wndSplitter.SetRowInfo(0, actual, minima);
  m_wndSplitter.RecalcLayout();
}

// ---------------------------------------------------------------------------------------------
// The news query

void CVistaContenedor::SetCamposConsulta(const CString& tipo, const CString& idioma, const CString& prioridad) {
  m_strTipo = tipo;
  m_strIdioma = idioma;
  m_strPrioridad = prioridad;
}

CString CVistaContenedor::TextoConsulta() const {
  CString texto;
  // The separator closes each field, the last one too: agency code "AB" with the default fields
  // gives AB, 0x02, and then four times * and 0x02.
  for (const CString* campo : {&m_agencia.Codigo, &m_strTipo, &m_strIdioma, &m_strCuarto, &m_strPrioridad}) {
    texto += *campo;
    texto += kSeparador;
  }
  return texto;
}

CObjectYrb* CVistaContenedor::EnlaceDocumento() const {
  auto* doc = dynamic_cast<CDocumentoNoticias*>(GetDocument());
  return doc ? doc->GetObjectYrb() : nullptr;
}

// Without a link, or with one that is not connected, the query waits on the timer, and OnTimer
// comes back here when it expires. A page without a window gets no timer, so nothing is pending
// then and the caller has to ask again. The result is 0 in all cases and does not tell whether the
// query went out.
int CVistaContenedor::RealizarConsultaNoticias() {
  CObjectYrb* enlace = EnlaceDocumento();
  if (enlace && enlace->GetConectado()) {
    const CString texto = TextoConsulta();
    enlace->SubirEvento(kEventoConsulta, 0, const_cast<char*>(texto.GetString()));
    // A call that gets through while a retry is pending must cancel it, or the same query would go
    // out again.
    if (GetSafeHwnd()) KillTimer(kTimerConsulta);
  } else if (GetSafeHwnd()) {
    SetTimer(kTimerConsulta, kEsperaConsulta, nullptr);
  }
  return 0;
}

void CVistaContenedor::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimerConsulta) {
    CView::OnTimer(nIDEvent);
    return;
  }
  // A window timer repeats until it is killed; stopping it first leaves RealizarConsultaNoticias
  // to decide whether another wait is needed.
  KillTimer(kTimerConsulta);
  RealizarConsultaNoticias();
}
