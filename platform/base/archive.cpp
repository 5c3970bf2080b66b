/*
 * Passes values, text and object graphs between memory and a CFile through one buffer that serves
 * a single direction, chosen by the mode. The typed operators and string forms end in Write when
 * storing and in Read or EnsureRead when loading, and both refill or empty the buffer as needed.
 * Object storing keeps a map from pointer to number, and loading keeps an array from number to
 * pointer. Neither number is in the stream, so both sides must number classes and objects at the
 * same points. Close or Abort detaches the file, after which reads and writes throw.
 */
#include "base/archive.h"

#include "base/codepage.h"

#include <string>

namespace {

constexpr WORD kNullTag = 0x0000;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// As an index, 0x7FFF would be ambiguous: or-ed with kClassTag it gives 0xFFFF, the new-class tag.
// Indexes from 0x7FFF on therefore take the long form.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;

// Strings are read in pieces of this size, so that storage grows only with data actually read.
constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode) {
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
  // Kept as a copy because Throw still needs the name after Abort has cleared m_pFile.
  m_strFileName = m_pFile->GetFilePath();
  m_bufSize = static_cast<std::size_t>(nBufSize < 128 ? 128 : nBufSize);
  // A caller's buffer under 128 bytes is left unused, since m_bufSize has been raised to 128 and
  // would run past its end.
  if (lpBuf != nullptr && nBufSize >= 128) {
    m_buf = static_cast<BYTE*>(lpBuf);
  } else {
    m_ownBuffer.reset(new BYTE[m_bufSize]);
    m_buf = m_ownBuffer.get();
  }
  m_cur = m_buf;
  m_bufEnd = m_buf + m_bufSize;
  // Loading starts with no valid bytes, so the first read calls for a fill.
  m_end = IsLoading() ? m_buf : m_bufEnd;
  // Fills slot 0 so that tag 0 resolves to null in ReadObject, and so that array positions agree
  // with m_nMapCount, which starts at 1.
  m_loadArray.push_back({false, nullptr, nullptr, 0});  // index 0: the null object
}

CArchive::~CArchive() {
  // This holds for loading too: without bNoFlushOnDelete, the file position is moved back over
  // bytes read ahead but not used.
  if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  m_pFile = nullptr;
}

CString CArchive::GetFileNameForErrors() const { return m_strFileName; }

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

