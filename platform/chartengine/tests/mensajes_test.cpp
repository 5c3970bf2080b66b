// The window messages of the chart through a host view that forwards them to its engine as the
// program's chart view does: objects' commands and controls' notifications, the frame's size and
// activation, the vertical scroll bar, the DC lent to the objects' grids, and the tools' cursors.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ogmanagerbar.h"
#include "chartengine/toolstring.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "grid/actualizacion.h"
#include "grid/qvscrollbar.h"
#include "testsupport/app_folders.h"
#include "ui/core/cursors.h"
#include "ui/docview/frame.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"
#include "yrbcore/fuentememoria.h"

#include <QImage>

namespace orv::test {
namespace {

// The chart view's private messages and the vertical scroll, forwarded to the engine.
class CVistaAnfitrion : public CVistaGraficoSimple {
protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    CAdministradorGrafico* motor = GetMotor();
    if (motor != nullptr) {
      switch (message) {
        case 0x602: motor->OnSizeChild(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
        case 0x603: {
          // wParam: the window being activated; this view's frame or another one.
          CWnd* activada = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
          motor->OnMDIActivate(activada == GetParent() ? TRUE : FALSE, activada, nullptr);
          return 0;
        }
        case 0x720: return motor->OnGDICommand(wParam, lParam);
        case WM_COMANDO_TABLA: return motor->OnMessageGDI(static_cast<UINT>(wParam), lParam);
        case 0x722: return motor->OnCtrlMessageGDI(wParam, lParam);
        case WM_VSCROLL: motor->OnVScroll(LOWORD(wParam), HIWORD(wParam), nullptr); return 0;
        case WM_HSCROLL: motor->OnHScroll(LOWORD(wParam), HIWORD(wParam), nullptr); return 0;
        default: break;
      }
    }
    return CVistaGraficoSimple::WindowProc(message, wParam, lParam);
  }
};

// An object that answers the commands and notifications of one code, and keeps its OnSize calls.
class CObjetoMensajes : public CObjetoGrafico {
public:
  using CObjetoGrafico::CObjetoGrafico;
  int OnCommandGDI(UINT nCodigo, LPARAM lParam) override {
    ++vistos;
    return nCodigo == codigo ? static_cast<int>(lParam) + respuesta : 0;
  }
  int OnCommand(WPARAM wParam, LPARAM) override {
    ++vistos;
    return LOWORD(wParam) == codigo ? respuesta : 0;
  }
  // Takes (without freeing it: the block is its own business) a message whose lParam is itself.
  int OnMessageGDI(UINT, LPARAM lParam) override {
    if (lParam != reinterpret_cast<LPARAM>(this)) return 0;
    ++tablas;
    return 1;
  }
  void OnSize(UINT nType, CRect& rect) override {
    tamanos.push_back(nType);
    rectangulo = rect;
  }
  UINT codigo = 0;
  int respuesta = 0;
  int vistos = 0;
  int tablas = 0;
  std::vector<UINT> tamanos;
  CRect rectangulo;
};

constexpr int kTipoPrueba = OG_TEXTO;

class MensajesTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    CRegistroObjetos::Instancia().RegistrarClase(
        kTipoPrueba, [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f,
                        CObjetoGrafico* p, CControlEscalaAbstract* e, int n) -> CObjetoGrafico* {
          auto* o = new CObjetoMensajes(v, a, f, p, e, n);
          if (rc != nullptr) o->SetRect(*rc);
          return o;
        });
    vista = new CVistaAnfitrion;
    grafico = std::make_unique<CGraficoEnMarco>(vista);
    ASSERT_TRUE(grafico->Creado());
    marco = grafico->marco;
    motor = grafico->motor.get();
    motor->CrearVentana(-1, 0.5);
    a = dynamic_cast<CObjetoMensajes*>(motor->CrearObjetoEnVentana(motor->GetVentana(0), kTipoPrueba, 1));
    b = dynamic_cast<CObjetoMensajes*>(motor->CrearObjetoEnVentana(motor->GetVentana(1), kTipoPrueba, 1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
  }
  void TearDown() override {
    grafico.reset();
    AppFolders::TearDown();
  }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
  std::unique_ptr<CGraficoEnMarco> grafico;
  CFrameWnd* marco = nullptr;
  CVistaAnfitrion* vista = nullptr;
  CAdministradorGrafico* motor = nullptr;
  CObjetoMensajes* a = nullptr;
  CObjetoMensajes* b = nullptr;
};

TEST_F(MensajesTest, LasOrdenesYNotificacionesVanAlPrimerObjetoQueLasToma) {
  b->codigo = 7;
  b->respuesta = 100;
  // 0x720: nobody but b takes code 7; the answer comes back to the sender.
  EXPECT_EQ(vista->SendMessage(0x720, 7, 5), 105);
  EXPECT_EQ(vista->SendMessage(0x720, 8, 5), 0);
  // The selected object is asked first: a takes code 7 as well and b is not asked.
  a->codigo = 7;
  a->respuesta = 1;
  motor->SeleccionarObjeto(a);
  const int vistosB = b->vistos;
  EXPECT_EQ(vista->SendMessage(0x720, 7, 5), 6);
  EXPECT_EQ(b->vistos, vistosB);
  // 0x722: a control's notification (id, code) in the form of WM_COMMAND.
  EXPECT_EQ(vista->SendMessage(0x722, MAKEWPARAM(7, 1), 0), 1);
  motor->SeleccionarObjeto(nullptr);
  a->codigo = 0;
  EXPECT_EQ(vista->SendMessage(0x722, MAKEWPARAM(7, 1), 0), 100);
  EXPECT_EQ(vista->SendMessage(0x722, MAKEWPARAM(9, 1), 0), 0);
}

TEST_F(MensajesTest, UnBloqueDeActualizacionSinDuenoSeLibera) {
  // Blocks a worker posted for a panel that was deleted before they arrived: nobody takes them.
  const std::size_t antes = orv::GlobalBlockCount();
  int desaparecido = 0;
  for (int fila = 0; fila < 5; ++fila)
    ASSERT_TRUE(orv::grid::PostarBloque(vista, &desaparecido, 0, fila, "12,5", orv::grid::kOptTexto));
  EXPECT_EQ(orv::GlobalBlockCount(), antes + 5);
  orv::PumpPendingMessages();
  EXPECT_EQ(orv::GlobalBlockCount(), antes);

  // A block an object takes is the object's; whatever is no update block is left alone.
  HGLOBAL tomado = orv::grid::CrearBloque(0, 0, "", 0);
  EXPECT_EQ(motor->OnMessageGDI(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(tomado)), reinterpret_cast<LPARAM>(b)),
            1);
  EXPECT_EQ(b->tablas, 1);
  EXPECT_EQ(GlobalFlags(tomado) & GMEM_INVALID_HANDLE, 0u);
  GlobalFree(tomado);
  HGLOBAL otro = GlobalAlloc(GMEM_MOVEABLE, 300);
  EXPECT_EQ(motor->OnMessageGDI(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(otro)), 0), 0);
  EXPECT_EQ(GlobalFlags(otro) & GMEM_INVALID_HANDLE, 0u);
  GlobalFree(otro);
  EXPECT_EQ(motor->OnMessageGDI(778, reinterpret_cast<LPARAM>(&desaparecido)), 0);
  EXPECT_EQ(orv::GlobalBlockCount(), antes);
}

