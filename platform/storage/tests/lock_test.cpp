// Share modes between processes, and what a crash while saving leaves on the disk.
#include "stg_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace stgtest;

namespace {

// Runs `body` in a child process and returns its exit status (the child's own result code).
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// 0 when the child's open gives `expected`, 1 otherwise.
int ChildOpens(const std::string& file, DWORD mode, HRESULT expected) {
    return InChild([&] {
        IStorage* stg = nullptr;
        const HRESULT hr = StgOpenStorage(file.c_str(), nullptr, mode, nullptr, 0, &stg);
        if (stg) stg->Release();
        return hr == expected ? 0 : 1;
    });
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class ShareModes : public TempDir {};

TEST_F(ShareModes, ASecondCopyGetsLockViolationWhileTheFirstHoldsTheFile) {
    const std::string file = Path("Config.stg");
    Ref<IStorage> first;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &first), S_OK);

    EXPECT_EQ(ChildOpens(file, kRW, STG_E_LOCKVIOLATION), 0);
    EXPECT_EQ(ChildOpens(file, STGM_READ | STGM_SHARE_DENY_NONE, STG_E_LOCKVIOLATION), 0);
    EXPECT_EQ(InChild([&] {
                  IStorage* stg = nullptr;
                  return StgCreateDocfile(file.c_str(), STGM_CREATE | kRW, 0, &stg) == STG_E_LOCKVIOLATION ? 0 : 1;
              }),
              0);
    {
        Ref<IStorage> again;  // the same process is a second opener too
        EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &again), STG_E_LOCKVIOLATION);
    }

    first.Reset();
    EXPECT_EQ(ChildOpens(file, kRW, S_OK), 0);
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"Config.stg"});  // the last one out removes the lock file
}

TEST_F(ShareModes, ReadersThatDenyWritingShareTheFileAndKeepWritersOut) {
    const std::string file = Path("Doc.cgd");
    {
        Ref<IStorage> make;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &make), S_OK);
    }
    const DWORD reader = STGM_READ | STGM_SHARE_DENY_WRITE;
    Ref<IStorage> r1, r2;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, reader, nullptr, 0, &r1), S_OK);
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, reader, nullptr, 0, &r2), S_OK);
    EXPECT_EQ(ChildOpens(file, reader, S_OK), 0);
    EXPECT_EQ(ChildOpens(file, kRW, STG_E_LOCKVIOLATION), 0);
    EXPECT_EQ(ChildOpens(file, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_NONE, STG_E_LOCKVIOLATION), 0);
    r1.Reset();
    EXPECT_EQ(ChildOpens(file, kRW, STG_E_LOCKVIOLATION), 0);
    r2.Reset();
    EXPECT_EQ(ChildOpens(file, kRW, S_OK), 0);

    // A reader that denies nothing still keeps an exclusive opener out, and is kept out by one.
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &r1), S_OK);
    EXPECT_EQ(ChildOpens(file, kRead, STG_E_LOCKVIOLATION), 0);
    EXPECT_EQ(ChildOpens(file, STGM_READ | STGM_SHARE_DENY_NONE, S_OK), 0);
}

class SaveCrash : public TempDir {
protected:
    void MakeVersion1(const std::string& file) {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | kRW, 0, &root), S_OK);
        WriteStream(root.get(), "Version", Pattern(1312, 1));
    }
    void ExpectVersion1(const std::string& file) {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
        EXPECT_EQ(List(root.get()), std::vector<std::string>{"Version:2:1312"});
        EXPECT_EQ(ReadStream(root.get(), "Version"), Pattern(1312, 1));
    }
};

TEST_F(SaveCrash, AWriteStoppedBeforeTheRenameLeavesTheOldFileWhole) {
    const std::string file = Path("Espacio.fgw");
    MakeVersion1(file);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &root), S_OK);
    WriteStream(root.get(), "Version", Pattern(1312, 2));
    WriteStream(root.get(), "WksFile", Pattern(9000, 3));

    static std::string seenTemp;
    orv::SetStorageCommitHook([](const char* temp, const char*) {
        seenTemp = temp;
        return false;
    });
    EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_WRITEFAULT);
    orv::SetStorageCommitHook(nullptr);
    EXPECT_TRUE(std::filesystem::exists(seenTemp));
    EXPECT_EQ(std::filesystem::path(seenTemp).parent_path(), std::filesystem::path(file).parent_path());

    // The old file is intact and complete (read through a copy: the original is still held).
    const std::string copy = Path("copia.fgw");
    std::filesystem::copy_file(file, copy);
    ExpectVersion1(copy);

    // The next commit goes through and replaces the file.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.Reset();
    Ref<IStorage> again;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &again), S_OK);
    EXPECT_EQ(ReadStream(again.get(), "Version"), Pattern(1312, 2));
    // An exclusive writer clears what the stopped write left behind.
    EXPECT_FALSE(std::filesystem::exists(seenTemp));
}

