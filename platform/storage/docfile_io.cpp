// Reading and writing compound files (through libgsf), replacing a file atomically, share locks.
#include "storage/internal.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

namespace orv {

namespace {
// Read by ReplaceFile on whichever thread commits, hence atomic. A null hook means that commits go
// straight on to the rename.
std::atomic<StorageCommitHook> g_commitHook{nullptr};
}

void SetStorageCommitHook(StorageCommitHook hook) { g_commitHook.store(hook); }

}  // namespace orv

namespace orv::stg {

namespace {

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kChunk = 64 * 1024;
// Bounds the recursion of LoadChildren, whose depth the file itself decides. The root's children
// are read at depth 0.
constexpr int kMaxDepth = 128;

// Set while this thread parses a file: libgsf reports what it finds wrong through GLib's log
// (and then leaves the damaged element out); any such report makes the whole file damaged, so
// that writing it back can never drop an element silently.
thread_local bool* t_damage = nullptr;

// The handler serves the whole process, but t_damage is per thread, so a report marks only the
// file being parsed on the thread that raised it. Milder messages, and those raised outside a
// parse, go on to GLib's default handler.
void OnGsfLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (t_damage && (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_ERROR))) {
        *t_damage = true;
        return;
    }
    g_log_default_handler(domain, level, message, nullptr);
}

void InitGsf() {
    static std::once_flag once;
    // The handlers stay installed for the life of the process, so one registration is enough
    // however many threads get here.
    std::call_once(once, [] {
        gsf_init();
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK);
        g_log_set_handler("libgsf:msole", levels, OnGsfLog, nullptr);
        g_log_set_handler("libgsf", levels, OnGsfLog, nullptr);
    });
}

// Catches damage reports for its own lifetime on the current thread. The thread keeps the address
// of the flag, so the object cannot be copied. Watches do not nest either: the destructor sets the
// pointer to null and does not restore an outer one.
struct DamageWatch {
    bool damaged = false;
    DamageWatch() { t_damage = &damaged; }
    ~DamageWatch() { t_damage = nullptr; }
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;
};

// Owns one GObject reference.
template <class T>
struct GRef {
    T* p = nullptr;
    explicit GRef(T* q = nullptr) : p(q) {}
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    ~GRef() {
        if (p) g_object_unref(p);
    }
};

// The three integer parts are stored little-endian whatever the host's order, and Data4 is copied
// as it stands. A Data1 of 0x11223344 becomes 44 33 22 11.
void ClsidToBytes(const CLSID& c, guint8 out[16]) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<guint8>(c.Data1 >> (8 * i));
    out[4] = static_cast<guint8>(c.Data2), out[5] = static_cast<guint8>(c.Data2 >> 8);
    out[6] = static_cast<guint8>(c.Data3), out[7] = static_cast<guint8>(c.Data3 >> 8);
    std::memcpy(out + 8, c.Data4, 8);
}

CLSID ClsidFromBytes(const guint8 in[16]) {
    CLSID c{};
    // The widening to DWORD comes before the shifts, so a top byte of 0x80 or more does not shift
    // into the sign of an int.
    c.Data1 = DWORD(in[0]) | DWORD(in[1]) << 8 | DWORD(in[2]) << 16 | DWORD(in[3]) << 24;
    c.Data2 = static_cast<WORD>(in[4] | in[5] << 8);
    c.Data3 = static_cast<WORD>(in[6] | in[7] << 8);
    std::memcpy(c.Data4, in + 8, 8);
    return c;
}

// Gives a directory that can be opened in every case: "a.doc" gives ".", "/a.doc" gives "/" and
// "/x/a.doc" gives "/x".
std::string DirName(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "." + name + "." : the start of the name of every new file written beside `path`.
std::string TempPrefix(const std::string& path) {
    std::string base = BaseName(path);
    if (base.size() > 200) base.resize(200);  // keep the whole temp name within NAME_MAX
    return "." + base + ".";
}

HRESULT ReadAll(int fd, std::vector<BYTE>& bytes) {
    struct stat st;
    if (fstat(fd, &st) != 0) return HresultFromErrno(errno, false);
    // Opening a directory for reading succeeds on Linux, so it has to be turned down here.
    if (S_ISDIR(st.st_mode)) return STG_E_ACCESSDENIED;
    bytes.clear();
    try {
        // The size is only a hint for the reservation. The loop reads until end of file, so a file
        // that grows or shrinks meanwhile, or one that reports no size, is still read to its end.
        if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
        BYTE buf[kChunk];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                return HresultFromErrno(errno, false);
            }
            if (n == 0) break;
            bytes.insert(bytes.end(), buf, buf + n);
        }
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    } catch (const std::length_error&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    return S_OK;
}

