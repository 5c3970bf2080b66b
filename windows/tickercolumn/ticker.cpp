// The vertical ticker's grid: set-up, the visible-trade limit and the cut, the columns laid out
// from the heading list, the formatting, and the chosen symbols with their registration.
#include "tickercolumn/ticker.h"

#include "quotesheets/tablaconticks.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <vector>

// Keeps a grid whose rows are trades and whose columns follow a list of headings. Rows enter
// through AnadirFila, which formats them and trims the bottom once the limit is passed;
// InicioTicks and FinTicks bracket a burst so that painting waits for its end. Column changes go
// through Refrescar, which compares the wanted headings with the previous ones, so the caller
// fills both lists first. Colours are copied from the table's set into the kit's by
// ColoresDeTabla, and the formatting methods read the kit's. Symbol changes pass through
// PonerSimbolos, which keeps the code list, the registration records and the feed in step.
IMPLEMENT_DYNAMIC(CTicker, CListaTick)

BEGIN_MESSAGE_MAP(CTicker, CListaTick)
END_MESSAGE_MAP()

namespace {

constexpr short kCentrada = UG_ALIGNCENTER | UG_ALIGNVCENTER;  // 36
constexpr short kDerecha = UG_ALIGNRIGHT | UG_ALIGNVCENTER;    // 34
constexpr COLORREF kFondoEsquina = 0xFFFFFF;
// The default columns: these positions of the quote-field list, in this order.
constexpr int kPosicionesDefecto[] = {4, 0, 28, 29, 8};

// A linear search by exact comparison, so codes that differ in case count as different.
bool Contiene(const CStringArray& lista, const CString& codigo) {
  for (INT_PTR i = 0; i < lista.GetSize(); ++i)
    if (lista[i] == codigo) return true;
  return false;
}

}  // namespace

CTicker::CTicker(CTablaConTicks* pTabla, CAdmGraficoAbstract* pAdmGrafico) : CListaTick(pTabla, pAdmGrafico) {
  // The table's colour set (CListaTick's defaults: code back 0x7D7D7D, code column 0xDCFFFF, rows
  // 0xE6FFFF / 0xF5F5FF, headings 0xCC9966, heading and cell text 0, cells 0xFFFFFF, rise blue,
  // fall red) is the ticker's too; the kit paints with it.
  ColoresDeTabla();
  m_aSimbolos.RemoveAll();
  m_nOperacionesVisibles = kOperacionesDefecto;
  m_nPorcentajeRetenido = kPorcentajeRetenido;
}

// The unregistration needs m_pTabla, so it comes before the pointer is cleared. With a null table,
// as in the trial ticker that Abrir builds, nothing is sent.
CTicker::~CTicker() {
  DesRegistraTabla();
  // The quote table's own unregistration (of its symbol rows) has nothing to do here.
  m_pTabla = nullptr;
}

// ---- the host's settings -----------------------------------------------------------------------

void CTicker::SetNumeroOperacionesVisibles(int n) {
  const int limitado = std::clamp(n, kOperacionesMinimo, kOperacionesMaximo);
  if (limitado != n) {
    CString texto;
    texto.Format("Ticker: el número de operaciones visibles %d está fuera de %d a %d; se usa %d", n,
                 kOperacionesMinimo, kOperacionesMaximo, limitado);
    TRACE_ERROR(texto);
  }
  // Rows already in the grid are not cut here; a lower limit takes effect when AnadirFila next
  // adds a row.
  m_nOperacionesVisibles = limitado;
}

// The division is in floating point, so limits below 100 do not collapse to zero: 15 gives 0.15 *
// 50 = 7.5, truncated to 7 rows, and the minimum of 10 gives 5.
int CTicker::GetFilasRetenidas() const {
  return static_cast<int>(static_cast<float>(m_nOperacionesVisibles) / 100.0f *
                          static_cast<float>(m_nPorcentajeRetenido));
}

// ---- set-up --------------------------------------------------------------------------------------

void CTicker::OnSetup() {
  SetNumberRows(0, FALSE);
  SetNumberCols(0, FALSE);
  SetDefRowHeight(16);
  SetDefColWidth(60);
  SetSH_Width(60);
  EnableMenu(TRUE);
  SetMultiSelectMode(0);

  QuickSetText(-1, -1, "Menú");
  QuickSetFont(-1, -1, GetFuenteEsquina());
  QuickSetBackColor(-1, -1, kFondoEsquina);

  AvisarPadre(kCodigoMaximizar);
}

