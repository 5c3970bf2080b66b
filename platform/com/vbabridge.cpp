/*
 * Carries calls both ways between the interpreter's vba::Object and COM's IDispatch. A user object
 * going to the host is wrapped in an ObjectDispatch, and a host object reaching user code is
 * wrapped in a DispatchAdapter; the shared converter chooses between them and unwraps an existing
 * wrapper instead of adding a second. EventSink is the path for events: it finds the member by
 * DISPID, binds and converts the arguments, and has a callback run the procedure named
 * interface_member. Errors cross too: a RuntimeError leaves as EXCEPINFO with DISP_E_EXCEPTION,
 * and a failed HRESULT comes back in as a RuntimeError.
 */
#include "com/vbabridge.h"

#include "com/userlibs.h"

#include <climits>
#include <unordered_map>

namespace orv::com {

using vba::CallArgs;
using vba::Ref;
using vba::RuntimeError;
using vba::Value;

namespace {

// Member ids handed to the interpreter: a DISPID >= 0 as it is; negative DISPIDs (other than
// DISPID_UNKNOWN) moved into a range of their own so that -1 keeps meaning "no member".
constexpr int kNegativeBase = 0x40000000;
// DISPID -4 becomes 0x40000004, and DispidOfId turns it back into -4. DISPID_UNKNOWN would come
// out as a valid-looking 0x40000001, so callers test for it before converting.
int IdOfDispid(DISPID d) { return d >= 0 ? int(d) : kNegativeBase - int(d); }
DISPID DispidOfId(int id) { return id >= kNegativeBase ? DISPID(kNegativeBase - id) : DISPID(id); }

// Puts a plain error number into the 0x800A control facility: 13 becomes 0x800A000D. Zero,
// negative values (already HRESULTs) and anything above 0xFFFF pass through unchanged.
std::int32_t ScodeOfNumber(std::int32_t number) {
  if (number > 0 && number <= 0xFFFF) return static_cast<std::int32_t>(0x800A0000u | std::uint32_t(number));
  return number;
}

class DispatchAdapter;

// A user object as the host sees it: late-bound IDispatch over vba::Object.
class ObjectDispatch final : public IDispatch {
 public:
  // The wrapper holds a reference to the object, so the object lives at least as long as the host
  // keeps the IDispatch.
  explicit ObjectDispatch(Ref<vba::Object> object) : object_(std::move(object)) {}
  vba::Object* Inner() const { return object_.get(); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return refs_.fetch_add(1) + 1; }
  ULONG Release() override {
    ULONG n = refs_.fetch_sub(1) - 1;
    if (!n) delete this;
    return n;
  }
  // A count of 0 tells the host there is no type information, so it has to bind late through
  // GetIDsOfNames and Invoke.
  HRESULT GetTypeInfoCount(UINT* p) override {
    if (!p) return E_POINTER;
    *p = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** pp) override {
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
  }
  // Resolves the member name only. Argument names always get DISPID_UNKNOWN, so a request with
  // more than one name returns DISP_E_UNKNOWNNAME even when ids[0] was found and filled in.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    if (n == 0) return E_INVALIDARG;
    int id = object_->MemberId(Utf8FromBstr(names[0]));
    ids[0] = id < 0 ? DISPID_UNKNOWN : DispidOfId(id);
    for (UINT k = 1; k < n; ++k) ids[k] = DISPID_UNKNOWN;
    return id < 0 || n > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
                 UINT*) override {
    static DISPPARAMS none{nullptr, nullptr, 0, 0};
    // A null DISPPARAMS counts as a call without arguments.
    if (!dp) dp = &none;
    bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    // The one named argument accepted is the value of a property put; a real named argument ends
    // the call before the object is touched.
    for (UINT k = 0; k < dp->cNamedArgs; ++k)
      if (!(put && dp->rgdispidNamedArgs[k] == DISPID_PROPERTYPUT)) return DISP_E_NONAMEDARGS;
    try {
      std::vector<Value> pos;
      pos.reserve(dp->cArgs);
      // COM stores arguments last to first with the named ones in front, so walking down from the
      // end and stopping at cNamedArgs restores source order. For Item(2) = 9, rgvarg is {9, 2}
      // with one named argument: the loop yields 2, and the next line appends 9.
      for (UINT i = dp->cArgs; i-- > dp->cNamedArgs;) pos.push_back(vba::ValueFromVariant(dp->rgvarg[i], &Converter()));
      if (put && dp->cNamedArgs) pos.push_back(vba::ValueFromVariant(dp->rgvarg[0], &Converter()));
      CallArgs args{std::span<Value>(pos), {}, {}};
      // The flags go to the object as they came, so the DISPATCH_ bits and the interpreter's own
      // call flags must have the same values.
      Value r = object_->Invoke(IdOfDispid(member), flags, args);
      if (result) {
        VariantInit(result);
        return vba::ValueToVariant(r, result, &Converter());
      }
      return S_OK;
    } catch (const RuntimeError& e) {
      // Gaps in the error are filled before it leaves: the standard text for the number, and the
      // class name as source.
      std::string d = e.description.empty() ? vba::ErrorText(e.number) : e.description;
      std::string s = e.source.empty() ? object_->ClassName() : e.source;
      FillExcepInfo(ei, ScodeOfNumber(e.number), d, s);
      SetErrorInfo(ErrorInfo{d, s, GUID_NULL});
      return DISP_E_EXCEPTION;
    } catch (const vba::Cancelled&) {
      return E_ABORT;
    }
  }

