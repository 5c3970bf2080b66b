// The texts of compile errors, as a Spanish host of the language shows them.
#include "vba/compile_text.h"

#include "base/strtable.h"

#include <cstddef>
#include <vector>

namespace orv::vba {

namespace {

// Turns a compile error's code and its arguments into the Spanish text shown to the user. The enum
// value is itself the index into a constant table, so a lookup needs no search, and the table's
// order has to follow the enum's. A compile-time check ties the two together, which lets
// CompileText index without testing the entry it finds. Placeholders in the chosen text are then
// filled from the caller's arguments by position. Nothing here is kept between calls: the table is
// constant and the working buffers are local.
struct TextoCompilacion {
  CompileMessage message;
  const char* text;
};

using M = CompileMessage;

// A new message goes at the same position here as in the enum, not just anywhere in the list. The
// placeholders are numbered separately for each entry, so callers must follow that entry's own
// order: ErrorInModuleWithText takes module, line, message, while ErrorDescription takes message,
// module, line. Changing the numbers in a text therefore changes what its callers have to pass.
constexpr TextoCompilacion kTextos[] = {
    {M::Expected, "Se esperaba: %1"},
    {M::ExpectedExpression, "Se esperaba: expresión"},
    {M::ExpectedIdentifier, "Se esperaba: identificador"},
    {M::ExpectedEndOfStatement, "Se esperaba: fin de la instrucción"},
    {M::ExpectedTypeName, "Se esperaba: nombre de tipo"},
    {M::ExpectedNamedParameter, "Se esperaba: parámetro con nombre"},
    {M::ExpectedLineNumberOrLabel, "Se esperaba: número de línea o etiqueta"},
    {M::ExpectedComparisonOperator, "Se esperaba: operador de comparación"},
    {M::ExpectedPropertyKind, "Se esperaba: Get o Let o Set"},
    {M::ExpectedExitKind, "Se esperaba: Do o For o Sub o Function o Property"},
    {M::ExpectedSubOrFunction, "Se esperaba: Sub o Function"},
    {M::ExpectedSubFunctionOrProperty, "Se esperaba: Sub, Function o Property"},
    {M::ExpectedFunctionOrVariable, "Se esperaba Function o variable"},
    {M::ExpectedArray, "Se esperaba una matriz"},
    {M::BlockIfWithoutEndIf, "Bloque If sin End If"},
    {M::ForWithoutNext, "For sin Next"},
    {M::DoWithoutLoop, "Do sin Loop"},
    {M::WhileWithoutWend, "While sin Wend"},
    {M::SelectWithoutEndSelect, "Select Case sin End Select"},
    {M::NextWithoutFor, "Next sin For"},
    {M::LoopWithoutDo, "Loop sin Do"},
    {M::WendWithoutWhile, "Wend sin While"},
    {M::ElseWithoutIf, "Else sin If"},
    {M::CaseWithoutSelect, "Case sin Select Case"},
    {M::EndIfWithoutBlockIf, "End If sin bloque If"},
    {M::EndWithWithoutWith, "End With sin With"},
    {M::EndSelectWithoutSelect, "End Select sin Select Case"},
    {M::ExitForOutsideFor, "Exit For no está dentro de For...Next"},
    {M::ExitDoOutsideDo, "Exit Do no está dentro de Do...Loop"},
    {M::TooManyNestedBlocks, "Demasiados bloques anidados"},
    {M::ExpressionTooComplex, "Expresión demasiado compleja"},
    {M::SyntaxError, "Error de sintaxis"},
    {M::InvalidCharacter, "Carácter no válido"},
    {M::InvalidOutsideProcedure, "No válido fuera de un procedimiento"},
    {M::InvalidNextControlVariable, "Referencia a la variable de control de Next no válida"},
    {M::InvalidForControlVariable, "Variable de control de For no válida"},
    {M::VariableNotDefined, "Variable no definida"},
    {M::SubOrFunctionNotDefined, "No se ha definido Sub o Function"},
    {M::LabelNotDefined, "Etiqueta no definida"},
    {M::UserTypeNotDefined, "No se ha definido el tipo definido por el usuario"},
    {M::MemberNotFound, "No se encontró el método o el dato miembro"},
    {M::DuplicateDeclaration, "Declaración duplicada en el ámbito actual"},
    {M::DuplicateLabel, "Etiqueta duplicada"},
    {M::DuplicateModuleName, "Nombre de módulo duplicado"},
    {M::DuplicateNamedArgument, "Argumento con nombre duplicado"},
    {M::ArrayAlreadyDimensioned, "La matriz ya está dimensionada"},
    {M::ConstantExpressionRequired, "Se requiere una expresión constante"},
    {M::ParamArrayNotVariantArray, "ParamArray debe declararse como una matriz de tipo Variant"},
    {M::ArrayArgumentByVal, "El argumento de matriz debe ser ByRef"},
    {M::ParamArrayNotLast, "ParamArray debe ser el último parámetro"},
    {M::ParameterAfterOptional, "Un parámetro detrás de uno Optional también debe ser Optional"},
    {M::ParamArrayAfterOptional, "ParamArray no puede ir detrás de parámetros Optional"},
    {M::ImplementsOutsideClass, "Implements solo es válido en un módulo de clase"},
    {M::MemberNotImplemented, "El módulo de objeto debe implementar '%1' para la interfaz '%2'"},
    {M::DeclarationDoesNotMatch,
     "La declaración del procedimiento no coincide con la descripción del evento o procedimiento que tiene el mismo "
     "nombre"},
    {M::Overflow, "Desbordamiento"},
    {M::TypeMismatch, "No coinciden los tipos"},
    {M::TypeMismatchArrayExpected, "No coinciden los tipos: se esperaba una matriz o un tipo definido por el usuario"},
    {M::ByRefTypeMismatch, "No coincide el tipo de argumento ByRef"},
    {M::ObjectRequired, "Se requiere un objeto"},
    {M::VariableRequired, "Se requiere una variable: no se puede asignar a esta expresión"},
    {M::CannotAssignToArray, "No se puede asignar a una matriz"},
    {M::AssignmentToConstant, "No se permite la asignación a una constante"},
    {M::PropertySetNotDefined, "No se ha definido el procedimiento Property Set"},
    {M::FunctionOnLeftSide,
     "Una llamada a función en el lado izquierdo de una asignación debe devolver Variant u Object"},
    {M::InvalidUseOfProperty, "Uso no válido de una propiedad"},
    {M::InvalidUseOfMe, "Uso no válido de la palabra clave Me"},
    {M::InvalidQualifier, "Calificador no válido"},
    {M::InvalidReference, "Referencia no válida o no calificada"},
    {M::NamedArgumentNotFound, "No se encontró el argumento con nombre"},
    {M::ArgumentNotOptional, "El argumento no es opcional"},
    {M::WrongNumberOfArguments, "Número de argumentos incorrecto o asignación de propiedad no válida"},
    {M::NewInDeclaration, "New no se admite en una declaración: use Set x = New Clase"},
    {M::NewOfHostClass,
     "New solo crea objetos de los módulos de clase del proyecto: los demás objetos los da la aplicación"},
    {M::UserTypesNotSupported, "No se admiten los tipos definidos por el usuario"},
    {M::GoSubNotSupported, "No se admiten GoSub ni Return"},
    {M::DebugAssertNotSupported, "No se admite Debug.Assert"},
    {M::OnErrorMinusOneNotSupported, "No se admite On Error GoTo -1"},
    {M::BangNotSupported, "No se admite el operador !"},
    {M::DeclareNotAvailable,
     "Declare no está disponible: el código de usuario solo llega a lo que ofrecen los objetos de la aplicación"},
    {M::ShellNotAvailable,
     "Shell no está disponible: el código de usuario solo llega a lo que ofrecen los objetos de la aplicación"},
    {M::CreateObjectNotAvailable,
     "CreateObject y GetObject no están disponibles: el código de usuario solo llega a lo que ofrecen los objetos de "
     "la aplicación"},
    {M::DoEventsNotAvailable, "DoEvents no está disponible en el código de usuario"},
    {M::FilesNotAvailable, "La lectura y escritura de archivos no está disponible en el código de usuario"},
    {M::FormsNotAvailable, "Los formularios no están disponibles en el código de usuario"},
    {M::StatementNotAvailable,
     "Esta instrucción no está disponible: el código de usuario solo llega a lo que ofrecen los objetos de la "
     "aplicación"},
    {M::ErrorInModule, "Error de compilación en %1, línea %2:"},
    {M::ErrorInModuleWithText, "Error de compilación en %1, línea %2: %3"},
    {M::ErrorDescription, "Error de compilación: %1 (%2, línea %3)"},
};

// Every message has its entry, at its own place.
constexpr bool TablaCompleta() {
  // kCount stands last in the enum, so its value is the number of messages before it. The loop
  // below cannot replace this test: with only the final entry, ErrorDescription, missing, every
  // remaining entry would still match its index.
  if (std::size(kTextos) != std::size_t(M::kCount)) return false;
  // Compares each entry's code with its position. If the first two entries were swapped, index 0
  // would hold ExpectedExpression, whose value is 1, and the check would fail there.
  for (std::size_t i = 0; i < std::size(kTextos); ++i)
    if (std::size_t(kTextos[i].message) != i) return false;
  // Equal sizes and a match at every index together mean that each message occurs exactly once, so
  // duplicates need no test of their own.
  return true;
}
// Evaluated while compiling, so an enum change without the matching table change stops the build
// instead of showing the wrong text at run time.
static_assert(TablaCompleta(), "kTextos has one entry per CompileMessage, in the enum's order");

}  // namespace

// The message must be a real one, below kCount, because the value is used as an index without a
// range check. Arguments are matched by position: MemberNotImplemented with "Area" and "IShape"
// gives "El módulo de objeto debe implementar 'Area' para la interfaz 'IShape'". Numbers such as a
// line have to arrive already written as text.
std::string CompileText(CompileMessage message, std::initializer_list<std::string_view> args) {
  // The arguments as terminated texts for the framework's %1..%9 substitution.
  std::vector<std::string> textos(args.begin(), args.end());
  // These pointers refer to the strings in textos, which must stay alive and unchanged until the
  // formatting call is done.
  std::vector<const char*> punteros;
  // The loop variable has to be a reference: with a copy, c_str() would point into a string
  // destroyed at the end of each pass.
  for (const std::string& t : textos) punteros.push_back(t.c_str());
  CString out;
  // The count goes along because the pointer array has no end mark; with no arguments it is 0 and
  // there is no pointer to read.
  AfxFormatStrings(out, kTextos[std::size_t(message)].text, punteros.data(), static_cast<int>(punteros.size()));
  // Copies the characters into a string of its own, since out is destroyed on return.
  return std::string(out.View());
}

}  // namespace orv::vba
