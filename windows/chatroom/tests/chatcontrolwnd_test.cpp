// The wrapper's side of the events with a control of the test's own: events fired one at a time
// in posting order (also when a handler pumps messages), events of an ended connection dropped,
// the shapes of the arguments, the frame's sink handing them to its handlers, and errors raised by
// the control's members.
#include <gtest/gtest.h>

#include <cstdlib>

#include "chatroom/chatcontrolwnd.h"
#include "com/classes.h"
#include "servidor_guion.h"

using namespace orv::chatroom;
using chattest::BombearHasta;
using chattest::Registro;
using orv::com::Call;
using orv::com::ComPtr;
using Lines = std::vector<std::string>;

namespace {

// SetUp registers the test control under this id, and CreateControl finds it by the same id.
const CLSID kClsidPrueba = orv::com::Guid("{5C7A1E33-8B42-4D0F-A1B9-6E2D4F8C9A07}");

// A control whose Connect fires the events the test puts in `guion`, and whose PrivateMessage
// raises an error.
class ControlPrueba : public ChatControlBase {
public:
  ControlPrueba() : ChatControlBase(Class()) {}
  // Built once, at the first call. Only Connect and PrivateMessage get a body, so a call to
  // another member of the interface, such as GetChannels, fails as a member not found.
  static const orv::com::ClassInfo& Class() {
    static const orv::com::ClassInfo info =
        orv::com::ClassBuilder<ControlPrueba>(InterfazControlChat(), "ControlPrueba", "Prueba.Chat")
            .Method("Connect",
                    [](ControlPrueba& c, Call&) {
                      // Fire takes each event over and leaves an empty pointer in the list. The
                      // list is cleared so that a second Connect fires only what was added since.
                      for (auto& e : Guion()) c.Fire(std::move(e));
                      Guion().clear();
                    })
            .Method("PrivateMessage",
                    [](ControlPrueba&, Call& call) -> void {
                      // Arguments are counted from 0, so Text(2) is the recipient: with "hola" for
                      // "Luis" the description reads "No se pudo enviar a Luis."
                      throw orv::com::Error(E_FAIL, "No se pudo enviar a " + call.Text(2) + ".");
                    })
            .Build();
    return info;
  }
  // Static because the factory makes the control and the test has no pointer to it. The list
  // therefore outlives a test, and TearDown empties it.
  static std::vector<std::unique_ptr<ChatEvent>>& Guion() {
    static std::vector<std::unique_ptr<ChatEvent>> g;
    return g;
  }
};

// The event starts without a session, and the caller adds its arguments in the order of the
// handler's parameters.
std::unique_ptr<ChatEvent> Evento(DISPID id) {
  auto e = std::make_unique<ChatEvent>();
  e->id = id;
  return e;
}

class WrapperTest : public chattest::ConVentana {
protected:
  void SetUp() override {
    ConVentana::SetUp();
    // A failed ASSERT in the base leaves only the base's SetUp, so the failure has to be looked
    // for here.
    if (HasFatalFailure()) return;
    // The factory and the class entries must be in place before CreateControl looks the class up.
    orv::com::RegisterFactory(kClsidPrueba, orv::com::FactoryOf<ControlPrueba>());
    orv::com::ClassRegistration reg;
    reg.clsid = kClsidPrueba;
    reg.progId = "Prueba.Chat";
    ASSERT_EQ(orv::com::RegisterClassEntries(reg), S_OK);
    ASSERT_TRUE(ctl_.CreateControl(kClsidPrueba, nullptr, 0x10800000, CRect(0, 0, 0, 0), &padre_, 1000));
    registro_ = Registro::Crear();
    ctl_.SetEventSink(registro_.get());
  }
  void TearDown() override {
    ControlPrueba::Guion().clear();
    // SetUp may have stopped before the control was made, hence the test for a window. The control
    // goes before its factory is revoked and before the base takes down the parent window.
    if (ctl_.GetSafeHwnd()) ctl_.DestroyWindow();
    orv::com::RevokeFactory(kClsidPrueba);
    ConVentana::TearDown();
  }
  // The values are of no account: the test control ignores them and just fires the script.
  void Conectar() {
    const COleVariant v;
    ctl_.Connect("h", "n", v, v, v, v);
  }

