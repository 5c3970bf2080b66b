// The optimizer over a user's trading system as a new user writes it: the close crossing its simple
// average of Periodo bars (Public Periodo As Long ' 20), built from the editor into the catalog and
// placed on a chart of SAN. Every row of a range equals the system itself calculated with that
// value, also while the chart's own real-time passes run over the prices meanwhile; two runs give
// the same rows; a row applied gives the system its value and the system's figures are the row's;
// the rows come back with the chart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/file.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "grid/ugmenu.h"
#include "symbols/simbolos.h"
#include "systemsengine/optimizador.h"
#include "systemsengine/resultadosestadistica.h"
#include "systemsengine/sistema.h"
#include "testsupport/archivo_bytes.h"
#include "ui/core/msgloop.h"
#include "ui/core/wnd.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/fabricavba.h"
#include "vbahost/tests/grafico_usuario.h"
#include "vbahost/tests/proyectos_prueba.h"
#include "yrbcore/limitesparametro.h"
#include "yrbcore/parametros.h"

namespace {

constexpr int kBarrasOptimizadas = 1500;

// The crossover system's class module: buy when the close crosses above its average, sell below.
const char* const kCruce =
    "'¡¡ Parameters\n"
    "Public Periodo As Long ' 20\n"
    "'Parameters !!\n"
    "Option Explicit\n"
    "Public APP As SysUserApp\n"
    "Implements System\n"
    "Private Media As Long\n"
    "Public Sub System_OnInitCalculate()\n"
    "With App\n"
    "\tMedia = .GetIndicatorIdentifier(AvSimple, Data, Array(Periodo))\n"
    "End With\n"
    "End Sub\n"
    "Public Sub System_OnCalculateBar(ByVal Bar As Long)\n"
    "With App\n"
    "\tDim Ahora As Double, Antes As Double\n"
    "\tIf Media < 1 Or Bar < 1 Then Exit Sub\n"
    "\tAhora = .GetIndicatorValue(Media, 0)\n"
    "\tAntes = .GetIndicatorValue(Media, 1)\n"
    "\tIf Ahora = NullValue Or Antes = NullValue Then Exit Sub\n"
    "\tIf .Close(1) <= Antes And .Close(0) > Ahora Then .Buy AtMarket\n"
    "\tIf .Close(1) >= Antes And .Close(0) < Ahora Then .Sell AtMarket\n"
    "End With\n"
    "End Sub\n"
    "Public Sub System_OnSetParameters(ParamArray ParamList() As Variant)\n"
    "'¡¡ Parameters initialization\n"
    "\tPeriodo = ParamList(1)\n"
    "'Parameters initialization !!\n"
    "End Sub\n"
    "Public Sub System_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n"
    "\tDim i As Long\n"
    "\ti = APP.StartBar\n"
    "\tif StartBar > i then\n"
    "\t\ti=StartBar\n"
    "\tend if\n"
    "\tWhile Not APP.ShouldTerminate And i <= FinalBar\n"
    "\t\tAPP.CurrentBar = i\n"
    "\t\tSystem_OnCalculateBar i\n"
    "\t\ti = i + 1\n"
    "\tWend\n"
    "End Sub\n"
    "Private Sub SysUserAppInstance_OnConnection(ByVal Application As SysUserApp, ByVal MTDllInst As Object, Custom() As Variant)\n"
    "\tSet APP = Application\n"
    "End Sub\n"
    "Private Sub SysUserAppInstance_OnDisconnection(Custom() As Variant)\n"
    "End Sub\n";

// The figures of the optimizer's columns, as it writes them, from a system's statistics.
std::vector<std::string> Cifras(CSistema& s) {
  CFuenteDatos* e = s.GetEstadistica();
  const int n = e->GetDatos(201, 200, 0).GetInt();
  std::vector<std::string> r{TextoValorEstadistica(n, TRUE, n).GetString()};
  const std::pair<int, double> reales[] = {{229, 100.0}, {207, 1.0}, {210, 1.0}, {211, 1.0}, {236, 1.0}};
  for (const auto& [id, factor] : reales)
    r.emplace_back(TextoValorEstadistica(e->GetDatos(id, 200, 0).GetDouble() * factor, FALSE, 0).GetString());
  return r;
}

// The chart window as the panel is: it applies the optimizer's blocks to the grid.
class VentanaBloques : public CWnd {
public:
  COptimizer* optimizador = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_COMANDO_TABLA || optimizador == nullptr ||
        lParam != static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(optimizador)))
      return CWnd::WindowProc(message, wParam, lParam);
    orv::grid::Actualizacion b;
    if (orv::grid::TomarBloque(orv::grid::HandleDeWParam(wParam), &b)) optimizador->AplicarBloque(b);
    return 1;
  }
};

std::vector<std::string> Textos(const COptimizer::tagFILA_OPT& f, std::size_t desde) {
  std::vector<std::string> r;
  for (std::size_t c = desde; c < f.textos.size(); ++c) r.emplace_back(f.textos[c].GetString());
  return r;
}

