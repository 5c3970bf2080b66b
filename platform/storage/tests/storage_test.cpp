// Compound files: round trips, reading by an independent reader, modes, names, transactions and
// damaged files.
#include "stg_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

using namespace stgtest;

namespace {

// The independent reader test expects this value spelled out as text, so the two must change
// together.
const CLSID kClass{0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// 4095, 4096 and 4097 surround the format's 4096-byte cutoff: shorter streams are kept in small
// blocks, the others in ordinary sectors. 0 covers a stream without data and 1 << 20 a long sector
// chain.
constexpr std::size_t kSizes[] = {0, 1, 4095, 4096, 4097, 1 << 20};

// The tree every round trip writes: streams of every size in the root and two storages deep,
// an empty storage and a storage with a class id.
struct Expected {
    // Keys are full paths with "/" between the parts; a stream of the root has just its name.
    std::map<std::string, std::vector<BYTE>> streams;  // "Datos/Serie 3" -> bytes
    std::vector<std::string> storages;
};

// Fills the root and returns what a reader must find. The seed grows with each stream, from 1 to
// 12, so two streams of the same size still differ and mixed-up contents are noticed. Failures are
// recorded with EXPECT, since a function that returns a value can't use ASSERT.
Expected BuildTree(IStorage* root) {
    Expected ex;
    unsigned seed = 1;
    for (std::size_t size : kSizes) {
        const std::string name = "Raiz " + std::to_string(size);
        ex.streams[name] = Pattern(size, seed++);
        {
            // The inner scope releases the stream before the next one is made.
            Ref<IStream> s;
            EXPECT_EQ(root->CreateStream(name.c_str(), STGM_CREATE | kRW, 0, 0, &s), S_OK);
            ULONG written = 0;
            EXPECT_EQ(s->Write(ex.streams[name].data(), static_cast<ULONG>(size), &written), S_OK);
        }
    }
    // All three are released on return. CheckTree may run on the same root right after, and its
    // opens would be refused while these were still held.
    Ref<IStorage> datos, graficos, vacio;
    EXPECT_EQ(root->CreateStorage("Datos", STGM_CREATE | kRW, 0, 0, &datos), S_OK);
    EXPECT_EQ(datos->SetClass(kClass), S_OK);
    EXPECT_EQ(datos->CreateStorage("Gráficos", STGM_CREATE | kRW, 0, 0, &graficos), S_OK);
    EXPECT_EQ(root->CreateStorage("Vacío", STGM_CREATE | kRW, 0, 0, &vacio), S_OK);
    ex.storages = {"Datos", "Datos/Gráficos", "Vacío"};
    for (std::size_t size : kSizes) {
        const std::string name = "Serie " + std::to_string(size);
        const std::string path = "Datos/Gráficos/" + name;
        ex.streams[path] = Pattern(size, seed++);
        Ref<IStream> s;
        EXPECT_EQ(graficos->CreateStream(name.c_str(), STGM_CREATE | kRW, 0, 0, &s), S_OK);
        // Written in pieces that straddle the small-block limit.
        const auto& data = ex.streams[path];
        // A 4097-byte stream arrives as four writes of 1000 and one of 97, growing from small
        // blocks into sectors on the way. For size 0 the loop doesn't run, and the stream exists
        // with no data ever written to it.
        for (std::size_t off = 0; off < data.size(); off += 1000) {
            const auto len = static_cast<ULONG>(std::min<std::size_t>(1000, data.size() - off));
            EXPECT_EQ(s->Write(data.data() + off, len, nullptr), S_OK);
        }
    }
    return ex;
}

// Works on a root still being written as well as on a reopened one, as it needs nothing but read
// access. A failed ASSERT ends this function while the calling test goes on.
void CheckTree(IStorage* root, const Expected& ex) {
    for (const auto& [path, bytes] : ex.streams) {
        IStorage* stg = root;
        // Declared inside the loop so that both storages are released before the next path opens
        // them again; an element that is already open is refused.
        Ref<IStorage> datos, graficos;
        std::string name = path;
        if (path.starts_with("Datos/Gráficos/")) {
            ASSERT_EQ(root->OpenStorage("Datos", nullptr, kRead, nullptr, 0, &datos), S_OK);
            ASSERT_EQ(datos->OpenStorage("Gráficos", nullptr, kRead, nullptr, 0, &graficos), S_OK);
            stg = graficos.get();
            // The prefix is measured in bytes: "á" takes two in UTF-8, so 16 bytes are cut off
            // although the prefix shows 15 characters.
            name = path.substr(std::string("Datos/Gráficos/").size());
        }
        EXPECT_EQ(TempDir::ReadStream(stg, name.c_str()), bytes) << path;
    }
    // Reopened after the loop to check what the stream comparison doesn't cover: the name, the
    // type and the class id that BuildTree set on this storage.
    Ref<IStorage> datos;
    ASSERT_EQ(root->OpenStorage("Datos", nullptr, kRead, nullptr, 0, &datos), S_OK);
    STATSTG st;
    ASSERT_EQ(datos->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(st.pwcsName, "Datos");
    EXPECT_EQ(st.type, STGTY_STORAGE);
    EXPECT_TRUE(st.clsid == kClass);
}

// Returns what the command printed. The status is the one from pclose, which is 0 when the command
// exits with 0, or -1 when the pipe couldn't be opened.
std::string RunCommand(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

class CompoundFile : public TempDir {};

// Checks the tree twice, first on the root that wrote it and then after a reopen, so a failure
// shows whether the objects or the file format went wrong.
TEST_F(CompoundFile, NestedStoragesAndStreamsOfEverySizeRoundTrip) {
    const std::string file = Path("grafico.cgd");
    Expected ex;
    {
        // The scope must end before the file is opened again: the root holds it exclusively, and
        // in direct mode its last release puts the contents on the disk.
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | kRW, 0, &root), S_OK);
        ex = BuildTree(root.get());
        CheckTree(root.get(), ex);  // as held in memory
    }
    EXPECT_EQ(StgIsStorageFile(file.c_str()), S_OK);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    CheckTree(root.get(), ex);
    Ref<IStorage> vacio;
    // Found although stored as "Vacío", so case folding has to cover accented letters and not just
    // ASCII.
    ASSERT_EQ(root->OpenStorage("VACÍO", nullptr, kRead, nullptr, 0, &vacio), S_OK);
    EXPECT_TRUE(List(vacio.get()).empty());
}

// The file is read by olefile, which shares no code with the writer.
TEST_F(CompoundFile, IndependentReaderSeesTheSameTreeAndBytes) {
    const std::string file = Path("espacio.fgw");
    Expected ex;
    {
        // Released before the script starts, so that olefile reads the finished file.
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | kRW, 0, &root), S_OK);
        ex = BuildTree(root.get());
    }
    // The script prints one line for each element: path, kind, then length and hash for a stream
    // or the class id for a storage. Its hash is masked to 64 bits because Python integers don't
    // wrap as uint64_t does.
    const std::string script = Path("list.py");
    std::ofstream(script) << R"PY(import sys
import olefile
sys.stdout.reconfigure(encoding="utf-8")
def fnv(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h
ole = olefile.OleFileIO(sys.argv[1])
for entry in sorted(ole.listdir(streams=True, storages=True)):
    path = "/".join(entry)
    if ole.get_type(entry) == olefile.STGTY_STREAM:
        data = ole.openstream(entry).read()
        print("%s|stream|%d|%016x" % (path, len(data), fnv(data)))
    else:
        print("%s|storage|%s" % (path, ole.getclsid(entry)))
)PY";
    int status = 0;
    // Debian's interpreter, which python3-olefile installs into (a PATH python3 may be another one).
    const std::string python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    // Error output is merged into the result so that a missing module or a traceback appears in
    // the assertion message. It also means that a warning from a successful run would end up among
    // the compared lines.
    const std::string out = RunCommand(python + " '" + script + "' '" + file + "' 2>&1", status);
    ASSERT_EQ(status, 0) << "python3 with olefile (python3-olefile) must be installed:\n" << out;

