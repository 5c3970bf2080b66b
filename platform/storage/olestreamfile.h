// COleStreamFile: a CFile over an IStream, so that a CArchive reads and writes a stream of a
// compound file (or a stream in memory).
//
// - The object owns one reference to its stream: Attach takes over the caller's reference (no
//   AddRef), Detach hands it back (no Release), Close and the destructor release it.
// - Open flags are CFile's (modeRead/modeWrite/modeReadWrite, share*, modeCreate, modeNoTruncate);
//   they pass to the storage as the STGM flags of the same values. Elements of a compound file are
//   always opened exclusively: shareCompat (no share flag) becomes shareExclusive. CreateStream with
//   modeNoTruncate opens the stream when it exists and creates it otherwise.
// - Failures of Read, Write, Seek, SetLength, GetLength and Flush throw a CFileException whose cause
//   follows the storage result and whose m_lOsError holds that HRESULT; lack of memory throws the
//   memory exception. OpenStream/CreateStream return FALSE and fill pError instead.
// - GetFilePath is the stream's name.
#pragma once

#include "base/cstring.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "storage/storage.h"

class COleStreamFile : public CFile {
  DECLARE_DYNAMIC(COleStreamFile)
public:
  explicit COleStreamFile(LPSTREAM lpStream = nullptr);
  ~COleStreamFile() override;

  void Attach(LPSTREAM lpStream);
  LPSTREAM Detach();
  IStream* GetStream() const { return m_lpStream; }

  BOOL OpenStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags = modeReadWrite | shareExclusive,
                  CFileException* pError = nullptr);
  BOOL CreateStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName,
                    DWORD nOpenFlags = modeReadWrite | shareExclusive | modeCreate, CFileException* pError = nullptr);
  // A new empty stream held in memory.
  BOOL CreateMemoryStream(CFileException* pError = nullptr);

  // Opening by path belongs to CFile; a stream file is opened from its storage: always FALSE.
  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override;
  void Close() override;
  void Abort() override;
  CString GetFilePath() const override;

  BOOL IsStreamOpen() const { return m_lpStream != nullptr; }

  // The CFileException cause of a storage result.
  static int CauseOf(HRESULT hr);

protected:
  [[noreturn]] void ThrowResult(HRESULT hr) const;
  void CheckStream() const;

  LPSTREAM m_lpStream = nullptr;
};
