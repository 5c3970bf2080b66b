// CCodigoDiseno: the code a visual design generates for its user project, in four lists of lines:
// declarations (module level), initialisations (run once before the bars are calculated), the
// per-bar code and the parameter declarations ("Public Periodo As Long ' 14"). The flow designs
// and the explorers keep one each, edit it in four code panes (CPanelesCodigo) and hand it to the
// program, which writes each list between its markers in the project's class module.
//
// Archive form (inside the designs' files): the four lists in the order above, each as a count
// followed by that many texts (base/archive.h: count form, then each line as a CString, no line
// ends). A count that the data left cannot hold is refused before anything is allocated; a
// damaged archive throws and leaves the object as it was.
//
// Lines never hold line ends: text from a pane is cut at "\r\n", "\n" or a lone "\r".
#pragma once

#include "base/collections.h"
#include "base/cstring.h"

class CArchive;

class CCodigoDiseno {
public:
  CStringArray declaraciones;
  CStringArray inicializaciones;
  CStringArray codigo;
  CStringArray parametros;

  void Serialize(CArchive& ar);
  void Vaciar();
  bool operator==(const CCodigoDiseno& otro) const;
};

// The head of a design file: its four-byte mark and its format version (a WORD). Reading throws a
// CArchiveException (badSchema) for another mark or for a version that is 0 or newer than
// `versionMax`, and answers the version read.
void EscribirCabeceraDiseno(CArchive& ar, const char (&marca)[4], WORD version);
WORD LeerCabeceraDiseno(CArchive& ar, const char (&marca)[4], WORD versionMax);

// The lines of a text (cut at "\r\n", "\n" or "\r"); a line end at the very end adds no empty line.
void LineasDeTexto(const CString& texto, CStringArray* lineas);
// The lines joined with "\r\n" (a multi-line edit's text), nothing after the last.
CString TextoDeLineas(const CStringArray& lineas);