    std::vector<std::string> expected;
    for (const auto& [path, bytes] : ex.streams) {
        char line[512];
        // The format must match the script's print exactly, including the hash padded to 16
        // lower-case hex digits.
        std::snprintf(line, sizeof line, "%s|stream|%zu|%016llx", path.c_str(), bytes.size(),
                      static_cast<unsigned long long>(Fnv1a(bytes)));
        expected.push_back(line);
    }
    expected.push_back("Datos|storage|12345678-9ABC-DEF0-0123-456789ABCDEF");
    // olefile gives an empty string for a storage without a class id, so the line ends right after
    // the last bar.
    expected.push_back("Datos/Gráficos|storage|");
    expected.push_back("Vacío|storage|");
    // Both lists are sorted as whole lines. The script sorts by lists of path parts, which can
    // give another order than comparing the printed text.
    std::sort(expected.begin(), expected.end());

    std::vector<std::string> lines;
    // Splits at each newline; text after the last one would be dropped, but print ends every line
    // with one.
    for (std::size_t pos = 0, nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1)
        lines.push_back(out.substr(pos, nl - pos));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, expected) << out;
}

TEST_F(CompoundFile, NamesCompareWithoutRegardToCaseAndKeepTheirSpelling) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(Path("n.stg").c_str(), STGM_CREATE | kRW, 0, &root), S_OK);
    WriteStream(root.get(), "Índice Año", Pattern(10, 1));
    {
        // This stream has to be released before the rename below, because an element that is open
        // can't be renamed.
        Ref<IStream> s;
        EXPECT_EQ(root->OpenStream("íNDICE aÑO", nullptr, kRead, 0, &s), S_OK);
        STATSTG st;
        ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
        EXPECT_EQ(st.pwcsName, "Índice Año");
    }
    Ref<IStream> again;
    // Without STGM_CREATE a taken name is refused. The storage below fails in the same way, since
    // streams and storages of one parent share a single set of names.
    EXPECT_EQ(root->CreateStream("ÍNDICE AÑO", kRW, 0, 0, &again), STG_E_FILEALREADYEXISTS);
    Ref<IStorage> sub;
    EXPECT_EQ(root->CreateStorage("índice año", kRW, 0, 0, &sub), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->RenameElement("ÍNDICE año", "Índice Mes"), S_OK);
    // The new spelling is kept as given, with the type (2, a stream) and the 10 bytes unchanged.
    EXPECT_EQ(List(root.get()), std::vector<std::string>{"Índice Mes:2:10"});
}

