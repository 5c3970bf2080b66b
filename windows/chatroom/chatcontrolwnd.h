// The chat control as the chat window sees it: the automation object's dispatch ids, the window
// wrapper `CChatControlWnd` (control id 1000) with one operation per member of the control, the
// dispatch drivers of the channel, the channel collection and the item objects, and the event
// interface with the sink the frame implements.
//
// Creating. `CChatControlWnd::Create` makes the control by our class id (`ClsidControlChat()`,
// ProgID "Orvantis.ChatControl", registered by `RegistrarControlChat()`) through platform/com's
// class registry, and a child window of the given parent with the given id. `CreateControl` does
// the same for any class id (tests register a control of their own). Both answer FALSE when the
// class is not registered, no factory provides it, or the window cannot be made; no member is
// called then.
//
// Events. A chat control implements `IChatEventSource` (found by QueryInterface with
// `IID_IChatEventSource`); the wrapper hands it its window. The control posts each event to that
// window as a `ChatEvent` (from any thread: `PostChatEvent`); the wrapper, on the GUI thread,
// Invokes the sink given to `SetEventSink` with the event's DISPID (DISPATCH_METHOD) and its
// DISPPARAMS in the shapes of the event table below (texts as BSTR; the new values of 119 and
// 124 and the text of 128 as VT_BYREF|VT_VARIANT referencing a variant that holds a BSTR; the
// text of 130 as a BSTR; channel objects as VT_DISPATCH). Events are fired one at a time, in the
// order they were posted: an event that arrives while a handler runs (a modal loop inside it)
// waits until that handler returns. A handler may call any member of the control, connect
// included. The sink's result is ignored.
//
// The frame's sink. `CChatEventSink` is a DispatchObject of the event interface that hands every
// event, with its arguments as they arrived (references kept), to an `IChatControlEvents`: the
// frame implements the eleven handlers, keeps `m_sink = CChatEventSink::Create(this)` and calls
// `m_ctlChat.SetEventSink(m_sink.get())`; its destructor calls `m_sink->Disconnect()`.
//
// Errors. Every wrapper and driver operation calls the member through IDispatch::Invoke. A call
// that fails (a member the control does not implement answers DISP_E_MEMBERNOTFOUND, a member that
// raises answers DISP_E_EXCEPTION with its description, a call without an object E_POINTER)
// throws `new CChatDispatchException` (a COleException: catch `COleException*` or `CException*`,
// read the text with GetErrorText, then `Delete()`).
#pragma once

#include <atomic>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/cstring.h"
#include "base/message.h"
#include "base/olevariant.h"
#include "com/dispatch.h"
#include "com/typelib.h"
#include "ui/core/wnd.h"

