// The resources of the news window: the texts of the two agencies it knows without an agencies
// file, and the filter dialog's template (dlgfiltrosnoticias.h).
#pragma once

#include "base/types.h"

// The library's resource table.
inline constexpr const char* kRecursosNoticias = "newsroom";

// The built-in agencies: name and code of each.
inline constexpr UINT IDS_AGENCIA1_NOMBRE = 22500;  // "Agencia Central"
inline constexpr UINT IDS_AGENCIA1_CODIGO = 22501;  // "030310CENTRAL.NEWS"
inline constexpr UINT IDS_AGENCIA2_NOMBRE = 22502;  // "KOV"
inline constexpr UINT IDS_AGENCIA2_CODIGO = 22503;  // "030311KOV.NEWS"
