/*
 * Runs the pages of a chat window: a line typed by the user goes out through the window that holds
 * the page, and lines to show end up in a rich text log. Children find their page through their
 * parent, and the page finds its chat window by climbing its ancestors, so an action starts with
 * both lookups and gives up quietly when one fails. The kind of page, worked out from its private
 * flag and its channel pointer, decides where a text is sent and which pop-up menu opens. The
 * children exist from OnCreate on, and layout waits until the three of them are there.
 */
#include "chatroom/vistachat.h"

#include "base/fsys.h"
#include "base/msgbox.h"
#include "ui/core/menu.h"
#include "ui/dialogs/commdlg.h"
#include "ui/docview/frame.h"
#include "ui/docview/frameids.h"
#include "utilkit/appdir.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Colour of the user's own lines, which Enviar adds to the log itself after a successful send.
constexpr COLORREF kColorPropio = RGB(0, 0, 140);

// The test is spelled out instead of calling isspace, which depends on the locale and is undefined
// for negative char values such as accented letters may have.
bool EsBlanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Trims the end only: "  hola \r\n" becomes "  hola". Leading blanks stay, so a text such as " /x"
// does not start with '/' and Enviar sends it.
CString SinBlancosAlFinal(const CString& texto) {
  std::string s = texto.Str();
  while (!s.empty() && EsBlanco(s.back())) s.pop_back();
  return CString(s);
}

CString TextoVentana(const CWnd& w) {
  CString texto;
  w.GetWindowText(texto);
  return texto;
}

}  // namespace

// ---- the ".rtf" rule

std::string RutaConversacion(const std::string& ruta) {
  // The search for a dot starts after the last separator, so dots in folder names do not count. In
  // "C:\a.b\charla" the last bar is at 6, the search starts at 7 and finds none, giving
  // "C:\a.b\charla.rtf"; "notas.txt" comes back unchanged.
  const std::size_t barra = ruta.find_last_of("/\\");
  const std::size_t inicio = barra == std::string::npos ? 0 : barra + 1;
  if (ruta.find('.', inicio) != std::string::npos) return ruta;
  return ruta + ".rtf";
}

// ---- CEditChat

CVistaChat* CEditChat::Vista() const { return dynamic_cast<CVistaChat*>(GetParent()); }

int CEditChat::BuscarHistorial(const CString& texto) const {
  for (std::size_t i = 0; i < m_historial.size(); ++i) {
    if (m_historial[i] == texto) return static_cast<int>(i);
  }
  return -1;
}

void CEditChat::AgregarHistorial(const CString& texto) {
  const int i = BuscarHistorial(texto);
  // Erasing before adding keeps the entries distinct: with a, b, c stored, sending a again gives
  // b, c, a.
  if (i >= 0) m_historial.erase(m_historial.begin() + i);
  m_historial.push_back(texto);
  while (m_historial.size() > static_cast<std::size_t>(kMaxHistorial)) m_historial.pop_front();
  // One past the newest entry, so the next Up, which decrements first, shows the text just added.
  m_nPosHistorial = static_cast<int>(m_historial.size());
}

// The index must already be in range; OnKeyDown checks it before calling.
void CEditChat::MostrarEntrada(int i) {
  const CString& texto = m_historial[static_cast<std::size_t>(i)];
  SetWindowText(texto);
  const int n = GetWindowTextLength();
  SetSel(n, n);
}

void CEditChat::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Up and Down are kept from the edit control, which would move the caret with them; here they
  // walk the history.
  if (nChar != VK_UP && nChar != VK_DOWN) CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  const int cuantas = static_cast<int>(m_historial.size());
  switch (nChar) {
    case VK_RETURN: Enviar(); break;
    case VK_ESCAPE:
      SetWindowText("");
      m_nPosHistorial = cuantas;
      break;
    case VK_UP:
      --m_nPosHistorial;
      // Up on the oldest entry takes the position to -1, so it goes back to 0 and the line keeps
      // its text. An empty history ends up here too.
      if (cuantas > 0 && m_nPosHistorial >= 0) MostrarEntrada(m_nPosHistorial);
      else m_nPosHistorial = 0;
      break;
    case VK_DOWN:
      ++m_nPosHistorial;
      if (m_nPosHistorial < cuantas) MostrarEntrada(m_nPosHistorial);
      else m_nPosHistorial = cuantas - 1;
      break;
    default: break;
  }
}

