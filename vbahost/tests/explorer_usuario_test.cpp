// A market explorer that a user made, run on a chart as the program runs it: its definition (a
// column of a user indicator, one of a built-in, a condition on both and the close) generated into
// its project, the project built, and the explorer scanning its symbols through the chart's
// data-source manager with the user code on its workers. Each symbol's row, and whether it is
// listed, against the same values calculated directly from its prices; then ticks that move two
// symbols across the condition: one row comes, one goes, and the cells follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "charts/registrocharts.h"
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "grid/actualizacion.h"
#include "symbols/simbolos.h"
#include "testsupport/serie_diaria.h"
#include "testsupport/source_dir.h"
#include "ui/core/msgloop.h"
#include "ui/core/timers.h"
#include "ui/docview/view.h"
#include "utilkit/timetext.h"
#include "vbahost/fabricavba.h"
#include "vbahost/tests/proyectos_prueba.h"
#include "yrbcore/fuentememoria.h"

namespace {

constexpr int kBarrasSimbolo = 200;
const char* const kCodigos[] = {"010001SAN", "010001BBVA", "010001TEF", "010001ITX", "010001REP", "010001IBE"};

// The window the explorer posts to: its blocks applied to the explorer's grid, as the panel does.
class CSumideroExplorer : public CWnd {
public:
  CExplorerGrid* grid = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_COMANDO_TABLA) return CWnd::WindowProc(message, wParam, lParam);
    orv::grid::Actualizacion a;
    if (wParam >= 0x10000 && orv::grid::TomarBloque(orv::grid::HandleDeWParam(wParam), &a) && grid != nullptr)
      grid->AplicarActualizacion(a);
    return 1;
  }
};

class CVistaExplorer : public CView {
public:
  void OnDraw(CDC*) override {}
};

// Closes of a symbol: a walk of its own (the shared series shifted by 211 i bars).
std::vector<tagBARRA> BarrasSimbolo(int i) {
  std::vector<tagBARRA> todas = orv::test::SerieDiaria(kBarrasSimbolo + 211 * i);
  return std::vector<tagBARRA>(todas.end() - kBarrasSimbolo, todas.end());
}

// A number as the grid writes it ("1.234,56").
double Numero(const std::string& t) {
  std::string n;
  for (char ch : t)
    if (ch != '.') n += ch == ',' ? '.' : ch;
  return orv::AtoF(n.c_str());
}

// Two rows alike: the same texts, the indicators' values within a cent (a running sum and one
// made afresh may round the last cent each its way).
::testing::AssertionResult FilasIguales(const std::vector<std::vector<std::string>>& a,
                                        const std::vector<std::vector<std::string>>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " rows and " << b.size();
  for (std::size_t f = 0; f < a.size(); ++f) {
    if (a[f].size() != b[f].size()) return ::testing::AssertionFailure() << "row " << f << " has other cells";
    for (std::size_t c = 0; c < a[f].size(); ++c) {
      const bool igual = c < 4 ? a[f][c] == b[f][c] : std::abs(Numero(a[f][c]) - Numero(b[f][c])) <= 0.0100001;
      if (!igual)
        return ::testing::AssertionFailure() << "row " << f << " cell " << c << ": " << a[f][c] << " and " << b[f][c];
    }
  }
  return ::testing::AssertionSuccess();
}

double MediaSimple(const std::vector<double>& c, int periodo) {
  double suma = 0;
  for (int k = 0; k < periodo; ++k) suma += c[c.size() - 1 - static_cast<std::size_t>(k)];
  return suma / periodo;
}

