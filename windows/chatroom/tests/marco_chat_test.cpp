// The chat window against a scripted control: a DispatchObject with the chat control's dispatch
// ids (connect 92, the channel collection 46, private message 108; the collection's add 80; the
// channel's name 12, enter 61 and send 63), registered under a class id of the tests, that records
// every call and fires the events a test scripts. The window's pages, titles, log lines (text and
// colour), member lists and highlighted tabs are checked after each event.
#include "chatroom/ajusteschat.h"
#include "chatroom/canalchat.h"
#include "chatroom/childframechat.h"
#include "chatroom/contenedorpestanaschat.h"
#include "chatroom/documentochat.h"
#include "chatroom/vistachat.h"
#include "entorno_chat.h"

#include "base/codepage.h"
#include "com/classes.h"
#include "com/typelib.h"
#include "testsupport/app_folders.h"
#include "ui/core/cursors.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orv::chatroom;
using orv::com::ComPtr;
using orv::com::MemberKind;

// {5D3C1E0A-7A21-4C61-9B7E-2F0C8D1A6B01}
constexpr CLSID kClsidPrueba{0x5d3c1e0a, 0x7a21, 0x4c61, {0x9b, 0x7e, 0x2f, 0x0c, 0x8d, 0x1a, 0x6b, 0x01}};

// Parameters are required unless the third argument says otherwise; the true ones are trailing
// arguments that a caller may leave out.
orv::com::ParamDesc P(const char* nombre, VARTYPE tipo, bool opcional = false) {
  orv::com::ParamDesc p;
  p.name = nombre;
  p.type = tipo;
  p.optional = opcional;
  return p;
}
// A member built without a result type declares VT_EMPTY, as Enter, Send and Connect do; those
// that hand something back name VT_BSTR or VT_DISPATCH.
orv::com::MemberDesc M(const char* nombre, DISPID id, MemberKind kind, std::vector<orv::com::ParamDesc> params,
                       VARTYPE resultado = VT_EMPTY) {
  orv::com::MemberDesc m;
  m.name = nombre;
  m.dispid = id;
  m.kind = kind;
  m.params = std::move(params);
  m.result = resultado;
  return m;
}
// The descriptions are marked DispatchOnly: the window reaches these objects by dispatch id, so
// the ids given to M have to match those its drivers call.
orv::com::InterfaceDesc Interfaz(const char* nombre, std::vector<orv::com::MemberDesc> miembros) {
  orv::com::InterfaceDesc d;
  d.kind = orv::com::InterfaceDesc::DispatchOnly;
  d.name = nombre;
  d.members = std::move(miembros);
  return d;
}

// What the scripted control was asked.
struct Llamadas {
  std::vector<std::pair<std::string, std::string>> conexiones;  // (server, nickname)
  std::vector<std::string> claves;                              // keys added to the collection
  std::vector<std::string> entradas;                            // channels entered (name, no "#")
  std::vector<std::pair<std::string, std::string>> envios;      // (channel, text)
  std::vector<std::pair<std::string, std::string>> privados;    // (nickname, text)
  std::string fallo;  // when set, send and private message raise this error
};

// A scripted channel. It writes to the record owned by the control that led to its creation,
// through a reference, so that record has to outlive it.
class CanalFalso : public orv::com::DispatchObject {
public:
  CanalFalso(Llamadas& l, std::string nombre) : DispatchObject(Clase()), l_(l), nombre_(std::move(nombre)) {}
  // Both descriptions are function-local statics: they are built when the first channel is
  // constructed and shared by the later ones.
  static const orv::com::ClassInfo& Clase() {
    static const orv::com::InterfaceDesc iface =
        Interfaz("ICanalPrueba", {M("Name", 12, MemberKind::PropertyGet, {}, VT_BSTR),
                                  M("Enter", 61, MemberKind::Method, {P("name", VT_VARIANT), P("text", VT_VARIANT)}),
                                  M("Send", 63, MemberKind::Method,
                                    {P("type", VT_I4), P("text", VT_VARIANT), P("a", VT_VARIANT, true),
                                     P("b", VT_VARIANT, true)})});
    static const orv::com::ClassInfo info =
        orv::com::ClassBuilder<CanalFalso>(iface, "CanalPrueba")
            .Get("Name", [](CanalFalso& c) { return c.nombre_; })
            .Method("Enter",
                    [](CanalFalso& c, orv::com::Call& call) {
                      // The name is empty until the window enters the channel, because the
                      // collection creates it with "". Entering "Bolsa" makes Name answer
                      // "#Bolsa", and from then on ControlFalso::Canal can find it.
                      c.nombre_ = "#" + call.Text(0);
                      // The record keeps the argument as received, without the "#", so a test sees
                      // exactly what the window passed.
                      c.l_.entradas.push_back(call.Text(0));
                    })
            .Method("Send",
                    [](CanalFalso& c, orv::com::Call& call) {
                      // The error is raised before anything is recorded, so a failed send leaves
                      // envios untouched.
                      if (!c.l_.fallo.empty()) throw orv::com::Error(E_FAIL, c.l_.fallo);
                      // Argument 0 is the type and argument 1 the text. The channel is recorded
                      // under its full name, which gives pairs such as ("#Bolsa", "Hola").
                      c.l_.envios.emplace_back(c.nombre_, call.Text(1));
                    })
            .Build();
    return info;
  }

private:
  Llamadas& l_;
  std::string nombre_;
};