void CEditChat::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // OnKeyDown has already acted on these two keys. The character message that follows them is
  // dropped, because a single-line edit control beeps at it.
  if (nChar == VK_RETURN || nChar == VK_ESCAPE) return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CEditChat::PreTranslateMessage(MSG* pMsg) {
  // Escape belongs to the line: no accelerator or frame gets it.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && pMsg->hwnd == GetSafeHwnd()) {
    ::TranslateMessage(pMsg);
    ::DispatchMessage(pMsg);
    // TRUE tells the message loop that the message is finished, which is why it had to be
    // translated and dispatched here first.
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

void CEditChat::Enviar() {
  CVistaChat* vista = Vista();
  IMarcoChat* marco = vista ? vista->GetMarco() : nullptr;
  if (marco == nullptr || !marco->ControlDisponible()) {
    SetWindowText("");
    return;
  }
  // From here on the trimmed copy is what gets sent, stored, shown and, after a failure, put back
  // in the line.
  const CString texto = SinBlancosAlFinal(TextoVentana(*this));
  if (texto.IsEmpty()) {
    SetWindowText("");
    return;
  }
  // A command text stays in the line, unsent.
  if (texto[0] == '/') return;
  SetWindowText("");
  bool enviado = false;
  // The line is already empty at this point, so a text typed on a status page is dropped without
  // entering the history. In the channel case m_pCanal is not null, since GetTipo answers Canal
  // only then.
  switch (vista->GetTipo()) {
    case CVistaChat::Tipo::Status: return;  // nothing is sent from STATUS
    case CVistaChat::Tipo::Privado: enviado = marco->EnviarPrivado(vista->m_strNickPrivado, texto); break;
    case CVistaChat::Tipo::Canal: enviado = marco->EnviarACanal(vista->m_pCanal, texto); break;
  }
  if (!enviado) {
    // The window has reported the failure; the text goes back to the line so it is not lost.
    SetWindowText(texto);
    const int n = GetWindowTextLength();
    SetSel(n, n);
    return;
  }
  // Reached only after a successful send, so a failed text neither enters the history nor shows in
  // the log as said.
  AgregarHistorial(texto);
  vista->AddMsg("<" + marco->NickEnUso() + "> " + texto, kColorPropio, 0, 1);
}

// ---- CListaMiembros

void CListaMiembros::AgregarMiembro(const CString& nick) { AddString(nick); }

int CListaMiembros::BuscarMiembro(const CString& nick) const {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CString entrada;
    GetText(i, entrada);
    // Whole names are compared: "ana" finds "Ana" but not "Anabel".
    if (entrada.CompareNoCase(nick) == 0) return i;
  }
  return -1;
}

bool CListaMiembros::QuitarMiembro(const CString& nick) {
  const int i = BuscarMiembro(nick);
  if (i < 0) return false;
  DeleteString(static_cast<UINT>(i));
  return true;
}

void CListaMiembros::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CListBox::OnLButtonDblClk(nFlags, point);
  const int sel = GetCurSel();
  if (sel == LB_ERR) return;
  CString nick;
  GetText(sel, nick);
  auto* vista = dynamic_cast<CVistaChat*>(GetParent());
  IMarcoChat* marco = vista ? vista->GetMarco() : nullptr;
  if (marco == nullptr || nick == marco->NickEnUso()) return;
  // An open page for this nickname is reused, so a second double click does not open another.
  CVistaChat* privada = marco->VistaDeNick(nick);
  if (privada != nullptr) marco->ActivarVista(privada);
  else privada = marco->AbrirPrivado(nick, true);
  // AbrirPrivado may return null, hence the second test. The focus goes to the input line so the
  // user can type at once.
  if (privada != nullptr && privada->GetEdit() != nullptr) privada->GetEdit()->SetFocus();
}

