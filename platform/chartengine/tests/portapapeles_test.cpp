// Objects between two charts of one process: cut, copy and paste through the clipboard, drops
// taken or refused, and drags of an object from one chart's window to another's, off screen.
#include <memory>
#include <string>

#include "chartstandins/vistagrafico.h"
#include "motor_con_fuentes.h"
#include "ui/core/clipboard.h"
#include "ui/core/oledrag.h"
#include "ui/core/msgloop.h"
#include "ui/core/userinput.h"
#include "ui/core/winuser.h"
#include "utilkit/cmdgenerator.h"

namespace orv::test {
namespace {

// The object's command string (its record without the header).
CString Comando(CObjetoGrafico* o) { return o != nullptr ? o->GetCommand() : CString("(ninguno)"); }

// What a data object carrying some bytes in the object format gets from a chart.
struct Arrastre {
  explicit Arrastre(const std::string& bytes) {
    fuente.CacheData(CAdministradorGrafico::FormatoObjeto(), bytes);
    datos.Attach(&fuente);
  }
  COleDataSource fuente;
  COleDataObject datos;
};

class PortapapelesTest : public MotorConFuentesTest {
protected:
  void SetUp() override {
    MotorConFuentesTest::SetUp();
    pA = std::make_unique<GraficoConFuentes>(7);
    pB = std::make_unique<GraficoConFuentes>(11);
    linea = pA->DibujarLinea(CPoint(80, 200), CPoint(500, 60));
    ASSERT_NE(linea, nullptr);
  }
  CString Registro(CObjetoGrafico* o) { return pA->motor.RegistroObjeto(0, o).texto; }

  std::unique_ptr<GraficoConFuentes> pA, pB;
  CObjetoGrafico* linea = nullptr;
};

TEST_F(PortapapelesTest, CopiarYPegarLlevaElRegistroDelObjetoAOtroGrafico) {
  EXPECT_TRUE(pA->motor.UpdateCopy());
  ASSERT_TRUE(pA->motor.Copy());
  // What the clipboard holds is the record's text, in the registered format.
  const auto bytes = orv::GetClipboardBytes(CAdministradorGrafico::FormatoObjeto());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(CString(bytes->c_str()), Registro(linea));
  EXPECT_TRUE(pB->motor.UpdatePaste());
  ASSERT_TRUE(pB->motor.Paste());
  CObjetoGrafico* copia = pB->motor.GetObjetoSeleccionado();
  ASSERT_NE(copia, nullptr);
  EXPECT_EQ(copia->GetTipoObject(), OG_LINEA);
  EXPECT_EQ(pB->motor.VentanaDeObjeto(copia), pB->motor.GetVentana(0));
  EXPECT_EQ(Comando(copia), Comando(linea));  // on the same dates and prices
  EXPECT_EQ(pA->motor.GetVentana(0)->GetObjetos().size(), 2u);  // the original stays
  // Cut: the object goes from its chart.
  ASSERT_TRUE(pA->motor.Cut());
  EXPECT_EQ(pA->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, -1}));
  EXPECT_FALSE(pA->motor.UpdateCut());
  EXPECT_FALSE(pA->motor.Copy());
}

TEST_F(PortapapelesTest, PegarUnIndicadorLoPideSobreLaSerieDelGrafico) {
  ASSERT_GE(pA->motor.CreateIndicatorFDS(10), 0);
  pA->motor.SeleccionarObjeto(pA->motor.GetVentana(1)->GetObjetos().front());
  ASSERT_TRUE(pA->motor.Copy());
  ASSERT_TRUE(pB->motor.Paste());
  EXPECT_EQ(pB->fuentes.solicitados, std::vector<int>{10});
  CObjetoGrafico* media = pB->motor.GetObjetoSeleccionado();
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->GetFuente()->GetFuentePrimaria(0), &pB->serie);
}

TEST_F(PortapapelesTest, ElIndicadorDeIdsYElBloqueoEstanPuestosMientrasSePega) {
  auto* sonda = static_cast<COGSonda*>(pA->motor.CrearObjetoEnVentana(pA->motor.GetVentana(0), OG_TEXTO, 1));
  ASSERT_NE(sonda, nullptr);
  pA->motor.SeleccionarObjeto(sonda);
  ASSERT_TRUE(pA->motor.Copy());
  ASSERT_TRUE(pB->motor.Paste());
  auto* pegada = static_cast<COGSonda*>(pB->motor.GetObjetoSeleccionado());
  ASSERT_NE(pegada, nullptr);
  EXPECT_TRUE(pegada->leido);
  EXPECT_TRUE(pegada->mantenerIds);
  EXPECT_TRUE(pegada->bloqueado);
  EXPECT_FALSE(pB->motor.GetMantenerIds());
  EXPECT_FALSE(pB->motor.IsLocked());
}

