#include "base/sharedfile.h"

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags & ~GMEM_ZEROINIT), m_nGrowSize(nGrowBytes) {}

CSharedFile::~CSharedFile() {
  // Free through this class while it still exists; the base destructor would use its own Free.
  Close();
}

BYTE* CSharedFile::Alloc(std::size_t nBytes) {
  HGLOBAL h = GlobalAlloc(m_nAllocFlags, nBytes);
  if (!h) return nullptr;
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  m_hGlobalMemory = h;  // the file holds no block when the base class asks for a first one
  return p;
}

BYTE* CSharedFile::Realloc(BYTE* /*lpMem*/, std::size_t nBytes) {
  if (!m_hGlobalMemory) return Alloc(nBytes);
  GlobalUnlock(m_hGlobalMemory);
  if (!GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags | GMEM_MOVEABLE)) {
    GlobalLock(m_hGlobalMemory);  // unchanged: keep it locked as before
    return nullptr;
  }
  return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

void CSharedFile::Free(BYTE* /*lpMem*/) {
  if (!m_hGlobalMemory) return;
  GlobalUnlock(m_hGlobalMemory);
  GlobalFree(m_hGlobalMemory);
  m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach() {
  HGLOBAL h = m_hGlobalMemory;
  if (h) GlobalUnlock(h);
  m_hGlobalMemory = nullptr;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  m_nGrowBytes = m_nGrowSize;
  return h;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  Close();
  BYTE* p = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
  if (!p) AfxThrowMemoryException();  // not a live block
  m_hGlobalMemory = hGlobalMemory;
  m_lpBuffer = p;
  m_nBufferSize = m_nFileSize = GlobalSize(hGlobalMemory);
  m_nPosition = 0;
  m_bAutoDelete = TRUE;
  m_nGrowBytes = bAllowGrow ? m_nGrowSize : 0;
}

void CSharedFile::Close() {
  CMemFile::Close();  // frees the block through Free
  m_nGrowBytes = m_nGrowSize;
}
