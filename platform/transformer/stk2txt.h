// CStk2Txt: the statistics converter. Translate asks for a statistics file (".stk") in
// Datos/Estadistica/ and writes beside it a text file of the same name with ".txt": the system's
// information text, then every result item of the statistics with its value, one a line:
//
//   Sistema: <information text>
//   <item name>: <value>
//   ...
//
// The text is Windows-1252 with LF line ends, written whole or not at all. A file that does not
// read, statistics the program did not register, or a text file that cannot be written give a
// message in Spanish and write nothing; a conversion done says where the text went.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "systemsengine/resultadosestadistica.h"

#include <string>
#include <vector>

class CWnd;

class CStk2Txt {
public:
  explicit CStk2Txt(CWnd* pParent = nullptr) : m_pParent(pParent) {}

  // The open dialog, then the conversion of the file chosen with its message. FALSE when the user
  // cancelled or the conversion failed.
  BOOL Translate();

  // The text file of a statistics file: its path with ".txt" for its extension.
  static CString RutaTexto(const CString& rutaStk);
  // The text of a system's statistics (UTF-8).
  static std::string Texto(const CString& info, const std::vector<tagVALOR_ESTADISTICA>& valores);
  // Converts one file: on success rutaTxt names the text written; on failure FALSE, the fault in
  // `error` and nothing written.
  static BOOL Convertir(const CString& rutaStk, CString& rutaTxt, CString& error);

private:
  CWnd* m_pParent;
};
