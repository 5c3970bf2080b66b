// Files this layer did not write: a compound file built byte by byte here, laid out as another
// writer would (a mini stream, a stream in regular sectors, a sub-storage with a class id and a
// sibling tree), opens with the same elements and bytes; and elements that outlive their root.
#include "stg_fixture.h"

#include <cstring>
#include <fstream>

using namespace stgtest;

namespace {

constexpr std::size_t kSector = 512;
constexpr DWORD kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
const CLSID kFilesClass{0x0A0B0C0D, 0x1122, 0x3344, {0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC}};

class Builder {
public:
    explicit Builder(std::size_t sectors) : bytes_(kSector * (sectors + 1), 0) {}

    void Put16(std::size_t off, unsigned v) {
        bytes_[off] = static_cast<BYTE>(v), bytes_[off + 1] = static_cast<BYTE>(v >> 8);
    }
    void Put32(std::size_t off, DWORD v) {
        for (int i = 0; i < 4; ++i) bytes_[off + i] = static_cast<BYTE>(v >> (8 * i));
    }
    static std::size_t Sector(unsigned n) { return kSector * (n + 1); }

    // One 128-byte directory entry in directory sector `dirSector`.
    void Entry(unsigned dirSector, unsigned index, const char* name, BYTE type, DWORD left, DWORD right,
               DWORD child, const CLSID& clsid, DWORD start, DWORD size) {
        const std::size_t off = Sector(dirSector) + 128 * index;
        std::size_t n = 0;
        for (; name[n]; ++n) Put16(off + 2 * n, static_cast<unsigned char>(name[n]));
        Put16(off + 0x40, static_cast<unsigned>(2 * (n + 1)));
        bytes_[off + 0x42] = type;
        bytes_[off + 0x43] = 1;  // black
        Put32(off + 0x44, left);
        Put32(off + 0x48, right);
        Put32(off + 0x4C, child);
        Put32(off + 0x50, clsid.Data1);
        Put16(off + 0x54, clsid.Data2);
        Put16(off + 0x56, clsid.Data3);
        std::memcpy(&bytes_[off + 0x58], clsid.Data4, 8);
        Put32(off + 0x74, start);
        Put32(off + 0x78, size);
    }

