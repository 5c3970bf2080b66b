// The resources of the horizontal ticker: the settings dialog and the strip's context menu.
#pragma once

#include "base/types.h"

inline constexpr const char* kRecursosTicker = "tickerband";

inline constexpr UINT IDD_CONFIG_TICKER = 137;
inline constexpr UINT IDC_LISTA_TICKER = 1011;
inline constexpr UINT IDC_CERRAR_TICKER = 1012;

inline constexpr UINT IDR_MENU_TICKER = 3000;
inline constexpr UINT ID_TICKER_CERRAR = 32771;
inline constexpr UINT ID_TICKER_CONFIGURAR = 32772;
