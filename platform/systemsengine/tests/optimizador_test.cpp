// The optimizer's plan of combinations, its update blocks on the grid and its results bytes.
#include "systemsengine/tests/parametro_prueba.h"
#include "systemsengine/optimizador.h"

#include "base/archive.h"
#include "base/file.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "profile/profile.h"
#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"
#include "testsupport/scratch_folder.h"
#include "ui/core/qtapp.h"
#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using orv::test::Parametro;

// Checks the optimizer without running an optimisation. One part works on plain data: which
// parameters enter a plan, which values combination k stands for, and which ranges are proposed or
// remembered. The other builds results files by hand, loads them through Serialize and looks at
// the rows, the sorted grid and the bytes written back. Equal bytes before and after serve as
// proof that a load kept everything, or that a failed one changed nothing.
std::string Bytes(COptimizer& o) {
  CMemFile archivo(4096);
  {
    CArchive ar(&archivo, CArchive::store, 4096);
    o.Serialize(ar);
    ar.Close();
  }
  const auto largo = static_cast<std::size_t>(archivo.GetLength());
  // Detach hands the buffer over to the caller, so it is copied and freed here. The length is read
  // first, because the file has no contents left afterwards.
  BYTE* datos = archivo.Detach();
  std::string r(reinterpret_cast<char*>(datos), largo);
  free(datos);
  return r;
}

// Gives the grid's part of a results file on its own, so the files made by hand can embed what the
// grid itself writes instead of spelling it out. The archive is closed before the length is taken,
// since it holds back bytes in its buffer.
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
  // CMemFile wants a writable buffer, so it works on a copy; the copy must live as long as the
  // file, which does not take it over.
  std::string copia = bytes;
  CMemFile archivo(reinterpret_cast<BYTE*>(copia.data()), static_cast<UINT>(copia.size()));
  try {
    CArchive ar(&archivo, CArchive::load, 4096);
    o.Serialize(ar);
    ar.Close();
    return true;
  } catch (CException* e) {
    // MFC exceptions caught by pointer are released with their own Delete, not with the operator.
    e->Delete();
    return false;
  }
}

// Gives its tests the Qt application; if it cannot be had, the assertion ends the test before its
// body.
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
  // nIndice is the place in the full parameter list, not in the plan: the data source, the price,
  // the variant and the output are left out, but still count as places.
  EXPECT_EQ(plan[0].nIndice, 1);
  EXPECT_EQ(plan[1].nIndice, 4);
  EXPECT_EQ(std::string(plan[0].nombre.GetString()), "Rápida");
  EXPECT_EQ(COptimizer::TotalCombinaciones(plan), 9);
  // The first parameter counts fastest.
  const std::vector<std::vector<double>> esperado = {{1, 5}, {2, 5}, {3, 5}, {1, 6}, {2, 6}, {3, 6}, {1, 7}, {2, 7}, {3, 7}};
  // Combination k is read like a number whose first digit turns fastest. For k = 5 with three
  // values each, 5 % 3 = 2 picks the third value, 3, and 5 / 3 = 1 picks the second, 6.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(COptimizer::ValoresCombinacion(plan, k), esperado[k]) << k;
  // The headings are the plan's parameters followed by six fixed figures, so the figures begin at
  // column plan.size().
  const auto cab = COptimizer::Cabeceras(plan);
  const std::vector<std::string> nombres = {"Rápida", "Lenta", "Negocios", "% Ganadores", "Resultado neto",
                                            "Beneficio bruto", "Pérdida bruta", "Máx. retroceso"};
  ASSERT_EQ(cab.size(), nombres.size());
  for (std::size_t i = 0; i < cab.size(); ++i) EXPECT_EQ(std::string(cab[i].GetString()), nombres[i]);
}

