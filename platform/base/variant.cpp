// BSTR allocation, GUID text forms, and the life cycle of a VARIANT (init, clear, copy).
#include "base/variant.h"

#include "base/codepage.h"
#include "base/variant_impl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// BSTR: [DWORD byte length][bytes][three zero bytes], the BSTR pointing at the first byte of text.

namespace {

// Largest byte length accepted; keeps the block size (length + prefix + terminator) within 32 bits.
constexpr UINT kMaxBstrBytes = 0x7FFFFFF0u;

// Allocates prefix, text and terminator in one block and leaves the text bytes for the caller to
// fill. For len = 5 the block is 4 + 5 + 3 = 12 bytes. Returns null when the length is over the
// limit or memory runs out.
BSTR AllocBstrBytes(UINT len) {
  if (len > kMaxBstrBytes) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(DWORD) + std::size_t(len) + 3));
  if (!block) return nullptr;
  // The prefix counts text bytes only, not itself or the terminator.
  const DWORD prefix = len;
  std::memcpy(block, &prefix, sizeof prefix);
  // Three bytes rather than two, so that an odd length still ends in a whole aligned 16-bit NUL:
  // with len = 5, bytes 5 to 7 are zero and the character at offset 6 is the terminator.
  std::memset(block + sizeof(DWORD) + len, 0, 3);
  // The caller gets an address inside the block, so it must be released with SysFreeString, never
  // with free directly.
  return reinterpret_cast<BSTR>(block + sizeof(DWORD));
}

// Steps back over the prefix to the address malloc returned. The argument must be non-null and
// must come from AllocBstrBytes.
unsigned char* BstrBlock(BSTR bstr) { return reinterpret_cast<unsigned char*>(bstr) - sizeof(DWORD); }

// Counts characters up to the first zero; psz must be non-null and terminated.
std::size_t OleStrLen(LPCOLESTR psz) {
  std::size_t n = 0;
  while (psz[n] != 0)
    ++n;
  return n;
}

}  // namespace

// Copies exactly len bytes without looking for a terminator, so embedded zeros survive. A null psz
// gives zeroed text that the caller can fill in, and len = 0 gives an empty but non-null BSTR.
BSTR SysAllocStringByteLen(const char* psz, UINT len) {
  BSTR bstr = AllocBstrBytes(len);
  if (!bstr) return nullptr;
  if (psz)
    std::memcpy(bstr, psz, len);
  else
    std::memset(bstr, 0, len);
  return bstr;
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
  // Checked before the multiplication below, which would wrap in 32 bits: cch = 0x80000000 would
  // become a length of 0.
  if (cch > kMaxBstrBytes / sizeof(OLECHAR)) return nullptr;
  return SysAllocStringByteLen(reinterpret_cast<const char*>(pch), cch * UINT(sizeof(OLECHAR)));
}

BSTR SysAllocString(LPCOLESTR psz) {
  if (!psz) return nullptr;
  const std::size_t n = OleStrLen(psz);
  // Tested while n is still a size_t, because narrowing to UINT first could turn a huge length
  // into a small one.
  if (n > kMaxBstrBytes / sizeof(OLECHAR)) return nullptr;
  return SysAllocStringLen(psz, UINT(n));
}

// Replaces *pbstr only once the new string exists, so on failure the old string stays valid and
// owned by the caller.
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* pch, UINT cch) {
  if (!pbstr) return FALSE;
  BSTR fresh = SysAllocStringLen(pch, cch);  // pch may point into *pbstr: copy before freeing
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, LPCOLESTR psz) {
  if (!pbstr) return FALSE;
  // A null psz counts as success: the old string is freed and *pbstr becomes null, not an empty
  // string.
  if (!psz) {
    SysFreeString(*pbstr);
    *pbstr = nullptr;
    return TRUE;
  }
  const std::size_t n = OleStrLen(psz);
  if (n > kMaxBstrBytes / sizeof(OLECHAR)) return FALSE;
  // psz may point into *pbstr, since the callee copies before it frees.
  return SysReAllocStringLen(pbstr, psz, UINT(n));
}

void SysFreeString(BSTR bstr) {
  // Null is accepted, which lets the reallocating functions free a *pbstr that was never set.
  if (bstr) std::free(BstrBlock(bstr));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  DWORD len;
  // Reads the stored prefix instead of scanning the text, so embedded zeros do not shorten the
  // result.
  std::memcpy(&len, BstrBlock(bstr), sizeof len);
  return len;
}

// An odd trailing byte is not counted: 5 bytes give 2 characters.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / UINT(sizeof(OLECHAR)); }

namespace orv {

// Returns null when the UTF-16 form is too long or cannot be allocated; otherwise the caller owns
// the result.
BSTR BstrFromUtf8(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() > kMaxBstrBytes / sizeof(OLECHAR)) return nullptr;
  return SysAllocStringLen(wide.data(), UINT(wide.size()));
}