TEST_F(CompoundFile, ElementNamesAreChecked) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(Path("n.stg").c_str(), STGM_CREATE | kRW, 0, &root), S_OK);
    // The format allows 31 UTF-16 units for a name. The second case has 30 letters and "ñ", which
    // is 31 units but 32 bytes of UTF-8, so a limit counted in bytes would wrongly reject it.
    const std::string longest(31, 'x');
    struct Case {
        std::string name;
        HRESULT result;
    } cases[] = {
        {longest, S_OK},
        {std::string(30, 'x').append("ñ"), S_OK},
        {"\005SummaryInformation", S_OK},
        {longest + "x", STG_E_INVALIDNAME},
        {"", STG_E_INVALIDNAME},
        {"a/b", STG_E_INVALIDNAME},
        {"a\\b", STG_E_INVALIDNAME},
        {"a:b", STG_E_INVALIDNAME},
        {"a!b", STG_E_INVALIDNAME},
        {"\xC3", STG_E_INVALIDNAME},  // cut UTF-8
    };
    // Each name goes through three calls: creating a stream, creating a storage and being the old
    // name of a rename. An invalid name must give the same error in all three, so the rename
    // reports it as invalid and not as missing.
    for (const auto& c : cases) {
        Ref<IStream> s;
        EXPECT_EQ(root->CreateStream(c.name.c_str(), kRW, 0, 0, &s), c.result) << c.name;
        // Released so that the storage below may replace it; STGM_CREATE doesn't override an
        // element that is open.
        s.Reset();
        Ref<IStorage> g;  // CREATE replaces the stream made just before
        EXPECT_EQ(root->CreateStorage(c.name.c_str(), STGM_CREATE | kRW, 0, 0, &g), c.result) << c.name;
        g.Reset();
        EXPECT_EQ(root->RenameElement(c.name.c_str(), "renombrado"), c.result) << c.name;
        if (c.result == S_OK) {
            // Leaves the root empty, so that the next valid name can be renamed to "renombrado" as
            // well.
            EXPECT_EQ(root->DestroyElement("renombrado"), S_OK);
        }
    }
    Ref<IStream> s;
    EXPECT_EQ(root->CreateStream(nullptr, kRW, 0, 0, &s), STG_E_INVALIDPOINTER);
    EXPECT_EQ(root->CreateStream("x", kRW, 0, 0, nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(CompoundFile, EnumerationFollowsDirectoryOrderBeforeAndAfterWriting) {
    const std::string file = Path("orden.stg");
    const char* names[] = {"zeta", "B", "Alfa", "a1", "ÉPOCA", "c", "Época2", "MGDFile", "Version", "Files"};
    std::vector<std::string> before;
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | kRW, 0, &root), S_OK);
        // All streams get the same three bytes, so the listings can differ in names and order
        // alone.
        for (const char* n : names) WriteStream(root.get(), n, Pattern(3, 0));
        before = List(root.get());
    }
    // Directory order compares the length first and the upper-cased characters after that. "zeta"
    // with four letters therefore precedes "Files" with five, and "Files" precedes "ÉPOCA" because
    // F has a lower code than É.
    const std::vector<std::string> expected = {"B:2:3",     "c:2:3",     "a1:2:3",     "Alfa:2:3",
                                               "zeta:2:3",  "Files:2:3", "ÉPOCA:2:3",  "Época2:2:3",
                                               "MGDFile:2:3", "Version:2:3"};
    EXPECT_EQ(before, expected);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    EXPECT_EQ(List(root.get()), expected);

    Ref<IEnumSTATSTG> e;
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, &e), S_OK);
    STATSTG batch[4];
    ULONG got = 0;
    // Skips B, c and a1. The next four are Alfa, zeta, Files and ÉPOCA, which leaves three for the
    // call after that.
    EXPECT_EQ(e->Skip(3), S_OK);
    EXPECT_EQ(e->Next(4, batch, &got), S_OK);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(batch[0].pwcsName, "Alfa");
    // S_FALSE means that fewer elements than requested were left; the count tells how many entries
    // of the batch are valid.
    EXPECT_EQ(e->Next(4, batch, &got), S_FALSE);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(batch[2].pwcsName, "Version");
    EXPECT_EQ(e->Next(4, batch, &got), S_FALSE);
    EXPECT_EQ(got, 0u);
    // The count may be left out when asking for a single element, as the last Next below does, but
    // not for a larger batch.
    EXPECT_EQ(e->Next(4, batch, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Next(1, batch, nullptr), S_OK);
    EXPECT_EQ(batch[0].pwcsName, "B");
}

TEST_F(CompoundFile, DirectModeReachesTheDiskWhenTheRootIsReleasedForTheLastTime) {
    const std::string file = Path("Config.stg");
    // A plain pointer, because the test checks the counts that Release returns, which Ref doesn't
    // pass on.
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
    root->AddRef();  // a nested user of the same storage
    WriteStream(root, "Posiciones", Pattern(5000, 7));
    EXPECT_EQ(root->Release(), 1u);
    {
        // Still open: the file on the disk is the empty one the creation wrote.
        Ref<IStorage> probe;
        // Even a reader that denies nothing to others is kept out while the exclusive root is
        // open.
        EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &probe),
                  STG_E_LOCKVIOLATION);
    }
    // The second release is the last one; it writes the stream and gives up the lock, so the open
    // below can succeed.
    EXPECT_EQ(root->Release(), 0u);
    Ref<IStorage> again;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &again), S_OK);
    EXPECT_EQ(ReadStream(again.get(), "Posiciones"), Pattern(5000, 7));
}

