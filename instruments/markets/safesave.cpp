#include "markets/safesave.h"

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

// Puts `temp` in place of `target`. The temporary file has been flushed already.
bool ReplaceTarget(const CString& temp, const CString& target) {
  const std::string resolvedTarget = ResolvePath(target.View());
  // The new file keeps the permissions of the one it replaces.
  struct stat st;
  if (!resolvedTarget.empty() && ::stat(resolvedTarget.c_str(), &st) == 0) {
    ::chmod(ResolvePath(temp.View()).c_str(), st.st_mode & 07777);
  }
  if (ReplaceFileAtomically(temp.View(), target.View())) return true;
  if (errno != EXDEV) return false;
  // Another file system: copied beside the target, flushed and renamed over it.
  return CopyFile(temp.View(), target.View(), false);
}

}  // namespace

CString InstrumentTempFolder() { return GetAppDirectory() + "Temp/"; }

bool SaveArchiveSafely(const CString& target, const char* prefix, const char* failureMessage,
                       const std::function<void(CArchive&)>& store) {
  const CString folder = InstrumentTempFolder();
  VerifyPath(folder);
  CString temp;
  try {
    if (GetTempFileName(folder, prefix, 0, temp) == 0) {
      AfxThrowFileException(CFileException::ErrnoToException(errno), errno, folder);
    }
    CFile file(temp, CFile::modeWrite | CFile::modeCreate | CFile::typeBinary);
    {
      CArchive ar(&file, CArchive::store, 4096);
      store(ar);
      ar.Close();
    }
    file.Flush();
    const ULONGLONG length = file.GetLength();
    file.Close();
    if (length == 0) AfxThrowFileException(CFileException::invalidFile, -1, temp);
  } catch (CFileException* e) {
    e->Delete();
    AfxMessageBox(failureMessage);
    if (!temp.IsEmpty()) DeleteFile(temp.View());
    return false;
  } catch (...) {
    if (!temp.IsEmpty()) DeleteFile(temp.View());
    throw;
  }

  const bool replaced = !target.IsEmpty() && ReplaceTarget(temp, target);
  if (!replaced) AfxMessageBox(failureMessage);
  // After a rename the temporary name is gone already.
  if (FileExists(temp.View())) DeleteFile(temp.View());
  return replaced;
}

}  // namespace orv
