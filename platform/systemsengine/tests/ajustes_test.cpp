// The back-test settings and what they do to a calculation, the entry and exit counts, the searches
// by entry, the gain lines per bar, the settings in a command string and the lock.
#include "systemsengine/sistema.h"

#include "base/sync.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Bars opening at 10, 11, 12 ... (high +1, low -1, close = open), one day apart from 20240102.
std::unique_ptr<CFuenteMemoria> Escalera(int barras) {
  auto f = std::make_unique<CFuenteMemoria>();
  long fecha = 20240102;
  for (int b = 0; b < barras; ++b) {
    tagBARRA x;
    x.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    x.Apertura = 10.0 + b;
    x.Maximo = x.Apertura + 1;
    x.Minimo = x.Apertura - 1;
    x.Cierre = x.Apertura;
    f->Anadir(x);
  }
  return f;
}

void Avanzar(CSistema& s, int b) {
  s.OnComprobarOrdenesPendientesCierres(b);
  s.BorrarOrdenesPendientesViejas(b + 1);
  s.BarrerBarraComprobandoOrdenes(b + 1);
  s.RestaurarFicticios();
}

const tagNEGOCIO& Negocio(CSistema& s, long i) { return *static_cast<tagNEGOCIO*>(s.GetDatosEx(i, 0)); }

// Every market order is placed on bar b and executes at the open of bar b + 1 (11 + b):
//   bar 0 buy 1 "A", bar 1 buy 1 "A", bar 2 buy 2 "B"  -> longs at 11, 12, 13
//   bar 4 sell 1 (no label)                             -> reversal at 15
//   bar 6 exit short                                    -> at 17
void Escenario(CSistema& s, CFuenteDatos* p) {
  for (int b = 0; b < 9; ++b) {
    if (b == 0 || b == 1) s.Buy(AtMarket, 1, 0.0, "A", p, b);
    if (b == 2) s.Buy(AtMarket, 2, 0.0, "B", p, b);
    if (b == 4) s.Sell(AtMarket, 1, 0.0, "", p, b);
    if (b == 6) s.ExitShort(AtMarket, -1, 0.0, "", p, b);
    Avanzar(s, b);
  }
}

struct Esperado {
  int lado, entrada, salida;  // bars; salida -1 while open
  int contratos;
  double resultado;           // Resultado[0]
  int numEntrada, numSalida, entradaCierra;
};

struct Caso {
  const char* nombre;
  std::function<void(CSistema&)> ajustar;
  std::vector<Esperado> negocios;  // in list order
};

}  // namespace

TEST(AjustesSistema, DefaultsKeepPlainAccumulationAndReversal) {
  CSistema s;
  EXPECT_EQ(s.GetPenalizacionNegocio(), 0.0);
  EXPECT_EQ(s.GetPenalizacionPorcentual(), 0);
  EXPECT_EQ(s.GetMetodoEntrada(), 2);
  EXPECT_EQ(s.GetModoLiquidacion(), 0);
  EXPECT_EQ(s.GetMaxEtiquetas(), 0);
  EXPECT_EQ(s.GetMaxNegociosAbiertos(), 0);
  EXPECT_EQ(s.GetPresupuestoActivo(), 0);
  EXPECT_EQ(s.GetPresupuesto(), 0.0);
  EXPECT_EQ(s.GetFrecuenciaCalculo(), 0);
  EXPECT_EQ(s.GetValorPunto(), 1.0);
}