 private:
  // Private, so the object can only live on the heap and end through Release. The count starts at
  // 1, and that first reference belongs to whoever created the wrapper.
  ~ObjectDispatch() = default;
  Ref<vba::Object> object_;
  std::atomic<ULONG> refs_{1};
};

// A host object as the interpreter sees it. If the IDispatch is a DispatchObject, info_ points to
// its class description and names are looked up there; otherwise info_ stays null and the adapter
// asks through GetIDsOfNames, remembering the answers.
class DispatchAdapter final : public DispatchView {
 public:
  explicit DispatchAdapter(IDispatch* d) : DispatchView(dynamic_cast<DispatchObject*>(d)), disp_(ComPtr<IDispatch>::Share(d)) {
    if (DispatchObject* obj = Target()) info_ = &obj->Info();
    SetClassKey(info_);
  }
  IDispatch* Dispatch() const { return disp_.get(); }

  std::string ClassName() const override { return info_ ? info_->ClassName() : "Object"; }
  const void* ClassKey() const override { return info_; }

  int MemberId(std::string_view name) override {
    if (info_) {
      DISPID d = info_->IdOfName(name);
      return d == DISPID_UNKNOWN ? -1 : IdOfDispid(d);
    }
    std::string key = vba::LowerCase(name);
    // Failed lookups are cached as -1 too, so an unknown name is asked for once per adapter. The
    // key is lower case because member names ignore case.
    if (auto it = ids_.find(key); it != ids_.end()) return it->second;
    BSTR b = BstrFromUtf8(name);
    DISPID d = DISPID_UNKNOWN;
    HRESULT hr = disp_->GetIDsOfNames(IID_NULL, &b, 1, 0, &d);
    SysFreeString(b);
    int id = Failed(hr) || d == DISPID_UNKNOWN ? -1 : IdOfDispid(d);
    ids_.emplace(key, id);
    // Keeps the way back from DISPID to name, which NamedIds needs when there is no class
    // description.
    if (id >= 0) names_.emplace(d, std::string(name));
    return id;
  }

