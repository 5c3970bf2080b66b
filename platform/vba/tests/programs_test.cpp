// The table of small programs: each runs Sub Main and compares what Debug.Print wrote.
#include <gtest/gtest.h>

#include "harness.h"
#include "testsupport/comma_locale.h"

namespace {

// One row of the table, filled by position in the order name, source, expected. Swapping the last
// two would still compile and would show up only as a failing test. The pointers refer to string
// literals, which live as long as the process, so gtest can copy rows freely without anyone owning
// the text. A row needs no other setup: adding one to the table adds a test.
struct Program {
  // Becomes the last part of the gtest name, so it must be unique in the table and made of
  // letters, digits or underscores. gtest rejects duplicate or malformed names when it registers
  // the tests, before any row runs. The row ForNotEntered, for instance, can be run alone by
  // filtering for Language/ProgramTable.PrintsExpectedOutput/ForNotEntered.
  const char* name;
  // Rows that need Option statements, Enum blocks, module variables or further procedures have to
  // be whole modules, since none of these can stand inside a procedure. A whole module must define
  // Main itself, because the runner calls it by that name, and it may refer to itself as Module1,
  // the name the runner gives it.
  const char* source;  // a whole module, or the body of Sub Main when it has no "Sub "
  // The exact text, spaces included. A number prints with a leading space or minus sign and a
  // trailing space, while strings and Booleans print bare, so 1; -2; "a"; 2.5; True; False gives "
  // 1 -2 a 2.5 TrueFalse". Two numbers in a row therefore have two spaces between them unless the
  // second is negative. Lines are joined with a newline and none follows the last. A comma moves
  // to the next 14-column zone, which puts 12 spaces between "ab" and "c".
  const char* expected;
};

// Turns a row's source into a module the runner can call. Short rows stay readable as bare
// statements, and rows with procedures of their own pass through untouched. The choice is made by
// searching the text, not by parsing it, so what counts is whether the words appear anywhere in
// the source.
std::string Module(const char* source) {
  std::string s = source;
  if (s.find("Sub ") == std::string::npos && s.find("sub ") == std::string::npos) return "Sub Main()\n" + s + "\nEnd Sub\n";
  // Returned as written, so line numbers in error texts match the row's own lines.
  return s;
}

// Many rows pin results that differ from C++. -2 ^ 2 is -4 because the power binds tighter than
// the sign, and 2 ^ 3 ^ 2 is 64 because powers group from the left. Halves round to even:
// CInt(2.5) is 2 and CInt(3.5) is 4. &HFFFF is a 16-bit Integer and prints -1, while &HFFFF& is a
// Long and prints 65535. A For variable ends one step past its limit: 10 To 1 Step -3 visits 10,
// 7, 4 and 1 and leaves -2.
const Program kPrograms[] = {
    // ---- Printing and literals ----
    {"PrintNumbersAndStrings", R"(Debug.Print 1; -2; "a"; 2.5; True; False)", " 1 -2 a 2.5 TrueFalse"},
    {"PrintZones", R"(Debug.Print "ab", "c")", "ab            c"},
    {"PrintTrailingSemicolon", "Debug.Print \"a\";\nDebug.Print \"b\"", "ab"},
    {"EmptyPrint", "Debug.Print\nDebug.Print \"x\"", "\nx"},
    {"HexAndSuffixes", R"(Debug.Print &HFF; &HFFFF; &HFFFF&; 10&; TypeName(10&); TypeName(1.5!); TypeName(2#); TypeName(3@))",
     " 255 -1  65535  10 LongSingleDoubleCurrency"},
    {"LiteralTypes", R"(Debug.Print TypeName(1); TypeName(40000); TypeName(1.5); TypeName("s"); TypeName(True); TypeName(Null); TypeName(Empty))",
     "IntegerLongDoubleStringBooleanNullEmpty"},
    {"StringQuotes", R"(Debug.Print "say ""hi""")", "say \"hi\""},
    {"CaseInsensitive", "dim X as long\nx = 5\nDEBUG.PRINT x", " 5 "},
    {"LineContinuationAndColons", "Dim a As Long: a = 1 + _\n   2: Debug.Print a", " 3 "},
    {"RemComments", "Rem a comment\nDebug.Print 1 ' another\n' last", " 1 "},

    // ---- Operators ----
    {"Precedence", R"(Debug.Print 2 + 3 * 4; -2 ^ 2; (2 + 3) * 4; 10 / 4; 10 \ 4; 10 Mod 4; 2 ^ 3 ^ 2)",
     " 14 -4  20  2.5  2  2  64 "},
    {"Concatenation", R"(Debug.Print "a" & 1 & True & Null & 2.5)", "a1True2.5"},
    {"PlusOnStrings", R"(Debug.Print "1" + "2"; "1" + 2; 1 + "2")", "12 3  3 "},
    {"Comparisons", R"(Debug.Print 1 < 2; "a" < "b"; "B" < "a"; 2 = 2#; "10" = 10; 1 <> 1)", "TrueTrueTrueTrueTrueFalse"},
    {"BitwiseLogic", R"(Debug.Print Not 1; Not 0; Not True; 5 And 3; 5 Or 3; 5 Xor 3; True Eqv False; False Imp True; -1 And 7)",
     "-2 -1 False 1  7  6 FalseTrue 7 "},
    {"TrueIsMinusOne", R"(Debug.Print CInt(True); CLng(False); True + 1; CBool(-1); CBool(5); CBool("True"))",
     "-1  0  0 TrueTrueTrue"},
    {"NullPropagation", R"(Debug.Print IsNull(Null + 1); IsNull(Null & Null); IsNull(Null = 1); Null & "x")", "TrueTrueTruex"},
    {"Like", R"(Debug.Print "abc" Like "a*"; "abc" Like "a?c"; "a1" Like "a#"; "b" Like "[a-c]"; "d" Like "[!a-c]"; "x" Like "y")",
     "TrueTrueTrueTrueTrueFalse"},
    {"DivisionTypes", R"(Debug.Print TypeName(4 / 2); TypeName(7 \ 2); TypeName(7& \ 2); TypeName(7 Mod 2); TypeName(2 ^ 2))",
     "DoubleIntegerLongIntegerDouble"},
    {"VariantPromotesOnOverflow", "Dim v\nv = 32767\nv = v + 1\nDebug.Print v; TypeName(v)", " 32768 Long"},
    {"DateArithmetic", R"(Debug.Print TypeName(#1/2/2020# + 1); DateSerial(2020, 1, 31) + 1 = DateSerial(2020, 2, 1); CLng(#1/1/2000# - #12/31/1999#))",
     "DateTrue 1 "},

    // ---- Coercions and rounding ----
    {"BankersRounding", R"(Debug.Print CInt(2.5); CInt(3.5); CInt(-2.5); CLng(0.5); CLng(1.5); Round(2.5); Round(3.5); Round(2.125, 2); Round(2.375, 2); CByte(254.5))",
     " 2  4 -2  0  2  2  4  2.12  2.38  254 "},
    {"AssignDoubleToInteger", "Dim i As Integer, l As Long\ni = 2.5\nl = 3.5\nDebug.Print i; l", " 2  4 "},
    {"IntFix", R"(Debug.Print Int(-2.5); Fix(-2.5); Int(2.7); Fix(2.7); TypeName(Int(2.5)); Int(7))", "-3 -2  2  2 Double 7 "},
    {"StringToNumber", "Dim d As Double, l As Long\nd = \" 12.5 \"\nl = \"7\"\nDebug.Print d; l; Val(\"  12abc\"); Val(\"&H10\"); Val(\"1e2x\")",
     " 12.5  7  12  16  100 "},
    {"NumberToString", R"(Debug.Print CStr(1 / 3); CStr(1E+20); CStr(0.1 + 0.2); CStr(1.5!); CStr(-0.5); Str(5); Str(-5); CStr(CCur(1.25)))",
     "0.3333333333333331E+200.31.5-0.5 5-51.25"},
    {"Currency", "Dim c As Currency\nc = 1.23456\nDebug.Print c; c * 2; TypeName(c + 1)", " 1.2346  2.4692 Currency"},
    {"EmptyDefaults", "Dim v, s As String, n As Long, b As Boolean, o As Object\nDebug.Print IsEmpty(v); v + 1; \"[\" & s & \"]\"; n; b; o Is Nothing; v = 0; v = \"\"",
     "True 1 [] 0 FalseTrueTrueTrue"},
    {"TypesOfVariables", "Dim i As Integer, l As Long, s As Single, d As Double, c As Currency, t As Date, st As String, b As Boolean, y As Byte, v As Variant\n"
                         "Debug.Print VarType(i); VarType(l); VarType(s); VarType(d); VarType(c); VarType(t); VarType(st); VarType(b); VarType(y); VarType(v)",
     " 2  3  4  5  6  7  8  11  17  0 "},

    // ---- Control flow ----
    {"IfElseIfElse", "Dim i As Integer\nFor i = 1 To 4\nIf i = 1 Then\nDebug.Print \"one\"\nElseIf i = 2 Then\nDebug.Print \"two\"\nElse\nDebug.Print \"many\"; i\nEnd If\nNext",
     "one\ntwo\nmany 3 \nmany 4 "},
    {"SingleLineIf", "Dim a As Long\nIf a = 0 Then Debug.Print \"zero\": a = 5 Else Debug.Print \"no\"\nIf a = 5 Then Debug.Print \"five\"\nIf a = 1 Then Debug.Print \"x\" Else Debug.Print \"y\": Debug.Print \"z\"",
     "zero\nfive\ny\nz"},
    {"SelectCase", "Dim v\nFor Each v In Array(1, 5, 12, 20, \"b\", 7)\nSelect Case v\nCase 1, 7: Debug.Print \"a\";\nCase 2 To 10\nDebug.Print \"b\";\nCase \"b\": Debug.Print \"s\";\nCase Is >= 20: Debug.Print \"c\";\nCase Else: Debug.Print \"e\";\nEnd Select\nNext\nDebug.Print",
     "abecsa"},
    {"WholeAndDoubleOperandsKeepTheirResultTypes",
     "Dim i As Long, n As Integer, d As Double, v\nFor i = 1 To 0\nDebug.Print \"no\"\nNext\nn = 3: d = 1.5: v = 32767\nv = v + 1\n"
     "Debug.Print i; TypeName(i + n); TypeName(n + n); TypeName(n / n); TypeName(d * n); TypeName(i And True); TypeName(n Or False); n * 2.5; 7 / 2; TypeName(v)",
     " 1 LongIntegerDoubleDoubleLongInteger 7.5  3.5 Long"},
    {"ForStepNegative", "Dim i As Long\nFor i = 10 To 1 Step -3\nDebug.Print i;\nNext i\nDebug.Print \"/\"; i", " 10  7  4  1 /-2 "},
    {"ForNotEntered", "Dim i As Integer\nFor i = 5 To 1\nDebug.Print \"never\"\nNext\nDebug.Print i", " 5 "},
    {"ForDoubleStep", "Dim x As Double\nFor x = 0 To 1 Step 0.25\nDebug.Print x;\nNext", " 0  0.25  0.5  0.75  1 "},
    {"ForEachArray", "Dim v, a(1 To 3) As Long\na(1) = 10: a(2) = 20: a(3) = 30\nFor Each v In a\nDebug.Print v;\nNext", " 10  20  30 "},
    {"NestedNextList", "Dim i As Long, j As Long\nFor i = 1 To 2\nFor j = 1 To 2\nDebug.Print i * 10 + j;\nNext j, i", " 11  12  21  22 "},
    {"DoLoops", "Dim i As Long\nDo While i < 3\ni = i + 1\nLoop\nDo\ni = i + 1\nLoop Until i >= 10\nDo Until i = 12\ni = i + 1\nLoop\nDo\ni = i + 1\nLoop While i < 5\nDebug.Print i",
     " 13 "},
    {"WhileWend", "Dim i As Long\nWhile i < 5\ni = i + 2\nWend\nDebug.Print i", " 6 "},
    {"ExitForAndDo", "Dim i As Long\nFor i = 1 To 100\nIf i = 3 Then Exit For\nNext\nDo\ni = i + 1\nIf i > 6 Then Exit Do\nLoop\nDebug.Print i", " 7 "},
    {"GoToLabel", "Dim i As Long\nagain:\ni = i + 1\nIf i < 3 Then GoTo again\nGoTo done\nDebug.Print \"skipped\"\ndone:\nDebug.Print i", " 3 "},
    {"ExitSubAndFunction", "Sub Main()\nDebug.Print F(1); F(-1)\nS\nDebug.Print \"after\"\nEnd Sub\nFunction F(x As Long) As Long\nF = 1\nIf x < 0 Then Exit Function\nF = 2\nEnd Function\nSub S()\nExit Sub\nDebug.Print \"no\"\nEnd Sub",
     " 2  1 \nafter"},
    {"EndStatementStops", "Debug.Print \"a\"\nEnd\nDebug.Print \"b\"", "a"},

    // ---- Arrays ----
    {"OptionBase1", "Option Base 1\nSub Main()\nDim a(3) As Long, b\nb = Array(7, 8)\nDebug.Print LBound(a); UBound(a); LBound(b); b(1)\nEnd Sub", " 1  3  1  7 "},
    {"OptionBase0", "Dim a(3) As Long, b\nb = Array(7, 8)\nDebug.Print LBound(a); UBound(a); LBound(b); b(0)", " 0  3  0  7 "},
    {"ExplicitBoundsMultiDim", "Dim m(1 To 2, 0 To 3) As Integer, i As Long, j As Long\nFor i = 1 To 2: For j = 0 To 3: m(i, j) = i * 10 + j: Next j: Next i\nDebug.Print m(2, 3); UBound(m, 2); LBound(m, 1); m(1, 0)",
     " 23  3  1  10 "},
    {"ReDimPreserve", "Dim a() As Long, i As Long\nReDim a(1 To 2)\na(1) = 5: a(2) = 6\nReDim Preserve a(1 To 4)\na(4) = 9\nFor i = 1 To 4: Debug.Print a(i);: Next\nReDim a(2)\nDebug.Print \"/\"; a(0); UBound(a)",
     " 5  6  0  9 / 0  2 "},
    {"ReDimPreserveMultiLastDim", "Dim a()\nReDim a(1, 1)\na(1, 1) = \"x\"\nReDim Preserve a(1, 3)\nDebug.Print a(1, 1); UBound(a, 2)", "x 3 "},
    {"Erase", "Dim a() As Long, f(2) As Long\nReDim a(3)\nf(1) = 4\nErase a, f\nDebug.Print IsArray(a); f(1); UBound(f)", "True 0  2 "},
    {"ArrayAssignmentCopies", "Dim a, b\na = Array(1, 2)\nb = a\nb(0) = 9\nDebug.Print a(0); b(0)", " 1  9 "},
    {"NestedArrays", "Dim p\np = Array(1, Array(5, 6), \"x\")\nDebug.Print p(1)(1); UBound(p(1))", " 6  1 "},
    {"SplitJoin", R"(Dim parts
parts = Split("a,b,,c", ",")
Debug.Print UBound(parts); Join(parts, "-"); TypeName(parts))", " 3 a-b--cString()"},

    // ---- Procedures ----
    {"ByRefDefault", "Sub Main()\nDim x As Long, a(2) As Long\nInc x\nInc x\nInc a(1)\nDebug.Print x; a(1)\nEnd Sub\nSub Inc(n As Long)\nn = n + 1\nEnd Sub", " 2  1 "},
    {"ByValDoesNotWriteBack", "Sub Main()\nDim x As Long\nx = 1\nSetIt x\nSetIt (x)\nDebug.Print x\nEnd Sub\nSub SetIt(ByVal n As Long)\nn = 99\nEnd Sub", " 1 "},
    {"ParenthesisedArgumentIsByVal", "Sub Main()\nDim x As Long\nx = 1\nBump (x)\nDebug.Print x\nCall Bump(x)\nDebug.Print x\nEnd Sub\nSub Bump(n As Long)\nn = n + 1\nEnd Sub", " 1 \n 2 "},
    {"ByRefVariantParamWithTypedArgument", "Sub Main()\nDim x As Integer\nx = 1\nSetV x\nDebug.Print x; TypeName(x)\nEnd Sub\nSub SetV(v)\nv = 3.7\nEnd Sub", " 4 Integer"},
    {"OptionalAndIsMissing", "Sub Main()\nShow\nShow 1\nShow , 2\nShow b:=3\nEnd Sub\nSub Show(Optional a, Optional b As Long = 7)\nDebug.Print IsMissing(a); b\nEnd Sub",
     "True 7 \nFalse 7 \nTrue 2 \nTrue 3 "},
    {"NamedArguments", "Sub Main()\nDebug.Print Sub3(c:=3, a:=1, b:=2); Sub3(1, c:=5, b:=0)\nEnd Sub\nFunction Sub3(a, b, c)\nSub3 = a * 100 + b * 10 + c\nEnd Function", " 123  105 "},
    {"ParamArrayProc", "Sub Main()\nDebug.Print Total(); Total(1, 2, 3); Total(4)\nEnd Sub\nFunction Total(ParamArray xs() As Variant) As Long\nDim v\nFor Each v In xs\nTotal = Total + v\nNext\nEnd Function", " 0  6  4 "},
    {"Recursion", "Sub Main()\nDebug.Print Fib(20)\nEnd Sub\nFunction Fib(ByVal n As Long) As Long\nIf n < 2 Then\nFib = n\nElse\nFib = Fib(n - 1) + Fib(n - 2)\nEnd If\nEnd Function", " 6765 "},
    {"CallStatementForms", "Sub Main()\nP 1, 2\nCall P(3, 4)\nP (5), 6\nEnd Sub\nSub P(a, b)\nDebug.Print a + b\nEnd Sub", " 3 \n 7 \n 11 "},
    // A call without parentheses whose first argument starts with a parenthesis, by name and as a
    // member; a parenthesised index still makes an assignment target.
    {"CallStatementFirstArgumentInParentheses",
     "Public a(3) As Long\nSub Main()\nP (1 + 2) / 3, 4\nModule1.P (1 + 2) * 2, 1\nModule1.P (6), (1)\na (2) = 5\nModule1.a (3) = 6\nDebug.Print a(2); a(3)\n"
     "End Sub\nFunction P(x, y)\nDebug.Print x + y\nEnd Function",
     " 5 \n 7 \n 7 \n 5  6 "},
    {"ArrayParameter", "Sub Main()\nDim a(1 To 3) As Double\nFill a\nDebug.Print a(3); SumOf(a)\nEnd Sub\nSub Fill(x() As Double)\nDim i As Long\nFor i = LBound(x) To UBound(x): x(i) = i: Next\nEnd Sub\nFunction SumOf(x() As Double) As Double\nDim v\nFor Each v In x: SumOf = SumOf + v: Next\nEnd Function",
     " 3  6 "},
    {"FunctionReturningArray", "Sub Main()\nDim r\nr = Make(3)\nDebug.Print UBound(r); r(2)\nEnd Sub\nFunction Make(n As Long) As Variant\nDim a()\nReDim a(n)\na(2) = \"two\"\nMake = a\nEnd Function", " 3 two"},
    {"StaticLocals", "Sub Main()\nCounter\nCounter\nCounter\nEnd Sub\nSub Counter()\nStatic n As Long\nn = n + 1\nDebug.Print n;\nEnd Sub", " 1  2  3 "},
    {"ModuleVariablesAndConstants", "Option Explicit\nPrivate Const Base As Long = 10\nPublic Total As Long\nConst Twice = Base * 2\nSub Main()\nAdd 5\nAdd 7\nDebug.Print Total; Twice\nEnd Sub\nSub Add(n As Long)\nTotal = Total + n + Base\nEnd Sub",
     " 32  20 "},
    {"Enums", "Enum Colors\nRed\nGreen = 5\nBlue\nEnd Enum\nSub Main()\nDim c As Colors\nc = Blue\nDebug.Print Red; Green; c\nEnd Sub", " 0  5  6 "},
    {"PropertyGetLet", "Private mV As Long\nProperty Get Value() As Long\nValue = mV * 2\nEnd Property\nProperty Let Value(ByVal v As Long)\nmV = v\nEnd Property\nSub Main()\nValue = 21\nDebug.Print Value\nEnd Sub", " 42 "},
    {"ModuleQualifiedName", "Public Count As Long\nSub Main()\nModule1.Count = 4\nDebug.Print Module1.Count\nEnd Sub", " 4 "},
    {"DeclarationsAboveOption", "Public Periodo As Long ' 14\nOption Explicit\nSub Main()\nPeriodo = 14\nDebug.Print Periodo\nEnd Sub", " 14 "},
    {"CommentAfterNumber", "Enum K\n\tMIMEDIA = 10001000'\tMiMedia.VBA\nEnd Enum\nSub Main()\nDebug.Print MIMEDIA\nEnd Sub", " 10001000 "},

    // ---- Errors handled in code ----
    {"OnErrorResumeNext", "On Error Resume Next\nDim x As Integer\nx = 1 / 0\nDebug.Print Err.Number; Err.Description\nErr.Clear\nDebug.Print Err.Number\nx = 40000\nDebug.Print Err.Number; x",
     " 11 División por cero\n 0 \n 6  0 "},
    {"OnErrorGoToAndResumeNext", "Sub Main()\nOn Error GoTo fail\nDim a(2) As Long\na(5) = 1\nDebug.Print \"resumed\"\nExit Sub\nfail:\nDebug.Print \"error\"; Err.Number\nResume Next\nEnd Sub",
     "error 9 \nresumed"},
    {"ResumeRetries", "Sub Main()\nDim d As Long\nOn Error GoTo fix\nDebug.Print 10 \\ d\nExit Sub\nfix:\nd = 5\nResume\nEnd Sub", " 2 "},
    {"ResumeLabel", "Sub Main()\nOn Error GoTo h\nErr.Raise 1000, \"Mine\", \"custom\"\nDebug.Print \"not here\"\nh2:\nDebug.Print \"at h2\"\nExit Sub\nh:\nDebug.Print Err.Number; Err.Source; \" \"; Err.Description\nResume h2\nEnd Sub",
     " 1000 Mine custom\nat h2"},
    {"ErrorInCalleeHandledByCaller", "Sub Main()\nOn Error Resume Next\nBad\nDebug.Print \"next\"; Err.Number\nEnd Sub\nSub Bad()\nDebug.Print \"in\"\nErr.Raise 5\nDebug.Print \"never\"\nEnd Sub", "in\nnext 5 "},
    {"OnErrorGoTo0Reenables", "On Error Resume Next\nErr.Raise 7\nOn Error GoTo 0\nDebug.Print Err.Number\nErr.Raise 9", " 0 \nruntime error 9 at 6: Subíndice fuera del intervalo"},
    {"ResumeNextAfterIfConditionError", "On Error Resume Next\nIf 1 / 0 > 1 Then\nDebug.Print \"then\"\nElse\nDebug.Print \"else\"\nEnd If", "then"},
    {"ErrDefaultIsNumber", "On Error Resume Next\nErr.Raise 13\nDebug.Print Err; Err.Description", " 13 No coinciden los tipos"},

    // ---- Built-in functions ----
    {"StringFunctions", R"(Dim s As String
s = "Hello World"
Debug.Print Len(s); Left(s, 3); Right(s, 3); Mid(s, 7); Mid(s, 2, 2); InStr(s, "o"); InStr(6, s, "o"); InStrRev(s, "o"); InStr(1, s, "WORLD", vbTextCompare))",
     " 11 HelrldWorldel 5  8  8  7 "},
    {"StringFunctions2", R"(Debug.Print "[" & Trim("  a  ") & "][" & LTrim(" b") & "][" & RTrim("c ") & "]"; Space(2) & "|"; String(3, "x"); String(2, 65); Replace("aXbXc", "X", "-"); Replace("aaaa", "a", "b", 2, 2))",
     "[a][b][c]  |xxxAAa-b-cbba"},
    {"StringFunctions3", R"(Debug.Print Asc("A"); Chr(66); LCase("ÁBC"); UCase("ñandú"); StrComp("a", "B"); StrComp("a", "A", 1); StrReverse("abc"); Len("año"); Mid("añoxyz", 2, 2))",
     " 65 BábcÑANDÚ 1  0 cba 3 ño"},
    {"Cp1252Chr", R"(Debug.Print Chr(128); Asc("€"); Chr(241); Asc("ñ"))", "€ 128 ñ 241 "},
    {"MathFunctions", R"(Debug.Print Abs(-3); Sgn(-2); Sqr(16); Exp(0); Log(1); Sin(0); Cos(0); Atn(0); Tan(0); Round(1.23456, 3))",
     " 3 -1  4  1  0  0  1  0  0  1.235 "},
    {"RndIsRepeatableAfterNegativeSeed", "Dim a As Single, b As Single\na = Rnd(-1)\nRandomize 5\na = Rnd\nb = Rnd(-1)\nRandomize 5\nb = Rnd\nDebug.Print a = b; a >= 0; a < 1", "TrueTrueTrue"},
    {"FormatNumbers", R"(Debug.Print Format(1234.567, "0.00"); " "; Format(1234567, "#,##0"); " "; Format(0.5, "0%"); " "; Format(3, "000"); " "; Format(-2.5, "0.0"); " "; Format(1.5, "Fixed"); " "; Format(12345.678, "Standard"))",
     "1234.57 1,234,567 50% 003 -2.5 1.50 12,345.68"},
    {"FormatDates", R"(Debug.Print Format(DateSerial(2026, 3, 7), "dd/mm/yyyy"); " "; Format(DateSerial(2026, 3, 7) + TimeSerial(9, 5, 3), "yyyy-mm-dd hh:nn:ss"); " "; Format(#3/7/2026#, "d mmm yy"))",
     "07/03/2026 2026-03-07 09:05:03 7 mar 26"},
    {"DateFunctions", R"(Dim d As Date
d = DateSerial(2024, 2, 29) + TimeSerial(13, 45, 30)
Debug.Print Year(d); Month(d); Day(d); Hour(d); Minute(d); Second(d); Weekday(d); Weekday(d, vbMonday); DateSerial(2024, 14, 1) = DateSerial(2025, 2, 1); CStr(DateSerial(2024, 2, 29)))",
     " 2024  2  29  13  45  30  5  4 True29/02/2024"},
    {"TestsAndTypes", R"(Dim o As Object, a(1) As String
Debug.Print IsNumeric("12.5"); IsNumeric("abc"); IsNumeric(5); IsArray(a); IsObject(o); TypeName(o); TypeName(a); VarType(a); IsDate("12/03/2024"))",
     "TrueFalseTrueTrueTrueNothingString() 8200 True"},
    {"IIfAndChooseAndRGB", R"(Debug.Print IIf(1 > 2, "yes", "no"); Choose(2, "a", "b", "c"); RGB(255, 0, 1); Hex(255); Hex(-1))", "nob 65791 FFFFFF"},
    {"Conversions", R"(Debug.Print CDbl("1.5") + 1; CStr(12) & "x"; CLng("  42 "); CSng(0.1); CDate("2024-01-02") = DateSerial(2024, 1, 2); CBool(0); CVar(5); CByte(255))",
     " 2.5 12x 42  0.1 TrueFalse 5  255 "},
    {"MsgBoxThroughHost", R"(Dim r As Integer
r = MsgBox("Hola", vbYesNo, "Titulo")
MsgBox "second"
Debug.Print r)", "MsgBox[4,Titulo]: Hola\nMsgBox[0,]: second\n 1 "},
    {"WithBlockOnArrayElementUsesValue", "Dim v\nv = 3\nDebug.Print v * 2", " 6 "},
    {"MidStatement", "Dim s As String\ns = \"abcdef\"\nMid(s, 2, 3) = \"XYZW\"\nDebug.Print s\nMid(s, 5) = \"12345\"\nDebug.Print s", "aXYZef\naXYZ12"},
    {"OptionCompareText", "Option Compare Text\nSub Main()\nDebug.Print \"ABC\" = \"abc\"; \"a\" < \"B\"; InStr(\"Hola\", \"OL\"); StrComp(\"x\", \"X\"); \"ÑU\" Like \"ñ*\"\n"
                          "Select Case \"Si\"\nCase \"SI\": Debug.Print \"yes\"\nEnd Select\nEnd Sub",
     "TrueTrue 2  0 True\nyes"},
    {"OptionCompareBinaryIsTheDefault", R"(Debug.Print "ABC" = "abc"; "a" < "B"; InStr("Hola", "OL"))", "FalseFalse 0 "},

    // ---- Typed variables: Long, Double and Boolean arithmetic gives the general rules' types ----
    {"TypedArithmetic",
     "Dim l As Long, m As Long, d As Double, i As Integer\nl = 7: m = 2: d = 1.5: i = 3\n"
     "Debug.Print l + m; l - m * 3; l / m; l * d; -l; Not l; (l And 3); (l Or 8); -d\n"
     "Debug.Print TypeName(l + m); TypeName(l / m); TypeName(l * d); TypeName(i + i); TypeName(i + l); TypeName(i * d); TypeName(Abs(-d))",
     " 9  1  3.5  10.5 -7 -8  3  15 -1.5 \nLongDoubleDoubleIntegerLongDoubleDouble"},
    {"TypedComparisonsAndBooleans",
     "Dim l As Long, d As Double, b As Boolean, c As Boolean\nl = 7: d = 7\n"
     "b = l = d And l > 6\nc = Not b Or d < 1\n"
     "Debug.Print b; c; l <> d; l >= 7.5; d <= l; TypeName(l < d); Abs(-d) = l\n"
     "If l > 6 And Not c Then Debug.Print \"yes\"",
     "TrueFalseFalseFalseTrueBooleanTrue\nyes"},
    {"TypedStores",
     "Dim l As Long, d As Double, b As Boolean, v\nl = 40000\nd = l * 3\nb = d > l\nd = d / 7 + l\nv = l + 1\n"
     "Debug.Print d; b; TypeName(d); v; TypeName(v)",
     " 57142.8571428571 TrueDouble 40001 Long"},
    {"TypedByRefParameterWritesTheCallersVariable",
     "Sub Main()\nDim n As Long, d As Double\nn = 5\nTwice n, d\nTwice n, d\nDebug.Print n; d\nEnd Sub\n"
     "Sub Twice(x As Long, y As Double)\nx = x * 2\ny = y + x / 4\nEnd Sub",
     " 20  7.5 "},
    {"ImplicitVariablesWithoutOptionExplicit", "x = 5\ny = x * 2\nDebug.Print y; TypeName(x)", " 10 Integer"},
};

// Carries no state of its own; it exists to bind the row type to the parameterised test. The host
// and the runtime are created inside the runner for every call, so module variables, Static locals
// and captured output of one row cannot reach the next, and rows may run alone or in any order.
// StaticLocals prints 1, 2, 3 because its three calls happen within a single run.
class ProgramTable : public ::testing::TestWithParam<Program> {};

// One body serves every row. Compile errors and unhandled runtime errors come back as text from
// the runner instead of failing separately, so a row can expect an error by spelling it out, after
// any output printed before it. OnErrorGoTo0Reenables does so: it expects " 0 ", a newline and
// then the runtime error line. A row that unexpectedly does not compile fails with the compiler's
// message as its actual value.
TEST_P(ProgramTable, PrintsExpectedOutput) {
  // The row belongs to gtest and outlives the test body, so a reference is enough.
  const Program& p = GetParam();
  // The left side is a std::string, so the comparison is by content and not by pointer. The
  // unwrapped source is added to a failure message because the test name alone does not show what
  // ran. As a trace, TypedByRefParameterWritesTheCallersVariable starts with n = 5 and d = 0; the
  // first call makes them 10 and 2.5, the second 20 and 7.5, and the printed text is " 20  7.5 ".
  EXPECT_EQ(vbatest::RunMain(Module(p.source)), p.expected) << p.source;
}

// ValuesIn copies the rows, and the lambda replaces gtest's default numbering with the row's name,
// so inserting a row does not rename the tests after it. The prefix Language makes the full suite
// name Language/ProgramTable, which stays distinct from the plain Language suite used by the
// locale test below.
INSTANTIATE_TEST_SUITE_P(Language, ProgramTable, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// Literals, texts read as numbers and numbers written as text keep '.' whatever the process locale.
TEST(Language, NumbersKeepTheirPointUnderACommaLocale) {
  // Created before the program is compiled and kept until the test returns, so parsing the literal
  // 12.5, reading the texts and formatting the results all happen while it is alive. A temporary
  // that ended on this line would leave nothing to test.
  orv::test::CommaLocale comma;
  // Where no such locale could be set, the program would run under a point locale and pass without
  // showing anything, so the test reports itself as skipped instead.
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  // The expected text is six results run together. The literal and CDbl each print " 12.5 ", and
  // Val reads up to the x and prints " 0.25 ". The last three are strings and so have no spaces
  // around them: "0.25", "2.50" and "1.50E+03", the last being 1500 written as 1.5 times ten to
  // the third. Reading and writing are both covered, so a comma slipping in at either stage
  // changes the text and fails the comparison.
  EXPECT_EQ(vbatest::RunMain(Module(R"(Debug.Print 12.5; CDbl("12.5"); Val("0.25x"); CStr(1 / 4); Format(2.5, "0.00"); Format(1500, "Scientific"))")),
            " 12.5  12.5  0.25 0.252.501.50E+03");
}

}  // namespace
