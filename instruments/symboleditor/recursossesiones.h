// The strings and control ids of the trading-session page and of the markets page (their dialog
// templates are registered in the library's table with the strings).
#pragma once

#include "base/types.h"

namespace orv::symboleditor {

// Strings of the session page and the markets page.
enum : UINT {
  IDS_SE_ERROR_SESIONES = 16400,  // "Se ha producido un error en la configuración de sesiones."
  IDS_SE_MERCADO = 16406,         // "Mercado"
  IDS_SE_CODIGO = 16430,          // "Código"
  IDS_SE_RESET = 16431,           // "Reset"
  IDS_SE_DRIBBLE = 16432,         // "Dribble"
  IDS_SE_SETTLEMENT = 16433,      // "Settlement"
  IDS_SE_POS = 16434,             // "Pos."
  IDS_SE_DECIMALES = 16436,       // "Decimales"
  IDS_SE_PAIS = 16437,            // "País"
  IDS_SE_DIF_HORARIA = 16438,     // "Dif. Horaria"
  IDS_SE_HORA_GMT = 16468,        // "Hora de Meridiano GMT"
  IDS_SE_HORA_LOCAL = 16469,      // "Hora local"
  IDS_SE_HORA_MERCADO = 16470     // "Hora de Mercado"
};

// Controls of the session page (16022).
enum : UINT {
  IDC_SE_BTN_ANADIR = 16285,
  IDC_SE_BTN_BORRAR_FILA = 16286,
  IDC_SE_BTN_INSERTAR = 16288,
  IDC_SE_BTN_BORRAR_TODO = 16289,
  IDC_SE_BTN_GUARDAR = 16290,
  IDC_SE_LISTA_MOSTRAR = 16292,
  IDC_SE_BTN_APLICAR = 16320
};

// Controls of the markets page (16025).
enum : UINT {
  IDC_SE_BTN_BORRAR_MERCADO = 16284,
  IDC_SE_BTN_NUEVO = 16294,
  IDC_SE_TOTAL = 16296
};

}  // namespace orv::symboleditor
