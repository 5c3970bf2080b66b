// Result codes of the automation layer and the per-thread error information that a failing
// call leaves for its caller (description and source), as the hosts of user code read it
// ("Error: <description>\nFuente: <source>").
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "base/variant.h"

namespace orv::com {

inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802Bu);

inline bool Succeeded(HRESULT hr) { return hr >= 0; }
inline bool Failed(HRESULT hr) { return hr < 0; }

// What a failing call reports besides its HRESULT.
struct ErrorInfo {
  std::string description;
  std::string source;
  IID iid = GUID_NULL;
};

// Error information of the calling thread. SetErrorInfo replaces it; GetErrorInfo hands it over
// and clears it (a second call gives nothing), as the hosts expect.
void SetErrorInfo(ErrorInfo info);
std::optional<ErrorInfo> GetErrorInfo();
void ClearErrorInfo();

// The error a member of a host object throws to fail its call: the caller gets
// DISP_E_EXCEPTION with an EXCEPINFO carrying `hr`, the description and the object's source.
class Error : public std::runtime_error {
 public:
  explicit Error(HRESULT hr, std::string description = {})
      : std::runtime_error(description), hr(hr), description(std::move(description)) {}
  HRESULT hr;
  std::string description;
};

// The runtime error number user code sees for a failed call (Err.Number): the VBA numbers for the
// dispatch errors (13 type mismatch, 438, 448, 449, 450, ...), the low word of an error of the
// control facility (0x800A....), the HRESULT itself otherwise.
std::int32_t ErrorNumberOf(HRESULT hr);

}  // namespace orv::com
