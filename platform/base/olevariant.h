// COleVariant (a VARIANT that owns its value), COleCurrency, COleException and the variant archive
// form.
//
// Archive form: a WORD variant type, then the value in the width of its type, little-endian:
//   VT_EMPTY, VT_NULL   nothing
//   VT_I2, VT_BOOL      16 bits (true is 0xFFFF)      VT_UI1, VT_I1   one byte
//   VT_I4, VT_ERROR     32 bits                       VT_UI2          16 bits
//   VT_R4               32-bit float                  VT_UI4, VT_INT, VT_UINT  32 bits
//   VT_R8, VT_DATE      64-bit double                 VT_I8, VT_UI8   64 bits
//   VT_CY               two 32-bit halves, low first
//   VT_BSTR             DWORD byte count, then that many bytes of UTF-16 text
// Other types (objects, arrays, references, decimals) cannot be stored: writing one throws
// CNotSupportedException; reading an unknown type word throws CArchiveException::badIndex.
#pragma once

#include "base/archive.h"
#include "base/collections.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/exceptions.h"
#include "base/variant.h"

// An Automation error code thrown by COleVariant and the automation helpers (by pointer, like the
// rest of the exception family).
class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
public:
  explicit COleException(SCODE sc = E_UNEXPECTED) : m_sc(sc) {}

  BOOL GetErrorText(CString& text) const override;
  // The code that describes an exception: m_sc for a COleException, E_OUTOFMEMORY for a memory
  // exception, E_UNEXPECTED for anything else.
  static SCODE Process(const CException* pAnyException);

  SCODE m_sc;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
// Throws a COleException when sc is a failure code.
void AfxCheckError(SCODE sc);

class COleCurrency {
public:
  enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

  COleCurrency() { m_cur.int64 = 0; }
  COleCurrency(CURRENCY cySrc) : m_cur(cySrc) {}
  COleCurrency(LONG nUnits, LONG nFractionalUnits) { SetCurrency(nUnits, nFractionalUnits); }
  COleCurrency(const VARIANT& varSrc) { *this = varSrc; }

  COleCurrency& operator=(CURRENCY cySrc);
  COleCurrency& operator=(const VARIANT& varSrc);  // converted; invalid when that fails

  CurrencyStatus GetStatus() const { return m_status; }
  void SetStatus(CurrencyStatus status) { m_status = status; }
  // nFractionalUnits are ten-thousandths and carry the sign of the value (-1, -5000 is -1.5).
  void SetCurrency(LONG nUnits, LONG nFractionalUnits);
  operator CURRENCY() const { return m_cur; }

  // "1234.5"; "" when null, "Invalid Currency" when invalid.
  CString Format(DWORD dwFlags = 0, LCID lcid = 0) const;
  // Reads a number with '.' decimals; on failure the value becomes invalid and false is returned.
  bool ParseCurrency(const char* lpszCurrency, DWORD dwFlags = 0, LCID lcid = 0);

  // Results that do not fit become invalid.
  COleCurrency operator+(const COleCurrency& cur) const;
  COleCurrency operator-(const COleCurrency& cur) const;
  COleCurrency operator*(long nOperand) const;
  COleCurrency operator/(long nOperand) const;
  COleCurrency operator-() const;
  COleCurrency& operator+=(const COleCurrency& cur) { return *this = *this + cur; }
  COleCurrency& operator-=(const COleCurrency& cur) { return *this = *this - cur; }

  bool operator==(const COleCurrency& cur) const {
    return m_status == cur.m_status && m_cur.int64 == cur.m_cur.int64;
  }
  bool operator<(const COleCurrency& cur) const { return m_cur.int64 < cur.m_cur.int64; }
  bool operator>(const COleCurrency& cur) const { return m_cur.int64 > cur.m_cur.int64; }
  bool operator<=(const COleCurrency& cur) const { return m_cur.int64 <= cur.m_cur.int64; }
  bool operator>=(const COleCurrency& cur) const { return m_cur.int64 >= cur.m_cur.int64; }

  CURRENCY m_cur;
  CurrencyStatus m_status = valid;
};

// A VARIANT that owns its value: copies deep, clears on destruction, and throws COleException
// where the Automation functions would return a failure code.
class COleVariant : public tagVARIANT {
public:
  COleVariant() { VariantInit(this); }
  ~COleVariant() { VariantClear(this); }

