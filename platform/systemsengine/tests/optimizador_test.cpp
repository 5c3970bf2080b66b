// The optimizer's plan of combinations, its update blocks on the grid and its results bytes.
#include "systemsengine/optimizador.h"

#include "base/archive.h"
#include "base/file.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "testsupport/bytes.h"
#include "testsupport/scratch_folder.h"
#include "ui/core/qtapp.h"
#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

tagPARAMETRO Parametro(const char* nombre, BYTE tipo, double inferior, double superior, BYTE des = PARAM_DES_ENTRADA) {
  tagPARAMETRO p(0);
  p.DesFormal = des;
  p.Tipo = tipo;
  p.SetNombre(nombre);
  p.LimInferior = inferior;
  p.LimSuperior = superior;
  return p;
}

std::string Bytes(COptimizer& o) {
  CMemFile archivo(4096);
  {
    CArchive ar(&archivo, CArchive::store, 4096);
    o.Serialize(ar);
    ar.Close();
  }
  const auto largo = static_cast<std::size_t>(archivo.GetLength());
  BYTE* datos = archivo.Detach();
  std::string r(reinterpret_cast<char*>(datos), largo);
  free(datos);
  return r;
}

std::string Layout(CGridTabla& g) {
  CMemFile archivo(4096);
  {
    CArchive ar(&archivo, CArchive::store, 4096);
    g.Serialize(ar);
    ar.Close();
  }
  const auto largo = static_cast<std::size_t>(archivo.GetLength());
  BYTE* datos = archivo.Detach();
  std::string r(reinterpret_cast<char*>(datos), largo);
  free(datos);
  return r;
}

// Reads bytes into the optimizer; FALSE when they do not read.
bool Leer(COptimizer& o, const std::string& bytes) {
  std::string copia = bytes;
  CMemFile archivo(reinterpret_cast<BYTE*>(copia.data()), static_cast<UINT>(copia.size()));
  try {
    CArchive ar(&archivo, CArchive::load, 4096);
    o.Serialize(ar);
    ar.Close();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

class OptimizadorTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(orv::EnsureQtApp()); }
};

}  // namespace

TEST(OptimizadorPlan, TakesOnlyOptimisableInputs) {
  CParametros lista;
  lista.Add(Parametro("Fuente Base", PARAM_TIPO_DATAIDENTIFIER, 0, 0));
  lista.Add(Parametro("Rápida", PARAM_TIPO_LONG, 1, 3));
  lista.Add(Parametro("Precio", PARAM_TIPO_PRICE, 0, 5));
  lista.Add(Parametro("Lista", PARAM_TIPO_VARIANT, 0, 5));
  lista.Add(Parametro("Lenta", PARAM_TIPO_INTEGER, 5, 7));
  lista.Add(Parametro("Línea", PARAM_TIPO_DOUBLE, 0, 9, PARAM_DES_SALIDA));
  const auto plan = COptimizer::Planificar(lista);
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].nIndice, 1);
  EXPECT_EQ(plan[1].nIndice, 4);
  EXPECT_EQ(std::string(plan[0].nombre.GetString()), "Rápida");
  EXPECT_EQ(COptimizer::TotalCombinaciones(plan), 9);
  // The first parameter counts fastest.
  const std::vector<std::vector<double>> esperado = {{1, 5}, {2, 5}, {3, 5}, {1, 6}, {2, 6}, {3, 6}, {1, 7}, {2, 7}, {3, 7}};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(COptimizer::ValoresCombinacion(plan, k), esperado[k]) << k;
  const auto cab = COptimizer::Cabeceras(plan);
  const std::vector<std::string> nombres = {"Rápida", "Lenta", "Negocios", "% Ganadores", "Resultado neto",
                                            "Beneficio bruto", "Pérdida bruta", "Máx. retroceso"};
  ASSERT_EQ(cab.size(), nombres.size());
  for (std::size_t i = 0; i < cab.size(); ++i) EXPECT_EQ(std::string(cab[i].GetString()), nombres[i]);
}

