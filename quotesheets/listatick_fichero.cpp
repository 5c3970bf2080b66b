// Table files: the file format, loading and saving, the two readers without a grid, the list of
// table files and printing.
#include "quotesheets/listatick.h"

void CListaTick::Serialize(CArchive& ar) { CGridTabla::Serialize(ar); }
void CListaTick::Serialize2(CArchive&) {}
void CListaTick::GuardarMacrosVba(CArchive&) {}
void CListaTick::CargarMacrosVba(CArchive&) {}
int CListaTick::CargarTabla(CString) { return 0; }
int CListaTick::GrabarTabla(CString) { return 0; }
int CListaTick::CargarGrid(CString) { return 0; }
int CListaTick::GrabarGrid(CString) { return 0; }
int CListaTick::CargarTablaSimbolos(CString, CStringArray&, CString&) { return 0; }
void CListaTick::CargarNombresTablas(CStringArray&) {}
void CListaTick::Print() {}
