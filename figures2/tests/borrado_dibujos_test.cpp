// The commands that take several drawings off a chart at once, over the real drawings with their
// price alerts on: "Limpiar pantalla", deleting the series the drawings stand on, closing their
// pane, applying a template and taking it off again, closing the chart. A removal that takes
// another drawing along (a parallel line its sister) never leaves a command holding a drawing
// that went, and every alert a drawing registered leaves the alert service with it.
#include "base/archive.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "chartbase/objetografico.h"
#include "chartbase/tests/dobles.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/tests/admfuentes_falso.h"
#include "chartengine/ventanagrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "figures1/registrofigures1.h"
#include "figures2/ogparalelas.h"
#include "figures2/registrofigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "testsupport/archivo_bytes.h"
#include "ui/core/qtapp.h"
#include "utilkit/cmdgenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace borrado_dibujos {

using orv::test::CAdmFuentesFalso;

// The alerts document at the top of the links: the alerts it holds by id, and every removal of an
// alert it does not hold.
class CAlertasVivas : public CObjectYrb {
public:
  int SetAlerta(int nOperacion, int, st_Alertas alerta) override {
    if (nOperacion == 0) {
      if (alerta.Id > 0 && vivas.count(alerta.Id) != 0) {
        vivas[alerta.Id] = alerta;
        return alerta.Id;
      }
      alerta.Id = ++ultimoId;
      vivas[alerta.Id] = alerta;
      return alerta.Id;
    }
    if (vivas.erase(alerta.Id) == 0) desconocidas.push_back(alerta.Id);
    return 1;
  }
  int DispararAlerta(int, st_Alertas) override { return 1; }
  int RegistrarSimbolo(st_registrar_simbolo, int) override { return 1; }
  int DesRegistrarSimbolo(st_registrar_simbolo) override { return 1; }

  int ultimoId = 0;
  std::map<int, st_Alertas> vivas;
  std::vector<int> desconocidas;
};

// A drawing tool and how the user places it: a drag from the first point to the second, or a click
// at each of its points.
struct tagHERRAMIENTA {
  const char* nombre;
  int herramienta;
  int clics;    // 0: a drag
  int dibujos;  // the drawings it leaves (the parallels: two lines)
};

const tagHERRAMIENTA kLinea{"Línea", 11, 0, 1};
const tagHERRAMIENTA kRegresion{"Línea de regresión", 28, 0, 1};
const tagHERRAMIENTA kCanal{"Canal de regresión", 29, 0, 1};
const tagHERRAMIENTA kParalelas{"Paralelas", 23, 3, 2};
const tagHERRAMIENTA kSoporte{"Soporte", 24, 1, 1};
const tagHERRAMIENTA kRectangulo{"Rectángulo", 12, 0, 1};
const tagHERRAMIENTA kElipse{"Elipse", 13, 0, 1};
const tagHERRAMIENTA kArco{"Arco", 15, 0, 1};
const tagHERRAMIENTA kRombo{"Rombo", 16, 0, 1};
const tagHERRAMIENTA kAngulos{"Ángulos de resistencia", 18, 0, 1};
const tagHERRAMIENTA kRetrocesos{"Retrocesos", 21, 0, 1};

class BorradoDibujosTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures1();
    orv::RegistrarObjetos_figures2();
  }

  BorradoDibujosTest() { Nuevo(); }
  ~BorradoDibujosTest() override { Cerrar(); }

  // A daily chart of a symbol's series, its alerts going up to the alerts document.
  void Nuevo() {
    Cerrar();
    adm = std::make_unique<CAdmFuentesFalso>();
    motor = std::make_unique<CAdministradorGrafico>(adm.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    motor->OnSize(0, 800, 600);
    serie = motor->InsertarSerie(adm->GetFuente(adm->NuevaSerie("SAN", 1, COMPRESION_DIAS)));
    ASSERT_NE(serie, nullptr);
    motor->SetEditorPropiedades(&editor);
    alertas.AddLink(motor.get());
  }
  void Cerrar() {
    if (!motor) return;
    motor->ExitInstance();
    motor.reset();
    adm.reset();
  }

  std::vector<CObjetoGrafico*> Dibujos() {
    std::vector<CObjetoGrafico*> r;
    for (int v = 0; v < motor->GetNumeroVentanas(); ++v)
      for (CObjetoGrafico* o : motor->GetVentana(v)->GetObjetos())
        if (o->GetTipoObject() != OG_SERIE_PRECIOS && o->GetTipoObject() != OG_INDICADOR) r.push_back(o);
    return r;
  }

  // Places a tool's drawing in pane nVentana, at the k-th of a row of places (each drawing starts
  // somewhere else), and switches on every alert its property pages offer.
  void Dibujar(const tagHERRAMIENTA& h, int k, int nVentana = 0) {
    SCOPED_TRACE(h.nombre);
    const CRect d = motor->GetVentana(nVentana)->GetRectDibujo();
    const int x = d.left + 40 + 45 * (k % 12), y = d.top + 30 + 8 * (k % 12);
    const CPoint puntos[] = {CPoint(x, y + 60), CPoint(x + 140, y + 20), CPoint(x + 70, y + 90)};
    const CPoint p0 = puntos[0], p1 = puntos[1];
    const std::size_t antes = Dibujos().size();
    motor->SeleccionarObjeto(nullptr);
    motor->SetHerrDibActiva(h.herramienta, 0);
    if (h.clics == 0) {
      motor->OnMouseMove(0, p0);
      motor->OnLButtonDown(MK_LBUTTON, p0);
      motor->OnMouseMove(MK_LBUTTON, CPoint((p0.x + p1.x) / 2, (p0.y + p1.y) / 2));
      motor->OnMouseMove(MK_LBUTTON, p1);
      motor->OnLButtonUp(0, p1);
    } else {
      for (int i = 0; i < h.clics; ++i) {
        const CPoint p = puntos[i];
        motor->OnMouseMove(0, p);
        motor->OnLButtonDown(MK_LBUTTON, p);
        motor->OnLButtonUp(0, p);
      }
    }
    orv::test::CDCGrabado dc(800, 600);
    motor->RePintar(dc.get());
    const std::vector<CObjetoGrafico*> todos = Dibujos();
    ASSERT_EQ(todos.size(), antes + static_cast<std::size_t>(h.dibujos)) << "the tool leaves its drawing";
    for (std::size_t i = antes; i < todos.size(); ++i) ActivarAlertas(todos[i]);
  }

  // Every alert group of the drawing's pages on, both ways, and the pages accepted.
  void ActivarAlertas(CObjetoGrafico* o) {
    const std::size_t antes = alertas.vivas.size();
    o->SetEditorPropiedades(&editor);
    o->OnMostrarPropiedades(1, 1);
    CArrayAtributos& filas = *o->GetAtributos();
    int grupos = 0;
    for (INT_PTR i = 0; i < filas.GetSize(); ++i) {
      if (filas[i].nTipo != ATRIB_INTERRUPTORES) continue;
      for (auto& interruptor : filas[i].interruptores) interruptor.nValor = 1;
      ++grupos;
    }
    ASSERT_GT(grupos, 0) << "a drawing with price alerts";
    o->OnAceptarEP(0, 0);
    EXPECT_TRUE(o->LlevaAlertas());
    EXPECT_GT(alertas.vivas.size(), antes) << "its alerts registered";
  }

  CEditorPropiedades editor;
  CAlertasVivas alertas;  // outlives the chart: the drawings' removals reach it
  orv::ScriptedModalDriver cajas;
  orv::ScopedModalDriver instalada{cajas};
  std::unique_ptr<CAdmFuentesFalso> adm;
  std::unique_ptr<CAdministradorGrafico> motor;
  CObjetoGrafico* serie = nullptr;
};

