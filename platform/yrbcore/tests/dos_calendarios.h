// Two instruments on different calendars, the fixture of the two-source comparison indicators and
// of the virtual space:
//
//   January 2024    02 03 04 05 08 09 10 11 12 15 16 17 18
//   A (provider 0)   x  x  x  x  x     x  x  x        x         9 bars
//   B (provider 1)      x  x     x  x  x  x  x  x  x  x  x     11 bars
//
// A starts a day earlier and ends a day earlier; B lacks A's 02 and 05, A lacks B's 09, 15 and 16.
// B has more bars, so B indexes the lines of a calculation. `unido` is the virtual space of a
// chart that shows both (13 positions); A's own virtual space (its 9 dates) is that of a chart of
// A alone, on which B's extra days are passed over. Open, high, low and close of a bar are its
// close; the closes are chosen so that a wrong pairing of days shows.
//
// The shared checks of the two-source classes (VerificarContratoDosFuentes) run every class on it.
#pragma once

#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/contrato_calculo.h"
#include "yrbcore/tipos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orv::prueba {

constexpr double M = YRB_SIN_VALOR;

using tagCIERRES = std::map<int, double>;  // day counted from 1 January 2024 -> close

inline const tagCIERRES& CierresA() {
  static const tagCIERRES c{{2, 10}, {3, 11}, {4, 13}, {5, 12}, {8, 15}, {10, 14}, {11, 16}, {12, 18}, {17, 17}};
  return c;
}
inline const tagCIERRES& CierresB() {
  static const tagCIERRES c{{3, 20},  {4, 21},  {8, 25},  {9, 24},  {10, 22}, {11, 26},
                            {12, 27}, {15, 29}, {16, 28}, {17, 30}, {18, 31}};
  return c;
}

// The date of a day counted from 1 January 2024 (32 is 1 February).
inline long Enero(int dia) { return CFuenteMemoria::SumarDias(20240101, dia - 1); }

inline tagBARRA BarraDia(long fecha, double cierre) {
  tagBARRA b;
  b.Fecha = fecha;
  b.Apertura = b.Maximo = b.Minimo = b.Cierre = cierre;
  b.Volumen = 1000;
  return b;
}

inline void AnadirDias(CFuenteMemoria& f, const tagCIERRES& cierres) {
  for (const auto& [dia, cierre] : cierres) f.Anadir(BarraDia(Enero(dia), cierre));
}

// The lines of an object, bar by bar.
inline std::vector<double> Linea(CFuenteDatos& obj, int nLinea = 0) {
  std::vector<double> v;
  for (int b = 0; b < obj.GetTotalDatos(0); ++b) v.push_back(obj.GetDatos(b, 0, nLinea).d);
  return v;
}

// The dates an object's fields 5 give its bars.
inline std::vector<long> Fechas(CFuenteDatos& obj) {
  std::vector<long> v;
  for (int b = 0; b < obj.GetTotalDatos(0); ++b) v.push_back(obj.GetDatos(b, CAMPO_FECHA, 0).i);
  return v;
}

inline ::testing::AssertionResult MismaLinea(const std::vector<double>& a, const std::vector<double>& b) {
  return MismasLineas(std::vector<std::vector<double>>{a}, std::vector<std::vector<double>>{b});
}

struct CDosCalendarios {
  CFuenteMemoria a, b;
  CYrbEV unido;
  CArray<tagPROVEEDOR> proveedores;

  CDosCalendarios(const tagCIERRES& cierresA = CierresA(), const tagCIERRES& cierresB = CierresB()) {
    AnadirDias(a, cierresA);
    AnadirDias(b, cierresB);
    unido.AnadirFuente(&a);
    unido.AnadirFuente(&b);
    proveedores.Add(tagPROVEEDOR{&a, 0});
    proveedores.Add(tagPROVEEDOR{&b, 0});
  }
  // Both instruments on the chart: the sources share the merged virtual space.
  void VerAmbos() {
    a.SetEspacioVirtual(&unido);
    b.SetEspacioVirtual(&unido);
  }
};

