// What the targets of the chart readers share: a chart as a document opens it, off screen, on the
// chart objects the program registers (the stand-ins of platform/chartstandins): an engine at
// 400 x 300 with a daily series of seeded bars in its first pane, a calculation line over the
// closes in a second pane and a trend line drawn in the first, painted once. The series and the
// calculation are made once for the whole run and never changed by a chart; every input gets a
// chart of its own.
#pragma once

#include "qt.h"

#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/lineamemoria.h"
#include "chartstandins/objetossustitutos.h"
#include "chartbase/tiposobjeto.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "yrbcore/fuentememoria.h"

#include <memory>
#include <vector>

namespace orv::fuzz {

class Grafico {
public:
  // Once, before the first input: Qt, the object classes, the bars and the calculation, and one
  // chart painted: the first paint loads the fonts, which takes seconds under the sanitizers and
  // would pass for a hang of the first input.
  static void Preparar() {
    StartQt();
    RegistrarObjetosSustitutos();
    Serie();
    Media();
    Grafico primero;
  }

  Grafico() {
    motor.OnSize(0, 400, 300);
    motor.InsertarSerie(&Serie());
    motor.InsertarIndicador(&Media());
    motor.SetNumBarrasVisibles(120);
    linea = DibujarLinea(motor);
    Lienzo(dc, bmp);
    motor.RePintar(&dc);
  }

  // A trend line drawn in the first pane of a chart.
  static CObjetoGrafico* DibujarLinea(CAdministradorGrafico& motor) {
    CVentanaGrafico* ventana = motor.GetVentana(0);
    CObjetoGrafico* linea = motor.CrearObjetoEnVentana(ventana, OG_LINEA, 1);
    if (linea == nullptr) Fail("the trend line has no class");
    const CRect r = ventana->GetRectDibujo();
    CArray<CPoint> puntos;
    puntos.Add(CPoint(r.left + 40, r.top + 100));
    puntos.Add(CPoint(r.left + 250, r.top + 30));
    linea->SetPuntosCart(puntos, 0);
    return linea;
  }

  // A 400 x 300 bitmap in a memory context, to paint a chart on.
  static void Lienzo(CDC& dc, CBitmap& bmp) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(400, 300, 1, 32, nullptr);
    dc.SelectObject(&bmp);
  }

  // The objects of each pane, by type.
  std::vector<std::vector<int>> Objetos() const {
    std::vector<std::vector<int>> tipos;
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v) {
      tipos.emplace_back();
      for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos()) tipos.back().push_back(o->GetTipoObject());
    }
    return tipos;
  }

  void Pintar() { motor.RePintar(&dc); }

  static CFuenteMemoria& Serie() {
    static const std::unique_ptr<CFuenteMemoria> serie = [] {
      auto s = std::make_unique<CFuenteMemoria>();
      s->Anadir(BarrasSemilla(250));
      s->SetNombreFuente("Prueba");
      return s;
    }();
    return *serie;
  }

  static CLineaMemoria& Media() {
    static const std::unique_ptr<CLineaMemoria> media = CLineaMemoria::MediaMovil(Serie(), 10);
    return *media;
  }

  mutable CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  CObjetoGrafico* linea = nullptr;
  CDC dc;
  CBitmap bmp;
};

}  // namespace orv::fuzz