TEST(OptimizadorPlan, StepsAndLimits) {
  // A total of -1 means that the exact number is left open and only its bounds are checked. Five
  // reals with 11 values each would give 161.051 combinations, so the plan has to widen their
  // steps.
  struct Caso {
    const char* nombre;
    std::vector<tagPARAMETRO> parametros;
    long long total;
  } casos[] = {
      {"no optimisable parameter", {Parametro("F", PARAM_TIPO_DATAIDENTIFIER, 0, 0)}, 0},
      {"a real one in 10 steps", {Parametro("x", PARAM_TIPO_DOUBLE, 0, 1)}, 11},
      {"equal limits are none: around its value, 0 to 10", {Parametro("n", PARAM_TIPO_LONG, 4, 4)}, 11},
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
    // Without combinations there is no first or last one to look at.
    if (total == 0) continue;
    if (c.total < 0) {
      // A lower bound as well: a plan that shrank to a handful of combinations would also respect
      // the maximum, but would hardly search anything.
      EXPECT_GT(total, COptimizer::kMaxCombinaciones / 20) << "the steps widen no more than they must";
    }
    // Every value lies within the limits; the first combination is the lower limits, the last
    // reaches no further than the upper ones.
    const auto primera = COptimizer::ValoresCombinacion(plan, 0);
    const auto ultima = COptimizer::ValoresCombinacion(plan, static_cast<int>(total - 1));
    for (std::size_t j = 0; j < plan.size(); ++j) {
      EXPECT_EQ(primera[j], plan[j].dInferior);
      // Not an equality, because a widened step need not land on the upper limit.
      EXPECT_LE(ultima[j], plan[j].dSuperior);
      EXPECT_GE(ultima[j], plan[j].dInferior);
    }
  }
  CParametros real;
  real.Add(Parametro("x", PARAM_TIPO_DOUBLE, 0, 1));
  const auto plan = COptimizer::Planificar(real);
  EXPECT_DOUBLE_EQ(COptimizer::ValoresCombinacion(plan, 3)[0], 0.3);
  // Compared exactly: the eleventh value must be the limit itself, not a sum that has drifted from
  // it.
  EXPECT_EQ(COptimizer::ValoresCombinacion(plan, 10)[0], 1.0);
}

namespace {

// Rows of a one-parameter plan ("Lenta") as the worker writes them: k, the value, then the six
// figures.
struct FilaPrueba {
  int k;
  std::vector<std::string> textos;
};

// The layout of an empty results grid for a plan of one parameter, whose 5 to 20 by 5 makes four
// values. Row -1 is the heading row, so only the headings are filled and no data rows exist.
std::string Disposicion() {
  CGridTabla disposicion;
  const std::vector<CString> cab = COptimizer::Cabeceras({COptimizer::tagPARAM_OPT{1, "Lenta", 5, 20, TRUE, 4, 5}});
  disposicion.SetNumberCols(static_cast<int>(cab.size()), FALSE);
  for (std::size_t c = 0; c < cab.size(); ++c) disposicion.QuickSetText(static_cast<int>(c), -1, cab[c]);
  return Layout(disposicion);
}

// Puts a whole file together in the order Serialize expects: mark, grid layout, the ranges with
// their count, sort column and direction, the numbers of rows and columns, then each row as its
// combination and its texts. The 7 is one parameter value plus six figures. A sort column of -1
// leaves the choice to the optimizer.
std::string Resultados(const std::vector<FilaPrueba>& filas, int columnaOrden = -1, int descendente = 1) {
  orv::test::Bytes b;
  b.i32(1).str("Lenta").f64(5).f64(20).f64(5).i32(columnaOrden).i32(descendente);
  b.i32(static_cast<int>(filas.size())).i32(7);
  for (const FilaPrueba& f : filas) {
    b.i32(f.k);
    for (const std::string& t : f.textos) b.str(t);
  }
  return orv::test::Bytes().i32(COptimizer::kMarca).data() + Disposicion() + b.data();
}

// Chosen with ties: rows 1 and 3 share the net result 31,25, rows 2 and 3 share 50,00 % of
// winners. Row 2 has thousands marks, so sorting its texts as text would put it in the wrong
// place.
const std::vector<FilaPrueba> kFilas = {
    {0, {"5", "40", "45,00", "-12,50", "80,00", "-92,50", "-30,00"}},
    {1, {"10", "30", "46,67", "31,25", "90,00", "-58,75", "-20,00"}},
    {2, {"15", "20", "50,00", "1.250,00", "1.300,00", "-50,00", "-10,00"}},
    {3, {"20", "12", "50,00", "31,25", "60,00", "-28,75", "-5,00"}},
};

// Reads the column from the grid from top to bottom, so it gives the order the user sees, not the
// one in which the rows are stored.
std::vector<std::string> Columna(COptimizer& o, int c) {
  std::vector<std::string> r;
  CGridTabla* g = o.GetGrid();
  for (long f = 0; f < g->GetNumberRows(); ++f) r.emplace_back(g->QuickGetText(c, f));
  return r;
}

}  // namespace