// Runs a check on the fixture twice: with both instruments on the chart (the merged virtual space)
// and on A's own virtual space.
template <class F>
void EnLosDosEspacios(F prueba) {
  for (bool ambos : {true, false}) {
    SCOPED_TRACE(ambos ? "merged virtual space" : "A's virtual space");
    CDosCalendarios f;
    if (ambos) f.VerAmbos();
    prueba(f, ambos);
  }
}

// A calculation made by the factory from a provider list (with the given parameters, if any).
inline std::unique_ptr<CFuenteDatos> CrearDosFuentes(long lTipo, const CArray<tagPROVEEDOR>& proveedores,
                                                     std::vector<double> parametros = {}) {
  tagCREAR_CALCULO args;
  args.pProveedores = &proveedores;
  std::unique_ptr<CFuenteDatos> obj(CrearCalculo(lTipo, args));
  if (obj && !parametros.empty()) {
    std::vector<st_variable> p = ArmarParametrosCalculo(lTipo, parametros);
    obj->ModificarParametros(p.data());
  }
  return obj;
}

inline void Reiniciar(CFuenteDatos& obj) { obj.Calcular(0, obj.GetTotalDatos(0) + 1000, YRB_MODO_TOTAL); }

// A continuation from the last bar, as a chart asks for a new or rewritten bar.
inline void Continuar(CFuenteDatos& obj) {
  const int total = obj.GetTotalDatos(0);
  obj.Calcular(total > 0 ? total - 1 : 0, total + 1000, YRB_MODO_NORMAL);
}

// Which day of A and which day of B each bar of the lines is computed from; {0, 0}: no value.
struct tagPAR {
  int a, b;
};

// The pairs of a restart of the classes that start at the later first date (03, B's bar 0): on the merged
// virtual space every date of B gets a pair (B's 09 with A's 08, the bar in force, B's 15 and 16
// with A's 12); on A's own virtual space B's extra days are passed over. A's 05 indexes no bar.
// B's 18 lies after A's last day.
inline const std::vector<tagPAR> kParesUnido{{3, 3},   {4, 4},   {8, 8},   {8, 9},   {10, 10}, {11, 11},
                                      {12, 12}, {12, 15}, {12, 16}, {17, 17}, {0, 0}};
inline const std::vector<tagPAR> kParesA{{3, 3}, {4, 4}, {8, 8}, {0, 0}, {10, 10}, {11, 11}, {12, 12}, {0, 0}, {0, 0}, {17, 17}, {0, 0}};

template <class F>
std::vector<double> Emparejar(const std::vector<tagPAR>& pares, F valor) {
  std::vector<double> v;
  for (const tagPAR& p : pares)
    v.push_back(p.a == 0 ? M : valor(CierresA().at(p.a), CierresB().at(p.b)));
  return v;
}

struct tagCASO_DOS_FUENTES {
  long lTipo = 0;
  int nLineas = 1;
  std::vector<double> parametros;  // applied after construction (empty: the defaults)
  // A band line and its level; -1 when the class has none. The band begins at the first bar of
  // the calculation: bars before it may carry a value of the class's own (a baseline).
  int nBanda = -1;
  double dNivel = 0.0;
  int nPrimeraBanda = 0;
};

// What every two-source class shares, on the fixture:
//   - the type table and the registry: name string, id, lines and class; no object without a
//     provider list;
//   - providers without bars: 0 bars; only provider 0 without bars: provider 1's count, no value;
//   - first at or beyond the count: 0 bars, also after a calculation;
//   - the date source: provider 1 with more bars indexes the lines (fields 5 and 6 read its dates),
//     provider 0 on equal counts;
//   - a restart repeated gives the same lines; the bars grown day by day over the merged calendar,
//     each day calculated as a continuation (with a provisional close first, then the real one),
//     give the line of a restart over the whole series, and its band where it has a value, on
//     either virtual space;
//   - the band line holds its level at every bar that carries a value;
//   - a null parameter array changes nothing;
//   - the walk in place and the walk through the virtual operations agree (below).
inline void VerificarRecorridoEnSitio(const tagCASO_DOS_FUENTES& caso);

