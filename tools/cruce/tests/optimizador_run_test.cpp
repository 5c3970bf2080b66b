// The optimizer over the crossover stand-in: a data-source manager of one price series and one
// system, whose copies the optimizer calculates on its worker while this thread takes the update
// blocks it posts to a window and applies them to the grid; and the optimizer panel of a chart being
// restored, which finds its system once the chart's sources are back and resumes the run.
#include "cruce/sistemacruce.h"
#include "cruce/admfuentescruce.h"

#include "figures2/ogoptimizer.h"

#include "chartbase/admgraficoabstract.h"
#include "base/file.h"
#include "chartengine/admfuentesabstract.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "statistics/estadistica.h"
#include "systemsengine/optimizador.h"
#include "systemsengine/resultadosestadistica.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<CFuenteMemoria> Serie(int barras, unsigned semilla) {
  auto f = std::make_unique<CFuenteMemoria>();
  std::mt19937 azar(semilla);
  std::normal_distribution<double> paso(0, 1);
  long fecha = 20200102;
  double c = 100;
  for (int b = 0; b < barras; ++b) {
    tagBARRA x;
    x.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    x.Apertura = c;
    c = std::max(1.0, c + paso(azar));
    x.Cierre = c;
    x.Maximo = std::max(x.Apertura, c) + 0.5;
    x.Minimo = std::min(x.Apertura, c) - 0.5;
    f->Anadir(x);
  }
  return f;
}

// The chart window as the panel sees it: takes the optimizer's blocks and applies them to its
// grid, paints the grid between blocks, and notes a 778.
class VentanaPrueba : public CWnd {
public:
  COptimizer* optimizador = nullptr;
  int bloques = 0, retirar = 0, finales = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMANDO_TABLA && optimizador != nullptr &&
        lParam == static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(optimizador))) {
      if (wParam == COptimizer::kCodigoRetirar) {
        ++retirar;
        return 1;
      }
      orv::grid::Actualizacion b;
      if (orv::grid::TomarBloque(orv::grid::HandleDeWParam(wParam), &b)) {
        ++bloques;
        if (b.operacion == orv::grid::kOptRedibujar && b.fila == -1) ++finales;
        optimizador->AplicarBloque(b);
        // The GUI thread paints the grid while the worker goes on.
        CSingleLock bloqueo(optimizador->GetMutex(), TRUE);
        CClientDC dc(this);
        optimizador->GetGrid()->Pintar(&dc);
      }
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct Banco {
  std::unique_ptr<CFuenteMemoria> precios;
  CSistemaCruce* sistema;
  std::unique_ptr<CAdmFuentesCruce> adm;
  std::unique_ptr<CGraficoCruce> grafico;
  VentanaPrueba ventana;

  Banco(int barras, double rapidaMin, double rapidaMax, double lentaMin, double lentaMax) {
    precios = Serie(barras, 11);
    sistema = new CSistemaCruce(precios.get(), 0, new CEstadistica(nullptr, 0), 3, 10);
    CParametros* p = sistema->GetParametros();
    (*p)[1].LimInferior = rapidaMin;
    (*p)[1].LimSuperior = rapidaMax;
    (*p)[2].LimInferior = lentaMin;
    (*p)[2].LimSuperior = lentaMax;
    adm = std::make_unique<CAdmFuentesCruce>(precios.get(), sistema);
    grafico = std::make_unique<CGraficoCruce>(adm.get());
    EXPECT_TRUE(ventana.CreateEx(0, nullptr, "Gráfico", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
  }
  ~Banco() {
    ventana.DestroyWindow();
    delete sistema;
  }
  // Pumps the window's messages until the optimizer's worker ended and its messages are in.
  void Bombear(COptimizer& o) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limite) {
      const bool fin = o.Esperar(0);
      orv::PumpPendingMessages();
      if (fin) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    orv::PumpPendingMessages();
  }
};

// The figures of the system calculated alone with these lengths, as the optimizer writes them.
std::vector<std::string> Solo(CFuenteMemoria* precios, int rapida, int lenta) {
  CSistemaCruce s(precios, 0, new CEstadistica(nullptr, 0), rapida, lenta);
  s.Calcular(0, precios->GetTotalDatos(0) - 1, YRB_MODO_TOTAL);
  CFuenteDatos* e = s.GetEstadistica();
  std::vector<std::string> r;
  const int n = e->GetDatos(201, 200, 0).GetInt();
  r.emplace_back(TextoValorEstadistica(n, TRUE, n).GetString());
  const std::pair<int, double> reales[] = {{229, 100.0}, {207, 1.0}, {210, 1.0}, {211, 1.0}, {236, 1.0}};
  for (const auto& [id, factor] : reales)
    r.emplace_back(TextoValorEstadistica(e->GetDatos(id, 200, 0).GetDouble() * factor, FALSE, 0).GetString());
  return r;
}

class OptimizadorCruce : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(orv::EnsureQtApp()); }
};

}  // namespace