TEST_F(OptimizadorTest, ResultsBytesAreGoldenAndReadBack) {
  const std::string bytes = Resultados(kFilas);
  COptimizer o(nullptr, nullptr, 1);
  ASSERT_TRUE(Leer(o, bytes));
  const auto filas = o.GetFilasOpt();
  ASSERT_EQ(filas.size(), 4u);
  EXPECT_EQ(filas[2].k, 2);
  // \"1.250,00\" has to lose its thousands point and turn its comma to become 1250.
  EXPECT_EQ(filas[2].valores[3], 1250.0) << "the texts read back as numbers";
  EXPECT_EQ(o.GetHechas(), 4);
  ASSERT_EQ(o.GetRangos().size(), 1u);
  EXPECT_EQ(o.GetRangos()[0], (COptimizer::tagRANGO_OPT{"Lenta", 5, 20, 5}));
  CGridTabla* g = o.GetGrid();
  ASSERT_EQ(g->GetNumberCols(), 7);
  EXPECT_STREQ(g->QuickGetText(3, -1), "Resultado neto");
  // Shown by the net result, the best first; equal results by their combinations.
  EXPECT_EQ(Columna(o, 0), (std::vector<std::string>{"15", "10", "20", "5"}));
  // The stored rows from top to bottom of the grid: 1.250,00 first, then the tie of 31,25 with
  // combination 1 before 3, and last -12,50.
  EXPECT_EQ(o.GetOrden(), (std::vector<int>{2, 1, 3, 0}));
  // Written again: the very same bytes.
  EXPECT_EQ(Bytes(o), bytes);
}

TEST_F(OptimizadorTest, TheFirstFormatIsReadAndWrittenInTheNewOne) {
  CGridTabla disposicion;
  disposicion.SetNumberCols(2, FALSE);
  disposicion.QuickSetText(0, -1, "Rápida");
  disposicion.QuickSetText(1, -1, "Negocios");
  const std::string layout = Layout(disposicion);
  // In this format the rows carry no combination. After the layout come the numbers of rows and
  // columns, the texts, and at the end a separate list of the combinations done, here two: 0 and
  // 5.
  const std::string primera = orv::test::Bytes().i32(COptimizer::kMarcaPrimera).data() + layout +
                              orv::test::Bytes().i32(2).i32(2).str("3").str("14").str("4").str("9").i32(2).i32(0).i32(5).data();
  COptimizer o(nullptr, nullptr, 1);
  ASSERT_TRUE(Leer(o, primera));
  const auto filas = o.GetFilasOpt();
  ASSERT_EQ(filas.size(), 2u);
  EXPECT_EQ(filas[0].k, 0);
  EXPECT_EQ(filas[1].k, 5) << "the rows take the combinations done, in order";
  EXPECT_EQ(std::string(filas[1].textos[1].GetString()), "9");
  EXPECT_EQ(o.GetHechas(), 2);
  EXPECT_TRUE(o.GetRangos().empty()) << "no ranges: the run takes the initial ones";
  EXPECT_EQ(o.GetGrid()->GetNumberRows(), 2);
  // The same results in the present format: no ranges, sort column -1 descending, two rows of two
  // columns, and each combination now at the head of its row.
  const std::string nueva = orv::test::Bytes().i32(COptimizer::kMarca).data() + layout +
                            orv::test::Bytes().i32(0).i32(-1).i32(1).i32(2).i32(2).i32(0).str("3").str("14").i32(5).str("4").str("9").data();
  EXPECT_EQ(Bytes(o), nueva);
}

