#include "chartbase/tiposobjeto.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<st_TipoObjeto, 36> kTabla{{
    {OG_SERIE_PRECIOS, "COGLineaDatos", -1},
    {OG_INDICADOR, "COGOscilador", -1},
    {OG_SISTEMA, "COGSistema", -1},
    {OG_PAINT_BAR, "COGPaintBar", -1},
    {OG_GRAFICO, "COGGrafico", 34},
    {OG_LINEA, "COGLinea", 11},
    {OG_RECTA_REGRESION, "COGRectaRegresion", 28},
    {OG_CANAL_REGRESION, "COGCanalRegresion", 29},
    {OG_CICLOS, "COGCiclos", 17},
    {OG_CICLOS_FIBO, "COGCiclosFibo", 19},
    {OG_MULTILINEA, "COGMultiLinea", -1},
    {OG_RETROCESOS, "COGRetrocesos", 21},
    {OG_ANG_RESISTENCIA, "COGAngResistencia", 18},
    {OG_ARCOS_RESISTENCIA, "COGArcosResistencia", 20},
    {OG_OPTIMIZER, "COGOptimizer", -1},
    {OG_TEXTO, "COGTexto", 27},
    {OG_LISTA, "COGLista", 33},
    {OG_TICKER, "COGTicker", -1},
    {OG_EXPLORER, "COGExplorer", -1},
    {OG_METRO_HORIZONTAL, "COGMetroHorizontal", 35},
    {OG_METRO_VERTICAL, "COGMetroVertical", 36},
    {OG_ANGULO, "COGAngulo", 32},
    {OG_PARALELAS, "COGParalelas", 23},
    {OG_LINEA_SOPORTE, "COGLineaSoporte", 24},
    {OG_RECTANGULO, "COGRectangulo", 12},
    {OG_ELIPSE, "COGElipse", 13},
    {OG_CIRCULO, "COGCircle", -1},
    {OG_ARCO, "COGArco", 15},
    {OG_ROMBO, "COGRombo", 16},
    {OG_TRIANGULO, "COGTriangulo", 22},
    {OG_CRUZ, "COGCruz", 25},
    {OG_LINEA_PARALELA, "COGLineaParalela", -1},
    {OG_LINEA_VERTICAL, "COGLineaVertical", 26},
    {OG_FLECHA_ARRIBA, "COGArrowUp", 30},
    {OG_FLECHA_ABAJO, "COGArrowDown", 31},
    {OG_ZOOM, "COGZoom", 1},
}};

}  // namespace

std::span<const st_TipoObjeto> GetTablaTiposObjeto() { return kTabla; }

const st_TipoObjeto* BuscarTipoObjeto(int nTipo) {
  auto it = std::find_if(kTabla.begin(), kTabla.end(), [nTipo](const st_TipoObjeto& t) { return t.nTipo == nTipo; });
  return it != kTabla.end() ? &*it : nullptr;
}