  Value Invoke(int member, unsigned flags, CallArgs& args) override {
    DISPID dispid = DispidOfId(member);
    bool put = flags & (vba::kPropertyPut | vba::kPropertyPutRef);
    std::size_t nPos = args.positional.size();
    std::size_t value = put && nPos ? 1 : 0;  // a put's value travels as DISPID_PROPERTYPUT
    std::size_t nIdx = nPos - value;
    // A call such as f(1, , ) is sent with one argument. A put keeps its omitted indexes, and
    // omitted arguments before a supplied one stay in place in either case.
    if (!put) {
      while (nIdx && args.positional[nIdx - 1].IsMissing()) --nIdx;  // trailing omitted arguments
    }
    std::size_t nNamed = args.names.size();
    std::size_t cArgs = nIdx + nNamed + value;

    // Up to eight ids, the put value included, fit on the stack; a ninth moves them all to the
    // vector.
    DISPID namedInline[8];
    std::vector<DISPID> namedHeap;
    DISPID* named = namedInline;
    if (nNamed + value > 8) {
      namedHeap.resize(nNamed + value);
      named = namedHeap.data();
    }
    if (value) named[0] = DISPID_PROPERTYPUT;
    if (nNamed) NamedIds(dispid, args.names, named + value);

    VariantBlock block(cArgs);
    VARIANT* rg = block.data();
    vba::ObjectConverter* conv = &Converter();
    auto put_ = [&](const Value& v, VARIANT* out) {
      HRESULT hr = vba::ValueToVariant(v, out, conv);
      if (Failed(hr)) throw RuntimeError(ErrorNumberOf(hr), "", ClassName());
    };
    // Fills the block in COM order: put value, named arguments, then positional ones reversed.
    // f(1, 2, n:=5) gives {5, 2, 1}, and x(1) = 9 gives {9, 1}. The ids in named must follow the
    // same order as the front of rg.
    if (value) put_(args.positional[nPos - 1], &rg[0]);
    for (std::size_t k = 0; k < nNamed; ++k) put_(args.namedValues[k], &rg[value + k]);
    for (std::size_t i = 0; i < nIdx; ++i) put_(args.positional[i], &rg[cArgs - 1 - i]);

    DISPPARAMS dp{rg, nNamed + value ? named : nullptr, UINT(cArgs), UINT(nNamed + value)};
    VARIANT result;
    InitVariant(&result);
    EXCEPINFO ei{};
    UINT argErr = 0;
    // A put passes no result slot, so result stays VT_EMPTY and the caller gets an empty Value.
    HRESULT hr = disp_->Invoke(dispid, IID_NULL, 0, WORD(flags), &dp, put ? nullptr : &result, &ei, &argErr);
    if (Failed(hr)) {
      ClearVariant(&result);
      throw RuntimeErrorOf(hr, &ei, ClassName());
    }
    switch (result.vt) {  // the usual results without a round through the converter
      case VT_EMPTY: return Value();
      case VT_I4: return Value::Lng(result.lVal);
      case VT_R8: return Value::Dbl(result.dblVal);
      case VT_I2: return Value::Int(result.iVal);
      case VT_BOOL: return Value::Bool(result.boolVal != VARIANT_FALSE);
      default: break;
    }
    Value out;
    // The variant may own a string or a reference, so it has to be cleared on the throwing path as
    // well. The types returned directly above own nothing and need no clearing.
    try {
      out = vba::ValueFromVariant(result, conv);
    } catch (...) {
      ClearVariant(&result);
      throw;
    }
    ClearVariant(&result);
    return out;
  }

  // A member of a DispatchObject bound to a typed callable answers its direct form.
  const vba::DirectMember* Direct(int member, unsigned flags) override {
    // Without a class description there are no slots to search. Null also comes back when the
    // member has no entry for these flags or the entry has no direct form.
    if (!info_) return nullptr;
    const ClassInfo::Slot* slot = info_->FindSlot(DispidOfId(member));
    const ClassInfo::Entry* e = slot ? ClassInfo::EntryFor(*slot, WORD(flags)) : nullptr;
    return e ? e->direct.get() : nullptr;
  }

  // And its typed form, for call sites bound when the program was compiled.
  const vba::TypedMember* Typed(int member, unsigned flags) override {
    if (!info_) return nullptr;
    const ClassInfo::Slot* slot = info_->FindSlot(DispidOfId(member));
    const ClassInfo::Entry* e = slot ? ClassInfo::EntryFor(*slot, WORD(flags)) : nullptr;
    return e ? e->typed.get() : nullptr;
  }

  Value DefaultValue() override {
    // Asks for property get and method together, since the default member may be either.
    CallArgs none{};
    return Invoke(IdOfDispid(DISPID_VALUE), vba::kPropertyGet | vba::kMethod, none);
  }

 private:
  // The DISPIDs of named arguments (their parameter positions), asked once per member and name.
  void NamedIds(DISPID member, std::span<const std::string> names, DISPID* out) {
    std::string memberName;
    // GetIDsOfNames resolves argument names only alongside their member's name, so the name is
    // first recovered from the DISPID.
    if (info_) {
      for (const MemberDesc* m : info_->Interface().AllMembers())
        if (m->dispid == member) {
          memberName = m->name;
          break;
        }
    } else if (auto it = names_.find(member); it != names_.end()) {
      memberName = it->second;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
      std::string key = std::to_string(member) + ':' + vba::LowerCase(names[k]);
      auto it = argIds_.find(key);
      if (it == argIds_.end()) {
        BSTR pair[2] = {BstrFromUtf8(memberName), BstrFromUtf8(names[k])};
        DISPID ids[2] = {DISPID_UNKNOWN, DISPID_UNKNOWN};
        // The HRESULT is not needed: ids starts as DISPID_UNKNOWN, and that value is cached and
        // tested below, so a repeated bad name fails without another query.
        disp_->GetIDsOfNames(IID_NULL, pair, 2, 0, ids);
        SysFreeString(pair[0]);
        SysFreeString(pair[1]);
        it = argIds_.emplace(key, ids[1]).first;
      }
      // 448 is the Visual Basic error "Named argument not found".
      if (it->second == DISPID_UNKNOWN) throw RuntimeError(448, "", ClassName());
      out[k] = it->second;
    }
  }

