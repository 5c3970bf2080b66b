// uidemo: a small scene built with the window layer, to see that it draws what it should.
//
//   uidemo                        shows the scene in a window (close it to end)
//   uidemo --screenshot FILE.png  renders the scene off screen and writes the picture
//   uidemo --scene NAME [--screenshot FILE.png]
//                                 draws one scene alone: the chart scenes "grafico" and
//                                 "grafico-denso" and "grafico-impreso" (grafico_scene.cpp), and
//                                 the code editor "editor" (editor_scene.cpp), the news window
//                                 "noticias" (noticias_scene.cpp) and the horizontal ticker
//                                 "ticker" (ticker_scene.cpp) and the floating start menu
//                                 "flor" (flor_scene.cpp) and the common dialogs (file, colour
//                                 and font) "dialogos-comunes" (comunes_scene.cpp)
//
// The scene: a top-level window with a child canvas that draws lines (solid, dashed, dotted),
// shapes (rectangle, rounded rectangle, ellipse, filled polygon, arc, pie, 3-D frame, hatched
// fill), text (TextOut with alignment and DrawText centred and word-wrapped), a region made by
// combining an ellipse and a polygon, an XOR rubber band (drawn twice at its first place, which
// leaves no trace, then once at its last place), a bar that a timer moves one step per tick, and
// the answer of a message box that the modal driver answered. Below the canvas, the scenes of
// other libraries that live inside its window; the scenes with windows of their own show beside it
// (scenes.h), and the pictures of the dialog scene's dialogs and of the property editor under
// them. Off screen, time is a manual clock advanced by hand and the message box is answered by a
// scripted driver.
#include "scenes.h"

#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/timers.h"
#include "ui/core/uimsgbox.h"
#include "ui/core/winapp.h"
#include "ui/gdi/wnddc.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr UINT_PTR kAnimationTimer = 1;
constexpr int kBarSteps = 8;

class Canvas : public CWnd {
public:
  int step = 0;
  CString answer = "(sin respuesta)";

protected:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    DrawLines(dc);
    DrawShapes(dc);
    DrawTexts(dc);
    DrawRegion(dc);
    DrawRubberBand(dc);
    DrawAnimation(dc);
  }

  void OnTimer(UINT_PTR id) override {
    if (id != kAnimationTimer) return;
    step = (step + 1) % (kBarSteps + 1);
    Invalidate(FALSE);
  }

private:
  static void DrawLines(CDC& dc) {
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT};
    const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 200)};
    for (int i = 0; i < 3; ++i) {
      CPen pen(styles[i], 1, colours[i]);
      CPen* old = dc.SelectObject(&pen);
      dc.MoveTo(10, 10 + i * 8);
      dc.LineTo(180, 10 + i * 8);
      dc.SelectObject(old);
    }
    CPen thick(PS_SOLID, 3, RGB(90, 90, 90));
    CPen* old = dc.SelectObject(&thick);
    const POINT zigzag[] = {{10, 45}, {40, 60}, {70, 45}, {100, 60}, {130, 45}, {160, 60}};
    dc.Polyline(zigzag, 6);
    dc.SelectObject(old);
  }

  static void DrawShapes(CDC& dc) {
    CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush yellow(RGB(255, 220, 0));
    CBrush hatched(HS_DIAGCROSS, RGB(0, 90, 160));
    CPen* oldPen = dc.SelectObject(&outline);
    CBrush* oldBrush = dc.SelectObject(&yellow);
    dc.Rectangle(10, 75, 70, 115);
    dc.RoundRect(80, 75, 140, 115, 16, 16);
    dc.Ellipse(150, 75, 220, 115);
    const POINT star[] = {{260, 75}, {272, 110}, {240, 88}, {280, 88}, {248, 110}};
    dc.Polygon(star, 5);
    dc.SelectObject(&hatched);
    dc.Pie(290, 75, 340, 125, 340, 100, 315, 75);
    dc.SelectObject(oldBrush);
    dc.Arc(350, 75, 400, 125, 400, 100, 350, 100);
    dc.Draw3dRect(410, 75, 50, 40, RGB(255, 255, 255), RGB(128, 128, 128));
    dc.SelectObject(oldPen);
  }

  static void DrawTexts(CDC& dc) {
    CFont font;
    font.CreatePointFont(100, "DejaVu Sans", &dc);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(10, 135, CString("Cotización: 10.254,75 €"));
    dc.SetTextAlign(TA_CENTER);
    dc.TextOut(330, 135, CString("Centrado"));
    dc.SetTextAlign(0);
    CRect box(10, 160, 230, 215);
    CBrush frame(RGB(160, 160, 160));
    dc.FrameRect(&box, &frame);
    dc.DrawText(CString("Texto con salto de línea automático dentro de su caja."), &box,
                DT_CENTER | DT_WORDBREAK);
    dc.SelectObject(old);
  }

  static void DrawRegion(CDC& dc) {
    CRgn ellipse, triangle, both;
    ellipse.CreateEllipticRgn(250, 160, 330, 220);
    const POINT tri[] = {{290, 150}, {350, 215}, {230, 215}};
    triangle.CreatePolygonRgn(tri, 3, WINDING);
    both.CreateEmptyRgn();
    both.CombineRgn(&ellipse, &triangle, RGN_XOR);
    CBrush teal(RGB(0, 150, 150));
    dc.FillRgn(&both, &teal);
  }

  static void DrawRubberBand(CDC& dc) {
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&dotted);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    dc.Rectangle(360, 150, 450, 200);  // the band at its first place...
    dc.Rectangle(360, 150, 450, 200);  // ...drawn again: no trace left
    dc.Rectangle(380, 160, 470, 215);  // the band where the mouse left it
    dc.SetROP2(oldRop);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }

  void DrawAnimation(CDC& dc) {
    CRect track(10, 235, 470, 255);
    CBrush frame(RGB(0, 0, 0));
    dc.FrameRect(&track, &frame);
    const int w = (track.Width() - 4) / kBarSteps;
    dc.FillSolidRect(track.left + 2 + step * w / 2, track.top + 2, w, track.Height() - 4, RGB(220, 60, 60));
    dc.SetBkMode(TRANSPARENT);
    CString text;
    text.Format("Paso %d; respuesta del cuadro: %s", step, answer.GetString());
    dc.TextOut(10, 262, text);
  }
};

