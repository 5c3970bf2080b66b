// The about box's resources: dialog 25006, the edition string 61459 and the credits' picture
// 24301 (385 x 175), a pale sky with a faint grid and a rising price line, light enough for the
// credits' dark text.
#include "app/ajustes.h"
#include "app/dlgacercade.h"
#include "app/plantilladialogo.h"
#include "app/resource.h"
#include "ui/core/resources.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using orv::app::kEstiloBoton;
using orv::app::kEstiloHijo;
using namespace orv::app::acerca;

// Builds the about box from three parts: a painted backdrop, a dialog template and an edition
// format string, which RegistrarRecursos adds to the table it is given. The backdrop is registered
// as a function and gets its size as an argument, so it scales with w and h except for the fixed
// grid steps. Steps of 35 and 25 divide the registered 385 x 175 into exactly 11 columns and 7
// rows.
void FondoCreditos(QPainter& p, QSize s) {
  const qreal w = s.width();
  const qreal h = s.height();
  QLinearGradient cielo(0, 0, 0, h);
  cielo.setColorAt(0.0, QColor(214, 230, 247));
  cielo.setColorAt(1.0, QColor(250, 252, 255));
  p.fillRect(QRectF(0, 0, w, h), cielo);
  p.setPen(QPen(QColor(196, 212, 232), 1));
  for (qreal x = 0; x < w; x += 35) p.drawLine(QPointF(x, 0), QPointF(x, h));
  for (qreal y = 0; y < h; y += 25) p.drawLine(QPointF(0, y), QPointF(w, y));
  // Smoothing is asked for only after the grid, whose straight lines don't need it; the slanted
  // price line does.
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath linea;
  const qreal puntos[] = {0.80, 0.72, 0.76, 0.60, 0.64, 0.50, 0.55, 0.40, 0.46, 0.30, 0.34, 0.22};
  const int n = static_cast<int>(sizeof puntos / sizeof puntos[0]);
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the last of the 12 points on the right edge. At w = 385 the step is
    // 35, so the points fall on the grid's vertical lines.
    const QPointF punto(w * i / (n - 1), h * puntos[i]);
    if (i == 0) linea.moveTo(punto);
    else linea.lineTo(punto);
  }
  // The fill needs a closed outline down to the bottom corners; linea stays open, or the stroke
  // would also run round the border.
  QPainterPath area = linea;
  area.lineTo(w, h);
  area.lineTo(0, h);
  area.closeSubpath();
  p.fillPath(area, QColor(160, 190, 228, 60));
  p.setPen(QPen(QColor(120, 160, 214, 140), 2));
  p.drawPath(linea);
}

// The controls with id 0xFFFF can't be told apart by id, so one that code must reach needs an id
// of its own.
orv::DialogTemplate PlantillaAcercaDe() {
  return orv::ModalDialogTemplate(
      "Acerca de ...", CRect(0, 0, 228, 252),
      {
          {"Static", 0xFFFF, "#25205", CRect(0, 0, 228, 30), kEstiloHijo | SS_BITMAP, 0},
          {"Static", 0xFFFF, "#100", CRect(8, 36, 28, 56), kEstiloHijo | SS_ICON, 0},
          {"Static", IDC_ACERCA_VERSION, "", CRect(36, 36, 222, 44), kEstiloHijo | SS_LEFT | SS_NOPREFIX, 0},
          {"Static", IDC_ACERCA_EDICION, "Edición de Kov", CRect(36, 46, 222, 54), kEstiloHijo | SS_LEFT | SS_NOPREFIX,
           0},
          {"Static", 0xFFFF, "Programa protegido por las leyes de propiedad intelectual. Todos los derechos reservados.",
           CRect(36, 56, 222, 72), kEstiloHijo | SS_LEFT | SS_NOPREFIX, 0},
          {"Button", IDC_ACERCA_WEB, orv::app::ajustes::kUrlFabricante, CRect(36, 74, 180, 83),
           kEstiloBoton | BS_PUSHBUTTON, 0},
          {"ListBox", IDC_ACERCA_LISTA, "", CRect(5, 87, 222, 120),
           kEstiloHijo | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 0},
          {"Static", IDC_ACERCA_CREDITOS, "#24301", CRect(5, 124, 222, 225), kEstiloHijo | SS_BITMAP, 0},
          {"Button", IDOK, "&Cerrar", CRect(172, 232, 222, 246), kEstiloBoton | BS_DEFPUSHBUTTON, 0},
      });
}

}  // namespace

void orv::app::acerca::RegistrarRecursos(orv::ResourceTable& t) {
  t.AddDialog(IDD_ACERCA_DE, PlantillaAcercaDe());
  t.AddStrings({{IDS_EDICION_PARA, "Edición para %s"}});
  t.AddBitmap(IDB_ACERCA_CREDITOS, 385, 175, FondoCreditos);
}
