/*
 * Converts between interpreter Values and automation VARIANTs in both directions. ValueToVariant
 * reports failure through an HRESULT, while ValueFromVariant raises a runtime error. Both recurse
 * for arrays, so an element takes the same path as a lone value and nested arrays work. Array
 * elements move in one shared order, first dimension fastest, and each direction steps an index
 * vector alongside the flat item list. Objects go through the caller's ObjectConverter, but
 * Nothing converts without one.
 */
#include "vba/automation.h"

#include <vector>

namespace orv::vba {

namespace {

// Chooses the declared element type of an array read from a SAFEARRAY. VT_UI2 widens to Long
// because 65535 does not fit an Integer. VT_UI4, VT_I8 and VT_DECIMAL fall to Variant.
VType ElementTypeOf(VARTYPE vt) {
  switch (vt) {
    case VT_I2: return VType::Integer;
    case VT_I4: case VT_INT: case VT_UI2: case VT_I1: return VType::Long;
    case VT_R4: return VType::Single;
    case VT_R8: return VType::Double;
    case VT_CY: return VType::Currency;
    case VT_DATE: return VType::Date;
    case VT_BSTR: return VType::String;
    case VT_BOOL: return VType::Boolean;
    case VT_UI1: return VType::Byte;
    case VT_DISPATCH: case VT_UNKNOWN: return VType::Object;
    case VT_ERROR: return VType::Error;
    default: return VType::Variant;
  }
}

Value ArrayFromSafeArray(SAFEARRAY* psa, VARTYPE elementVt, ObjectConverter* objects) {
  // A null SAFEARRAY becomes an array without dimensions, the counterpart of the null parray
  // ValueToVariant writes for one.
  if (!psa) return Value::Arr(ArrayData::Make(ElementTypeOf(elementVt), {}));
  UINT dims = SafeArrayGetDim(psa);
  std::vector<ArrayData::Dim> bounds(dims);
  for (UINT d = 0; d < dims; ++d) {
    // SAFEARRAY dimensions are numbered from 1. Bounds 1 to 3 give lower 1 and count 3.
    LONG lo = 0, hi = -1;
    if (FAILED(SafeArrayGetLBound(psa, d + 1, &lo)) || FAILED(SafeArrayGetUBound(psa, d + 1, &hi))) Raise(13);
    bounds[d] = {lo, hi - lo + 1};
  }
  Ref<ArrayData> arr = ArrayData::Make(ElementTypeOf(elementVt), bounds);
  std::vector<LONG> idx(dims);
  for (UINT d = 0; d < dims; ++d) idx[d] = bounds[d].lower;
  for (Value& item : arr->items) {
    // Read the element into a VARIANT of the array's type, then convert it.
    VARIANT v;
    VariantInit(&v);
    void* slot;
    VARIANT tmp;
    VariantInit(&tmp);
    if (elementVt == VT_VARIANT) {
      slot = &v;
    } else if (elementVt == VT_DECIMAL) {
      // The decimal's first two bytes overlay vt, so the tag can only be set after the element has
      // been read.
      slot = &tmp.decVal;  // a decimal fills the whole variant
    } else {
      tmp.vt = elementVt;
      slot = &tmp.llVal;
    }
    if (FAILED(SafeArrayGetElement(psa, idx.data(), slot))) Raise(13);
    if (elementVt == VT_DECIMAL) tmp.vt = VT_DECIMAL;
    VARIANT& got = elementVt == VT_VARIANT ? v : tmp;
    // The element read is an owned copy (a string or an interface reference), so it must be
    // cleared on the throwing path too.
    try {
      item = ValueFromVariant(got, objects);
    } catch (...) {
      VariantClear(&got);
      throw;
    }
    VariantClear(&got);
    // Next index, first dimension fastest (the order of the items).
    for (UINT d = 0; d < dims; ++d) {
      // Works like an odometer: with bounds 1 to 2 in both dimensions the order is (1,1), (2,1),
      // (1,2), (2,2). A dimension that passes its end restarts at its lower bound and carries into
      // the next.
      if (++idx[d] < bounds[d].lower + bounds[d].count) break;
      idx[d] = bounds[d].lower;
    }
  }
  return Value::Arr(arr);
}

}  // namespace

HRESULT ValueToVariant(const Value& value, VARIANT* out, ObjectConverter* objects) {
  if (!out) return E_INVALIDARG;
  // Leaves out as VT_EMPTY, so the failing returns below hand back an empty variant.
  VariantClear(out);
  switch (value.type()) {
    case VType::Empty: out->vt = VT_EMPTY; return S_OK;
    case VType::Null: out->vt = VT_NULL; return S_OK;
    case VType::Integer: out->vt = VT_I2; out->iVal = value.RawInt(); return S_OK;
    case VType::Long: out->vt = VT_I4; out->lVal = value.RawLong(); return S_OK;
    case VType::Single: out->vt = VT_R4; out->fltVal = value.RawSingle(); return S_OK;
    case VType::Double: out->vt = VT_R8; out->dblVal = value.RawDouble(); return S_OK;
    case VType::Currency: out->vt = VT_CY; out->cyVal.int64 = value.RawCurrency(); return S_OK;
    case VType::Date: out->vt = VT_DATE; out->date = value.RawDouble(); return S_OK;
    case VType::Boolean: out->vt = VT_BOOL; out->boolVal = value.RawInt() ? VARIANT_TRUE : VARIANT_FALSE; return S_OK;
    case VType::Byte: out->vt = VT_UI1; out->bVal = value.RawByte(); return S_OK;
    case VType::Error: out->vt = VT_ERROR; out->scode = value.RawLong(); return S_OK;
    case VType::String: {
      BSTR b = orv::BstrFromUtf8(value.RawString());
      if (!b) return E_OUTOFMEMORY;
      // The tag is set only once the string exists; otherwise a later VariantClear would free a
      // pointer that was never stored.
      out->vt = VT_BSTR;
      out->bstrVal = b;
      return S_OK;
    }
    case VType::Object: {
      // Tested before the converter, so Nothing succeeds even when objects is null.
      if (value.IsNothing()) {
        out->vt = VT_DISPATCH;
        out->pdispVal = nullptr;
        return S_OK;
      }
      if (!objects) return DISP_E_TYPEMISMATCH;
      IDispatch* d = objects->ToDispatch(value.RawObject());
      if (!d) return DISP_E_TYPEMISMATCH;
      out->vt = VT_DISPATCH;
      // The reference ToDispatch returned passes to out, and clearing out releases it.
      out->pdispVal = d;
      return S_OK;
    }
    case VType::Array: {
      const ArrayData& a = *value.RawArray();
      if (a.dims.empty()) {
        out->vt = VT_ARRAY | VT_VARIANT;
        out->parray = nullptr;
        return S_OK;
      }
      std::vector<SAFEARRAYBOUND> bounds(a.dims.size());
      for (std::size_t d = 0; d < a.dims.size(); ++d)
        bounds[d] = {ULONG(a.dims[d].count), a.dims[d].lower};
      SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, UINT(bounds.size()), bounds.data());
      if (!psa) return E_OUTOFMEMORY;
      std::vector<LONG> idx(a.dims.size());
      for (std::size_t d = 0; d < a.dims.size(); ++d) idx[d] = a.dims[d].lower;
      for (const Value& item : a.items) {
        VARIANT v;
        VariantInit(&v);
        HRESULT hr = ValueToVariant(item, &v, objects);
        if (SUCCEEDED(hr)) hr = SafeArrayPutElement(psa, idx.data(), &v);
        // SafeArrayPutElement stores its own copy, so the local one is released whether or not the
        // put succeeded.
        VariantClear(&v);
        if (FAILED(hr)) {
          // Destroying the array also releases the elements already stored; out has not been
          // touched since it was cleared.
          SafeArrayDestroy(psa);
          return hr;
        }
        for (std::size_t d = 0; d < a.dims.size(); ++d) {
          if (++idx[d] < a.dims[d].lower + a.dims[d].count) break;
          idx[d] = a.dims[d].lower;
        }
      }
      out->vt = VT_ARRAY | VT_VARIANT;
      out->parray = psa;
      return S_OK;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
}

Value ValueFromVariant(const VARIANT& in, ObjectConverter* objects) {
  // Must come before the array test: a by-reference array has both bits set, and its pointer leads
  // to the SAFEARRAY pointer, not to the array itself. VariantCopyInd yields an owned copy without
  // VT_BYREF, so the recursion goes one level for this.
  if (in.vt & VT_BYREF) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantCopyInd(&v, &in))) Raise(13);
    try {
      Value r = ValueFromVariant(v, objects);
      VariantClear(&v);
      return r;
    } catch (...) {
      VariantClear(&v);
      throw;
    }
  }
  // The mask drops the array flag and leaves the element type: VT_ARRAY | VT_BSTR gives VT_BSTR.
  if (in.vt & VT_ARRAY) return ArrayFromSafeArray(in.parray, VARTYPE(in.vt & VT_TYPEMASK), objects);
  switch (in.vt) {
    case VT_EMPTY: return Value();
    case VT_NULL: return Value::Null();
    case VT_I2: return Value::Int(in.iVal);
    case VT_I4: case VT_INT: return Value::Lng(in.lVal);
    case VT_R4: return Value::Sng(in.fltVal);
    case VT_R8: return Value::Dbl(in.dblVal);
    case VT_CY: return Value::CurScaled(in.cyVal.int64);
    case VT_DATE: return Value::Date(in.date);
    case VT_BSTR: return Value::Str(orv::Utf8FromBstr(in.bstrVal));
    case VT_BOOL: return Value::Bool(in.boolVal != 0);
    case VT_UI1: return Value::Byt(in.bVal);
    case VT_I1: return Value::Int(in.cVal);
    case VT_UI2: return Value::Lng(in.uiVal);
    case VT_ERROR: return Value::Err(in.scode);
    case VT_UI4: case VT_UINT:
      // 2147483647 still becomes a Long; 2147483648 becomes a Double.
      return in.ulVal <= 0x7FFFFFFFu ? Value::Lng(std::int32_t(in.ulVal)) : Value::Dbl(double(in.ulVal));
    case VT_I8:
      // Outside the Long range the result is a Double, which is exact only up to 2^53 in
      // magnitude.
      return in.llVal >= INT32_MIN && in.llVal <= INT32_MAX ? Value::Lng(std::int32_t(in.llVal)) : Value::Dbl(double(in.llVal));
    case VT_UI8:
      return in.ullVal <= 0x7FFFFFFFull ? Value::Lng(std::int32_t(in.ullVal)) : Value::Dbl(double(in.ullVal));
    case VT_DECIMAL: {
      VARIANT d;
      VariantInit(&d);
      if (FAILED(VariantChangeType(&d, &in, 0, VT_R8))) Raise(6);
      return Value::Dbl(d.dblVal);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* u = in.vt == VT_DISPATCH ? static_cast<IUnknown*>(in.pdispVal) : in.punkVal;
      if (!u) return Value::Nothing();
      if (!objects) Raise(13);
      return Value::Obj(objects->FromUnknown(u));
    }
    default:
      Raise(13);
  }
}

}  // namespace orv::vba
