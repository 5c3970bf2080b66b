// COleVariant, COleCurrency, COleException and the variant archive form.
#include "base/olevariant.h"

#include "base/variant_impl.h"

#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------------------------
// COleException

IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorText(CString& text) const {
  // The system messages are in Spanish. Any code without its own case falls to the default, so
  // `text` is filled on every path and the result is TRUE throughout.
  switch (m_sc) {
    case DISP_E_TYPEMISMATCH: text = "No coinciden los tipos."; break;
    case DISP_E_OVERFLOW: text = "Desbordamiento."; break;
    case DISP_E_BADVARTYPE: text = "Tipo de variante no válido."; break;
    case DISP_E_BADINDEX: text = "Índice fuera del intervalo."; break;
    case DISP_E_ARRAYISLOCKED: text = "La matriz está bloqueada."; break;
    case DISP_E_PARAMNOTFOUND: text = "No se encontró el parámetro."; break;
    case DISP_E_MEMBERNOTFOUND: text = "No se encontró el miembro."; break;
    case DISP_E_UNKNOWNNAME: text = "Nombre desconocido."; break;
    case DISP_E_BADPARAMCOUNT: text = "Número de parámetros no válido."; break;
    case DISP_E_DIVBYZERO: text = "División por cero."; break;
    case E_OUTOFMEMORY: text = "Memoria insuficiente."; break;
    case E_INVALIDARG: text = "Argumento no válido."; break;
    case E_NOINTERFACE: text = "No se admite esta interfaz."; break;
    case E_NOTIMPL: text = "No implementado."; break;
    // The cast to unsigned makes a negative SCODE print as its eight hexadecimal digits:
    // E_UNEXPECTED appears as 0x8000FFFF.
    default: text.Format("Error de automatización (0x%08X).", static_cast<unsigned>(m_sc)); break;
  }
  return TRUE;
}

SCODE COleException::Process(const CException* pAnyException) {
  if (!pAnyException) return E_UNEXPECTED;
  // `IsKindOf` also accepts classes derived from COleException, and a match is what makes the
  // static_cast below valid. A null pointer has to be turned away first because the test calls
  // through it.
  if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
    return static_cast<const COleException*>(pAnyException)->m_sc;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  return E_UNEXPECTED;
}

void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

void AfxCheckError(SCODE sc) {
  // FAILED looks only at the sign of the code, so success codes other than S_OK, such as S_FALSE,
  // pass without an exception.
  if (FAILED(sc)) AfxThrowOleException(sc);
}

// ---------------------------------------------------------------------------------------------
// COleCurrency

namespace {

// The common failure result of the arithmetic operators. The default constructor leaves the amount
// at zero, so two invalid results compare equal with operator==.
COleCurrency InvalidCurrency() {
  COleCurrency c;
  c.m_status = COleCurrency::invalid;
  return c;
}

}  // namespace

COleCurrency& COleCurrency::operator=(CURRENCY cySrc) {
  m_cur = cySrc;
  m_status = valid;
  return *this;
}

COleCurrency& COleCurrency::operator=(const VARIANT& varSrc) {
  // Null has to be picked out before the conversion: VariantChangeType cannot turn VT_NULL into
  // VT_CY, so the value would otherwise end up as invalid instead of null.
  if (varSrc.vt == VT_NULL) {
    m_cur.int64 = 0;
    m_status = null;
    return *this;
  }
  VARIANT cy;
  // VariantChangeType clears its destination before storing the result, so `cy` needs a valid type
  // first. A VT_CY value owns no memory, which is why `cy` is not cleared afterwards.
  VariantInit(&cy);
  if (FAILED(VariantChangeType(&cy, &varSrc, 0, VT_CY))) {
    m_cur.int64 = 0;
    m_status = invalid;
    return *this;
  }
  m_cur = cy.cyVal;
  m_status = valid;
  return *this;
}