// The scripted channel collection. Its Add creates the channel object, returns it to the window
// and keeps it, so that tests can later fire events that carry the same object.
class ColeccionFalsa : public orv::com::DispatchObject {
public:
  explicit ColeccionFalsa(Llamadas& l) : DispatchObject(Clase()), l_(l) {}
  static const orv::com::ClassInfo& Clase() {
    static const orv::com::InterfaceDesc iface = Interfaz(
        "IColeccionPrueba",
        {M("Add", 80, MemberKind::Method, {P("n", VT_VARIANT), P("key", VT_VARIANT)}, VT_DISPATCH)});
    static const orv::com::ClassInfo info = orv::com::ClassBuilder<ColeccionFalsa>(iface, "ColeccionPrueba")
                                                .Method("Add",
                                                        [](ColeccionFalsa& c, orv::com::Call& call) {
                                                          // Arguments count from 0, so this is the key; the
                                                          // first argument, n, is not recorded.
                                                          c.l_.claves.push_back(call.Text(1));
                                                          auto canal = orv::com::Make<CanalFalso>(c.l_, "");
                                                          // The collection holds its own reference. A channel
                                                          // can therefore still be looked up after the window
                                                          // has closed its page, which the test of kicks and
                                                          // leaves needs when it fires a late message.
                                                          c.canales.push_back(canal);
                                                          call.Return(canal);
                                                        })
                                                .Build();
    return info;
  }
  std::vector<ComPtr<CanalFalso>> canales;

private:
  Llamadas& l_;
};

// The scripted control that the window creates in place of the real one. It owns the record and
// the collection, and its base class gives it Fire, which Disparar uses to send events.
class ControlFalso : public ChatControlBase {
public:
  // The collection receives a reference to llamadas, which is already constructed here because it
  // is declared before coleccion.
  ControlFalso() : ChatControlBase(Clase()), coleccion(orv::com::Make<ColeccionFalsa>(llamadas)) {}
  static const orv::com::ClassInfo& Clase() {
    static const orv::com::InterfaceDesc iface = Interfaz(
        "IControlPrueba",
        {M("Channels", 46, MemberKind::PropertyGet, {}, VT_DISPATCH),
         M("Connect", 92, MemberKind::Method,
           {P("server", VT_BSTR), P("nick", VT_BSTR), P("a", VT_VARIANT, true), P("b", VT_VARIANT, true),
            P("c", VT_VARIANT, true), P("d", VT_VARIANT, true)}),
         M("PrivateMessage", 108, MemberKind::Method,
           {P("type", VT_I4), P("text", VT_VARIANT), P("nick", VT_VARIANT), P("d", VT_VARIANT, true)})});
    static const orv::com::ClassInfo info =
        orv::com::ClassBuilder<ControlFalso>(iface, "ControlPrueba")
            .Get("Channels", [](ControlFalso& c, orv::com::Call& call) { call.Return(c.coleccion); })
            .Method("Connect",
                    [](ControlFalso& c, orv::com::Call& call) {
                      // Only the server and the nickname are kept. The server text includes the
                      // port when the window adds one, as in "chat.example:7000".
                      c.llamadas.conexiones.emplace_back(call.Text(0), call.Text(1));
                    })
            .Method("PrivateMessage",
                    [](ControlFalso& c, orv::com::Call& call) {
                      // As in the channel's Send, the failure comes before the record, so privados
                      // holds only messages that were accepted.
                      if (!c.llamadas.fallo.empty()) throw orv::com::Error(E_FAIL, c.llamadas.fallo);
                      // The call carries the text in argument 1 and the nickname in argument 2;
                      // the pair stores them the other way round, nickname first.
                      c.llamadas.privados.emplace_back(call.Text(2), call.Text(1));
                    })
            .Build();
    return info;
  }

  // The channel object the window made for a channel ("#Bolsa"), null when none.
  IDispatch* Canal(const std::string& nombre) const {
    for (const auto& c : coleccion->canales) {
      // The name is read through the window's own driver class, so the lookup uses the same
      // dispatch path as the code under test.
      CChatChannelDriver d(ComPtr<IDispatch>::Share(c.get()));
      // Case is ignored, so "#BOLSA" and "#Bolsa" give the same object. The returned pointer is a
      // plain one whose lifetime rests on the collection's reference; callers must not release it.
      if (d.GetName().CompareNoCase(nombre.c_str()) == 0) return c.get();
    }
    return nullptr;
  }

  // This must stay declared before coleccion: members are constructed in declaration order and
  // destroyed in reverse, and the collection and its channels refer to this record.
  Llamadas llamadas;
  ComPtr<ColeccionFalsa> coleccion;
  // The control most recently made by the factory, without a reference of its own. Abrir copies it
  // to ctl_, and TearDown clears it so that the next test does not start with a stale pointer.
  static ControlFalso* s_ultimo;
};
ControlFalso* ControlFalso::s_ultimo = nullptr;

// The real chat window with a single change: the class id of the control it creates. The rest of
// the behaviour under test is that of CChildFrameChat.
class CMarcoChatPrueba : public CChildFrameChat {
  DECLARE_DYNCREATE(CMarcoChatPrueba)
protected:
  const CLSID& ClaseControl() const override { return kClsidPrueba; }
};
IMPLEMENT_DYNCREATE(CMarcoChatPrueba, CChildFrameChat)

