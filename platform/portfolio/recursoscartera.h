// The portfolio library's resources: its texts and the dialogs of the movement commands.
#pragma once

#include "base/types.h"

// Texts.
inline constexpr UINT IDS_CARTERA_ANALISIS = 22204;          // the analysis page's caption
inline constexpr UINT IDS_CARTERA_ANALISIS_TITULO = 22440;   // the analysis report's title
// The movement commands (the frame's, which hands them to the active portfolio view).
inline constexpr UINT ID_CARTERA_COMPRAR = 24424;
inline constexpr UINT ID_CARTERA_VENDER = 24425;
inline constexpr UINT ID_CARTERA_OTROS = 24459;
inline constexpr UINT ID_CARTERA_COMISION = 24426;
// The movement dialogs.
inline constexpr UINT IDD_CARTERA_COMPRAR = 22441;
inline constexpr UINT IDD_CARTERA_VENDER = 22442;
inline constexpr UINT IDD_CARTERA_OTROS = 22443;
inline constexpr UINT IDD_CARTERA_COMISION = 22444;
// Their controls.
inline constexpr UINT IDC_CARTERA_SIMBOLO = 22450;
inline constexpr UINT IDC_CARTERA_FECHA = 22451;
inline constexpr UINT IDC_CARTERA_CANTIDAD = 22452;
inline constexpr UINT IDC_CARTERA_PRECIO = 22453;
inline constexpr UINT IDC_CARTERA_COMISION = 22454;
inline constexpr UINT IDC_CARTERA_TIPO = 22455;
inline constexpr UINT IDC_CARTERA_IMPORTE = 22456;
inline constexpr UINT IDC_CARTERA_CONCEPTO = 22457;