namespace orv::chatroom {

// ---------------------------------------------------------------------------------------------
// Dispatch ids

// Members of the control (the window wrapper).
enum ChatControlDispId : DISPID {
  kControlProperty40 = 40,
  kControlProperty41 = 41,
  kControlProperty42 = 42,
  kControlProperty43 = 43,
  kControlProperty44 = 44,
  kControlProperty45 = 45,
  kControlChannels = 46,  // property get: the channel collection
  kControlProperty47 = 47,
  kControlProperty48 = 48,
  kControlProperty49 = 49,
  kControlProperty50 = 50,
  kControlProperty51 = 51,
  kControlProperty52 = 52,
  kControlProperty53 = 53,
  kControlMethod90 = 90,
  kControlMethod91 = 91,
  kControlConnect = 92,  // method: server ("host" or "host:port"), nickname, four variants
  kControlMethod93 = 93,
  kControlMethod94 = 94,
  kControlMethod95 = 95,
  kControlMethod96 = 96,
  kControlMethod97 = 97,
  kControlMethod98 = 98,
  kControlMethod99 = 99,
  kControlMethod100 = 100,
  kControlMethod101 = 101,
  kControlMethod102 = 102,
  kControlMethod103 = 103,
  kControlMethod104 = 104,
  kControlMethod105 = 105,
  kControlMethod106 = 106,
  kControlMethod107 = 107,
  kControlPrivateMessage = 108,  // method: type, text, nickname, variant
  kControlMethod109 = 109,
};

// Members of a channel object.
enum ChatChannelDispId : DISPID {
  kChannelProperty10 = 10,
  kChannelProperty11 = 11,
  kChannelName = 12,  // property get: "#" + name
  kChannelProperty13 = 13,
  kChannelProperty14 = 14,
  kChannelProperty15 = 15,
  kChannelProperty16 = 16,
  kChannelProperty17 = 17,
  kChannelProperty18 = 18,
  kChannelMethod60 = 60,
  kChannelEnter = 61,  // method: name without "#", a second text
  kChannelMethod62 = 62,
  kChannelSend = 63,  // method: type, text, two variants
  kChannelMethod64 = 64,
  kChannelMethod65 = 65,
  kChannelMethod66 = 66,
  kChannelMethod67 = 67,
  kChannelMethod68 = 68,
  kChannelMethod69 = 69,
  kChannelMethod70 = 70,
  kChannelMethod71 = 71,
};

// Members of the channel collection.
enum ChatChannelsDispId : DISPID {
  kChannelsItem = 0,
  kChannelsNewEnum = -4,
  kChannelsProperty30 = 30,
  kChannelsAdd = 80,  // method: a long (1) and the key; the new channel object
  kChannelsMethod81 = 81,
};

// Members of an item object.
enum ChatItemDispId : DISPID {
  kItemProperty1 = 1,
  kItemProperty2 = 2,
  kItemProperty3 = 3,
  kItemProperty4 = 4,
  kItemMethod55 = 55,
};

// Events of the control, with their arguments in order.
enum ChatEventDispId : DISPID {
  kOnConnectionState = 110,         // long state (0 disconnected, 2 nickname refused, 4 connected)
  kOnEndEnumeration = 115,          // channel, long kind (5: the member list is complete)
  kOnAddMember = 116,               // channel, text nickname, member object (Nothing)
  kOnDelMember = 117,               // channel, text nickname
  kOnUserPropertyChanged = 119,     // text nickname, text, text property ("Nickname"), variant, ref new value
  kOnMemberKicked = 122,            // channel, text kicked, text kicker, text reason
  kOnChannelPropertyChanged = 124,  // channel, text, text property ("Topic"), variant, ref new value
  kOnPrivateMessage = 128,          // text nickname, long type, ref text, variant
  kOnServerTextMessage = 129,       // long, text
  kOnMessage = 130,                 // channel, text nickname, long type, text, variant, variant
  kOnProtocolMessage = 131,         // text, text, variant, reference to a BOOL
};

// ---------------------------------------------------------------------------------------------
// Descriptors and registration

// The interfaces of our control: exactly the members the chat window uses.
const orv::com::InterfaceDesc& InterfazControlChat();  // 46, 92, 108
const orv::com::InterfaceDesc& InterfazCanalChat();    // 12 (get), 61, 63
const orv::com::InterfaceDesc& InterfazCanalesChat();  // 80
// The event interface: the eleven events.
const orv::com::InterfaceDesc& InterfazEventosChat();

// Our control's class id.
const CLSID& ClsidControlChat();
inline constexpr const char* kProgIdControlChat = "Orvantis.ChatControl";

// Registers the control's factory and its class entries (CLSID and ProgID). The application calls
// it at start-up; calling it again does no harm. Returns the registry store's result.
HRESULT RegistrarControlChat();

// ---------------------------------------------------------------------------------------------
// Events on their way to the frame

// One event: its DISPID and its arguments in source order. An argument marked by reference is
// passed as VT_BYREF|VT_VARIANT pointing at its value (VT_BYREF|VT_BOOL for a VT_BOOL value).
struct ChatEvent : orv::MessagePayload {
  struct Arg {
    COleVariant value;
    bool byRef = false;
  };
  DISPID id = 0;
  std::vector<Arg> args;
  // When set, the event belongs to that connection of the control: once it has expired (the
  // control connected again or went away) the event is dropped unfired.
  std::weak_ptr<const void> session;

  ChatEvent& Long(LONG v);
  ChatEvent& Text(const CString& v);
  ChatEvent& TextByRef(const CString& v);
  ChatEvent& Object(IDispatch* v);  // null: Nothing
  ChatEvent& Empty();
  ChatEvent& BoolByRef(bool v);
};

// The message a chat control posts to its wrapper window; the LPARAM is a ChatEvent payload.
inline constexpr UINT WM_CHAT_EVENT = WM_USER + 0x2C0;

// Posts an event to a wrapper window (any thread). FALSE (the event destroyed) when the window no
// longer exists.
BOOL PostChatEvent(HWND wrapper, std::unique_ptr<ChatEvent> event);

// What a chat control offers besides IDispatch: the window its events go to.
struct IChatEventSource : IUnknown {
  // The wrapper window that receives the control's events (null: none; events are dropped).
  virtual void Advise(HWND wrapper) = 0;