  ComPtr<IDispatch> disp_;
  const ClassInfo* info_ = nullptr;
  std::unordered_map<std::string, int> ids_;
  std::unordered_map<DISPID, std::string> names_;
  std::unordered_map<std::string, DISPID> argIds_;
};

// Holds no state, which lets one instance serve all conversions.
class BridgeConverter final : public vba::ObjectConverter {
 public:
  // The caller receives a reference it must release: an adapter gives back its original IDispatch
  // after AddRef, and a new ObjectDispatch starts with a count of 1.
  IDispatch* ToDispatch(vba::Object* object) override {
    if (!object) return nullptr;
    if (auto* a = dynamic_cast<DispatchAdapter*>(object)) {
      a->Dispatch()->AddRef();
      return a->Dispatch();
    }
    return new ObjectDispatch(Ref<vba::Object>::Share(object));
  }
  Ref<vba::Object> FromUnknown(IUnknown* unknown) override {
    if (!unknown) return Ref<vba::Object>();
    IDispatch* d = nullptr;
    // An object that offers no IDispatch cannot be called late-bound and raises error 13, type
    // mismatch.
    if (Failed(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))) || !d)
      throw RuntimeError(13, "", "");
    ComPtr<IDispatch> hold = ComPtr<IDispatch>::Adopt(d);
    // A user object that went out to the host comes back as itself, not as a wrapper around its
    // wrapper, so identity holds within user code.
    if (auto* od = dynamic_cast<ObjectDispatch*>(d)) return Ref<vba::Object>::Share(od->Inner());
    // Each pass makes a new adapter, so two wraps of one IDispatch are different vba::Objects with
    // separate name caches.
    return Ref<vba::Object>(new DispatchAdapter(d));
  }
};

}  // namespace

Ref<vba::Object> WrapDispatch(IDispatch* dispatch) {
  if (!dispatch) return Ref<vba::Object>();
  return Converter().FromUnknown(dispatch);
}

vba::ObjectConverter& Converter() {
  static BridgeConverter converter;
  return converter;
}

// Consumes the EXCEPINFO: its strings are copied, freed and the structure zeroed, so the caller
// must not free them again. Any other HRESULT, or a null ei, gives an error with an empty
// description and the fallback source.
RuntimeError RuntimeErrorOf(HRESULT hr, EXCEPINFO* ei, const std::string& fallbackSource) {
  if (hr == DISP_E_EXCEPTION && ei) {
    // The server may delay filling in the texts, so this has to run before any field is read.
    if (ei->pfnDeferredFillIn) ei->pfnDeferredFillIn(ei);
    HRESULT code = ei->scode ? ei->scode : E_FAIL;
    std::string description = Utf8FromBstr(ei->bstrDescription);
    std::string source = Utf8FromBstr(ei->bstrSource);
    SysFreeString(ei->bstrDescription);
    SysFreeString(ei->bstrSource);
    SysFreeString(ei->bstrHelpFile);
    *ei = EXCEPINFO{};
    return RuntimeError(ErrorNumberOf(code), std::move(description), source.empty() ? fallbackSource : source);
  }
  return RuntimeError(ErrorNumberOf(hr), "", fallbackSource);
}

// ---------------------------------------------------------------------------------------------
// EventSink

EventSink::EventSink(const InterfaceDesc& events, Raiser raiser, std::string source)
    : events_(events), raiser_(std::move(raiser)), source_(std::move(source)) {
  // Built in AllMembers order, because Invoke uses a member's index there to pick its procedure
  // name.
  for (const MemberDesc* m : events_.AllMembers()) procedures_.push_back(events_.name + "_" + m->name);
}

ComPtr<EventSink> EventSink::Create(const InterfaceDesc& events, Raiser raiser, std::string source) {
  return ComPtr<EventSink>::Adopt(new EventSink(events, std::move(raiser), std::move(source)));
}