void COleCurrency::SetCurrency(LONG nUnits, LONG nFractionalUnits) {
  // The amount is an integer count of ten-thousandths: 12 units and 3400 fractional units give
  // 120000 + 3400 = 123400, that is 12.34. The cast comes before the multiplication so that the
  // product is worked out in LONGLONG.
  m_cur.int64 = static_cast<LONGLONG>(nUnits) * 10000 + nFractionalUnits;
  m_status = valid;
}

// The flags and the locale are accepted but not used. The text comes from the same
// VariantChangeType conversion that `ParseCurrency` applies in the other direction.
CString COleCurrency::Format(DWORD, LCID) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString("Invalid Currency");
  VARIANT v, text;
  VariantInit(&v);
  VariantInit(&text);
  v.vt = VT_CY;
  v.cyVal = m_cur;
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return CString("Invalid Currency");
  // The UTF-8 copy must be made before VariantClear, which frees the BSTR it is read from.
  CString result(orv::Utf8FromBstr(text.bstrVal));
  VariantClear(&text);
  return result;
}

bool COleCurrency::ParseCurrency(const char* lpszCurrency, DWORD, LCID) {
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = orv::BstrFromUtf8(lpszCurrency ? lpszCurrency : "");
  VARIANT cy;
  VariantInit(&cy);
  const HRESULT hr = VariantChangeType(&cy, &text, 0, VT_CY);
  // The temporary text is released before the result is tested, so the failure path and the
  // success path both free it.
  VariantClear(&text);
  if (FAILED(hr)) {
    m_cur.int64 = 0;
    m_status = invalid;
    return false;
  }
  m_cur = cy.cyVal;
  m_status = valid;
  return true;
}

COleCurrency COleCurrency::operator+(const COleCurrency& cur) const {
  // An operand that is null, and not just one that is invalid, makes the result invalid; null does
  // not carry through arithmetic. The same holds for the other operators.
  if (m_status != valid || cur.m_status != valid) return InvalidCurrency();
  LONGLONG sum;
  // Both operands have the same scale, so the raw integers add directly: 1.5 + 0.25 is 15000 +
  // 2500 = 17500. The builtin reports a sum beyond 64 bits, where a plain signed addition would be
  // undefined.
  if (__builtin_add_overflow(m_cur.int64, cur.m_cur.int64, &sum)) return InvalidCurrency();
  CURRENCY c;
  c.int64 = sum;
  return COleCurrency(c);
}

COleCurrency COleCurrency::operator-(const COleCurrency& cur) const {
  if (m_status != valid || cur.m_status != valid) return InvalidCurrency();
  LONGLONG diff;
  if (__builtin_sub_overflow(m_cur.int64, cur.m_cur.int64, &diff)) return InvalidCurrency();
  CURRENCY c;
  c.int64 = diff;
  return COleCurrency(c);
}

COleCurrency COleCurrency::operator*(long nOperand) const {
  if (m_status != valid) return InvalidCurrency();
  LONGLONG exact;
  // The operand is a plain number and not a scaled amount, so the product needs no rescaling: 1.5
  // times 3 is 15000 * 3 = 45000, or 4.5.
  if (__builtin_mul_overflow(m_cur.int64, static_cast<LONGLONG>(nOperand), &exact)) return InvalidCurrency();
  CURRENCY c;
  c.int64 = exact;
  return COleCurrency(c);
}

COleCurrency COleCurrency::operator/(long nOperand) const {
  if (m_status != valid || nOperand == 0) return InvalidCurrency();
  // The lowest 64-bit value has no positive counterpart, so dividing it by -1 would overflow just
  // as negating it would.
  if (m_cur.int64 == std::numeric_limits<LONGLONG>::min() && nOperand == -1) return InvalidCurrency();
  CURRENCY c;
  // Integer division drops what is below a ten-thousandth and rounds toward zero: 1 / 3 is 10000 /
  // 3 = 3333, or 0.3333, and -1 / 3 gives -0.3333.
  c.int64 = m_cur.int64 / nOperand;
  return COleCurrency(c);
}

COleCurrency COleCurrency::operator-() const {
  if (m_status != valid || m_cur.int64 == std::numeric_limits<LONGLONG>::min()) return InvalidCurrency();
  CURRENCY c;
  c.int64 = -m_cur.int64;
  return COleCurrency(c);
}

