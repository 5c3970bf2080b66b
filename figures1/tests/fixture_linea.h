// What the tests of the trend line and the regression line share: a daily series of a symbol with
// two decimals on a chart manager whose virtual space is the series' bars, a linear scale (bar n
// of the view at x = 10 n + 5, a price v at y = 500 - 10 v), an 800 x 500 pane, a recording alert
// service above the objects, and readers of what a recording DC received.
#pragma once

#include "chartbase/tests/dobles.h"
#include "chartbase/trackerbasico.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/gdi/dc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lineatest {

using orv::test::CAdmGraficoFalso;
using orv::test::CDCGrabado;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CServicioAlertasFalso;
using orv::test::CVentanaFalsa;

// The MoveTo / LineTo calls (and the polygons) recorded, as "MoveTo 100 300" texts.
inline std::vector<std::string> Trazos(const orv::DrawRecorder& grabador) {
  std::vector<std::string> trazos;
  for (const orv::DrawOp& op : grabador.Ops()) {
    if (op.name != "MoveTo" && op.name != "LineTo" && op.name != "Polygon") continue;
    std::string t = op.name;
    for (int v : op.args) t += " " + std::to_string(v);
    trazos.push_back(t);
  }
  return trazos;
}

// The labels of the rows of each page of an object's property array.
inline std::vector<std::vector<std::string>> FilasPorPagina(CObjetoGrafico& o, int nPaginas) {
  std::vector<std::vector<std::string>> paginas(static_cast<std::size_t>(nPaginas));
  CArrayAtributos* filas = o.GetAtributos();
  for (int i = 0; i < filas->GetSize(); ++i) {
    const st_Atributo& a = (*filas)[i];
    if (a.nPagina >= 0 && a.nPagina < nPaginas) paginas[static_cast<std::size_t>(a.nPagina)].push_back(a.strEtiqueta.GetString());
    else ADD_FAILURE() << "row " << a.strEtiqueta.GetString() << " on page " << a.nPagina;
  }
  return paginas;
}

// The index of the row with a label (-1 when none).
inline int Fila(CObjetoGrafico& o, const char* etiqueta) {
  CArrayAtributos* filas = o.GetAtributos();
  for (int i = 0; i < filas->GetSize(); ++i)
    if ((*filas)[i].strEtiqueta == etiqueta) return i;
  return -1;
}

class LineaTest : public ::testing::Test {
protected:
  LineaTest() : fuente("TEF", 2), ventana(&adm) {
    ventana.pEscala = &escala;
    ventana.pFuente = &fuente;
  }

  // The series: one bar per value, open, high, low and close all that value.
  void Serie(const std::vector<double>& cierres) {
    fuente.Vaciar();
    fuente.AnadirCierres(cierres);
    adm.ev.Vaciar();
    adm.ev.AnadirFuente(&fuente);
  }

  // An object of class T on the pane, placed (not being drawn), below the alert service.
  template <class T>
  std::unique_ptr<T> Crear() {
    auto o = std::make_unique<T>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
    o->SetDibujando(FALSE);
    servicio.AddLink(o.get());
    return o;
  }

  // Puts an object's points on two pixels (its chart points follow).
  static void Colocar(CObjetoGrafico& o, CPoint p1, CPoint p2) {
    CArray<CPoint> puntos;
    puntos.Add(p1);
    puntos.Add(p2);
    o.SetPuntosCart(puntos, 0);
  }

  // Puts an object's points on two bars at two prices.
  void ColocarEnBarras(CObjetoGrafico& o, int b1, double v1, int b2, double v2) {
    CArray<st_punto> puntos;
    puntos.Add(st_punto{adm.GetFechaFinEV(b1), 0, v1, 0});
    puntos.Add(st_punto{adm.GetFechaFinEV(b2), 0, v2, 0});
    o.SetPuntos(puntos, 0);
  }

  // A batch of one last-price tick of a symbol.
  static void Tick(CObjetoGrafico& o, double precio, const char* simbolo = "TEF") {
    CArrayTick ticks;
    tagTICK t;
    t.Simbolo = simbolo;
    t.Campo = 1;
    t.Valor = precio;
    ticks.Add(t);
    o.OnTicks(ticks);
  }

  CAdmGraficoFalso adm;
  CFuenteConSimbolo fuente;
  CEscalaLineal escala;
  CVentanaFalsa ventana;
  CServicioAlertasFalso servicio;
  CEditorPropiedades editor;
};

}  // namespace lineatest
