// The tick-definition list: the atoms of "Atomos.txt", named integer values.
//
// The file is plain text (Windows-1252), one entry a line: the name, a TAB and the value as a
// decimal integer ("Último<TAB>1"). A line that holds "//" anywhere is a comment. The default
// instruments give each atom the number of the quote field it carries in a tick (see "campos.txt").
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"

#include <cstdint>

// One atom.
struct st_Atomo {
  CString Nombre;
  std::int32_t Valor = 0;
};

class CAdmTicks {
public:
  using Atomos = CArray<st_Atomo, const st_Atomo&>;

  // The list of the file in the configured folder (GetCarpeta) named "Atomos.txt".
  CAdmTicks();
  explicit CAdmTicks(CString path);
  CAdmTicks(const CAdmTicks& other);
  CAdmTicks& operator=(const CAdmTicks& other);
  virtual ~CAdmTicks();

  // Appends the entries of the file to `atomos`, in file order; the array is not emptied first.
  // A line without a TAB gives an empty name and the value read from the whole line; the value is
  // read like atoi, so only a leading number counts (text that is no number gives 0).
  // A file that cannot be opened or read raises CFileException* and appends nothing.
  void GetAtomos(Atomos* atomos) const;

  const CString& GetPath() const { return m_Path; }

  // The folder of "Atomos.txt" for the default constructor: the one set here, or else
  // "Datos/General/" below the application directory. An empty folder restores the default.
  static void SetCarpeta(const CString& carpeta);
  static CString GetCarpeta();

  // The entry of one line, or false for a comment line.
  static bool LeerLinea(const CString& linea, st_Atomo& atomo);

private:
  CString m_Path;
};