class ExplorerUsuario : public orv::test::ProyectosVbaTest {
protected:
  void SetUp() override {
    ProyectosVbaTest::SetUp();
    if (HasFatalFailure()) return;
    orv::RegistrarObjetos_charts();
    for (int i = 0; i < static_cast<int>(std::size(kCodigos)); ++i) {
      const std::string codigo = kCodigos[i];
      orv::test::WriteFile(App("Livaro/Datos/01/0001/" + codigo + ".fd"), orv::test::TextoPrecios(BarrasSimbolo(i)));
      tagSIMBOLO s{};
      orv::SetTextField(s.Codigo, codigo.c_str());
      orv::SetTextField(s.Mercado, "0001");
      orv::SetTextField(s.DataVendor, "01");
      orv::SetTextField(s.Nombre, ("Valor " + codigo.substr(6)).c_str());
      s.Tipo = 'V';
      s.Decimales = 2;
      simbolos_->Add(s);
    }
    SetFabricaUsuario(&fabrica_);
    SetAdmProyectosVba(adm_.get());
    ASSERT_TRUE(marco_.CreateEx(0, nullptr, "grafico", WS_POPUP, 10, 10, 800, 600, nullptr, 0));
    vista_ = new CVistaExplorer;
    ASSERT_TRUE(vista_->Create(nullptr, "vista", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &marco_, 1));
    motor_ = std::make_unique<CAdministradorGrafico>(nullptr, &catalogo_, simbolos_, nullptr, nullptr, vista_, nullptr, 0);
    fuentes_ = std::make_unique<CAdmFuentes>(simbolos_, &catalogo_, motor_.get());
    motor_->SetAdmFuentes(fuentes_.get());
    fuentes_->Abrir();
    motor_->InitInstance();
    ASSERT_TRUE(sumidero_.CreateEx(0, nullptr, "sumidero", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
  }
  void TearDown() override {
    explorer_.reset();
    if (motor_) motor_->ExitInstance();
    if (fuentes_) fuentes_->Cerrar();
    motor_.reset();
    fuentes_.reset();
    sumidero_.DestroyWindow();
    marco_.DestroyWindow();
    orv::PumpPendingMessages();
    SetAdmProyectosVba(nullptr);
    SetFabricaUsuario(nullptr);
    ProyectosVbaTest::TearDown();
  }

  // The sample user indicator MiMedia (a simple average), a copy in the application directory,
  // built into the catalog (the build saves the project where it lies).
  void ConstruirMiMedia() {
    const std::string ruta = App("Documentos/Vba/Indicadores/MiMedia.vba");
    std::filesystem::copy_file(orv::test::SourceDir() + "/data/Documentos/Vba/Indicadores/MiMedia.vba", ruta,
                               std::filesystem::copy_options::overwrite_existing);
    CProyectoVba* p = adm_->Abrir(CString(ruta.c_str()), FALSE);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
    ASSERT_NE(catalogo_.GetItemFromCodigo("MIMEDIA"), nullptr);
  }
  // The explorer's project as the program makes it: a visual-design indicator whose four sections
  // hold the code the definition generates, built.
  void ConstruirExplorer(const CDefinicionExplorer& d) {
    auto* p = new CProyectoVba;
    ASSERT_EQ(p->Crear("", "Cruces", kTipoIndicador, TRUE), 1);
    adm_->Add(p);
    CCodigoDiseno codigo;
    d.GenerarCodigo(&catalogo_, &codigo);
    const std::pair<int, const CStringArray*> secciones[] = {
        {kSeccionDeclaracionesPdv, &codigo.declaraciones},
        {kSeccionInicializacionesPdv, &codigo.inicializaciones},
        {kSeccionCodigoPdv, &codigo.codigo},
        {kSeccionParametrosPdv, &codigo.parametros},
    };
    for (const auto& [id, lineas] : secciones) {
      tagSECCION_VBA s = SeccionVba(id);
      s.lineas.Copy(*lineas);
      p->SetSeccion(s);
    }
    ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
    ASSERT_NE(catalogo_.GetItemFromCodigo("CRUCES"), nullptr);
  }
  // The explorer of that definition on the chart, scanned to its end.
  void Explorar(const CDefinicionExplorer& d) {
    explorer_ = std::make_unique<CExplorer>(motor_->GetTablaEV(), nullptr, motor_.get());
    sumidero_.grid = explorer_->GetGrid();
    explorer_->SetVentanaDestino(sumidero_.GetSafeHwnd());
    tagESTADO_EXPLORER estado;
    estado.proyecto = "Cruces";
    estado.definicion = d;
    explorer_->TomarEstado(estado);
    ASSERT_TRUE(explorer_->Inicializar()) << ui_.LastText();
    for (int i = 0; i < 100 && explorer_->EnMarcha(); ++i) explorer_->Paso();
    ASSERT_TRUE(explorer_->EnVivo());
    orv::PumpPendingMessages();
  }
  // The chart's price series of a symbol (the explorer's).
  CFuenteMemoria* Serie(const char* codigo) {
    for (int i = 0; i < fuentes_->GetNumFuentes(); ++i) {
      tagENTRADA_FUENTE e;
      if (!fuentes_->CopiarEntrada(i, e) || e.IdCalculo != 0 || e.Fuente == nullptr) continue;
      tagSIMBOLO* s = e.Fuente->GetSimbolo(0);
      if (s != nullptr && orv::GetTextField(s->Codigo) == codigo) return dynamic_cast<CFuenteMemoria*>(e.Fuente);
    }
    return nullptr;
  }
  // The row a symbol's prices give, calculated here: code, name, close, change, Media(10),
  // Sma(14); and whether Cierre > Media And Media > Sma.
  std::vector<std::string> Directa(const char* codigo, bool& cumple) {
    CFuenteMemoria* serie = Serie(codigo);
    std::vector<double> c;
    for (long b = 0; serie != nullptr && b < serie->GetNumBarras(); ++b) c.push_back(serie->GetBarra(b).Cierre);
    const double ultimo = c.back(), anterior = c[c.size() - 2];
    const double media = MediaSimple(c, 10), sma = MediaSimple(c, 14);
    cumple = ultimo > media && media > sma;
    return {codigo,
            std::string("Valor ") + (codigo + 6),
            PonPuntos(ultimo, 2).Str(),
            PonPuntos(ultimo / anterior * 100.0 - 100.0, 2).Str(),
            PonPuntos(media, 2).Str(),
            PonPuntos(sma, 2).Str()};
  }
  // The grid's rows, and the rows calculated here for the symbols that meet the condition.
  std::vector<std::vector<std::string>> Rejilla() {
    std::vector<std::vector<std::string>> filas;
    CExplorerGrid* g = explorer_->GetGrid();
    for (long f = 0; f < g->GetNumberRows(); ++f) {
      std::vector<std::string> fila;
      for (int c = 0; c < g->GetNumberCols(); ++c) fila.emplace_back(g->QuickGetText(c, f));
      filas.push_back(fila);
    }
    return filas;
  }
  std::vector<std::vector<std::string>> Esperadas(int* cumplen = nullptr) {
    std::vector<std::vector<std::string>> filas;
    for (const char* codigo : kCodigos) {
      bool cumple = false;
      std::vector<std::string> fila = Directa(codigo, cumple);
      if (cumple) filas.push_back(fila);
    }
    if (cumplen != nullptr) *cumplen = static_cast<int>(filas.size());
    return filas;
  }
  // A tick that sets a symbol's last close (its high and low widened), as the feed's does.
  void Tick(const char* codigo, double cierre) {
    CFuenteMemoria* serie = Serie(codigo);
    ASSERT_NE(serie, nullptr);
    tagBARRA b = serie->GetBarra(serie->GetNumBarras() - 1);
    b.Cierre = cierre;
    b.Maximo = std::max(b.Maximo, cierre);
    b.Minimo = std::min(b.Minimo, cierre);
    ASSERT_TRUE(serie->SetBarra(serie->GetNumBarras() - 1, b));
    CArrayTick ticks;
    tagTICK t;
    t.Simbolo = codigo;
    t.Campo = 1;
    t.Valor = cierre;
    ticks.Add(t);
    explorer_->OnTicks(ticks);
  }

  // No "Calculando" window on a loaded machine: the window layer's clock stands still.
  orv::ManualClock reloj_;
  orv::ScopedUiClock usarReloj_{reloj_};
  CRegistroObjetos::Temporal registroTemporal_;
  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  CWnd marco_;
  CView* vista_ = nullptr;
  CSumideroExplorer sumidero_;
  std::unique_ptr<CAdministradorGrafico> motor_;
  std::unique_ptr<CAdmFuentes> fuentes_;
  std::unique_ptr<CExplorer> explorer_;
};

TEST_F(ExplorerUsuario, TheSymbolsThatMeetTheConditionAreListedAsCalculatedDirectlyAndFollowTheTicks) {
  ConstruirMiMedia();
  if (HasFatalFailure()) return;
  CDefinicionExplorer d;
  d.simbolos = "SAN BBVA TEF ITX REP IBE";
  ASSERT_TRUE(d.LeerColumnas("Media = MIMEDIA(10)\nAvSimple = AvSimple(14)", nullptr));
  d.condicion = "Cierre > Media And Media > AvSimple";  // a title spelt as its indicator
  ASSERT_EQ(d.Error(&catalogo_, simbolos_.get()), "");
  ConstruirExplorer(d);
  if (HasFatalFailure()) return;
  Explorar(d);
  if (HasFatalFailure()) return;

  CExplorerGrid* g = explorer_->GetGrid();
  ASSERT_EQ(g->GetNumberCols(), 6);
  const std::vector<std::string> titulos{"Código", "Nombre", "Último", "Var. %", "Media", "AvSimple"};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(std::string(g->QuickGetText(c, -1)), titulos[static_cast<std::size_t>(c)]);
  int cumplen = 0;
  EXPECT_TRUE(FilasIguales(Rejilla(), Esperadas(&cumplen)));
  ASSERT_GT(cumplen, 0) << "some symbol meets the condition";
  ASSERT_LT(cumplen, static_cast<int>(std::size(kCodigos))) << "and some does not";
  // Every symbol scanned, listed or not, has its values.
  for (const CExplorer::tagRESULTADO& r : explorer_->GetResultados()) {
    bool cumple = false;
    const std::vector<std::string> directa = Directa(r.codigo.GetString(), cumple);
    EXPECT_EQ(r.bCumple, cumple) << r.codigo.View();
    std::vector<std::string> celdas;
    for (const CString& c : r.celdas) celdas.push_back(c.Str());
    EXPECT_TRUE(FilasIguales({celdas}, {directa})) << r.codigo.View();
  }
  EXPECT_EQ(explorer_->GetInfo(), CString(("Explorer «Cruces»: " + std::to_string(cumplen) + " de 6 símbolos cumplen la "
                                           "condición").c_str()));

  // Ticks: a listed symbol falls far below its averages, one not listed rises far above them.
  const char* sale = nullptr;
  const char* entra = nullptr;
  for (const CExplorer::tagRESULTADO& r : explorer_->GetResultados()) {
    const char* codigo = *std::find_if(std::begin(kCodigos), std::end(kCodigos),
                                       [&](const char* c) { return r.codigo == c; });
    if (r.bCumple && sale == nullptr) sale = codigo;
    if (!r.bCumple && entra == nullptr) entra = codigo;
  }
  ASSERT_TRUE(sale && entra);
  Tick(sale, 1.0);
  Tick(entra, 1000.0);
  explorer_->Paso();
  orv::PumpPendingMessages();
  bool cumple = true;
  Directa(sale, cumple);
  EXPECT_FALSE(cumple);
  Directa(entra, cumple);
  EXPECT_TRUE(cumple);
  EXPECT_TRUE(FilasIguales(Rejilla(), Esperadas())) << "the rows after the ticks";
  // A tick that leaves its symbol listed changes its cells only.
  Tick(entra, 1001.5);
  explorer_->Paso();
  orv::PumpPendingMessages();
  EXPECT_TRUE(FilasIguales(Rejilla(), Esperadas()));

  // The results stored with the chart carry the explorer: read back into a new one, they show at
  // once, and the explorer runs on, live, once the chart is open (it asks nothing).
  CMemFile guardado;
  {
    CArchive ar(&guardado, CArchive::store);
    explorer_->GetGrid()->Serialize(ar);
    ar.Close();
  }
  const std::vector<std::vector<std::string>> antes = Rejilla();
  explorer_.reset();
  explorer_ = std::make_unique<CExplorer>(motor_->GetTablaEV(), nullptr, motor_.get());
  sumidero_.grid = explorer_->GetGrid();
  explorer_->SetVentanaDestino(sumidero_.GetSafeHwnd());
  guardado.SeekToBegin();
  {
    CArchive ar(&guardado, CArchive::load);
    explorer_->GetGrid()->Serialize(ar);
  }
  EXPECT_EQ(Rejilla(), antes);
  EXPECT_EQ(explorer_->GetEstado().proyecto, "Cruces");
  EXPECT_TRUE(explorer_->GetEstado().definicion == d);
  for (int i = 0; i < 100 && !explorer_->EnVivo(); ++i) explorer_->Paso();
  ASSERT_TRUE(explorer_->EnVivo());
  orv::PumpPendingMessages();
  EXPECT_TRUE(ui_.Dialogs().empty()) << "nothing asked";
  // Its symbols' series are loaded again from their files: the ticks of before are gone.
  EXPECT_TRUE(FilasIguales(Rejilla(), Esperadas()));
}

}  // namespace
