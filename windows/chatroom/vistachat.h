// The pages of the chat window. Every tab page is a CVistaChat with three children: the log of
// the conversation (CRichEditChat, read-only rich text), the member list of a channel
// (CListaMiembros, sorted, shown on channel pages only) and the input line (CEditChat).
//
// The input line sends what the user types to the page's channel or to the other user of a private
// page, and keeps the sent texts as a history walked with Up and Down. The member list opens
// private pages on a double click. The log adds coloured lines, keeps the newest kMaxLineasLog
// lines, and offers a pop-up menu to save the conversation as RTF or to leave a private page.
//
// A page reaches the chat window through IMarcoChat, which the chat frame implements; the page
// looks for it among its ancestors, so the frame may hold the pages inside any container.
#pragma once

#include "base/cstring.h"
#include "ui/controls/controls.h"
#include "ui/controls/richedit.h"
#include "ui/docview/view.h"

#include <deque>
#include <memory>
#include <string>

class CCanalChat;
class CMenu;
class CVistaChat;

// What a page needs from the chat window that holds it.
class IMarcoChat {
public:
  virtual ~IMarcoChat() = default;

  // The nickname in use.
  virtual CString NickEnUso() const = 0;
  // Whether the chat control's window exists (text typed before it is dropped).
  virtual bool ControlDisponible() const = 0;
  // Sends a text to a channel through its record (channel method 63, type 0) or to a user (control
  // method 108). False when the control raised an error; the window has reported it then.
  virtual bool EnviarACanal(CCanalChat* pCanal, const CString& texto) = 0;
  virtual bool EnviarPrivado(const CString& nick, const CString& texto) = 0;
  // The page titled `nick` exactly (case counts), from page 1 on; null when there is none.
  virtual CVistaChat* VistaDeNick(const CString& nick) = 0;
  // Opens a private page for `nick` (laid out, private flag and nickname set), made active when
  // `activar`; null when it could not be made.
  virtual CVistaChat* AbrirPrivado(const CString& nick, bool activar) = 0;
  // Makes a page the active one.
  virtual void ActivarVista(CVistaChat* pVista) = 0;
  // Deletes a page and destroys its window (leaving a private page).
  virtual void CerrarVista(CVistaChat* pVista) = 0;
  // The frame window (brought to the top after the save dialog).
  virtual CWnd* VentanaMarco() = 0;
};

// The input line.
class CEditChat : public CEdit {
public:
  // The history keeps the newest entries only.
  static constexpr int kMaxHistorial = 100;

  CEditChat() = default;

  // Puts a text at the end of the history; an equal entry (case counts) moves there instead of
  // being repeated; the oldest entry goes beyond kMaxHistorial. The walk position goes to the end.
  void AgregarHistorial(const CString& texto);
  // Index of the entry equal to `texto` (case counts), else -1.
  int BuscarHistorial(const CString& texto) const;
  int GetNumHistorial() const { return static_cast<int>(m_historial.size()); }
  CString GetHistorial(int i) const { return m_historial[static_cast<std::size_t>(i)]; }
  int GetPosHistorial() const { return m_nPosHistorial; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
  // Enter: the text goes to the page's channel or private user, or is dropped (see the .cpp).
  void Enviar();
  // Shows a history entry with the caret at its end.
  void MostrarEntrada(int i);
  CVistaChat* Vista() const;

  std::deque<CString> m_historial;  // oldest first, no two equal
  int m_nPosHistorial = 0;
};

// The member list of a channel page.
class CListaMiembros : public CListBox {
public:
  CListaMiembros() = default;

  // Adds a nickname (the list keeps its order).
  void AgregarMiembro(const CString& nick);
  // Index of the entry that is the whole nickname, case ignored; -1 when none.
  int BuscarMiembro(const CString& nick) const;
  // Deletes the entry of the whole nickname (case ignored); false when none.
  bool QuitarMiembro(const CString& nick);

protected:
  // Opens or activates the private page of the entry double-clicked (never one's own nickname).
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

// The log of a page.
class CRichEditChat : public CRichEditCtrl {
public:
  // Commands of the pop-up menus.
  static constexpr UINT ID_CHAT_ABANDONAR = 1234;
  static constexpr UINT ID_CHAT_GUARDAR = 1235;
  // The log keeps this many of its newest lines, formats included.
  static constexpr int kMaxLineasLog = 2000;