// ---------------------------------------------------------------------------------------------
// COleVariant

COleVariant::COleVariant(const VARIANT& varSrc) {
  // VariantCopy first clears its destination. Without VariantInit it would act on an indeterminate
  // type and could free a garbage pointer. The constructors that go through an assignment need it
  // for the same reason.
  VariantInit(this);
  AfxCheckError(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(LPCVARIANT pSrc) {
  VariantInit(this);
  if (pSrc) AfxCheckError(VariantCopy(this, pSrc));
}

// The cast selects the VARIANT overload. Without it this constructor would delegate to itself.
COleVariant::COleVariant(const COleVariant& varSrc) : COleVariant(static_cast<const VARIANT&>(varSrc)) {}

COleVariant::COleVariant(COleVariant&& varSrc) noexcept {
  // The move takes the bits, including any pointer to a text, array or object. The source is then
  // reset with VariantInit, not VariantClear, so nothing is freed and the value keeps exactly one
  // owner.
  std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), static_cast<const VARIANT*>(&varSrc),
              sizeof(VARIANT));
  VariantInit(&varSrc);
}

COleVariant::COleVariant(LPCTSTR lpszSrc) {
  VariantInit(this);
  *this = lpszSrc;
}
COleVariant::COleVariant(const CString& strSrc) {
  VariantInit(this);
  *this = strSrc;
}
COleVariant::COleVariant(BYTE nSrc) {
  VariantInit(this);
  vt = VT_UI1;
  bVal = nSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
  VariantInit(this);
  // Any nonzero number becomes VARIANT_TRUE, which has all 16 bits set, so boolVal does not hold
  // the number passed in.
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (vtSrc == VT_I2) {
    vt = VT_I2;
    iVal = nSrc;
  } else {
    AfxThrowOleException(DISP_E_BADVARTYPE);
  }
}

COleVariant::COleVariant(int nSrc, VARTYPE vtSrc) {
  VariantInit(this);
  // The value is stored while the type is still VT_EMPTY, and `vt` is set only after the switch.
  // An unsupported type throws from the default case and never gets that far.
  switch (vtSrc) {
    case VT_I4: lVal = nSrc; break;
    case VT_INT: intVal = nSrc; break;
    case VT_ERROR: scode = nSrc; break;
    case VT_BOOL: boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: AfxThrowOleException(DISP_E_BADVARTYPE);
  }
  vt = vtSrc;
}

namespace {
// Narrows a long for the int constructor and throws instead of dropping the high bits.
int CheckedInt(long n) {
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    AfxThrowOleException(DISP_E_OVERFLOW);
  return static_cast<int>(n);
}
}  // namespace

namespace {
bool FitsInt(long n) { return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max(); }
}  // namespace

COleVariant::COleVariant(long nSrc, VARTYPE vtSrc) {
  VariantInit(this);
  // With VT_I4, 3000000000 does not fit 32 bits and is stored as VT_I8. With VT_INT the same
  // number goes to `CheckedInt` and throws DISP_E_OVERFLOW, since only VT_I4 is widened.
  if (vtSrc == VT_I8 || (vtSrc == VT_I4 && !FitsInt(nSrc))) {
    vt = VT_I8;
    llVal = nSrc;
  } else {
    *this = COleVariant(CheckedInt(nSrc), vtSrc);
  }
}

COleVariant::COleVariant(unsigned int nSrc) {
  VariantInit(this);
  vt = VT_UI4;
  ulVal = nSrc;
}
COleVariant::COleVariant(long long nSrc) {
  VariantInit(this);
  vt = VT_I8;
  llVal = nSrc;
}
COleVariant::COleVariant(unsigned long long nSrc) {
  VariantInit(this);
  vt = VT_UI8;
  ullVal = nSrc;
}
COleVariant::COleVariant(bool bSrc) {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
}
COleVariant::COleVariant(float fltSrc) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = fltSrc;
}
COleVariant::COleVariant(double dblSrc) {
  VariantInit(this);
  vt = VT_R8;
  dblVal = dblSrc;
}
COleVariant::COleVariant(const COleCurrency& curSrc) {
  VariantInit(this);
  vt = VT_CY;
  // Only the amount is carried over. A VARIANT has no place for the currency's status.
  cyVal = curSrc.m_cur;
}
COleVariant::COleVariant(const COleDateTime& dateSrc) {
  VariantInit(this);
  vt = VT_DATE;
  date = dateSrc.m_dt;
}
COleVariant::COleVariant(const CByteArray& arrSrc) {
  VariantInit(this);
  *this = arrSrc;
}

COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
  AfxCheckError(VariantCopy(this, &varSrc));
  return *this;
}
COleVariant& COleVariant::operator=(LPCVARIANT pSrc) {
  // A null pointer empties the variant, matching the pointer constructor, which leaves it
  // VT_EMPTY.
  if (!pSrc) {
    Clear();
    return *this;
  }
  return *this = *pSrc;
}
COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
  // As in the copy constructor, the cast is what keeps this operator from calling itself.
  return *this = static_cast<const VARIANT&>(varSrc);
}
COleVariant& COleVariant::operator=(COleVariant&& varSrc) noexcept {
  // On self-assignment VariantClear would release the very value that is about to be taken over.
  if (this != &varSrc) {
    VariantClear(this);
    std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), static_cast<const VARIANT*>(&varSrc),
                sizeof(VARIANT));
    VariantInit(&varSrc);
  }
  return *this;
}

// The new text is built before the old value is cleared, so a failed allocation throws with the
// variant unchanged. `isNull` keeps a null pointer apart from an empty text: the first gives a
// null BSTR, the second an allocated one of length zero.
void COleVariant::SetBstr(std::string_view utf8, bool isNull) {
  BSTR fresh = nullptr;
  if (!isNull) {
    fresh = orv::BstrFromUtf8(utf8);
    if (!fresh) AfxThrowOleException(E_OUTOFMEMORY);
  }
  Set(VT_BSTR);
  bstrVal = fresh;
}

COleVariant& COleVariant::operator=(LPCTSTR lpszSrc) {
  SetBstr(lpszSrc ? std::string_view(lpszSrc) : std::string_view(), lpszSrc == nullptr);
  return *this;
}
COleVariant& COleVariant::operator=(const CString& strSrc) {
  // The length is passed explicitly, so the view does not end at an embedded NUL as the one made
  // from a plain pointer does.
  SetBstr(std::string_view(strSrc.GetString(), static_cast<std::size_t>(strSrc.GetLength())), false);
  return *this;
}
COleVariant& COleVariant::operator=(BYTE nSrc) {
  Set(VT_UI1);
  bVal = nSrc;
  return *this;
}
COleVariant& COleVariant::operator=(short nSrc) {
  // A variant that is already VT_BOOL stays one: assigning 5 stores VARIANT_TRUE. In any other
  // case `Set` releases the old value and the type becomes VT_I2.
  if (vt == VT_BOOL) {
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    Set(VT_I2);
    iVal = nSrc;
  }
  return *this;
}
COleVariant& COleVariant::operator=(int nSrc) {
  // The three types kept here own no memory, so their value is overwritten without a `Clear`.
  // Everything else goes through `Set`, which frees the old value first.
  switch (vt) {
    case VT_BOOL: boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_ERROR: scode = nSrc; break;
    case VT_INT: intVal = nSrc; break;
    default:
      Set(VT_I4);
      lVal = nSrc;
      break;
  }
  return *this;
}
COleVariant& COleVariant::operator=(long nSrc) {
  // A number that fits takes the int rules, including the kept types. On a VT_BOOL variant 7
  // therefore stores true, while 5000000000 replaces the type with VT_I8.
  if (FitsInt(nSrc)) return *this = static_cast<int>(nSrc);
  Set(VT_I8);
  llVal = nSrc;
  return *this;
}
COleVariant& COleVariant::operator=(unsigned int nSrc) {
  Set(VT_UI4);
  ulVal = nSrc;
  return *this;
}
COleVariant& COleVariant::operator=(long long nSrc) {
  Set(VT_I8);
  llVal = nSrc;
  return *this;
}
COleVariant& COleVariant::operator=(unsigned long long nSrc) {
  Set(VT_UI8);
  ullVal = nSrc;
  return *this;
}
COleVariant& COleVariant::operator=(bool bSrc) {
  Set(VT_BOOL);
  boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
  return *this;
}
COleVariant& COleVariant::operator=(float fltSrc) {
  Set(VT_R4);
  fltVal = fltSrc;
  return *this;
}
COleVariant& COleVariant::operator=(double dblSrc) {
  Set(VT_R8);
  dblVal = dblSrc;
  return *this;
}
COleVariant& COleVariant::operator=(const COleCurrency& curSrc) {
  Set(VT_CY);
  cyVal = curSrc.m_cur;
  return *this;
}
COleVariant& COleVariant::operator=(const COleDateTime& dateSrc) {
  Set(VT_DATE);
  date = dateSrc.m_dt;
  return *this;
}
COleVariant& COleVariant::operator=(const CByteArray& arrSrc) {
  const INT_PTR n = arrSrc.GetSize();
  if (n > 0x7FFFFFFF) AfxThrowOleException(E_OUTOFMEMORY);
  // The bytes are copied into a new zero-based vector before `Set` drops the old value, so a
  // failed creation leaves the variant as it was. An empty source still gives an array, with zero
  // elements, and not a null pointer.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
  if (!psa) AfxThrowOleException(E_OUTOFMEMORY);
  if (n > 0) std::memcpy(psa->pvData, arrSrc.GetData(), static_cast<std::size_t>(n));
  Set(VT_ARRAY | VT_UI1);
  parray = psa;
  return *this;
}

