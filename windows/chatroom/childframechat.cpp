// The chat window's frame: pages, connection and the control's events.
#include "chatroom/childframechat.h"

#include "base/msgbox.h"
#include "base/variant.h"
#include "chatroom/ajusteschat.h"
#include "chatroom/canalchat.h"
#include "chatroom/contenedorpestanaschat.h"
#include "chatroom/dialogocfgchat.h"
#include "ui/docview/doc.h"

namespace {

// Style of the control's window: visible and bordered.
constexpr DWORD kEstiloControl = 0x10800000;

CString Texto(BSTR b) { return CString(orv::Utf8FromBstr(b)); }

// The text of a message argument: a string, or a reference to a variant (its string, empty when
// it holds none). False when the argument is neither.
bool TextoMensaje(const VARIANT& v, CString& texto) {
  texto.Empty();
  if (v.vt == VT_BSTR) {
    texto = Texto(v.bstrVal);
    return true;
  }
  if (v.vt == (VT_BYREF | VT_VARIANT)) {
    if (v.pvarVal && v.pvarVal->vt == VT_BSTR) texto = Texto(v.pvarVal->bstrVal);
    return true;
  }
  return false;
}

// A reference to a variant that holds a string: its string.
bool TextoReferencia(const VARIANT& v, CString& texto) {
  // Stricter than TextoMensaje: a plain string or a reference to a variant without a string is
  // refused, and texto keeps its value. OnPrivateMessage and OnUserPropertyChanged drop the event
  // in that case.
  if (v.vt != (VT_BYREF | VT_VARIANT) || !v.pvarVal || v.pvarVal->vt != VT_BSTR) return false;
  texto = Texto(v.pvarVal->bstrVal);
  return true;
}

bool MismoNick(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

// Takes its argument by value, so the caller's string keeps its case. Channel titles are compared
// through it on both sides.
CString Mayusculas(CString s) {
  s.MakeUpper();
  return s;
}

}  // namespace

IMPLEMENT_DYNCREATE(CChildFrameChat, CBCGMDIChildWnd)

CChildFrameChat::CChildFrameChat() : m_pContenedor(std::make_unique<CContenedorPestanasChat>()) { CargarDatos(); }

// The sink was created with this frame as its target, so it is disconnected before the records and
// pages that its events work on go away.
CChildFrameChat::~CChildFrameChat() {
  if (m_sink) m_sink->Disconnect();
  m_canales.clear();
  m_pContenedor.reset();
}

// A frame reads its settings once, in its constructor, so one that is already open goes on with
// the values it has.
void CChildFrameChat::Configurar() {
  CDialogoCfgChat dlg(nullptr);
  dlg.DoModal();
}

void CChildFrameChat::CargarDatos() {
  using namespace orv::chatroom;
  const DatosChat d = DatosVentanaChat(RutaDatosChat(), NombreUsuario(), ServidorChatDefecto());
  m_strServidor = d.servidor;
  m_strNick = d.nick;
  m_strNickAlternativo = d.nickAlternativo;
  m_strNombreReal = d.nombreReal;
  m_strPuerto = d.puerto;
}

void CChildFrameChat::CargarCanales() {
  for (const CString& nombre : orv::chatroom::LeerCanalesChat(orv::chatroom::RutaCanalesChat())) {
    // A channel that has its page already is not entered again.
    const CString titulo = Mayusculas("#" + nombre);
    // Asked again for each name, so pages made earlier in this loop count too: after "Cine" has
    // its page, "cine" also gives "#CINE" and is skipped. Page 0 is STATUS and is left out.
    bool tiene = false;
    for (int i = 1; i < m_pContenedor->GetPageCount() && !tiene; ++i)
      tiene = Mayusculas(m_pContenedor->GetPageTitle(i)) == titulo;
    if (!tiene) NuevoCanal(nombre);
  }
}

const CLSID& CChildFrameChat::ClaseControl() const { return orv::chatroom::ClsidControlChat(); }

// ---- window -------------------------------------------------------------------------------------

BOOL CChildFrameChat::PreCreateWindow(CREATESTRUCT& cs) {
  cs.dwExStyle |= WS_EX_TOPMOST;
  return CBCGMDIChildWnd::PreCreateWindow(cs);
}

int CChildFrameChat::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CBCGMDIChildWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CChildFrameChat::OnSize(UINT nType, int cx, int cy) {
  CBCGMDIChildWnd::OnSize(nType, cx, cy);
  // A size message can come before OnCreateClient has made the container's window. The container
  // is created with an empty rectangle and gets its real size here.
  if (m_pContenedor && m_pContenedor->GetSafeHwnd()) {
    CRect r;
    GetClientRect(&r);
    m_pContenedor->MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    m_pContenedor->Invalidate();
  }
}

BOOL CChildFrameChat::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // FALSE here or for the STATUS page stops the creation of the window. Later steps need both:
  // errors of the control are written in STATUS.
  if (!m_pContenedor->Create(this, CRect(0, 0, 0, 0), CContenedorPestanas::kEstilo, CContenedorPestanas::kId))
    return FALSE;
  if (!m_pContenedor->AddPage(RUNTIME_CLASS(CVistaChat), pContext, "STATUS")) return FALSE;
  m_pContenedor->SetActivePageIndex(0);
  m_pContenedor->ShowScrollBar(SB_BOTH, FALSE);
  m_pVistaStatus = Pagina(0);
  if (!m_pVistaStatus) return FALSE;
  // Every page is a view of the one document: STATUS, which lives as long as the window, is the
  // view through which the frame reaches it (closing asks the document through the active view).
  SetActiveView(m_pVistaStatus, FALSE);

