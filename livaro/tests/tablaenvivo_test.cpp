// A quote table on the live data server, end to end: the server on its own thread and bus object,
// the workstation's client, and a table object with its grid linked below the client as a chart's
// panel links it. The typing tip shows once; "SAN" typed into the first row's code cell fills the
// row from the server's answer and its ticks; destroying the table stops the server sending the
// code.
#include "entorno.h"

#include "charts/clientert.h"
#include "charts/tests/marco_cliente.h"
#include "grid/ugctrl.h"
#include "profile/profile.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "testsupport/app_folders.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "ui/core/wnd.h"
#include "utilkitwnd/dlginformacionclipo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace orv::livaro {
namespace {

constexpr const char* kCodigo = "010001SAN";
constexpr auto Bombear = &orv::test::BombearVentanasYBus;

// The workstation's client, counting the ticks of kCodigo that reach it and the batches holding
// one, and noting after how many such batches the table's row was full (a count of the server's
// sends, whatever the speed of the thread that takes them).
class Cliente : public CClienteRT {
public:
  using CClienteRT::CClienteRT;
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nFlag) override {
    registrado = true;
    return CClienteRT::RegistrarSimbolos(registros, nFlag);
  }
  void OnTicks(CArrayTick& ticks) override {
    int delCodigo = 0;
    for (const auto& t : ticks) delCodigo += t.Simbolo == kCodigo ? 1 : 0;
    ticksCodigo += delCodigo;
    lotesCodigo += delCodigo > 0 ? 1 : 0;
    CClienteRT::OnTicks(ticks);
    if (lotesHastaLlena == 0 && filaLlena && filaLlena()) lotesHastaLlena = lotesCodigo;
  }
  bool registrado = false;
  int ticksCodigo = 0;
  int lotesCodigo = 0;
  int lotesHastaLlena = 0;  // batches of kCodigo taken when the row was first full
  std::function<bool()> filaLlena;
};

class TablaEnVivoTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(orv::EnsureQtApp());
    MakeDataFolders();
    prueba::CopiarInstrumentos(App());
    std::filesystem::copy_file(prueba::Fuente("data/Datos/General/campos.txt"), App("Datos/General/campos.txt"),
                               std::filesystem::copy_options::overwrite_existing);
    usarUi_.emplace(ui_);
  }
  void TearDown() override {
    usarUi_.reset();
    AppFolders::TearDown();
  }
  orv::ScriptedUiDriver ui_;

private:
  std::optional<orv::ScopedModalDriver> usarUi_;
};

// The server on its own thread, the workstation's client connected to it, and a table as a chart's
// panel builds it: the table object below the client, the grid in a window of the chart's.
struct EnVivo {
  explicit EnVivo(const std::string& app)
      : servidor(app, Demo(), scratch, [](std::uint64_t) {}), marco(bus, app), cliente(marco, bus) {}
  static Ajustes Demo() {
    Ajustes a = prueba::AjustesPrueba();  // 50 steps a second, no sample data
    a.modoDemo = true;
    return a;
  }
  // Connects the client (a failure otherwise).
  void Conectar() {
    ASSERT_EQ(servidor.error, "");
    marco.cliente = &cliente;
    cliente.SetProgramaServidor(ProgramaDeProceso(::getpid()).c_str());  // the server runs in this test
    cliente.Conectar();
    ASSERT_TRUE(cliente.IsConectado()) << (marco.errores.empty() ? "" : marco.errores.back());
    ASSERT_TRUE(Bombear(5000, [&] { return !marco.estados.empty(); }));
    ASSERT_EQ(marco.estados.back(), rt::kConexionAceptada);
  }
  // Builds the table; its window is set up at once.
  void CrearTabla() {
    ASSERT_TRUE(grafico.CreateEx(0, nullptr, "Gráfico", WS_POPUP | WS_VISIBLE, 0, 0, 900, 500, nullptr, 0));
    tabla = std::make_unique<CTablaConTicks>(nullptr, nullptr, nullptr);
    ASSERT_TRUE(cliente.AddLink(tabla.get()));
    lista = new CListaTick(tabla.get(), nullptr);  // the table object owns it
    tabla->m_pLista = lista;
    lista->SetModoSilencio(1);  // no table file offered
    ASSERT_TRUE(lista->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 480), &grafico, 123));
    tabla->Inicializate();
  }
  // Types `texto` on a row's code cell, then Enter.
  void Teclear(long fila, const char* texto) {
    lista->GotoCell(0, fila);
    lista->m_CUGGrid->SetFocus();
    orv::input::Type(texto);
    orv::input::Key(VK_RETURN);
    orv::input::Settle();
  }
  ~EnVivo() {
    tabla.reset();
    if (grafico.GetSafeHwnd()) grafico.DestroyWindow();
    if (cliente.IsConectado()) {
      cliente.Desconectar();
      EXPECT_TRUE(Bombear(3000, [&] { return servidor->GetEstadisticas().clientes == 0; }));
    }
    marco.cliente = nullptr;
  }

  ipc::ScratchBus scratch;
  prueba::ServidorEnHilo servidor;
  std::shared_ptr<ipc::Bus> bus = scratch.OpenPeer();
  orv::test::MarcoCliente marco;
  Cliente cliente;
  CWnd grafico;
  std::unique_ptr<CTablaConTicks> tabla;
  CListaTick* lista = nullptr;
};

