// The crossover stand-in: its trades on a small series, against a plain computation of the two
// averages over a longer one, and its two parameters.
#include "cruce/sistemacruce.h"

#include "catalogs/admcatalogo.h"
#include "systemsengine/optimizador.h"
#include "yrbcore/limitesparametro.h"

#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// Bars opening and closing at each value (high +1, low -1), one day apart from 20240102.
std::unique_ptr<CFuenteMemoria> Serie(const std::vector<double>& cierres) {
  auto f = std::make_unique<CFuenteMemoria>();
  long fecha = 20240102;
  for (double c : cierres) {
    tagBARRA x;
    x.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    x.Apertura = x.Cierre = c;
    x.Maximo = c + 1;
    x.Minimo = c - 1;
    f->Anadir(x);
  }
  return f;
}

const tagNEGOCIO& Negocio(CSistema& s, long i) { return *static_cast<tagNEGOCIO*>(s.GetDatosEx(i, 0)); }

}  // namespace

TEST(SistemaCruce, TradesOnASmallSeries) {
  // Fast 1 (the close), slow 3. Crosses above on bar 4 and bar 10, below on bar 6; each order
  // executes at the next open.
  auto p = Serie({10, 10, 10, 10, 14, 18, 14, 8, 6, 6, 12, 18});
  CSistemaCruce s(p.get(), 0, nullptr, 1, 3);
  s.Calcular(0, 11, YRB_MODO_TOTAL);
  ASSERT_EQ(s.GetArrayNegocios().GetSize(), 3);
  ASSERT_EQ(s.GetTotalDatos(1), 2);
  struct {
    int lado, entrada, salida;
    double precioEntrada, resultado;
    BYTE entradaCierra, abierto;
  } const esperado[] = {{1, 5, 7, 18, -10, 0, 0}, {0, 7, 11, 8, -10, 1, 0}, {1, 11, 0, 18, 0, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const tagNEGOCIO& n = Negocio(s, i);
    EXPECT_EQ(n.Lado, esperado[i].lado);
    EXPECT_EQ(n.BarraEntrada, esperado[i].entrada);
    EXPECT_EQ(n.BarraSalida, esperado[i].salida);
    EXPECT_EQ(n.PrecioEntrada, esperado[i].precioEntrada);
    EXPECT_EQ(n.Resultado[0], esperado[i].resultado);
    EXPECT_EQ(n.EntradaCierra, esperado[i].entradaCierra);
    EXPECT_EQ(n.Abierto, esperado[i].abierto);
    EXPECT_TRUE(n.EtiquetaEntrada.IsEmpty());
  }
  // The gain lines: one value per bar.
  ASSERT_EQ(s.GetTotalDatos(0), 12);
  EXPECT_EQ(s.GetDatos(6, 0, 0).d, 0.0);
  EXPECT_EQ(s.GetDatos(7, 0, 0).d, -10.0);
  EXPECT_EQ(s.GetDatos(11, 0, 0).d, -20.0);
  // A second calculation starts afresh.
  s.Calcular(0, 11, YRB_MODO_NORMAL);
  EXPECT_EQ(s.GetArrayNegocios().GetSize(), 3);
}

TEST(SistemaCruce, EntriesFollowThePlainAveragesCrossings) {
  std::mt19937 azar(5);
  std::normal_distribution<double> paso(0, 1);
  std::vector<double> cierres;
  double c = 100;
  for (int b = 0; b < 3000; ++b) cierres.push_back(c += paso(azar));
  auto p = Serie(cierres);
  const int rapida = 5, lenta = 20;
  CSistemaCruce s(p.get(), 0, nullptr, rapida, lenta);
  s.Calcular(0, 2999, YRB_MODO_TOTAL);
  // The crossing bars, literally.
  auto media = [&](int b, int n) {
    double t = 0;
    for (int k = b - n + 1; k <= b; ++k) t += cierres[k];
    return t / n;
  };
  std::vector<std::pair<int, int>> cruces;  // (bar, 1 up / 0 down)
  for (int b = lenta; b < 3000; ++b) {
    const double r0 = media(b - 1, rapida), l0 = media(b - 1, lenta), r1 = media(b, rapida), l1 = media(b, lenta);
    if (r0 <= l0 && r1 > l1) cruces.push_back({b, 1});
    else if (r0 >= l0 && r1 < l1) cruces.push_back({b, 0});
  }
  ASSERT_GT(cruces.size(), 20u);
  // Every crossing opens one trade at the next open (the last one may fall past the series).
  std::vector<std::pair<int, int>> entradas;
  for (const tagNEGOCIO& n : s.GetArrayNegocios()) entradas.push_back({n.BarraEntrada - 1, n.Lado == 1 ? 1 : 0});
  std::sort(entradas.begin(), entradas.end());
  if (cruces.back().first == 2999) cruces.pop_back();
  EXPECT_EQ(entradas, cruces);
}

TEST(SistemaCruce, TwoWholeNumberParameters) {
  CSistemaCruce s;
  EXPECT_EQ(s.GetInfo(), CString("Cruce"));
  // The list of its catalog item: the price series, then the two lengths, both optimisable.
  CParametros* lista = s.GetParametros();
  ASSERT_EQ(lista->GetSize(), 3);
  EXPECT_EQ(lista->GetAt(0).Tipo, PARAM_TIPO_DATAIDENTIFIER);
  EXPECT_EQ(lista->GetAt(1).GetNombre(), CString("Rápida"));
  EXPECT_EQ(lista->GetAt(2).GetNombre(), CString("Lenta"));
  EXPECT_EQ(lista->GetAt(1).Tipo, PARAM_TIPO_LONG);
  EXPECT_EQ(COleVariant(lista->GetAt(2).Actual).dblVal, 30.0);
  EXPECT_EQ(CAdmCatalogo::EsOptimizable(lista->ElementAt(0)), 0);
  EXPECT_EQ(CAdmCatalogo::EsOptimizable(lista->ElementAt(1)), 1);
  EXPECT_EQ(CAdmCatalogo::EsOptimizable(lista->ElementAt(2)), 1);

  CParametros nueva;
  tagPARAMETRO a(0), b(0);
  a.Actual = CCatVariant(7.0);
  b.Actual = CCatVariant(21.0);
  nueva.Add(a);
  nueva.Add(b);
  EXPECT_EQ(s.SetParametros(&nueva), 1);
  EXPECT_EQ(s.GetRapida(), 7);
  EXPECT_EQ(s.GetLenta(), 21);
  EXPECT_EQ(COleVariant(s.GetParametros()->GetAt(1).Actual).dblVal, 7.0);
  // Refused: a length of 0, a fraction, a short list; the lengths stay.
  for (double malo : {0.0, 2.5, -3.0}) {
    nueva.ElementAt(0).Actual = CCatVariant(malo);
    EXPECT_EQ(s.SetParametros(&nueva), 0) << malo;
  }
  CParametros corta;
  corta.Add(a);
  EXPECT_EQ(s.SetParametros(&corta), 0);
  EXPECT_EQ(s.GetRapida(), 7);
  EXPECT_EQ(s.GetLenta(), 21);
}

TEST(SistemaCruce, TakesItsLengthsAsTheDataSourceManagerHandsThem) {
  // The manager gives the catalog's whole list (the source first), then the vector of the values
  // that are numbers, whole numbers in their int view.
  CSistemaCruce s;
  CParametros catalogo;
  CSistemaCruce::ParametrosCatalogo(catalogo);
  catalogo.ElementAt(1).Actual = CCatVariant(12.0);
  catalogo.ElementAt(2).Actual = CCatVariant(40.0);
  EXPECT_EQ(s.SetParametros(&catalogo), 1);
  EXPECT_EQ(s.GetRapida(), 12);
  EXPECT_EQ(s.GetLenta(), 40);
  st_variable valores[] = {st_variable(8), st_variable(25), st_variable(), st_variable()};
  s.ModificarParametros(valores);
  EXPECT_EQ(s.GetRapida(), 8);
  EXPECT_EQ(s.GetLenta(), 25);
  EXPECT_EQ(COleVariant(s.GetParametros()->GetAt(2).Actual).dblVal, 25.0);
  // A vector of zeros changes nothing.
  st_variable ceros[4];
  s.ModificarParametros(ceros);
  EXPECT_EQ(s.GetRapida(), 8);
  EXPECT_EQ(s.GetLenta(), 25);
  // The source alone is no length.
  CParametros soloFuente;
  soloFuente.Add(catalogo.GetAt(0));
  soloFuente.Add(catalogo.GetAt(1));
  EXPECT_EQ(s.SetParametros(&soloFuente), 0);
}

TEST(SistemaCruce, ItsLimitsGiveAnOptimisationThatTradesOnAYearOfDailyBars) {
  // The catalog's limits are what the optimizer walks: every length of both spans by 1, well under
  // the cap, so no step widens past what a year of daily bars can show.
  CParametros catalogo;
  CSistemaCruce::ParametrosCatalogo(catalogo);
  struct {
    int indice;
    double inferior, superior;
  } const limites[] = {{1, 2, 20}, {2, 10, 60}};
  for (const auto& l : limites) {
    SCOPED_TRACE(l.indice);
    const tagPARAMETRO& p = catalogo.GetAt(l.indice);
    EXPECT_EQ(p.LimInferior, l.inferior);
    EXPECT_EQ(p.LimSuperior, l.superior);
    // The defaults lie within them; a length past them is refused from outside.
    EXPECT_TRUE(AdmiteValorParametro(p, NumeroDeVariant(p.Predeterminado)));
    EXPECT_FALSE(AdmiteValorParametro(p, l.superior + 1));
  }
  const std::vector<COptimizer::tagPARAM_OPT> plan = COptimizer::Planificar(catalogo);
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].nValores, 19);
  EXPECT_EQ(plan[1].nValores, 51);
  EXPECT_EQ(plan[0].dPaso, 1.0);
  EXPECT_EQ(plan[1].dPaso, 1.0);
  EXPECT_EQ(COptimizer::TotalCombinaciones(plan), 969);

  // On 250 daily bars of a random walk every corner of the plan trades.
  std::mt19937 azar(11);
  std::normal_distribution<double> paso(0, 1);
  std::vector<double> cierres;
  double c = 100;
  for (int b = 0; b < 250; ++b) cierres.push_back(c += paso(azar));
  auto p = Serie(cierres);
  for (int k : {0, 18, 19 * 50, 968}) {
    const std::vector<double> v = COptimizer::ValoresCombinacion(plan, k);
    SCOPED_TRACE(k);
    CSistemaCruce s(p.get(), 0, nullptr, static_cast<int>(v[0]), static_cast<int>(v[1]));
    s.Calcular(0, 249, YRB_MODO_TOTAL);
    EXPECT_GT(s.GetArrayNegocios().GetSize(), 0);
  }
}