TEST_F(MensajesTest, ElTamanoDelMarcoLlegaALosObjetos) {
  vista->SendMessage(0x602, SIZE_MAXIMIZED, MAKELPARAM(1024, 700));
  ASSERT_EQ(a->tamanos.size(), 1u);
  ASSERT_EQ(b->tamanos.size(), 1u);
  EXPECT_EQ(a->tamanos[0], static_cast<UINT>(SIZE_MAXIMIZED));
  CRect r;
  a->GetRect(&r);
  EXPECT_EQ(a->rectangulo, r);
}

TEST_F(MensajesTest, AlActivarseElGraficoLaBarraDeObjetosLoMuestra) {
  COGManagerBar barra;
  ASSERT_TRUE(barra.Create("Object Manager", marco, CSize(200, 200), TRUE, 59436, WS_CHILD | CBRS_LEFT));
  motor->SetOGManager(&barra);
  const std::vector<CString> propio = barra.GetObjetos();
  ASSERT_EQ(propio.size(), 5u);  // two panes, the series and two objects
  // Another chart of the frame takes the bar.
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.SetOGManager(&barra);
  EXPECT_EQ(barra.GetObjetos().size(), 1u);
  // Activated again: the bar lists this chart once more.
  vista->SendMessage(0x603, reinterpret_cast<WPARAM>(marco->GetSafeHwnd()), 0);
  EXPECT_TRUE(motor->IsActivo());
  EXPECT_EQ(barra.GetObjetos(), propio);
  // Left for another frame: inactive.
  vista->SendMessage(0x603, 0, 0);
  EXPECT_FALSE(motor->IsActivo());
  otro.SetOGManager(nullptr);
  motor->SetOGManager(nullptr);
}

