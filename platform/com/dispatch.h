// Host objects in C++: a dispatch implementation driven by a type-library descriptor.
//
// A host class derives DispatchObject and builds its ClassInfo once from the interface
// descriptor, binding members by name to lambdas or member functions:
//
//   class Prices : public orv::com::DispatchObject {
//    public:
//     Prices() : DispatchObject(Class()) {}
//     static const orv::com::ClassInfo& Class() {
//       static const orv::com::ClassInfo info = orv::com::ClassBuilder<Prices>(MyLib().Iface, "Prices")
//           .Get("CurrentBar", [](Prices& p) { return p.bar_; })
//           .Put("CurrentBar", [](Prices& p, long v) { p.bar_ = v; })
//           .Method("Close", &Prices::Close)                // double Close(long barsAgo, long id)
//           .Method("Alert", [](Prices& p, orv::com::Call& c) { p.Alert(c.Text(0)); })
//           .Build();
//       return info;
//     }
//   };
//
// Invoke does the rest from the descriptor: positional and named arguments (DISPID_PROPERTYPUT
// for the value of a put), optional parameters and their defaults, coercion of every argument to
// its declared type (VariantChangeType; DISP_E_TYPEMISMATCH with the argument's index in
// puArgErr when it cannot be converted), the result converted to the declared result type, and
// failures: a member that throws orv::com::Error (or any exception) makes the call return
// DISP_E_EXCEPTION with an EXCEPINFO (scode, description, source) and leaves the same
// description and source as the thread's error info.
//
// User code reaches a DispatchObject through the automation bridge (vbabridge.h). A member bound
// to a typed callable whose parameters and result are numbers or Booleans of the descriptor's
// types also gets a direct form: a call site of user code binds to it once per class and calls
// it with user code's values, without VARIANTs or Invoke. The descriptor's defaults are filled
// in when the member is bound; an argument of another type (a string, Empty, an object), a
// required argument left out or a named argument sends the call through Invoke instead; failures
// become the same runtime errors (number, description, source) and error info as through Invoke.
//
// Such a member also gets a typed form (TypedEntry, vba::TypedMember) when its parameters are
// numbers, Booleans or strings of the descriptor's types: call sites the compiler bound to the
// member's shape (AddToCompileContext) reach it with raw values.
//
// A member function named as a template argument, `.Method<&Prices::Close>("Close")` (likewise
// Get, Put), and a lambda without captures are reached by the typed form as a direct call with the
// raw arguments: no callable is stored, and no member pointer is followed per call.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/variant.h"
#include "com/errors.h"
#include "com/typelib.h"
#include "vba/object.h"