struct LineaLog {
  std::string texto;
  COLORREF color;
  // Equality covers both text and colour, so a line with the right words in the wrong colour fails
  // the comparison.
  bool operator==(const LineaLog&) const = default;
};
std::ostream& operator<<(std::ostream& o, const LineaLog& l) {
  // GoogleTest prints failed comparisons with this operator. The colour parts are bytes, which a
  // stream would write as characters, hence the casts to int.
  return o << "{\"" << l.texto << "\", RGB(" << int(GetRValue(l.color)) << "," << int(GetGValue(l.color)) << ","
           << int(GetBValue(l.color)) << ")}";
}
using Log = std::vector<LineaLog>;

// The four colours tell kinds of line apart: navy for the connection, green for joins, leaves,
// kicks and nickname changes, dark red for notices and errors, black for messages and server text.
constexpr COLORREF kMarino = RGB(0, 0, 128);
constexpr COLORREF kVerde = RGB(0, 140, 0);
constexpr COLORREF kRojoOscuro = RGB(140, 0, 0);
constexpr COLORREF kNegro = RGB(0, 0, 0);

// The fixture. A test writes its settings files first, then calls Abrir or Conectado, then fires
// events one at a time with Disparar(Ev(...)) and reads the pages back. Files written after
// opening would come too late for the first connect.
class VentanaChat : public chattest::EntornoChat {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    // A fatal assertion inside the base SetUp returns only from that function, so it has to be
    // checked here before going on.
    if (HasFatalFailure()) return;
    orv::com::RegisterFactory(kClsidPrueba, [](REFIID iid, void** ppv) {
      auto c = orv::com::Make<ControlFalso>();
      // This pointer adds no reference. The local c goes away when the factory returns, and what
      // keeps the control alive is the reference QueryInterface gives to the caller.
      ControlFalso::s_ultimo = c.get();
      return c->QueryInterface(iid, ppv);
    });
    // Besides the factory, the class gets registration entries.
    // WithoutTheControlTheWindowShowsOnlyItsStatusPage removes both to make the creation fail.
    orv::com::ClassRegistration reg;
    reg.clsid = kClsidPrueba;
    reg.progId = "Orvantis.PruebaChat";
    reg.description = "Control de chat de las pruebas";
    orv::com::RegisterClassEntries(reg);
    Preparar(RUNTIME_CLASS(CMarcoChatPrueba));
  }
  void TearDown() override {
    // The window environment is taken down first, while the factory is still registered, and only
    // then is the factory revoked.
    EntornoChat::TearDown();
    orv::com::RevokeFactory(kClsidPrueba);
    ControlFalso::s_ultimo = nullptr;
  }

  // Opens the window and picks up the control created on the way. ctl_ stays null when no control
  // could be made, so tests that fire events check it first.
  CChildFrameChat* Abrir() {
    EntornoChat::Abrir();
    ctl_ = ControlFalso::s_ultimo;
    return marco_;
  }
  // Abrir, then the connected state.
  void Conectado() {
    ASSERT_NE(Abrir(), nullptr);
    ASSERT_NE(ctl_, nullptr);
    // State 4 is the connected one: in answer the window enters its channels, so their objects
    // exist for Canal when this returns.
    Disparar(Ev(kOnConnectionState).Long(4));
  }

  // Builds the next event (with ChatEvent's builders), which Disparar fires.
  ChatEvent& Ev(DISPID id) {
    // A new call replaces any event not yet fired, so only one can be under construction. The
    // reference returned is valid until the next Ev or until Disparar gives the event away.
    pendiente_ = std::make_unique<ChatEvent>();
    pendiente_->id = id;
    return *pendiente_;
  }
  // Fires the event built and lets the window handle it.
  void Disparar(ChatEvent& e) {
    // The builders return the event they were called on, so e has to be the pending one. This
    // catches an event that did not come from the latest Ev.
    ASSERT_EQ(&e, pendiente_.get());
    // Ownership passes to the control here: pendiente_ is null afterwards and e must not be used
    // again.
    ASSERT_TRUE(ctl_->Fire(std::move(pendiente_)));
    // Pending messages are run before returning, so the checks that follow a Disparar see the
    // window after it has dealt with the event.
    orv::PumpPendingMessages();
  }
  IDispatch* Canal(const char* nombre) const { return ctl_->Canal(nombre); }

  // Reads a page's log back from its rich edit control as text and colour. A null view gives an
  // empty log, so a missing page shows up as a failed comparison.
  static Log Lineas(CVistaChat* v) {
    Log log;
    if (!v) return log;
    CRichEditChat* r = v->GetLog();
    for (int i = 0; i < r->GetLineCount(); ++i) {
      const int inicio = r->LineIndex(i);
      const int largo = r->LineLength(inicio);
      // Empty lines, such as one left after a final line break, are not log entries; because of
      // this, size() and back() speak of written lines only.
      if (largo == 0) continue;
      CString t;
      r->GetTextRange(inicio, inicio + largo, t);
      // The format is read from the selection, so the first character is selected and its colour
      // stands for the whole line. This moves the selection in the log each time it is read.
      r->SetSel(inicio, inicio + 1);
      CHARFORMAT cf{};
      // The control tells which version of the structure it is given by this size, so it must be
      // set before the call.
      cf.cbSize = sizeof(cf);
      r->GetSelectionCharFormat(cf);
      log.push_back({std::string(t.View()), cf.crTextColor});
    }
    return log;
  }
  // Returns the nicknames in the order the list shows them, so comparisons check the sorting too.
  // The view must not be null.
  static std::vector<std::string> Miembros(CVistaChat* v) {
    std::vector<std::string> m;
    CListaMiembros* l = v->GetListaMiembros();
    for (int i = 0; i < l->GetCount(); ++i) {
      CString t;
      l->GetText(i, t);
      m.emplace_back(t.View());
    }
    return m;
  }
  // Clicks the middle of a tab with a button press and release sent straight to the tab control,
  // then runs whatever the click posted. The real mouse does not move.
  void PulsarPestana(int i) {
    const CPoint p = Tabs()->RectanguloPestana(i).CenterPoint();
    Tabs()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    Tabs()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    orv::PumpPendingMessages();
  }
  // Ends the member enumeration of a channel with the members listed.
  void Miembros(const char* canal, std::initializer_list<const char*> nicks) {
    // The members are added before the enumeration is ended, so they fill the list without writing
    // join lines. The channel must already have been entered, or Canal returns null.
    for (const char* n : nicks) Disparar(Ev(kOnAddMember).Object(Canal(canal)).Text(n).Object(nullptr));
    Disparar(Ev(kOnEndEnumeration).Object(Canal(canal)).Long(5));
  }

  // Not owned: the window's reference keeps the control alive, so this is usable only while the
  // window exists.
  ControlFalso* ctl_ = nullptr;
  std::unique_ptr<ChatEvent> pendiente_;
};