TEST_F(TablaEnVivoTest, TypedCodeFillsTheRowFromTheServerAndTheServerStopsWhenTheTableGoes) {
  EnVivo v(App());
  ASSERT_NO_FATAL_FAILURE(v.Conectar());
  Cliente& cliente = v.cliente;
  auto& servidor = v.servidor;

  // The typing tip: shown once, as the table's window is set up, and answered with "Aceptar".
  ASSERT_TRUE(orv::AppProfile().WriteProfileInt("Tablas", "Tip", 0));
  ui_.OnDialog([](CDialog& d) { orv::input::Click(d.GetDlgItem(IDOK)->GetSafeHwnd()); });
  ASSERT_NO_FATAL_FAILURE(v.CrearTabla());
  CListaTick* lista = v.lista;
  ASSERT_TRUE(Bombear(3000, [&] { return !ui_.Dialogs().empty(); }));
  EXPECT_EQ(ui_.Dialogs()[0].templateId, IDD_INFORMACION_CLIPO);
  EXPECT_EQ(orv::AppProfile().GetProfileInt("Tablas", "Tip", 0), 1);
  const int columnaNombre = lista->Esta("Nombre"), columnaUltimo = lista->Esta("Último");
  ASSERT_GT(columnaNombre, 0);
  ASSERT_GT(columnaUltimo, 0);
  ASSERT_GT(lista->GetNumberCols(), 10);

  auto filaLlena = [&] {
    for (int col = 1; col < lista->GetNumberCols(); ++col) {
      const std::string t = lista->QuickGetText(col, 0) ? lista->QuickGetText(col, 0) : "";
      if (t.find_first_not_of(' ') == std::string::npos) return false;
    }
    return true;
  };
  cliente.filaLlena = filaLlena;

  // "SAN" typed on the first row's code cell, then Enter.
  v.Teclear(0, "SAN");

  // The answer fills the row and registers its code; the first server steps fill every column.
  ASSERT_TRUE(Bombear(5000, [&] {
    const st_celda_codigo* c = lista->GetCeldaCodigo(0);
    return c && c->nPendiente == 0 && cliente.registrado;
  })) << "sin respuesta a la búsqueda";
  const st_celda_codigo* celda = lista->GetCeldaCodigo(0);
  EXPECT_EQ(orv::tablas::CodigoDe(celda->valor), kCodigo);
  EXPECT_EQ(orv::tablas::NombreDe(celda->valor), "Banco Santander");
  EXPECT_STREQ(lista->QuickGetText(0, 0), "SAN");
  ASSERT_TRUE(Bombear(5000, [&] { return cliente.lotesHastaLlena > 0; }))
      << "columnas vacías tras " << cliente.lotesCodigo << " lotes";
  EXPECT_LE(cliente.lotesHastaLlena, 5);
  EXPECT_STREQ(lista->QuickGetText(columnaNombre, 0), "Banco Santander");
  EXPECT_GT(orv::AtoF(lista->QuickGetText(columnaUltimo, 0)), 0);
  EXPECT_GT(cliente.ticksCodigo, 0);

  // Destroying the table unregisters its code: the server sends it no more.
  v.tabla.reset();
  Bombear(100, [] { return false; });  // a step already on its way may still arrive
  const int antes = cliente.ticksCodigo;
  const std::uint64_t lineas = servidor->GetEstadisticas().lineasTick;
  Bombear(400, [] { return false; });
  EXPECT_EQ(cliente.ticksCodigo, antes);
  EXPECT_EQ(servidor->GetEstadisticas().lineasTick, lineas);
}

