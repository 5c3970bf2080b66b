// The "Version" stream of a chart storage (and of the workspace file): the 1312-byte
// tagVERSION_DOCUMENTO, written once when the storage is created and read when it opens.
//
// Nothing in the record is checked when it is read, but a text field is taken as at most 259
// bytes: a field that lost its terminator in the file still ends inside the record.
#pragma once

#include "base/types.h"
#include "chartbase/wksmanagerabstract.h"
#include "storage/storage.h"

#include <cstddef>

namespace orv {

inline constexpr const char* kStreamVersion = "Version";

// Takes the bytes of a "Version" stream into the record: the first `n` bytes (at most 1312) replace
// the record's; a shorter stream leaves the rest as it was. Every text field then ends at its
// 260th byte at the latest.
void AplicarBytesVersion(tagVERSION_DOCUMENTO& version, const void* bytes, std::size_t n);

// Reads the "Version" stream of a storage into the record (a short stream is taken as far as it
// goes). The storage result of opening or reading it; the record is unchanged on a failure.
HRESULT LeerVersionDocumento(IStorage* pStorage, tagVERSION_DOCUMENTO& version);

// Writes the record as the "Version" stream of a storage (opened, or created when missing).
HRESULT EscribirVersionDocumento(IStorage* pStorage, const tagVERSION_DOCUMENTO& version);

}  // namespace orv
