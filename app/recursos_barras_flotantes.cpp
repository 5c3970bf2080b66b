// The floating start menu's bars: their tool-bar resources and their pictures, the 16 x 15 ones of
// the tool bars (barras_dibujo.h) drawn twice as large (32 x 30) in the middle of a 40 x 40 cell.
// The commands of the main menu that no tool bar holds get their pictures here, in the same
// style; they carry no prompt of their own (the floating bars show no tips).
#include "app/barras.h"
#include "app/barras_dibujo.h"
#include "app/resource.h"
#include "ui/core/resources.h"
#include "ui/docview/frameids.h"

#include <QPainter>

#include <cstddef>
#include <vector>

namespace {

using namespace orv::app::barras;
using namespace orv::app::barras::dibujo;

// Side of one square cell in device pixels. A 16 x 15 picture doubled to 32 x 30 leaves margins of
// 4 at the sides and 5 above and below.
constexpr int kLadoFlor = 40;

// Pairs a command id with plain function pointers, so the lambdas in the table below must stay
// without captures to convert to them.
struct Dibujo {
  UINT id;
  void (*dibujo)(Lienzo&);
  // Optional badge, painted after the picture and therefore over it; null when the entry leaves it
  // out, and DibujarComando tests for that.
  void (*insignia)(Lienzo&) = nullptr;
};

// A page with folded corner and lines of text.
void Pagina(Lienzo& l, int x0, int y0, int x1, int y1) {
  // The outline cuts 3 units off the top right corner, and the open line after it draws the fold
  // inside that cut.
  l.Poligono({{x0, y0}, {x1 - 3, y0}, {x1, y0 + 3}, {x1, y1}, {x0, y1}}, kNegro, kBlanco);
  l.Quebrada({{x1 - 3, y0}, {x1 - 3, y0 + 3}, {x1, y0 + 3}}, kNegro);
  // Text starts below the fold and stops short of the bottom edge: from 0 to 13 the lines fall on
  // rows 5, 7, 9 and 11.
  for (int y = y0 + 5; y < y1 - 1; y += 2) l.Linea(x0 + 2, y, x1 - 2, y, kGris);
}

// A speech bubble.
void Bocadillo(Lienzo& l, int x0, int y0, int x1, int y1, const QColor& relleno) {
  l.Caja(x0, y0, x1, y1, kNegro, relleno);
  l.Poligono({{x0 + 2, y1}, {x0 + 2, y1 + 3}, {x0 + 5, y1}}, kNegro, relleno);
  // Paints over the box's border between the tail's two sides, so that bubble and tail read as one
  // shape. It has to come after both outlines. With x0 = 0 the tail spans x 2 to 5 and the gap is
  // 3 to 4.
  l.Linea(x0 + 3, y1, x0 + 4, y1, relleno);
}

// A globe with its meridian and parallels.
void Globo(Lienzo& l, int x0, int y0, int d) {
  l.Elipse(x0, y0, x0 + d, y0 + d, kAzul, kCielo);
  // The meridian is a narrower ellipse of the same height, inset by a quarter of the diameter on
  // each side: for x0 = 4 and d = 8 it runs from x 6 to 10 inside 4 to 12.
  l.Elipse(x0 + d / 4, y0, x0 + d - d / 4, y0 + d, kAzul);
  l.Linea(x0, y0 + d / 2, x0 + d, y0 + d / 2, kAzul);
  l.Linea(x0 + d / 2, y0, x0 + d / 2, y0 + d, kAzul);
}

// A question mark on a blue disc, the help.
void Ayuda(Lienzo& l) {
  l.Elipse(0, 0, 14, 14, kAzul, kAzulVivo);
  l.Mapa(4, 3, {".WWWW.", "WW..WW", "....WW", "...WW.", "..WW..", "......", "..WW..", "..WW.."});
}

// A light bulb, the tip of the day.
void Bombilla(Lienzo& l) {
  l.Elipse(3, 0, 12, 9, kNegro, kAmarillo);
  l.Caja(5, 9, 10, 12, kNegro, kGris);
  l.Linea(6, 13, 9, 13, kNegro);
  l.Punto(6, 3, kBlanco);
  l.Punto(5, 4, kBlanco);
}

// A toothed wheel, the settings.
void Rueda(Lienzo& l, int x, int y) {
  // The map is 8 x 8, so the callers' position (8, 7) puts it exactly in the bottom right corner
  // of a 16 x 15 picture, ending at x 15 and y 14.
  l.Mapa(x, y, {"...KK...", ".KKGGKK.", ".KGGGGK.", "KGGKKGGK", "KGGKKGGK", ".KGGGGK.", ".KKGGKK.", "...KK..."});
}

// Searched by id, so the order of the entries matters only if an id is repeated: the first one
// wins. DibujarComando comes here only when BuscarComando finds nothing, so an entry for a command
// known there has no effect. The pictures of ID_FILE_OPEN, ID_WINDOW_CASCADE and ID_AYUDA also
// appear on bar 0, through ComandoRepresentante.
const Dibujo kDibujosMenu[] = {
    // ---- "Archivo"
    {ID_FILE_OPEN, [](Lienzo& l) { Pagina(l, 0, 0, 11, 13); }, InsigniaCarpeta},
    {ID_GUARDAR_WORKSPACE_COMO, EspacioTrabajo, InsigniaLapiz},
    {ID_CERRAR_WORKSPACE, EspacioTrabajo, InsigniaAspa},
    {ID_REGISTRAR_SIMBOLO,
     [](Lienzo& l) {
       l.Caja(0, 2, 13, 12, kNegro, kCrema);
       l.Mapa(2, 4, {".KK..K..K", "K....KK.K", ".K...K.KK", "..K..K..K", "KK...K..K"});
     },
     InsigniaMas},
    {ID_FILE_PRINT_SETUP,
     [](Lienzo& l) {
       l.Caja(3, 0, 12, 5, kNegro, kBlanco);
       l.Caja(0, 5, 15, 11, kNegro, kGrisClaro);
       // Painted after the body so that the sheet coming out covers its lower edge; the sheet at
       // the top is painted before it and stays behind.
       l.Caja(3, 9, 12, 14, kNegro, kBlanco);
       l.Punto(13, 7, kVerdeVivo);
       Rueda(l, 8, 7);
     }},
    {ID_OPCIONES_INICIO,
     [](Lienzo& l) {
       Ventana(l, 0, 0, 13, 12);
       for (int y : {5, 8}) {
         l.Caja(2, y, 4, y + 2, kNegro, kBlanco);
         l.Linea(6, y + 1, 11, y + 1, kGris);
       }
       // The tick goes over the first of the two boxes only, the one from y 5 to 7.
       l.Quebrada({{2, 6}, {3, 7}, {4, 5}}, kVerde);
       Rueda(l, 8, 7);
     }},
    // ---- "Gráficos"
    {ID_CREAR_TICKER_VERTICAL,
     [](Lienzo& l) {
       Ticker(l, 3, 0, 10, 14);
       l.Poligono({{13, 0}, {15, 3}, {11, 3}}, kAzul, kAzulVivo);
       l.Poligono({{13, 14}, {15, 11}, {11, 11}}, kAzul, kAzulVivo);
       l.Linea(13, 3, 13, 11, kAzul);
     },
     InsigniaMas},
    // ---- "Información"
    {ID_CHAT,
     [](Lienzo& l) {
       Bocadillo(l, 0, 0, 10, 6, kCielo);
       // The second bubble overlaps the first one's lower right corner, so it must be painted
       // later to stand in front.
       Bocadillo(l, 5, 5, 15, 11, kVerdeClaro);
       for (int x : {8, 10, 12}) l.Punto(x, 8, kNegro);
     }},
    {ID_CONFIGURAR_CHAT,
     [](Lienzo& l) {
       Bocadillo(l, 0, 0, 12, 7, kCielo);
       for (int x : {3, 6, 9}) l.Punto(x, 3, kNegro);
       Rueda(l, 8, 7);
     }},
    {ID_INFORMACION,
     [](Lienzo& l) {
       l.Elipse(1, 0, 15, 14, kAzul, kBlanco);
       l.Relleno(7, 3, 8, 4, kAzul);
       l.Relleno(7, 6, 8, 11, kAzul);
       l.Linea(6, 6, 7, 6, kAzul);
       l.Linea(6, 11, 9, 11, kAzul);
     }},
    {ID_NAVEGADOR_WEB,
     [](Lienzo& l) {
       Ventana(l, 0, 0, 15, 14);
       Globo(l, 4, 4, 8);
     }},
    // ---- "Ver"
    {ID_BARRAS_TAREAS,
     [](Lienzo& l) {
       Ventana(l, 0, 0, 15, 14);
       l.Relleno(1, 3, 14, 5, kGrisClaro);
       for (int x : {2, 5, 8}) l.Caja(x, 3, x + 2, 5, kGris, kAmarillo);
       l.Relleno(1, 12, 14, 13, kGrisClaro);
     }},
    // ---- "Ventana"
    {ID_WINDOW_CASCADE,
     [](Lienzo& l) {
       // Each window is shifted by 3 and covers part of the one before; the painting order gives
       // the depth.
       Ventana(l, 0, 0, 9, 7);
       Ventana(l, 3, 3, 12, 10, kAzulVivo);
       Ventana(l, 6, 6, 15, 14);
     }},
    {ID_WINDOW_TILE_HORZ,
     [](Lienzo& l) {
       // The two windows take rows 0 to 6 and 8 to 14, with row 7 left free between them.
       Ventana(l, 0, 0, 15, 6);
       Ventana(l, 0, 8, 15, 14, kAzulVivo);
     }},
    {ID_WINDOW_TILE_VERT,
     [](Lienzo& l) {
       Ventana(l, 0, 0, 7, 14);
       Ventana(l, 8, 0, 15, 14, kAzulVivo);
     }},
    {ID_WINDOW_ARRANGE,
     [](Lienzo& l) {
       l.Caja(0, 0, 15, 14, kNegro, kBlanco);
       for (int x : {1, 6, 11}) l.Caja(x, 11, x + 3, 13, kNegro, kAzul);
     }},
    {ID_CERRAR_TODAS,
     [](Lienzo& l) {
       Ventana(l, 0, 0, 11, 9);
       Ventana(l, 3, 3, 14, 12, kAzulVivo);
     },
     InsigniaAspa},
    // ---- "Ayuda"
    {ID_AYUDA, Ayuda},
    {ID_AYUDA_INDICE,
     [](Lienzo& l) {
       l.Caja(1, 0, 12, 14, kNegro, kAzul);
       // The white starts at x 3 while the cover starts at 1, which leaves a blue strip at the
       // left as the spine.
       l.Relleno(3, 1, 11, 13, kBlanco);
       for (int y : {3, 6, 9}) l.Linea(5, y, 10, y, kNegro);
       for (int y : {3, 6, 9}) l.Punto(4, y, kRojo);
     },
     InsigniaVisto},
    {ID_TIP_DEL_DIA, Bombilla},
    {ID_TIP_DEL_DIA_MARCO,
     [](Lienzo& l) {
       Ventana(l, 0, 0, 15, 14);
       l.Elipse(5, 4, 10, 9, kNegro, kAmarillo);
       l.Caja(6, 10, 9, 12, kNegro, kGris);
     }},
    {ID_ENVIAR_COMENTARIOS,
     [](Lienzo& l) {
       l.Caja(0, 2, 14, 12, kNegro, kBlanco);
       l.Quebrada({{0, 2}, {7, 8}, {14, 2}}, kNegro);
     },
     InsigniaFlecha},
    {ID_PAGINA_PRINCIPAL,
     [](Lienzo& l) {
       l.Poligono({{0, 7}, {7, 0}, {14, 7}}, kNegro, kRojo);
       // The wall's top lies on the roof's base line, y 7, and is painted over it.
       l.Caja(2, 7, 12, 14, kNegro, kCrema);
       l.Caja(6, 10, 8, 14, kNegro, kMarron);
     }},
};

// The picture of a command: its tool-bar picture, else its menu picture.
bool DibujarComando(Lienzo& l, UINT id) {
  // Answers false, with nothing painted, when neither table knows the id. The tool-bar picture
  // wins if both do.
  if (const Comando* c = BuscarComando(id)) {
    c->dibujo(l);
    if (c->insignia) c->insignia(l);
    return true;
  }
  for (const Dibujo& d : kDibujosMenu) {
    if (d.id != id) continue;
    d.dibujo(l);
    if (d.insignia) d.insignia(l);
    return true;
  }
  return false;
}

// Bar 0's buttons show the picture of a command of the bar they open.
UINT ComandoRepresentante(UINT boton) {
  // The buttons of bar 0 have ids of their own, and a new one needs a case here to borrow a
  // picture. Other ids pass through unchanged, so this can be called for the buttons of every bar.
  switch (boton) {
    case ID_FLOR_ARCHIVO: return ID_FILE_OPEN;
    case ID_FLOR_GRAFICOS: return ID_NUEVO_GRAFICO;
    case ID_FLOR_INFORMACION: return ID_ABRIR_NOTICIAS;
    case ID_FLOR_PROGRAMACION: return ID_ENTORNO_PROGRAMACION;
    case ID_FLOR_VER: return ID_PANTALLA_COMPLETA;
    case ID_FLOR_DIBUJO: return ID_DIBUJAR_FIGURAS;
    case ID_FLOR_VENTANA: return ID_WINDOW_CASCADE;
    case ID_FLOR_AYUDA: return ID_AYUDA;
    default: return boton;
  }
}

// The commands of each floating bar, in the order of its buttons.
const std::vector<Barra>& BarrasFlotantes() {
  // Built on the first call, so it is ready whenever the registration below asks for it, whatever
  // the order of static initialization. A list's order fixes both the buttons and their pictures,
  // since both are made from the same vector.
  static const std::vector<Barra> barras = {
      {IDR_FLOR_PRINCIPAL,
       {ID_FLOR_ARCHIVO, ID_FLOR_GRAFICOS, ID_FLOR_INFORMACION, ID_FLOR_PROGRAMACION, ID_FLOR_VER, ID_FLOR_DIBUJO,
        ID_FLOR_VENTANA, ID_FLOR_AYUDA}},
      {IDR_FLOR_ARCHIVO,
       {ID_FILE_OPEN, ID_NUEVO_WORKSPACE, ID_ABRIR_WORKSPACE, ID_GUARDAR_WORKSPACE, ID_GUARDAR_WORKSPACE_COMO,
        ID_CERRAR_WORKSPACE, ID_SERVIDOR_DATOS, ID_REGISTRAR_SIMBOLO, ID_FILE_PRINT_SETUP, ID_OPCIONES_INICIO}},
      {IDR_FLOR_GRAFICOS, {ID_NUEVO_GRAFICO, ID_ABRIR_TABLA, ID_CREAR_TABLA, ID_ABRIR_TICKER, ID_CREAR_TICKER_VERTICAL}},
      {IDR_FLOR_INFORMACION,
       {ID_CREAR_NOTICIAS, ID_ABRIR_NOTICIAS, ID_CHAT, ID_CONFIGURAR_CHAT, ID_INFORMACION, ID_NAVEGADOR_WEB}},
      {IDR_FLOR_PROGRAMACION,
       {ID_ENTORNO_PROGRAMACION, ID_CREAR_INDICADOR_VB, ID_CREAR_SISTEMA_VB, ID_CREAR_ESTUDIO_VB, ID_CREAR_INDICADOR_PV,
        ID_CREAR_SISTEMA_PV, ID_CREAR_ESTUDIO_PV, ID_MODIFICAR_SISTEMA}},
      {IDR_FLOR_VER, {ID_BARRAS_TAREAS, ID_OBJETOS_GRAFICOS, ID_PANTALLA_COMPLETA}},
      {IDR_FLOR_DIBUJO,
       {ID_DIBUJAR_LINEAS, ID_DIBUJAR_FIGURAS, ID_DIBUJAR_OBJETOS_I, ID_DIBUJAR_OBJETOS_II, ID_DIBUJAR_OBJETOS_III}},
      {IDR_FLOR_LINEAS,
       {ID_HERR_LINEA, ID_HERR_PARALELAS, ID_HERR_SOPORTE, ID_HERR_VERTICAL, ID_HERR_LINEA_REGRESION}},
      {IDR_FLOR_FIGURAS, {ID_HERR_RECTANGULO, ID_HERR_ELIPSE, ID_HERR_ARCO, ID_HERR_ROMBO, ID_HERR_TRIANGULO}},
      {IDR_FLOR_OBJETOS_I, {ID_HERR_CICLOS, ID_HERR_CICLOS_FIBONACCI, ID_HERR_GRAFICO}},
      {IDR_FLOR_OBJETOS_II, {ID_HERR_RETROCESOS, ID_HERR_ANGULOS_RESISTENCIA, ID_HERR_ARCOS_RESISTENCIA}},
      {IDR_FLOR_OBJETOS_III, {ID_HERR_TABLA, ID_INSERTAR_TICKER_HOJA, ID_INSERTAR_EXPLORER_HOJA}},
      {IDR_FLOR_VENTANA, {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE, ID_CERRAR_TODAS}},
      {IDR_FLOR_AYUDA,
       {ID_AYUDA, ID_AYUDA_INDICE, ID_TIP_DEL_DIA, ID_TIP_DEL_DIA_MARCO, ID_ENVIAR_COMENTARIOS, ID_PAGINA_PRINCIPAL}},
  };
  return barras;
}

// Returns a painter for a whole strip, one cell per button from left to right. The closure owns
// its list of ids, so it can run after this call has ended.
orv::DrawFunction TiraGrande(std::vector<UINT> botones) {
  return [botones = std::move(botones)](QPainter& p, QSize size) {
    // The pictures don't reach the cells' margins, so the background is laid over the whole strip
    // first.
    p.fillRect(QRect(QPoint(0, 0), size), kFondo);
    // Keeps the edges hard, as each unit of a picture becomes a 2 x 2 block.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i < botones.size(); ++i) {
      // Position, scale and clip belong to one button; without the save and restore they would
      // pile up, and the second picture would be scaled by 4.
      p.save();
      // Must precede the scaling, or the offsets would be doubled too. The button at index 2
      // starts at x = 2 * 40 + 4 = 84, y = 5.
      p.translate(static_cast<int>(i) * kLadoFlor + (kLadoFlor - 2 * kAncho) / 2, (kLadoFlor - 2 * kAlto) / 2);
      p.scale(2, 2);
      // Set after the scaling, so it is in picture units; it keeps a stroke that leaves the 16 x
      // 15 area out of the neighbouring cells.
      p.setClipRect(0, 0, kAncho, kAlto);
      Lienzo l(p);
      // The result is ignored: a command without a picture leaves its cell plain background.
      DibujarComando(l, ComandoRepresentante(botones[i]));
      p.restore();
    }
  };
}

// For each bar, registers a tool bar and a bitmap under the same id. The bitmap's width follows
// from the number of buttons: the main bar's 8 give 320 x 40.
const orv::ResourceRegistration kRecursosMenuFlotante(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  for (const Barra& b : BarrasFlotantes()) {
    t.AddToolBar(b.id, {b.id, kLadoFlor, kLadoFlor, b.botones});
    t.AddBitmap(b.id, static_cast<int>(b.botones.size()) * kLadoFlor, kLadoFlor, TiraGrande(b.botones));
  }
});


}  // namespace