class Frame : public CWnd {
protected:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(230, 232, 238));
  }
  void OnDestroy() override {
    CWnd::OnDestroy();
    PostQuitMessage(0);
  }
};

class DemoApp : public CWinApp {
public:
  DemoApp() : CWinApp("Demostración") {}
};

int Usage() {
  std::fprintf(stderr, "uso: uidemo [--scene NOMBRE] [--screenshot FICHERO.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  const char* scene = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc &&
               (uidemo::IsChartScene(argv[i + 1]) || std::strcmp(argv[i + 1], "editor") == 0 ||
                std::strcmp(argv[i + 1], "noticias") == 0 || std::strcmp(argv[i + 1], "ticker") == 0 ||
                std::strcmp(argv[i + 1], "flor") == 0 || std::strcmp(argv[i + 1], "dialogos-comunes") == 0)) {
      scene = argv[++i];
    } else {
      return Usage();
    }
  }
  if (screenshot) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);
  orv::EnsureQtApp();
  DemoApp app;

  orv::ManualClock clock;
  orv::ScriptedModalDriver scripted;
  std::unique_ptr<orv::ScopedUiClock> useClock;
  std::unique_ptr<orv::ScopedModalDriver> useDriver;
  if (screenshot) {
    useClock = std::make_unique<orv::ScopedUiClock>(clock);
    scripted.Answer(IDYES);
    useDriver = std::make_unique<orv::ScopedModalDriver>(scripted);
  } else {
    orv::InstallModalDriver();
  }

  if (scene != nullptr && std::strcmp(scene, "editor") == 0) {
    return uidemo::RunEditorScene(screenshot, app);
  }
  if (scene != nullptr && std::strcmp(scene, "noticias") == 0) {
    return uidemo::RunNewsScene(screenshot, app);
  }
  if (scene != nullptr && std::strcmp(scene, "ticker") == 0) {
    return uidemo::RunTickerScene(screenshot, app);
  }
  if (scene != nullptr && std::strcmp(scene, "flor") == 0) {
    return uidemo::RunFlorScene(screenshot, app);
  }
  if (scene != nullptr && std::strcmp(scene, "dialogos-comunes") == 0) {
    return uidemo::RunCommonDialogsScene(screenshot);
  }
  if (scene != nullptr) {
    return uidemo::RunChartScene(scene, screenshot, app);
  }

  Frame frame;
  if (!frame.CreateEx(0, nullptr, "Demostración de la capa de ventanas", WS_OVERLAPPEDWINDOW, 80, 80, 760, 520,
                      nullptr, 0)) {
    std::fprintf(stderr, "uidemo: no se pudo crear la ventana\n");
    return 1;
  }
  Canvas canvas;
  CRect client;
  frame.GetClientRect(&client);
  canvas.CreateEx(WS_EX_CLIENTEDGE, nullptr, "Lienzo", WS_CHILD | WS_VISIBLE, CRect(8, 8, 8 + 484, 8 + 290), &frame, 1);
  BuildGridScene(frame, CRect(8, 306, client.right - 8, client.bottom - 8));
  app.m_pMainWnd = &frame;
  frame.ShowWindow(SW_SHOW);

  const HWND mdiScene = uidemo::MakeMdiScene();

  const int answer = AfxMessageBox("¿Mostrar la animación?", MB_YESNO | MB_ICONQUESTION);
  canvas.answer = answer == IDYES ? "Sí" : "No";
  if (answer == IDYES) canvas.SetTimer(kAnimationTimer, 250, nullptr);

  if (screenshot) {
    for (int i = 0; i < 3; ++i) {
      clock.Advance(250);
      orv::PumpPendingMessages();
    }
    orv::PumpPendingMessages();
    std::vector<QImage> dialogs = uidemo::MdiScenePictures();
    for (const QImage& dialogo : uidemo::RunDialogScene(&frame, true)) dialogs.push_back(dialogo);
    for (const QImage& editor : uidemo::RunPropertyEditorScene(&frame, true)) dialogs.push_back(editor);
    if (!uidemo::SavePictures({frame.m_hWnd, mdiScene}, screenshot, dialogs)) {
      std::fprintf(stderr, "uidemo: no se pudo escribir %s\n", screenshot);
      return 1;
    }
    std::printf("%s\n", screenshot);
    DestroyGridScene();
    return 0;
  }
  uidemo::RunDialogScene(&frame, false);
  uidemo::RunPropertyEditorScene(&frame, false);
  const int code = app.Run();
  DestroyGridScene();
  return code;
}
