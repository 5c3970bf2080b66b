// CArchive: the binary serialisation archive of the system's files.
//
// Byte forms (all integers little-endian):
//   primitives   BYTE 1, WORD/short 2, LONG/int/DWORD/UINT/BOOL 4, float 4, double 8,
//                long long 8; a C++ bool is stored as a 4-byte BOOL (0 or 1), so a
//                field keeps its bytes when its type changes between BOOL and bool.
//                `long` is refused: it is 8 bytes here but 4 in the system's files, so a field
//                must say LONG/int (4 bytes) or long long (8 bytes).
//   count        WORD, or 0xFFFF followed by a DWORD when the count is 0xFFFF or more.
//   CString      (also `ar << "text"`) the text is converted to Windows-1252; then its length:
//                a BYTE when below 255; else BYTE 0xFF and a WORD when below 0xFFFE; else
//                BYTE 0xFF, WORD 0xFFFF and a DWORD; then the bytes, no terminator. A text with a
//                character Windows-1252 has no byte for is stored in the wide form instead, so
//                nothing is lost: BYTE 0xFF, WORD 0xFFFE, a new length in the same three forms,
//                and that many UTF-16 code units (little-endian).
//   objects      WORD 0x0000 for null; a new class: 0xFFFF, WORD schema, WORD name length, the
//                name, then the object; a known class: WORD 0x8000|class index, then the object;
//                an object already stored: WORD object index. Classes and objects are numbered
//                together from 1 in order of appearance; an index of 0x7FFF or more is written as
//                WORD 0x7FFF followed by a DWORD (with 0x80000000 set for a class index).
//
// Loading never trusts the data: a read past the end throws CArchiveException(endOfFile); a
// length or count larger than what is left is refused before anything is allocated; a class
// name that is not registered throws badClass, a stored schema the class does not accept
// badSchema, an index that names nothing badIndex. File errors pass through as CFileException.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/object.h"
#include "base/types.h"

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstring>
#include <string_view>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

class CDocument;

class CArchive {
public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // `pFile` must outlive the archive. `nBufSize` is the size of the archive's buffer;
  // `lpBuf` (optional) is a caller's buffer of that size.
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Flushes a storing archive unless bNoFlushOnDelete was given or it was closed or aborted;
  // errors while doing so are ignored (call Close to see them).
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsBufferEmpty() const { return m_cur == m_end; }
  CFile* GetFile() const { return m_pFile; }

  // Storing: writes the buffer to the file. Loading: gives back the bytes read ahead, so that
  // the file's position is the archive's read position.
  void Flush();
  // Flushes and detaches the file (the file stays open).
  void Close();
  // Detaches the file without writing what is still buffered.
  void Abort();

  // Raw bytes. Read returns fewer than asked only at the end of the data.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Reads exactly nCount bytes or throws endOfFile.
  void EnsureRead(void* lpBuf, UINT nCount);

  // Throws endOfFile when fewer than nBytes are known to be left to read (a file whose length
  // cannot be asked is not checked; the reads themselves then fail at the end).
  void CheckAvailable(ULONGLONG nBytes);
  // Checks that `count` elements of `elementSize` bytes can still be read (see CheckAvailable).
  void CheckCount(ULONGLONG count, ULONGLONG elementSize);

  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  // Lines of a text archive. WriteString writes the text (converted to Windows-1252) without
  // adding a line end. ReadString reads up to an LF, CR LF or lone CR, which it drops;
  // FALSE / null at the end of the data. The char* form writes at most nMax bytes of UTF-8 text
  // and a NUL (the buffer holds nMax + 1); the rest of a longer line is left for the next call.
  void WriteString(LPCTSTR lpsz);
  BOOL ReadString(CString& rString);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