TEST_F(OptimizadorTest, DamagedResultsChangeNothing) {
  const std::string buena = Resultados({kFilas[0]});
  // A valid beginning up to the ranges, so that the cases built on it fail through the part they
  // add.
  const std::string cabeza = orv::test::Bytes().i32(COptimizer::kMarca).data() + Disposicion();
  const auto rango = [](double desde, double hasta, double paso) {
    return orv::test::Bytes().i32(1).str("Lenta").f64(desde).f64(hasta).f64(paso).data();
  };
  // Sort column -1 and its direction; the number of rows comes right after it in the file.
  const std::string sinFilas = orv::test::Bytes().i32(-1).i32(1).data();
  // The counts are as important as the contents: 5.000.000 rows or 65 ranges have to be refused
  // from the number alone. The cut files end in the middle of a value, and the repeated
  // combination 3 has different texts, so it is the number that gives it away.
  struct Caso {
    const char* nombre;
    std::string bytes;
  } casos[] = {
      {"another format", orv::test::Bytes().i32(-101).data() + Disposicion()},
      {"cut in the rows", buena.substr(0, buena.size() - 3)},
      {"cut in the ranges", cabeza + rango(5, 20, 5).substr(0, 12)},
      {"a step of 0", cabeza + rango(5, 20, 0) + sinFilas + orv::test::Bytes().i32(0).i32(7).data()},
      {"to below from", cabeza + rango(20, 5, 5) + sinFilas + orv::test::Bytes().i32(0).i32(7).data()},
      {"too many ranges", cabeza + orv::test::Bytes().i32(65).data()},
      {"huge row count", cabeza + rango(5, 20, 5) + sinFilas + orv::test::Bytes().i32(5000000).i32(7).data()},
      {"sorted by a column that is not there", cabeza + rango(5, 20, 5) + orv::test::Bytes().i32(9).i32(1).i32(0).i32(7).data()},
      {"combination out of range",
       cabeza + rango(5, 20, 5) + sinFilas + orv::test::Bytes().i32(1).i32(1).i32(10000).str("5").data()},
      {"a combination twice",
       cabeza + rango(5, 20, 5) + sinFilas + orv::test::Bytes().i32(2).i32(1).i32(3).str("5").i32(3).str("6").data()},
      {"empty", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    COptimizer o(nullptr, nullptr, 1);
    ASSERT_TRUE(Leer(o, buena));
    // The state is compared as a whole through its bytes. For it to survive a fault in the last
    // row, the load has to read and check everything before replacing what is there.
    const std::string antes = Bytes(o);
    EXPECT_FALSE(Leer(o, c.bytes));
    EXPECT_EQ(Bytes(o), antes);
  }
}

TEST_F(OptimizadorTest, FileRoundTripAndUnreadableFile) {
  orv::test::ScratchFolder carpeta;
  // Sorted by column 0 ascending, not the order chosen by default, so the reloaded grid shows
  // whether the order came from the file.
  const std::string bytes = Resultados(kFilas, 0, 0);
  COptimizer o(nullptr, nullptr, 1);
  ASSERT_TRUE(Leer(o, bytes));
  const CString ruta = CString((carpeta / "resultados.opt").c_str());
  ASSERT_TRUE(o.Grabar(ruta));
  COptimizer leido(nullptr, nullptr, 1);
  ASSERT_TRUE(leido.Cargar(ruta));
  EXPECT_EQ(Bytes(leido), bytes);
  EXPECT_EQ(Columna(leido, 0), (std::vector<std::string>{"5", "10", "15", "20"})) << "the order kept";
  COptimizer ninguno(nullptr, nullptr, 1);
  // A missing file is reported by the return value and leaves the optimizer empty.
  EXPECT_FALSE(ninguno.Cargar(CString((carpeta / "no-existe.opt").c_str())));
  EXPECT_TRUE(ninguno.GetFilas().empty());
}

// The grid sorted by a heading clicked: a figure from the best down, a parameter from the lowest up, the
// same heading again the other way round; equal values by their combinations.
TEST_F(OptimizadorTest, SortingByAnyColumn) {
  COptimizer o(nullptr, nullptr, 1);
  ASSERT_TRUE(Leer(o, Resultados(kFilas)));
  // The file brought -1, so the net result, column 3, is taken.
  EXPECT_EQ(o.GetColumnaOrden(), 3);
  EXPECT_TRUE(o.GetOrdenDescendente());
  // The steps build on each other: a click on the column already sorted turns the direction round,
  // while a click on a new one starts with that column's own direction. Drawdowns are negative, so
  // descending puts the smallest loss, -5,00, on top.
  struct Paso {
    int columna;
    bool descendente;
    std::vector<std::string> lentas;
  } pasos[] = {
      {0, false, {"5", "10", "15", "20"}},     // a parameter: ascending
      {0, true, {"20", "15", "10", "5"}},      // again: the other way
      {1, true, {"5", "10", "15", "20"}},      // trades: descending
      {2, true, {"15", "20", "10", "5"}},      // % winners: 50 and 50 by combination
      {6, true, {"20", "15", "10", "5"}},      // drawdown: the smallest first
      {4, true, {"15", "10", "5", "20"}},      // gross profit "1.300,00" above "90,00"
      {4, false, {"20", "5", "10", "15"}},
  };
  // A heading's press does nothing; its release sorts, as a button acts.
  o.GetGrid()->OnTH_LClicked(0, -1, 1, nullptr, nullptr, FALSE);
  EXPECT_EQ(o.GetColumnaOrden(), 3);
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.columna);
    // Row -1 is the heading, and the third argument is 0 for the release, where the press above
    // passed 1.
    o.GetGrid()->OnTH_LClicked(p.columna, -1, 0, nullptr, nullptr, FALSE);
    EXPECT_EQ(o.GetColumnaOrden(), p.columna);
    EXPECT_EQ(o.GetOrdenDescendente() != 0, p.descendente);
    EXPECT_EQ(Columna(o, 0), p.lentas);
    // The two translations between stored rows and grid rows must undo each other after each sort,
    // or an update would land in another row.
    for (long f = 0; f < 4; ++f)
      EXPECT_EQ(o.FilaEnGrid(o.FilaDeGrid(f)), f) << "the grid's rows and the optimizer's agree";
  }
  o.Ordenar(9);
  EXPECT_EQ(o.GetColumnaOrden(), 4) << "no such column: nothing changes";
}