// The file is tested first, so a closed archive reports genericException whatever its direction.
void CArchive::CheckLoading() const {
  if (m_pFile == nullptr) Throw(CArchiveException::genericException);
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const {
  if (m_pFile == nullptr) Throw(CArchiveException::genericException);
  if (IsLoading()) Throw(CArchiveException::readOnly);
}

// ---- buffer ----------------------------------------------------------------------------------

void CArchive::FillBuffer() {
  // Both pointers are reset before the read, so an exception from the file leaves an empty buffer
  // and not stale bytes.
  m_cur = m_buf;
  m_end = m_buf;
  if (m_eof) return;
  const UINT n = m_pFile->Read(m_buf, static_cast<UINT>(m_bufSize));
  m_end = m_buf + n;
  if (n == 0) m_eof = true;
}

void CArchive::FlushBuffer() {
  if (m_cur != m_buf) {
    const UINT n = static_cast<UINT>(m_cur - m_buf);
    // Reset before the write: if the file throws, a later flush does not send the same bytes
    // again.
    m_cur = m_buf;
    m_pFile->Write(m_buf, n);
  }
}

void CArchive::Flush() {
  if (m_pFile == nullptr) return;
  if (IsLoading()) {
    if (m_end != m_cur) {
      // With 4096 bytes read and 100 used, this seeks by -3996.
      m_pFile->Seek(-static_cast<LONGLONG>(m_end - m_cur), CFile::current);
    }
    m_cur = m_end = m_buf;
    // The file may be moved or extended after a flush, so the next read must ask it again.
    m_eof = false;
  } else {
    FlushBuffer();
  }
}

void CArchive::Close() {
  if (m_pFile == nullptr) return;
  try {
    Flush();
  } catch (...) {
    // Detaching here keeps the destructor from trying the failed flush a second time.
    Abort();
    throw;
  }
  Abort();
}

void CArchive::Abort() {
  m_pFile = nullptr;
  m_cur = m_buf;
  m_end = m_buf;
  m_bufEnd = m_buf;  // no fast path after closing: every access reaches the checks
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT total = 0;
  while (total < nMax) {
    if (m_cur == m_end) {
      const UINT left = nMax - total;
      // Reached only with the buffer used up, so order is kept. With a 4096-byte buffer holding 96
      // bytes, a read of 5000 copies the 96 first and then takes 4904 straight from the file.
      if (left >= m_bufSize && !m_eof) {
        // Large reads bypass the buffer.
        const UINT n = m_pFile->Read(out + total, left);
        total += n;
        // A short direct read counts as the end of the data, and FillBuffer then stops asking the
        // file until Flush clears the flag.
        if (n < left) m_eof = true;
        break;
      }
      FillBuffer();
      if (m_cur == m_end) break;
    }
    const std::size_t n = std::min<std::size_t>(nMax - total, static_cast<std::size_t>(m_end - m_cur));
    std::memcpy(out + total, m_cur, n);
    m_cur += n;
    total += static_cast<UINT>(n);
  }
  return total;
}

void CArchive::EnsureRead(void* lpBuf, UINT nCount) {
  if (Read(lpBuf, nCount) != nCount) Throw(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckStoring();
  const BYTE* in = static_cast<const BYTE*>(lpBuf);
  if (static_cast<std::size_t>(m_bufEnd - m_cur) >= nMax) {
    std::memcpy(m_cur, in, nMax);
    m_cur += nMax;
    return;
  }
  // Earlier bytes must reach the file before a large block is written past the buffer. It also
  // leaves room for a smaller block to be copied in below.
  FlushBuffer();
  if (nMax >= m_bufSize) {
    m_pFile->Write(in, nMax);
    return;
  }
  std::memcpy(m_cur, in, nMax);
  m_cur += nMax;
}

// Does not consume the byte. After a result of 0 or more, m_cur is below m_end, so the caller may
// step over it with ++m_cur.
int CArchive::PeekByte() {
  CheckLoading();
  if (m_cur == m_end) FillBuffer();
  return m_cur == m_end ? -1 : *m_cur;
}

void CArchive::CheckAvailable(ULONGLONG nBytes) {
  CheckLoading();
  // The file position already lies past the buffered bytes, so they are counted apart. With length
  // 1000, position 600 and 200 buffered, a request for 700 needs 500 more, but 400 are left, so it
  // throws.
  const ULONGLONG buffered = static_cast<ULONGLONG>(m_end - m_cur);
  if (nBytes <= buffered) return;
  ULONGLONG length = 0;
  ULONGLONG position = 0;
  try {
    length = m_pFile->GetLength();
    position = m_pFile->GetPosition();
  } catch (CException* e) {
    e->Delete();  // a file that cannot tell its length is read until it ends
    return;
  }
  // A position beyond the end would make the unsigned difference wrap to a huge value.
  const ULONGLONG left = length > position ? length - position : 0;
  if (nBytes - buffered > left) Throw(CArchiveException::endOfFile);
}

void CArchive::CheckCount(ULONGLONG count, ULONGLONG elementSize) {
  // Tested by division because the product could wrap: 2^61 elements of 8 bytes would come out as
  // 0 and pass the check.
  if (elementSize != 0 && count > ~0ULL / elementSize) Throw(CArchiveException::badIndex);
  CheckAvailable(count * elementSize);
}

// ---- counts ----------------------------------------------------------------------------------

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // 65534 takes one WORD. 65535 is itself the escape value, so it takes six bytes: FF FF, then FF
  // FF 00 00.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    if (dwCount > 0xFFFFFFFFu) Throw(CArchiveException::badIndex);
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(dwCount);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD w = 0;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD dw = 0;
  *this >> dw;
  return dw;
}

// ---- strings ---------------------------------------------------------------------------------

void CArchive::WriteStringLength(std::size_t length) {
  // A length of 254 is the byte FE, and 255 is FF FF 00. The WORD form stops below 0xFFFE because
  // that value marks wide text.
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
  } else if (length < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  } else {
    // 0xFFFFFFFF is kept out because ReadStringLength takes it as a sign that a 64-bit length
    // follows.
    if (length > 0xFFFFFFFEu) Throw(CArchiveException::badIndex);
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
  }
}

void CArchive::WriteStringBytes(const char* data, std::size_t length) {
  // Refuses lengths above 0xFFFFFFFE, so the cast on the next line cannot cut the length.
  WriteStringLength(length);
  Write(data, static_cast<UINT>(length));
}

