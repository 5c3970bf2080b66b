/*
 * Keeps, as constant data, the row that ties each type code to its class name, its default drawing
 * tool and the text shown to the user. One function hands out the whole table and the other
 * searches it by code. Nothing alters the rows, so the two can be called in any order and the
 * pointers they return hold until the program ends.
 */
#include "chartbase/tiposobjeto.h"

#include <algorithm>
#include <array>

namespace {

// Keep the size equal to the number of rows. One row too many does not compile, but one too few
// leaves a zeroed row, with null strings, that a search for code 0 would find.
constexpr std::array<st_TipoObjeto, 36> kTabla{{
    {OG_SERIE_PRECIOS, "COGLineaDatos", -1, "Serie de precios"},
    {OG_INDICADOR, "COGOscilador", -1, "Indicador"},
    {OG_SISTEMA, "COGSistema", -1, "Sistema"},
    {OG_PAINT_BAR, "COGPaintBar", -1, "Barras pintadas"},
    {OG_GRAFICO, "COGGrafico", 34, "Gráfico"},
    {OG_LINEA, "COGLinea", 11, "Línea"},
    {OG_RECTA_REGRESION, "COGRectaRegresion", 28, "Línea de regresión"},
    {OG_CANAL_REGRESION, "COGCanalRegresion", 29, "Canal de regresión"},
    {OG_CICLOS, "COGCiclos", 17, "Ciclos"},
    {OG_CICLOS_FIBO, "COGCiclosFibo", 19, "Ciclos de Fibonacci"},
    {OG_MULTILINEA, "COGMultiLinea", -1, "Niveles"},
    {OG_RETROCESOS, "COGRetrocesos", 21, "Retrocesos"},
    {OG_ANG_RESISTENCIA, "COGAngResistencia", 18, "Ángulos de resistencia"},
    {OG_ARCOS_RESISTENCIA, "COGArcosResistencia", 20, "Arcos de resistencia"},
    {OG_OPTIMIZER, "COGOptimizer", -1, "Optimizador"},
    {OG_TEXTO, "COGTexto", 27, "Texto"},
    {OG_LISTA, "COGLista", 33, "Tabla"},
    {OG_TICKER, "COGTicker", -1, "Ticker"},
    {OG_EXPLORER, "COGExplorer", -1, "Explorer"},
    {OG_METRO_HORIZONTAL, "COGMetroHorizontal", 35, "Metro Horz."},
    {OG_METRO_VERTICAL, "COGMetroVertical", 36, "Metro Vert."},
    {OG_ANGULO, "COGAngulo", 32, "Ángulos"},
    {OG_PARALELAS, "COGParalelas", 23, "Paralelas"},
    {OG_LINEA_SOPORTE, "COGLineaSoporte", 24, "Soporte"},
    {OG_RECTANGULO, "COGRectangulo", 12, "Rectángulo"},
    {OG_ELIPSE, "COGElipse", 13, "Elipse"},
    {OG_CIRCULO, "COGCircle", -1, "Círculo"},
    {OG_ARCO, "COGArco", 15, "Arco"},
    {OG_ROMBO, "COGRombo", 16, "Rombo"},
    {OG_TRIANGULO, "COGTriangulo", 22, "Triángulo"},
    {OG_CRUZ, "COGCruz", 25, "Cruce"},
    {OG_LINEA_PARALELA, "COGLineaParalela", -1, "Paralela"},
    {OG_LINEA_VERTICAL, "COGLineaVertical", 26, "Vertical"},
    {OG_FLECHA_ARRIBA, "COGArrowUp", 30, "Flecha arriba"},
    {OG_FLECHA_ABAJO, "COGArrowDown", 31, "Flecha abajo"},
    {OG_ZOOM, "COGZoom", 1, "Zoom box +"},
}};

}  // namespace

// The span looks straight at the table, without a copy.
std::span<const st_TipoObjeto> GetTablaTiposObjeto() { return kTabla; }

const st_TipoObjeto* BuscarTipoObjeto(int nTipo) {
  // The search compares codes and never uses one as an index, so a gap in the numbering would do
  // no harm.
  auto it = std::find_if(kTabla.begin(), kTabla.end(), [nTipo](const st_TipoObjeto& t) { return t.nTipo == nTipo; });
  return it != kTabla.end() ? &*it : nullptr;
}
