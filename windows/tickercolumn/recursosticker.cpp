// The string table of the vertical ticker.
#include "tickercolumn/recursosticker.h"

#include "ui/core/resources.h"

namespace {

// Initialising this constant hands over the function that fills the table, under the name
// kRecursosTicker; nothing else in the code here refers to it. A new text needs its identifier in
// the header and a row here, and blanks inside the quotes are part of the text.
const orv::ResourceRegistration kRecursos(kRecursosTicker, [](orv::ResourceTable& t) {
  t.AddStrings({
      {IDS_TICKER_FUENTE_GRID, "Fuente del Grid"},
      {IDS_TICKER_COLOR_FONDO_GRID, "Color Fondo del Grid"},
      {IDS_TICKER_FUENTE_CABECERA, "Fuente Cabecera"},
      {IDS_TICKER_COLOR_FONDO_CABECERA, "Color Fondo de la Cabecera "},
      {IDS_TICKER_CONFIGURAR_CABECERA, "Configurar Cabecera..."},
      {IDS_TICKER_CONFIGURAR_SIMBOLOS, "Configurar símbolos..."},
      {IDS_TICKER_FUENTE_IZQUIERDA, "Fuente Cabecera Izquierda"},
      {IDS_TICKER_COLOR_FONDO_IZQUIERDA, "Color Fondo Cabecera Izquierda"},
      {IDS_TICKER_COLOR_FUENTE_GRID, "Color Fuente del Grid"},
      {IDS_TICKER_COLOR_FUENTE_CABECERA, "Color Fuente de la Cabecera"},
  });
});

}  // namespace
