// How the table looks: the default columns and the caption file, the colours of headings, code
// column and rows, the two colouring modes, the rise and fall colouring, the fonts.
#include "quotesheets/listatick.h"

// Placeholder bodies.
void CListaTick::CabecerasDefecto() {}
void CListaTick::CargarCabecera() {}
void CListaTick::GrabarCabecera() {}
CString CListaTick::RutaCabecera() { return CString(); }
COLORREF CListaTick::GetCabeceraBackColor() { return m_crFondoCabeceras; }
COLORREF CListaTick::GetCabeceraTextColor() { return m_crFuenteCabecera; }
void CListaTick::InicializaColumna(int) {}
void CListaTick::AsignarColorCelda(CUGCell*) {}
void CListaTick::AsignarColorColumna(int) {}
void CListaTick::AsignarColorFila(int) {}
void CListaTick::AsignarTodoFila(int) {}
void CListaTick::ArreglarColoresFilas(int) {}
void CListaTick::BorrarFila(int) {}
void CListaTick::RedibujarCeldas() {}
void CListaTick::ReCalcular() {}
void CListaTick::RepintarDif(int, double) {}
double CListaTick::GetDifValue(int) { return 0; }
void CListaTick::SetModoContinuo(int bOn) { m_nModos = bOn ? (m_nModos | 2) : (m_nModos & ~2); }
void CListaTick::SetModoSubeBaja(int bOn) { m_nModos = bOn ? (m_nModos | 4) : (m_nModos & ~4); }
void CListaTick::SetFuenteCabecera(LOGFONT lf) { m_lfCabecera = lf; }
void CListaTick::SetFuenteGrid(LOGFONT lf) { m_lfGrid = lf; }
LOGFONT CListaTick::GetFuenteGrid() { return m_lfGrid; }
int CListaTick::CodigoColumna(int) { return -1; }
CString CListaTick::MayorColumna(int) { return CString(); }
void CListaTick::BorrarColumna(int) {}
