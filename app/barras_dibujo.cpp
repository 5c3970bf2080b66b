// The drawing kit of the tool bars' pictures (barras_dibujo.h): the letters of the pixel maps, the
// shared motifs and the badges.
#include "app/barras_dibujo.h"

namespace orv::app::barras::dibujo {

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
void Ventana(Lienzo& l, int x0, int y0, int x1, int y1, const QColor& titulo) {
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
void Precio(Lienzo& l, const QColor& c) {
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

}  // namespace orv::app::barras::dibujo
