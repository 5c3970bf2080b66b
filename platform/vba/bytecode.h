// The register bytecode of user procedures (internal to platform/vba): what bc_compile.cpp makes
// of a compiled procedure and bc_vm.cpp runs.
//
// The compiler works from the procedure as the tree compiler left it (names resolved, statements
// flattened into `Proc::code`) and translates each of those instructions into a run of bytecode
// instructions. A run remembers the instruction it came from (`Ins::tpc`), so error handling,
// `Resume` and line numbers work on the tree's instruction indices exactly as the tree
// interpreter's do, and the two engines share one frame layout: every local keeps its `Value`
// slot (`Frame::vals`, `Frame::ptrs`), procedures of either engine call each other, and
// whatever the bytecode does not cover runs on the tree interpreter in place (a statement,
// an expression, a For Each step).
//
// Registers. Besides the Value slots a frame has raw 8-byte registers (`Reg`): the procedure's
// Long, Double and Boolean constants (copied in at entry), its register locals and its typed
// temporaries. A local declared As Long, As Double or As Boolean (not an array, not Static, not
// a ByRef parameter) lives unboxed in a register unless the tree interpreter or a reference
// needs its slot (it appears in a statement or expression left to the tree interpreter, it is
// passed ByRef, it is the variable of For Each). Such a local's slot is never read.
//
// Typed code. An expression whose type the tree compiler knows exactly (`Expr::num`) and whose
// variables hold values of their declared types (registers, and Value slots of typed variables
// other than ByRef parameters, which may alias array elements of another type) runs on raw
// numbers. An operation that overflows, divides by zero or meets a NaN in a comparison calls
// the general operator on its boxed operands instead, which raises the same error or gives the
// value of the same type. Everything else runs on Values with the tree interpreter's own
// operators, in the tree interpreter's order of evaluation.
//
// Host calls. A member call on a variable declared `As <host class>` whose shape the compile
// context gives is bound when the program is compiled: the arguments to the parameters
// (positional, named, defaults), each computed as the kind its parameter declares. At run time
// the site asks the object's class once for the member's TypedMember and calls it with raw
// values; an object of another class, or an argument the typed form does not take, goes the
// general way (member id, Direct, Invoke) with the same values.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vba/ast.h"
#include "vba/vba.h"