TEST_F(CompoundFile, DirectCommitWritesAtOnce) {
    const std::string file = Path("d.stg");
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage("Files", kRW, 0, 0, &sub), S_OK);
    WriteStream(sub.get(), "obj", Pattern(100, 3));
    // Committing the sub-storage is enough for its data to reach the file, without a commit or
    // release of the root.
    ASSERT_EQ(sub->Commit(STGC_DEFAULT), S_OK);
    // Another reader of the bytes (olefile-free): a copy of the file opens with the element.
    const std::string copy = Path("copia.stg");
    // The original is still held exclusively by root, so opening it would fail with a lock
    // violation. The copy carries the bytes as they are on the disk right now and has no lock.
    std::filesystem::copy_file(file, copy);
    Ref<IStorage> other, otherSub;
    ASSERT_EQ(StgOpenStorage(copy.c_str(), nullptr, kRead, nullptr, 0, &other), S_OK);
    ASSERT_EQ(other->OpenStorage("files", nullptr, kRead, nullptr, 0, &otherSub), S_OK);
    EXPECT_EQ(ReadStream(otherSub.get(), "OBJ"), Pattern(100, 3));
}

TEST_F(CompoundFile, TransactedModeWritesOnCommitAndRevertDiscards) {
    const std::string file = Path("t.stg");
    const DWORD mode = STGM_TRANSACTED | kRW;
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | mode, 0, &root), S_OK);
    WriteStream(root.get(), "uno", Pattern(10, 1));
    // Sets the committed state, with just "uno" in it, that the revert and the reopening below
    // must both return to.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);

    Ref<IStream> open;
    WriteStream(root.get(), "dos", Pattern(10, 2));
    // Kept open across the revert to see what becomes of an object whose element was never
    // committed.
    ASSERT_EQ(root->OpenStream("dos", nullptr, kRW, 0, &open), S_OK);
    ASSERT_EQ(root->DestroyElement("uno"), S_OK);
    // Undoes both kinds of change at once: "dos" disappears and the destroyed "uno" comes back.
    ASSERT_EQ(root->Revert(), S_OK);
    EXPECT_EQ(List(root.get()), std::vector<std::string>{"uno:2:10"});
    EXPECT_EQ(open->Write("x", 1, nullptr), STG_E_REVERTED);  // its element is gone with the revert
    open.Reset();

    WriteStream(root.get(), "tres", Pattern(10, 3));
    root.Reset();  // released without Commit: discarded
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, mode, nullptr, 0, &root), S_OK);
    EXPECT_EQ(List(root.get()), std::vector<std::string>{"uno:2:10"});
}

TEST_F(CompoundFile, TransactedSubStorageCommitsIntoItsParent) {
    const std::string file = Path("t.stg");
    Ref<IStorage> root, sub;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
    ASSERT_EQ(root->CreateStorage("Temp", kRW, 0, 0, &sub), S_OK);
    // The creating object was in direct mode. It is released so that the same storage can be
    // opened again as a transacted one.
    sub.Reset();
    ASSERT_EQ(root->OpenStorage("Temp", nullptr, STGM_TRANSACTED | kRW, nullptr, 0, &sub), S_OK);
    WriteStream(sub.get(), "WksFileTmp", Pattern(300, 1));
    {
        Ref<IStorage> view;
        // The transacted object holds the element like any other open one, so no second view of it
        // can be had.
        EXPECT_EQ(root->OpenStorage("Temp", nullptr, kRead, nullptr, 0, &view), STG_E_ACCESSDENIED);
    }
    ASSERT_EQ(sub->Revert(), S_OK);
    EXPECT_TRUE(List(sub.get()).empty());
    // Another seed than before, so the final read can tell this data from the reverted write of
    // the same length.
    WriteStream(sub.get(), "WksFileTmp", Pattern(300, 2));
    // The commit hands the changes to the parent. The root is in direct mode, so its release below
    // takes them to the disk without a commit of its own.
    ASSERT_EQ(sub->Commit(STGC_DEFAULT), S_OK);
    sub.Reset();
    root.Reset();
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    ASSERT_EQ(root->OpenStorage("Temp", nullptr, kRead, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(ReadStream(sub.get(), "WksFileTmp"), Pattern(300, 2));
}

TEST_F(CompoundFile, AnOpenElementCannotBeOpenedTwice) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(Path("e.stg").c_str(), kRW, 0, &root), S_OK);
    Ref<IStream> first, second;
    ASSERT_EQ(root->CreateStream("MGDFile", kRW, 0, 0, &first), S_OK);
    EXPECT_EQ(root->OpenStream("MGDFile", nullptr, kRead, 0, &second), STG_E_ACCESSDENIED);
    // STGM_CREATE would replace a closed element, but not one in use.
    EXPECT_EQ(root->CreateStream("MGDFile", STGM_CREATE | kRW, 0, 0, &second), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->RenameElement("MGDFile", "Otro"), STG_E_ACCESSDENIED);
    // Releasing the holder is all that is needed to make the element available again.
    first.Reset();
    EXPECT_EQ(root->OpenStream("MGDFile", nullptr, kRead, 0, &second), S_OK);

    Ref<IStorage> g1, g2;
    ASSERT_EQ(root->CreateStorage("Graphics", kRW, 0, 0, &g1), S_OK);
    EXPECT_EQ(root->OpenStorage("Graphics", nullptr, kRW, nullptr, 0, &g2), STG_E_ACCESSDENIED);
    // The name exists, but as a storage. Asking for a stream reports it as not found, although the
    // storage is also open at this moment.
    EXPECT_EQ(root->OpenStream("Graphics", nullptr, kRW, 0, &first), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStorage("Nada", nullptr, kRW, nullptr, 0, &g2), STG_E_FILENOTFOUND);
}

