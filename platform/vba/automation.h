// Conversion between the interpreter's values and automation VARIANTs, for hosts that pass
// parameter lists and results as VARIANT / SAFEARRAY.
//
// Arrays become SAFEARRAYs of VARIANT with the same bounds (a list with lower bound 1 stays
// 1-based, nested arrays nest); SAFEARRAYs of any element type come back as arrays whose element
// type follows the SAFEARRAY's. Objects need the automation bridge: it supplies an
// ObjectConverter; without one, an object value fails with DISP_E_TYPEMISMATCH / error 13.
#pragma once

#include "base/variant.h"
#include "vba/object.h"
#include "vba/value.h"

namespace orv::vba {

class ObjectConverter {
 public:
  virtual ~ObjectConverter() = default;
  // A dispatch pointer for the object, with one reference for the caller (null for Nothing).
  virtual IDispatch* ToDispatch(Object* object) = 0;
  // The object behind an interface pointer the bridge knows; throws RuntimeError 13 otherwise.
  virtual Ref<Object> FromUnknown(IUnknown* unknown) = 0;
};

// Writes `value` into `out`, which must be empty or initialised (it is cleared first).
HRESULT ValueToVariant(const Value& value, VARIANT* out, ObjectConverter* objects = nullptr);

// Reads a VARIANT (VT_BYREF included); throws RuntimeError 13 for what has no value form here,
// 6 for an integer out of range.
Value ValueFromVariant(const VARIANT& in, ObjectConverter* objects = nullptr);

}  // namespace orv::vba
