/*
 * Exercises the global memory functions through the life of a handle: allocate, lock to get a
 * pointer, write, unlock, resize and free. Locks are counted, and a freed handle must stay invalid
 * instead of being given out again. Two tests compare the count of live blocks before and after,
 * so a leaked block shows up. The last one runs allocation, locking and freeing from four threads
 * at once.
 */
#include "base/memhandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(GlobalMemory, AllocLockWriteReadFree) {
  // Taken as a baseline, so blocks that already exist do not disturb the check at the end.
  const std::size_t before = orv::GlobalBlockCount();
  HGLOBAL h = GlobalAlloc(GMEM_DDESHARE, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  EXPECT_EQ(GlobalFlags(h), GMEM_DDESHARE);

  char* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  // 13 characters and the terminator make 14 bytes, which fit in the 16 allocated.
  std::memcpy(p, "Error: Fuente\0", 14);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  char* again = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(again, p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  // The result tells whether the block is still locked, not whether the call worked. FALSE
  // therefore comes back both when the last lock goes and when there was none.
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(h)) << "now unlocked";
  EXPECT_FALSE(GlobalUnlock(h)) << "was not locked";
  EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "Error: Fuente");
  GlobalUnlock(h);

  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(orv::GlobalBlockCount(), before);
}

TEST(GlobalMemory, FreedHandleIsInvalidEverywhereAndNeverReused) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 8);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(GlobalFree(h), nullptr);

  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
  EXPECT_EQ(GlobalFlags(h), 0x8000u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalFree(h), h) << "a second free fails and returns the handle";

  // Seeded with the freed handle, so giving out that one again would also fail the insert. Each
  // new block is freed at once, which offers the allocator a fresh chance of reuse in every round.
  std::set<HGLOBAL> seen{h};
  for (int i = 0; i < 1000; ++i) {
    HGLOBAL n = GlobalAlloc(GMEM_FIXED, 4);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(seen.insert(n).second) << "handle reused";
    GlobalFree(n);
  }
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
}

// Values below 0x10000 are left to string ids. The upper bound keeps the sign bit of a 32-bit int
// clear, so a handle survives a trip through int on a 64-bit platform.
TEST(GlobalMemory, HandlesNeverLookLikeStringIdsAndFitAnInt) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 1);
  const auto value = reinterpret_cast<std::uintptr_t>(h);
  EXPECT_GE(value, 0x10000u);
  EXPECT_LE(value, 0x7FFFFFFFu);
  const std::int32_t asInt = static_cast<std::int32_t>(value);
  EXPECT_EQ(GlobalFlags(reinterpret_cast<HGLOBAL>(static_cast<std::intptr_t>(asInt))), 0u);
  GlobalFree(h);
  // A string id where a handle might be: refused, never dereferenced.
  EXPECT_EQ(GlobalLock(reinterpret_cast<HGLOBAL>(std::uintptr_t{25525})), nullptr);
  EXPECT_EQ(GlobalFlags(nullptr), GMEM_INVALID_HANDLE);
}

TEST(GlobalMemory, ZeroInitReAllocAndFlags) {
  HGLOBAL h = GlobalAlloc(GHND, 4);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(std::vector<unsigned char>(p, p + 4), std::vector<unsigned char>(4, 0));
  std::memcpy(p, "abcd", 4);

  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_ZEROINIT), nullptr)
      << "a locked block does not move without GMEM_MOVEABLE";
  EXPECT_EQ(GlobalSize(h), 4u);
  // The handle stays the same although the memory may move, so the old pointer is dropped and
  // fetched again with GlobalLock before the contents are checked.
  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalSize(h), 4096u);
  p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  EXPECT_EQ(p[4], 0);
  EXPECT_EQ(p[4095], 0);
  GlobalUnlock(h);

  // The block is unlocked here, so it can be resized without GMEM_MOVEABLE.
  EXPECT_EQ(GlobalReAlloc(h, 2, 0), h);
  EXPECT_EQ(GlobalSize(h), 2u);
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_DISCARDABLE), h);
  EXPECT_EQ(GlobalSize(h), 2u) << "GMEM_MODIFY ignores the size";
  EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE);
  GlobalFree(h);

  EXPECT_EQ(GlobalAlloc(0x8000, 4), nullptr) << "unknown flag";
  // A block of size zero still has a valid handle and can be locked.
  HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_NE(GlobalLock(empty), nullptr);
  GlobalUnlock(empty);
  GlobalFree(empty);
}

TEST(GlobalMemory, ConcurrentAllocAndFree) {
  const std::size_t before = orv::GlobalBlockCount();
  std::vector<std::thread> threads;
  // Sized before the threads start. Each thread touches only its own inner vector, so the test
  // needs no lock of its own.
  std::vector<std::vector<HGLOBAL>> made(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < 500; ++i) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 32);
        // The value names the thread and the index, for example 2007 for thread 2 and index 7, so
        // a block shared by mistake would show a foreign number.
        auto* p = static_cast<int*>(GlobalLock(h));
        *p = t * 1000 + i;
        GlobalUnlock(h);
        made[t].push_back(h);
      }
      // Frees the even entries while other threads may still be allocating. The odd ones are
      // checked and freed after the join.
      for (std::size_t i = 0; i < made[t].size(); i += 2) GlobalFree(made[t][i]);
    });
  }
  for (auto& th : threads) th.join();
  std::set<HGLOBAL> all;
  for (int t = 0; t < 4; ++t) {
    for (std::size_t i = 0; i < made[t].size(); ++i) {
      all.insert(made[t][i]);
      if (i % 2 == 0) {
        EXPECT_EQ(GlobalFlags(made[t][i]), GMEM_INVALID_HANDLE);
      } else {
        EXPECT_EQ(*static_cast<int*>(GlobalLock(made[t][i])), t * 1000 + static_cast<int>(i));
        GlobalUnlock(made[t][i]);
        GlobalFree(made[t][i]);
      }
    }
  }
  // 4 threads times 500 handles: all differ, even though half were freed along the way.
  EXPECT_EQ(all.size(), 2000u);
  EXPECT_EQ(orv::GlobalBlockCount(), before);
}

}  // namespace
