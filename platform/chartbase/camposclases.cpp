/*
 * Maps the numeric field ids of the chart objects' command strings to short Spanish descriptions,
 * one table for each set of fields a class adds. The class list at the end ties each table to a
 * class name and to the name of its base, so a reader can climb from a class to CObjetoGrafico and
 * gather the ids valid along that chain. An id may be reused with another meaning in separate
 * branches, but not between a class and its bases. GetCamposClases hands out a read-only view of
 * the list; nothing here parses or writes a command.
 */
#include "chartbase/camposcomando.h"


namespace {

// Each chain ends at CObjetoGrafico, so these ids are taken for every class in the list. A field
// repeated in the string has a single row: an object with three levels writes CAMPO_OG_NUM_NIVELES
// once and CAMPO_OG_NIVEL three times.
constexpr st_CampoObjeto kObjetoGrafico[] = {
    {CAMPO_OG_NOMBRE, "nombre"}, {CAMPO_OG_ID_INTERNO, "id interno"}, {CAMPO_OG_ID_INTERNO_PADRE, "id interno del padre"},
    {CAMPO_OG_VISIBLE, "visible"}, {CAMPO_OG_COLOR, "color"}, {CAMPO_OG_COLOR_RELLENO, "color de relleno"},
    {CAMPO_OG_ESTILO, "estilo"}, {CAMPO_OG_GROSOR, "grosor"}, {CAMPO_OG_PROLONGAR_DERECHA, "prolongar a la derecha"},
    {CAMPO_OG_PROLONGAR_IZQUIERDA, "prolongar a la izquierda"}, {CAMPO_OG_ALERTAS_ACTIVAS, "alertas activas"},
    {CAMPO_OG_AVISAR_SUBE, "avisar al alza"}, {CAMPO_OG_AVISAR_BAJA, "avisar a la baja"},
    {CAMPO_OG_ID_OBJETO, "id del objeto"}, {CAMPO_OG_USAR_ESCALA_PADRE, "escala del padre"},
    {CAMPO_OG_SONIDO_ACTIVO, "sonido activo"}, {CAMPO_OG_SONIDO_VALOR, "valor del sonido"},
    {CAMPO_OG_SONIDO_FICHERO, "fichero del sonido"}, {CAMPO_OG_NUM_NIVELES, "numero de niveles"},
    {CAMPO_OG_NIVEL, "nivel"}, {CAMPO_OG_REPRESENTACION, "representacion"},
    // The font fields of AddLogFont, written by the objects that carry a font.
    {CAMPO_FUENTE_ALTO, "fuente: alto"}, {CAMPO_FUENTE_ANCHO, "fuente: ancho"}, {CAMPO_FUENTE_ESCAPE, "fuente: escape"},
    {CAMPO_FUENTE_ORIENTACION, "fuente: orientacion"}, {CAMPO_FUENTE_PESO, "fuente: peso"},
    {CAMPO_FUENTE_CURSIVA, "fuente: cursiva"}, {CAMPO_FUENTE_SUBRAYADO, "fuente: subrayado"},
    {CAMPO_FUENTE_TACHADO, "fuente: tachado"}, {CAMPO_FUENTE_JUEGO, "fuente: juego de caracteres"},
    {CAMPO_FUENTE_PRECISION_SALIDA, "fuente: precision de salida"},
    {CAMPO_FUENTE_PRECISION_RECORTE, "fuente: precision de recorte"}, {CAMPO_FUENTE_CALIDAD, "fuente: calidad"},
    {CAMPO_FUENTE_PASO_FAMILIA, "fuente: paso y familia"}, {CAMPO_FUENTE_NOMBRE, "fuente: nombre"},
};

// The second point's ids are the first point's plus 4, in the same order: date 9040 and 9044,
// price 9042 and 9046.
constexpr st_CampoObjeto kBasico[] = {
    {CAMPO_OGB_FECHA1, "punto 1: fecha"}, {CAMPO_OGB_HORA1, "punto 1: hora"}, {CAMPO_OGB_PRECIO1, "punto 1: precio"},
    {CAMPO_OGB_EXTRA1, "punto 1: barras extra"}, {CAMPO_OGB_FECHA2, "punto 2: fecha"}, {CAMPO_OGB_HORA2, "punto 2: hora"},
    {CAMPO_OGB_PRECIO2, "punto 2: precio"}, {CAMPO_OGB_EXTRA2, "punto 2: barras extra"},
    {CAMPO_OGB_ESTADO, "puntos colocados"},
};

// Unlike COGBasico, the points share one set of four ids, so only the order of the fields tells
// which point a value belongs to. Three points give the count followed by twelve fields.
constexpr st_CampoObjeto kBasicoNpt[] = {
    {CAMPO_OGN_NUM_PUNTOS, "numero de puntos"}, {CAMPO_OGN_FECHA, "punto: fecha"}, {CAMPO_OGN_HORA, "punto: hora"},
    {CAMPO_OGN_PRECIO, "punto: precio"}, {CAMPO_OGN_EXTRA, "punto: barras extra"},
};

// The data-series object: its own fields, the fields that describe its source, the parameters.
constexpr st_CampoObjeto kLineaDatos[] = {
    {109, "color barra par"}, {110, "color apertura par"}, {111, "color cierre par"}, {112, "color barra impar"},
    {113, "color apertura impar"}, {114, "color cierre impar"}, {120, "color unico activo"}, {121, "color unico"},
    {122, "banda del histograma"}, {125, "relleno del histograma"},
    {150, "fuente: clase de entrada"}, {151, "fuente: codigo del simbolo"}, {152, "fuente: mercado"},
    {153, "fuente: proveedor"}, {154, "fuente: id de catalogo"}, {155, "fuente: fecha inicial"},
    {156, "fuente: fecha final"}, {157, "fuente: compresion"}, {158, "fuente: tipo de compresion"},
    {159, "fuente: id"}, {162, "fuente: clase de fuente"}, {163, "fuente: hora inicial"}, {164, "fuente: hora final"},
    {165, "fuente: ProgId"}, {170, "proveedor: clase de entrada"}, {171, "proveedor: codigo"},
    {172, "proveedor: mercado"}, {173, "proveedor: proveedor de datos"}, {174, "proveedor: tipo de fuente"},
    {177, "proveedor: compresion"}, {178, "proveedor: tipo de compresion"}, {179, "proveedor: id"},
    {1400, "parametro tipo 0"}, {1401, "parametro tipo 1"}, {1402, "parametro tipo 2"}, {1403, "parametro tipo 3"},
    {1404, "parametro tipo 4"}, {1405, "parametro tipo 5"}, {1406, "parametro tipo 6"}, {1407, "parametro tipo 7"},
    {1408, "parametro tipo 8"}, {1409, "parametro tipo 9"}, {1410, "parametro tipo 11"},
    {1411, "lista de valores del parametro"}, {1412, "representacion especial 0"},
    {1413, "representacion especial 1"}, {1414, "representacion especial 2"}, {1415, "representacion especial 3"},
    {1416, "representacion especial 4"}, {1417, "representacion especial 5"}, {1418, "representacion especial 6"},
    {1419, "representacion especial 7"}, {1420, "representacion especial 8"}, {1421, "parametro tipo 14"},
    {2300, "id interno"}, {2301, "id interno del objeto del proveedor"}, {2500, "borde de la vela"},
    {2502, "vela bajista"}, {2503, "vela alcista"}, {2505, "velas con color del dia"},
};

// These numbers fill gaps left by the table of COGLineaDatos, the base class: 120 to 122 and 125
// belong to the base, 123, 124 and 126 to this one. Check both tables before taking a number
// nearby.
constexpr st_CampoObjeto kOscilador[] = {
    {116, "linea: color"}, {117, "linea: representacion"}, {118, "linea: estilo"}, {119, "linea: grosor"},
    {123, "linea: banda"}, {124, "linea: relleno"}, {126, "numero de lineas"},
};

// Has to stay clear of the COGLineaDatos ids above it and also of 330 to 340, which CSistema adds
// below it in the chain.
constexpr st_CampoObjeto kSistema[] = {
    {310, "etiquetas"}, {311, "lineas de negocio"}, {312, "color positivo"}, {313, "color negativo"},
    {314, "color abierto"}, {315, "color liquidacion"}, {65, "color de la fuente"}, {75, "tamano de la fuente"},
};

// The settings of the trading system a COGSistema shows (CAMPO_SIS_* of the systems engine, which
// this library does not link): they travel in the overlay's command string after its own fields.
constexpr st_CampoObjeto kAjustesSistema[] = {
    {330, "sistema: slippages"}, {331, "sistema: comision"}, {332, "sistema: penalizacion porcentual"},
    {333, "sistema: metodo de entrada"}, {334, "sistema: modo de liquidacion"}, {335, "sistema: maximo de etiquetas"},
    {336, "sistema: maximo de negocios abiertos"}, {337, "sistema: presupuesto activo"},
    {338, "sistema: presupuesto"}, {339, "sistema: frecuencia de calculo"}, {340, "sistema: valor por punto"},
};

// Ids 3 to 6 and 1851 mean the same here as in kLista, but 311 is a file here and a table name
// there. That is allowed because COGGrafico and COGLista are siblings, neither reading the other's
// fields.
constexpr st_CampoObjeto kGrafico[] = {
    {800, "nombre"}, {3, "izquierda"}, {4, "arriba"}, {5, "derecha"}, {6, "abajo"}, {311, "fichero"},
    {1851, "bloque de memoria"}, {105, "ancla x"}, {106, "ancla y"},
};

// Serves COGTicker too, which derives from COGLista and adds no ids.
constexpr st_CampoObjeto kLista[] = {
    {310, "maximizado"}, {3, "izquierda"}, {4, "arriba"}, {5, "derecha"}, {6, "abajo"},
    {311, "nombre de la tabla"}, {1851, "bloque de memoria"},
};

constexpr st_CampoObjeto kPanelResultados[] = {{310, "maximizado"}, {311, "fichero de resultados"}};
// Id 159 also appears in COGLineaDatos as the source's id. COGOptimizer hangs directly from
// CObjetoGrafico, so the two never meet in one chain.
constexpr st_CampoObjeto kPanelOptimizer[] = {
    {310, "maximizado"}, {311, "fichero de resultados"}, {159, "fuente: id del sistema"}};

// COGCanalRegresion derives from this class, so 139 is taken there as well.
constexpr st_CampoObjeto kRectaRegresion[] = {{139, "origen de datos"}};

// Ids 136 to 138 repeat those of kMultiLinea with the same meanings. The channel descends from
// COGLinea, not from COGMultiLinea, so they have to be listed here.
constexpr st_CampoObjeto kCanalRegresion[] = {
    {53, "transparente"}, {136, "alertas activas de la linea"}, {137, "alerta al alza de la linea"},
    {138, "alerta a la baja de la linea"},
};

// Both ids must differ from those of COGBasico and CObjetoGrafico, which are reached through
// COGLinea.
constexpr st_CampoObjeto kLineaParalela[] = {{318, "distancia"}, {319, "id de la pareja"}};

// COGCiclosFibo does not inherit this separation: it derives from COGBasico directly.
constexpr st_CampoObjeto kCiclos[] = {{310, "separacion"}};

// Inherited by COGRetrocesos and COGAngResistencia, whose own ids must therefore avoid 136 to 138.
constexpr st_CampoObjeto kMultiLinea[] = {
    {136, "alertas activas de la linea"}, {137, "alerta al alza de la linea"}, {138, "alerta a la baja de la linea"},
};

// The level values themselves are not here: they travel in the CAMPO_OG_NIVEL fields of
// CObjetoGrafico.
constexpr st_CampoObjeto kRetrocesos[] = {
    {300, "tipo de niveles"}, {301, "precios visibles"}, {302, "linea vertical"}, {65, "color del texto"},
};

// Id 301 is a mask here but the visible prices in the sibling kRetrocesos, so the class must be
// known before a number can be interpreted.
constexpr st_CampoObjeto kAngResistencia[] = {{300, "tipo de niveles"}, {301, "mascara de visibles"}};

// COGArcosResistencia derives straight from COGBasico, so it has none of the line alert ids of
// COGMultiLinea.
constexpr st_CampoObjeto kArcosResistencia[] = {{300, "tipo de niveles"}};

// The size in 75 is a field apart from the LOGFONT height, which has its own id,
// CAMPO_FUENTE_ALTO, in the root table.
constexpr st_CampoObjeto kTexto[] = {{74, "texto"}, {65, "color del texto"}, {75, "tamano de la fuente"}};

// Shares 300 to 304 with kMetroVertical under different meanings: 304 is the global numbering here
// and the final values there. Neither class may become the base of the other without renumbering.
constexpr st_CampoObjeto kMetroHorizontal[] = {
    {300, "color de la etiqueta final"}, {301, "color de la etiqueta de barras"}, {302, "etiquetas finales"},
    {303, "etiqueta de barras"}, {304, "numeracion global"}, {75, "tamano de la fuente"},
};

constexpr st_CampoObjeto kMetroVertical[] = {
    {300, "color del valor final"}, {301, "color de la subida"}, {302, "color de la bajada"},
    {303, "color de la diferencia"}, {304, "valores finales"}, {305, "porcentaje de subida"},
    {306, "porcentaje de bajada"}, {307, "diferencia"}, {75, "tamano de la fuente"},
};

// Used by COGLineaSoporte, an N-point object.
constexpr st_CampoObjeto kEtiquetaColor[] = {
    {65, "color de la etiqueta"}, {2504, "etiqueta visible"}, {75, "tamano de la fuente"},
};

// Repeats the three label ids of kEtiquetaColor because COGAngulo comes from COGBasico, a
// different branch, and adds the angle.
constexpr st_CampoObjeto kAngulo[] = {
    {65, "color de la etiqueta"}, {2504, "etiqueta visible"}, {75, "tamano de la fuente"}, {2506, "angulo en grados"},
};

// For classes that add no ids. They still need a row, since another class may name them as its
// base: COGLinea is empty, yet COGRectaRegresion reaches COGBasico through it.
constexpr std::span<const st_CampoObjeto> kNinguno{};

// The base is linked by name, so pszBase must match the pszClase of another row letter for letter,
// and be compared as text, not by pointer. Keep each base above its derived classes. Climbing from
// COGCanalRegresion gives COGRectaRegresion, COGLinea, COGBasico, CObjetoGrafico and then null,
// which ends the walk.
const st_CamposClase kClases[] = {
    {"CObjetoGrafico", nullptr, kObjetoGrafico},
    {"COGBasico", "CObjetoGrafico", kBasico},
    {"COGBasicoNpt", "CObjetoGrafico", kBasicoNpt},
    {"COGLineaDatos", "CObjetoGrafico", kLineaDatos},
    {"COGOscilador", "COGLineaDatos", kOscilador},
    {"COGPaintBar", "COGLineaDatos", kNinguno},
    {"COGSistema", "COGLineaDatos", kSistema},
    // Not an object class: the system's part of the overlay's string, chained below the overlay so
    // that its ids are checked against the overlay's and its bases'.
    {"CSistema", "COGSistema", kAjustesSistema},
    {"COGGrafico", "CObjetoGrafico", kGrafico},
    {"COGLista", "CObjetoGrafico", kLista},
    {"COGTicker", "COGLista", kNinguno},
    {"COGOptimizer", "CObjetoGrafico", kPanelOptimizer},
    {"COGExplorer", "CObjetoGrafico", kPanelResultados},
    {"COGLinea", "COGBasico", kNinguno},
    {"COGRectaRegresion", "COGLinea", kRectaRegresion},
    {"COGCanalRegresion", "COGRectaRegresion", kCanalRegresion},
    {"COGLineaParalela", "COGLinea", kLineaParalela},
    {"COGCiclos", "COGBasico", kCiclos},
    {"COGCiclosFibo", "COGBasico", kNinguno},
    {"COGMultiLinea", "COGBasico", kMultiLinea},
    {"COGRetrocesos", "COGMultiLinea", kRetrocesos},
    {"COGAngResistencia", "COGMultiLinea", kAngResistencia},
    {"COGArcosResistencia", "COGBasico", kArcosResistencia},
    {"COGTexto", "COGBasico", kTexto},
    {"COGMetroHorizontal", "COGBasico", kMetroHorizontal},
    {"COGMetroVertical", "COGBasico", kMetroVertical},
    {"COGAngulo", "COGBasico", kAngulo},
    {"COGRectangulo", "COGBasico", kNinguno},
    {"COGElipse", "COGBasico", kNinguno},
    {"COGCircle", "COGBasico", kNinguno},
    {"COGArco", "COGBasico", kNinguno},
    {"COGRombo", "COGBasico", kNinguno},
    {"COGZoom", "COGBasico", kNinguno},
    {"COGParalelas", "COGBasicoNpt", kNinguno},
    {"COGLineaSoporte", "COGBasicoNpt", kEtiquetaColor},
    {"COGTriangulo", "COGBasicoNpt", kNinguno},
    {"COGCruz", "COGBasicoNpt", kNinguno},
    {"COGLineaVertical", "COGBasicoNpt", kNinguno},
    {"COGArrowUp", "COGBasicoNpt", kNinguno},
    {"COGArrowDown", "COGBasicoNpt", kNinguno},
};

}  // namespace

// The view takes its length from the array, so a new row shows up without any count to update. It
// stays valid for the whole run because the array and the tables its rows point to have static
// storage.
std::span<const st_CamposClase> GetCamposClases() { return kClases; }
