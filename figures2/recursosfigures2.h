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
  IDS_VISIBLE_VERTICAL = 18424,   // "Visible"
  // The trading-system overlay's pages.
  IDS_SIS_NOMBRE = 18011,              // "Nombre"
  IDS_SIS_GENERALES = 18012,           // "Generales"
  IDS_SIS_POSITIVA = 18013,            // "Posición Positiva"
  IDS_SIS_NEGATIVA = 18014,            // "Posición Negativa"
  IDS_SIS_ABIERTA = 18015,             // "Posición Abierta"
  IDS_SIS_LIQUIDACION = 18016,         // "Liquidación"
  IDS_SIS_ESTILO = 18017,              // "Estilo"
  IDS_SIS_GROSOR = 18018,              // "Grosor"
  IDS_SIS_COLOR = 18019,               // "Color"
  IDS_SIS_FUENTE = 18021,              // "Fuente de Letra"
  IDS_SIS_ETIQUETAS = 18022,           // "Etiquetas"
  IDS_SIS_DIBUJAR = 18023,             // "Dibujar"
  IDS_SIS_LINEAS = 18024,              // "Líneas de Negocio"
  IDS_SIS_AJUSTES = 18372,             // "Ajustes"
  IDS_SIS_SLIPPAGES = 18373,           // "Slippages"
  IDS_SIS_COMISION = 18374,            // "Comisión Agencia"
  IDS_SIS_PENALIZACION = 18375,        // "Penalización Total"
  IDS_SIS_METODO = 18376,              // "Método de Entrada"
  IDS_SIS_MODO_LIQUIDACION = 18377,    // "Modo de Liquidación"
  IDS_SIS_MAX_ETIQUETAS = 18378,       // "Núm. Max. Etiquetas"
  IDS_SIS_MAX_ABIERTOS = 18379,        // "Núm. Máx. Negocios Abiertos"
  IDS_SIS_SIN_ACUMULAR = 18380,        // "Entrada sin Acumular", then 18381-18383
  IDS_SIS_MANTENGO = 18384,            // "Liquido Mantengo Posición"
  IDS_SIS_ANULO = 18385,               // "Liquido Anulo Posición"
  IDS_SIS_PRESUPUESTO = 18386,         // "Presupuesto"
  IDS_SIS_ACTIVAR = 18387,             // "Activar"
  IDS_SIS_CANTIDAD = 18388,            // "Cantidad Presupuesto"
  IDS_SIS_FRECUENCIA = 18389,          // "Frecuencia de Cálculo"
  IDS_SIS_VALOR_PUNTO = 18390,         // "Valor por Punto"
  IDS_SIS_TITULO = 18391,              // "Propiedades del Sistema %s"
  IDS_SIS_PARAMETROS = 18415,          // "Parámetros"
  IDS_SIS_TICK_A_TICK = 18416,         // "Tick a Tick"
  // The optimizer panel.
  IDS_OPT_SIN_PARAMETROS = 18404,      // "El sistema no tiene parámetros para optimizar"
  // The text label's pages.
  IDS_TXT_TITULO = 18010,              // "Propiedades del Objeto %s"
  IDS_TXT_FUENTE = 18354,              // "Fuente"
  IDS_TXT_NOMBRE = 18355,              // "Nombre"
  // The measuring tools' pages.
  IDS_SOPORTE_PAGINA = 18405,       // "Precio"
  IDS_SOPORTE_ETIQUETA = 18406,     // "Etiqueta de Precio"
  IDS_SOPORTE_VISIBLE = 18407,      // "Visible"
  IDS_ANGULO_ETIQUETA = 18409,      // "Etiqueta de Grados"
  IDS_ANGULO_VISIBLE = 18410,       // "Visible"
  IDS_ANGULO_FUENTE = 18411,        // "Fuente"
  IDS_ANGULO_PAGINA = 18412,        // "Etiq. Grados"
  IDS_ANGULO_VALOR = 18414,         // "Angulo (-90 .. +90) "
  IDS_METRO_H_LIMITES = 18425,      // "Inf.Límites"
  IDS_METRO_H_VISIBLE = 18426,      // "Visible"
  IDS_METRO_H_FUENTE = 18427,       // "Fuente"
  IDS_METRO_V_LIMITES = 18429,      // "Inf.Límites"
  IDS_METRO_V_VISIBLE = 18430,      // "Visible"
  IDS_METRO_V_PORCENTAJE1 = 18431,  // "Inf.Porcentaje1"
  IDS_METRO_V_PORCENTAJE2 = 18432,  // "Inf.Porcentaje2"
  IDS_METRO_V_DIFERENCIA = 18433    // "Inf.Diferencia"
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
