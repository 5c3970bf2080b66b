// SAFEARRAY: n-dimensional arrays with bounds, owning their BSTR, VARIANT and interface elements.
//
// Memory: a hidden 16-byte prefix holding the element type, then the descriptor with cDims bounds
// (stored last dimension first), and a separate zero-filled data block. Dimension 1 varies fastest.
#include "base/variant.h"
#include "base/variant_impl.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kPrefix = 16;  // keeps the descriptor 16-byte aligned
constexpr unsigned long long kMaxDataBytes = 0x7FFFFFFFull;

// Sits directly before the descriptor, so it can be reached only from a pointer that
// AllocDescriptor made.
struct Prefix {
  VARTYPE vt;
};

Prefix* PrefixOf(SAFEARRAY* psa) {
  return reinterpret_cast<Prefix*>(reinterpret_cast<unsigned char*>(psa) - kPrefix);
}

// Index 0 is the last dimension, so dimension d, counted from 1, is at cDims - d.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa) { return psa->rgsabound; }

// Total number of elements, or false when it overflows the data limit for this element size.
bool ElementCount(USHORT cDims, const SAFEARRAYBOUND* bounds, ULONG elemSize, unsigned long long& count) {
  unsigned long long n = 1;
  for (USHORT i = 0; i < cDims; ++i) {
    n *= bounds[i].cElements;
    // Testing at each step also prevents wraparound: the bytes so far fit in 31 bits and a bound
    // in 32, so the next product fits in 64.
    if (n * elemSize > kMaxDataBytes) return false;
  }
  count = n;
  return true;
}

unsigned long long ElementCount(SAFEARRAY* psa) {
  // Needs no limit test, as SafeArrayCreate and SafeArrayRedim refuse sizes beyond the limit.
  unsigned long long n = 1;
  for (USHORT i = 0; i < psa->cDims; ++i)
    n *= Bounds(psa)[i].cElements;
  return n;
}

// These flags describe the elements to readers of the descriptor; releasing and copying here go by
// the type in the prefix instead.
USHORT FeaturesFor(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    default: return FADF_HAVEVARTYPE;
  }
}

SAFEARRAY* AllocDescriptor(VARTYPE vt, USHORT cDims) {
  const std::size_t size =
      kPrefix + offsetof(SAFEARRAY, rgsabound) + std::size_t(cDims) * sizeof(SAFEARRAYBOUND);
  // calloc leaves the lock count at 0, pvData null and the bounds zero. The caller fills in the
  // bounds and attaches the data.
  auto* block = static_cast<unsigned char*>(std::calloc(1, size));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
  PrefixOf(psa)->vt = vt;
  psa->cDims = cDims;
  psa->fFeatures = FeaturesFor(vt);
  psa->cbElements = orv::SafeArrayElementSize(vt);
  return psa;
}

// The allocation starts at the prefix, so that address, not psa, goes to free. The data block must
// be dealt with first.
void FreeDescriptor(SAFEARRAY* psa) { std::free(PrefixOf(psa)); }

// Releases what elements [first, last) own and zeroes them.
void ReleaseElements(SAFEARRAY* psa, unsigned long long first, unsigned long long last) {
  // An array without elements has no data block.
  if (!psa->pvData) return;
  auto* data = static_cast<unsigned char*>(psa->pvData);
  const VARTYPE vt = PrefixOf(psa)->vt;
  for (unsigned long long i = first; i < last; ++i) {
    void* cell = data + i * psa->cbElements;
    switch (vt) {
      case VT_BSTR: SysFreeString(*static_cast<BSTR*>(cell)); break;
      case VT_UNKNOWN:
        if (auto* p = *static_cast<IUnknown**>(cell)) p->Release();
        break;
      case VT_DISPATCH:
        if (auto* p = *static_cast<IDispatch**>(cell)) p->Release();
        break;
      case VT_VARIANT: VariantClear(static_cast<VARIANT*>(cell)); break;
      default: break;
    }
  }
  // Zeroed cells read as null pointers or empty variants, so releasing them again does nothing.
  // SafeArrayRedim depends on this when its realloc fails after the tail was released.
  std::memset(data + first * psa->cbElements, 0, std::size_t((last - first) * psa->cbElements));
}