// Blocks name the optimizer's rows; each lands where the grid shows that row.
TEST_F(OptimizadorTest, UpdateBlocksOnTheGrid) {
  COptimizer o(nullptr, nullptr, 1);
  ASSERT_TRUE(Leer(o, Resultados(kFilas)));
  o.Ordenar(0, FALSE);  // grid row = row
  CGridTabla* g = o.GetGrid();
  using orv::grid::Actualizacion;
  // A block is column, row, operation and text, with operation 0 to redraw, 1 to set a cell, 2 to
  // take a row out and 3 to put one in. The cases share one grid and must run in this order: row 0
  // is taken out, two blocks fail because it is missing, and only then can it come back.
  struct Caso {
    const char* nombre;
    Actualizacion bloque;
    BOOL aplicado;
    long filas;
  } casos[] = {
      {"a row shown already is not inserted again", {0, 2, 3, ""}, FALSE, 4},
      {"a row the optimizer does not hold", {0, 7, 3, ""}, FALSE, 4},
      {"set a cell", {2, 1, 1, "12,5"}, TRUE, 4},
      {"redraw the row", {0, 1, 0, ""}, TRUE, 4},
      {"cell out of the grid", {7, 0, 1, "x"}, FALSE, 4},
      {"cell in no row", {0, -1, 1, "x"}, FALSE, 4},
      {"unknown operation", {0, 0, 9, ""}, FALSE, 4},
      {"redraw all", {0, -1, 0, ""}, TRUE, 4},
      {"take a row out", {0, 0, 2, ""}, TRUE, 3},
      {"a row not shown", {0, 0, 2, ""}, FALSE, 3},
      {"its cell", {0, 0, 1, "x"}, FALSE, 3},
      {"put it back where the order goes", {0, 0, 3, ""}, TRUE, 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(o.AplicarBloque(c.bloque), c.aplicado);
    EXPECT_EQ(g->GetNumberRows(), c.filas);
  }
  EXPECT_STREQ(g->QuickGetText(2, 1), "12,5");
  // Row 0 returns to the top and not to the end, because a row is put in where the current sorting
  // places it.
  EXPECT_EQ(Columna(o, 0), (std::vector<std::string>{"5", "10", "15", "20"}));
  EXPECT_EQ(o.FilaEnGrid(0), 0);
}

TEST(Optimizador, WithoutASystemNothingStarts) {
  // The third argument is 0 here, where the other tests pass 1, and there is neither system nor
  // run. Waiting succeeds at once even with a time of 0, since nothing is under way.
  COptimizer o(nullptr, nullptr, 0);
  EXPECT_FALSE(o.Iniciar());
  EXPECT_FALSE(o.EnMarcha());
  EXPECT_TRUE(o.Esperar(0));
  EXPECT_EQ(std::string(o.GetInfo().GetString()), "Optimización de : 0 de 0");
}

// The ranges a parameter starts with: its limits when it has them, else around its value.
TEST(OptimizadorRangos, FirstRangesFromLimitsOrAroundTheValue) {
  // Makes a parameter with both limits 0, which count as no limits, so its range has to come from
  // the value.
  const auto conValor = [](const char* nombre, BYTE tipo, double valor) {
    tagPARAMETRO p = Parametro(nombre, tipo, 0, 0);
    p.Actual = valor;
    return p;
  };
  // Around a value the range goes from half to twice: 15 gives 7,5 to 30, and the whole-number
  // kind raises the start to 8. With -4 the half, -2, is the larger end, so the ends change
  // places. A real one gets a tenth of the width as step: (5 - 1,25) / 10 = 0,375. A value of 0
  // would leave no width, so it has fixed ranges.
  struct Caso {
    const char* nombre;
    tagPARAMETRO parametro;
    double desde, hasta, paso;
  } casos[] = {
      {"whole limits, by 1", Parametro("a", PARAM_TIPO_LONG, 5, 50), 5, 50, 1},
      {"real limits, in 10 steps", Parametro("b", PARAM_TIPO_DOUBLE, 0, 2), 0, 2, 0.2},
      {"a user's parameter (limits 0 and 0) of 20: half to twice", conValor("Periodo", PARAM_TIPO_LONG, 20), 10, 40, 1},
      {"of 15: rounded inward", conValor("c", PARAM_TIPO_INTEGER, 15), 8, 30, 1},
      {"of -4: the order kept", conValor("d", PARAM_TIPO_LONG, -4), -8, -2, 1},
      {"a real one of 2,5", conValor("e", PARAM_TIPO_DOUBLE, 2.5), 1.25, 5, 0.375},
      {"a whole one of 0", conValor("f", PARAM_TIPO_LONG, 0), 0, 10, 1},
      {"a real one of 0", conValor("g", PARAM_TIPO_SINGLE, 0), 0, 1, 0.1},
      {"equal limits are none", conValor("h", PARAM_TIPO_LONG, 6), 3, 12, 1},
  };
  // Reaches the last row by its index, because conValor can only make limits of 0; a row added
  // before it would move the index.
  casos[8].parametro.LimInferior = casos[8].parametro.LimSuperior = 6;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CParametros lista;
    lista.Add(Parametro("Fuente Base", PARAM_TIPO_DATAIDENTIFIER, 0, 0));
    lista.Add(c.parametro);
    const auto rangos = COptimizer::RangosPorDefecto(lista);
    // The data source gets no range, so the parameter under test is the only one.
    ASSERT_EQ(rangos.size(), 1u);
    EXPECT_EQ(rangos[0].nombre, c.parametro.GetNombre());
    EXPECT_DOUBLE_EQ(rangos[0].dDesde, c.desde);
    EXPECT_DOUBLE_EQ(rangos[0].dHasta, c.hasta);
    EXPECT_DOUBLE_EQ(rangos[0].dPaso, c.paso);
  }
}

