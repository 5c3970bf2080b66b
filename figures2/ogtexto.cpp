/*
 * Puts a text label on a chart that the user types in place, in an edit box laid over the chart.
 * Placing the label or double-clicking it shows the box, keystrokes resize it, and a press on the
 * label, Escape or losing the selection hides it and turns its rectangle into the label's points.
 * m_bEditando decides who shows the text: while it is set, Pintar leaves the label to the box.
 * Afterwards Dibujar takes both text and size from the box, so code that changes m_strTexto must
 * update the box too. The box is measured in the font it holds at that moment, which is why
 * DarFuenteEdit precedes a measurement in the label's font and QuitarFuenteEdit follows it.
 */
#include "figures2/ogtexto.h"

#include "base/fontbounds.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "figures2/recursosfigures2.h"
#include "figures2/registroclase.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/winuser.h"
#include "ui/docview/view.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/cmdgenerator.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CEditTexto, CEdit)
IMPLEMENT_DYNAMIC(COGTexto, COGBasico)

namespace orv::texto {

// Works out the box for a key the edit has not handled yet. The caret's line is not known here, so
// the character is added to each line and the widest result counts. For the line "abc" and the key
// D it measures "abDcXX", the two X being spare room. With two lines of height 16 the box becomes
// 32 high, or 48 for Return.
CRect RectTecla(const CRect& r, const std::vector<CString>& lineas, const CString& texto, UINT nTecla,
                const st_Medida& medida) {
  const char c = static_cast<char>(nTecla);
  CString conTecla = texto;
  conTecla += c;
  // The key is appended before measuring, so there is a character to take the line height from
  // even when the text is empty.
  const int h = medida.medir(conTecla).cy;
  int w = 0;
  for (const CString& linea : lineas) {
    CString l = linea;
    // An empty line has no last character to insert before, so the key alone stands for it.
    if (l.IsEmpty()) {
      l = CString(c);
    } else {
      l.Insert(l.GetLength() - 1, c);
    }
    l += "XX";
    w = std::max(w, static_cast<int>(medida.medir(l).cx));
  }
  const int n = static_cast<int>(lineas.size());
  CRect out = r;
  // Return adds a line and leaves the width as it was.
  if (nTecla == VK_RETURN) {
    out.bottom = r.top + (n + 1) * h;
    return out;
  }
  out.right = r.left + w;
  out.bottom = r.top + n * h;
  // When the text ends in a line feed, Delete sizes the box for one line less.
  if (nTecla == VK_DELETE && !texto.IsEmpty() && texto[texto.GetLength() - 1] == '\n') out.bottom = r.top + (n - 1) * h;
  return out;
}

// Measures a finished text, split at its carriage returns. "ab\r\ncd" gives the pieces "ab" and
// "\r\ncd", so two lines: the width is the larger of both and the height twice that of one line. A
// line feed without a carriage return does not count as a new line. The top left corner stays
// where it was.
CRect RectTexto(const CRect& r, const CString& texto, const st_Medida& medida) {
  const int h = medida.medir(texto).cy;
  int w = 0;
  int lineas = 1;
  int inicio = 0;
  const int largo = texto.GetLength();
  for (int i = 0; i < largo; ++i) {
    if (texto[i] != '\r') continue;
    // The first piece ends before its carriage return; each later one holds both of its own.
    const int fin = inicio == 0 && lineas == 1 ? i : i + 1;
    w = std::max(w, static_cast<int>(medida.medir(texto.Mid(inicio, fin - inicio)).cx));
    inicio = i;
    ++lineas;
  }
  w = std::max(w, static_cast<int>(medida.medir(texto.Mid(inicio)).cx));
  return CRect(r.left, r.top, r.left + w, r.top + h * lineas);
}

}  // namespace orv::texto

// ---- CEditTexto --------------------------------------------------------------------------------------------

BOOL CEditTexto::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    const UINT tecla = static_cast<UINT>(pMsg->wParam);
    // These keys and any Ctrl combination are delivered straight to the edit. Returning TRUE ends
    // the translation here, so the parent windows are not offered them, for instance as
    // accelerators.
    if (tecla == VK_RETURN || tecla == VK_DELETE || tecla == VK_ESCAPE || (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
      ::TranslateMessage(pMsg);
      ::DispatchMessage(pMsg);
      return TRUE;
    }
  }
  return CWnd::PreTranslateMessage(pMsg);
}

