// The application resource library: texts the workstation's windows and the quote tables share,
// looked up by id along the resource chain (AfxLoadString) once the library is registered.
#pragma once

#include "base/types.h"

namespace orv::appresources {

// The library's resource table.
inline constexpr const char* kBibliotecaRecursos = "appresources";

// The names of the symbol kinds; the letter in parentheses is the kind letter of symbol records.
inline constexpr UINT IDS_TIPO_FUTURO = 10950;   // "Futuro (F)"
inline constexpr UINT IDS_TIPO_INDICES = 10953;  // "Indices (I)"
inline constexpr UINT IDS_TIPO_VALOR = 10958;    // "Valor (V)"
inline constexpr UINT IDS_TIPO_DIVISAS = 10960;  // "Divisas (D)"
inline constexpr UINT IDS_TIPO_FONDOS = 10961;   // "Fondos (U)"

// Puts the library's tables in the resource chain (again: the texts are the same). The program
// calls it at start-up, which also keeps the library loaded.
void Registrar();

}  // namespace orv::appresources