class OptimizadorUsuario : public orv::test::ProyectosVbaTest {
protected:
  void SetUp() override {
    ProyectosVbaTest::SetUp();
    if (HasFatalFailure()) return;
    orv::test::PrepararSan(App("Livaro/Datos/01/0001/010001SAN.fd"), *simbolos_, kBarrasOptimizadas);
    SetFabricaUsuario(&fabrica_);
    SetAdmProyectosVba(adm_.get());
    auto* p = new CProyectoVba;
    ASSERT_EQ(p->Crear("", "Cruce", kTipoSistema, FALSE), 1);
    adm_->Add(p);
    orv::vba::CodeModule& modulo = p->GetDisenador()->CodeModule();
    modulo.DeleteLines(1, modulo.CountOfLines());
    modulo.InsertLines(1, kCruce);
    ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
    const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo("CRUCE");
    ASSERT_NE(item, nullptr);
    id_ = item->Id;
    grafico_ = std::make_unique<orv::test::GraficoSan>(simbolos_, catalogo_, kBarrasOptimizadas);
    entrada_ = grafico_->Usuario(id_);
    ASSERT_GE(entrada_, 0);
    sistema_ = dynamic_cast<CSistema*>(grafico_->adm->GetFuente(entrada_));
    ASSERT_NE(sistema_, nullptr);
    Calcular(entrada_);
  }
  void TearDown() override {
    grafico_.reset();
    SetAdmProyectosVba(nullptr);
    SetFabricaUsuario(nullptr);
    ProyectosVbaTest::TearDown();
  }
  void Calcular(int entrada) { grafico_->adm->CalcularFuente(entrada, 0, kBarrasOptimizadas - 1, YRB_MODO_TOTAL); }
  // The system placed again with Periodo = valor, calculated alone: its figures.
  std::vector<std::string> Solo(double valor) {
    SAFEARRAY* valores = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = valor;
    LONG i = 0;
    SafeArrayPutElement(valores, &i, &v);
    const int otra = grafico_->adm->SolicitarIndicador(id_ * 1000, grafico_->precios, -1, &valores);
    SafeArrayDestroy(valores);
    EXPECT_GE(otra, 0);
    if (otra < 0) return {};
    Calcular(otra);
    std::vector<std::string> r = Cifras(*dynamic_cast<CSistema*>(grafico_->adm->GetFuente(otra)));
    grafico_->adm->LiberarFuente(otra);
    return r;
  }
  // A whole run; the chart's real-time passes over the prices go on while it runs.
  std::vector<COptimizer::tagFILA_OPT> Optimizar(const std::vector<COptimizer::tagRANGO_OPT>& rangos,
                                                 COptimizer& o) {
    VentanaBloques ventana;
    EXPECT_TRUE(ventana.CreateEx(0, nullptr, "Gráfico", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
    ventana.optimizador = &o;
    o.SetVentanaDestino(ventana.GetSafeHwnd());
    o.SetRangos(rangos);
    EXPECT_TRUE(o.Iniciar());
    while (!o.Esperar(0)) {
      grafico_->adm->CalcularConDependientes(grafico_->precios, kBarrasOptimizadas - 2, kBarrasOptimizadas - 1, YRB_MODO_TIEMPOREAL, FALSE);
      orv::PumpPendingMessages();
    }
    orv::PumpPendingMessages();
    o.SetVentanaDestino(nullptr);
    ventana.DestroyWindow();
    return o.GetFilasOpt();
  }
  double Periodo() {
    CParametros* p = sistema_->GetParametros();
    for (INT_PTR i = 0; i < p->GetSize(); ++i)
      if ((*p)[i].GetNombre() == "Periodo") return NumeroDeVariant((*p)[i].Actual);
    return -1;
  }

  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  std::unique_ptr<orv::test::GraficoSan> grafico_;
  long id_ = -1;
  int entrada_ = -1;
  CSistema* sistema_ = nullptr;
};

}  // namespace

// The parameter a user's declaration makes has no limits; the first range is around its value.
TEST_F(OptimizadorUsuario, TheFirstRangeIsAroundTheDeclaredValue) {
  const auto rangos = COptimizer::RangosIniciales("CRUCE", *sistema_->GetParametros());
  ASSERT_EQ(rangos.size(), 1u);
  EXPECT_EQ(rangos[0], (COptimizer::tagRANGO_OPT{"Periodo", 10, 40, 1}));
}

// Each row of 5 to 50 by 5 against the system placed alone with that Periodo; the row of 20 is
// what the system on the chart shows; a second run gives the very same rows.
TEST_F(OptimizadorUsuario, EveryRowIsTheSystemWithThatValue) {
  const std::vector<std::string> grafico = Cifras(*sistema_);
  ASSERT_GT(std::stoi(grafico[0]), 20) << "the series crosses its average often";
  std::vector<std::vector<std::string>> vueltas[2];
  for (auto& filas : vueltas) {
    COptimizer o(sistema_, &grafico_->grafico, 0);
    for (const auto& f : Optimizar({{"Periodo", 5, 50, 5}}, o)) {
      std::vector<std::string> fila{f.textos[0].GetString()};
      for (const std::string& t : Textos(f, 1)) fila.push_back(t);
      filas.push_back(fila);
    }
  }
  ASSERT_EQ(vueltas[0].size(), 10u);
  EXPECT_EQ(vueltas[0], vueltas[1]) << "the same range, the same rows";
  for (int i = 0; i < 10; ++i) {
    const int periodo = 5 + 5 * i;
    SCOPED_TRACE(periodo);
    const std::vector<std::string>& fila = vueltas[0][static_cast<std::size_t>(i)];
    ASSERT_EQ(fila[0], std::to_string(periodo));
    EXPECT_EQ(std::vector<std::string>(fila.begin() + 1, fila.end()), Solo(periodo));
    if (periodo == 20) {
      EXPECT_EQ(std::vector<std::string>(fila.begin() + 1, fila.end()), grafico);
    }
  }
  EXPECT_EQ(Periodo(), 20) << "the system on the chart was not touched";
}

// The best row applied: the system on the chart takes its Periodo, is calculated again and shows
// the row's figures.
TEST_F(OptimizadorUsuario, ARowAppliedIsTheSystemsValue) {
  COptimizer o(sistema_, &grafico_->grafico, 0);
  const auto filas = Optimizar({{"Periodo", 5, 50, 5}}, o);
  ASSERT_EQ(filas.size(), 10u);
  const int mejor = o.FilaDeGrid(0);
  ASSERT_GE(mejor, 0);
  const auto& f = filas[static_cast<std::size_t>(mejor)];
  for (const auto& otra : filas) EXPECT_LE(otra.valores[3], f.valores[3]) << "the grid shows the best first";
  // The grid's last row through its menu: the menu offers "Aplicar al sistema" over a row.
  CGridTabla* g = o.GetGrid();
  ASSERT_EQ(g->OnMenuStart(0, 9, UG_GRID), 1);
  const CUGMenuItem* aplicar = g->GetPopupMenu()->FindCommand(COptimizer::kMenuAplicar);
  ASSERT_NE(aplicar, nullptr);
  const auto& peor = filas[static_cast<std::size_t>(o.FilaDeGrid(9))];
  int antes = grafico_->grafico.recalculos;
  g->OnMenuCommand(0, 9, UG_GRID, COptimizer::kMenuAplicar);
  EXPECT_EQ(Periodo(), peor.valores[0]);
  EXPECT_EQ(grafico_->grafico.recalculos, antes + 1) << "the chart calculated the system again";
  EXPECT_EQ(Cifras(*sistema_), Textos(peor, 1));
  // The best row with a double click on it.
  antes = grafico_->grafico.recalculos;
  g->OnDClicked(2, 0, nullptr, nullptr, FALSE);
  EXPECT_EQ(Periodo(), f.valores[0]);
  EXPECT_EQ(grafico_->grafico.recalculos, antes + 1);
  EXPECT_EQ(Cifras(*sistema_), Textos(f, 1));
  EXPECT_FALSE(o.AplicarFilaDeGrid(10)) << "no such row";
  EXPECT_EQ(g->OnMenuStart(0, -1, UG_TOPHEADING), 1);
  EXPECT_EQ(g->GetPopupMenu()->FindCommand(COptimizer::kMenuAplicar), nullptr) << "no row, nothing to apply";
}

// The results as a chart keeps them, read by the optimizer of the reopened chart: the same rows
// in the same order, kept by the run resumed once the system is back.
TEST_F(OptimizadorUsuario, TheRowsComeBackWithTheChart) {
  std::vector<BYTE> guardado;
  std::vector<COptimizer::tagFILA_OPT> filas;
  std::vector<int> orden;
  {
    COptimizer o(sistema_, &grafico_->grafico, 0);
    filas = Optimizar({{"Periodo", 5, 50, 5}}, o);
    o.Ordenar(0);  // by Periodo, as the user left it
    orden = o.GetOrden();
    guardado = orv::test::ArchivoABytes([&](CArchive& ar) { o.Serialize(ar); });
  }
  ASSERT_EQ(filas.size(), 10u);
  COptimizer reabierto(nullptr, &grafico_->grafico, 1);
  {
    CMemFile archivo(guardado.data(), static_cast<UINT>(guardado.size()));
    CArchive ar(&archivo, CArchive::load, 4096);
    reabierto.Serialize(ar);
  }
  ASSERT_TRUE(reabierto.SetSistema(sistema_));
  const auto otras = Optimizar(reabierto.GetRangos(), reabierto);
  ASSERT_EQ(otras.size(), filas.size());
  for (std::size_t i = 0; i < filas.size(); ++i) {
    EXPECT_EQ(otras[i].k, filas[i].k);
    EXPECT_EQ(Textos(otras[i], 0), Textos(filas[i], 0));
  }
  EXPECT_EQ(reabierto.GetOrden(), orden);
  EXPECT_EQ(reabierto.GetColumnaOrden(), 0);
  CGridTabla* g = reabierto.GetGrid();
  ASSERT_EQ(g->GetNumberRows(), 10);
  for (long f = 0; f < 10; ++f) EXPECT_STREQ(g->QuickGetText(0, f), std::to_string(5 + 5 * f).c_str());
}