// In the parent's client coordinates, the ones MoveWindow expects for a child window.
CRect CEditTexto::RectEnPadre() const {
  CRect r;
  GetWindowRect(&r);
  if (CWnd* padre = GetParent()) padre->ScreenToClient(&r);
  return r;
}

// The returned function keeps a reference to dc, so it must not outlive it, and it measures in
// whatever font dc has selected when it is called.
orv::texto::st_Medida CEditTexto::Medida(CDC& dc) const {
  return {[&dc](const CString& s) { return dc.GetTextExtent(s); }};
}

void CEditTexto::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The arrows only move the caret, so the box keeps its size.
  if (nChar == VK_LEFT || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_DOWN) {
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  if (nChar == VK_ESCAPE) {
    // A click on the label ends the edit, as a press on it does.
    CRect r = RectEnPadre();
    // The point lies 5 pixels inside the box. The WORD casts keep the low 16 bits, so a negative
    // coordinate, from a box partly outside the chart, can still be packed.
    const LPARAM punto = MAKELPARAM(static_cast<WORD>(r.left + 5), static_cast<WORD>(r.top + 5));
    if (CWnd* padre = GetParent()) {
      padre->SendMessage(WM_LBUTTONDOWN, 0, punto);
      padre->SendMessage(WM_LBUTTONUP, 0, punto);
    }
    return;
  }
  CRect r = RectEnPadre();
  {
    CClientDC dc(this);
    // A fresh device context does not carry the edit's font; without selecting it the widths would
    // be those of another font. The former font goes back before the context is released.
    HFONT fuente = GetFont();
    CFont* anterior = fuente != nullptr ? dc.SelectObject(CFont::FromHandle(fuente)) : nullptr;
    CString texto;
    GetWindowText(texto);
    std::vector<CString> lineas;
    const int n = GetLineCount();
    for (int i = 0; i < n; ++i) lineas.push_back(GetLine(i));
    r = orv::texto::RectTecla(r, lineas, texto, nChar, Medida(dc));
    if (anterior != nullptr) dc.SelectObject(anterior);
  }
  // Resized before the edit handles the key, so that the box already has room for the result.
  MoveWindow(&r, TRUE);
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  // The box holds every line: the edit shows them from the first, even when it scrolled to the
  // caret before the box had grown.
  if (const int primera = GetFirstVisibleLine(); primera > 0) LineScroll(-primera);
}

// Fits the box to the whole text and then puts the text in; null counts as empty. The measure uses
// the font the edit holds now, so a caller that wants the label's font must call DarFuenteEdit
// first.
void CEditTexto::AjustarTexto(const char* pszTexto) {
  const CString texto = pszTexto != nullptr ? pszTexto : "";
  CRect r = RectEnPadre();
  {
    CClientDC dc(this);
    HFONT fuente = GetFont();
    CFont* anterior = fuente != nullptr ? dc.SelectObject(CFont::FromHandle(fuente)) : nullptr;
    r = orv::texto::RectTexto(r, texto, Medida(dc));
    if (anterior != nullptr) dc.SelectObject(anterior);
  }
  MoveWindow(&r, TRUE);
  SetWindowText(texto);
}

// ---- COGTexto ----------------------------------------------------------------------------------------------

namespace {

using orv::figures2::Texto;

LOGFONT FuentePorDefecto() {
  LOGFONT lf{};
  lf.lfHeight = -14;
  lf.lfWeight = 400;
  lf.lfOutPrecision = 3;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  lf.lfPitchAndFamily = 0x22;
  // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
  // always ends in a zero.
  std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
  return lf;
}

CTrackerBasico* TrackerTexto() {
  // The first two numbers of each row run over a grid of three by three positions, leaving out the
  // centre.
  static const AFX_SELECCIONINFO kAsas[] = {{0, 0, 1, 5, 0, 1}, {1, 0, 2, 4, 0, 1},  {2, 0, 2, 6, 0, 1},
                                            {0, 2, 1, 9, 0, 1}, {1, 2, 2, 8, 0, 1},  {2, 2, 2, 10, 0, 1},
                                            {0, 1, 2, 1, 0, 1}, {2, 1, 2, 2, 0, 1}};
  CArray<AFX_SELECCIONINFO> asas;
  for (const AFX_SELECCIONINFO& a : kAsas) asas.Add(a);
  auto* tracker = new CTrackerBasico(&asas, 2, 2);
  tracker->SetPermisoTamano(FALSE);
  return tracker;
}

st_Atributo Fila(const CString& etiqueta, int nPagina, int nTipo) {
  st_Atributo a;
  a.strEtiqueta = etiqueta;
  a.nPagina = nPagina;
  a.nTipo = nTipo;
  return a;
}

}  // namespace