 protected:
  ~IChatEventSource() = default;
};
// {1CF0FC07-80A0-4AA1-A277-BB49E8450E77}
inline constexpr IID IID_IChatEventSource{0x1cf0fc07, 0x80a0, 0x4aa1, {0xa2, 0x77, 0xbb, 0x49, 0xe8, 0x45, 0x0e, 0x77}};

// Base of a chat control: a DispatchObject that also answers IChatEventSource and posts its events
// to the advised window. Our control derives it, and so may a test's control.
class ChatControlBase : public orv::com::DispatchObject, public IChatEventSource {
 public:
  explicit ChatControlBase(const orv::com::ClassInfo& info) : DispatchObject(info) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return DispatchObject::AddRef(); }
  ULONG Release() override { return DispatchObject::Release(); }
  void Advise(HWND wrapper) override;

  // Posts an event to the advised window; FALSE when there is none (the event is dropped).
  BOOL Fire(std::unique_ptr<ChatEvent> event) const;
  HWND AdvisedWindow() const;

 protected:
  ~ChatControlBase() override = default;

 private:
  std::atomic<HWND> wrapper_{nullptr};
};

// ---------------------------------------------------------------------------------------------
// The frame's side of the events

// The eleven handlers. Variants arrive as the control passed them (a reference stays a
// reference); `canal` is borrowed for the call.
class IChatControlEvents {
 public:
  virtual void OnProtocolMessage(const CString& text1, const CString& text2, const VARIANT& value,
                                 VARIANT_BOOL* cancel) = 0;                                         // 131
  virtual void OnUserPropertyChanged(const CString& nick, const CString& text, const CString& property,
                                     const VARIANT& value, const VARIANT& newValue) = 0;            // 119
  virtual void OnConnectionState(LONG state) = 0;                                                   // 110
  virtual void OnPrivateMessage(const CString& nick, LONG type, const VARIANT& message,
                                const VARIANT& extra) = 0;                                          // 128
  virtual void OnMessage(IDispatch* canal, const CString& nick, LONG type, const VARIANT& message,
                         const VARIANT& extra1, const VARIANT& extra2) = 0;                         // 130
  virtual void OnAddMember(IDispatch* canal, const CString& nick, IDispatch* member) = 0;           // 116
  virtual void OnDelMember(IDispatch* canal, const CString& nick) = 0;                              // 117
  virtual void OnMemberKicked(IDispatch* canal, const CString& kicked, const CString& kicker,
                              const CString& reason) = 0;                                           // 122
  virtual void OnEndEnumeration(IDispatch* canal, LONG kind) = 0;                                   // 115
  virtual void OnServerTextMessage(LONG code, const CString& text) = 0;                             // 129
  virtual void OnChannelPropertyChanged(IDispatch* canal, const CString& text, const CString& property,
                                        const VARIANT& value, const VARIANT& newValue) = 0;         // 124

 protected:
  ~IChatControlEvents() = default;
};

}  // namespace orv::chatroom

// A DispatchObject of the event interface that calls an IChatControlEvents. Texts and longs are
// converted (a reference is followed); a call with a wrong argument count or an argument that
// cannot be converted answers the dispatch error and calls nothing. An exception a handler lets
// escape is answered as DISP_E_EXCEPTION.
class CChatEventSink : public orv::com::DispatchObject {
 public:
  static orv::com::ComPtr<CChatEventSink> Create(orv::chatroom::IChatControlEvents* handlers);
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  // After this no handler is called (the frame goes away first).
  void Disconnect() { handlers_ = nullptr; }

 private:
  explicit CChatEventSink(orv::chatroom::IChatControlEvents* handlers);
  orv::chatroom::IChatControlEvents* handlers_;
};

// ---------------------------------------------------------------------------------------------
// Errors of calls into the control