// Copies one way, from the table's settings to the kit's. Call it after the table's colours or
// heading font change and before formatting cells, because the formatting methods read the kit's
// values. Serialize copies the colours the other way after loading a layout.
void CTicker::ColoresDeTabla() {
  SetColorFuente(GetColorFuenteGrid());
  AsignarColorFondo(GetColorFondoCeldas());
  SetColorFila(GetColorFondoCeldas());
  CQV_Grid::SetColorFuenteCabecera(CListaTick::GetColorFuenteCabecera());
  SetColorFondoCabecera(GetColorFondoCabeceras());
  // The table and the kit each have a heading font under the same name; the class qualifiers tell
  // source from destination.
  CQV_Grid::m_lfCabecera = CListaTick::m_lfCabecera;
  SetHeadingDefFont(CListaTick::m_lfCabecera);
}

// ---- rows ------------------------------------------------------------------------------------------

void CTicker::AnadirFila(int nFila) {
  long fila = nFila;
  // With -1 the row goes to the end, and its real index is needed below for the cells and the
  // repaint.
  if (nFila == -1) {
    AppendRow();
    fila = GetNumberRows() - 1;
  } else {
    if (InsertRow(nFila) != UG_SUCCESS) return;
  }

  const LOGFONT lfLateral = GetFuenteCabecera();
  const int nCols = GetNumberCols();
  // The stored cell is changed in place through the pointer, which may be null, so each use is
  // guarded.
  if (CUGCell* lateral = GetStoredCell(-1, fila)) {
    lateral->SetFont(lfLateral);
    lateral->SetBackColor(GetColorFondoCabecera());
    lateral->SetTextColor(CQV_Grid::GetColorFuenteCabecera());
    lateral->SetAlignment(kCentrada);
  }
  for (int c = 0; c < nCols; ++c) {
    if (CUGCell* celda = GetStoredCell(c, fila)) {
      celda->UnSetFont();
      celda->SetTextColor(GetColorFuente());
      celda->SetBackColor(GetColorFondo());
      celda->SetAlignment(kDerecha);
    }
  }

  // Cutting well below the limit spares a cut on every new trade. With a limit of 500, the 501st
  // row brings the grid down to 250, and the next cut comes 251 rows later.
  if (GetNumberRows() > m_nOperacionesVisibles) {
    // The oldest rows go in one step, down to the retained share of the limit.
    const long quedan = GetFilasRetenidas();
    SetNumberRows(quedan, FALSE);
    // The remembered row may have been among those cut; -1 keeps it from pointing past the end.
    if (GetRowAntigua() >= GetNumberRows()) SetRowAntigua(-1);
    if (m_nTicksEnCurso > 0) m_bPintarAlFinal = true;
    else RedrawAll();
  } else if (m_nTicksEnCurso > 0) {
    m_bPintarAlFinal = true;
  } else {
    RedrawRow(fila);
  }
}

void CTicker::InicioTicks() {
  // Just the outermost call clears the flag and stops painting; a nested one must not erase a
  // repaint already noted.
  if (m_nTicksEnCurso++ == 0) {
    m_bPintarAlFinal = false;
    EnableUpdate(FALSE);
  }
}

void CTicker::FinTicks() {
  // A call without a matching InicioTicks is ignored, so the counter cannot go negative. Inner
  // calls only count down.
  if (m_nTicksEnCurso == 0 || --m_nTicksEnCurso > 0) return;
  EnableUpdate(TRUE);
  // Updates are switched on again before this, since the grid does not paint while they are off.
  if (m_bPintarAlFinal) RedrawAll();
  m_bPintarAlFinal = false;
}

// ---- columns ----------------------------------------------------------------------------------------

void CTicker::CabecerasDefecto() {
  // With the previous list empty no existing column matches, so Refrescar builds every default
  // column anew and deletes the old ones with their cells.
  m_aCabecerasAnteriores.RemoveAll();
  m_aCabecerasTicker.RemoveAll();
  const CStringArray& nombres = GetNombresCampos();
  for (int posicion : kPosicionesDefecto)
    if (posicion < nombres.GetSize()) m_aCabecerasTicker.Add(nombres[posicion]);
  Refrescar();
  RedrawAll();
}

void CTicker::FormatearCabeceraColumna(int nCol) {
  QuickSetTextColor(nCol, -1, CQV_Grid::GetColorFuenteCabecera());
  QuickSetBackColor(nCol, -1, GetColorFondoCabecera());
  QuickSetFont(nCol, -1, CQV_Grid::GetLogFontCabecera());
}

void CTicker::FormatearCeldasColumna(int nCol) {
  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r) {
    if (CUGCell* celda = GetStoredCell(nCol, r)) {
      celda->UnSetFont();
      celda->SetTextColor(GetColorFuente());
      celda->SetBackColor(GetColorFondo());
    }
  }
}

