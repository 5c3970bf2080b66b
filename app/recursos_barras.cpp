// The main window's tool bars: their resources, their pictures, the image collection, the
// prompt strings of their commands and the bars menu (barras.h tells what each one is).
//
// Every picture is drawn pixel by pixel on a 16 x 15 cell with the kit of barras_dibujo.h. One
// style for all: black outlines, flat colours, no smoothing. Pictures of related
// commands share a motif and tell the action by a badge in the lower right corner: a green cross
// creates or inserts, a folder opens, a disk saves, a pencil modifies, a page of code makes a
// program with Visual Basic, two linked boxes with the visual design platform.
//
// The floating start menu's bars draw the same pictures larger (recursos_barras_flotantes.cpp).
#include "app/barras.h"
#include "app/barras_dibujo.h"
#include "app/resource.h"
#include "base/strtable.h"
#include "ui/core/resources.h"
#include "ui/docview/frameids.h"

#include <QPainter>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orv::app::barras::dibujo {

namespace {

using namespace orv::app::barras;

// Describes each command once and turns the descriptions into tool bars, picture strips, a menu
// and prompts. A row holds an id, a prompt with a short name after the newline, a drawing function
// and sometimes a badge. Barras groups the ids into bars, Tira finds their rows through
// BuscarComando and paints them side by side, and kRecursosBarras registers the results together
// with the texts. A new button therefore needs a row here and its id in a bar: without the row its
// cell stays blank and it has no prompt.
const Comando kComandos[] = {
    // ---- "Principal"
    {ID_NUEVO_WORKSPACE, "Crea un espacio de trabajo nuevo\nNuevo Espacio de Trabajo",
     EspacioTrabajo, InsigniaMas},
    {ID_ABRIR_WORKSPACE, "Abre un espacio de trabajo guardado\nAbrir Espacio de Trabajo",
     EspacioTrabajo, InsigniaCarpeta},
    {ID_GUARDAR_WORKSPACE, "Guarda el espacio de trabajo con todas sus ventanas\nGuardar Espacio de Trabajo",
     EspacioTrabajo, InsigniaDisco},
    {ID_NUEVO_GRAFICO, "Abre un gráfico en una ventana nueva\nAbrir Gráfico en Ventana Nueva",
     [](Lienzo& l) {
       // Coordinates count pixels of the cell from the upper left, so 15, 14 is its last pixel.
       // Tira clips whatever is drawn beyond it.
       Ventana(l, 0, 0, 15, 14);
       // In each Vela call the last two heights lie within the first two, here 7 and 10 within 5
       // and 12. Heights grow downwards, so a smaller number is higher up.
       Vela(l, 4, 5, 12, 7, 10, kVerdeVivo);
       Vela(l, 8, 4, 10, 5, 8, kRojo);
       Vela(l, 12, 3, 9, 4, 6, kVerdeVivo);
     }},
    {ID_ABRIR_TABLA, "Abre una tabla de cotizaciones guardada en una ventana nueva\nAbrir Tabla en ventana nueva",
     TablaSola, InsigniaCarpeta},
    {ID_CREAR_TABLA, "Crea una tabla de cotizaciones nueva\nCrear Tabla",
     TablaSola, InsigniaMas},
    {ID_ABRIR_TICKER, "Abre un ticker de operaciones en una ventana nueva\nAbrir Ticker en ventana nueva",
     [](Lienzo& l) { Ticker(l, 1, 0, 14, 14); }},
    {ID_POSICIONES, "Muestra las mejores posiciones de oferta y demanda de un símbolo\nPosiciones de oferta y demanda",
     [](Lienzo& l) {
       l.Caja(0, 0, 15, 14, kNegro, kBlanco);
       l.Linea(7, 1, 7, 13, kGris);
       const int largos[] = {2, 4, 6, 3};
       for (int i = 0; i < 4; ++i) {
         const int y = 2 + 3 * i;
         // The bars start beside the axis at x = 7 and grow outwards. For i = 0 the left one
         // covers 5 to 6, length 2, and the right one, which reads the lengths backwards, covers 8
         // to 10, length 3. Rows are two pixels high and three apart, which leaves one blank row
         // between them.
         l.Relleno(7 - largos[i], y, 6, y + 1, kVerde);
         l.Relleno(8, y, 7 + largos[3 - i], y + 1, kRojo);
       }
     }},
    {ID_CREAR_CARTERA, "Crea una cartera de valores nueva\nCrear cartera nueva",
     Maletin, InsigniaMas},
    {ID_ABRIR_CARTERA, "Abre una cartera de valores guardada\nAbrir Cartera",
     Maletin, InsigniaCarpeta},
    {ID_CREAR_NOTICIAS, "Crea una página nueva de noticias\nCrear página nueva de noticias",
     Periodico, InsigniaMas},
    {ID_ABRIR_NOTICIAS, "Abre una página de noticias guardada\nAbrir página de noticias",
     Periodico, InsigniaCarpeta},
    {ID_CENTRAL_ALERTAS, "Muestra u oculta la central de alertas\nCentral de alertas",
     [](Lienzo& l) {
       // Each string is a row of pixels and each letter a pixel. This map is 12 by 12 from 2, 0,
       // so it takes columns 2 to 13 and leaves two columns free at each side for the red strokes.
       // Strings of one map must keep the same length, or the picture shears.
       l.Mapa(2, 0, {".....KK.....", "....KYYK....", "...KYYYYK...", "..KYYYYYWK..", "..KYYYYYWK..",
                     "..KYYYYYWK..", "..KYYYYYYK..", ".KYYYYYYYYK.", "KYYYYYYYYYYK", "KKKKKKKKKKKK",
                     ".....KK.....", "......K....."});
       l.Linea(0, 3, 1, 2, kRojo);
       l.Linea(0, 5, 1, 5, kRojo);
       l.Linea(14, 2, 15, 3, kRojo);
       l.Linea(14, 5, 15, 5, kRojo);
     }},
    {ID_SERVIDOR_DATOS, "Conecta con el servidor de datos o se desconecta de él\nServidor de datos",
     [](Lienzo& l) {
       l.Caja(0, 0, 6, 14, kNegro, kGrisClaro);
       for (int y : {2, 4, 6}) l.Linea(2, y, 4, y, kGris);
       l.Relleno(2, 11, 3, 12, kVerdeVivo);
       // The two arrows point opposite ways, with their tips at 15, 4 and 8, 11. The first ends at
       // row 7 and the second starts at row 8, so neither can grow without touching the other.
       l.Poligono({{8, 3}, {12, 3}, {12, 1}, {15, 4}, {12, 7}, {12, 5}, {8, 5}}, kVerdeOscuro, kVerdeVivo);
       l.Poligono({{15, 10}, {11, 10}, {11, 8}, {8, 11}, {11, 14}, {11, 12}, {15, 12}}, kAzul, kAzulVivo);
     }},
    {ID_OBJETOS_GRAFICOS, "Muestra u oculta la barra de objetos gráficos\nObjetos gráficos",
     [](Lienzo& l) {
       Ventana(l, 0, 0, 15, 14);
       l.Linea(2, 7, 4, 5, kAzulVivo);
       l.Relleno(2, 9, 4, 10, kVerde);
       l.Mapa(2, 12, {".R.", "RRR"});
       for (int y : {6, 9, 12}) l.Linea(6, y, 13, y, kGris);
     }},
    {ID_PANTALLA_COMPLETA, "Muestra la ventana activa a pantalla completa\nPantalla completa",
     [](Lienzo& l) {
       l.Caja(4, 4, 11, 10, kNegro, kCielo);
       l.Relleno(5, 5, 10, 5, kAzul);
       // Each 4 x 4 arrow fills a corner of the cell: the far ones start at column 12 and row 11
       // and so end at 15 and 14. The box from 4, 4 to 11, 10 fits exactly between them.
       l.Mapa(0, 0, {"KKKK", "KK..", "K.K.", "K..K"});
       l.Mapa(12, 0, {"KKKK", "..KK", ".K.K", "K..K"});
       l.Mapa(0, 11, {"K..K", "K.K.", "KK..", "KKKK"});
       l.Mapa(12, 11, {"K..K", ".K.K", "..KK", "KKKK"});
     }},
    {ID_TABLA_SIMBOLOS, "Elige una tabla y recorre sus símbolos en el gráfico activo\nTabla de símbolos",
     [](Lienzo& l) {
       Tabla(l, 0, 1, 9, 13);
       // The two arrowheads mirror each other about the grey line at row 7: rows 2 to 4 above,
       // rows 10 to 12 below.
       l.Mapa(11, 2, {"..K..", ".KKK.", "KKKKK"});
       l.Mapa(11, 10, {"KKKKK", ".KKK.", "..K.."});
       l.Linea(11, 7, 15, 7, kGris);
     }},
    {ID_BANCO, "Abre la página del Banco Veramar\nBanco Veramar",
     [](Lienzo& l) {
       l.Poligono({{0, 5}, {7, 1}, {8, 1}, {15, 5}}, kNegro, kCrema);
       l.Linea(1, 6, 14, 6, kNegro);
       // The boxes are four pixels wide and four apart, so the three columns touch without a gap:
       // 2 to 5, 6 to 9 and 10 to 13. The grey fills below are their insides, x + 1 to x + 2, and
       // have to move with them.
       for (int x : {2, 6, 10}) l.Caja(x, 7, x + 3, 11, kNegro, kBlanco);
       l.Relleno(3, 8, 4, 10, kGris);
       l.Relleno(7, 8, 8, 10, kGris);
       l.Relleno(11, 8, 12, 10, kGris);
       l.Relleno(0, 12, 15, 13, kNegro);
     }},

    // ---- "Punteros"
    {ID_PUNTERO, "Selecciona y mueve los objetos del gráfico\nPuntero",
     [](Lienzo& l) {
       l.Mapa(4, 0, {"K.......", "KK......", "KWK.....", "KWWK....", "KWWWK...", "KWWWWK..", "KWWWWWK.",
                     "KWWWWWWK", "KWWWKKKK", "KWKWWK..", "KK.KWWK.", "K...KWWK", "....KWWK", ".....KK."});
     }},
    {ID_ZOOM_MAS, "Amplía la zona del gráfico que se marca con el ratón\nZoom box +",
     [](Lienzo& l) {
       l.MarcoPunteado(0, 0, 10, 8, kNegro);
       Lupa(l, 5, 4);
       // The plus crosses at 8, 7, three pixels right and down from the 5, 4 given to Lupa.
       // ID_ZOOM_MENOS uses the same lens position and the same horizontal stroke; move both
       // pictures together so that they still match as a pair.
       l.Linea(6, 7, 10, 7, kNegro);
       l.Linea(8, 5, 8, 9, kNegro);
     }},
    {ID_TIPO_COMPRESION,
     "Elige el tipo de compresión del gráfico: minutos, días, semanas o meses\nTipo de compresión",
     [](Lienzo& l) {
       l.Caja(1, 1, 14, 13, kNegro, kBlanco);
       l.Relleno(2, 2, 13, 4, kRojo);
       // These two marks come after the red band because they overlap it: they run from row 0 to
       // row 2 and the band starts at row 2.
       l.Relleno(4, 0, 4, 2, kNegro);
       l.Relleno(11, 0, 11, 2, kNegro);
       for (int y : {6, 8, 10})
         for (int x : {3, 6, 9, 12}) l.Punto(x, y, kNegro);
       // Its centre is 9, 10, one of the dots drawn by the loop, so the box replaces that dot and
       // marks one day of the calendar. Drawn before the loop, it would have a black dot on top.
       l.Caja(8, 9, 10, 11, kRojo, kRosa);
     }},
    {ID_UNIDADES_COMPRESION, "Elige o escribe las unidades de compresión del gráfico\nUnidades de compresión",
     [](Lienzo& l) {
       l.Caja(0, 2, 15, 12, kNegro, kBlanco);
       // The map spells 15: the first four columns are the 1, the last four the 5.
       l.Mapa(3, 4, {"..K..KKKK", ".KK..K...", "..K..KKK.", "..K.....K", "..K.....K", ".KKK.KKK."});
     }},
    {ID_TIPO_REPRESENTACION, "Elige la representación de la serie seleccionada\nTipo de representación",
     [](Lienzo& l) {
       // A bar, a candle and a line stand side by side, from left to right, as three ways to show
       // a series.
       BarraOHLC(l, 2, 2, 12, 9, 4, kAzul);
       Vela(l, 7, 1, 13, 4, 10, kRojo);
       l.Quebrada({{10, 11}, {12, 6}, {15, 8}}, kVerde);
     }},
    {ID_COLOR_OBJETO, "Cambia el color del objeto seleccionado\nColor del objeto",
     [](Lienzo& l) {
       l.Elipse(0, 1, 15, 13, kNegro, kCrema);
       // The hole is filled with kFondo, the colour Tira clears the strip with, so the palette
       // looks pierced.
       l.Elipse(3, 8, 5, 10, kNegro, kFondo);
       l.Relleno(3, 4, 4, 5, kRojo);
       l.Relleno(7, 3, 8, 4, kVerdeVivo);
       l.Relleno(11, 4, 12, 5, kAzulVivo);
       l.Relleno(10, 8, 11, 9, kAmarillo);
       l.Relleno(7, 9, 8, 10, kVioleta);
     }},

    // ---- "Dibujar": the drop-down buttons
    {ID_DIBUJAR_LINEAS, "Herramientas para dibujar líneas\nDibujar Lineas",
     [](Lienzo& l) {
       l.Linea(0, 12, 12, 0, kAzul);
       l.Linea(3, 14, 15, 2, kAzul);
       l.Linea(0, 8, 15, 8, kRojo);
     }},
    {ID_DIBUJAR_FIGURAS, "Herramientas para dibujar figuras\nDibujar Figuras",
     [](Lienzo& l) {
       l.Caja(0, 0, 8, 7, kNegro, kVerdeClaro);
       l.Elipse(5, 4, 15, 12, kNegro, kCrema);
       l.Poligono({{0, 14}, {4, 8}, {8, 14}}, kNegro, kCielo);
     }},
    {ID_DIBUJAR_OBJETOS_I, "Ciclos y gráficos dentro del gráfico\nDibujar Objetos gráficos I",
     [](Lienzo& l) {
       for (int x : {1, 6, 11}) l.Linea(x, 0, x, 14, kAzulVivo);
       // The white box comes after the vertical lines and hides the lower half of the one at x =
       // 11. The black curve ends at 7, 6, just outside the box corner at 8, 7.
       l.Caja(8, 7, 15, 14, kNegro, kBlanco);
       l.Quebrada({{9, 12}, {11, 10}, {14, 11}}, kRojo);
       l.Quebrada({{0, 9}, {4, 4}, {7, 6}}, kNegro);
     }},
    {ID_DIBUJAR_OBJETOS_II,
     "Retrocesos, abanicos y arcos de Fibonacci, Gann y líneas de velocidad\nDibujar Objetos gráficos II",
     [](Lienzo& l) {
       l.Linea(0, 1, 15, 1, kNegro);
       l.Punteada(0, 5, 15, 5, kRojo);
       l.Punteada(0, 8, 15, 8, kVerde);
       l.Linea(0, 13, 15, 13, kNegro);
       l.Linea(0, 13, 15, 3, kAzul);
       l.Linea(0, 13, 9, 1, kAzul);
     }},
    {ID_DIBUJAR_OBJETOS_III,
     "Tablas, tickers, explorers y optimizadores dentro del gráfico\nDibujar Objetos gráficos III",
     [](Lienzo& l) {
       // Precio goes first as the backdrop; the table and the ticker are then laid over it.
       // ID_HERR_TABLA and ID_INSERTAR_TICKER_HOJA follow the same order.
       Precio(l, kRojo);
       Tabla(l, 0, 7, 7, 14);
       Ticker(l, 9, 5, 15, 14);
     }},
    {ID_DIBUJAR_HERRAMIENTAS, "Herramientas de medida y de consulta del gráfico\nDibujar Herramientas",
     [](Lienzo& l) {
       l.Poligono({{0, 14}, {0, 2}, {12, 14}}, kNegro, kCielo);
       l.Poligono({{3, 11}, {3, 8}, {6, 11}}, kNegro, kFondo);
       l.Poligono({{7, 0}, {15, 8}, {12, 11}, {4, 3}}, kNegro, kAmarillo);
       // Each mark is moved two right and two down from the last, which follows the 45 degree
       // slope of the ruler: the first goes from 6, 3 to 7, 2 and the fourth from 12, 9 to 13, 8.
       for (int i = 0; i < 4; ++i) l.Linea(6 + 2 * i, 3 + 2 * i, 7 + 2 * i, 2 + 2 * i, kNegro);
     }},

    // ---- "Dibujar líneas"
    {ID_HERR_LINEA, "Dibuja una línea de tendencia entre dos puntos\nLínea",
     [](Lienzo& l) {
       l.Linea(2, 12, 13, 2, kAzul);
       // The small squares are grips centred on the ends of the line, 2, 12 and 13, 2. They are
       // drawn after it so that their white inside covers the line's tip. Other tools here repeat
       // the motif, so moving a line's end means moving its square too.
       l.Caja(1, 11, 3, 13, kNegro, kBlanco);
       l.Caja(12, 1, 14, 3, kNegro, kBlanco);
     }},
    {ID_HERR_PARALELAS, "Dibuja dos líneas paralelas\nParalelas",
     [](Lienzo& l) {
       // Both lines keep x + y constant, 9 here and 20 in the next one, which is what makes them
       // parallel.
       l.Linea(0, 9, 9, 0, kAzul);
       l.Linea(6, 14, 15, 5, kAzul);
       l.Punteada(3, 6, 9, 12, kGris);
     }},
    {ID_HERR_SOPORTE, "Dibuja una línea horizontal de soporte o resistencia\nSoporte",
     [](Lienzo& l) {
       l.Quebrada({{0, 2}, {3, 9}, {7, 4}, {10, 9}, {15, 1}}, kNegro);
       // The curve's two lows are both at height 9, so it seems to rest on the thick line just
       // below.
       l.Gruesa(0, 11, 15, 11, kRojo);
     }},
    {ID_HERR_VERTICAL, "Dibuja una línea vertical en una fecha\nVertical",
     [](Lienzo& l) {
       Precio(l, kGris);
       l.Gruesa(7, 0, 7, 14, kVerde);
     }},
    {ID_HERR_LINEA_REGRESION, "Dibuja la recta de regresión de un tramo del gráfico\nLínea de regresión",
     [](Lienzo& l) {
       l.Linea(0, 12, 15, 3, kRojo);
       const QPoint puntos[] = {{1, 9}, {3, 13}, {5, 7}, {7, 11}, {9, 5}, {11, 9}, {13, 2}, {14, 6}};
       // A point is a 2 x 2 block that starts at q, so x may reach 14 and y 13 at most. The points
       // 14, 6 and 3, 13 are already at those limits.
       for (const QPoint& q : puntos) l.Relleno(q.x(), q.y(), q.x() + 1, q.y() + 1, kNegro);
     }},
    {ID_HERR_CANAL_REGRESION, "Dibuja el canal de regresión de un tramo del gráfico\nCanal de regresión",
     [](Lienzo& l) {
       l.Poligono({{0, 8}, {15, 0}, {15, 6}, {0, 14}}, kAzul, kCielo);
       // The red line is the middle of the channel: 11 lies halfway between 8 and 14 on the left
       // edge, and 3 halfway between 0 and 6 on the right. It is drawn after the filled channel,
       // which would cover it.
       l.Linea(0, 11, 15, 3, kRojo);
     }},

    // ---- "Dibujar figuras"
    {ID_HERR_RECTANGULO, "Dibuja un rectángulo\nRectángulo",
     [](Lienzo& l) { l.Caja(1, 2, 14, 12, kNegro, kVerdeClaro); }},
    {ID_HERR_ELIPSE, "Dibuja una elipse\nElipse", [](Lienzo& l) { l.Elipse(0, 2, 15, 12, kNegro, kCrema); }},
    {ID_HERR_ARCO, "Dibuja un arco\nArco",
     [](Lienzo& l) {
       // Two arcs with radii 6 and 5 round the same centre make one thick stroke. The outer one
       // ends at x = 1 and x = 13, height 11, which are the centres of the two grips.
       l.ArcoCircular(7, 11, 6, 0, 180, kNaranja);
       l.ArcoCircular(7, 11, 5, 0, 180, kNaranja);
       l.Caja(0, 10, 2, 12, kNegro, kBlanco);
       l.Caja(12, 10, 14, 12, kNegro, kBlanco);
     }},
    {ID_HERR_ROMBO, "Dibuja un rombo\nRombo",
     [](Lienzo& l) { l.Poligono({{7, 0}, {14, 7}, {7, 14}, {0, 7}}, kNegro, kCielo); }},
    {ID_HERR_TRIANGULO, "Dibuja un triángulo\nTriángulo",
     [](Lienzo& l) { l.Poligono({{1, 13}, {8, 1}, {14, 13}}, kNegro, QColor(255, 200, 130)); }},
    {ID_HERR_FLECHA_ARRIBA, "Marca una barra con una flecha hacia arriba\nFlecha arriba",
     [](Lienzo& l) {
       l.Poligono({{7, 1}, {13, 7}, {10, 7}, {10, 13}, {5, 13}, {5, 7}, {2, 7}}, kAzul, QColor(110, 130, 255));
     }},
    {ID_HERR_FLECHA_ABAJO, "Marca una barra con una flecha hacia abajo\nFlecha abajo",
     [](Lienzo& l) {
       // This is the up arrow turned over, with each y replaced by 14 - y: the tip goes from 7, 1
       // to 7, 13. A change to one shape belongs in the other too.
       l.Poligono({{7, 13}, {13, 7}, {10, 7}, {10, 1}, {5, 1}, {5, 7}, {2, 7}}, kAzul, QColor(110, 130, 255));
     }},
    {ID_HERR_CRUCE, "Marca un punto del gráfico con una cruz\nCruce",
     [](Lienzo& l) {
       // The four arms stop short of the centre, vertically at 5 and again from 9, and leave room
       // for the small frame from 6 to 8.
       l.Linea(7, 0, 7, 5, kAzulVivo);
       l.Linea(7, 9, 7, 14, kAzulVivo);
       l.Linea(0, 7, 5, 7, kAzulVivo);
       l.Linea(9, 7, 15, 7, kAzulVivo);
       l.Marco(6, 6, 8, 8, kAzul);
     }},
    {ID_HERR_TEXTO, "Escribe un texto en el gráfico\nTexto",
     [](Lienzo& l) {
       l.Mapa(1, 1, {"....KK....", "...KKKK...", "...K..K...", "..KK..KK..", "..K....K..", ".KKKKKKKK.",
                     ".K......K.", "KK......KK", "K........K", "KKK....KKK"});
       l.Linea(13, 1, 13, 13, kAzul);
       l.Linea(12, 1, 14, 1, kAzul);
       l.Linea(12, 13, 14, 13, kAzul);
     }},

    // ---- "Dibujar Objetos Gráficos I"
    {ID_HERR_CICLOS, "Dibuja ciclos de tiempo a intervalos iguales\nCiclos",
     [](Lienzo& l) {
       // The wave below repeats every four columns, as these lines do, and its middle row has a
       // pixel at 1, 5, 9 and 13. It therefore crosses each line at the same height; a new spacing
       // needs a new wave.
       for (int x : {1, 5, 9, 13}) l.Linea(x, 0, x, 14, kAzulVivo);
       l.Mapa(0, 5, {"K...K...K...K...", ".K.K.K.K.K.K.K.K", "..K...K...K...K."});
     }},
    {ID_HERR_CICLOS_FIBONACCI, "Dibuja ciclos de tiempo con la serie de Fibonacci\nCiclos de Fibonacci",
     [](Lienzo& l) {
       // The columns are themselves Fibonacci numbers. The 2 is left out: its line would merge
       // with those at 1 and 3 into a solid block.
       for (int x : {1, 3, 5, 8, 13}) l.Linea(x, 0, x, 12, kNaranja);
       l.Linea(0, 13, 15, 13, kNegro);
     }},
    {ID_HERR_GRAFICO, "Inserta un gráfico dentro del gráfico\nGráfico",
     [](Lienzo& l) {
       l.Quebrada({{0, 6}, {3, 2}, {7, 4}, {15, 0}}, kGris);
       l.Caja(2, 4, 13, 13, kNegro, kBlanco);
       Vela(l, 6, 6, 11, 7, 9, kVerdeVivo);
       Vela(l, 10, 7, 12, 8, 10, kRojo);
       // These grips are centred on two opposite corners of the inner chart, 2, 4 and 13, 13, and
       // are drawn last to stay on top of its border.
       l.Caja(1, 3, 3, 5, kNegro, kNegro);
       l.Caja(12, 12, 14, 14, kNegro, kNegro);
     }},

    // ---- "Dibujar Objetos Gráficos II"
    {ID_HERR_RETROCESOS, "Dibuja los niveles de retroceso entre dos precios\nRetrocesos",
     [](Lienzo& l) {
       l.Linea(0, 1, 15, 1, kNegro);
       // The span runs from height 1 to height 13, so the dotted levels at 5, 7 and 9 lie a third,
       // a half and two thirds of the way down. The picture is a sketch and not a scale of real
       // levels.
       l.Punteada(0, 5, 15, 5, kRojo);
       l.Punteada(0, 7, 15, 7, kVerde);
       l.Punteada(0, 9, 15, 9, kAzulVivo);
       l.Linea(0, 13, 15, 13, kNegro);
       l.Caja(0, 12, 2, 14, kNegro, kBlanco);
       l.Caja(13, 0, 15, 2, kNegro, kBlanco);
     }},
    {ID_HERR_ANGULOS_RESISTENCIA, "Dibuja un abanico de ángulos de resistencia\nÁngulos de resistencia",
     [](Lienzo& l) {
       // The five rays share the origin at 0, 14 and end on the right or the top edge. Moving the
       // origin means changing all five calls.
       l.Linea(0, 14, 15, 0, kNegro);
       l.Linea(0, 14, 15, 5, kRojo);
       l.Linea(0, 14, 15, 9, kVerde);
       l.Linea(0, 14, 5, 0, kAzulVivo);
       l.Linea(0, 14, 9, 0, kVioleta);
     }},
    {ID_HERR_ARCOS_RESISTENCIA, "Dibuja arcos de resistencia\nArcos de resistencia",
     [](Lienzo& l) {
       l.Linea(1, 13, 14, 0, kNegro);
       // The arcs share the centre 1, 13, and the largest radius is the most the cell allows: 13
       // pixels up from there is row 0, and 13 to the right is column 14.
       l.ArcoCircular(1, 13, 5, 0, 90, kRojo);
       l.ArcoCircular(1, 13, 9, 0, 90, kVerde);
       l.ArcoCircular(1, 13, 13, 0, 90, kAzulVivo);
     }},

    // ---- "Dibujar Objetos Gráficos III"
    {ID_HERR_TABLA, "Inserta una tabla de cotizaciones dentro del gráfico\nTabla",
     [](Lienzo& l) {
       Precio(l, kRojo);
       Tabla(l, 4, 5, 15, 14);
     }},
    {ID_INSERTAR_TICKER_HOJA, "Inserta un ticker en la hoja\nInsertar Ticker en Hoja",
     [](Lienzo& l) {
       Precio(l, kRojo);
       Ticker(l, 5, 4, 15, 14);
     }},
    {ID_INSERTAR_EXPLORER_HOJA, "Inserta un explorer en la hoja\nInsertar Explorer en Hoja",
     [](Lienzo& l) {
       Tabla(l, 0, 0, 11, 11);
       Lupa(l, 6, 5);
     }},
    {ID_OPTIMIZAR_SISTEMA, "Optimiza los parámetros de un sistema del gráfico\nOptimizar parámetros de un sistema",
     [](Lienzo& l) {
       const int altos[] = {9, 7, 4, 6, 10};
       for (int i = 0; i < 5; ++i) {
         const int x = 1 + 3 * i;
         // The values in altos are top edges, so the smallest gives the tallest bar. That is
         // altos[2] = 4, the bar from 7 to 9, which gets the bright colour. The yellow map sits
         // right over it in rows 0 to 3, so another best bar would mean changing the heights, the
         // test i == 2 and the map's position.
         l.Caja(x, altos[i], x + 2, 14, kNegro, i == 2 ? kVerdeVivo : kCielo);
       }
       l.Mapa(6, 0, {"..Y..", "YYYYY", ".YYY.", ".Y.Y."});
     }},

    // ---- "Dibujar Herramientas"
    {ID_HERR_METRO_HORIZONTAL, "Mide la distancia en barras entre dos puntos\nMetro Horz.",
     [](Lienzo& l) {
       l.Caja(0, 4, 15, 10, kNegro, kAmarillo);
       // Multiples of 4 get the longer tick: x = 2 draws rows 5 to 6, x = 4 draws rows 5 to 7. The
       // loop ends at 14, before the ruler's right border at 15.
       for (int x = 2; x < 15; x += 2) l.Linea(x, 5, x, x % 4 ? 6 : 7, kNegro);
     }},
    {ID_HERR_METRO_VERTICAL, "Mide la distancia en precio entre dos puntos\nMetro Vert.",
     [](Lienzo& l) {
       l.Caja(5, 0, 11, 14, kNegro, kAmarillo);
       // The same rule as in the horizontal ruler, turned on its side: y = 2 gives columns 6 to 7
       // and y = 4 gives 6 to 8. The last tick is at 12, clear of the border at 14.
       for (int y = 2; y < 14; y += 2) l.Linea(6, y, y % 4 ? 7 : 8, y, kNegro);
     }},
    {ID_HERR_ANGULOS, "Mide el ángulo de una línea\nÁngulos",
     [](Lienzo& l) {
       // The box given here reaches outside the cell on purpose of geometry: from -8, 4 to 10, 22
       // its centre is 1, 13, the vertex where the two lines meet, and its radius is 9. The slice
       // from 0 to 45 degrees stays inside the cell. The lines come afterwards and cover its
       // straight edges.
       l.Sector(-8, 4, 10, 22, 0, 45, kRojo, kRosa);
       l.Linea(1, 13, 15, 13, kNegro);
       l.Linea(1, 13, 13, 1, kNegro);
     }},
    {ID_ZOOM_MENOS, "Vuelve a la vista anterior a la última ampliación\nZoom box -",
     [](Lienzo& l) {
       l.Mapa(0, 0, {"..K....", ".KK....", "KKKKKK.", ".KK...K", "..K...K", "......K"});
       Lupa(l, 5, 4);
       l.Linea(6, 7, 10, 7, kNegro);
     }},
    {ID_PINTAR_TRAZAS, "Muestra u oculta las trazas del cursor\nPintar trazas",
     [](Lienzo& l) {
       Precio(l);
       l.Punteada(6, 0, 6, 14, kRojo);
       l.Punteada(0, 9, 15, 9, kRojo);
     }},
    {ID_INSPECTOR, "Muestra u oculta el inspector de datos\nInspector",
     [](Lienzo& l) {
       Vela(l, 2, 1, 13, 4, 9, kVerdeVivo);
       l.Caja(5, 3, 15, 13, kNegro, kCrema);
       for (int y : {5, 7, 9, 11}) l.Linea(7, y, 13, y, y == 5 ? kAzul : kNegro, 1);
     }},

    // ---- "Comandos Dibujar"
    {ID_INSERTAR_INDICADOR, "Inserta un indicador en el gráfico\nInsertar Indicador",
     Indicador, InsigniaMas},
    {ID_INSERTAR_ESTUDIO, "Inserta un estudio en el gráfico\nInsertar estudio en gráfico",
     Estudio, InsigniaMas},
    {ID_INSERTAR_SISTEMA, "Inserta un sistema de trading en el gráfico\nInsertar Sistema",
     Sistema, InsigniaMas},
    {ID_INSERTAR_GRAFICO_HOJA, "Inserta un gráfico en una hoja nueva\nInsertar Gráfico en Hoja",
     Velas, InsigniaMas},
    {ID_SUPERPONER_GRAFICO, "Superpone otra serie de precios al gráfico activo\nSuperponer Gráfico",
     [](Lienzo& l) {
       l.Quebrada({{0, 11}, {5, 4}, {9, 9}, {14, 2}}, kAzulVivo, true);
       l.Quebrada({{0, 4}, {5, 10}, {9, 6}, {14, 11}}, kRojo, true);
     }},
    {ID_CONFIGURAR_OBJETO, "Muestra las propiedades del objeto seleccionado\nConfigurar objeto",
     [](Lienzo& l) {
       l.Caja(1, 0, 14, 14, kNegro, kBlanco);
       l.Linea(7, 1, 7, 13, kGris);
       const QColor valores[] = {kRojo, kAzulVivo, kVerdeVivo, kAmarillo};
       for (int i = 0; i < 4; ++i) {
         // Each swatch takes three rows, y to y + 2, and the next starts at y + 3, so they touch;
         // the label stroke is level with the middle row. The fourth ends at row 13, the last one
         // inside the frame, so a fifth would not fit.
         const int y = 2 + 3 * i;
         l.Linea(3, y + 1, 5, y + 1, kNegro);
         l.Caja(9, y, 12, y + 2, kNegro, valores[i]);
       }
     }},
    {ID_CONFIGURAR_ENTORNO, "Configura el entorno del gráfico\nConfigurar entorno",
     [](Lienzo& l) {
       // The gear is the same from left to right and from top to bottom, so a change to one tooth
       // has to be repeated in its mirror images.
       l.Mapa(1, 0, {"......KK......", "..KK.KGGK.KK..", ".KGGKGGGGKGGK.", ".KGGGGGGGGGGK.",
                     "..KGGGKKGGGK..", ".KGGGK..KGGGK.", "KGGGK....KGGGK", "KGGGK....KGGGK",
                     ".KGGGK..KGGGK.", "..KGGGKKGGGK..", ".KGGGGGGGGGGK.", ".KGGKGGGGKGGK.",
                     "..KK.KGGK.KK..", "......KK......"});
     }},
    {ID_BORRAR_OBJETO, "Borra el objeto seleccionado\nBorrar",
     [](Lienzo& l) {
       l.Gruesa(2, 1, 12, 11, kRojo);
       l.Gruesa(12, 1, 2, 11, kRojo);
       l.Linea(2, 13, 13, 13, kGris);
     }},
    {ID_LIMPIAR_PANTALLA, "Borra todos los objetos dibujados en el gráfico\nLimpiar pantalla",
     [](Lienzo& l) {
       l.Poligono({{1, 10}, {8, 3}, {14, 9}, {9, 14}, {5, 14}}, kNegro, kRosa);
       // The blue part is drawn over the pink block and shares its lower left outline. Its other
       // corners, 4, 7 and 10, 13, lie on the edges of the block, so the two pieces read as one
       // eraser.
       l.Poligono({{1, 10}, {4, 7}, {10, 13}, {9, 14}, {5, 14}}, kNegro, kAzulVivo);
       l.Punto(3, 2, kGris);
       l.Punto(1, 4, kGris);
       l.Punto(5, 1, kGris);
     }},
    {ID_PROLONGAR_ADELANTE, "Prolonga el objeto seleccionado hacia adelante\nProlongar adelante",
     [](Lienzo& l) {
       l.Linea(1, 12, 7, 7, kAzul);
       l.Caja(0, 11, 2, 13, kNegro, kBlanco);
       l.Caja(6, 6, 8, 8, kNegro, kBlanco);
       // The solid stretch between the grips is the object as it is; the dotted one leads on to
       // the arrowhead in the corner.
       l.Punteada(9, 5, 13, 2, kAzul);
       l.Mapa(11, 0, {"KKKK", "..KK", ".K.K", "K..K"});
     }},
    {ID_PROLONGAR_ATRAS, "Prolonga el objeto seleccionado hacia atrás\nProlongar atras",
     [](Lienzo& l) {
       // The line, the grips and the dots are those of ID_PROLONGAR_ADELANTE after half a turn, x
       // becoming 15 - x and y 14 - y: 1, 12 turns into 14, 2. Edit the two pictures together.
       l.Linea(14, 2, 8, 7, kAzul);
       l.Caja(13, 1, 15, 3, kNegro, kBlanco);
       l.Caja(7, 6, 9, 8, kNegro, kBlanco);
       l.Punteada(6, 9, 2, 12, kAzul);
       l.Mapa(0, 11, {"K..K", "K.K.", "KK..", "KKKK"});
     }},
    {ID_VOLUMEN, "Muestra u oculta el volumen de la serie seleccionada\nVolumen",
     [](Lienzo& l) {
       const int altos[] = {8, 4, 10, 6, 2, 7, 9, 5};
       // The values are top edges, so altos[4] = 2 is the tallest bar. One pixel bars on even
       // columns leave a blank column between them, and they stop at row 13, just above the base
       // line.
       for (int i = 0; i < 8; ++i) l.Relleno(2 * i, altos[i], 2 * i, 13, kAzul);
       l.Linea(0, 14, 15, 14, kNegro);
     }},
    {ID_QUITAR_HUECOS, "Quita los huecos sin cotización del gráfico\nQuitar huecos",
     [](Lienzo& l) {
       Vela(l, 1, 1, 8, 2, 6, kVerdeVivo);
       Vela(l, 14, 6, 13, 8, 12, kRojo);
       // The map is a pair of solid arrowheads that point at each other, in the gap between the
       // two candles.
       l.Mapa(4, 5, {"K.....K", "KK...KK", "KKK.KKK", "KK...KK", "K.....K"});
     }},
    {ID_MAS_BARRAS, "Muestra más barras en el gráfico\nAñadir más barras al gráfico",
     [](Lienzo& l) {
       const int altos[] = {7, 5, 8, 4, 6, 3};
       for (int i = 0; i < 6; ++i) BarraOHLC(l, 1 + 2 * i, altos[i], altos[i] + 6, altos[i] + 2, altos[i] + 4, kAzul);
       // The corner is cleared after the bars and before the plus. The sixth bar, at x = 11,
       // starts at height 3 and would otherwise run into it. ID_MENOS_BARRAS needs no clearing,
       // since its bars start at height 4 or lower and its minus is at 2.
       l.Borrar(10, 0, 15, 5);
       l.Linea(11, 2, 15, 2, kNegro);
       l.Linea(13, 0, 13, 4, kNegro);
     }},
    {ID_MENOS_BARRAS, "Muestra menos barras en el gráfico\nQuitar barras al gráfico",
     [](Lienzo& l) {
       BarraOHLC(l, 2, 6, 13, 8, 11, kAzul);
       BarraOHLC(l, 6, 4, 11, 9, 5, kAzul);
       BarraOHLC(l, 10, 7, 14, 8, 12, kAzul);
       l.Linea(11, 2, 15, 2, kNegro);
     }},
    {ID_ESTADISTICA, "Muestra la estadística de un sistema del gráfico\nEstadística",
     [](Lienzo& l) {
       // The last two numbers are the start angle and the sweep, in degrees. The slices close the
       // circle: 90 + 210 = 300, which is the same as -60; -60 + 90 = 30; and 30 + 60 = 90 again.
       // A change to one sweep must be made up in another.
       l.Sector(1, 1, 14, 14, 90, 210, kNegro, kAzulVivo);
       l.Sector(1, 1, 14, 14, -60, 90, kNegro, kRojo);
       l.Sector(1, 1, 14, 14, 30, 60, kNegro, kAmarillo);
     }},
    {ID_GUARDAR_PLANTILLA, "Guarda la hoja como plantilla\nGuardar Plantilla como",
     Plantilla, InsigniaDisco},
    {ID_APLICAR_PLANTILLA, "Aplica una plantilla a la hoja\nAplicar plantilla",
     Plantilla, InsigniaFlecha},
    {ID_QUITAR_PLANTILLA, "Deshace la última plantilla aplicada\nQuitar plantilla",
     Plantilla, InsigniaAspa},
    {ID_EXPORTAR_IMAGEN, "Guarda el gráfico como imagen\nGráfico como Imagen",
     [](Lienzo& l) {
       l.Caja(0, 1, 15, 13, kNegro, kCielo);
       l.Elipse(10, 3, 13, 6, kNaranja, kAmarillo);
       l.Poligono({{1, 12}, {5, 6}, {8, 9}, {10, 7}, {14, 12}}, kVerdeOscuro, kVerdeVivo);
     }},
    {ID_EXPORTAR_TEXTO, "Exporta los datos del gráfico a un archivo de texto\nGráfico a texto",
     [](Lienzo& l) {
       l.Caja(1, 0, 12, 14, kNegro, kBlanco);
       for (int y = 2; y < 13; y += 2) {
         l.Linea(3, y, 5, y, kNegro);
         l.Linea(7, y, 10, y, kAzul);
       }
     }},

    // ---- "Extensión Vba"
    {ID_ENTORNO_PROGRAMACION, "Abre el entorno de programación Vba\nEntorno de programación",
     [](Lienzo& l) {
       Ventana(l, 0, 0, 15, 14, kVioleta);
       // A procedure: its header in blue, its indented body, its end.
       l.Linea(2, 5, 12, 5, kAzul);
       l.Linea(4, 7, 12, 7, kNegro);
       l.Linea(4, 9, 9, 9, kNegro);
       l.Linea(2, 11, 12, 11, kAzul);
     }},
    {ID_CREAR_INDICADOR_VB, "Crea un indicador programado con Visual Basic\nCrear Indicador con Visual Basic",
     Indicador, InsigniaCodigo},
    {ID_CREAR_SISTEMA_VB, "Crea un sistema de trading programado con Visual Basic\nCrear sistema con Visual Basic",
     Sistema, InsigniaCodigo},
    {ID_CREAR_ESTUDIO_VB, "Crea un estudio programado con Visual Basic\nCrear estudio con Visual Basic",
     Estudio, InsigniaCodigo},
    {ID_CREAR_INDICADOR_PV,
     "Crea un indicador con la plataforma de diseño visual\nCrear Indicador con Plataforma Visual",
     Indicador, InsigniaDiseno},
    {ID_CREAR_SISTEMA_PV,
     "Crea un sistema de trading con la plataforma de diseño visual\nCrear sistema con Plataforma Visual",
     Sistema, InsigniaDiseno},
    {ID_CREAR_ESTUDIO_PV, "Crea un estudio con la plataforma de diseño visual\nCrear estudio con Plataforma Visual",
     Estudio, InsigniaDiseno},
    {ID_MODIFICAR_INDICADOR, "Abre un indicador para modificarlo\nModificar Indicador",
     Indicador, InsigniaLapiz},
    {ID_MODIFICAR_SISTEMA, "Abre un sistema de trading para modificarlo\nModificar sistema",
     Sistema, InsigniaLapiz},
    {ID_MODIFICAR_ESTUDIO, "Abre un estudio sobre barras para modificarlo\nModificar estudio sobre barras",
     Estudio, InsigniaLapiz},
    {ID_VERIFICAR_VBA, "Comprueba que los proyectos Vba están completos y registrados\nVerificar integridad VBA",
     PaginaCodigo, InsigniaVisto},
    {ID_INCORPORAR_NUEVOS_VBA,
     "Incorpora los proyectos Vba nuevos de la carpeta de proyectos\nIncorporar nuevos proyectos VBA",
     [](Lienzo& l) {
       l.Poligono({{0, 8}, {3, 6}, {12, 6}, {15, 8}, {15, 14}, {0, 14}}, kNegro, kCuero);
       l.Linea(1, 8, 14, 8, kMarron);
       // The arrow comes last because its tip, at 7, 7, reaches over the upper edge of the box.
       l.Poligono({{6, 0}, {9, 0}, {9, 3}, {11, 3}, {7, 7}, {4, 3}, {6, 3}}, kVerdeOscuro, kVerdeVivo);
     }},
    {ID_INCORPORAR_TODOS_VBA, "Vuelve a incorporar todos los proyectos Vba\nIncorporar todos los proyectos VBA",
     [](Lienzo& l) {
       // Painted from back to front: the rear page, the front page moved two pixels left and down,
       // and then the box, which hides the foot of the front page from row 8 on.
       Codigo(l, 4, 0, 11, 8);
       Codigo(l, 2, 2, 9, 10);
       l.Poligono({{0, 10}, {2, 8}, {13, 8}, {15, 10}, {15, 14}, {0, 14}}, kNegro, kCuero);
       l.Linea(1, 10, 14, 10, kMarron);
     }},
};

}  // namespace

