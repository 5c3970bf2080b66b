// Breadth sources for the tests of the market-breadth indicators (indicators2, 3 and 4): bars
// whose advancing and declining issues and volumes are given, a longer generated series for the
// shared protocol, and a table of the breadth classes for the checks they all share.
#pragma once

#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv::prueba {

// One breadth bar: advancing and declining issues and the volume of each.
struct tagAMPLITUD {
  double a, d, uv, dv;
};

inline std::vector<tagBARRA> BarrasAmplitud(const std::vector<tagAMPLITUD>& filas) {
  std::vector<tagBARRA> barras;
  for (const tagAMPLITUD& f : filas) {
    tagBARRA b;
    b.Fecha = barras.empty() ? 20000103 : CFuenteMemoria::SumarDias(barras.back().Fecha, 1);
    b.Maximo = f.a;
    b.Minimo = f.d;
    b.Volumen = f.uv;
    b.InteresAbierto = f.dv;
    barras.push_back(b);
  }
  return barras;
}

inline std::unique_ptr<CFuenteMemoria> FuenteAmplitud(const std::vector<tagAMPLITUD>& filas) {
  return FuenteDe(BarrasAmplitud(filas));
}

// n bars of a market of 3000 issues: between 300 and 2700 advance, most of the rest decline, and
// each side trades about 200,000 shares an issue.
inline std::vector<tagBARRA> SerieAmplitud(int n, std::uint32_t semilla = 4242) {
  CAzar azar(semilla);
  std::vector<tagAMPLITUD> filas;
  for (int i = 0; i < n; ++i) {
    tagAMPLITUD f;
    f.a = std::round(300.0 + azar() * 2400.0);
    f.d = std::round((3000.0 - f.a) * (0.7 + azar() * 0.3));
    f.uv = std::round(f.a * (150000.0 + azar() * 100000.0));
    f.dv = std::round(f.d * (150000.0 + azar() * 100000.0));
    filas.push_back(f);
  }
  return BarrasAmplitud(filas);
}

// The six bars of the hand-computed tables:
//   bar   A   D   UV   DV   A-D  A/D  UV/DV  A*100/(A+D)
//   0    10   5  100   50     5   2     2     200/3
//   1     8   8   60  120     0   1     0.5   50
//   2    12   4  200   40     8   3     5     75
//   3     6   9   30   90    -3   2/3   1/3   40
//   4    15   5  300  100    10   3     3     75
//   5     9   3   90   45     6   3     2     75
inline const std::vector<tagAMPLITUD>& TablaAmplitud() {
  static const std::vector<tagAMPLITUD> filas = {{10, 5, 100, 50}, {8, 8, 60, 120}, {12, 4, 200, 40},
                                                 {6, 9, 30, 90},   {15, 5, 300, 100}, {9, 3, 90, 45}};
  return filas;
}

constexpr double M = YRB_SIN_VALOR;

inline void EsperarLinea(const std::vector<double>& real, const std::vector<double>& esperado) {
  ASSERT_EQ(real.size(), esperado.size());
  for (std::size_t i = 0; i < real.size(); ++i) {
    if (EsSinValor(esperado[i]))
      EXPECT_TRUE(EsSinValor(real[i])) << "bar " << i << ": " << real[i];
    else
      EXPECT_NEAR(real[i], esperado[i], 1e-12 * std::max(1.0, std::fabs(esperado[i]))) << "bar " << i;
  }
}

// Line 0 of an object after a calculation of the whole series.
inline std::vector<double> LineaCompleta(CFuenteDatos& obj) {
  obj.Calcular(-1, -2, YRB_MODO_NORMAL);
  return Lineas(obj, 1)[0];
}

// Line 0 of a class on the given bars, with the parameters given (empty: its defaults).
template <class T>
std::vector<double> Calculada(const std::vector<tagAMPLITUD>& filas, std::vector<st_variable> parametros = {}) {
  auto f = FuenteAmplitud(filas);
  T obj(f.get(), 0);
  if (!parametros.empty()) obj.ModificarParametros(parametros.data());
  return LineaCompleta(obj);
}

// The breadth classes of a library as the shared checks see them.
struct tagCLASE_AMPLITUD {
  long lTipo;
  int nPeriodo;  // the default period (the slow one for two periods); 0 when none
  bool bDosPeriodos;
};

// The shared protocol on a generated breadth series, and a period of 0 (and of -4) changing
// nothing.
inline void VerificarContratoAmplitud(const tagCLASE_AMPLITUD& c) {
  tagCASO_CONTRATO caso;
  caso.lTipo = c.lTipo;
  caso.nLineas = 1;
  caso.bRangoAbierto = true;
  caso.barras = SerieAmplitud(60);
  if (c.bDosPeriodos)
    caso.periodoCero = {st_variable(0), st_variable(20)};
  else if (c.nPeriodo > 0)
    caso.periodoCero = {st_variable(0)};
  VerificarContrato(caso);
  if (c.nPeriodo > 0) {
    caso.periodoCero = c.bDosPeriodos ? std::vector<st_variable>{st_variable(10), st_variable(-4)}
                                      : std::vector<st_variable>{st_variable(-4)};
    VerificarContrato(caso);
  }
}

// How a bar without value in the source shows in a class's line.
enum class HUECO {
  VENTANA,    // the n bars whose window holds it have no value; the others are as without the gap
  ACUMULADA   // the bar has no value; later bars carry the total over it
};

// The same generated series with and without the advancing issues of bar 20: the line before the
// gap is the same, the gap shows as its kind says, and no value is made of the marker.
inline void VerificarHueco(long lTipo, HUECO tipo, int n = 0) {
  SCOPED_TRACE(lTipo);
  const int g = 20;
  auto barras = SerieAmplitud(50);
  auto sin = FuenteDe(barras);
  const double a = barras[g].Maximo, d = barras[g].Minimo, uv = barras[g].Volumen, dv = barras[g].InteresAbierto;
  barras[g].Maximo = barras[g].Volumen = YRB_SIN_VALOR;  // neither count nor volume of the advances
  auto con = FuenteDe(barras);
  tagCREAR_CALCULO x, y;
  x.pFuente = sin.get();
  y.pFuente = con.get();
  std::unique_ptr<CFuenteDatos> normal(CrearCalculo(lTipo, x)), hueco(CrearCalculo(lTipo, y));
  ASSERT_TRUE(normal && hueco);
  const auto esperado = LineaCompleta(*normal), real = LineaCompleta(*hueco);
  ASSERT_EQ(real.size(), esperado.size());
  for (int b = 0; b < g; ++b) EXPECT_NEAR(real[b], esperado[b], 1e-12 * std::fabs(esperado[b])) << "bar " << b;
  EXPECT_TRUE(EsSinValor(real[g]));
  if (tipo == HUECO::VENTANA) {
    for (int b = g; b < g + n; ++b) EXPECT_TRUE(EsSinValor(real[b])) << "bar " << b;
    for (int b = g + n; b < 50; ++b) EXPECT_NEAR(real[b], esperado[b], 1e-9 * std::fabs(esperado[b])) << "bar " << b;
  } else {
    // The bar's own contribution, A - D or UV - DV, is left out of every later total.
    const double aporte = lTipo == 66 ? uv - dv : a - d;
    for (int b = g + 1; b < 50; ++b) EXPECT_NEAR(real[b], esperado[b] - aporte, 1e-6) << "bar " << b;
  }
}

}  // namespace orv::prueba
