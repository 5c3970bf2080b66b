// The fixed query (the table's rows are the answers of one search) and the spreadsheet links.
#include "quotesheets/listatick.h"

void CListaTick::SetConsultaFija(CString strConsulta) { m_strConsultaFija = strConsulta; }
void CListaTick::RunConsulta() {}
void CListaTick::CopiarVinculos() {}
