// How the table looks: the default columns and the caption file, the colours of headings, code
// column and rows, the two colouring modes, the rise and fall colouring, the fonts.
#include "quotesheets/listatick.h"

#include "base/archive.h"
#include "base/cstring.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/errorlog.h"
#include "utilkit/appdir.h"
#include "utilkit/timetext.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

const char kCabeceraCodigo[] = "Código";
constexpr short kAlineaIzquierda = UG_ALIGNLEFT | UG_ALIGNVCENTER;
constexpr short kAlineaDerecha = UG_ALIGNRIGHT | UG_ALIGNVCENTER;
// The default columns: positions in the quote-field list, and the widths of columns 0 to 12.
constexpr int kPosicionesDefecto[] = {27, 4, 0, 5, 6, 14, 2, 3, 15, 9, 12, 11};
constexpr int kAnchosDefecto[] = {53, 109, 48, 50, 50, 41, 51, 53, 52, 60, 60, 60, 60};
// The room a cell keeps around its text, as the grid measures a cell (CUGCtrl::AnchoParaCelda):
// the text's margins, and the grid line with a pixel of air on each side.
constexpr int kMargenTexto = 2 * CUGCellType::kMargenTexto + 4;
// The quote field whose change colours a row (field 6, "Diferencia").
constexpr int kCampoDiferencia = 6;

// Text measuring with a font, in a memory DC compatible with a window (the screen without one)
// holding a 200 x 200 bitmap of the display's colour depth.
class Medidor {
public:
  Medidor(CWnd* ventana, const LOGFONT& lf) {
    if (ventana && ventana->GetSafeHwnd()) m_ventana.emplace(ventana);
    CDC* pCompatible = m_ventana ? &*m_ventana : nullptr;
    m_dc.CreateCompatibleDC(pCompatible);
    m_bitmap.CreateCompatibleBitmap(pCompatible ? pCompatible : &m_dc, 200, 200);
    m_bitmapAnterior = m_dc.SelectObject(&m_bitmap);
    m_fuente.CreateFontIndirect(&lf);
    m_fuenteAnterior = m_dc.SelectObject(&m_fuente);
  }
  ~Medidor() {
    m_dc.SelectObject(m_fuenteAnterior);
    m_dc.SelectObject(m_bitmapAnterior);
  }
  Medidor(const Medidor&) = delete;
  Medidor& operator=(const Medidor&) = delete;
  CSize Medir(const CString& texto) const { return m_dc.GetTextExtent(texto); }

private:
  std::optional<CClientDC> m_ventana;
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_bitmapAnterior = nullptr;
  CFont m_fuente;
  CFont* m_fuenteAnterior = nullptr;
};

}  // namespace

void CListaTick::CabecerasDefecto() {
  m_aCamposColumnas.RemoveAll();
  const int nCampos = static_cast<int>(m_aNombresCampos.GetSize());
  for (const int p : kPosicionesDefecto) m_aCamposColumnas.Add(p < nCampos ? m_aNombresCampos[p] : CString());
  m_aCamposColumnas.InsertAt(0, CString(kCabeceraCodigo));
  GenerarIntColumnas();
  Refrescar();
  const int nCols = std::min<int>(GetNumberCols(), static_cast<int>(std::size(kAnchosDefecto)));
  for (int c = 0; c < nCols; ++c) SetColWidth(c, kAnchosDefecto[c]);
  EstablecerAlineacionColumnas();
}

CString CListaTick::RutaCabecera() { return GetAppDirectory() + "Config/General/grid.cab"; }

void CListaTick::CargarCabecera() {
  CFile fichero;
  CFileException error;
  if (!fichero.Open(RutaCabecera(), CFile::modeRead | CFile::shareDenyWrite, &error)) {
    // No file (nor the folder for it): the default columns.
    if (error.m_cause == CFileException::fileNotFound || error.m_cause == CFileException::badPath) CabecerasDefecto();
    return;
  }
  // The whole file is read before anything changes: a read error leaves the columns as they are.
  CStringArray nombres;
  nombres.Add(CString(kCabeceraCodigo));
  try {
    CArchive ar(&fichero, CArchive::load, 512);
    CString linea;
    while (ar.ReadString(linea) && !linea.IsEmpty()) nombres.Add(linea);
  } catch (CException* e) {
    TRACE_ERROR("No se ha podido leer el archivo de cabeceras " + RutaCabecera());
    e->Delete();
    return;
  }
  m_aCamposColumnas.Copy(nombres);
  Refrescar();
  EstablecerAlineacionColumnas();
}