  CChatControlWnd ctl_;
  // Notes each event as its id followed by its arguments, such as "129 1 'línea'", and calls
  // alRecibir, when set, from inside the event.
  ComPtr<Registro> registro_;
};

TEST_F(WrapperTest, EventsArriveOnTheGuiThreadOneAtATimeInPostingOrder) {
  for (LONG i = 1; i <= 3; ++i) {
    auto e = Evento(kOnServerTextMessage);
    e->Long(i).Text("línea");
    ControlPrueba::Guion().push_back(std::move(e));
  }
  Conectar();
  EXPECT_TRUE(registro_->eventos.empty());  // posted, not fired inside the call
  // The first handler pumps messages: the others wait until it returns.
  registro_->alRecibir = [&](DISPID, DISPPARAMS* dp) {
    // DISPPARAMS holds arguments in reverse, so of the two, rgvarg[1] is the number and rgvarg[0]
    // the text. The condition never holds, so the first handler pumps for the whole 100 while
    // events 2 and 3 are already waiting.
    if (dp->rgvarg[1].lVal == 1) BombearHasta(100, [] { return false; });
  };
  ASSERT_TRUE(BombearHasta(2000, [&] { return registro_->eventos.size() == 3; }));
  EXPECT_EQ(registro_->eventos, (Lines{"129 1 'línea'", "129 2 'línea'", "129 3 'línea'"}));
  // A second event delivered during that pumping would have made the depth 2.
  EXPECT_EQ(registro_->maxProfundidad, 1);
}

TEST_F(WrapperTest, EventsOfAnEndedConnectionAreDroppedAndEventsOfNoneAreFired) {
  // Stands for a connection. The event follows it without keeping it alive, so releasing this
  // pointer is what ends the connection for the event.
  auto sesion = std::make_shared<const int>(0);
  auto viejo = Evento(kOnConnectionState);
  viejo->Long(0);
  viejo->session = sesion;
  auto actual = Evento(kOnConnectionState);
  actual->Long(4);
  auto libre = Evento(kOnConnectionState);
  libre->Long(2);
  ControlPrueba::Guion().push_back(std::move(viejo));
  ControlPrueba::Guion().push_back(std::move(libre));
  Conectar();
  // Comes after the events were posted and before any message is pumped, so the drop must be
  // decided at delivery, not at posting.
  sesion.reset();
  ControlPrueba::Guion().push_back(std::move(actual));
  Conectar();
  // Pumps for the full time instead of stopping at two events, so that a late event of the ended
  // connection would be noted too.
  BombearHasta(300, [] { return false; });
  EXPECT_EQ(registro_->eventos, (Lines{"110 2", "110 4"}));
}

// In the notation of Registro, "-" is an empty value, "&" marks one passed by reference and
// "Nothing" is a null object.
TEST_F(WrapperTest, ArgumentsKeepTheirShapes) {
  auto e = Evento(kOnProtocolMessage);
  e->Text("a").Text("b").Empty().BoolByRef(false);
  ControlPrueba::Guion().push_back(std::move(e));
  e = Evento(kOnPrivateMessage);
  e->Text("Luis").Long(0).TextByRef("hola").Empty();
  ControlPrueba::Guion().push_back(std::move(e));
  e = Evento(kOnAddMember);
  e->Object(nullptr).Text("Luis").Object(nullptr);
  ControlPrueba::Guion().push_back(std::move(e));
  // A handler may write through a reference; the event's own value changes, nothing else.
  registro_->alRecibir = [](DISPID id, DISPPARAMS* dp) {
    // With the arguments reversed, rgvarg[0] is the last one, the boolean added by BoolByRef.
    if (id == kOnProtocolMessage) {
      EXPECT_EQ(dp->rgvarg[0].vt, VT_BOOL | VT_BYREF);
      *dp->rgvarg[0].pboolVal = VARIANT_TRUE;
    }
    if (id == kOnPrivateMessage) {
      // The third of four arguments. A text by reference arrives as a reference to a VARIANT that
      // holds the BSTR, not as a reference to the BSTR itself.
      ASSERT_EQ(dp->rgvarg[1].vt, VT_VARIANT | VT_BYREF);
      EXPECT_EQ(dp->rgvarg[1].pvarVal->vt, VT_BSTR);
    }
  };
  Conectar();
  ASSERT_TRUE(BombearHasta(2000, [&] { return registro_->eventos.size() == 3; }));
  // The boolean reads False although the handler set it to true, because the event is noted before
  // alRecibir runs.
  EXPECT_EQ(registro_->eventos,
            (Lines{"131 'a' 'b' - &False", "128 'Luis' 0 &'hola' -", "116 Nothing 'Luis' Nothing"}));
}

TEST_F(WrapperTest, AMemberThatRaisesThrowsTheDispatchErrorWithItsDescription) {
  const COleVariant v;
  try {
    ctl_.PrivateMessage(0, COleVariant("hola"), COleVariant("Luis"), v);
    FAIL() << "no error";
  } catch (COleException* e) {
    // Confirms the class before the static_cast below relies on it.
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CChatDispatchException)));
    CString t;
    e->GetErrorText(t);
    EXPECT_EQ(std::string(t), "No se pudo enviar a Luis.");
    EXPECT_EQ(e->m_sc, E_FAIL);
    // The source is the ProgID given in Class().
    EXPECT_EQ(std::string(static_cast<CChatDispatchException*>(e)->m_strSource), "Prueba.Chat");
    // The exception is thrown as a pointer, so whoever catches it must free it with Delete.
    e->Delete();
  }
  // A member the control leaves out.
  try {
    ctl_.GetChannels();
    FAIL() << "no error";
  } catch (CException* e) {
    CString t;
    e->GetErrorText(t);
    EXPECT_EQ(std::string(t), "No se encontró el miembro.");
    e->Delete();
  }
}

