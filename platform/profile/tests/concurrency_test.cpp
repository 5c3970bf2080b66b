// Two processes writing to one store at the same time lose nothing.
#include "profile/registry.h"

#include "config_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using orv::test::ConfigFolderTest;

constexpr int kValuesPerWriter = 200;
const char kKey[] = "Software\\Kov\\Orvantis 2.0\\Concurrente";

std::string ValueName(int writer, int i) { return "w" + std::to_string(writer) + "_" + std::to_string(i); }

// Writes the writer's values one call at a time; 0 when every call succeeded.
int WriteValues(int writer) {
  HKEY key;
  if (RegCreateKey(HKEY_CURRENT_USER, kKey, &key) != ERROR_SUCCESS) return 1;
  for (int i = 0; i < kValuesPerWriter; ++i) {
    DWORD value = static_cast<DWORD>(writer * 100000 + i);
    if (RegSetValueEx(key, ValueName(writer, i).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) !=
        ERROR_SUCCESS) {
      return 2;
    }
  }
  return RegCloseKey(key) == ERROR_SUCCESS ? 0 : 3;
}

void ExpectAllValues(const std::vector<int>& writers) {
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, writers.size() * kValuesPerWriter);
  int missing = 0;
  for (int writer : writers) {
    for (int i = 0; i < kValuesPerWriter; ++i) {
      DWORD value = 0, size = 4;
      if (RegQueryValueEx(key, ValueName(writer, i).c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                          &size) != ERROR_SUCCESS ||
          value != static_cast<DWORD>(writer * 100000 + i)) {
        ++missing;
      }
    }
  }
  EXPECT_EQ(missing, 0);
  RegCloseKey(key);
}

class ConcurrentStoreTest : public ConfigFolderTest {};

TEST_F(ConcurrentStoreTest, TwoProcessesLoseNothing) {
  // The parent has read the store before it forks, so each child starts from a cached tree.
  HKEY key;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);
  RegCloseKey(key);

  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int writer = 1; writer <= 2; ++writer) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char start;
      int result = ::read(go[0], &start, 1) == 1 ? WriteValues(writer) : 9;  // wait for the start signal
      ::_exit(result);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);  // both start together
  ::close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // The parent's cached tree notices the children's writes, and so does a fresh read of the file.
  ExpectAllValues({1, 2});
  ForgetStore();
  ExpectAllValues({1, 2});
}

TEST_F(ConcurrentStoreTest, ThreadsOfOneProcessLoseNothing) {
  std::vector<std::thread> threads;
  std::vector<int> results(3, -1);
  for (int writer = 1; writer <= 3; ++writer) {
    threads.emplace_back([writer, &results] { results[writer - 1] = WriteValues(writer); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0}));
  ExpectAllValues({1, 2, 3});
}

}  // namespace
