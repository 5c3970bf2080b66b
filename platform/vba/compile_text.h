// The texts of compile errors: what the parser and the compiler say about a module that does not
// compile, in Spanish, from one table (compile_text.cpp). A message that names something (a
// member, an interface, the word that was expected) takes it as an argument, put in place of %1,
// %2 in the table's entry.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orv::vba {

enum class CompileMessage : std::uint8_t {
  // What was expected where the text has something else.
  Expected,                   // %1: a keyword or a sign ("Se esperaba: End Sub")
  ExpectedExpression,
  ExpectedIdentifier,
  ExpectedEndOfStatement,
  ExpectedTypeName,
  ExpectedNamedParameter,
  ExpectedLineNumberOrLabel,
  ExpectedComparisonOperator,
  ExpectedPropertyKind,       // Property not followed by Get, Let or Set
  ExpectedExitKind,           // Exit not followed by Do, For, Sub, Function or Property
  ExpectedSubOrFunction,
  ExpectedSubFunctionOrProperty,
  ExpectedFunctionOrVariable,
  ExpectedArray,
  // Blocks that do not close or close what was not opened.
  BlockIfWithoutEndIf,
  ForWithoutNext,
  DoWithoutLoop,
  WhileWithoutWend,
  SelectWithoutEndSelect,
  NextWithoutFor,
  LoopWithoutDo,
  WendWithoutWhile,
  ElseWithoutIf,
  CaseWithoutSelect,
  EndIfWithoutBlockIf,
  EndWithWithoutWith,
  EndSelectWithoutSelect,
  ExitForOutsideFor,
  ExitDoOutsideDo,
  TooManyNestedBlocks,
  ExpressionTooComplex,
  // The text itself.
  SyntaxError,
  InvalidCharacter,
  InvalidOutsideProcedure,
  InvalidNextControlVariable,
  InvalidForControlVariable,
  // Names and declarations.
  VariableNotDefined,
  SubOrFunctionNotDefined,
  LabelNotDefined,
  UserTypeNotDefined,
  MemberNotFound,
  DuplicateDeclaration,
  DuplicateLabel,
  DuplicateModuleName,
  DuplicateNamedArgument,
  ArrayAlreadyDimensioned,
  ConstantExpressionRequired,
  ParamArrayNotVariantArray,
  ArrayArgumentByVal,
  ParamArrayNotLast,
  ParameterAfterOptional,
  ParamArrayAfterOptional,
  ImplementsOutsideClass,
  MemberNotImplemented,       // %1 the member, %2 the interface
  DeclarationDoesNotMatch,
  // Uses of names and values.
  Overflow,
  TypeMismatch,
  TypeMismatchArrayExpected,
  ByRefTypeMismatch,
  ObjectRequired,
  VariableRequired,
  CannotAssignToArray,
  AssignmentToConstant,
  PropertySetNotDefined,
  FunctionOnLeftSide,
  InvalidUseOfProperty,
  InvalidUseOfMe,
  InvalidQualifier,
  InvalidReference,
  NamedArgumentNotFound,
  ArgumentNotOptional,
  WrongNumberOfArguments,
  // What the language leaves out of user code.
  NewInDeclaration,
  NewOfHostClass,
  UserTypesNotSupported,
  GoSubNotSupported,
  DebugAssertNotSupported,
  OnErrorMinusOneNotSupported,
  BangNotSupported,
  DeclareNotAvailable,
  ShellNotAvailable,
  CreateObjectNotAvailable,
  DoEventsNotAvailable,
  FilesNotAvailable,
  FormsNotAvailable,
  StatementNotAvailable,
  // How a compile error is shown with its place.
  ErrorInModule,              // %1 module, %2 line: the heading of the editor's message
  ErrorInModuleWithText,      // %1 module, %2 line, %3 the message: the editor's status line
  ErrorDescription,           // %1 the message, %2 module, %3 line: the description of a build error
  kCount
};

// The message's text with its arguments in place.
std::string CompileText(CompileMessage message, std::initializer_list<std::string_view> args = {});

}  // namespace orv::vba
