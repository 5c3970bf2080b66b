// The resources of the vertical ticker: the texts of its pop-up menu.
#pragma once

#include "base/types.h"

// The library's resource table.
inline constexpr const char* kRecursosTicker = "tickercolumn";

inline constexpr UINT IDS_TICKER_FUENTE_GRID = 21000;             // "Fuente del Grid"
inline constexpr UINT IDS_TICKER_COLOR_FONDO_GRID = 21001;        // "Color Fondo del Grid"
inline constexpr UINT IDS_TICKER_FUENTE_CABECERA = 21002;         // "Fuente Cabecera"
inline constexpr UINT IDS_TICKER_COLOR_FONDO_CABECERA = 21003;    // "Color Fondo de la Cabecera " (trailing blank)
inline constexpr UINT IDS_TICKER_CONFIGURAR_CABECERA = 21004;     // "Configurar Cabecera..."
inline constexpr UINT IDS_TICKER_CONFIGURAR_SIMBOLOS = 21005;     // "Configurar símbolos..."
inline constexpr UINT IDS_TICKER_FUENTE_IZQUIERDA = 21006;        // "Fuente Cabecera Izquierda" (no menu uses it)
inline constexpr UINT IDS_TICKER_COLOR_FONDO_IZQUIERDA = 21007;   // "Color Fondo Cabecera Izquierda" (no menu uses it)
inline constexpr UINT IDS_TICKER_COLOR_FUENTE_GRID = 21008;       // "Color Fuente del Grid"
inline constexpr UINT IDS_TICKER_COLOR_FUENTE_CABECERA = 21009;   // "Color Fuente de la Cabecera"