// ---------------------------------------------------------------------------------------------
// The frame's sink

class Manejadores : public IChatControlEvents {
public:
  Lines llamadas;
  bool lanzar = false;
  // Notes the call before throwing, so a handler that fails still leaves its line in llamadas.
  void Anotar(std::string s) {
    llamadas.push_back(std::move(s));
    if (lanzar) throw std::runtime_error("fallo del manejador");
  }
  static std::string V(const VARIANT& v) { return chattest::Describir(v); }
  static std::string O(IDispatch* d) { return d ? "obj" : "Nothing"; }
  void OnProtocolMessage(const CString& a, const CString& b, const VARIANT& v, VARIANT_BOOL* c) override {
    // Only whether the reference came through is noted, not the value behind it.
    Anotar("131 " + std::string(a) + " " + std::string(b) + " " + V(v) + (c ? " ref" : " null"));
  }
  void OnUserPropertyChanged(const CString& n, const CString& t, const CString& p, const VARIANT& v,
                             const VARIANT& nv) override {
    Anotar("119 " + std::string(n) + " " + std::string(t) + " " + std::string(p) + " " + V(v) + " " + V(nv));
  }
  void OnConnectionState(LONG s) override { Anotar("110 " + std::to_string(s)); }
  void OnPrivateMessage(const CString& n, LONG t, const VARIANT& m, const VARIANT& x) override {
    Anotar("128 " + std::string(n) + " " + std::to_string(t) + " " + V(m) + " " + V(x));
  }
  void OnMessage(IDispatch* c, const CString& n, LONG t, const VARIANT& m, const VARIANT& a, const VARIANT& b) override {
    Anotar("130 " + O(c) + " " + std::string(n) + " " + std::to_string(t) + " " + V(m) + " " + V(a) + " " + V(b));
  }
  void OnAddMember(IDispatch* c, const CString& n, IDispatch* m) override {
    Anotar("116 " + O(c) + " " + std::string(n) + " " + O(m));
  }
  void OnDelMember(IDispatch* c, const CString& n) override { Anotar("117 " + O(c) + " " + std::string(n)); }
  void OnMemberKicked(IDispatch* c, const CString& k, const CString& by, const CString& r) override {
    Anotar("122 " + O(c) + " " + std::string(k) + " " + std::string(by) + " " + std::string(r));
  }
  void OnEndEnumeration(IDispatch* c, LONG k) override { Anotar("115 " + O(c) + " " + std::to_string(k)); }
  void OnServerTextMessage(LONG n, const CString& t) override { Anotar("129 " + std::to_string(n) + " " + std::string(t)); }
  void OnChannelPropertyChanged(IDispatch* c, const CString& t, const CString& p, const VARIANT& v,
                                const VARIANT& nv) override {
    Anotar("124 " + O(c) + " " + std::string(t) + " " + std::string(p) + " " + V(v) + " " + V(nv));
  }
};

