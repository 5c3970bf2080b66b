// The instrument tables are shared owners: the data-server client swaps in new symbol and market
// tables (codes 2025 and 2030) while charts are open. A chart keeps the tables it was made with,
// alive and unchanged, and keeps working on them while the swaps go on; a chart made after a
// reload works on the new ones. (Run once under AddressSanitizer: a chart reaching a table that a
// swap freed shows there.)
#include "admfuentes_fixture.h"
#include "chartengine/admgrafico.h"
#include "clientert_fixture.h"
#include "markets/mercados.h"
#include "testsupport/source_dir.h"
#include "ui/core/qtapp.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace orv::test {
namespace {

class TablasCompartidas : public AdmFuentesTest {
protected:
  void SetUp() override {
    AdmFuentesTest::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    marco.cliente = &cliente;
    marco.directorio = App();
    const std::filesystem::path datos = std::filesystem::path(SourceDir()) / "data/Datos/General";
    WriteFile(App("Datos/General/Mercados.dat"), ReadFile((datos / "Mercados.dat").string()));
    EscribirSimbolos({"010001SAN", "010002BBV"});
  }
  void TearDown() override {
    marco.cliente = nullptr;
    AdmFuentesTest::TearDown();
  }

  // The symbol file the client reads, with these symbols of market 0001.
  void EscribirSimbolos(std::initializer_list<const char*> codigos) {
    CAdmSimbolos tabla;
    for (const char* c : codigos) tabla.Add(SimboloPrueba(c, "0001", "Orvantis"));
    CFile f;
    ASSERT_TRUE(f.Open(CString(App("Datos/General/Simbolos.dat")), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&f, CArchive::store);
    tabla.Serialize(ar);
    ar.Close();
    f.Close();
  }
  // The main frame's handling of the client's post for a reload.
  void Recargar(WPARAM notificacion) { cliente.OnNotificacion(notificacion, 0); }

  // A chart's engine and data-source manager, made with the tables in use now, as a chart view
  // makes them.
  struct Grafico {
    std::unique_ptr<CAdministradorGrafico> motor;
    std::unique_ptr<CAdmFuentes> fuentes;
  };
  Grafico NuevoGrafico() {
    Grafico g;
    g.motor = std::make_unique<CAdministradorGrafico>(nullptr, &catalogo, marco.simbolos, marco.mercados, nullptr,
                                                      nullptr, nullptr, 0);
    g.fuentes = std::make_unique<CAdmFuentes>(marco.simbolos, &catalogo, &grafico);
    g.fuentes->Abrir();
    return g;
  }
  static int Serie(CAdmFuentes& f, const char* codigo) {
    VARIANT v = Texto(codigo);
    const int i =
        f.SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1, SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    return i;
  }

  orv::ipc::ScratchBus scratch{{}, 300};
  FakeMarco marco{scratch.bus};
  CClienteRT cliente{marco, scratch.bus};
};

TEST_F(TablasCompartidas, AChartKeepsItsTablesAndWorksWhileTheClientSwapsThem) {
  Recargar(rt::kNotifRecargarMercados);
  ASSERT_EQ(marco.sustituciones, 1);
  ASSERT_TRUE(marco.simbolos && marco.mercados);
  const std::weak_ptr<CAdmSimbolos> simbolosDelGrafico = marco.simbolos;
  Grafico viejo = NuevoGrafico();

  // The chart reads its symbols on a thread of its own (as user code does) while the swaps go on.
  std::atomic<bool> parar{false};
  std::atomic<int> vueltas{0}, fallos{0};
  std::thread trabajo([&] {
    while (!parar) {
      const int i = Serie(*viejo.fuentes, "010001SAN");
      if (i < 0 || viejo.fuentes->GetFuente(i)->GetTotalDatos(0) != 10) ++fallos;
      if (i >= 0) viejo.fuentes->LiberarFuente(i);
      const auto simbolos = viejo.motor->GetAdmSimbolos();
      if (!simbolos || !simbolos->GetItemFromName("010002BBV")) ++fallos;
      ++vueltas;
    }
  });

  // New files with a third symbol (its prices too), read into new tables again and again.
  WriteFile(App("Livaro/Datos/01/0001/010003NEW.fd"), ReadFile(App("Livaro/Datos/01/0001/010001SAN.fd")));
  EscribirSimbolos({"010001SAN", "010002BBV", "010003NEW"});
  int vueltasDuranteCambios = 0;
  for (int n = 0; n < 20; ++n) {
    const int antes = vueltas;
    Recargar(n % 2 ? rt::kNotifRecargarMercados : rt::kNotifRecargarSimbolos);
    WaitUntil([&] { return vueltas > antes; });
    vueltasDuranteCambios += vueltas > antes ? 1 : 0;
  }
  parar = true;
  trabajo.join();
  EXPECT_EQ(marco.sustituciones, 21);
  EXPECT_EQ(fallos, 0);
  EXPECT_EQ(vueltasDuranteCambios, 20);  // the chart worked between every two swaps

  // Only the chart holds its first tables now: alive, and as they were.
  ASSERT_FALSE(simbolosDelGrafico.expired());
  EXPECT_NE(viejo.motor->GetAdmSimbolos(), marco.simbolos);
  EXPECT_EQ(viejo.motor->GetAdmSimbolos()->GetSize(), 2);
  EXPECT_GT(viejo.motor->GetAdmMercados()->GetSize(), 0);
  EXPECT_EQ(Serie(*viejo.fuentes, "010003NEW"), -1);

  // A chart opened after the reload works on the new tables.
  Grafico nuevo = NuevoGrafico();
  EXPECT_EQ(nuevo.motor->GetAdmSimbolos(), marco.simbolos);
  EXPECT_EQ(nuevo.motor->GetAdmMercados(), marco.mercados);
  const int i = Serie(*nuevo.fuentes, "010003NEW");
  ASSERT_GE(i, 0);
  EXPECT_EQ(nuevo.fuentes->GetFuente(i)->GetTotalDatos(0), 10);

  // Closing the old chart lets its tables go.
  viejo.fuentes.reset();
  viejo.motor.reset();
  EXPECT_TRUE(simbolosDelGrafico.expired());
}

}  // namespace
}  // namespace orv::test