// ---- CRichEditChat

CRichEditChat::CRichEditChat() : m_pMenuPrivado(std::make_unique<CMenu>()), m_pMenuCanal(std::make_unique<CMenu>()) {
  m_pMenuPrivado->CreatePopupMenu();
  m_pMenuPrivado->AppendMenu(MF_STRING, ID_CHAT_GUARDAR, "Guardar conversación a disco...");
  m_pMenuPrivado->AppendMenu(MF_STRING, ID_CHAT_ABANDONAR, "Abandonar el privado");
  m_pMenuCanal->CreatePopupMenu();
  m_pMenuCanal->AppendMenu(MF_STRING, ID_CHAT_GUARDAR, "Guardar conversación a disco...");
}

CRichEditChat::~CRichEditChat() = default;

CVistaChat* CRichEditChat::Vista() const { return dynamic_cast<CVistaChat*>(GetParent()); }

void CRichEditChat::AddMsg(const CString& texto, COLORREF color, int subrayado, int negrita) {
  const long n = GetTextLength();
  SetSel(n, n);
  ReplaceSel((texto + "\r\n").GetString(), FALSE);
  // The length taken before the insertion marks where the new line starts, so the format is set
  // from there to the new end and older lines keep theirs.
  SetSel(n, GetTextLength());
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  // Bold and underline are in the mask even when not asked for, so they are switched off
  // explicitly instead of being inherited from the text before.
  cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
  cf.crTextColor = color;
  cf.dwEffects = (negrita ? CFE_BOLD : 0) | (subrayado ? CFE_UNDERLINE : 0);
  SetSelectionCharFormat(cf);
  HideSelection(TRUE, FALSE);
  RecortarLineas();
  LineScroll(1);
}

void CRichEditChat::AgregarTexto(const CString& texto) { AddMsg(texto, RGB(0, 0, 0), 0, 0); }

void CRichEditChat::RecortarLineas() {
  // Every line ends with a break, so the last paragraph is the empty one after it.
  const int lineas = GetLineCount() - 1;
  if (lineas <= kMaxLineasLog) return;
  const int fin = LineIndex(lineas - kMaxLineasLog);
  if (fin <= 0) return;
  long selIni = 0, selFin = 0;
  GetSel(selIni, selFin);
  SetSel(0, fin);
  ReplaceSel("", FALSE);
  // Positions shift left by the length removed: with 30 characters gone, a selection 50-80 becomes
  // 20-50. One that lay inside the deleted text collapses to 0.
  SetSel(std::max(0L, selIni - fin), std::max(0L, selFin - fin));
}

CString CRichEditChat::GetTextoRTF() {
  std::string rtf;
  EDITSTREAM es{};
  // The cookie is the address of the local string. StreamOut calls the callback before it returns,
  // once per chunk, so the string is still alive and grows in order.
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&rtf);
  es.pfnCallback = [](DWORD_PTR cookie, BYTE* buf, LONG cb, LONG* pcb) -> DWORD {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(cb));
    *pcb = cb;
    // Zero means no error, and the control goes on with the next chunk.
    return 0;
  };
  StreamOut(SF_RTF, es);
  return CString(std::move(rtf));
}

bool CRichEditChat::GuardarConversacion(const CString& ruta) {
  const CString rtf = GetTextoRTF();
  return orv::AtomicWriteFile(ruta.Str(), rtf.View());
}

CMenu* CRichEditChat::MenuDePagina() const {
  const CVistaChat* vista = Vista();
  if (vista == nullptr) return nullptr;
  switch (vista->GetTipo()) {
    case CVistaChat::Tipo::Privado: return m_pMenuPrivado.get();
    case CVistaChat::Tipo::Canal: return m_pMenuCanal.get();
    case CVistaChat::Tipo::Status: break;
  }
  return nullptr;
}

