// The vertical ticker's pop-up menu and its commands: symbols, headings, the window commands, the
// ticker files, and the fonts and colours of cells and headings.
#include "tickercolumn/recursosticker.h"
#include "tickercolumn/ticker.h"

namespace {

CString Texto(UINT id) {
  CString texto;
  texto.LoadString(id);
  return texto;
}

}  // namespace

// The menu is built afresh on each call. It is emptied first because everything below appends, so
// a second call would otherwise list the entries twice. The order of the calls is the order on
// screen.
int CTicker::OnMenuStart(int, long, int) {
  EmptyMenu();
  AddMenuItem(ID_TICKER_CONFIGURAR_SIMBOLOS, Texto(IDS_TICKER_CONFIGURAR_SIMBOLOS));
  AddMenuItem(ID_TICKER_CONFIGURAR_CABECERA, Texto(IDS_TICKER_CONFIGURAR_CABECERA));
  CargarMenuEsquina();
  AddMenuItem(ID_TICKER_SEPARADOR_1, "");
  AddMenuItem(ID_TICKER_FUENTE_GRID, Texto(IDS_TICKER_FUENTE_GRID));
  AddMenuItem(ID_TICKER_COLOR_FUENTE_GRID, Texto(IDS_TICKER_COLOR_FUENTE_GRID));
  AddMenuItem(ID_TICKER_COLOR_FONDO_GRID, Texto(IDS_TICKER_COLOR_FONDO_GRID));
  AddMenuItem(ID_TICKER_SEPARADOR_2, "");
  AddMenuItem(ID_TICKER_FUENTE_CABECERA, Texto(IDS_TICKER_FUENTE_CABECERA));
  AddMenuItem(ID_TICKER_COLOR_FUENTE_CABECERA, Texto(IDS_TICKER_COLOR_FUENTE_CABECERA));
  AddMenuItem(ID_TICKER_COLOR_FONDO_CABECERA, Texto(IDS_TICKER_COLOR_FONDO_CABECERA));
  return 1;
}

// Only appends and does not empty the menu, so the block lands wherever the caller has got to: in
// OnMenuStart, after the symbol and heading entries and before the fonts and colours.
void CTicker::CargarMenuEsquina() {
  AddMenuItem(ID_TICKER_SEPARADOR_ESQUINA, "");
  AddMenuItem(ID_TICKER_MAXIMIZAR, "Maximizar");
  AddMenuItem(ID_TICKER_RESTAURAR, "Restaurar");
  AddMenuItem(ID_TICKER_SEPARADOR_VENTANA, "");
  AddMenuItem(ID_TICKER_ABRIR, "Abrir...");
  AddMenuItem(ID_TICKER_GUARDAR, "Guardar");
  AddMenuItem(ID_TICKER_GUARDAR_COMO, "Guardar como...");
  AddMenuItem(ID_TICKER_CERRAR, "Cerrar");
}

// Runs one command by its menu id; the separators' ids and unknown ones fall to the default and do
// nothing. The font and colour cases let the user choose first, then copy the result into the
// ticker's own settings.
void CTicker::OnMenuCommand(int, long, int, int item) {
  switch (item) {
    case ID_TICKER_FUENTE_GRID:
      if (SeleccionarFuente(10)) {
        LOGFONT lf{};
        GetDefLogFont(&lf);
        m_lfGrid = lf;
        SetColorFuenteGrid(GetColorFuente());
      }
      break;
    case ID_TICKER_FUENTE_CABECERA:
      // The choice is made even with no columns. The count is tested afterwards because the result
      // is read back from column 0 of the heading row (-1), which needs a column to exist.
      if (SeleccionarFuenteCabecera() && GetNumberCols() > 0) {
        CUGCell cabecera;
        GetCell(0, -1, &cabecera);
        LOGFONT lf{};
        // If the cell has no font to give, the stored heading font keeps its former value.
        if (cabecera.GetLogFont(&lf)) CListaTick::m_lfCabecera = lf;
        CListaTick::SetColorFuenteCabecera(CQV_Grid::GetColorFuenteCabecera());
        AplicarCabeceraLateral();
        AjustarAnchoCabecera();
        RedrawAll();
      }
      break;
    case ID_TICKER_COLOR_FUENTE_GRID: {
      const COLORREF color = SetColorTexto(GetColorFuente(), -2);
      SetColorFuente(color);
      SetColorFuenteGrid(color);
      break;
    }
    case ID_TICKER_COLOR_FONDO_GRID: {
      // One colour feeds the grid's background, the row colour and the cells, so all three must be
      // set together; the row from GetRowAntigua is then drawn again with it.
      const COLORREF color = SetColorFondo(GetColorFondo(), -2);
      AsignarColorFondo(color);
      SetColorFila(color);
      SetColorFondoCeldas(color);
      DibujarFilaColorFondo(GetRowAntigua(), GetColorFila());
      break;
    }
    case ID_TICKER_COLOR_FONDO_CABECERA:
      if (SeleccionarColorCabecera() && GetNumberCols() > 0) {
        CUGCell cabecera;
        GetCell(0, -1, &cabecera);
        SetColorFondoCabecera(cabecera.GetBackColor());
        SetColorFondoCabeceras(cabecera.GetBackColor());
        AplicarCabeceraLateral();
        RedrawAll();
      }
      break;
    case ID_TICKER_COLOR_FUENTE_CABECERA: {
      SetColorTexto(CQV_Grid::GetColorFuenteCabecera(), -1);
      // The return value is not used here: the chosen colour is read back from the first heading
      // cell. Without columns nothing is stored, but the redraw still happens.
      if (GetNumberCols() > 0) {
        CUGCell cabecera;
        GetCell(0, -1, &cabecera);
        // CQV_Grid and CListaTick each have a setter of this name. The qualifiers reach both, so
        // that the two hold the same colour.
        CQV_Grid::SetColorFuenteCabecera(cabecera.GetTextColor());
        CListaTick::SetColorFuenteCabecera(cabecera.GetTextColor());
        AplicarCabeceraLateral();
      }
      RedrawAll();
      break;
    }
    case ID_TICKER_CONFIGURAR_SIMBOLOS:
      SeleccionarSimbolo(1);
      break;
    case ID_TICKER_CONFIGURAR_CABECERA:
      ConfigurarCabecera();
      break;
    case ID_TICKER_MAXIMIZAR:
      // Maximise, restore and close are not carried out here; the parent is told by a code.
      AvisarPadre(kCodigoMaximizar);
      break;
    case ID_TICKER_RESTAURAR:
      AvisarPadre(kCodigoRestaurar);
      break;
    case ID_TICKER_ABRIR:
      Abrir();
      break;
    case ID_TICKER_GUARDAR:
      Guardar();
      break;
    case ID_TICKER_GUARDAR_COMO:
      GuardarComo();
      break;
    case ID_TICKER_CERRAR:
      AvisarPadre(kCodigoCerrar);
      break;
    default:
      break;
  }
}