  // ClaseControl is virtual, so it is asked here and not in the constructor, where a derived
  // class's version would not be reached.
  if (!m_ctlChat.CreateControl(ClaseControl(), nullptr, kEstiloControl, CRect(0, 0, 0, 0), this,
                               CChatControlWnd::kControlId)) {
    AfxMessageBox(kErrorCrear, MB_OK);
    // TRUE keeps the window open with its STATUS page, but with no sink set and no connection
    // tried.
    return TRUE;
  }
  // The sink is in place before Conectar, so the events of the first connection find a listener.
  // m_sink holds it for the destructor.
  m_sink = CChatEventSink::Create(this);
  m_ctlChat.SetEventSink(m_sink.get());
  Linea(m_pVistaStatus, "Conectando con el servidor " + m_strServidor + "...", kAzulMarino);
  Conectar(m_strNick);
  return TRUE;
}

void CChildFrameChat::Conectar(const CString& nick) {
  // Counted before the call, so a connect that throws uses up one of the kMaxConexiones too. The
  // count is not set back after a success: the limit is for the whole life of the window.
  ++m_nConexiones;
  Llamar([&] { m_ctlChat.Connect(m_strServidor, nick, COleVariant(), COleVariant(), COleVariant(""), COleVariant()); });
}

// Returns normally when the control throws, so event handlers can wrap their whole body in it.
// Only CException pointers are caught.
bool CChildFrameChat::Llamar(const std::function<void()>& llamada) {
  try {
    llamada();
    return true;
  } catch (CException* e) {
    CString texto;
    // The text is taken out before Delete frees the exception, which the catcher owns. An
    // exception without a description gets a general one, so the line in STATUS is not blank.
    if (!e->GetErrorText(texto) || texto.IsEmpty()) texto = "Error del control de chat";
    e->Delete();
    if (m_pVistaStatus && m_pVistaStatus->GetSafeHwnd()) Linea(m_pVistaStatus, texto, kRojoOscuro);
    return false;
  }
}

void CChildFrameChat::Linea(CVistaChat* pVista, const CString& texto, COLORREF color) {
  if (pVista) pVista->AddMsg(texto, color, 0, 1);
}

void CChildFrameChat::Resaltar(int k) {
  // The range check is part of the contract: callers pass the -1 of VistaToIndex or NickToTab
  // straight in. The active tab is skipped because the user is already looking at it.
  if (k < 0 || k >= m_pContenedor->GetPageCount() || k == m_pContenedor->GetActivePageIndex()) return;
  m_pContenedor->ResaltarPestana(k, TRUE);
  m_pContenedor->PintarTituloPestana(k, kRojo);
}

CVistaChat* CChildFrameChat::Pagina(int i) const { return dynamic_cast<CVistaChat*>(m_pContenedor->GetPage(i)); }

