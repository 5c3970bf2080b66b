/*
 * Stores, compares and empties a design's four lists of lines, and converts between such a list
 * and one text. The mark and version that open a design file are written and checked here too.
 * Refusals travel as exceptions, so callers read into locals and assign last.
 */
#include "flowdesigner/codigodiseno.h"

#include "base/archive.h"
#include "ui/docview/erroresapertura.h"

#include <cstring>

void CCodigoDiseno::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // This order is the file format; the reading loop below must name the lists in the same order.
    for (CStringArray* lista : {&declaraciones, &inicializaciones, &codigo, &parametros}) lista->Serialize(ar);
    return;
  }
  // Read aside, taken only when all four lists came whole.
  CCodigoDiseno leido;
  for (CStringArray* lista : {&leido.declaraciones, &leido.inicializaciones, &leido.codigo, &leido.parametros})
    lista->Serialize(ar);
  *this = leido;
}

void CCodigoDiseno::Vaciar() {
  for (CStringArray* lista : {&declaraciones, &inicializaciones, &codigo, &parametros}) lista->RemoveAll();
}

bool CCodigoDiseno::operator==(const CCodigoDiseno& otro) const {
  return declaraciones == otro.declaraciones && inicializaciones == otro.inicializaciones && codigo == otro.codigo &&
         parametros == otro.parametros;
}

void LineasDeTexto(const CString& texto, CStringArray* lineas) {
  // Lines are appended: what the array already held stays in front.
  if (!lineas) return;
  const std::string_view t = texto.View();
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\r' && t[i] != '\n') continue;
    lineas->Add(CString(std::string(t.substr(inicio, i - inicio)).c_str()));
    // A pair counts as one end: "a\r\n\nb" gives "a", "" and "b", the empty line coming from the
    // second "\n".
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    inicio = i + 1;
  }
  if (inicio < t.size()) lineas->Add(CString(std::string(t.substr(inicio)).c_str()));
}

CString TextoDeLineas(const CStringArray& lineas) {
  CString texto;
  for (INT_PTR i = 0; i < lineas.GetSize(); ++i) {
    if (i > 0) texto += "\r\n";
    texto += lineas[i];
  }
  return texto;
}

void EscribirCabeceraDiseno(CArchive& ar, const char (&marca)[4], WORD version) {
  // The parameter is a reference to an array, so sizeof gives 4 and not a pointer's size.
  ar.Write(marca, sizeof(marca));
  ar << version;
}

WORD LeerCabeceraDiseno(CArchive& ar, const char (&marca)[4], WORD versionMax) {
  char leida[sizeof(marca)];
  ar.EnsureRead(leida, sizeof(leida));
  // Another mark: a file of another kind; a version above ours: a newer program wrote it.
  if (std::memcmp(leida, marca, sizeof(leida)) != 0) AfxThrowArchiveException(CArchiveException::badClass);
  WORD version = 0;
  ar >> version;
  // An archive without a file reports an empty path.
  if (version > versionMax) throw new orv::CArchivoVersionNueva(ar.GetFile() ? ar.GetFile()->GetFilePath() : CString());
  if (version == 0) AfxThrowArchiveException(CArchiveException::badSchema);
  return version;
}
