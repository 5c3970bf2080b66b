// Version facts of the program.
//
// The facts are compiled into the program: the project's version (major, minor, patch) and a
// build number make the four numbers of the version, and the build adds the product name and the
// copyright text. A program that uses CVersionApp or GetStringFileVersion also carries a version
// mark (a fixed prefix and the dotted version) that GetStringFileVersion finds in its file.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

class CVersionApp {
 public:
  CVersionApp();

  // The file version, four numbers separated by commas: "2,0,0,0".
  CString GetAppVersion() const { return m_version; }
  // The product version, in the same form.
  CString GetAppProductVersion() const { return m_productVersion; }
  // "Orvantis".
  CString GetAppProductName() const { return m_productName; }
  // The copyright text of the build.
  CString GetAppCopyright() const { return m_copyright; }
  // The full path of the running program's file; empty when the system does not tell it.
  CString GetAppFilepath() const { return m_filepath; }

 private:
  CString m_version;
  CString m_productVersion;
  CString m_productName;
  CString m_copyright;
  CString m_filepath;
};

// The file version of a program file as text, four numbers separated by points ("2.0.0.0"): the
// running program's own version for its own file, the version mark of any other program of this
// system (which links this library). Empty for a file that carries no version mark, or that does
// not exist or cannot be read.
CString GetStringFileVersion(LPCTSTR file);

namespace orv {

struct VersionNumbers {
  int major, minor, patch, build;
};
// The numbers compiled into the program.
VersionNumbers ProgramVersion();

}  // namespace orv
