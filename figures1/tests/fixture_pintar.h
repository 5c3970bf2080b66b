// The painting of the data series on a recording device context with a linear scale: a chart
// manager over a calendar of week days, a pane, a source that answers a table of values, and the
// helpers that read the recorded drawing back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chartbase/tests/dobles.h"
#include "figures1/oglineadatos.h"
#include "ui/gdi/dc.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/variable.h"

namespace orv::test {

// A source over a table: the bars' dates and times, and per line a column of values per field
// (a field without a column answers the no-value marker). Lines are addressed as n or 1000 + n;
// the columns are offered in place (GetSerieContigua) unless bContigua is cleared.
class CFuenteTabla : public CFuenteDatos {
public:
  explicit CFuenteTabla(int nLineas = 1, long lTipo = 200) : CFuenteDatos("Tabla", lTipo) {
    SetTotalLineas(nLineas);
    columnas.resize(static_cast<size_t>(nLineas));
  }
  int GetTotalDatos(int) override { return static_cast<int>(fechas.size()); }
  // The table answers the columns or blocks of line 1000 + n itself: no representation data is built.
  void SetTipoRepGraf(int) override {}
  st_variable GetDatos(int b, int campo, int linea) override {
    if (b < 0 || b >= static_cast<int>(fechas.size())) return st_variable(YRB_SIN_VALOR);
    if (campo == 5) return st_variable(static_cast<int>(fechas[static_cast<size_t>(b)]));
    if (campo == 6) return st_variable(static_cast<int>(horas[static_cast<size_t>(b)]));
    const std::vector<double>* c = Columna(campo, linea);
    return st_variable(c != nullptr ? (*c)[static_cast<size_t>(b)] : YRB_SIN_VALOR);
  }
  const double* GetSerieContigua(int campo, int linea) override {
    const std::vector<double>* c = bContigua && campo < 5 ? Columna(campo, linea) : nullptr;
    return c != nullptr ? c->data() : nullptr;
  }
  int EsLineaValida(int linea) override { return linea >= 0 && linea < GetTotalLineas(); }

  // Appends a bar: its date and time and, for line 0, open, high, low, close and volume.
  void Barra(long fecha, long hora, double o, double h, double l, double c, double v = 0.0) {
    fechas.push_back(fecha);
    horas.push_back(hora);
    for (auto& linea : columnas)
      for (auto& [campo, valores] : linea) valores.resize(fechas.size(), YRB_SIN_VALOR);
    Poner(0, 3, o);
    Poner(0, 1, h);
    Poner(0, 2, l);
    Poner(0, 0, c);
    Poner(0, 4, v);
  }
  // The value of a field of a line at the last bar.
  void Poner(int linea, int campo, double v) {
    auto& col = columnas[static_cast<size_t>(linea)][campo];
    col.resize(fechas.size(), YRB_SIN_VALOR);
    col.back() = v;
  }

  std::vector<long> fechas, horas;
  std::vector<std::map<int, std::vector<double>>> columnas;
  bool bContigua = true;

private:
  const std::vector<double>* Columna(int campo, int linea) {
    const int l = linea >= 1000 ? linea % 1000 : linea;
    if (l < 0 || l >= static_cast<int>(columnas.size())) return nullptr;
    auto it = columnas[static_cast<size_t>(l)].find(campo);
    return it != columnas[static_cast<size_t>(l)].end() && it->second.size() == fechas.size() ? &it->second : nullptr;
  }
};

// A recording DC that reports itself as printing.
class CDCImpresora : public CDC {
public:
  BOOL IsPrinting() const override { return TRUE; }
};

// One recorded segment (MoveTo followed by LineTo), with the pen's colour and style.
struct Segmento {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  COLORREF color = 0;
  int estilo = 0;
  bool operator==(const Segmento& o) const {
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
  }
};

inline std::vector<Segmento> Segmentos(const std::vector<DrawOp>& ops) {
  std::vector<Segmento> s;
  int x = 0, y = 0;
  for (const DrawOp& op : ops) {
    if (op.name == "MoveTo") {
      x = op.args[0];
      y = op.args[1];
    } else if (op.name == "LineTo") {
      s.push_back({x, y, op.args[0], op.args[1], op.pen.lopnColor, static_cast<int>(op.pen.lopnStyle)});
      x = op.args[0];
      y = op.args[1];
    }
  }
  return s;
}

// The vertical strokes of a dense paint: segments, and one-pixel-wide fills as segments of their
// colour (the bottom exclusive, as a LineTo's end).
inline std::vector<Segmento> Trazos(const std::vector<DrawOp>& ops) {
  std::vector<Segmento> s = Segmentos(ops);
  for (const DrawOp& op : ops)
    if (op.name == "FillSolidRect" && op.args[2] - op.args[0] == 1)
      s.push_back({op.args[0], op.args[1], op.args[0], op.args[3], op.bkColour, PS_SOLID});
  std::sort(s.begin(), s.end(), [](const Segmento& a, const Segmento& b) { return a.x1 < b.x1; });
  return s;
}

inline std::vector<DrawOp> Llamadas(const std::vector<DrawOp>& ops, const std::string& nombre) {
  std::vector<DrawOp> r;
  for (const DrawOp& op : ops)
    if (op.name == nombre) r.push_back(op);
  return r;
}

// The chart: 60 week days from 2024-01-01 on, bars of 10 pixels from x = 0, a price p at
// y = 500 - 10 p, and a source with one bar per day.
class PintarTest : public ::testing::Test {
protected:
  void SetUp() override {
    orv::EnsureQtApp();
    adm.Calendario(20240101, 60);
    ventana.pEscala = &escala;
    ventana.rect = CRect(0, 0, 800, 600);
    impresora.CreateCompatibleDC(nullptr);
    hoja.CreateBitmap(800, 600, 1, 32, nullptr);
    impresora.SelectObject(&hoja);
  }

  // The source's bar on each day of the calendar from position p0 on: open, high, low, close.
  void Barras(CFuenteTabla& f, const std::vector<std::array<double, 4>>& ohlc, int p0 = 0) {
    for (size_t i = 0; i < ohlc.size(); ++i) {
      const int p = p0 + static_cast<int>(i);
      f.Barra(adm.ev.GetFechaFinEV(p), 0, ohlc[i][0], ohlc[i][1], ohlc[i][2], ohlc[i][3], 100.0 * (i + 1));
    }
  }

  template <class T = COGLineaDatos>
  std::unique_ptr<T> Objeto(CFuenteDatos* f, int tipo) {
    auto o = std::make_unique<T>(nullptr, &ventana, &adm, f, nullptr, &escala, 0, 0);
    o->SetTipoRepresentacion(tipo);
    return o;
  }

  // Paints positions p0..p1 and answers the calls recorded.
  std::vector<DrawOp> Pintar(CObjetoGrafico& o, int p0, int p1, CDC* pDC = nullptr) {
    CDC* d = pDC != nullptr ? pDC : dc.get();
    dc.grabador.Clear();
    if (pDC != nullptr) pDC->SetRecorder(&dc.grabador);
    o.Pintar(d, p0, p1);
    return dc.grabador.Ops();
  }

  CAdmGraficoFalso adm;
  CEscalaLineal escala;
  CVentanaFalsa ventana{&adm};
  CDCGrabado dc{800, 600};
  CDCImpresora impresora;  // a printing DC (Pintar records it too when asked)
  CBitmap hoja;
};

}  // namespace orv::test