namespace orv::com {

// An owning interface pointer.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  static ComPtr Adopt(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  static ComPtr Share(T* p) {
    if (p) p->AddRef();
    return Adopt(p);
  }
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  ComPtr(ComPtr<U> o) : p_(o.Detach()) {}
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* Detach() { return std::exchange(p_, nullptr); }
  T** Put() {  // for out parameters: releases what it held
    *this = nullptr;
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

class DispatchObject;

// One call of a member after binding: the arguments in parameter order, each already of its
// declared type (an optional argument left out is its default, or VT_ERROR/DISP_E_PARAMNOTFOUND
// when it has none), and the result to fill.
class Call {
 public:
  Call(const MemberDesc& member, VARIANT* args, VARIANT* result) : member_(member), args_(args), result_(result) {}

  const MemberDesc& Member() const { return member_; }
  std::size_t Count() const { return member_.params.size(); }
  const VARIANT& Arg(std::size_t i) const { return args_[i]; }
  VARIANT& MutableArg(std::size_t i) { return args_[i]; }
  bool IsMissing(std::size_t i) const { return args_[i].vt == VT_ERROR && args_[i].scode == DISP_E_PARAMNOTFOUND; }

  // Typed reads (the argument converted again when its declared type is Variant; a failure
  // throws Error(DISP_E_TYPEMISMATCH)).
  LONG Long(std::size_t i) const;
  double Double(std::size_t i) const;
  bool Bool(std::size_t i) const;
  std::string Text(std::size_t i) const;
  IDispatch* Dispatch(std::size_t i) const;  // borrowed; null for Nothing
  SAFEARRAY* Array(std::size_t i) const;     // borrowed; null when not an array

  // The result (ignored when the caller asked for none).
  void Return(LONG v);
  void Return(double v);
  void Return(bool v);
  void Return(std::string_view v);
  void Return(const char* v) { Return(std::string_view(v)); }
  void Return(const std::string& v) { Return(std::string_view(v)); }
  void Return(IDispatch* v);  // takes a new reference
  template <class T>
  void Return(const ComPtr<T>& v) { Return(static_cast<IDispatch*>(v.get())); }
  void ReturnVariant(const VARIANT& v);  // copied
  VARIANT* Result() { return result_; }

 private:
  const MemberDesc& member_;
  VARIANT* args_;
  VARIANT* result_;  // never null: a scratch value when the caller wants none
};

using Handler = std::function<void(DispatchObject&, Call&)>;

// The typed form of a binding (vba::TypedMember): the callable reached with raw values, for
// call sites bound when the program was compiled. Parameters may also be strings.
enum class TypedKind : std::uint8_t { None, Integer, Real, Boolean, String };
struct TypedEntry;
struct TypedForm {
  bool (*call)(const vba::TypedMember&, vba::Object&, const vba::RawValue*, vba::RawValue*) = nullptr;
  std::shared_ptr<void> callable;  // the callable `call` runs (owned here)
  std::vector<TypedKind> params;
  TypedKind result = TypedKind::None;  // None: no result
};

// How a parameter or result of type `vt` travels on the typed path; None when it does not.
vba::RawKind RawKindOf(VARTYPE vt);

// A member's typed binding (made by ClassInfo::Bind from a TypedForm): `wire` says how each
// parameter travels (the kind its descriptor declares), `result` the result's.
struct TypedEntry : vba::TypedMember {
  std::shared_ptr<void> callable;
  std::vector<vba::RawKind> wire;
  vba::RawKind result = vba::RawKind::None;
  std::string source;   // the class's error source
  IID iid = GUID_NULL;  // the interface, for the error info
};

// A typed call's failure, as Invoke fails: false (no result) for an Error carrying success,
// otherwise the thread's error info set and the runtime error thrown.
bool FailTyped(const TypedEntry& e, HRESULT failure, const std::string& description);

// The direct form of a typed binding: the callable on user code's values (one per parameter of
// the callable, each already of the parameter's kind) and the kinds of its parameters and result,
// checked against the member's descriptor when bound.
enum class DirectKind : std::uint8_t { None, Integer, Real, Boolean };
struct DirectForm {
  std::function<vba::Value(DispatchObject&, const vba::Value*)> fn;  // empty: no direct form
  std::vector<DirectKind> params;
  DirectKind result = DirectKind::None;  // None: no result
  TypedForm typed;  // the typed form (call null: none)
};

// A member's direct binding (made by ClassInfo::Bind from a DirectForm; run by RunDirect).
struct DirectEntry : vba::DirectMember {
  static constexpr std::size_t kMaxParams = 8;
  const MemberDesc* member = nullptr;
  std::vector<DirectKind> kinds;         // per parameter of the member: the callable's kind, None past its last
  std::vector<vba::Value> defaults;      // per parameter: its default, Missing when it has none
  std::function<vba::Value(DispatchObject&, const vba::Value*)> fn;
  DirectKind result = DirectKind::None;
  std::string source;                    // the class's error source
  IID iid = GUID_NULL;                   // the interface, for the error info
};

// The member table of a host class: its interface descriptor with a handler per member.
class ClassInfo {
 public:
  ClassInfo(const InterfaceDesc& iface, std::string className, std::string source = {});

  const InterfaceDesc& Interface() const { return *iface_; }
  const std::string& ClassName() const { return className_; }
  const std::string& Source() const { return source_; }  // EXCEPINFO source (default: class name)

  // Binds a member of the descriptor; throws std::logic_error when the descriptor has no member
  // of that name and kind (a table error found at start-up). With a direct form whose kinds fit
  // the descriptor, the member can also be called directly (Entry::direct).
  void Bind(std::string_view name, MemberKind kind, Handler handler, DirectForm direct = {});
  // Further interfaces QueryInterface answers with the same object (other than the descriptor's
  // interface and its bases, IDispatch and IUnknown).
  void AddInterface(REFIID iid) { extraIids_.push_back(iid); }
  bool Answers(REFIID iid) const;

  // DISPID of a member name (case-insensitive), DISPID_UNKNOWN when none.
  DISPID IdOfName(std::string_view name) const;

  struct Entry {
    const MemberDesc* member = nullptr;
    Handler handler;
    std::shared_ptr<const DirectEntry> direct;  // null: calls go through Invoke
    std::shared_ptr<const TypedEntry> typed;    // null: no compile-time binding reaches it
  };
  struct Slot {
    Entry method, get, put, putRef;
  };
  const Slot* FindSlot(DISPID id) const;
  // The entry a call of kind `flags` (DISPATCH_*) reaches in a slot, as Invoke chooses it; null
  // when there is none.
  static const Entry* EntryFor(const Slot& slot, WORD flags);

 private:
  const InterfaceDesc* iface_;
  std::string className_;
  std::string source_;
  std::vector<IID> extraIids_;
  std::vector<int> small_;  // DISPID 0..kSmall-1 -> index into slots_, -1 none
  std::unordered_map<DISPID, int> large_;
  std::vector<Slot> slots_;
  std::unordered_map<std::string, DISPID> names_;  // lower-case name -> DISPID
  static constexpr DISPID kSmall = 1024;
  Slot& SlotFor(DISPID id);
};

// The base of every host object: reference counting, QueryInterface and IDispatch from its
// ClassInfo.
class DispatchObject : public IDispatch {
 public:
  explicit DispatchObject(const ClassInfo& info) : info_(&info) {}
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  const ClassInfo& Info() const { return *info_; }

 protected:
  virtual ~DispatchObject() = default;

 private:
  const ClassInfo* info_;
  std::atomic<ULONG> refs_{1};
};

// User code's view of a host object (the automation bridge makes it): the DispatchObject a direct
// binding runs on, null when the wrapped object is another IDispatch.
class DispatchView : public vba::Object {
 public:
  DispatchObject* Target() const { return target_; }

 protected:
  explicit DispatchView(DispatchObject* target) : target_(target) {}

 private:
  DispatchObject* target_;
};

// The call function of every DirectEntry: `self` is a DispatchView over a DispatchObject.
bool RunDirect(const vba::DirectMember& member, vba::Object& self, std::span<vba::Value> args, vba::Value& result);

// VariantInit and VariantClear without a call for the values that own nothing (the hot path
// of property gets).
inline void InitVariant(VARIANT* v) { *v = VARIANT{}; }
inline void ClearVariant(VARIANT* v) {
  VARTYPE t = v->vt;
  if (t < VT_BSTR || t == VT_ERROR || t == VT_BOOL || (t >= VT_I1 && t <= VT_UINT)) {
    v->vt = VT_EMPTY;
    return;
  }
  VariantClear(v);
}

// VARIANTs of one call's arguments, on the stack for the usual counts; cleared on destruction.
class VariantBlock {
 public:
  explicit VariantBlock(std::size_t n) : n_(n) {
    if (n > kInline) heap_ = std::make_unique<VARIANT[]>(n);
    for (std::size_t i = 0; i < n; ++i) InitVariant(&data()[i]);
  }
  ~VariantBlock() {
    for (std::size_t i = 0; i < n_; ++i) ClearVariant(&data()[i]);
  }
  VariantBlock(const VariantBlock&) = delete;
  VariantBlock& operator=(const VariantBlock&) = delete;
  VARIANT* data() { return heap_ ? heap_.get() : inline_; }

 private:
  static constexpr std::size_t kInline = 12;
  std::size_t n_;
  VARIANT inline_[kInline];
  std::unique_ptr<VARIANT[]> heap_;
};

// Binds the arguments of a dispatch call to the parameters of `m` (positional, named by parameter
// position, DISPID_PROPERTYPUT for a put's value), fills in defaults and coerces each to its
// declared type. `out` holds m.params.size() initialised VARIANTs. Returns DISP_E_BADPARAMCOUNT,
// DISP_E_PARAMNOTFOUND, DISP_E_PARAMNOTOPTIONAL or DISP_E_TYPEMISMATCH (index in *puArgErr).
HRESULT BindArguments(const MemberDesc& m, DISPPARAMS* dp, VARIANT* out, UINT* puArgErr);

// Fills an EXCEPINFO (when given) with the code, description and source.
void FillExcepInfo(EXCEPINFO* ei, HRESULT scode, const std::string& description, const std::string& source);

// Calls a member with its arguments in source order (a put's value last, passed as the
// DISPID_PROPERTYPUT argument). For hosts that raise events and for tests.
HRESULT InvokeMember(IDispatch* target, DISPID id, WORD flags, std::span<const VARIANT> args,
                     VARIANT* result = nullptr, EXCEPINFO* excepInfo = nullptr);

// A new object with one reference for the caller.
template <class T, class... A>
ComPtr<T> Make(A&&... args) {
  return ComPtr<T>::Adopt(new T(std::forward<A>(args)...));
}

// ---------------------------------------------------------------------------------------------
// Binding of C++ callables: (T&, Call&), or (T&, typed args...) with a typed result, or member
// functions of T with typed parameters. Typed parameters: integers, double, float, bool,
// std::string, const VARIANT&, IDispatch*; results: the same (or void).

namespace detail {
template <class A>
decltype(auto) ArgAs(Call& c, std::size_t i) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return c.Bool(i);
  else if constexpr (std::is_integral_v<D>) return static_cast<D>(c.Long(i));
  else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(c.Double(i));
  else if constexpr (std::is_same_v<D, std::string>) return c.Text(i);
  else if constexpr (std::is_same_v<D, VARIANT>) return static_cast<const VARIANT&>(c.Arg(i));
  else if constexpr (std::is_same_v<D, IDispatch*>) return c.Dispatch(i);
  else if constexpr (std::is_same_v<D, SAFEARRAY*>) return c.Array(i);
  else static_assert(sizeof(D) == 0, "unsupported parameter type for a dispatch member");
}

template <class R>
void Store(Call& c, R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<D, bool>) c.Return(static_cast<bool>(r));
  else if constexpr (std::is_integral_v<D>) c.Return(static_cast<LONG>(r));
  else if constexpr (std::is_floating_point_v<D>) c.Return(static_cast<double>(r));
  else if constexpr (std::is_same_v<D, VARIANT>) c.ReturnVariant(r);
  else c.Return(std::forward<R>(r));
}