void CRichEditChat::OnRButtonDown(UINT nFlags, CPoint point) {
  if (CMenu* menu = MenuDePagina()) {
    CPoint pantalla = point;
    // TrackPopupMenu takes screen coordinates, while the click arrives in client ones. Passing
    // this window as owner brings the chosen command to OnCommand below.
    ClientToScreen(&pantalla);
    menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pantalla.x, pantalla.y, this);
  }
  CRichEditCtrl::OnRButtonDown(nFlags, point);
}

void CRichEditChat::OnLButtonDown(UINT nFlags, CPoint point) {
  // The user selects: the selection shows again (appending lines hides it).
  HideSelection(FALSE, FALSE);
  CRichEditCtrl::OnLButtonDown(nFlags, point);
}

BOOL CRichEditChat::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    // Closing the page destroys this log, which the page owns, so it returns at once and does not
    // touch the object again.
    case ID_CHAT_ABANDONAR: OnAbandonar(); return TRUE;
    case ID_CHAT_GUARDAR: OnGuardar(); break;
    default: break;
  }
  return CRichEditCtrl::OnCommand(wParam, lParam);
}

void CRichEditChat::OnAbandonar() {
  CVistaChat* vista = Vista();
  IMarcoChat* marco = vista ? vista->GetMarco() : nullptr;
  if (marco != nullptr) marco->CerrarVista(vista);
}

void CRichEditChat::OnGuardar() {
  CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Ficheros de Texto (*.rtf)|*.rtf||",
                  this);
  const CString inicial = GetAppDirectory("Config", "Directory") + "Temp/";
  // The dialog structure holds a bare pointer, so the string must live until DoModal returns.
  dlg.m_ofn.lpstrInitialDir = inicial.GetString();
  const bool ok = dlg.DoModal() == IDOK;
  if (ok) {
    const std::string ruta = RutaConversacion(dlg.GetPathName().Str());
    if (!GuardarConversacion(CString(ruta))) {
      AfxMessageBox("No se pudo guardar la conversación.", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  // A cancelled dialog also gets here and raises the chat window; a failed save has already
  // returned.
  CVistaChat* vista = Vista();
  IMarcoChat* marco = vista ? vista->GetMarco() : nullptr;
  if (CWnd* ventana = marco ? marco->VentanaMarco() : nullptr) ventana->BringWindowToTop();
}

// ---- CVistaChat

IMPLEMENT_DYNCREATE(CVistaChat, CView)

BEGIN_MESSAGE_MAP(CVistaChat, CView)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CVistaChat::OnUpdateEditCopy)
ON_COMMAND(ID_EDIT_COPY, &CVistaChat::OnEditCopy)
END_MESSAGE_MAP()

CVistaChat::CVistaChat() = default;

CVistaChat::~CVistaChat() = default;

void CVistaChat::OnDraw(CDC*) {}

BOOL CVistaChat::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// Returning -1 makes the creation of the window fail. The children start with empty rectangles and
// get their places from RecalcularVentana.
int CVistaChat::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  const CRect vacio(0, 0, 0, 0);
  m_pEdit = std::make_unique<CEditChat>();
  if (!m_pEdit->Create(kEstiloEdit, vacio, this, kIdEdit)) return -1;
  m_pListaMiembros = std::make_unique<CListaMiembros>();
  if (!m_pListaMiembros->Create(kEstiloMiembros, vacio, this, kIdMiembros)) return -1;
  m_pListaMiembros->ShowWindow(SW_HIDE);
  m_pLog = std::make_unique<CRichEditChat>();
  if (!m_pLog->Create(kEstiloLog, vacio, this, kIdLog)) return -1;
  m_pLog->SetReadOnly(TRUE);
  // The rich edit's own default font, so a saved conversation names it.
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
  cf.dwEffects = CFE_AUTOCOLOR;
  std::strcpy(cf.szFaceName, "MS Sans Serif");
  // Heights are in twips, twentieths of a point, so 160 is 8 points.
  cf.yHeight = 160;
  m_pLog->SetDefaultCharFormat(cf);
  return 0;
}

void CVistaChat::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  RecalcularVentana();
}