void CListaTick::GrabarCabecera() {
  CFile fichero;
  if (!fichero.Open(RutaCabecera(), CFile::modeCreate | CFile::modeWrite)) return;
  try {
    CArchive ar(&fichero, CArchive::store);
    for (int c = 1; c < GetNumberCols(); ++c) {
      ar.WriteString(QuickGetText(c, -1));
      ar.WriteString("\r\n");
    }
    ar.Close();
  } catch (CException* e) {
    TRACE_ERROR("No se ha podido grabar el archivo de cabeceras " + RutaCabecera());
    e->Delete();
  }
}

COLORREF CListaTick::GetCabeceraBackColor() {
  if (GetNumberCols() <= 1) return m_crFondoCabeceras;
  CUGCell celda;
  GetCell(1, -1, &celda);
  return celda.GetBackColor();
}

COLORREF CListaTick::GetCabeceraTextColor() {
  if (GetNumberCols() <= 1) return m_crFuenteCabecera;
  CUGCell celda;
  GetCell(1, -1, &celda);
  return celda.GetTextColor();
}

void CListaTick::InicializaColumna(int nCol) {
  CUGCell defecto;
  GetColDefault(nCol, &defecto);
  defecto.SetAlignment(kAlineaDerecha);
  SetColDefault(nCol, &defecto);
  FormatearColumna(nCol, kAlineaDerecha);
}

void CListaTick::FormatearColumna(int nCol, short nAlineacion) {
  CUGCell cabecera;
  GetCell(nCol, -1, &cabecera);
  cabecera.SetFont(m_lfCabecera);
  cabecera.SetBackColor(GetCabeceraBackColor());
  cabecera.SetTextColor(GetCabeceraTextColor());
  SetCell(nCol, -1, &cabecera);
  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r) {
    CUGCell celda;
    GetCell(nCol, r, &celda);
    celda.UnSetFont();
    celda.SetAlignment(nAlineacion);
    AsignarColorCelda(&celda);
    SetCell(nCol, r, &celda);
  }
}

void CListaTick::AsignarColorCelda(CUGCell* pCelda) {
  if (!pCelda || !GetModoContinuo()) return;
  const COLORREF color = m_nParidad ? m_crColor1 : m_crColor2;
  pCelda->SetBackColor(color);
  pCelda->m_crFondoGuardado = color;
  m_nParidad = m_nParidad ? 0 : 1;
}

void CListaTick::AsignarColorColumna(int nCol) {
  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r) {
    CUGCell celda;
    if (GetCell(nCol, r, &celda) != UG_SUCCESS) return;
    AsignarColorCelda(&celda);
    SetCell(nCol, r, &celda);
  }
}

void CListaTick::AsignarColorFila(int nFila) {
  if (!GetModoContinuo() || nFila < 0 || nFila >= GetNumberRows()) return;
  const COLORREF color = m_nParidad ? m_crColor1 : m_crColor2;
  const int nCols = GetNumberCols();
  for (int c = 0; c < nCols; ++c) {
    CUGCell celda;
    GetCell(c, nFila, &celda);
    celda.SetBackColor(color);
    celda.m_crFondoGuardado = color;
    celda.m_crTextoGuardado = m_crFuenteGrid;
    celda.SetAlignment(c <= 1 ? kAlineaIzquierda : kAlineaDerecha);
    SetCell(c, nFila, &celda);
  }
  m_nParidad = m_nParidad ? 0 : 1;
}

