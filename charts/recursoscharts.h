// The dialog templates of the charts library and the ids of their controls.
#pragma once

#include "base/types.h"

namespace orv::charts {

// The resource table the charts library fills.
inline constexpr const char* kBibliotecaRecursos = "charts";

}  // namespace orv::charts

// Dialogs of the source creator.
inline constexpr UINT IDD_CRE_INDICADOR = 26300;  // "Insertar indicador"
inline constexpr UINT IDD_CRE_ESTUDIO = 26301;    // "Insertar estudio"
inline constexpr UINT IDD_CRE_SISTEMA = 26302;    // "Insertar sistema"
inline constexpr UINT IDD_CRE_SERIE = 26303;      // "Insertar serie de precios"

// Controls of the three calculation dialogs.
inline constexpr UINT IDC_CRE_ELEMENTOS = 26310;    // list of the catalog's items
inline constexpr UINT IDC_CRE_DESCRIPCION = 26311;  // the chosen item's description
inline constexpr UINT IDC_CRE_PARAMETROS = 26312;   // list of the item's parameters with their values
inline constexpr UINT IDC_CRE_VALOR = 26313;        // the value of the chosen parameter (numbers, texts)
inline constexpr UINT IDC_CRE_OPCIONES = 26314;     // the value of the chosen parameter (price fields, sources)
inline constexpr UINT IDC_CRE_LIMITES = 26315;      // the limits of the chosen parameter
inline constexpr UINT IDC_CRE_SERIE = 26316;        // the series the calculation is made on

// Controls of the price-series dialog.
inline constexpr UINT IDC_SER_TEXTO = 26320;        // code or name typed by the user
inline constexpr UINT IDC_SER_SIMBOLOS = 26321;     // the symbols that match it
inline constexpr UINT IDC_SER_COMPRESION = 26322;   // kind of compression
inline constexpr UINT IDC_SER_UNIDADES = 26323;     // units of compression (minutes)
inline constexpr UINT IDC_SER_DIAS = 26324;         // the days an intraday series loads