CDocument* CChildFrameChat::Documento() const {
  return m_pVistaStatus && m_pVistaStatus->GetSafeHwnd() ? m_pVistaStatus->GetDocument() : nullptr;
}

void CChildFrameChat::SetTitulo(const CString& titulo) {
  if (CDocument* doc = Documento()) doc->SetTitle(titulo);
}

// ---- pages --------------------------------------------------------------------------------------

CVistaChat* CChildFrameChat::NuevoTab(const CString& titulo, int activar) {
  // Read before AddPage, since adding a page can change which one is active; with activar at 0
  // this index is put back. The new page is taken to be the last one.
  const int antes = m_pContenedor->GetActivePageIndex();
  if (!m_pContenedor->AddPage(RUNTIME_CLASS(CVistaChat), nullptr, titulo)) return nullptr;
  const int nueva = m_pContenedor->GetPageCount() - 1;
  if (!activar && antes >= 0) m_pContenedor->SetActivePageIndex(antes);
  return Pagina(nueva);
}

void CChildFrameChat::NuevoCanal(const CString& nombre) {
  CVistaChat* vista = NuevoTab("#" + nombre, 1);
  if (!vista) return;
  vista->MostrarMiembros(true);
  auto canal = std::make_unique<CCanalChat>();
  // Page and record point at each other with raw pointers, and m_canales owns the record. Both
  // links are set and the record is stored before the control is called, so an event that comes
  // during the call finds them complete. The pointer registro stays good after the move, because
  // only the unique_ptr moves, not the object.
  canal->m_pVista = vista;
  vista->m_pCanal = canal.get();
  CCanalChat* registro = canal.get();
  m_canales.push_back(std::move(canal));
  // A failed call leaves the page and its record: the error stands in STATUS.
  if (Llamar([&] { registro->Inicializar(this, m_ctlChat.GetChannels()); }))
    Llamar([&] { registro->Entrar(0, nombre, ""); });
}

CVistaChat* CChildFrameChat::AbrirPrivado(const CString& nick, bool activar) {
  // Adds a page without looking for one that exists, so OnPrivateMessage tries NickToVista first.
  // The title is the nickname itself, which is how later messages find the page again.
  if (!NuevoTab(nick, activar ? 1 : 0)) return nullptr;
  CVistaChat* vista = NickToVista(nick);
  if (!vista) return nullptr;
  vista->RecalcularVentana();
  vista->m_bPrivado = 1;
  vista->m_strNickPrivado = nick;
  return vista;
}

void CChildFrameChat::ActivarVista(CVistaChat* pVista) {
  if (pVista) m_pContenedor->SetActivePage(pVista);
}

void CChildFrameChat::CerrarVista(CVistaChat* pVista) {
  const int i = VistaToIndex(pVista);
  // VistaToIndex does not search page 0, so STATUS gives -1 and cannot be closed this way; the
  // same goes for a view that is no longer a page.
  if (i < 1) return;
  // Looked up while the view still exists. The page is deleted before its record, so the view's
  // m_pCanal does not dangle while the page is torn down. A private page has no record: j is -1
  // and only the page goes.
  const int j = VistaToIdxCanal(pVista);
  m_pContenedor->DeletePage(i, TRUE);
  if (j >= 0) BorrarCanal(j);
  VistaActivaTrasBorrar();
}

void CChildFrameChat::VistaActivaTrasBorrar() {
  // A page that goes takes the frame's active view with it: the page shown now takes its place.
  if (GetActiveView()) return;
  CVistaChat* vista = Pagina(m_pContenedor->GetActivePageIndex());
  SetActiveView(vista ? vista : m_pVistaStatus, FALSE);
}

int CChildFrameChat::NickToTab(const CString& nick) const {
  // Starting at 1 keeps a user called "STATUS" from matching the first page. Titles are compared
  // as they stand, without the upper-casing of ChannelToIndex.
  for (int i = 1; i < m_pContenedor->GetPageCount(); ++i)
    if (m_pContenedor->GetPageTitle(i) == nick) return i;
  return -1;
}

