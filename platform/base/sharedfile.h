// CSharedFile: a memory file whose bytes live in a global memory block (memhandle.h), so that the
// finished content can be handed to another window or thread as a handle.
//
// Writing: the block starts empty and grows by the grow size (4096 bytes unless told otherwise)
// as the file grows. Detach() ends the file and returns the handle; the caller then owns the
// block. Its GlobalSize is the grown size, which may exceed the bytes written (GetLength before
// detaching tells how many were).
//
// Reading: SetHandle(h, allowGrow) makes the whole block (GlobalSize bytes) the file's content,
// positioned at the start. From then on the file owns the block: Close, or destroying the file,
// frees it, unless it was detached first. Without allowGrow, a write past the block's end throws
// CMemoryException.
#pragma once

#include "base/file.h"
#include "base/memhandle.h"

class CSharedFile : public CMemFile {
  DECLARE_DYNAMIC(CSharedFile)
public:
  explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
  ~CSharedFile() override;

  // Gives up the block: the file becomes empty and the caller owns the handle (null when the
  // file never held any bytes).
  HGLOBAL Detach();
  // Makes an existing block the file's content (see above). A block the file held before is freed.
  void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

  void Close() override;

protected:
  BYTE* Alloc(std::size_t nBytes) override;
  BYTE* Realloc(BYTE* lpMem, std::size_t nBytes) override;
  void Free(BYTE* lpMem) override;

  UINT m_nAllocFlags;
  UINT m_nGrowSize;  // the grow size given at construction, restored when growth is allowed again
  HGLOBAL m_hGlobalMemory = nullptr;
};
