// Compound files: structured storage with IStorage/IStream semantics, written in the compound-file
// format that other tools read.
//
// Conventions of this layer:
// - Element and file names are UTF-8 `const char*` (where COM passes OLECHAR text). An element name
//   holds 1 to 31 UTF-16 units and none of '/', '\\', ':', '!'; otherwise STG_E_INVALIDNAME.
//   Names compare without regard to case (simple upper-case mapping of every letter, so "Índice" and
//   "ÍNDICE" are the same element); an element keeps the spelling it was created with.
// - STATSTG::pwcsName is a std::string owned by the STATSTG: nothing to free. It is empty when
//   STATFLAG_NONAME was asked for. The name of a root storage is the file's full path.
// - A storage file is read whole into memory when it opens and is written whole: a complete new file
//   beside the target ("." + name + "." + unique + ".tmp"), flushed to the disk, then renamed over the
//   target, so a crash leaves the old file or the new one, never a mix.
//   * Direct mode (the default): changes reach the disk on every IStorage::Commit and at the latest when
//     the root storage is released for the last time. A failure at that last write is reported on
//     standard error (Release cannot return it); call Commit first to see it.
//   * Transacted mode (STGM_TRANSACTED): the file is written only by the root's Commit; Revert and a
//     release without Commit discard the changes. A transacted sub-storage commits into its parent.
// - Share modes lock against other openers, in this process and in others, through OFD locks on a
//   sidecar file "<file>.lock" held while the root storage is open (removed by the last one out).
//   A conflicting opener gets STG_E_LOCKVIOLATION. A root opened in direct mode for writing must be
//   STGM_SHARE_EXCLUSIVE (STG_E_INVALIDFLAG otherwise), as two writers of one tree cannot merge.
// - Elements inside a storage are opened STGM_SHARE_EXCLUSIVE (STG_E_INVALIDFLAG otherwise); opening an
//   element that is already open gives STG_E_ACCESSDENIED. Share an open element with AddRef.
// - Elements enumerate in the compound-file directory order: shorter names first, then by their
//   upper-case form. The order is the same before and after the file is written and read again.
// - Streams hold at most 2 GiB - 1 bytes (STG_E_MEDIUMFULL beyond).
// - All objects of one file may be used from several threads; calls are serialised per file.
#pragma once

#include "base/types.h"
#include "base/variant.h"  // GUID/CLSID/IID, IUnknown

#include <string>

// ---------------------------------------------------------------------------------------------
// Plain types

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// A null-terminated list of element names (UTF-8) to leave out.
using SNB = const char* const*;

// ---------------------------------------------------------------------------------------------
// Modes (grfMode)

inline constexpr DWORD STGM_DIRECT = 0x00000000;
inline constexpr DWORD STGM_TRANSACTED = 0x00010000;
inline constexpr DWORD STGM_SIMPLE = 0x08000000;
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr DWORD STGM_PRIORITY = 0x00040000;
inline constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;
inline constexpr DWORD STGM_NOSCRATCH = 0x00100000;
inline constexpr DWORD STGM_CREATE = 0x00001000;
inline constexpr DWORD STGM_CONVERT = 0x00020000;
inline constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
inline constexpr DWORD STGM_NOSNAPSHOT = 0x00200000;
inline constexpr DWORD STGM_DIRECT_SWMR = 0x00400000;

// Commit flags
inline constexpr DWORD STGC_DEFAULT = 0;
inline constexpr DWORD STGC_OVERWRITE = 1;
inline constexpr DWORD STGC_ONLYIFCURRENT = 2;
inline constexpr DWORD STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4;
inline constexpr DWORD STGC_CONSOLIDATE = 8;

// Element types (STATSTG::type)
inline constexpr DWORD STGTY_STORAGE = 1;
inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STGTY_LOCKBYTES = 3;
inline constexpr DWORD STGTY_PROPERTY = 4;

// Stat flags
inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;
inline constexpr DWORD STATFLAG_NOOPEN = 2;

// Seek origins
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

// MoveElementTo flags
inline constexpr DWORD STGMOVE_MOVE = 0;
inline constexpr DWORD STGMOVE_COPY = 1;

// ---------------------------------------------------------------------------------------------
// Results

inline constexpr HRESULT STG_S_CONVERTED = 0x00030200;
inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
inline constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003u);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = static_cast<HRESULT>(0x80030004u);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
inline constexpr HRESULT STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020u);
inline constexpr HRESULT STG_E_LOCKVIOLATION = static_cast<HRESULT>(0x80030021u);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
inline constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);
inline constexpr HRESULT STG_E_UNKNOWN = static_cast<HRESULT>(0x800300FDu);
inline constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FFu);
inline constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102u);
inline constexpr HRESULT STG_E_OLDFORMAT = static_cast<HRESULT>(0x80030104u);
inline constexpr HRESULT STG_E_OLDDLL = static_cast<HRESULT>(0x80030105u);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109u);

// ---------------------------------------------------------------------------------------------
// Interfaces

