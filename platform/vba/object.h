// The seam between user code and the objects it may call: host objects (the automation bridge
// implements this interface), user class instances and the runtime's own objects.
//
// An object has named members. The interpreter looks a member up once by name (MemberId) and
// caches the id per call site and class, then calls Invoke with that id in the hot path.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vba/value.h"

namespace orv::vba {

// What a call asks of a member; the values are those of the dispatch flags, so a bridge can pass
// them through. An expression `x = obj.M(a)` asks kMethod | kPropertyGet; a statement
// `obj.M a` asks kMethod; `obj.P = v` asks kPropertyPut; `Set obj.P = o` asks kPropertyPutRef.
enum InvokeFlags : unsigned {
  kMethod = 1,
  kPropertyGet = 2,
  kPropertyPut = 4,
  kPropertyPutRef = 8,
};

// The arguments of one call. `positional` holds the arguments in source order; an omitted
// argument (`F(a, , c)`) is Value::Missing(). Named arguments (`Type:=AtMarket`) follow in
// `namedValues` with their names in `names` (same length, names as the user wrote them).
// For a property put, `positional` ends with the value to assign.
// The callee may modify the values in place (they are temporaries of the caller).
struct CallArgs {
  std::span<Value> positional;
  std::span<Value> namedValues;
  std::span<const std::string> names;
};

// A runtime error of user code: number, description, source and, once it reached user code,
// the line (1-based) where it was raised. Host objects throw it to report a failure; the
// description may be empty, in which case the interpreter fills in VBA's text for the number.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(std::int32_t number, std::string description, std::string source = {})
      : std::runtime_error(description), number(number), description(std::move(description)),
        source(std::move(source)) {}
  std::int32_t number;
  std::string description;
  std::string source;
  int line = 0;
  std::string procedure;  // where it was raised, when known
};

// Thrown (internally) when the cancel token stops user code; Runtime::Run reports it as the
// outcome "cancelled", never as a runtime error that On Error could trap.
class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

// The standard text of a runtime error number, as a Spanish host shows it ("Desbordamiento",
// "Subíndice fuera del intervalo", ...); "Error definido por la aplicación o por el objeto" for
// unknown numbers.
std::string ErrorText(std::int32_t number);
[[noreturn]] void Raise(std::int32_t number);
[[noreturn]] void Raise(std::int32_t number, std::string description);

class Object;

// A member bound once per call site for direct calls: the host's typed handler, reached without
// the general argument binding of Invoke. `call` runs the member on `self` with the call's
// positional arguments in source order (a put's value last) and returns true with the result in
// `result`; it returns false, having done nothing, when this call needs Invoke (an argument of a
// type the binding does not take, a required argument left out). A failing member throws
// RuntimeError as Invoke would.
struct DirectMember {
  bool (*call)(const DirectMember& member, Object& self, std::span<Value> args, Value& result) = nullptr;
};

// A value on the typed path of a host call (TypedMember): a whole number or a Boolean (0 or -1)
// in `l`, a Double in `d`, a String's text in `s` (borrowed for the call).
union RawValue {
  std::int32_t l;
  double d;
  const std::string* s;
};

// What a raw value holds, as the host's descriptor declares the parameter or result: Long
// (32 bits), Integer (16 bits, in `l`), Double, Boolean, String; None for a member without result.
enum class RawKind : std::uint8_t { None, Long, Integer, Double, Boolean, String };

// A member reached by a call site that the compiler bound to the member's declared parameters
// (Runtime programs compiled with CompileContext::hostClasses): the arguments come in parameter
// order, every one present (the site fills in the declared defaults), each of its declared kind,
// and the result goes raw into `result`. `signature` names the description both sides were built
// from: the site uses the member only when it equals the signature it was compiled against.
// `call` returns false when the member gave no result (the caller sees Empty); failures throw
// RuntimeError as Invoke would.
struct TypedMember {
  const void* signature = nullptr;
  bool (*call)(const TypedMember& member, Object& self, const RawValue* args, RawValue* result) = nullptr;
};

class Object : public RefCounted {
 public:
  // The class name TypeName reports ("OscUserApp", "Collection", the user class name).
  virtual std::string ClassName() const = 0;
  // The member's id, or -1 when the object has no such member (case-insensitive).
  virtual int MemberId(std::string_view name) = 0;
  // Calls the member. Throws RuntimeError on failure (438 for an unsupported call kind,
  // 449 for a required argument left out, 448 for an unknown named argument, ...).
  virtual Value Invoke(int member, unsigned flags, CallArgs& args) = 0;
  // Identity of the member table: objects with the same key give the same ids for the same
  // names, so a call site can cache the id. nullptr disables caching.
  virtual const void* ClassKey() const { return nullptr; }
  // ClassKey read as data where the object stored it (SetClassKey), without the virtual call:
  // what the interpreter's call sites test on every call.
  const void* Key() const { return key_ != &kKeyNotStored ? key_ : ClassKey(); }
  // The direct binding of a member for calls of kind `flags`, or nullptr when calls must go
  // through Invoke. Objects with the same ClassKey answer the same binding, which stays valid as
  // long as any of them lives.
  virtual const DirectMember* Direct(int /*member*/, unsigned /*flags*/) { return nullptr; }
  // The typed form of a member for calls of kind `flags`, or nullptr. Like Direct, objects with
  // the same ClassKey answer the same form, valid as long as any of them lives.
  virtual const TypedMember* Typed(int /*member*/, unsigned /*flags*/) { return nullptr; }
  // The value of the default member, used when an object appears where a value is needed.
  // The default raises 438.
  virtual Value DefaultValue();

 protected:
  // For an object whose ClassKey is fixed once it is made: the same key, stored, so that Key
  // reads it. ClassKey must answer it too.
  void SetClassKey(const void* key) { key_ = key; }

 private:
  static constexpr char kKeyNotStored = 0;
  const void* key_ = &kKeyNotStored;
};

}  // namespace orv::vba