template <class T, class F, class... A, std::size_t... I>
void CallTyped(F& f, T& self, Call& c, std::index_sequence<I...>) {
  if (c.Count() < sizeof...(A)) throw Error(DISP_E_BADPARAMCOUNT, "parameter count of the binding");
  using R = std::invoke_result_t<F&, T&, A...>;
  if constexpr (std::is_void_v<R>) std::invoke(f, self, ArgAs<A>(c, I)...);
  else Store(c, std::invoke(f, self, ArgAs<A>(c, I)...));
}

template <class T>
struct Sig;
template <class C, class R, class... A>
struct Sig<R (C::*)(A...)> { using Args = std::tuple<A...>; };
template <class C, class R, class... A>
struct Sig<R (C::*)(A...) const> { using Args = std::tuple<A...>; };

template <class F, class T>
struct LambdaArgs;
template <class L, class T, class R, class S, class... A>
struct LambdaArgs<R (L::*)(S, A...) const, T> { using Args = std::tuple<A...>; };
template <class L, class T, class R, class S, class... A>
struct LambdaArgs<R (L::*)(S, A...), T> { using Args = std::tuple<A...>; };

// The kind of a parameter or result in the direct form; None for types it does not take.
template <class A>
constexpr DirectKind KindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return DirectKind::Boolean;
  else if constexpr (std::is_integral_v<D>) return DirectKind::Integer;
  else if constexpr (std::is_floating_point_v<D>) return DirectKind::Real;
  else return DirectKind::None;
}

