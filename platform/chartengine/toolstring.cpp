/*
 * Keeps a title and a list of lines, measures how large a window they need and paints them.
 * SetLineas drives it: it replaces the text, resizes the window and invalidates it, and the later
 * OnPaint has Dibujar draw from the same members. TamanoNecesario and Dibujar have to agree on
 * font, margins and row height, or text would be cut off.
 */
#include "chartengine/toolstring.h"

#include <algorithm>

#include "ui/gdi/dc.h"
#include "ui/gdi/wnddc.h"

IMPLEMENT_DYNAMIC(CToolString, CWnd)

namespace {
constexpr int kMargen = 4;
constexpr int kSeparacion = 12;  // between a title and its value
}  // namespace

CToolString::CToolString(int nFlotante, int, int) : m_nFlotante(nFlotante) {
  m_Fuente.CreatePointFont(80, "DejaVu Sans");
}

CToolString::~CToolString() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CToolString::Create(CWnd* pParent) {
  const DWORD estilo = m_nFlotante ? (WS_POPUP | WS_BORDER) : (WS_CHILD | WS_BORDER);
  return CreateEx(m_nFlotante ? WS_EX_TOOLWINDOW : 0, nullptr, "Inspector", estilo, CRect(0, 0, 160, 120), pParent, 0);
}

void CToolString::SetLineas(const CString& titulo, const std::vector<Linea>& lineas) {
  m_strTitulo = titulo;
  m_Lineas = lineas;
  // The text is stored before this test, so lines set without a window still show once one is
  // created and painted.
  if (m_hWnd == nullptr) return;
  CClientDC dc(this);
  const CSize tam = TamanoNecesario(&dc);
  CRect rc;
  GetWindowRect(&rc);
  // The outer size is compared, so 2 is added for a one-pixel border on each side: contents of 110
  // x 68 need a window of 112 x 70.
  if (rc.Width() != tam.cx + 2 || rc.Height() != tam.cy + 2)
    SetWindowPos(nullptr, 0, 0, tam.cx + 2, tam.cy + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate(FALSE);
}

void CToolString::Vaciar() { SetLineas(CString(), {}); }

CSize CToolString::TamanoNecesario(CDC* pDC) const {
  CFont* anterior = pDC->SelectObject(const_cast<CFont*>(&m_Fuente));
  const int alto = pDC->GetTextExtent(CString("Ág")).cy;
  int anchoTitulo = pDC->GetTextExtent(m_strTitulo).cx;
  int anchoIzq = 0, anchoDer = 0;
  for (const Linea& l : m_Lineas) {
    anchoIzq = std::max(anchoIzq, static_cast<int>(pDC->GetTextExtent(l.titulo).cx));
    anchoDer = std::max(anchoDer, static_cast<int>(pDC->GetTextExtent(l.valor).cx));
  }
  pDC->SelectObject(anterior);
  // With a title of 90, titles of 50 and values of 40, the width is max(90, 50 + 12 + 40) + 8 =
  // 110.
  const int ancho = std::max(anchoTitulo, anchoIzq + kSeparacion + anchoDer) + 2 * kMargen;
  const int filas = static_cast<int>(m_Lineas.size()) + 1;
  return CSize(std::max(ancho, 60), filas * alto + 2 * kMargen);
}

void CToolString::Dibujar(CDC* pDC, const CRect& rc) const {
  pDC->FillSolidRect(&rc, RGB(255, 255, 225));
  CBrush marco(RGB(100, 100, 100));
  pDC->FrameRect(&rc, &marco);
  CFont* anterior = pDC->SelectObject(const_cast<CFont*>(&m_Fuente));
  const int alto = pDC->GetTextExtent(CString("Ág")).cy;
  pDC->SetBkMode(TRANSPARENT);
  int y = rc.top + kMargen;
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  pDC->TextOut(rc.left + kMargen, y, m_strTitulo);
  y += alto;
  for (const Linea& l : m_Lineas) {
    pDC->SetTextColor(l.color);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(rc.left + kMargen, y, l.titulo);
    // Right alignment anchors x at the text's right end, so values line up without being measured.
    pDC->SetTextAlign(TA_RIGHT | TA_TOP);
    pDC->TextOut(rc.right - kMargen, y, l.valor);
    y += alto;
  }
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  pDC->SelectObject(anterior);
}

void CToolString::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  Dibujar(&dc, rc);
}
