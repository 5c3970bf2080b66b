// The main window's tool bars: their resources, their pictures, the image collection, the
// prompt strings of their commands and the bars menu (barras.h tells what each one is).
//
// Every picture is drawn here, pixel by pixel, on a 16 x 15 cell whose background is the tool-bar
// face grey (192, 192, 192) that the kit shows as transparent; pictures use that grey only where the
// background is to show through, and never magenta, the kit's other transparent colour. One style for all: black outlines, flat colours, no smoothing. Pictures of related
// commands share a motif and tell the action by a badge in the lower right corner: a green cross
// creates or inserts, a folder opens, a disk saves, a pencil modifies, a page of code makes a
// program with Visual Basic, two linked boxes with the visual design platform.
#include "app/barras.h"
#include "app/resource.h"
#include "base/strtable.h"
#include "ui/core/resources.h"
#include "ui/docview/frameids.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace orv::app::barras;

constexpr int kAncho = 16;  // the cell of one picture
constexpr int kAlto = 15;
const QColor kFondo(192, 192, 192);

// ---- the palette ---------------------------------------------------------------------------------

const QColor kNegro(0, 0, 0);
const QColor kGris(128, 128, 128);
const QColor kGrisClaro(224, 224, 224);
const QColor kBlanco(255, 255, 255);
const QColor kAzul(0, 0, 160);
const QColor kAzulVivo(40, 100, 220);
const QColor kCielo(160, 205, 255);
const QColor kRojo(210, 30, 30);
const QColor kRosa(255, 160, 160);
const QColor kVerde(0, 140, 0);
const QColor kVerdeVivo(40, 190, 40);
const QColor kVerdeClaro(170, 230, 170);
const QColor kVerdeOscuro(0, 90, 0);
const QColor kAmarillo(255, 215, 0);
const QColor kCrema(255, 240, 170);
const QColor kNaranja(240, 140, 0);
const QColor kMarron(150, 90, 30);
const QColor kCuero(190, 120, 50);
const QColor kVioleta(130, 40, 160);

// The colours of Lienzo::Mapa, one letter each ('.' leaves the pixel as it is).
QColor ColorDeLetra(char c) {
  switch (c) {
    case 'K': return kNegro;
    case 'G': return kGris;
    case 'g': return kGrisClaro;
    case 'W': return kBlanco;
    case 'B': return kAzul;
    case 'b': return kAzulVivo;
    case 'c': return kCielo;
    case 'R': return kRojo;
    case 'r': return kRosa;
    case 'V': return kVerde;
    case 'v': return kVerdeClaro;
    case 'Y': return kAmarillo;
    case 'y': return kCrema;
    case 'O': return kNaranja;
    case 'M': return kMarron;
    case 'm': return kCuero;
    case 'P': return kVioleta;
    case '_': return kFondo;
    default: return QColor();
  }
}

// ---- drawing on the pixel grid of a cell ----------------------------------------------------------

// Every coordinate is a pixel of the cell: x from 0 to 15, y from 0 to 14; rectangles and lines
// include both their ends.
class Lienzo {
public:
  explicit Lienzo(QPainter& p) : p_(p) {}

  void Punto(int x, int y, const QColor& c) { p_.fillRect(x, y, 1, 1, c); }