template <class A>
std::remove_cvref_t<A> DirectArg(const vba::Value& v) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return v.ToBool();
  else if constexpr (std::is_integral_v<D>) return static_cast<D>(v.ToLong());
  else return static_cast<D>(v.ToDouble());
}

template <class R>
vba::Value DirectResult(R r) {
  constexpr DirectKind k = KindOf<R>();
  if constexpr (k == DirectKind::Boolean) return vba::Value::Bool(r);
  else if constexpr (k == DirectKind::Integer) return vba::Value::Lng(static_cast<LONG>(r));
  else return vba::Value::Dbl(static_cast<double>(r));
}

// The kind of a parameter or result in the typed form; None for types it does not take.
// (the direct form's kinds, and strings).
template <class A>
constexpr TypedKind TypedKindOf() {
  static_assert(int(TypedKind::Integer) == int(DirectKind::Integer) && int(TypedKind::Real) == int(DirectKind::Real) &&
                int(TypedKind::Boolean) == int(DirectKind::Boolean));
  if constexpr (std::is_same_v<std::remove_cvref_t<A>, std::string>) return TypedKind::String;
  else return TypedKind(KindOf<A>());
}

// A raw argument as the callable's parameter: the value travels as its descriptor declares it
// (`wire`), and converts exactly (KindFits admits no other pairing).
template <class A>
std::remove_cvref_t<A> TypedArg(const vba::RawValue& v, vba::RawKind wire) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return v.l != 0;
  else if constexpr (std::is_integral_v<D>) return static_cast<D>(v.l);
  else if constexpr (std::is_floating_point_v<D>) return wire == vba::RawKind::Double ? static_cast<D>(v.d) : static_cast<D>(v.l);
  else return *v.s;
}