TEST_F(CompoundFile, ElementModesAndAccessAreChecked) {
    const std::string file = Path("m.stg");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
        Ref<IStream> s;
        // Elements must be opened for exclusive use, streams have no transacted mode, and 3 is
        // none of the access values, which are 0 to 2 for read, write and read-write. Each of the
        // three lines breaks one of these rules.
        EXPECT_EQ(root->CreateStream("s", STGM_READWRITE | STGM_SHARE_DENY_NONE, 0, 0, &s), STG_E_INVALIDFLAG);
        EXPECT_EQ(root->CreateStream("s", STGM_TRANSACTED | kRW, 0, 0, &s), STG_E_INVALIDFLAG);
        EXPECT_EQ(root->CreateStream("s", 3 | STGM_SHARE_EXCLUSIVE, 0, 0, &s), STG_E_INVALIDFLAG);
        ASSERT_EQ(root->CreateStream("s", kRW, 0, 0, &s), S_OK);
        s.Reset();
        // STGM_CREATE belongs to the create calls and is refused when opening.
        EXPECT_EQ(root->OpenStream("s", nullptr, STGM_CREATE | kRW, 0, &s), STG_E_INVALIDFLAG);
        // The root is writable here, so the errors below come from the mode of the stream itself.
        ASSERT_EQ(root->OpenStream("s", nullptr, kRead, 0, &s), S_OK);
        EXPECT_EQ(s->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
        EXPECT_EQ(s->SetSize(ULARGE_INTEGER{.QuadPart = 0}), STG_E_ACCESSDENIED);
    }
    Ref<IStorage> root;
    // Now the root is read-only, and that limits its elements: nothing can be created, destroyed
    // or opened for writing through it.
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    Ref<IStream> s;
    EXPECT_EQ(root->CreateStream("t", kRW, 0, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStream("s", nullptr, kRW, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement("s"), STG_E_ACCESSDENIED);
    // With nothing to write, a commit on a read-only root succeeds.
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

TEST_F(CompoundFile, StreamSeekSizeCopyAndClone) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(Path("s.stg").c_str(), kRW, 0, &root), S_OK);
    Ref<IStream> s;
    ASSERT_EQ(root->CreateStream("WksFileTmp", kRW, 0, 0, &s), S_OK);
    const auto data = Pattern(10000, 5);
    ASSERT_EQ(s->Write(data.data(), 10000, nullptr), S_OK);

    ULARGE_INTEGER pos;
    LARGE_INTEGER move;
    // 100 before the end of 10000 bytes is 9900. Moving back another 10000 would give -100, which
    // is refused, as is 7, which isn't one of the three seek origins.
    move.QuadPart = -100;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 9900u);
    move.QuadPart = -10000;
    EXPECT_EQ(s->Seek(move, STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s->Seek(move, 7, &pos), STG_E_INVALIDFUNCTION);
    move.QuadPart = 20000;
    // Seeking past the end is allowed and doesn't lengthen the stream: the read that follows
    // succeeds with 0 bytes.
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_SET, &pos), S_OK);
    BYTE buf[16];
    // Starts at 99 so that the check for 0 proves the call wrote the count.
    ULONG n = 99;
    EXPECT_EQ(s->Read(buf, sizeof buf, &n), S_OK);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(s->Write("z", 1, nullptr), S_OK);  // past the end: the gap reads as zeros
    STATSTG st;
    ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
    // One byte written at offset 20000 makes the size 20001.
    EXPECT_EQ(st.cbSize.QuadPart, 20001u);
    EXPECT_EQ(st.pwcsName, "WksFileTmp");
    EXPECT_EQ(st.type, STGTY_STREAM);
    EXPECT_EQ(st.grfMode, kRW);
    // 15000 lies in the gap between the old end at 10000 and the byte at 20000.
    move.QuadPart = 15000;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Read(buf, 1, &n), S_OK);
    EXPECT_EQ(buf[0], 0);

    // Cuts off the gap and the extra byte, so that the stream equals data again for the copy
    // below.
    ASSERT_EQ(s->SetSize(ULARGE_INTEGER{.QuadPart = 10000}), S_OK);
    // One more than a 32-bit size can hold.
    EXPECT_EQ(s->SetSize(ULARGE_INTEGER{.QuadPart = 1ull << 32}), STG_E_MEDIUMFULL);

    // CopyTo, as the workspace commits its command list: rewind, size the target, copy.
    Ref<IStream> target;
    ASSERT_EQ(root->CreateStream("WksFile", kRW, 0, 0, &target), S_OK);
    ASSERT_EQ(target->SetSize(ULARGE_INTEGER{.QuadPart = 10000}), S_OK);
    // The position was 15001 after the last read, beyond the new end, so a copy from there would
    // have nothing to take.
    move.QuadPart = 0;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER read, written;
    // The largest count asks for everything up to the end; the two results give the real 10000.
    ASSERT_EQ(s->CopyTo(target.get(), ULARGE_INTEGER{.QuadPart = ~0ull}, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 10000u);
    EXPECT_EQ(written.QuadPart, 10000u);
    // Released so that ReadStream can open the same element.
    target.Reset();
    EXPECT_EQ(ReadStream(root.get(), "WksFile"), data);

    // A clone has its own seek pointer on the same bytes.
    Ref<IStream> clone;
    // The clone starts where the original stands, at 10, and its first read takes it to 12. The
    // original is still at 10 when it writes "AB". The clone then reads data[12], so that write
    // didn't move it, and back at 10 it finds "AB", so both share the same bytes.
    move.QuadPart = 10;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Clone(&clone), S_OK);
    ASSERT_EQ(clone->Read(buf, 2, &n), S_OK);
    EXPECT_EQ(buf[0], data[10]);
    ASSERT_EQ(s->Write("AB", 2, nullptr), S_OK);
    ASSERT_EQ(clone->Read(buf, 2, &n), S_OK);
    EXPECT_EQ(buf[0], data[12]);
    move.QuadPart = 10;
    ASSERT_EQ(clone->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(clone->Read(buf, 2, &n), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "AB");
}

