// COleStreamFile: CFile operations forwarded to an IStream.
#include "storage/olestreamfile.h"

#include <limits>

// Adapts an IStream to the CFile interface. Each input/output call first checks that a stream is
// held, forwards to it and turns a failed HRESULT into an exception, while the opening functions
// report failure by FALSE and an optional pError. OpenStream, CreateStream and CreateMemoryStream
// drop the current stream before anything else, so a failed one leaves the object without a
// stream. The name kept beside the stream pointer serves GetFilePath and the exceptions.
IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

namespace {

// CFile open flags as storage flags (the shared values pass unchanged).
DWORD StorageMode(DWORD nOpenFlags) {
  // Bits outside this mask, such as modeNoTruncate, are dropped because the storage refuses flags
  // it does not know; CreateStream tests modeNoTruncate itself.
  DWORD mode = nOpenFlags & (CFile::modeRead | CFile::modeWrite | CFile::modeReadWrite | 0x70 | CFile::modeCreate);
  if ((mode & 0x70) == CFile::shareCompat) mode |= STGM_SHARE_EXCLUSIVE;
  return mode;
}

// Records a failure for callers that want no exception; a null pError means the caller is content
// with FALSE.
void Fill(CFileException* pError, HRESULT hr, LPCTSTR name) {
  if (!pError) return;
  pError->m_cause = COleStreamFile::CauseOf(hr);
  pError->m_lOsError = hr;
  pError->m_strFileName = name ? name : "";
}

}  // namespace

COleStreamFile::COleStreamFile(LPSTREAM lpStream) : m_lpStream(lpStream) {}

COleStreamFile::~COleStreamFile() {
  if (m_lpStream) m_lpStream->Release();
}

void COleStreamFile::Attach(LPSTREAM lpStream) {
  // Attaching the pointer already held must not release it, or the object would keep a stream it
  // had just let go.
  if (m_lpStream && m_lpStream != lpStream) m_lpStream->Release();
  m_lpStream = lpStream;
  m_strFileName = CString();
}

LPSTREAM COleStreamFile::Detach() {
  LPSTREAM stream = m_lpStream;
  m_lpStream = nullptr;
  return stream;
}

BOOL COleStreamFile::OpenStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags,
                                CFileException* pError) {
  Abort();
  if (!lpStorage) {
    Fill(pError, STG_E_INVALIDPOINTER, lpszStreamName);
    return FALSE;
  }
  // STGM_CREATE is taken out because a storage refuses it when an existing element is opened.
  const HRESULT hr =
      lpStorage->OpenStream(lpszStreamName, nullptr, StorageMode(nOpenFlags) & ~STGM_CREATE, 0, &m_lpStream);
  if (FAILED(hr)) {
    // Whatever the failed call left in the pointer is cleared, so that CheckStream and the
    // destructor see no stream.
    m_lpStream = nullptr;
    Fill(pError, hr, lpszStreamName);
    return FALSE;
  }
  m_strFileName = lpszStreamName;
  return TRUE;
}

BOOL COleStreamFile::CreateStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags,
                                  CFileException* pError) {
  Abort();
  if (!lpStorage) {
    Fill(pError, STG_E_INVALIDPOINTER, lpszStreamName);
    return FALSE;
  }
  DWORD mode = StorageMode(nOpenFlags);
  // Starting from "not found" sends a call without modeNoTruncate straight to the creation below.
  HRESULT hr = STG_E_FILENOTFOUND;
  if (nOpenFlags & modeNoTruncate) {
    hr = lpStorage->OpenStream(lpszStreamName, nullptr, mode & ~STGM_CREATE, 0, &m_lpStream);
    mode &= ~STGM_CREATE;  // only reached when it is not there
  }
  // A storage of the same name also answers "not found" to OpenStream. With STGM_CREATE removed,
  // this call then fails with STG_E_FILEALREADYEXISTS instead of replacing that storage.
  if (hr == STG_E_FILENOTFOUND) hr = lpStorage->CreateStream(lpszStreamName, mode, 0, 0, &m_lpStream);
  if (FAILED(hr)) {
    m_lpStream = nullptr;
    Fill(pError, hr, lpszStreamName);
    return FALSE;
  }
  m_strFileName = lpszStreamName;
  return TRUE;
}

BOOL COleStreamFile::CreateMemoryStream(CFileException* pError) {
  Abort();
  const HRESULT hr = orv::CreateMemoryStream(&m_lpStream);
  if (FAILED(hr)) {
    m_lpStream = nullptr;
    Fill(pError, hr, nullptr);
    return FALSE;
  }
  return TRUE;
}

BOOL COleStreamFile::Open(LPCTSTR lpszFileName, UINT, CFileException* pError) {
  Fill(pError, STG_E_INVALIDFUNCTION, lpszFileName);
  return FALSE;
}