COGTexto::COGTexto(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                   CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {
  m_anEstadoBase[0] = 1;
  SetTracker(TrackerTexto());
  // In tenths of a point, as CreatePointFont takes it: 110 is 11 points. Dibujar uses it for
  // printing only; on screen the height comes from m_lf.
  m_nTamanoFuente = 110;
  PutLog(FuentePorDefecto());
  m_crTexto = 0x008000;

  const CRect rect = pRect != nullptr ? *pRect : CRect(0, 0, 30, 15);
  if (CWnd* grafico = VentanaGrafico()) {
    m_pEdit = new CEditTexto;
    // Created without WS_VISIBLE, so it stays hidden until a mouse action shows it. If creation
    // fails, or there is no chart window, m_pEdit is null and the methods that use it test for
    // that.
    if (!m_pEdit->Create(WS_CHILD | ES_WANTRETURN | ES_MULTILINE, rect, grafico, ID_EDIT_TEXTO)) {
      delete m_pEdit;
      m_pEdit = nullptr;
    }
  }
  m_bDibujando = FALSE;
  m_PuntoCart[0] = rect.TopLeft();
  m_PuntoCart[1] = CPoint(rect.left + 30, rect.top + 15);
  // Each corner is kept twice, in pixels (m_PuntoCart) and in the chart's values (m_Punto);
  // TransformPoint converts between them.
  m_Punto[0] = TransformPoint(m_PuntoCart[0]);
  m_Punto[1] = TransformPoint(m_PuntoCart[1]);
  CRect caja(m_PuntoCart[0], m_PuntoCart[1]);
  if (m_pTracker != nullptr) m_pTracker->SetRectTracker(&caja);
  if (m_pEdit != nullptr) m_pEdit->MoveWindow(&caja, FALSE);
  m_bSeleccionado = FALSE;
  // A new label counts as being edited, so Pintar does not draw it until the edit ends or a text
  // is set.
  m_bEditando = 1;
}

COGTexto::~COGTexto() {
  if (m_pEdit != nullptr) {
    if (m_pEdit->GetSafeHwnd() != nullptr) m_pEdit->DestroyWindow();
    delete m_pEdit;
    m_pEdit = nullptr;
  }
  // Deleted last, once the edit that may have been using it is gone.
  m_FuenteEdit.DeleteObject();
}

CWnd* COGTexto::VentanaGrafico() const {
  CView* vista = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetVista() : nullptr;
  return vista != nullptr && vista->GetSafeHwnd() != nullptr ? vista : nullptr;
}

// The edit only refers to the font and does not own it, so the font must live in a member for as
// long as the edit uses it.
void COGTexto::DarFuenteEdit() {
  m_FuenteEdit.DeleteObject();
  m_FuenteEdit.CreateFontIndirect(&m_lf);
  if (m_pEdit != nullptr) m_pEdit->SetFont(m_FuenteEdit, TRUE);
}

void COGTexto::QuitarFuenteEdit() {
  // The edit lets go of the font before it is deleted; the other way round it would keep a dead
  // handle.
  if (m_pEdit != nullptr) m_pEdit->SendMessage(WM_SETFONT, 0, 0);
  m_FuenteEdit.DeleteObject();
}

// Stores the font and fits the box again, but does not give the new font to the edit. OnAceptarEP
// and SetCommand therefore measure again between DarFuenteEdit and QuitarFuenteEdit.
void COGTexto::PutLog(LOGFONT lf) {
  m_lf = lf;
  if (m_pEdit != nullptr) {
    CString texto;
    m_pEdit->GetWindowText(texto);
    m_pEdit->AjustarTexto(texto);
  }
}

LOGFONT COGTexto::GetLog() { return m_lf; }

void COGTexto::SetText(CString strTexto) {
  m_strTexto = strTexto;
  // The box needs the text as well: Dibujar reads it back from there and would otherwise restore
  // the old one.
  if (m_pEdit != nullptr) m_pEdit->AjustarTexto(m_strTexto);
  m_bEditando = 0;
}

void COGTexto::SetSeleccionado(int b) {
  COGBasico::SetSeleccionado(b);
  if (b != 0) return;
  // Left while its editor is shown (a press elsewhere in the chart, another object chosen): the edit
  // ends as a press on the label ends it, or the editor would stay over the chart, away from the
  // label once the chart moves.
  if (m_bEditando && m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr &&
      (m_pEdit->GetStyle() & WS_VISIBLE) != 0) {
    // Must come before the repaint, since Pintar skips the label while m_bEditando is set.
    TerminarEdicion();
    // The label, drawn by nobody while it was edited, is drawn now.
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
  }
  m_bEditando = 0;
}

// The box may have grown while the user typed, so its rectangle becomes the label's before it is
// hidden. The text is not copied here; the next Dibujar fetches it from the box.
void COGTexto::TerminarEdicion() {
  if (m_pEdit != nullptr) {
    CRect r;
    m_pEdit->GetWindowRect(&r);
    if (CWnd* padre = m_pEdit->GetParent()) padre->ScreenToClient(&r);
    SetPuntosPixel(r.TopLeft(), r.BottomRight());
    m_pEdit->ShowWindow(SW_HIDE);
  }
  QuitarFuenteEdit();
  m_bEditando = 0;
}

// ---- mouse -------------------------------------------------------------------------------------------------

int COGTexto::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (!m_bEditando && !m_bDibujando) return COGBasico::OnLButtonUp(nFlags, point, pDC, lParam);
  if (m_bDibujando) {
    // The label was just placed by the drawing tool: its box starts where the press was.
    const CPoint p = m_nPuntosColocados > 0 ? m_PuntoCart[0] : point;
    m_bBanda = FALSE;
    m_nPuntosColocados = 2;
    m_bRatonPulsado = FALSE;
    // A press at (100, 50) gives a first box from there to (130, 65); AjustarTexto then fits it to
    // the initial text.
    SetPuntosPixel(p, CPoint(p.x + 30, p.y + 15));
    CRect caja(m_PuntoCart[0], m_PuntoCart[1]);
    if (m_pTracker != nullptr) m_pTracker->SetRectTracker(&caja);
    CrearRegion(m_PuntoCart[0], m_PuntoCart[1]);
    if (m_pEdit != nullptr) m_pEdit->MoveWindow(&caja, FALSE);
    m_bEditando = 1;
  }
  DarFuenteEdit();
  if (m_pEdit != nullptr) {
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->SetActiveWindow();
    m_pEdit->SetFocus();
    m_pEdit->AjustarTexto(kTextoInicial);
    // Everything is selected, so the first character typed replaces the initial text.
    m_pEdit->SetSel(0, -1, FALSE);
  }
  m_bDibujando = FALSE;
  return 1;
}

