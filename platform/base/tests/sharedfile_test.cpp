/*
 * Checks a file kept in a global memory block and how ownership of that block moves. Writing grows
 * the block, Detach hands it to the caller, and SetHandle gives an existing one to a file, which
 * then frees it when it closes. The tests follow the handle from outside through its flags, size
 * and lock count. The last one sends data through an archive, a handle and a second archive.
 */
#include "base/sharedfile.h"

#include "base/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each byte is 7 more than the one before, modulo 256, so data shifted by a few bytes does not
// compare equal. With seed 3 it starts 3, 10, 17.
std::vector<BYTE> Bytes(std::size_t n, BYTE seed) {
  std::vector<BYTE> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(seed + i * 7);
  return v;
}

// Tells whether f throws a CMemoryException. These are thrown as pointers, so the catch takes a
// pointer and passes it to a holder; an exception of another type goes on to the test.
template <class F>
bool ThrowsMemoryException(F&& f) {
  try {
    f();
  } catch (CMemoryException* e) {
    orv::ExceptionPtr hold(e);
    return true;
  }
  return false;
}

TEST(CSharedFile, GrowsByFourKilobytesAndDetachesToAHandle) {
  const std::size_t blocksBefore = orv::GlobalBlockCount();
  const auto data = Bytes(5000, 3);
  HGLOBAL h;
  {
    CSharedFile file;
    file.Write(data.data(), 10);
    EXPECT_EQ(file.GetLength(), 10u);
    // 10 + 4086 = 4096 fills the first step to its last byte; the next 904 make 5000 and force the
    // second step.
    file.Write(data.data() + 10, 4086);  // exactly one grow step
    file.Write(data.data() + 4096, 904);  // needs a second one
    EXPECT_EQ(file.GetLength(), 5000u);
    h = file.Detach();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(file.GetLength(), 0u);
  }  // the file no longer owns the block: it survives
  // The low bits of the flags hold the lock count, so equality with GMEM_DDESHARE alone means that
  // no lock is left.
  EXPECT_EQ(GlobalFlags(h), GMEM_DDESHARE) << "unlocked, alive";
  // The block keeps its allocated size, not the 5000 bytes written, so whoever receives the handle
  // has to learn the length in another way.
  EXPECT_EQ(GlobalSize(h), 8192u) << "two steps of 4096";
  const auto* p = static_cast<const BYTE*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, data.data(), data.size()), 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(orv::GlobalBlockCount(), blocksBefore);
}

TEST(CSharedFile, SetHandleReadsTheBlockAndFreesItOnClose) {
  const auto data = Bytes(300, 9);
  HGLOBAL h = GlobalAlloc(GMEM_DDESHARE, data.size());
  std::memcpy(GlobalLock(h), data.data(), data.size());
  GlobalUnlock(h);

  {
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
    file.SetHandle(h, TRUE);
    EXPECT_EQ(file.GetLength(), 300u);
    EXPECT_EQ(file.GetPosition(), 0u);
    std::vector<BYTE> back(400);
    // The read stops at the end of the block: 400 bytes are requested and 300 delivered.
    EXPECT_EQ(file.Read(back.data(), 400), 300u);
    back.resize(300);
    EXPECT_EQ(back, data);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u) << "locked while the file reads it";
  }
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE) << "freed with the file";
  // GlobalFree returns null on success and the handle itself on failure, so this shows that the
  // block was already gone.
  EXPECT_EQ(GlobalFree(h), h);
}

TEST(CSharedFile, AttachedBlockGrowsOnlyWhenAllowed) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  std::memcpy(GlobalLock(h), "12345678", 8);
  GlobalUnlock(h);

  CSharedFile fixed;
  fixed.SetHandle(h, FALSE);
  fixed.Seek(0, CFile::begin);
  fixed.Write("ab", 2);  // within the block: fine
  // The position is 2, so 8 more bytes would end at 10 in a block of 8. The write must fail as a
  // whole: the check below finds 345678 still in place after "ab".
  EXPECT_TRUE(ThrowsMemoryException([&] { fixed.Write("too long", 8); }));
  HGLOBAL back = fixed.Detach();
  EXPECT_EQ(back, h);
  EXPECT_EQ(GlobalSize(back), 8u);
  EXPECT_EQ(std::memcmp(GlobalLock(back), "ab345678", 8), 0);
  GlobalUnlock(back);

  CSharedFile growing;
  growing.SetHandle(back, TRUE);
  // Writing at the end is what makes the block grow, from 8 bytes to 9.
  growing.Seek(0, CFile::end);
  growing.Write("9", 1);
  EXPECT_EQ(growing.GetLength(), 9u);
  growing.Close();
  EXPECT_EQ(GlobalFlags(back), GMEM_INVALID_HANDLE);

  CSharedFile invalid;
  EXPECT_TRUE(ThrowsMemoryException([&] { invalid.SetHandle(back, TRUE); })) << "a freed handle";
}

TEST(CSharedFile, ArchiveRoundTripThroughAHandle) {
  // What a chart object does to carry its content in memory: store through an archive, detach,
  // hand the handle on, attach and load.
  HGLOBAL h;
  {
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
    CArchive ar(&file, CArchive::store, 4096);
    ar << static_cast<LONG>(1851) << CString("Gráfico");
    // The archive buffers its output; closing it moves the rest into the file, which has to happen
    // before the block is detached.
    ar.Close();
    h = file.Detach();
  }
  {
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
    file.SetHandle(h, TRUE);
    CArchive ar(&file, CArchive::load, 4096);
    LONG field = 0;
    CString name;
    ar >> field >> name;
    EXPECT_EQ(field, 1851);
    EXPECT_EQ(name, CString("Gráfico"));
  }
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
}

}  // namespace
