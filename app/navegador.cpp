// The application's web browser command and the two resources of the program the browser window
// uses: its icon (115) and the animation that plays while a page loads (24321), a globe turning.
#include "app/halvarinapp.h"
#include "app/publicidad.h"
#include "app/resource.h"
#include "ui/controls/commctrl.h"
#include "ui/core/resources.h"
#include "ui/docview/doctempl.h"
#include "webbrowser/navegadoc.h"
#include "webbrowser/navegafrm.h"

#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

// A globe of meridians and parallels; `giro` (0..1) turns the meridians once round.
void Globo(QPainter& p, QSizeF tam, double giro) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const double lado = std::min(tam.width(), tam.height()) - 2;
  const QRectF esfera((tam.width() - lado) / 2, (tam.height() - lado) / 2, lado, lado);
  const QPointF centro = esfera.center();
  const double r = lado / 2;
  QRadialGradient mar(centro - QPointF(r / 3, r / 3), r * 1.3);
  mar.setColorAt(0, QColor(120, 190, 250));
  mar.setColorAt(1, QColor(20, 80, 170));
  p.setPen(QPen(QColor(10, 50, 120), 1));
  p.setBrush(mar);
  p.drawEllipse(esfera);
  QPainterPath borde;
  borde.addEllipse(esfera);
  p.save();
  p.setClipPath(borde);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(230, 245, 255, 200), 1));
  for (int i = 1; i < 4; ++i) {  // parallels
    const double y = centro.y() - r + i * lado / 4;
    const double media = std::sqrt(std::max(0.0, r * r - (y - centro.y()) * (y - centro.y())));
    p.drawLine(QPointF(centro.x() - media, y), QPointF(centro.x() + media, y));
  }
  for (int i = 0; i < 4; ++i) {  // meridians: ellipses whose width follows the turn
    const double angulo = (giro + i / 4.0) * kPi;
    const double ancho = std::abs(std::cos(angulo)) * r;
    p.drawEllipse(centro, ancho, r);
  }
  p.restore();
}

constexpr int kFotogramas = 12;

orv::AnimationClip ClipNavegador() {
  orv::AnimationClip clip;
  clip.frameSize = QSize(26, 26);
  clip.frameCount = kFotogramas;
  clip.frameMs = 90;
  clip.draw = [](QPainter& p, QSize s, int fotograma) {
    Globo(p, QSizeF(s), static_cast<double>(fotograma) / kFotogramas / 2.0);
  };
  return clip;
}

const orv::ResourceRegistration kRecursosNavegador(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  t.AddIcon(IDR_PLANTILLA_NAVEGADOR, [](QPainter& p, QSize s) { Globo(p, QSizeF(s), 0.1); });
  orv::RegisterAnimation(IDR_AVI_NAVEGADOR, ClipNavegador());
});

}  // namespace

void CHalvarinApp::OnNavegadorWeb() {
  CDocTemplate* plantilla = GetPlantilla(IDR_PLANTILLA_NAVEGADOR);
  if (!plantilla) return;
  auto* doc = dynamic_cast<CNavegaDoc*>(plantilla->OpenDocumentFile(nullptr, TRUE));
  if (!doc) return;
  // The settings' redirect id, when they were read and hold one.
  if (m_pConfigPublicidad && m_pConfigPublicidad->EsValida()) {
    CString id = m_pConfigPublicidad->GetDatos()[CConfigPublicidad::kWeb];
    id.Trim();
    if (!id.IsEmpty()) doc->SetIdRedirect(id);
  }
  if (auto* marco = dynamic_cast<CNavegaFrm*>(GetFrameDocumento(doc))) marco->SetAvi(IDR_AVI_NAVEGADOR, 1);
  doc->OnInitialUpdate();
}