void CListaTick::AsignarTodoFila(int nFila) {
  if (nFila < 0 || nFila >= GetNumberRows()) return;
  if (GetModoContinuo()) {
    AsignarColorFila(nFila);
    return;
  }
  const int nCols = GetNumberCols();
  for (int c = 0; c < nCols; ++c) {
    CUGCell celda;
    GetCell(c, nFila, &celda);
    const COLORREF fondo = c == 0 ? m_crFondosCodigo : m_crFondoCeldas;
    celda.SetAlignment(c <= 1 ? kAlineaIzquierda : kAlineaDerecha);
    celda.SetBackColor(fondo);
    celda.m_crFondoGuardado = fondo;
    celda.m_crTextoGuardado = m_crFuenteGrid;
    celda.UnSetFont();
    SetCell(c, nFila, &celda);
  }
}

void CListaTick::ArreglarColoresFilas(int nFila) {
  if (nFila < 0 || !GetModoContinuo()) return;
  // The row takes the other colour than the row above it; row 0 the first colour.
  m_nParidad = 1;
  if (nFila > 0) {
    CUGCell arriba;
    if (GetCell(0, nFila - 1, &arriba) == UG_SUCCESS && arriba.GetBackColor() == m_crColor1) m_nParidad = 0;
  }
  const long nFilas = GetNumberRows();
  for (long r = nFila; r < nFilas; ++r) AsignarColorFila(static_cast<int>(r));
}

void CListaTick::BorrarFila(int nFila) {
  const int nCols = GetNumberCols();
  for (int c = 0; c < nCols; ++c) QuickSetText(c, nFila, "");
}

void CListaTick::RedibujarCeldas() {
  const int nCols = GetNumberCols();
  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r)
    for (int c = 1; c < nCols; ++c) {
      QuickSetBackColor(c, r, m_crFondoCeldas);
      QuickSetTextColor(c, r, m_crFuenteGrid);
    }
  RedrawAll();
}

void CListaTick::ReCalcular() {
  const BOOL bActualizar = IsUpdateEnabled();
  EnableUpdate(FALSE);
  const int nCols = GetNumberCols();
  const long nFilas = GetNumberRows();
  if (nCols > 0) QuickSetBackColor(0, -1, m_crFondoCodigo);
  for (int c = 1; c < nCols; ++c) {
    QuickSetBackColor(c, -1, m_crFondoCabeceras);
    QuickSetTextColor(c, -1, m_crFuenteCabecera);
  }
  for (long r = 0; r < nFilas; ++r) {
    QuickSetBackColor(-1, r, m_crFondoLateral);
    QuickSetTextColor(-1, r, m_crFuenteCabecera);
  }
  for (long r = 0; r < nFilas; ++r) {
    if (GetModoContinuo()) {
      AsignarColorFila(static_cast<int>(r));
    } else if (nCols > 0) {
      QuickSetBackColor(0, r, m_crFondosCodigo);
    }
    RepintarDif(static_cast<int>(r), GetDifValue(static_cast<int>(r)));
  }
  EnableUpdate(bActualizar);
  RedrawAll();
}

void CListaTick::RepintarDif(int nFila, double dCambio) {
  if (!GetModoSubeBaja() || nFila < 0 || nFila >= GetNumberRows()) return;
  const COLORREF color = dCambio > 0 ? m_crSube : (dCambio < 0 ? m_crBaja : m_crFuenteGrid);
  const int nCols = GetNumberCols();
  for (int c = 0; c < nCols; ++c) {
    CUGCell* pCelda = GetStoredCell(c, nFila);
    if (!pCelda) continue;
    if (c > 0) pCelda->m_crTextoGuardado = color;
    // A cell that shows a tick keeps its highlight and fades back to the row's colour.
    const bool bResaltada = c > 0 && pCelda->m_nCuentaAtras >= 1 && pCelda->m_nCuentaAtras <= 3;
    if (bResaltada || (pCelda->IsPropertySet(CUGCell::PropTextColor) && pCelda->GetTextColor() == color)) continue;
    pCelda->SetTextColor(color);
    if (m_bEnLote) NotarCelda(c, nFila);
  }
}

double CListaTick::GetDifValue(int nFila) {
  if (m_nTamanoMapa == 0 || m_aMapaColumnas.GetSize() < kCampoDiferencia) return 0;
  const int nCol = static_cast<int>(m_aMapaColumnas[kCampoDiferencia - 1]);
  if (nCol < 1 || nCol >= GetNumberCols()) return 0;
  return orv::AtoF(QuickGetText(nCol, nFila));
}