// The callback keeps a bare pointer to the runtime, so the runtime must outlive the sink and every
// connection that can still fire it.
ComPtr<EventSink> EventSink::ForRuntime(const InterfaceDesc& events, vba::Runtime& runtime, std::string source) {
  vba::Runtime* rt = &runtime;
  return Create(
      events,
      [rt](const std::string& procedure, std::vector<Value>& args, const Value* paramArray) {
        if (paramArray) return rt->CallWithParamArray(procedure, args, *paramArray);
        return rt->Call(procedure, args);
      },
      std::move(source));
}

HRESULT EventSink::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // A source asking for the event interface itself gets the same IDispatch pointer; events arrive
  // through Invoke.
  if (riid == IID_IUnknown || riid == IID_IDispatch || events_.IsOrDerives(riid)) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG EventSink::AddRef() { return refs_.fetch_add(1) + 1; }

ULONG EventSink::Release() {
  ULONG n = refs_.fetch_sub(1) - 1;
  if (!n) delete this;
  return n;
}

HRESULT EventSink::GetTypeInfoCount(UINT* p) {
  if (!p) return E_POINTER;
  *p = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** pp) {
  if (pp) *pp = nullptr;
  return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  if (n == 0) return E_INVALIDARG;
  const MemberDesc* m = events_.FindByName(Utf8FromBstr(names[0]));
  ids[0] = m ? m->dispid : DISPID_UNKNOWN;
  HRESULT hr = m ? S_OK : DISP_E_UNKNOWNNAME;
  // The id of an argument is its zero-based position, so the second parameter gets 1. One unknown
  // name fails the whole call, yet the remaining ids are still filled in.
  for (UINT k = 1; k < n; ++k) {
    ids[k] = DISPID_UNKNOWN;
    if (m) {
      std::string pn = Utf8FromBstr(names[k]);
      for (std::size_t i = 0; i < m->params.size(); ++i)
        if (vba::EqualsNoCase(m->params[i].name, pn)) ids[k] = DISPID(i);
    }
    if (ids[k] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT EventSink::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
                          UINT* argErr) {
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  auto all = events_.AllMembers();
  std::size_t index = all.size();
  // Properties sharing the DISPID are passed over; only methods count as events.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->dispid == member && all[i]->kind == MemberKind::Method) index = i;
  if (index == all.size()) return DISP_E_MEMBERNOTFOUND;
  const MemberDesc& m = *all[index];
  const std::size_t np = m.params.size();
  VariantBlock block(np);
  VARIANT* av = block.data();
  // Puts the arguments into declaration order, one slot per parameter, so the code below can index
  // av by parameter.
  if (HRESULT hr = BindArguments(m, dp, av, argErr); Failed(hr)) return hr;

  std::vector<Value> args;
  Value paramArray;
  // A last parameter of array type is handed over separately. With three parameters of which the
  // last is an array, args holds two values and paramArray the third.
  bool hasParamArray = np && (m.params.back().type & VT_ARRAY);
  try {
    args.reserve(np);
    for (std::size_t i = 0; i < np; ++i) {
      Value v = vba::ValueFromVariant(av[i], &Converter());
      if (hasParamArray && i + 1 == np) paramArray = std::move(v);
      else args.push_back(std::move(v));
    }
  } catch (const RuntimeError& e) {
    // Error 6 is overflow; any other conversion error is reported as a type mismatch. The
    // procedure has not run at this point.
    return e.number == 6 ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
  }

  // Failures come back in the Outcome rather than as exceptions, and are translated below the same
  // way ObjectDispatch::Invoke does it.
  vba::Outcome out = raiser_(procedures_[index], args, hasParamArray ? &paramArray : nullptr);
  if (out.kind == vba::Outcome::Cancelled) return E_ABORT;
  if (out.kind == vba::Outcome::Error) {
    const RuntimeError& e = *out.error;
    std::string description = e.description.empty() ? vba::ErrorText(e.number) : e.description;
    std::string source = e.source.empty() ? source_ : e.source;
    FillExcepInfo(ei, ScodeOfNumber(e.number), description, source);
    SetErrorInfo(ErrorInfo{description, source, events_.iid});
    return DISP_E_EXCEPTION;
  }
  if (result) {
    VariantInit(result);
    return vba::ValueToVariant(out.result, result, &Converter());
  }
  return S_OK;
}

// Passes the whole program library list whatever kind of user code the modules hold.
vba::CompileResult CompileUserProject(const std::vector<vba::ModuleSource>& modules) {
  return CompileProject(modules, userlib::ProgramLibraries());
}

}  // namespace orv::com