  // Objects (see the byte forms above).
  void WriteObject(const CObject* pOb);
  // Reads an object; `pClassRefRequested` (optional) is the class it must be of (badClass if not).
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                           UINT* pSchema = nullptr, DWORD* pObTag = nullptr);
  // Storing: WriteClass; loading: ReadClass, which must give that class (badClass otherwise).
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Numbers an object as if it had been written or read here, so that later references to it
  // are written as back references (and read back as that object) without storing it.
  void MapObject(const CObject* pOb);
  // The schema of the object being loaded, once: later calls return (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // The name to put in archive exceptions (the file's path, or empty).
  CString GetFileNameForErrors() const;

  // Primitives.
  CArchive& operator<<(BYTE by) { return WriteValue(by); }
  CArchive& operator<<(char ch) { return WriteValue(static_cast<BYTE>(ch)); }
  CArchive& operator<<(signed char ch) { return WriteValue(static_cast<BYTE>(ch)); }
  CArchive& operator<<(WORD w) { return WriteValue(w); }
  CArchive& operator<<(short s) { return WriteValue(s); }
  CArchive& operator<<(char16_t ch) { return WriteValue(static_cast<WORD>(ch)); }
  CArchive& operator<<(int i) { return WriteValue(static_cast<std::int32_t>(i)); }
  CArchive& operator<<(unsigned int u) { return WriteValue(static_cast<std::uint32_t>(u)); }
  // `long` is 8 bytes here and 4 in the system's files: say which one is meant (LONG/int for
  // the 4-byte form, long long for 8 bytes). Both directions refuse to compile.
  CArchive& operator<<(long) = delete;
  CArchive& operator<<(unsigned long) = delete;
  CArchive& operator<<(long long ll) { return WriteValue(static_cast<std::int64_t>(ll)); }
  CArchive& operator<<(unsigned long long ull) { return WriteValue(static_cast<std::uint64_t>(ull)); }
  CArchive& operator<<(float f) { return WriteValue(f); }
  CArchive& operator<<(double d) { return WriteValue(d); }
  template <std::same_as<bool> B>
  CArchive& operator<<(B b) {
    return WriteValue(static_cast<std::int32_t>(b ? 1 : 0));
  }

  CArchive& operator>>(BYTE& by) { return ReadValue(by); }
  CArchive& operator>>(char& ch) { return ReadAs<BYTE>(ch); }
  CArchive& operator>>(signed char& ch) { return ReadAs<BYTE>(ch); }
  CArchive& operator>>(WORD& w) { return ReadValue(w); }
  CArchive& operator>>(short& s) { return ReadValue(s); }
  CArchive& operator>>(char16_t& ch) { return ReadAs<WORD>(ch); }
  CArchive& operator>>(int& i) { return ReadAs<std::int32_t>(i); }
  CArchive& operator>>(unsigned int& u) { return ReadAs<std::uint32_t>(u); }
  CArchive& operator>>(long&) = delete;
  CArchive& operator>>(unsigned long&) = delete;
  CArchive& operator>>(long long& ll) { return ReadAs<std::int64_t>(ll); }
  CArchive& operator>>(unsigned long long& ull) { return ReadAs<std::uint64_t>(ull); }
  CArchive& operator>>(float& f) { return ReadValue(f); }
  CArchive& operator>>(double& d) { return ReadValue(d); }
  CArchive& operator>>(bool& b) {
    std::int32_t v = 0;
    ReadValue(v);
    b = v != 0;
    return *this;
  }

  // Text in the archive's string form.
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(const char* psz);
  CArchive& operator>>(CString& s);

  // Objects.
  friend CArchive& operator<<(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
    return ar;
  }
  friend CArchive& operator>>(CArchive& ar, CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
  }
  friend CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
  }

  // Byte-level access (used by the string and variant forms).
  void WriteStringLength(std::size_t length);  // the three length forms
  void WriteStringBytes(const char* data, std::size_t length);  // length prefix + bytes
  void WriteText(std::string_view utf8);  // Windows-1252 when it holds the text, else the wide form
  // Reads a string-form length; `wide` tells whether UTF-16 code units follow.
  ULONGLONG ReadStringLength(bool& wide);

  UINT m_nObjectSchema = static_cast<UINT>(-1);
  CString m_strFileName;
  // The document being stored or loaded, for objects that need it (set by the document layer).
  CDocument* m_pDocument = nullptr;

private:
  template <class T>
  CArchive& WriteValue(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    if (static_cast<std::size_t>(m_bufEnd - m_cur) >= sizeof(T) && IsStoring() && m_pFile) {
      std::memcpy(m_cur, bytes, sizeof(T));
      m_cur += sizeof(T);
    } else {
      Write(bytes, sizeof(T));
    }
    return *this;
  }
  template <class T>
  CArchive& ReadValue(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    if (static_cast<std::size_t>(m_end - m_cur) >= sizeof(T) && IsLoading()) {
      std::memcpy(bytes, m_cur, sizeof(T));
      m_cur += sizeof(T);
    } else {
      EnsureRead(bytes, sizeof(T));
    }
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return *this;
  }
  template <class Stored, class T>
  CArchive& ReadAs(T& value) {
    Stored stored{};
    ReadValue(stored);
    value = static_cast<T>(stored);
    return *this;
  }

  void CheckLoading() const;
  void CheckStoring() const;
  void FillBuffer();  // loading: refills the buffer after m_cur == m_end
  void FlushBuffer();
  int PeekByte();     // next byte, or -1 at the end of the data
  [[noreturn]] void Throw(int cause) const;
  // Appends a new class or object to the numbering (throws badIndex when it is full).
  DWORD NextMapIndex();

  struct LoadEntry {
    bool isClass;
    CRuntimeClass* pClass;
    CObject* pObject;
    UINT schema;
  };

  CFile* m_pFile;
  UINT m_nMode;
  std::unique_ptr<BYTE[]> m_ownBuffer;
  BYTE* m_buf;
  std::size_t m_bufSize;
  BYTE* m_cur;     // next byte to read / write
  BYTE* m_end;     // loading: end of valid data
  BYTE* m_bufEnd;  // end of the buffer
  bool m_eof = false;

  DWORD m_nMapCount = 1;
  std::unordered_map<const void*, DWORD> m_storeMap;  // class or object -> index
  std::vector<LoadEntry> m_loadArray;                 // index -> class or object
};