// Goes through the table in order and gives nullptr for an id without a row, so callers must test
// the result. The pointer leads into a table that lasts as long as the program; nobody has to free
// it.
const Comando* BuscarComando(UINT id) {
  for (const Comando& c : kComandos)
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace orv::app::barras::dibujo

namespace {

using namespace orv::app::barras;
using namespace orv::app::barras::dibujo;

// ---- the bars ---------------------------------------------------------------------------------------

const std::vector<Barra>& Barras() {
  // Built on the first call and then shared, so the references given out stay good. A 0 is a
  // separator. The order matters twice: within a bar it is the order of the buttons, and across
  // the bars it settles the order of the image collection. The six bars after IDR_BARRA_DIBUJAR
  // follow the order of its six buttons.
  static const std::vector<Barra> barras = {
      {IDR_BARRA_PRINCIPAL,
       {ID_NUEVO_WORKSPACE, ID_ABRIR_WORKSPACE, ID_GUARDAR_WORKSPACE, 0, ID_NUEVO_GRAFICO, ID_ABRIR_TABLA,
        ID_CREAR_TABLA, ID_ABRIR_TICKER, ID_POSICIONES, 0, ID_CREAR_CARTERA, ID_ABRIR_CARTERA, ID_CREAR_NOTICIAS,
        ID_ABRIR_NOTICIAS, 0, ID_CENTRAL_ALERTAS, ID_SERVIDOR_DATOS, ID_OBJETOS_GRAFICOS, ID_PANTALLA_COMPLETA, 0,
        ID_TABLA_SIMBOLOS, 0, ID_BANCO}},
      {IDR_BARRA_PUNTEROS,
       {ID_PUNTERO, ID_ZOOM_MAS, 0, ID_TIPO_COMPRESION, ID_UNIDADES_COMPRESION, ID_TIPO_REPRESENTACION, 0,
        ID_COLOR_OBJETO}},
      {IDR_BARRA_DIBUJAR,
       {ID_DIBUJAR_LINEAS, ID_DIBUJAR_FIGURAS, ID_DIBUJAR_OBJETOS_I, ID_DIBUJAR_OBJETOS_II, ID_DIBUJAR_OBJETOS_III,
        ID_DIBUJAR_HERRAMIENTAS}},
      {IDR_BARRA_LINEAS,
       {ID_HERR_LINEA, ID_HERR_PARALELAS, ID_HERR_SOPORTE, ID_HERR_VERTICAL, ID_HERR_LINEA_REGRESION,
        ID_HERR_CANAL_REGRESION}},
      {IDR_BARRA_FIGURAS,
       {ID_HERR_RECTANGULO, ID_HERR_ELIPSE, ID_HERR_ARCO, ID_HERR_ROMBO, ID_HERR_TRIANGULO, ID_HERR_FLECHA_ARRIBA,
        ID_HERR_FLECHA_ABAJO, ID_HERR_CRUCE, ID_HERR_TEXTO}},
      {IDR_BARRA_OBJETOS_I, {ID_HERR_CICLOS, ID_HERR_CICLOS_FIBONACCI, ID_HERR_GRAFICO}},
      {IDR_BARRA_OBJETOS_II, {ID_HERR_RETROCESOS, ID_HERR_ANGULOS_RESISTENCIA, ID_HERR_ARCOS_RESISTENCIA}},
      {IDR_BARRA_OBJETOS_III,
       {ID_HERR_TABLA, ID_INSERTAR_TICKER_HOJA, ID_INSERTAR_EXPLORER_HOJA, ID_OPTIMIZAR_SISTEMA}},
      {IDR_BARRA_HERRAMIENTAS,
       {ID_HERR_METRO_HORIZONTAL, ID_HERR_METRO_VERTICAL, ID_HERR_ANGULOS, ID_ZOOM_MENOS, ID_PINTAR_TRAZAS,
        ID_INSPECTOR}},
      {IDR_BARRA_COMANDOS_DIBUJAR,
       {ID_INSERTAR_INDICADOR, ID_INSERTAR_ESTUDIO, ID_INSERTAR_SISTEMA, 0, ID_INSERTAR_GRAFICO_HOJA,
        ID_SUPERPONER_GRAFICO, 0, ID_CONFIGURAR_OBJETO, ID_CONFIGURAR_ENTORNO, ID_BORRAR_OBJETO, ID_LIMPIAR_PANTALLA,
        0, ID_PROLONGAR_ADELANTE, ID_PROLONGAR_ATRAS, 0, ID_VOLUMEN, ID_QUITAR_HUECOS, ID_MAS_BARRAS, ID_MENOS_BARRAS,
        0, ID_ESTADISTICA, 0, ID_GUARDAR_PLANTILLA, ID_APLICAR_PLANTILLA, ID_QUITAR_PLANTILLA, 0, ID_EXPORTAR_IMAGEN,
        ID_EXPORTAR_TEXTO}},
      {IDR_BARRA_VBA,
       {ID_ENTORNO_PROGRAMACION, 0, ID_CREAR_INDICADOR_VB, ID_CREAR_SISTEMA_VB, ID_CREAR_ESTUDIO_VB, 0,
        ID_CREAR_INDICADOR_PV, ID_CREAR_SISTEMA_PV, ID_CREAR_ESTUDIO_PV, 0, ID_MODIFICAR_INDICADOR,
        ID_MODIFICAR_SISTEMA, ID_MODIFICAR_ESTUDIO, 0, ID_VERIFICAR_VBA, ID_INCORPORAR_NUEVOS_VBA,
        ID_INCORPORAR_TODOS_VBA}},
  };
  return barras;
}

// The image collection: every command of the bars once, in the order the bars first show it.
std::vector<UINT> ComandosColeccion() {
  std::vector<UINT> ids;
  for (const Barra& b : Barras())
    for (UINT id : b.botones)
      if (id && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  return ids;
}

// The strip of pictures of the buttons (separators take no cell).
orv::DrawFunction Tira(std::vector<UINT> botones) {
  // The returned function owns its list of buttons, because it may be called long after the
  // caller's vector has gone.
  return [botones = std::move(botones)](QPainter& p, QSize size) {
    p.fillRect(QRect(QPoint(0, 0), size), kFondo);
    // The pictures are meant pixel by pixel; smoothing would blur their one pixel lines.
    p.setRenderHint(QPainter::Antialiasing, false);
    int celda = 0;
    for (UINT id : botones) {
      if (!id) continue;
      // Each picture gets its own saved state. Without the matching restore the offsets would add
      // up, and the clip of one cell would shut out the next.
      p.save();
      p.translate(celda * kAncho, 0);
      // The clip is set after the move, so it is given in the cell's own coordinates. It keeps a
      // picture from spilling into its neighbour.
      p.setClipRect(0, 0, kAncho, kAlto);
      Lienzo l(p);
      if (const Comando* c = BuscarComando(id)) {
        c->dibujo(l);
        // The badge is painted second, over the picture's corner. Rows that name no badge skip
        // this step.
        if (c->insignia) c->insignia(l);
      }
      p.restore();
      // The count goes up even when no row was found, so the later pictures still match their
      // buttons. Only separators leave it unchanged.
      ++celda;
    }
  };
}

void RegistrarBarra(orv::ResourceTable& t, UINT id, std::vector<UINT> botones) {
  // The width of the strip has to agree with what Tira paints, so separators are left out here
  // too. IDR_BARRA_PUNTEROS has eight entries, two of them 0: six pictures, 96 pixels at 16 each.
  const int imagenes = static_cast<int>(std::count_if(botones.begin(), botones.end(), [](UINT b) { return b != 0; }));
  // The bar and its bitmap are registered under the same id. This call still reads botones and the
  // next one moves it away, so the two can't change places.
  t.AddToolBar(id, {id, kAncho, kAlto, botones});
  t.AddBitmap(id, imagenes * kAncho, kAlto, Tira(std::move(botones)));
}

// The bars menu: the status bar, the bars the user may show, the user tool bars and customising.
orv::MenuTemplate MenuBarras() {
  using Item = orv::MenuItemTemplate;
  std::vector<Item> items = {
      Item::Item(ID_VER_BARRA_ESTADO, "Barra de &estado"),
      Item::Item(ID_VER_BARRA_PRINCIPAL, "Barra &principal"),
      Item::Item(ID_VER_BARRA_PUNTEROS, "Barra &punteros"),
      Item::Item(ID_VER_BARRA_ALINEAR, "Barra &alinear"),
      Item::Item(ID_VER_BARRA_DISENO_VISUAL, "Barra &diseño visual"),
      Item::Item(ID_VER_BARRA_DIBUJAR, "Barra &dibujar"),
      Item::Item(ID_VER_BARRA_VBA, "Barra extensión &Vba"),
  };
  // The user bars' ids are taken as one unbroken range with both ends included. Numbering starts
  // at 1: the first id gives 0 + 1.
  for (UINT id = ID_VER_BARRA_USUARIO_PRIMERA; id <= ID_VER_BARRA_USUARIO_ULTIMA; ++id) {
    const std::string texto = "Barra de usuario " + std::to_string(id - ID_VER_BARRA_USUARIO_PRIMERA + 1);
    items.push_back(Item::Item(id, texto.c_str()));
  }
  items.push_back(Item::Separator());
  items.push_back(Item::Item(ID_PERSONALIZAR, "&Personalizar..."));
  // The finished list becomes the contents of a single popup, and items is empty of use after the
  // move.
  return {{Item::Popup("Barras", std::move(items))}};
}

// The prompts of the bars menu's commands.
std::vector<std::pair<UINT, std::string>> IndicacionesMenuBarras() {
  // The texts are held as std::string because those of the user bars are put together at run time.
  // Each has the same form as in kComandos: the long prompt, a newline and the short name.
  std::vector<std::pair<UINT, std::string>> v = {
      {ID_VER_BARRA_ESTADO, "Muestra u oculta la barra de estado\nBarra de estado"},
      {ID_VER_BARRA_PRINCIPAL, "Muestra u oculta la barra principal\nBarra principal"},
      {ID_VER_BARRA_PUNTEROS, "Muestra u oculta la barra de punteros\nBarra punteros"},
      {ID_VER_BARRA_ALINEAR, "Muestra u oculta la barra de alinear\nBarra alinear"},
      {ID_VER_BARRA_DISENO_VISUAL, "Muestra u oculta la barra de diseño visual\nBarra diseño visual"},
      {ID_VER_BARRA_DIBUJAR, "Muestra u oculta la barra de dibujar\nBarra dibujar"},
      {ID_VER_BARRA_VBA, "Muestra u oculta la barra de extensión Vba\nBarra extensión Vba"},
      {ID_PERSONALIZAR, "Personaliza las barras de herramientas, los menús y el teclado\nPersonalizar"},
  };
  // Same range and same numbering as in MenuBarras. If the two loops differ, a menu item loses its
  // prompt or shows another bar's number.
  for (UINT id = ID_VER_BARRA_USUARIO_PRIMERA; id <= ID_VER_BARRA_USUARIO_ULTIMA; ++id) {
    const std::string n = std::to_string(id - ID_VER_BARRA_USUARIO_PRIMERA + 1);
    v.push_back({id, "Muestra u oculta la barra de usuario " + n + "\nBarra de usuario " + n});
  }
  return v;
}

// Stands at the end of the file because its function uses kComandos: objects of one file are
// initialised in the order they are written, so the table is ready by then.
const orv::ResourceRegistration kRecursosBarras(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  for (const Barra& b : Barras()) RegistrarBarra(t, b.id, b.botones);
  // The image collection goes through the same path as a real bar, which gives it a strip with one
  // picture for each command and no separators.
  RegistrarBarra(t, IDR_IMAGENES, ComandosColeccion());
  t.AddMenu(IDR_MENU_BARRAS, MenuBarras());

  // Has to stay alive until RegisterStringTable is called, as textos only holds pointers into
  // these strings.
  const auto menu = IndicacionesMenuBarras();
  std::vector<orv::StringTableEntry> textos;
  for (const Comando& c : kComandos) textos.push_back({c.id, c.indicacion});
  // The reference matters: with a copy of each pair, texto.c_str() would point into a string
  // destroyed at the end of the turn.
  for (const auto& [id, texto] : menu) textos.push_back({id, texto.c_str()});
  // Commands and menu entries go in as one table, under the name of the resource table being
  // filled.
  orv::RegisterStringTable(t.Name().c_str(), textos.data(), textos.size());
});

}  // namespace
