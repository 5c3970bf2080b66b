// CChildFrameChat: the chat window, an MDI child frame kept above the other windows. It hosts the
// chat control (CChatControlWnd, id 1000), connects to the server of the chat settings
// (ajusteschat.h) and shows a tab container (CContenedorPestanasChat) with the "STATUS" page, a
// page per channel entered and a page per private conversation; every event of the control becomes
// lines of the pages' logs, changes of the member lists and red tab titles.
//
// What the window guards against:
//   - the channel records grow with the channels (no fixed table), and highlight flags exist for
//     every tab;
//   - a connected state enters only the channels of the channel file that have no page yet;
//   - a refused nickname is retried with the alternative and then generated nicknames (nickname
//     followed by 2, 3, ...) for at most kMaxConexiones connects of the window; then "No se pudo
//     conectar: el servidor rechaza los alias." in navy in STATUS, and no more tries;
//   - leaving, kicks and nickname changes find members by their whole nickname, case ignored; a
//     kick removes the kicked member from the list;
//   - every call into the control catches the control's error and writes its description in dark
//     red in STATUS.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "chatroom/chatcontrolwnd.h"
#include "chatroom/vistachat.h"
#include "ui/toolbarkit/tbframe.h"

#include <functional>
#include <memory>
#include <vector>

class CCanalChat;
class CContenedorPestanasChat;
class CDocument;

class CChildFrameChat : public CBCGMDIChildWnd, public IMarcoChat, public orv::chatroom::IChatControlEvents {
  DECLARE_DYNCREATE(CChildFrameChat)
public:
  // Colours of the log lines.
  static constexpr COLORREF kAzulMarino = RGB(0, 0, 128);  // connection lines
  static constexpr COLORREF kVerde = RGB(0, 140, 0);       // joins, leaves, kicks, nickname changes
  static constexpr COLORREF kRojoOscuro = RGB(140, 0, 0);  // notices in STATUS, control errors
  static constexpr COLORREF kNegro = RGB(0, 0, 0);         // others' messages
  static constexpr COLORREF kRojo = RGB(255, 0, 0);        // a highlighted tab title
  // Connects a window makes before it gives up on refused nicknames.
  static constexpr int kMaxConexiones = 10;
  static constexpr const char kSinAlias[] = "No se pudo conectar: el servidor rechaza los alias.";
  static constexpr const char kErrorCrear[] = "No se pudo crear el objeto Chat";

  CChildFrameChat();
  ~CChildFrameChat() override;

  // Runs the chat settings dialog (no parent).
  static void Configurar();

  // Pages.
  CContenedorPestanasChat* GetContenedor() const { return m_pContenedor.get(); }
  CVistaChat* GetVistaStatus() const { return m_pVistaStatus; }
  // Adds a page titled `titulo`; when `activar` is 0 the page active before stays active.
  CVistaChat* NuevoTab(const CString& titulo, int activar);
  // Adds the page and the record of a channel and enters it.
  void NuevoCanal(const CString& nombre);
  int NickToTab(const CString& nick) const;
  CVistaChat* NickToVista(const CString& nick) const;
  CVistaChat* ChannelToVista(IDispatch* canal) const;
  int ChannelToIndex(IDispatch* canal) const;
  int VistaToIndex(const CVistaChat* pVista) const;
  int VistaToIdxCanal(const CVistaChat* pVista) const;
  void BorrarCanal(int i);
  int GetNumCanales() const { return static_cast<int>(m_canales.size()); }
  CCanalChat* GetCanal(int i) const;

  // The settings the window connects with.
  const CString& GetNick() const { return m_strNick; }
  const CString& GetNickAlternativo() const { return m_strNickAlternativo; }
  const CString& GetServidor() const { return m_strServidor; }
  const CString& GetNombreReal() const { return m_strNombreReal; }
  const CString& GetPuerto() const { return m_strPuerto; }
  int GetConexiones() const { return m_nConexiones; }
  CChatControlWnd& GetControl() { return m_ctlChat; }

  // IMarcoChat
  CString NickEnUso() const override { return m_strNick; }
  bool ControlDisponible() const override;
  bool EnviarACanal(CCanalChat* pCanal, const CString& texto) override;
  bool EnviarPrivado(const CString& nick, const CString& texto) override;
  CVistaChat* VistaDeNick(const CString& nick) override { return NickToVista(nick); }
  CVistaChat* AbrirPrivado(const CString& nick, bool activar) override;
  void ActivarVista(CVistaChat* pVista) override;
  void CerrarVista(CVistaChat* pVista) override;
  CWnd* VentanaMarco() override { return this; }

  // The control's events.
  void OnProtocolMessage(const CString& text1, const CString& text2, const VARIANT& value,
                         VARIANT_BOOL* cancel) override;
  void OnUserPropertyChanged(const CString& nick, const CString& text, const CString& property, const VARIANT& value,
                             const VARIANT& newValue) override;
  void OnConnectionState(LONG state) override;
  void OnPrivateMessage(const CString& nick, LONG type, const VARIANT& message, const VARIANT& extra) override;
  void OnMessage(IDispatch* canal, const CString& nick, LONG type, const VARIANT& message, const VARIANT& extra1,
                 const VARIANT& extra2) override;
  void OnAddMember(IDispatch* canal, const CString& nick, IDispatch* member) override;
  void OnDelMember(IDispatch* canal, const CString& nick) override;
  void OnMemberKicked(IDispatch* canal, const CString& kicked, const CString& kicker, const CString& reason) override;
  void OnEndEnumeration(IDispatch* canal, LONG kind) override;
  void OnServerTextMessage(LONG code, const CString& text) override;
  void OnChannelPropertyChanged(IDispatch* canal, const CString& text, const CString& property, const VARIANT& value,
                                const VARIANT& newValue) override;

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;

  // The class of the control the window makes (ours; tests make their own).
  virtual const CLSID& ClaseControl() const;

private:
  void CargarDatos();
  void CargarCanales();
  // Calls the control's connect with the server and `nick`.
  void Conectar(const CString& nick);
  // Runs a call into the control; its error is written in dark red in STATUS. False on error.
  bool Llamar(const std::function<void()>& llamada);
  // Writes a line in a page's log (bold, not underlined).
  static void Linea(CVistaChat* pVista, const CString& texto, COLORREF color);
  // Highlights tab k unless it is the active one: its flag and its title in red at once.
  void Resaltar(int k);
  // Deletes the page and the record of a channel the user left or was kicked from.
  void QuitarCanal(IDispatch* canal);
  // After a page was deleted: the frame's active view is a page that exists.
  void VistaActivaTrasBorrar();
  CVistaChat* Pagina(int i) const;
  CDocument* Documento() const;
  void SetTitulo(const CString& titulo);

  CChatControlWnd m_ctlChat;
  orv::com::ComPtr<CChatEventSink> m_sink;
  std::unique_ptr<CContenedorPestanasChat> m_pContenedor;
  std::vector<std::unique_ptr<CCanalChat>> m_canales;
  CVistaChat* m_pVistaStatus = nullptr;
  CString m_strNick;
  CString m_strNickAlternativo;
  CString m_strServidor;
  CString m_strNombreReal;
  CString m_strPuerto;
  int m_nSufijoNick = 2;
  int m_nConexiones = 0;
};