// A plan over ranges: 5 to 50 by 5 is ten values, the last one 50; real steps land on their values.
TEST(OptimizadorRangos, APlanOverRanges) {
  CParametros lista;
  lista.Add(Parametro("Fuente Base", PARAM_TIPO_DATAIDENTIFIER, 0, 0));
  lista.Add(Parametro("Periodo", PARAM_TIPO_LONG, 0, 0));
  lista.Add(Parametro("Banda", PARAM_TIPO_DOUBLE, 0, 0));
  // Banda does not reach its end: from 0,1 by 0,1 the third value is 0,3 and the next, 0,4, would
  // pass 0,35.
  const auto plan = COptimizer::Planificar(lista, {{"Periodo", 5, 50, 5}, {"Banda", 0.1, 0.35, 0.1}});
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].nIndice, 1);
  EXPECT_EQ(plan[0].nValores, 10);
  EXPECT_EQ(plan[1].nValores, 3) << "0,1 0,2 0,3: the step does not pass 0,35";
  EXPECT_EQ(COptimizer::TotalCombinaciones(plan), 30);
  std::vector<double> periodos, bandas;
  for (int k = 0; k < 30; ++k) {
    const auto v = COptimizer::ValoresCombinacion(plan, k);
    // Periodo turns fastest, so the first ten combinations show all its values, and each tenth one
    // shows the next value of Banda.
    if (k < 10) periodos.push_back(v[0]);
    if (k % 10 == 0) bandas.push_back(v[1]);
  }
  EXPECT_EQ(periodos, (std::vector<double>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50}));
  // Compared exactly, though 0.1 + 2 × 0.1 in doubles gives 0.30000000000000004: the plan has to
  // bring its values back to their decimal form.
  EXPECT_EQ(bandas, (std::vector<double>{0.1, 0.2, 0.3}));
  // A whole-number parameter takes a range made whole; one without a range its first one.
  const auto otro = COptimizer::Planificar(lista, {{"Periodo", 4.5, 9.7, 2.4}});
  ASSERT_EQ(otro.size(), 2u);
  // The ends are rounded inward, so no value leaves the range asked for: 4,5 goes up to 5 and 9,7
  // down to 9. The step 2,4 becomes 2.
  EXPECT_EQ(otro[0].dInferior, 5);
  EXPECT_EQ(otro[0].dSuperior, 9);
  EXPECT_EQ(otro[0].dPaso, 2);
  // Banda was given no range and has the value 0 without limits, so it starts with 0 to 1.
  EXPECT_EQ(otro[1].dInferior, 0);
  EXPECT_EQ(otro[1].dSuperior, 1);
}

