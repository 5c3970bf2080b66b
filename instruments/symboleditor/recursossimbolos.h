// The strings and control ids of the symbol sheets' pages: "Contrato Futuro" (16010),
// "Configuración" (16011), "Acciones" (16012) and "Indice" (16023). Their dialog templates are
// registered in the library's table with the strings.
#pragma once

#include "base/types.h"

namespace orv::symboleditor {

// Strings of the symbol sheets.
enum : UINT {
  IDS_SE_ERROR_DECIMALES = 16459  // "Error en el rango de decimales"
};

// Controls of "Contrato Futuro" (16010).
enum : UINT {
  IDC_FU_VENDOR = 16193,
  IDC_FU_TRADING_NAME = 16194,
  IDC_FU_ARCHIVO = 16195,
  IDC_FU_DESCRIPCION = 16196,
  IDC_FU_NOMBRE = 16198,
  IDC_FU_MERCADO = 16200,
  IDC_FU_FD = 16201,
  IDC_FU_MINUTO = 16202,
  IDC_FU_TICKS = 16203,
  IDC_FU_RAIZ = 16211,
  IDC_FU_SIMBOL_NUMBER = 16212,
  IDC_FU_ANO = 16214,
  IDC_FU_MES = 16215,
  IDC_FU_DECIMALES = 16239
};

// Controls of "Acciones" (16012).
enum : UINT {
  IDC_ST_VENDOR = 16231,
  IDC_ST_TRADING_NAME = 16194,
  IDC_ST_ARCHIVO = 16195,
  IDC_ST_DESCRIPCION = 16232,
  IDC_ST_RAIZ = 16233,
  IDC_ST_CUSIP = 16234,
  IDC_ST_NOMBRE = 16236,
  IDC_ST_DECIMALES = 16239,
  IDC_ST_MERCADO = 16240,
  IDC_ST_FD = 16241,
  IDC_ST_MINUTO = 16243,
  IDC_ST_TICKS = 16244
};

// Controls of "Indice" (16023).
enum : UINT {
  IDC_IN_VENDOR = 16263,
  IDC_IN_DESCRIPCION = 16264,
  IDC_IN_SIMBOL_NUMBER = 16266,
  IDC_IN_CODIGO = 16267,
  IDC_IN_MERCADO = 16272,
  IDC_IN_FD = 16273,
  IDC_IN_MINUTO = 16274,
  IDC_IN_TICKS = 16275
};

// Controls of "Configuración" (16011).
enum : UINT {
  IDC_CF_PRICE_SCALE = 16217,
  IDC_CF_POINT_VALUE = 16224,
  IDC_CF_MIN_MOVEMENT = 16225,
  IDC_CF_DAILY_LIMIT = 16226,
  IDC_CF_MERCADO = 16359
};

}  // namespace orv::symboleditor
