// Variant values of the parameter records: CCatVariant and the serialisable array of extra values
// CArrayCatVariant.
//
// Archive form of a CArrayCatVariant (runtime class "CArrayCatVariant", schema 0): the element
// count in the archive's count form, then each element's 16 bytes as a VARIANT lies in memory
// (type word, three reserved words, 8-byte value). The form can only carry values that live inside
// those 16 bytes, so storing and loading accept only the by-value types (see IsByValueVariantType);
// any other type word, in memory or in the data, is refused with CArchiveException::badIndex
// before anything is written or kept. Loading never trusts the count: it must fit in what is left.
#pragma once

#include "base/archive.h"
#include "base/collections.h"
#include "base/cstring.h"
#include "base/object.h"
#include "base/olevariant.h"
#include "base/variant.h"

#include <cstdint>

// A variant value of a parameter: a COleVariant whose assignment from a double gives VT_R8 and
// from a text VT_BSTR (each releases the previous value first).
class CCatVariant : public COleVariant {
public:
  CCatVariant() = default;
  CCatVariant(const CCatVariant& src) = default;
  CCatVariant(const COleVariant& src) : COleVariant(src) {}
  CCatVariant(const VARIANT& src) : COleVariant(src) {}
  explicit CCatVariant(double value) : COleVariant(value) {}
  explicit CCatVariant(const CString& text) : COleVariant(text) {}
  ~CCatVariant() = default;

  CCatVariant& operator=(const CCatVariant& src) {
    COleVariant::operator=(src);
    return *this;
  }
  CCatVariant& operator=(const VARIANT& src) {
    COleVariant::operator=(src);
    return *this;
  }
  CCatVariant& operator=(double value) {
    COleVariant::operator=(value);
    return *this;
  }
  CCatVariant& operator=(const CString& text) {
    COleVariant::operator=(text);
    return *this;
  }
  CCatVariant& operator=(LPCTSTR text) {
    COleVariant::operator=(text);
    return *this;
  }
};

static_assert(sizeof(CCatVariant) == 16, "a CCatVariant is one VARIANT");

// True for the variant types whose whole value lies inside the 16 bytes of a VARIANT (numbers,
// currency, dates, booleans, error codes, empty and null). Texts, objects, arrays, references and
// VT_VARIANT are not.
bool IsByValueVariantType(VARTYPE vt);

// The extra values of one parameter (the entries of a list parameter).
class CArrayCatVariant : public CObject, public CArray<CCatVariant, const CCatVariant&> {
  DECLARE_SERIAL(CArrayCatVariant)
public:
  CArrayCatVariant() = default;
  CArrayCatVariant(const CArrayCatVariant& src) : CObject(), CArray(src) {}
  CArrayCatVariant& operator=(const CArrayCatVariant& src) {
    CArray::operator=(src);
    return *this;
  }
  ~CArrayCatVariant() override = default;

  // Replaces the contents with copies of the source's values.
  void Copy(const CArrayCatVariant& src) { CArray::Copy(src); }

  // The 16-byte archive form above. Loading replaces the contents only when the whole array
  // was read and every value is by-value; otherwise it throws and the array keeps its values.
  void Serialize(CArchive& ar) override;
};

namespace orv {
// How many CArrayCatVariant objects this thread has loaded from archives so far. A reader of the
// object form compares it before and after ReadObject to tell a new array (loaded now) from a
// reference to one that the archive handed out before.
std::uint64_t ArrayCatVariantLoads() noexcept;
}  // namespace orv