// "Limpiar pantalla" over every kind of drawing that carries price alerts, alone and beside the
// parallels (before and after them in the chart's order), and the case the traders met: a pair of
// parallels and a resistance fan, both with their alerts on.
TEST_F(BorradoDibujosTest, LimpiarPantallaTakesEveryDrawingWithItsAlerts) {
  const struct {
    const char* nombre;
    std::vector<tagHERRAMIENTA> dibujos;
  } casos[] = {
      {"línea", {kLinea}},
      {"línea de regresión", {kRegresion}},
      {"canal de regresión", {kCanal}},
      {"paralelas", {kParalelas}},
      {"soporte", {kSoporte}},
      {"rectángulo", {kRectangulo}},
      {"elipse", {kElipse}},
      {"arco", {kArco}},
      {"rombo", {kRombo}},
      {"ángulos de resistencia", {kAngulos}},
      {"retrocesos", {kRetrocesos}},
      {"paralelas y ángulos de resistencia", {kParalelas, kAngulos}},
      {"ángulos de resistencia y paralelas", {kAngulos, kParalelas}},
      {"dos pares de paralelas y un soporte", {kParalelas, kSoporte, kParalelas}},
      {"todos",
       {kParalelas, kLinea, kRegresion, kCanal, kSoporte, kRectangulo, kElipse, kArco, kRombo, kAngulos, kRetrocesos,
        kParalelas}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Nuevo();
    for (std::size_t k = 0; k < c.dibujos.size(); ++k) Dibujar(c.dibujos[k], static_cast<int>(k));
    if (HasFatalFailure()) return;
    const std::size_t conAlertas = Dibujos().size();
    cajas.Clear();
    cajas.Answer(IDYES);
    EXPECT_TRUE(motor->LimpiarPantalla());
    ASSERT_EQ(cajas.Count(), 1u);
    const std::string pregunta = conAlertas == 1 ? "Un dibujo del gráfico tiene alertas de precio."
                                                 : std::to_string(conAlertas) + " dibujos del gráfico tienen alertas de precio.";
    EXPECT_EQ(cajas.LastText().rfind(pregunta, 0), 0u) << cajas.LastText();
    EXPECT_TRUE(Dibujos().empty());
    EXPECT_EQ(motor->GetVentana(0)->GetObjetos(), std::vector<CObjetoGrafico*>{serie}) << "the series stays";
    EXPECT_TRUE(alertas.vivas.empty()) << "no alert of a drawing that went";
    EXPECT_TRUE(alertas.desconocidas.empty());
    // The chart goes on: it paints and takes a new drawing.
    orv::test::CDCGrabado dc(800, 600);
    motor->RePintar(dc.get());
    Dibujar(kParalelas, 0);
  }
}

// The other commands that take several drawings at once, over a pair of parallels, a resistance
// fan and a support line in the price pane and another pair in a pane of its own.
TEST_F(BorradoDibujosTest, EveryCommandThatRemovesSeveralDrawingsLeavesNoneHalfGone) {
  enum Orden { kBorrarSerie, kCerrarPanel, kPlantilla, kQuitarPlantilla, kCerrarGrafico };
  const struct {
    const char* nombre;
    Orden orden;
    std::size_t quedan;  // drawings left
  } casos[] = {
      {"la serie borrada se lleva los dibujos sobre ella", kBorrarSerie, 0},
      {"el panel cerrado se lleva su par", kCerrarPanel, 4},
      {"una plantilla sin dibujos", kPlantilla, 0},
      {"la plantilla quitada vuelve a poner los dibujos", kQuitarPlantilla, 6},
      {"el gráfico cerrado", kCerrarGrafico, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Nuevo();
    // The template: the same chart with no drawing.
    std::vector<BYTE> plantilla = orv::test::ArchivoABytes([&](CArchive& ar) {
      CCmdGenerator cabecera;
      cabecera.NewCommand(1, 0, "", "", "");
      ar << cabecera.GetCommand() + motor->GetCommand();
      motor->Serialize(ar);
    });
    const int panel = motor->CrearVentana();
    Dibujar(kParalelas, 0);
    Dibujar(kAngulos, 1);
    Dibujar(kSoporte, 2);
    Dibujar(kParalelas, 3, panel);
    if (HasFatalFailure()) return;
    const auto aplicar = [&] {
      CMemFile f(plantilla.data(), static_cast<UINT>(plantilla.size()));
      CArchive ar(&f, CArchive::load);
      EXPECT_EQ(motor->CargarPlantilla(ar, motor.get(), 1, 1), 1);
    };
    switch (c.orden) {
      case kBorrarSerie: EXPECT_TRUE(motor->BorrarObjetoUsuario(serie)); break;
      case kCerrarPanel: EXPECT_TRUE(motor->CerrarVentana(panel)); break;
      case kPlantilla: aplicar(); break;
      case kQuitarPlantilla:
        aplicar();
        EXPECT_TRUE(motor->GetGestorUndoPlantillas()->Undo());
        break;
      case kCerrarGrafico: Cerrar(); break;
    }
    if (motor) {
      EXPECT_EQ(Dibujos().size(), c.quedan);
      orv::test::CDCGrabado dc(800, 600);
      motor->RePintar(dc.get());
      // Whatever stayed is whole: the pairs are together.
      for (CObjetoGrafico* o : Dibujos()) {
        if (auto* l = dynamic_cast<COGLineaParalela*>(o)) {
          ASSERT_NE(l->GetHermana(), nullptr);
          EXPECT_EQ(l->GetHermana()->GetHermana(), l);
        }
      }
    }
    if (c.quedan == 0) {
      EXPECT_TRUE(alertas.vivas.empty()) << "no alert of a drawing that went";
    }
    EXPECT_TRUE(alertas.desconocidas.empty());
  }
}

}  // namespace borrado_dibujos

namespace borrado_dibujos {

// "Alertas > Establecer alertas sobre precios" over each kind of drawing that takes price alerts,
// selected: the property editor shows that drawing's alert rows (the retracements and the fans keep
// one row per line on a page of their own).
TEST_F(BorradoDibujosTest, PriceAlertsCommandOpensTheAlertPageOfEveryDrawingThatTakesAlerts) {
  for (const tagHERRAMIENTA& h : {kLinea, kRegresion, kCanal, kParalelas, kSoporte, kRectangulo, kElipse, kArco,
                                  kRombo, kAngulos, kRetrocesos}) {
    SCOPED_TRACE(h.nombre);
    Nuevo();
    Dibujar(h, 0);
    if (HasFatalFailure()) return;
    CObjetoGrafico* o = Dibujos().back();
    motor->SeleccionarObjeto(o);
    editor.SetPaginaActiva(0);
    EXPECT_TRUE(motor->OnCommand(24399, 0));
    EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(o));
    const CArrayAtributos& filas = *o->GetAtributos();
    bool enPagina = false;
    for (INT_PTR i = 0; i < filas.GetSize(); ++i)
      if (filas[i].nTipo == ATRIB_INTERRUPTORES && filas[i].nPagina == editor.GetPaginaActiva()) enPagina = true;
    EXPECT_TRUE(enPagina) << "the page shown holds its alert rows (page " << editor.GetPaginaActiva() << ")";
    EXPECT_GT(editor.GetPaginaActiva(), 0) << "not the first page of its appearance";
  }
}

}  // namespace borrado_dibujos