TEST_F(CompoundFile, CopyMoveDestroyAndRename) {
    const std::string file = Path("c.stg");
    Ref<IStorage> root, src, dst;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
    ASSERT_EQ(root->CreateStorage("Origen", kRW, 0, 0, &src), S_OK);
    ASSERT_EQ(src->SetClass(kClass), S_OK);
    WriteStream(src.get(), "a", Pattern(5000, 1));
    {
        Ref<IStorage> deep;
        ASSERT_EQ(src->CreateStorage("Hondo", kRW, 0, 0, &deep), S_OK);
        WriteStream(deep.get(), "b", Pattern(7, 2));
    }
    ASSERT_EQ(root->CreateStorage("Destino", kRW, 0, 0, &dst), S_OK);
    WriteStream(dst.get(), "a", Pattern(1, 9));       // replaced by the copy
    WriteStream(dst.get(), "propio", Pattern(3, 9));  // kept: storages merge
    // The class id of the source is copied along with the elements, as the Stat below shows.
    ASSERT_EQ(src->CopyTo(0, nullptr, nullptr, dst.get()), S_OK);
    // Shorter names come first; type 1 is a storage, whose size is listed as 0.
    EXPECT_EQ(List(dst.get()), (std::vector<std::string>{"a:2:5000", "Hondo:1:0", "propio:2:3"}));
    STATSTG st;
    ASSERT_EQ(dst->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_TRUE(st.pwcsName.empty());
    EXPECT_TRUE(st.clsid == kClass);
    // The target lies within the source, so the copy would have to include its own result.
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, src.get()), STG_E_ACCESSDENIED);  // into itself

    // Into another file, leaving out sub-storages.
    Ref<IStorage> other;
    ASSERT_EQ(StgCreateDocfile(Path("otro.stg").c_str(), kRW, 0, &other), S_OK);
    // Interfaces in this list are left out of the copy. Naming IStorage drops "Hondo" and keeps
    // the stream "a".
    const IID storages[] = {IID_IStorage};
    ASSERT_EQ(src->CopyTo(1, storages, nullptr, other.get()), S_OK);
    EXPECT_EQ(List(other.get()), std::vector<std::string>{"a:2:5000"});

    // Lets go of "Destino" before it is moved, so that no object still refers to it.
    dst.Reset();
    // Moves a whole storage to another parent and renames it in one step; it must then be missing
    // from the root and present in "Origen".
    ASSERT_EQ(root->MoveElementTo("Destino", src.get(), "Movido", STGMOVE_MOVE), S_OK);
    EXPECT_EQ(List(root.get()), std::vector<std::string>{"Origen:1:0"});
    EXPECT_EQ(List(src.get()), (std::vector<std::string>{"a:2:5000", "Hondo:1:0", "Movido:1:0"}));
    EXPECT_EQ(src->MoveElementTo("a", src.get(), "copia", STGMOVE_COPY), S_OK);
    // A rename never replaces an element. The error for a taken name differs from the one the
    // create calls give.
    EXPECT_EQ(src->RenameElement("copia", "a"), STG_E_ACCESSDENIED);  // the name is taken
    EXPECT_EQ(src->RenameElement("nada", "x"), STG_E_FILENOTFOUND);
    // Destroying a storage takes its contents with it; "Hondo" still holds the stream "b" here.
    EXPECT_EQ(src->DestroyElement("Hondo"), S_OK);
    EXPECT_EQ(src->DestroyElement("Hondo"), STG_E_FILENOTFOUND);
    EXPECT_EQ(List(src.get()), (std::vector<std::string>{"a:2:5000", "copia:2:5000", "Movido:1:0"}));
}

