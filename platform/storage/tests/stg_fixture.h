// Helpers shared by the compound-file tests: a temporary folder, an owning interface pointer and
// byte patterns.
#pragma once

#include "storage/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace stgtest {

// Owns one reference of a COM-style object.
template <class T>
class Ref {
public:
    Ref() = default;
    // Copying is deleted because two holders of one pointer would each call Release for a single
    // reference.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }
    // Drops the held reference before giving out the address, so a Ref can be passed again to an
    // open or create call. This happens while the arguments are evaluated, before the call itself
    // runs.
    T** operator&() {
        Reset();
        return &p_;
    }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

inline constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
inline constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Deterministic bytes that differ from one stream to the next.
inline std::vector<BYTE> Pattern(std::size_t size, unsigned seed) {
    std::vector<BYTE> v(size);
    // The xorshift state would stay zero forever if it began at zero, which a seed equal to the
    // constant would cause. The tests use small seeds. For one seed, a shorter pattern is a prefix
    // of a longer one.
    std::uint32_t x = 0x9E3779B9u ^ seed;
    for (auto& b : v) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<BYTE>(x);
    }
    return v;
}

// Must give the same value as fnv() in the Python script of the independent reader test; change
// both together.
inline std::uint64_t Fnv1a(const std::vector<BYTE>& v) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (BYTE b : v) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/stgtestXXXXXX";
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Clears the commit hook so that one set by a test doesn't carry over to the next.
        orv::SetStorageCommitHook(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

public:

    // Public and static so that free functions can use these helpers too. A failed ASSERT leaves
    // this helper, not the calling test.
    static void WriteStream(IStorage* stg, const char* name, const std::vector<BYTE>& data) {
        Ref<IStream> s;
        ASSERT_EQ(stg->CreateStream(name, STGM_CREATE | kRW, 0, 0, &s), S_OK) << name;
        ULONG written = 0;
        ASSERT_EQ(s->Write(data.data(), static_cast<ULONG>(data.size()), &written), S_OK);
        ASSERT_EQ(written, data.size());
    }

    static std::vector<BYTE> ReadStream(IStorage* stg, const char* name) {
        Ref<IStream> s;
        EXPECT_EQ(stg->OpenStream(name, nullptr, kRead, 0, &s), S_OK) << name;
        // An empty result also stands for a zero-length stream; the recorded failure tells the two
        // apart.
        if (!s) return {};
        STATSTG st;
        EXPECT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
        std::vector<BYTE> data(st.cbSize.QuadPart);
        ULONG read = 0;
        EXPECT_EQ(s->Read(data.data(), static_cast<ULONG>(data.size()), &read), S_OK);
        EXPECT_EQ(read, data.size());
        return data;
    }

    // "name:type:size" of each element, in enumeration order.
    static std::vector<std::string> List(IStorage* stg) {
        std::vector<std::string> out;
        Ref<IEnumSTATSTG> e;
        EXPECT_EQ(stg->EnumElements(0, nullptr, 0, &e), S_OK);
        STATSTG st;
        while (e && e->Next(1, &st, nullptr) == S_OK)
            out.push_back(st.pwcsName + ":" + std::to_string(st.type) + ":" + std::to_string(st.cbSize.QuadPart));
        return out;
    }

protected:
    std::string dir_;
};

}  // namespace stgtest