// VariantClear can refuse, for instance when the array is locked. Throwing here stops `Set` from
// overwriting the type of a value that is still held.
void COleVariant::Clear() { AfxCheckError(VariantClear(this)); }

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc) {
  if (!pSrc) pSrc = this;
  // Converting in place to the current type is a no-op. A separate source is converted even if its
  // type already matches, because its value still has to be copied here.
  if (pSrc == this && vt == vartype) return;
  AfxCheckError(VariantChangeType(this, pSrc, 0, vartype));
}

void COleVariant::Attach(VARIANT& varSrc) {
  // The old value must go before the bits of `varSrc` replace the only pointer to it. Resetting
  // `varSrc` without clearing it leaves this variant as the sole owner.
  Clear();
  std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), &varSrc, sizeof(VARIANT));
  VariantInit(&varSrc);
}

VARIANT COleVariant::Detach() {
  VARIANT out;
  std::memcpy(static_cast<void*>(&out), static_cast<const VARIANT*>(this), sizeof(VARIANT));
  // VariantInit only resets the type. VariantClear would free what the returned copy now points
  // to.
  VariantInit(this);
  return out;
}

void COleVariant::SetString(LPCTSTR lpszSrc, VARTYPE vtSrc) {
  if (vtSrc != VT_BSTR) AfxThrowOleException(DISP_E_BADVARTYPE);
  *this = lpszSrc;
}

CString COleVariant::GetString() const {
  if (vt != VT_BSTR) AfxThrowOleException(DISP_E_TYPEMISMATCH);
  return CString(orv::Utf8FromBstr(bstrVal));
}