TEST_F(CompoundFile, CreationModes) {
    const std::string file = Path("Cfg.stg");
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);  // FAILIFTHERE, file absent
    EXPECT_EQ(StgIsStorageFile(file.c_str()), S_OK);                  // on the disk at once
    root.Reset();
    // Creation without STGM_CREATE never overwrites a file that is already there.
    EXPECT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), STG_E_FILEALREADYEXISTS);
    // A new file has to be writable, and replacing a file contradicts converting it, so both
    // combinations are refused.
    EXPECT_EQ(StgCreateDocfile(file.c_str(), STGM_READ | STGM_CREATE | STGM_SHARE_EXCLUSIVE, 0, &root),
              STG_E_INVALIDFLAG);
    EXPECT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | STGM_CONVERT | kRW, 0, &root), STG_E_INVALIDFLAG);
    EXPECT_EQ(StgCreateDocfile(Path("no/such/dir.stg").c_str(), kRW, 0, &root), STG_E_PATHNOTFOUND);
    EXPECT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, nullptr), STG_E_INVALIDPOINTER);

    const std::string text = Path("notas.txt");
    // The unnamed stream is closed at the end of the statement, so the text is on the disk before
    // the conversion reads it.
    std::ofstream(text) << "texto plano";
    // The old contents become a stream named "CONTENTS". STG_S_CONVERTED is a success code other
    // than S_OK, so callers that compare with S_OK would take it for a failure.
    ASSERT_EQ(StgCreateDocfile(text.c_str(), STGM_CONVERT | kRW, 0, &root), STG_S_CONVERTED);
    {
        std::vector<BYTE> contents = ReadStream(root.get(), "CONTENTS");
        EXPECT_EQ(std::string(contents.begin(), contents.end()), "texto plano");
    }
    root.Reset();

    std::string tempPath;
    {
        // Without a name a temporary file is made, and Stat is how its path is learned. Because of
        // STGM_DELETEONRELEASE the file exists until the root is released and is gone after that.
        ASSERT_EQ(StgCreateDocfile(nullptr, kRW | STGM_DELETEONRELEASE, 0, &root), S_OK);
        STATSTG st;
        ASSERT_EQ(root->Stat(&st, STATFLAG_DEFAULT), S_OK);
        tempPath = st.pwcsName;
        EXPECT_EQ(StgIsStorageFile(tempPath.c_str()), S_OK);
        root.Reset();
    }
    EXPECT_EQ(StgIsStorageFile(tempPath.c_str()), STG_E_FILENOTFOUND);
}

TEST_F(CompoundFile, OpeningModesAndMissingFiles) {
    const std::string file = Path("Config.stg");
    Ref<IStorage> root;
    // A missing file and a missing folder on the way to it give different errors.
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &root), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgOpenStorage(Path("falta/Config.stg").c_str(), nullptr, kRW, nullptr, 0, &root),
              STG_E_PATHNOTFOUND);
    EXPECT_EQ(StgIsStorageFile(file.c_str()), STG_E_FILENOTFOUND);
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
    WriteStream(root.get(), "Excluido", Pattern(9, 1));
    WriteStream(root.get(), "Queda", Pattern(9, 2));
    root.Reset();

    // Each mode is tried on the same existing file. Shared writing is refused in direct mode but
    // accepted once STGM_TRANSACTED is added, and 0x50 is refused because it matches none of the
    // sharing values.
    struct Case {
        DWORD mode;
        HRESULT result;
    } cases[] = {
        {kRW | STGM_DELETEONRELEASE, STG_E_INVALIDFUNCTION},
        {STGM_READWRITE | STGM_SHARE_DENY_NONE, STG_E_INVALIDFLAG},  // a direct writer must be exclusive
        {STGM_CREATE | kRW, STG_E_INVALIDFLAG},
        {3 | STGM_SHARE_EXCLUSIVE, STG_E_INVALIDFLAG},
        {0x50 | STGM_READ, STG_E_INVALIDFLAG},
        {0x80000000u | kRW, STG_E_INVALIDFLAG},
        {STGM_READWRITE | STGM_SHARE_DENY_NONE | STGM_TRANSACTED, S_OK},
        {STGM_READ | STGM_SHARE_DENY_WRITE, S_OK},
        {STGM_READ, S_OK},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, c.mode, nullptr, 0, &root), c.result) << std::hex << c.mode;
        // A root from an accepted mode is closed so that it can't affect the next case.
        root.Reset();
    }
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(StgOpenStorage(nullptr, nullptr, kRW, nullptr, 0, &root), STG_E_INVALIDPOINTER);

    // The list ends with a null pointer, and its names are matched without regard to case.
    const char* exclude[] = {"EXCLUIDO", nullptr};
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_TRANSACTED | kRead, exclude, 0, &root), S_OK);
    // An excluded element stays in the directory but appears empty: "Excluido" has size 0 instead
    // of 9. It comes second because its name is longer.
    EXPECT_EQ(List(root.get()), (std::vector<std::string>{"Queda:2:9", "Excluido:2:0"}));

    if (::geteuid() != 0) {  // permissions do not bind the superuser
        root.Reset();
        ::chmod(file.c_str(), 0444);
        EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, kRW, nullptr, 0, &root), STG_E_ACCESSDENIED);
        EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    }
}

