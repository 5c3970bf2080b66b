#include "utilkit/safesave.h"

#include "base/exceptions.h"
#include "base/file.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/tempname.h"
#include "utilkit/appdir.h"

#include <sys/stat.h>

#include <cerrno>

namespace orv {

namespace {

// Deletes the temporary file when the save leaves its scope without having moved it into place.
class TemporaryFile {
public:
  TemporaryFile() = default;
  ~TemporaryFile() {
    if (!path_.IsEmpty()) DeleteFile(path_.View());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Keep(const CString& path) { path_ = path; }
  // Renamed into place: nothing is left to delete, and the name may already be another save's
  // new temporary file.
  void Forget() { path_.Empty(); }

private:
  CString path_;
};

// Puts the flushed `temp` in place of `target`; `moved` tells whether `temp` was renamed away.
bool ReplaceTarget(const CString& temp, const CString& target, bool& moved) {
  moved = false;
  const std::string resolvedTarget = ResolvePath(target.View());
  struct stat st;
  if (!resolvedTarget.empty() && ::stat(resolvedTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::chmod(ResolvePath(temp.View()).c_str(), st.st_mode & 07777);
  }
  if (ReplaceFileAtomically(temp.View(), target.View())) {
    moved = true;
    return true;
  }
  if (errno != EXDEV) return false;
  // Another file system: copied beside the target, flushed and renamed over it.
  return CopyFile(temp.View(), target.View(), false);
}

}  // namespace

CString DataTempFolder() { return GetAppDirectory() + "Temp/"; }

bool SaveArchiveSafely(const CString& target, const char* prefix, const char* failureMessage,
                       const std::function<void(CArchive&)>& store, bool reportFileError) {
  const CString folder = DataTempFolder();
  VerifyPath(folder);
  TemporaryFile temporary;
  CString temp;
  try {
    if (GetTempFileName(folder, prefix, 0, temp) == 0) {
      AfxThrowFileException(CFileException::ErrnoToException(errno), errno, folder);
    }
    temporary.Keep(temp);
    CFile file(temp, CFile::modeWrite | CFile::modeCreate | CFile::shareExclusive | CFile::typeBinary);
    {
      CArchive ar(&file, CArchive::store, 4096);
      store(ar);
      ar.Close();
    }
    file.Flush();  // on the disk before it takes the target's place
    const ULONGLONG length = file.GetLength();
    file.Close();
    if (length == 0) AfxThrowFileException(CFileException::invalidFile, -1, temp);
  } catch (CFileException* e) {
    ExceptionPtr hold(e);
    AfxMessageBox(failureMessage);
    if (reportFileError) e->ReportError();
    return false;
  }

  bool moved = false;
  const bool replaced = !target.IsEmpty() && ReplaceTarget(temp, target, moved);
  if (moved) temporary.Forget();
  if (!replaced) AfxMessageBox(failureMessage);
  return replaced;
}

}  // namespace orv
