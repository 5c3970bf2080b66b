// Every drawing the user places with a tool on the chart's engine, with the classes the program
// registers: it is named by its kind and number, its properties show that name in "Nombre", the
// name the user types there is the drawing's, and it comes back with the chart.
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "figures1/registrofigures1.h"
#include "figures2/registrofigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "testsupport/app_folders.h"
#include "testsupport/archivo_bytes.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nombres_dibujos {

class NombresDibujosTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures1();
    orv::RegistrarObjetos_figures2();
    grafico = std::make_unique<CGraficoEnMarco>(new CVistaGraficoSimple);
    ASSERT_TRUE(grafico->Creado());
    motor = grafico->motor.get();
  }
  void TearDown() override {
    grafico.reset();
    AppFolders::TearDown();
  }

  // The drawings of a chart (no series, no calculation), pane after pane.
  static std::vector<CObjetoGrafico*> Dibujos(CAdministradorGrafico& m) {
    std::vector<CObjetoGrafico*> r;
    for (int v = 0; v < m.GetNumeroVentanas(); ++v)
      for (CObjetoGrafico* o : m.GetVentana(v)->GetObjetos())
        if (o->GetTipoObject() != OG_SERIE_PRECIOS && o->GetTipoObject() != OG_INDICADOR) r.push_back(o);
    return r;
  }

  // Places a drawing with a tool: a drag, then clicks while the tool still wants points. The
  // objects it left in the chart.
  std::vector<CObjetoGrafico*> Colocar(int nHerramienta) {
    const std::vector<CObjetoGrafico*> antes = Dibujos(*motor);
    const CRect d = motor->GetVentana(0)->GetRectDibujo();
    const CPoint puntos[] = {d.TopLeft() + CPoint(120, 200), d.TopLeft() + CPoint(380, 80),
                             d.TopLeft() + CPoint(520, 160), d.TopLeft() + CPoint(600, 60)};
    motor->SetHerrDibActiva(nHerramienta, 0);
    motor->OnLButtonDown(MK_LBUTTON, puntos[0]);
    motor->OnMouseMove(MK_LBUTTON, puntos[1]);
    motor->OnLButtonUp(0, puntos[1]);
    for (int i = 2; i < 4 && motor->GetHerrDibActiva() != 0; ++i) {
      motor->OnMouseMove(0, puntos[i]);
      motor->OnLButtonDown(MK_LBUTTON, puntos[i]);
      motor->OnLButtonUp(0, puntos[i]);
    }
    orv::PumpPendingMessages();
    motor->SetHerrDibActiva(0, 0);
    motor->SeleccionarObjeto(nullptr);
    std::vector<CObjetoGrafico*> nuevos;
    for (CObjetoGrafico* o : Dibujos(*motor))
      if (std::find(antes.begin(), antes.end(), o) == antes.end()) nuevos.push_back(o);
    return nuevos;
  }

  std::unique_ptr<CGraficoEnMarco> grafico;
  CAdministradorGrafico* motor = nullptr;
};