int COGTexto::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // Ends the edit first, so that the base class handles the press with the label's new points.
  // While the label is being placed there is no edit to end.
  if (m_bEditando && !m_bDibujando) TerminarEdicion();
  return COGBasico::OnLButtonDown(nFlags, point, pDC, lParam);
}

int COGTexto::OnLButtonDblClk(UINT, CPoint, CDC* pDC, LPARAM) {
  if (!m_bSeleccionado) {
    m_bEditando = 0;
    return 0;
  }
  if (m_pTracker != nullptr) m_pTracker->SetSeleccionar(0, 1, pDC);
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
  // Unlike the first edit after placing, the box keeps its text here; it only receives the font
  // and the rectangle the tracker holds.
  DarFuenteEdit();
  if (m_pEdit != nullptr) {
    CRect r;
    if (m_pTracker != nullptr) m_pTracker->GetRectTracker(&r);
    r.NormalizeRect();
    m_pEdit->MoveWindow(&r, FALSE);
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->SetActiveWindow();
    m_pEdit->SetFocus();
    m_pEdit->SendMessage(WM_CHAR, 0, 0);
  }
  m_bEditando = 1;
  return 1;
}

// ---- painting ----------------------------------------------------------------------------------------------

void COGTexto::Pintar(CDC* pDC, int nPrimera, int nUltima) {
  if (pDC == nullptr || !m_bVisible) return;
  // In these three states the label itself is not drawn: the edit box shows it, or, during a drag,
  // an outline stands in for it.
  if (m_bDibujando || m_bArrastrando || m_bEditando) {
    if (m_bArrastrando && !m_bEditando && !m_bDibujando) {
      CPen pluma(PS_SOLID, 1, m_crArrastre);
      CPen* anterior = pDC->SelectObject(&pluma);
      DibujarXOR(pDC, m_PuntoCart[0], m_PuntoCart[1]);
      pDC->SelectObject(anterior);
    }
    return;
  }
  COGBasico::Pintar(pDC, nPrimera, nUltima);
}