template <class R>
void TypedResult(R r, vba::RawValue* out) {
  constexpr TypedKind k = TypedKindOf<R>();
  if constexpr (k == TypedKind::Boolean) out->l = r ? -1 : 0;
  else if constexpr (k == TypedKind::Integer) out->l = static_cast<LONG>(r);
  else out->d = static_cast<double>(r);
}

// A member function known when compiled, as a callable without state: a call of it is a direct
// call of the member.
template <auto M>
struct Fixed {
  template <class T, class... A>
    requires std::is_invocable_v<decltype(M), T&, A...>
  decltype(auto) operator()(T& self, A&&... a) const {
    return std::invoke(M, self, std::forward<A>(a)...);
  }
};

// A callable the typed form makes afresh for each call, so that none is stored.
template <class F>
inline constexpr bool kStateless = std::is_empty_v<F> && std::is_default_constructible_v<F>;

template <class T, class F, class Tuple>
struct Binder;
template <class T, class F, class... A>
struct Binder<T, F, std::tuple<A...>> {
  static Handler Make(F f) {
    return [f](DispatchObject& o, Call& c) mutable {
      CallTyped<T, F, A...>(f, static_cast<T&>(o), c, std::index_sequence_for<A...>{});
    };
  }
  // The direct form when every parameter and the result are numbers or Booleans; the typed form
  // when they are numbers, Booleans or (parameters) strings.
  static DirectForm Direct(F f) {
    using R = std::invoke_result_t<F&, T&, A...>;
    DirectForm form;
    if constexpr (((TypedKindOf<A>() != TypedKind::None) && ...) &&
                  (std::is_void_v<R> || (TypedKindOf<R>() != TypedKind::None && TypedKindOf<R>() != TypedKind::String))) {
      form.typed.params = {TypedKindOf<A>()...};
      if constexpr (!std::is_void_v<R>) form.typed.result = TypedKindOf<R>();
      if constexpr (!kStateless<F>) form.typed.callable = std::make_shared<F>(f);
      form.typed.call = &RunTyped;
    }
    if constexpr (((KindOf<A>() != DirectKind::None) && ...) &&
                  (std::is_void_v<R> || KindOf<R>() != DirectKind::None)) {
      form.params = {KindOf<A>()...};
      if constexpr (!std::is_void_v<R>) form.result = KindOf<R>();
      form.fn = [f](DispatchObject& o, const vba::Value* av) mutable {
        return Run(f, static_cast<T&>(o), av, std::index_sequence_for<A...>{});
      };
    }
    return form;
  }
  static bool RunTyped(const vba::TypedMember& member, vba::Object& self, const vba::RawValue* av, vba::RawValue* r) {
    return RunTypedOn(member, self, av, r, std::index_sequence_for<A...>{});
  }
  template <std::size_t... I>
  static bool RunTypedOn(const vba::TypedMember& member, vba::Object& self, [[maybe_unused]] const vba::RawValue* av,
                         [[maybe_unused]] vba::RawValue* r, std::index_sequence<I...>) {
    const TypedEntry& e = static_cast<const TypedEntry&>(member);
    T& obj = static_cast<T&>(*static_cast<DispatchView&>(self).Target());
    try {
      using R = std::invoke_result_t<F&, T&, A...>;
      F* stored = nullptr;
      if constexpr (!kStateless<F>) stored = static_cast<F*>(e.callable.get());
      auto call = [&]() -> R {
        if constexpr (kStateless<F>) return std::invoke(F{}, obj, TypedArg<A>(av[I], e.wire[I])...);
        else return std::invoke(*stored, obj, TypedArg<A>(av[I], e.wire[I])...);
      };
      if constexpr (std::is_void_v<R>) {
        call();
        return false;
      } else {
        TypedResult(call(), r);
        return true;
      }
    } catch (const Error& err) {
      return FailTyped(e, err.hr, err.description);
    } catch (const std::bad_alloc&) {
      return FailTyped(e, E_OUTOFMEMORY, "Out of memory");
    } catch (const std::exception& ex) {
      return FailTyped(e, E_FAIL, ex.what());
    }
  }
  template <std::size_t... I>
  static vba::Value Run(F& f, T& self, [[maybe_unused]] const vba::Value* av, std::index_sequence<I...>) {
    using R = std::invoke_result_t<F&, T&, A...>;
    if constexpr (std::is_void_v<R>) {
      std::invoke(f, self, DirectArg<A>(av[I])...);
      return vba::Value();
    } else {
      return DirectResult(std::invoke(f, self, DirectArg<A>(av[I])...));
    }
  }
};

