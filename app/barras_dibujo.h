// The drawing kit of the tool bars' pictures: the 16 x 15 cell, the palette, the pixel canvas,
// the motifs several pictures share and the badges of their lower right corner; and the command
// table the bars and the floating start menu's bars draw from (recursos_barras.cpp).
//
// Every picture is drawn pixel by pixel on the tool-bar face grey (192, 192, 192) that the kit
// shows as transparent; pictures use that grey only where the background is to show through, and
// never magenta, the kit's other transparent colour.
#pragma once

#include "base/types.h"

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace orv::app::barras::dibujo {

inline constexpr int kAncho = 16;  // the cell of one picture
inline constexpr int kAlto = 15;
inline const QColor kFondo(192, 192, 192);

// ---- the palette ---------------------------------------------------------------------------------

inline const QColor kNegro(0, 0, 0);
inline const QColor kGris(128, 128, 128);
inline const QColor kGrisClaro(224, 224, 224);
inline const QColor kBlanco(255, 255, 255);
inline const QColor kAzul(0, 0, 160);
inline const QColor kAzulVivo(40, 100, 220);
inline const QColor kCielo(160, 205, 255);
inline const QColor kRojo(210, 30, 30);
inline const QColor kRosa(255, 160, 160);
inline const QColor kVerde(0, 140, 0);
inline const QColor kVerdeVivo(40, 190, 40);
inline const QColor kVerdeClaro(170, 230, 170);
inline const QColor kVerdeOscuro(0, 90, 0);
inline const QColor kAmarillo(255, 215, 0);
inline const QColor kCrema(255, 240, 170);
inline const QColor kNaranja(240, 140, 0);
inline const QColor kMarron(150, 90, 30);
inline const QColor kCuero(190, 120, 50);
inline const QColor kVioleta(130, 40, 160);

// The colours of Lienzo::Mapa, one letter each ('.' leaves the pixel as it is; an invalid colour).
QColor ColorDeLetra(char c);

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
void Vela(Lienzo& l, int x, int alto, int bajo, int y0, int y1, const QColor& cuerpo);

// An open-high-low-close bar: the range at x, the open tick to the left, the close to the right.
void BarraOHLC(Lienzo& l, int x, int alto, int bajo, int apertura, int cierre, const QColor& c);

// A window with a blue title bar.
void Ventana(Lienzo& l, int x0, int y0, int x1, int y1, const QColor& titulo = kAzul);

// The workspace: two windows, one over the other.
void EspacioTrabajo(Lienzo& l);

// A quote table: a white grid with a blue header.
void Tabla(Lienzo& l, int x0, int y0, int x1, int y1);

// The ticker: rows of trades, each with its rise or fall mark and its figures.
void Ticker(Lienzo& l, int x0, int y0, int x1, int y1);

// A briefcase, the portfolio.
void Maletin(Lienzo& l);

// A news page: a headline, a photograph and columns of text.
void Periodico(Lienzo& l);

// The kinds of user program: an indicator (an oscillator in its pane), a study painted on the
// bars, a trading system (its buy and sell marks on the price).
void Indicador(Lienzo& l);
void Estudio(Lienzo& l);
void Sistema(Lienzo& l);

// A chart template: a page drawn with a dashed edge holding a chart line.
void Plantilla(Lienzo& l);

// A page of program code.
void Codigo(Lienzo& l, int x0, int y0, int x1, int y1);

// A magnifying glass whose lens spans x0..x0+6, y0..y0+6 with its handle to the lower right.
void Lupa(Lienzo& l, int x0, int y0);

// A price curve across the cell.
void Precio(Lienzo& l, const QColor& c = kNegro);

// The motifs of the pictures that carry a badge.
void TablaSola(Lienzo& l);
void PaginaCodigo(Lienzo& l);
void Velas(Lienzo& l);

// ---- the badges (lower right corner, x 9..15, y 8..14) ------------------------------------------

// Clears the corner a badge takes.
void Insignia(Lienzo& l);

void InsigniaMas(Lienzo& l);
void InsigniaCarpeta(Lienzo& l);
void InsigniaDisco(Lienzo& l);
void InsigniaLapiz(Lienzo& l);
void InsigniaCodigo(Lienzo& l);
void InsigniaDiseno(Lienzo& l);
void InsigniaVisto(Lienzo& l);
void InsigniaAspa(Lienzo& l);
void InsigniaFlecha(Lienzo& l);

// ---- the commands: prompt and picture -------------------------------------------------------------

struct Comando {
  UINT id;
  const char* indicacion;  // "status-bar text\ntool tip"
  void (*dibujo)(Lienzo&);
  void (*insignia)(Lienzo&) = nullptr;  // drawn over the picture, in its lower right corner
};

// The command of the tool bars with that id (nullptr when no bar holds it).
const Comando* BuscarComando(UINT id);

// A bar: its resource id and its buttons in order.
struct Barra {
  UINT id;
  std::vector<UINT> botones;  // 0: a separator
};

}  // namespace orv::app::barras::dibujo
