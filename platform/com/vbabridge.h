// The bridge between automation objects and user code.
//
// - WrapDispatch: any IDispatch as an object user code can call (names looked up once and
//   cached, named and omitted arguments, failures as runtime errors with number, description
//   and source).
// - Converter: the ObjectConverter of vba/automation.h for this bridge (VARIANT <-> Value of
//   objects both ways).
// - EventSink: a user class seen by the host as the IDispatch of an event interface: Invoke of
//   a DISPID of `Indicator` runs `Indicator_<Event>` in user code; a failing event answers
//   DISP_E_EXCEPTION and leaves its description and source as the thread's error info.
// - CompileProject: compiles user modules against type libraries, with every `Implements` of a
//   described interface checked: each member defined, with the parameters the interface gives.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com/dispatch.h"
#include "com/typelib.h"
#include "vba/automation.h"
#include "vba/vba.h"

namespace orv::com {

// User code's view of an automation object (null gives a null reference).
vba::Ref<vba::Object> WrapDispatch(IDispatch* dispatch);

// The converter for vba::ValueToVariant / ValueFromVariant: host objects pass through unwrapped,
// user objects become IDispatch objects the host can call late-bound.
vba::ObjectConverter& Converter();

// The runtime error a failed dispatch call becomes (EXCEPINFO read and freed when given).
vba::RuntimeError RuntimeErrorOf(HRESULT hr, EXCEPINFO* excepInfo, const std::string& fallbackSource);

// Raises events into user code. The default raiser calls the public procedure
// `<Interface>_<Event>` of the runtime (on the class's default instance), handing a trailing
// SAFEARRAY parameter over unchanged as the procedure's ParamArray (lower bound kept).
class EventSink final : public IDispatch {
 public:
  // `procedure`, the positional arguments, and the parameter array when the event ends with one.
  using Raiser = std::function<vba::Outcome(const std::string& procedure, std::vector<vba::Value>& args,
                                            const vba::Value* paramArray)>;

  static ComPtr<EventSink> Create(const InterfaceDesc& events, Raiser raiser, std::string source);
  // `source` is the error source when user code gives none (the project name).
  static ComPtr<EventSink> ForRuntime(const InterfaceDesc& events, vba::Runtime& runtime, std::string source);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 private:
  EventSink(const InterfaceDesc& events, Raiser raiser, std::string source);
  ~EventSink() = default;
  const InterfaceDesc& events_;
  Raiser raiser_;
  std::string source_;
  std::vector<std::string> procedures_;  // per member of events_.AllMembers()
  std::atomic<ULONG> refs_{1};
};

// Checks every `Implements` of an interface of `libs` in the class modules: each member must be
// defined as `<Interface>_<Member>` (error on the Implements line) with the interface's
// parameters: same count, ByVal/ByRef free, declared types equal to the interface's (an
// undeclared type is Variant; an enum parameter may be Long), a SAFEARRAY parameter as
// `ParamArray Name() As Variant`, a Sub where the member has no result (error on the procedure's
// line: CompileMessage::DeclarationDoesNotMatch).
std::optional<vba::CompileError> CheckImplements(const std::vector<vba::ModuleSource>& modules,
                                                 const std::vector<const TypeLibDesc*>& libs);

// vba::Compile with the libraries added to `context` (AddToCompileContext) and CheckImplements.
vba::CompileResult CompileProject(const std::vector<vba::ModuleSource>& modules,
                                  const std::vector<const TypeLibDesc*>& libs, vba::CompileContext context = {});
// CompileProject against the program's five libraries (userlib::ProgramLibraries): how every user
// project of the program is compiled, in the editor and on the calculation threads.
vba::CompileResult CompileUserProject(const std::vector<vba::ModuleSource>& modules);

}  // namespace orv::com
