// The shared protocol table of the calculation classes, written once and run on every class by
// the tests of each indicator library:
//
//   #include "yrbcore/tests/contrato_calculo.h"
//   TEST(Contrato, AvSimple) {
//     orv::prueba::tagCASO_CONTRATO caso;
//     caso.lTipo = 23;                               // made through the type table's registry
//     caso.nLineas = 1;
//     caso.bRangoAbierto = true;
//     caso.periodoCero = {st_variable(0), st_variable(4)};
//     caso.fijarCampo = orv::prueba::CampoDeMedia;   // ModificarParametros(int, CString)
//     orv::prueba::VerificarContrato(caso);
//   }
//
// What it checks, on a 60-bar series with distinct open, high, low, close and volume (or the
// series the case gives):
//   - the type table: the registered class has the table's name string and type id and nLineas;
//   - 0 bars: any calculation leaves the object with 0 bars;
//   - first == count: the object reports 0 bars, whatever last is;
//   - last beyond the end: the calculation stops at the last bar (same values as last = count - 1);
//   - (-1, -2) on an open-range class: the whole series, as a full calculation;
//   - a series shorter than the first valid bar: count bars, all without value;
//   - a parameter array with period 0: parameters and first valid bar unchanged;
//   - band lines: each holds its level at every bar of first..last;
//   - the field word "Volúmen" selects the volume and "Volumen" the close;
//   - a continuation (two calls) equals a full calculation; a real-time run (one new bar, then a
//     rewrite of the last bar, each calculated alone) equals a full calculation.
// A full calculation is Calcular(GetOffset(), count - 1, 2048).
#pragma once

#include "yrbcore/calculo.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tipos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::prueba {

// The deterministic numbers of the test series: xorshift32, in [0, 1).
class CAzar {
public:
  explicit CAzar(std::uint32_t semilla) : m_x(semilla) {}
  double operator()() {
    m_x ^= m_x << 13;
    m_x ^= m_x >> 17;
    m_x ^= m_x << 5;
    return (m_x & 0xFFFFFF) / 16777216.0;
  }

private:
  std::uint32_t m_x;
};

// A deterministic series of n bars: a random walk around 100 with open, high, low, close and
// volume all different (volume about 1000 times the price), on consecutive calendar days.
inline std::vector<tagBARRA> SerieDePrueba(int n, std::uint32_t semilla = 12345) {
  std::vector<tagBARRA> barras;
  CAzar azar(semilla);
  double precio = 100.0;
  for (int i = 0; i < n; ++i) {
    tagBARRA b;
    b.Fecha = i == 0 ? 20000103 : CFuenteMemoria::SumarDias(barras.back().Fecha, 1);
    b.Apertura = precio;
    precio += (azar() - 0.5) * 4.0;
    b.Cierre = precio;
    b.Maximo = std::max(b.Apertura, b.Cierre) + azar() * 2.0 + 0.01;
    b.Minimo = std::min(b.Apertura, b.Cierre) - azar() * 2.0 - 0.01;
    b.Volumen = std::round(precio * 1000.0 + azar() * 500.0);
    barras.push_back(b);
  }
  return barras;
}

inline std::unique_ptr<CFuenteMemoria> FuenteDe(const std::vector<tagBARRA>& barras) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->Anadir(barras);
  return f;
}

// A source that answers GetDatos only, with no stored arrays to hand out (as most sources do):
// beside the source it wraps it shows that reading in place gives what reading bar by bar does.
class CSoloGetDatos : public CFuenteDatos {
public:
  explicit CSoloGetDatos(CFuenteDatos* f) : CFuenteDatos("Solo", FUENTE_DIARIA), m_f(f) {}
  int GetTotalDatos(int l) override { return m_f->GetTotalDatos(l); }
  st_variable GetDatos(int b, int c, int l) override { return m_f->GetDatos(b, c, l); }

private:
  CFuenteDatos* m_f;
};

// The values of every line of an object, bar by bar.
inline std::vector<std::vector<double>> Lineas(CFuenteDatos& obj, int nLineas) {
  std::vector<std::vector<double>> out(static_cast<std::size_t>(nLineas));
  const int total = obj.GetTotalDatos(0);
  for (int l = 0; l < nLineas; ++l)
    for (int b = 0; b < total; ++b) out[static_cast<std::size_t>(l)].push_back(obj.GetDatos(b, 0, l).d);
  return out;
}