namespace {

// Declared ahead because the two comparisons call each other: an array may hold variants, and a
// variant may hold an array.
bool SameValue(const VARIANT& a, const VARIANT& b);

bool SameArray(SAFEARRAY* a, SAFEARRAY* b) {
  if (a == b) return true;
  // Two null arrays have already matched by pointer, so here a null array differs from any
  // existing one, even one without elements.
  if (!a || !b || a->cDims != b->cDims || a->cbElements != b->cbElements) return false;
  VARTYPE va, vb;
  SafeArrayGetVartype(a, &va);
  SafeArrayGetVartype(b, &vb);
  if (va != vb) return false;
  std::size_t count = 1;
  for (USHORT i = 0; i < a->cDims; ++i) {
    // The lower bounds count as well as the sizes: the same three elements indexed from 0 and from
    // 1 are not equal. The sizes multiply into the element total, so 2 by 3 gives 6.
    if (a->rgsabound[i].cElements != b->rgsabound[i].cElements ||
        a->rgsabound[i].lLbound != b->rgsabound[i].lLbound)
      return false;
    count *= a->rgsabound[i].cElements;
  }
  // With a dimension of size zero there is nothing to compare, and the data pointers are left
  // untouched.
  if (count == 0) return true;
  const auto* pa = static_cast<const unsigned char*>(a->pvData);
  const auto* pb = static_cast<const unsigned char*>(b->pvData);
  for (std::size_t i = 0; i < count; ++i) {
    const void* ea = pa + i * a->cbElements;
    const void* eb = pb + i * b->cbElements;
    // Variants and texts hold pointers, so their raw bytes would differ for equal contents. They
    // are compared by value; other element types are compared byte by byte.
    if (va == VT_VARIANT) {
      if (!SameValue(*static_cast<const VARIANT*>(ea), *static_cast<const VARIANT*>(eb))) return false;
    } else if (va == VT_BSTR) {
      BSTR sa = *static_cast<const BSTR*>(ea), sb = *static_cast<const BSTR*>(eb);
      // A null BSTR has length zero and so equals an empty one. The literal stands in for it
      // because memcmp must not be given a null pointer, even for zero bytes.
      if (SysStringByteLen(sa) != SysStringByteLen(sb) ||
          std::memcmp(sa ? sa : u"", sb ? sb : u"", SysStringByteLen(sa)) != 0)
        return false;
    } else if (std::memcmp(ea, eb, a->cbElements) != 0) {
      return false;
    }
  }
  return true;
}

bool SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  // References are equal when they point to the same place; what they point to is not read. This
  // test precedes the array test because with both flags set the variant holds a reference, not
  // the array itself.
  if (a.vt & VT_BYREF) return a.byref == b.byref;
  if (a.vt & VT_ARRAY) return SameArray(a.parray, b.parray);
  switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I1:
    // The types are known to match, so signed and unsigned variants of one width can share a
    // comparison of the same union bits.
    case VT_UI1: return a.bVal == b.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return a.iVal == b.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: return a.lVal == b.lVal;
    case VT_I8:
    case VT_UI8:
    case VT_CY: return a.llVal == b.llVal;
    // Floating-point values use the language's comparison, so a variant holding NaN does not equal
    // even itself.
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_DATE: return a.date == b.date;
    case VT_BSTR: {
      const UINT n = SysStringByteLen(a.bstrVal);
      return n == SysStringByteLen(b.bstrVal) && (n == 0 || std::memcmp(a.bstrVal, b.bstrVal, n) == 0);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: return a.punkVal == b.punkVal;
    case VT_DECIMAL:
      // Decimals are compared by representation: 1 with scale 0 and 10 with scale 1 stand for the
      // same number but are not equal.
      return a.decVal.scale == b.decVal.scale && a.decVal.sign == b.decVal.sign &&
             a.decVal.Hi32 == b.decVal.Hi32 && a.decVal.Lo64 == b.decVal.Lo64;
    default: return false;
  }
}

}  // namespace

bool COleVariant::operator==(const VARIANT& varSrc) const { return SameValue(*this, varSrc); }

// ---------------------------------------------------------------------------------------------
// Archive form