  void Relleno(int x0, int y0, int x1, int y1, const QColor& c) {
    p_.fillRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1, c);
  }

  // A straight line between the centres of two pixels (every `paso`-th pixel for a dotted one).
  void Linea(int x0, int y0, int x1, int y1, const QColor& c, int paso = 1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (int n = 0;; ++n) {
      if (n % paso == 0) Punto(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  void Punteada(int x0, int y0, int x1, int y1, const QColor& c) { Linea(x0, y0, x1, y1, c, 2); }
  // Two pixels thick: the line and its copy one pixel to the right (or below when it is flat).
  void Gruesa(int x0, int y0, int x1, int y1, const QColor& c) {
    Linea(x0, y0, x1, y1, c);
    if (std::abs(x1 - x0) > std::abs(y1 - y0)) Linea(x0, y0 + 1, x1, y1 + 1, c);
    else Linea(x0 + 1, y0, x1 + 1, y1, c);
  }

  // Straight lines from point to point (two pixels thick with `gruesa`).
  void Quebrada(std::initializer_list<QPoint> puntos, const QColor& c, bool gruesa = false) {
    const QPoint* a = nullptr;
    for (const QPoint& b : puntos) {
      if (a) {
        if (gruesa) Gruesa(a->x(), a->y(), b.x(), b.y(), c);
        else Linea(a->x(), a->y(), b.x(), b.y(), c);
      }
      a = &b;
    }
  }

  void Marco(int x0, int y0, int x1, int y1, const QColor& c, int paso = 1) {
    Linea(x0, y0, x1, y0, c, paso);
    Linea(x0, y1, x1, y1, c, paso);
    Linea(x0, y0, x0, y1, c, paso);
    Linea(x1, y0, x1, y1, c, paso);
  }
  void Caja(int x0, int y0, int x1, int y1, const QColor& borde, const QColor& relleno) {
    Relleno(x0, y0, x1, y1, relleno);
    Marco(x0, y0, x1, y1, borde);
  }
  void MarcoPunteado(int x0, int y0, int x1, int y1, const QColor& c) { Marco(x0, y0, x1, y1, c, 2); }

  // A polygon through pixel centres, filled (unless relleno is invalid) and outlined.
  void Poligono(std::initializer_list<QPoint> puntos, const QColor& borde, const QColor& relleno = QColor()) {
    const std::vector<QPoint> v(puntos);
    if (relleno.isValid()) {
      QPolygonF poly;
      for (const QPoint& q : v) poly << QPointF(q.x() + 0.5, q.y() + 0.5);
      p_.save();
      p_.setPen(Qt::NoPen);
      p_.setBrush(relleno);
      p_.drawPolygon(poly);
      p_.restore();
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      const QPoint& a = v[i];
      const QPoint& b = v[(i + 1) % v.size()];
      Linea(a.x(), a.y(), b.x(), b.y(), borde);
    }
  }

  // An ellipse inside the pixels x0..x1, y0..y1.
  void Elipse(int x0, int y0, int x1, int y1, const QColor& borde, const QColor& relleno = QColor()) {
    p_.save();
    if (relleno.isValid()) {
      p_.setPen(Qt::NoPen);
      p_.setBrush(relleno);
      p_.drawEllipse(QRectF(x0 + 0.5, y0 + 0.5, x1 - x0, y1 - y0));
    }
    p_.setPen(QPen(borde, 1));
    p_.setBrush(Qt::NoBrush);
    p_.drawEllipse(QRect(x0, y0, x1 - x0, y1 - y0));
    p_.restore();
  }
  // A sector of the ellipse inside x0..x1, y0..y1, from `desde` degrees (0 at three o'clock,
  // counter-clockwise) over `grados`, filled and outlined.
  void Sector(int x0, int y0, int x1, int y1, int desde, int grados, const QColor& borde, const QColor& relleno) {
    p_.save();
    p_.setPen(Qt::NoPen);
    p_.setBrush(relleno);
    p_.drawPie(QRectF(x0 + 0.5, y0 + 0.5, x1 - x0, y1 - y0), desde * 16, grados * 16);
    p_.setPen(QPen(borde, 1));
    p_.setBrush(Qt::NoBrush);
    p_.drawPie(QRect(x0, y0, x1 - x0, y1 - y0), desde * 16, grados * 16);
    p_.restore();
  }
  // An arc of the circle of radius r around (cx, cy), one pixel wide, from `desde` degrees (0 to
  // the right, counter-clockwise, up on the screen) over `grados`.
  void ArcoCircular(int cx, int cy, int r, int desde, int grados, const QColor& c) {
    const int pasos = std::max(8, r * std::abs(grados) / 10);
    for (int i = 0; i <= pasos; ++i) {
      const double a = (desde + grados * static_cast<double>(i) / pasos) * std::numbers::pi / 180.0;
      Punto(cx + static_cast<int>(std::lround(r * std::cos(a))), cy - static_cast<int>(std::lround(r * std::sin(a))),
            c);
    }
  }

  // Pixel art from rows of letters (ColorDeLetra), its top left corner at (x, y).
  void Mapa(int x, int y, std::initializer_list<const char*> filas) {
    int fila = 0;
    for (const char* f : filas) {
      for (int i = 0; f[i]; ++i) {
        const QColor c = ColorDeLetra(f[i]);
        if (c.isValid()) Punto(x + i, y + fila, c);
      }
      ++fila;
    }
  }

  // Clears a rectangle to the background (before a badge is put over a motif).
  void Borrar(int x0, int y0, int x1, int y1) { Relleno(x0, y0, x1, y1, kFondo); }

private:
  QPainter& p_;
};

// ---- motifs shared by several pictures ------------------------------------------------------------

// A candle: its wick from alto to bajo at x, its body (three pixels wide) from y0 to y1.
void Vela(Lienzo& l, int x, int alto, int bajo, int y0, int y1, const QColor& cuerpo) {
  l.Linea(x, alto, x, bajo, kNegro);
  l.Caja(x - 1, y0, x + 1, y1, kNegro, cuerpo);
}

// An open-high-low-close bar: the range at x, the open tick to the left, the close to the right.
void BarraOHLC(Lienzo& l, int x, int alto, int bajo, int apertura, int cierre, const QColor& c) {
  l.Linea(x, alto, x, bajo, c);
  l.Punto(x - 1, apertura, c);
  l.Punto(x + 1, cierre, c);
}

// A window with a blue title bar.
void Ventana(Lienzo& l, int x0, int y0, int x1, int y1, const QColor& titulo = kAzul) {
  l.Caja(x0, y0, x1, y1, kNegro, kBlanco);
  l.Relleno(x0 + 1, y0 + 1, x1 - 1, y0 + 2, titulo);
}

// The workspace: two windows, one over the other.
void EspacioTrabajo(Lienzo& l) {
  Ventana(l, 0, 0, 9, 8);
  Ventana(l, 4, 3, 13, 11, kAzulVivo);
}

// A quote table: a white grid with a blue header.
void Tabla(Lienzo& l, int x0, int y0, int x1, int y1) {
  l.Caja(x0, y0, x1, y1, kNegro, kBlanco);
  l.Relleno(x0 + 1, y0 + 1, x1 - 1, y0 + 2, kAzul);
  for (int y = y0 + 5; y < y1; y += 3) l.Linea(x0 + 1, y, x1 - 1, y, kGris);
  const int xc = x0 + (x1 - x0) / 2;
  l.Linea(xc, y0 + 3, xc, y1 - 1, kGris);
}

// The ticker: rows of trades, each with its rise or fall mark and its figures.
void Ticker(Lienzo& l, int x0, int y0, int x1, int y1) {
  l.Caja(x0, y0, x1, y1, kNegro, kBlanco);
  bool sube = true;
  for (int y = y0 + 2; y + 1 < y1; y += 3, sube = !sube) {
    if (sube) l.Mapa(x0 + 2, y, {".V.", "VVV"});
    else l.Mapa(x0 + 2, y, {"RRR", ".R."});
    l.Linea(x0 + 6, y + (sube ? 1 : 0), x1 - 2, y + (sube ? 1 : 0), kNegro, y % 2 ? 1 : 2);
  }
}

// A briefcase, the portfolio.
void Maletin(Lienzo& l) {
  l.Marco(4, 1, 8, 3, kNegro);
  l.Caja(0, 3, 12, 11, kNegro, kCuero);
  l.Linea(1, 6, 11, 6, kMarron);
  l.Caja(5, 5, 7, 7, kNegro, kAmarillo);
}

// A news page: a headline, a photograph and columns of text.
void Periodico(Lienzo& l) {
  l.Caja(0, 0, 11, 12, kNegro, kBlanco);
  l.Relleno(2, 2, 9, 3, kNegro);
  l.Caja(2, 5, 5, 8, kAzul, kCielo);
  for (int y : {5, 7}) l.Linea(7, y, 9, y, kGris);
  l.Linea(2, 10, 9, 10, kGris);
}

// The kinds of user program: an indicator (an oscillator in its pane), a study painted on the
// bars, a trading system (its buy and sell marks on the price).
void Indicador(Lienzo& l) {
  l.Caja(0, 0, 12, 11, kNegro, kBlanco);
  l.Linea(1, 6, 11, 6, kGris, 2);
  l.Mapa(1, 2, {"..BB.......", ".B..B......", "B....B...BB", "......B.B..", ".......B..."});
}
void Estudio(Lienzo& l) {
  BarraOHLC(l, 2, 5, 11, 8, 6, kVerde);
  BarraOHLC(l, 6, 2, 8, 4, 3, kVerde);
  BarraOHLC(l, 10, 3, 10, 4, 9, kRojo);
  l.Linea(0, 12, 12, 12, kNegro);
}
void Sistema(Lienzo& l) {
  l.Quebrada({{0, 8}, {3, 5}, {6, 8}, {11, 2}}, kNegro);
  l.Mapa(2, 7, {"..V..", ".VVV.", "VVVVV"});
  l.Mapa(7, 0, {"RRRRR", ".RRR.", "..R.."});
}

// A chart template: a page drawn with a dashed edge holding a chart line.
void Plantilla(Lienzo& l) {
  l.Relleno(1, 0, 11, 12, kBlanco);
  l.MarcoPunteado(0, 0, 12, 12, kNegro);
  l.Quebrada({{2, 9}, {5, 5}, {7, 7}, {10, 3}}, kRojo);
}

// A page of program code.
void Codigo(Lienzo& l, int x0, int y0, int x1, int y1) {
  l.Caja(x0, y0, x1, y1, kNegro, kBlanco);
  int sangria = 0;
  for (int y = y0 + 2; y < y1 - 1; y += 2) {
    l.Linea(x0 + 2 + sangria, y, x1 - 3, y, (y / 2) % 2 ? kAzul : kNegro);
    sangria = sangria ? 0 : 2;
  }
}

// A magnifying glass whose lens spans x0..x0+6, y0..y0+6 with its handle to the lower right.
void Lupa(Lienzo& l, int x0, int y0) {
  l.Elipse(x0, y0, x0 + 6, y0 + 6, kNegro, kCielo);
  l.Gruesa(x0 + 6, y0 + 6, x0 + 8, y0 + 8, kNegro);
}

// A price curve across the cell.
void Precio(Lienzo& l, const QColor& c = kNegro) {
  l.Quebrada({{0, 10}, {3, 6}, {6, 9}, {10, 3}, {15, 7}}, c);
}

// The motifs of the pictures that carry a badge.
void TablaSola(Lienzo& l) { Tabla(l, 0, 0, 12, 11); }
void PaginaCodigo(Lienzo& l) { Codigo(l, 0, 0, 11, 13); }
void Velas(Lienzo& l) {
  Vela(l, 2, 3, 11, 5, 8, kVerdeVivo);
  Vela(l, 6, 1, 8, 2, 5, kRojo);
  Vela(l, 10, 0, 6, 1, 3, kVerdeVivo);
}

// ---- the badges (lower right corner, x 9..15, y 8..14) ------------------------------------------

void Insignia(Lienzo& l) { l.Borrar(8, 7, 15, 14); }

void InsigniaMas(Lienzo& l) {
  Insignia(l);
  l.Poligono({{11, 8}, {13, 8}, {13, 10}, {15, 10}, {15, 12}, {13, 12}, {13, 14}, {11, 14}, {11, 12}, {9, 12},
              {9, 10}, {11, 10}},
             kVerdeOscuro, kVerdeVivo);
}
void InsigniaCarpeta(Lienzo& l) {
  Insignia(l);
  l.Mapa(9, 8, {"KKK....", "KYYKKKK", "KYYYYYK", "KKKKKKK", "KyyyyyK", "KyyyyyK", "KKKKKKK"});
}
void InsigniaDisco(Lienzo& l) {
  Insignia(l);
  l.Mapa(9, 8, {"KKKKKKK", "KBWWWBK", "KBWWWBK", "KBBBBBK", "KBgGgBK", "KBgGgBK", "KKKKKKK"});
}
void InsigniaLapiz(Lienzo& l) {
  Insignia(l);
  l.Mapa(8, 7, {"......KK", ".....KrK", "....KYKK", "...KYYK.", "..KYYK..", ".KyYK...", ".KyK....", ".KK....."});
}
void InsigniaCodigo(Lienzo& l) {
  Insignia(l);
  Codigo(l, 9, 7, 15, 14);
}
void InsigniaDiseno(Lienzo& l) {
  Insignia(l);
  l.Caja(9, 8, 12, 10, kNegro, kCielo);
  l.Caja(12, 12, 15, 14, kNegro, kVerdeClaro);
  l.Quebrada({{10, 11}, {10, 13}, {11, 13}}, kNegro);
}
void InsigniaVisto(Lienzo& l) {
  Insignia(l);
  l.Quebrada({{9, 10}, {11, 12}, {14, 8}}, kVerde, true);
}
void InsigniaAspa(Lienzo& l) {
  Insignia(l);
  l.Gruesa(9, 8, 14, 13, kRojo);
  l.Gruesa(14, 8, 9, 13, kRojo);
}
void InsigniaFlecha(Lienzo& l) {
  Insignia(l);
  l.Poligono({{9, 10}, {11, 10}, {11, 8}, {15, 11}, {11, 14}, {11, 12}, {9, 12}}, kVerdeOscuro, kVerdeVivo);
}

// ---- the commands: prompt and picture -------------------------------------------------------------

struct Comando {
  UINT id;
  const char* indicacion;  // "status-bar text\ntool tip"
  void (*dibujo)(Lienzo&);
  void (*insignia)(Lienzo&) = nullptr;  // drawn over the picture, in its lower right corner
};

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
       Ventana(l, 0, 0, 15, 14);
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
       l.Mapa(0, 0, {"KKKK", "KK..", "K.K.", "K..K"});
       l.Mapa(12, 0, {"KKKK", "..KK", ".K.K", "K..K"});
       l.Mapa(0, 11, {"K..K", "K.K.", "KK..", "KKKK"});
       l.Mapa(12, 11, {"K..K", ".K.K", "..KK", "KKKK"});
     }},
    {ID_TABLA_SIMBOLOS, "Elige una tabla y recorre sus símbolos en el gráfico activo\nTabla de símbolos",
     [](Lienzo& l) {
       Tabla(l, 0, 1, 9, 13);
       l.Mapa(11, 2, {"..K..", ".KKK.", "KKKKK"});
       l.Mapa(11, 10, {"KKKKK", ".KKK.", "..K.."});
       l.Linea(11, 7, 15, 7, kGris);
     }},
    {ID_BANCO, "Abre la página del Banco Veramar\nBanco Veramar",
     [](Lienzo& l) {
       l.Poligono({{0, 5}, {7, 1}, {8, 1}, {15, 5}}, kNegro, kCrema);
       l.Linea(1, 6, 14, 6, kNegro);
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
       l.Linea(6, 7, 10, 7, kNegro);
       l.Linea(8, 5, 8, 9, kNegro);
     }},
    {ID_TIPO_COMPRESION,
     "Elige el tipo de compresión del gráfico: minutos, días, semanas o meses\nTipo de compresión",
     [](Lienzo& l) {
       l.Caja(1, 1, 14, 13, kNegro, kBlanco);
       l.Relleno(2, 2, 13, 4, kRojo);
       l.Relleno(4, 0, 4, 2, kNegro);
       l.Relleno(11, 0, 11, 2, kNegro);
       for (int y : {6, 8, 10})
         for (int x : {3, 6, 9, 12}) l.Punto(x, y, kNegro);
       l.Caja(8, 9, 10, 11, kRojo, kRosa);
     }},
    {ID_UNIDADES_COMPRESION, "Elige o escribe las unidades de compresión del gráfico\nUnidades de compresión",
     [](Lienzo& l) {
       l.Caja(0, 2, 15, 12, kNegro, kBlanco);
       l.Mapa(3, 4, {"..K..KKKK", ".KK..K...", "..K..KKK.", "..K.....K", "..K.....K", ".KKK.KKK."});
     }},
    {ID_TIPO_REPRESENTACION, "Elige la representación de la serie seleccionada\nTipo de representación",
     [](Lienzo& l) {
       BarraOHLC(l, 2, 2, 12, 9, 4, kAzul);
       Vela(l, 7, 1, 13, 4, 10, kRojo);
       l.Quebrada({{10, 11}, {12, 6}, {15, 8}}, kVerde);
     }},
    {ID_COLOR_OBJETO, "Cambia el color del objeto seleccionado\nColor del objeto",
     [](Lienzo& l) {
       l.Elipse(0, 1, 15, 13, kNegro, kCrema);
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
       Precio(l, kRojo);
       Tabla(l, 0, 7, 7, 14);
       Ticker(l, 9, 5, 15, 14);
     }},
    {ID_DIBUJAR_HERRAMIENTAS, "Herramientas de medida y de consulta del gráfico\nDibujar Herramientas",
     [](Lienzo& l) {
       l.Poligono({{0, 14}, {0, 2}, {12, 14}}, kNegro, kCielo);
       l.Poligono({{3, 11}, {3, 8}, {6, 11}}, kNegro, kFondo);
       l.Poligono({{7, 0}, {15, 8}, {12, 11}, {4, 3}}, kNegro, kAmarillo);
       for (int i = 0; i < 4; ++i) l.Linea(6 + 2 * i, 3 + 2 * i, 7 + 2 * i, 2 + 2 * i, kNegro);
     }},

    // ---- "Dibujar líneas"
    {ID_HERR_LINEA, "Dibuja una línea de tendencia entre dos puntos\nLínea",
     [](Lienzo& l) {
       l.Linea(2, 12, 13, 2, kAzul);
       l.Caja(1, 11, 3, 13, kNegro, kBlanco);
       l.Caja(12, 1, 14, 3, kNegro, kBlanco);
     }},
    {ID_HERR_PARALELAS, "Dibuja dos líneas paralelas\nParalelas",
     [](Lienzo& l) {
       l.Linea(0, 9, 9, 0, kAzul);
       l.Linea(6, 14, 15, 5, kAzul);
       l.Punteada(3, 6, 9, 12, kGris);
     }},
    {ID_HERR_SOPORTE, "Dibuja una línea horizontal de soporte o resistencia\nSoporte",
     [](Lienzo& l) {
       l.Quebrada({{0, 2}, {3, 9}, {7, 4}, {10, 9}, {15, 1}}, kNegro);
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
       for (const QPoint& q : puntos) l.Relleno(q.x(), q.y(), q.x() + 1, q.y() + 1, kNegro);
     }},
    {ID_HERR_CANAL_REGRESION, "Dibuja el canal de regresión de un tramo del gráfico\nCanal de regresión",
     [](Lienzo& l) {
       l.Poligono({{0, 8}, {15, 0}, {15, 6}, {0, 14}}, kAzul, kCielo);
       l.Linea(0, 11, 15, 3, kRojo);
     }},

    // ---- "Dibujar figuras"
    {ID_HERR_RECTANGULO, "Dibuja un rectángulo\nRectángulo",
     [](Lienzo& l) { l.Caja(1, 2, 14, 12, kNegro, kVerdeClaro); }},
    {ID_HERR_ELIPSE, "Dibuja una elipse\nElipse", [](Lienzo& l) { l.Elipse(0, 2, 15, 12, kNegro, kCrema); }},
    {ID_HERR_ARCO, "Dibuja un arco\nArco",
     [](Lienzo& l) {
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
       l.Poligono({{7, 13}, {13, 7}, {10, 7}, {10, 1}, {5, 1}, {5, 7}, {2, 7}}, kAzul, QColor(110, 130, 255));
     }},
    {ID_HERR_CRUCE, "Marca un punto del gráfico con una cruz\nCruce",
     [](Lienzo& l) {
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
       for (int x : {1, 5, 9, 13}) l.Linea(x, 0, x, 14, kAzulVivo);
       l.Mapa(0, 5, {"K...K...K...K...", ".K.K.K.K.K.K.K.K", "..K...K...K...K."});
     }},
    {ID_HERR_CICLOS_FIBONACCI, "Dibuja ciclos de tiempo con la serie de Fibonacci\nCiclos de Fibonacci",
     [](Lienzo& l) {
       for (int x : {1, 3, 5, 8, 13}) l.Linea(x, 0, x, 12, kNaranja);
       l.Linea(0, 13, 15, 13, kNegro);
     }},
    {ID_HERR_GRAFICO, "Inserta un gráfico dentro del gráfico\nGráfico",
     [](Lienzo& l) {
       l.Quebrada({{0, 6}, {3, 2}, {7, 4}, {15, 0}}, kGris);
       l.Caja(2, 4, 13, 13, kNegro, kBlanco);
       Vela(l, 6, 6, 11, 7, 9, kVerdeVivo);
       Vela(l, 10, 7, 12, 8, 10, kRojo);
       l.Caja(1, 3, 3, 5, kNegro, kNegro);
       l.Caja(12, 12, 14, 14, kNegro, kNegro);
     }},

    // ---- "Dibujar Objetos Gráficos II"
    {ID_HERR_RETROCESOS, "Dibuja los niveles de retroceso entre dos precios\nRetrocesos",
     [](Lienzo& l) {
       l.Linea(0, 1, 15, 1, kNegro);
       l.Punteada(0, 5, 15, 5, kRojo);
       l.Punteada(0, 7, 15, 7, kVerde);
       l.Punteada(0, 9, 15, 9, kAzulVivo);
       l.Linea(0, 13, 15, 13, kNegro);
       l.Caja(0, 12, 2, 14, kNegro, kBlanco);
       l.Caja(13, 0, 15, 2, kNegro, kBlanco);
     }},
    {ID_HERR_ANGULOS_RESISTENCIA, "Dibuja un abanico de ángulos de resistencia\nÁngulos de resistencia",
     [](Lienzo& l) {
       l.Linea(0, 14, 15, 0, kNegro);
       l.Linea(0, 14, 15, 5, kRojo);
       l.Linea(0, 14, 15, 9, kVerde);
       l.Linea(0, 14, 5, 0, kAzulVivo);
       l.Linea(0, 14, 9, 0, kVioleta);
     }},
    {ID_HERR_ARCOS_RESISTENCIA, "Dibuja arcos de resistencia\nArcos de resistencia",
     [](Lienzo& l) {
       l.Linea(1, 13, 14, 0, kNegro);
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
         l.Caja(x, altos[i], x + 2, 14, kNegro, i == 2 ? kVerdeVivo : kCielo);
       }
       l.Mapa(6, 0, {"..Y..", "YYYYY", ".YYY.", ".Y.Y."});
     }},

    // ---- "Dibujar Herramientas"
    {ID_HERR_METRO_HORIZONTAL, "Mide la distancia en barras entre dos puntos\nMetro Horz.",
     [](Lienzo& l) {
       l.Caja(0, 4, 15, 10, kNegro, kAmarillo);
       for (int x = 2; x < 15; x += 2) l.Linea(x, 5, x, x % 4 ? 6 : 7, kNegro);
     }},
    {ID_HERR_METRO_VERTICAL, "Mide la distancia en precio entre dos puntos\nMetro Vert.",
     [](Lienzo& l) {
       l.Caja(5, 0, 11, 14, kNegro, kAmarillo);
       for (int y = 2; y < 14; y += 2) l.Linea(6, y, y % 4 ? 7 : 8, y, kNegro);
     }},
    {ID_HERR_ANGULOS, "Mide el ángulo de una línea\nÁngulos",
     [](Lienzo& l) {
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
         const int y = 2 + 3 * i;
         l.Linea(3, y + 1, 5, y + 1, kNegro);
         l.Caja(9, y, 12, y + 2, kNegro, valores[i]);
       }
     }},
    {ID_CONFIGURAR_ENTORNO, "Configura el entorno del gráfico\nConfigurar entorno",
     [](Lienzo& l) {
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
       l.Punteada(9, 5, 13, 2, kAzul);
       l.Mapa(11, 0, {"KKKK", "..KK", ".K.K", "K..K"});
     }},
    {ID_PROLONGAR_ATRAS, "Prolonga el objeto seleccionado hacia atrás\nProlongar atras",
     [](Lienzo& l) {
       l.Linea(14, 2, 8, 7, kAzul);
       l.Caja(13, 1, 15, 3, kNegro, kBlanco);
       l.Caja(7, 6, 9, 8, kNegro, kBlanco);
       l.Punteada(6, 9, 2, 12, kAzul);
       l.Mapa(0, 11, {"K..K", "K.K.", "KK..", "KKKK"});
     }},
    {ID_VOLUMEN, "Muestra u oculta el volumen de la serie seleccionada\nVolumen",
     [](Lienzo& l) {
       const int altos[] = {8, 4, 10, 6, 2, 7, 9, 5};
       for (int i = 0; i < 8; ++i) l.Relleno(2 * i, altos[i], 2 * i, 13, kAzul);
       l.Linea(0, 14, 15, 14, kNegro);
     }},
    {ID_QUITAR_HUECOS, "Quita los huecos sin cotización del gráfico\nQuitar huecos",
     [](Lienzo& l) {
       Vela(l, 1, 1, 8, 2, 6, kVerdeVivo);
       Vela(l, 14, 6, 13, 8, 12, kRojo);
       l.Mapa(4, 5, {"K.....K", "KK...KK", "KKK.KKK", "KK...KK", "K.....K"});
     }},
    {ID_MAS_BARRAS, "Muestra más barras en el gráfico\nAñadir más barras al gráfico",
     [](Lienzo& l) {
       const int altos[] = {7, 5, 8, 4, 6, 3};
       for (int i = 0; i < 6; ++i) BarraOHLC(l, 1 + 2 * i, altos[i], altos[i] + 6, altos[i] + 2, altos[i] + 4, kAzul);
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
       l.Poligono({{6, 0}, {9, 0}, {9, 3}, {11, 3}, {7, 7}, {4, 3}, {6, 3}}, kVerdeOscuro, kVerdeVivo);
     }},
    {ID_INCORPORAR_TODOS_VBA, "Vuelve a incorporar todos los proyectos Vba\nIncorporar todos los proyectos VBA",
     [](Lienzo& l) {
       Codigo(l, 4, 0, 11, 8);
       Codigo(l, 2, 2, 9, 10);
       l.Poligono({{0, 10}, {2, 8}, {13, 8}, {15, 10}, {15, 14}, {0, 14}}, kNegro, kCuero);
       l.Linea(1, 10, 14, 10, kMarron);
     }},
};