// Texts that are no object record a chart takes: nothing is pasted or dropped, nothing changes.
TEST_F(PortapapelesTest, SoloSeTomaUnRegistroDeUnTipoRegistrado) {
  CCmdGenerator sinClase;
  sinClase.NewCommand(1, 11, "0", "5", "1");  // type 5 has no class in this program
  CCmdGenerator otroId;
  otroId.NewCommand(1, 12, "0", "6", "1");
  const CString serie = Registro(pA->pSerie);
  const CString bueno = Registro(linea);
  for (const CString& texto : {CString("basura"), CString(""), sinClase.GetCommand() + "9001=x;",
                               otroId.GetCommand() + Comando(linea), serie, bueno.Left(3),
                               CString("*1,11,70,6,1;") + Comando(linea)}) {
    const std::vector<int> tipos = pB->Tipos();
    ASSERT_TRUE(orv::SetClipboardFormats({{CAdministradorGrafico::FormatoObjeto(), std::string(texto.GetString())}}));
    EXPECT_FALSE(pB->motor.UpdatePaste()) << texto.GetString();
    EXPECT_FALSE(pB->motor.Paste()) << texto.GetString();
    Arrastre arrastre(texto.GetString());
    const CPoint centro = pB->motor.GetVentana(0)->GetRectDibujo().CenterPoint();
    EXPECT_EQ(pB->motor.OnDragEnter(&arrastre.datos, 0, centro), DROPEFFECT_NONE) << texto.GetString();
    EXPECT_FALSE(pB->motor.OnDrop(&arrastre.datos, DROPEFFECT_MOVE, centro)) << texto.GetString();
    EXPECT_EQ(pB->Tipos(), tipos) << texto.GetString();
  }
  // Bytes with a NUL inside are no text.
  Arrastre nulo(std::string(bueno.GetString()) + std::string(1, '\0') + "x");
  EXPECT_EQ(pB->motor.OnDragOver(&nulo.datos, 0, CPoint(100, 100)), DROPEFFECT_NONE);
  // A good record: Control copies, otherwise it moves; outside every pane nothing.
  Arrastre arrastre(bueno.GetString());
  const CPoint abajo = pB->motor.GetRectEje().CenterPoint();
  EXPECT_EQ(pB->motor.OnDragOver(&arrastre.datos, MK_LBUTTON, CPoint(100, 100)), DROPEFFECT_MOVE);
  EXPECT_EQ(pB->motor.OnDragOver(&arrastre.datos, MK_LBUTTON | MK_CONTROL, CPoint(100, 100)), DROPEFFECT_COPY);
  EXPECT_EQ(pB->motor.OnDragOver(&arrastre.datos, MK_LBUTTON, abajo), DROPEFFECT_NONE);
}

// A chart view that takes drops, as the program's chart view does.
class CVistaConDestino : public CVistaGraficoSimple {
public:
  COleDropTarget destino;
  DROPEFFECT OnDragEnter(COleDataObject* d, DWORD k, CPoint p) override { return GetMotor()->OnDragEnter(d, k, p); }
  DROPEFFECT OnDragOver(COleDataObject* d, DWORD k, CPoint p) override { return GetMotor()->OnDragOver(d, k, p); }
  void OnDragLeave() override { GetMotor()->OnDragLeave(); }
  BOOL OnDrop(COleDataObject* d, DROPEFFECT e, CPoint p) override { return GetMotor()->OnDrop(d, e, p); }

protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CVistaGraficoSimple::OnCreate(cs) == -1) return -1;
    destino.Register(this);
    return 0;
  }
  void OnDestroy() override {
    destino.Revoke();
    CVistaGraficoSimple::OnDestroy();
  }
};

