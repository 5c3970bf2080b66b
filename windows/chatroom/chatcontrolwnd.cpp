/*
 * Carries calls from the chat window to the control and events back. Driver and wrapper methods
 * pack their arguments into variants and go through InvokeHelper, which turns a failed call into a
 * thrown CChatDispatchException. In the other direction an event is built by chained calls, posted
 * to the wrapper's window, queued, and fired one at a time at the sink, which checks and converts
 * the arguments and calls the frame's handler. CreateControl has to succeed before a member of the
 * control is called; Release cuts the link in both directions and also runs when the window is
 * destroyed.
 */
#include "chatcontrolwnd.h"

#include "com/classes.h"

using orv::com::ComPtr;
using orv::com::In;
using orv::com::InterfaceDesc;
using orv::com::MemberDesc;
using orv::com::MemberKind;

namespace orv::chatroom {

// ---------------------------------------------------------------------------------------------
// The event interface

const InterfaceDesc& InterfazEventosChat() {
  auto ev = [](const char* name, DISPID id, std::vector<orv::com::ParamDesc> params) {
    return MemberDesc{name, id, MemberKind::Method, std::move(params), VT_EMPTY, {}, ""};
  };
  // CChatEventSink::Invoke takes the argument count and types from this table and then reads
  // arguments by position. A changed parameter therefore needs the same change in the matching
  // case there and in the code that fills the ChatEvent.
  static const InterfaceDesc i{
      InterfaceDesc::DispatchOnly,
      "IChatControlEvents",
      orv::com::Guid("{93C3FBD0-48D3-4F79-A975-257994AC1748}"),
      "Eventos del control de chat",
      nullptr,
      {
          ev("OnConnectionState", kOnConnectionState, {In("State", VT_I4)}),
          ev("OnEndEnumeration", kOnEndEnumeration, {In("Channel", VT_DISPATCH), In("Kind", VT_I4)}),
          ev("OnAddMember", kOnAddMember, {In("Channel", VT_DISPATCH), In("Nickname", VT_BSTR), In("Member", VT_DISPATCH)}),
          ev("OnDelMember", kOnDelMember, {In("Channel", VT_DISPATCH), In("Nickname", VT_BSTR)}),
          ev("OnUserPropertyChanged", kOnUserPropertyChanged,
             {In("Nickname", VT_BSTR), In("Text", VT_BSTR), In("Property", VT_BSTR), In("Value", VT_VARIANT),
              In("NewValue", VT_VARIANT)}),
          ev("OnMemberKicked", kOnMemberKicked,
             {In("Channel", VT_DISPATCH), In("Kicked", VT_BSTR), In("Kicker", VT_BSTR), In("Reason", VT_BSTR)}),
          ev("OnChannelPropertyChanged", kOnChannelPropertyChanged,
             {In("Channel", VT_DISPATCH), In("Text", VT_BSTR), In("Property", VT_BSTR), In("Value", VT_VARIANT),
              In("NewValue", VT_VARIANT)}),
          ev("OnPrivateMessage", kOnPrivateMessage,
             {In("Nickname", VT_BSTR), In("Type", VT_I4), In("Message", VT_VARIANT), In("Extra", VT_VARIANT)}),
          ev("OnServerTextMessage", kOnServerTextMessage, {In("Code", VT_I4), In("Text", VT_BSTR)}),
          ev("OnMessage", kOnMessage,
             {In("Channel", VT_DISPATCH), In("Nickname", VT_BSTR), In("Type", VT_I4), In("Message", VT_VARIANT),
              In("Extra1", VT_VARIANT), In("Extra2", VT_VARIANT)}),
          ev("OnProtocolMessage", kOnProtocolMessage,
             {In("Text1", VT_BSTR), In("Text2", VT_BSTR), In("Value", VT_VARIANT), In("Cancel", VT_BOOL | VT_BYREF)}),
      }};
  return i;
}

// ---------------------------------------------------------------------------------------------
// Events on their way

ChatEvent& ChatEvent::Long(LONG v) {
  // Arguments are appended in the order of the event's parameters, and returning the event allows
  // chaining: Long(0).Text(t) makes a number at position 0 and a text at position 1.
  args.push_back(Arg{COleVariant(static_cast<int>(v)), false});
  return *this;
}
ChatEvent& ChatEvent::Text(const CString& v) {
  args.push_back(Arg{COleVariant(v), false});
  return *this;
}
ChatEvent& ChatEvent::TextByRef(const CString& v) {
  // The flag only records the wish for a reference. FireOne makes the reference, pointing into
  // this event, so the value stays valid for the whole call.
  args.push_back(Arg{COleVariant(v), true});
  return *this;
}
ChatEvent& ChatEvent::Object(IDispatch* v) {
  // This local variant merely borrows the pointer, so it is not cleared. A null pointer still
  // gives an object argument, not an empty one.
  VARIANT d{};
  d.vt = VT_DISPATCH;
  d.pdispVal = v;
  args.push_back(Arg{COleVariant(d), false});  // the copy takes its own reference
  return *this;
}
ChatEvent& ChatEvent::Empty() {
  args.push_back(Arg{COleVariant(), false});
  return *this;
}
ChatEvent& ChatEvent::BoolByRef(bool v) {
  // The handler receives a pointer to the boolean inside the event, and what it writes lands
  // there.
  args.push_back(Arg{COleVariant(v), true});
  return *this;
}

BOOL PostChatEvent(HWND wrapper, std::unique_ptr<ChatEvent> event) {
  // Without a window the event is freed on return. Otherwise ownership travels with the message
  // until WindowProc takes it back.
  if (!wrapper) return FALSE;
  return PostPayload(wrapper, WM_CHAT_EVENT, 0, std::move(event));
}

HRESULT ChatControlBase::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Answered here because the event source interface is outside the dispatch interfaces the base
  // class handles. As COM requires, the pointer is handed out with a reference that the caller
  // releases.
  if (riid == IID_IChatEventSource) {
    *ppv = static_cast<IChatEventSource*>(this);
    AddRef();
    return S_OK;
  }
  return DispatchObject::QueryInterface(riid, ppv);
}

