// The ids the symbol editor shares between its pages, its grids and the program that hosts it:
// the messages sent to the host's windows, the dialogs of the sheets and the controls several
// dialogs have in common.
#pragma once

#include "base/types.h"

namespace orv::symboleditor {

// Messages to the host program's windows.
enum : UINT {
  WM_SE_APLICAR_SESIONES = 1736,  // to the main window: apply a market's sessions to its symbols
  WM_SE_TEXTO_MERCADO = 2024,     // sent to the grid's owner: the market text of the filter
  WM_SE_TEXTO_VENDOR = 2025,      // sent to the owner: the vendor text; posted to the main window: a symbol edited
  WM_SE_TEXTO_TIPO = 2026,        // sent to the owner: the kind text of the filter
  WM_SE_SIMBOLO_ACTUAL = 2034,    // sent to the owner: the symbol under the cursor
  WM_SE_SIMBOLOS_BORRADOS = 1626  // posted to the main window: symbols deleted
};

// Dialog templates of the library.
enum : UINT {
  IDD_SE_FUTURE = 16010,    // first page of the futures sheet
  IDD_SE_SETTINGS = 16011,  // settings page of the symbol sheets
  IDD_SE_STOCK = 16012,     // first page of the stock sheet
  IDD_SE_SESSIONS = 16022,  // trading-session page
  IDD_SE_INDEX = 16023,     // first page of the index sheet
  IDD_SE_MERCADOS = 16025   // markets page
};

// Controls shared by several dialogs.
enum : UINT {
  IDC_SE_EDITOR_GRID = 125,   // the hidden masked edit control a grid edits with
  IDC_SE_VENTANA_GRID = 1236, // the grid window created inside a page's frame
  IDC_SE_MARCO_GRID = 16287   // the static frame that hosts a page's grid
};

// Base kinds a sheet gives its session page.
enum : int {
  kBaseMercados = 1,
  kBaseFuturos = 3,
  kBaseStock = 5,
  kBaseIndices = 7
};

}  // namespace orv::symboleditor