HRESULT CheckHeader(const std::vector<BYTE>& b) {
    // Content without the signature gets a different code from a damaged header, so callers can
    // tell "not a compound file" from "a broken one".
    if (b.size() < sizeof kSignature || std::memcmp(b.data(), kSignature, sizeof kSignature) != 0)
        return STG_E_FILEALREADYEXISTS;
    if (b.size() < kHeaderSize) return STG_E_INVALIDHEADER;
    auto u16 = [&](std::size_t off) { return static_cast<unsigned>(b[off] | b[off + 1] << 8); };
    const unsigned major = u16(0x1A), byteOrder = u16(0x1C), sectorShift = u16(0x1E), miniShift = u16(0x20);
    if (byteOrder != 0xFFFE) return STG_E_INVALIDHEADER;
    // Version and sector size must agree: shift 9 means 512-byte sectors in version 3, and shift
    // 12 means 4096 in version 4.
    if (!((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12))) return STG_E_INVALIDHEADER;
    if (miniShift != 6) return STG_E_INVALIDHEADER;
    return S_OK;
}

// Reads the elements below `dir` into `into`. `budget` is the number of stream bytes the file can
// still hold: a well-formed file never stores more stream bytes than its own size.
HRESULT LoadChildren(GsfInfile* dir, Node& into, int depth, std::uint64_t& budget) {
    if (depth > kMaxDepth) return STG_E_DOCFILECORRUPT;
    const int n = gsf_infile_num_children(dir);
    for (int i = 0; i < n; ++i) {
        const char* name = gsf_infile_name_by_index(dir, i);
        GRef<GsfInput> child(gsf_infile_child_by_index(dir, i));
        if (!name || !child.p) return STG_E_DOCFILECORRUPT;
        auto node = std::make_shared<Node>();
        node->name = name;
        if (node->name.empty()) return STG_E_DOCFILECORRUPT;
        // An element whose name no call can take (a '/', '\\', ':' or '!', too long, not UTF-8)
        // can never be opened, nor written into another file: it is left out, as a second element of
        // the same name is.
        if (FAILED(MakeElementKey(name, node->key))) continue;
        if (FindChild(into, node->key)) continue;  // a second element of the same name cannot be reached
        // libgsf gives a negative count for a stream, so an empty storage (0) is still taken as a
        // storage.
        const int grandchildren = gsf_infile_num_children(GSF_INFILE(child.p));
        if (grandchildren >= 0) {
            node->isStorage = true;
            guint8 id[16];
            if (gsf_infile_msole_get_class_id(reinterpret_cast<GsfInfileMSOle*>(child.p), id))
                node->clsid = ClsidFromBytes(id);
            if (HRESULT hr = LoadChildren(GSF_INFILE(child.p), *node, depth + 1, budget); FAILED(hr))
                return hr;
        } else {
            const gsf_off_t size = gsf_input_size(child.p);
            // The size comes from the file and is checked before any memory is taken for it. In a
            // file of 10,000 bytes, a stream of 6,000 leaves a budget of 4,000, so a further one
            // of 5,000 marks the file as corrupt.
            if (size < 0 || static_cast<std::uint64_t>(size) > budget ||
                static_cast<std::uint64_t>(size) > kMaxStreamSize)
                return STG_E_DOCFILECORRUPT;
            budget -= static_cast<std::uint64_t>(size);
            try {
                node->data.resize(static_cast<std::size_t>(size));
            } catch (const std::bad_alloc&) {
                return STG_E_INSUFFICIENTMEMORY;
            }
            for (std::size_t off = 0; off < node->data.size();) {
                const std::size_t len = std::min(kChunk, node->data.size() - off);
                if (!gsf_input_read(child.p, len, node->data.data() + off)) return STG_E_DOCFILECORRUPT;
                off += len;
            }
        }
        // The node joins the tree only once it and everything below it has been read.
        InsertChild(into, std::move(node));
    }
    return S_OK;
}

