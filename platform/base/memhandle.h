// Global memory blocks reached through handles.
//
// A handle is a number from a process-wide table, never a pointer, and numbers are never handed
// out twice in a process. So a handle that was freed (or never existed) is always recognised as
// invalid: GlobalFlags returns GMEM_INVALID_HANDLE, GlobalLock returns null, GlobalFree returns the
// handle, and nothing ever reads freed memory. All functions are thread-safe.
//
// Handle values lie between 0x00100000 and 0x7FFFFFF8, so they never look like a string id
// (< 0x10000) and survive a trip through a 32-bit int (the command strings store them so).
//
// Differences from blocks that are their own address: every block, GMEM_FIXED included, must be
// locked to be read or written. The pointer from GlobalLock stays valid until the block is freed
// or reallocated to a larger size; locking does not pin it against GlobalFree.
#pragma once

#include "base/types.h"

#include <cstddef>

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

// Allocation flags (GlobalAlloc, GlobalReAlloc).
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_NOCOMPACT = 0x0010;
inline constexpr UINT GMEM_NODISCARD = 0x0020;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GMEM_DISCARDABLE = 0x0100;
inline constexpr UINT GMEM_NOT_BANKED = 0x1000;
inline constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_NOTIFY = 0x4000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// GlobalFlags results: the lock count in the low byte, plus these bits.
inline constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
inline constexpr UINT GMEM_DISCARDED = 0x4000;
inline constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// A new block of size bytes (0 allowed), zero-filled with GMEM_ZEROINIT. Null when the flags hold
// unknown bits or the memory is not available.
HGLOBAL GlobalAlloc(UINT flags, std::size_t size);
// The block's memory, the lock count raised by one; null for an invalid handle.
void* GlobalLock(HGLOBAL h);
// Lowers the lock count. TRUE while the block stays locked, FALSE when it is now unlocked (or
// was not locked, or the handle is invalid).
BOOL GlobalUnlock(HGLOBAL h);
// The block's size in bytes; 0 for an invalid handle.
std::size_t GlobalSize(HGLOBAL h);
// Changes the block's size (its contents kept up to the smaller size, new bytes zeroed with
// GMEM_ZEROINIT) and returns the same handle. A locked block may move only when flags holds
// GMEM_MOVEABLE; otherwise growing it fails. With GMEM_MODIFY only the GMEM_MOVEABLE and
// GMEM_DISCARDABLE properties change and size is ignored. Null on failure (the block unchanged).
HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t size, UINT flags);
// Frees the block. Null on success; the handle itself when it was invalid.
HGLOBAL GlobalFree(HGLOBAL h);
// GMEM_INVALID_HANDLE for an invalid or freed handle; otherwise the lock count (low byte) with
// GMEM_DDESHARE and GMEM_DISCARDABLE when the block was allocated with them.
UINT GlobalFlags(HGLOBAL h);

namespace orv {

// Number of live blocks (for leak checks in tests).
std::size_t GlobalBlockCount();

}  // namespace orv