namespace orv::vba::detail {

// A raw register: a Long or Boolean (0 or 1) in `l`, a Double in `d`.
union Reg {
  std::int32_t l;
  double d;
};

// A Value operand: a kind in the top bits, an index below. Slot: the frame's ptrs (locals and
// hidden temporaries); Global, Field: the runtime's module variables and the instance's fields;
// Const: the procedure's constant Values; RegL, RegD, RegB: a raw register read as a Value.
enum class VK : std::uint32_t { Slot = 0, Global = 1, Field = 2, Const = 3, RegL = 4, RegD = 5, RegB = 6 };
constexpr int kVkShift = 28;
constexpr std::int32_t MakeOp(VK k, int index) { return std::int32_t((std::uint32_t(k) << kVkShift) | std::uint32_t(index)); }
constexpr VK KindOf(std::int32_t op) { return VK(std::uint32_t(op) >> kVkShift); }
constexpr int IndexOf(std::int32_t op) { return int(std::uint32_t(op) & ((1u << kVkShift) - 1)); }
constexpr std::int32_t kNoOp = -1;

// The instructions (X-macro: the enum, the disassembler's names and the interpreter's dispatch
// table come from this one list).
#define ORV_VBA_BYTECODES(X)                                                                          \
  /* ---- control ---- */                                                                             \
  X(Jmp)      /* -> a */                                                                              \
  X(JmpF)     /* raw Boolean b false -> a */                                                          \
  X(JmpT)     /* raw Boolean b true -> a */                                                           \
  X(JmpFV)    /* Truth of Value operand b false -> a */                                               \
  X(JmpTV)    /* Truth of Value operand b true -> a */                                                \
  X(JmpCmpL)  /* registers b (sub: comparison) c false -> a: a fused If or While condition */         \
  X(JmpCmpD)                                                                                          \
  X(Ret)                                                                                              \
  /* ---- raw registers ---- */                                                                       \
  X(MovR)     /* a <- b */                                                                            \
  X(LdL) X(LdI) X(LdD) X(LdB) /* register a <- Value operand b of a typed variable (LdI: Integer) */  \
  X(StL) X(StD) X(StB)        /* Value operand a (a typed variable) <- register b */                  \
  X(L2D)                      /* a <- double(b) */                                                    \
  X(AddL) X(SubL) X(MulL) X(AndL) X(OrL) /* a <- b op c */                                            \
  X(NegL) X(NotL)                                                                                     \
  X(AddD) X(SubD) X(MulD) X(DivD)                                                                     \
  X(NegD) X(AbsD)                                                                                     \
  X(CmpL) X(CmpD)             /* a <- b (sub) c, Boolean */                                           \
  X(NotB) X(AndB) X(OrB)                                                                              \
  /* ---- Values ---- */                                                                              \
  X(MovV)     /* Value slot a <- copy of Value operand b */                                           \
  X(BoxL) X(BoxD) X(BoxB) /* Value slot a <- register b */                                            \
  X(BinV)     /* Value slot a <- b (p: the Binary) c */                                               \
  X(BinToR)   /* register a <- b (p: the Binary) c, stored as into a local of kind sub (Num) */       \
  X(UnV)      /* Value slot a <- (p: the Unary) b */                                                  \
  X(StoreV)   /* variable operand a <- Value operand b as an assignment (p: Stmt; sub 1: local rule) */ \
  X(StoreRL) X(StoreRD) X(StoreRB) /* register a <- Value operand b as assigned to that type */       \
  X(SetV)     /* Set variable operand a = Value operand b */                                          \
  X(Builtin)  /* Value slot a (or none) <- built-in (p: ListSite) */                                  \
  X(IndexLd)  /* Value slot a <- element (p: IndexSite) */                                            \
  X(IndexSt)  /* element (p: IndexSite) <- Value operand b (sub 1: Set) */                            \
  X(ErrNum)   /* Value slot a <- Err.Number / Description / Source (sub) */                           \
  X(CheckObj) /* Value operand b must be an object (424): a Set's value, before its target */         \
  /* ---- calls ---- */                                                                               \
  X(CallBegin)  /* p: CallSite */                                                                     \
  X(ArgVal)     /* parameter a (slot c, type d) <- Value operand b (converted to its type) */         \
  X(ArgRefVar)  /* parameter a -> variable operand b */                                               \
  X(ArgRefIdx)  /* parameter a -> element (p: IndexSite) */                                           \
  X(ArgCopy)    /* parameter a <- copy of variable operand b, copied back after the call */           \
  X(ArgCopyIdx) /* parameter a <- copy of element (p: IndexSite), copied back after the call */        \
  X(ArgDefault) /* parameter a <- its default */                                                      \
  X(ArgArray)   /* ParamArray parameter a <- Value operands of p (ListSite) */                        \
  X(CallEnd)    /* Value slot a (or none) <- the call's result */                                     \
  X(Host)       /* Value slot a (or none) <- host call (p: HostSite) */                               \
  X(HostR)      /* register a <- host call (p: HostSite), stored as into a local of kind c (Num) */   \
  X(HostBinR)   /* register a <- Double register b (HostSite::bin) host call (p), stored as HostR */ \
  X(HostRJ)     /* register a <- the raw whole number or Boolean of host call p; else Value slot c */ \
                /* <- the call's value and -> HostSite::elseAt */                                     \
  /* ---- statements and loops ---- */                                                                \
  X(ForInitL)   /* p: ForSite; no iteration -> a */                                                   \
  X(ForNextL)   /* p: ForSite; another iteration -> a */                                              \
  X(TreeFor)    /* the tree's ForInit/ForNext/ForEachInit/ForEachNext (p: the Instr) */               \
  X(SelectSet)  /* Value slot a <- Value operand b (the Select selector, the With object) */          \
  X(CaseTest)   /* no match -> a (p: the Instr) */                                                    \
  X(Clear)      /* Value slot a <- Empty (With ends) */                                               \
  X(TreeStmt)   /* the tree interpreter runs statement p */                                           \
  X(TreeEval)   /* Value slot a (or none) <- the tree interpreter's value of expression p */

enum class Bc : std::uint8_t {
#define ORV_VBA_BC_ENUM(name) name,
  ORV_VBA_BYTECODES(ORV_VBA_BC_ENUM)
#undef ORV_VBA_BC_ENUM
};

struct Ins {
  Bc op;
  std::uint8_t sub = 0;
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  std::int32_t tpc = 0;  // the tree instruction this one belongs to
  const void* p = nullptr;
};
// Host: a the result's slot (or kNoOp), b the object's operand, c the one argument's operand (or
// kNoOp), d the member cache; sub kHostSimple when the general path is that one argument at most
// and nothing to release, plus the call's flags shifted by kHostFlagsShift.
// BinToR: d the BinOp. ForNextL: b the counter, c the end, d the step register; sub kForStep1
// when the loop has no Step (the step is 1).
constexpr std::uint8_t kHostSimple = 1;
constexpr std::uint8_t kHostShaped = 2;  // bound to a member shape when compiled
constexpr std::uint8_t kHostRaw = 64;    // and every parameter is a register of its kind or a default
                                         // (HostR: or a variable or constant, raw when of the kind)
constexpr std::uint8_t kHostRegs = 128;  // HostR, HostBinR: every parameter a register of its kind or a
                                         // default (HostSite::rawInit); HostBinR: and the operation
                                         // applied raw (HostSite::rawBin)
constexpr int kHostFlagsShift = 2;
constexpr std::uint8_t kForStep1 = 1;

// Value operands (a built-in's arguments, a ParamArray's values).
struct ListSite {
  const Expr* e = nullptr;
  std::vector<std::int32_t> ops;
};

// An array element: the array variable and the index operands.
struct IndexSite {
  const Expr* e = nullptr;  // the Index expression
  std::int32_t array = 0;   // variable operand
  std::vector<std::int32_t> idx;
};

// A call of a user procedure.
struct CallSite {
  const Expr* e = nullptr;  // the CallProc expression
  const Proc* callee = nullptr;
  bool inClass = false;  // the callee is a procedure of a class module
  // From the callee: its number of locals (its temporaries with them, set once every procedure
  // is compiled), whether slot 0 is its result, and whether that result starts as its type's
  // default (not a Variant, not an array).
  int nLocals = 0;
  bool result = false, typedResult = false;
};

// A host call.
struct HostSite {
  const Expr* e = nullptr;  // the HostCall (name, cache slot, named argument names)
  unsigned flags = 0;
  bool borrowed = false;    // the object is a variable read after the arguments
  std::int32_t object = 0;  // the object's operand
  int nPos = 0, nNamed = 0;
  bool put = false;
  std::vector<std::int32_t> args;  // positional, the put value, named: as the general path lays them out
  // The compile-time binding: the member's shape and, per parameter, the argument that gives it
  // (an index into args, -1 for the default).
  const HostMemberShape* shape = nullptr;
  std::vector<int> argOfParam;
  std::vector<int> temps;  // the temporaries among the object and the arguments, released after the call
  // Per parameter of the shape, how its raw value is made: kDefault (the precomputed default),
  // kRegLong / kRegDouble (a register of the parameter's kind, copied), kConvert (converted from
  // the argument as the general path would).
  enum : std::uint8_t { kDefault, kRegLong, kRegDouble, kConvert };
  struct ParamSrc {
    std::uint8_t conv = kConvert;
    RawKind kind = RawKind::None;  // the parameter's
    std::int32_t from = 0;  // the register (kRegLong, kRegDouble) or the argument's operand (kConvert)
    RawValue def{};         // the default, when the parameter has one
  };
  std::vector<ParamSrc> params;
  int cache = 0;  // the member cache (also in the Host instruction's d)
  // HostBinR: the operation whose right operand the call is (its left a Double register).
  const Expr* bin = nullptr;
  // When every parameter is a register of its kind or a default (RawOnly without variables):
  // the raw parameters as the interpreter fills them without looking further, the defaults in
  // place (`rawInit`) and then each register copied over its parameter.
  RawValue rawInit[4]{};
  struct RegCopy {
    std::int32_t param, reg;
  };
  RegCopy regCopies[4]{};
  int nRegCopies = 0;
  // HostBinR: the operation (Add, Sub, Mul) applied to raw Doubles when the member gives a
  // Double and the register is a Double; kNoRawBin when the result goes the Value way.
  static constexpr std::uint8_t kNoRawBin = 0xFF;
  std::uint8_t rawBin = kNoRawBin;
  // HostR: the member gives the register's kind (a Long into a Long register, a Double into a
  // Double one), so its raw result is the register's value.
  bool rawResult = false;
  // HostRJ: where the general code of the condition begins (a bytecode index).
  int elseAt = 0;
  // Fills the member's raw parameters from the frame's registers (see rawInit).
  void FillRegs(RawValue* raw, const Reg* R) const {
    std::memcpy(raw, rawInit, sizeof rawInit);
    auto copy = [&](int k) { std::memcpy(&raw[regCopies[k].param], &R[regCopies[k].reg], sizeof(Reg)); };
    switch (nRegCopies) {
      case 4: copy(3); [[fallthrough]];
      case 3: copy(2); [[fallthrough]];
      case 2: copy(1); [[fallthrough]];
      case 1: copy(0); break;
      default: break;
    }
  }
};

// A For loop on a register counter.
struct ForSite {
  int counter = 0, end = 0, step = 0;  // registers
  std::int32_t start = 0, endOp = 0, stepOp = 0;  // operands of the bounds (kNoOp: Step 1)
};

struct BcProc {
  std::vector<Ins> code;
  std::vector<int> start;  // per tree instruction: where its run begins
  std::vector<Value> consts;
  // The first registers as a call enters: the raw constants (nConsts of them), then the register
  // locals, zero (one copy sets them all).
  std::vector<Reg> regInit;
  int nConsts = 0;
  int nRegLocals = 0;
  // The register locals that are ByVal parameters, set from their slots at entry.
  struct RegParam {
    int reg, slot;
    VType type;
  };
  std::vector<RegParam> regParams;
  int nRegs = 0;
  std::vector<int> temps;  // hidden Value slots of temporaries (cleared when a trapped error resumes)
  int firstTemp = 1 << 27;  // the first of them
  // ByVal parameters of the typed kinds, whose values the host may have passed of another type:
  // a call that brings one runs on the tree interpreter.
  std::vector<std::pair<int, VType>> checks;
  // The locals (after the parameters) whose slot needs more than Empty at entry, and how: a
  // Double or Long zero, the default of their type, an array, a Static's module slot.
  enum : std::uint8_t { kZeroDouble, kZeroLong, kDefault, kArray, kStatic };
  std::vector<std::pair<int, std::uint8_t>> initPlan;
  // Sites, owned here and pointed to by instructions.
  std::vector<std::unique_ptr<ListSite>> lists;
  std::vector<std::unique_ptr<IndexSite>> indexes;
  std::vector<std::unique_ptr<CallSite>> calls;
  std::vector<std::unique_ptr<HostSite>> hosts;
  std::vector<std::unique_ptr<ForSite>> fors;
};

// Converts a Value to the raw kind a typed member's parameter declares, as the host's general
// path converts the argument (whole numbers and Booleans as they are, reals rounded to even
// within range, a String only from a String); false when that path must convert it.
bool ToRaw(const Value& v, RawKind kind, RawValue& out);

// Compiles every procedure of the program to bytecode (Proc::bc), as `engine` asks. With the
// environment variable ORV_VBA_DUMP set, each procedure's listing goes to standard error.
void BuildBytecode(ProgramData& program, Engine engine);
// A procedure's bytecode as text, one instruction a line (operands: s slot, g module variable,
// f field, k constant, rl/rd/rb register).
std::string Disassemble(const Proc& p);

}  // namespace orv::vba::detail