// Files that are not compound files, or damaged ones, give an error and never bring the program down.
TEST_F(CompoundFile, DamagedFilesGiveErrors) {
    const std::string good = Path("bueno.stg");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(good.c_str(), kRW, 0, &root), S_OK);
        // The large stream gives the file long sector chains, while the other two stay in small
        // blocks, so the damage below can hit both kinds of storage.
        WriteStream(root.get(), "grande", Pattern(1 << 20, 1));
        WriteStream(root.get(), "chico", Pattern(100, 2));
        Ref<IStorage> sub;
        ASSERT_EQ(root->CreateStorage("sub", kRW, 0, 0, &sub), S_OK);
        WriteStream(sub.get(), "x", Pattern(3000, 3));
    }
    std::vector<BYTE> bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 1u << 20);

    // Each case edits its own copy, so the good bytes stay unchanged for the next one.
    auto variant = [&](auto edit) {
        std::vector<BYTE> b = bytes;
        edit(b);
        return b;
    };
    // The edited offsets are header fields of the compound file format, named by the text of each
    // case. The cases with a damaged header still expect S_OK from StgIsStorageFile, since it
    // already accepts a file cut down to the 8 bytes of the signature.
    struct Case {
        const char* what;
        std::vector<BYTE> content;
        HRESULT result;  // S_OK: any failure will do
        HRESULT isStorage;
    } cases[] = {
        {"empty", {}, STG_E_FILEALREADYEXISTS, S_FALSE},
        {"text", {'h', 'o', 'l', 'a'}, STG_E_FILEALREADYEXISTS, S_FALSE},
        {"signature only", variant([](auto& b) { b.resize(8); }), STG_E_INVALIDHEADER, S_OK},
        {"short header", variant([](auto& b) { b.resize(300); }), STG_E_INVALIDHEADER, S_OK},
        {"byte order", variant([](auto& b) { b[0x1C] = 0; }), STG_E_INVALIDHEADER, S_OK},
        {"sector size", variant([](auto& b) { b[0x1E] = 10; }), STG_E_INVALIDHEADER, S_OK},
        {"version", variant([](auto& b) { b[0x1A] = 7; }), STG_E_INVALIDHEADER, S_OK},
        {"half", variant([](auto& b) { b.resize(b.size() / 2); }), S_OK, S_OK},
        {"header and a sector", variant([](auto& b) { b.resize(1024); }), S_OK, S_OK},
        {"fat sector count", variant([](auto& b) { b[0x2C] = 0xFF, b[0x2D] = 0xFF, b[0x2E] = 0xFF; }), S_OK, S_OK},
        {"directory start", variant([](auto& b) { b[0x30] = 0xF0, b[0x31] = 0xFF, b[0x32] = 0xFF; }), S_OK, S_OK},
        {"first fat entry", variant([](auto& b) { b[0x4C] = 0xFE, b[0x4D] = 0xFF, b[0x4E] = 0x7F; }), S_OK, S_OK},
    };
    for (const auto& c : cases) {
        const std::string file = Path(std::string(c.what) + ".stg");
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // it is examined.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.content.data()),
                                                    static_cast<std::streamsize>(c.content.size()));
        EXPECT_EQ(StgIsStorageFile(file.c_str()), c.isStorage) << c.what;
        Ref<IStorage> root;
        const HRESULT hr = StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root);
        if (c.result != S_OK) {
            EXPECT_EQ(hr, c.result) << c.what;
        } else {
            EXPECT_TRUE(FAILED(hr)) << c.what << " 0x" << std::hex << hr;
        }
        // A failed open must leave the pointer null, or Ref would release something that was never
        // handed out.
        EXPECT_FALSE(root) << c.what;
    }

    // Damage inside the body: opening fails, or succeeds and every read stays within bounds.
    for (std::size_t at = 512; at < bytes.size(); at += 4093) {
        std::vector<BYTE> b = bytes;
        // XOR with a nonzero value changes every byte it touches, so no round leaves the file
        // intact. The bound stops the last block at the end of the file.
        for (std::size_t k = at; k < std::min(b.size(), at + 64); ++k) b[k] ^= 0xA5;
        const std::string file = Path("golpe.stg");
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        Ref<IStorage> root;
        // Both outcomes of the open are accepted. If it succeeds, List still expects the
        // enumeration to start, and walking it follows the damaged directory.
        if (SUCCEEDED(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root))) List(root.get());
    }
}

TEST_F(CompoundFile, ObjectsOfOneFileMayBeUsedFromSeveralThreads) {
    const std::string file = Path("hilos.stg");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < 4; ++t) {
            // root is shared by reference and outlives the threads, which are joined before its
            // scope ends. t is copied because the loop changes it while the workers run.
            workers.emplace_back([&root, t] {
                const std::string sub = "Hilo " + std::to_string(t);
                IStorage* stg = nullptr;
                // The workers make no assertions. A failed call leaves an element out, and the
                // check after the reopening reports it.
                if (root->CreateStorage(sub.c_str(), kRW, 0, 0, &stg) != S_OK) return;
                for (unsigned i = 0; i < 20; ++i) {
                    IStream* s = nullptr;
                    const std::string name = "s" + std::to_string(i);
                    if (stg->CreateStream(name.c_str(), kRW, 0, 0, &s) != S_OK) continue;
                    // The seeds are distinct for all 80 streams, for example 319 for the last
                    // stream of thread 3, so data that ended up in the wrong stream would be
                    // noticed.
                    const auto data = Pattern(100 + i, t * 100 + i);
                    s->Write(data.data(), static_cast<ULONG>(data.size()), nullptr);
                    s->Release();
                    // Enumerates the root while other threads may be adding storages to it, so
                    // that reads and changes of the shared directory overlap.
                    Ref<IEnumSTATSTG> e;
                    root->EnumElements(0, nullptr, 0, &e);
                }
                stg->Release();
            });
        }
        // All threads must finish before the root is released, as that release writes the file.
        for (auto& w : workers) w.join();
    }
    // Verified from a fresh open on one thread, so the comparison covers what reached the disk.
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    for (unsigned t = 0; t < 4; ++t) {
        Ref<IStorage> stg;
        ASSERT_EQ(root->OpenStorage(("Hilo " + std::to_string(t)).c_str(), nullptr, kRead, nullptr, 0, &stg), S_OK);
        for (unsigned i = 0; i < 20; ++i)
            EXPECT_EQ(ReadStream(stg.get(), ("s" + std::to_string(i)).c_str()), Pattern(100 + i, t * 100 + i));
    }
}

}  // namespace