// The previous-heading list stands for the columns as they are; a working copy of it follows every
// column added or moved, so that each heading is looked for where its column is now. Columns past
// the previous list (it may have been emptied) match nothing and end up past the headings, where
// they are deleted.
void CTicker::Refrescar() {
  const BOOL bActualizar = IsUpdateEnabled();
  EnableUpdate(FALSE);
  std::vector<CString> columnas;
  // Tells a column without a known heading from one whose heading is an empty text; both hold an
  // empty string in columnas.
  std::vector<bool> conNombre;
  const int nColsAntes = GetNumberCols();
  for (int c = 0; c < nColsAntes; ++c) {
    const bool hay = c < m_aCabecerasAnteriores.GetSize();
    columnas.push_back(hay ? m_aCabecerasAnteriores[c] : CString());
    conNombre.push_back(hay);
  }

  const int nCabeceras = static_cast<int>(m_aCabecerasTicker.GetSize());
  for (int i = 0; i < nCabeceras; ++i) {
    const CString& cabecera = m_aCabecerasTicker[i];
    int encontrada = -2;
    // The search starts at i because the columns before it are settled. A heading listed twice
    // therefore cannot claim the same column twice.
    for (int k = i; k < static_cast<int>(columnas.size()); ++k) {
      if (conNombre[static_cast<std::size_t>(k)] && columnas[static_cast<std::size_t>(k)] == cabecera) {
        encontrada = k;
        break;
      }
    }
    if (encontrada == -2) {
      if (i >= GetNumberCols()) AppendCol();
      else InsertCol(i);
      columnas.insert(columnas.begin() + i, cabecera);
      conNombre.insert(conNombre.begin() + i, true);
      CUGCell defecto;
      // The column default is read, changed and written back, so the properties not set here
      // survive.
      GetColDefault(i, &defecto);
      defecto.SetAlignment(kCentrada);
      defecto.SetTextColor(GetColorFuente());
      defecto.SetBackColor(GetColorFondo());
      defecto.UnSetFont();
      SetColDefault(i, &defecto);
      FormatearCabeceraColumna(i);
      QuickSetText(i, -1, cabecera);
      FormatearCeldasColumna(i);
    } else if (encontrada != i) {
      MoveColPosition(encontrada, i, TRUE);
      // The working copy repeats the move just made in the grid; if the two drifted apart, later
      // searches would give wrong column numbers.
      const CString nombre = columnas[static_cast<std::size_t>(encontrada)];
      columnas.erase(columnas.begin() + encontrada);
      conNombre.erase(conNombre.begin() + encontrada);
      columnas.insert(columnas.begin() + i, nombre);
      conNombre.insert(conNombre.begin() + i, true);
    }
  }
  // Deleting from the right keeps the remaining indexes valid.
  for (int c = GetNumberCols() - 1; c >= nCabeceras; --c) DeleteCol(c);
  AjustarAnchoCabecera();
  // The earlier state is restored rather than forced on, so a call inside a batch of ticks leaves
  // painting held.
  EnableUpdate(bActualizar);
  RedrawAll();
}

void CTicker::ConfigurarCabecera() {
  m_aCabecerasAnteriores.RemoveAll();
  m_aCabecerasTicker.RemoveAll();
  for (int c = 0; c < GetNumberCols(); ++c) {
    // Both lists start from the headings on screen: one stays as the record of the current
    // columns, the other is handed to the dialog. If the dialog is not confirmed, the columns are
    // left alone.
    m_aCabecerasAnteriores.Add(QuickGetText(c, -1));
    m_aCabecerasTicker.Add(QuickGetText(c, -1));
  }
  if (!PonerCabecera(GetNombresCampos(), m_aCabecerasTicker)) return;
  Refrescar();
}

// ---- formatting ---------------------------------------------------------------------------------------

void CTicker::ReCalcular() {
  ColoresDeTabla();
  const BOOL bActualizar = IsUpdateEnabled();
  EnableUpdate(FALSE);
  const int nCols = GetNumberCols();
  const long nFilas = GetNumberRows();
  for (int c = 0; c < nCols; ++c) FormatearCabeceraColumna(c);
  for (long r = 0; r < nFilas; ++r) {
    if (CUGCell* lateral = GetStoredCell(-1, r)) {
      lateral->SetBackColor(GetColorFondoCabecera());
      lateral->SetTextColor(CQV_Grid::GetColorFuenteCabecera());
    }
    for (int c = 0; c < nCols; ++c) {
      if (CUGCell* celda = GetStoredCell(c, r)) {
        celda->SetBackColor(GetColorFondo());
        celda->SetTextColor(GetColorFuente());
        celda->UnSetFont();
      }
    }
  }
  EnableUpdate(bActualizar);
  RedrawAll();
}