TEST_F(VentanaChat, WithTheDefaultSettingsItConnectsAndEntersTheThreeChannelsWithBolsaActive) {
  ASSERT_NE(Abrir(), nullptr);
  ASSERT_NE(ctl_, nullptr);
  const std::string usuario(NombreUsuario().View());
  // Before the connected state there is only the STATUS page, although the connect has already
  // been asked for.
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS"}));
  EXPECT_EQ(Lineas(Pagina(0)), (Log{{"Conectando con el servidor 127.0.0.1...", kMarino}}));
  EXPECT_EQ(ctl_->llamadas.conexiones, (std::vector<std::pair<std::string, std::string>>{{"127.0.0.1", usuario}}));
  EXPECT_NE(marco_->GetExStyle() & WS_EX_TOPMOST, 0u);

  Disparar(Ev(kOnConnectionState).Long(4));
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS", "#Bolsa", "#Sistemas", "#Soporte"}));
  // Index 1 is #Bolsa: entering the other two channels after it must not leave one of them active.
  EXPECT_EQ(Tabs()->GetActivePageIndex(), 1);
  // Each key is the channel name followed by "0", so "Bolsa" is added as "Bolsa0".
  EXPECT_EQ(ctl_->llamadas.claves, (std::vector<std::string>{"Bolsa0", "Sistemas0", "Soporte0"}));
  EXPECT_EQ(ctl_->llamadas.entradas, (std::vector<std::string>{"Bolsa", "Sistemas", "Soporte"}));
  EXPECT_EQ(Lineas(Pagina(0)).back(), (LineaLog{"Conectado a 127.0.0.1...", kMarino}));
  EXPECT_EQ(TituloDoc(), usuario + " conectado a 127.0.0.1");
  EXPECT_EQ(Pagina(0)->m_strTitulo, CString(usuario + " conectado a 127.0.0.1"));
  EXPECT_EQ(marco_->GetNumCanales(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NE(Pagina(i)->GetListaMiembros()->GetStyle() & WS_VISIBLE, 0u);
    // STATUS takes page 0, so the channel record of page i is number i - 1.
    EXPECT_EQ(Pagina(i)->m_pCanal, marco_->GetCanal(i - 1));
  }
  EXPECT_EQ(Pagina(0)->GetListaMiembros()->GetStyle() & WS_VISIBLE, 0u);

  // A second connected state enters no channel again.
  Disparar(Ev(kOnConnectionState).Long(4));
  // The repeated state must add neither pages, records nor calls to Enter; each of the three is
  // checked.
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS", "#Bolsa", "#Sistemas", "#Soporte"}));
  EXPECT_EQ(marco_->GetNumCanales(), 3);
  EXPECT_EQ(ctl_->llamadas.entradas.size(), 3u);

  // A disconnect writes a line and tries nothing more.
  Disparar(Ev(kOnConnectionState).Long(0));
  EXPECT_EQ(Lineas(Pagina(0)).back(), (LineaLog{"Desconectado del servidor 127.0.0.1...", kMarino}));
  EXPECT_TRUE(Tabs()->EstaResaltada(0));
  EXPECT_EQ(ctl_->llamadas.conexiones.size(), 1u);
}

TEST_F(VentanaChat, TheSettingsFilesGiveTheServerTheNicknameAndTheChannels) {
  // The first line is the server, the second the nickname, the third the alternative nickname
  // (empty here) and the fifth the port, which is joined to the server as "chat.example:7000".
  Archivo("ndat.txt", "chat.example\r\nLuis\r\n\r\n\r\n7000\r\n");
  // Here a space separates the channels, while the test with sixty channels uses line breaks. The
  // pages follow the order of the file, so #Divisas comes before #Bolsa.
  Archivo("ncan.txt", "Divisas Bolsa\r\n");
  Conectado();
  EXPECT_EQ(ctl_->llamadas.conexiones, (std::vector<std::pair<std::string, std::string>>{{"chat.example:7000", "Luis"}}));
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS", "#Divisas", "#Bolsa"}));
  EXPECT_EQ(TituloDoc(), "Luis conectado a chat.example:7000");
}

TEST_F(VentanaChat, ARefusedNicknameTriesTheAlternativeThenGeneratedOnesUpToTenConnects) {
  Archivo("ndat.txt", "srv\r\nAna\r\nAna2\r\n\r\n6667\r\n");
  ASSERT_NE(Abrir(), nullptr);
  // After the alternative, each new nickname adds one digit to the previous one, starting with 2:
  // the third connect uses "Ana2" + "2" and the tenth ends in 9, which gives "Ana223456789".
  const std::vector<std::string> esperados = {"Ana",        "Ana2",        "Ana22",        "Ana223",
                                              "Ana2234",    "Ana22345",    "Ana223456",    "Ana2234567",
                                              "Ana22345678", "Ana223456789"};
  // The loop starts at 1 because opening the window made the first connect. Nine refusals (state
  // 2) therefore lead to ten connects.
  for (std::size_t i = 1; i < esperados.size(); ++i) Disparar(Ev(kOnConnectionState).Long(2));
  ASSERT_EQ(ctl_->llamadas.conexiones.size(), esperados.size());
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ctl_->llamadas.conexiones[i].second, esperados[i]);
    // With port 6667 the server is passed without a port, unlike 7000 in the previous test.
    EXPECT_EQ(ctl_->llamadas.conexiones[i].first, "srv");
  }
  EXPECT_EQ(marco_->GetNick(), "Ana223456789");
  // The tenth connect refused: no more tries.
  Disparar(Ev(kOnConnectionState).Long(2));
  EXPECT_EQ(ctl_->llamadas.conexiones.size(), esperados.size());
  EXPECT_EQ(Lineas(Pagina(0)).back(), (LineaLog{"No se pudo conectar: el servidor rechaza los alias.", kMarino}));
}

