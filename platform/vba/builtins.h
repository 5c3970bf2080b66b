// The language's built-in functions and constants (internal to platform/vba).
#pragma once

#include <string>

#include "vba/value.h"

namespace orv::vba::detail {

enum class Bi : int {
  Abs, Sgn, Int, Fix, Sqr, Exp, Log, Sin, Cos, Tan, Atn, Rnd, Randomize, Round,
  CInt, CLng, CSng, CDbl, CStr, CBool, CDate, CByte, CCur, CVar, Val, Str, Hex, Oct,
  Len, Left, Right, Mid, InStr, InStrRev, LCase, UCase, Trim, LTrim, RTrim, Space, String,
  Replace, Split, Join, Asc, AscW, Chr, ChrW, StrComp, StrReverse, Format,
  IsNumeric, IsEmpty, IsNull, IsArray, IsObject, IsMissing, IsDate, IsError, TypeName, VarType,
  Now, Date, Time, Timer, DateSerial, TimeSerial, Year, Month, Day, Hour, Minute, Second, Weekday,
  DateAdd, DateDiff,
  IIf, Array, LBound, UBound, RGB, MsgBox, Choose,
  ErrRaise, ErrClear,  // Err.Raise / Err.Clear
  Count_
};

struct BuiltinInfo {
  const char* name;  // lower case
  Bi id;
  int minArgs;
  int maxArgs;  // -1: any
  VType result;  // static result type (Variant when it depends)
  bool statement;  // may be called as a statement (result discarded)
};

// Looks a built-in up by its lower-case name (a trailing '$' is accepted for the string
// functions); null when there is none.
const BuiltinInfo* FindBuiltin(const std::string& lowerName);
const BuiltinInfo& BuiltinById(Bi id);

// The language's named constants (vbCrLf, vbTab, vbSunday, vbOKOnly, ...).
bool FindBuiltinConstant(const std::string& lowerName, Value& out);

// Format(value, pattern) for numbers and dates.
std::string FormatValue(const Value& v, const std::string& pattern);

}  // namespace orv::vba::detail
