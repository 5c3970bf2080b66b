// The web browser's resource table: the tool bar's two picture strips (drawn here), the two menus
// and the texts.
#include "webbrowser/recursosnavegador.h"

#include "base/strtable.h"
#include "ui/core/resources.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <mutex>

namespace {

using Item = orv::MenuItemTemplate;

// The colours of a picture: full under the mouse, softened towards grey otherwise.
struct Paleta {
  // Tira sets this once for a whole strip, and the drawing functions ask the palette for their
  // colours, so one function serves both strips. Parts drawn with Qt::white go round the palette
  // and look the same in both.
  bool activa;
  // Softening mixes one part of the colour with two parts of its grey. The red (215, 30, 30) has
  // gris = 8550 / 100 = 85 and becomes (128, 66, 66). The weights add up to 100, so gris and the
  // mixed channels stay within 0..255.
  QColor operator()(int r, int g, int b) const {
    if (activa) return QColor(r, g, b);
    const int gris = (r * 30 + g * 59 + b * 11) / 100;
    return QColor((r + 2 * gris) / 3, (g + 2 * gris) / 3, (b + 2 * gris) / 3);
  }
};

// The x offsets are multiplied by d, which mirrors the arrow about cx = 11, the middle of a
// 22-pixel picture: the left arrow has its tip at x = 3 and its tail at 18, the right one has them
// at 19 and 4.
void Flecha(QPainter& p, const Paleta& c, bool izquierda) {
  QPolygonF f;
  const double d = izquierda ? -1 : 1;
  const double cx = 11;
  f << QPointF(cx + d * 8, 10) << QPointF(cx + d * 1, 3) << QPointF(cx + d * 1, 7) << QPointF(cx - d * 7, 7)
    << QPointF(cx - d * 7, 13) << QPointF(cx + d * 1, 13) << QPointF(cx + d * 1, 17);
  p.setPen(QPen(c(0, 90, 30), 1));
  p.setBrush(c(40, 170, 70));
  p.drawPolygon(f);
}

void Detener(QPainter& p, const Paleta& c) {
  QPolygonF o;
  for (int i = 0; i < 8; ++i) {
    // Starting at 22.5 degrees instead of 0 gives the octagon flat sides at the top, bottom, left
    // and right. The first corner lies near (18.9, 13.3).
    const double a = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
    o << QPointF(11 + 8.5 * std::cos(a), 10 + 8.5 * std::sin(a));
  }
  p.setPen(QPen(c(120, 0, 0), 1));
  p.setBrush(c(215, 30, 30));
  p.drawPolygon(o);
  // The cross comes after the octagon so that it lies on top, and it is white in both strips.
  p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(7.5, 6.5), QPointF(14.5, 13.5));
  p.drawLine(QPointF(14.5, 6.5), QPointF(7.5, 13.5));
}

void Refrescar(QPainter& p, const Paleta& c) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(c(30, 120, 200), 2.4, Qt::SolidLine, Qt::FlatCap));
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc runs
  // from 100 to 350 degrees and leaves a gap at the upper right, into which the arrowhead points.
  p.drawArc(QRectF(4, 3, 14, 14), 100 * 16, 250 * 16);
  QPolygonF punta;
  punta << QPointF(10, 0.5) << QPointF(15.5, 3.5) << QPointF(10, 7.5);
  // Without this the 2.4-pixel pen of the arc would also outline the head and swell it.
  p.setPen(Qt::NoPen);
  p.setBrush(c(30, 120, 200));
  p.drawPolygon(punta);
}

void Casa(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(90, 60, 30), 1));
  p.setBrush(c(240, 220, 170));
  p.drawRect(QRectF(5, 9, 12, 9));
  QPolygonF tejado;
  tejado << QPointF(2, 10) << QPointF(11, 2) << QPointF(20, 10);
  p.setBrush(c(200, 50, 40));
  // Drawn after the wall, the roof covers its upper edge; the eaves at x = 2 and 20 overhang the
  // wall, which spans 5 to 17.
  p.drawPolygon(tejado);
  p.setBrush(c(120, 70, 30));
  p.drawRect(QRectF(9.5, 12, 3.5, 6));
}