inline void VerificarContratoDosFuentes(const tagCASO_DOS_FUENTES& caso) {
  const tagTIPO_CALCULO* tipo = BuscarTipoCalculo(caso.lTipo);
  ASSERT_NE(tipo, nullptr);
  SCOPED_TRACE(tipo->pszNombre);
  ASSERT_EQ(tipo->nConstruccion, CONSTRUCCION_PROVEEDORES);

  CDosCalendarios f;
  auto obj = CrearDosFuentes(caso.lTipo, f.proveedores, caso.parametros);
  ASSERT_TRUE(obj) << "no class registered for id " << caso.lTipo;
  EXPECT_EQ(obj->GetNombreFuente(), tipo->pszNombre);
  EXPECT_EQ(obj->GetTipoFuente(), caso.lTipo);
  EXPECT_EQ(obj->GetTotalLineas(), caso.nLineas);
  EXPECT_STREQ(obj->GetRuntimeClass()->m_lpszClassName, tipo->pszClase);
  {
    tagCREAR_CALCULO sinLista;
    sinLista.pFuente = &f.a;
    EXPECT_EQ(CrearCalculo(caso.lTipo, sinLista), nullptr);
  }

  Reiniciar(*obj);
  ASSERT_EQ(obj->GetTotalDatos(0), 11);
  const std::vector<double> completo = Linea(*obj);
  bool algunValor = false;
  for (double v : completo) algunValor = algunValor || !EsSinValor(v);
  EXPECT_TRUE(algunValor);
  {  // The date source: B has more bars.
    std::vector<long> esperadas;
    for (const auto& [dia, cierre] : CierresB()) esperadas.push_back(Enero(dia));
    EXPECT_EQ(Fechas(*obj), esperadas);
    EXPECT_EQ(obj->GetDatos(3, CAMPO_HORA, 0).i, 0);
    EXPECT_EQ(obj->GetDatos(3, 7, 0).ll, 0) << "a field beyond the time is a zero value";
  }
  Reiniciar(*obj);
  EXPECT_TRUE(MismaLinea(Linea(*obj), completo)) << "restart repeated";
  {
    obj->ModificarParametros(nullptr);
    Reiniciar(*obj);
    EXPECT_TRUE(MismaLinea(Linea(*obj), completo)) << "null parameters";
  }
  if (caso.nBanda >= 0) {
    for (int b = caso.nPrimeraBanda; b < 11; ++b)
      if (!EsSinValor(completo[static_cast<std::size_t>(b)])) {
        EXPECT_EQ(obj->GetDatos(b, 0, caso.nBanda).d, caso.dNivel) << "band at bar " << b;
      }
  }
  {  // first at or beyond the count.
    auto o = CrearDosFuentes(caso.lTipo, f.proveedores, caso.parametros);
    o->Calcular(11, 20, YRB_MODO_TOTAL);
    EXPECT_EQ(o->GetTotalDatos(0), 0);
    Reiniciar(*o);
    o->Calcular(11, 11, YRB_MODO_NORMAL);
    EXPECT_EQ(o->GetTotalDatos(0), 0);
  }
  {  // Equal counts: provider 0 indexes the lines.
    CDosCalendarios g(CierresA(), tagCIERRES{{3, 1}, {4, 2}, {8, 3}, {9, 4}, {10, 5}, {11, 6}, {12, 7}, {15, 8}, {16, 9}});
    auto o = CrearDosFuentes(caso.lTipo, g.proveedores, caso.parametros);
    Reiniciar(*o);
    ASSERT_EQ(o->GetTotalDatos(0), 9);
    EXPECT_EQ(o->GetDatos(0, CAMPO_FECHA, 0).i, Enero(2));
    EXPECT_EQ(o->GetDatos(8, CAMPO_FECHA, 0).i, Enero(17));
  }
  {  // Providers without bars.
    CFuenteMemoria vacia, otra;
    CArray<tagPROVEEDOR> ninguno{tagPROVEEDOR{&vacia, 0}, tagPROVEEDOR{&otra, 0}};
    auto o = CrearDosFuentes(caso.lTipo, ninguno, caso.parametros);
    o->Calcular(0, 10, YRB_MODO_TOTAL);
    EXPECT_EQ(o->GetTotalDatos(0), 0);
    o->Calcular(0, 10, YRB_MODO_NORMAL);
    EXPECT_EQ(o->GetTotalDatos(0), 0);
    CArray<tagPROVEEDOR> soloB{tagPROVEEDOR{&vacia, 0}, tagPROVEEDOR{&f.b, 0}};
    auto p = CrearDosFuentes(caso.lTipo, soloB, caso.parametros);
    Reiniciar(*p);
    ASSERT_EQ(p->GetTotalDatos(0), 11);
    for (int b = 0; b < 11; ++b) {
      const double v = p->GetDatos(b, 0, 0).d;
      EXPECT_TRUE(EsSinValor(v) || v == 0.0) << "a value without provider 0 at bar " << b;
    }
  }
  for (bool ambos : {false, true}) {  // Day by day as continuations equals a restart.
    SCOPED_TRACE(ambos ? "merged virtual space" : "provider 0's virtual space");
    CDosCalendarios total;
    if (ambos) total.VerAmbos();
    auto referencia = CrearDosFuentes(caso.lTipo, total.proveedores, caso.parametros);
    Reiniciar(*referencia);

    CFuenteMemoria a, b;
    CYrbEV unido;
    if (ambos) {
      a.SetEspacioVirtual(&unido);
      b.SetEspacioVirtual(&unido);
    }
    CArray<tagPROVEEDOR> proveedores{tagPROVEEDOR{&a, 0}, tagPROVEEDOR{&b, 0}};
    auto o = CrearDosFuentes(caso.lTipo, proveedores, caso.parametros);
    for (int dia = 2; dia <= 18; ++dia) {
      const auto ca = CierresA().find(dia), cb = CierresB().find(dia);
      if (ca == CierresA().end() && cb == CierresB().end()) continue;
      // A provisional close first (a bar still forming), then the day's own.
      if (ca != CierresA().end()) a.Anadir(BarraDia(Enero(dia), ca->second + 0.5));
      if (cb != CierresB().end()) b.Anadir(BarraDia(Enero(dia), cb->second - 0.5));
      unido.AnadirFechaHora(Enero(dia), 0);
      Continuar(*o);
      if (ca != CierresA().end()) a.SetBarra(a.GetNumBarras() - 1, BarraDia(Enero(dia), ca->second));
      if (cb != CierresB().end()) b.SetBarra(b.GetNumBarras() - 1, BarraDia(Enero(dia), cb->second));
      Continuar(*o);
    }
    const std::vector<double> esperada = Linea(*referencia);
    EXPECT_TRUE(MismaLinea(Linea(*o), esperada)) << "day by day";
    for (int k = 0; caso.nBanda >= 0 && k < static_cast<int>(esperada.size()); ++k)
      if (!EsSinValor(esperada[static_cast<std::size_t>(k)]) && k >= caso.nPrimeraBanda) {
        EXPECT_EQ(o->GetDatos(k, 0, caso.nBanda).d, caso.dNivel) << "band at bar " << k;
      }
  }
  VerificarRecorridoEnSitio(caso);
}

