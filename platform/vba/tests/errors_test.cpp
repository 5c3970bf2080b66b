// Compile errors with their lines, and runtime errors that no handler traps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "vba/compile_text.h"

namespace {

// A row of the runtime table. Every field is a plain literal, since these rows need neither a
// program assembled from pieces nor a setting for the compiler.
struct Case {
  // Becomes the last part of the GoogleTest name, so it may hold only letters, digits and
  // underscores and must be unique within its table.
  const char* name;
  const char* source;
  const char* expected;
};

// ---- Compile errors ----

using orv::vba::CompileMessage;
using orv::vba::CompileText;

// What a case compiles besides its source: nothing, the host's type names, a class module that
// implements a host interface, or the same module twice.
enum class Setting { Alone, HostTypes, ImplementsClass, SameNameTwice };

// A row of the compile table. The expected output and the message are given separately: the
// parameterised test checks one against the other, and the coverage test then relies on the
// message alone to decide which entries have a case.
struct CompileCase {
  const char* name;
  std::string source;
  CompileMessage message;  // the table entry the text comes from
  const char* expected;
  // The default lets a row that needs only its source leave this field out.
  Setting setting = Setting::Alone;
};

std::string Nested(const std::string& open, int depth, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// One or more faulty programs for every message the compiler and the parser give, with the
// line and the text the user reads.
const std::vector<CompileCase> kCompileErrors = {
    // What was expected.
    {"MissingEndSub", "Sub Main()\nDim a\n", CompileMessage::Expected, "compile error 1: Se esperaba: End Sub"},
    {"MissingEndFunction", "Function F()\nF = 1\nEnd Sub", CompileMessage::Expected, "compile error 1: Se esperaba: End Function"},
    {"MissingThen", "Sub Main()\nIf 1 Debug.Print 1\nEnd Sub", CompileMessage::Expected, "compile error 2: Se esperaba: Then"},
    {"MissingParenthesis", "Sub Main()\nDebug.Print (1\nEnd Sub", CompileMessage::Expected, "compile error 2: Se esperaba: )"},
    {"FunctionValueDropped", "Sub Main()\nLen \"abc\"\nEnd Sub", CompileMessage::Expected, "compile error 2: Se esperaba: ="},
    {"UnterminatedString", "Sub Main()\nDebug.Print \"abc\nEnd Sub", CompileMessage::Expected, "compile error 2: Se esperaba: \""},
    {"ExpectedExpression", "Sub Main()\nDim x\nx = = 1\nEnd Sub", CompileMessage::ExpectedExpression, "compile error 3: Se esperaba: expresión"},
    {"ErrorLineAfterContinuation", "Sub Main()\nDim x\nx = 1 + _\n  2\nx = y(\nEnd Sub", CompileMessage::ExpectedExpression, "compile error 5: Se esperaba: expresión"},
    {"ExpectedIdentifier", "Sub Main()\nDim 5\nEnd Sub", CompileMessage::ExpectedIdentifier, "compile error 2: Se esperaba: identificador"},
    {"ExpectedEndOfStatement", "Sub Main()\nDim a b\nEnd Sub", CompileMessage::ExpectedEndOfStatement, "compile error 2: Se esperaba: fin de la instrucción"},
    {"ExpectedTypeName", "Sub Main()\nDim a As 5\nEnd Sub", CompileMessage::ExpectedTypeName, "compile error 2: Se esperaba: nombre de tipo"},
    {"ExpectedNamedParameter", "Sub Main()\nP a:=1, 2\nEnd Sub\nSub P(Optional a, Optional b)\nEnd Sub", CompileMessage::ExpectedNamedParameter, "compile error 2: Se esperaba: parámetro con nombre"},
    {"ExpectedLabel", "Sub Main()\nGoTo\nEnd Sub", CompileMessage::ExpectedLineNumberOrLabel, "compile error 2: Se esperaba: número de línea o etiqueta"},
    {"ExpectedComparison", "Sub Main()\nSelect Case 1\nCase Is + 1\nEnd Select\nEnd Sub", CompileMessage::ExpectedComparisonOperator, "compile error 3: Se esperaba: operador de comparación"},
    {"ExpectedPropertyKind", "Property X()\nEnd Property", CompileMessage::ExpectedPropertyKind, "compile error 1: Se esperaba: Get o Let o Set"},
    {"ExpectedExitKind", "Sub Main()\nExit While\nEnd Sub", CompileMessage::ExpectedExitKind, "compile error 2: Se esperaba: Do o For o Sub o Function o Property"},
    {"ExpectedSubOrFunction", "Property Let P(v)\nEnd Property\nSub Main()\nP\nEnd Sub", CompileMessage::ExpectedSubOrFunction, "compile error 4: Se esperaba: Sub o Function"},
    {"ExpectedSubFunctionOrProperty", "Sub Main()\nDim v\nv\nEnd Sub", CompileMessage::ExpectedSubFunctionOrProperty, "compile error 3: Se esperaba: Sub, Function o Property"},
    {"ExpectedFunctionOrVariable", "Sub Main()\nDebug.Print S\nEnd Sub\nSub S()\nEnd Sub", CompileMessage::ExpectedFunctionOrVariable, "compile error 2: Se esperaba Function o variable"},
    {"ExpectedArray", "Sub Main()\nDim x As Long\nx(1) = 2\nEnd Sub", CompileMessage::ExpectedArray, "compile error 3: Se esperaba una matriz"},
    // Blocks.
    {"BlockIfWithoutEndIf", "Sub Main()\nIf 1 Then\nDebug.Print 1\nEnd Sub", CompileMessage::BlockIfWithoutEndIf, "compile error 2: Bloque If sin End If"},
    {"ForWithoutNext", "Sub Main()\nDim i\nFor i = 1 To 2\nEnd Sub", CompileMessage::ForWithoutNext, "compile error 3: For sin Next"},
    {"DoWithoutLoop", "Sub Main()\nDo\nEnd Sub", CompileMessage::DoWithoutLoop, "compile error 2: Do sin Loop"},
    {"WhileWithoutWend", "Sub Main()\nWhile 1\nEnd Sub", CompileMessage::WhileWithoutWend, "compile error 2: While sin Wend"},
    {"SelectWithoutEnd", "Sub Main()\nSelect Case 1\nCase 1\nEnd Sub", CompileMessage::SelectWithoutEndSelect, "compile error 2: Select Case sin End Select"},
    {"WithWithoutEnd", "Sub Main()\nWith Debug\nEnd Sub", CompileMessage::Expected, "compile error 2: Se esperaba: End With"},
    {"NextWithoutFor", "Sub Main()\nNext\nEnd Sub", CompileMessage::NextWithoutFor, "compile error 2: Next sin For"},
    {"LoopWithoutDo", "Sub Main()\nLoop\nEnd Sub", CompileMessage::LoopWithoutDo, "compile error 2: Loop sin Do"},
    {"WendWithoutWhile", "Sub Main()\nWend\nEnd Sub", CompileMessage::WendWithoutWhile, "compile error 2: Wend sin While"},
    {"ElseWithoutIf", "Sub Main()\nElse\nEnd Sub", CompileMessage::ElseWithoutIf, "compile error 2: Else sin If"},
    {"CaseWithoutSelect", "Sub Main()\nCase 1\nEnd Sub", CompileMessage::CaseWithoutSelect, "compile error 2: Case sin Select Case"},
    {"EndIfWithoutIf", "Sub Main()\nEnd If\nEnd Sub", CompileMessage::EndIfWithoutBlockIf, "compile error 2: End If sin bloque If"},
    {"EndWithWithoutWith", "Sub Main()\nEnd With\nEnd Sub", CompileMessage::EndWithWithoutWith, "compile error 2: End With sin With"},
    {"EndSelectWithoutSelect", "Sub Main()\nEnd Select\nEnd Sub", CompileMessage::EndSelectWithoutSelect, "compile error 2: End Select sin Select Case"},
    {"ExitForOutsideLoop", "Sub Main()\nExit For\nEnd Sub", CompileMessage::ExitForOutsideFor, "compile error 2: Exit For no está dentro de For...Next"},
    {"ExitDoOutsideLoop", "Sub Main()\nExit Do\nEnd Sub", CompileMessage::ExitDoOutsideDo, "compile error 2: Exit Do no está dentro de Do...Loop"},
    // Nesting deeper than the parser takes is refused, not a stack overflow.
    {"DeepBlocks", "Sub Main()\n" + Nested("If 1 Then\n", 1000, "", ""), CompileMessage::TooManyNestedBlocks, "compile error 201: Demasiados bloques anidados"},
    {"DeepParentheses", "Sub Main()\nDebug.Print " + Nested("(", 5000, "1", ")") + "\nEnd Sub", CompileMessage::ExpressionTooComplex, "compile error 2: Expresión demasiado compleja"},
    {"DeepNegation", "Sub Main()\nDebug.Print " + Nested("-", 5000, "1", "") + "\nEnd Sub", CompileMessage::ExpressionTooComplex, "compile error 2: Expresión demasiado compleja"},
    // The text.
    {"SyntaxError", "Option Base 2\nSub Main()\nEnd Sub", CompileMessage::SyntaxError, "compile error 1: Error de sintaxis"},
    {"InvalidCharacter", "Sub Main()\nDebug.Print 1 ` 2\nEnd Sub", CompileMessage::InvalidCharacter, "compile error 2: Carácter no válido"},
    {"StatementOutsideProcedure", "Debug.Print 1", CompileMessage::InvalidOutsideProcedure, "compile error 1: No válido fuera de un procedimiento"},
    {"WrongNextVariable", "Sub Main()\nDim i, j\nFor i = 1 To 2\nNext j\nEnd Sub", CompileMessage::InvalidNextControlVariable, "compile error 4: Referencia a la variable de control de Next no válida"},
    {"ForOverConstant", "Sub Main()\nConst K = 1\nFor K = 1 To 2\nNext\nEnd Sub", CompileMessage::InvalidForControlVariable, "compile error 3: Variable de control de For no válida"},
    // Names and declarations.
    {"VariableNotDefined", "Option Explicit\nSub Main()\nDim a As Long\na = b + 1\nEnd Sub", CompileMessage::VariableNotDefined, "compile error 4: Variable no definida"},
    {"SubNotDefined", "Sub Main()\nNoSuchThing 1\nEnd Sub", CompileMessage::SubOrFunctionNotDefined, "compile error 2: No se ha definido Sub o Function"},
    {"FunctionNotDefined", "Sub Main()\nDebug.Print NoSuch(1)\nEnd Sub", CompileMessage::SubOrFunctionNotDefined, "compile error 2: No se ha definido Sub o Function"},
    {"LabelNotDefined", "Sub Main()\nGoTo nowhere\nEnd Sub", CompileMessage::LabelNotDefined, "compile error 2: Etiqueta no definida"},
    {"OnErrorLabelNotDefined", "Sub Main()\nOn Error GoTo nowhere\nEnd Sub", CompileMessage::LabelNotDefined, "compile error 2: Etiqueta no definida"},
    {"UnknownTypeName", "Public A As OscUserApp\nPublic B As Oscilador\nSub Main()\nEnd Sub", CompileMessage::UserTypeNotDefined, "compile error 2: No se ha definido el tipo definido por el usuario", Setting::HostTypes},
    {"MemberNotFound", "Sub Main()\nDebug.Foo\nEnd Sub", CompileMessage::MemberNotFound, "compile error 2: No se encontró el método o el dato miembro"},
    {"DuplicateDeclaration", "Sub Main()\nDim a As Long\nDim a As String\nEnd Sub", CompileMessage::DuplicateDeclaration, "compile error 3: Declaración duplicada en el ámbito actual"},
    {"DuplicateProcedure", "Sub A()\nEnd Sub\nSub A()\nEnd Sub", CompileMessage::DuplicateDeclaration, "compile error 3: Declaración duplicada en el ámbito actual"},
    {"DuplicateLabel", "Sub Main()\nx:\nx:\nEnd Sub", CompileMessage::DuplicateLabel, "compile error 3: Etiqueta duplicada"},
    {"DuplicateModuleName", "Sub Main()\nEnd Sub", CompileMessage::DuplicateModuleName, "compile error 0: Nombre de módulo duplicado", Setting::SameNameTwice},
    {"DuplicateNamedArgument", "Sub Main()\nP a:=1, a:=2\nEnd Sub\nSub P(Optional a)\nEnd Sub", CompileMessage::DuplicateNamedArgument, "compile error 2: Argumento con nombre duplicado"},
    {"ReDimFixedArray", "Sub Main()\nDim a(3)\nReDim a(5)\nEnd Sub", CompileMessage::ArrayAlreadyDimensioned, "compile error 3: La matriz ya está dimensionada"},
    {"ConstantNeedsConstant", "Sub Main()\nDim v\nConst K = v\nEnd Sub", CompileMessage::ConstantExpressionRequired, "compile error 3: Se requiere una expresión constante"},
    {"ParamArrayOfLong", "Sub P(ParamArray a() As Long)\nEnd Sub", CompileMessage::ParamArrayNotVariantArray, "compile error 1: ParamArray debe declararse como una matriz de tipo Variant"},
    {"ArrayByVal", "Sub P(ByVal a())\nEnd Sub", CompileMessage::ArrayArgumentByVal, "compile error 1: El argumento de matriz debe ser ByRef"},
    {"ParamArrayNotLast", "Sub P(ParamArray a(), b)\nEnd Sub", CompileMessage::ParamArrayNotLast, "compile error 1: ParamArray debe ser el último parámetro"},
    {"RequiredAfterOptional", "Sub P(Optional a, b)\nEnd Sub", CompileMessage::ParameterAfterOptional, "compile error 1: Un parámetro detrás de uno Optional también debe ser Optional"},
    {"ParamArrayAfterOptional", "Sub P(Optional a, ParamArray b())\nEnd Sub", CompileMessage::ParamArrayAfterOptional, "compile error 1: ParamArray no puede ir detrás de parámetros Optional"},
    {"ImplementsInStandardModule", "Implements Indicator\nSub Main()\nEnd Sub", CompileMessage::ImplementsOutsideClass, "compile error 1: Implements solo es válido en un módulo de clase"},
    {"MemberNotImplemented", "Implements Indicator\nPrivate Sub Indicator_OnInitCalculate()\nEnd Sub", CompileMessage::MemberNotImplemented, "compile error 1: El módulo de objeto debe implementar 'OnCalculateRange' para la interfaz 'Indicator'", Setting::ImplementsClass},
    // Uses of names and values.
    {"LiteralOverflow", "Sub Main()\nDebug.Print 40000%\nEnd Sub", CompileMessage::Overflow, "compile error 2: Desbordamiento"},
    {"ConstantOverflow", "Sub Main()\nConst K As Integer = 40000\nEnd Sub", CompileMessage::Overflow, "compile error 2: Desbordamiento"},
    {"ConstantTypeMismatch", "Sub Main()\nConst K As Long = \"a\"\nEnd Sub", CompileMessage::TypeMismatch, "compile error 2: No coinciden los tipos"},
    {"IsOnLiteral", "Sub Main()\nDim o As Object\nDebug.Print o Is 1\nEnd Sub", CompileMessage::TypeMismatch, "compile error 3: No coinciden los tipos"},
    {"ArrayParameterGivenScalar", "Sub Main()\nDim x As Long\nP x\nEnd Sub\nSub P(a() As Long)\nEnd Sub", CompileMessage::TypeMismatchArrayExpected, "compile error 3: No coinciden los tipos: se esperaba una matriz o un tipo definido por el usuario"},
    {"ByRefTypeMismatch", "Sub Main()\nDim i As Integer\nP i\nEnd Sub\nSub P(l As Long)\nEnd Sub", CompileMessage::ByRefTypeMismatch, "compile error 3: No coincide el tipo de argumento ByRef"},
    {"SetOnLong", "Sub Main()\nDim l As Long\nSet l = Nothing\nEnd Sub", CompileMessage::ObjectRequired, "compile error 3: Se requiere un objeto"},
    {"SetToLiteral", "Sub Main()\nDim o As Object\nSet o = 5\nEnd Sub", CompileMessage::ObjectRequired, "compile error 3: Se requiere un objeto"},
    {"MidOfLiteral", "Sub Main()\nMid(\"abc\", 1) = \"x\"\nEnd Sub", CompileMessage::VariableRequired, "compile error 2: Se requiere una variable: no se puede asignar a esta expresión"},
    {"AssignToArray", "Sub Main()\nDim a(3), b\na = b\nEnd Sub", CompileMessage::CannotAssignToArray, "compile error 3: No se puede asignar a una matriz"},
    {"AssignToConstant", "Sub Main()\nConst K = 1\nK = 2\nEnd Sub", CompileMessage::AssignmentToConstant, "compile error 3: No se permite la asignación a una constante"},
    {"SetWithoutPropertySet", "Property Get P()\nEnd Property\nSub Main()\nSet P = Nothing\nEnd Sub", CompileMessage::PropertySetNotDefined, "compile error 4: No se ha definido el procedimiento Property Set"},
    {"AssignToFunction", "Function F()\nEnd Function\nSub Main()\nF = 1\nEnd Sub", CompileMessage::FunctionOnLeftSide, "compile error 4: Una llamada a función en el lado izquierdo de una asignación debe devolver Variant u Object"},
    {"ReadWriteOnlyProperty", "Property Let P(v)\nEnd Property\nSub Main()\nDebug.Print P\nEnd Sub", CompileMessage::InvalidUseOfProperty, "compile error 4: Uso no válido de una propiedad"},
    {"MeInStandardModule", "Sub Main()\nDebug.Print Me\nEnd Sub", CompileMessage::InvalidUseOfMe, "compile error 2: Uso no válido de la palabra clave Me"},
    {"MemberOfLong", "Sub Main()\nDim l As Long\nl.Foo\nEnd Sub", CompileMessage::InvalidQualifier, "compile error 3: Calificador no válido"},
    {"DotOutsideWith", "Sub Main()\nDebug.Print .Foo\nEnd Sub", CompileMessage::InvalidReference, "compile error 2: Referencia no válida o no calificada"},
    {"NamedArgumentNotFound", "Sub Main()\nP z:=1\nEnd Sub\nSub P(Optional a)\nEnd Sub", CompileMessage::NamedArgumentNotFound, "compile error 2: No se encontró el argumento con nombre"},
    {"ArgumentNotOptional", "Sub Main()\nP\nEnd Sub\nSub P(a)\nEnd Sub", CompileMessage::ArgumentNotOptional, "compile error 2: El argumento no es opcional"},
    {"OmittedRequiredArgument", "Sub Main()\nP , 2\nEnd Sub\nSub P(a, b)\nEnd Sub", CompileMessage::ArgumentNotOptional, "compile error 2: El argumento no es opcional"},
    {"WrongNumberOfArguments", "Sub Main()\nP 1, 2\nEnd Sub\nSub P(a)\nEnd Sub", CompileMessage::WrongNumberOfArguments, "compile error 2: Número de argumentos incorrecto o asignación de propiedad no válida"},
    {"BuiltinArity", "Sub Main()\nDebug.Print Left(\"a\")\nEnd Sub", CompileMessage::WrongNumberOfArguments, "compile error 2: Número de argumentos incorrecto o asignación de propiedad no válida"},
    // Left out of user code by design: it reaches only what the host objects offer.
    {"DimAsNew", "Sub Main()\nDim o As New Clase\nEnd Sub", CompileMessage::NewInDeclaration, "compile error 2: New no se admite en una declaración: use Set x = New Clase"},
    {"NewOfHostClass", "Sub Main()\nDim o\nSet o = New Collection\nEnd Sub", CompileMessage::NewOfHostClass, "compile error 3: New solo crea objetos de los módulos de clase del proyecto: los demás objetos los da la aplicación"},
    {"UserType", "Type T\nx As Long\nEnd Type", CompileMessage::UserTypesNotSupported, "compile error 1: No se admiten los tipos definidos por el usuario"},
    {"GoSub", "Sub Main()\nGoSub x\nx:\nEnd Sub", CompileMessage::GoSubNotSupported, "compile error 2: No se admiten GoSub ni Return"},
    {"DebugAssert", "Sub Main()\nDebug.Assert 1\nEnd Sub", CompileMessage::DebugAssertNotSupported, "compile error 2: No se admite Debug.Assert"},
    {"OnErrorMinusOne", "Sub Main()\nOn Error GoTo -1\nEnd Sub", CompileMessage::OnErrorMinusOneNotSupported, "compile error 2: No se admite On Error GoTo -1"},
    {"Bang", "Sub Main()\nDim o\nDebug.Print o!x\nEnd Sub", CompileMessage::BangNotSupported, "compile error 3: No se admite el operador !"},
    {"Declare", "Declare Function GetTickCount Lib \"kernel32\" () As Long", CompileMessage::DeclareNotAvailable, "compile error 1: Declare no está disponible: el código de usuario solo llega a lo que ofrecen los objetos de la aplicación"},
    {"Shell", "Sub Main()\nShell \"ls\"\nEnd Sub", CompileMessage::ShellNotAvailable, "compile error 2: Shell no está disponible: el código de usuario solo llega a lo que ofrecen los objetos de la aplicación"},
    {"CreateObject", "Sub Main()\nDim o As Object\nSet o = CreateObject(\"X.Y\")\nEnd Sub", CompileMessage::CreateObjectNotAvailable, "compile error 3: CreateObject y GetObject no están disponibles: el código de usuario solo llega a lo que ofrecen los objetos de la aplicación"},
    {"GetObject", "Sub Main()\nDim o\nSet o = GetObject(, \"X.Y\")\nEnd Sub", CompileMessage::CreateObjectNotAvailable, "compile error 3: CreateObject y GetObject no están disponibles: el código de usuario solo llega a lo que ofrecen los objetos de la aplicación"},
    {"DoEvents", "Sub Main()\nDoEvents\nEnd Sub", CompileMessage::DoEventsNotAvailable, "compile error 2: DoEvents no está disponible en el código de usuario"},
    {"FileOpen", "Sub Main()\nOpen \"f.txt\" For Input As #1\nEnd Sub", CompileMessage::FilesNotAvailable, "compile error 2: La lectura y escritura de archivos no está disponible en el código de usuario"},
    {"FilePrint", "Sub Main()\nPrint #1, \"x\"\nEnd Sub", CompileMessage::FilesNotAvailable, "compile error 2: La lectura y escritura de archivos no está disponible en el código de usuario"},
    {"Forms", "Sub Main()\nLoad UserForm1\nEnd Sub", CompileMessage::FormsNotAvailable, "compile error 2: Los formularios no están disponibles en el código de usuario"},
    {"SendKeys", "Sub Main()\nSendKeys \"x\"\nEnd Sub", CompileMessage::StatementNotAvailable, "compile error 2: Esta instrucción no está disponible: el código de usuario solo llega a lo que ofrecen los objetos de la aplicación"},
};

// Compiles and runs a row in the surroundings it asks for and returns the output as text, in which
// a compile error takes the form the expected strings show. The context starts out empty and only
// the settings that need host names fill it, so nothing carries over from one row to the next.
std::string CompileCaseOutput(const CompileCase& c) {
  orv::vba::CompileContext ctx;
  switch (c.setting) {
    case Setting::Alone: return vbatest::RunMain(c.source);
    case Setting::HostTypes:
      ctx.typeNames = {"OscUserApp"};
      return vbatest::RunMain(c.source, ctx);
    case Setting::ImplementsClass:
      // The interface has two members and the row's class writes only OnInitCalculate, so the
      // message has to name OnCalculateRange as the missing one.
      ctx.interfaces = {{"Indicator", {"OnCalculateRange", "OnInitCalculate"}}};
      // The row's source goes in as the class module, marked by the true flag. A standard module
      // with an empty Main stands beside it, which leaves the class as the only thing that can
      // fail, and the expected line counts within the class's own text.
      return vbatest::RunMainOf({{"Module1", "Sub Main()\nEnd Sub", false}, {"Clase1", c.source, true}}, ctx);
    case Setting::SameNameTwice:
      // The two names differ only in the case of the first letter, so the row also requires module
      // names to be compared without regard to case.
      return vbatest::RunMainOf({{"Module1", c.source, false}, {"module1", c.source, false}});
  }
  // Each enumerator returns from the switch, so this is reached only with a value outside the
  // enum. The empty result matches no row, since no expected text is empty. With no default label,
  // a compiler that checks enum switches can point out a new setting left unhandled here.
  return {};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// CompileCase. It makes a failing row show its name where the default printer would dump the bytes
// of the struct.
void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.name; }

// Holds no state: each row reaches the test through GetParam, so the rows can run in any order or
// alone.
class CompileErrors : public ::testing::TestWithParam<CompileCase> {};

// Checks a row twice. The first expectation compares the whole output, line included; the second
// ties the expected text to the message the row names. Without the second, a row could name the
// wrong entry and still pass, and EveryMessageHasACase would count that entry as covered.
TEST_P(CompileErrors, ReportLineAndMessage) {
  const CompileCase& c = GetParam();
  EXPECT_EQ(CompileCaseOutput(c), c.expected) << c.source;
  // The text is the table's entry (up to its first argument) for the message the case names.
  std::string entry = CompileText(c.message, {"\x01"});
  // The argument passed above is a control character that ordinary message text does not contain,
  // so its position marks where the first argument goes. An entry reading "Se esperaba: %1" would
  // be cut to "Se esperaba: ". For an entry that takes no argument find returns npos, and substr
  // then keeps the whole text.
  entry = entry.substr(0, entry.find('\x01'));
  // The colon and space in front tie the entry to the start of a message, so a fragment from the
  // middle of a longer word or sentence does not count as a match.
  EXPECT_NE(std::string(c.expected).find(": " + entry), std::string::npos) << entry;
}

// The rows run under names such as Language/CompileErrors.ReportLineAndMessage/MissingThen. The
// plain tests below belong to a suite called just CompileErrors, so a filter of CompileErrors.*
// runs those and leaves out the table.
INSTANTIATE_TEST_SUITE_P(Language, CompileErrors, ::testing::ValuesIn(kCompileErrors),
                         [](const ::testing::TestParamInfo<CompileCase>& info) { return std::string(info.param.name); });

// Every message of the table that a compile of user code can give has a case above; the ones
// left are the headings the editor and the builds put around a message, and the check of an
// implemented event's signature, which the type libraries' compile makes (platform/com).
TEST(CompileErrors, EveryMessageHasACase) {
  // Walks the enum by number, which needs its values to run from 0 without gaps and kCount to stay
  // last. A message added before kCount is then picked up by itself, and this test fails until a
  // row names it or it joins the exceptions below.
  for (int i = 0; i < int(CompileMessage::kCount); ++i) {
    auto m = CompileMessage(i);
    // These four are skipped because no row can produce them. An entry added here loses the check
    // on its text as well, so it needs a test of its own, as PlacesAroundTheMessage gives the
    // three headings.
    if (m == CompileMessage::ErrorInModule || m == CompileMessage::ErrorInModuleWithText ||
        m == CompileMessage::ErrorDescription || m == CompileMessage::DeclarationDoesNotMatch)
      continue;
    // A plain scan of the table for each message. The expectation after it does not stop the loop,
    // so one run lists every message without a case.
    bool covered = false;
    for (const CompileCase& c : kCompileErrors) covered = covered || c.message == m;
    // The arguments are spelled as placeholders, so the failure shows the entry with its gaps
    // visible and not filled with values.
    EXPECT_TRUE(covered) << "no case for: " << CompileText(m, {"%1", "%2"});
  }
}

// The counterpart of the UnknownTypeName row: the host gives the name in mixed case and the module
// writes it in lower case. Main is empty, so an empty output means that the module compiled and
// ran without an error.
TEST(CompileErrors, TheHostsTypeNamesAreAcceptedInAnyCase) {
  orv::vba::CompileContext ctx;
  ctx.typeNames = {"OscUserApp"};
  EXPECT_EQ(vbatest::RunMain("Public A As oscuserapp\nSub Main()\nEnd Sub", ctx), "");
}

// Pins the order of the arguments, which is not the same in every entry: ErrorInModuleWithText
// takes module, line and text, while ErrorDescription takes the text first and then module and
// line. A caller that mixes them up still gets a sentence, only with the parts in the wrong
// places. The line is passed as text.
TEST(CompileErrors, PlacesAroundTheMessage) {
  EXPECT_EQ(CompileText(CompileMessage::ErrorInModule, {"Module1", "3"}), "Error de compilación en Module1, línea 3:");
  EXPECT_EQ(CompileText(CompileMessage::ErrorInModuleWithText, {"Module1", "3", "Variable no definida"}),
            "Error de compilación en Module1, línea 3: Variable no definida");
  EXPECT_EQ(CompileText(CompileMessage::ErrorDescription, {"Variable no definida", "Module1", "3"}),
            "Error de compilación: Variable no definida (Module1, línea 3)");
}

// Calls Compile directly, because the module name is in the error's ToString and not in the output
// the table rows compare. The faulty module comes second in the first project and first in the
// other, so an error that always named the first or the last module would fail one of the two.
TEST(CompileErrors, NameTheModule) {
  auto r = orv::vba::Compile({{"Good", "Sub A()\nEnd Sub", false}, {"Bad", "Sub B()\nx = \nEnd Sub", false}});
  // Ends the test here when there is no error, since the next line dereferences it. The same holds
  // for the second project below.
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->ToString(), "Bad(2): Se esperaba: expresión");
  r = orv::vba::Compile({{"First", "Option Explicit\nSub A()\ny = 1\nEnd Sub", false}, {"Second", "Sub B()\nEnd Sub", false}});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->ToString(), "First(3): Variable no definida");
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

// Turns bare statements into a module by putting them inside Main, and leaves a source that
// already declares procedures alone.
std::string Wrap(const char* source) {
  std::string s = source;
  if (s.find("Sub ") == std::string::npos) return "Sub Main()\n" + s + "\nEnd Sub\n";
  return s;
}

// Like its compile counterpart it keeps no state; the row comes from GetParam.
class RuntimeErrors : public ::testing::TestWithParam<Case> {};

// The rows fix where an error arises as well as which one it is. In
// TypedLongOverflowInsideAnExpression, 65536 * 65536 is 4294967296, above the Long limit of
// 2147483647, so the product fails although the result goes to a Double. CInt(32767.5) rounds to
// 32768, one past the Integer limit. ErrRaiseCustom expects -2147221503, which is vbObjectError,
// -2147221504, plus 1.
TEST_P(RuntimeErrors, ReachTheHostWithNumberLineAndText) {
  EXPECT_EQ(vbatest::RunMain(Wrap(GetParam().source)), GetParam().expected) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Language, RuntimeErrors, ::testing::ValuesIn(kRuntimeErrors),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Looks at the fields of the error object, which the text output of the table rows does not show
// in full. The failure is in Helper, called from Main, so the procedure must be the one where the
// error arose and not the one the host called.
TEST(RuntimeErrors, CarrySourceAndProcedure) {
  // Dim a(2) has the elements 0 to 2 under the default lower bound, so a(3) is one past the end.
  // That statement is the sixth line of the module.
  auto r = orv::vba::Compile({{"Calc", "Sub Main()\nHelper\nEnd Sub\nSub Helper()\nDim a(2)\na(3) = 1\nEnd Sub", false}});
  // The program is used only once the compile is known to have succeeded.
  ASSERT_FALSE(r.error);
  // Declared before the runtime that is given it, so it is destroyed after the runtime.
  vbatest::CaptureHost host;
  orv::vba::Runtime rt(r.program, host);
  auto out = rt.Call("Main");
  // Has to come before the checks below, which dereference the error.
  ASSERT_EQ(out.kind, orv::vba::Outcome::Error);
  EXPECT_EQ(out.error->number, 9);
  EXPECT_EQ(out.error->line, 6);
  EXPECT_EQ(out.error->procedure, "Helper");
  // The script does not set a source itself, so the name of the module is expected here.
  EXPECT_EQ(out.error->source, "Calc");
}

// While an element is passed ByRef, the parameter refers to storage inside the array, and a ReDim
// would replace that storage under it. Grow therefore gets error 10 when it resizes the array, and
// the array keeps its old bounds.
TEST(RuntimeErrors, ArrayElementPassedByRefLocksTheArray) {
  // The array is declared at module level so that Grow can reach the same one whose element it was
  // handed. Grow has no handler, so its error goes back to Main, where On Error Resume Next
  // continues with the Print after the call.
  const char* src =
      "Dim a() As Long\n"
      "Sub Main()\nReDim a(2)\nOn Error Resume Next\nGrow a(1)\nDebug.Print Err.Number; UBound(a)\nEnd Sub\n"
      "Sub Grow(x As Long)\nReDim a(10)\nEnd Sub";
  // A number that is not negative prints with a space in front for the sign and one behind, and
  // the semicolon adds nothing, hence the two spaces between 10 and 2. If the ReDim had gone
  // through, the line would be " 0  10 ".
  EXPECT_EQ(vbatest::RunMain(src), " 10  2 ");
}

}  // namespace
