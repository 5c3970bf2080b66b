// The application's web browser command and the two resources of the program the browser window
// uses: its icon (115) and the animation that plays while a page loads (24321), a globe turning.
#include "app/navegador.h"

#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "charts/wksmanager.h"
#include "ui/html/htmlview.h"
#include "utilkit/cmdgenerator.h"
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
  // The two pixels leave room for the outline: a 26 by 26 frame gives a sphere of 24 with a margin
  // of 1 on each side.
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
  // The clip to the sphere must not outlive the grid lines; the restore below takes it off the
  // caller's painter.
  p.save();
  p.setClipPath(borde);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(230, 245, 255, 200), 1));
  for (int i = 1; i < 4; ++i) {  // parallels
    const double y = centro.y() - r + i * lado / 4;
    // Half the chord at height y. With lado 24, r is 12 and the first line lies 6 above the
    // centre, so media is sqrt(144 - 36), about 10.4. The max keeps a rounding error from putting
    // a negative number under the root.
    const double media = std::sqrt(std::max(0.0, r * r - (y - centro.y()) * (y - centro.y())));
    p.drawLine(QPointF(centro.x() - media, y), QPointF(centro.x() + media, y));
  }
  for (int i = 0; i < 4; ++i) {  // meridians: ellipses whose width follows the turn
    // The four meridians stand 45 degrees apart. With giro 0 the half widths are r, 0.71 r, about
    // 0 and 0.71 r; cos can be negative, hence the abs below.
    const double angulo = (giro + i / 4.0) * kPi;
    const double ancho = std::abs(std::cos(angulo)) * r;
    p.drawEllipse(centro, ancho, r);
  }
  p.restore();
}

constexpr int kFotogramas = 12;

// The extension of the browser template (115), which the made-up paths of its windows end in.
constexpr const char* kExtensionNavegador = ".htm";

orv::AnimationClip ClipNavegador() {
  orv::AnimationClip clip;
  clip.frameSize = QSize(26, 26);
  clip.frameCount = kFotogramas;
  clip.frameMs = 90;
  clip.draw = [](QPainter& p, QSize s, int fotograma) {
    // Twelve frames take giro from 0 to 11/24. The next step would be 0.5, which gives the same
    // set of widths as 0, so the loop closes without a jump.
    Globo(p, QSizeF(s), static_cast<double>(fotograma) / kFotogramas / 2.0);
  };
  return clip;
}

// A constant at namespace scope: its constructor runs during static initialisation, so no function
// has to be called to register the two resources.
const orv::ResourceRegistration kRecursosNavegador(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  t.AddIcon(IDR_PLANTILLA_NAVEGADOR, [](QPainter& p, QSize s) { Globo(p, QSizeF(s), 0.1); });
  orv::RegisterAnimation(IDR_AVI_NAVEGADOR, ClipNavegador());
});

}  // namespace

// ---- the document --------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CNavegaDoc2, CNavegaDoc)

void CNavegaDoc2::RegistrarMarco(BOOL bRegistrar) {
  // Does nothing when the main frame or the document's own frame cannot be found, so both callers
  // may use it without checking.
  CHalvarinApp* app = GetApp();
  CMainFrame* marco = app ? app->GetMainFrame() : nullptr;
  CFrameWnd* propio = GetFrame(this);
  if (!marco || !propio) return;
  if (bRegistrar) marco->GetWksManager().Registrar(propio);
  else marco->GetWksManager().DesRegistrar(propio);
}

BOOL CNavegaDoc2::OnNewDocument() {
  if (!CNavegaDoc::OnNewDocument()) return FALSE;
  // Comes after the base class has succeeded, so a document that fails to start never enters the
  // workspace.
  RegistrarMarco(TRUE);
  return TRUE;
}

void CNavegaDoc2::OnCloseDocument() {
  // Has to come first: an MFC-style close destroys the document's frames and may delete the
  // document itself, and RegistrarMarco still needs both.
  RegistrarMarco(FALSE);
  CNavegaDoc::OnCloseDocument();
}

CString CNavegaDoc2::GetDireccion() const {
  POSITION pos = GetFirstViewPosition();
  auto* vista = pos ? dynamic_cast<CHtmlView*>(GetNextView(pos)) : nullptr;
  return vista ? vista->GetLocationURL() : CString();
}

void orv::app::RegistrarNavegadorWorkspace() {
  CWksManager::TipoDocumento tipo;
  tipo.extension = kExtensionNavegador;
  // Writes the address as the one field that Abrir below looks for. A window with no address yet
  // gives an empty command.
  tipo.Comando = [](CDocument& doc) {
    auto* navegador = dynamic_cast<CNavegaDoc2*>(&doc);
    const CString direccion = navegador ? navegador->GetDireccion() : CString();
    if (direccion.IsEmpty()) return CString();
    CCmdGenerator cmd;
    cmd.Add(CNavegaDoc2::kCampoDireccion, direccion);
    return cmd.GetCommand();
  };
  tipo.Abrir = [](const CString& comando) -> CDocument* {
    CCmdGenerator cmd;
    cmd.SetCommand(comando);
    CString direccion, id, valor;
    // The first field with the right id counts and ends the search. If none is found, direccion
    // stays empty and AbrirNavegador starts the window as it does for the menu command, only not
    // visible.
    for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
      if (orv::AtoI(id.GetString()) != CNavegaDoc2::kCampoDireccion) continue;
      direccion = valor;
      break;
    }
    return orv::app::AbrirNavegador(FALSE, direccion);
  };
  CWksManager::RegistrarTipoDocumento(std::move(tipo));
}

// ---- the command ---------------------------------------------------------------------------------

void CHalvarinApp::OnNavegadorWeb() { orv::app::AbrirNavegador(TRUE, CString()); }

CNavegaDoc* orv::app::AbrirNavegador(BOOL bVisible, const CString& direccion) {
  CHalvarinApp* app = GetApp();
  CDocTemplate* plantilla = app ? app->GetPlantilla(IDR_PLANTILLA_NAVEGADOR) : nullptr;
  if (!plantilla) return nullptr;
  // A null path asks the template for a new document instead of a file, which is the route through
  // OnNewDocument.
  auto* doc = dynamic_cast<CNavegaDoc*>(plantilla->OpenDocumentFile(nullptr, bVisible));
  if (!doc) return nullptr;
  // The settings' redirect id, when they were read and hold one.
  if (CConfigPublicidad* config = app->GetConfigPublicidad(); config && config->EsValida()) {
    CString id = config->GetDatos()[CConfigPublicidad::kWeb];
    id.Trim();
    // Given to the document before the first page is requested below; an id of blanks counts as
    // none after the Trim.
    if (!id.IsEmpty()) doc->SetIdRedirect(id);
  }
  if (auto* marco = dynamic_cast<CNavegaFrm*>(CHalvarinApp::GetFrameDocumento(doc))) marco->SetAvi(IDR_AVI_NAVEGADOR, 1);
  POSITION pos = doc->GetFirstViewPosition();
  auto* vista = pos ? dynamic_cast<CHtmlView*>(doc->GetNextView(pos)) : nullptr;
  // Only one of the two starts the window: a given address goes straight to the view, and without
  // an address or an HTML view the document's own OnInitialUpdate runs.
  if (vista && !direccion.IsEmpty()) vista->Navigate2(direccion);
  else doc->OnInitialUpdate();
  return doc;
}