// Writes the tree depth first. Each child is closed before the next is created, and a storage only
// after its own children. The first failure ends the walk, and the caller then throws the whole
// output away.
bool WriteChildren(GsfOutfile* dir, const Node& node) {
    bool ok = true;
    for (const auto& c : node.children) {
        GRef<GsfOutput> out(gsf_outfile_new_child(dir, c->name.c_str(), c->isStorage ? TRUE : FALSE));
        if (!out.p) return false;
        if (c->isStorage) {
            // The class id is set before the children are written; a null one is simply not set.
            if (c->clsid != GUID_NULL) {
                guint8 id[16];
                ClsidToBytes(c->clsid, id);
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out.p), id);
            }
            ok = WriteChildren(GSF_OUTFILE(out.p), *c) && ok;
        } else {
            // An empty stream skips the loop but has already been created, so it is kept with
            // length zero.
            for (std::size_t off = 0; ok && off < c->data.size();) {
                const std::size_t len = std::min(kChunk, c->data.size() - off);
                ok = gsf_output_write(out.p, len, c->data.data() + off);
                off += len;
            }
        }
        // The close stands first in the expression so that it runs even after a failed write.
        ok = gsf_output_close(out.p) && ok;
        if (!ok) return false;
    }
    return ok;
}

HRESULT WriteFull(int fd, const BYTE* data, std::size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked for, so pointer and size move on by what it
        // reports. One call asks for at most 1 MiB.
        ssize_t n = ::write(fd, data, std::min<std::size_t>(size, 1 << 20));
        if (n < 0) {
            if (errno == EINTR) continue;
            return HresultFromErrno(errno, true);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return S_OK;
}

// Writes `data` as the new content of `path`: new file beside it, flushed, renamed over it.
HRESULT ReplaceFile(const std::string& path, const BYTE* data, std::size_t size) {
    // The new file must be in the same directory because rename replaces a file atomically only
    // within one file system.
    const std::string dir = DirName(path);
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that exists, so another writer's file is never opened. Only that clash
    // leads to a new name; other errors end the call at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The longest name still fits NAME_MAX (255): a prefix of 202, at most 47 characters here
        // and 4 for ".tmp" make 253.
        char unique[48];
        std::snprintf(unique, sizeof unique, "%d%u%08x", static_cast<int>(getpid()), counter++, rd());
        temp = dir + "/" + TempPrefix(path) + unique + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return HresultFromErrno(errno, true);
    }
    if (fd < 0) return STG_E_WRITEFAULT;

    struct stat st;
    // If there is no file at the path yet, the new one keeps 0666 less the umask.
    if (::stat(path.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);  // keep the file's permissions
    HRESULT hr = WriteFull(fd, data, size);
    // The content must be on disk before the rename; otherwise a power cut could leave the final
    // name on an incomplete file.
    if (SUCCEEDED(hr) && fsync(fd) != 0) hr = HresultFromErrno(errno, true);
    // The descriptor is closed in any case, but a close error does not hide an earlier one.
    if (::close(fd) != 0 && SUCCEEDED(hr)) hr = HresultFromErrno(errno, true);
    if (FAILED(hr)) {
        ::unlink(temp.c_str());
        return hr;
    }
    // The hook runs when the new file is complete and the old one still in place. If it returns
    // false, the path keeps its old content and the temp file stays, to be picked up by
    // RemoveLeftoverTempFiles.
    if (auto hook = g_commitHook.load(); hook && !hook(temp.c_str(), path.c_str())) return STG_E_WRITEFAULT;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        hr = HresultFromErrno(errno, true);
        ::unlink(temp.c_str());
        return hr;
    }
    // Errors from here on are ignored, since the new content is already in place under its name.
    if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);  // make the rename itself durable
        ::close(dfd);
    }
    return S_OK;
}

// These locks belong to the open file description, not to the process. Two openers in one process
// therefore exclude each other, and closing some other descriptor of the file drops nothing. On
// failure errno is left for the caller to read.
bool OfdLock(int fd, short type, off_t start, off_t len, bool wait) {
    // The zeroing matters: the kernel refuses these lock commands unless l_pid is 0.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// True when an OFD other than ours holds any lock on [start, start + len).
bool OthersHold(int fd, off_t start, off_t len) {
    struct flock fl {};
    // A write lock clashes with shared locks as well, so asking about one finds holders of either
    // kind; nothing is actually locked.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    // If the question itself fails, the range counts as held, so an opener is refused and Release
    // leaves the lock file alone.
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
}

// Bytes of the lock file: a mutex taken for the moment of a check, then one byte per access and
// share bit; openers hold shared locks on the bytes of their mode.
constexpr off_t kMutexByte = 0;
// These four bytes must stay next to each other, because Release handles them as one range of 4
// starting here. An opener that reads and denies writing holds bytes 1 and 4.
constexpr off_t kReadByte = 1;
constexpr off_t kWriteByte = 2;
constexpr off_t kDenyReadByte = 3;
constexpr off_t kDenyWriteByte = 4;

}  // namespace