TEST(AjustesSistema, EffectsOfEachSettingOnAShortSeries) {
  // The three longs close at 15 by the reversal (exit bar 5); the short closes at 17 (bar 7).
  const std::vector<Caso> casos = {
      {"por defecto", [](CSistema&) {},
       {{1, 1, 5, 1, 4, 1, 3, 0}, {1, 2, 5, 1, 3, 2, 3, 0}, {1, 3, 5, 2, 4, 1, 3, 0}, {0, 5, 7, 1, -2, 1, 1, 1}}},
      {"entrada sin acumular", [](CSistema& s) { s.SetMetodoEntrada(0); },
       {{1, 1, 5, 1, 4, 1, 1, 0}, {0, 5, 7, 1, -2, 1, 1, 1}}},
      {"acumular por etiqueta", [](CSistema& s) { s.SetMetodoEntrada(1); },
       {{1, 1, 5, 1, 4, 1, 2, 0}, {1, 3, 5, 2, 4, 1, 2, 0}, {0, 5, 7, 1, -2, 1, 1, 1}}},
      {"mezclar etiquetas", [](CSistema& s) { s.SetMetodoEntrada(3); },
       {{1, 1, 5, 1, 4, 1, 3, 0}, {1, 2, 5, 1, 3, 2, 3, 0}, {1, 3, 5, 2, 4, 1, 3, 0}, {0, 5, 7, 1, -2, 1, 1, 1}}},
      {"liquido anulo posicion", [](CSistema& s) { s.SetModoLiquidacion(1); },
       {{1, 1, 5, 1, 4, 1, 3, 0}, {1, 2, 5, 1, 3, 2, 3, 0}, {1, 3, 5, 2, 4, 1, 3, 0}}},
      {"maximo de abiertos 2", [](CSistema& s) { s.SetMaxNegociosAbiertos(2); },
       {{1, 1, 5, 1, 4, 1, 2, 0}, {1, 2, 5, 1, 3, 2, 2, 0}, {0, 5, 7, 1, -2, 1, 1, 1}}},
      {"maximo de etiquetas 1", [](CSistema& s) { s.SetMaxEtiquetas(1); },
       {{1, 1, 5, 1, 4, 1, 2, 0}, {1, 2, 5, 1, 3, 2, 2, 0}, {0, 5, 7, 1, -2, 1, 1, 1}}},
      {"presupuesto 25", [](CSistema& s) { s.SetPresupuestoActivo(1), s.SetPresupuesto(25.0); },  // 13 x 2 > 25
       {{1, 1, 5, 1, 4, 1, 2, 0}, {1, 2, 5, 1, 3, 2, 2, 0}, {0, 5, 7, 1, -2, 1, 1, 1}}},
      {"presupuesto apagado", [](CSistema& s) { s.SetPresupuesto(1.0); },
       {{1, 1, 5, 1, 4, 1, 3, 0}, {1, 2, 5, 1, 3, 2, 3, 0}, {1, 3, 5, 2, 4, 1, 3, 0}, {0, 5, 7, 1, -2, 1, 1, 1}}},
      {"penalizacion en puntos", [](CSistema& s) { s.SetPenalizacionNegocio(0.25, 0.25); },
       {{1, 1, 5, 1, 3.5, 1, 3, 0}, {1, 2, 5, 1, 2.5, 2, 3, 0}, {1, 3, 5, 2, 3, 1, 3, 0}, {0, 5, 7, 1, -2.5, 1, 1, 1}}},
      {"penalizacion porcentual", [](CSistema& s) { s.SetPenalizacionNegocio(4, 6), s.SetPenalizacionPorcentual(1); },
       {{1, 1, 5, 1, 2.9, 1, 3, 0}, {1, 2, 5, 1, 1.8, 2, 3, 0}, {1, 3, 5, 2, 1.4, 1, 3, 0}, {0, 5, 7, 1, -3.5, 1, 1, 1}}},
      {"valor por punto 10", [](CSistema& s) { s.SetValorPunto(10.0); },
       {{1, 1, 5, 1, 40, 1, 3, 0}, {1, 2, 5, 1, 30, 2, 3, 0}, {1, 3, 5, 2, 40, 1, 3, 0}, {0, 5, 7, 1, -20, 1, 1, 1}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto p = Escalera(10);
    CSistema s(p.get(), 0);
    c.ajustar(s);
    Escenario(s, p.get());
    ASSERT_EQ(s.GetArrayNegocios().GetSize(), static_cast<INT_PTR>(c.negocios.size()));
    EXPECT_EQ(s.GetTotalNegociosAbiertos(), 0);
    for (size_t i = 0; i < c.negocios.size(); ++i) {
      SCOPED_TRACE(i);
      const Esperado& e = c.negocios[i];
      const tagNEGOCIO& n = Negocio(s, static_cast<long>(i));
      EXPECT_EQ(n.Lado, e.lado);
      EXPECT_EQ(n.BarraEntrada, e.entrada);
      EXPECT_EQ(n.BarraSalida, e.salida);
      EXPECT_EQ(n.Contratos, e.contratos);
      EXPECT_NEAR(n.Resultado[0], e.resultado, 1e-9);
      EXPECT_EQ(n.NumEntrada, e.numEntrada);
      EXPECT_EQ(n.NumSalida, e.numSalida);
      EXPECT_EQ(n.EntradaCierra, e.entradaCierra);
      // The other two representations follow from the points per contract.
      EXPECT_NEAR(n.Resultado[0], n.Resultado[2] * n.Contratos * s.GetValorPunto(), 1e-9);
      EXPECT_NEAR(n.Resultado[1], n.Resultado[2] * 100.0 / n.PrecioEntrada, 1e-9);
    }
  }
}

TEST(AjustesSistema, PenalisationTotalAndDerivedDefaults) {
  CSistema s;
  s.SetPenalizacionNegocio(3.0, 2.0);  // commission, slippages
  EXPECT_EQ(s.GetPenalizacionAgenciaNegocio(), 3.0);
  EXPECT_EQ(s.GetSlippagesNegocio(), 2.0);
  EXPECT_EQ(s.GetPenalizacionNegocio(), 5.0);
  for (double malo : {0.0, -2.0, std::nan("")}) {
    s.SetValorPunto(malo);
    s.PonerValoresDefecto();
    EXPECT_EQ(s.GetValorPunto(), 1.0) << malo;
  }
  s.SetValorPunto(0.5);
  s.PonerValoresDefecto();
  EXPECT_EQ(s.GetValorPunto(), 0.5);
}

TEST(AjustesSistema, CommandStringRoundTripIgnoresOtherAndDamagedFields) {
  CSistema a;
  a.SetPenalizacionNegocio(1.5, 0.125);
  a.SetPenalizacionPorcentual(1);
  a.SetMetodoEntrada(3);
  a.SetModoLiquidacion(1);
  a.SetMaxEtiquetas(4);
  a.SetMaxNegociosAbiertos(7);
  a.SetPresupuestoActivo(1);
  a.SetPresupuesto(25000.75);
  a.SetFrecuenciaCalculo(0);
  a.SetValorPunto(10.0);
  // The system's fields come after the parts of the chart object that shows it, whose ids it ignores.
  CCmdGenerator otros;
  otros.Add(310, 1);
  otros.Add(312, 255);
  otros.Add(9001, CString("Cruce"));
  const CString texto = otros.GetCommand() + a.GetCommand();

  CSistema b;
  b.SetCommand(texto);
  EXPECT_EQ(b.GetSlippagesNegocio(), 0.125);
  EXPECT_EQ(b.GetPenalizacionAgenciaNegocio(), 1.5);
  EXPECT_EQ(b.GetPenalizacionNegocio(), 1.625);
  EXPECT_EQ(b.GetPenalizacionPorcentual(), 1);
  EXPECT_EQ(b.GetMetodoEntrada(), 3);
  EXPECT_EQ(b.GetModoLiquidacion(), 1);
  EXPECT_EQ(b.GetMaxEtiquetas(), 4);
  EXPECT_EQ(b.GetMaxNegociosAbiertos(), 7);
  EXPECT_EQ(b.GetPresupuestoActivo(), 1);
  EXPECT_EQ(b.GetPresupuesto(), 25000.75);
  EXPECT_EQ(b.GetValorPunto(), 10.0);
  EXPECT_EQ(b.GetCommand(), a.GetCommand());

  // Damaged or out-of-range values leave those settings as they were; a point value of 0 read back
  // becomes 1.0.
  CCmdGenerator malo;
  malo.Add(CAMPO_SIS_METODO_ENTRADA, 9);
  malo.Add(CAMPO_SIS_MAX_ETIQUETAS, CString("3x"));
  malo.Add(CAMPO_SIS_PRESUPUESTO, CString("1,5"));
  malo.Add(CAMPO_SIS_SLIPPAGES, CString("nan"));
  malo.Add(CAMPO_SIS_MODO_LIQUIDACION, 0);
  malo.Add(CAMPO_SIS_VALOR_PUNTO, 0.0, 2);
  b.SetCommand(malo.GetCommand());
  EXPECT_EQ(b.GetMetodoEntrada(), 3);
  EXPECT_EQ(b.GetMaxEtiquetas(), 4);
  EXPECT_EQ(b.GetPresupuesto(), 25000.75);
  EXPECT_EQ(b.GetSlippagesNegocio(), 0.125);
  EXPECT_EQ(b.GetModoLiquidacion(), 0);
  EXPECT_EQ(b.GetValorPunto(), 1.0);
}

TEST(AjustesSistema, InfoIsTheSystemsName) {
  CSistema s;
  s.SetNombreFuente("Cruce");
  EXPECT_EQ(s.GetInfo(), CString("Cruce"));
}

// ---- trade order and the searches --------------------------------------------------------------

namespace {

// Literal scans of the two searches.
long UltimaHastaLiteral(const CArray<tagNEGOCIO>& v, tagFECHA_HORA t) {
  if (v.GetSize() == 0) return -1;
  long r = -1;
  for (long i = 0; i < v.GetSize(); ++i)
    if (tagFECHA_HORA{v[i].FechaEntrada, v[i].HoraEntrada} <= t) r = i;
  return r < 0 ? 0 : r;
}

long PrimeraEnRangoLiteral(const CArray<tagNEGOCIO>& v, tagFECHA_HORA desde, tagFECHA_HORA hasta) {
  for (long i = 0; i < v.GetSize(); ++i) {
    const tagFECHA_HORA e{v[i].FechaEntrada, v[i].HoraEntrada};
    if (desde <= e && e <= hasta) return i;
  }
  return -1;
}

bool EnOrdenDeEntrada(const CArray<tagNEGOCIO>& v) {
  for (INT_PTR i = 1; i < v.GetSize(); ++i)
    if (tagFECHA_HORA{v[i].FechaEntrada, v[i].HoraEntrada} < tagFECHA_HORA{v[i - 1].FechaEntrada, v[i - 1].HoraEntrada})
      return false;
  return true;
}

}  // namespace

TEST(SeekNegocio, EmptyListAndOtherModes) {
  CSistema s;
  EXPECT_EQ(s.SeekNegocio(20240101, 0, 1), -1);
  EXPECT_EQ(s.SeekNegocio(tagFECHA_HORA{0, 0}, tagFECHA_HORA{99999999, 0}, 0), -1);
  tagNEGOCIO n;
  n.FechaEntrada = 20240105;
  s.AgregarNegocioCerrado(n);
  EXPECT_EQ(s.SeekNegocio(20240101, 0, 1), 0);  // none at or before: the first
  EXPECT_EQ(s.SeekNegocio(20240105, 0, 0), -1);
  EXPECT_EQ(s.SeekNegocio(tagFECHA_HORA{20240101, 0}, tagFECHA_HORA{20240110, 0}, 1), -1);
}

TEST(SeekNegocio, BinarySearchesAgreeWithTheLiteralScans) {
  std::mt19937 azar(20240611);
  for (int ronda = 0; ronda < 60; ++ronda) {
    CSistema s;
    const int total = std::uniform_int_distribution<int>(0, 40)(azar);
    tagFECHA_HORA t{20240101, 900};
    for (int i = 0; i < total; ++i) {
      // Repeated entries on one bar, and gaps.
      const int paso = std::uniform_int_distribution<int>(0, 3)(azar);
      if (paso == 1) t.Hora += 5;
      if (paso >= 2) t.Fecha += paso - 1, t.Hora = 900;
      tagNEGOCIO n;
      n.FechaEntrada = t.Fecha;
      n.HoraEntrada = t.Hora;
      s.AgregarNegocioCerrado(n);
    }
    const CArray<tagNEGOCIO>& v = s.GetArrayNegocios();
    std::uniform_int_distribution<int> dia(20240100, 20240101 + total * 2 + 2), hora(895, 915);
    for (int k = 0; k < 80; ++k) {
      const tagFECHA_HORA a{dia(azar), hora(azar)}, b{dia(azar), hora(azar)};
      EXPECT_EQ(s.SeekNegocio(a.Fecha, a.Hora, 1), UltimaHastaLiteral(v, a));
      EXPECT_EQ(s.SeekNegocio(a, b, 0), PrimeraEnRangoLiteral(v, a, b));
      EXPECT_EQ(s.SeekNegocio(a, a, 0), PrimeraEnRangoLiteral(v, a, a));
    }
  }
}

TEST(SeekNegocio, CalculatedTradesStandInEntryOrder) {
  // Random orders of every kind under each entry method: closed in closing order, then the open
  // ones, the list always stands in entry order.
  std::mt19937 azar(77);
  for (int metodo = 0; metodo < 4; ++metodo) {
    for (int ronda = 0; ronda < 10; ++ronda) {
      auto p = std::make_unique<CFuenteMemoria>();
      long fecha = 20240102;
      double precio = 100;
      std::normal_distribution<double> paso(0, 2);
      for (int b = 0; b < 120; ++b) {
        tagBARRA x;
        x.Fecha = fecha;
        fecha = CFuenteMemoria::SumarDias(fecha, 1);
        x.Apertura = precio;
        precio += paso(azar);
        x.Cierre = precio;
        x.Maximo = std::max(x.Apertura, x.Cierre) + 1;
        x.Minimo = std::min(x.Apertura, x.Cierre) - 1;
        p->Anadir(x);
      }
      CSistema s(p.get(), 0);
      s.SetMetodoEntrada(metodo);
      std::uniform_int_distribution<int> accion(0, 7), tipo(0, 3), contratos(1, 3), etiqueta(0, 2);
      const char* etiquetas[] = {"", "x", "y"};
      for (int b = 0; b < 119; ++b) {
        const TradeType t = static_cast<TradeType>(tipo(azar));
        const double pr = p->GetDatos(b, CAMPO_CIERRE, 0).d + (t == AtStop ? 1 : t == AtLimit ? -1 : 0);
        switch (accion(azar)) {
          case 0: s.Buy(t, contratos(azar), pr, etiquetas[etiqueta(azar)], p.get(), b); break;
          case 1: s.Sell(t, contratos(azar), pr, etiquetas[etiqueta(azar)], p.get(), b); break;
          case 2: s.ExitLong(t, contratos(azar) - 2, pr, "", p.get(), b); break;
          case 3: s.ExitShort(t, contratos(azar) - 2, pr, "", p.get(), b); break;
          default: break;
        }
        Avanzar(s, b);
      }
      EXPECT_TRUE(EnOrdenDeEntrada(s.GetArrayNegocios())) << metodo << " " << ronda;
    }
  }
}

// ---- gain lines --------------------------------------------------------------------------------

TEST(LineasGanancia, OneValuePerBarOfTheTradesClosedSoFar) {
  auto p = Escalera(10);
  CSistema s(p.get(), 0);
  EXPECT_EQ(s.GetTotalDatos(0), 0);  // no calculation yet
  Escenario(s, p.get());
  s.Buy(AtMarket, 1, 0.0, "", p.get(), 8);  // still open at the end: counts nowhere
  Avanzar(s, 8);
  s.TerminarCalculo();
  ASSERT_EQ(s.GetTotalDatos(0), 10);
  EXPECT_EQ(s.GetTotalDatos(1), 4);  // still the closed trades
  // Longs closed on bar 5 (4 + 3 + 4 points), the short on bar 7 (-2).
  const double puntos[] = {0, 0, 0, 0, 0, 11, 11, 9, 9, 9};
  const double pct0 = 400.0 / 11 + 300.0 / 12 + 200.0 / 13;
  const double porcentaje[] = {0, 0, 0, 0, 0, pct0, pct0, pct0 - 200.0 / 15, pct0 - 200.0 / 15, pct0 - 200.0 / 15};
  const double* serie0 = s.GetSerieContigua(0, 0);
  const double* serie1 = s.GetSerieContigua(CAMPO_CIERRE, 1);
  ASSERT_NE(serie0, nullptr);
  ASSERT_NE(serie1, nullptr);
  for (int b = 0; b < 10; ++b) {
    SCOPED_TRACE(b);
    EXPECT_NEAR(s.GetDatos(b, 0, 0).d, puntos[b], 1e-9);
    EXPECT_NEAR(s.GetDatos(b, 0, 1).d, porcentaje[b], 1e-9);
    EXPECT_EQ(serie0[b], s.GetDatos(b, 0, 0).d);
    EXPECT_EQ(serie1[b], s.GetDatos(b, 0, 1).d);
    EXPECT_EQ(s.GetDatos(b, CAMPO_FECHA, 1).GetInt(), p->GetDatos(b, CAMPO_FECHA, 0).GetInt());
    EXPECT_EQ(s.GetDatos(b, CAMPO_HORA, 0).GetInt(), p->GetDatos(b, CAMPO_HORA, 0).GetInt());
  }
  EXPECT_TRUE(EsSinValor(s.GetDatos(10, 0, 0).d));
  EXPECT_TRUE(EsSinValor(s.GetDatos(0, 0, 2).d));
  EXPECT_EQ(s.GetSerieContigua(CAMPO_FECHA, 0), nullptr);
  EXPECT_EQ(s.GetSerieContigua(0, 2), nullptr);
  // A reset forgets the lines with the trades.
  s.ResetSistema();
  EXPECT_EQ(s.GetTotalDatos(0), 0);
  EXPECT_EQ(s.GetSerieContigua(0, 0), nullptr);
}

TEST(LineasGanancia, RecordedTradesInAnyOrderCountFromTheFirstBarAtOrAfterTheirExit) {
  // Minute bars at 09:00, 09:05, ... of two days; trades recorded with exits before the first bar,
  // between bars, on a bar (several on one), after the last bar, and handed in closing order or
  // not. Each bar's value is the literal sum of the trades whose exit is not later than the bar.
  std::mt19937 azar(4242);
  auto p = std::make_unique<CFuenteMemoria>(TRUE);
  std::vector<tagFECHA_HORA> barras;
  for (long fecha : {20240102L, 20240103L})
    for (int k = 0; k < 12; ++k) {
      tagBARRA x;
      x.Fecha = fecha;
      x.Hora = 900 + 5 * k;
      x.Apertura = x.Maximo = x.Minimo = x.Cierre = 10;
      barras.push_back(tagFECHA_HORA{static_cast<std::int32_t>(x.Fecha), static_cast<std::int32_t>(x.Hora)});
      p->Anadir(x);
    }
  std::uniform_int_distribution<int> fecha(20240101, 20240104), hora(850, 1010), centimos(-500, 500);
  for (int ronda = 0; ronda < 40; ++ronda) {
    std::vector<tagNEGOCIO> negocios(std::uniform_int_distribution<int>(0, 30)(azar));
    for (tagNEGOCIO& n : negocios) {
      n.FechaSalida = fecha(azar);
      n.HoraSalida = hora(azar);
      n.Resultado[0] = centimos(azar) / 100.0;
      n.Resultado[1] = centimos(azar) / 10.0;
    }
    if (ronda % 2 == 0)  // closing order: the walk along the bars
      std::sort(negocios.begin(), negocios.end(), [](const tagNEGOCIO& a, const tagNEGOCIO& b) {
        return tagFECHA_HORA{a.FechaSalida, a.HoraSalida} < tagFECHA_HORA{b.FechaSalida, b.HoraSalida};
      });
    CSistema s(p.get(), 0);
    for (const tagNEGOCIO& n : negocios) s.AgregarNegocioCerrado(n);
    s.TerminarCalculo();
    ASSERT_EQ(s.GetTotalDatos(0), static_cast<int>(barras.size()));
    for (std::size_t b = 0; b < barras.size(); ++b) {
      double puntos = 0, porcentaje = 0;
      for (const tagNEGOCIO& n : negocios)
        if (!(barras[b] < tagFECHA_HORA{n.FechaSalida, n.HoraSalida})) {
          puntos += n.Resultado[0];
          porcentaje += n.Resultado[1];
        }
      ASSERT_NEAR(s.GetDatos(static_cast<int>(b), 0, 0).d, puntos, 1e-9) << ronda << " " << b;
      ASSERT_NEAR(s.GetDatos(static_cast<int>(b), 0, 1).d, porcentaje, 1e-9) << ronda << " " << b;
    }
  }
}

TEST(LineasGanancia, TheEndOfACalculationAlsoRecalculatesTheStatistics) {
  struct CEspia : CFuenteDatos {
    void Calcular(long, long, YrbModoEx modo) override {
      ++veces;
      this->modo = modo;
      barras = GetProveedor(0).Fuente->GetTotalDatos(0);
    }
    int veces = 0, modo = 0, barras = -1;
  };
  auto p = Escalera(6);
  auto* espia = new CEspia;
  CSistema s(p.get(), 0, espia);
  s.TerminarCalculo();
  EXPECT_EQ(espia->veces, 1);
  EXPECT_EQ(espia->modo, YRB_MODO_TOTAL);
  EXPECT_EQ(espia->barras, 6);  // the lines are in before the statistics run
}

TEST(LineasGanancia, ReadersUnderTheLockSeeWholeCalculations) {
  // A worker recalculates again and again; the reader holds the system's lock and always finds the
  // lines and trades of one whole calculation.
  auto p = Escalera(200);
  CSistema s(p.get(), 0);
  std::atomic<bool> fin{false};
  std::atomic<int> lecturas{0};
  std::thread calculo([&] {
    // A hundred calculations at least, and more until the reader has looked a few times.
    for (int r = 0; r < 100 || lecturas < 20; ++r) {
      s.ResetSistema();
      for (int b = 0; b < 199; ++b) {
        if (b % 10 == 0) s.Buy(AtMarket, 1, 0.0, "", p.get(), b);
        if (b % 10 == 5) s.Sell(AtMarket, 1, 0.0, "", p.get(), b);
        Avanzar(s, b);
      }
      s.TerminarCalculo();
    }
    fin = true;
  });
  while (!fin) {
    CSingleLock bloqueo(s.GetBloqueo(), TRUE);
    const int barras = s.GetTotalDatos(0);
    if (barras > 0) {
      ASSERT_EQ(barras, 200);
      const double* serie = s.GetSerieContigua(0, 0);
      ASSERT_NE(serie, nullptr);
      double suma = 0;
      for (int b = 0; b < barras; ++b) suma += serie[b];
      EXPECT_TRUE(std::isfinite(suma));
    }
    const CArray<tagNEGOCIO>& v = s.GetArrayNegocios();
    EXPECT_TRUE(EnOrdenDeEntrada(v));
    ++lecturas;
  }
  calculo.join();
  EXPECT_GT(lecturas, 0);
}