TEST(OptimizadorPlan, StepsAndLimits) {
  struct Caso {
    const char* nombre;
    std::vector<tagPARAMETRO> parametros;
    long long total;
  } casos[] = {
      {"no optimisable parameter", {Parametro("F", PARAM_TIPO_DATAIDENTIFIER, 0, 0)}, 0},
      {"a real one in 10 steps", {Parametro("x", PARAM_TIPO_DOUBLE, 0, 1)}, 11},
      {"equal limits", {Parametro("n", PARAM_TIPO_LONG, 4, 4)}, 1},
      {"two wide whole ones fit in 10,000",
       {Parametro("a", PARAM_TIPO_LONG, 1, 100000), Parametro("b", PARAM_TIPO_LONG, 1, 100000)}, -1},
      {"five reals of 11 values fit",
       {Parametro("a", PARAM_TIPO_DOUBLE, 0, 1), Parametro("b", PARAM_TIPO_DOUBLE, 0, 1),
        Parametro("c", PARAM_TIPO_DOUBLE, 0, 1), Parametro("d", PARAM_TIPO_DOUBLE, 0, 1),
        Parametro("e", PARAM_TIPO_DOUBLE, 0, 1)},
       -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CParametros lista;
    for (const auto& p : c.parametros) lista.Add(p);
    const auto plan = COptimizer::Planificar(lista);
    const long long total = COptimizer::TotalCombinaciones(plan);
    if (c.total >= 0) {
      EXPECT_EQ(total, c.total);
    }
    EXPECT_LE(total, COptimizer::kMaxCombinaciones);
    if (total == 0) continue;
    if (c.total < 0) {
      EXPECT_GT(total, COptimizer::kMaxCombinaciones / 20) << "the steps widen no more than they must";
    }
    // Every value lies within the limits; the first combination is the lower limits, the last
    // reaches no further than the upper ones.
    const auto primera = COptimizer::ValoresCombinacion(plan, 0);
    const auto ultima = COptimizer::ValoresCombinacion(plan, static_cast<int>(total - 1));
    for (std::size_t j = 0; j < plan.size(); ++j) {
      EXPECT_EQ(primera[j], plan[j].dInferior);
      EXPECT_LE(ultima[j], plan[j].dSuperior);
      EXPECT_GE(ultima[j], plan[j].dInferior);
    }
  }
  CParametros real;
  real.Add(Parametro("x", PARAM_TIPO_DOUBLE, 0, 1));
  const auto plan = COptimizer::Planificar(real);
  EXPECT_DOUBLE_EQ(COptimizer::ValoresCombinacion(plan, 3)[0], 0.3);
  EXPECT_EQ(COptimizer::ValoresCombinacion(plan, 10)[0], 1.0);
}

TEST_F(OptimizadorTest, ResultsBytesAreGoldenAndReadBack) {
  CGridTabla disposicion;
  disposicion.SetNumberCols(2, FALSE);
  disposicion.QuickSetText(0, -1, "Rápida");
  disposicion.QuickSetText(1, -1, "Negocios");
  const std::string layout = Layout(disposicion);
  const std::string bytes = orv::test::Bytes().i32(-3401).data() + layout +
                            orv::test::Bytes().i32(2).i32(2).str("3").str("14").str("4").str("9").i32(2).i32(0).i32(5).data();
  COptimizer o(nullptr, nullptr, 1);
  ASSERT_TRUE(Leer(o, bytes));
  const auto filas = o.GetFilas();
  ASSERT_EQ(filas.size(), 2u);
  EXPECT_EQ(std::string(filas[1][1].GetString()), "9");
  EXPECT_EQ(o.GetHechas(), 2);
  CGridTabla* g = o.GetGrid();
  ASSERT_EQ(g->GetNumberCols(), 2);
  ASSERT_EQ(g->GetNumberRows(), 2);
  EXPECT_STREQ(g->QuickGetText(1, -1), "Negocios");
  EXPECT_STREQ(g->QuickGetText(0, 1), "4");
  // Written again: the very same bytes.
  EXPECT_EQ(Bytes(o), bytes);
}

TEST_F(OptimizadorTest, DamagedResultsChangeNothing) {
  CGridTabla disposicion;
  disposicion.SetNumberCols(1, FALSE);
  const std::string layout = Layout(disposicion);
  const std::string buena =
      orv::test::Bytes().i32(-3401).data() + layout + orv::test::Bytes().i32(1).i32(1).str("7").i32(1).i32(0).data();
  struct Caso {
    const char* nombre;
    std::string bytes;
  } casos[] = {
      {"another format", orv::test::Bytes().i32(-101).data() + layout},
      {"cut in the rows", buena.substr(0, buena.size() - 10)},
      {"cut in the combinations", buena.substr(0, buena.size() - 2)},
      {"huge row count", orv::test::Bytes().i32(-3401).data() + layout + orv::test::Bytes().i32(5000000).i32(1).data()},
      {"combination out of range",
       orv::test::Bytes().i32(-3401).data() + layout + orv::test::Bytes().i32(0).i32(1).i32(1).i32(10000).data()},
      {"empty", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    COptimizer o(nullptr, nullptr, 1);
    ASSERT_TRUE(Leer(o, buena));
    const std::string antes = Bytes(o);
    EXPECT_FALSE(Leer(o, c.bytes));
    EXPECT_EQ(Bytes(o), antes);
  }
}

TEST_F(OptimizadorTest, FileRoundTripAndUnreadableFile) {
  orv::test::ScratchFolder carpeta;
  CGridTabla disposicion;
  disposicion.SetNumberCols(1, FALSE);
  const std::string bytes = orv::test::Bytes().i32(-3401).data() + Layout(disposicion) +
                            orv::test::Bytes().i32(1).i32(1).str("1,5").i32(1).i32(3).data();
  COptimizer o(nullptr, nullptr, 1);
  ASSERT_TRUE(Leer(o, bytes));
  const CString ruta = CString((carpeta / "resultados.opt").c_str());
  ASSERT_TRUE(o.Grabar(ruta));
  COptimizer leido(nullptr, nullptr, 1);
  ASSERT_TRUE(leido.Cargar(ruta));
  EXPECT_EQ(Bytes(leido), bytes);
  COptimizer ninguno(nullptr, nullptr, 1);
  EXPECT_FALSE(ninguno.Cargar(CString((carpeta / "no-existe.opt").c_str())));
  EXPECT_TRUE(ninguno.GetFilas().empty());
}

TEST_F(OptimizadorTest, UpdateBlocksOnTheGrid) {
  COptimizer o(nullptr, nullptr, 0);
  CGridTabla* g = o.GetGrid();
  g->SetNumberCols(3, FALSE);
  using orv::grid::Actualizacion;
  struct Caso {
    const char* nombre;
    Actualizacion bloque;
    BOOL aplicado;
    long filas;
  } casos[] = {
      {"insert at the row count", {0, 0, 3, ""}, TRUE, 1},
      {"set a cell", {2, 0, 1, "12,5"}, TRUE, 1},
      {"redraw the row", {0, 0, 0, ""}, TRUE, 1},
      {"insert past the end", {0, 5, 3, ""}, FALSE, 1},
      {"cell out of the grid", {7, 0, 1, "x"}, FALSE, 1},
      {"cell in no row", {0, -1, 1, "x"}, FALSE, 1},
      {"unknown operation", {0, 0, 9, ""}, FALSE, 1},
      {"redraw all", {0, -1, 0, ""}, TRUE, 1},
      {"insert before the first", {0, 0, 3, ""}, TRUE, 2},
      {"delete a row", {0, 0, 2, ""}, TRUE, 1},
      {"delete a row that is not there", {0, 4, 2, ""}, FALSE, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(o.AplicarBloque(c.bloque), c.aplicado);
    EXPECT_EQ(g->GetNumberRows(), c.filas);
  }
  EXPECT_STREQ(g->QuickGetText(2, 0), "12,5");
}

TEST(Optimizador, WithoutASystemNothingStarts) {
  COptimizer o(nullptr, nullptr, 0);
  EXPECT_FALSE(o.Iniciar());
  EXPECT_FALSE(o.EnMarcha());
  EXPECT_TRUE(o.Esperar(0));
  EXPECT_EQ(std::string(o.GetInfo().GetString()), "Optimización de : 0 de 0");
}