class CChatDispatchException : public COleException {
  DECLARE_DYNAMIC(CChatDispatchException)
 public:
  CChatDispatchException(SCODE sc, CString description, CString source)
      : COleException(sc), m_strDescription(std::move(description)), m_strSource(std::move(source)) {}
  // The control's description when it gave one, else the text of the code.
  BOOL GetErrorText(CString& text) const override;

  CString m_strDescription;
  CString m_strSource;
};

// ---------------------------------------------------------------------------------------------
// Dispatch drivers

// An IDispatch held with a reference, called by dispatch id. The base of the drivers below.
class CChatDispatchDriver {
 public:
  CChatDispatchDriver() = default;
  explicit CChatDispatchDriver(orv::com::ComPtr<IDispatch> dispatch) : m_dispatch(std::move(dispatch)) {}

  void AttachDispatch(orv::com::ComPtr<IDispatch> dispatch) { m_dispatch = std::move(dispatch); }
  void ReleaseDispatch() { m_dispatch = nullptr; }
  IDispatch* GetDispatch() const { return m_dispatch.get(); }
  bool IsEmpty() const { return !m_dispatch; }

  // Calls member `id` with `flags` (DISPATCH_*), the arguments in source order (a put's value
  // last); the result (VT_EMPTY when the member has none). Throws CChatDispatchException*.
  COleVariant InvokeHelper(DISPID id, WORD flags, std::initializer_list<VARIANT> args = {}) const;

  // The same, converting the result to the member's kind.
  CString GetText(DISPID id, std::initializer_list<VARIANT> args = {}) const;
  LONG GetLong(DISPID id, std::initializer_list<VARIANT> args = {}) const;
  COleVariant GetVariant(DISPID id, std::initializer_list<VARIANT> args = {}) const;
  orv::com::ComPtr<IDispatch> GetObject(DISPID id, std::initializer_list<VARIANT> args = {}) const;
  void Put(DISPID id, std::initializer_list<VARIANT> argsAndValue) const;
  void Method(DISPID id, std::initializer_list<VARIANT> args = {}) const;
  orv::com::ComPtr<IDispatch> MethodObject(DISPID id, std::initializer_list<VARIANT> args = {}) const;

 protected:
  orv::com::ComPtr<IDispatch> m_dispatch;
};

// The channel object (kept by the frame's channel record).
class CChatChannelDriver : public CChatDispatchDriver {
 public:
  using CChatDispatchDriver::CChatDispatchDriver;
  LONG GetProperty10() const;
  LONG GetProperty11() const;
  CString GetName() const;                  // 12
  void SetName(const CString& name) const;  // 12
  CString GetProperty13() const;
  LONG GetProperty14() const;
  CString GetProperty15(const VARIANT& v) const;
  LONG GetProperty16(const VARIANT& v) const;
  orv::com::ComPtr<IDispatch> GetProperty17(const CString& text) const;
  orv::com::ComPtr<IDispatch> GetProperty18(const CString& text, const VARIANT& v) const;
  void Method60(const VARIANT& v1, const VARIANT& v2, const VARIANT& v3, const VARIANT& v4) const;
  void Enter(const VARIANT& name, const VARIANT& text) const;  // 61
  void Method62() const;
  void Send(LONG type, const VARIANT& text, const VARIANT& v3, const VARIANT& v4) const;  // 63
  void Method64(const CString& text) const;
  void Method65(IDispatch* object) const;
  void Method66(const CString& text, const VARIANT& v) const;
  void Method67(const CString& text, const VARIANT& v1, const VARIANT& v2) const;
  void Method68(IDispatch* object, LONG n) const;
  void Method69(const CString& text, const VARIANT& v) const;
  void Method70(const CString& text) const;
  void Method71(const CString& text, const VARIANT& v) const;
};

// The channel collection (property 46 of the control).
class CChatChannelsDriver : public CChatDispatchDriver {
 public:
  using CChatDispatchDriver::CChatDispatchDriver;
  orv::com::ComPtr<IDispatch> GetItem(const VARIANT& index) const;  // 0
  orv::com::ComPtr<IUnknown> GetNewEnum() const;                    // -4
  LONG GetProperty30() const;
  orv::com::ComPtr<IDispatch> Add(const VARIANT& v, const VARIANT& key) const;  // 80: the new channel
  void Method81(const VARIANT& v) const;
};