// Painting also refreshes the geometry: the lower right corner, the region and the tracker follow
// from the size of the edit's client area, and p2 matters only without an edit. With p1 at (10,
// 20) and a client area of 80 by 32 the box ends at (90, 52).
void COGTexto::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  if (pDC == nullptr) return;
  const COLORREF anteriorColor = pDC->SetTextColor(m_crTexto);
  CRect cliente(0, 0, p2.x - p1.x, p2.y - p1.y);
  if (m_pEdit != nullptr) m_pEdit->GetClientRect(&cliente);
  CFont fuente;
  if (pDC->IsPrinting()) {
    fuente.CreatePointFont(m_nTamanoFuente, m_lf.lfFaceName, pDC);
    if (CPrintGDI* impresion = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetPrintGDI() : nullptr)
      impresion->RealToVirtual(&cliente, true);
  } else {
    fuente.CreateFontIndirect(&m_lf);
  }
  CFont* anteriorFuente = pDC->SelectObject(&fuente);
  if (!m_bEditando && m_pEdit != nullptr) m_pEdit->GetWindowText(m_strTexto);
  CRect caja(p1.x, p1.y, p1.x + cliente.Width(), p1.y + cliente.Height());
  m_PuntoCart[1] = caja.BottomRight();
  m_Punto[1] = TransformPoint(caja.BottomRight());
  m_Region.DeleteObject();
  m_Region.CreateRectRgnIndirect(&caja);
  if (m_pTracker != nullptr) {
    m_pTracker->SetRectTracker(&caja);
    m_pTracker->SetRegion(&m_Region);
  }
  // The ending is added to a copy, so it never reaches the stored text or the command string.
  CString texto = m_strTexto;
  texto += " \n";
  const int modo = pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(texto, &caja, DT_WORDBREAK | DT_EXPANDTABS);
  pDC->SetBkMode(modo);
  // An empty label gets a frame, as there would be nothing to see otherwise.
  if (!m_bEditando && m_strTexto.IsEmpty()) {
    pDC->MoveTo(caja.left, caja.top);
    pDC->LineTo(caja.right, caja.top);
    pDC->LineTo(caja.right, caja.bottom);
    pDC->LineTo(caja.left, caja.bottom);
    pDC->LineTo(caja.left, caja.top);
  }
  // The local font must be out of the device context before its destructor deletes it.
  pDC->SelectObject(anteriorFuente);
  pDC->SetTextColor(anteriorColor);
}

void COGTexto::DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) {
  if (pDC == nullptr) return;
  // With this mode a second drawing in the same place restores the pixels, so the outline can be
  // erased by drawing it again.
  const int modo = pDC->SetROP2(R2_NOTXORPEN);
  pDC->Rectangle(p1.x, p1.y, p2.x + 1, p2.y);
  pDC->SetROP2(modo);
}

// Ignores its points and uses the tracker's rectangle, so the tracker must be updated first, as
// OnLButtonUp does.
void COGTexto::CrearRegion(CPoint, CPoint) {
  CRect r;
  if (m_pTracker != nullptr) m_pTracker->GetRectTracker(&r);
  m_Region.DeleteObject();
  m_Region.CreateRectRgnIndirect(&r);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- command string ----------------------------------------------------------------------------------------

CString COGTexto::GetCommand() { return COGBasico::GetCommand() + CrearCommand(); }

CString COGTexto::CrearCommand() {
  // A label still being edited keeps what the user has typed so far, not the text it had before.
  if (m_bEditando && m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr &&
      (m_pEdit->GetStyle() & WS_VISIBLE) != 0)
    m_pEdit->GetWindowText(m_strTexto);
  CCmdGenerator cmd;
  cmd.Add(74, m_strTexto);
  cmd.Add(65, static_cast<int>(m_crTexto));
  cmd.Add(75, m_nTamanoFuente);
  CObjectGDI::AddLogFont(cmd, m_lf);
  return cmd.GetCommand();
}

// The base class reads the string first; the box is then placed from m_Punto[0], converted to
// pixels. Ids and values that cannot be read or lie out of range are skipped and leave the present
// setting.
void COGTexto::SetCommand(CString strCommand) {
  COGBasico::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0, n = 0;
    if (!orv::campos::LeerEntero(id, 0, 1000000, campo)) continue;
    switch (campo) {
      case 74: m_strTexto = valor; break;
      case 65:
        if (orv::campos::LeerEntero(valor, 0, 0xFFFFFFFFLL, n)) m_crTexto = static_cast<COLORREF>(n);
        break;
      case 75:
        if (orv::campos::LeerEntero(valor, 1, orv::kMaxFontTenths, n)) m_nTamanoFuente = static_cast<int>(n);
        break;
      default: break;
    }
  }
  LOGFONT lf = m_lf;
  CObjectGDI::GetLogFont(strCommand, lf);
  PutLog(lf);
  if (m_pEdit != nullptr) {
    const CPoint p = TransformPoint(m_Punto[0]);
    CRect r;
    m_pEdit->GetWindowRect(&r);
    // Only the position changes here. AjustarTexto keeps the top left corner, so the move has to
    // come before it.
    m_pEdit->MoveWindow(p.x, p.y, r.Width(), r.Height(), TRUE);
    // The box is measured in the label's own font, as it was while the text was typed: measured in
    // the editor's plain font it would cut the text the label draws.
    DarFuenteEdit();
    m_pEdit->AjustarTexto(m_strTexto);
    QuitarFuenteEdit();
  }
  m_bEditando = 0;
}