TEST_F(SaveCrash, AProcessDyingBetweenWriteAndRenameLeavesTheOldFileWhole) {
    const std::string file = Path("Config.stg");
    MakeVersion1(file);
    const int status = InChild([&] {
        IStorage* root = nullptr;
        if (StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &root) != S_OK) return 1;
        IStream* s = nullptr;
        if (root->CreateStream("Version", STGM_CREATE | kRW, 0, 0, &s) != S_OK) return 2;
        const auto data = Pattern(1312, 2);
        s->Write(data.data(), 1312, nullptr);
        s->Release();
        orv::SetStorageCommitHook([](const char*, const char*) -> bool { ::_exit(42); });
        root->Release();  // direct mode: the final release writes the file
        return 3;
    });
    ASSERT_EQ(status, 42);
    // The dead process's new file is still there, its lock is gone, the old file is whole.
    bool leftover = false;
    for (const auto& name : FilesIn(dir_)) leftover = leftover || name.ends_with(".tmp");
    EXPECT_TRUE(leftover);
    ExpectVersion1(file);
}

// The form that replaces an existing file only at its first commit: until then the old file is
// whole on the disk, whatever happens to the new one.
TEST_F(SaveCrash, ReplaceAtFirstCommitLeavesTheOldFileUntilTheNewOneIsCommitted) {
    const std::string file = Path("Trabajo.fgw");
    MakeVersion1(file);

    // Transacted: released without Commit (a refused or failed first write), nothing changes.
    {
        Ref<IStorage> root;
        ASSERT_EQ(orv::StgCreateDocfileOnCommit(file.c_str(), STGM_TRANSACTED | kRW, &root), S_OK);
        EXPECT_TRUE(List(root.get()).empty());  // the new file starts empty
        WriteStream(root.get(), "Version", Pattern(1312, 2));
        // Held exclusively from the start, like any new file.
        EXPECT_EQ(ChildOpens(file, STGM_READ | STGM_SHARE_DENY_NONE, STG_E_LOCKVIOLATION), 0);
        const std::string copy = Path("copia1.fgw");
        std::filesystem::copy_file(file, copy);
        ExpectVersion1(copy);
    }
    ExpectVersion1(file);

    // A first commit stopped before the rename (a crash) leaves the old file; the next one replaces it.
    {
        Ref<IStorage> root;
        ASSERT_EQ(orv::StgCreateDocfileOnCommit(file.c_str(), STGM_TRANSACTED | kRW, &root), S_OK);
        Ref<IStorage> graphics;
        ASSERT_EQ(root->CreateStorage("Graphics", kRW, 0, 0, &graphics), S_OK);
        graphics.Reset();
        orv::SetStorageCommitHook([](const char*, const char*) { return false; });
        EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_WRITEFAULT);
        orv::SetStorageCommitHook(nullptr);
        const std::string copy = Path("copia2.fgw");
        std::filesystem::copy_file(file, copy);
        ExpectVersion1(copy);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
        EXPECT_EQ(List(root.get()), std::vector<std::string>{"Graphics:1:0"});
    }

    // Direct mode: the last release is the first commit, and even an empty storage replaces the file.
    MakeVersion1(file);
    {
        IStorage* root = nullptr;
        ASSERT_EQ(orv::StgCreateDocfileOnCommit(file.c_str(), kRW, &root), S_OK);
        const std::string copy = Path("copia3.fgw");
        std::filesystem::copy_file(file, copy);
        ExpectVersion1(copy);
        EXPECT_EQ(root->Release(), 0u);
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    EXPECT_TRUE(List(root.get()).empty());
}

TEST_F(SaveCrash, ReplaceAtFirstCommitMakesAMissingFileOnlyWhenCommitted) {
    const std::string file = Path("Nuevo.fgw");
    {
        Ref<IStorage> root;
        ASSERT_EQ(orv::StgCreateDocfileOnCommit(file.c_str(), STGM_TRANSACTED | kRW, &root), S_OK);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{});  // nothing left behind, not even the lock file

    IStorage* root = nullptr;
    EXPECT_EQ(orv::StgCreateDocfileOnCommit(file.c_str(), STGM_CONVERT | kRW, &root), STG_E_INVALIDFLAG);
    EXPECT_EQ(orv::StgCreateDocfileOnCommit(nullptr, kRW, &root), STG_E_INVALIDPOINTER);
    EXPECT_EQ(orv::StgCreateDocfileOnCommit(Path("no/hay/carpeta.fgw").c_str(), kRW, &root), STG_E_PATHNOTFOUND);
    EXPECT_EQ(root, nullptr);
}

}  // namespace