// Deep copy of one element into zeroed storage.
HRESULT CopyElement(VARTYPE vt, ULONG size, void* dst, const void* src) {
  switch (vt) {
    case VT_BSTR: {
      BSTR s = *static_cast<const BSTR*>(src);
      // A null string writes nothing and relies on dst being zero already. Copying by byte length
      // preserves embedded NULs and odd lengths.
      if (s) {
        BSTR copy = SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s));
        if (!copy) return E_OUTOFMEMORY;
        *static_cast<BSTR*>(dst) = copy;
      }
      return S_OK;
    }
    case VT_UNKNOWN: {
      IUnknown* p = *static_cast<IUnknown* const*>(src);
      // Interfaces are shared, not cloned: the copy holds its own reference to the same object.
      if (p) p->AddRef();
      *static_cast<IUnknown**>(dst) = p;
      return S_OK;
    }
    case VT_DISPATCH: {
      IDispatch* p = *static_cast<IDispatch* const*>(src);
      if (p) p->AddRef();
      *static_cast<IDispatch**>(dst) = p;
      return S_OK;
    }
    case VT_VARIANT:
      return orv::CopyVariantInto(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
    default: std::memcpy(dst, src, size); return S_OK;
  }
}

// Stores a new reference in an interface cell (pv is the interface pointer itself).
template <class I>
void ReplaceInterface(I*& slot, I* fresh) {
  // The new reference is taken before the old one is dropped, so storing the pointer already in
  // the cell cannot destroy the object. The slot is updated before Release, which may run code
  // that looks at the array.
  if (fresh) fresh->AddRef();
  I* old = slot;
  slot = fresh;
  if (old) old->Release();
}

HRESULT CellOffset(SAFEARRAY* psa, const LONG* rgIndices, unsigned long long& offset) {
  unsigned long long cell = 0, stride = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    // rgIndices starts with dimension 1 while the bounds are stored in reverse. With 3 elements
    // from 1 and 2 elements from 0, indices (2, 1) give 1 + 1 * 3 = cell 4, or offset 32 for
    // 8-byte elements.
    const SAFEARRAYBOUND& b = Bounds(psa)[psa->cDims - 1 - i];
    // Widened to 64 bits because the difference of two LONG values may not fit in a LONG.
    const long long k = static_cast<long long>(rgIndices[i]) - b.lLbound;
    // A dimension with no elements rejects every index, so a null data pointer is never offset.
    if (k < 0 || k >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
    cell += static_cast<unsigned long long>(k) * stride;
    stride *= b.cElements;
  }
  offset = cell * psa->cbElements;
  return S_OK;
}

}  // namespace

