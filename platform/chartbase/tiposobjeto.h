// The type codes of the chart-object classes. A chart file stores each object's type code in its
// object record, and the engine creates the object again from the class registered for that code
// (registroclases.h), so these numbers never change: a new class takes a new number.
//
// 1 to 4 are fixed by the engine's entries: 1 the price series, 2 the indicator line, 3 the
// trading-system overlay, 4 the paint bar; 32 is the line of a pair of parallel lines, which its
// partner creates through its pane. 49 is no object type: it is the setting of the trackers of
// objects that host a child window (trackerbasico.h).
//
// The table also names, for the drawing objects, the drawing-tool code that makes them by default
// (-1: none); an object library registers the tool it answers, which is the one that counts.
#pragma once

#include <span>

enum TIPO_OBJETO : int {
  OG_SERIE_PRECIOS = 1,         // COGLineaDatos: the price series
  OG_INDICADOR = 2,             // COGOscilador: an indicator line
  OG_SISTEMA = 3,               // COGSistema: a trading system's overlay
  OG_PAINT_BAR = 4,             // COGPaintBar
  OG_GRAFICO = 5,               // COGGrafico: an embedded chart
  OG_LINEA = 6,                 // COGLinea: the trend line
  OG_RECTA_REGRESION = 7,       // COGRectaRegresion
  OG_CANAL_REGRESION = 8,       // COGCanalRegresion
  OG_CICLOS = 9,                // COGCiclos
  OG_CICLOS_FIBO = 10,          // COGCiclosFibo
  OG_MULTILINEA = 11,           // COGMultiLinea: the base of the level objects
  OG_RETROCESOS = 12,           // COGRetrocesos
  OG_ANG_RESISTENCIA = 13,      // COGAngResistencia
  OG_ARCOS_RESISTENCIA = 14,    // COGArcosResistencia
  OG_OPTIMIZER = 15,            // COGOptimizer: the optimizer panel
  OG_TEXTO = 16,                // COGTexto
  OG_LISTA = 17,                // COGLista: the quote-table panel
  OG_TICKER = 18,               // COGTicker: the ticker panel
  OG_EXPLORER = 19,             // COGExplorer: the explorer panel
  OG_METRO_HORIZONTAL = 20,     // COGMetroHorizontal
  OG_METRO_VERTICAL = 21,       // COGMetroVertical
  OG_ANGULO = 22,               // COGAngulo
  OG_PARALELAS = 23,            // COGParalelas: the parallel-lines tool (never stored)
  OG_LINEA_SOPORTE = 24,        // COGLineaSoporte
  OG_RECTANGULO = 25,           // COGRectangulo
  OG_ELIPSE = 26,               // COGElipse
  OG_CIRCULO = 27,              // COGCircle
  OG_ARCO = 28,                 // COGArco
  OG_ROMBO = 29,                // COGRombo
  OG_TRIANGULO = 30,            // COGTriangulo
  OG_CRUZ = 31,                 // COGCruz
  OG_LINEA_PARALELA = 32,       // COGLineaParalela: one line of a parallel pair
  OG_LINEA_VERTICAL = 33,       // COGLineaVertical
  OG_FLECHA_ARRIBA = 34,        // COGArrowUp
  OG_FLECHA_ABAJO = 35,         // COGArrowDown
  OG_ZOOM = 36                  // COGZoom: the zoom box
};

// One row of the table.
struct st_TipoObjeto {
  int nTipo;
  const char* pszClase;
  int nHerramienta;      // the drawing-tool code that makes it by default, -1 none
  const char* pszNombre;  // how the user knows it (the objects list): the tool's menu text
};

// Every row, in order of type code.
std::span<const st_TipoObjeto> GetTablaTiposObjeto();
// The row of a type code; null for a code the table does not have.
const st_TipoObjeto* BuscarTipoObjeto(int nTipo);