// A null window ends the advice: Fire then returns FALSE and discards its event.
void ChatControlBase::Advise(HWND wrapper) { wrapper_ = wrapper; }

HWND ChatControlBase::AdvisedWindow() const { return wrapper_.load(); }

BOOL ChatControlBase::Fire(std::unique_ptr<ChatEvent> event) const {
  return PostChatEvent(wrapper_.load(), std::move(event));
}

}  // namespace orv::chatroom

using namespace orv::chatroom;

// ---------------------------------------------------------------------------------------------
// The frame's sink

namespace {

// A copy of `v` (a reference followed) converted to `vt`; false when it cannot be.
bool Convert(const VARIANT& v, VARTYPE vt, COleVariant& out) {
  VARIANT plain;
  VariantInit(&plain);
  // VariantCopyInd follows a reference and makes an independent copy, so the caller's variant is
  // never changed by the conversion.
  if (orv::com::Failed(VariantCopyInd(&plain, &v))) return false;
  // An absent object is accepted as a null pointer, because VariantChangeType would refuse to make
  // an object out of an empty or null variant. Nothing needs clearing here, since such variants
  // own nothing.
  if (vt == VT_DISPATCH && (plain.vt == VT_EMPTY || plain.vt == VT_NULL)) {
    out.Clear();
    out.vt = VT_DISPATCH;
    out.pdispVal = nullptr;
    return true;
  }
  // A value already of the wanted type skips the conversion. Otherwise it is converted in place:
  // the text "7" asked for as VT_I4 becomes the number 7, while "abc" fails and is cleared below.
  HRESULT hr = plain.vt == vt ? S_OK : VariantChangeType(&plain, &plain, 0, vt);
  if (orv::com::Failed(hr)) {
    VariantClear(&plain);
    return false;
  }
  out.Clear();
  // Ownership passes to `out`, so `plain` must not be cleared on this path.
  out.Attach(plain);
  return true;
}

const orv::com::ClassInfo& SinkClass() {
  // Describes the sink only; the calls are dispatched by CChatEventSink::Invoke, so no member
  // functions are bound here.
  static const orv::com::ClassInfo info(InterfazEventosChat(), "ChatEvents");
  return info;
}

}  // namespace

// The handlers are held by a bare pointer and have to outlive their use by the sink. With a null
// pointer, well-formed events are accepted and do nothing.
CChatEventSink::CChatEventSink(IChatControlEvents* handlers) : DispatchObject(SinkClass()), handlers_(handlers) {}

ComPtr<CChatEventSink> CChatEventSink::Create(IChatControlEvents* handlers) {
  // Adopt takes over the reference the new object starts with; adding another would leave the sink
  // undestroyed.
  return ComPtr<CChatEventSink>::Adopt(new CChatEventSink(handlers));
}

