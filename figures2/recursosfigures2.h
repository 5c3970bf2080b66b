// The resource table of the figures2 library: the texts of the level objects' property pages, under
// their ids.
#pragma once

#include "base/cstring.h"
#include "base/strtable.h"
#include "base/types.h"

#include <string>

namespace orv::figures2 {

inline constexpr const char* kBibliotecaRecursos = "figures2";

enum : UINT {
  IDS_ANG_RESISTENCIA = 18001,    // "Ángulos Resistencia"
  IDS_RECTANGULO = 18002,         // "Rectángulo"
  IDS_VISIBLE_ANGULOS = 18003,    // "Visible"
  IDS_ANG_SUPERIORES = 18004,     // "Ángulos Superiores"
  IDS_ANG_INFERIORES = 18005,     // "Ángulos Inferiores"
  IDS_PAGINA_ANGULOS = 18006,     // "Ángulos"
  IDS_ARCOS_RESISTENCIA = 18007,  // "Arcos Resistencia"
  IDS_PAGINA_ARCOS = 18008,       // "Arcos"
  IDS_RETROCESOS = 18009,         // "Retrocesos"
  IDS_GENERALES = 18356,          // "Generales"
  IDS_AVISAR_ANTE = 18396,        // "Avisar ante un"
  IDS_CRUCE_ARRIBA = 18397,       // "Cruce hacia Arriba"
  IDS_CRUCE_ABAJO = 18398,        // "Cruce hacia Abajo"
  IDS_COLOR = 18399,              // "Color"
  IDS_ESTILO = 18400,             // "Estilo"
  IDS_ALERTAS = 18401,            // "Alertas"
  IDS_ACTIVAR_ALERTA = 18402,     // "Activar"
  IDS_ALERTA_LINEA = 18403,       // "Alerta en Línea"
  IDS_FUENTE = 18408,             // "Fuente"
  IDS_PRECIOS_LINEAS = 18418,     // "Precios en las Líneas"
  IDS_VISIBLES = 18419,           // "Visibles"
  IDS_PROLONGACIONES = 18420,     // "Prolongaciones"
  IDS_PROLONGAR = 18421,          // "Prolongar"
  IDS_ACTIVAR_PROLONGAR = 18422,  // "Activar"
  IDS_LINEA_VERTICAL = 18423,     // "Línea vertical"
  IDS_VISIBLE_VERTICAL = 18424    // "Visible"
};

// Registers the library's table (done once when the library loads; harmless to repeat).
void RegistrarTextos();

// A text of the library's table by its id (empty when the table has none).
inline CString Texto(UINT id) {
  RegistrarTextos();
  std::string texto;
  orv::FindStringIn(kBibliotecaRecursos, id, texto);
  return CString(texto.c_str());
}

}  // namespace orv::figures2