  CRichEditChat();
  ~CRichEditChat() override;

  // Appends one line ("\r\n" added) in a colour, bold and underlined as asked, hides the selection
  // and scrolls down one line.
  void AddMsg(const CString& texto, COLORREF color, int subrayado, int negrita);
  // Appends a server line at the end in black, neither bold nor underlined.
  void AgregarTexto(const CString& texto);
  // The whole log as RTF.
  CString GetTextoRTF();
  // Writes the log as RTF to a file (written beside it and renamed over it, so a failure leaves no
  // partial file). False when it could not be written.
  bool GuardarConversacion(const CString& ruta);
  // The menu a right click opens on a page: the private menu, the channel menu, or null on STATUS.
  CMenu* MenuDePagina() const;
  CMenu* GetMenuPrivado() const { return m_pMenuPrivado.get(); }
  CMenu* GetMenuCanal() const { return m_pMenuCanal.get(); }

  // The save command: the Save dialog, the ".rtf" rule, the save; a failure is reported.
  void OnGuardar();
  // Leaves the private page the log belongs to.
  void OnAbandonar();

protected:
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  CVistaChat* Vista() const;
  // Drops the oldest lines beyond kMaxLineasLog.
  void RecortarLineas();

  std::unique_ptr<CMenu> m_pMenuPrivado;
  std::unique_ptr<CMenu> m_pMenuCanal;
};

// A page of the chat window.
class CVistaChat : public CView {
  DECLARE_DYNCREATE(CVistaChat)
  DECLARE_MESSAGE_MAP()
public:
  static constexpr UINT kIdEdit = 1233;
  static constexpr UINT kIdMiembros = 1234;
  static constexpr UINT kIdLog = 1235;
  static constexpr DWORD kEstiloEdit = 0x50800080;
  static constexpr DWORD kEstiloMiembros = 0x50A00102;
  static constexpr DWORD kEstiloLog = 0x50200004;
  // Width taken by the member list and height of the input line's band.
  static constexpr int kAnchoMiembros = 105;
  static constexpr int kAltoEdit = 20;

  CVistaChat();
  ~CVistaChat() override;

  void OnDraw(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Places the three children in the client rectangle.
  void RecalcularVentana();

  // Where the children go in a client rectangle, with or without the member list.
  struct Distribucion {
    CRect miembros;
    CRect edit;
    CRect log;
  };
  static Distribucion CalcularDistribucion(const CRect& cliente, bool conMiembros);

  // Shows or hides the member list (channel pages show it) and lays the page out again.
  void MostrarMiembros(bool mostrar);

  CEditChat* GetEdit() const { return m_pEdit.get(); }
  CListaMiembros* GetListaMiembros() const { return m_pListaMiembros.get(); }
  CRichEditChat* GetLog() const { return m_pLog.get(); }

  // Adds a line to the log (see CRichEditChat::AddMsg).
  void AddMsg(const CString& texto, COLORREF color, int subrayado = 0, int negrita = 1);
  // Appends a server line to the log.
  void AgregarTexto(const CString& texto);

  // The chat window holding the page (null while it has none).
  IMarcoChat* GetMarco() const;
  // What kind of page this is, for the log's pop-up menu.
  enum class Tipo { Status, Canal, Privado };
  Tipo GetTipo() const;

  CCanalChat* m_pCanal = nullptr;  // the channel record of a channel page; not owned
  CString m_strTitulo;             // the page caption (the connection text, or the topic)
  int m_bMiembrosEnumerados = 0;   // 1 once the channel's member enumeration has ended
  int m_bPrivado = 0;              // 1 on a private page
  CString m_strNickPrivado;        // the other user's nickname on a private page

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  // The page the tab container shows becomes its frame's active view, so the Edit commands reach
  // it and the frame's caption shows the chat document's title.
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  void OnUpdateEditCopy(CCmdUI* pCmdUI);
  void OnEditCopy();

  std::unique_ptr<CEditChat> m_pEdit;
  std::unique_ptr<CListaMiembros> m_pListaMiembros;
  std::unique_ptr<CRichEditChat> m_pLog;
};

// The ".rtf" rule of a saved conversation: added when the file's own name holds no '.'.
std::string RutaConversacion(const std::string& ruta);
