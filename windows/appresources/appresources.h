// The application resource library: texts the workstation's windows and the quote tables share,
// looked up by id along the resource chain (AfxLoadString) once the library is registered; two
// dialog templates (the date picker's container and the unused "Carga de valores"), and the date
// picker itself (dlgcalendario.h).
#pragma once

#include "base/types.h"

namespace orv::appresources {

// The library's resource table.
inline constexpr const char* kBibliotecaRecursos = "appresources";

// Texts other libraries load.
inline constexpr UINT IDS_ORDEN_TR = 10909;       // "TR": a quote table sorted in real time
inline constexpr UINT IDS_ORDEN_NTR = 10910;      // "NTR"
inline constexpr UINT IDS_APERTURA = 10912;       // "Apertura"
inline constexpr UINT IDS_LUNES = 10914;          // "Lunes" .. 10920 "Domingo"
inline constexpr UINT IDS_CIERRE = 10921;         // "Cierre"
inline constexpr UINT IDS_ORDEN_COMPRA = 10943;   // "C", then 10944 "V", 10945 "L Alza", 10946 "L Baja"
// The names of the symbol kinds; the letter in parentheses is the kind letter of symbol records.
inline constexpr UINT IDS_TIPO_EJERCICIO_OPCIONES = 10948;  // "Ejercicio Opciones (E)"
inline constexpr UINT IDS_TIPO_FUTURO = 10950;              // "Futuro (F)"
inline constexpr UINT IDS_TIPO_GENERAL = 10951;             // "General (G)"
inline constexpr UINT IDS_TIPO_INDICES = 10953;             // "Indices (I)"
inline constexpr UINT IDS_TIPO_LOCAL = 10954;               // "Local (L)"
inline constexpr UINT IDS_TIPO_OPCIONES = 10955;            // "Opciones (O)"
inline constexpr UINT IDS_TIPO_TERMINO = 10957;             // "Termino (T)"
inline constexpr UINT IDS_TIPO_VALOR = 10958;               // "Valor (V)"
inline constexpr UINT IDS_TODOS_LOS_TIPOS = 10959;          // "Todos Los Tipos de Valores"
inline constexpr UINT IDS_TIPO_DIVISAS = 10960;             // "Divisas (D)"
inline constexpr UINT IDS_TIPO_FONDOS = 10961;              // "Fondos (U)"

// Dialog templates.
inline constexpr UINT IDD_CARGA_VALORES = 10500;           // "Carga de valores" (no window makes it)
inline constexpr UINT IDD_CONTENEDOR_CALENDARIO = 10503;   // the date picker's container

// Puts the library's tables in the resource chain (again: the texts are the same). The program
// calls it at start-up, which also keeps the library loaded.
void Registrar();

}  // namespace orv::appresources

// Does nothing: the program's application object calls it so that the library, and with it its
// resources, is loaded for the whole run.
void FuncNada();
