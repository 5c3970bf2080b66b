/*
 * Keeps a process-wide map from handle numbers to heap blocks, with one mutex guarding both the
 * map and the number counter. GlobalAlloc adds an entry, the other functions find it again by
 * number, and GlobalFree removes it before releasing the memory. A handle is only converted to a
 * number and looked up, never dereferenced, so a stale one simply misses.
 */
#include "base/memhandle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

constexpr std::uintptr_t kFirstHandle = 0x00100000;
constexpr std::uintptr_t kHandleStep = 8;
constexpr std::uintptr_t kLastHandle = 0x7FFFFFF8;

constexpr UINT kAllocFlags = GMEM_MOVEABLE | GMEM_NOCOMPACT | GMEM_NODISCARD | GMEM_ZEROINIT |
                             GMEM_DISCARDABLE | GMEM_NOT_BANKED | GMEM_DDESHARE | GMEM_NOTIFY;
// GMEM_MODIFY is accepted here only; GlobalAlloc rejects it as an unknown bit.
constexpr UINT kReAllocFlags = kAllocFlags | GMEM_MODIFY;

struct Block {
  void* data;  // never null (a zero-size block owns one byte)
  std::size_t size;
  // Bytes really allocated, never less than size. Shrinking leaves it alone: 100 bytes cut to 40
  // keep capacity 100, so growing back to 80 does not move the block.
  std::size_t capacity;
  UINT flags;
  unsigned locks;
};

struct Table {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, Block> blocks;
  std::uintptr_t next = kFirstHandle;
};

Table& TheTable() {
  static Table* t = new Table;  // outlives every static that may free a block at exit
  return *t;
}

std::uintptr_t Id(HGLOBAL h) { return reinterpret_cast<std::uintptr_t>(h); }

Block* Find(Table& t, HGLOBAL h) {
  auto it = t.blocks.find(Id(h));
  return it == t.blocks.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t size) {
  if ((flags & ~kAllocFlags) != 0) return nullptr;
  // malloc(0) may return null, which would look like a failed allocation.
  const std::size_t capacity = size == 0 ? 1 : size;
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(capacity, 1) : std::malloc(capacity);
  if (!data) return nullptr;
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  if (t.next > kLastHandle) {
    std::free(data);
    return nullptr;  // the handle space of this process is spent
  }
  const std::uintptr_t id = t.next;
  t.next += kHandleStep;
  t.blocks.emplace(id, Block{data, size, capacity, flags, 0});
  return reinterpret_cast<HGLOBAL>(id);
}

void* GlobalLock(HGLOBAL h) {
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  Block* b = Find(t, h);
  if (!b) return nullptr;
  // The count stops at 255 so that it fits the low byte GlobalFlags reports.
  if (b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL h) {
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  Block* b = Find(t, h);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL h) {
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  Block* b = Find(t, h);
  return b ? b->size : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t size, UINT flags) {
  if ((flags & ~kReAllocFlags) != 0) return nullptr;
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  Block* b = Find(t, h);
  if (!b) return nullptr;
  if (flags & GMEM_MODIFY) {
    const UINT changeable = GMEM_MOVEABLE | GMEM_DISCARDABLE;
    // Only the two changeable bits are replaced: 0x0142 modified with 0x0082 becomes 0x0042.
    b->flags = (b->flags & ~changeable) | (flags & changeable);
    return h;
  }
  if (size > b->capacity) {
    if (b->locks > 0 && (flags & GMEM_MOVEABLE) == 0) return nullptr;  // would move a locked block
    // A failed realloc leaves the old memory intact, so the entry is updated only after success.
    void* grown = std::realloc(b->data, size);
    if (!grown) return nullptr;
    b->data = grown;
    b->capacity = size;
  }
  // Clearing starts at the old size, not the capacity, because a shrink leaves old bytes behind.
  // Going from 100 to 40 and then to 80 clears bytes 40 to 79.
  if (size > b->size && (flags & GMEM_ZEROINIT)) {
    std::memset(static_cast<char*>(b->data) + b->size, 0, size - b->size);
  }
  b->size = size;
  return h;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  void* data = nullptr;
  {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    auto it = t.blocks.find(Id(h));
    if (it == t.blocks.end()) return h;
    data = it->second.data;
    t.blocks.erase(it);
  }
  // The entry is already gone, so no other call can get this pointer from the table and the mutex
  // need not be held.
  std::free(data);
  return nullptr;
}

UINT GlobalFlags(HGLOBAL h) {
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  Block* b = Find(t, h);
  if (!b) return GMEM_INVALID_HANDLE;
  return (b->flags & (GMEM_DDESHARE | GMEM_DISCARDABLE)) | (b->locks & GMEM_LOCKCOUNT);
}

namespace orv {

std::size_t GlobalBlockCount() {
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  return t.blocks.size();
}

}  // namespace orv