TEST_F(OptimizadorCruce, NineRowsEqualTheSystemCalculatedAlone) {
  Banco banco(400, 2, 4, 8, 10);
  COptimizer o(banco.sistema, banco.grafico.get(), 0);
  banco.ventana.optimizador = &o;
  o.SetVentanaDestino(banco.ventana.GetSafeHwnd());
  ASSERT_TRUE(o.Iniciar());
  banco.Bombear(o);
  ASSERT_EQ(o.GetTotal(), 9);
  ASSERT_EQ(o.GetHechas(), 9);
  EXPECT_EQ(banco.ventana.finales, 1);
  EXPECT_EQ(banco.adm->liberadas.load(), 1) << "the copy goes when the run ends";
  EXPECT_EQ(std::string(o.GetInfo().GetString()), "Optimización de " + std::string(banco.sistema->GetInfo().GetString()) +
                                                     ": 9 de 9");
  CGridTabla* g = o.GetGrid();
  ASSERT_EQ(g->GetNumberCols(), 8);
  ASSERT_EQ(g->GetNumberRows(), 9);
  EXPECT_STREQ(g->QuickGetText(0, -1), "Rápida");
  EXPECT_STREQ(g->QuickGetText(1, -1), "Lenta");
  EXPECT_STREQ(g->QuickGetText(7, -1), "Máx. retroceso");
  // The rows in the order they were done (the combinations'), each as the system alone gives it.
  const auto filas = o.GetFilas();
  ASSERT_EQ(filas.size(), 9u);
  int fila = 0;
  for (int lenta = 8; lenta <= 10; ++lenta) {
    for (int rapida = 2; rapida <= 4; ++rapida, ++fila) {
      SCOPED_TRACE(fila);
      EXPECT_EQ(std::string(filas[fila][0].GetString()), std::to_string(rapida));
      EXPECT_EQ(std::string(filas[fila][1].GetString()), std::to_string(lenta));
      const auto solo = Solo(banco.precios.get(), rapida, lenta);
      for (int c = 0; c < 6; ++c) EXPECT_EQ(std::string(filas[fila][2 + c].GetString()), solo[c]) << c;
    }
  }
  // The grid shows them by the net result, the best first.
  double anterior = 1e300;
  for (long f = 0; f < 9; ++f) {
    const int r = o.FilaDeGrid(f);
    ASSERT_GE(r, 0);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(std::string(g->QuickGetText(c, f)), std::string(filas[r][c].GetString()));
    const double neto = o.GetFilasOpt()[r].valores[4];
    EXPECT_LE(neto, anterior) << f;
    anterior = neto;
  }
  // The system itself was never touched; its copies were excluded and optimising.
  EXPECT_EQ(banco.sistema->GetRapida(), 3);
  EXPECT_FALSE(banco.sistema->GetExcluido());
}

