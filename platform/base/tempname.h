// Temporary file names with the Win32 GetTempFileName rules.
//
// A name is the folder, at most the first three characters of the prefix, a number in upper-case
// hexadecimal without leading zeros (1 to FFFF) and ".tmp": GetTempFileName("Temp/", "kov", 0x1A)
// gives "Temp/kov1A.tmp".
// - unique == 0: a free number is chosen (starting from a value taken from the clock, counting up
//   and wrapping past FFFF to 1), its file is created empty with O_EXCL, so two callers, in this
//   process or another, never get the same file; the number is returned (0 on failure, errno
//   tells why).
// - unique != 0: only the name is built, from the low 16 bits of `unique`; nothing is created
//   and `unique` is returned.
// The folder is resolved without regard to case (orv::ResolvePath) and the name uses '/'.
#pragma once

#include "base/cstring.h"
#include "base/paths.h"
#include "base/types.h"

#include <string>
#include <string_view>

namespace orv {

// The name for `number` (nothing is created or checked).
std::string TempFileNameFor(PathArg folder, std::string_view prefix, UINT number);
// GetTempFileName on a std::string; `out` is left empty on failure.
UINT MakeTempFileName(PathArg folder, std::string_view prefix, UINT unique, std::string& out);
// The system folder for temporary files ($TMPDIR when it names a folder, else /tmp), ending in '/'.
std::string GetTempPath();

}  // namespace orv

// `out` holds MAX_PATH bytes; a name that does not fit fails with ENAMETOOLONG (nothing created).
UINT GetTempFileName(LPCTSTR folder, LPCTSTR prefix, UINT unique, LPTSTR out);
// The same into a CString (no length limit); `out` is emptied on failure.
UINT GetTempFileName(LPCTSTR folder, LPCTSTR prefix, UINT unique, CString& out);
// Writes the temporary folder (with its trailing '/') and returns its length; when `bufferLength`
// is too small, returns the size needed (NUL included).
DWORD GetTempPath(DWORD bufferLength, LPTSTR buffer);