// Two chart windows side by side on the screen, each with its view and its chart.
class ArrastreTest : public MotorConFuentesTest {
protected:
  void SetUp() override {
    MotorConFuentesTest::SetUp();
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(marcos[i].CreateEx(0, nullptr, "grafico", WS_POPUP | WS_VISIBLE, 10 + 820 * i, 10, 800, 600, nullptr, 0));
      vistas[i] = new CVistaConDestino;  // a view deletes itself with its window
      ASSERT_TRUE(vistas[i]->Create(nullptr, "vista", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &marcos[i], 1));
      graficos[i] = std::make_unique<GraficoConFuentes>(7 + 4 * i, vistas[i]);
      vistas[i]->SetMotor(&graficos[i]->motor);
    }
    linea = graficos[0]->DibujarLinea(CPoint(80, 200), CPoint(500, 60));
    ASSERT_NE(linea, nullptr);
    comando = linea->GetCommand();
    graficos[0]->motor.SeleccionarObjeto(nullptr);
    orv::input::Settle();
    const CRect d = graficos[0]->motor.GetVentana(0)->GetRectDibujo();
    sobreLinea = CPoint(d.left + 290, d.top + 130);  // the middle of the line
  }
  void TearDown() override {
    EXPECT_EQ(::GetCapture(), nullptr) << "the drag kept the mouse";
    EXPECT_FALSE(orv::IsDragging());
    for (int i = 0; i < 2; ++i) vistas[i]->SetMotor(nullptr);
    for (auto& m : marcos) m.DestroyWindow();
    orv::PumpPendingMessages();
    MotorConFuentesTest::TearDown();
  }
  // Presses on the line in the first chart and drags it to a point of the second one.
  void Arrastrar(CPoint destino, UINT teclas) {
    orv::input::Press(vistas[0]->GetSafeHwnd(), sobreLinea, teclas);
    orv::input::MoveTo(vistas[0]->GetSafeHwnd(), CPoint(sobreLinea.x + 10, sobreLinea.y), MK_LBUTTON | teclas);
    // The first chart holds the mouse: it sees the pointer leave its window (the second chart's
    // window lies 820 pixels to the right), and the drag takes the rest.
    orv::input::MoveTo(vistas[0]->GetSafeHwnd(), CPoint(destino.x + 820, destino.y), MK_LBUTTON | teclas);
    orv::input::MoveTo(vistas[1]->GetSafeHwnd(), destino, MK_LBUTTON | teclas);
    orv::input::MoveTo(vistas[1]->GetSafeHwnd(), CPoint(destino.x + 5, destino.y), MK_LBUTTON | teclas);
    orv::input::Release(vistas[1]->GetSafeHwnd(), CPoint(destino.x + 5, destino.y), teclas);
    orv::input::Settle();
  }

  CWnd marcos[2];
  CVistaConDestino* vistas[2] = {};
  std::unique_ptr<GraficoConFuentes> graficos[2];
  CObjetoGrafico* linea = nullptr;
  CString comando;
  CPoint sobreLinea;
};

TEST_F(ArrastreTest, ArrastrarUnObjetoAOtroGraficoLoMueve) {
  Arrastrar(CPoint(300, 300), 0);
  EXPECT_EQ(graficos[0]->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, -1}));
  EXPECT_EQ(graficos[1]->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, OG_LINEA, -1}));
  CObjetoGrafico* llegada = graficos[1]->motor.GetObjetoSeleccionado();
  ASSERT_NE(llegada, nullptr);
  EXPECT_EQ(llegada->GetCommand(), comando);  // the same dates and prices, not moved by the drag
}

TEST_F(ArrastreTest, ConControlLoCopiaYElOriginalQuedaDondeEstaba) {
  Arrastrar(CPoint(300, 300), MK_CONTROL);
  EXPECT_EQ(graficos[0]->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, OG_LINEA, -1}));
  EXPECT_EQ(graficos[0]->motor.GetVentana(0)->GetObjetos().back()->GetCommand(), comando);
  EXPECT_EQ(graficos[1]->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, OG_LINEA, -1}));
}

TEST_F(ArrastreTest, SoltarFueraDeLosPanelesNoMueveNada) {
  // The time axis under the panes takes no object: the object stays in its chart.
  Arrastrar(graficos[1]->motor.GetRectEje().CenterPoint(), 0);
  EXPECT_EQ(graficos[0]->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, OG_LINEA, -1}));
  EXPECT_EQ(graficos[0]->motor.GetVentana(0)->GetObjetos().back()->GetCommand(), comando);
  EXPECT_EQ(graficos[1]->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, -1}));
}

}  // namespace
}  // namespace orv::test