void CTicker::AplicarCabeceraLateral() {
  // The heading of column 0 is the model for the side headings, so without columns there is
  // nothing to copy.
  if (GetNumberCols() < 1) return;
  CUGCell cabecera;
  GetCell(0, -1, &cabecera);
  LOGFONT lf{};
  const bool hayFuente = cabecera.GetLogFont(&lf) != FALSE;
  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r) {
    if (CUGCell* lateral = GetStoredCell(-1, r)) {
      // When the model heading has no font of its own, the side headings keep theirs and take just
      // the colours.
      if (hayFuente) lateral->SetFont(lf);
      lateral->SetBackColor(cabecera.GetBackColor());
      lateral->SetTextColor(cabecera.GetTextColor());
    }
  }
}

// Just stores the three values; the rows are not sorted here.
void CTicker::SetEstadoOrden(int nColumna, int nAscendente, int nTiempoReal) {
  m_nColumnaOrden = nColumna;
  m_nAscendente = nAscendente;
  m_nOrdenTiempoReal = nTiempoReal;
}

// ---- the chosen symbols ---------------------------------------------------------------------------

int CTicker::SeleccionarSimbolo(int nModo) {
  // 2 is also the value of IDCANCEL, so a caller sees a missing table as a cancelled search.
  if (!m_pTabla) return 2;
  const int resultado = m_pTabla->SetDialogoBuscarSimbolos(&m_aValores, nModo);
  // A cancelled search (or one that could not run) leaves the ticker as it was.
  if (resultado != IDOK) return resultado;
  CArrayValorComunic* resultados = m_pTabla->GetResultados();
  CStringArray codigos;
  for (int i = 0; i < resultados->GetSize(); ++i) codigos.Add(orv::tablas::CodigoDe(resultados->GetAt(i)));
  m_aValores.RemoveAll();
  m_aValores.Copy(*resultados);
  PonerSimbolos(codigos);
  return resultado;
}

// The leaving codes are worked out first, because AsignarSeleccion overwrites the old list. From
// A, B to B, C, A is unregistered, then B and C are both registered. `codigos` must not be
// m_aSimbolos itself, which is emptied before it is filled.
void CTicker::PonerSimbolos(const CStringArray& codigos) {
  DesRegistrarSalientes(m_aSimbolos, codigos);
  AsignarSeleccion(codigos);
  if (m_pTabla) m_pTabla->RegistrarSimbolos(m_aRegistros, 1);
}

// Fills both lists in the same order, duplicates included, so that entry i of each is the same
// code. It does not contact the feed.
void CTicker::AsignarSeleccion(const CStringArray& codigos) {
  m_aSimbolos.RemoveAll();
  m_aRegistros.RemoveAll();
  for (INT_PTR i = 0; i < codigos.GetSize(); ++i) {
    m_aSimbolos.Add(codigos[i]);
    m_aRegistros.Add(st_registrar_simbolo(codigos[i], 1));
  }
}

void CTicker::DesRegistrarSalientes(const CStringArray& anteriores, const CStringArray& nuevos) {
  if (!m_pTabla) return;
  CArrayExSin<st_registrar_simbolo> salientes;
  CStringArray vistos;
  for (INT_PTR i = 0; i < anteriores.GetSize(); ++i) {
    // A code that stays is skipped, and so is one already collected: old A, A, B against new B
    // sends A once.
    if (Contiene(nuevos, anteriores[i]) || Contiene(vistos, anteriores[i])) continue;
    vistos.Add(anteriores[i]);
    salientes.Add(st_registrar_simbolo(anteriores[i], 0));
  }
  if (salientes.GetSize() > 0) m_pTabla->DesRegistrarSimbolos(salientes);
}

// The selection and its records are kept, so ReRegistrar can register the same codes again
// afterwards.
void CTicker::DesRegistraTabla() {
  if (!m_pTabla || m_aSimbolos.GetSize() == 0) return;
  CArrayExSin<st_registrar_simbolo> registros;
  for (INT_PTR i = 0; i < m_aSimbolos.GetSize(); ++i) registros.Add(st_registrar_simbolo(m_aSimbolos[i], 0));
  m_pTabla->DesRegistrarSimbolos(registros);
}

void CTicker::ReRegistrar() {
  if (m_pTabla && m_aRegistros.GetSize() > 0) m_pTabla->RegistrarSimbolos(m_aRegistros, 1);
}
