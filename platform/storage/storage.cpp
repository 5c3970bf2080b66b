// IStorage, IStream and IEnumSTATSTG over the in-memory element tree, and the functions that open
// and create compound files.
#include "storage/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>

namespace orv::stg {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Implements storages, streams and element enumerators as reference-counted objects over an
// in-memory tree of Nodes, and the functions that build such a tree from a file or from nothing.
// Storages and streams share one Docfile, whose recursive mutex guards the tree, the open counts,
// the stream positions and the dirty flag. Changes touch the tree first and reach the disk through
// Docfile::Flush, on a commit or when a direct root is released. A transacted element works on a
// deep copy that Commit puts back. Opening a file goes through mode check, path, share lock and
// only then the contents.
constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;

FILETIME ToFileTime(const timespec& ts) {
    // 100 ns units between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t kEpochDelta = 116444736000000000ull;
    // Seconds count as 10,000,000 units and nanoseconds are cut to whole units: 1 s and 500 ns
    // after 1970 give 116444736000000000 + 10000000 + 5.
    const std::uint64_t t = kEpochDelta + static_cast<std::uint64_t>(ts.tv_sec) * 10000000ull +
                            static_cast<std::uint64_t>(ts.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

// Allocates without throwing, so callers test for null and answer STG_E_INSUFFICIENTMEMORY. The
// new object starts with one reference, which passes to the caller without an AddRef.
template <class T>
T* Fresh(auto&&... args) {
    return new (std::nothrow) T(std::forward<decltype(args)>(args)...);
}

// Mode checks for an element opened or created inside a storage.
HRESULT CheckElementMode(DWORD mode, bool storage, bool create) {
    DWORD allowed = kAccessMask | kShareMask | STGM_NOSCRATCH | STGM_NOSNAPSHOT;
    // STGM_CONVERT turns an existing stream into a storage, so it makes sense only where a storage
    // is created.
    if (create) allowed |= STGM_CREATE | (storage ? STGM_CONVERT : 0);
    if (storage) allowed |= STGM_TRANSACTED;
    if (mode & ~allowed) return STG_E_INVALIDFLAG;
    // Read, write and read-write are 0, 1 and 2; both bits together name no access mode.
    if ((mode & kAccessMask) == kAccessMask) return STG_E_INVALIDFLAG;
    // Elements are opened exclusively without exception, which is why the opening methods can
    // refuse any element whose open count is above zero.
    if ((mode & kShareMask) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    // One flag throws the old element away and the other keeps its bytes, so they cannot be
    // combined.
    if ((mode & STGM_CREATE) && (mode & STGM_CONVERT)) return STG_E_INVALIDFLAG;
    return S_OK;
}

class StreamImpl;
class StorageImpl;

// Walks a fixed list of element descriptions taken when EnumElements ran, so later changes in the
// storage do not show. Clones share the list, which is never modified, and keep a position of
// their own. The object holds no Docfile and needs only its own mutex.
class EnumImpl final : public IEnumSTATSTG {
public:
    explicit EnumImpl(std::shared_ptr<const std::vector<STATSTG>> items, std::size_t pos = 0)
        : items_(std::move(items)), pos_(pos) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IEnumSTATSTG) {
            AddRef();
            *ppv = static_cast<IEnumSTATSTG*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is kept in a local because refs_ no longer exists after the delete.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override {
        // The count may be left out only when one item is asked for, since S_OK or S_FALSE then
        // tells whether it came.
        if (!rgelt || (celt != 1 && !pceltFetched)) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mu_);
        ULONG n = 0;
        // With 5 items and pos_ at 3, a request for 4 copies 2, reports 2 and answers S_FALSE.
        for (; n < celt && pos_ < items_->size(); ++n) rgelt[n] = (*items_)[pos_++];
        if (pceltFetched) *pceltFetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override {
        std::lock_guard lock(mu_);
        const std::size_t left = items_->size() - pos_;
        // The move is clamped so that pos_ never passes the end, which the subtraction above
        // relies on: with 2 items left, Skip(3) moves by 2 and answers S_FALSE.
        pos_ += std::min<std::size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        std::lock_guard lock(mu_);
        pos_ = 0;
        return S_OK;
    }
    // The clone goes on from the current position, not from the start.
    HRESULT Clone(IEnumSTATSTG** ppenum) override {
        if (!ppenum) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mu_);
        *ppenum = Fresh<EnumImpl>(items_, pos_);
        return *ppenum ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

private:
    std::atomic<ULONG> refs_{1};
    std::mutex mu_;
    std::shared_ptr<const std::vector<STATSTG>> items_;
    std::size_t pos_;
};

// A position and an access mode over the bytes of one Node. The shared pointers keep the Docfile
// and the node alive even after the element has left the tree; the reverted mark then tells each
// method to refuse work.
class StreamImpl final : public IStream {
public:
    StreamImpl(std::shared_ptr<Docfile> doc, NodePtr node, DWORD mode, std::uint64_t pos = 0)
        : doc_(std::move(doc)), node_(std::move(node)), mode_(mode), pos_(pos) {
        ++node_->opens;  // the caller holds the file's lock
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IStream) {
            AddRef();
            *ppv = static_cast<IStream*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            {
                // The inner block unlocks before the delete, because this object may hold the last
                // reference to the Docfile and so to the mutex itself.
                Lock lock(doc_->mu);
                --node_->opens;
            }
            delete this;
        }
        return left;
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        Lock lock(doc_->mu);
        if (node_->reverted) return STG_E_REVERTED;
        if (!ModeReads(mode_)) return STG_E_ACCESSDENIED;
        const auto& data = node_->data;
        // Seek may leave pos_ beyond the end; the test keeps the unsigned subtraction from
        // wrapping and makes such a read return 0 bytes.
        const std::uint64_t avail = pos_ < data.size() ? data.size() - pos_ : 0;
        // In a 10-byte stream at position 8, a request for 4 bytes gets 2, still with S_OK;
        // callers have to look at the count.
        const auto n = static_cast<ULONG>(std::min<std::uint64_t>(cb, avail));
        // A read of zero bytes may come with a null buffer, which memcpy must not be given.
        if (n) std::memcpy(pv, data.data() + pos_, n);
        pos_ += n;
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        Lock lock(doc_->mu);
        if (node_->reverted) return STG_E_REVERTED;
        if (!ModeWrites(mode_)) return STG_E_ACCESSDENIED;
        // An empty write neither extends the stream up to pos_ nor marks the file as changed.
        if (cb == 0) return S_OK;
        // pos_ fits in a signed 64-bit number, so adding a 32-bit count cannot wrap the unsigned
        // sum.
        const std::uint64_t end = pos_ + cb;
        // The limit applies to the end of the write, and nothing is written in part.
        if (end > kMaxStreamSize) return STG_E_MEDIUMFULL;
        auto& data = node_->data;
        try {
            // The gap left by a seek beyond the end is filled with zeros: 5 bytes written at 20
            // into a 10-byte stream make 25 bytes, of which 10 to 19 are zero. A failed allocation
            // leaves the data and the position as they were.
            if (end > data.size()) data.resize(static_cast<std::size_t>(end));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        std::memcpy(data.data() + pos_, pv, cb);
        pos_ = end;
        doc_->dirty = true;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
        Lock lock(doc_->mu);
        if (node_->reverted) return STG_E_REVERTED;
        std::int64_t base;
        switch (dwOrigin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(pos_); break;
            case STREAM_SEEK_END: base = static_cast<std::int64_t>(node_->data.size()); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        std::int64_t target;
        // A position beyond the end is allowed, one before the start or outside the signed range
        // is not, and a refusal leaves pos_ alone. From the end of 100 bytes, -30 gives 70, while
        // -1 from the start fails.
        if (__builtin_add_overflow(base, dlibMove.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<std::uint64_t>(target);
        if (plibNewPosition) plibNewPosition->QuadPart = pos_;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER libNewSize) override {
        Lock lock(doc_->mu);
        if (node_->reverted) return STG_E_REVERTED;
        if (!ModeWrites(mode_)) return STG_E_ACCESSDENIED;
        if (libNewSize.QuadPart > kMaxStreamSize) return STG_E_MEDIUMFULL;
        try {
            // Growth adds zero bytes and shrinking cuts the tail. pos_ does not move, so it may
            // lie beyond the end afterwards.
            node_->data.resize(static_cast<std::size_t>(libNewSize.QuadPart));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        doc_->dirty = true;
        return S_OK;
    }

    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override {
        if (pcbRead) pcbRead->QuadPart = 0;
        if (pcbWritten) pcbWritten->QuadPart = 0;
        if (!pstm) return STG_E_INVALIDPOINTER;
        // cb may exceed what the source holds, since the loop also stops when the source runs out.
        std::uint64_t left = cb.QuadPart, read = 0, written = 0;
        std::vector<BYTE> chunk;
        HRESULT hr = S_OK;
        while (left > 0) {
            {
                // The chunk is taken out under this file's lock and written without it, so the target
                // may belong to another file or be a clone of this stream.
                Lock lock(doc_->mu);
                if (node_->reverted) return STG_E_REVERTED;
                if (!ModeReads(mode_)) return STG_E_ACCESSDENIED;
                const auto& data = node_->data;
                const std::uint64_t avail = pos_ < data.size() ? data.size() - pos_ : 0;
                // One pass takes at most 1 MiB, which bounds the extra memory and fits the ULONG
                // count of Write: 2.5 MiB go out as 1, 1 and 0.5 MiB.
                const auto n = static_cast<std::size_t>(std::min<std::uint64_t>({left, avail, std::uint64_t{1} << 20}));
                // Reaching the end of the source before cb bytes is a success; the counts tell how
                // much was copied.
                if (n == 0) break;
                chunk.assign(data.begin() + static_cast<std::ptrdiff_t>(pos_),
                             data.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
                // The position moves before the target is written, so after a failed write the
                // source stands behind the chunk and the read count includes it.
                pos_ += n;
            }
            read += chunk.size();
            left -= chunk.size();
            // Starting at 0 keeps the total right when a failing target leaves the count unset.
            ULONG done = 0;
            hr = pstm->Write(chunk.data(), static_cast<ULONG>(chunk.size()), &done);
            written += done;
            if (FAILED(hr)) break;
        }
        if (pcbRead) pcbRead->QuadPart = read;
        if (pcbWritten) pcbWritten->QuadPart = written;
        return hr;
    }

    // A stream's bytes live in its storage at once; the storage's Commit takes them to the disk.
    HRESULT Commit(DWORD) override {
        Lock lock(doc_->mu);
        return node_->reverted ? STG_E_REVERTED : S_OK;
    }
    // Streams have no transaction of their own, so nothing is undone here; the storage's Revert
    // does that.
    HRESULT Revert() override {
        Lock lock(doc_->mu);
        return node_->reverted ? STG_E_REVERTED : S_OK;
    }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
        if (!pstatstg) return STG_E_INVALIDPOINTER;
        if (grfStatFlag & ~(STATFLAG_NONAME | STATFLAG_NOOPEN)) return STG_E_INVALIDFLAG;
        Lock lock(doc_->mu);
        if (node_->reverted) return STG_E_REVERTED;
        *pstatstg = STATSTG{};
        if (!(grfStatFlag & STATFLAG_NONAME)) pstatstg->pwcsName = node_->name;
        pstatstg->type = STGTY_STREAM;
        pstatstg->cbSize.QuadPart = node_->data.size();
        pstatstg->grfMode = mode_;
        return S_OK;
    }

    // The clone shares the node, so each sees the other's writes, but it has its own position. It
    // is made without the exclusive-open test of OpenStream and counts as one more open object.
    HRESULT Clone(IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        Lock lock(doc_->mu);
        if (node_->reverted) return STG_E_REVERTED;
        *ppstm = Fresh<StreamImpl>(doc_, node_, mode_, pos_);
        return *ppstm ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

private:
    std::atomic<ULONG> refs_{1};
    std::shared_ptr<Docfile> doc_;
    NodePtr node_;
    DWORD mode_;
    // May be larger than the stream's size, but stays within the signed 64-bit range because Seek
    // and Write both bound it.
    std::uint64_t pos_;
};

// A storage is described by two nodes. For the root, element_ is null and node_ is the Docfile's
// tree. For a direct element both are the same node, so its changes appear in the parent at once.
// For a transacted element node_ is a private copy, and element_ stays unchanged until Commit.
class StorageImpl final : public IStorage {
public:
    // A root storage (element null) or an element opened in a parent. A transacted element works on
    // a copy of `element` and commits into it.
    StorageImpl(std::shared_ptr<Docfile> doc, NodePtr element, DWORD mode, bool underTransaction)
        : doc_(std::move(doc)), element_(std::move(element)), mode_(mode),
          transacted_((mode & STGM_TRANSACTED) != 0), underTransaction_(underTransaction) {
        if (!element_) {
            node_ = doc_->tree;
        } else {
            ++element_->opens;  // the caller holds the file's lock
            node_ = transacted_ ? DeepCopy(*element_) : element_;
        }
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IStorage) {
            AddRef();
            *ppv = static_cast<IStorage*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            // Closing takes the lock and gives it back before the delete, which may destroy the
            // Docfile that holds the mutex.
            Closing();
            delete this;
        }
        return left;
    }

    HRESULT CreateStream(const char* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                         IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        std::u16string key;
        if (HRESULT hr = MakeElementKey(pwcsName, key); FAILED(hr)) return hr;
        if (reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
        if (HRESULT hr = CheckElementMode(grfMode, false, true); FAILED(hr)) return hr;
        Lock lock(doc_->mu);
        // Creating an element changes this storage, so it needs write access here whatever mode
        // the new stream asks for.
        if (HRESULT hr = CheckUsable(true); FAILED(hr)) return hr;
        NodePtr node;
        if (HRESULT hr = Replace(key, pwcsName, grfMode, false, node); FAILED(hr)) return hr;
        *ppstm = Fresh<StreamImpl>(doc_, node, grfMode);
        return *ppstm ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT OpenStream(const char* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                       IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        std::u16string key;
        if (HRESULT hr = MakeElementKey(pwcsName, key); FAILED(hr)) return hr;
        if (reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
        if (HRESULT hr = CheckElementMode(grfMode, false, false); FAILED(hr)) return hr;
        Lock lock(doc_->mu);
        // A stream opened for writing changes the file through this storage, so the storage must
        // be writable too; reading needs no more than a live storage.
        if (HRESULT hr = CheckUsable(ModeWrites(grfMode)); FAILED(hr)) return hr;
        NodePtr node = FindChild(*node_, key);
        // A storage of that name is reported as not found, not as a wrong type; CopyTree and
        // COleStreamFile::CreateStream meet this answer.
        if (!node || node->isStorage) return STG_E_FILENOTFOUND;
        // The count covers clones as well, so the element can be opened again only after the last
        // of them is released.
        if (node->opens > 0) return STG_E_ACCESSDENIED;
        *ppstm = Fresh<StreamImpl>(doc_, node, grfMode);
        return *ppstm ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT CreateStorage(const char* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                          IStorage** ppstg) override {
        if (!ppstg) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        std::u16string key;
        if (HRESULT hr = MakeElementKey(pwcsName, key); FAILED(hr)) return hr;
        if (reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
        if (HRESULT hr = CheckElementMode(grfMode, true, true); FAILED(hr)) return hr;
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(true); FAILED(hr)) return hr;
        NodePtr node;
        // The result is kept because Replace can succeed with STG_S_CONVERTED, which the caller
        // must receive instead of S_OK.
        HRESULT hr = Replace(key, pwcsName, grfMode, true, node);
        if (FAILED(hr)) return hr;
        *ppstg = Fresh<StorageImpl>(doc_, node, grfMode, transacted_ || underTransaction_);
        return *ppstg ? hr : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT OpenStorage(const char* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                        DWORD reserved, IStorage** ppstg) override {
        if (!ppstg) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        std::u16string key;
        if (HRESULT hr = MakeElementKey(pwcsName, key); FAILED(hr)) return hr;
        // Priority storages and exclusion lists are not supported for nested storages and are
        // refused, not ignored.
        if (pstgPriority || snbExclude || reserved) return STG_E_INVALIDPARAMETER;
        if (HRESULT hr = CheckElementMode(grfMode, true, false); FAILED(hr)) return hr;
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(ModeWrites(grfMode)); FAILED(hr)) return hr;
        NodePtr node = FindChild(*node_, key);
        if (!node || !node->isStorage) return STG_E_FILENOTFOUND;
        if (node->opens > 0) return STG_E_ACCESSDENIED;
        *ppstg = Fresh<StorageImpl>(doc_, node, grfMode, transacted_ || underTransaction_);
        return *ppstg ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest) override {
        if (!pstgDest || (ciidExclude && !rgiidExclude)) return STG_E_INVALIDPOINTER;
        bool skipStorages = false, skipStreams = false;
        // Only the storage and stream interfaces have an effect; other identifiers in the list are
        // passed over.
        for (DWORD i = 0; i < ciidExclude; ++i) {
            skipStorages = skipStorages || rgiidExclude[i] == IID_IStorage;
            skipStreams = skipStreams || rgiidExclude[i] == IID_IStream;
        }
        // The source is copied under its lock and written out without it, so the destination can
        // take its own lock, and changes made meanwhile do not disturb the copy.
        NodePtr snapshot;
        {
            Lock lock(doc_->mu);
            if (HRESULT hr = CheckUsable(false); FAILED(hr)) return hr;
            // The cast recognises destinations of this class; a foreign IStorage gives null and
            // cannot lie within this tree.
            if (auto* dest = dynamic_cast<StorageImpl*>(pstgDest); dest && dest->doc_ == doc_ && dest->IsWithin(*node_))
                return STG_E_ACCESSDENIED;  // into itself or one of its own elements
            try {
                snapshot = DeepCopy(*node_);
            } catch (const std::bad_alloc&) {
                return STG_E_INSUFFICIENTMEMORY;
            }
        }
        if (snbExclude) {
            for (SNB p = snbExclude; *p; ++p) {
                std::u16string key;
                // A name that makes no valid key cannot match an element, so it is skipped and
                // does not fail the copy.
                if (FAILED(MakeElementKey(*p, key))) continue;
                if (NodePtr n = FindChild(*snapshot, key)) RemoveChild(*snapshot, n.get());
            }
        }
        // Both filters look at the direct children only; whatever lies inside a storage that stays
        // is copied whole.
        if (skipStorages) std::erase_if(snapshot->children, [](const NodePtr& n) { return n->isStorage; });
        if (skipStreams) std::erase_if(snapshot->children, [](const NodePtr& n) { return !n->isStorage; });
        return CopyTree(*snapshot, pstgDest);
    }

    HRESULT MoveElementTo(const char* pwcsName, IStorage* pstgDest, const char* pwcsNewName, DWORD grfFlags) override {
        if (!pstgDest) return STG_E_INVALIDPOINTER;
        if (grfFlags != STGMOVE_MOVE && grfFlags != STGMOVE_COPY) return STG_E_INVALIDFLAG;
        std::u16string key, newKey;
        if (HRESULT hr = MakeElementKey(pwcsName, key); FAILED(hr)) return hr;
        if (HRESULT hr = MakeElementKey(pwcsNewName, newKey); FAILED(hr)) return hr;
        NodePtr snapshot;
        {
            Lock lock(doc_->mu);
            // Copying only reads this storage, while a move also destroys the element and
            // therefore needs write access.
            if (HRESULT hr = CheckUsable(grfFlags == STGMOVE_MOVE); FAILED(hr)) return hr;
            NodePtr node = FindChild(*node_, key);
            if (!node) return STG_E_FILENOTFOUND;
            // An element that is open can be copied but not moved, since a move would revert the
            // objects using it.
            if (grfFlags == STGMOVE_MOVE && node->opens > 0) return STG_E_ACCESSDENIED;
            if (auto* dest = dynamic_cast<StorageImpl*>(pstgDest); dest && dest->doc_ == doc_) {
                // Without this test a storage moved into its own subtree would be destroyed
                // together with the new copy.
                if (node->isStorage && dest->IsWithin(*node)) return STG_E_ACCESSDENIED;  // into itself
                // Keys ignore case, so moving "Data" to "DATA" in the same storage is refused as
                // well; RenameElement handles that change.
                if (dest->node_ == node_ && newKey == key) return STG_E_ACCESSDENIED;     // onto itself
            }
            try {
                snapshot = DeepCopy(*node);
            } catch (const std::bad_alloc&) {
                return STG_E_INSUFFICIENTMEMORY;
            }
        }
        constexpr DWORD kChildMode = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;
        HRESULT hr;
        if (snapshot->isStorage) {
            IStorage* target = nullptr;
            hr = pstgDest->CreateStorage(pwcsNewName, kChildMode, 0, 0, &target);
            if (SUCCEEDED(hr)) {
                if (snapshot->clsid != GUID_NULL) hr = target->SetClass(snapshot->clsid);
                if (SUCCEEDED(hr)) hr = CopyTree(*snapshot, target);
                target->Release();
            }
        } else {
            hr = WriteStream(pstgDest, pwcsNewName, snapshot->data);
        }
        if (FAILED(hr)) return hr;
        // The original goes only after the copy is complete, so a failed copy leaves the source in
        // place, though parts may already be in the destination.
        return grfFlags == STGMOVE_MOVE ? DestroyElement(pwcsName) : S_OK;
    }

    HRESULT Commit(DWORD grfCommitFlags) override {
        // The four low flag bits are accepted, but none of them changes what happens below.
        if (grfCommitFlags & ~DWORD{0xF}) return STG_E_INVALIDFLAG;
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(false); FAILED(hr)) return hr;
        // A storage opened for reading has nothing to commit, which counts as success.
        if (!ModeWrites(mode_)) return S_OK;
        if (!element_) {
            if (!doc_->transacted) return doc_->Flush();
            // The file is written before the committed copy is replaced. If the write fails,
            // Revert still returns to the state before this commit.
            if (HRESULT hr = doc_->Flush(); FAILED(hr)) return hr;
            try {
                doc_->committed = DeepCopy(*node_);
            } catch (const std::bad_alloc&) {
                return STG_E_INSUFFICIENTMEMORY;
            }
            return S_OK;
        }
        if (transacted_) {
            try {
                // The parent gets a copy, not the working nodes themselves; otherwise later
                // uncommitted edits would show up in the parent at once.
                auto copy = DeepCopy(*node_);
                // Only the children and the class go back. The element keeps its own name, key and
                // open count, which belong to the parent.
                element_->children = std::move(copy->children);
                element_->clsid = copy->clsid;
            } catch (const std::bad_alloc&) {
                return STG_E_INSUFFICIENTMEMORY;
            }
            doc_->dirty = true;
        }
        // In a direct file every commit goes to the disk; under a transaction it waits for the root's.
        return underTransaction_ ? S_OK : doc_->Flush();
    }

    HRESULT Revert() override {
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(false); FAILED(hr)) return hr;
        // A direct storage has already put its changes into the shared tree, so there is nothing
        // to go back to and the call succeeds.
        if (!transacted_) return S_OK;
        // An element returns to its node in the parent, the root to the tree of the last commit.
        const NodePtr& base = element_ ? element_ : doc_->committed;
        NodePtr fresh;
        try {
            // The copy is made before anything is changed, so running out of memory leaves the
            // working tree usable.
            fresh = DeepCopy(*base);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        for (auto& c : node_->children) MarkReverted(*c);  // elements open from here become reverted
        node_ = std::move(fresh);
        if (!element_) {
            // The shared pointer must follow node_, because Flush writes the Docfile's tree and
            // would otherwise save the discarded one.
            doc_->tree = node_;
            doc_->dirty = false;
        }
        return S_OK;
    }

    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) override {
        if (!ppenum) return STG_E_INVALIDPOINTER;
        *ppenum = nullptr;
        if (reserved1 || reserved2 || reserved3) return STG_E_INVALIDPARAMETER;
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(false); FAILED(hr)) return hr;
        try {
            // The descriptions are copied in directory order, so the enumerator needs neither the
            // tree nor its lock later.
            auto items = std::make_shared<std::vector<STATSTG>>();
            items->reserve(node_->children.size());
            for (const auto& c : node_->children) {
                STATSTG& s = items->emplace_back();
                s.pwcsName = c->name;
                s.type = c->isStorage ? STGTY_STORAGE : STGTY_STREAM;
                s.cbSize.QuadPart = c->isStorage ? 0 : c->data.size();
                s.clsid = c->clsid;
            }
            *ppenum = Fresh<EnumImpl>(std::move(items));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        return *ppenum ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT DestroyElement(const char* pwcsName) override {
        std::u16string key;
        if (HRESULT hr = MakeElementKey(pwcsName, key); FAILED(hr)) return hr;
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(true); FAILED(hr)) return hr;
        // This reference keeps the node alive while it is taken out of the parent's list.
        NodePtr node = FindChild(*node_, key);
        if (!node) return STG_E_FILENOTFOUND;
        // Unlike a rename or a move, destroying does not wait for open objects to close.
        MarkReverted(*node);  // objects still open on it answer STG_E_REVERTED
        RemoveChild(*node_, node.get());
        doc_->dirty = true;
        return S_OK;
    }

    HRESULT RenameElement(const char* pwcsOldName, const char* pwcsNewName) override {
        std::u16string oldKey, newKey;
        if (HRESULT hr = MakeElementKey(pwcsOldName, oldKey); FAILED(hr)) return hr;
        if (HRESULT hr = MakeElementKey(pwcsNewName, newKey); FAILED(hr)) return hr;
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(true); FAILED(hr)) return hr;
        NodePtr node = FindChild(*node_, oldKey);
        if (!node) return STG_E_FILENOTFOUND;
        // A new name with the same key finds the element itself, so that case is let through:
        // "Data" may become "DATA".
        if (newKey != oldKey && FindChild(*node_, newKey)) return STG_E_ACCESSDENIED;
        if (node->opens > 0) return STG_E_ACCESSDENIED;
        // The key decides the place among the siblings, so the node is taken out before the key
        // changes and put back at its new place. "Z" renamed to "Table" moves behind the shorter
        // names.
        RemoveChild(*node_, node.get());
        node->name = pwcsNewName;
        node->key = std::move(newKey);
        InsertChild(*node_, node);
        doc_->dirty = true;
        return S_OK;
    }

    HRESULT SetClass(REFCLSID clsid) override {
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(true); FAILED(hr)) return hr;
        // In a transacted element this changes the working copy only; Commit carries the class to
        // the parent.
        node_->clsid = clsid;
        doc_->dirty = true;
        return S_OK;
    }

    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
        if (!pstatstg) return STG_E_INVALIDPOINTER;
        if (grfStatFlag & ~(STATFLAG_NONAME | STATFLAG_NOOPEN)) return STG_E_INVALIDFLAG;
        Lock lock(doc_->mu);
        if (HRESULT hr = CheckUsable(false); FAILED(hr)) return hr;
        *pstatstg = STATSTG{};
        // The root answers with the full path of its file, an element with its own name.
        if (!(grfStatFlag & STATFLAG_NONAME)) pstatstg->pwcsName = element_ ? element_->name : doc_->path;
        pstatstg->type = STGTY_STORAGE;
        pstatstg->grfMode = mode_;
        pstatstg->clsid = node_->clsid;
        if (!element_) {
            struct stat st;
            // Only the root has file times. If the file cannot be examined, for example before the
            // first commit of a file created on commit, the times stay zero and the call still
            // succeeds.
            if (::stat(doc_->path.c_str(), &st) == 0) {
                pstatstg->mtime = ToFileTime(st.st_mtim);
                pstatstg->ctime = ToFileTime(st.st_ctim);
                pstatstg->atime = ToFileTime(st.st_atim);
            }
        }
        return S_OK;
    }

private:
    // Reverted, or asked to change a storage opened for reading.
    HRESULT CheckUsable(bool write) const {
        // Both nodes are tested because destroying a transacted element in its parent marks
        // element_ but not the private copy in node_. For the root element_ is null and node_
        // alone decides.
        if (node_->reverted || (element_ && element_->reverted)) return STG_E_REVERTED;
        if (write && !ModeWrites(mode_)) return STG_E_ACCESSDENIED;
        return S_OK;
    }

    // True when this storage is `ancestor` or lies below it.
    bool IsWithin(const Node& ancestor) const {
        // The working node of a transacted storage is a separate copy and not part of the parent's
        // tree, so its place is found through element_.
        return Contains(ancestor, node_.get()) || (element_ && Contains(ancestor, element_.get()));
    }
    // Compares node addresses, not names, and goes down into storages only, as streams have no
    // children.
    static bool Contains(const Node& tree, const Node* target) {
        if (&tree == target) return true;
        for (const auto& c : tree.children)
            if (c->isStorage && Contains(*c, target)) return true;
        return false;
    }

    // Makes a new element in place of any old one of that name (CreateStream/CreateStorage rules).
    HRESULT Replace(const std::u16string& key, const char* name, DWORD mode, bool storage, NodePtr& out) {
        NodePtr old = FindChild(*node_, key);
        auto node = std::make_shared<Node>();
        node->name = name;
        node->key = key;
        node->isStorage = storage;
        HRESULT result = S_OK;
        if (old) {
            // Only a new storage can arrive here with STGM_CONVERT. It receives the old stream's
            // bytes as a child named CONTENTS; when no old element exists, the flag has no effect.
            if (mode & STGM_CONVERT) {
                if (old->isStorage) return STG_E_FILEALREADYEXISTS;
                auto contents = std::make_shared<Node>();
                contents->name = "CONTENTS";
                contents->key = KeyOf(contents->name);
                // The bytes are copied, not moved, because the open-count test below may still
                // refuse the call and the old stream must then be intact.
                contents->data = old->data;
                InsertChild(*node, std::move(contents));
                result = STG_S_CONVERTED;
            } else if (!(mode & STGM_CREATE)) {
                return STG_E_FILEALREADYEXISTS;
            }
            // This is the last test before the tree changes, so a refused call leaves the storage
            // as it was.
            if (old->opens > 0) return STG_E_ACCESSDENIED;
            // The old storage itself is closed, but elements below it may still be open; they
            // answer STG_E_REVERTED from now on.
            MarkReverted(*old);
            RemoveChild(*node_, old.get());
        }
        InsertChild(*node_, node);
        doc_->dirty = true;
        out = std::move(node);
        return result;
    }

    // Works through the interfaces, so the destination may be any IStorage. An existing stream of
    // that name is replaced.
    static HRESULT WriteStream(IStorage* dest, const char* name, const std::vector<BYTE>& data) {
        IStream* stream = nullptr;
        HRESULT hr = dest->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
        if (FAILED(hr)) return hr;
        // Pieces of at most 1 MiB keep the length within a ULONG: 2,500,000 bytes go out as
        // 1,048,576 twice and then 402,848. Empty data just creates the stream.
        for (std::size_t off = 0; SUCCEEDED(hr) && off < data.size();) {
            const auto len = static_cast<ULONG>(std::min<std::size_t>(data.size() - off, 1u << 20));
            hr = stream->Write(data.data() + off, len, nullptr);
            off += len;
        }
        stream->Release();
        return hr;
    }

    // Copies the elements of `from` into `dest`: streams replace, storages merge.
    static HRESULT CopyTree(const Node& from, IStorage* dest) {
        // A source without a class leaves the destination's class as it is.
        if (from.clsid != GUID_NULL)
            if (HRESULT hr = dest->SetClass(from.clsid); FAILED(hr)) return hr;
        for (const auto& c : from.children) {
            HRESULT hr;
            if (c->isStorage) {
                IStorage* sub = nullptr;
                // Opening comes first so that an existing storage keeps its other elements. A
                // stream of that name answers "not found" in this layer, and the creation below
                // then replaces it.
                hr = dest->OpenStorage(c->name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub);
                if (hr == STG_E_FILENOTFOUND)
                    hr = dest->CreateStorage(c->name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub);
                if (SUCCEEDED(hr)) {
                    hr = CopyTree(*c, sub);
                    sub->Release();
                }
            } else {
                hr = WriteStream(dest, c->name.c_str(), c->data);
            }
            // The first failure ends the copy; elements already copied stay in the destination.
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    // Runs once, when the last reference goes, and decides what becomes of the changes. A direct
    // element leaves them in the shared tree, a transacted storage drops what was not committed,
    // and a direct writable root writes the file.
    void Closing() {
        Lock lock(doc_->mu);
        if (element_) {
            --element_->opens;
            if (transacted_) MarkReverted(*node_);  // uncommitted work is dropped
            return;
        }
        doc_->rootReleased = true;
        if (doc_->deleteOnRelease) {
            ::unlink(doc_->path.c_str());
            // Elements opened from the root can outlive it; the mark makes them refuse work once
            // the file is gone.
            MarkReverted(*node_);
        } else if (doc_->transacted) {
            MarkReverted(*node_);  // a release without Commit discards
            // Clearing the flag keeps the discarded tree from being written later.
            doc_->dirty = false;
        } else if (doc_->writable) {
            // Release can return only a count, so a failed write is reported on stderr. Callers
            // that need the result should call Commit first.
            if (HRESULT hr = doc_->Flush(); FAILED(hr))
                std::fprintf(stderr, "storage: could not write %s (0x%08X)\n", doc_->path.c_str(),
                             static_cast<unsigned>(hr));
        }
    }

    std::atomic<ULONG> refs_{1};
    std::shared_ptr<Docfile> doc_;
    NodePtr element_;  // this storage in its parent's tree; null for the root
    NodePtr node_;     // the tree this storage works on
    DWORD mode_;
    bool transacted_;
    // True when a storage above this one is transacted. Commit then stops at the parent's tree and
    // does not flush. The value is handed down on opening and creating, and is false for the root.
    bool underTransaction_;
};

// ---------------------------------------------------------------------------------------------
// Files

HRESULT CheckRootMode(DWORD mode, bool create) {
    constexpr DWORD allowed = kAccessMask | kShareMask | STGM_TRANSACTED | STGM_PRIORITY | STGM_CREATE |
                              STGM_CONVERT | STGM_NOSCRATCH | STGM_NOSNAPSHOT | STGM_SIMPLE | STGM_DIRECT_SWMR |
                              STGM_DELETEONRELEASE;
    if (mode & ~allowed) return STG_E_INVALIDFLAG;
    if ((mode & kAccessMask) == kAccessMask) return STG_E_INVALIDFLAG;
    const DWORD share = mode & kShareMask;
    if (share > STGM_SHARE_DENY_NONE || (share & 0x0F)) return STG_E_INVALIDFLAG;
    if ((mode & STGM_CREATE) && (mode & STGM_CONVERT)) return STG_E_INVALIDFLAG;
    if (create) {
        // A new file has to be written, so read-only access and the priority mode, which is for
        // reading, are refused.
        if (!ModeWrites(mode) || (mode & STGM_PRIORITY)) return STG_E_INVALIDFLAG;
    } else {
        if (mode & (STGM_CREATE | STGM_CONVERT)) return STG_E_INVALIDFLAG;
        // Only a file created by the same call may be deleted on release; an existing one is not
        // accepted for that.
        if (mode & STGM_DELETEONRELEASE) return STG_E_INVALIDFUNCTION;
        if ((mode & STGM_PRIORITY) && ModeWrites(mode)) return STG_E_INVALIDFLAG;
    }
    // A direct writer must have the file to itself; the other share modes are open to a writer
    // only together with STGM_TRANSACTED.
    if (!(mode & STGM_TRANSACTED) && ModeWrites(mode) && share != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    return S_OK;
}

// Gives "." for "a.doc", "/" for "/a.doc" and "/x" for "/x/a.doc".
std::string ParentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The full path of an existing file, or of a file to be made in an existing folder.
HRESULT FullPath(const char* name, bool mustExist, std::string& out) {
    if (!*name) return STG_E_INVALIDNAME;
    const std::string path(name);
    if (path.size() >= PATH_MAX) return STG_E_INVALIDNAME;
    // Links and relative parts are resolved, so openers using different names for one file arrive
    // at the same path and therefore at the same lock file.
    if (char* real = ::realpath(name, nullptr)) {
        out = real;
        std::free(real);
        return S_OK;
    }
    // Saved at once, as later calls may overwrite errno. Only a missing file goes on; other
    // errors, such as a denied folder, are returned.
    const int err = errno;
    if (err != ENOENT) return HresultFromErrno(err, false);
    const std::string parent = ParentOf(path);
    char* dir = ::realpath(parent.c_str(), nullptr);
    if (!dir) return STG_E_PATHNOTFOUND;
    struct stat st;
    const bool isDir = ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
    std::string full = dir;
    std::free(dir);
    // A missing folder is reported before a missing file, so callers can tell the two apart.
    if (!isDir) return STG_E_PATHNOTFOUND;
    if (mustExist) return STG_E_FILENOTFOUND;
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a slash leaves an empty name, and the dot names stand for folders; none of
    // them can become a file.
    if (base.empty() || base == "." || base == "..") return STG_E_INVALIDNAME;
    // The root folder is treated apart to avoid a double slash: "/" and "a.doc" give "/a.doc",
    // while "/data" and "a.doc" give "/data/a.doc".
    out = (full == "/" ? "" : full) + "/" + base;
    return S_OK;
}

HRESULT TakeLock(Docfile& doc, DWORD mode) {
    const DWORD share = mode & kShareMask;
    // Exclusive denies both kinds of access. With STGM_SHARE_DENY_NONE, or with no share flag,
    // neither is denied.
    const bool denyRead = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ;
    const bool denyWrite = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_WRITE;
    return doc.lock.Acquire(doc.path, ModeReads(mode), ModeWrites(mode), denyRead, denyWrite);
}

HRESULT CheckWritable(const std::string& path, bool exists) {
    const std::string dir = ParentOf(path);
    // The folder must be writable because saving puts a new file beside the target and renames it
    // over the old one. AT_EACCESS tests the effective user, the one who will do the writing.
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return HresultFromErrno(errno, true);
    // Renaming does not look at the permissions of the file it replaces, so without this test a
    // read-only file in a writable folder would be overwritten.
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return HresultFromErrno(errno, true);
    return S_OK;
}

IStorage* MakeRoot(std::shared_ptr<Docfile> doc) {
    // Read before the call below, since doc is moved from in the same argument list.
    const DWORD mode = doc->mode;
    return Fresh<StorageImpl>(std::move(doc), nullptr, mode, false);
}

}  // namespace
}  // namespace orv::stg

using namespace orv::stg;

namespace {

// Creates the root of a new compound file. `writeNow`: the new (empty) file is on the disk when the
// call returns; otherwise the disk is left alone until the root's first commit.
HRESULT CreateDocfile(const char* pwcsName, DWORD grfMode, DWORD reserved, bool writeNow, IStorage** ppstgOpen) {
    if (!ppstgOpen) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (reserved) return STG_E_INVALIDPARAMETER;
    if (HRESULT hr = CheckRootMode(grfMode, true); FAILED(hr)) return hr;

    auto doc = std::make_shared<Docfile>();
    std::string tempName;
    // Without a name a temporary file is made. mkstemp writes the final name into the pattern and
    // creates the file, which reserves the name.
    if (!pwcsName) {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/stgXXXXXX";
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) return HresultFromErrno(errno, true);
        ::close(fd);
        tempName = pattern;
        pwcsName = tempName.c_str();
        // The file just made exists already, so STGM_CREATE is needed to get past the test below,
        // and STGM_CONVERT would put its empty contents into a stream.
        grfMode = (grfMode & ~STGM_CONVERT) | STGM_CREATE;
    }
    if (HRESULT hr = FullPath(pwcsName, false, doc->path); FAILED(hr)) return hr;
    doc->mode = grfMode;
    doc->writable = true;
    doc->transacted = (grfMode & STGM_TRANSACTED) != 0;
    doc->deleteOnRelease = (grfMode & STGM_DELETEONRELEASE) != 0;

    struct stat st;
    bool exists = ::stat(doc->path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return STG_E_ACCESSDENIED;
    if (HRESULT hr = CheckWritable(doc->path, exists); FAILED(hr)) return hr;
    // Taken before the contents are read or replaced, so a conflicting opener is noticed while the
    // file is still untouched. On each later error return the Docfile goes away and its lock with
    // it.
    if (HRESULT hr = TakeLock(*doc, grfMode); FAILED(hr)) return hr;
    exists = ::stat(doc->path.c_str(), &st) == 0;  // again, now that no other opener can make it

    auto tree = std::make_shared<Node>();
    tree->isStorage = true;
    tree->name = "Root Entry";
    HRESULT result = S_OK;
    if (exists) {
        if (grfMode & STGM_CONVERT) {
            auto contents = std::make_shared<Node>();
            contents->name = "CONTENTS";
            contents->key = KeyOf(contents->name);
            // The old file becomes the bytes of the CONTENTS stream, whatever its format is.
            if (HRESULT hr = ReadWholeFile(doc->path, contents->data); FAILED(hr)) return hr;
            if (contents->data.size() > kMaxStreamSize) return STG_E_MEDIUMFULL;
            InsertChild(*tree, std::move(contents));
            result = STG_S_CONVERTED;
        } else if (!(grfMode & STGM_CREATE)) {
            return STG_E_FILEALREADYEXISTS;
        }
    }
    // Only an exclusive opener can know that a leftover file does not belong to another opener's
    // save in progress.
    if (ModeWrites(grfMode) && (grfMode & kShareMask) == STGM_SHARE_EXCLUSIVE) RemoveLeftoverTempFiles(doc->path);
    if (writeNow) {
        if (HRESULT hr = WriteDocfile(doc->path, *tree); FAILED(hr)) return hr;
    } else {
        doc->dirty = true;  // the first commit writes the file even when nothing was put in it
    }
    doc->tree = tree;
    // A separate copy, so that edits of the working tree do not reach the state Revert returns to.
    if (doc->transacted) doc->committed = DeepCopy(*tree);
    *ppstgOpen = MakeRoot(doc);
    // The result may be STG_S_CONVERTED, which callers testing for S_OK alone would take for a
    // failure.
    return *ppstgOpen ? result : STG_E_INSUFFICIENTMEMORY;
}

}  // namespace

HRESULT StgCreateDocfile(const char* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen) {
    return CreateDocfile(pwcsName, grfMode, reserved, true, ppstgOpen);
}

HRESULT orv::StgCreateDocfileOnCommit(const char* pwcsName, DWORD grfMode, IStorage** ppstgOpen) {
    // A name is required, so there are no temporary files here. The output pointer is cleared on
    // each failure where there is one.
    if (!pwcsName) return ppstgOpen ? (*ppstgOpen = nullptr, STG_E_INVALIDPOINTER) : STG_E_INVALIDPOINTER;
    if (grfMode & (STGM_CONVERT | STGM_DELETEONRELEASE)) {
        if (ppstgOpen) *ppstgOpen = nullptr;
        return STG_E_INVALIDFLAG;
    }
    // STGM_CREATE is added so that an existing file is not refused; it keeps its contents until
    // the root is committed or, in direct mode, released.
    return CreateDocfile(pwcsName, grfMode | STGM_CREATE, 0, false, ppstgOpen);
}

HRESULT StgOpenStorage(const char* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen) {
    if (!ppstgOpen) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName) return STG_E_INVALIDPOINTER;
    if (reserved) return STG_E_INVALIDPARAMETER;
    if (pstgPriority) return STG_E_INVALIDPARAMETER;
    if (HRESULT hr = CheckRootMode(grfMode, false); FAILED(hr)) return hr;

    auto doc = std::make_shared<Docfile>();
    if (HRESULT hr = FullPath(pwcsName, true, doc->path); FAILED(hr)) return hr;
    struct stat st;
    if (::stat(doc->path.c_str(), &st) != 0) return HresultFromErrno(errno, false);
    if (S_ISDIR(st.st_mode)) return STG_E_ACCESSDENIED;
    doc->mode = grfMode;
    doc->writable = ModeWrites(grfMode);
    doc->transacted = (grfMode & STGM_TRANSACTED) != 0;
    if (doc->writable)
        if (HRESULT hr = CheckWritable(doc->path, true); FAILED(hr)) return hr;
    // The lock comes before the read, so that a writer with a conflicting mode cannot replace the
    // file in between.
    if (HRESULT hr = TakeLock(*doc, grfMode); FAILED(hr)) return hr;

    NodePtr tree;
    if (HRESULT hr = ReadDocfile(doc->path, tree); FAILED(hr)) return hr;
    // Excluded elements stay in the tree with their names but lose their bytes and children.
    if (snbExclude) {
        for (SNB p = snbExclude; *p; ++p) {
            std::u16string key;
            // A malformed name fails the whole call, unlike in CopyTo, where it is skipped.
            if (HRESULT hr = MakeElementKey(*p, key); FAILED(hr)) return hr;
            if (NodePtr n = FindChild(*tree, key)) {
                n->data.clear();
                n->children.clear();
                doc->dirty = true;
            }
        }
    }
    if (doc->writable && (grfMode & kShareMask) == STGM_SHARE_EXCLUSIVE) RemoveLeftoverTempFiles(doc->path);
    // Must come before the next line, which moves the tree away.
    if (doc->transacted) doc->committed = DeepCopy(*tree);
    doc->tree = std::move(tree);
    *ppstgOpen = MakeRoot(doc);
    return *ppstgOpen ? S_OK : STG_E_INSUFFICIENTMEMORY;
}

// Looks at the first eight bytes only, so S_OK does not promise that the file can be opened.
// S_FALSE means a readable file of another kind.
HRESULT StgIsStorageFile(const char* pwcsName) {
    if (!pwcsName) return STG_E_INVALIDPOINTER;
    std::string path;
    if (HRESULT hr = FullPath(pwcsName, true, path); FAILED(hr)) return hr;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return HresultFromErrno(errno, false);
    static constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    BYTE head[8];
    ssize_t n;
    do {
        // A call interrupted by a signal is simply repeated.
        n = ::pread(fd, head, sizeof head, 0);
    } while (n < 0 && errno == EINTR);
    // Kept because close may change errno.
    const int err = errno;
    ::close(fd);
    // A folder can be opened for reading but not read; it gets the same answer here as in
    // StgOpenStorage.
    if (n < 0) return err == EISDIR ? STG_E_ACCESSDENIED : HresultFromErrno(err, false);
    // A file shorter than eight bytes gives a short count and thus S_FALSE, before the buffer is
    // compared.
    return n == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0 ? S_OK : S_FALSE;
}

HRESULT orv::CreateMemoryStream(IStream** ppstm) {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    try {
        auto doc = std::make_shared<Docfile>();  // no file behind it: nothing is ever written
        // The node belongs to no tree; the stream and its clones alone keep it alive.
        auto node = std::make_shared<Node>();
        // The stream's constructor counts itself on the node and expects this lock to be held.
        // Being declared after doc, the lock is released before doc can go away.
        Lock lock(doc->mu);
        *ppstm = Fresh<StreamImpl>(doc, std::move(node), STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    return *ppstm ? S_OK : STG_E_INSUFFICIENTMEMORY;
}
