#include "yrbcore/catvariant.h"

#include "base/exceptions.h"

#include <cstring>
#include <utility>

namespace {

thread_local std::uint64_t t_arrayLoads = 0;

constexpr UINT kSlotBytes = 16;

[[noreturn]] void ThrowBadValue(CArchive& ar) {
  AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFileNameForErrors());
}

// A decimal slot must describe a decimal the conversions can handle.
bool IsSaneDecimal(const VARIANT& v) {
  return v.decVal.scale <= 28 && (v.decVal.sign == 0 || v.decVal.sign == DECIMAL_NEG);
}

}  // namespace

bool IsByValueVariantType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL:
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_ERROR: case VT_BOOL: case VT_DECIMAL:
    case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8:
    case VT_INT: case VT_UINT:
      return true;
    default:
      return false;
  }
}

namespace orv {
std::uint64_t ArrayCatVariantLoads() noexcept { return t_arrayLoads; }
}  // namespace orv

IMPLEMENT_SERIAL(CArrayCatVariant, CObject, 0)

void CArrayCatVariant::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const INT_PTR n = GetSize();
    // Check every value before the first byte goes out, so a refused array writes nothing.
    for (INT_PTR i = 0; i < n; ++i) {
      const CCatVariant& v = GetAt(i);
      if (!IsByValueVariantType(v.vt) || (v.vt == VT_DECIMAL && !IsSaneDecimal(v))) ThrowBadValue(ar);
    }
    ar.WriteCount(static_cast<DWORD_PTR>(n));
    for (INT_PTR i = 0; i < n; ++i) {
      const VARIANT& v = GetAt(i);
      BYTE slot[kSlotBytes];
      std::memcpy(slot, &v, kSlotBytes);
      ar.Write(slot, kSlotBytes);
    }
    return;
  }

  const DWORD_PTR count = ar.ReadCount();
  ar.CheckCount(count, kSlotBytes);
  CArray<CCatVariant, const CCatVariant&> loaded;  // grows as the values arrive
  for (DWORD_PTR i = 0; i < count; ++i) {
    VARIANT slot;
    ar.EnsureRead(&slot, kSlotBytes);
    if (!IsByValueVariantType(slot.vt) || (slot.vt == VT_DECIMAL && !IsSaneDecimal(slot)))
      ThrowBadValue(ar);
    CCatVariant value;
    // A by-value slot owns nothing: its bytes are the value.
    std::memcpy(static_cast<VARIANT*>(&value), &slot, kSlotBytes);
    loaded.Add(value);
  }
  CArray::operator=(std::move(loaded));
  ++t_arrayLoads;
}
