/*
 * Creates the grid window as a child of the page's frame control, so the page itself is two
 * parents up from the grid.
 */
#include "symboleditor/gridpagina.h"

#include "grid/ugctrl.h"
#include "symboleditor/mensajes.h"
#include "ui/core/wnd.h"

namespace orv::symboleditor {

BOOL CrearGridEnMarco(CWnd& pagina, CUGCtrl& grid) {
  CWnd* marco = pagina.GetDlgItem(IDC_SE_MARCO_GRID);
  if (!marco) return FALSE;
  CRect area;
  marco->GetClientRect(&area);
  area.DeflateRect(1, 1);
  return grid.CreateGrid(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, area, marco, IDC_SE_VENTANA_GRID);
}

}  // namespace orv::symboleditor