// ---- elements and collections -----------------------------------------------------------------
//
// SerializeElements writes or reads `nCount` elements in their archive form:
//   - pointers to CObject classes: the object form, each element on its own;
//   - other trivially copyable types (numbers, packed records): their bytes as they lie in memory
//     (little-endian), all in one block, so CArray<int> is the count and then the int32 values;
//   - everything else (CString, classes with their own operators): `ar << e` / `ar >> e`.
// A type whose elements need another form gets its own overload of SerializeElements (found by
// argument-dependent lookup).
//
// SerializeCollection gives the collections their archive form: the count in the count form, then
// the elements. Loading a CArray replaces its contents, all or nothing; loading a CList or CMap adds to it (as the
// system's collections do). A count that the data left cannot hold is refused before anything is
// allocated, and arrays grow in steps as their elements arrive.

namespace orv::detail {
template <class T>
inline constexpr bool kIsObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<T>>>;
template <class T>
inline constexpr bool kIsRawElement = std::is_trivially_copyable_v<T> && !kIsObjectPointer<T>;
// The fewest archive bytes one element takes.
template <class T>
constexpr ULONGLONG MinElementBytes() {
  if constexpr (kIsObjectPointer<T>) return 2;
  else if constexpr (kIsRawElement<T>) return sizeof(T);
  else return 1;
}
}  // namespace orv::detail

template <class T>
void SerializeElements(CArchive& ar, T* pElements, INT_PTR nCount) {
  if (nCount <= 0) return;
  if constexpr (orv::detail::kIsObjectPointer<T>) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring()) {
        ar.WriteObject(pElements[i]);
      } else {
        // Asking for the element's class refuses another class before any object is made.
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        const CRuntimeClass* pRequested = Pointee::GetThisClass();
        CObject* pOb = ar.ReadObject(pRequested == RUNTIME_CLASS(CObject) ? nullptr : pRequested);
        T typed = dynamic_cast<T>(pOb);
        if (pOb != nullptr && typed == nullptr)
          AfxThrowArchiveException(CArchiveException::badClass, ar.GetFileNameForErrors());
        pElements[i] = typed;
      }
    }
  } else if constexpr (orv::detail::kIsRawElement<T>) {
    static_assert(std::endian::native == std::endian::little, "raw elements are stored little-endian");
    BYTE* bytes = reinterpret_cast<BYTE*>(pElements);
    std::size_t left = static_cast<std::size_t>(nCount) * sizeof(T);
    while (left > 0) {
      const UINT n = static_cast<UINT>(std::min<std::size_t>(left, 0x40000000u));
      if (ar.IsStoring())
        ar.Write(bytes, n);
      else
        ar.EnsureRead(bytes, n);
      bytes += n;
      left -= n;
    }
  } else {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring())
        ar << pElements[i];
      else
        ar >> pElements[i];
    }
  }
}

template <class TYPE, class ARG_TYPE>
void SerializeCollection(CArchive& ar, CArray<TYPE, ARG_TYPE>& array) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
    SerializeElements(ar, array.GetData(), array.GetSize());
    return;
  }
  const DWORD_PTR count = ar.ReadCount();
  ar.CheckCount(count, orv::detail::MinElementBytes<TYPE>());
  constexpr INT_PTR kStep = std::max<INT_PTR>(1, static_cast<INT_PTR>((1u << 20) / sizeof(TYPE)));
  // Read aside and taken whole, so a damaged archive leaves the array as it was.
  CArray<TYPE, ARG_TYPE> loaded;
  for (INT_PTR done = 0; done < static_cast<INT_PTR>(count);) {
    const INT_PTR n = std::min<INT_PTR>(kStep, static_cast<INT_PTR>(count) - done);
    loaded.SetSize(done + n);
    SerializeElements(ar, loaded.GetData() + done, n);
    done += n;
  }
  array = std::move(loaded);
}

template <class TYPE, class ARG_TYPE>
void SerializeCollection(CArchive& ar, CList<TYPE, ARG_TYPE>& list) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      SerializeElements(ar, &list.GetNext(pos), 1);
    return;
  }
  DWORD_PTR count = ar.ReadCount();
  ar.CheckCount(count, orv::detail::MinElementBytes<TYPE>());
  while (count-- > 0) {
    TYPE element{};
    SerializeElements(ar, &element, 1);
    list.AddTail(element);
  }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void SerializeCollection(CArchive& ar, CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>& map) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
    for (auto* pair = map.PGetFirstAssoc(); pair != nullptr; pair = map.PGetNextAssoc(pair)) {
      KEY key = pair->key;
      SerializeElements(ar, &key, 1);
      SerializeElements(ar, &pair->value, 1);
    }
    return;
  }
  DWORD_PTR count = ar.ReadCount();
  ar.CheckCount(count, orv::detail::MinElementBytes<KEY>() + orv::detail::MinElementBytes<VALUE>());
  while (count-- > 0) {
    KEY key{};
    VALUE value{};
    SerializeElements(ar, &key, 1);
    SerializeElements(ar, &value, 1);
    map[key] = value;
  }
}
