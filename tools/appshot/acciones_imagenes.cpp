// The actions of appshot that take and compare pictures of a chart:
//
//   chart-shot FILE.png           the picture of the active chart window's active sheet alone (the
//                                 chart as it is drawn, without the frame, its tabs or the main
//                                 window around it)
//   same-picture A.png B.png      two pictures of the output folder compared pixel by pixel; when
//                                 they differ the line fails with the number of pixels that differ
//                                 and the rectangle that holds them, and B's name with "-diferencias"
//                                 shows B with every differing pixel painted magenta
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview.h"
#include "guion.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"

#include <QImage>

#include <algorithm>
#include <string>

namespace orv::appshot {
namespace {

std::string AccionChartShot(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1) return "uso: chart-shot ARCHIVO.png";
  orv::guion::HastaReposo(ctx);
  CMultiGraphChildFrm* marco = MarcoActivo(ctx);
  CMultiGraphView* hoja = marco ? marco->GetHojaActiva() : nullptr;
  if (!hoja || !hoja->GetSafeHwnd()) return "la ventana activa no es un gráfico";
  const std::string ruta = RutaSalida(ctx, a[0]);
  if (!orv::guion::GuardarImagen(hoja->GetSafeHwnd(), ruta)) return "no se pudo escribir " + ruta;
  std::printf("%s\n", ruta.c_str());
  return {};
}

std::string AccionSamePicture(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 2) return "uso: same-picture A.png B.png";
  const std::string rutaA = RutaSalida(ctx, a[0]), rutaB = RutaSalida(ctx, a[1]);
  QImage ia(QString::fromStdString(rutaA)), ib(QString::fromStdString(rutaB));
  if (ia.isNull()) return "no se pudo leer " + rutaA;
  if (ib.isNull()) return "no se pudo leer " + rutaB;
  if (ia.size() != ib.size())
    return a[0] + " mide " + std::to_string(ia.width()) + "x" + std::to_string(ia.height()) + " y " + a[1] + " " +
           std::to_string(ib.width()) + "x" + std::to_string(ib.height());
  ia = ia.convertToFormat(QImage::Format_RGB32);
  ib = ib.convertToFormat(QImage::Format_RGB32);
  QImage marcas = ib;
  long distintos = 0;
  int x0 = ia.width(), y0 = ia.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < ia.height(); ++y) {
    const auto* fa = reinterpret_cast<const QRgb*>(ia.constScanLine(y));
    const auto* fb = reinterpret_cast<const QRgb*>(ib.constScanLine(y));
    auto* fm = reinterpret_cast<QRgb*>(marcas.scanLine(y));
    for (int x = 0; x < ia.width(); ++x) {
      if (fa[x] == fb[x]) continue;
      ++distintos;
      fm[x] = qRgb(255, 0, 255);
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (distintos == 0) return {};
  std::string nombre = a[1];
  const std::size_t punto = nombre.rfind('.');
  nombre.insert(punto == std::string::npos ? nombre.size() : punto, "-diferencias");
  const std::string rutaMarcas = RutaSalida(ctx, nombre);
  orv::SaveImagePng(marcas, rutaMarcas.c_str());
  return a[0] + " y " + a[1] + " difieren en " + std::to_string(distintos) + " píxeles, entre (" + std::to_string(x0) +
         "," + std::to_string(y0) + ") y (" + std::to_string(x1) + "," + std::to_string(y1) + "): " + rutaMarcas;
}

const bool kRegistradas = [] {
  RegistrarAccion({"chart-shot", false, AccionChartShot});
  RegistrarAccion({"same-picture", false, AccionSamePicture});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