// What a user types for a symbol finds it through the server's search: its name with or without
// its accent and in any case, its code, its full code with vendor and market.
TEST_F(TablaEnVivoTest, NameCodeAndFullCodeTypedInARowFindTheSymbol) {
  ASSERT_TRUE(orv::AppProfile().WriteProfileInt("Tablas", "Tip", 1));
  EnVivo v(App());
  ASSERT_NO_FATAL_FAILURE(v.Conectar());
  ASSERT_NO_FATAL_FAILURE(v.CrearTabla());
  struct Caso {
    const char* tecleado;
    const char* codigo;
    const char* nombre;
  };
  const Caso casos[] = {
      {"Telefónica", "010001TEF", "Telefónica"}, {"telefonica", "010001TEF", "Telefónica"},
      {"TELEFÓNICA", "010001TEF", "Telefónica"}, {"@telefón", "010001TEF", "Telefónica"},
      {"TEF", "010001TEF", "Telefónica"},        {"010001TEF", "010001TEF", "Telefónica"},
      {"1tef", "010001TEF", "Telefónica"},       {"010001SAN", "010001SAN", "Banco Santander"},
  };
  for (long fila = 0; fila < long(std::size(casos)); ++fila) {
    const Caso& c = casos[fila];
    SCOPED_TRACE(c.tecleado);
    v.Teclear(fila, c.tecleado);
    ASSERT_TRUE(Bombear(5000, [&] {
      const st_celda_codigo* celda = v.lista->GetCeldaCodigo(fila);
      return (celda && celda->nPendiente == 0) || ui_.Count() > 0;
    })) << "sin respuesta a la búsqueda";
    ASSERT_EQ(ui_.Count(), 0u) << ui_.LastText();
    const st_celda_codigo* celda = v.lista->GetCeldaCodigo(fila);
    EXPECT_EQ(orv::tablas::CodigoDe(celda->valor), c.codigo);
    EXPECT_EQ(orv::tablas::NombreDe(celda->valor), c.nombre);
    EXPECT_STREQ(v.lista->QuickGetText(0, fila), c.codigo + 6);
    // One answer: no row was reserved below it.
    EXPECT_EQ(v.lista->GetCeldaCodigo(fila + 1), nullptr);
  }
}

// A chart that holds a symbol has registered it already: the table's registration of it sends the
// server nothing, and the name still shows in the table's row.
TEST_F(TablaEnVivoTest, TheNameShowsInTheRowWhenAChartAlreadyHoldsTheSymbol) {
  ASSERT_TRUE(orv::AppProfile().WriteProfileInt("Tablas", "Tip", 1));
  EnVivo v(App());
  ASSERT_NO_FATAL_FAILURE(v.Conectar());
  v.cliente.RegistrarSimbolo(st_registrar_simbolo(CString(kCodigo)), 0);  // the chart's
  ASSERT_TRUE(Bombear(5000, [&] { return v.cliente.ticksCodigo > 0; }));
  ASSERT_NO_FATAL_FAILURE(v.CrearTabla());
  const int columnaNombre = v.lista->Esta("Nombre");
  ASSERT_GT(columnaNombre, 0);
  v.Teclear(0, "SAN");
  ASSERT_TRUE(Bombear(5000, [&] {
    const st_celda_codigo* c = v.lista->GetCeldaCodigo(0);
    return c && c->nPendiente == 0;
  }));
  EXPECT_STREQ(v.lista->QuickGetText(columnaNombre, 0), "Banco Santander");
  // The ticks go on reaching the row.
  const int columnaUltimo = v.lista->Esta("Último");
  ASSERT_GT(columnaUltimo, 0);
  EXPECT_TRUE(Bombear(5000, [&] { return orv::AtoF(v.lista->QuickGetText(columnaUltimo, 0)) > 0; }));
  EXPECT_STREQ(v.lista->QuickGetText(columnaNombre, 0), "Banco Santander");
}

}  // namespace
}  // namespace orv::livaro
