// The user-code language: compile modules into an immutable program, run it in runtime
// instances (one per thread).
//
//   orv::vba::CompileContext ctx;                 // what the host offers (objects, constants, types)
//   auto result = orv::vba::Compile({{"Module1", source}}, ctx);
//   if (!result.error) {
//     orv::vba::Runtime rt(result.program, host);   // own module variables
//     auto outcome = rt.Call("Main");
//   }
//
// A program is never written after Compile and may be shared by any number of runtimes on any
// number of threads; a runtime is used by one thread at a time.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "vba/object.h"
#include "vba/value.h"

namespace orv::vba {

namespace detail {
struct ProgramData;
class Interp;
}  // namespace detail

struct ModuleSource {
  std::string name;
  std::string text;
  bool isClass = false;  // class module (the designer, UserConstants); standard module otherwise
};

// Compile errors carry the module, the 1-based line and the message in the words of
// compile_text.h ("Variable no definida", "Se esperaba: End Sub", "Bloque If sin End If", ...).
struct CompileError {
  std::string module;
  int line = 0;
  std::string message;
  std::string ToString() const;  // "Module1(12): Variable no definida"
};

// The shape of a host class's member as the compiler binds a call site to it (the host's type
// library describes it): parameters with their names, kinds and defaults, the result's kind.
// Only members whose parameters are all of a RawKind are described; calls of other members go
// through the object's general dispatch.
struct HostParamShape {
  std::string name;
  RawKind kind = RawKind::None;
  Value defaultValue = Value::Missing();  // Missing: the parameter is required
};
struct HostMemberShape {
  std::string name;
  unsigned flags = kMethod;  // the one call kind it answers: kMethod, kPropertyGet or kPropertyPut
  const void* signature = nullptr;  // TypedMember::signature of the objects that implement it
  std::vector<HostParamShape> params;  // a put's value is the last one
  RawKind result = RawKind::None;
};
struct HostClassShape {
  std::vector<HostMemberShape> members;
};

// How compiled programs run. Bytecode: procedures are compiled to the register bytecode (typed
// registers for Long, Double and Boolean), with the syntax-tree interpreter running what the
// bytecode leaves to it; Untyped: the same bytecode with every expression on the general Variant
// path (the reference the typed path must agree with); Tree: the syntax-tree interpreter alone.
// Default is Bytecode unless the environment variable ORV_VBA_ENGINE names another (bytecode,
// untyped, tree), which is how the language suite runs on each engine.
enum class Engine : std::uint8_t { Default, Bytecode, Untyped, Tree };

// What the host makes visible to user code at compile time.
struct CompileContext {
  // Global objects by name (`Debug` and `Err` are the language's own). Their values are given to
  // each runtime with Runtime::SetGlobalObject.
  std::vector<std::string> globalObjects;
  // Named constants (the enum members of the host's type libraries).
  std::map<std::string, std::int32_t> constants;
  // Class names accepted in `As <name>` (host classes, interfaces, enums). When empty, any
  // unknown name is accepted as an object type (late bound).
  std::set<std::string> typeNames;
  // Interfaces a class may name in `Implements`, with the members it must then define as
  // `<Interface>_<Member>` procedures. An Implements of an interface not listed here is only
  // recorded.
  std::map<std::string, std::vector<std::string>> interfaces;
  // Shapes of host classes and interfaces by name (case-insensitive): member calls on variables
  // declared `As <name>` are bound to them when the program is compiled.
  std::map<std::string, std::shared_ptr<const HostClassShape>> hostClasses;
  Engine engine = Engine::Default;
};

struct CompileResult {
  std::shared_ptr<const detail::ProgramData> program;
  std::optional<CompileError> error;
};

CompileResult Compile(const std::vector<ModuleSource>& modules, const CompileContext& context = {});

// Where the procedures of a module's text are, found line by line without compiling (so it also
// works on text with errors). Lines are 1-based; a procedure spans startLine..endLine, where
// startLine takes in the comments and blank lines right above its declaration (bodyLine).
struct ProcedureOutline {
  std::string name;
  // 0 Sub or Function, 1 Property Let, 2 Property Set, 3 Property Get (the editor's numbering).
  int kind = 0;
  int startLine = 0;
  int bodyLine = 0;
  int endLine = 0;  // 0 when the procedure has no End line
};
std::vector<ProcedureOutline> Outline(const std::string& source);

// Services of the host that the language's own statements use.
class Host {
 public:
  virtual ~Host() = default;
  // One line of Debug.Print, without the line end.
  virtual void DebugPrint(const std::string& line) = 0;
  // MsgBox; returns the button pressed (vbOK = 1 by default).
  virtual int MsgBox(const std::string& prompt, int buttons, const std::string& title) = 0;
};

// The outcome of running user code from the host.
struct Outcome {
  enum Kind { Ok, Error, Cancelled } kind = Ok;
  Value result;               // a Function's value
  std::optional<RuntimeError> error;
  bool ok() const { return kind == Ok; }
};

// A cooperative stop: set from any thread; running code stops at the next loop back-edge or
// procedure call and reports Outcome::Cancelled.
class CancelToken {
 public:
  void Cancel() noexcept { flag_.store(true, std::memory_order_relaxed); }
  void Reset() noexcept { flag_.store(false, std::memory_order_relaxed); }
  bool IsCancelled() const noexcept { return flag_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> flag_{false};
};

class Runtime {
 public:
  Runtime(std::shared_ptr<const detail::ProgramData> program, Host& host);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Gives the value of a global object named in CompileContext::globalObjects.
  bool SetGlobalObject(const std::string& name, Ref<Object> object);
  // The cancel token checked by this runtime (owned by the caller, may be shared).
  void SetCancelToken(const CancelToken* token);

  bool HasProcedure(const std::string& name) const;

  // A new instance of a class module (Class_Initialize runs); null when there is no such class.
  // Its public procedures and variables are members through the Object interface. Procedures
  // of a class module called with Call/CallWithParamArray run on the class's default instance,
  // created on first use.
  Ref<Object> CreateInstance(const std::string& className);
  // Calls any procedure of an instance's class by name, private ones included (the host raises
  // the events of an implemented interface this way: "Indicator_OnCalculateRange").
  Outcome CallOn(Object& instance, const std::string& name, std::span<const Value> args = {});
  // The same for a procedure whose last parameter is a ParamArray, handing `paramArray` over as
  // that array unchanged (lower bound kept): the host raises OnSetParameters(ParamList) so.
  Outcome CallOnWithParamArray(Object& instance, const std::string& name, std::span<const Value> args,
                               Value paramArray);
  // Calls a public procedure of a standard module by name. Arguments bind positionally; a
  // ParamArray parameter receives the remaining ones as an array with lower bound 0.
  Outcome Call(const std::string& name, std::span<const Value> args = {});
  // Calls a procedure whose last parameter is a ParamArray, handing over `paramArray` as that
  // array unchanged (the host passes its parameter lists with lower bound 1).
  Outcome CallWithParamArray(const std::string& name, std::span<const Value> args, Value paramArray);

  // Module variables (for hosts and tests).
  std::optional<Value> GetGlobal(const std::string& name) const;
  bool SetGlobal(const std::string& name, const Value& v);

  // The interfaces that module `module` names in its Implements lines.
  std::vector<std::string> Implements(const std::string& module) const;

 private:
  Outcome CallOnImpl(Object& instance, const std::string& name, std::span<const Value> args, const Value* paramArray);
  std::unique_ptr<detail::Interp> impl_;
};

}  // namespace orv::vba