CVistaChat* CChildFrameChat::NickToVista(const CString& nick) const {
  const int i = NickToTab(nick);
  return i >= 0 ? Pagina(i) : nullptr;
}

int CChildFrameChat::ChannelToIndex(IDispatch* canal) const {
  if (!canal) return -1;
  // GetName is a call into the control, so the event handlers reach this method inside Llamar.
  // Both names are upper-cased: a channel "#Cine" finds the page "#cine".
  const CString nombre = Mayusculas(CChatChannelDriver(orv::com::ComPtr<IDispatch>::Share(canal)).GetName());
  for (int i = 1; i < m_pContenedor->GetPageCount(); ++i)
    if (Mayusculas(m_pContenedor->GetPageTitle(i)) == nombre) return i;
  return -1;
}

CVistaChat* CChildFrameChat::ChannelToVista(IDispatch* canal) const {
  const int i = ChannelToIndex(canal);
  return i >= 0 ? Pagina(i) : nullptr;
}

int CChildFrameChat::VistaToIndex(const CVistaChat* pVista) const {
  if (!pVista || !pVista->GetSafeHwnd()) return -1;
  for (int i = 1; i < m_pContenedor->GetPageCount(); ++i) {
    const CWnd* p = m_pContenedor->GetPage(i);
    // Pages are matched by window handle, so a view whose window is gone gives -1, and so does
    // STATUS.
    if (p && p->GetSafeHwnd() == pVista->GetSafeHwnd()) return i;
  }
  return -1;
}

// The result is an index into m_canales, not a page number. With the pages STATUS, #a, Ana, #b,
// the view of #b is page 3 but record 1, because STATUS and Ana have no record.
int CChildFrameChat::VistaToIdxCanal(const CVistaChat* pVista) const {
  if (!pVista) return -1;
  for (std::size_t i = 0; i < m_canales.size(); ++i)
    if (m_canales[i]->m_pVista == pVista) return static_cast<int>(i);
  return -1;
}

void CChildFrameChat::BorrarCanal(int i) {
  // The range check lets QuitarCanal pass on a -1. Erasing destroys the record and moves the later
  // ones down, so indices kept from before no longer fit.
  if (i < 0 || i >= static_cast<int>(m_canales.size())) return;
  m_canales.erase(m_canales.begin() + i);
}

CCanalChat* CChildFrameChat::GetCanal(int i) const {
  return i >= 0 && i < static_cast<int>(m_canales.size()) ? m_canales[static_cast<std::size_t>(i)].get() : nullptr;
}

// After this the channel's view and record are gone: callers must copy what they need first and
// return without touching the view. STATUS is out of reach, as ChannelToIndex starts at 1.
void CChildFrameChat::QuitarCanal(IDispatch* canal) {
  const int i = ChannelToIndex(canal);
  if (i < 0) return;
  CVistaChat* vista = Pagina(i);
  const int j = VistaToIdxCanal(vista);
  m_pContenedor->DeletePage(i, TRUE);
  BorrarCanal(j);
  VistaActivaTrasBorrar();
}

// ---- sending ------------------------------------------------------------------------------------

bool CChildFrameChat::ControlDisponible() const {
  return m_ctlChat.GetSafeHwnd() != nullptr && m_ctlChat.GetControl() != nullptr;
}

bool CChildFrameChat::EnviarACanal(CCanalChat* pCanal, const CString& texto) {
  if (!pCanal) return false;
  // False stands for a missing record or an error of the control; in the second case Llamar has
  // already written the reason in STATUS.
  return Llamar([&] { pCanal->EnviarMensaje(m_strNick, 0, texto); });
}

bool CChildFrameChat::EnviarPrivado(const CString& nick, const CString& texto) {
  return Llamar([&] { m_ctlChat.PrivateMessage(0, COleVariant(texto), COleVariant(nick), COleVariant("")); });
}

// ---- events -------------------------------------------------------------------------------------

void CChildFrameChat::OnProtocolMessage(const CString&, const CString&, const VARIANT&, VARIANT_BOOL*) {}