// Two results bar by bar, line by line: the first bar at which igual(x, y) fails is named.
template <class Igual>
::testing::AssertionResult CompararLineas(const std::vector<std::vector<double>>& a,
                                          const std::vector<std::vector<double>>& b, Igual igual) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "different line counts";
  for (std::size_t l = 0; l < a.size(); ++l) {
    if (a[l].size() != b[l].size())
      return ::testing::AssertionFailure() << "line " << l << ": " << a[l].size() << " vs " << b[l].size() << " bars";
    for (std::size_t i = 0; i < a[l].size(); ++i)
      if (!igual(a[l][i], b[l][i]))
        return ::testing::AssertionFailure() << "line " << l << " bar " << i << ": " << a[l][i] << " vs " << b[l][i];
  }
  return ::testing::AssertionSuccess();
}

// Two results are the same when their markers stand at the same bars and their values agree to
// rounding.
inline ::testing::AssertionResult MismasLineas(const std::vector<std::vector<double>>& a,
                                               const std::vector<std::vector<double>>& b) {
  return CompararLineas(a, b, [](double x, double y) {
    return EsSinValor(x) == EsSinValor(y) && std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
  });
}

// How close a value kept by running sums must stay to the window formula's: within a relative 1e-12,
// or within `cero` (absolute) where the values are near 0; markers at the same bars.
inline bool Cerca(double x, double y, double cero = 1e-12) {
  if (EsSinValor(x) || EsSinValor(y)) return EsSinValor(x) == EsSinValor(y);
  return x == y || std::fabs(x - y) <= std::max(1e-12 * std::fabs(y), cero);
}

inline ::testing::AssertionResult LineasCerca(const std::vector<std::vector<double>>& a,
                                              const std::vector<std::vector<double>>& b, double cero = 1e-12) {
  return CompararLineas(a, b, [cero](double x, double y) { return Cerca(x, y, cero); });
}

// The same doubles to the last bit (the sign of zero included).
inline ::testing::AssertionResult MismosBits(const std::vector<std::vector<double>>& a,
                                             const std::vector<std::vector<double>>& b) {
  return CompararLineas(a, b, [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; });
}

struct tagBANDA_CONTRATO {
  int nLinea;
  double nivel;
};

struct tagCASO_CONTRATO {
  long lTipo = 0;  // the class is made through the registry of the type table
  int nLineas = 1;
  bool bRangoAbierto = false;
  // A parameter array whose period (or checked value) is 0; empty when the class has none.
  std::vector<st_variable> periodoCero;
  // Sets the price field by word (the moving averages' ModificarParametros(int, CString)); empty
  // when the class has no such form.
  std::function<void(CFuenteDatos&, const char*)> fijarCampo;
  std::vector<tagBANDA_CONTRATO> bandas;
  // Classes that rebuild every bar of their range on each call and keep nothing below it (the
  // band study, the line classes) have no continuation to check.
  bool bContinua = true;
  // Parameters applied after construction, before every check (empty: the defaults).
  std::vector<st_variable> parametros;
  // The series the checks run on (empty: SerieDePrueba(60)); for classes that read other fields
  // than prices, such as the breadth indicators.
  std::vector<tagBARRA> barras;
};

// The word form of the moving averages: a period of 5 and the word.
inline void CampoDeMedia(CFuenteDatos& obj, const char* palabra) {
  auto* media = dynamic_cast<CMediaMovil*>(&obj);
  ASSERT_NE(media, nullptr);
  media->ModificarParametros(5, CString(palabra));
}

inline std::unique_ptr<CFuenteDatos> Crear(const tagCASO_CONTRATO& caso, CFuenteDatos* fuente) {
  tagCREAR_CALCULO args;
  args.pFuente = fuente;
  std::unique_ptr<CFuenteDatos> obj(CrearCalculo(caso.lTipo, args));
  if (obj && !caso.parametros.empty()) {
    std::vector<st_variable> p = caso.parametros;
    obj->ModificarParametros(p.data());
  }
  return obj;
}

