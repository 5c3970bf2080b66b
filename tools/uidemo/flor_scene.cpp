// The floating start menu's scene: a main window with the flower at the top left of its client
// area, grown under the pointer, its main bar of four buttons open beside it and, from the first
// button, a column of three below that button.
#include "launcher/flor.h"
#include "scenes.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/core/surface.h"
#include "ui/core/timers.h"
#include "ui/core/userinput.h"
#include "ui/core/winapp.h"

#include <QPainter>

#include <cstdio>
#include <memory>

namespace uidemo {

namespace {

constexpr UINT IDR_ESCENA_PRINCIPAL = 7400;
constexpr UINT IDR_ESCENA_COLUMNA = 7401;
constexpr UINT IDR_ESCENA_FILA = 7402;

// Pictures of 40 x 40 on the face grey: a coloured disc with a number, one per button.
orv::DrawFunction Discos(int n, int primero) {
  return [n, primero](QPainter& p, QSize) {
    const QColor colores[] = {QColor(220, 60, 60),  QColor(60, 150, 60),  QColor(50, 90, 200),  QColor(230, 160, 30),
                              QColor(140, 60, 170), QColor(30, 150, 170), QColor(120, 120, 120)};
    p.fillRect(0, 0, n * 40, 40, QColor(192, 192, 192));
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < n; ++i) {
      const QRectF r(i * 40 + 4, 4, 32, 32);
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(colores[(primero + i) % 7]);
      p.drawEllipse(r);
      p.setPen(Qt::white);
      p.drawText(r, Qt::AlignCenter, QString::number(primero + i + 1));
    }
  };
}

const orv::ResourceRegistration kRecursos("uidemo_flor", [](orv::ResourceTable& t) {
  t.AddToolBar(IDR_ESCENA_PRINCIPAL, {IDR_ESCENA_PRINCIPAL, 40, 40, {7500, 7501, 7502, 7503}});
  t.AddBitmap(IDR_ESCENA_PRINCIPAL, 4 * 40, 40, Discos(4, 0));
  t.AddToolBar(IDR_ESCENA_COLUMNA, {IDR_ESCENA_COLUMNA, 40, 40, {7510, 7511, 7512}});
  t.AddBitmap(IDR_ESCENA_COLUMNA, 3 * 40, 40, Discos(3, 4));
  t.AddToolBar(IDR_ESCENA_FILA, {IDR_ESCENA_FILA, 40, 40, {7520, 7521, 7522}});
  t.AddBitmap(IDR_ESCENA_FILA, 3 * 40, 40, Discos(3, 2));
});

}  // namespace

int RunFlorScene(const char* screenshot, CWinApp& app) {
  orv::ManualClock reloj;
  std::unique_ptr<orv::ScopedUiClock> instalado;
  if (screenshot) instalado = std::make_unique<orv::ScopedUiClock>(reloj);
  CWnd principal;
  if (!principal.CreateEx(0, nullptr, "Menú flotante", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 560, 340, nullptr, 0))
    return 1;
  app.m_pMainWnd = &principal;
  auto flor = std::make_unique<CFlor>(&principal);
  auto admin = std::make_unique<CAdminFlor>(&principal);
  admin->SetFlor(flor.get());
  const int tabla[] = {1, 2, -1, -1};
  admin->AddBarra(IDR_ESCENA_PRINCIPAL, tabla, 4, true);
  admin->AddBarra(IDR_ESCENA_COLUMNA, nullptr, 0, false);
  admin->AddBarra(IDR_ESCENA_FILA, nullptr, 0, true);
  flor->SetAdminFlor(admin.get());
  flor->Crea();
  flor->Minimiza();
  flor->TimerPeqOn();
  flor->RestoreState();
  orv::PumpPendingMessages();
  if (!screenshot) {
    const int r = app.Run();
    flor.reset();
    admin.reset();
    return r;
  }
  // The pointer rests on the flower, then on the first button of the main bar.
  CRect r;
  flor->GetWindowRect(&r);
  ::SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
  reloj.Advance(orv::flor::kPeriodoTimer);
  orv::PumpPendingMessages();
  CToolBarFlor& tb = admin->GetBarra(0)->GetToolBar();
  CRect boton;
  tb.GetItemRect(0, &boton);
  CPoint p = boton.CenterPoint();
  tb.ClientToScreen(&p);
  ::SetCursorPos(p.x, p.y);
  orv::input::MoveTo(tb.GetSafeHwnd(), boton.CenterPoint());
  orv::input::Settle();
  orv::PumpPendingMessages();
  const QImage pantalla = orv::ComposeScreenImage().copy(0, 0, 560, 340);
  const bool ok = SavePictures({}, screenshot, {pantalla});
  flor.reset();
  admin.reset();
  app.m_pMainWnd = nullptr;
  if (!ok) {
    std::fprintf(stderr, "uidemo: no se pudo escribir %s\n", screenshot);
    return 1;
  }
  std::printf("%s\n", screenshot);
  return 0;
}

}  // namespace uidemo
