// A chart on screen (off screen for the window layer) with a host view that forwards its window
// events to the chart engine as the program's chart view does, WM_COMANDO_TABLA and the frame's
// size included, and the quote-table panel registered; helpers to reach the panel's grid and to
// click on its cells through the chart.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>


#include "base/archive.h"
#include "base/file.h"
#include "chartbase/objetografico.h"
#include "chartbase/registrosgrafico.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "figures2/oglista.h"
#include "figures2/registrofigures2.h"
#include "grid/ugctrl.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "testsupport/app_folders.h"
#include "ui/docview/frame.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"
#include "yrbcore/fuentememoria.h"

namespace orv::test {

// The chart view's messages of the objects inside the chart.
class CVistaTablas : public CVistaGraficoSimple {
public:
  std::vector<int> codigos;  // the codes of WM_COMANDO_TABLA received, in order
  // The requests of "RegMsg_MultiGraphView_Command" for tables kept in the chart document: the
  // view keeps each table's bytes under its stream name as the document would.
  struct Peticion {
    WPARAM w = 0;
    CString nombre;
    int bNuevoNombre = 0;
  };
  std::vector<Peticion> peticiones;
  std::map<CString, std::vector<BYTE>> streams;
  int nSiguienteStream = 1;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == COGLista::REGMSG_MGFX_CONTROL && (wParam == 0x20000 || wParam == 0x20001)) {
      auto* bloque = reinterpret_cast<tagBLOQUE_OBJETO*>(lParam);
      peticiones.push_back({wParam, bloque->strNombre, bloque->bNuevoNombre});
      if (wParam == 0x20001) {
        if (bloque->bNuevoNombre) bloque->strNombre.Format("Tabla%d", nSiguienteStream++);
        CMemFile archivo;
        CArchive ar(&archivo, CArchive::store);
        bloque->pObjeto->Serialize(ar);
        ar.Close();
        const auto largo = static_cast<std::size_t>(archivo.GetLength());
        BYTE* datos = archivo.Detach();
        streams[bloque->strNombre] = std::vector<BYTE>(datos, datos + largo);
        free(datos);
      } else if (auto it = streams.find(bloque->strNombre); it != streams.end() && !it->second.empty()) {
        std::vector<BYTE> copia = it->second;
        CMemFile archivo(copia.data(), static_cast<UINT>(copia.size()));
        CArchive ar(&archivo, CArchive::load);
        bloque->pObjeto->Serialize(ar);
        ar.Close();
      }
      return 0;
    }
    if (CAdministradorGrafico* motor = GetMotor()) {
      switch (message) {
        case WM_COMANDO_TABLA:
          codigos.push_back(static_cast<int>(wParam));
          return motor->OnMessageGDI(static_cast<UINT>(wParam), lParam);
        case 0x602: motor->OnSizeChild(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
        default: break;
      }
    }
    return CVistaGraficoSimple::WindowProc(message, wParam, lParam);
  }
};

class PanelTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures2();
    vista = new CVistaTablas;
    grafico = std::make_unique<CGraficoEnMarco>(vista);
    ASSERT_TRUE(grafico->Creado());
    marco = grafico->marco;
    motor = grafico->motor.get();
  }
  void TearDown() override {
    grafico.reset();
    AppFolders::TearDown();
  }

  // "Crear Tabla" in this chart: a panel filling the active pane.
  COGLista* CrearTabla() {
    auto* panel = dynamic_cast<COGLista*>(motor->NuevaLista(1, ""));
    orv::PumpPendingMessages();
    return panel;
  }
  static CListaTick* Lista(COGLista* panel) { return panel != nullptr ? panel->GetLista() : nullptr; }
  // The grid holds at least the rows and columns a test clicks on.
  static void Filas(CListaTick* lista, int columnas, long filas) {
    if (lista->GetNumberCols() < columnas) lista->SetNumberCols(columnas);
    if (lista->GetNumberRows() < filas) lista->SetNumberRows(filas);
  }
  // The middle of a cell in the chart window's coordinates.
  CPoint PuntoCelda(CListaTick* lista, int col, long fila) {
    RECT r{};
    EXPECT_EQ(lista->GetCellRect(col, fila, &r), UG_SUCCESS) << col << "," << fila;
    CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    lista->m_CUGGrid->ClientToScreen(&p);
    vista->ScreenToClient(&p);
    return p;
  }
  static LPARAM Punto(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
  void Pulsar(CPoint p) {
    vista->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Punto(p));
    vista->SendMessage(WM_LBUTTONUP, 0, Punto(p));
  }
  void DobleClic(CPoint p) {
    Pulsar(p);
    vista->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Punto(p));
    vista->SendMessage(WM_LBUTTONUP, 0, Punto(p));
  }
  // The grid's request as the grid sends it: its window in lParam.
  LRESULT Solicitud(CListaTick* lista, int nCodigo) {
    return vista->SendMessage(WM_COMANDO_TABLA, static_cast<WPARAM>(nCodigo),
                              reinterpret_cast<LPARAM>(lista->GetSafeHwnd()));
  }
  // The pane's rectangle a maximised panel fills: below the caption line, the whole width.
  static CRect RectPanel(CVentanaGraficoAbstract* v) {
    CRect r, segundo;
    v->GetRectVentana(&r);
    v->GetRectSegundo(&segundo);
    r.top = segundo.top;
    return r;
  }
  bool EnGrafico(CObjetoGrafico* o) {
    for (int v = 0; v < motor->GetNumeroVentanas(); ++v)
      for (CObjetoGrafico* x : motor->GetVentana(v)->GetObjetos())
        if (x == o) return true;
    return false;
  }

  std::unique_ptr<CGraficoEnMarco> grafico;
  CFrameWnd* marco = nullptr;
  CVistaTablas* vista = nullptr;
  CAdministradorGrafico* motor = nullptr;
};

}  // namespace orv::test