// The writing flag matters only for errors not listed: EIO becomes a write fault or a read fault
// depending on it.
HRESULT HresultFromErrno(int err, bool writing) {
    switch (err) {
        case ENOENT: return STG_E_FILENOTFOUND;
        case ENOTDIR: return STG_E_PATHNOTFOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY: return STG_E_ACCESSDENIED;
        case EMFILE:
        case ENFILE: return STG_E_TOOMANYOPENFILES;
        case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return STG_E_MEDIUMFULL;
        case ENAMETOOLONG: return STG_E_INVALIDNAME;
        case EWOULDBLOCK: return STG_E_LOCKVIOLATION;
        default: return writing ? STG_E_WRITEFAULT : STG_E_READFAULT;
    }
}

HRESULT ReadWholeFile(const std::string& path, std::vector<BYTE>& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return HresultFromErrno(errno, false);
    HRESULT hr = ReadAll(fd, bytes);
    ::close(fd);
    return hr;
}

// Reads the file into memory, checks the header and builds the node tree from it. The caller's
// root is set only at the very end, so it is untouched on failure.
HRESULT ReadDocfile(const std::string& path, NodePtr& root) {
    std::vector<BYTE> bytes;
    if (HRESULT hr = ReadWholeFile(path, bytes); FAILED(hr)) return hr;
    if (HRESULT hr = CheckHeader(bytes); FAILED(hr)) return hr;

    InitGsf();
    // Declared before the libgsf objects and so destroyed after them; reports made while they are
    // torn down still find a valid flag.
    DamageWatch watch;
    // FALSE leaves the buffer in our hands: bytes must outlive input, which the order of
    // declaration sees to.
    GRef<GsfInput> input(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (!input.p) return STG_E_INSUFFICIENTMEMORY;
    GError* err = nullptr;
    GRef<GsfInfile> ole(gsf_infile_msole_new(input.p, &err));
    if (err) g_error_free(err);
    if (!ole.p || watch.damaged) return STG_E_DOCFILECORRUPT;

    auto tree = std::make_shared<Node>();
    tree->isStorage = true;
    tree->name = "Root Entry";
    guint8 id[16];
    if (gsf_infile_msole_get_class_id(reinterpret_cast<GsfInfileMSOle*>(ole.p), id)) tree->clsid = ClsidFromBytes(id);
    std::uint64_t budget = bytes.size();
    if (HRESULT hr = LoadChildren(ole.p, *tree, 0, budget); FAILED(hr)) return hr;
    // Checked a second time because libgsf can also report damage while the children are being
    // read.
    if (watch.damaged) return STG_E_DOCFILECORRUPT;
    root = std::move(tree);
    return S_OK;
}

// The whole file is built in memory first, so a failure in libgsf leaves the one on disk
// untouched.
HRESULT WriteDocfile(const std::string& path, const Node& root) {
    InitGsf();
    GRef<GsfOutput> sink(gsf_output_memory_new());
    if (!sink.p) return STG_E_INSUFFICIENTMEMORY;
    bool ok;
    {
        // The inner block drops the compound-file writer before the finished bytes are taken from
        // the sink.
        GRef<GsfOutfile> ole(gsf_outfile_msole_new(sink.p));
        if (!ole.p) return STG_E_INSUFFICIENTMEMORY;
        if (root.clsid != GUID_NULL) {
            guint8 id[16];
            ClsidToBytes(root.clsid, id);
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.p), id);
        }
        ok = WriteChildren(ole.p, root);
        ok = gsf_output_close(GSF_OUTPUT(ole.p)) && ok;
    }
    // Closing the compound file may have closed the sink already, and it must not be closed twice.
    if (!gsf_output_is_closed(sink.p)) ok = gsf_output_close(sink.p) && ok;
    if (!ok) return STG_E_WRITEFAULT;
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.p));
    const gsf_off_t size = gsf_output_size(sink.p);
    if (!bytes || size < static_cast<gsf_off_t>(kHeaderSize)) return STG_E_WRITEFAULT;
    // The bytes belong to the sink, which lives until this call has returned.
    return ReplaceFile(path, bytes, static_cast<std::size_t>(size));
}