    std::vector<BYTE> bytes_;
};

// Sectors: 0 FAT, 1 directory, 2 mini FAT, 3 mini stream, 4-13 "MGDFile" (5000 bytes).
// Elements: "Version" (100 bytes, in the mini stream), "Files" (storage, class id) holding "MGDFile".
std::vector<BYTE> ForeignFile(const std::vector<BYTE>& version, const std::vector<BYTE>& mgd) {
    Builder b(14);
    static constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(b.bytes_.data(), kSignature, 8);
    b.Put16(0x18, 0x3E);
    b.Put16(0x1A, 3);
    b.Put16(0x1C, 0xFFFE);
    b.Put16(0x1E, 9);
    b.Put16(0x20, 6);
    b.Put32(0x2C, 1);     // FAT sectors
    b.Put32(0x30, 1);     // first directory sector
    b.Put32(0x38, 4096);  // mini stream cutoff
    b.Put32(0x3C, 2);     // first mini FAT sector
    b.Put32(0x40, 1);     // mini FAT sectors
    b.Put32(0x44, kEnd);  // no DIFAT sectors
    b.Put32(0x4C, 0);     // the FAT is sector 0
    for (int i = 1; i < 109; ++i) b.Put32(0x4C + 4 * i, kFree);

    const std::size_t fat = Builder::Sector(0);
    for (unsigned i = 0; i < 128; ++i) b.Put32(fat + 4 * i, kFree);
    b.Put32(fat + 0, kFatSector);
    b.Put32(fat + 4, kEnd);   // directory
    b.Put32(fat + 8, kEnd);   // mini FAT
    b.Put32(fat + 12, kEnd);  // mini stream
    for (unsigned i = 4; i < 13; ++i) b.Put32(fat + 4 * i, i + 1);
    b.Put32(fat + 4 * 13, kEnd);

    b.Entry(1, 0, "Root Entry", 5, kNone, kNone, 1, GUID_NULL, 3, 128);
    b.Entry(1, 1, "Version", 2, 2, kNone, kNone, GUID_NULL, 0, static_cast<DWORD>(version.size()));
    b.Entry(1, 2, "Files", 1, kNone, kNone, 3, kFilesClass, 0, 0);
    b.Entry(1, 3, "MGDFile", 2, kNone, kNone, kNone, GUID_NULL, 4, static_cast<DWORD>(mgd.size()));

    const std::size_t miniFat = Builder::Sector(2);
    for (unsigned i = 0; i < 128; ++i) b.Put32(miniFat + 4 * i, kFree);
    b.Put32(miniFat + 0, 1);
    b.Put32(miniFat + 4, kEnd);
    std::memcpy(&b.bytes_[Builder::Sector(3)], version.data(), version.size());
    std::memcpy(&b.bytes_[Builder::Sector(4)], mgd.data(), mgd.size());
    return b.bytes_;
}

class ForeignFiles : public TempDir {};

TEST_F(ForeignFiles, AFileLaidOutByAnotherWriterOpens) {
    const auto version = Pattern(100, 1), mgd = Pattern(5000, 2);
    const std::string file = Path("ajeno.cgd");
    const auto bytes = ForeignFile(version, mgd);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &root), S_OK);
        EXPECT_EQ(List(root.get()), (std::vector<std::string>{"Files:1:0", "Version:2:100"}));
        EXPECT_EQ(ReadStream(root.get(), "VERSION"), version);
        Ref<IStorage> files;
        ASSERT_EQ(root->OpenStorage("files", nullptr, kRW, nullptr, 0, &files), S_OK);
        STATSTG st;
        ASSERT_EQ(files->Stat(&st, STATFLAG_DEFAULT), S_OK);
        EXPECT_TRUE(st.clsid == kFilesClass);
        EXPECT_EQ(ReadStream(files.get(), "MGDFile"), mgd);
        WriteStream(files.get(), "Nuevo", Pattern(10, 3));  // written back in our own layout
    }
    Ref<IStorage> root, files;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    ASSERT_EQ(root->OpenStorage("Files", nullptr, kRead, nullptr, 0, &files), S_OK);
    EXPECT_EQ(List(files.get()), (std::vector<std::string>{"Nuevo:2:10", "MGDFile:2:5000"}));
    EXPECT_EQ(ReadStream(files.get(), "MGDFile"), mgd);
    EXPECT_EQ(ReadStream(root.get(), "Version"), version);
}

TEST_F(ForeignFiles, ADirectoryThatPointsOutsideTheFileIsRefused) {
    auto bytes = ForeignFile(Pattern(100, 1), Pattern(5000, 2));
    // "MGDFile" claims more bytes than the whole file holds.
    const std::size_t entry = Builder::Sector(1) + 3 * 128;
    bytes[entry + 0x78] = 0x00, bytes[entry + 0x79] = 0x00, bytes[entry + 0x7A] = 0x00, bytes[entry + 0x7B] = 0x70;
    const std::string file = Path("mentira.cgd");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    Ref<IStorage> root;
    EXPECT_TRUE(FAILED(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root)));
}

TEST_F(ForeignFiles, ElementsThatOutliveTheirRootStillReachTheDisk) {
    const std::string file = Path("tarde.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(root->CreateStream("Tarde", kRW, 0, 0, &stream), S_OK);
    EXPECT_EQ(root->Release(), 0u);
    const auto data = Pattern(6000, 8);
    ASSERT_EQ(stream->Write(data.data(), 6000, nullptr), S_OK);
    EXPECT_EQ(stream->Release(), 0u);  // the last object of the file: it is written and unlocked
    Ref<IStorage> again;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &again), S_OK);
    EXPECT_EQ(ReadStream(again.get(), "Tarde"), data);
}

}  // namespace
