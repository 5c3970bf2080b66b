// The typed and the Variant paths agree: each program of the table runs on the bytecode with
// typed registers, on the same bytecode with every expression on the general Variant path, and on
// the syntax-tree interpreter; the three outputs (Debug.Print lines, then the runtime error with
// its number and line) must be the same, and the expected one when the table gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "vba/ast.h"
#include "vba/bytecode.h"

namespace {

using orv::vba::CompileContext;
using orv::vba::Engine;

// One row of the table, and one test. The members point at string literals, which live as long as
// the program, so copying a row copies only pointers and needs no ownership.
struct Program {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // A source that defines its own procedures must also contain Sub Main, because one with "Sub "
  // in it is used as it stands. A source with nothing but Functions would be wrapped, and a
  // procedure cannot stand inside another.
  const char* source;    // a whole module, or the body of Sub Main when it has no "Sub "
  // The printed lines, then the runtime error if there is one, joined by line breaks. A number is
  // written with a leading space or minus sign and a trailing space, while strings and Booleans
  // get neither: 4.5, "Double", True, True gives " 4.5 DoubleTrueTrue". An error begins a line of
  // its own even when the last Debug.Print ended with a semicolon, as ForCounterOverflows shows.
  const char* expected;  // null: only the three engines must agree
};

// Turns a row's source into a whole module. Wrapping puts one line before the body, so the error
// lines of such rows are one higher than a count within the body: the failing "a = a + 1" of
// LongOverflowRaises is the fourth line of its source and is expected at 5. Rows that bring their
// own Sub Main are counted as written.
std::string Module(const char* source) {
  std::string s = source;
  // The search includes the space after the word, so "Exit Sub" at the end of a line does not
  // count as a procedure. Any other "Sub " does, even inside a string or a comment, and would
  // leave a bare body without its Main.
  if (s.find("Sub ") == std::string::npos) return "Sub Main()\n" + s + "\nEnd Sub\n";
  return s;
}

// Runs a program that needs no class module. The engine is the one setting that differs between
// calls, so a difference in output can only come from the way the code is executed.
std::string RunOn(const std::string& source, Engine engine) {
  CompileContext ctx;
  ctx.engine = engine;
  return vbatest::RunMain(source, ctx);
}

// Error lines need care when a row is added. A counter that overflows while Next advances it is
// reported on the line of the For: ForWithoutStep expects 13, the line of its last loop, not 15,
// where Next stands. The end value is read once, on entry: in that row's second loop e becomes 10
// inside the body, yet k still stops after passing 3. It goes from -3 to -2, 0, 2 and 4 as the
// body prints it, and is 5 when the loop ends.
const Program kPrograms[] = {
    // ---- typed arithmetic and its errors ----
    {"LongArithmetic", "Dim a As Long, b As Long, c As Long\na = 7: b = -3\nc = a * b + a \\ 2 - (a - b) * 2\n"
                       "Debug.Print c; a Mod b; -a; Not a; a And 5; a Or 8; TypeName(a + b); TypeName(a / b)",
     "-38  1 -7 -8  5  15 LongDouble"},
    {"LongOverflowRaises", "Dim a As Long\na = 2147483647\nDebug.Print a\na = a + 1\nDebug.Print a",
     " 2147483647 \nruntime error 6 at 5: Desbordamiento"},
    {"LongMultiplyOverflowRaises", "Dim a As Long, b As Long\na = 65536: b = a * a", "runtime error 6 at 3: Desbordamiento"},
    {"LongNegationOverflowRaises", "Dim a As Long\na = -2147483647 - 1\nDebug.Print a\na = -a",
     "-2147483648 \nruntime error 6 at 5: Desbordamiento"},
    {"DoubleArithmetic", "Dim x As Double, y As Double\nx = 1.5: y = 0.25\nDebug.Print x + y; x - y; x * y; x / y; -x; Abs(-x); x ^ 2",
     " 1.75  1.25  0.375  6 -1.5  1.5  2.25 "},
    // A Double is written with at most 15 significant digits by Debug.Print, Str, CStr and "&":
    // a sum of tenths that falls short of 1 prints 1, and what the sum's error leaves is written
    // in those 15 digits, never in the 17 that would show the binary value whole.
    {"DoublesPrintFifteenSignificantDigits",
     "Dim x As Double, i As Long, z As Double\nFor i = 1 To 10\nx = x + 0.1\nNext\nz = -0#\n"
     "Debug.Print x; x - 1; z; 123456789012345.6; 1E+15 + 0.3; 2 / 3 * 1E+20\n"
     "Debug.Print CStr(1 / 3); Str(2 / 3); \"p\" & 1 / 7; CStr(x - 1)",
     " 1 -1.11022302462516E-16  0  123456789012346  1E+15  6.66666666666667E+19 \n"
     "0.333333333333333 0.666666666666667p0.142857142857143-1.11022302462516E-16"},
    {"DoubleDivisionByZero", "Dim x As Double, y As Double\nx = 1\nDebug.Print x / y", "runtime error 11 at 4: División por cero"},
    {"DoubleZeroOverZero", "Dim x As Double, y As Double\nDebug.Print x / y", "runtime error 6 at 3: Desbordamiento"},
    {"DoubleOverflow", "Dim x As Double\nx = 1E+300\nx = x * x", "runtime error 6 at 4: Desbordamiento"},
    {"MixedLongAndDouble", "Dim i As Long, d As Double\ni = 3: d = 0.5\nd = i * d + i\nDebug.Print d; TypeName(i * d); i < d; i = 3#",
     " 4.5 DoubleTrueTrue"},
    {"IntegerOperandsInLongOperations", "Dim n As Integer, l As Long\nn = 30000: l = 1: l = n + l + n\nDebug.Print l; TypeName(n + 1); TypeName(n + l)",
     " 60001 IntegerLong"},
    {"IntegerOverflowStaysGeneral", "Dim n As Integer\nn = 30000\nn = n + n", "runtime error 6 at 4: Desbordamiento"},
    {"BooleanLogic", "Dim a As Boolean, b As Boolean, i As Long\na = True\nb = a And Not a Or (3 > 2)\ni = 5\n"
                     "Debug.Print a; b; Not b; a = b; i > 4 And i < 6; CLng(a); a + 1",
     "TrueTrueFalseTrueTrue-1  0 "},
    {"BooleanStoreFromNumber", "Dim b As Boolean, l As Long\nl = 7\nb = l\nDebug.Print b\nb = 0\nDebug.Print b\nl = b\nDebug.Print l",
     "True\nFalse\n 0 "},
    {"WholeNumberIntoDouble", "Dim d As Double, l As Long\nl = 5\nd = l\nd = l * 2\nDebug.Print d; TypeName(d)", " 10 Double"},
    {"DoubleIntoLongRoundsToEven", "Dim l As Long, d As Double\nd = 2.5: l = d\nDebug.Print l\nd = 3.5: l = d\nDebug.Print l\nd = 1E+10: l = d",
     " 2 \n 4 \nruntime error 6 at 7: Desbordamiento"},
    {"TypedAndVariantMix", "Dim v, i As Long\nv = 2147483647\ni = 1\nv = v + i\nDebug.Print v; TypeName(v)\nv = \"3\"\nDebug.Print i + v; TypeName(i + v)",
     " 2147483648 Double\n 4 Double"},
    {"StringsAndNumbers", "Dim s As String, l As Long\ns = \"12\"\nl = s\nDebug.Print l + 1; s + 1; s & l; \"a\" < \"b\"",
     " 13  13 1212True"},
    {"TypeMismatchInStore", "Dim l As Long\nl = \"abc\"", "runtime error 13 at 3: No coinciden los tipos"},
    {"NullInTypedStore", "Dim d As Double\nd = Null", "runtime error 94 at 3: Uso no válido de Null"},
    {"ComparisonsOfDoubles", "Dim a As Double, b As Double\na = 0.1 + 0.2: b = 0.3\nDebug.Print a = b; a > b; a <> b; a >= b; a <= b; a < b",
     "FalseTrueTrueTrueFalseFalse"},

    // ---- loops ----
    {"ForOnRegisterCounter", "Dim i As Long, s As Long\nFor i = 1 To 10 Step 3\ns = s + i\nNext\nDebug.Print s; i",
     " 22  13 "},
    {"ForDownAndNoIteration", "Dim i As Long\nFor i = 5 To 1 Step -2\nDebug.Print i;\nNext\nFor i = 1 To 0\nDebug.Print \"no\"\nNext\nDebug.Print i",
     " 5  3  1  1 "},
    {"ForCounterChangedInTheBody", "Dim i As Long\nFor i = 1 To 10\ni = i * 2\nDebug.Print i;\nNext\nDebug.Print",
     " 2  6  14 "},
    {"ForWithDoubleBounds", "Dim i As Long\nFor i = 0.5 To 3.5\nDebug.Print i;\nNext\nDebug.Print", " 0  1  2  3  4 "},
    {"ForCounterOverflows", "Dim i As Long\nFor i = 2147483646 To 2147483647\nDebug.Print i;\nNext",
     " 2147483646  2147483647 \nruntime error 6 at 3: Desbordamiento"},
    {"ForOnDoubleCounter", "Dim d As Double\nFor d = 0 To 1 Step 0.25\nDebug.Print d;\nNext\nDebug.Print", " 0  0.25  0.5  0.75  1 "},
    {"ForOnVariantCounter", "Dim v\nFor v = 1 To 3\nDebug.Print TypeName(v); v;\nNext\nDebug.Print", "Integer 1 Integer 2 Integer 3 "},
    {"ExitForAndNested", "Dim i As Long, j As Long, n As Long\nFor i = 1 To 5\nFor j = 1 To 5\nIf j > i Then Exit For\nn = n + 1\nNext j\nIf i = 4 Then Exit For\nNext i\nDebug.Print n; i; j",
     " 10  4  5 "},
    {"DoWhileAndUntil", "Dim i As Long, x As Double\nDo While i < 5\ni = i + 1\nx = x + i / 2\nLoop\nDo\ni = i - 2\nLoop Until i < 0\nDebug.Print i; x",
     "-1  7.5 "},
    {"WhileWend", "Dim i As Long, b As Boolean\nWhile Not b\ni = i + 1\nb = i >= 3\nWend\nDebug.Print i", " 3 "},
    {"ForEachOverArray", "Dim v, s As Double\nFor Each v In Array(1, 2.5, 4)\ns = s + v\nNext\nDebug.Print s", " 7.5 "},
    {"ForEachTypedVariable", "Dim x As Long, s As Long\nFor Each x In Array(1, 2.6, \"3\")\ns = s + x\nNext\nDebug.Print s; x", " 7  3 "},

    // ---- procedures ----
    {"ByValAndByRefTyped",
     "Sub Bump(ByRef a As Long, ByVal b As Long)\na = a + 1\nb = b + 1\nEnd Sub\n"
     "Sub Main()\nDim x As Long, y As Long\nx = 1: y = 1\nBump x, y\nBump x, (y)\nDebug.Print x; y\nEnd Sub\n",
     " 3  1 "},
    {"ByRefParameterAliasingAnArrayElementOfAnotherType",
     "Function Twice(x As Long) As Double\nTwice = x * 2 + 0.5\nEnd Function\n"
     "Sub Main()\nDim a() As Long\na = Array(1.5, \"7\", 3)\nDebug.Print Twice(a(0)); Twice(a(1)); Twice(a(2))\nEnd Sub\n",
     nullptr},
    {"FunctionsAndRecursion",
     "Function Fact(ByVal n As Long) As Double\nIf n <= 1 Then\nFact = 1\nElse\nFact = n * Fact(n - 1)\nEnd If\nEnd Function\n"
     "Sub Main()\nDebug.Print Fact(10); Fact(20)\nEnd Sub\n",
     " 3628800  2.43290200817664E+18 "},
    {"OptionalAndParamArray",
     "Function Sum(ByVal first As Double, Optional ByVal k As Long = 2, Optional x) As Double\n"
     "Sum = first * k\nIf Not IsMissing(x) Then Sum = Sum + x\nEnd Function\n"
     "Function All(ByVal first As Long, ParamArray more()) As Double\nDim v\nAll = first\nFor Each v In more\nAll = All + v\nNext\nEnd Function\n"
     "Sub Main()\nDebug.Print Sum(1); Sum(1, 3); Sum(1, , 5); Sum(k:=10, first:=0.5); All(1); All(1, 2, 3.5)\nEnd Sub\n",
     " 2  3  7  5  1  6.5 "},
    {"ArgumentsConvertBeforeLaterArgumentsRun",
     "Dim Count As Long\nFunction Side() As Long\nCount = Count + 1\nSide = Count\nEnd Function\n"
     "Sub Take(ByVal a As Long, ByVal b As Long)\nEnd Sub\n"
     "Sub Main()\nOn Error Resume Next\nTake \"x\", Side()\nDebug.Print Err.Number; Count\nEnd Sub\n",
     " 13  0 "},
    {"OperandReadBeforeALaterCallChangesIt",
     "Dim g As Double\nFunction Change() As Double\ng = 100\nChange = 1\nEnd Function\n"
     "Sub Main()\nDim v\ng = 1\nDebug.Print g + Change(); g\ng = 1\nv = g\nDebug.Print v + Change() + g\nEnd Sub\n",
     " 2  100 \n 102 "},
    {"StaticLocalsAndModuleVariables",
     "Private total As Double\nFunction Counter() As Long\nStatic n As Long\nn = n + 1\nCounter = n\nEnd Function\n"
     "Sub Main()\nDim i As Long\nFor i = 1 To 4\ntotal = total + Counter() / 2\nNext\nDebug.Print total; Counter()\nEnd Sub\n",
     " 5  5 "},
    {"ByRefCopyOfVariantParameter",
     "Sub Half(v)\nv = v / 2\nEnd Sub\nSub Main()\nDim l As Long, d As Double\nl = 5: d = 5\nHalf l\nHalf d\nDebug.Print l; d\nEnd Sub\n",
     " 2  2.5 "},

    // ---- errors and handlers ----
    {"ResumeNextInsideTypedCode", "Dim a As Long, b As Long, c As Double\nOn Error Resume Next\nb = 0\na = 10 \\ b\nc = 1 / b\nDebug.Print a; c; Err.Number",
     " 0  0  11 "},
    {"ResumeNextEntersTheIfBody", "Dim b As Long\nOn Error Resume Next\nIf 1 / b > 0 Then\nDebug.Print \"in\"\nEnd If\nDebug.Print \"out\"",
     "in\nout"},
    {"HandlerAndResume",
     "Sub Main()\nDim d As Double, n As Long\nOn Error GoTo Fix\nd = 10 / n\nDebug.Print d\nExit Sub\nFix:\nn = 4\nResume\nEnd Sub\n",
     " 2.5 "},
    {"HandlerResumeNextAndErrProperties",
     "Sub Main()\nDim x As Long\nOn Error GoTo H\nx = 1\nx = x / 0\nDebug.Print \"after\"; x\nExit Sub\nH:\nDebug.Print Err.Number; Err.Description\nResume Next\nEnd Sub\n",
     " 11 División por cero\nafter 1 "},
    {"ErrorInCalleeReachesCallerLine",
     "Function F(ByVal a As Long) As Long\nF = a * 100000\nEnd Function\nSub Main()\nDim r As Long\nr = F(100)\nDebug.Print r\nr = F(100000)\nEnd Sub\n",
     " 10000000 \nruntime error 6 at 2: Desbordamiento"},
    {"ErrRaiseAndClear", "On Error Resume Next\nErr.Raise 1000, \"me\", \"mine\"\nDebug.Print Err.Number; Err.Source; Err.Description\nErr.Clear\nDebug.Print Err.Number",
     " 1000 memine\n 0 "},

    // ---- arrays, Select, With, strings ----
    {"TypedArrays",
     "Dim a(1 To 5) As Double, i As Long, s As Double\nFor i = 1 To 5\na(i) = i * 1.5\nNext\nFor i = 5 To 1 Step -1\ns = s + a(i)\nNext\nDebug.Print s; a(2); UBound(a)",
     " 22.5  3  5 "},
    {"ArrayBoundsAndReDimPreserve",
     "Dim m() As Long, i As Long\nReDim m(0 To 2)\nFor i = 0 To 2: m(i) = i * i: Next\nReDim Preserve m(0 To 4)\nm(4) = 16\nDebug.Print m(2); m(3); m(4)\nDebug.Print m(5)",
     " 4  0  16 \nruntime error 9 at 8: Subíndice fuera del intervalo"},
    {"TwoDimensions", "Dim g(2, 3) As Long, i As Long, j As Long\nFor i = 0 To 2\nFor j = 0 To 3\ng(i, j) = i * 10 + j\nNext\nNext\nDebug.Print g(2, 3); g(1, 2)",
     " 23  12 "},
    {"SelectCaseOnTypedValues",
     "Dim i As Long, d As Double\nFor i = 1 To 6\nd = i / 2\nSelect Case d\nCase Is < 1: Debug.Print \"a\";\nCase 1 To 2: Debug.Print \"b\";\nCase 2.5, 3: Debug.Print \"c\";\nEnd Select\nNext\nDebug.Print",
     "abbbcc"},
    {"StringsInLoops", "Dim s As String, i As Long\nFor i = 1 To 5\ns = s & Chr(64 + i)\nNext\nDebug.Print s; Len(s); Mid(s, 2, 3); UCase(LCase(s)) = s",
     "ABCDE 5 BCDTrue"},
    // Mid gives the variable its text back as a String, whatever the variable's type.
    {"MidStatementOnANumber", "Dim l As Long, d As Double\nl = 123\nMid(l, 1, 1) = \"9\"\nd = l + 1\nDebug.Print l; TypeName(l); d",
     "923String 924 "},
    {"MidStatementOnAModuleNumber",
     "Dim g As Long\nSub Change()\nMid(g, 2) = \"5\"\nEnd Sub\nSub Main()\nDim n As Long\ng = 100\nChange\nn = g * 2\nDebug.Print n; TypeName(g)\nEnd Sub\n",
     " 300 String"},
    {"IIfAndChoose", "Dim i As Long\nFor i = 1 To 3\nDebug.Print IIf(i Mod 2 = 0, \"even\", \"odd\"); Choose(i, \"x\", \"y\", \"z\")\nNext",
     "oddx\neveny\noddz"},

    // ---- loops without Step, one-operation stores, typed parameters, typed array elements ----
    // A loop without Step counts up by one: no pass when the end is below the start, the
    // counter changed by the body, the end read once, the last Long overflowing at Next.
    {"ForWithoutStep",
     "Dim k As Long, n As Long, e As Long\nFor k = 1 To 0\nn = n + 1\nNext\nDebug.Print k; n\n"
     "e = 3\nFor k = -3 To e\ne = 10: k = k + 1\nDebug.Print k;\nNext\nDebug.Print k\n"
     "For k = 2147483645 To 2147483647\nn = n + 1\nNext\nDebug.Print n",
     " 1  0 \n-2  0  2  4  5 \nruntime error 6 at 13: Desbordamiento"},
    {"ForWithoutStepOverflowTrapped",
     "Dim k As Long, n As Long\nOn Error Resume Next\nFor k = 2147483646 To 2147483647\nn = n + 1\nNext\n"
     "Debug.Print Err.Number; n; k",
     " 6  2  2147483647 "},
    // One operation stored into a register local: the value when it is good, the local as it
    // was when the operation fails.
    {"OneOperationIntoALocal",
     "Dim i As Long, d As Double, b As Boolean\ni = 5: i = i + 1: i = i * i: i = -i\nd = i: d = d / 8: b = i < 0\n"
     "Debug.Print i; d; b\nOn Error Resume Next\ni = 2147483647: i = i + 1\nDebug.Print Err.Number; i\nErr.Clear\n"
     "d = d / 0\nDebug.Print Err.Number; d\nErr.Clear\ni = -2147483647 - 1: i = -i\nDebug.Print Err.Number; i",
     "-36 -4.5 True\n 6  2147483647 \n 11 -4.5 \n 6 -2147483648 "},
    // Typed ByVal parameters enter their registers, and the other typed locals start at zero on
    // every call.
    {"TypedParametersAndLocalsOnEntry",
     "Function F(ByVal a As Long, ByVal x As Double, ByVal b As Boolean) As Double\n"
     "Dim t As Long, u As Double, c As Boolean\nIf t <> 0 Or u <> 0 Or c Then F = 999: Exit Function\n"
     "t = a + 1: u = x * 2: c = Not b\nF = t + u\nIf c Then F = -F\nEnd Function\n"
     "Sub Main()\nDebug.Print F(1, 1.5, True); F(2, 0.25, False)\nEnd Sub\n",
     " 5 -3.5 "},
    // Stores into typed array elements: a value of the element's type as it is, others converted
    // as an assignment converts them.
    {"TypedArrayElements",
     "Dim a(3) As Double, l(2) As Long, v(1) As Variant, d As Double, i As Long\n"
     "d = 1.5: i = 7\na(0) = d: a(1) = i: a(2) = True: a(3) = a(0) + a(1)\nl(0) = d: l(1) = 2.5: l(2) = i\nv(0) = d: v(1) = i\n"
     "Debug.Print a(0); a(1); a(2); a(3); l(0); l(1); l(2); TypeName(v(0)); TypeName(v(1))\nl(2) = 3000000000#",
     " 1.5  7 -1  8.5  2  2  7 DoubleLong\nruntime error 6 at 8: Desbordamiento"},

    // ---- calls between procedures ----
    // A procedure with bytecode called from bytecode runs in its caller's loop: each of these
    // goes in and out of such calls the ways a call can end.
    {"RecursionAndMutualRecursion",
     "Function Fact(ByVal n As Long) As Double\nIf n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\nEnd Function\n"
     "Function IsEven(ByVal n As Long) As Boolean\nIf n = 0 Then IsEven = True Else IsEven = IsOdd(n - 1)\nEnd Function\n"
     "Function IsOdd(ByVal n As Long) As Boolean\nIf n = 0 Then IsOdd = False Else IsOdd = IsEven(n - 1)\nEnd Function\n"
     "Function Fib(ByVal n As Long) As Long\nIf n < 2 Then Fib = n: Exit Function\nFib = Fib(n - 1) + Fib(n - 2)\nEnd Function\n"
     "Sub Main()\nDebug.Print Fact(10); IsEven(7); IsOdd(7); Fib(15)\nEnd Sub\n",
     " 3628800 FalseTrue 610 "},
    {"ByRefThroughCalls",
     "Sub Bump(ByRef x As Long, ByVal by As Long)\nx = x + by\nEnd Sub\n"
     "Sub Twice(ByRef y As Long)\nBump y, 1\nBump y, 10\nEnd Sub\n"
     "Sub Swap(a, b)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Main()\nDim n As Long, arr(2) As Long, v As Variant, w As Variant\nn = 1\nTwice n\narr(1) = 5\nTwice arr(1)\n"
     "v = \"x\": w = 2.5\nSwap v, w\nDebug.Print n; arr(0); arr(1); v; w\nEnd Sub\n",
     " 12  0  16  2.5 x"},
    {"ErrorInACalleeHandledByTheCaller",
     "Function Divide(ByVal a As Double, ByVal b As Double) As Double\nDivide = a / b\nDebug.Print \"not here\"\nEnd Function\n"
     "Function Middle(ByVal b As Double) As Double\nMiddle = Divide(1, b) + 1\nDebug.Print \"nor here\"\nEnd Function\n"
     "Sub Main()\nDim r As Double\nOn Error GoTo Failed\nr = Middle(4)\nDebug.Print r\nr = Middle(0)\nDebug.Print \"skipped\"\nExit Sub\n"
     "Failed:\nDebug.Print Err.Number; Err.Description; r\nResume Next\nEnd Sub\n",
     "not here\nnor here\n 1.25 \n 11 División por cero 1.25 \nskipped"},
    {"ErrorResumeNextAcrossCalls",
     "Function Bad(ByVal n As Long) As Long\nBad = n\nErr.Raise 1000 + n, \"Mine\", \"raised \" & n\nBad = -1\nEnd Function\n"
     "Sub Main()\nDim i As Long, t As Long\nOn Error Resume Next\nFor i = 1 To 3\nt = t + Bad(i)\nDebug.Print Err.Number; Err.Source; \" \"; Err.Description; t\nErr.Clear\nNext\nEnd Sub\n",
     " 1001 Mine raised 1 0 \n 1002 Mine raised 2 0 \n 1003 Mine raised 3 0 "},
    {"HandlerInTheCalleeClearsTheError",
     "Function Safe(ByVal b As Long) As Long\nOn Error GoTo Fix\nSafe = 100 \\ b\nExit Function\nFix:\nSafe = -1\nEnd Function\n"
     "Sub Main()\nDebug.Print Safe(7); Safe(0); Err.Number\nEnd Sub\n",
     " 14 -1  0 "},
    {"UncaughtErrorInANestedCallee",
     "Sub Inner(ByVal n As Long)\nDim a(3) As Long\na(n) = 1\nEnd Sub\nSub Outer(ByVal n As Long)\nInner n + 1\nDebug.Print \"no\"\nEnd Sub\n"
     "Sub Main()\nOuter 1\nDebug.Print \"ok\"\nOuter 3\nDebug.Print \"no\"\nEnd Sub\n",
     "no\nok\nruntime error 9 at 3: Subíndice fuera del intervalo"},
    {"DefaultResultsAndExit",
     "Function L(ByVal b As Boolean) As Long\nIf b Then Exit Function\nL = 5\nEnd Function\n"
     "Function S() As String\nEnd Function\nFunction D() As Double\nEnd Function\nFunction V()\nEnd Function\n"
     "Function B() As Boolean\nEnd Function\nFunction O() As Object\nEnd Function\n"
     "Sub Early(ByRef n As Long)\nn = 1\nIf n = 1 Then Exit Sub\nn = 2\nEnd Sub\n"
     "Sub Main()\nDim n As Long\nEarly n\nDebug.Print L(True); L(False); \"[\" & S() & \"]\"; D(); IsEmpty(V()); B(); O() Is Nothing; n\nEnd Sub\n",
     " 0  5 [] 0 TrueFalseTrue 1 "},
    {"OptionalArguments",
     "Function Opt(ByVal a As Long, Optional ByVal b As Long = 10, Optional c) As String\n"
     "Opt = a + b & \" \" & IsMissing(c)\nEnd Function\n"
     "Sub Main()\nDebug.Print Opt(1); \"|\"; Opt(1, 2); \"|\"; Opt(1, , 3); \"|\"; Opt(1, c:=4, b:=5)\nEnd Sub\n",
     "11 True|3 True|11 False|6 False"},
    {"StackOverflowTrappedAndCallsGoOn",
     "Function Deep(ByVal n As Long) As Long\nDeep = Deep(n + 1)\nEnd Function\n"
     "Function Sum(ByVal n As Long) As Long\nIf n = 0 Then Exit Function\nSum = n + Sum(n - 1)\nEnd Function\n"
     "Sub Main()\nOn Error Resume Next\nDebug.Print Deep(1)\nDebug.Print Err.Number; Err.Description\nErr.Clear\n"
     "Debug.Print Sum(100)\nDebug.Print Deep(1)\nDebug.Print Err.Number\nEnd Sub\n",
     " 28 Espacio de pila insuficiente\n 5050 \n 28 "},
    {"ErrorDeepInRecursionUnwindsEveryFrame",
     "Function Down(ByVal n As Long) As Long\nIf n = 0 Then Down = 1 \\ n\nDown = Down(n - 1) + 1\nEnd Function\n"
     "Sub Main()\nDim i As Long\nOn Error GoTo H\nDebug.Print Down(5)\nExit Sub\nH:\nDebug.Print Err.Number;\n"
     "For i = 1 To 3\nDebug.Print Down2(i);\nNext\nDebug.Print\nEnd Sub\n"
     "Function Down2(ByVal n As Long) As Long\nIf n = 0 Then Exit Function\nDown2 = Down2(n - 1) + n\nEnd Function\n",
     " 11  1  3  6 "},
    {"LockedArrayElementReleasedAfterAnError",
     "Sub Takes(ByRef x As Long)\nx = 1\nErr.Raise 5\nEnd Sub\n"
     "Sub Main()\nDim a() As Long\nReDim a(2)\nOn Error Resume Next\nTakes a(1)\nDebug.Print Err.Number; a(1)\nErr.Clear\nReDim a(4)\nDebug.Print Err.Number; UBound(a)\nEnd Sub\n",
     " 5  1 \n 0  4 "},
    // End in a callee stops the whole run from inside the calls, the frames' objects let go of
    // on the way out as the syntax-tree interpreter lets go of them.
    {"EndInACallee",
     "Sub Inner(ByVal n As Long)\nDim t As Tracked\nSet t = New Tracked: t.Name = CStr(n)\nIf n = 3 Then End\nInner n + 1\n"
     "Debug.Print \"back\"; n\nEnd Sub\n"
     "Sub Main()\nInner 1\nDebug.Print \"not here\"\nEnd Sub\n",
     nullptr},
    // A ByRef copy that cannot go back raises in the caller, at its call, after the callee has
    // returned (its own handler long gone).
    {"CopyBackFailingInTheCaller",
     "Sub SetTo(v, ByVal x)\nOn Error Resume Next\nv = x\nEnd Sub\n"
     "Sub Main()\nDim l As Long, a(1) As Long\nOn Error Resume Next\nl = 1\nSetTo l, \"x\"\nDebug.Print Err.Number; l\nErr.Clear\n"
     "SetTo a(1), \"y\"\nDebug.Print Err.Number; a(1)\nOn Error GoTo H\nSetTo l, 2.5\nSetTo l, \"z\"\nDebug.Print \"not here\"\nExit Sub\n"
     "H:\nDebug.Print \"handled\"; Err.Number; l\nEnd Sub\n",
     " 13  1 \n 13  0 \nhandled 13  2 "},
    {"CopyBackFailingUncaught",
     "Sub SetTo(v, ByVal x)\nv = x\nEnd Sub\nSub Main()\nDim l As Long\nl = 1\nl = 2\nSetTo l, \"x\"\nEnd Sub\n",
     "runtime error 13 at 8: No coinciden los tipos"},
    // While an element is passed ByRef (by reference or copied in and out) the callee cannot
    // resize, erase or replace its array (10), nor the Variant that holds it; the lock ends with
    // the call, however it ends.
    {"ArrayLockedWhileItsElementIsPassed",
     "Dim g() As Long\nDim gv\n"
     "Sub Grow(v)\nReDim g(5)\nv = 1\nEnd Sub\nSub Replace(v)\ng = Array(7)\nv = 1\nEnd Sub\n"
     "Sub Gone(v As Long)\nErase g\nv = 1\nEnd Sub\nSub Clear(v)\ngv = 0\nv = 1\nEnd Sub\n"
     "Sub SetNothing(v)\nSet gv = Nothing\nv = 1\nEnd Sub\nSub Both(a, b)\na = 0\nb = 1\nEnd Sub\n"
     "Sub Swap(a, b)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Main()\nDim lv\nOn Error Resume Next\nReDim g(2): g(0) = 4\n"
     "Grow g(0)\nDebug.Print Err.Number; UBound(g); g(0)\nErr.Clear\n"
     "Replace g(0)\nDebug.Print Err.Number; UBound(g); g(0)\nErr.Clear\n"
     "Gone g(0)\nDebug.Print Err.Number; UBound(g); g(0)\nErr.Clear\n"
     "gv = Array(1, 2)\nClear gv(1)\nDebug.Print Err.Number; UBound(gv); gv(1)\nErr.Clear\n"
     "SetNothing gv(1)\nDebug.Print Err.Number; UBound(gv); gv(1)\nErr.Clear\n"
     "lv = Array(1, 2)\nBoth lv, lv(1)\nDebug.Print Err.Number; UBound(lv); lv(1)\nErr.Clear\n"
     "Swap g(0), g(9)\nDebug.Print Err.Number\nErr.Clear\n"
     "ReDim g(3): gv = 0: lv = Empty\nDebug.Print Err.Number; UBound(g); gv; IsEmpty(lv)\nEnd Sub\n",
     " 10  2  4 \n 10  2  4 \n 10  2  4 \n 10  1  2 \n 10  1  2 \n 10  1  2 \n 9 \n 0  3  0 True"},
    {"ClassMethodsCallingEachOther",
     "Sub Main()\nDim c As Class1, i As Long\nSet c = New Class1\nFor i = 1 To 4\nc.Add i\nNext\nDebug.Print c.Item(1).Item(2).Total; c.Count\nEnd Sub\n",
     " 10  4 "},

    // ---- classes ----
    // An object goes into the variable of For Each as it is, whatever the variable's type.
    {"ForEachObjectsIntoATypedVariable",
     "Sub Main()\nDim c As Class1, x As Long\nSet c = New Class1\nc.Add 1: c.Add 2\nFor Each x In c\nDebug.Print TypeName(x);\nNext\n"
     "Debug.Print\nx = x + 1\nEnd Sub\n",
     "Class1Class1\nruntime error 438 at 9: El objeto no admite esta propiedad o método"},
    {"ClassFieldsAndMethods",
     "Sub Main()\nDim c As Class1, i As Long\nSet c = New Class1\nFor i = 1 To 3\nc.Add i * 0.5\nNext\nDebug.Print c.Total; c.Count; TypeName(c)\n"
     "Dim t As Double, n As Long, b As Boolean\nt = c.Total: n = c.Total: b = c.Count\nDebug.Print t; n; b\nEnd Sub\n",
     " 3  3 Class1\n 3  3 True"},
    // An instruction lets go of what it held when it ends: the last reference to an object
    // ends it (its Class_Terminate prints) at the very point the program drops it.
    {"BuiltinArgumentReleased",
     "Sub Main()\nDim t As Tracked, s As String\nSet t = New Tracked: t.Name = \"a\"\ns = TypeName(t)\n"
     "Set t = Nothing\nDebug.Print s\nEnd Sub\n",
     "bye a\nTracked"},
    {"DiscardedResultReleased",
     "Function Make(ByVal n As String) As Tracked\nSet Make = New Tracked: Make.Name = n\nEnd Function\n"
     "Sub Main()\nMake \"b\"\nDebug.Print \"after\"\nCall Make(\"c\")\nDebug.Print \"end\"\nEnd Sub\n",
     "bye b\nafter\nbye c\nend"},
    {"ParamArrayReleased",
     "Sub Takes(ParamArray xs())\nDebug.Print UBound(xs) + 1; TypeName(xs(0))\nEnd Sub\n"
     "Sub Main()\nDim t As Tracked\nSet t = New Tracked: t.Name = \"d\"\nTakes t, 2\nSet t = Nothing\nDebug.Print \"after\"\nEnd Sub\n",
     " 2 Tracked\nbye d\nafter"},
    {"ArrayArgumentReleased",
     "Function Fill(x() As Tracked) As Long\nDim i As Long\nFor i = LBound(x) To UBound(x)\nSet x(i) = New Tracked: x(i).Name = CStr(i)\nNext\n"
     "Fill = UBound(x)\nEnd Function\n"
     "Sub Use()\nDim a(1 To 2) As Tracked, n As Long\nn = Fill(a)\nDebug.Print n\nEnd Sub\n"
     "Sub Main()\nUse\nDebug.Print \"after\"\nEnd Sub\n",
     " 2 \nbye 1\nbye 2\nafter"},

    // ---- array elements passed by reference ----
    // An element passed to a ByRef parameter (the default) is written by the callee's
    // assignments: into a Variant parameter (copied in and out, going back as an assignment to
    // the element converts), into a parameter of the element's own type (by reference).
    {"TypedElementsIntoVariantParameters",
     "Sub Swap(a, b)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Main()\nDim l(1) As Long, d(1) As Double, s(1) As String, b(1) As Boolean\n"
     "l(0) = 1: l(1) = 2: d(0) = 1.5: d(1) = 2.5: s(0) = \"a\": s(1) = \"b\": b(0) = True\n"
     "Swap l(0), l(1): Swap d(0), d(1): Swap s(0), s(1): Swap b(0), b(1)\n"
     "Debug.Print l(0); l(1); d(0); d(1); s(0); s(1); b(0); b(1); TypeName(l(0)); TypeName(d(1))\nEnd Sub\n",
     " 2  1  2.5  1.5 baFalseTrueLongDouble"},
    {"ElementsIntoParametersOfTheirOwnType",
     "Sub SwapL(a As Long, b As Long)\nDim t As Long\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub SwapS(a As String, b As String)\nDim t As String\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Half(x As Double)\nx = x / 2\nEnd Sub\nSub Flip(x As Boolean)\nx = Not x\nEnd Sub\n"
     "Sub SwapV(a As Variant, b As Variant)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Main()\nDim l(1) As Long, d(1) As Double, s(1) As String, b(1) As Boolean, v(1)\n"
     "l(0) = 1: l(1) = 2: d(1) = 5: s(0) = \"a\": s(1) = \"b\": v(0) = \"x\": v(1) = 2.5\n"
     "SwapL l(0), l(1): Half d(1): SwapS s(0), s(1): Flip b(1): SwapV v(0), v(1)\n"
     "Debug.Print l(0); l(1); d(1); s(0); s(1); b(1); v(0); v(1)\nEnd Sub\n",
     " 2  1  2.5 baTrue 2.5 x"},
    {"ElementsOfVariantsHoldingArrays",
     "Sub Swap(a, b)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Main()\nDim v, w()\nv = Array(1, \"two\")\nReDim w(1 To 2): w(1) = True: w(2) = 3.5\n"
     "Swap v(0), v(1): Swap w(1), w(2)\nDebug.Print v(0); v(1); w(1); w(2)\nEnd Sub\n",
     "two 1  3.5 True"},
    {"ElementsOfDynamicMultiDimensionalAndModuleArrays",
     "Dim g(1) As Long\nPublic h(1) As String\n"
     "Sub Swap(a, b)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Main()\nDim r() As Long, m(1, 2) As Double\nReDim r(1 To 2): r(1) = 1: r(2) = 2\n"
     "m(0, 2) = 0.5: m(1, 0) = 7\ng(0) = 3: g(1) = 4: h(0) = \"p\": h(1) = \"q\"\n"
     "Swap r(1), r(2): Swap m(0, 2), m(1, 0): Swap g(0), g(1): Swap h(0), h(1)\n"
     "Debug.Print r(1); r(2); m(0, 2); m(1, 0); g(0); g(1); h(0); h(1)\nEnd Sub\n",
     " 2  1  7  0.5  4  3 qp"},
    {"ElementsOfAClassArray",
     "Sub Swap(a, b)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Main()\nDim p As ElementPair\nSet p = New ElementPair\np.Fill 1, 2\nDebug.Print p.Swapped(); p.Swapped()\nEnd Sub\n",
     "2 1 1 2 "},
    {"ElementComesBackAsAnAssignmentToItConverts",
     "Sub Half(v)\nv = v / 2\nEnd Sub\nSub SetTo(v, ByVal x)\nv = x\nEnd Sub\n"
     "Sub Main()\nDim l(2) As Long, d(0) As Double, b(0) As Boolean, s(0) As String\n"
     "l(0) = 5: l(1) = 7: d(0) = 5\nHalf l(0): Half l(1): Half d(0)\nSetTo b(0), 5: SetTo s(0), 12: SetTo l(2), \"34\"\n"
     "Debug.Print l(0); l(1); d(0); b(0); s(0); TypeName(s(0)); l(2)\nSetTo l(2), \"x\"\nEnd Sub\n",
     " 2  4  2.5 True12String 34 \nruntime error 13 at 13: No coinciden los tipos"},
    // The element is the one its indices give when the call begins, whatever the callee does to
    // them; what the callee wrote is there for the rest of the caller's expression.
    {"ElementChosenWhenTheCallBegins",
     "Dim i As Long\nFunction Bump(v) As Long\ni = 2\nv = v + 10\nBump = v\nEnd Function\n"
     "Sub Main()\nDim x(2) As Long, n As Long\nn = Bump(x(i)) + x(0)\nDebug.Print x(0); x(1); x(2); i; n\n"
     "i = 1\nn = x(1) + Bump(x(i)) * 100 + x(1)\nDebug.Print x(1); n\nEnd Sub\n",
     " 10  0  0  2  20 \n 10  1010 "},
    {"ElementPassedOnToFurtherCalls",
     "Sub Inner(w)\nw = w * 3\nEnd Sub\nSub ViaVariant(v)\nInner v\nv = v + 1\nEnd Sub\n"
     "Sub ViaLong(a As Long)\nInner a\nEnd Sub\n"
     "Sub Main()\nDim x(1) As Long\nx(0) = 2: x(1) = 5\nViaVariant x(0): ViaLong x(1)\nDebug.Print x(0); x(1)\nEnd Sub\n",
     " 7  15 "},
    // Parentheses and ByVal pass a copy: the callee's writes stay its own.
    {"ParenthesesAndByValPassElementsByValue",
     "Sub Swap(a, b)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub SwapV(ByVal a, ByVal b)\nDim t\nt = a: a = b: b = t\nEnd Sub\n"
     "Sub Main()\nDim x(1) As Long, v(1)\nx(0) = 1: x(1) = 2: v(0) = \"a\": v(1) = \"b\"\n"
     "Swap (x(0)), x(1)\nDebug.Print x(0); x(1)\nSwapV v(0), v(1)\nCall Swap((v(0)), (v(1)))\nDebug.Print v(0); v(1)\nEnd Sub\n",
     " 1  1 \nab"},
    // As for a variable: an element into a ByRef parameter of another type is refused.
    {"TypedElementIntoAParameterOfAnotherType",
     "Sub Bump(a As Double)\na = a + 1\nEnd Sub\nSub Main()\nDim x(1) As Long\nBump x(0)\nEnd Sub\n",
     "compile error 6: No coincide el tipo de argumento ByRef"},
    {"VariantElementIntoATypedParameter",
     "Sub Bump(a As Long)\na = a + 1\nEnd Sub\nSub Main()\nDim x(1)\nx(0) = 1\nBump x(0)\nEnd Sub\n",
     "compile error 7: No coincide el tipo de argumento ByRef"},
};

// Item returns Me whatever index it is given, so a chain of Item calls stays on one object: after
// adding 1 to 4, c.Item(1).Item(2).Total is 10 and c.Count is 4. mTotal is private and is read
// through Total, while Count is a plain public field, so the rows cover both kinds of member
// access. Add takes a Double, so each argument is converted on the way in, and the Total of 0.5, 1
// and 1.5 is 3.
const char* kClass1 =
    "Private mTotal As Double\nPublic Count As Long\n"
    "Public Sub Add(ByVal x As Double)\nmTotal = mTotal + x\nCount = Count + 1\nEnd Sub\n"
    "Public Property Get Total() As Double\nTotal = mTotal\nEnd Property\n"
    "Public Function Item(ByVal i As Long) As Class1\nSet Item = Me\nEnd Function\n";

// Says when an instance ends.
const char* kTracked = "Public Name As String\nPrivate Sub Class_Terminate()\nDebug.Print \"bye \" & Name\nEnd Sub\n";

// Passes elements of its own array to the module's Swap.
const char* kElementPair =
    "Private items(1) As Long\nPublic Sub Fill(ByVal a As Long, ByVal b As Long)\nitems(0) = a: items(1) = b\nEnd Sub\n"
    "Public Function Swapped() As String\nSwap items(0), items(1)\nSwapped = items(0) & \" \" & items(1) & \" \"\nEnd Function\n";

// Runs a program together with the helper classes. Its own code goes in as the standard module
// Module1, and the helpers are modules of their own, so they do not shift the line numbers that a
// row expects for its errors.
std::string RunWithClass(const std::string& source, Engine engine) {
  CompileContext ctx;
  ctx.engine = engine;
  // The last field tells a class module (true) from a standard one (false). Class1 and Tracked are
  // both added even when the source names just one of them; an unused class prints nothing,
  // because Tracked writes only when an instance ends.
  std::vector<orv::vba::ModuleSource> modules{{"Module1", source, false}, {"Class1", kClass1, true}, {"Tracked", kTracked, true}};
  // ElementPair calls a procedure Swap that it does not define, so it can only join a program
  // whose own module has one. With that Swap the row reads "2 1 1 2 ": Fill stores 1 and 2, the
  // first Swapped exchanges them and returns "2 1 ", and the second exchanges them back and
  // returns "1 2 ".
  if (source.find("ElementPair") != std::string::npos) modules.push_back({"ElementPair", kElementPair, true});
  return vbatest::RunMainOf(modules, ctx);
}

// Holds no state. It exists so that each row of the table becomes a test of its own, which fails
// under its own name and does not stop the rows after it.
class EngineTable : public ::testing::TestWithParam<Program> {};

// Runs one row three times and compares the texts. Output and errors are both part of the text, so
// an engine that raises the right error after printing one line too many fails just as one with
// the wrong number does.
TEST_P(EngineTable, TypedAndVariantPathsAgree) {
  const Program& p = GetParam();
  // Built once, so the three engines get the same text and therefore the same line numbers in
  // their errors.
  const std::string src = Module(p.source);
  // A plain text search decides which rows get the helper classes. A new helper class must be
  // added here and to the module list in RunWithClass: without the first, its rows run through
  // RunOn and the class is unknown; without the second, the module is never handed to the
  // compiler.
  const bool withClass = src.find("Class1") != std::string::npos || src.find("Tracked") != std::string::npos ||
                         src.find("ElementPair") != std::string::npos;
  // Each call hands over the source text again, not a compiled program, so one engine's run does
  // not reuse what another has compiled. The lambda captures by reference, which is enough because
  // it is used only within this test.
  auto run = [&](Engine e) { return withClass ? RunWithClass(src, e) : RunOn(src, e); };
  // The run with typed registers is the one that the other two and the expected text are compared
  // with. Here Long and Double operations have code of their own, which has to detect by itself
  // what the general path finds while handling Variants: 2147483647 + 1 on two Long operands must
  // raise error 6 and not wrap round to a negative number.
  const std::string typed = run(Engine::Bytecode);
  // The declared types still rule when the values take the Variant path. A Long variable holding
  // 2147483647 plus 1 overflows, while the same sum with a Variant operand becomes the Double
  // 2147483648, as TypedAndVariantMix expects. Mixing up the two cases in either path shows as a
  // difference here.
  const std::string untyped = run(Engine::Untyped);
  // The interpreter does not use the bytecode at all, so it can reveal a mistake that both
  // bytecode runs share, for example in how calls are entered and left or in when an object's last
  // reference is dropped.
  const std::string tree = run(Engine::Tree);
  // EXPECT, not ASSERT, so the next comparison is made even when this one fails. Which of the two
  // fails tells where to look: only this one points at the Variant path, only the next at the
  // interpreter, and both together suggest the typed path.
  EXPECT_EQ(typed, untyped) << "typed registers against the Variant path";
  EXPECT_EQ(typed, tree) << "bytecode against the syntax-tree interpreter";
  // Rows with a null text, such as EndInACallee, stop at the agreement of the three engines, so an
  // answer that is wrong in the same way in all of them would pass there. Giving the text is the
  // stronger test wherever the result is known.
  if (p.expected) {
    // One comparison is enough, since the checks above tie the other two outputs to this one. It
    // fixes rules that agreement alone cannot: 1 / 0 on Doubles is error 11, but 0 / 0 is error 6.
    EXPECT_EQ(typed, p.expected);
  }
}

// Without the naming function GoogleTest would number the tests. With it, a row can be run alone
// by name, as in Language/EngineTable.TypedAndVariantPathsAgree/LongArithmetic, and inserting a
// row does not rename the ones after it.
INSTANTIATE_TEST_SUITE_P(Language, EngineTable, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// Every procedure of a program gets bytecode, and its typed locals registers.
TEST(Bytecode, ProceduresCompileWithRegisterLocals) {
  // Looks at the compiled program and does not run it, because the table cannot tell whether
  // bytecode was used: a procedure without it could still print the right text.
  CompileContext ctx;
  ctx.engine = Engine::Bytecode;
  // F has three typed names that can live in registers: the ByVal parameter n and the locals i and
  // s. Main has none, but it must get bytecode all the same.
  auto compiled = orv::vba::Compile(
      {{"Module1",
        "Function F(ByVal n As Long) As Double\nDim i As Long, s As Double\nFor i = 1 To n\ns = s + i / 2\nNext\nF = s\nEnd Function\n"
        "Sub Main()\nDebug.Print F(4)\nEnd Sub\n",
        false}},
      ctx);
  // Stops the test here, because the loops below read the program, which is only meaningful when
  // compilation succeeded.
  ASSERT_FALSE(compiled.error);
  for (const auto& m : compiled.program->modules)
    for (const auto& p : m->procs) {
      // ASSERT, because the register count below is read through this pointer. The procedure's
      // name is printed, since the loop covers both F and Main.
      ASSERT_TRUE(p->bc) << p->name;
      if (p->name == "F") {
        // The function's own result, F, is a Double too but is not part of the count. Giving F
        // another typed local changes this number.
        EXPECT_EQ(p->bc->nRegLocals, 3);  // n, i, s
      }
    }
  // The same context with only the engine changed. This half shows that choosing Tree really
  // leaves the bytecode out, without which the table's third run would repeat the first and its
  // agreement would prove nothing.
  ctx.engine = Engine::Tree;
  auto tree = orv::vba::Compile({{"Module1", "Sub Main()\nEnd Sub\n", false}}, ctx);
  ASSERT_FALSE(tree.error);
  // The fixed indices rely on the source above having exactly one module with one procedure.
  EXPECT_FALSE(tree.program->modules[0]->procs[0]->bc);
}

}  // namespace