inline void CalcularTodo(CFuenteDatos& obj) {
  obj.Calcular(obj.GetOffset(), obj.GetProveedor(0).Fuente->GetTotalDatos(0) - 1, YRB_MODO_NORMAL);
}

inline void VerificarContrato(const tagCASO_CONTRATO& caso) {
  const tagTIPO_CALCULO* tipo = BuscarTipoCalculo(caso.lTipo);
  ASSERT_NE(tipo, nullptr) << "id " << caso.lTipo << " is not in the type table";
  SCOPED_TRACE(tipo->pszNombre);
  const auto barras = caso.barras.empty() ? SerieDePrueba(60) : caso.barras;
  const int n = static_cast<int>(barras.size());

  // The type table and the registry.
  auto precios = FuenteDe(barras);
  auto obj = Crear(caso, precios.get());
  ASSERT_TRUE(obj) << "no class registered for id " << caso.lTipo;
  EXPECT_EQ(obj->GetNombreFuente(), tipo->pszNombre);
  EXPECT_EQ(obj->GetTipoFuente(), caso.lTipo);
  EXPECT_EQ(obj->GetTotalLineas(), caso.nLineas);

  // The reference: a full calculation.
  CalcularTodo(*obj);
  ASSERT_EQ(obj->GetTotalDatos(0), n);
  const auto completo = Lineas(*obj, caso.nLineas);
  bool algunValor = false;
  for (double v : completo[0]) algunValor = algunValor || !EsSinValor(v);
  EXPECT_TRUE(algunValor) << "a full calculation over " << n << " bars gave no value";

  {  // 0 bars.
    CFuenteMemoria vacia;
    auto o = Crear(caso, &vacia);
    o->Calcular(0, 10, YRB_MODO_NORMAL);
    EXPECT_EQ(o->GetTotalDatos(0), 0);
    if (caso.bRangoAbierto) {
      o->Calcular(-1, -2, YRB_MODO_NORMAL);
      EXPECT_EQ(o->GetTotalDatos(0), 0);
    }
  }
  {  // first == count, also after a calculation.
    auto o = Crear(caso, precios.get());
    o->Calcular(n, n + 5, YRB_MODO_NORMAL);
    EXPECT_EQ(o->GetTotalDatos(0), 0);
    CalcularTodo(*o);
    o->Calcular(n, n, YRB_MODO_NORMAL);
    EXPECT_EQ(o->GetTotalDatos(0), 0);
  }
  {  // last beyond the end.
    auto o = Crear(caso, precios.get());
    o->Calcular(o->GetOffset(), n + 100, YRB_MODO_NORMAL);
    EXPECT_EQ(o->GetTotalDatos(0), n);
    EXPECT_TRUE(MismasLineas(Lineas(*o, caso.nLineas), completo)) << "last clamped";
  }
  if (caso.bRangoAbierto) {  // the open range.
    auto o = Crear(caso, precios.get());
    o->Calcular(-1, -2, YRB_MODO_NORMAL);
    EXPECT_EQ(o->GetTotalDatos(0), n);
    EXPECT_TRUE(MismasLineas(Lineas(*o, caso.nLineas), completo)) << "(-1, -2)";
  }
  {  // A series shorter than the first valid bar.
    const long primera = obj->GetOffset();
    if (primera > 0) {
      auto corta = FuenteDe(std::vector<tagBARRA>(barras.begin(), barras.begin() + primera));
      auto o = Crear(caso, corta.get());
      o->Calcular(0, primera - 1, YRB_MODO_NORMAL);
      EXPECT_EQ(o->GetTotalDatos(0), primera);
      for (int l = 0; l < caso.nLineas; ++l) {
        bool esBanda = false;
        for (const auto& banda : caso.bandas) esBanda = esBanda || banda.nLinea == l;
        if (esBanda) continue;
        for (int b = 0; b < primera; ++b)
          EXPECT_TRUE(EsSinValor(o->GetDatos(b, 0, l).d)) << "short series, line " << l << " bar " << b;
      }
    }
  }
  if (!caso.periodoCero.empty()) {  // Period 0 changes nothing.
    auto o = Crear(caso, precios.get());
    const long antes = o->GetOffset();
    std::vector<st_variable> cero = caso.periodoCero;
    o->ModificarParametros(cero.data());
    EXPECT_EQ(o->GetOffset(), antes);
    CalcularTodo(*o);
    EXPECT_TRUE(MismasLineas(Lineas(*o, caso.nLineas), completo)) << "period 0";
  }
  for (const auto& banda : caso.bandas) {  // Band lines hold their level on first..last.
    auto o = Crear(caso, precios.get());
    o->Calcular(0, n - 1, YRB_MODO_NORMAL);
    for (int b = 0; b < n; ++b) EXPECT_EQ(o->GetDatos(b, 0, banda.nLinea).d, banda.nivel) << "band bar " << b;
  }
  if (caso.fijarCampo) {  // "Volúmen" is the volume; "Volumen" is no word and means the close.
    auto cierre = Crear(caso, precios.get());
    auto conAcento = Crear(caso, precios.get());
    auto sinAcento = Crear(caso, precios.get());
    caso.fijarCampo(*cierre, "Cierre");
    caso.fijarCampo(*conAcento, "Volúmen");
    caso.fijarCampo(*sinAcento, "Volumen");
    for (auto* o : {cierre.get(), conAcento.get(), sinAcento.get()}) CalcularTodo(*o);
    EXPECT_TRUE(MismasLineas(Lineas(*sinAcento, caso.nLineas), Lineas(*cierre, caso.nLineas)));
    const double v = conAcento->GetDatos(n - 1, 0, 0).d;
    EXPECT_GT(v, 10000.0) << "\"Volúmen\" did not select the volume";
    EXPECT_FALSE(EsSinValor(v));
  }
  if (caso.bContinua) {
    {  // A continuation equals a full calculation.
      auto o = Crear(caso, precios.get());
      const long mitad = n / 2;
      o->Calcular(o->GetOffset(), mitad, YRB_MODO_NORMAL);
      o->Calcular(mitad + 1, n - 1, YRB_MODO_NORMAL);
      EXPECT_TRUE(MismasLineas(Lineas(*o, caso.nLineas), completo)) << "continuation";
    }
    {  // Real time: a new bar, then a rewrite of it, each calculated alone.
      auto vivo = FuenteDe(std::vector<tagBARRA>(barras.begin(), barras.end() - 1));
      auto o = Crear(caso, vivo.get());
      CalcularTodo(*o);
      tagBARRA provisional = barras.back();
      provisional.Cierre += 3.0;
      provisional.Maximo += 3.0;
      vivo->Anadir(provisional);
      o->Calcular(n - 1, n - 1, YRB_MODO_NORMAL);
      vivo->SetBarra(n - 1, barras.back());
      o->Calcular(n - 1, n - 1, YRB_MODO_NORMAL);
      EXPECT_TRUE(MismasLineas(Lineas(*o, caso.nLineas), completo)) << "real time";
    }
  }
}

// Every class that the type table gives this library and that is made from a source is registered
// and made with its name string and id.
inline void VerificarTablaLibreria(const char* libreria) {
  int vistos = 0;
  CFuenteMemoria precios;
  precios.Anadir(SerieDePrueba(5));
  for (const tagTIPO_CALCULO& t : GetTablaTiposCalculo()) {
    if (std::string(t.pszLibreria) != libreria || t.nConstruccion != CONSTRUCCION_FUENTE) continue;
    ++vistos;
    SCOPED_TRACE(t.pszNombre);
    ASSERT_TRUE(CalculoRegistrado(t.lTipo));
    tagCREAR_CALCULO args;
    args.pFuente = &precios;
    std::unique_ptr<CFuenteDatos> obj(CrearCalculo(t.lTipo, args));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->GetNombreFuente(), t.pszNombre);
    EXPECT_EQ(obj->GetTipoFuente(), t.lTipo);
    EXPECT_STREQ(obj->GetRuntimeClass()->m_lpszClassName, t.pszClase);
  }
  EXPECT_GT(vistos, 0) << "the type table names no class of " << libreria;
}

}  // namespace orv::prueba