TEST_F(MensajesTest, ElDCPrestadoEsElDeLaVentanaDelGrafico) {
  CDC* dc = motor->GetDCCallBack();
  ASSERT_NE(dc, nullptr);
  EXPECT_NE(dc->GetSafeHdc(), nullptr);
  CDC* otro = motor->GetDCCallBack();
  EXPECT_NE(otro, dc) << "each loan is a DC of its own";
  motor->ReleaseDCCallBack(otro);
  motor->ReleaseDCCallBack(dc);
  // Without a window the picture off screen is lent, the same each time, and what is drawn stays.
  CAdministradorGrafico sinVista{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  sinVista.OnSize(0, 400, 300);
  CDC* fuera = sinVista.GetDCCallBack();
  ASSERT_NE(fuera, nullptr);
  fuera->SetPixel(10, 10, RGB(1, 2, 3));
  sinVista.ReleaseDCCallBack(fuera);
  CDC* deNuevo = sinVista.GetDCCallBack();
  EXPECT_EQ(deNuevo, fuera);
  EXPECT_EQ(deNuevo->GetPixel(10, 10), RGB(1, 2, 3));
  sinVista.ReleaseDCCallBack(deNuevo);
}

TEST_F(MensajesTest, LaBarraVerticalMueveLaEscalaDelPanelActivo) {
  CQV_ScrollBar barra(TRUE);
  ASSERT_TRUE(barra.Create(WS_CHILD | WS_VISIBLE, CRect(800, 0, 816, 600), marco, 2));
  motor->SetBarrasScroll(&barra, nullptr);
  int minimo = 0, maximo = 0;
  barra.GetScrollRange(&minimo, &maximo);
  const int centro = barra.GetScrollPos();
  EXPECT_EQ(centro, (minimo + maximo) / 2);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateBitmap(800, 600, 1, 32, nullptr);
  dc.SelectObject(&bmp);
  motor->RePintar(&dc);
  CControlEscala* escala = motor->GetVentana(0)->GetEscala();
  const double min0 = escala->GetRango().GetMinimo(), max0 = escala->GetRango().GetMaximo();
  const double alto = max0 - min0;

  vista->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  EXPECT_FALSE(escala->GetAutomatica());
  motor->RePintar(&dc);
  EXPECT_NEAR(escala->GetRango().GetMinimo(), min0 + alto / 10, alto * 1e-9);
  EXPECT_NEAR(escala->GetRango().GetMaximo(), max0 + alto / 10, alto * 1e-9);
  EXPECT_EQ(barra.GetScrollPos(), centro - 1);

  vista->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  motor->RePintar(&dc);
  EXPECT_EQ(barra.GetScrollPos(), centro + 9);
  EXPECT_NEAR(escala->GetRango().GetMinimo(), min0 - 9 * alto / 10, alto * 1e-9);

  // The thumb back in the middle: the scale where it stood.
  vista->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(centro)), 0);
  motor->RePintar(&dc);
  EXPECT_NEAR(escala->GetRango().GetMinimo(), min0, alto * 1e-9);
  EXPECT_EQ(barra.GetScrollPos(), centro);
  // The bar's ends bound the travel.
  vista->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  EXPECT_EQ(barra.GetScrollPos(), minimo);
  vista->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  EXPECT_EQ(barra.GetScrollPos(), minimo);
  // Another pane active: the bar shows its (untouched) scale; the first keeps its place.
  motor->OnLButtonDown(0, CPoint(5, motor->GetVentana(1)->GetRectDibujo().bottom - 2));
  motor->OnLButtonUp(0, CPoint(5, motor->GetVentana(1)->GetRectDibujo().bottom - 2));
  EXPECT_EQ(motor->GetIdxVentanaActiva(), 1);
  EXPECT_EQ(barra.GetScrollPos(), centro);
  // The scale put back to automatic stands in the middle again.
  escala->OnReset();
  EXPECT_EQ(escala->GetPasosVertical(), 0);
  motor->SetBarrasScroll(nullptr, nullptr);
}

