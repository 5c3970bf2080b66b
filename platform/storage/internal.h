// Inner parts of the compound-file layer: the element tree kept in memory, reading and writing the
// file through libgsf, the atomic replacement of the file and the share locks on the sidecar file.
#pragma once

#include "storage/storage.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orv::stg {

// A stream holds at most this many bytes (the directory of the format we write keeps 31-bit sizes).
inline constexpr std::uint64_t kMaxStreamSize = 0x7FFFFFFFu;
// Element names hold at most this many UTF-16 units.
inline constexpr std::size_t kMaxNameUnits = 31;

struct Node;
using NodePtr = std::shared_ptr<Node>;

// One element of a compound file.
struct Node {
    std::string name;     // as created (UTF-8)
    std::u16string key;   // upper-case UTF-16 form: identity and order among siblings
    bool isStorage = false;
    CLSID clsid = GUID_NULL;
    std::vector<BYTE> data;           // a stream's bytes
    std::vector<NodePtr> children;    // a storage's elements, in directory order (KeyLess)
    int opens = 0;                    // open IStream/IStorage objects on this element
    bool reverted = false;            // the element was destroyed or its transaction reverted
};

// Checks an element name given by a caller and builds its key: STG_E_INVALIDPOINTER for null,
// STG_E_INVALIDNAME for an empty, too long or ill-formed name or one with / \ : !.
HRESULT MakeElementKey(const char* name, std::u16string& key);
// The key of a name the code itself chose (lenient: ill-formed UTF-8 folds to U+FFFD); names read
// from a file go through MakeElementKey.
std::u16string KeyOf(std::string_view name);
// Directory order: shorter first, then by upper-case UTF-16 units.
bool KeyLess(const std::u16string& a, const std::u16string& b);

NodePtr FindChild(const Node& parent, const std::u16string& key);
// Inserts in order; the caller has made sure no child has the same key.
void InsertChild(Node& parent, NodePtr child);
void RemoveChild(Node& parent, const Node* child);
// A copy of the element and everything below it (open counts and reverted marks are not copied).
NodePtr DeepCopy(const Node& node);
// Marks the element and everything below it reverted.
void MarkReverted(Node& node);

// The result for an errno value; `writing` tells a write fault from a read fault.
HRESULT HresultFromErrno(int err, bool writing);

// Reads a compound file whole. STG_E_FILEALREADYEXISTS when it is not a compound file,
// STG_E_INVALIDHEADER when its header is damaged, STG_E_DOCFILECORRUPT when its body is.
HRESULT ReadDocfile(const std::string& path, NodePtr& root);
// The bytes of a file, whole (for STGM_CONVERT).
HRESULT ReadWholeFile(const std::string& path, std::vector<BYTE>& bytes);
// Writes the tree as a compound file: a complete new file beside the target, flushed, renamed over it.
HRESULT WriteDocfile(const std::string& path, const Node& root);
// Removes new files that a crash left beside the target (only while holding it exclusively).
void RemoveLeftoverTempFiles(const std::string& path);

// Share-mode locks of one opener of a file, as OFD locks on "<file>.lock".
class ShareLock {
public:
    ShareLock() = default;
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;
    ~ShareLock() { Release(); }

    // STG_E_LOCKVIOLATION when another opener's access or share mode conflicts with this one.
    // A reader that cannot create the lock file (read-only folder) goes without a lock.
    HRESULT Acquire(const std::string& path, bool read, bool write, bool denyRead, bool denyWrite);
    void Release();

private:
    int fd_ = -1;
    std::string lockPath_;
};

// The state shared by every object opened from one root storage.
struct Docfile {
    std::recursive_mutex mu;
    std::string path;          // full path of the file
    DWORD mode = 0;            // the root's mode
    bool writable = false;
    bool transacted = false;
    bool deleteOnRelease = false;
    bool dirty = false;        // the tree differs from the file
    bool rootReleased = false;
    NodePtr tree;              // the root storage's working tree
    NodePtr committed;         // transacted: the tree as the file holds it
    ShareLock lock;

    // Writes the working tree when it changed. Errors come back; dirty stays set on failure.
    HRESULT Flush();
    ~Docfile();
};

// Access bits of a mode.
inline bool ModeReads(DWORD mode) { return (mode & 3) != STGM_WRITE; }
inline bool ModeWrites(DWORD mode) { return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE; }

}  // namespace orv::stg
