// Generated pictures for resource bitmaps.
#include <QPainterPath>
#include <QPolygon>

#include "ui/core/resources.h"

namespace orv {

namespace {

// Coordinates on a 16 x 16 design grid mapped into the cell.
struct Grid {
  // A Grid built from the R() of another grid fits a whole picture into part of a cell, as the
  // copy and paste glyphs do.
  QRect cell;
  // Scales a design coordinate and cuts off the fraction: in a cell 24 wide, v = 3 gives 3 * 24 /
  // 16 = 4.5, so left + 4.
  int X(double v) const { return cell.left() + static_cast<int>(v * cell.width() / 16.0); }
  int Y(double v) const { return cell.top() + static_cast<int>(v * cell.height() / 16.0); }
  QPoint P(double x, double y) const { return QPoint(X(x), Y(y)); }
  // QRect built from two points includes both corners, so R(1, 1, 15, 15) in a 16 x 16 cell is 15
  // pixels wide, columns 1 to 15.
  QRect R(double x0, double y0, double x1, double y1) const { return QRect(P(x0, y0), P(x1, y1)); }
};

// With folded false the second and third points both land on (13, 1), which leaves a plain
// rectangle. The white brush and ink pen stay set on the painter, so a caller that goes on drawing
// has to choose its own.
void Page(QPainter& p, const Grid& g, const QColor& ink, bool folded = true) {
  QPolygon poly;
  poly << g.P(3, 1) << g.P(folded ? 10 : 13, 1) << g.P(13, folded ? 4 : 1) << g.P(13, 15) << g.P(3, 15);
  p.setBrush(Qt::white);
  p.setPen(ink);
  p.drawPolygon(poly);
  if (folded) p.drawPolyline(QPolygon() << g.P(10, 1) << g.P(10, 4) << g.P(13, 4));
}

// (dx, dy) has to be a unit step along one axis, because the shape is turned by it without being
// normalised.
void Arrow(QPainter& p, const Grid& g, const QColor& ink, int dx, int dy) {
  // An arrow pointing (dx, dy) drawn as a filled polygon on the design grid.
  auto pt = [&](double u, double v) {  // u along the arrow, v across, both in [-1, 1]
    // Turns (u, v) into the arrow's direction around the centre (8, 8) with a reach of 6. The tip
    // pt(1, 0) of an up arrow (0, -1) lands on x = 8, y = 8 - 6 = 2.
    const double x = 8 + 6 * (u * dx - v * dy), y = 8 + 6 * (u * dy + v * dx);
    return g.P(x, y);
  };
  QPolygon poly;
  poly << pt(1, 0) << pt(0, 0.9) << pt(0, 0.35) << pt(-1, 0.35) << pt(-1, -0.35) << pt(0, -0.35) << pt(0, -0.9);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPolygon(poly);
}

void Magnifier(QPainter& p, const Grid& g, const QColor& ink) {
  p.setPen(QPen(ink, std::max(1, g.cell.width() / 12)));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(g.R(1, 1, 10, 10));
  p.drawLine(g.P(9, 9), g.P(15, 15));
}

}  // namespace

void DrawGlyph(QPainter& p, const QRect& cell, Glyph glyph, const QColor& ink) {
  const Grid g{cell};
  // Saving here and restoring at the end lets the cases change pen and brush freely. Each case
  // starts with a plain ink pen and no brush; a glyph without a case leaves the cell untouched.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(ink);
  p.setBrush(Qt::NoBrush);
  const QColor accent(0, 0, 160), warm(200, 40, 20), green(0, 130, 0), yellow(240, 210, 60);
  switch (glyph) {
    case Glyph::New: Page(p, g, ink); break;
    case Glyph::Open:
      p.setBrush(yellow);
      p.drawPolygon(QPolygon() << g.P(1, 4) << g.P(6, 4) << g.P(7, 5) << g.P(14, 5) << g.P(14, 14) << g.P(1, 14));
      p.setBrush(QColor(250, 235, 140));
      p.drawPolygon(QPolygon() << g.P(3, 8) << g.P(15, 8) << g.P(13, 14) << g.P(1, 14));
      break;
    case Glyph::Save:
      p.setBrush(accent);
      p.drawRect(g.R(1, 1, 15, 15));
      p.fillRect(g.R(4, 2, 12, 7), Qt::white);
      p.fillRect(g.R(5, 10, 11, 15), QColor(192, 192, 192));
      break;
    case Glyph::Print:
      Page(p, Grid{g.R(2, 0, 14, 8)}, ink, false);
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(g.R(1, 7, 15, 13));
      p.fillRect(g.R(4, 11, 12, 15), Qt::white);
      p.drawRect(g.R(4, 11, 12, 15));
      break;
    case Glyph::PrintPreview:
      Page(p, g, ink);
      Magnifier(p, Grid{g.R(5, 5, 16, 16)}, ink);
      break;
    case Glyph::Cut:
      p.drawEllipse(g.R(2, 10, 6, 14));
      p.drawEllipse(g.R(10, 10, 14, 14));
      p.drawLine(g.P(5, 10), g.P(11, 1));
      p.drawLine(g.P(11, 10), g.P(5, 1));
      break;
    case Glyph::Copy:
      // The second sheet overlaps the first and hides its corner because Page fills with white, so
      // the order matters.
      Page(p, Grid{g.R(0, 0, 11, 11)}, ink);
      Page(p, Grid{g.R(5, 5, 16, 16)}, ink);
      break;
    case Glyph::Paste:
      p.setBrush(QColor(170, 120, 60));
      p.drawRect(g.R(2, 2, 12, 15));
      Page(p, Grid{g.R(6, 5, 16, 16)}, ink);
      break;
    case Glyph::Undo:
    case Glyph::Redo: {
      // One set of shapes serves both directions: the redo x values are the undo ones mirrored as
      // 16 - x, such as 4 and 12 or 1 and 15.
      const bool undo = glyph == Glyph::Undo;
      p.setPen(QPen(accent, std::max(1, cell.width() / 8)));
      QPainterPath path;
      path.moveTo(g.P(undo ? 4 : 12, 7));
      path.cubicTo(g.P(undo ? 10 : 6, 3), g.P(undo ? 16 : 0, 8), g.P(undo ? 10 : 6, 14));
      p.drawPath(path);
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      p.drawPolygon(QPolygon() << g.P(undo ? 1 : 15, 8) << g.P(undo ? 6 : 10, 3) << g.P(undo ? 7 : 9, 10));
      break;
    }
    case Glyph::Delete:
    case Glyph::Cross:
      p.setPen(QPen(glyph == Glyph::Delete ? warm : ink, std::max(2, cell.width() / 7)));
      p.drawLine(g.P(3, 3), g.P(13, 13));
      p.drawLine(g.P(13, 3), g.P(3, 13));
      break;
    case Glyph::Find: Magnifier(p, g, ink); break;
    case Glyph::Help:
      p.setBrush(accent);
      p.drawEllipse(g.R(1, 1, 15, 15));
      p.setPen(Qt::white);
      p.drawText(cell, Qt::AlignCenter, QStringLiteral("?"));
      break;
    case Glyph::Plus:
    case Glyph::ZoomIn:
    case Glyph::Minus:
    case Glyph::ZoomOut: {
      const bool zoom = glyph == Glyph::ZoomIn || glyph == Glyph::ZoomOut;
      const bool plus = glyph == Glyph::Plus || glyph == Glyph::ZoomIn;
      // The zoom glyphs scale the sign into the lens area at the top left, while plain plus and
      // minus use the whole cell.
      const Grid inner = zoom ? Grid{g.R(0, 0, 11, 11)} : g;
      if (zoom) Magnifier(p, g, ink);
      p.fillRect(inner.R(4, 7, 12, 9), ink);
      if (plus) p.fillRect(inner.R(7, 4, 9, 12), ink);
      break;
    }
    case Glyph::Check:
      p.setPen(QPen(green, std::max(2, cell.width() / 7)));
      p.drawPolyline(QPolygon() << g.P(2, 8) << g.P(6, 12) << g.P(14, 3));
      break;
    case Glyph::ArrowLeft: Arrow(p, g, ink, -1, 0); break;
    case Glyph::ArrowRight: Arrow(p, g, ink, 1, 0); break;
    case Glyph::ArrowUp: Arrow(p, g, ink, 0, -1); break;
    case Glyph::ArrowDown: Arrow(p, g, ink, 0, 1); break;
    case Glyph::LineChart:
      p.drawPolyline(QPolygon() << g.P(1, 1) << g.P(1, 15) << g.P(15, 15));
      p.setPen(QPen(warm, 1));
      p.drawPolyline(QPolygon() << g.P(2, 12) << g.P(5, 8) << g.P(8, 10) << g.P(11, 4) << g.P(14, 6));
      break;
    case Glyph::BarChart:
      p.drawPolyline(QPolygon() << g.P(1, 1) << g.P(1, 15) << g.P(15, 15));
      p.fillRect(g.R(3, 9, 5, 15), accent);
      p.fillRect(g.R(7, 4, 9, 15), warm);
      p.fillRect(g.R(11, 7, 13, 15), green);
      break;
    case Glyph::Candles:
      p.drawLine(g.P(5, 2), g.P(5, 14));
      p.drawLine(g.P(11, 3), g.P(11, 13));
      p.setBrush(Qt::white);
      p.drawRect(g.R(3, 5, 7, 11));
      p.setBrush(ink);
      p.drawRect(g.R(9, 6, 13, 10));
      break;
    case Glyph::Grid:
      p.setBrush(Qt::white);
      p.drawRect(g.R(1, 2, 15, 14));
      for (double y : {5.0, 8.0, 11.0}) p.drawLine(g.P(1, y), g.P(15, y));
      p.drawLine(g.P(6, 2), g.P(6, 14));
      // Painted after the lines, the header covers the top of the column line; moving its left and
      // top in by one pixel keeps the frame visible there.
      p.fillRect(g.R(1, 2, 15, 5).adjusted(1, 1, 0, 0), QColor(192, 192, 192));
      break;
    case Glyph::Properties:
      p.setBrush(Qt::white);
      p.drawRect(g.R(2, 1, 14, 15));
      for (double y : {4.0, 7.0, 10.0, 13.0}) p.fillRect(g.R(4, y, 12, y + 1), ink);
      break;
    case Glyph::Refresh:
      p.setPen(QPen(green, std::max(1, cell.width() / 8)));
      // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
      // runs from 30 to 310 degrees and leaves a gap of 80 on the right for the arrowhead.
      p.drawArc(g.R(2, 2, 14, 14), 30 * 16, 280 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(green);
      p.drawPolygon(QPolygon() << g.P(15, 2) << g.P(15, 8) << g.P(9, 6));
      break;
    case Glyph::Stop: p.fillRect(g.R(3, 3, 13, 13), warm); break;
    case Glyph::Play:
      p.setPen(Qt::NoPen);
      p.setBrush(green);
      p.drawPolygon(QPolygon() << g.P(4, 2) << g.P(14, 8) << g.P(4, 14));
      break;
  }
  p.restore();
}

// The returned function owns the glyph vector and copies of the colours, so it can be called after
// the arguments are gone.
DrawFunction GlyphStrip(std::vector<Glyph> glyphs, int cellWidth, const QColor& background, const QColor& ink) {
  return [glyphs = std::move(glyphs), cellWidth, background, ink](QPainter& p, QSize size) {
    p.fillRect(QRect(QPoint(0, 0), size), background);
    // Glyph 3 with cells of 16 starts at 3 * 16 = 48. Cutting the strip at the same width gives
    // the pictures in glyph order.
    for (std::size_t i = 0; i < glyphs.size(); ++i)
      DrawGlyph(p, QRect(static_cast<int>(i) * cellWidth, 0, cellWidth, size.height()), glyphs[i], ink);
  };
}

}  // namespace orv
