// The safe save of the application's data files ("Catalogo.dat", "Mercados.dat", "Simbolos.dat").
//
// The data is stored into a temporary file of the application's "Temp/" folder (a unique name
// with the file's own prefix), which is flushed to disk. A store that produced nothing counts as
// an invalid file. Only then is the target replaced, atomically: by a rename when the temporary
// file and the target lie on one file system, otherwise by a copy to a temporary name beside the
// target and a rename; the new file keeps the permissions of the one it replaces. So an
// interrupted save leaves either the old file or the new one, never a mix. A file error at any
// step shows `failureMessage` (followed by the error's own message when `reportFileError` is set)
// and leaves the target as it was; the temporary file is always removed.
#pragma once

#include "base/archive.h"
#include "base/cstring.h"

#include <functional>

namespace orv {

// The folder of the temporary files: the application directory followed by "Temp/".
CString DataTempFolder();

// Stores through `store` (an archive with a 4096-byte buffer) and replaces `target`. True when
// the target holds the new data. An empty `target` (a table never loaded) fails with the message.
// Exceptions other than file exceptions pass to the caller, after the temporary file is removed.
bool SaveArchiveSafely(const CString& target, const char* prefix, const char* failureMessage,
                       const std::function<void(CArchive&)>& store, bool reportFileError = false);

}  // namespace orv