// States 0, 2 and 4 are acted on: 0 reports the disconnection, 2 tries another nickname, 4 sets
// the title and enters the channels. Other states are ignored.
void CChildFrameChat::OnConnectionState(LONG state) {
  if (!m_pVistaStatus) return;
  switch (state) {
    case 0:
      Linea(m_pVistaStatus, "Desconectado del servidor " + m_strServidor + "...", kAzulMarino);
      Resaltar(0);
      break;
    case 2: {
      // OnCreateClient made the first connect, so with a limit of 10 at most nine retries start
      // from here.
      if (m_nConexiones >= kMaxConexiones) {
        Linea(m_pVistaStatus, kSinAlias, kAzulMarino);
        break;
      }
      // The two are equal once the alternative has been tried, or when the settings hold the same
      // name twice; then a number is appended to make a new one. With "Ana" and "Anita", the first
      // refusal tries "Anita" and the second "Anita2".
      if (m_strNick == m_strNickAlternativo) {
        CString sufijo;
        sufijo.Format("%i", m_nSufijoNick);
        m_strNickAlternativo = m_strNick + sufijo;
        ++m_nSufijoNick;
      }
      // Updated before connecting, because NickEnUso and the tests for the user's own nickname in
      // leaves and kicks read m_strNick.
      m_strNick = m_strNickAlternativo;
      Conectar(m_strNickAlternativo);
      break;
    }
    case 4: {
      Linea(m_pVistaStatus, "Conectado a " + m_strServidor + "...", kAzulMarino);
      const CString titulo = m_strNick + " conectado a " + m_strServidor;
      m_pVistaStatus->m_strTitulo = titulo;
      SetTitulo(titulo);
      CargarCanales();
      // Page 1 is the first one after STATUS. It is shown and its edit box gets the focus, so the
      // user can type at once; with no channel page, STATUS stays.
      if (m_pContenedor->GetPageCount() > 1) {
        m_pContenedor->SetActivePageIndex(1);
        if (CVistaChat* uno = Pagina(1); uno && uno->GetEdit() && uno->GetEdit()->GetSafeHwnd())
          uno->GetEdit()->SetFocus();
      }
      break;
    }
    default: break;
  }
}

void CChildFrameChat::OnServerTextMessage(LONG, const CString& text) {
  if (m_pVistaStatus) m_pVistaStatus->AgregarTexto(text);
}

void CChildFrameChat::OnMessage(IDispatch* canal, const CString& nick, LONG type, const VARIANT& message,
                                const VARIANT&, const VARIANT&) {
  CString texto;
  const bool forma = TextoMensaje(message, texto);
  // Type 128 passes whatever its argument holds, with an empty text if there is no string. Types 0
  // and 32 need an argument that TextoMensaje accepts, and the rest are dropped.
  if (type != 128 && !((type == 0 || type == 32) && forma)) return;
  Llamar([&] {
    CVistaChat* vista = ChannelToVista(canal);
    if (!vista) return;
    Linea(vista, "<" + nick + "> " + texto, kNegro);
    Resaltar(VistaToIndex(vista));
  });
}

void CChildFrameChat::OnPrivateMessage(const CString& nick, LONG type, const VARIANT& message, const VARIANT&) {
  CString texto;
  // Types from 32 up are dropped. Type 1 becomes a notice in STATUS, and the others go to the
  // sender's private page.
  if (type >= 32 || !TextoReferencia(message, texto) || !m_pVistaStatus) return;
  if (type == 1) {
    Linea(m_pVistaStatus, " - " + nick + " : " + texto, kRojoOscuro);
    Resaltar(0);
    return;
  }
  CVistaChat* vista = NickToVista(nick);
  if (!vista) {
    // Opened without activating it, so the user is not pulled away from the page in use. The beep
    // sounds only for the message that opens the page.
    vista = AbrirPrivado(nick, false);
    if (!vista) return;
    MessageBeep(MB_OK);
  }
  Linea(vista, "<" + nick + "> " + texto, kNegro);
  Resaltar(NickToTab(nick));
}

void CChildFrameChat::OnAddMember(IDispatch* canal, const CString& nick, IDispatch*) {
  Llamar([&] {
    CVistaChat* vista = ChannelToVista(canal);
    if (!vista || !vista->GetListaMiembros()) return;
    // Looked up first, so a member reported twice is listed once.
    if (vista->GetListaMiembros()->BuscarMiembro(nick) < 0) vista->GetListaMiembros()->AgregarMiembro(nick);
    // Members reported before the enumeration ends were there already: they are listed silently.
    // Only later ones are announced as joining.
    if (vista->m_bMiembrosEnumerados) {
      Linea(vista, "***** " + nick + " **** ha entrado en el canal", kVerde);
      Resaltar(VistaToIndex(vista));
    }
  });
}

