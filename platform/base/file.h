// Files: CFile (binary, on a file descriptor), CStdioFile (text lines) and CMemFile (in memory).
//
// File names are UTF-8 paths as the system spells them: either separator, and folders and files
// found without regard to case (orv::ResolvePath), so "DOCUMENTOS\\VBA\\x.txt" opens
// "Documentos/Vba/x.txt". A name that does not exist keeps its spelling from the first missing
// component on (that is the name a create makes). GetFilePath gives the absolute path on disk.
// Every failure throws, or for `Open` reports, a CFileException with the cause, errno and the
// file name as the caller gave it.
//
// Sharing: the share flags become advisory locks (flock) on the open file, so two opens of this
// program that would exclude each other on the system's original platform also exclude each
// other here (shareExclusive and shareDenyRead take an exclusive lock, shareDenyWrite a shared
// one, shareDenyNone none). A refused lock is a sharingViolation, checked before any truncation.
#pragma once

#include "base/cstring.h"
#include "base/exceptions.h"
#include "base/object.h"
#include "base/types.h"

#include <ctime>
#include <memory>

struct CFileStatus {
  std::time_t m_ctime = 0;  // status change
  std::time_t m_mtime = 0;  // last write
  std::time_t m_atime = 0;  // last access
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;     // CFile::Attribute bits
  CString m_szFullName;     // absolute path
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile();
  // Wraps an open descriptor; the object closes it.
  explicit CFile(int hFile);
  // Opens or throws CFileException.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  // Closes the file; errors while closing are ignored here (call Close to see them).
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // TRUE when opened; otherwise FALSE, and `pError` (when given) receives the cause.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

  // Reads up to nCount bytes; fewer only at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  // Forces what was written to the disk (fsync).
  virtual void Flush();
  // Closes; throws when the system reports a failure on close.
  virtual void Close();
  // Closes and ignores every error.
  virtual void Abort();

  virtual CString GetFileName() const;   // "Catalogo.dat"
  virtual CString GetFileTitle() const;  // "Catalogo"
  virtual CString GetFilePath() const;   // the absolute path
  virtual void SetFilePath(LPCTSTR lpszNewName);

  BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);

  BOOL IsOpen() const { return m_hFile != hFileNull; }

  int m_hFile;

protected:
  // Throws the CFileException of errno for this file.
  [[noreturn]] void ThrowErrno(int nErrno) const;
  void CheckOpen() const;

  CString m_strFileName;
  BOOL m_bCloseOnDelete;
};

// A text file read and written by lines. Text is UTF-8 in the program and Windows-1252 in the file;
// in text mode (the default, or typeText) `WriteString` writes each "\n" as "\r\n", and both
// `ReadString` forms drop the CR before an LF. With typeBinary, lines pass unchanged.
// `Read` and `Write` move raw bytes in both modes.
class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
public:
  CStdioFile();
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Writes the text (not adding a line end).
  virtual void WriteString(LPCTSTR lpsz);
  // Reads the next line without its LF and the CR before it; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);
  // Reads at most nMax-1 bytes of the next line (counted in UTF-8, so an accented letter takes
  // two), keeping its "\n" when it fits; NUL-terminated. The rest of a longer line is left for
  // the next call. Null at the end of the file.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  // Writes the buffered text to the file (without forcing it to the disk).
  void Flush() override;
  void Close() override;
  void Abort() override;

private:
  // Buffered bytes are either unread input (read mode) or unwritten output (write mode).
  void DropReadAhead();
  void FlushOutput();
  bool FillBuffer();          // false at the end of the file
  int GetChar();              // next byte, or -1 at the end of the file
  int PeekChar();
  void PutBytes(const char* data, std::size_t size);

  static constexpr std::size_t kBufferSize = 8192;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_begin = 0;  // read mode: next unread byte
  std::size_t m_end = 0;    // read mode: end of valid input; write mode: bytes pending
  bool m_writing = false;
  bool m_text = true;
};

// A file in memory. The buffer comes from malloc/realloc/free (override Alloc, Realloc and Free to
// place it elsewhere); it grows by nGrowBytes at a time. A buffer handed over with Attach and
// nGrowBytes 0 is a fixed file of that length (reading); with nGrowBytes > 0 it is an empty file
// that may grow out of it (writing). Detach returns the buffer (the caller frees it with free).
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  BYTE* Detach();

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

  // The bytes of the file (valid until the next write).
  const BYTE* GetData() const { return m_lpBuffer; }

protected:
  virtual BYTE* Alloc(std::size_t nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, std::size_t nBytes);
  virtual void Free(BYTE* lpMem);
  virtual void GrowFile(std::size_t dwNewLen);

  std::size_t m_nGrowBytes;
  std::size_t m_nPosition = 0;
  std::size_t m_nBufferSize = 0;
  std::size_t m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;
};