class OptimizadorRecuerdo : public orv::test::AppFolders {};

// The ranges last used with a system come back for that system, by parameter; another system and
// a parameter not remembered start as before.
TEST_F(OptimizadorRecuerdo, TheLastRangesArePerSystem) {
  CParametros lista;
  lista.Add(Parametro("Fuente Base", PARAM_TIPO_DATAIDENTIFIER, 0, 0));
  tagPARAMETRO periodo = Parametro("Periodo", PARAM_TIPO_LONG, 0, 0);
  periodo.Actual = 20.0;
  lista.Add(periodo);
  lista.Add(Parametro("Banda", PARAM_TIPO_DOUBLE, 1, 3));
  const auto primeros = COptimizer::RangosIniciales("CRUCE", lista);
  ASSERT_EQ(primeros.size(), 2u);
  // Nothing is remembered yet, so the value 20 gives half to twice: 10 to 40.
  EXPECT_EQ(primeros[0], (COptimizer::tagRANGO_OPT{"Periodo", 10, 40, 1}));

  COptimizer::RecordarRangos("CRUCE", {{"Periodo", 5, 50, 5}, {"Banda", 1.5, 2.5, 0.25}});
  COptimizer::RecordarRangos("OTRO", {{"Periodo", 7, 8, 1}});
  EXPECT_EQ(COptimizer::RangosIniciales("CRUCE", lista),
            (std::vector<COptimizer::tagRANGO_OPT>{{"Periodo", 5, 50, 5}, {"Banda", 1.5, 2.5, 0.25}}));
  EXPECT_EQ(COptimizer::RangosIniciales("OTRO", lista)[0], (COptimizer::tagRANGO_OPT{"Periodo", 7, 8, 1}));
  // OTRO remembers only Periodo. Banda falls back to its first range and does not borrow the one
  // kept for CRUCE.
  EXPECT_EQ(COptimizer::RangosIniciales("OTRO", lista)[1], primeros[1]);
  EXPECT_EQ(COptimizer::RangosIniciales("NUEVO", lista), primeros);
  // Only Periodo this time: the band remembered before stays for the next time.
  COptimizer::RecordarRangos("CRUCE", {{"Periodo", 10, 30, 10}});
  EXPECT_EQ(COptimizer::RangosIniciales("CRUCE", lista),
            (std::vector<COptimizer::tagRANGO_OPT>{{"Periodo", 10, 30, 10}, {"Banda", 1.5, 2.5, 0.25}}));
  // The profile's text, written with points whatever the locale; a damaged entry is skipped.
  const CString texto = orv::AppProfile().GetProfileString(COptimizer::kSeccionRangos, "CRUCE");
  // One entry per parameter, name=from;to;step, joined by \"|\". Periodo was replaced and Banda
  // kept, so remembering merges with the text already there.
  EXPECT_EQ(std::string(texto.GetString()), "Periodo=10;30;10|Banda=1.5;2.5;0.25");
  // The \"x\" spoils Periodo alone: it returns to its first range, while Banda after it is still
  // read.
  orv::AppProfile().WriteProfileString(COptimizer::kSeccionRangos, "CRUCE", "Periodo=10;x;1|Banda=2;3;0.5");
  EXPECT_EQ(COptimizer::RangosIniciales("CRUCE", lista),
            (std::vector<COptimizer::tagRANGO_OPT>{primeros[0], {"Banda", 2, 3, 0.5}}));
}
