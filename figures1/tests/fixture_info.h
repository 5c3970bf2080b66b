// The scene of the inspector, caption, hit-test and tracker tests of a data series: a chart manager
// over a daily (or intraday) axis, a pane, a linear scale and a price series with a symbol, and a
// series object drawing it.
//
// Geometry of the linear scale: offset k from the first visible bar is the column [10k, 10k + 10),
// its centre x = 10k + 5; y = 500 - (price - 90) * 10, so y(100) = 400 and one price unit is 10
// pixels.
//
// CFuenteColumnas answers the representation data of line 1000 (columns of point and figure or
// blocks of line break, fields 5, 6 and 11-20) from a table, the way a source under a special
// representation does; its bars (line 0) are those of the series.
#pragma once

#include "chartbase/tests/dobles.h"
#include "figures1/oglineadatos.h"
#include "yrbcore/fuentememoria.h"

#include <map>
#include <memory>
#include <vector>

namespace orv::test::info {

inline constexpr long kPrimerDia = 20240102;  // a Tuesday

// A chart manager whose last visible bar can be set (-1: the last position of the axis).
class CAdmGraficoInfo : public CAdmGraficoFalso {
public:
  long GetUltimaBarraVisible() override {
    return ultima >= 0 ? ultima : CAdmGraficoFalso::GetUltimaBarraVisible();
  }
  long ultima = -1;
};

// An intraday series with a symbol.
class CFuenteIntradiaConSimbolo : public CFuenteMemoria {
public:
  explicit CFuenteIntradiaConSimbolo(int decimales = 2) : CFuenteMemoria(TRUE, "TEF") {
    std::memset(&m_simbolo, 0, sizeof(m_simbolo));
    m_simbolo.Decimales = decimales;
  }
  tagSIMBOLO* GetSimbolo(int) override { return &m_simbolo; }

private:
  tagSIMBOLO m_simbolo;
};

// One column or block of line 1000: the date and time of the bar that completed it and its fields.
struct Columna {
  long fecha = 0;
  long hora = 0;
  std::map<int, double> campos;  // 11 box, 12 boxes, 13 first price / start, 14 direction, 17, 18, 19, 20
};

// A series whose line 1000 holds columns or blocks instead of bars, and, with lineas = 2, a second
// line: line 1 answers line 0's prices moved up by desplazamiento.
class CFuenteColumnas : public CFuenteConSimbolo {
public:
  std::vector<Columna> columnas;
  bool especial = true;
  double desplazamiento = 20.0;

  int GetTotalDatos(int nLinea) override {
    if (nLinea == 1000 && especial) return static_cast<int>(columnas.size());
    return CFuenteConSimbolo::GetTotalDatos(nLinea);
  }
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override {
    if (nLinea == 1000 && especial) {
      if (nBarra < 0 || nBarra >= static_cast<int>(columnas.size())) return st_variable(YRB_SIN_VALOR);
      const Columna& c = columnas[static_cast<std::size_t>(nBarra)];
      if (nCampo == CAMPO_FECHA) return st_variable(c.fecha);
      if (nCampo == CAMPO_HORA) return st_variable(c.hora);
      const auto it = c.campos.find(nCampo);
      return st_variable(it != c.campos.end() ? it->second : YRB_SIN_VALOR);
    }
    if (nLinea == 1 || nLinea == 1001) {
      st_variable v = CFuenteConSimbolo::GetDatos(nBarra, nCampo, 0);
      if (nCampo <= CAMPO_APERTURA && !EsSinValor(v.d)) v.d += desplazamiento;
      return v;
    }
    return CFuenteConSimbolo::GetDatos(nBarra, nCampo, nLinea);
  }
  int IsSpecialCompresion(int) override { return especial ? 1 : 0; }
  // The columns above stand for the representation data: none is built.
  void SetTipoRepGraf(int) override {}

protected:
  int CompararFecha(long lBarra, long lFecha, long lHora, int nLinea) override {
    if (nLinea == 0) return CFuenteConSimbolo::CompararFecha(lBarra, lFecha, lHora, 0);
    return CFuenteDatos::CompararFecha(lBarra, lFecha, lHora, nLinea);
  }
};

// A bar of the scene: open, high, low, close, volume.
struct Precio {
  double a, m, n, c, v;
};

// The scene. The axis holds `posiciones` daily positions from kPrimerDia (weekdays); the series
// has a bar on each position listed in `barras` (position -> prices), so a position without one is
// a gap. Construct, then add the object with Crear.
template <class TFuente = CFuenteConSimbolo>
struct Escena {
  CEscalaLineal escala;
  CAdmGraficoInfo adm;
  CVentanaFalsa ventana{&adm};
  TFuente fuente;
  std::unique_ptr<COGLineaDatos> serie;

  Escena() {
    escala.x0 = 0.0;
    escala.ancho = 10.0;
    escala.y0 = 500.0;
    escala.base = 90.0;
    escala.pixelesPorUnidad = 10.0;
    ventana.pEscala = &escala;
    ventana.pFuente = &fuente;
  }

  // The axis of n daily positions; the bars on the listed positions.
  void Diario(int posiciones, const std::map<int, Precio>& barras) {
    adm.Calendario(kPrimerDia, posiciones);
    for (const auto& [pos, p] : barras) {
      tagBARRA b;
      b.Fecha = adm.ev.GetFechaFinEV(pos);
      b.Hora = 0;
      b.Apertura = p.a;
      b.Maximo = p.m;
      b.Minimo = p.n;
      b.Cierre = p.c;
      b.Volumen = p.v;
      fuente.Anadir(b);
    }
    fuente.SetEspacioVirtual(&adm.ev);
  }

  COGLineaDatos& Crear(int nTipo) {
    CRect r(0, 0, 0, 0);
    serie = std::make_unique<COGLineaDatos>(&r, &ventana, &adm, &fuente, nullptr, &escala);
    serie->SetTipoRepLinea(nTipo, 0);
    return *serie;
  }

  // The centre x of a position (first visible bar 0) and the y of a price.
  int X(int pos) { return escala.GetXDeBarra(pos - adm.primera); }
  int Y(double precio) { return escala.GetYDePrecio(precio); }
};

}  // namespace orv::test::info