TEST_F(MensajesTest, ElCursorEsElDeLaHerramientaActiva) {
  QImage imagen(16, 16, QImage::Format_ARGB32);
  imagen.fill(Qt::black);
  HCURSOR linea = orv::CreateImageCursor(imagen, 8, 8);
  HCURSOR puntero = orv::CreateImageCursor(imagen, 0, 0);
  orv::RegisterCursorResource(25314, linea);
  orv::RegisterCursorResource(25312, puntero);
  const CPoint dentro = motor->GetVentana(0)->GetRectDibujo().CenterPoint();
  const CPoint caption = motor->GetVentana(0)->GetRectCaption().CenterPoint();
  const CPoint divisor(300, motor->GetVentana(1)->GetArea().top - 1);

  motor->SetHerrDibActiva(11, 25314);
  EXPECT_TRUE(motor->OnSetCursor(vista, HTCLIENT, WM_MOUSEMOVE, dentro));
  EXPECT_EQ(::GetCursor(), linea);
  EXPECT_TRUE(motor->OnSetCursor(vista, HTCLIENT, WM_MOUSEMOVE, divisor));
  EXPECT_EQ(orv::StandardCursorId(::GetCursor()), 32645u);
  // A tool whose cursor the program does not have: a crosshair.
  motor->SetHerrDibActiva(12, 25399);
  EXPECT_TRUE(motor->OnSetCursor(vista, HTCLIENT, WM_MOUSEMOVE, dentro));
  EXPECT_EQ(orv::StandardCursorId(::GetCursor()), 32515u);
  // The pointer tool: its cursor over the drawing area, the view's own over the caption.
  motor->SetHerrDibActiva(0, 25312);
  EXPECT_TRUE(motor->OnSetCursor(vista, HTCLIENT, WM_MOUSEMOVE, dentro));
  EXPECT_EQ(::GetCursor(), puntero);
  EXPECT_FALSE(motor->OnSetCursor(vista, HTCLIENT, WM_MOUSEMOVE, caption));
}