// For a client area of 400 by 300 with members, the list gets (295,-1)-(401,282), the line
// (-1,281)-(401,301) and the log (0,0)-(295,280); without members the log reaches 400. The
// one-pixel overhang puts the outer borders outside the client area, where they are clipped.
CVistaChat::Distribucion CVistaChat::CalcularDistribucion(const CRect& c, bool conMiembros) {
  Distribucion d;
  d.miembros = CRect(c.right - kAnchoMiembros, c.top - 1, c.right + 1, c.bottom - 18);
  d.edit = CRect(c.left - 1, c.bottom - 19, c.right + 1, c.bottom + 1);
  d.log = CRect(c.left, c.top, conMiembros ? c.right - kAnchoMiembros : c.right, c.bottom - kAltoEdit);
  return d;
}

void CVistaChat::RecalcularVentana() {
  // A size message can arrive while the window is being created, before the children exist.
  if (!m_pEdit || !m_pListaMiembros || !m_pLog || GetSafeHwnd() == nullptr) return;
  CRect cliente;
  GetClientRect(&cliente);
  // The list's own visibility: a page behind another tab is hidden as a whole.
  const bool conMiembros =
      m_pListaMiembros->GetSafeHwnd() != nullptr && (m_pListaMiembros->GetStyle() & WS_VISIBLE) != 0;
  const Distribucion d = CalcularDistribucion(cliente, conMiembros);
  if (m_pListaMiembros->GetSafeHwnd() != nullptr) {
    m_pListaMiembros->MoveWindow(&d.miembros);
    m_pListaMiembros->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  if (m_pEdit->GetSafeHwnd() != nullptr) m_pEdit->MoveWindow(&d.edit);
  if (m_pLog->GetSafeHwnd() != nullptr) m_pLog->MoveWindow(&d.log);
}

void CVistaChat::OnShowWindow(BOOL bShow, UINT nStatus) {
  CView::OnShowWindow(bShow, nStatus);
  // Nothing is done for a page being hidden or one without a document; the next test avoids
  // activating a view that is already active.
  if (!bShow || m_pDocument == nullptr) return;
  CFrameWnd* marco = GetParentFrame();
  if (marco == nullptr || marco->GetActiveView() == this) return;
  // Without notice: the focus stays where the window put it (the input line).
  marco->SetActiveView(this, FALSE);
  marco->OnUpdateFrameTitle(TRUE);
}

void CVistaChat::MostrarMiembros(bool mostrar) {
  if (m_pListaMiembros && m_pListaMiembros->GetSafeHwnd() != nullptr)
    m_pListaMiembros->ShowWindow(mostrar ? SW_SHOW : SW_HIDE);
  // The new layout must follow the change, since it reads the list's visible style to set the
  // log's width.
  RecalcularVentana();
}

void CVistaChat::AddMsg(const CString& texto, COLORREF color, int subrayado, int negrita) {
  if (m_pLog && m_pLog->GetSafeHwnd() != nullptr) m_pLog->AddMsg(texto, color, subrayado, negrita);
}

void CVistaChat::AgregarTexto(const CString& texto) {
  if (m_pLog && m_pLog->GetSafeHwnd() != nullptr) m_pLog->AgregarTexto(texto);
}

IMarcoChat* CVistaChat::GetMarco() const {
  // The nearest ancestor implementing the interface wins, however many containers lie between.
  for (CWnd* w = GetParent(); w != nullptr; w = w->GetParent()) {
    if (auto* marco = dynamic_cast<IMarcoChat*>(w)) return marco;
  }
  return nullptr;
}

CVistaChat::Tipo CVistaChat::GetTipo() const {
  // The private flag is tested first, so a page with both the flag and a channel counts as
  // private.
  if (m_bPrivado) return Tipo::Privado;
  if (m_pCanal != nullptr) return Tipo::Canal;
  return Tipo::Status;
}

// Copy stays enabled without looking at the selection.
void CVistaChat::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CVistaChat::OnEditCopy() {
  if (m_pLog && m_pLog->GetSafeHwnd() != nullptr) m_pLog->Copy();
}
