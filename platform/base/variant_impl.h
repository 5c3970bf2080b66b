// Helpers shared by the files that implement variant.h; not part of the public interface.
#pragma once

#include "base/variant.h"

namespace orv {

// True for the base types a VARIANT may carry by value besides VT_EMPTY and VT_NULL.
bool IsVariantScalarType(VARTYPE base);
// Whether a VARIANT may carry vt: a scalar, EMPTY/NULL, an array of an array element type, or a
// reference to one of those or to a VARIANT.
bool IsValidVariantType(VARTYPE vt);
// Deep copy of src into uninitialised storage dst. On failure dst is VT_EMPTY.
HRESULT CopyVariantInto(VARIANT* dst, const VARIANT* src);

}  // namespace orv
