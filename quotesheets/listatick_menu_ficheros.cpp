// What the table's commands ask the user for and write: the file dialogs of table and text files,
// the font and text-colour choices, and the MetaStock text export.
#include "quotesheets/listatick.h"

#include "base/exceptions.h"
#include "base/file.h"
#include "base/datetime.h"
#include "base/paths.h"
#include "ui/dialogs/commdlg.h"
#include "utilkit/appdir.h"

#include <atomic>

namespace {

// A date that stands for today (YYYYMMDD), 0 for the clock's.
std::atomic<long> g_lFechaHoy{0};

// The quote fields of the export's columns after code, kind and date: time, then open, high,
// low, last and volume.
constexpr int kCampoHora = 5;
constexpr int kCamposPrecio[] = {19, 18, 17, 1, 14};

}  // namespace

// ---- dates and paths ---------------------------------------------------------------------------------

long CListaTick::GetFechaHoy() {
  if (const long fijada = g_lFechaHoy.load()) return fijada;
  const CTime hoy = CTime::GetCurrentTime();
  return hoy.GetYear() * 10000L + hoy.GetMonth() * 100L + hoy.GetDay();
}

void CListaTick::SetFechaHoy(long lFecha) { g_lFechaHoy.store(lFecha); }

CString CListaTick::CarpetaTablas() {
  const CString carpeta(orv::ResolvePath((GetAppDirectory() + "Documentos/Tablas/").GetString()).c_str());
  VerifyPath(carpeta);
  return carpeta;
}

CString CListaTick::ElegirFichero(BOOL bAbrir, const char* pszFiltro, const char* pszExtension) {
  const CString carpeta = CarpetaTablas();
  CFileDialog dlg(bAbrir, pszExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, pszFiltro,
                  GetSafeHwnd() ? this : nullptr);
  dlg.m_ofn.lpstrInitialDir = carpeta.GetString();
  if (dlg.DoModal() != IDOK) return CString();
  return dlg.GetPathName();
}

// ---- fonts and the text colour ------------------------------------------------------------------------

bool CListaTick::ElegirFuente(LOGFONT& lf) {
  CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, GetSafeHwnd() ? this : nullptr);
  m_bUltimaEleccion = dlg.DoModal() == IDOK;
  if (m_bUltimaEleccion) dlg.GetCurrentFont(&lf);
  return m_bUltimaEleccion;
}

LOGFONT CListaTick::SeleccionarFuenteGrid() {
  LOGFONT lf = GetFuenteGrid();
  ElegirFuente(lf);
  return lf;
}

LOGFONT CListaTick::SeleccionarFuenteCabecera2() {
  LOGFONT lf = m_lfCabecera;
  ElegirFuente(lf);
  return lf;
}

bool CListaTick::ElegirColorTexto(int nModo, COLORREF& crColor) {
  crColor = GetColorFuente();
  CColorDialog dlg(crColor, CC_FULLOPEN | CC_RGBINIT, GetSafeHwnd() ? this : nullptr);
  m_bUltimaEleccion = dlg.DoModal() == IDOK;
  if (m_bUltimaEleccion) {
    crColor = dlg.GetColor();
    const int nCols = GetNumberCols();
    const long nFilas = GetNumberRows();
    for (int c = 1; c < nCols; ++c)
      for (long r = 0; r < nFilas; ++r) {
        if (nModo != 10 && !IsSelected(c, r)) continue;
        QuickSetTextColor(c, r, crColor);
        if (CUGCell* celda = GetStoredCell(c, r)) celda->m_crTextoGuardado = crColor;
      }
  }
  RedrawAll();
  return m_bUltimaEleccion;
}

COLORREF CListaTick::SeleccionarColorFondo(int nModo) {
  COLORREF color = 0;
  ElegirColorTexto(nModo, color);
  return color;
}

// ---- the MetaStock text export ----------------------------------------------------------------------

CString CListaTick::TextoMetaStock(long lFecha) {
  // The column of a quote field; -1 when the field has none.
  auto columna = [this](int nCampo) -> int {
    if (nCampo < 1 || nCampo > m_aMapaColumnas.GetSize()) return -1;
    const int nCol = static_cast<int>(m_aMapaColumnas[nCampo - 1]);
    return nCol >= 1 && nCol < GetNumberCols() ? nCol : -1;
  };
  CString texto = "<TICKER>,<PER>,<DTYYYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n";
  CString fecha;
  fecha.Format("%08ld", lFecha);
  const int nColHora = columna(kCampoHora);
  // The last row is the empty one kept for typing: it is not exported.
  const long nFilas = GetNumberRows();
  for (long r = 0; r + 1 < nFilas; ++r) {
    CString codigo = QuickGetText(0, r);
    if (codigo.IsEmpty()) continue;
    if (const int punto = codigo.Find('.', 1); punto > 0) codigo = codigo.Left(punto);
    // hh:mm becomes hhmm00.
    CString hora;
    if (nColHora >= 0) {
      const CString t = QuickGetText(nColHora, r);
      hora = t.Left(2) + t.Mid(3, 2) + "00";
    }
    texto += codigo + ",I," + fecha + "," + hora;
    for (const int nCampo : kCamposPrecio) {
      const int nCol = columna(nCampo);
      texto += ",";
      if (nCol >= 0) texto += QuickGetText(nCol, r);
    }
    texto += "\r\n";
  }
  return texto;
}

int CListaTick::ExportarMetaStock(const CString& strRuta) {
  const CString texto = TextoMetaStock(GetFechaHoy());
  CFile fichero;
  CFileException error;
  if (!fichero.Open(strRuta, CFile::modeCreate | CFile::modeWrite, &error)) {
    error.ReportError();
    return 0;
  }
  try {
    fichero.Write(texto.GetString(), static_cast<UINT>(texto.GetLength()));
    fichero.Close();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return 0;
  }
  return 1;
}