  COleVariant(const VARIANT& varSrc);
  COleVariant(LPCVARIANT pSrc);
  COleVariant(const COleVariant& varSrc);
  COleVariant(COleVariant&& varSrc) noexcept;

  // Texts become VT_BSTR (UTF-8 in, UTF-16 inside); a null pointer gives a null BSTR.
  COleVariant(LPCTSTR lpszSrc);
  COleVariant(const CString& strSrc);

  COleVariant(BYTE nSrc);                          // VT_UI1
  COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);  // VT_I2 or VT_BOOL
  COleVariant(int nSrc, VARTYPE vtSrc = VT_I4);    // VT_I4, VT_INT, VT_ERROR or VT_BOOL
  // long is 64 bits here and is also what LONGLONG names: with VT_I4 a value that fits 32 bits
  // gives VT_I4 and a larger one VT_I8; VT_I8 always gives VT_I8; other types as for int (a value
  // beyond 32 bits then throws DISP_E_OVERFLOW).
  COleVariant(long nSrc, VARTYPE vtSrc = VT_I4);
  COleVariant(unsigned int nSrc);            // VT_UI4
  COleVariant(long long nSrc);               // VT_I8 (whatever the value)
  COleVariant(unsigned long long nSrc);      // VT_UI8
  COleVariant(bool bSrc);                    // VT_BOOL
  COleVariant(float fltSrc);                 // VT_R4
  COleVariant(double dblSrc);                // VT_R8
  COleVariant(const COleCurrency& curSrc);   // VT_CY
  COleVariant(const COleDateTime& dateSrc);  // VT_DATE
  COleVariant(const CByteArray& arrSrc);     // VT_ARRAY | VT_UI1

  COleVariant& operator=(const VARIANT& varSrc);
  COleVariant& operator=(LPCVARIANT pSrc);
  COleVariant& operator=(const COleVariant& varSrc);
  COleVariant& operator=(COleVariant&& varSrc) noexcept;
  COleVariant& operator=(LPCTSTR lpszSrc);
  COleVariant& operator=(const CString& strSrc);
  COleVariant& operator=(BYTE nSrc);
  COleVariant& operator=(short nSrc);  // keeps VT_BOOL when the variant is one
  COleVariant& operator=(int nSrc);    // keeps VT_BOOL/VT_ERROR/VT_INT when the variant is one
  COleVariant& operator=(long nSrc);   // as int when it fits 32 bits, else VT_I8
  COleVariant& operator=(unsigned int nSrc);
  COleVariant& operator=(long long nSrc);
  COleVariant& operator=(unsigned long long nSrc);
  COleVariant& operator=(bool bSrc);
  COleVariant& operator=(float fltSrc);
  COleVariant& operator=(double dblSrc);
  COleVariant& operator=(const COleCurrency& curSrc);
  COleVariant& operator=(const COleDateTime& dateSrc);
  COleVariant& operator=(const CByteArray& arrSrc);

  // Same type and same value (texts by content, arrays element by element).
  bool operator==(const VARIANT& varSrc) const;
  bool operator==(const COleVariant& varSrc) const { return *this == static_cast<const VARIANT&>(varSrc); }
  bool operator==(LPCVARIANT pSrc) const { return pSrc && *this == *pSrc; }
  bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }

  operator LPVARIANT() { return this; }
  operator LPCVARIANT() const { return this; }

  void Clear();
  // Converts pSrc (this when null) to vartype into this variant; throws COleException on failure,
  // leaving this variant as it was.
  void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);
  // Takes over varSrc's value (varSrc becomes VT_EMPTY).
  void Attach(VARIANT& varSrc);
  // Hands over the value (this becomes VT_EMPTY); the caller must VariantClear it.
  VARIANT Detach();
  void SetString(LPCTSTR lpszSrc, VARTYPE vtSrc = VT_BSTR);

  // The text of a VT_BSTR variant as UTF-8 ("" for a null BSTR); throws DISP_E_TYPEMISMATCH for
  // other types (use ChangeType first).
  CString GetString() const;

private:
  void SetBstr(std::string_view utf8, bool isNull);
  void Set(VARTYPE vt) {
    Clear();
    this->vt = vt;
  }
};

static_assert(sizeof(COleVariant) == sizeof(VARIANT), "a COleVariant is exactly a VARIANT");

CArchive& operator<<(CArchive& ar, const COleVariant& varSrc);
CArchive& operator>>(CArchive& ar, COleVariant& varSrc);
