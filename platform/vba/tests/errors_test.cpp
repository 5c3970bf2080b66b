// Compile errors with their lines, and runtime errors that no handler traps.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

struct Case {
  const char* name;
  const char* source;
  const char* expected;
};

// ---- Compile errors ----

const Case kCompileErrors[] = {
    {"VariableNotDefined", "Option Explicit\nSub Main()\nDim a As Long\na = b + 1\nEnd Sub", "compile error 4: Variable not defined"},
    {"MissingEndSub", "Sub Main()\nDim a\n", "compile error 1: Expected: End Sub"},
    {"MissingEndFunction", "Function F()\nF = 1\nEnd Sub", "compile error 1: Expected: End Function"},
    {"BlockIfWithoutEndIf", "Sub Main()\nIf 1 Then\nDebug.Print 1\nEnd Sub", "compile error 2: Block If without End If"},
    {"EndIfWithoutIf", "Sub Main()\nEnd If\nEnd Sub", "compile error 2: End If without block If"},
    {"NextWithoutFor", "Sub Main()\nNext\nEnd Sub", "compile error 2: Next without For"},
    {"ForWithoutNext", "Sub Main()\nDim i\nFor i = 1 To 2\nEnd Sub", "compile error 3: For without Next"},
    {"WrongNextVariable", "Sub Main()\nDim i, j\nFor i = 1 To 2\nNext j\nEnd Sub", "compile error 4: Invalid Next control variable reference"},
    {"LoopWithoutDo", "Sub Main()\nLoop\nEnd Sub", "compile error 2: Loop without Do"},
    {"WendWithoutWhile", "Sub Main()\nWend\nEnd Sub", "compile error 2: Wend without While"},
    {"SelectWithoutEnd", "Sub Main()\nSelect Case 1\nCase 1\nEnd Sub", "compile error 2: Select Case without End Select"},
    {"LabelNotDefined", "Sub Main()\nGoTo nowhere\nEnd Sub", "compile error 2: Label not defined"},
    {"OnErrorLabelNotDefined", "Sub Main()\nOn Error GoTo nowhere\nEnd Sub", "compile error 2: Label not defined"},
    {"DuplicateDeclaration", "Sub Main()\nDim a As Long\nDim a As String\nEnd Sub", "compile error 3: Duplicate declaration in current scope"},
    {"DuplicateProcedure", "Sub A()\nEnd Sub\nSub A()\nEnd Sub", "compile error 3: Duplicate declaration in current scope"},
    {"WrongNumberOfArguments", "Sub Main()\nP 1, 2\nEnd Sub\nSub P(a)\nEnd Sub", "compile error 2: Wrong number of arguments or invalid property assignment"},
    {"ArgumentNotOptional", "Sub Main()\nP\nEnd Sub\nSub P(a)\nEnd Sub", "compile error 2: Argument not optional"},
    {"OmittedRequiredArgument", "Sub Main()\nP , 2\nEnd Sub\nSub P(a, b)\nEnd Sub", "compile error 2: Argument not optional"},
    {"NamedArgumentNotFound", "Sub Main()\nP z:=1\nEnd Sub\nSub P(Optional a)\nEnd Sub", "compile error 2: Named argument not found"},
    {"BuiltinArity", "Sub Main()\nDebug.Print Left(\"a\")\nEnd Sub", "compile error 2: Wrong number of arguments or invalid property assignment"},
    {"SubNotDefined", "Sub Main()\nNoSuchThing 1\nEnd Sub", "compile error 2: Sub or Function not defined"},
    {"FunctionNotDefined", "Sub Main()\nDebug.Print NoSuch(1)\nEnd Sub", "compile error 2: Sub or Function not defined"},
    {"ExitForOutsideLoop", "Sub Main()\nExit For\nEnd Sub", "compile error 2: Exit For not within For...Next"},
    {"ByRefTypeMismatch", "Sub Main()\nDim i As Integer\nP i\nEnd Sub\nSub P(l As Long)\nEnd Sub", "compile error 3: ByRef argument type mismatch"},
    {"AssignToConstant", "Sub Main()\nConst K = 1\nK = 2\nEnd Sub", "compile error 3: Assignment to constant not permitted"},
    {"ExpectedExpression", "Sub Main()\nDim x\nx = = 1\nEnd Sub", "compile error 3: Expected: expression"},
    {"ExpectedArray", "Sub Main()\nDim x As Long\nx(1) = 2\nEnd Sub", "compile error 3: Expected array"},
    {"UnterminatedString", "Sub Main()\nDebug.Print \"abc\nEnd Sub", "compile error 2: Expected: \""},
    {"StatementOutsideProcedure", "Debug.Print 1", "compile error 1: Invalid outside procedure"},
    {"ErrorLineAfterContinuation", "Sub Main()\nDim x\nx = 1 + _\n  2\nx = y(\nEnd Sub", "compile error 5: Expected: expression"},
    {"ReDimFixedArray", "Sub Main()\nDim a(3)\nReDim a(5)\nEnd Sub", "compile error 3: Array already dimensioned"},
    {"ConstantNeedsConstant", "Sub Main()\nDim v\nConst K = v\nEnd Sub", "compile error 3: Constant expression required"},
    // Excluded by design: user code reaches only what the host objects offer.
    {"Declare", "Declare Function GetTickCount Lib \"kernel32\" () As Long", "compile error 1: Declare is not available: user code can only reach what the host objects offer"},
    {"Shell", "Sub Main()\nShell \"ls\"\nEnd Sub", "compile error 2: Shell is not available: user code can only reach what the host objects offer"},
    {"CreateObject", "Sub Main()\nDim o As Object\nSet o = CreateObject(\"X.Y\")\nEnd Sub", "compile error 3: CreateObject and GetObject are not available: user code can only reach what the host objects offer"},
    {"GetObject", "Sub Main()\nDim o\nSet o = GetObject(, \"X.Y\")\nEnd Sub", "compile error 3: CreateObject and GetObject are not available: user code can only reach what the host objects offer"},
    {"FileOpen", "Sub Main()\nOpen \"f.txt\" For Input As #1\nEnd Sub", "compile error 2: File input and output is not available in user code"},
    {"FilePrint", "Sub Main()\nPrint #1, \"x\"\nEnd Sub", "compile error 2: File input and output is not available in user code"},
    {"DoEvents", "Sub Main()\nDoEvents\nEnd Sub", "compile error 2: DoEvents is not available in user code"},
    {"Forms", "Sub Main()\nLoad UserForm1\nEnd Sub", "compile error 2: Forms are not available in user code"},
};