void Lupa(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(60, 60, 60), 1.6));
  p.setBrush(c(200, 230, 250));
  p.drawEllipse(QRectF(3, 2, 11, 11));
  p.setPen(QPen(c(110, 70, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(13, 12), QPointF(19, 18));
}

void Estrella(QPainter& p, const Paleta& c) {
  QPolygonF e;
  for (int i = 0; i < 10; ++i) {
    const double a = (-90.0 + 36.0 * i) * 3.14159265358979 / 180.0;
    // Ten corners, 36 degrees apart and starting at the top, alternate between the tips (radius 9)
    // and the notches (radius 3.8). Corner 0 is at (11, 1.5), corner 1 near (13.2, 7.4).
    const double r = i % 2 == 0 ? 9.0 : 3.8;
    e << QPointF(11 + r * std::cos(a), 10.5 + r * std::sin(a));
  }
  p.setPen(QPen(c(170, 120, 0), 1));
  p.setBrush(c(255, 205, 40));
  p.drawPolygon(e);
}

// The order of painting gives the depth: the sheet behind, the body over its lower edge, then the
// printed sheet over the body.
void Impresora(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(80, 80, 80), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6, 2, 10, 7));
  p.setBrush(c(170, 170, 175));
  p.drawRect(QRectF(2, 8, 18, 7));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6, 12, 10, 6));
  p.setPen(QPen(c(60, 60, 60), 1));
  p.drawLine(QPointF(8, 14.5), QPointF(14, 14.5));
  p.setPen(Qt::NoPen);
  p.setBrush(c(40, 180, 60));
  p.drawRect(QRectF(16, 10, 2, 2));
}

void Fuentes(QPainter& p, const Paleta& c) {
  QFont f("Sans Serif");
  f.setBold(true);
  // A size in pixels keeps the letter within its picture whatever the screen's resolution.
  f.setPixelSize(17);
  p.setFont(f);
  p.setPen(c(20, 40, 140));
  p.drawText(QRectF(0, 1, 14, 19), Qt::AlignCenter, "A");
  f.setPixelSize(10);
  // The painter holds its own copy of the font, so the new size needs a second setFont.
  p.setFont(f);
  p.drawText(QRectF(12, 8, 10, 12), Qt::AlignCenter, "A");
}

void Sobre(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(90, 90, 90), 1));
  p.setBrush(c(250, 245, 225));
  p.drawRect(QRectF(2, 5, 18, 11));
  // A polyline is neither closed nor filled, so the flap is just two strokes over the envelope.
  p.drawPolyline(QPolygonF() << QPointF(2, 5) << QPointF(11, 12) << QPointF(20, 5));
}

void Lapiz(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(90, 60, 0), 1));
  p.setBrush(c(250, 190, 40));
  QPolygonF l;
  l << QPointF(15, 2) << QPointF(19, 6) << QPointF(7, 18) << QPointF(3, 18) << QPointF(3, 14);
  p.drawPolygon(l);
  p.setBrush(c(60, 60, 60));
  // This small triangle repaints the pencil's lower left corner as the lead, so it has to follow
  // the body.
  p.drawPolygon(QPolygonF() << QPointF(3, 18) << QPointF(3, 15.5) << QPointF(5.5, 18));
}

void Reloj(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(40, 70, 130), 1.5));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(2.5, 1.5, 17, 17));
  p.setPen(QPen(c(30, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(11, 10), QPointF(11, 5));
  p.drawLine(QPointF(11, 10), QPointF(15, 12));
}

void Pantalla(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(60, 60, 60), 1));
  p.setBrush(c(40, 90, 170));
  p.drawRect(QRectF(2, 2, 18, 12));
  p.setBrush(c(150, 150, 150));
  p.drawRect(QRectF(7, 15, 8, 3));
}

void CarpetaDibujo(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(150, 110, 20), 1));
  p.setBrush(c(250, 210, 90));
  p.drawPolygon(QPolygonF() << QPointF(2, 5) << QPointF(8, 5) << QPointF(10, 7) << QPointF(20, 7)
                            << QPointF(20, 17) << QPointF(2, 17));
}

void Pagina(QPainter& p, const Paleta& c) {
  p.setPen(QPen(c(90, 90, 90), 1));
  p.setBrush(Qt::white);
  // The top right corner is cut from (14, 1.5) to (18, 5.5).
  p.drawPolygon(QPolygonF() << QPointF(5, 1.5) << QPointF(14, 1.5) << QPointF(18, 5.5) << QPointF(18, 18.5)
                            << QPointF(5, 18.5));
  p.setPen(QPen(c(70, 110, 180), 1));
  // Lines of text at y = 7, 10, 13 and 16, moved half a pixel down.
  for (int y = 7; y <= 16; y += 3) p.drawLine(QPointF(7.5, y + 0.5), QPointF(15.5, y + 0.5));
}