CArchive& operator<<(CArchive& ar, const COleVariant& v) {
  ar << static_cast<WORD>(v.vt);
  // The switch works on the whole type word, so a type with the array or reference flag, such as
  // VT_ARRAY | VT_UI1 (0x2011), matches no case and reaches the default. The casts fix the stored
  // width by choosing the stream operator.
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: break;
    case VT_BOOL: ar << static_cast<WORD>(v.boolVal); break;
    case VT_I2: ar << v.iVal; break;
    case VT_UI2: ar << v.uiVal; break;
    case VT_UI1: ar << v.bVal; break;
    case VT_I1: ar << static_cast<BYTE>(v.cVal); break;
    case VT_I4: ar << static_cast<int>(v.lVal); break;
    case VT_ERROR: ar << static_cast<int>(v.scode); break;
    case VT_INT: ar << v.intVal; break;
    case VT_UI4: ar << static_cast<unsigned int>(v.ulVal); break;
    case VT_UINT: ar << v.uintVal; break;
    case VT_I8: ar << static_cast<long long>(v.llVal); break;
    case VT_UI8: ar << static_cast<unsigned long long>(v.ullVal); break;
    case VT_R4: ar << v.fltVal; break;
    case VT_R8: ar << v.dblVal; break;
    case VT_DATE: ar << v.date; break;
    // An amount of 1.5 (15000) is written as 15000 and 0; -0.0001 (-1) is written as 0xFFFFFFFF
    // and -1. The high half carries the sign.
    case VT_CY: ar << static_cast<unsigned int>(v.cyVal.Lo) << static_cast<int>(v.cyVal.Hi); break;
    case VT_BSTR: {
      // The count is in bytes, not characters: "Hola" gives 8, and no terminator is stored. A null
      // BSTR is written as 0 and comes back as an empty, non-null one, which operator== treats as
      // equal.
      const UINT bytes = SysStringByteLen(v.bstrVal);
      ar << static_cast<unsigned int>(bytes);
      if (bytes > 0) ar.Write(v.bstrVal, bytes);
      break;
    }
    default: AfxThrowNotSupportedException();
  }
  return ar;
}

CArchive& operator>>(CArchive& ar, COleVariant& v) {
  WORD type;
  ar >> type;
  // The old value is dropped only after the type word has been read. From here until the last step
  // the variant stays VT_EMPTY, so a read that throws midway leaves it empty, with no half-read
  // value to free.
  v.Clear();
  switch (type) {
    case VT_EMPTY:
    case VT_NULL: break;
    case VT_BOOL: {
      WORD w;
      ar >> w;
      v.boolVal = static_cast<VARIANT_BOOL>(w);
      break;
    }
    case VT_I2: ar >> v.iVal; break;
    case VT_UI2: ar >> v.uiVal; break;
    case VT_UI1: ar >> v.bVal; break;
    case VT_I1: {
      BYTE b;
      ar >> b;
      v.cVal = static_cast<CHAR>(b);
      break;
    }
    case VT_I4: ar >> v.lVal; break;
    case VT_ERROR: ar >> v.scode; break;
    case VT_INT: ar >> v.intVal; break;
    case VT_UI4: ar >> v.ulVal; break;
    case VT_UINT: ar >> v.uintVal; break;
    case VT_I8: {
      long long n;
      ar >> n;
      v.llVal = n;
      break;
    }
    case VT_UI8: {
      unsigned long long n;
      ar >> n;
      v.ullVal = n;
      break;
    }
    case VT_R4: ar >> v.fltVal; break;
    case VT_R8: ar >> v.dblVal; break;
    case VT_DATE: ar >> v.date; break;
    case VT_CY: {
      unsigned int lo;
      int hi;
      ar >> lo >> hi;
      v.cyVal.Lo = lo;
      v.cyVal.Hi = hi;
      break;
    }
    case VT_BSTR: {
      unsigned int bytes;
      ar >> bytes;
      ar.CheckAvailable(bytes);  // never allocate what the data cannot hold
      // A null source reserves the buffer and its terminator without copying any text; the archive
      // then fills it in place.
      BSTR text = SysAllocStringByteLen(nullptr, bytes);
      if (!text) AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFileNameForErrors());
      try {
        ar.EnsureRead(text, bytes);
      } catch (...) {
        // The variant does not own the buffer yet, so nothing else would free it when the read
        // fails.
        SysFreeString(text);
        throw;
      }
      v.bstrVal = text;
      break;
    }
    default: AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFileNameForErrors());
  }
  // The type is set last, once the value is complete, because from then on the destructor acts on
  // it.
  v.vt = type;
  return ar;
}