void CArchive::WriteText(std::string_view utf8) {
  if (orv::FitsCp1252(utf8)) {
    const std::string bytes = orv::Utf8ToCp1252(utf8);
    WriteStringBytes(bytes.data(), bytes.size());
    return;
  }
  const std::u16string units = orv::Utf8ToUtf16(utf8);
  *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
  // Counts UTF-16 units, not bytes. The single character U+4E2D is stored as FF FE FF 01 2D 4E.
  WriteStringLength(units.size());
  std::string raw(2 * units.size(), '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    raw[2 * i] = static_cast<char>(units[i] & 0xFF);
    raw[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  Write(raw.data(), static_cast<UINT>(raw.size()));
}

ULONGLONG CArchive::ReadStringLength(bool& wide) {
  wide = false;
  BYTE b = 0;
  *this >> b;
  if (b < 0xFF) return b;
  WORD w = 0;
  *this >> w;
  // The marker carries no length, so the length forms start over from a new byte.
  if (w == 0xFFFE) {
    wide = true;
    *this >> b;
    if (b < 0xFF) return b;
    *this >> w;
  }
  if (w < 0xFFFF) return w;
  DWORD dw = 0;
  *this >> dw;
  if (dw < 0xFFFFFFFFu) return dw;
  unsigned long long qw = 0;
  *this >> qw;
  return qw;
}

CArchive& CArchive::operator<<(const CString& s) {
  WriteText(s.View());
  return *this;
}

CArchive& CArchive::operator<<(const char* psz) {
  WriteText(psz ? psz : "");
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  bool wide = false;
  const ULONGLONG length = ReadStringLength(wide);
  // Also bounds the doubled size of wide text, to at most 0xFFFFFFFE bytes.
  if (length > 0x7FFFFFFFu) Throw(CArchiveException::badIndex);
  const std::size_t unitSize = wide ? 2 : 1;
  const std::size_t bytes = static_cast<std::size_t>(length) * unitSize;
  CheckAvailable(bytes);

  std::string raw;
  std::size_t done = 0;
  while (done < bytes) {
    // CheckAvailable lets a length through when the file cannot tell its size, so memory must
    // still follow the data. 150000 bytes arrive as 65536, 65536 and 18928.
    const std::size_t n = std::min(kReadChunk, bytes - done);
    raw.resize(done + n);
    EnsureRead(raw.data() + done, static_cast<UINT>(n));
    done += n;
  }
  if (!wide) {
    // The target is assigned only once all bytes are in, so a failed read leaves its old text.
    s = CString(orv::Cp1252ToUtf8(raw));
  } else {
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>(static_cast<BYTE>(raw[2 * i]) |
                                       (static_cast<BYTE>(raw[2 * i + 1]) << 8));
    s = CString(orv::Utf16ToUtf8(units));
  }
  return *this;
}

// ---- text lines ------------------------------------------------------------------------------

void CArchive::WriteString(LPCTSTR lpsz) {
  CheckStoring();
  if (lpsz == nullptr) return;
  const std::string bytes = orv::Utf8ToCp1252(lpsz);
  Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CArchive::ReadString(CString& rString) {
  std::string line;
  int c = PeekByte();
  // Only a call that finds no byte at all returns FALSE. "a", CR LF, CR LF, "b" gives "a", an
  // empty line and "b", each with TRUE, and then FALSE.
  if (c < 0) {
    rString = CString();
    return FALSE;
  }
  while ((c = PeekByte()) >= 0) {
    ++m_cur;
    if (c == '\n') break;
    if (c == '\r') {
      // Peeking may refill the buffer, so a CR LF pair split across two fills still ends one line.
      if (PeekByte() == '\n') ++m_cur;
      break;
    }
    line += static_cast<char>(c);
  }
  rString = CString(orv::Cp1252ToUtf8(line));
  return TRUE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr) return nullptr;
  int c = PeekByte();
  if (c < 0) return nullptr;
  std::size_t used = 0;
  while ((c = PeekByte()) >= 0) {
    if (c == '\n' || c == '\r') {
      ++m_cur;
      if (c == '\r' && PeekByte() == '\n') ++m_cur;
      break;
    }
    std::string utf8;
    orv::AppendUtf8(utf8, orv::Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    // Tested before m_cur moves, so a character that does not fit whole stays for the next call.
    // With nMax 4, "ab" followed by the three-byte euro sign returns "ab".
    if (used + utf8.size() > nMax) break;
    ++m_cur;
    std::memcpy(lpsz + used, utf8.data(), utf8.size());
    used += utf8.size();
  }
  lpsz[used] = '\0';
  return lpsz;
}

// ---- objects ---------------------------------------------------------------------------------

DWORD CArchive::NextMapIndex() {
  // When loading, each number taken is paired with one push_back, which keeps m_nMapCount equal to
  // m_loadArray.size(). A new caller must do the same.
  if (m_nMapCount >= kMaxMapCount) Throw(CArchiveException::badIndex);
  return m_nMapCount++;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  if (pClassRef == nullptr || !pClassRef->IsSerializable()) Throw(CArchiveException::badClass);
  // Classes and objects share this map, keyed by address. A known class with index 5 is written as
  // 0x8005.
  auto it = m_storeMap.find(pClassRef);
  if (it != m_storeMap.end()) {
    const DWORD index = it->second;
    if (index < kBigObjectTag)
      *this << static_cast<WORD>(kClassTag | index);
    else
      *this << kBigObjectTag << static_cast<DWORD>(kBigClassTag | index);
    return;
  }
  *this << kNewClassTag;
  pClassRef->Store(*this);
  // Numbered after its description is stored, as ReadClass numbers it after Load.
  m_storeMap.emplace(pClassRef, NextMapIndex());
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (pOb == nullptr) {
    *this << kNullTag;
    return;
  }
  // Identity is the address alone, so stored objects must stay alive while the archive is in use.
  // Another object at a reused address would be written as a reference to the first.
  auto it = m_storeMap.find(pOb);
  if (it != m_storeMap.end()) {
    const DWORD index = it->second;
    if (index < kBigObjectTag)
      *this << static_cast<WORD>(index);
    else
      *this << kBigObjectTag << index;
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  // Must come before Serialize, so that a cycle back to this object ends in a back reference and
  // not in endless recursion. A first object gets 2, after its class took 1; the next one of that
  // class gets 3.
  m_storeMap.emplace(pOb, NextMapIndex());
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema,
                                   DWORD* pObTag) {
  CheckLoading();
  WORD wTag = 0;
  *this >> wTag;
  // Brings both tag widths to one layout with the class flag in bit 31: 0x8005 becomes 0x80000005.
  // The new-class tag would become 0x80007FFF, so it is recognised by wTag instead.
  DWORD obTag;
  if (wTag == kBigObjectTag)
    *this >> obTag;
  else
    obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);

  // Set before the early return, because ReadObject needs the index when the tag names an object.
  if (pObTag) *pObTag = obTag;
  if (wTag != kNewClassTag && !(obTag & kBigClassTag)) return nullptr;  // an object tag

  CRuntimeClass* pClass = nullptr;
  UINT schema = 0;
  if (wTag == kNewClassTag) {
    pClass = CRuntimeClass::Load(*this, &schema);
    // A class with VERSIONABLE_SCHEMA accepts any stored schema and can ask for it through
    // GetObjectSchema. Other classes need an exact match.
    if ((pClass->m_wSchema & ~VERSIONABLE_SCHEMA) != schema &&
        !(pClass->m_wSchema & VERSIONABLE_SCHEMA))
      Throw(CArchiveException::badSchema);
    NextMapIndex();
    m_loadArray.push_back({true, pClass, nullptr, schema});
  } else {
    const DWORD index = obTag & ~kBigClassTag;
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass)
      Throw(CArchiveException::badIndex);
    pClass = m_loadArray[index].pClass;
    schema = m_loadArray[index].schema;
  }
  // Refuses a wrong class before ReadObject creates anything.
  if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
    Throw(CArchiveException::badClass);
  if (pSchema) *pSchema = schema;
  return pClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT schema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClass = ReadClass(pClassRefRequested, &schema, &obTag);
  if (pClass == nullptr) {
    // Index 0 passes and yields the null in slot 0.
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass) Throw(CArchiveException::badIndex);
    CObject* pOb = m_loadArray[obTag].pObject;
    if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
      Throw(CArchiveException::badClass);
    return pOb;
  }

  CObject* pOb = pClass->CreateObject();
  if (pOb == nullptr) AfxThrowMemoryException();
  const DWORD index = NextMapIndex();
  // Entered before Serialize runs, so that members pointing back to this object find it, though it
  // is still only partly loaded.
  m_loadArray.push_back({false, nullptr, pOb, 0});
  // Loading a nested new object overwrites this and leaves it at -1, so a Serialize that needs its
  // schema must ask before it reads other objects.
  m_nObjectSchema = schema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // The object was never handed out: free it and forget its number.
    m_loadArray[index].pObject = nullptr;
    m_nObjectSchema = static_cast<UINT>(-1);
    delete pOb;
    throw;
  }
  m_nObjectSchema = static_cast<UINT>(-1);
  return pOb;
}

UINT CArchive::GetObjectSchema() {
  const UINT schema = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return schema;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring())
    WriteClass(pClassRef);
  else
    ReadClass(pClassRef);
}

// Both directions must call this at the same point in the stream. If it is the first thing
// numbered, the object gets 1, and a later WriteObject of it stores just the WORD 0x0001.
void CArchive::MapObject(const CObject* pOb) {
  if (m_pFile == nullptr) Throw(CArchiveException::genericException);
  if (IsStoring()) {
    if (pOb != nullptr && m_storeMap.find(pOb) == m_storeMap.end()) m_storeMap.emplace(pOb, NextMapIndex());
  } else {
    NextMapIndex();
    m_loadArray.push_back({false, nullptr, const_cast<CObject*>(pOb), 0});
  }
}