template <class F>
struct FixedArgs;
template <auto M>
struct FixedArgs<Fixed<M>> {
  static constexpr bool kFixed = true;
  using Args = typename Sig<decltype(M)>::Args;
};

template <class T, class F>
std::pair<Handler, DirectForm> Wrap(F f) {
  if constexpr (std::is_invocable_v<F&, T&, Call&>) {
    return {[f](DispatchObject& o, Call& c) mutable {
              using R = std::invoke_result_t<F&, T&, Call&>;
              if constexpr (std::is_void_v<R>) std::invoke(f, static_cast<T&>(o), c);
              else Store(c, std::invoke(f, static_cast<T&>(o), c));
            },
            DirectForm{}};
  } else if constexpr (std::is_member_function_pointer_v<F>) {
    using B = Binder<T, F, typename Sig<F>::Args>;
    return {B::Make(f), B::Direct(f)};
  } else if constexpr (requires { FixedArgs<F>::kFixed; }) {
    using B = Binder<T, F, typename FixedArgs<F>::Args>;
    return {B::Make(f), B::Direct(f)};
  } else {
    using B = Binder<T, F, typename LambdaArgs<decltype(&F::operator()), T>::Args>;
    return {B::Make(f), B::Direct(f)};
  }
}
}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(const InterfaceDesc& iface, std::string className, std::string source = {})
      : info_(iface, std::move(className), std::move(source)) {}
  template <class F>
  ClassBuilder& Method(std::string_view name, F f) { return Add(name, MemberKind::Method, std::move(f)); }
  template <class F>
  ClassBuilder& Get(std::string_view name, F f) { return Add(name, MemberKind::PropertyGet, std::move(f)); }
  template <class F>
  ClassBuilder& Put(std::string_view name, F f) { return Add(name, MemberKind::PropertyPut, std::move(f)); }
  template <class F>
  ClassBuilder& PutRef(std::string_view name, F f) { return Add(name, MemberKind::PropertyPutRef, std::move(f)); }
  // The same with a member function named when compiled (the typed form calls it directly).
  template <auto M>
  ClassBuilder& Method(std::string_view name) { return Add(name, MemberKind::Method, detail::Fixed<M>{}); }
  template <auto M>
  ClassBuilder& Get(std::string_view name) { return Add(name, MemberKind::PropertyGet, detail::Fixed<M>{}); }
  template <auto M>
  ClassBuilder& Put(std::string_view name) { return Add(name, MemberKind::PropertyPut, detail::Fixed<M>{}); }
  // A property get and put bound to a data member.
  template <class V>
  ClassBuilder& Field(std::string_view name, V T::*field) {
    Get(name, [field](T& self) { return self.*field; });
    return Put(name, [field](T& self, V v) { self.*field = v; });
  }
  ClassBuilder& Also(REFIID iid) {
    info_.AddInterface(iid);
    return *this;
  }
  ClassInfo Build() { return std::move(info_); }

 private:
  template <class F>
  ClassBuilder& Add(std::string_view name, MemberKind kind, F f) {
    auto [handler, direct] = detail::Wrap<T>(std::move(f));
    info_.Bind(name, kind, std::move(handler), std::move(direct));
    return *this;
  }
  ClassInfo info_;
};

}  // namespace orv::com