void CChildFrameChat::OnEndEnumeration(IDispatch* canal, LONG kind) {
  if (kind != 5) return;
  Llamar([&] {
    if (CVistaChat* vista = ChannelToVista(canal)) vista->m_bMiembrosEnumerados = 1;
  });
}

void CChildFrameChat::OnDelMember(IDispatch* canal, const CString& nick) {
  Llamar([&] {
    // The user's own departure removes the page, so there is no log left to write to and the
    // handler must stop here.
    if (MismoNick(nick, m_strNick)) {
      QuitarCanal(canal);
      return;
    }
    CVistaChat* vista = ChannelToVista(canal);
    // The line is written only if the nickname was really taken off the list. A member whom
    // OnMemberKicked removed is thus not announced a second time as leaving.
    if (!vista || !vista->GetListaMiembros() || !vista->GetListaMiembros()->QuitarMiembro(nick)) return;
    Linea(vista, "***** " + nick + " **** ha salido del canal", kVerde);
    Resaltar(VistaToIndex(vista));
  });
}

void CChildFrameChat::OnMemberKicked(IDispatch* canal, const CString& kicked, const CString& kicker,
                                     const CString& reason) {
  Llamar([&] {
    CVistaChat* vista = ChannelToVista(canal);
    if (!vista) return;
    if (MismoNick(kicked, m_strNick)) {
      // Read before QuitarCanal, which deletes the page and its title with it. The line then goes
      // to STATUS, the page that remains.
      const CString titulo = m_pContenedor->GetPageTitle(VistaToIndex(vista));
      QuitarCanal(canal);
      Linea(m_pVistaStatus,
            "***** " + kicked + " ha sido pateado del canal " + titulo + " por " + kicker + " (" + reason + ")", kVerde);
      Resaltar(0);
      return;
    }
    if (vista->GetListaMiembros()) vista->GetListaMiembros()->QuitarMiembro(kicked);
    Linea(vista, "***** " + kicked + " ha sido pateado por " + kicker + " (" + reason + ")", kVerde);
  });
}

void CChildFrameChat::OnUserPropertyChanged(const CString& nick, const CString&, const CString& property,
                                            const VARIANT&, const VARIANT& newValue) {
  CString nuevo;
  if (property != "Nickname" || !TextoReferencia(newValue, nuevo)) return;
  // Records may go while lines are written (nothing here calls out), so walk a copy of the pages.
  std::vector<CVistaChat*> vistas;
  for (const auto& c : m_canales) vistas.push_back(c->m_pVista);
  for (CVistaChat* vista : vistas) {
    CListaMiembros* lista = vista ? vista->GetListaMiembros() : nullptr;
    // The removal doubles as the membership test: only channels that listed the old nickname get
    // the new one and the line.
    if (!lista || !lista->QuitarMiembro(nick)) continue;
    lista->AgregarMiembro(nuevo);
    Linea(vista, "***** " + nick + " ha cambiado su nick por " + nuevo, kVerde);
    Resaltar(VistaToIndex(vista));
  }
}

void CChildFrameChat::OnChannelPropertyChanged(IDispatch* canal, const CString&, const CString& property,
                                               const VARIANT&, const VARIANT& newValue) {
  if (property != "Topic") return;
  CString tema;
  // TextoMensaje adds the plain string and the reference without a string; the latter gives an
  // empty topic, which clears the title.
  if (!TextoReferencia(newValue, tema) && !TextoMensaje(newValue, tema)) return;
  Llamar([&] {
    CVistaChat* vista = ChannelToVista(canal);
    if (!vista) return;
    // Kept in the view even when another page is showing; the window's title changes only if this
    // page is the active one.
    vista->m_strTitulo = tema;
    if (VistaToIndex(vista) == m_pContenedor->GetActivePageIndex()) SetTitulo(tema);
  });
}