std::string Utf8FromBstr(BSTR bstr) {
  if (!bstr) return {};
  // The length comes from the prefix, so text after an embedded NUL is converted too.
  return Utf16ToUtf8(std::u16string_view(bstr, SysStringLen(bstr)));
}

}  // namespace orv

// ---------------------------------------------------------------------------------------------
// GUID text form

namespace orv {

std::string GuidToString(REFGUID g) {
  // The text is 38 characters plus its NUL, which fits in 40. IID_IDispatch, for example, gives
  // {00020400-0000-0000-C000-000000000046}.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

bool GuidFromString(std::string_view text, GUID& out) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  // Reads a fixed number of hex digits at pos and fails on the first other character. The exact
  // length test above keeps the positions used here inside the text.
  auto hex = [&](std::size_t pos, int digits, unsigned long long& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
      const char c = text[pos + i];
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else
        return false;
      value = value * 16 + unsigned(d);
    }
    return true;
  };
  if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return false;
  GUID g{};
  unsigned long long v;
  if (!hex(1, 8, v)) return false;
  g.Data1 = DWORD(v);
  if (!hex(10, 4, v)) return false;
  g.Data2 = WORD(v);
  if (!hex(15, 4, v)) return false;
  g.Data3 = WORD(v);
  // Text offsets of the eight Data4 bytes, two digits each; the step from 22 to 25 passes over the
  // hyphen at 24.
  static constexpr std::size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!hex(kBytePos[i], 2, v)) return false;
    g.Data4[i] = BYTE(v);
  }
  // Assigned only after every field has parsed, which is how a failure leaves out untouched.
  out = g;
  return true;
}

}  // namespace orv

int StringFromGUID2(REFGUID guid, LPOLESTR psz, int cchMax) {
  const std::string text = orv::GuidToString(guid);
  // Nothing is written unless all 39 characters fit; there is no truncated result.
  if (!psz || cchMax < int(text.size()) + 1) return 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    psz[i] = OLECHAR(text[i]);
  psz[text.size()] = 0;
  return int(text.size()) + 1;
}

HRESULT CLSIDFromString(LPCOLESTR psz, LPCLSID pclsid) {
  if (!psz || !pclsid) return E_INVALIDARG;
  std::string text;
  // Stops at 40 characters, two more than a valid form has, so overlong text still fails the
  // length test instead of being accepted by its first 38. Non-ASCII characters become '?', which
  // is not a hex digit and so fails as well.
  for (std::size_t i = 0; psz[i] != 0 && i < 40; ++i)
    text += psz[i] < 0x80 ? char(psz[i]) : '?';
  return orv::GuidFromString(text, *pclsid) ? S_OK : E_INVALIDARG;
}

HRESULT IIDFromString(LPCOLESTR psz, LPIID piid) { return CLSIDFromString(psz, piid); }

// ---------------------------------------------------------------------------------------------
// VARIANT life cycle

namespace orv {

// Lists the base types whose value or pointer sits directly in the variant. VT_EMPTY, VT_NULL and
// VT_VARIANT are left out, so callers must admit them where they are legal.
bool IsVariantScalarType(VARTYPE base) {
  switch (base) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT: return true;
    default: return false;
  }
}

bool IsValidVariantType(VARTYPE vt) {
  // Refuses the bits outside the type mask and the two flags, 0x1000 and 0x8000.
  if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
  const VARTYPE base = vt & VT_TYPEMASK;
  // An array, by reference or not, is valid when its base type has an element size.
  if (vt & VT_ARRAY) return SafeArrayElementSize(base) != 0;
  // VT_VARIANT without VT_ARRAY is legal only behind a reference, while VT_EMPTY and VT_NULL
  // cannot be referenced at all.
  if (vt & VT_BYREF) return base == VT_VARIANT || IsVariantScalarType(base);
  return base == VT_EMPTY || base == VT_NULL || IsVariantScalarType(base);
}

}  // namespace orv

void VariantInit(VARIANTARG* pvarg) {
  // All zero bytes mean VT_EMPTY. Nothing is released, so calling this on a variant that owns a
  // string, array or object leaks it.
  if (pvarg) std::memset(static_cast<void*>(pvarg), 0, sizeof(VARIANT));
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  const VARTYPE vt = pvarg->vt;
  // An unknown type returns before anything is changed, so the variant is not reset. The variant
  // must therefore have been initialized before it is cleared.
  if (!orv::IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
  // A by-reference variant does not own its target, so only the variant itself is reset.
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      if (pvarg->parray) {
        const HRESULT hr = SafeArrayDestroy(pvarg->parray);
        // When the array cannot be destroyed, the variant keeps its type and pointer.
        if (FAILED(hr)) return hr;
      }
    } else {
      switch (vt) {
        case VT_BSTR: SysFreeString(pvarg->bstrVal); break;
        case VT_DISPATCH:
          if (pvarg->pdispVal) pvarg->pdispVal->Release();
          break;
        case VT_UNKNOWN:
          if (pvarg->punkVal) pvarg->punkVal->Release();
          break;
        default: break;
      }
    }
  }
  // Resetting to VT_EMPTY drops the stale pointer, so a second clear does not release it again.
  VariantInit(pvarg);
  return S_OK;
}

