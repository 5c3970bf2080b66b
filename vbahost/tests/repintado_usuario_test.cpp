// A user indicator placed on a chart window while ticks arrive: after its calculation on its worker
// and after every tick that follows, the window is painted over each pane the chart drew anew, so
// that a pane whose scale a tick moved never waits on screen for an unrelated paint (a click).
// The paints are counted through the window layer: the view records the part each WM_PAINT covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/controlescala.h"
#include "charts/admfuentes.h"
#include "charts/creadorfuentes.h"
#include "charts/fabricausuario.h"
#include "charts/registrocharts.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/serie_diaria.h"
#include "testsupport/source_dir.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/timers.h"
#include "ui/docview/view.h"
#include "vbahost/compilacionvba.h"
#include "vbahost/fabricavba.h"
#include "vbahost/propietariovba.h"
#include "yrbcore/fuentememoria.h"

namespace {

constexpr int kBarras = 300;
constexpr int kMiMedia = 10000;

// The chart's window: it draws the chart and notes the part of the window each paint covered.
class CVistaContada : public CView {
public:
  CAdministradorGrafico* motor = nullptr;
  std::vector<CRect> pintado;
  void OnDraw(CDC* pDC) override {
    CRect r;
    pDC->GetClipBox(&r);
    pintado.push_back(r);
    if (motor != nullptr) motor->RePintar(pDC);
  }
};

class RepintadoUsuario : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    MakeDataFolders();
    orv::RegistrarObjetos_charts();
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"),
                         orv::test::TextoPrecios(orv::test::SerieDiaria(kBarras)));
    tagSIMBOLO s{};
    orv::SetTextField(s.Codigo, "010001SAN");
    orv::SetTextField(s.Mercado, "0001");
    orv::SetTextField(s.Nombre, "Santander");
    s.Tipo = 'V';
    s.Decimales = 2;
    simbolos->Add(s);
    tagPROYECTO_COMPILADO p;
    CString error;
    const std::string ruta = orv::test::SourceDir() + "/data/Documentos/Vba/Indicadores/MiMedia.vba";
    ASSERT_TRUE(CompilarProyectoVba(CString(ruta.c_str()), CString(biblioteca_.path().c_str()), p, error))
        << error.View();
    ASSERT_EQ(AnadirItemUsuario(catalogo, kMiMedia, p, {14.0}), 1);
    SetFabricaUsuario(&fabrica);

    ASSERT_TRUE(marco.CreateEx(0, nullptr, "grafico", WS_POPUP | WS_VISIBLE, 10, 10, 800, 600, nullptr, 0));
    vista = new CVistaContada;  // a view deletes itself with its window
    ASSERT_TRUE(vista->Create(nullptr, "vista", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &marco, 1));
    motor = std::make_unique<CAdministradorGrafico>(nullptr, &catalogo, simbolos, nullptr, nullptr, vista, nullptr, 0);
    fuentes = std::make_unique<CAdmFuentes>(simbolos, &catalogo, motor.get());
    motor->SetAdmFuentes(fuentes.get());
    fuentes->Abrir();
    motor->InitInstance();
    motor->OnSize(0, 800, 600);
    vista->motor = motor.get();
  }
  void TearDown() override {
    if (vista != nullptr) vista->motor = nullptr;
    if (motor) motor->ExitInstance();
    if (fuentes) fuentes->Cerrar();
    motor.reset();
    fuentes.reset();
    marco.DestroyWindow();
    orv::PumpPendingMessages();
    SetFabricaUsuario(nullptr);
    AppFolders::TearDown();
  }

  // Lets the window layer deliver what is queued; the parts painted meanwhile.
  std::vector<CRect> Pintar() {
    vista->pintado.clear();
    orv::PumpPendingMessages();
    return vista->pintado;
  }
  // Whether the paints covered the whole of a part of the window.
  static bool Cubre(const std::vector<CRect>& pintado, const CRect& parte) {
    return std::any_of(pintado.begin(), pintado.end(), [&](const CRect& r) {
      CRect comun;
      return comun.IntersectRect(&r, &parte) && comun == parte;
    });
  }
  // A tick on the last bar: its close (and its range) at `cierre`, as the price source takes it,
  // and the chart asked to follow.
  void Tick(double cierre) {
    auto* serie = dynamic_cast<CFuenteMemoria*>(fuentes->GetFuente(precios));
    ASSERT_NE(serie, nullptr);
    tagBARRA b = serie->GetBarra(serie->GetNumBarras() - 1);
    b.Cierre = cierre;
    b.Maximo = std::max(b.Maximo, cierre);
    b.Minimo = std::min(b.Minimo, cierre);
    ASSERT_TRUE(serie->SetBarra(serie->GetNumBarras() - 1, b));
    tagFECHA_HORA fecha{};
    motor->OnNeedCalculate(serie, fecha, YRB_MODO_TIEMPOREAL);
  }
  double UltimoCierre() {
    CFuenteDatos* serie = fuentes->GetFuente(precios);
    return serie->GetDatos(serie->GetTotalDatos(0) - 1, CAMPO_CIERRE, 0).d;
  }

  CRegistroObjetos::Temporal registroTemporal;
  // No "Calculando" window on a loaded machine: the window layer's clock stands still.
  orv::ManualClock reloj_;
  orv::ScopedUiClock usarReloj_{reloj_};
  orv::test::ScratchFolder biblioteca_;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  CAdmCatalogo catalogo;
  CFabricaVba fabrica;
  CWnd marco;
  CVistaContada* vista = nullptr;
  std::unique_ptr<CAdministradorGrafico> motor;
  std::unique_ptr<CAdmFuentes> fuentes;
  int precios = -1;
};