HRESULT CChatEventSink::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
                               UINT* argErr) {
  // Done before any return, so the caller can clear the result whatever happens.
  if (result) VariantInit(result);
  const MemberDesc* m = InterfazEventosChat().Find(id, MemberKind::Method);
  // The flags are tested as a bit mask, so a caller that combines DISPATCH_METHOD with a property
  // get is accepted too.
  if (!m || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (!dp || dp->cNamedArgs) return dp ? DISP_E_NONAMEDARGS : DISP_E_BADPARAMCOUNT;
  if (dp->cArgs != m->params.size()) return DISP_E_BADPARAMCOUNT;
  const UINT n = dp->cArgs;
  // Automation passes arguments last first. With four arguments, parameter 0 is rgvarg[3] and
  // parameter 3 is rgvarg[0].
  auto raw = [&](UINT i) -> const VARIANT& { return dp->rgvarg[n - 1 - i]; };
  std::vector<COleVariant> conv(n);
  for (UINT i = 0; i < n; ++i) {
    VARTYPE t = m->params[i].type;
    // Variants and references go to the handler as they came, so their slot in `conv` stays empty
    // and must be read through `raw`.
    if (t == VT_VARIANT || (t & VT_BYREF)) continue;
    if (!Convert(raw(i), t, conv[i])) {
      // The error index counts in the reversed array: a bad parameter 1 of 4 is reported as 2.
      if (argErr) *argErr = n - 1 - i;
      return DISP_E_TYPEMISMATCH;
    }
  }
  // Placed after the checks, so a malformed call is reported even when nobody handles events.
  if (!handlers_) return S_OK;
  // These three read converted slots only. The object pointer is borrowed from `conv` and is
  // released when Invoke returns, so a handler that keeps it needs its own reference.
  auto text = [&](UINT i) { return conv[i].GetString(); };
  auto lng = [&](UINT i) { return static_cast<LONG>(conv[i].lVal); };
  auto obj = [&](UINT i) { return conv[i].pdispVal; };
  try {
    switch (id) {
      case kOnProtocolMessage: {
        // Any other type at this position gives the handler a null pointer, so it must test before
        // writing.
        const VARIANT& b = raw(3);
        VARIANT_BOOL* cancel = b.vt == (VT_BOOL | VT_BYREF) ? b.pboolVal : nullptr;
        handlers_->OnProtocolMessage(text(0), text(1), raw(2), cancel);
        break;
      }
      case kOnUserPropertyChanged: handlers_->OnUserPropertyChanged(text(0), text(1), text(2), raw(3), raw(4)); break;
      case kOnConnectionState: handlers_->OnConnectionState(lng(0)); break;
      case kOnPrivateMessage: handlers_->OnPrivateMessage(text(0), lng(1), raw(2), raw(3)); break;
      case kOnMessage: handlers_->OnMessage(obj(0), text(1), lng(2), raw(3), raw(4), raw(5)); break;
      case kOnAddMember: handlers_->OnAddMember(obj(0), text(1), obj(2)); break;
      case kOnDelMember: handlers_->OnDelMember(obj(0), text(1)); break;
      case kOnMemberKicked: handlers_->OnMemberKicked(obj(0), text(1), text(2), text(3)); break;
      case kOnEndEnumeration: handlers_->OnEndEnumeration(obj(0), lng(1)); break;
      case kOnServerTextMessage: handlers_->OnServerTextMessage(lng(0), text(1)); break;
      case kOnChannelPropertyChanged:
        handlers_->OnChannelPropertyChanged(obj(0), text(1), text(2), raw(3), raw(4));
        break;
      // Reached only if an event is added to the descriptor without a case here.
      default: return DISP_E_MEMBERNOTFOUND;
    }
  } catch (CException* e) {
    // Exceptions must not cross an automation call, so they become DISP_E_EXCEPTION with a
    // description. This kind is thrown by pointer: its text is copied out before it is deleted.
    CString t;
    e->GetErrorText(t);
    e->Delete();
    orv::com::FillExcepInfo(ei, E_FAIL, std::string(t), "ChatEvents");
    return DISP_E_EXCEPTION;
  } catch (const std::exception& e) {
    orv::com::FillExcepInfo(ei, E_FAIL, e.what(), "ChatEvents");
    return DISP_E_EXCEPTION;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Errors

IMPLEMENT_DYNAMIC(CChatDispatchException, COleException)

BOOL CChatDispatchException::GetErrorText(CString& text) const {
  // The description supplied by the control takes precedence; without one, the base class makes a
  // text from the error code.
  if (!m_strDescription.IsEmpty()) {
    text = m_strDescription;
    return TRUE;
  }
  return COleException::GetErrorText(text);
}

// ---------------------------------------------------------------------------------------------
// Drivers

COleVariant CChatDispatchDriver::InvokeHelper(DISPID id, WORD flags, std::initializer_list<VARIANT> args) const {
  // Covers a driver that was never attached or has been released, so the methods built on this one
  // need no test of their own. The exception is thrown by pointer, and whoever catches it deletes
  // it.
  if (!m_dispatch) throw new CChatDispatchException(E_POINTER, "No hay objeto de chat.", "");
  const std::size_t n = args.size();
  std::vector<VARIANT> rg(n);
  std::size_t i = 0;
  // Fills the array from the back. For {type, text, v3, v4}, type goes to rg[3] and v4 to rg[0].
  // Since the copies own nothing, they are not cleared afterwards.
  for (const VARIANT& a : args) rg[n - 1 - i++] = a;  // shallow: the caller keeps them
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS dp{rg.data(), nullptr, UINT(n), 0};
  // A property put must name its value DISPID_PROPERTYPUT, and named arguments stand first in the
  // array. The value comes last in `args`, so the reversal has already put it in rg[0].
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && n) {
    dp.rgdispidNamedArgs = &put;
    dp.cNamedArgs = 1;
  }
  COleVariant result;
  EXCEPINFO ei{};
  UINT argErr = 0;
  HRESULT hr = m_dispatch->Invoke(id, IID_NULL, 0, flags, &dp, &result, &ei, &argErr);
  if (orv::com::Failed(hr)) {
    SCODE sc = hr;
    CString description, source;
    // The exception record carries details only for this code. A non-zero scode in it is more
    // specific than DISP_E_EXCEPTION and replaces it.
    if (hr == DISP_E_EXCEPTION) {
      if (ei.scode) sc = ei.scode;
      if (ei.bstrDescription) description = orv::Utf8FromBstr(ei.bstrDescription);
      if (ei.bstrSource) source = orv::Utf8FromBstr(ei.bstrSource);
    }
    // The callee allocates these strings and the caller frees them. They are freed after the texts
    // are copied and before the throw; a null string is accepted by SysFreeString.
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrHelpFile);
    throw new CChatDispatchException(sc, description, source);
  }
  return result;
}

namespace {
// The result converted to `vt`; a result that cannot be converted raises the dispatch error.
void ConvertResult(COleVariant& r, VARTYPE vt) {
  // Rethrown as the dispatch exception so that callers meet one type for both a failed call and an
  // unusable result. The empty description makes GetErrorText fall back on the code.
  try {
    r.ChangeType(vt);
  } catch (COleException* e) {
    SCODE sc = e->m_sc;
    e->Delete();
    throw new CChatDispatchException(sc, "", "");
  }
}
}  // namespace

CString CChatDispatchDriver::GetText(DISPID id, std::initializer_list<VARIANT> args) const {
  COleVariant r = InvokeHelper(id, DISPATCH_PROPERTYGET, args);
  // An empty result counts as an empty text rather than an error.
  if (r.vt == VT_EMPTY) return CString();
  ConvertResult(r, VT_BSTR);
  return r.GetString();
}

LONG CChatDispatchDriver::GetLong(DISPID id, std::initializer_list<VARIANT> args) const {
  COleVariant r = InvokeHelper(id, DISPATCH_PROPERTYGET, args);
  // There is no special case for an empty result: the conversion turns it into 0.
  ConvertResult(r, VT_I4);
  return r.lVal;
}

COleVariant CChatDispatchDriver::GetVariant(DISPID id, std::initializer_list<VARIANT> args) const {
  return InvokeHelper(id, DISPATCH_PROPERTYGET, args);
}

namespace {
ComPtr<IDispatch> ObjectOf(const COleVariant& r) {
  // Takes a reference of its own, because the one inside `r` is released together with the
  // caller's temporary. An empty or null result means no object, and any other type is an error.
  if (r.vt == VT_DISPATCH) return ComPtr<IDispatch>::Share(r.pdispVal);
  if (r.vt == VT_EMPTY || r.vt == VT_NULL) return nullptr;
  throw new CChatDispatchException(DISP_E_TYPEMISMATCH, "", "");
}
}  // namespace

ComPtr<IDispatch> CChatDispatchDriver::GetObject(DISPID id, std::initializer_list<VARIANT> args) const {
  return ObjectOf(InvokeHelper(id, DISPATCH_PROPERTYGET, args));
}

void CChatDispatchDriver::Put(DISPID id, std::initializer_list<VARIANT> argsAndValue) const {
  // The value has to be the last element; anything before it is an index of the property.
  InvokeHelper(id, DISPATCH_PROPERTYPUT, argsAndValue);
}

void CChatDispatchDriver::Method(DISPID id, std::initializer_list<VARIANT> args) const {
  // A returned value is discarded, but a failure is still thrown.
  InvokeHelper(id, DISPATCH_METHOD, args);
}

ComPtr<IDispatch> CChatDispatchDriver::MethodObject(DISPID id, std::initializer_list<VARIANT> args) const {
  return ObjectOf(InvokeHelper(id, DISPATCH_METHOD, args));
}

namespace {
VARIANT L(LONG v) {
  VARIANT r{};
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}
VARIANT O(IDispatch* d) {
  // The pointer is borrowed without an added reference, which suffices because the caller's object
  // outlasts the call. Null is passed on as a null object.
  VARIANT r{};
  r.vt = VT_DISPATCH;
  r.pdispVal = d;
  return r;
}
}  // namespace

// Every text argument is made inside the call's full expression, so its temporary lives until
// the call returns.
#define TXT(s) static_cast<const VARIANT&>(COleVariant(s))

// A TXT argument has to stay inside the call that uses it: bound to a local reference first, it
// would refer to a destroyed temporary. With the channel object of this control, only reading the
// name, Enter and Send are described; the other members raise DISP_E_MEMBERNOTFOUND.
LONG CChatChannelDriver::GetProperty10() const { return GetLong(kChannelProperty10); }
LONG CChatChannelDriver::GetProperty11() const { return GetLong(kChannelProperty11); }
CString CChatChannelDriver::GetName() const { return GetText(kChannelName); }
void CChatChannelDriver::SetName(const CString& name) const { Put(kChannelName, {TXT(name)}); }
CString CChatChannelDriver::GetProperty13() const { return GetText(kChannelProperty13); }
LONG CChatChannelDriver::GetProperty14() const { return GetLong(kChannelProperty14); }
CString CChatChannelDriver::GetProperty15(const VARIANT& v) const { return GetText(kChannelProperty15, {v}); }
LONG CChatChannelDriver::GetProperty16(const VARIANT& v) const { return GetLong(kChannelProperty16, {v}); }
ComPtr<IDispatch> CChatChannelDriver::GetProperty17(const CString& text) const {
  return GetObject(kChannelProperty17, {TXT(text)});
}
ComPtr<IDispatch> CChatChannelDriver::GetProperty18(const CString& text, const VARIANT& v) const {
  return GetObject(kChannelProperty18, {TXT(text), v});
}
void CChatChannelDriver::Method60(const VARIANT& v1, const VARIANT& v2, const VARIANT& v3, const VARIANT& v4) const {
  Method(kChannelMethod60, {v1, v2, v3, v4});
}
void CChatChannelDriver::Enter(const VARIANT& name, const VARIANT& text) const { Method(kChannelEnter, {name, text}); }
void CChatChannelDriver::Method62() const { Method(kChannelMethod62); }
void CChatChannelDriver::Send(LONG type, const VARIANT& text, const VARIANT& v3, const VARIANT& v4) const {
  Method(kChannelSend, {L(type), text, v3, v4});
}
void CChatChannelDriver::Method64(const CString& text) const { Method(kChannelMethod64, {TXT(text)}); }
void CChatChannelDriver::Method65(IDispatch* object) const { Method(kChannelMethod65, {O(object)}); }
void CChatChannelDriver::Method66(const CString& text, const VARIANT& v) const {
  Method(kChannelMethod66, {TXT(text), v});
}
void CChatChannelDriver::Method67(const CString& text, const VARIANT& v1, const VARIANT& v2) const {
  Method(kChannelMethod67, {TXT(text), v1, v2});
}
void CChatChannelDriver::Method68(IDispatch* object, LONG n) const { Method(kChannelMethod68, {O(object), L(n)}); }
void CChatChannelDriver::Method69(const CString& text, const VARIANT& v) const {
  Method(kChannelMethod69, {TXT(text), v});
}
void CChatChannelDriver::Method70(const CString& text) const { Method(kChannelMethod70, {TXT(text)}); }
void CChatChannelDriver::Method71(const CString& text, const VARIANT& v) const {
  Method(kChannelMethod71, {TXT(text), v});
}

ComPtr<IDispatch> CChatChannelsDriver::GetItem(const VARIANT& index) const { return GetObject(kChannelsItem, {index}); }
ComPtr<IUnknown> CChatChannelsDriver::GetNewEnum() const {
  // The collection's enumerator may come as either interface type. Reading punkVal is right for
  // both, since IDispatch derives from IUnknown and the two pointers share the variant's storage.
  // Unlike ObjectOf, this treats a null variant as a type error.
  COleVariant r = GetVariant(kChannelsNewEnum);
  if (r.vt == VT_UNKNOWN || r.vt == VT_DISPATCH) return ComPtr<IUnknown>::Share(r.punkVal);
  if (r.vt == VT_EMPTY) return nullptr;
  throw new CChatDispatchException(DISP_E_TYPEMISMATCH, "", "");
}
LONG CChatChannelsDriver::GetProperty30() const { return GetLong(kChannelsProperty30); }
ComPtr<IDispatch> CChatChannelsDriver::Add(const VARIANT& v, const VARIANT& key) const {
  // The result is null when the collection answers with an empty value, so a caller that needs the
  // object has to test it.
  return MethodObject(kChannelsAdd, {v, key});
}
void CChatChannelsDriver::Method81(const VARIANT& v) const { Method(kChannelsMethod81, {v}); }

CString CChatItemDriver::GetProperty1() const { return GetText(kItemProperty1); }
void CChatItemDriver::SetProperty1(const CString& text) const { Put(kItemProperty1, {TXT(text)}); }
COleVariant CChatItemDriver::GetProperty2() const { return GetVariant(kItemProperty2); }
LONG CChatItemDriver::GetProperty3(const CString& text) const { return GetLong(kItemProperty3, {TXT(text)}); }
COleVariant CChatItemDriver::GetProperty4(const CString& text) const { return GetVariant(kItemProperty4, {TXT(text)}); }
// The text selects the entry and `v` is the value, so `v` has to stay last for InvokeHelper to
// name it correctly.
void CChatItemDriver::SetProperty4(const CString& text, const VARIANT& v) const { Put(kItemProperty4, {TXT(text), v}); }
void CChatItemDriver::Method55(const CString& text) const { Method(kItemMethod55, {TXT(text)}); }

// ---------------------------------------------------------------------------------------------
// The window wrapper

IMPLEMENT_DYNCREATE(CChatControlWnd, CWnd)

CChatControlWnd::CChatControlWnd() = default;

CChatControlWnd::~CChatControlWnd() {
  *m_alive = false;
  // The flag above is cleared first so that a Deliver loop still on the stack stops without
  // touching this object. The window is destroyed here, while WindowProc is still this class's, so
  // WM_DESTROY arrives there and runs Release.
  if (m_hWnd) DestroyWindow();
  // Needed as well for a wrapper whose window is already gone or was never made. A second run
  // finds null pointers and does nothing.
  Release();
}

BOOL CChatControlWnd::Create(const char* lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ClsidControlChat(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CChatControlWnd::Create(const char* lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                             CFile* pPersist, BOOL bStorage, BSTR bstrLicKey) {
  // Persistence, storage and licence keys are not supported, and asking for one of them fails
  // before anything is created.
  if (pPersist || bStorage || bstrLicKey) return FALSE;
  return Create(lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CChatControlWnd::CreateControl(REFCLSID clsid, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                                    CWnd* pParentWnd, UINT nID) {
  if (m_hWnd) return FALSE;
  ComPtr<IDispatch> control;
  // The control is made before the window, so a class that cannot be created leaves no empty
  // window behind. If the window fails next, the local pointer releases the control.
  if (orv::com::Failed(orv::com::CreateInstance(clsid, IID_IDispatch, reinterpret_cast<void**>(control.Put()))) ||
      !control)
    return FALSE;
  if (!CWnd::Create(AfxRegisterWndClass(0), lpszWindowName, dwStyle, rect, pParentWnd, nID)) return FALSE;
  m_control = control;
  m_driver.AttachDispatch(control);
  IChatEventSource* source = nullptr;
  // Asked for only now because Advise needs the window handle. The interface is optional: a
  // control without it can still be called, and creation succeeds.
  if (orv::com::Succeeded(control->QueryInterface(IID_IChatEventSource, reinterpret_cast<void**>(&source))) && source) {
    source->Advise(m_hWnd);
    source->Release();
  }
  return TRUE;
}

// The wrapper shares ownership of the sink. Null is allowed and makes FireOne drop events; Release
// clears the sink, so it has to be set again after that.
void CChatControlWnd::SetEventSink(IDispatch* sink) { m_sink = ComPtr<IDispatch>::Share(sink); }

void CChatControlWnd::Release() {
  if (m_control) {
    IChatEventSource* source = nullptr;
    if (orv::com::Succeeded(m_control->QueryInterface(IID_IChatEventSource, reinterpret_cast<void**>(&source))) &&
        source) {
      // The control is told first, so it stops posting to this window before the queue is emptied
      // and the pointers go.
      source->Advise(nullptr);
      source->Release();
    }
  }
  // When Release is called from inside a handler, the emptied queue also ends the Deliver loop
  // that is running it.
  m_pending.clear();
  m_driver.ReleaseDispatch();
  m_control = nullptr;
  m_sink = nullptr;
}

LRESULT CChatControlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAT_EVENT) {
    // Ownership returns from the message to a smart pointer here, so the event is freed on every
    // path from now on.
    if (auto event = orv::TakePayload<ChatEvent>(lParam)) Deliver(std::move(event));
    return 0;
  }
  // Runs before the base class handles the message, so the control is detached while the window
  // handle still exists.
  if (message == WM_DESTROY) Release();
  return CWnd::WindowProc(message, wParam, lParam);
}

void CChatControlWnd::Deliver(std::unique_ptr<ChatEvent> event) {
  m_pending.push_back(std::move(event));
  // A handler that shows a dialog runs a message loop, and new events then arrive here again. They
  // are only queued, which keeps handlers from nesting and events in their order.
  if (m_firing) return;  // the running handler's loop fires it after
  // A copy of the shared flag survives the wrapper, which a handler may delete. The loop reads it
  // before it touches a member.
  std::shared_ptr<bool> alive = m_alive;
  m_firing = true;
  while (*alive && !m_pending.empty()) {
    // Moved to a local first, because a handler that calls Release empties the queue while this
    // event is still in use.
    std::unique_ptr<ChatEvent> next = std::move(m_pending.front());
    m_pending.pop_front();
    // An event bound to a connection that has ended is dropped; one bound to none is fired.
    const std::weak_ptr<const void> none;
    // expired() alone is true both for an ended connection and for a token never set. Comparing
    // owners with an empty weak pointer tells them apart: neither orders before the other only
    // when no token was set.
    const bool bound = next->session.owner_before(none) || none.owner_before(next->session);
    if (!bound || !next->session.expired()) FireOne(*next);
  }
  // If the wrapper is gone, so is this member.
  if (*alive) m_firing = false;
}

void CChatControlWnd::FireOne(ChatEvent& event) {
  if (!m_sink) return;
  // The local reference keeps the sink alive if the handler replaces it or calls Release.
  ComPtr<IDispatch> sink = m_sink;
  const std::size_t n = event.args.size();
  std::vector<VARIANT> rg(n);
  for (std::size_t i = 0; i < n; ++i) {
    ChatEvent::Arg& a = event.args[i];
    // Reversed for automation: with three arguments, argument 0 goes to rg[2].
    VARIANT& r = rg[n - 1 - i];
    if (!a.byRef) {
      r = a.value;  // shallow: the event keeps ownership
    } else if (a.value.vt == VT_BOOL) {
      // A boolean gets its own reference type because the sink accepts a cancel flag only as
      // VT_BOOL by reference. Anything else is passed as a reference to the whole variant: a text
      // from TextByRef arrives as VT_VARIANT by reference, pointing to a VT_BSTR.
      r.vt = VT_BOOL | VT_BYREF;
      r.pboolVal = &a.value.boolVal;
    } else {
      r.vt = VT_VARIANT | VT_BYREF;
      r.pvarVal = &a.value;
    }
  }
  DISPPARAMS dp{rg.data(), nullptr, UINT(n), 0};
  EXCEPINFO ei{};
  UINT argErr = 0;
  // The result is not examined, so a failing handler does not hold up the next event. The handler
  // may have destroyed the wrapper, which is why only locals are used after this call.
  sink->Invoke(event.id, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, &ei, &argErr);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrHelpFile);
}

// ---- members of the control

LONG CChatControlWnd::GetProperty40() const { return m_driver.GetLong(kControlProperty40); }
// The members below only fix the id and the argument order; the driver does the call and throws
// when there is no control. ControlChat describes just Channels, Connect and PrivateMessage, so
// with it behind the wrapper the others raise DISP_E_MEMBERNOTFOUND.
LONG CChatControlWnd::GetProperty41() const { return m_driver.GetLong(kControlProperty41); }
LONG CChatControlWnd::GetProperty42() const { return m_driver.GetLong(kControlProperty42); }
LONG CChatControlWnd::GetProperty43() const { return m_driver.GetLong(kControlProperty43); }
void CChatControlWnd::SetProperty43(LONG v) const { m_driver.Put(kControlProperty43, {L(v)}); }
LONG CChatControlWnd::GetProperty44() const { return m_driver.GetLong(kControlProperty44); }
void CChatControlWnd::SetProperty44(LONG v) const { m_driver.Put(kControlProperty44, {L(v)}); }
CString CChatControlWnd::GetProperty45(LONG a, LONG b, const CString& text, LONG c) const {
  // All four arguments are indexes of a property read, given in the order the control expects.
  return m_driver.GetText(kControlProperty45, {L(a), L(b), TXT(text), L(c)});
}
ComPtr<IDispatch> CChatControlWnd::GetChannels() const { return m_driver.GetObject(kControlChannels); }
ComPtr<IDispatch> CChatControlWnd::GetProperty47() const { return m_driver.GetObject(kControlProperty47); }
LONG CChatControlWnd::GetProperty48(LONG a) const { return m_driver.GetLong(kControlProperty48, {L(a)}); }
CString CChatControlWnd::GetProperty49() const { return m_driver.GetText(kControlProperty49); }
CString CChatControlWnd::GetProperty50() const { return m_driver.GetText(kControlProperty50); }
ComPtr<IDispatch> CChatControlWnd::GetProperty51(const CString& text, const VARIANT& v) const {
  return m_driver.GetObject(kControlProperty51, {TXT(text), v});
}
ComPtr<IDispatch> CChatControlWnd::GetProperty52(const CString& text, const VARIANT& v) const {
  return m_driver.GetObject(kControlProperty52, {TXT(text), v});
}
ComPtr<IDispatch> CChatControlWnd::GetProperty53(const CString& text) const {
  return m_driver.GetObject(kControlProperty53, {TXT(text)});
}
void CChatControlWnd::Method90() const { m_driver.Method(kControlMethod90); }
void CChatControlWnd::Method91(const CString& text) const { m_driver.Method(kControlMethod91, {TXT(text)}); }
void CChatControlWnd::Connect(const CString& server, const CString& nick, const VARIANT& v3, const VARIANT& v4,
                              const VARIANT& v5, const VARIANT& v6) const {
  // Returning without an exception means only that the call was accepted; whether the connection
  // succeeds is learned from the events that follow.
  m_driver.Method(kControlConnect, {TXT(server), TXT(nick), v3, v4, v5, v6});
}
void CChatControlWnd::Method93() const { m_driver.Method(kControlMethod93); }
void CChatControlWnd::Method94() const { m_driver.Method(kControlMethod94); }
void CChatControlWnd::Method95(IDispatch* object) const { m_driver.Method(kControlMethod95, {O(object)}); }
void CChatControlWnd::Method96(const CString& text, const VARIANT& v) const { m_driver.Method(kControlMethod96, {TXT(text), v}); }
void CChatControlWnd::Method97(const CString& text, const VARIANT& v) const { m_driver.Method(kControlMethod97, {TXT(text), v}); }
void CChatControlWnd::Method98(IDispatch* object) const { m_driver.Method(kControlMethod98, {O(object)}); }
void CChatControlWnd::Method99(const CString& text, const VARIANT& v) const { m_driver.Method(kControlMethod99, {TXT(text), v}); }
void CChatControlWnd::Method100(const CString& text, const VARIANT& v1, const VARIANT& v2) const {
  m_driver.Method(kControlMethod100, {TXT(text), v1, v2});
}
void CChatControlWnd::Method101(IDispatch* object, LONG n) const { m_driver.Method(kControlMethod101, {O(object), L(n)}); }
void CChatControlWnd::Method102(IDispatch* object, LONG n, const VARIANT& v1, const VARIANT& v2) const {
  m_driver.Method(kControlMethod102, {O(object), L(n), v1, v2});
}
void CChatControlWnd::Method103(const CString& text, const VARIANT& v) const { m_driver.Method(kControlMethod103, {TXT(text), v}); }
void CChatControlWnd::Method104(const CString& text) const { m_driver.Method(kControlMethod104, {TXT(text)}); }
void CChatControlWnd::Method105(LONG n, const VARIANT& v) const { m_driver.Method(kControlMethod105, {L(n), v}); }
void CChatControlWnd::Method106(const CString& text) const { m_driver.Method(kControlMethod106, {TXT(text)}); }
void CChatControlWnd::Method107(const CString& text, const VARIANT& v) const { m_driver.Method(kControlMethod107, {TXT(text), v}); }
void CChatControlWnd::PrivateMessage(LONG type, const VARIANT& text, const VARIANT& nick, const VARIANT& v4) const {
  // The nickname comes third here, after the text, whereas Connect takes it second. The control
  // reads these arguments by position, so swapping them would send the nickname as the message.
  m_driver.Method(kControlPrivateMessage, {L(type), text, nick, v4});
}
void CChatControlWnd::Method109(const CString& text) const { m_driver.Method(kControlMethod109, {TXT(text)}); }