// The bars of two instruments on random calendars over the same days, each lacking about one day
// in six that the other has, B going on some days after A ends; intraday, four bars a day, each
// also lacking about one bar in six.
inline void CalendariosAzar(bool bIntradia, std::vector<tagBARRA>& a, std::vector<tagBARRA>& b) {
  CAzar azar(bIntradia ? 4242u : 777u);
  double pa = 50.0, pb = 80.0;
  for (int dia = 0; dia < 260; ++dia) {
    const long fecha = CFuenteMemoria::SumarDias(20230102, dia);
    for (long hora : bIntradia ? std::vector<long>{930, 1100, 1300, 1530} : std::vector<long>{0}) {
      const bool enA = dia < 240 && azar() > 1.0 / 6.0, enB = azar() > 1.0 / 6.0;
      pa += azar() - 0.5;
      pb += azar() - 0.5;
      tagBARRA x = BarraDia(fecha, pa);
      x.Hora = hora;
      if (enA) a.push_back(x);
      x.Apertura = x.Maximo = x.Minimo = x.Cierre = pb;
      if (enB) b.push_back(x);
    }
  }
}

// The walk reads the virtual space's positions and the sources' dates in place when they keep
// them (price series in memory), and asks position by position otherwise (CSoloGetDatos answers
// GetDatos only). On random calendars, end of day and intraday, on the merged and on provider 0's
// own virtual space, both give the same lines bit for bit and leave the sources at the same
// current bars: a restart over most of the bars, then the rest added one by one, each calculated
// as a continuation, then a restart again.
inline void VerificarRecorridoEnSitio(const tagCASO_DOS_FUENTES& caso) {
  const int nLineas = caso.nLineas;
  for (bool bIntradia : {false, true})
    for (bool ambos : {true, false}) {
      SCOPED_TRACE(std::string(bIntradia ? "intraday" : "end of day") + (ambos ? ", merged" : ", provider 0's"));
      std::vector<tagBARRA> barrasA, barrasB;
      CalendariosAzar(bIntradia, barrasA, barrasB);
      CFuenteMemoria a(bIntradia), b(bIntradia);
      CYrbEV unido;
      if (ambos) {
        a.SetEspacioVirtual(&unido);
        b.SetEspacioVirtual(&unido);
      }
      CSoloGetDatos la(&a), lb(&b);
      la.SetEspacioVirtual(a.GetEV());
      lb.SetEspacioVirtual(b.GetEV());
      CArray<tagPROVEEDOR> enSitio{tagPROVEEDOR{&a, 0}, tagPROVEEDOR{&b, 0}};
      CArray<tagPROVEEDOR> porBarra{tagPROVEEDOR{&la, 0}, tagPROVEEDOR{&lb, 0}};
      auto rapido = CrearDosFuentes(caso.lTipo, enSitio, caso.parametros);
      auto lento = CrearDosFuentes(caso.lTipo, porBarra, caso.parametros);
      auto comparar = [&](const char* paso) {
        EXPECT_TRUE(MismosBits(Lineas(*rapido, nLineas), Lineas(*lento, nLineas))) << paso;
        EXPECT_EQ(a.GetCurrentBar(), la.GetCurrentBar()) << paso;
        EXPECT_EQ(b.GetCurrentBar(), lb.GetCurrentBar()) << paso;
      };
      // Both series up to the date of A's bar 150, every bar after it added in date order.
      std::size_t ia = 0, ib = 0;
      auto anadirHasta = [&](const tagBARRA& hasta) {
        auto antes = [&](const tagBARRA& x) {
          return CompararFechaHora(x.Fecha, x.Hora, hasta.Fecha, hasta.Hora) <= 0;
        };
        for (; ia < barrasA.size() && antes(barrasA[ia]); ++ia) a.Anadir(barrasA[ia]);
        for (; ib < barrasB.size() && antes(barrasB[ib]); ++ib) b.Anadir(barrasB[ib]);
        if (ambos) unido.AnadirFechaHora(hasta.Fecha, hasta.Hora);
      };
      anadirHasta(barrasA[150]);
      if (ambos) {
        unido.Vaciar();
        unido.AnadirFuente(&a);
        unido.AnadirFuente(&b);
      }
      Reiniciar(*rapido);
      Reiniciar(*lento);
      comparar("restart");
      std::vector<tagBARRA> resto(barrasA.begin() + static_cast<long>(ia), barrasA.end());
      resto.insert(resto.end(), barrasB.begin() + static_cast<long>(ib), barrasB.end());
      std::sort(resto.begin(), resto.end(), [](const tagBARRA& x, const tagBARRA& y) {
        return CompararFechaHora(x.Fecha, x.Hora, y.Fecha, y.Hora) < 0;
      });
      for (const tagBARRA& x : resto) {
        anadirHasta(x);
        Continuar(*rapido);
        Continuar(*lento);
        comparar("continuation");
        if (::testing::Test::HasFailure()) return;
      }
      Reiniciar(*rapido);
      Reiniciar(*lento);
      comparar("restart at the end");
    }
}

}  // namespace orv::prueba