TEST_F(RepintadoUsuario, TheChartIsPaintedAfterTheUserIndicatorsCalculationAndAfterEveryTick) {
  CCreadorFuentes creador(motor.get());
  tagELECCION_SERIE serie;
  serie.codigo = "010001SAN";
  serie.nCompresion = 1;
  serie.nTipoCompresion = COMPRESION_DIAS;
  ASSERT_EQ(creador.CargarSerie(serie, 2, -1), 1);
  precios = creador.Destinos(TRUE).at(0).nEntrada;
  ASSERT_FALSE(Pintar().empty());
  const double cierre = UltimoCierre();

  // A tick, then the user indicator placed in a pane of its own, then ticks again.
  Tick(cierre * 1.01);
  Pintar();
  tagELECCION_CALCULO eleccion;
  eleccion.lIdCatalogo = kMiMedia;
  eleccion.destino = creador.Destinos(TRUE).at(0);
  ASSERT_EQ(creador.InsertarCalculo(eleccion), 1);
  ASSERT_EQ(motor->GetNumeroVentanas(), 2);
  CVentanaGrafico* panel = motor->GetVentana(1);
  ASSERT_NE(dynamic_cast<CPropietarioVba*>(fuentes->GetFuente(fuentes->GetNumFuentes() - 1)), nullptr);
  EXPECT_TRUE(Cubre(Pintar(), panel->GetArea())) << "the new pane shown after its calculation";

  // Each tick moves the close far enough for the user pane's scale to follow it: the pane is
  // drawn anew and shown whole, not only the last bar's columns.
  const double cierres[] = {cierre * 3, cierre * 0.2, cierre * 6, cierre};
  int movidas = 0;
  for (double c : cierres) {
    SCOPED_TRACE(c);
    const CRangoValores antes = panel->GetEscala()->GetRango();
    Tick(c);
    const std::vector<CRect> pintado = Pintar();
    ASSERT_FALSE(pintado.empty()) << "a tick that changed the chart is painted";
    const CRangoValores despues = panel->GetEscala()->GetRango();
    if (antes.GetMaximo() != despues.GetMaximo() || antes.GetMinimo() != despues.GetMinimo()) {
      ++movidas;
      EXPECT_TRUE(Cubre(pintado, panel->GetArea())) << "the pane whose scale moved is painted whole";
    }
    EXPECT_FALSE(panel->GetSucia()) << "nothing left waiting to be drawn";
  }
  EXPECT_GT(movidas, 0) << "the ticks moved the user pane's scale";
}

}  // namespace