void CListaTick::SetModoContinuo(int bOn) { m_nModos = bOn ? (m_nModos | 2) : (m_nModos & ~2); }
void CListaTick::SetModoSubeBaja(int bOn) { m_nModos = bOn ? (m_nModos | 4) : (m_nModos & ~4); }

LOGFONT CListaTick::GetFuenteGrid() {
  LOGFONT lf = m_lfGrid;
  GetDefLogFont(&lf);
  return lf;
}

void CListaTick::SetFuenteCabecera(LOGFONT lf) {
  // The font the table has already (the font dialog's answer to "Cancelar"): nothing changes.
  if (orv::grid::SameLogFont(lf, m_lfCabecera)) return;
  m_lfCabecera = lf;
  {
    Medidor medidor(this, lf);
    const int nCols = GetNumberCols();
    if (nCols > 0) SetTH_Height(medidor.Medir(QuickGetText(0, -1)).cy + 2);
    for (int c = 0; c < nCols; ++c) {
      int nNecesario = medidor.Medir(QuickGetText(c, -1)).cx;
      if (c == m_nColumnaOrden) nNecesario += 25;  // room for the sort arrow
      if (GetColWidth(c) < nNecesario) {
        SetColWidth(c, nNecesario + 5);
        if (static_cast<std::size_t>(c) < m_aAnchoPropio.size()) m_aAnchoPropio[static_cast<std::size_t>(c)] = 0;
      }
    }
  }
  RedrawAll();
}

void CListaTick::SetFuenteGrid(LOGFONT lf) {
  // The font the cells have already (the font dialog's answer to "Cancelar"): the widths and
  // heights the table has stay as they are.
  if (orv::grid::SameLogFont(lf, GetFuenteGrid())) return;
  SetDefFont(lf);
  m_lfGrid = lf;
  m_lfResaltado = lf;
  m_lfResaltado.lfWeight = 700;
  m_aLargoColumna.clear();  // measured with the former font
  m_aAnchoPropio.clear();   // the widths the font gives are the user's
  {
    Medidor medidor(this, lf);
    int nAlto = medidor.Medir(CString()).cy;
    const int nCols = GetNumberCols();
    for (int c = 0; c < nCols; ++c) {
      const CSize tamano = medidor.Medir(MayorColumna(c));
      SetColWidth(c, tamano.cx + 5);
      nAlto = tamano.cy;
    }
    SetDefRowHeight(nAlto + 2);
    const long nFilas = GetNumberRows();
    for (long r = 0; r < nFilas; ++r) SetRowHeight(r, nAlto + 2);
  }
  RedrawAll();
}

int CListaTick::AnchoParaTexto(int nCol, const CString& strTexto, const LOGFONT& lf) {
  // A column the user closed to nothing stays hidden, as it does for its heading.
  if (nCol < 0 || nCol >= GetNumberCols() || GetColWidth(nCol) <= 0) return 0;
  const auto c = static_cast<std::size_t>(nCol);
  if (m_aLargoColumna.size() <= c) m_aLargoColumna.resize(c + 1, 0);
  // The text as the cell shows it: a number field's value with its commas and points.
  const CString strVisible = ColumnaNumerica(nCol) ? PonPuntosTexto(strTexto) : strTexto;
  const int nLargo = strVisible.GetLength();
  if (nLargo <= m_aLargoColumna[c]) return 0;
  m_aLargoColumna[c] = nLargo;
  const int nNecesario = Medidor(this, lf).Medir(strVisible).cx + kMargenTexto;
  if (GetColWidth(nCol) >= nNecesario) return 0;
  if (m_aAnchoPropio.size() <= c) m_aAnchoPropio.resize(c + 1, 0);
  if (m_aAnchoPropio[c] == 0) m_aAnchoPropio[c] = GetColWidth(nCol);
  // The caller repaints when it may (not while a code cell is edited, once a batch).
  const BOOL bActualizar = IsUpdateEnabled();
  EnableUpdate(FALSE);
  SetColWidth(nCol, nNecesario);
  EnableUpdate(bActualizar);
  return 1;
}

