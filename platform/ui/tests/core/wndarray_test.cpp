// CArrayWnd: the array operations, and the array shared by threads that add, remove and walk it.
#include "ui_test_util.h"

#include "ui/core/wndarray.h"

#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using uitest::CreateTop;
using uitest::UiTest;

namespace {

TEST_F(UiTest, WindowArrayOperations) {
  CWnd a, b, c;
  ASSERT_TRUE(CreateTop(a, "a"));
  ASSERT_TRUE(CreateTop(b, "b"));
  CArrayWnd arr;
  EXPECT_TRUE(arr.IsEmpty());
  EXPECT_EQ(arr.Add(&a), 0);
  EXPECT_EQ(arr.Add(&b), 1);
  arr.InsertAt(1, &c);  // c has no window
  ASSERT_EQ(arr.GetSize(), 3);
  EXPECT_EQ(arr.GetCount(), 3);
  EXPECT_EQ(arr.GetUpperBound(), 2);
  EXPECT_EQ(arr[0], &a);
  EXPECT_EQ(arr.GetAt(1), &c);
  EXPECT_EQ(arr[2], &b);
  EXPECT_EQ(arr.Find(&b), 2);
  EXPECT_EQ(arr.Find(nullptr), -1);
  EXPECT_EQ(arr.FindByHandle(b.GetSafeHwnd()), 2);
  EXPECT_EQ(arr.FindByHandle(a.GetSafeHwnd()), 0);
  EXPECT_EQ(arr.FindByHandle(nullptr), -1);  // c has no handle, yet a null handle finds nothing
  const HWND gone = a.GetSafeHwnd();
  a.DestroyWindow();
  EXPECT_EQ(arr.FindByHandle(gone), -1);
  EXPECT_EQ(arr.Find(&a), 0);

  EXPECT_TRUE(arr.Remove(&c));
  EXPECT_FALSE(arr.Remove(&c));
  EXPECT_EQ(arr.Snapshot(), (std::vector<CWnd*>{&a, &b}));
  arr.SetAt(0, &c);
  arr.InsertAt(4, &a);  // past the end: the gap is nulls
  EXPECT_EQ(arr.Snapshot(), (std::vector<CWnd*>{&c, &b, nullptr, nullptr, &a}));
  EXPECT_EQ(arr.FindByHandle(gone), -1);
  arr.RemoveAt(1, 3);
  EXPECT_EQ(arr.Snapshot(), (std::vector<CWnd*>{&c, &a}));
  EXPECT_THROW(arr.GetAt(2), std::out_of_range);
  EXPECT_THROW(arr.RemoveAt(-1), std::out_of_range);
  EXPECT_THROW(arr.RemoveAt(1, 2), std::out_of_range);
  EXPECT_EQ(arr.GetSize(), 2);
  arr.RemoveAll();
  EXPECT_TRUE(arr.IsEmpty());
}

TEST_F(UiTest, WindowArraySharedByThreadsLosesAndDoublesNothing) {
  constexpr int kThreads = 6;
  constexpr int kEach = 300;
  std::vector<std::unique_ptr<CWnd>> windows;
  for (int i = 0; i < kThreads * kEach; ++i) windows.push_back(std::make_unique<CWnd>());
  CWnd registered;  // a window with a handle, looked up by handle from every thread
  ASSERT_TRUE(CreateTop(registered, "registrada"));

  CArrayWnd arr;
  arr.Add(&registered);
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  // A walker holds the lock across a whole walk: the size it read stays true to the end.
  std::thread walker([&] {
    while (!stop) {
      arr.Lock();
      const INT_PTR n = arr.GetSize();
      for (INT_PTR i = 0; i < n; ++i) {
        if (!arr.GetAt(i)) ++failures;
      }
      if (arr.GetSize() != n) ++failures;
      arr.Unlock();
    }
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        CWnd* w = windows[static_cast<std::size_t>(t * kEach + i)].get();
        if (i % 3 == 0)
          arr.InsertAt(0, w);
        else
          arr.Add(w);
        if (arr.Find(w) < 0) ++failures;
        if (arr.FindByHandle(registered.GetSafeHwnd()) < 0) ++failures;
      }
      // Half go one by one, by object; the rest by index, found and removed under one lock.
      for (int i = kEach - 1; i >= 0; --i) {
        CWnd* w = windows[static_cast<std::size_t>(t * kEach + i)].get();
        if (i % 2 == 0) {
          if (!arr.Remove(w)) ++failures;
        } else {
          CSingleLock lock(arr.GetSyncObject(), TRUE);
          const INT_PTR at = arr.Find(w);
          if (at < 0)
            ++failures;
          else
            arr.RemoveAt(at);
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
  stop = true;
  walker.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(arr.Snapshot(), std::vector<CWnd*>{&registered});
}

TEST_F(UiTest, WindowArrayLockHoldsOtherThreadsOffAndLetsItsOwnThreadIn) {
  CWnd a, b;
  CArrayWnd arr;
  arr.Add(&a);
  ASSERT_TRUE(arr.Lock());
  std::atomic<bool> added{false};
  std::thread other([&] {
    arr.Add(&b);  // waits for the lock, however long
    added = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(added.load());
  // The holder's own operations go through (the lock is recursive).
  EXPECT_EQ(arr.GetSize(), 1);
  EXPECT_EQ(arr.Add(&a), 1);
  EXPECT_TRUE(arr.Remove(&a));
  EXPECT_TRUE(arr.Unlock());
  other.join();
  EXPECT_TRUE(added.load());
  EXPECT_EQ(arr.Snapshot(), (std::vector<CWnd*>{&a, &b}));
  EXPECT_FALSE(arr.Unlock());  // not held: nothing to release
}

}  // namespace
