/*
 * Holds at most one pending error record per thread and maps HRESULTs to runtime error numbers.
 */
#include "com/errors.h"

namespace orv::com {

namespace {
thread_local std::optional<ErrorInfo> t_errorInfo;
}

void SetErrorInfo(ErrorInfo info) { t_errorInfo = std::move(info); }

// Reading takes the record, so a second call gets an empty optional until SetErrorInfo runs again
// on this thread.
std::optional<ErrorInfo> GetErrorInfo() {
  std::optional<ErrorInfo> out = std::move(t_errorInfo);
  // A moved-from optional still counts as holding a value, so without this reset the next read
  // would return a hollow record.
  t_errorInfo.reset();
  return out;
}

void ClearErrorInfo() { t_errorInfo.reset(); }

std::int32_t ErrorNumberOf(HRESULT hr) {
  switch (hr) {
    case DISP_E_TYPEMISMATCH: return 13;
    case DISP_E_OVERFLOW: return 6;
    case DISP_E_BADINDEX: return 9;
    case DISP_E_ARRAYISLOCKED: return 10;
    case DISP_E_DIVBYZERO: return 11;
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: return 438;
    case DISP_E_NONAMEDARGS: return 446;
    case DISP_E_PARAMNOTFOUND: return 448;
    case DISP_E_PARAMNOTOPTIONAL: return 449;
    case DISP_E_BADPARAMCOUNT: return 450;
    case DISP_E_BADVARTYPE: return 458;
    case E_OUTOFMEMORY: return 7;
    case E_INVALIDARG: return 5;
    case E_NOINTERFACE: return 430;
    case REGDB_E_CLASSNOTREG:
    case CO_E_CLASSSTRING: return 429;
    default: break;
  }
  // Codes in this range carry the number in their low 16 bits: 0x800A01B6 gives 438.
  if ((static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x800A0000u) return static_cast<std::int32_t>(hr & 0xFFFF);
  // Other codes pass through as signed values, so E_FAIL (0x80004005) becomes -2147467259.
  return static_cast<std::int32_t>(hr);
}

}  // namespace orv::com