TEST_F(NombresDibujosTest, CadaDibujoSeLlamaPorSuClaseYSusPropiedadesCambianElNombre) {
  struct Caso {
    int nHerramienta;
    std::vector<const char*> nombres;  // of the objects the tool leaves, in the chart's order
  };
  const Caso casos[] = {
      {11, {"Línea 1"}},
      {12, {"Rectángulo 1"}},
      {13, {"Elipse 1"}},
      {15, {"Arco 1"}},
      {16, {"Rombo 1"}},
      {17, {"Ciclos 1"}},
      {18, {"Ángulos de resistencia 1"}},
      {19, {"Ciclos de Fibonacci 1"}},
      {20, {"Arcos de resistencia 1"}},
      {21, {"Retrocesos 1"}},
      {22, {"Triángulo 1"}},
      {23, {"Paralela 1", "Paralela 2"}},  // the tool leaves its two lines
      {24, {"Soporte 1"}},
      {25, {"Cruce 1"}},
      {26, {"Vertical 1"}},
      {27, {"Texto 1"}},
      {28, {"Línea de regresión 1"}},
      {29, {"Canal de regresión 1"}},
      {30, {"Flecha arriba 1"}},
      {31, {"Flecha abajo 1"}},
      {32, {"Ángulos 1"}},
      {35, {"Metro Horz. 1"}},
      {36, {"Metro Vert. 1"}},
      {21, {"Retrocesos 2"}},  // the next of a kind
  };
  // Placed one after another: each named as it is made.
  std::vector<std::pair<CObjetoGrafico*, const char*>> colocados;
  for (const Caso& c : casos) {
    SCOPED_TRACE("herramienta " + std::to_string(c.nHerramienta));
    ASSERT_GE(CRegistroObjetos::Instancia().GetTipoHerramienta(c.nHerramienta), 0);
    const std::vector<CObjetoGrafico*> nuevos = Colocar(c.nHerramienta);
    ASSERT_EQ(nuevos.size(), c.nombres.size());
    for (std::size_t i = 0; i < nuevos.size(); ++i) {
      EXPECT_EQ(nuevos[i]->GetNombre(), c.nombres[i]);
      colocados.emplace_back(nuevos[i], c.nombres[i]);
    }
  }
  int renombrados = 0;
  for (const auto& [o, nombre] : colocados) {
    SCOPED_TRACE(nombre);
    // Its properties show the name under "Nombre" and in their title.
    CEditorPropiedades editor;
    o->SetEditorPropiedades(&editor);
    ASSERT_EQ(o->OnMostrarPropiedades(1, 1), 1);
    EXPECT_NE(editor.GetCaption().Find(nombre), -1) << editor.GetCaption().GetString();
    CArrayAtributos* filas = editor.GetArrayAtributos();
    ASSERT_NE(filas, nullptr);
    int fila = -1;
    for (int k = 0; k < filas->GetSize(); ++k)
      if ((*filas)[k].strEtiqueta == "Nombre" && (*filas)[k].nTipo == ATRIB_TEXTO) fila = k;
    ASSERT_GE(fila, 0) << "sin fila «Nombre»";
    EXPECT_EQ((*filas)[fila].strTexto, nombre);
    // What the user types there is its name once accepted.
    CString otro;
    otro.Format("Mi dibujo %d", ++renombrados);
    (*filas)[fila].strTexto = otro;
    o->OnAceptarEP(static_cast<UINT>(std::max(0, editor.GetPaginaActiva())), 0);
    EXPECT_EQ(o->GetNombre(), otro);
    o->SetEditorPropiedades(nullptr);
  }
  // Every name comes back with the chart.
  std::vector<CString> nombres;
  for (CObjetoGrafico* o : Dibujos(*motor)) nombres.push_back(o->GetNombre());
  ASSERT_EQ(static_cast<int>(nombres.size()), renombrados);
  std::vector<BYTE> datos = orv::test::ArchivoABytes([&](CArchive& ar) { motor->Serialize(ar); });
  CGraficoEnMarco otro(new CVistaGraficoSimple);
  ASSERT_TRUE(otro.Creado());
  CMemFile entrada(datos.data(), static_cast<UINT>(datos.size()));
  CArchive ar(&entrada, CArchive::load);
  otro.motor->Serialize(ar);
  std::vector<CString> leidos;
  for (CObjetoGrafico* o : Dibujos(*otro.motor)) leidos.push_back(o->GetNombre());
  EXPECT_EQ(leidos, nombres);
}

// A zoom box removes itself: it takes no number from the drawings that follow.
TEST_F(NombresDibujosTest, LaCajaDeZoomNoDejaNombreNiNumero) {
  EXPECT_TRUE(Colocar(1).empty());
  const std::vector<CObjetoGrafico*> linea = Colocar(11);
  ASSERT_EQ(linea.size(), 1u);
  EXPECT_EQ(linea[0]->GetNombre(), "Línea 1");
}

}  // namespace nombres_dibujos