class CompileErrors : public ::testing::TestWithParam<Case> {};

TEST_P(CompileErrors, ReportLineAndMessage) {
  EXPECT_EQ(vbatest::RunMain(GetParam().source), GetParam().expected) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Language, CompileErrors, ::testing::ValuesIn(kCompileErrors),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CompileErrors, UnknownTypeNameWhenTheHostListsItsTypes) {
  orv::vba::CompileContext ctx;
  ctx.typeNames = {"OscUserApp"};
  EXPECT_EQ(vbatest::RunMain("Public A As OscUserApp\nPublic B As Oscilador\nSub Main()\nEnd Sub", ctx),
            "compile error 2: User-defined type not defined");
  EXPECT_EQ(vbatest::RunMain("Public A As oscuserapp\nSub Main()\nEnd Sub", ctx), "");
}

TEST(CompileErrors, DeepNestingIsRefusedNotOverflowed) {
  std::string deep = "Sub Main()\nDebug.Print " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\nEnd Sub";
  EXPECT_EQ(vbatest::RunMain(deep), "compile error 2: Expression too complex");
  std::string minus = "Sub Main()\nDebug.Print " + std::string(5000, '-') + "1\nEnd Sub";
  EXPECT_EQ(vbatest::RunMain(minus), "compile error 2: Expression too complex");
  std::string blocks = "Sub Main()\n";
  for (int i = 0; i < 1000; ++i) blocks += "If 1 Then\n";
  EXPECT_EQ(vbatest::RunMain(blocks), "compile error 201: Too many nested blocks");
}

TEST(CompileErrors, NameTheModule) {
  auto r = orv::vba::Compile({{"Good", "Sub A()\nEnd Sub", false}, {"Bad", "Sub B()\nx = \nEnd Sub", false}});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->ToString(), "Bad(2): Expected: expression");
  r = orv::vba::Compile({{"First", "Option Explicit\nSub A()\ny = 1\nEnd Sub", false}, {"Second", "Sub B()\nEnd Sub", false}});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->ToString(), "First(3): Variable not defined");
}

// ---- Runtime errors that reach the host ----