// A run on the bench's system stopped after some rows: its results as Serialize writes them, and
// the rows done. Stopped by its state, how many depends on the worker's pace (at least 3); with
// nTras, by the system's entry leaving after that many calculations (it comes back afterwards).
std::string EjecucionParcial(Banco& banco, int& primeras, int nTras = -1) {
  COptimizer o(banco.sistema, banco.grafico.get(), 0);
  banco.ventana.optimizador = &o;
  o.SetVentanaDestino(banco.ventana.GetSafeHwnd());
  banco.adm->retirarTras = nTras;
  EXPECT_TRUE(o.Iniciar());
  if (nTras < 0) {
    while (o.GetHechas() < 3 && !o.Esperar(0)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    o.SetEstado(COptimizer::ESTADO_PARAR);
  }
  banco.Bombear(o);
  primeras = o.GetHechas();
  CMemFile archivo(4096);
  {
    CArchive ar(&archivo, CArchive::store, 4096);
    o.Serialize(ar);
    ar.Close();
  }
  const auto largo = static_cast<std::size_t>(archivo.GetLength());
  BYTE* datos = archivo.Detach();
  std::string guardado(reinterpret_cast<char*>(datos), largo);
  free(datos);
  banco.ventana.optimizador = nullptr;
  banco.adm->retirarTras = -1;
  banco.adm->ReponerSistema();
  return guardado;
}

TEST_F(OptimizadorCruce, AResumedRunSkipsTheListedRows) {
  Banco banco(400, 2, 4, 8, 10);
  int primeras = 0;
  std::string guardado = EjecucionParcial(banco, primeras);
  ASSERT_GE(primeras, 3);
  const int calculosAntes = banco.adm->calculos.load();
  COptimizer o(banco.sistema, banco.grafico.get(), 1);
  {
    CMemFile archivo(reinterpret_cast<BYTE*>(guardado.data()), static_cast<UINT>(guardado.size()));
    CArchive ar(&archivo, CArchive::load, 4096);
    o.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(o.GetGrid()->GetNumberRows(), primeras);
  banco.ventana.optimizador = &o;
  o.SetVentanaDestino(banco.ventana.GetSafeHwnd());
  ASSERT_TRUE(o.Iniciar());
  banco.Bombear(o);
  EXPECT_EQ(banco.adm->calculos.load() - calculosAntes, 9 - primeras);
  EXPECT_EQ(o.GetHechas(), 9);
  EXPECT_EQ(o.GetGrid()->GetNumberRows(), 9);
  banco.ventana.optimizador = nullptr;
}

// Results of the first format (no ranges: the run takes the initial ones, the limits): rows that
// show their combination's values in that plan are kept and skipped; rows that do not (another
// plan's) are dropped and the whole run made again.
TEST_F(OptimizadorCruce, RowsOfTheFirstFormatAreKeptOnlyWhenTheyAreThisPlans) {
  struct Caso {
    const char* nombre;
    const char* rapida;  // the first row's, combination 0 (Rápida 2, Lenta 8)
    int calculos;
  } casos[] = {{"this plan's", "2", 7}, {"another plan's", "7", 9}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Banco banco(200, 2, 4, 8, 10);
    CGridTabla disposicion;
    const auto cabeceras = COptimizer::Cabeceras(COptimizer::Planificar(*banco.sistema->GetParametros()));
    disposicion.SetNumberCols(static_cast<int>(cabeceras.size()), FALSE);
    for (std::size_t i = 0; i < cabeceras.size(); ++i) disposicion.QuickSetText(static_cast<int>(i), -1, cabeceras[i]);
    CMemFile archivo(4096);
    {
      CArchive ar(&archivo, CArchive::store);
      ar << COptimizer::kMarcaPrimera;
      disposicion.Serialize(ar);
      ar << 2 << static_cast<int>(cabeceras.size());
      for (const char* rapida : {c.rapida, "3"}) {
        ar << CString(rapida) << CString("8");
        for (std::size_t i = 2; i < cabeceras.size(); ++i) ar << CString("1");
      }
      ar << 2 << 0 << 1;
      ar.Close();
    }
    archivo.SeekToBegin();
    COptimizer o(banco.sistema, banco.grafico.get(), 1);
    {
      CArchive ar(&archivo, CArchive::load);
      o.Serialize(ar);
    }
    banco.ventana.optimizador = &o;
    o.SetVentanaDestino(banco.ventana.GetSafeHwnd());
    ASSERT_TRUE(o.Iniciar());
    banco.Bombear(o);
    EXPECT_EQ(banco.adm->calculos.load(), c.calculos);
    EXPECT_EQ(o.GetHechas(), 9);
    banco.ventana.optimizador = nullptr;
  }
}

TEST_F(OptimizadorCruce, ARestoredPanelFindsItsSystemAndResumesTheRun) {
  Banco banco(400, 2, 4, 8, 10);
  int primeras = 0;
  const std::string guardado = EjecucionParcial(banco, primeras, 4);
  ASSERT_EQ(primeras, 4);
  // The results in a file the panel's record names (a name with a folder).
  const std::filesystem::path ruta = std::filesystem::temp_directory_path() /
                                     ("orv-opt-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                      "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&banco)) + ".res");
  {
    CFile f(ruta.string().c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write(guardado.data(), static_cast<UINT>(guardado.size()));
  }
  // The panel as a chart being restored makes it: its optimizer has no system yet.
  CRect r(0, 0, 400, 300);
  COGOptimizer panel(&r, nullptr, banco.grafico.get(), nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(panel.CrearOpt());
  COptimizer* o = panel.GetOptimizer();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetSistema(), nullptr);
  banco.ventana.optimizador = o;
  o->SetVentanaDestino(banco.ventana.GetSafeHwnd());
  CCmdGenerator cmd;
  cmd.Add(orv::optimizador::kCampoResultados, CString(ruta.string().c_str()));
  cmd.Add(orv::optimizador::kCampoIdSistema, banco.sistema->GetIDFuente());
  panel.SetCommand(cmd.GetCommand());
  std::filesystem::remove(ruta);
  EXPECT_EQ(o->GetHechas(), primeras) << "the rows read back";
  EXPECT_FALSE(o->EnMarcha()) << "nothing runs without the system";
  EXPECT_EQ(panel.GetIdSistema(), banco.sistema->GetIDFuente()) << "the record keeps naming it meanwhile";
  EXPECT_TRUE(panel.GetCaption().IsEmpty());

  // The engine hands the entries back once the chart's sources are restored: the price series is
  // no system, an excluded system is not taken.
  panel.OnSetFuentePadreByID(0);
  EXPECT_EQ(panel.GetSistema(), nullptr);
  banco.sistema->SetExcluido(TRUE);
  panel.OnSetFuentePadreByID(banco.sistema->GetIDFuente());
  EXPECT_EQ(panel.GetSistema(), nullptr);
  banco.sistema->SetExcluido(FALSE);
  const int calculosAntes = banco.adm->calculos.load();
  panel.OnSetFuentePadreByID(banco.sistema->GetIDFuente());
  EXPECT_EQ(panel.GetSistema(), banco.sistema);
  EXPECT_EQ(o->GetSistema(), banco.sistema);
  banco.Bombear(*o);
  EXPECT_EQ(banco.adm->calculos.load() - calculosAntes, 9 - primeras) << "the listed rows are skipped";
  EXPECT_EQ(o->GetHechas(), 9);
  EXPECT_EQ(o->GetGrid()->GetNumberRows(), 9);
  EXPECT_EQ(std::string(panel.GetCaption().GetString()),
            "Optimización de " + std::string(banco.sistema->GetInfo().GetString()) + ": 9 de 9");
  // Linked once: another entry changes nothing.
  EXPECT_FALSE(o->SetSistema(banco.sistema));
  panel.OnSetFuentePadreByID(0);
  EXPECT_EQ(panel.GetSistema(), banco.sistema);
  CCmdGenerator escrito;
  escrito.SetCommand(panel.CrearCommand());
  CString id, valor;
  int sistema = -1;
  for (int pos = 0; escrito.GetNextCampo(pos, id, valor);)
    if (orv::AtoI(id.GetString()) == orv::optimizador::kCampoIdSistema) sistema = orv::AtoI(valor.GetString());
  EXPECT_EQ(sistema, banco.sistema->GetIDFuente());
  banco.ventana.optimizador = nullptr;
}

TEST_F(OptimizadorCruce, TheSystemLeavingStopsTheRunWith778) {
  Banco banco(300, 2, 4, 8, 10);
  banco.adm->retirarTras = 2;
  COptimizer o(banco.sistema, banco.grafico.get(), 0);
  banco.ventana.optimizador = &o;
  o.SetVentanaDestino(banco.ventana.GetSafeHwnd());
  ASSERT_TRUE(o.Iniciar());
  banco.Bombear(o);
  EXPECT_EQ(banco.ventana.retirar, 1);
  EXPECT_EQ(banco.ventana.finales, 0);
  EXPECT_EQ(o.GetHechas(), 2);
  EXPECT_EQ(banco.adm->liberadas.load(), 1);
  EXPECT_FALSE(o.Iniciar()) << "a system that left cannot run again";
  banco.ventana.optimizador = nullptr;
}

TEST_F(OptimizadorCruce, NoParameterToOptimiseStartsNothing) {
  Banco banco(50, 2, 4, 8, 10);
  CParametros* p = banco.sistema->GetParametros();
  (*p)[1].Tipo = PARAM_TIPO_VARIANT;
  (*p)[2].Tipo = PARAM_TIPO_PRICE;
  COptimizer o(banco.sistema, banco.grafico.get(), 0);
  EXPECT_FALSE(o.Iniciar());
  EXPECT_EQ(banco.adm->calculos.load(), 0);
}

TEST_F(OptimizadorCruce, DeletingMidRunStopsAndJoins) {
  // 10,000 combinations over a long series: far from done when the optimizer goes.
  Banco banco(3000, 1, 200, 1, 200);
  auto o = std::make_unique<COptimizer>(banco.sistema, banco.grafico.get(), 0);
  banco.ventana.optimizador = o.get();
  o->SetVentanaDestino(banco.ventana.GetSafeHwnd());
  ASSERT_TRUE(o->Iniciar());
  while (o->GetHechas() < 2) {
    orv::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  o->SetEstado(COptimizer::ESTADO_PARAR);
  banco.ventana.optimizador = nullptr;
  o.reset();
  // Joined: the copy is released and nothing calculates any more.
  EXPECT_EQ(banco.adm->liberadas.load(), 1);
  const int calculos = banco.adm->calculos.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(banco.adm->calculos.load(), calculos);
  EXPECT_LT(calculos, 10000);
  // Blocks still queued for the panel that went are freed by whoever takes them; none reads freed
  // memory: the handles just no longer count.
  orv::PumpPendingMessages();
}