TEST_F(VentanaChat, ANicknameAcceptedAfterARefusalConnectsWithIt) {
  Archivo("ndat.txt", "srv\r\nAna\r\n\r\n\r\n6667\r\n");
  ASSERT_NE(Abrir(), nullptr);
  // The file gives no alternative, so the first refusal goes straight to a generated nickname:
  // "Ana" + "2".
  Disparar(Ev(kOnConnectionState).Long(2));
  Disparar(Ev(kOnConnectionState).Long(4));
  EXPECT_EQ(ctl_->llamadas.conexiones.back().second, "Ana2");
  EXPECT_EQ(TituloDoc(), "Ana2 conectado a srv");
  EXPECT_EQ(marco_->NickEnUso(), "Ana2");
}

TEST_F(VentanaChat, PrivateMessagesANoticeInStatusAndAFirstMessageOpeningAPageInTheBackground) {
  Conectado();
  // Type 1: STATUS, dark red, no page; STATUS is not active, so its tab turns red.
  Disparar(Ev(kOnPrivateMessage).Text("Luis").Long(1).TextByRef("Aviso del servidor").Empty());
  // A notice has its own layout, " - nickname : text", unlike the "<nickname> text" of a message.
  EXPECT_EQ(Lineas(Pagina(0)).back(), (LineaLog{" - Luis : Aviso del servidor", kRojoOscuro}));
  EXPECT_EQ(Indice("Luis"), -1);
  EXPECT_TRUE(Tabs()->EstaResaltada(0));

  // Not a reference, or a type of 32 or more: nothing.
  const std::size_t antes = Lineas(Pagina(0)).size();
  Disparar(Ev(kOnPrivateMessage).Text("Luis").Long(1).Text("plano").Empty());
  Disparar(Ev(kOnPrivateMessage).Text("Luis").Long(32).TextByRef("tipo 32").Empty());
  EXPECT_EQ(Lineas(Pagina(0)).size(), antes);
  EXPECT_EQ(Titulos().size(), 4u);

  // The beep counter is compared with its value here, so beeps from earlier steps do not matter.
  const int pitidos = orv::BeepCount();
  Disparar(Ev(kOnPrivateMessage).Text("inversor1").Long(0).TextByRef("Hola").Empty());
  const int k = Indice("inversor1");
  // STATUS and the three channels hold pages 0 to 3, so the private page is number 4.
  ASSERT_EQ(k, 4);
  EXPECT_EQ(Tabs()->GetActivePageIndex(), 1);
  EXPECT_EQ(orv::BeepCount(), pitidos + 1);
  EXPECT_TRUE(Tabs()->EstaResaltada(k));
  CVistaChat* privado = Pagina(k);
  EXPECT_EQ(privado->m_bPrivado, 1);
  EXPECT_EQ(privado->m_strNickPrivado, "inversor1");
  EXPECT_EQ(privado->GetListaMiembros()->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(Lineas(privado), (Log{{"<inversor1> Hola", kNegro}}));

  // The second message uses the page, without a beep.
  Disparar(Ev(kOnPrivateMessage).Text("inversor1").Long(0).TextByRef("¿Estás?").Empty());
  EXPECT_EQ(orv::BeepCount(), pitidos + 1);
  EXPECT_EQ(Lineas(privado).back(), (LineaLog{"<inversor1> ¿Estás?", kNegro}));
  EXPECT_EQ(Titulos().size(), 5u);

  // A click on its tab: the flag goes, the window takes the page's (empty) caption and the
  // input line the focus.
  PulsarPestana(k);
  EXPECT_EQ(Tabs()->GetActivePageIndex(), k);
  EXPECT_FALSE(Tabs()->EstaResaltada(k));
  EXPECT_FALSE(doc_->IsModified());  // the chat window's tabs mark nothing
  EXPECT_EQ(TituloDoc(), "");
  EXPECT_EQ(CWnd::GetFocus(), privado->GetEdit());
  // Replying goes out as a private message.
  EXPECT_TRUE(marco_->EnviarPrivado("inversor1", "Sí"));
  EXPECT_EQ(ctl_->llamadas.privados, (std::vector<std::pair<std::string, std::string>>{{"inversor1", "Sí"}}));
}

TEST_F(VentanaChat, JoinsDuringAndAfterTheEnumerationAndLeavesMatchTheWholeNickname) {
  Conectado();
  CVistaChat* bolsa = Pagina("#Bolsa");
  ASSERT_NE(bolsa, nullptr);
  Disparar(Ev(kOnAddMember).Object(Canal("#Bolsa")).Text("Anabel").Object(nullptr));
  // The lookup ignores case, so this is the same channel object as above. The second member sorts
  // before the first, which the list check below relies on.
  Disparar(Ev(kOnAddMember).Object(Canal("#BOLSA")).Text("Ana").Object(nullptr));
  EXPECT_TRUE(Lineas(bolsa).empty());
  // Only the value 5 ends the enumeration; after 4 the channel still counts as enumerating and
  // joins stay silent.
  Disparar(Ev(kOnEndEnumeration).Object(Canal("#Bolsa")).Long(4));
  EXPECT_EQ(bolsa->m_bMiembrosEnumerados, 0);
  Disparar(Ev(kOnEndEnumeration).Object(Canal("#Bolsa")).Long(5));
  EXPECT_EQ(bolsa->m_bMiembrosEnumerados, 1);
  EXPECT_EQ(Miembros(bolsa), (std::vector<std::string>{"Ana", "Anabel"}));

  // After it a join writes its line and highlights the inactive tab.
  Disparar(Ev(kOnAddMember).Object(Canal("#Sistemas")).Text("operador").Object(nullptr));
  // The enumeration is followed per channel: #Sistemas has not finished its own, so this join
  // writes no line although #Bolsa has finished.
  EXPECT_TRUE(Lineas(Pagina("#Sistemas")).empty());
  Disparar(Ev(kOnAddMember).Object(Canal("#Bolsa")).Text("operador").Object(nullptr));
  EXPECT_EQ(Lineas(bolsa), (Log{{"***** operador **** ha entrado en el canal", kVerde}}));
  EXPECT_FALSE(Tabs()->EstaResaltada(1));  // the active tab never turns red
  EXPECT_EQ(Miembros(bolsa), (std::vector<std::string>{"Ana", "Anabel", "operador"}));

  struct Caso {
    const char* sale;
    std::vector<std::string> quedan;
    bool linea;
  };
  // The cases run in order on the same list, each starting from what the previous one left. The
  // third asks for "Ana" after "ANA" has removed her, so nothing changes and no line appears.
  const Caso casos[] = {
      {"oper", {"Ana", "Anabel", "operador"}, false},   // a prefix removes nobody
      {"ANA", {"Anabel", "operador"}, true},            // the whole nickname, case ignored
      {"Ana", {"Anabel", "operador"}, false},           // Anabel stays
      {"operador", {"Anabel"}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sale);
    const std::size_t lineas = Lineas(bolsa).size();
    Disparar(Ev(kOnDelMember).Object(Canal("#Bolsa")).Text(c.sale));
    EXPECT_EQ(Miembros(bolsa), c.quedan);
    EXPECT_EQ(Lineas(bolsa).size(), lineas + (c.linea ? 1 : 0));
    if (c.linea) {
      EXPECT_EQ(Lineas(bolsa).back(), (LineaLog{"***** " + std::string(c.sale) + " **** ha salido del canal", kVerde}));
    }
  }
  // A leave in an inactive channel highlights it.
  Miembros("#Soporte", {"tecnico"});
  Disparar(Ev(kOnDelMember).Object(Canal("#Soporte")).Text("tecnico"));
  EXPECT_TRUE(Tabs()->EstaResaltada(Indice("#Soporte")));
}

TEST_F(VentanaChat, KicksOfOthersAndOfTheUserAndTheUsersOwnLeave) {
  Archivo("ndat.txt", "srv\r\nLuis\r\n\r\n\r\n\r\n");
  Conectado();
  Miembros("#Sistemas", {"Luis", "operador", "Pepe"});
  Miembros("#Bolsa", {"Luis", "operador"});
  // Another member's kick: a line without highlight, the kicked nickname leaves the list.
  Disparar(Ev(kOnMemberKicked).Object(Canal("#Sistemas")).Text("pepe").Text("operador").Text("spam"));
  EXPECT_EQ(Lineas(Pagina("#Sistemas")), (Log{{"***** pepe ha sido pateado por operador (spam)", kVerde}}));
  EXPECT_EQ(Miembros(Pagina("#Sistemas")), (std::vector<std::string>{"Luis", "operador"}));
  EXPECT_FALSE(Tabs()->EstaResaltada(Indice("#Sistemas")));

  // The user kicked: the page and its record go, the line lands in STATUS.
  Disparar(Ev(kOnMemberKicked).Object(Canal("#Sistemas")).Text("LUIS").Text("operador").Text("fuera"));
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS", "#Bolsa", "#Soporte"}));
  EXPECT_EQ(marco_->GetNumCanales(), 2);
  EXPECT_EQ(Lineas(Pagina(0)).back(),
            (LineaLog{"***** LUIS ha sido pateado del canal #Sistemas por operador (fuera)", kVerde}));
  EXPECT_TRUE(Tabs()->EstaResaltada(0));
  // The page closed was in the middle, so the later pages moved down by one. Each remaining record
  // must still point to its own page: record i to page i + 1.
  for (int i = 0; i < marco_->GetNumCanales(); ++i) EXPECT_EQ(marco_->GetCanal(i)->m_pVista, Pagina(i + 1));

  // The user's own leave closes the page without a line.
  const std::size_t status = Lineas(Pagina(0)).size();
  Disparar(Ev(kOnDelMember).Object(Canal("#Soporte")).Text("luis"));
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS", "#Bolsa"}));
  EXPECT_EQ(marco_->GetNumCanales(), 1);
  EXPECT_EQ(Lineas(Pagina(0)).size(), status);

  // Events of a channel without a page are ignored.
  Disparar(Ev(kOnMessage).Object(Canal("#Soporte")).Text("x").Long(0).Text("perdido").Empty().Empty());
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS", "#Bolsa"}));
}

TEST_F(VentanaChat, NicknameChangesRenameTheMemberInEveryChannelHoldingIt) {
  Conectado();
  Miembros("#Bolsa", {"operador", "Ana"});
  Miembros("#Sistemas", {"Anabel"});
  Miembros("#Soporte", {"OPERADOR"});
  // A property other than "Nickname", or a new value that is not a reference: nothing.
  Disparar(Ev(kOnUserPropertyChanged).Text("operador").Text("").Text("nickname").Empty().TextByRef("x"));
  Disparar(Ev(kOnUserPropertyChanged).Text("operador").Text("").Text("Nickname").Empty().Text("x"));
  EXPECT_EQ(Miembros(Pagina("#Bolsa")), (std::vector<std::string>{"Ana", "operador"}));

  Disparar(Ev(kOnUserPropertyChanged).Text("operador").Text("").Text("Nickname").Empty().TextByRef("jefe"));
  // The list is in order again after the change: "jefe" takes the place of "operador" behind
  // "Ana".
  EXPECT_EQ(Miembros(Pagina("#Bolsa")), (std::vector<std::string>{"Ana", "jefe"}));
  EXPECT_EQ(Miembros(Pagina("#Sistemas")), (std::vector<std::string>{"Anabel"}));
  // This channel held "OPERADOR", so the old nickname is matched without case, while "Anabel" in
  // #Sistemas is left alone.
  EXPECT_EQ(Miembros(Pagina("#Soporte")), (std::vector<std::string>{"jefe"}));
  EXPECT_EQ(Lineas(Pagina("#Bolsa")), (Log{{"***** operador ha cambiado su nick por jefe", kVerde}}));
  EXPECT_TRUE(Lineas(Pagina("#Sistemas")).empty());
  EXPECT_TRUE(Tabs()->EstaResaltada(Indice("#Soporte")));
  EXPECT_FALSE(Tabs()->EstaResaltada(Indice("#Sistemas")));
  // Ana changing leaves Anabel alone.
  Disparar(Ev(kOnUserPropertyChanged).Text("Ana").Text("").Text("Nickname").Empty().TextByRef("Ana_"));
  EXPECT_EQ(Miembros(Pagina("#Sistemas")), (std::vector<std::string>{"Anabel"}));
  EXPECT_EQ(Miembros(Pagina("#Bolsa")), (std::vector<std::string>{"Ana_", "jefe"}));
}

TEST_F(VentanaChat, ATopicOfAnInactiveChannelBecomesItsCaptionAndTheTitleOnceActivated) {
  Conectado();
  const std::string titulo = TituloDoc();
  Disparar(Ev(kOnChannelPropertyChanged).Object(Canal("#Soporte")).Text("").Text("Topic").Empty().TextByRef("Caídas"));
  EXPECT_EQ(Pagina("#Soporte")->m_strTitulo, "Caídas");
  // The caption is stored on the page, and the window title keeps the active page's until the tab
  // is clicked.
  EXPECT_EQ(TituloDoc(), titulo);
  PulsarPestana(Indice("#Soporte"));
  EXPECT_EQ(TituloDoc(), "Caídas");
  // The active channel's topic changes the title at once.
  Disparar(Ev(kOnChannelPropertyChanged).Object(Canal("#Soporte")).Text("").Text("Topic").Empty().TextByRef("Todo bien"));
  EXPECT_EQ(TituloDoc(), "Todo bien");
  // As with "Nickname", the property name has to match in case, so "topic" changes nothing.
  Disparar(Ev(kOnChannelPropertyChanged).Object(Canal("#Soporte")).Text("").Text("topic").Empty().TextByRef("no"));
  EXPECT_EQ(TituloDoc(), "Todo bien");
}

TEST_F(VentanaChat, ChannelMessagesOfTypes0_32And128AppearAnd1Or64DoNot) {
  Conectado();
  CVistaChat* sistemas = Pagina("#Sistemas");
  struct Caso {
    const char* nombre;
    LONG tipo;
    int forma;  // 0 a string, 1 a reference, 2 a long
    const char* linea;  // null: no line
  };
  // The last two columns go together: type 128 writes a line even when the text is a long, with
  // nothing after the nickname, while type 0 with a long writes none.
  const Caso casos[] = {
      {"type 0, a string", 0, 0, "<operador> Hola"},
      {"type 32, a reference", 32, 1, "<operador> Hola"},
      {"type 128, a string", 128, 0, "<operador> Hola"},
      {"type 128, a long", 128, 2, "<operador> "},
      {"type 0, a long", 0, 2, nullptr},
      {"type 1", 1, 0, nullptr},
      {"type 64", 64, 1, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::size_t antes = Lineas(sistemas).size();
    // The builders return the pending event itself, so e can be completed in the branches below
    // and still be accepted by Disparar.
    ChatEvent& e = Ev(kOnMessage).Object(Canal("#Sistemas")).Text("operador").Long(c.tipo);
    if (c.forma == 0) e.Text("Hola");
    else if (c.forma == 1) e.TextByRef("Hola");
    else e.Long(7);
    Disparar(e.Empty().Empty());
    if (c.linea) {
      ASSERT_EQ(Lineas(sistemas).size(), antes + 1);
      EXPECT_EQ(Lineas(sistemas).back(), (LineaLog{c.linea, kNegro}));
      EXPECT_TRUE(Tabs()->EstaResaltada(Indice("#Sistemas")));
    } else {
      EXPECT_EQ(Lineas(sistemas).size(), antes);
    }
  }
  // Server lines go to STATUS as they are.
  Disparar(Ev(kOnServerTextMessage).Long(372).Text("- Bienvenido"));
  EXPECT_EQ(Lineas(Pagina(0)).back(), (LineaLog{"- Bienvenido", kNegro}));
}

TEST_F(VentanaChat, AnErrorOfTheControlIsWrittenInStatusInDarkRed) {
  Conectado();
  ctl_->llamadas.fallo = "El canal no admite mensajes";
  // The error raised by the control does not reach the caller: the call returns false and the
  // message goes to STATUS.
  EXPECT_FALSE(marco_->EnviarACanal(marco_->GetCanal(0), "Hola"));
  EXPECT_EQ(Lineas(Pagina(0)).back(), (LineaLog{"El canal no admite mensajes", kRojoOscuro}));
  EXPECT_FALSE(marco_->EnviarPrivado("Luis", "Hola"));
  // The same text appears twice, once for the channel send and once for the private message, so
  // equal errors are not merged.
  EXPECT_EQ(Lineas(Pagina(0)), (Log{{"Conectando con el servidor 127.0.0.1...", kMarino},
                                   {"Conectado a 127.0.0.1...", kMarino},
                                   {"El canal no admite mensajes", kRojoOscuro},
                                   {"El canal no admite mensajes", kRojoOscuro}}));
  EXPECT_TRUE(ctl_->llamadas.envios.empty());
  ctl_->llamadas.fallo.clear();
  // The failure leaves nothing behind: once the control stops raising it, the same send succeeds
  // and is the only one recorded.
  EXPECT_TRUE(marco_->EnviarACanal(marco_->GetCanal(0), "Hola"));
  EXPECT_EQ(ctl_->llamadas.envios, (std::vector<std::pair<std::string, std::string>>{{"#Bolsa", "Hola"}}));
}

TEST_F(VentanaChat, AnEventOfAChannelWithoutANameIsAnErrorInStatusNotACrash) {
  Conectado();
  // A control object that answers none of the channel's members.
  Disparar(Ev(kOnMessage).Object(ctl_->coleccion.get()).Text("x").Long(0).Text("hola").Empty().Empty());
  const LineaLog ultima = Lineas(Pagina(0)).back();
  EXPECT_EQ(ultima.color, kRojoOscuro);
  EXPECT_FALSE(ultima.texto.empty());
}

TEST_F(VentanaChat, WithoutTheControlTheWindowShowsOnlyItsStatusPage) {
  // SetUp has already registered the class, so both registrations are undone before the window
  // opens.
  orv::com::RevokeFactory(kClsidPrueba);
  orv::com::UnregisterClassEntries(kClsidPrueba);
  ASSERT_NE(Abrir(), nullptr);
  // The factory never ran, so there is no control to pick up, and this test must not fire events.
  EXPECT_EQ(ctl_, nullptr);
  EXPECT_EQ(ui_.LastText(), "No se pudo crear el objeto Chat");
  EXPECT_EQ(Titulos(), (std::vector<std::string>{"STATUS"}));
  EXPECT_TRUE(Lineas(Pagina(0)).empty());
  EXPECT_FALSE(marco_->ControlDisponible());
}

TEST_F(VentanaChat, ManyChannelsAndTabsPastTwoHundredStillRecordAndHighlight) {
  std::string canales;
  // The names run from c0 to c59, one to a line.
  for (int i = 0; i < 60; ++i) canales += "c" + std::to_string(i) + "\r\n";
  Archivo("ncan.txt", canales);
  Conectado();
  EXPECT_EQ(marco_->GetNumCanales(), 60);
  for (int i = 0; i < 150; ++i) Disparar(Ev(kOnPrivateMessage).Text("u" + std::to_string(i)).Long(0).TextByRef("hola").Empty());
  // STATUS, 60 channels and 150 private pages make 211, so the last page has index 210.
  ASSERT_EQ(Tabs()->GetPageCount(), 211);
  EXPECT_TRUE(Tabs()->EstaResaltada(210));
  Disparar(Ev(kOnMessage).Object(Canal("#c59")).Text("x").Long(0).Text("hola").Empty().Empty());
  // Channel c59 is the sixtieth, and with STATUS at 0 its page has index 60.
  EXPECT_TRUE(Tabs()->EstaResaltada(60));
}

}  // namespace