TEST_F(WrapperTest, TheFramesSinkHandsEveryEventToItsHandlerWithReferencesKept) {
  Manejadores m;
  ComPtr<CChatEventSink> sink = CChatEventSink::Create(&m);
  ctl_.SetEventSink(sink.get());
  ComPtr<ControlPrueba> canal = orv::com::Make<ControlPrueba>();  // any object stands for a channel
  // Takes the event over, so `e` is empty afterwards and must be given a new event before its next
  // use.
  auto add = [](std::unique_ptr<ChatEvent> e) { ControlPrueba::Guion().push_back(std::move(e)); };
  auto e = Evento(kOnProtocolMessage);
  e->Text("a").Text("b").Empty().BoolByRef(false);
  add(std::move(e));
  (e = Evento(kOnUserPropertyChanged))->Text("Eva").Text("").Text("Nickname").Empty().TextByRef("Evita");
  add(std::move(e));
  (e = Evento(kOnConnectionState))->Long(4);
  add(std::move(e));
  (e = Evento(kOnPrivateMessage))->Text("Luis").Long(1).TextByRef("aviso").Empty();
  add(std::move(e));
  (e = Evento(kOnMessage))->Object(canal.get()).Text("Luis").Long(32).Text("saluda").Empty().Empty();
  add(std::move(e));
  (e = Evento(kOnAddMember))->Object(canal.get()).Text("Pepe").Object(nullptr);
  add(std::move(e));
  (e = Evento(kOnDelMember))->Object(canal.get()).Text("Pepe");
  add(std::move(e));
  (e = Evento(kOnMemberKicked))->Object(canal.get()).Text("Eva").Text("Luis").Text("fuera");
  add(std::move(e));
  (e = Evento(kOnEndEnumeration))->Object(canal.get()).Long(5);
  add(std::move(e));
  (e = Evento(kOnServerTextMessage))->Long(375).Text("motd");
  add(std::move(e));
  (e = Evento(kOnChannelPropertyChanged))->Object(canal.get()).Text("Luis").Text("Topic").Empty().TextByRef("Cierre");
  add(std::move(e));
  Conectar();
  // One event was added for each handler of the interface, eleven in all.
  ASSERT_TRUE(BombearHasta(2000, [&] { return m.llamadas.size() == 11; }));
  // The empty second text of event 119 shows as two spaces in a row.
  EXPECT_EQ(m.llamadas, (Lines{
                            "131 a b - ref",
                            "119 Eva  Nickname - &'Evita'",
                            "110 4",
                            "128 Luis 1 &'aviso' -",
                            "130 obj Luis 32 'saluda' - -",
                            "116 obj Pepe Nothing",
                            "117 obj Pepe",
                            "122 obj Eva Luis fuera",
                            "115 obj 5",
                            "129 375 motd",
                            "124 obj Luis Topic - &'Cierre'",
                        }));
}

// Calls Invoke directly, without a control, so that the test sees the result codes and can pass
// arguments that do not fit.
TEST_F(WrapperTest, TheSinkRefusesWrongCallsAndAnswersAHandlersFailure) {
  Manejadores m;
  ComPtr<CChatEventSink> sink = CChatEventSink::Create(&m);
  VARIANT args[2];
  // In reverse order again: args[1] is the first parameter, so a valid call is
  // OnServerTextMessage(7, "texto").
  args[0].vt = VT_BSTR;
  args[0].bstrVal = orv::BstrFromUtf8("texto");
  args[1].vt = VT_I4;
  args[1].lVal = 7;
  DISPPARAMS dp{args, nullptr, 2, 0};
  EXCEPINFO ei{};
  EXPECT_EQ(sink->Invoke(kOnServerTextMessage, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, &ei, nullptr), S_OK);
  // OnConnectionState takes one argument and gets two.
  EXPECT_EQ(sink->Invoke(kOnConnectionState, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, &ei, nullptr),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(sink->Invoke(999, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, &ei, nullptr), DISP_E_MEMBERNOTFOUND);
  // A text where the long goes.
  VARIANT swapped[2] = {args[1], args[0]};
  // The swapped copies share the BSTR of args[0], so it is freed once, through args.
  DISPPARAMS bad{swapped, nullptr, 2, 0};
  EXPECT_EQ(sink->Invoke(kOnServerTextMessage, IID_NULL, 0, DISPATCH_METHOD, &bad, nullptr, &ei, nullptr),
            DISP_E_TYPEMISMATCH);
  m.lanzar = true;
  // A C++ exception must not leave a COM call, so the sink turns it into this code and puts the
  // text of what() in the EXCEPINFO.
  EXPECT_EQ(sink->Invoke(kOnServerTextMessage, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, &ei, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(orv::Utf8FromBstr(ei.bstrDescription), "fallo del manejador");
  // The caller owns the strings of an EXCEPINFO. Freeing a null one does nothing.
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrSource);
  // One line from the call that succeeded and one from the call that threw. The three refused
  // calls never reached a handler.
  EXPECT_EQ(m.llamadas, (Lines{"129 7 texto", "129 7 texto"}));
  sink->Disconnect();
  // After Disconnect the sink still answers S_OK but calls nobody: lanzar is still set, so
  // reaching the handler would give DISP_E_EXCEPTION and a third line.
  EXPECT_EQ(sink->Invoke(kOnServerTextMessage, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, &ei, nullptr), S_OK);
  EXPECT_EQ(m.llamadas.size(), 2u);
  // Frees the text only now, because `dp` points into args for every call above.
  VariantClear(&args[0]);
}

}  // namespace