// ---- property pages ----------------------------------------------------------------------------------------

int COGTexto::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  // Two rows on two pages: the name on 0 and the font on 1. The text has no row, since it is typed
  // on the chart.
  if (!bMostrar) return 1;
  if (m_pEditor != nullptr) {
    if (bReconstruir) m_pEditor->RemoveAll();
    CString titulo;
    titulo.Format(Texto(orv::figures2::IDS_TXT_TITULO).GetString(), m_strNombre.GetString());
    m_pEditor->SetCaption(titulo);
    m_pEditor->SetObjectParent(this);
  }
  m_aAtributos.RemoveAll();
  st_Atributo nombre = Fila(Texto(orv::figures2::IDS_TXT_NOMBRE), 0, ATRIB_TEXTO);
  nombre.strTexto = m_strNombre;
  m_nFilaNombre = m_aAtributos.Add(nombre);
  st_Atributo fuente = Fila(Texto(orv::figures2::IDS_TXT_FUENTE), 1, ATRIB_FUENTE);
  fuente.fuente.lf = GetLog();
  fuente.fuente.crColor = m_crTexto;
  fuente.fuente.nPuntos = m_nTamanoFuente;
  m_nFilaFuente = m_aAtributos.Add(fuente);
  if (m_pEditor != nullptr) {
    m_pEditor->SetArrayAtributos(&m_aAtributos);
    m_pEditor->NewPage(Texto(orv::figures2::IDS_GENERALES), 0);
    m_pEditor->NewPage(Texto(orv::figures2::IDS_TXT_FUENTE), 0);
    m_pEditor->SetPaginaActiva(0);
    if (m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  }
  return 1;
}

void COGTexto::OnAceptarEP(UINT, LPARAM) {
  CArrayAtributos* filas = m_pEditor != nullptr ? m_pEditor->GetArrayAtributos() : &m_aAtributos;
  if (filas != nullptr && filas->GetSize() > 0) {
    if (m_nFilaNombre >= 0 && m_nFilaNombre < filas->GetSize()) SetNombre((*filas)[m_nFilaNombre].strTexto);
    if (m_nFilaFuente >= 0 && m_nFilaFuente < filas->GetSize()) {
      const st_Fuente& f = (*filas)[m_nFilaFuente].fuente;
      m_crTexto = f.crColor;
      PutLog(f.lf);
      // A size of 0 or less keeps the former one.
      if (f.nPuntos > 0) m_nTamanoFuente = f.nPuntos;
    }
    // The new font changes the space the text needs, so the box is fitted again before the
    // repaint, which takes the label's size from it.
    DarFuenteEdit();
    if (m_pEdit != nullptr) m_pEdit->AjustarTexto(m_strTexto);
    QuitarFuenteEdit();
    if (m_pAdmGrafico != nullptr) {
      m_pAdmGrafico->ActualizarGrafico();
      m_pAdmGrafico->OnObjetoCambiado(this);
    }
  }
  // Done even when there were no rows to apply, unlike the repaint and the notice above.
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->SetModificado(1);
}

namespace orv {

void RegistrarClasesTexto() {
  figures2::RegistrarClaseHerramienta<COGTexto>(OG_TEXTO, 27);
}

}  // namespace orv