// ---- the bars ---------------------------------------------------------------------------------------

struct Barra {
  UINT id;
  std::vector<UINT> botones;  // 0: a separator
};

const std::vector<Barra>& Barras() {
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

const Comando* BuscarComando(UINT id) {
  for (const Comando& c : kComandos)
    if (c.id == id) return &c;
  return nullptr;
}

// The strip of pictures of the buttons (separators take no cell).
orv::DrawFunction Tira(std::vector<UINT> botones) {
  return [botones = std::move(botones)](QPainter& p, QSize size) {
    p.fillRect(QRect(QPoint(0, 0), size), kFondo);
    p.setRenderHint(QPainter::Antialiasing, false);
    int celda = 0;
    for (UINT id : botones) {
      if (!id) continue;
      p.save();
      p.translate(celda * kAncho, 0);
      p.setClipRect(0, 0, kAncho, kAlto);
      Lienzo l(p);
      if (const Comando* c = BuscarComando(id)) {
        c->dibujo(l);
        if (c->insignia) c->insignia(l);
      }
      p.restore();
      ++celda;
    }
  };
}

void RegistrarBarra(orv::ResourceTable& t, UINT id, std::vector<UINT> botones) {
  const int imagenes = static_cast<int>(std::count_if(botones.begin(), botones.end(), [](UINT b) { return b != 0; }));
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
  for (UINT id = ID_VER_BARRA_USUARIO_PRIMERA; id <= ID_VER_BARRA_USUARIO_ULTIMA; ++id) {
    const std::string texto = "Barra de usuario " + std::to_string(id - ID_VER_BARRA_USUARIO_PRIMERA + 1);
    items.push_back(Item::Item(id, texto.c_str()));
  }
  items.push_back(Item::Separator());
  items.push_back(Item::Item(ID_PERSONALIZAR, "&Personalizar..."));
  return {{Item::Popup("Barras", std::move(items))}};
}

// The prompts of the bars menu's commands.
std::vector<std::pair<UINT, std::string>> IndicacionesMenuBarras() {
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
  for (UINT id = ID_VER_BARRA_USUARIO_PRIMERA; id <= ID_VER_BARRA_USUARIO_ULTIMA; ++id) {
    const std::string n = std::to_string(id - ID_VER_BARRA_USUARIO_PRIMERA + 1);
    v.push_back({id, "Muestra u oculta la barra de usuario " + n + "\nBarra de usuario " + n});
  }
  return v;
}

// ---- the floating start menu's bars ----------------------------------------------------------------
//
// Their pictures are the 16 x 15 ones drawn twice as large (32 x 30) in the middle of a 40 x 40
// cell. The commands of the main menu that no tool bar holds get their pictures here, in the same
// style; they carry no prompt of their own (the floating bars show no tips).

constexpr int kLadoFlor = 40;

struct Dibujo {
  UINT id;
  void (*dibujo)(Lienzo&);
  void (*insignia)(Lienzo&) = nullptr;
};

// A page with folded corner and lines of text.
void Pagina(Lienzo& l, int x0, int y0, int x1, int y1) {
  l.Poligono({{x0, y0}, {x1 - 3, y0}, {x1, y0 + 3}, {x1, y1}, {x0, y1}}, kNegro, kBlanco);
  l.Quebrada({{x1 - 3, y0}, {x1 - 3, y0 + 3}, {x1, y0 + 3}}, kNegro);
  for (int y = y0 + 5; y < y1 - 1; y += 2) l.Linea(x0 + 2, y, x1 - 2, y, kGris);
}

// A speech bubble.
void Bocadillo(Lienzo& l, int x0, int y0, int x1, int y1, const QColor& relleno) {
  l.Caja(x0, y0, x1, y1, kNegro, relleno);
  l.Poligono({{x0 + 2, y1}, {x0 + 2, y1 + 3}, {x0 + 5, y1}}, kNegro, relleno);
  l.Linea(x0 + 3, y1, x0 + 4, y1, relleno);
}

// A globe with its meridian and parallels.
void Globo(Lienzo& l, int x0, int y0, int d) {
  l.Elipse(x0, y0, x0 + d, y0 + d, kAzul, kCielo);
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
  l.Mapa(x, y, {"...KK...", ".KKGGKK.", ".KGGGGK.", "KGGKKGGK", "KGGKKGGK", ".KGGGGK.", ".KKGGKK.", "...KK..."});
}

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
       Ventana(l, 0, 0, 9, 7);
       Ventana(l, 3, 3, 12, 10, kAzulVivo);
       Ventana(l, 6, 6, 15, 14);
     }},
    {ID_WINDOW_TILE_HORZ,
     [](Lienzo& l) {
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
       l.Caja(2, 7, 12, 14, kNegro, kCrema);
       l.Caja(6, 10, 8, 14, kNegro, kMarron);
     }},
};