namespace orv {

// A size of 0 means the type cannot be an element; SafeArrayCreate refuses it.
ULONG SafeArrayElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    case VT_DECIMAL: return sizeof(DECIMAL);
    default: return 0;
  }
}

}  // namespace orv

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  const ULONG elemSize = orv::SafeArrayElementSize(vt);
  // More than 0xFFFF dimensions would not fit in the 16-bit cDims.
  if (elemSize == 0 || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
  unsigned long long count;
  if (!ElementCount(USHORT(cDims), rgsabound, elemSize, count)) return nullptr;
  SAFEARRAY* psa = AllocDescriptor(vt, USHORT(cDims));
  if (!psa) return nullptr;
  // The caller lists dimension 1 first and storage is the reverse: sizes {3, 2} are stored as {2,
  // 3}.
  for (UINT i = 0; i < cDims; ++i)
    Bounds(psa)[cDims - 1 - i] = rgsabound[i];
  // pvData stays null for an array without elements; the functions below keep to that rule.
  if (count > 0) {
    psa->pvData = std::calloc(std::size_t(count), elemSize);
    if (!psa->pvData) {
      FreeDescriptor(psa);
      return nullptr;
    }
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  // A locked array is left intact, as someone may still hold a pointer into its data.
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  // Elements go first, while the block holding their pointers still exists.
  ReleaseElements(psa, 0, ElementCount(psa));
  std::free(psa->pvData);
  FreeDescriptor(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  // Copying a null array succeeds and yields null; on failure the output is null too.
  if (!psa) return S_OK;
  const VARTYPE vt = PrefixOf(psa)->vt;
  SAFEARRAY* copy = AllocDescriptor(vt, psa->cDims);
  if (!copy) return E_OUTOFMEMORY;
  // Both sides use the same reversed order, so the bounds are copied raw. The lock count is not
  // copied, so the copy starts unlocked.
  std::memcpy(Bounds(copy), Bounds(psa), psa->cDims * sizeof(SAFEARRAYBOUND));
  const unsigned long long count = ElementCount(psa);
  if (count > 0) {
    copy->pvData = std::calloc(std::size_t(count), copy->cbElements);
    if (!copy->pvData) {
      FreeDescriptor(copy);
      return E_OUTOFMEMORY;
    }
    auto* from = static_cast<const unsigned char*>(psa->pvData);
    auto* to = static_cast<unsigned char*>(copy->pvData);
    for (unsigned long long i = 0; i < count; ++i) {
      const HRESULT hr =
          CopyElement(vt, copy->cbElements, to + i * copy->cbElements, from + i * copy->cbElements);
      if (FAILED(hr)) {
        // Works on a half-filled copy because the cells not reached yet are still zero.
        SafeArrayDestroy(copy);
        return hr;
      }
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  // Only the last dimension can change. It varies slowest, so existing cells keep their places:
  // going from 3x2 to 3x4 has slice 3, keeps cells 0 to 5 and adds 6 to 11.
  unsigned long long slice = 1;  // elements per step of the last dimension
  for (USHORT i = 1; i < psa->cDims; ++i)
    slice *= Bounds(psa)[i].cElements;
  const unsigned long long oldCount = slice * Bounds(psa)[0].cElements;
  const unsigned long long newCount = slice * psaboundNew->cElements;
  if (newCount * psa->cbElements > kMaxDataBytes) return E_OUTOFMEMORY;
  if (newCount != oldCount) {
    // The cut cells must give up what they own before realloc discards them.
    if (newCount < oldCount) ReleaseElements(psa, newCount, oldCount);
    if (newCount == 0) {
      std::free(psa->pvData);
      psa->pvData = nullptr;
    } else {
      // Held in a local so that the old block is not lost on failure. Growing from an empty array
      // passes null, which realloc treats as a new allocation.
      void* data = std::realloc(psa->pvData, std::size_t(newCount * psa->cbElements));
      if (!data) return E_OUTOFMEMORY;
      // realloc does not clear the added bytes, and stray bits there would later be released as
      // pointers.
      if (newCount > oldCount)
        std::memset(static_cast<unsigned char*>(data) + oldCount * psa->cbElements, 0,
                    std::size_t((newCount - oldCount) * psa->cbElements));
      psa->pvData = data;
    }
  }
  // Written last, so an error return leaves the old bounds in force. With an equal count, this
  // alone changes the lower bound.
  Bounds(psa)[0] = *psaboundNew;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = PrefixOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  // Five elements from 1 give an upper bound of 5. An empty dimension gives one less than its
  // lower bound, so a loop from lower to upper runs zero times.
  const SAFEARRAYBOUND& b = Bounds(psa)[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = Bounds(psa)[psa->cDims - nDim].lLbound;
  return S_OK;
}

// The pointer refers to the array's own cell and no lock is taken; it ends with a redim that moves
// the data or with SafeArrayDestroy.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  unsigned long long offset;
  const HRESULT hr = CellOffset(psa, rgIndices, offset);
  if (FAILED(hr)) return hr;
  *ppvData = static_cast<unsigned char*>(psa->pvData) + offset;
  return S_OK;
}

// The caller receives its own string copy or interface reference and must free or release it.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  void* cell;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
  if (FAILED(hr)) return hr;
  const VARTYPE vt = PrefixOf(psa)->vt;
  // CopyElement leaves the target alone for a null string, so it is cleared first. An old string
  // in *pv is not freed.
  if (vt == VT_BSTR) *static_cast<BSTR*>(pv) = nullptr;
  return CopyElement(vt, psa->cbElements, pv, cell);
}

// For strings and interfaces pv is the pointer itself and null is stored as null; for other types
// pv points at the value and null is refused.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  void* cell;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
  if (FAILED(hr)) return hr;
  const VARTYPE vt = PrefixOf(psa)->vt;
  switch (vt) {
    case VT_BSTR: {  // pv is the BSTR itself
      BSTR src = static_cast<BSTR>(pv);
      BSTR copy = nullptr;
      if (src) {
        copy = SysAllocStringByteLen(reinterpret_cast<const char*>(src), SysStringByteLen(src));
        if (!copy) return E_OUTOFMEMORY;
      }
      // Freed only after the copy exists, so running out of memory keeps the old string, and src
      // may even be the string in this cell.
      SysFreeString(*static_cast<BSTR*>(cell));
      *static_cast<BSTR*>(cell) = copy;
      return S_OK;
    }
    case VT_UNKNOWN:
      ReplaceInterface(*static_cast<IUnknown**>(cell), static_cast<IUnknown*>(pv));
      return S_OK;
    case VT_DISPATCH:
      ReplaceInterface(*static_cast<IDispatch**>(cell), static_cast<IDispatch*>(pv));
      return S_OK;
    case VT_VARIANT:
      if (!pv) return E_INVALIDARG;
      // Unlike a fresh copy's zeroed cells, this one may already own something, which VariantCopy
      // clears first.
      return VariantCopy(static_cast<VARIANT*>(cell), static_cast<const VARIANT*>(pv));
    default:
      if (!pv) return E_INVALIDARG;
      std::memcpy(cell, pv, psa->cbElements);
      return S_OK;
  }
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // Wrapping to 0 would make a locked array look free to destroy or resize.
  if (psa->cLocks == 0xFFFFFFFFu) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

// Until the matching SafeArrayUnaccessData, SafeArrayDestroy and SafeArrayRedim refuse the array,
// so the pointer stays valid. It is null for an array without elements.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }
