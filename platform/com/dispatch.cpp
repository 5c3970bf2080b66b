/*
 * Runs calls on automation objects: it finds a member's handler by DISPID, puts the arguments into
 * parameter order and declared types, and turns C++ exceptions into COM failures. A ClassInfo is
 * filled by its constructor from an interface descriptor, then Bind attaches handlers by name, and
 * Invoke looks members up there and hands the handler a Call. Bind also tries to build two
 * shortcut entries, direct and typed, which exist when the descriptor and the callable agree
 * closely enough to give Invoke's results. RunDirect serves the direct one and answers false,
 * before calling anything, when the general path must do the work.
 */
#include "com/dispatch.h"

#include <cmath>
#include <memory>

#include "vba/object.h"
#include "vba/value.h"

namespace orv::com {

// ---------------------------------------------------------------------------------------------
// Call

namespace {
// `v` converted to `vt`; throws Error(DISP_E_TYPEMISMATCH) (or the conversion's own failure).
struct Converted {
  VARIANT v;
  Converted(const VARIANT& src, VARTYPE vt) {
    VariantInit(&v);
    HRESULT hr = VariantChangeType(&v, &src, 0, vt);
    // An overflow keeps its own code so that callers can tell it from a wrong type; each other
    // failure is folded into a type mismatch.
    if (Failed(hr)) throw Error(hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH);
  }
  ~Converted() { VariantClear(&v); }
};
}  // namespace

// The numeric, Boolean and text readers share one pattern: a VARIANT of exactly the wanted type is
// read in place, and anything else, by-reference values included, goes through a temporary
// Converted. The index is not checked against the number of parameters.
LONG Call::Long(std::size_t i) const {
  const VARIANT& a = args_[i];
  if (a.vt == VT_I4) return a.lVal;
  return Converted(a, VT_I4).v.lVal;
}

double Call::Double(std::size_t i) const {
  const VARIANT& a = args_[i];
  if (a.vt == VT_R8) return a.dblVal;
  return Converted(a, VT_R8).v.dblVal;
}

bool Call::Bool(std::size_t i) const {
  const VARIANT& a = args_[i];
  if (a.vt == VT_BOOL) return a.boolVal != VARIANT_FALSE;
  return Converted(a, VT_BOOL).v.boolVal != VARIANT_FALSE;
}

std::string Call::Text(std::size_t i) const {
  const VARIANT& a = args_[i];
  if (a.vt == VT_BSTR) return Utf8FromBstr(a.bstrVal);
  // The temporary owns the converted BSTR until the end of this full expression, so the text must
  // be turned into UTF-8 here and the BSTR itself must not be kept.
  return Utf8FromBstr(Converted(a, VT_BSTR).v.bstrVal);
}

// Gives a borrowed pointer without AddRef, so a handler that keeps the object beyond the call must
// take its own reference. No conversion is tried: an empty or omitted argument reads as null,
// while a number, a string or VT_NULL throws.
IDispatch* Call::Dispatch(std::size_t i) const {
  const VARIANT& a = args_[i];
  if (a.vt == VT_DISPATCH) return a.pdispVal;
  if (a.vt == (VT_DISPATCH | VT_BYREF)) return a.ppdispVal ? *a.ppdispVal : nullptr;
  if (a.vt == VT_EMPTY || (a.vt == VT_ERROR && a.scode == DISP_E_PARAMNOTFOUND)) return nullptr;
  throw Error(DISP_E_TYPEMISMATCH);
}

// Borrowed as well, and unlike the other readers it answers null instead of throwing when the
// argument is not an array. Null can therefore also mean a by-reference array without a target.
SAFEARRAY* Call::Array(std::size_t i) const {
  const VARIANT& a = args_[i];
  if (a.vt & VT_ARRAY) return (a.vt & VT_BYREF) ? (a.pparray ? *a.pparray : nullptr) : a.parray;
  return nullptr;
}

// Each Return overload clears the result first, so a handler may return more than once and the
// last value stands.
void Call::Return(LONG v) {
  ClearVariant(result_);
  result_->vt = VT_I4;
  result_->lVal = v;
}

void Call::Return(double v) {
  ClearVariant(result_);
  result_->vt = VT_R8;
  result_->dblVal = v;
}

void Call::Return(bool v) {
  ClearVariant(result_);
  result_->vt = VT_BOOL;
  result_->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
}

void Call::Return(std::string_view v) {
  VariantClear(result_);
  result_->vt = VT_BSTR;
  result_->bstrVal = BstrFromUtf8(v);
}

void Call::Return(IDispatch* v) {
  VariantClear(result_);
  result_->vt = VT_DISPATCH;
  result_->pdispVal = v;
  // The result VARIANT owns a reference of its own, which its later clearing releases; the handler
  // keeps the one it holds.
  if (v) v->AddRef();
}

void Call::ReturnVariant(const VARIANT& v) {
  VariantClear(result_);
  HRESULT hr = VariantCopy(result_, &v);
  if (Failed(hr)) throw Error(hr);
}

// ---------------------------------------------------------------------------------------------
// ClassInfo

ClassInfo::ClassInfo(const InterfaceDesc& iface, std::string className, std::string source)
    : iface_(&iface), className_(std::move(className)), source_(std::move(source)) {
  if (source_.empty()) source_ = className_;
  // -1 marks a DISPID without a slot. The descriptor is held by address here and in the entries,
  // so it must outlive this object.
  small_.assign(kSmall, -1);
  for (const MemberDesc* m : iface.AllMembers()) {
    // Members sharing a DISPID share a slot, so the get and put of one property sit side by side
    // as separate entries. Two members of the same kind on one DISPID are refused below.
    Slot& s = SlotFor(m->dispid);
    Entry* e = nullptr;
    switch (m->kind) {
      case MemberKind::Method: e = &s.method; break;
      case MemberKind::PropertyGet: e = &s.get; break;
      case MemberKind::PropertyPut: e = &s.put; break;
      case MemberKind::PropertyPutRef: e = &s.putRef; break;
    }
    if (e->member) throw std::logic_error("duplicate member in interface " + iface.name + ": " + m->name);
    e->member = m;
    // The first spelling wins: a property's put finds the name already entered by its get and
    // changes nothing.
    names_.emplace(vba::LowerCase(m->name), m->dispid);
  }
}

// Finds or creates the slot of a DISPID. Ids from 0 up to kSmall index a flat table, and others,
// negative standard ids among them, go through the map. Both hold positions in slots_ rather than
// pointers, so they stay valid when slots_ grows.
ClassInfo::Slot& ClassInfo::SlotFor(DISPID id) {
  int* idx;
  if (id >= 0 && id < kSmall) {
    idx = &small_[std::size_t(id)];
  } else {
    idx = &large_.try_emplace(id, -1).first->second;
  }
  if (*idx < 0) {
    *idx = int(slots_.size());
    slots_.emplace_back();
  }
  return slots_[std::size_t(*idx)];
}

// The lookup for calls: unlike SlotFor it creates nothing, and an unknown id gives null.
const ClassInfo::Slot* ClassInfo::FindSlot(DISPID id) const {
  int idx = -1;
  if (id >= 0 && id < kSmall) {
    idx = small_[std::size_t(id)];
  } else if (auto it = large_.find(id); it != large_.end()) {
    idx = it->second;
  }
  return idx < 0 ? nullptr : &slots_[std::size_t(idx)];
}

namespace {

// Whether a callable's kind takes the values a parameter of type `vt` brings, as the general
// path's conversion of the VARIANT would give them (no rounding, no overflow).
bool KindFits(VARTYPE vt, DirectKind kind) {
  // An integer fits a Real because a double holds every 32-bit integer exactly, but a VT_R8 does
  // not fit an Integer since it might need rounding. VT_VARIANT is accepted here for each real
  // kind and decided per call in ToDeclared.
  switch (vt) {
    case VT_I4: case VT_I2: return kind == DirectKind::Integer || kind == DirectKind::Real;
    case VT_R8: return kind == DirectKind::Real;
    case VT_BOOL: return kind == DirectKind::Boolean;
    case VT_VARIANT: return kind != DirectKind::None;
    default: return false;
  }
}

// The result kinds that come back as Invoke would answer them for a member's declared result.
bool ResultFits(const MemberDesc& m, DirectKind kind) {
  if (m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef) return true;  // no result
  // The direct path does not convert results afterwards as Invoke does, so an Integer callable
  // behind a member declared VT_R8 or VT_I2 is refused and stays with the general path.
  switch (kind) {
    case DirectKind::None: return m.result == VT_EMPTY || m.result == VT_VOID;
    case DirectKind::Integer: return m.result == VT_I4 || m.result == VT_VARIANT;
    case DirectKind::Real: return m.result == VT_R8 || m.result == VT_VARIANT;
    case DirectKind::Boolean: return m.result == VT_BOOL || m.result == VT_VARIANT;
  }
  return false;
}

// A parameter's default as a value of user code; Missing when it has none the direct form takes.
vba::Value DirectDefault(const ParamDesc& p) {
  if (!p.optional || p.defaultValue.kind == DefaultValue::None) return vba::Value::Missing();
  VARIANT v;
  InitVariant(&v);
  if (Failed(p.defaultValue.ToVariant(p.type, &v))) return vba::Value::Missing();
  vba::Value out = vba::Value::Missing();
  // A default of another type, such as a string, leaves the value Missing. RunDirect then declines
  // a call that omits this argument, and Invoke supplies the default.
  switch (v.vt) {
    case VT_I4: out = vba::Value::Lng(v.lVal); break;
    case VT_I2: out = vba::Value::Int(v.iVal); break;
    case VT_R8: out = vba::Value::Dbl(v.dblVal); break;
    case VT_BOOL: out = vba::Value::Bool(v.boolVal != VARIANT_FALSE); break;
    default: break;
  }
  VariantClear(&v);
  return out;
}

// Null means the member has no direct form, which is not an error: its handler still serves it.
// The parameter limit checked here is what lets RunDirect use a fixed buffer.
std::shared_ptr<const DirectEntry> MakeDirect(const MemberDesc& m, DirectForm form, const std::string& source,
                                              const IID& iid) {
  if (!form.fn || m.params.size() > DirectEntry::kMaxParams || form.params.size() > m.params.size() ||
      !ResultFits(m, form.result))
    return nullptr;
  auto e = std::make_shared<DirectEntry>();
  for (std::size_t i = 0; i < m.params.size(); ++i) {
    const ParamDesc& p = m.params[i];
    // A callable may take fewer parameters than the descriptor declares. The surplus ones get kind
    // None but must still be numeric, Boolean or VARIANT, because RunDirect converts every
    // declared parameter.
    DirectKind k = i < form.params.size() ? form.params[i] : DirectKind::None;
    if (k != DirectKind::None ? !KindFits(p.type, k)
                              : !(p.type == VT_I4 || p.type == VT_I2 || p.type == VT_R8 || p.type == VT_BOOL ||
                                  p.type == VT_VARIANT))
      return nullptr;
    e->kinds.push_back(k);
    e->defaults.push_back(DirectDefault(p));
  }
  e->call = &RunDirect;
  e->member = &m;
  e->fn = std::move(form.fn);
  e->result = form.result;
  e->source = source;
  e->iid = iid;
  return e;
}

// Whether a callable's typed kind takes the values a parameter of type `vt` brings exactly.
bool TypedFits(VARTYPE vt, TypedKind kind) {
  switch (vt) {
    case VT_I4: case VT_I2: return kind == TypedKind::Integer || kind == TypedKind::Real;
    case VT_R8: return kind == TypedKind::Real;
    case VT_BOOL: return kind == TypedKind::Boolean;
    case VT_BSTR: return kind == TypedKind::String;
    default: return false;
  }
}

// The typed form of a member's binding: every parameter of the descriptor travels raw (numbers,
// Booleans, strings), the callable's own parameters take them exactly, and its result is the
// descriptor's result type.
std::shared_ptr<const TypedEntry> MakeTyped(const MemberDesc& m, TypedForm form, const std::string& source,
                                            const IID& iid) {
  if (!form.call || form.params.size() > m.params.size()) return nullptr;
  auto e = std::make_shared<TypedEntry>();
  for (std::size_t i = 0; i < m.params.size(); ++i) {
    // One parameter without a raw form, a VARIANT for example, rules out the typed form for the
    // whole member, even if the callable does not take that parameter.
    const vba::RawKind w = RawKindOf(m.params[i].type);
    if (w == vba::RawKind::None) return nullptr;
    if (i < form.params.size() && !TypedFits(m.params[i].type, form.params[i])) return nullptr;
    e->wire.push_back(w);
  }
  const bool put = m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef;
  if (put) {
    if (form.result != TypedKind::None) return nullptr;
  } else {
    // The declared type must match exactly, VARIANT excluded, since the raw result carries no type
    // tag for the receiver to inspect. A string result has no case here, so such members get no
    // typed form.
    switch (form.result) {
      case TypedKind::None: if (m.result != VT_EMPTY && m.result != VT_VOID) return nullptr; break;
      case TypedKind::Integer: if (m.result != VT_I4) return nullptr; e->result = vba::RawKind::Long; break;
      case TypedKind::Real: if (m.result != VT_R8) return nullptr; e->result = vba::RawKind::Double; break;
      case TypedKind::Boolean: if (m.result != VT_BOOL) return nullptr; e->result = vba::RawKind::Boolean; break;
      default: return nullptr;
    }
  }
  e->signature = &m;
  e->call = form.call;
  e->callable = std::move(form.callable);
  e->source = source;
  e->iid = iid;
  return e;
}

// `src` as the value a parameter of type `vt` receives, for a callable taking `kind`; false when
// the general path must convert it (a type other than a number or Boolean, a rounding that
// overflows).
bool ToDeclared(VARTYPE vt, DirectKind kind, const vba::Value& src, vba::Value& out) {
  using vba::VType;
  const VType t = src.type();
  const bool whole = t == VType::Long || t == VType::Integer || t == VType::Byte || t == VType::Boolean;
  const bool real = t == VType::Double || t == VType::Single;
  if (!whole && !real) return false;
  auto wholeOf = [&]() -> std::int64_t {
    switch (t) {
      case VType::Long: return src.RawLong();
      case VType::Byte: return src.RawByte();
      default: return src.RawInt();  // Integer, Boolean
    }
  };
  auto realOf = [&]() { return t == VType::Double ? src.RawDouble() : double(src.RawSingle()); };
  switch (vt) {
    case VT_I4:
    case VT_I2: {
      std::int64_t x;
      if (whole) {
        x = wholeOf();
      } else {
        // Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5
        // gives 4.
        double r = std::nearbyint(realOf());  // to even, as the conversion rounds
        // Written as a negated range test so that NaN, which fails both comparisons, is declined
        // too. Testing after rounding lets 2147483647.4 through as 2147483647 but stops
        // 2147483647.5, and it must precede the cast, which is undefined for values out of range.
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
        x = std::int64_t(r);
      }
      if (vt == VT_I4) {
        if (x < INT32_MIN || x > INT32_MAX) return false;
        out = vba::Value::Lng(std::int32_t(x));
      } else {
        // A Long of 40000 for a VT_I2 parameter ends here, leaving the general path to report the
        // overflow.
        if (x < INT16_MIN || x > INT16_MAX) return false;
        out = vba::Value::Int(std::int16_t(x));
      }
      return true;
    }
    case VT_R8: out = vba::Value::Dbl(whole ? double(wholeOf()) : realOf()); return true;
    case VT_BOOL: out = vba::Value::Bool(whole ? wholeOf() != 0 : realOf() != 0); return true;
    case VT_VARIANT:
      // Passed as it is; the callable's own conversion must then be exact.
      if (kind == DirectKind::Integer && !whole) return false;
      // A Long 5 would have to be turned into True first, so it is left to the general path; a
      // Real callable takes any number or Boolean unchanged.
      if (kind == DirectKind::Boolean && t != VType::Boolean) return false;
      out = src;
      return true;
    default: return false;
  }
}

}  // namespace

// Attaches a handler to a member the descriptor already declares; an unknown name or kind is a
// programming error and throws logic_error. Binding the same member again replaces its handler and
// both shortcut entries.
void ClassInfo::Bind(std::string_view name, MemberKind kind, Handler handler, DirectForm direct) {
  auto it = names_.find(vba::LowerCase(name));
  if (it == names_.end()) throw std::logic_error(className_ + ": no member " + std::string(name) + " in " + iface_->name);
  Slot& s = SlotFor(it->second);
  Entry* e = nullptr;
  switch (kind) {
    case MemberKind::Method: e = &s.method; break;
    case MemberKind::PropertyGet: e = &s.get; break;
    case MemberKind::PropertyPut: e = &s.put; break;
    case MemberKind::PropertyPutRef: e = &s.putRef; break;
  }
  if (!e->member) throw std::logic_error(className_ + ": " + std::string(name) + " has no such kind in " + iface_->name);
  e->handler = std::move(handler);
  // This must come before the next line, which moves the whole of direct: in the other order
  // MakeTyped would receive a form that was already moved from.
  e->typed = MakeTyped(*e->member, std::move(direct.typed), source_, iface_->iid);
  e->direct = MakeDirect(*e->member, std::move(direct), source_, iface_->iid);
}

// Flags may be combined, and the order of the tests settles which entry wins. With DISPATCH_METHOD
// and DISPATCH_PROPERTYGET together a method is preferred and a property get comes next; a get
// alone also reaches a method. A reference put falls back to the plain put when the interface
// declares no reference put.
const ClassInfo::Entry* ClassInfo::EntryFor(const Slot& slot, WORD wFlags) {
  const Entry* e = nullptr;
  if (wFlags & DISPATCH_PROPERTYPUTREF) {
    e = slot.putRef.member ? &slot.putRef : &slot.put;
  } else if (wFlags & DISPATCH_PROPERTYPUT) {
    e = &slot.put;
  } else if ((wFlags & DISPATCH_METHOD) && slot.method.member) {
    e = &slot.method;
  } else if (wFlags & DISPATCH_PROPERTYGET) {
    e = slot.get.member ? &slot.get : &slot.method;
  }
  // A member that is declared but has no handler bound counts as absent, so Invoke answers
  // DISP_E_MEMBERNOTFOUND.
  if (!e || !e->member || !e->handler) return nullptr;
  return e;
}

bool ClassInfo::Answers(REFIID iid) const {
  if (iid == IID_IUnknown || iid == IID_IDispatch || iface_->IsOrDerives(iid)) return true;
  for (const IID& x : extraIids_)
    if (x == iid) return true;
  return false;
}

DISPID ClassInfo::IdOfName(std::string_view name) const {
  // Folding ASCII letters by hand spares the language-aware LowerCase in the common case.
  std::string key;
  key.reserve(name.size());
  for (char ch : name) key += (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
  auto it = names_.find(key);
  if (it == names_.end()) {
    // Names outside ASCII fold with the language's rules.
    it = names_.find(vba::LowerCase(name));
    if (it == names_.end()) return DISPID_UNKNOWN;
  }
  return it->second;
}

// ---------------------------------------------------------------------------------------------
// DispatchObject

HRESULT DispatchObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Every accepted IID gets the same IDispatch pointer, which keeps the object's COM identity but
  // means that extra interfaces are reached through IDispatch as well.
  if (!info_->Answers(riid)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG DispatchObject::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG DispatchObject::Release() {
  // The last release must see the writes that other threads made before theirs, hence
  // acquire-release here, while AddRef can be relaxed. The count is kept in a local because the
  // object is gone after the delete.
  ULONG n = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete this;
  return n;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!rgszNames || !rgDispId) return E_POINTER;
  if (cNames == 0) return E_INVALIDARG;
  std::string member = Utf8FromBstr(rgszNames[0]);
  DISPID id = info_->IdOfName(member);
  rgDispId[0] = id;
  HRESULT hr = id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  // Further names are parameter names of the member: their DISPIDs are their positions.
  const MemberDesc* m = id == DISPID_UNKNOWN ? nullptr : info_->Interface().FindByName(member);
  // A name that fails does not end the loop, so each output is filled and one unknown name turns
  // the whole result into DISP_E_UNKNOWNNAME. For a member with parameters X and Y, asking for Y
  // gives 1, the number BindArguments expects as a named argument.
  for (UINT k = 1; k < cNames; ++k) {
    rgDispId[k] = DISPID_UNKNOWN;
    if (m) {
      std::string pn = Utf8FromBstr(rgszNames[k]);
      for (std::size_t i = 0; i < m->params.size(); ++i)
        if (vba::EqualsNoCase(m->params[i].name, pn)) rgDispId[k] = DISPID(i);
    }
    if (rgDispId[k] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

namespace {

bool IsMissingArg(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

void FillExceptionImpl(EXCEPINFO* ei, HRESULT scode, const std::string& description, const std::string& source) {
  if (!ei) return;
  *ei = EXCEPINFO{};
  // The strings are new BSTRs that the caller must free. The structure was overwritten without
  // freeing, so it must not own strings on entry.
  ei->scode = scode;
  ei->bstrDescription = BstrFromUtf8(description);
  ei->bstrSource = BstrFromUtf8(source);
}

// Coerces `src` (VT_BYREF resolved) to the declared type of `p` into `dst`.
HRESULT Coerce(const ParamDesc& p, const VARIANT& src, VARIANT* dst) {
  if (p.type == VT_VARIANT) return VariantCopyInd(dst, &src);
  VARTYPE base = src.vt & ~VT_BYREF;
  // An array parameter takes an array of any element type; the handler has to check the elements
  // itself.
  if (p.type & VT_ARRAY) {
    if (!(base & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
    return VariantCopyInd(dst, &src);
  }
  if (base == p.type) return VariantCopyInd(dst, &src);
  // Empty and Null stand for no object here and become a null pointer instead of a failed
  // conversion.
  if (p.type == VT_DISPATCH && (base == VT_EMPTY || base == VT_NULL)) {
    dst->vt = VT_DISPATCH;
    dst->pdispVal = nullptr;
    return S_OK;
  }
  HRESULT hr = VariantChangeType(dst, &src, 0, p.type);
  // The same folding of failures as in Converted, as a return code.
  if (Failed(hr) && hr != DISP_E_OVERFLOW) hr = DISP_E_TYPEMISMATCH;
  return hr;
}

}  // namespace

void FillExcepInfo(EXCEPINFO* ei, HRESULT scode, const std::string& description, const std::string& source) {
  FillExceptionImpl(ei, scode, description, source);
}

// Fills av, which must hold one initialised VARIANT per parameter, in declaration order. It first
// maps parameters to positions in rgvarg, then converts. On failure av may be partly filled, and
// the caller still has to clear it.
HRESULT BindArguments(const MemberDesc& m, DISPPARAMS* dp, VARIANT* av, UINT* puArgErr) {
  static DISPPARAMS kNone{nullptr, nullptr, 0, 0};
  if (!dp) dp = &kNone;
  if (dp->cNamedArgs > dp->cArgs || (dp->cArgs && !dp->rgvarg) || (dp->cNamedArgs && !dp->rgdispidNamedArgs))
    return E_INVALIDARG;
  const std::size_t np = m.params.size();
  const bool put = m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef;
  const std::size_t nPos = dp->cArgs - dp->cNamedArgs;

  // Which argument (index into rgvarg) goes to which parameter.
  constexpr int kUnbound = -1;
  // Up to 16 parameters are mapped on the stack, so ordinary calls allocate nothing for this.
  int inlineMap[16];
  std::unique_ptr<int[]> heapMap;
  int* bound = inlineMap;
  if (np > 16) {
    heapMap = std::make_unique<int[]>(np);
    bound = heapMap.get();
  }
  for (std::size_t i = 0; i < np; ++i) bound[i] = kUnbound;

  std::size_t posLimit = put ? (np ? np - 1 : 0) : np;  // a put's value comes as a named argument
  bool putValueNamed = false;
  for (UINT k = 0; k < dp->cNamedArgs; ++k) {
    DISPID id = dp->rgdispidNamedArgs[k];
    std::size_t target;
    if (id == DISPID_PROPERTYPUT) {
      if (!put || np == 0) return DISP_E_PARAMNOTFOUND;
      target = np - 1;
      putValueNamed = true;
    } else {
      // For a put the limit leaves out the last parameter, so the new value cannot be addressed by
      // its ordinary position, only through DISPID_PROPERTYPUT.
      if (id < 0 || std::size_t(id) >= posLimit) {
        if (puArgErr) *puArgErr = k;
        return DISP_E_PARAMNOTFOUND;
      }
      target = std::size_t(id);
    }
    // A parameter named twice is refused rather than letting the later argument win.
    if (bound[target] != kUnbound) {
      if (puArgErr) *puArgErr = k;
      return DISP_E_PARAMNOTFOUND;
    }
    bound[target] = int(k);
  }
  if (put && !putValueNamed && np) {
    // A put whose value came positionally (last argument).
    if (nPos == 0) return DISP_E_BADPARAMCOUNT;
    // Named arguments fill the front of rgvarg, so the last positional one sits right behind them.
    // For an indexed put with rgvarg {value, index} and no names, the value parameter maps to 0
    // and the index to 1. This entry cannot be taken yet, because names stop short of the value
    // parameter.
    bound[np - 1] = 0 + int(dp->cNamedArgs);  // rgvarg is reversed: the last positional is first
    if (nPos - 1 > posLimit) return DISP_E_BADPARAMCOUNT;
    for (std::size_t i = 0; i + 1 < nPos; ++i) {
      if (bound[i] != kUnbound) return DISP_E_PARAMNOTFOUND;
      bound[i] = int(dp->cArgs - 1 - i);
    }
  } else {
    if (nPos > posLimit) return DISP_E_BADPARAMCOUNT;
    for (std::size_t i = 0; i < nPos; ++i) {
      if (bound[i] != kUnbound) return DISP_E_PARAMNOTFOUND;
      // With three positional arguments rgvarg holds {c, b, a}, so parameter 0 reads index 2. A
      // parameter already bound by name is refused just above.
      bound[i] = int(dp->cArgs - 1 - i);
    }
  }

  for (std::size_t i = 0; i < np; ++i) {
    const ParamDesc& p = m.params[i];
    int at = bound[i];
    // Leaving an argument out and passing the missing-argument marker both select the default. For
    // a required parameter they differ: the first is a wrong count, the second
    // DISP_E_PARAMNOTOPTIONAL.
    if (at == kUnbound || IsMissingArg(dp->rgvarg[at])) {
      if (!p.optional) return at == kUnbound ? DISP_E_BADPARAMCOUNT : DISP_E_PARAMNOTOPTIONAL;
      HRESULT hr = p.defaultValue.ToVariant(p.type & VT_ARRAY ? VT_VARIANT : p.type, &av[i]);
      if (Failed(hr)) return hr;
      continue;
    }
    HRESULT hr = Coerce(p, dp->rgvarg[at], &av[i]);
    if (Failed(hr)) {
      // This is the index in the reversed rgvarg, not the parameter's position.
      if (puArgErr) *puArgErr = UINT(at);
      return hr;
    }
  }

  return S_OK;
}

HRESULT DispatchObject::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* dp, VARIANT* pVarResult,
                               EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  const ClassInfo::Slot* slot = info_->FindSlot(dispIdMember);
  if (!slot) return DISP_E_MEMBERNOTFOUND;
  const ClassInfo::Entry* e = ClassInfo::EntryFor(*slot, wFlags);
  if (!e) return DISP_E_MEMBERNOTFOUND;
  const MemberDesc& m = *e->member;

  const std::size_t np = m.params.size();
  VariantBlock args(np);
  VARIANT* av = args.data();
  if (HRESULT hr = BindArguments(m, dp, av, puArgErr); Failed(hr)) return hr;

  // Gives the handler somewhere to write when the caller wants no result, so Call::Return needs no
  // null test.
  VARIANT scratch;
  InitVariant(&scratch);
  VARIANT* result = pVarResult ? pVarResult : &scratch;
  // Set up as new, so a value the caller left in it is not released. Lookup and binding failures
  // return earlier and leave it untouched.
  if (pVarResult) InitVariant(pVarResult);
  Call call(m, av, result);
  HRESULT failure = S_OK;
  std::string description;
  // Exceptions must not cross the COM boundary. bad_alloc is caught before std::exception, its
  // base, which would otherwise take it and report E_FAIL.
  try {
    e->handler(*this, call);
  } catch (const Error& err) {
    failure = err.hr;
    description = err.description;
  } catch (const std::bad_alloc&) {
    failure = E_OUTOFMEMORY;
    description = "Out of memory";
  } catch (const std::exception& ex) {
    failure = E_FAIL;
    description = ex.what();
  }
  // The details travel twice, in the EXCEPINFO and in the thread's error info, while the return
  // value is just DISP_E_EXCEPTION. An Error holding a success code skips this block.
  if (Failed(failure)) {
    VariantClear(result);
    FillExcepInfo(pExcepInfo, failure, description, info_->Source());
    SetErrorInfo(ErrorInfo{description, info_->Source(), info_->Interface().iid});
    return DISP_E_EXCEPTION;
  }
  // Brings the handler's result to the declared type: a Double 2 from a member declared VT_I4
  // leaves as a Long 2. A handler that returned nothing leaves VT_EMPTY, which is kept.
  if (pVarResult && m.result != VT_EMPTY && m.result != VT_VARIANT && m.result != VT_VOID &&
      pVarResult->vt != m.result && pVarResult->vt != VT_EMPTY) {
    HRESULT hr = VariantChangeType(pVarResult, pVarResult, 0, m.result);
    if (Failed(hr)) {
      VariantClear(pVarResult);
      return hr;
    }
  }
  ClearVariant(&scratch);
  return S_OK;
}

namespace {

// A direct call's failure, as Invoke fails: the thread's error info, and the runtime error the
// bridge makes of DISP_E_EXCEPTION. An Error carrying success is answered as Invoke answers it
// (S_OK, no result).
[[gnu::noinline]] bool FailDirect(const DirectEntry& d, HRESULT failure, const std::string& description,
                                  vba::Value& result) {
  if (!Failed(failure)) {
    result = vba::Value();
    return true;
  }
  SetErrorInfo(ErrorInfo{description, d.source, d.iid});
  throw vba::RuntimeError(ErrorNumberOf(failure), description, d.source);
}

}  // namespace

// Returns false for an Error that carries a success code; for a real failure it does not return
// but throws the runtime error.
bool FailTyped(const TypedEntry& e, HRESULT failure, const std::string& description) {
  if (!Failed(failure)) return false;
  SetErrorInfo(ErrorInfo{description, e.source, e.iid});
  throw vba::RuntimeError(ErrorNumberOf(failure), description, e.source);
}

// False means that the member has not been run and the caller should go through Invoke; true means
// that it ran and result is set. The object must be a DispatchView, as the cast is unchecked.
bool RunDirect(const vba::DirectMember& member, vba::Object& self, std::span<vba::Value> args, vba::Value& result) {
  const DirectEntry& d = static_cast<const DirectEntry&>(member);
  const MemberDesc& m = *d.member;
  const std::size_t np = m.params.size();
  const std::size_t n = args.size();
  const bool put = m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef;
  if (n > np || (put && n == 0)) return false;
  DispatchObject* target = static_cast<DispatchView&>(self).Target();
  // The arguments in parameter order, of the declared types, defaults filled in: a put's value
  // goes to the last parameter. They are numbers and Booleans only, so nothing is released.
  alignas(vba::Value) unsigned char raw[DirectEntry::kMaxParams * sizeof(vba::Value)];
  vba::Value* av = reinterpret_cast<vba::Value*>(raw);
  const std::size_t given = put ? n - 1 : n;
  for (std::size_t i = 0; i < np; ++i) {
    // For a put with three parameters and two arguments, given is 1: the first argument goes to
    // parameter 0, parameter 1 takes its default, and the last argument goes to parameter 2.
    const vba::Value* src = i < given ? &args[i] : (put && i + 1 == np) ? &args[n - 1] : nullptr;
    if (!src || src->IsMissing()) {
      if (d.defaults[i].IsMissing()) return false;  // required, or no default: Invoke says what is wrong
      new (&av[i]) vba::Value(d.defaults[i]);
    } else {
      // The storage is raw, so a value must be constructed before ToDeclared assigns to it.
      new (&av[i]) vba::Value();
      if (!ToDeclared(m.params[i].type, d.kinds[i], *src, av[i])) return false;
    }
  }
  // From here on the function answers true or throws. Returning false after the callable has
  // started would make the caller run the member a second time through Invoke.
  try {
    if (put) {
      d.fn(*target, av);
      result = vba::Value();
    } else {
      result = d.fn(*target, av);
    }
    return true;
  } catch (const Error& err) {
    return FailDirect(d, err.hr, err.description, result);
  } catch (const std::bad_alloc&) {
    return FailDirect(d, E_OUTOFMEMORY, "Out of memory", result);
  } catch (const std::exception& ex) {
    return FailDirect(d, E_FAIL, ex.what(), result);
  }
}

// Takes the arguments in written order, with a put's value last, and stores copies reversed as
// DISPPARAMS requires: {a, b} becomes rg[0] = b, rg[1] = a.
HRESULT InvokeMember(IDispatch* target, DISPID id, WORD flags, std::span<const VARIANT> args, VARIANT* result,
                     EXCEPINFO* excepInfo) {
  if (!target) return E_POINTER;
  VariantBlock block(args.size() + 0);
  VARIANT* rg = block.data();
  for (std::size_t i = 0; i < args.size(); ++i) {
    HRESULT hr = VariantCopy(&rg[args.size() - 1 - i], &args[i]);
    if (Failed(hr)) return hr;
  }
  // Declared outside the branch because dp keeps its address until Invoke returns.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS dp{rg, nullptr, UINT(args.size()), 0};
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !args.empty()) {
    // One named argument covers rg[0], which after the reversal is the put's value; index
    // arguments behind it stay positional.
    dp.rgdispidNamedArgs = &putId;
    dp.cNamedArgs = 1;
  }
  EXCEPINFO local{};
  EXCEPINFO* ei = excepInfo ? excepInfo : &local;
  UINT argErr = 0;
  HRESULT hr = target->Invoke(id, IID_NULL, 0, flags, &dp, result, ei, &argErr);
  // Without a caller to receive the details, the strings Invoke allocated are freed here; with
  // one, freeing them is the caller's duty.
  if (ei == &local) {
    SysFreeString(local.bstrSource);
    SysFreeString(local.bstrDescription);
    SysFreeString(local.bstrHelpFile);
  }
  return hr;
}

// None tells MakeTyped that a type cannot travel raw, so a type added here also widens which
// members can get a typed form.
vba::RawKind RawKindOf(VARTYPE vt) {
  switch (vt) {
    case VT_I4: return vba::RawKind::Long;
    case VT_I2: return vba::RawKind::Integer;
    case VT_R8: return vba::RawKind::Double;
    case VT_BOOL: return vba::RawKind::Boolean;
    case VT_BSTR: return vba::RawKind::String;
    default: return vba::RawKind::None;
  }
}

}  // namespace orv::com