namespace orv {

// Treats dst as raw storage and overwrites it without releasing anything, so callers pass a fresh
// variant. src must already have a valid type. After a failure dst is VT_EMPTY.
HRESULT CopyVariantInto(VARIANT* dst, const VARIANT* src) {
  std::memcpy(static_cast<void*>(dst), src, sizeof(VARIANT));
  const VARTYPE vt = src->vt;
  if (vt & VT_BYREF) return S_OK;  // references are copied as references
  if (vt & VT_ARRAY) {
    if (!src->parray) return S_OK;
    // Drops the pointer copied bitwise from src, so dst never shares the source's array.
    dst->parray = nullptr;
    const HRESULT hr = SafeArrayCopy(src->parray, &dst->parray);
    if (FAILED(hr)) {
      VariantInit(dst);
      return hr;
    }
    return S_OK;
  }
  switch (vt) {
    case VT_BSTR:
      if (src->bstrVal) {
        // Copies by byte length, which keeps an odd final byte and embedded NULs.
        dst->bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(src->bstrVal),
                                             SysStringByteLen(src->bstrVal));
        if (!dst->bstrVal) {
          VariantInit(dst);
          return E_OUTOFMEMORY;
        }
      }
      break;
    case VT_DISPATCH:
      // The pointer itself was copied above; this adds the reference that dst will later release.
      if (src->pdispVal) src->pdispVal->AddRef();
      break;
    case VT_UNKNOWN:
      if (src->punkVal) src->punkVal->AddRef();
      break;
    default: break;
  }
  return S_OK;
}

}  // namespace orv

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  if (!orv::IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy;
  // The copy is built before the destination is cleared: a failed copy then leaves the destination
  // intact, and a source living inside something the destination owns is read before it is
  // released.
  const HRESULT hr = orv::CopyVariantInto(&copy, pvargSrc);
  if (FAILED(hr)) return hr;
  const HRESULT hrClear = VariantClear(pvargDest);
  if (FAILED(hrClear)) {
    VariantClear(&copy);
    return hrClear;
  }
  // Moves ownership by bitwise copy, so the local copy must not be cleared afterwards.
  std::memcpy(static_cast<void*>(pvargDest), &copy, sizeof(VARIANT));
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  const VARTYPE vt = pvargSrc->vt;
  if (!orv::IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
  if (!(vt & VT_BYREF)) {
    if (pvarDest == pvargSrc) return S_OK;
    return VariantCopy(pvarDest, pvargSrc);
  }
  // The reference members share one storage slot in the union, so this one null test covers each
  // by-reference type.
  if (!pvargSrc->byref) return E_INVALIDARG;
  const VARTYPE base = vt & ~VT_BYREF;
  // A view of the referenced value as a by-value VARIANT; it owns nothing.
  VARIANT view;
  VariantInit(&view);
  if (base == VT_VARIANT) {
    const VARIANT* inner = pvargSrc->pvarVal;
    // Only one level of indirection is followed.
    if (inner->vt & VT_BYREF) return E_INVALIDARG;
    std::memcpy(static_cast<void*>(&view), inner, sizeof(VARIANT));
  } else if (base & VT_ARRAY) {
    view.parray = *pvargSrc->pparray;
  } else if (base == VT_DECIMAL) {
    // Overwrites all 16 bytes of the view, including vt, which is why the type is set only
    // afterwards.
    view.decVal = *pvargSrc->pdecVal;
  } else {
    const ULONG size = orv::SafeArrayElementSize(base);
    // Copies just the element's own bytes into the start of the value union. For strings and
    // interfaces that is the pointer, still owned by the source.
    std::memcpy(&view.llVal, pvargSrc->byref, size);
  }
  view.vt = base == VT_VARIANT ? view.vt : base;
  VARIANT copy;
  // Turns the borrowed view into an owned value. The view is never cleared, because that would
  // release what the source still holds.
  const HRESULT hr = orv::CopyVariantInto(&copy, &view);
  if (FAILED(hr)) return hr;
  // Cleared only after the copy exists, so pvarDest may be pvargSrc or may own the referenced
  // value.
  const HRESULT hrClear = VariantClear(pvarDest);
  if (FAILED(hrClear)) {
    VariantClear(&copy);
    return hrClear;
  }
  std::memcpy(static_cast<void*>(pvarDest), &copy, sizeof(VARIANT));
  return S_OK;
}