// The inspector's command switches its tool window too: shown beside the chart when switched on,
// hidden when switched off; an inspector switched on by the chart's record shows at the first move.
TEST_F(MensajesTest, ElInspectorMuestraYOcultaSuVentana) {
  CToolString inspector(1, 0, 0);
  ASSERT_TRUE(inspector.Create(marco));
  motor->SetToolInspector(&inspector);
  ASSERT_FALSE(inspector.IsWindowVisible());
  motor->SetInspectorVisible(TRUE);
  EXPECT_TRUE(motor->IsInspectorVisible());
  EXPECT_TRUE(inspector.IsWindowVisible());
  CRect rcVista, rcInspector;
  vista->GetWindowRect(&rcVista);
  inspector.GetWindowRect(&rcInspector);
  EXPECT_TRUE(rcVista.PtInRect(rcInspector.TopLeft())) << "beside the chart's top left corner";
  motor->SetInspectorVisible(FALSE);
  EXPECT_FALSE(inspector.IsWindowVisible());
  // Switched on without its window (as the record does): the first move over the chart shows it.
  motor->SetInspectorVisible(TRUE);
  inspector.ShowWindow(SW_HIDE);
  motor->OnMouseMove(0, CPoint(100, 100));
  EXPECT_TRUE(inspector.IsWindowVisible());
  motor->SetInspectorVisible(FALSE);
  motor->SetToolInspector(nullptr);
}

// A thumb dragged with the mouse and let go stays where it was let go, over the place the chart
// moved to: the next drag starts from there and does not take the chart back.
TEST_F(MensajesTest, ElPulgarArrastradoQuedaDondeSeSuelta) {
  const struct {
    const char* caso;
    BOOL vertical;
    CRect rect;
    int arrastre;  // pixels along the bar
    // The place of the chart the bar stands for.
    std::function<int(CAdministradorGrafico*)> lugar;
  } casos[] = {
      {"horizontal: the bars in view", FALSE, CRect(0, 584, 784, 600), -300,
       [](CAdministradorGrafico* m) { return static_cast<int>(m->GetEje().GetPrimeraBarra()); }},
      {"vertical: the active pane's scale", TRUE, CRect(784, 0, 800, 584), 150,
       [](CAdministradorGrafico* m) {
         return 100 - m->GetVentana(m->GetIdxVentanaActiva())->GetEscala()->GetPasosVertical();
       }},
  };
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateBitmap(800, 600, 1, 32, nullptr);
  dc.SelectObject(&bmp);
  motor->SetNumBarrasVisibles(60);
  motor->RePintar(&dc);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // A child of the view: the view hands the bar's notifications to the engine.
    CQV_ScrollBar barra(c.vertical);
    ASSERT_TRUE(barra.Create(WS_CHILD | WS_VISIBLE, c.rect, vista, 3));
    if (c.vertical)
      motor->SetBarrasScroll(&barra, nullptr);
    else
      motor->SetBarrasScroll(nullptr, &barra);
    ASSERT_EQ(barra.GetScrollPos(), c.lugar(motor));
    auto arrastrar = [&](int pixeles) {
      const CPoint desde = barra.GetThumbRect().CenterPoint();
      const CPoint hasta = c.vertical ? CPoint(desde.x, desde.y + pixeles) : CPoint(desde.x + pixeles, desde.y);
      auto punto = [](CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); };
      barra.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, punto(desde));
      barra.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, punto(hasta));
      barra.SendMessage(WM_LBUTTONUP, 0, punto(hasta));
      motor->RePintar(&dc);
    };
    const int antes = c.lugar(motor);
    arrastrar(c.arrastre);
    const int despues = c.lugar(motor);
    EXPECT_NE(despues, antes) << "the drag moved the chart";
    EXPECT_EQ(barra.GetScrollPos(), despues) << "the thumb stays where it was let go";
    // A second, short drag goes on from there, the same way.
    arrastrar(c.arrastre / 5);
    EXPECT_EQ(barra.GetScrollPos(), c.lugar(motor));
    if (c.arrastre < 0)
      EXPECT_LT(c.lugar(motor), despues);
    else
      EXPECT_GT(c.lugar(motor), despues);
    motor->SetBarrasScroll(nullptr, nullptr);
    barra.DestroyWindow();
  }
}

}  // namespace
}  // namespace orv::test