void CListaTick::AnchoParaCeldas() {
  const int nCols = GetNumberCols();
  const long nFilas = GetNumberRows();
  for (int c = 0; c < nCols; ++c)
    for (long r = 0; r < nFilas; ++r) AnchoParaTexto(c, QuickGetText(c, r), m_lfResaltado);
}

int CListaTick::AnchoGuardado(int nCol) const {
  const auto c = static_cast<std::size_t>(nCol);
  return nCol >= 0 && c < m_aAnchoPropio.size() && m_aAnchoPropio[c] > 0 ? m_aAnchoPropio[c] : GetColWidth(nCol);
}

void CListaTick::OnColSized(int col, int* width) {
  CGridTabla::OnColSized(col, width);
  if (col >= 0 && static_cast<std::size_t>(col) < m_aAnchoPropio.size()) m_aAnchoPropio[static_cast<std::size_t>(col)] = 0;
}

void CListaTick::AnchoPropioInsertado(int nCol) {
  if (nCol >= 0 && static_cast<std::size_t>(nCol) < m_aAnchoPropio.size())
    m_aAnchoPropio.insert(m_aAnchoPropio.begin() + nCol, 0);
}

void CListaTick::AnchoPropioBorrado(int nCol, int n) {
  if (nCol < 0 || n <= 0 || static_cast<std::size_t>(nCol) >= m_aAnchoPropio.size()) return;
  m_aAnchoPropio.erase(m_aAnchoPropio.begin() + nCol,
                       m_aAnchoPropio.begin() + std::min(m_aAnchoPropio.size(), static_cast<std::size_t>(nCol + n)));
}

void CListaTick::AnchoPropioMovido(int nDesde, int nHasta) {
  if (nDesde < 0 || nHasta < 0 || nDesde == nHasta) return;
  const std::size_t mayor = static_cast<std::size_t>(std::max(nDesde, nHasta));
  if (m_aAnchoPropio.size() <= mayor) {
    if (m_aAnchoPropio.empty()) return;  // no column widened by itself
    m_aAnchoPropio.resize(mayor + 1, 0);
  }
  const int ancho = m_aAnchoPropio[static_cast<std::size_t>(nDesde)];
  m_aAnchoPropio.erase(m_aAnchoPropio.begin() + nDesde);
  m_aAnchoPropio.insert(m_aAnchoPropio.begin() + nHasta, ancho);
}

int CListaTick::CodigoColumna(int nCol) {
  const int n = static_cast<int>(m_aMapaColumnas.GetSize());
  for (int i = 0; i < n; ++i)
    if (static_cast<int>(m_aMapaColumnas[i]) == nCol) return i;
  return -1;
}

CString CListaTick::MayorColumna(int nCol) {
  const char* mayor = "";
  std::size_t nMayor = 0;
  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r) {
    const char* texto = QuickGetText(nCol, r);
    const std::size_t n = std::strlen(texto);
    if (n > nMayor) {
      mayor = texto;
      nMayor = n;
    }
  }
  return CString(mayor);
}

void CListaTick::BorrarColumna(int nCol) {
  if (nCol < 0 || nCol >= GetNumberCols()) return;
  DeleteCol(nCol);
  AnchoPropioBorrado(nCol);
  m_aCamposColumnas.RemoveAll();
  for (int c = 0; c < GetNumberCols(); ++c) m_aCamposColumnas.Add(CString(QuickGetText(c, -1)));
  // The sort columns follow the columns that moved left; a deleted one sorts no more.
  if (m_nColumnaOrden > nCol) --m_nColumnaOrden;
  else if (m_nColumnaOrden == nCol) m_nColumnaOrden = -2;
  if (m_nColumnaOrden >= GetNumberCols()) m_nColumnaOrden = -2;
  if (m_nColumnaOrdenInicial > nCol) --m_nColumnaOrdenInicial;
  else if (m_nColumnaOrdenInicial == nCol) m_nColumnaOrdenInicial = -2;
  if (GetSafeHwnd()) PostMessage(WM_TABLA_GENERAR_COLUMNAS, 0, 0);
}