inline constexpr IID IID_IStorage{0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumSTATSTG{0x0000000D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct STATSTG {
    std::string pwcsName;  // owned; empty with STATFLAG_NONAME
    DWORD type = 0;        // STGTY_*
    ULARGE_INTEGER cbSize{};
    FILETIME mtime{};
    FILETIME ctime{};
    FILETIME atime{};
    DWORD grfMode = 0;  // the mode the element was opened with (0 from an enumeration)
    DWORD grfLocksSupported = 0;
    CLSID clsid = GUID_NULL;
    DWORD grfStateBits = 0;
    DWORD reserved = 0;
};

struct IEnumSTATSTG : IUnknown {
    // Fills up to celt entries; S_OK when all celt were fetched, S_FALSE when fewer were left.
    // pceltFetched may be null only when celt is 1.
    virtual HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** ppenum) = 0;

protected:
    ~IEnumSTATSTG() = default;
};

struct IStream : IUnknown {
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
    // Copies cb bytes (or up to the end) from the current position to pstm's current position.
    virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                           ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    // Region locks are not offered by compound-file streams: STG_E_INVALIDFUNCTION.
    virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    // A second seek pointer on the same bytes (starting at this one's position).
    virtual HRESULT Clone(IStream** ppstm) = 0;

protected:
    ~IStream() = default;
};

struct IStorage : IUnknown {
    virtual HRESULT CreateStream(const char* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                 IStream** ppstm) = 0;
    virtual HRESULT OpenStream(const char* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                               IStream** ppstm) = 0;
    virtual HRESULT CreateStorage(const char* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                  IStorage** ppstg) = 0;
    virtual HRESULT OpenStorage(const char* pwcsName, IStorage* pstgPriority, DWORD grfMode,
                                SNB snbExclude, DWORD reserved, IStorage** ppstg) = 0;
    // Copies every element (less those named in snbExclude, and all sub-storages when IID_IStorage is
    // among rgiidExclude) into pstgDest: streams replace streams of the same name, storages merge.
    virtual HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                           IStorage* pstgDest) = 0;
    virtual HRESULT MoveElementTo(const char* pwcsName, IStorage* pstgDest, const char* pwcsNewName,
                                  DWORD grfFlags) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                 IEnumSTATSTG** ppenum) = 0;
    virtual HRESULT DestroyElement(const char* pwcsName) = 0;
    virtual HRESULT RenameElement(const char* pwcsOldName, const char* pwcsNewName) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;

protected:
    ~IStorage() = default;
};

using LPSTORAGE = IStorage*;
using LPSTREAM = IStream*;
using LPENUMSTATSTG = IEnumSTATSTG*;

// ---------------------------------------------------------------------------------------------
// Files

// Creates a compound file. STGM_FAILIFTHERE (default): STG_E_FILEALREADYEXISTS when the file exists;
// STGM_CREATE replaces it; STGM_CONVERT keeps its bytes as the stream "CONTENTS" of the new storage
// and returns STG_S_CONVERTED. The empty file is on the disk when the call returns. A null name
// creates a uniquely named file in the temporary folder. reserved must be 0.
HRESULT StgCreateDocfile(const char* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);

// Opens an existing compound file. pstgPriority must be null. Elements of the root named in snbExclude
// open empty. STG_E_FILEALREADYEXISTS when the file is not a compound file, STG_E_INVALIDHEADER when
// its header is damaged, STG_E_DOCFILECORRUPT when its body is.
HRESULT StgOpenStorage(const char* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen);

// S_OK when the file starts with the compound-file signature, S_FALSE when it does not,
// STG_E_FILENOTFOUND / STG_E_PATHNOTFOUND / STG_E_ACCESSDENIED when it cannot be read.
HRESULT StgIsStorageFile(const char* pwcsName);

namespace orv {

// Creates a compound file that replaces the file at pwcsName only when it is first committed: the
// file there (if any) stays whole, on the disk, until the root's first successful Commit (or, in direct
// mode, its last release), which writes the new file whole in its place; even an empty storage is
// written then. A transacted root released without Commit, or a crash, leaves the old file as it was.
// The share lock is taken at once, as by StgCreateDocfile; STGM_CREATE is implied. STGM_CONVERT and
// STGM_DELETEONRELEASE are refused (STG_E_INVALIDFLAG); pwcsName must not be null.
HRESULT StgCreateDocfileOnCommit(const char* pwcsName, DWORD grfMode, IStorage** ppstgOpen);

// A new, empty read-write stream held in memory (what COleStreamFile::CreateMemoryStream opens).
HRESULT CreateMemoryStream(IStream** ppstm);

// Test hook: called after the new file is complete and flushed, just before it is renamed over the
// target. Returning false stops there, as a crash would (the new file stays beside the target and the
// write fails with STG_E_WRITEFAULT). Pass nullptr to remove the hook.
using StorageCommitHook = bool (*)(const char* tempPath, const char* targetPath);
void SetStorageCommitHook(StorageCommitHook hook);

}  // namespace orv
