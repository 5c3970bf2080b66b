// What the regression-channel tests share: a daily price series of 20 bars with a symbol of two
// decimals on a chart manager, a linear scale (10 pixels a bar, 10 pixels a price unit, price 0 at
// y 500) and a pane of 800 x 500, a recording alert service above the channel, and a channel over
// bars 0 to 9.
//
// Bars 0-9: closes 10 + i (a straight line: the fit is 10 at bar 0 and 1 a bar), highs close + 0.5
// except bar 4 (close + 5, the farthest high), lows close - 0.5 except bar 6 (close - 2, the
// farthest low). Bars 10-19: close 25, high 25.5, low 24.5. At the last bar (position 19) the
// regression line is worth 29, the upper line 34, the lower line 27.
#pragma once

#include "chartbase/tests/dobles.h"
#include "figures1/ogcanalregresion.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace canal {

using orv::test::CAdmGraficoFalso;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CServicioAlertasFalso;
using orv::test::CVentanaFalsa;

// The channel with its protected operations reachable.
class CCanal : public COGCanalRegresion {
public:
  using COGCanalRegresion::COGCanalRegresion;
  using COGCanalRegresion::CalculaPuntos;
  using COGCanalRegresion::DistanciaEuclidea;
};

// A bar of a day.
inline tagBARRA Barra(long fecha, double cierre, double alto, double bajo) {
  return tagBARRA{fecha, 0, cierre, alto, bajo, cierre, 0.0, 0.0};
}

class CanalTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    long fecha = 20240102;
    for (int i = 0; i < 20; ++i, fecha = CFuenteMemoria::SumarDias(fecha, 1)) {
      if (i < 10) {
        const double c = 10.0 + i;
        fuente.Anadir(Barra(fecha, c, c + (i == 4 ? 5.0 : 0.5), c - (i == 6 ? 2.0 : 0.5)));
      } else {
        fuente.Anadir(Barra(fecha, 25.0, 25.5, 24.5));
      }
    }
    adm.ev.AnadirFuente(&fuente);
    ventana.pFuente = &fuente;
    ventana.pEscala = &escala;
    canal = Nuevo();
    servicio.AddLink(canal.get());
    Colocar(*canal, 0, 9);
  }

  std::unique_ptr<CCanal> Nuevo() {
    auto c = std::make_unique<CCanal>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
    c->SetDibujando(FALSE);
    return c;
  }

  // The pixel of a position's bar at a price.
  CPoint Pixel(int posicion, double precio) {
    return CPoint(escala.GetXDeBarra(posicion), escala.GetYDePrecio(precio));
  }

  // Places the channel's points on positions a and b (at their closes), as a finished object.
  void Colocar(CCanal& c, int a, int b) {
    CArray<CPoint> puntos;
    puntos.Add(Pixel(a, fuente.GetBarra(a).Cierre));
    puntos.Add(Pixel(b, fuente.GetBarra(b).Cierre));
    c.SetPuntosCart(puntos, 0);
  }

  // The price series takes a new last price (its last bar's close, inside its high and low).
  void UltimoPrecio(double precio) {
    tagBARRA b = fuente.GetBarra(fuente.GetNumBarras() - 1);
    b.Cierre = precio;
    b.Maximo = std::max(b.Maximo, precio);
    b.Minimo = std::min(b.Minimo, precio);
    fuente.SetBarra(fuente.GetNumBarras() - 1, b);
  }

  // A batch of ticks: (symbol, quote field, price) each.
  struct Tick {
    const char* simbolo;
    int campo;
    double precio;
  };
  void Ticks(COGCanalRegresion& c, std::initializer_list<Tick> lista) {
    CArrayTick ticks;
    for (const Tick& t : lista) {
      tagTICK k;
      k.Simbolo = t.simbolo;
      k.Campo = t.campo;
      k.Valor = t.precio;
      ticks.Add(k);
    }
    c.OnTicks(ticks);
  }
  // The last price moves and a batch with it reaches the channel (the series first, as the engine
  // hands it).
  void Precio(COGCanalRegresion& c, double precio) {
    UltimoPrecio(precio);
    Ticks(c, {{"TEF", 1, precio}});
  }

  CAdmGraficoFalso adm;
  CFuenteConSimbolo fuente{"TEF", 2};
  CEscalaLineal escala;
  CVentanaFalsa ventana{&adm};
  CServicioAlertasFalso servicio;  // outlives the channels: their removals reach it
  std::unique_ptr<CCanal> canal;
};

}  // namespace canal
