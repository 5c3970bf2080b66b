/*
 * Registers the library's Spanish texts under their ids, in the string table named by
 * kBibliotecaRecursos. RegistrarTextos does the work once, however often it is called. A constant
 * at the end of the code calls it during static initialization, and Texto calls it again before
 * each lookup, so a text asked for by another unit's static initializer is found even if that unit
 * is initialized first.
 */
#include "figures2/recursosfigures2.h"

#include <mutex>

namespace orv::figures2 {

// To add a text, give it an id in the enum of the header and a row here; an id without a row makes
// Texto answer an empty string. The header repeats each text beside its id as a comment, so a
// changed wording has to be changed in both places.
void RegistrarTextos() {
  // once_flag has a constexpr constructor, so the flag is ready even when the first call comes
  // during static initialization.
  static std::once_flag una;
  // Threads that arrive together wait here until the table is in, so none goes on to a lookup with
  // the registration half done. If the registration throws, the flag stays unset and the next call
  // tries again.
  std::call_once(una, [] {
    // The rows written as IDS_SIS_SIN_ACUMULAR + 1 to + 3 take ids 18381 to 18383, which have no
    // names of their own in the enum; those numbers must stay free. Titles with %s are stored with
    // the placeholder unfilled.
    orv::RegisterStringTable(kBibliotecaRecursos, {
        {IDS_ANG_RESISTENCIA, "Ángulos Resistencia"},
        {IDS_RECTANGULO, "Rectángulo"},
        {IDS_VISIBLE_ANGULOS, "Visible"},
        {IDS_ANG_SUPERIORES, "Ángulos Superiores"},
        {IDS_ANG_INFERIORES, "Ángulos Inferiores"},
        {IDS_PAGINA_ANGULOS, "Ángulos"},
        {IDS_ARCOS_RESISTENCIA, "Arcos Resistencia"},
        {IDS_PAGINA_ARCOS, "Arcos"},
        {IDS_RETROCESOS, "Retrocesos"},
        {IDS_GENERALES, "Generales"},
        {IDS_AVISAR_ANTE, "Avisar ante un"},
        {IDS_CRUCE_ARRIBA, "Cruce hacia Arriba"},
        {IDS_CRUCE_ABAJO, "Cruce hacia Abajo"},
        {IDS_COLOR, "Color"},
        {IDS_ESTILO, "Estilo"},
        {IDS_ALERTAS, "Alertas"},
        {IDS_ACTIVAR_ALERTA, "Activar"},
        {IDS_ALERTA_LINEA, "Alerta en Línea"},
        {IDS_FUENTE, "Fuente"},
        {IDS_PRECIOS_LINEAS, "Precios en las Líneas"},
        {IDS_VISIBLES, "Visibles"},
        {IDS_PROLONGACIONES, "Prolongaciones"},
        {IDS_PROLONGAR, "Prolongar"},
        {IDS_ACTIVAR_PROLONGAR, "Activar"},
        {IDS_LINEA_VERTICAL, "Línea vertical"},
        {IDS_VISIBLE_VERTICAL, "Visible"},
        {IDS_SIS_NOMBRE, "Nombre"},
        {IDS_SIS_GENERALES, "Generales"},
        {IDS_SIS_POSITIVA, "Posición Positiva"},
        {IDS_SIS_NEGATIVA, "Posición Negativa"},
        {IDS_SIS_ABIERTA, "Posición Abierta"},
        {IDS_SIS_LIQUIDACION, "Liquidación"},
        {IDS_SIS_ESTILO, "Estilo"},
        {IDS_SIS_GROSOR, "Grosor"},
        {IDS_SIS_COLOR, "Color"},
        {IDS_SIS_FUENTE, "Fuente de Letra"},
        {IDS_SIS_ETIQUETAS, "Etiquetas"},
        {IDS_SIS_DIBUJAR, "Dibujar"},
        {IDS_SIS_LINEAS, "Líneas de Negocio"},
        {IDS_SIS_AJUSTES, "Ajustes"},
        {IDS_SIS_SLIPPAGES, "Slippages"},
        {IDS_SIS_COMISION, "Comisión Agencia"},
        {IDS_SIS_PENALIZACION, "Penalización Total"},
        {IDS_SIS_METODO, "Método de Entrada"},
        {IDS_SIS_MODO_LIQUIDACION, "Modo de Liquidación"},
        {IDS_SIS_MAX_ETIQUETAS, "Núm. Max. Etiquetas"},
        {IDS_SIS_MAX_ABIERTOS, "Núm. Máx. Negocios Abiertos"},
        {IDS_SIS_SIN_ACUMULAR, "Entrada sin Acumular"},
        {IDS_SIS_SIN_ACUMULAR + 1, "Acumular por Etiqueta"},
        {IDS_SIS_SIN_ACUMULAR + 2, "Acumular siempre"},
        {IDS_SIS_SIN_ACUMULAR + 3, "Mezclar Etiquetas"},
        {IDS_SIS_MANTENGO, "Liquido Mantengo Posición"},
        {IDS_SIS_ANULO, "Liquido Anulo Posición"},
        {IDS_SIS_PRESUPUESTO, "Presupuesto"},
        {IDS_SIS_ACTIVAR, "Activar"},
        {IDS_SIS_CANTIDAD, "Cantidad Presupuesto"},
        {IDS_SIS_FRECUENCIA, "Frecuencia de Cálculo"},
        {IDS_SIS_VALOR_PUNTO, "Valor por Punto"},
        {IDS_SIS_TITULO, "Propiedades del Sistema %s"},
        {IDS_SIS_PARAMETROS, "Parámetros"},
        {IDS_SIS_TICK_A_TICK, "Tick a Tick"},
        // The optimizer panel.
        {IDS_OPT_SIN_PARAMETROS, "El sistema no tiene parámetros para optimizar"},
        {IDS_TXT_TITULO, "Propiedades del Objeto %s"},
        {IDS_TXT_FUENTE, "Fuente"},
        {IDS_TXT_NOMBRE, "Nombre"},
        // The measuring tools' pages.
        {IDS_SOPORTE_PAGINA, "Precio"},
        {IDS_SOPORTE_ETIQUETA, "Etiqueta de Precio"},
        {IDS_SOPORTE_VISIBLE, "Visible"},
        {IDS_ANGULO_ETIQUETA, "Etiqueta de Grados"},
        {IDS_ANGULO_VISIBLE, "Visible"},
        {IDS_ANGULO_FUENTE, "Fuente"},
        {IDS_ANGULO_PAGINA, "Etiq. Grados"},
        {IDS_ANGULO_VALOR, "Angulo (-90 .. +90) "},
        {IDS_METRO_H_LIMITES, "Inf.Límites"},
        {IDS_METRO_H_VISIBLE, "Visible"},
        {IDS_METRO_H_FUENTE, "Fuente"},
        {IDS_METRO_V_LIMITES, "Inf.Límites"},
        {IDS_METRO_V_VISIBLE, "Visible"},
        {IDS_METRO_V_PORCENTAJE1, "Inf.Porcentaje1"},
        {IDS_METRO_V_PORCENTAJE2, "Inf.Porcentaje2"},
        {IDS_METRO_V_DIFERENCIA, "Inf.Diferencia"},
    });
  });
}

namespace {
// The table is there as soon as the library is loaded.
const int kRegistrado = (RegistrarTextos(), 0);
}  // namespace

}  // namespace orv::figures2