// The picture of a command: its tool-bar picture, else its menu picture.
bool DibujarComando(Lienzo& l, UINT id) {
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

orv::DrawFunction TiraGrande(std::vector<UINT> botones) {
  return [botones = std::move(botones)](QPainter& p, QSize size) {
    p.fillRect(QRect(QPoint(0, 0), size), kFondo);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i < botones.size(); ++i) {
      p.save();
      p.translate(static_cast<int>(i) * kLadoFlor + (kLadoFlor - 2 * kAncho) / 2, (kLadoFlor - 2 * kAlto) / 2);
      p.scale(2, 2);
      p.setClipRect(0, 0, kAncho, kAlto);
      Lienzo l(p);
      DibujarComando(l, ComandoRepresentante(botones[i]));
      p.restore();
    }
  };
}

const orv::ResourceRegistration kRecursosMenuFlotante(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  for (const Barra& b : BarrasFlotantes()) {
    t.AddToolBar(b.id, {b.id, kLadoFlor, kLadoFlor, b.botones});
    t.AddBitmap(b.id, static_cast<int>(b.botones.size()) * kLadoFlor, kLadoFlor, TiraGrande(b.botones));
  }
});

const orv::ResourceRegistration kRecursosBarras(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  for (const Barra& b : Barras()) RegistrarBarra(t, b.id, b.botones);
  RegistrarBarra(t, IDR_IMAGENES, ComandosColeccion());
  t.AddMenu(IDR_MENU_BARRAS, MenuBarras());

  const auto menu = IndicacionesMenuBarras();
  std::vector<orv::StringTableEntry> textos;
  for (const Comando& c : kComandos) textos.push_back({c.id, c.indicacion});
  for (const auto& [id, texto] : menu) textos.push_back({id, texto.c_str()});
  orv::RegisterStringTable(t.Name().c_str(), textos.data(), textos.size());
});

}  // namespace