const Case kRuntimeErrors[] = {
    {"IntegerOverflow", "Dim i As Integer\ni = 32767\ni = i + 1", "runtime error 6 at 4: Desbordamiento"},
    {"IntegerOverflowOnAssignment", "Dim i As Integer\ni = 40000", "runtime error 6 at 3: Desbordamiento"},
    {"LongOverflow", "Dim l As Long\nl = 2147483647\nl = l + 1", "runtime error 6 at 4: Desbordamiento"},
    {"TypedLongOverflowInsideAnExpression", "Dim l As Long, d As Double\nl = 65536\nd = l * l + 0.5", "runtime error 6 at 4: Desbordamiento"},
    {"TypedLongNegationOverflow", "Dim l As Long\nl = -2147483647 - 1\nl = -l", "runtime error 6 at 4: Desbordamiento"},
    {"TypedLongDivisionByZero", "Dim l As Long, m As Long\nl = 1\nDebug.Print l / m", "runtime error 11 at 4: División por cero"},
    {"TypedZeroByZero", "Dim d As Double, e As Double\nd = d / e", "runtime error 6 at 3: Desbordamiento"},
    {"TypedDoubleOverflow", "Dim d As Double\nd = 1E+308\nd = d * 10", "runtime error 6 at 4: Desbordamiento"},
    {"CIntOverflow", "Debug.Print CInt(32767.5)", "runtime error 6 at 2: Desbordamiento"},
    {"DivisionByZero", "Dim x As Double\nx = 1 / 0", "runtime error 11 at 3: División por cero"},
    {"IntegerDivisionByZero", "Debug.Print 1 \\ 0", "runtime error 11 at 2: División por cero"},
    {"SubscriptOutOfRange", "Dim a(1 To 3) As Long\na(0) = 1", "runtime error 9 at 3: Subíndice fuera del intervalo"},
    {"TypeMismatch", "Dim l As Long\nl = \"abc\"", "runtime error 13 at 3: No coinciden los tipos"},
    {"InvalidUseOfNull", "Dim l As Long\nl = Null", "runtime error 94 at 3: Uso no válido de Null"},
    {"ObjectNotSet", "Dim o As Object\no.Foo", "runtime error 91 at 3: Variable de objeto o bloque With no establecido"},
    {"ObjectRequired", "Dim v\nv = 5\nv.Foo", "runtime error 424 at 4: Se requiere un objeto"},
    {"ErrRaiseCustom", "Err.Raise vbObjectError + 1, \"MiModulo\", \"Fallo propio\"", "runtime error -2147221503 at 2: Fallo propio"},
    {"ErrRaiseStandardText", "Err.Raise 9", "runtime error 9 at 2: Subíndice fuera del intervalo"},
    {"ResumeWithoutError", "Resume Next", "runtime error 20 at 2: Resume sin error"},
    {"ErrorInsideHandlerPropagates", "On Error GoTo h\nErr.Raise 5\nExit Sub\nh:\nErr.Raise 11", "runtime error 11 at 6: División por cero"},
    {"InvalidProcedureCall", "Debug.Print Mid(\"abc\", 0)", "runtime error 5 at 2: Argumento o llamada a procedimiento no válida"},
    {"HugeArray", "Dim a() As Double\nReDim a(1 To 2000000000)", "runtime error 7 at 3: Memoria insuficiente"},
    {"HugeSpace", "Debug.Print Len(Space(2000000000))", "runtime error 14 at 2: Espacio de cadena insuficiente"},
    {"HugeString", "Debug.Print Len(String(600000000, \"ñ\"))", "runtime error 14 at 2: Espacio de cadena insuficiente"},
    {"StackOverflow", "Sub Main()\nR 1\nEnd Sub\nSub R(ByVal n As Long)\nR n + 1\nEnd Sub", "runtime error 28 at 5: Espacio de pila insuficiente"},
    {"OutputBeforeTheError", "Debug.Print \"before\"\nDebug.Print 1 / 0", "before\nruntime error 11 at 3: División por cero"},
};

std::string Wrap(const char* source) {
  std::string s = source;
  if (s.find("Sub ") == std::string::npos) return "Sub Main()\n" + s + "\nEnd Sub\n";
  return s;
}

class RuntimeErrors : public ::testing::TestWithParam<Case> {};

TEST_P(RuntimeErrors, ReachTheHostWithNumberLineAndText) {
  EXPECT_EQ(vbatest::RunMain(Wrap(GetParam().source)), GetParam().expected) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Language, RuntimeErrors, ::testing::ValuesIn(kRuntimeErrors),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RuntimeErrors, CarrySourceAndProcedure) {
  auto r = orv::vba::Compile({{"Calc", "Sub Main()\nHelper\nEnd Sub\nSub Helper()\nDim a(2)\na(3) = 1\nEnd Sub", false}});
  ASSERT_FALSE(r.error);
  vbatest::CaptureHost host;
  orv::vba::Runtime rt(r.program, host);
  auto out = rt.Call("Main");
  ASSERT_EQ(out.kind, orv::vba::Outcome::Error);
  EXPECT_EQ(out.error->number, 9);
  EXPECT_EQ(out.error->line, 6);
  EXPECT_EQ(out.error->procedure, "Helper");
  EXPECT_EQ(out.error->source, "Calc");
}

TEST(RuntimeErrors, ArrayElementPassedByRefLocksTheArray) {
  const char* src =
      "Dim a() As Long\n"
      "Sub Main()\nReDim a(2)\nOn Error Resume Next\nGrow a(1)\nDebug.Print Err.Number; UBound(a)\nEnd Sub\n"
      "Sub Grow(x As Long)\nReDim a(10)\nEnd Sub";
  EXPECT_EQ(vbatest::RunMain(src), " 10  2 ");
}

}  // namespace