// The strip: fifteen pictures of 22 x 20 on magenta, the transparent colour.
void Tira(QPainter& p, QSize tam, bool activa) {
  // What a picture leaves unpainted keeps this magenta, so the fill must come before the pictures.
  p.fillRect(QRect(QPoint(0, 0), tam), QColor(255, 0, 255));
  using Dibujo = void (*)(QPainter&, const Paleta&);
  // The position here is the picture's index in both strips, and the tool bar's buttons take the
  // first nine in this order. Flecha needs an extra argument, hence the two lambdas without
  // captures, which convert to the plain function pointer. A list shorter than kImagenesNavegador
  // would leave null pointers for the loop below to call.
  static const Dibujo kDibujos[kImagenesNavegador] = {
      [](QPainter& q, const Paleta& c) { Flecha(q, c, true); },
      [](QPainter& q, const Paleta& c) { Flecha(q, c, false); },
      Detener, Refrescar, Casa, Lupa, Estrella, Impresora, Fuentes, Sobre, Lapiz, Reloj, Pantalla, CarpetaDibujo,
      Pagina};
  const Paleta paleta{activa};
  for (int i = 0; i < kImagenesNavegador; ++i) {
    // The matching restore undoes the clip, the shift, the pen and the brush. Without it the
    // shifts would add up: picture 2 would start at 22 + 44 = 66 instead of 44.
    p.save();
    // Set before the translation, the clip is in strip coordinates: picture 3 gets x = 66 to 87.
    // It stops a drawing from spilling into its neighbour.
    p.setClipRect(QRect(i * kAnchoImagenNavegador, 0, kAnchoImagenNavegador, kAltoImagenNavegador));
    p.translate(i * kAnchoImagenNavegador, 0);
    // Smooth edges would leave pixels between magenta and the picture that are not transparent.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    kDibujos[i](p, paleta);
    p.restore();
  }
}

// Constructing this object registers the function that fills the table under kRecursosNavegador;
// nothing else here uses the object.
const orv::ResourceRegistration kRecursos(kRecursosNavegador, [](orv::ResourceTable& t) {
  // By the MFC convention for command texts, the part before the line break goes to the status bar
  // and the part after it is the button's tip. The text sizes are menu commands without buttons,
  // so they have no second part.
  t.AddStrings({
      {IDS_DIRECCION, "Dirección"},
      {ID_VIEW_STOP, "Detiene la carga de la página actual.\nDetener"},
      {ID_VIEW_REFRESH, "Refresca el contenido de la página actual.\nRefrescar"},
      {ID_VIEW_FONTS_LARGEST, "Tamaño de Fuente Mayor."},
      {ID_VIEW_FONTS_LARGE, "Tamaño de Fuente Grande."},
      {ID_VIEW_FONTS_MEDIUM, "Tamaño de Fuente Medio."},
      {ID_VIEW_FONTS_SMALL, "Tamaño de Fuente Pequeño."},
      {ID_VIEW_FONTS_SMALLEST, "Tamaño de Fuente Menor."},
      {ID_GO_BACK, "Atrás.\nAtrás"},
      {ID_GO_FORWARD, "Adelante.\nAdelante"},
      {ID_GO_START_PAGE, "Abre tu página de inicio.\nPágina de Inicio"},
      {ID_GO_SEARCH_THE_WEB, "Abre tu página de búsqueda.\nBuscar en internet"},
      {ID_FAVORITES_DROPDOWN, "Muestra tu lista personal de favoritos.\nFavoritos"},
      {ID_FONT_DROPDOWN, "Cambia el tamaño de las fuentes.\nFuentes"},
  });
  t.AddMenu(IDR_MENU_FAVORITOS, {{Item::Popup("F&avoritos", {})}});
  // The sizes run from largest to smallest, which matches the zoom levels 4 down to 0 that
  // CNavegaView::NivelZoom gives for these commands.
  t.AddMenu(IDR_MENU_FUENTES, {{Item::Popup("Fuentes", {
                                                          Item::Item(ID_VIEW_FONTS_LARGEST, "Mayor"),
                                                          Item::Item(ID_VIEW_FONTS_LARGE, "Grande"),
                                                          Item::Item(ID_VIEW_FONTS_MEDIUM, "Normal"),
                                                          Item::Item(ID_VIEW_FONTS_SMALL, "Pequeña"),
                                                          Item::Item(ID_VIEW_FONTS_SMALLEST, "Menor"),
                                                      })}});
  // 15 x 22 = 330 pixels. Both strips share this layout, so one index finds the same picture in
  // either.
  const int ancho = kImagenesNavegador * kAnchoImagenNavegador;
  t.AddBitmap(IDB_NAVEGADOR, ancho, kAltoImagenNavegador, [](QPainter& p, QSize s) { Tira(p, s, false); });
  t.AddBitmap(IDB_NAVEGADOR_ACTIVO, ancho, kAltoImagenNavegador, [](QPainter& p, QSize s) { Tira(p, s, true); });
});

}  // namespace

namespace orv::navegador {

// The status text "Listo" joins the chain when the first browser window opens, behind the
// program's own texts: the main window keeps its own idle text, and a program without one shows
// this.
void RegistrarTextoListo() {
  static std::once_flag una;
  // Further browser windows call this again without adding the table a second time. If the
  // registration threw, the flag would stay unset and the next call would try again.
  std::call_once(una, [] { orv::RegisterStringTable("webbrowser-estado", {{IDS_LISTO, "Listo"}}); });
}

}  // namespace orv::navegador