void RemoveLeftoverTempFiles(const std::string& path) {
    const std::string dir = DirName(path), prefix = TempPrefix(path);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        // The + 4 asks for at least one character between prefix and ".tmp". Any match is deleted
        // whoever made it, so this must not run while another writer is replacing the same path.
        if (name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".tmp"))
            ::unlinkat(dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

HRESULT ShareLock::Acquire(const std::string& path, bool read, bool write, bool denyRead, bool denyWrite) {
    // An earlier lock is given up first, and it is not taken back if the new one fails.
    Release();
    const std::string lockPath = path + ".lock";
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int err = errno;
            // fd_ stays at -1 here, so the caller succeeds without holding a lock, and Release has
            // nothing to do.
            if (!write && (err == EACCES || err == EROFS || err == EPERM)) return S_OK;  // nobody can write there
            return HresultFromErrno(err, false);
        }
        // Waits for the mutex, so that checking the other openers and taking our own bytes is one
        // step to them.
        if (!OfdLock(fd, F_WRLCK, kMutexByte, 1, true)) {
            const int err = errno;
            ::close(fd);
            return HresultFromErrno(err, false);
        }
        // The last opener out removes the lock file; make sure ours is still the one at the path.
        struct stat mine, named;
        // While we waited, the last holder may have removed the file we opened and someone else
        // may have made a new one. Locks on the old inode would be invisible to them, so device
        // and inode are compared and the open is tried again.
        if (fstat(fd, &mine) != 0 || ::stat(lockPath.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
            mine.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        // Each wish is checked against its opposite. If one opener reads and denies writing (bytes
        // 1 and 4), a second that wants to write finds byte 4 held and is refused, while one that
        // only reads gets in.
        const bool conflict = (read && OthersHold(fd, kDenyReadByte, 1)) ||
                              (write && OthersHold(fd, kDenyWriteByte, 1)) ||
                              (denyRead && OthersHold(fd, kReadByte, 1)) ||
                              (denyWrite && OthersHold(fd, kWriteByte, 1));
        bool ok = !conflict;
        // The locks are shared, so openers with compatible modes can hold the same byte together.
        if (ok && read) ok = OfdLock(fd, F_RDLCK, kReadByte, 1, false);
        if (ok && write) ok = OfdLock(fd, F_RDLCK, kWriteByte, 1, false);
        if (ok && denyRead) ok = OfdLock(fd, F_RDLCK, kDenyReadByte, 1, false);
        if (ok && denyWrite) ok = OfdLock(fd, F_RDLCK, kDenyWriteByte, 1, false);
        if (!ok) {
            ::close(fd);  // drops every lock of this description
            return STG_E_LOCKVIOLATION;
        }
        // The mutex goes last, when our own bytes are visible to the next opener.
        OfdLock(fd, F_UNLCK, kMutexByte, 1, false);
        fd_ = fd;
        lockPath_ = lockPath;
        return S_OK;
    }
    return STG_E_LOCKVIOLATION;
}

void ShareLock::Release() {
    if (fd_ < 0) return;
    // With the mutex held, no opener can get in between the check and the removal. Without it the
    // file is left in place, and the close below still drops our locks.
    if (OfdLock(fd_, F_WRLCK, kMutexByte, 1, true)) {
        OfdLock(fd_, F_UNLCK, kReadByte, 4, false);
        // The file is removed before the mutex is let go. An opener already waiting on it then
        // finds that its inode is no longer at the path and starts again.
        if (!OthersHold(fd_, kReadByte, 4)) ::unlink(lockPath_.c_str());
    }
    ::close(fd_);
    fd_ = -1;
    lockPath_.clear();
}

HRESULT Docfile::Flush() {
    if (!dirty) return S_OK;
    HRESULT hr = WriteDocfile(path, *tree);
    // After a failure the flag stays set, so a later call tries the write again.
    if (SUCCEEDED(hr)) dirty = false;
    return hr;
}

Docfile::~Docfile() {
    // Direct mode: elements that outlived the root storage may still have changed the tree.
    if (rootReleased && writable && !transacted && !deleteOnRelease && dirty) {
        // A destructor has no way to return the failure, so it goes to stderr.
        if (HRESULT hr = Flush(); FAILED(hr))
            std::fprintf(stderr, "storage: could not write %s (0x%08X)\n", path.c_str(), static_cast<unsigned>(hr));
    }
}

}  // namespace orv::stg