// A short count is no error: at the end of the stream the result is 0.
UINT COleStreamFile::Read(void* lpBuf, UINT nCount) {
  CheckStream();
  ULONG read = 0;
  if (HRESULT hr = m_lpStream->Read(lpBuf, nCount, &read); FAILED(hr)) ThrowResult(hr);
  return read;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount) {
  CheckStream();
  ULONG written = 0;
  if (HRESULT hr = m_lpStream->Write(lpBuf, nCount, &written); FAILED(hr)) ThrowResult(hr);
  // Write returns nothing, so a stream that takes fewer bytes and still reports success has to end
  // in an exception here.
  if (written < nCount) ThrowResult(STG_E_MEDIUMFULL);
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom) {
  CheckStream();
  // The origins begin, current and end have the values of STREAM_SEEK_SET, CUR and END, so nFrom
  // passes on unchanged once larger values are refused.
  if (nFrom > end) AfxThrowFileException(CFileException::badSeek, STG_E_INVALIDFUNCTION, m_strFileName);
  LARGE_INTEGER move;
  move.QuadPart = lOff;
  ULARGE_INTEGER pos;
  if (HRESULT hr = m_lpStream->Seek(move, nFrom, &pos); FAILED(hr)) {
    // A move to before the start, such as -5 from begin, comes back as this result; CauseOf would
    // only call it genericException.
    if (hr == STG_E_INVALIDFUNCTION) AfxThrowFileException(CFileException::badSeek, hr, m_strFileName);
    ThrowResult(hr);
  }
  return pos.QuadPart;
}

ULONGLONG COleStreamFile::GetPosition() const {
  CheckStream();
  LARGE_INTEGER none;
  none.QuadPart = 0;
  ULARGE_INTEGER pos;
  if (HRESULT hr = m_lpStream->Seek(none, STREAM_SEEK_CUR, &pos); FAILED(hr)) ThrowResult(hr);
  return pos.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const {
  CheckStream();
  STATSTG st;
  if (HRESULT hr = m_lpStream->Stat(&st, STATFLAG_NONAME); FAILED(hr)) ThrowResult(hr);
  return st.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen) {
  CheckStream();
  ULARGE_INTEGER size;
  size.QuadPart = dwNewLen;
  if (HRESULT hr = m_lpStream->SetSize(size); FAILED(hr)) ThrowResult(hr);
}

void COleStreamFile::Flush() {
  CheckStream();
  // For a stream of this layer, Commit does not reach the disk; the bytes get there when the
  // storage is committed.
  if (HRESULT hr = m_lpStream->Commit(STGC_DEFAULT); FAILED(hr)) ThrowResult(hr);
}

void COleStreamFile::Close() {
  if (m_lpStream) m_lpStream->Release();
  m_lpStream = nullptr;
  m_strFileName = CString();
}

// No data is buffered in this class, so giving up and closing are the same.
void COleStreamFile::Abort() { Close(); }

CString COleStreamFile::GetFilePath() const { return m_strFileName; }

int COleStreamFile::CauseOf(HRESULT hr) {
  switch (hr) {
    case S_OK:
    case S_FALSE: return CFileException::none;
    case STG_E_FILENOTFOUND: return CFileException::fileNotFound;
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME: return CFileException::badPath;
    case STG_E_TOOMANYOPENFILES: return CFileException::tooManyOpenFiles;
    case STG_E_ACCESSDENIED:
    case STG_E_FILEALREADYEXISTS: return CFileException::accessDenied;
    case STG_E_INVALIDHEADER:
    case STG_E_DOCFILECORRUPT:
    case STG_E_OLDFORMAT:
    case STG_E_OLDDLL: return CFileException::invalidFile;
    case STG_E_SHAREVIOLATION: return CFileException::sharingViolation;
    case STG_E_LOCKVIOLATION: return CFileException::lockViolation;
    case STG_E_MEDIUMFULL: return CFileException::diskFull;
    case STG_E_READFAULT:
    case STG_E_WRITEFAULT: return CFileException::hardIO;
    // Results without a closer cause, such as STG_E_REVERTED, end here; the HRESULT itself still
    // travels in m_lOsError.
    default: return CFileException::genericException;
  }
}

void COleStreamFile::ThrowResult(HRESULT hr) const {
  // Tested first, since the memory exception replaces the file exception altogether.
  if (hr == STG_E_INSUFFICIENTMEMORY || hr == E_OUTOFMEMORY) AfxThrowMemoryException();
  AfxThrowFileException(CauseOf(hr), hr, m_strFileName);
}

void COleStreamFile::CheckStream() const {
  if (!m_lpStream) AfxThrowFileException(CFileException::genericException, STG_E_INVALIDPOINTER, m_strFileName);
}