// The item objects (no part of the chat window uses them).
class CChatItemDriver : public CChatDispatchDriver {
 public:
  using CChatDispatchDriver::CChatDispatchDriver;
  CString GetProperty1() const;
  void SetProperty1(const CString& text) const;
  COleVariant GetProperty2() const;
  LONG GetProperty3(const CString& text) const;
  COleVariant GetProperty4(const CString& text) const;
  void SetProperty4(const CString& text, const VARIANT& v) const;
  void Method55(const CString& text) const;
};

// ---------------------------------------------------------------------------------------------
// The window wrapper

class CFile;

class CChatControlWnd : public CWnd {
  DECLARE_DYNCREATE(CChatControlWnd)
 public:
  static constexpr UINT kControlId = 1000;

  CChatControlWnd();
  ~CChatControlWnd() override;

  // Makes our control (ClsidControlChat) and the wrapper window.
  using CWnd::Create;
  virtual BOOL Create(const char* lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The same with a persistence file, a storage flag and a licence key: the control keeps no
  // persisted state and needs no licence, so only null, FALSE and null are accepted (anything
  // else answers FALSE and makes nothing).
  BOOL Create(const char* lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
              CFile* pPersist, BOOL bStorage, BSTR bstrLicKey);
  // Makes the control of class `clsid` and the wrapper window.
  BOOL CreateControl(REFCLSID clsid, const char* lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID);

  // The sink that receives the events (null: none). Held with a reference until replaced or
  // the window is destroyed.
  void SetEventSink(IDispatch* sink);
  // The control (null before creation or after destruction).
  IDispatch* GetControl() const { return m_control.get(); }

  // Members of the control, by dispatch id. Objects come back with a reference of their own.
  LONG GetProperty40() const;
  LONG GetProperty41() const;
  LONG GetProperty42() const;
  LONG GetProperty43() const;
  void SetProperty43(LONG v) const;
  LONG GetProperty44() const;
  void SetProperty44(LONG v) const;
  CString GetProperty45(LONG a, LONG b, const CString& text, LONG c) const;
  orv::com::ComPtr<IDispatch> GetChannels() const;  // 46
  orv::com::ComPtr<IDispatch> GetProperty47() const;
  LONG GetProperty48(LONG a) const;
  CString GetProperty49() const;
  CString GetProperty50() const;
  orv::com::ComPtr<IDispatch> GetProperty51(const CString& text, const VARIANT& v) const;
  orv::com::ComPtr<IDispatch> GetProperty52(const CString& text, const VARIANT& v) const;
  orv::com::ComPtr<IDispatch> GetProperty53(const CString& text) const;
  void Method90() const;
  void Method91(const CString& text) const;
  void Connect(const CString& server, const CString& nick, const VARIANT& v3, const VARIANT& v4, const VARIANT& v5,
               const VARIANT& v6) const;  // 92
  void Method93() const;
  void Method94() const;
  void Method95(IDispatch* object) const;
  void Method96(const CString& text, const VARIANT& v) const;
  void Method97(const CString& text, const VARIANT& v) const;
  void Method98(IDispatch* object) const;
  void Method99(const CString& text, const VARIANT& v) const;
  void Method100(const CString& text, const VARIANT& v1, const VARIANT& v2) const;
  void Method101(IDispatch* object, LONG n) const;
  void Method102(IDispatch* object, LONG n, const VARIANT& v1, const VARIANT& v2) const;
  void Method103(const CString& text, const VARIANT& v) const;
  void Method104(const CString& text) const;
  void Method105(LONG n, const VARIANT& v) const;
  void Method106(const CString& text) const;
  void Method107(const CString& text, const VARIANT& v) const;
  void PrivateMessage(LONG type, const VARIANT& text, const VARIANT& nick, const VARIANT& v4) const;  // 108
  void Method109(const CString& text) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Deliver(std::unique_ptr<orv::chatroom::ChatEvent> event);
  void FireOne(orv::chatroom::ChatEvent& event);
  void Release();

  CChatDispatchDriver m_driver;  // the control
  orv::com::ComPtr<IDispatch> m_control;
  orv::com::ComPtr<IDispatch> m_sink;
  std::deque<std::unique_ptr<orv::chatroom::ChatEvent>> m_pending;
  bool m_firing = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
