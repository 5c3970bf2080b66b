// A regression channel's price alerts in a chart document, end to end: the chart runs the
// program's engine, linked below the data-server client as the workstation links it, and the
// client's host hands it a recording alerts document. Live, the real data server replays a tick
// file whose last price crosses the channel's upper line once and stays above it: the chart's last
// bar follows the ticks and the upper line's up alert fires once. Saved and reopened, the channel
// registers its alerts again from its stored switches and keeps the price field it fits.
#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "charts/clientert.h"
#include "charts/registrocharts.h"
#include "charts/tests/marco_cliente.h"
#include "externallink/svrdatos.h"
#include "figures1/registrofigures1.h"
#include "figures2/registrofigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "anfitrionbanco.h"
#include "grafico_fixture.h"
#include "ipc/bus.h"
#include "markets/mercados.h"
#include "realtimefeed/protocolo.h"
#include "symbols/simbolos.h"
#include "testsupport/programa.h"
#include "utiles_prueba.h"
#include "utilkit/appdir.h"
#include "yrbcore/fuentedatos.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace graficotest {
namespace {

constexpr const char* kSimbolo = "010001SAN";

// The alerts document as the test sees it: every registration, removal and fired alert, in order.
class AlertasGrabadas : public CClienteRT::Alertas {
public:
  int DispararAlerta(int, st_Alertas alerta) override {
    disparadas.push_back(alerta);
    return 1;
  }
  int SetAlerta(int nOperacion, int, st_Alertas alerta) override {
    if (nOperacion == 0) {
      registradas.push_back(alerta);
      ids.push_back(++ultimoId);
      return ultimoId;
    }
    quitadas.push_back(alerta.Id);
    return 1;
  }
  int SetPosicionesAbiertas(LPARAM, CArray<st_PosicionAbierta>&) override { return 0; }
  int SetOrdenesActivas(LPARAM, CArray<st_OrdenActiva>&) override { return 0; }
  int SetOrdenesCanceladas(LPARAM, CArray<st_OrdenCancelada>&) override { return 0; }
  int SetOrdenesEjecutadas(LPARAM, CArray<st_OrdenEjecutada>&) override { return 0; }
  int BorrarPosiciones(LPARAM) override { return 0; }
  void Refrescar(void*) override {}
  void NuevaBarra(void*) override {}

  static std::vector<std::string> Textos(const std::vector<st_Alertas>& alertas) {
    std::vector<std::string> t;
    for (const st_Alertas& a : alertas)
      t.push_back(std::string(orv::GetTextField(a.Texto).View()) + " linea " + std::to_string(a.Linea) + " dir " +
                  std::to_string(a.Direccion));
    return t;
  }

  // Empties the record (the ids go on from where they were).
  void Vaciar() {
    registradas.clear();
    disparadas.clear();
    ids.clear();
    quitadas.clear();
  }

  std::vector<st_Alertas> registradas, disparadas;
  std::vector<int> ids;  // the ids answered to the registrations
  std::vector<int> quitadas;
  int ultimoId = 0;
};

// The main frame as far as the client needs it, with the recording alerts document.
class MarcoCliente : public orv::test::MarcoCliente {
public:
  MarcoCliente(std::shared_ptr<orv::ipc::Bus> bus, std::string dir)
      : orv::test::MarcoCliente(std::move(bus), std::move(dir)) {
    documentoAlertas = &alertas;
  }
  AlertasGrabadas alertas;
};

// The client, counting the last prices of the symbol that reach the chart below it.
class ClienteContado : public CClienteRT {
public:
  using CClienteRT::CClienteRT;
  void OnTicks(CArrayTick& ticks) override {
    CClienteRT::OnTicks(ticks);
    for (const tagTICK& t : ticks)
      if (t.Campo == 1 && t.Simbolo == kSimbolo) ultimos.push_back(std::string(t.Texto.View()));
  }
  std::vector<std::string> ultimos;
};

// The chart sheets' host: the shipped catalog, the test's symbol table and the client.
class AnfitrionConCliente : public CAnfitrionBanco {
public:
  CObjectYrb* cliente = nullptr;
  CObjectYrb* GetClienteRT() override { return cliente; }
};

// Lets the windows and the bus deliver what waits, until pred holds or the time runs out.
bool Bombear(int ms, const std::function<bool()>& pred) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    orv::PumpPendingMessages();
    orv::ipc::DispatchPending();
    if (pred()) return true;
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string Fecha(const COleDateTime& d) {
  char t[16];
  std::snprintf(t, sizeof t, "%04d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
  return t;
}

// 60 daily bars up to yesterday: every close 100 (so the fitted line is flat at 100), highs 101 and
// lows 99 but for one high of 104 (bar 50) and one low of 97 (bar 45). A channel over bars 40 to 59
// has its upper line at 104 and its lower line at 97.
constexpr int kBarras = 60;
constexpr int kPrimeraDelCanal = 40;
std::string PreciosDiarios(const COleDateTime& hoy) {
  std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  for (int i = 0; i < kBarras; ++i) {
    const COleDateTime dia = hoy - COleDateTimeSpan(kBarras - i, 0, 0, 0);
    fd += Fecha(dia) + ",,100," + (i == 50 ? "104" : "101") + "," + (i == 45 ? "97" : "99") + ",100," +
          std::to_string(1000 + i) + ",0\n";
  }
  return fd;
}

class CanalAlertasVivoTest : public GraficoTest {
protected:
  void SetUp() override {
    GraficoTest::SetUp();
    if (HasFatalFailure()) return;
    orv::RegistrarObjetos_charts();
    orv::RegistrarObjetos_figures1();
    orv::RegistrarObjetos_figures2();
    ASSERT_TRUE(catalogo_.Load((orv::ApplicationDataSource() + "Datos/General/Catalogo.dat").c_str()));
    simbolos_->Add(orv::test::SimboloPrueba(kSimbolo));  // 2 decimals
    hoy_ = COleDateTime::GetCurrentTime();
    orv::test::WriteFile(App("Livaro/Datos/01/0001/") + kSimbolo + ".fd", PreciosDiarios(hoy_));
    anfitrion_.catalogo = &catalogo_;
    anfitrion_.simbolos = simbolos_;
    CMultiGraphView::SetAnfitrion(&anfitrion_);
    CMultiGraphView::SetFabricaMotor(&CMultiGraphView::CrearMotorPrograma);
  }
  void TearDown() override {
    GraficoTest::TearDown();
    CMultiGraphView::SetAnfitrion(nullptr);
  }

  // Closes every chart and unhooks the client from the sheets' host when it goes: a client must
  // never outlive the sheets linked below it, even when a check stops the test half way.
  void SinGraficos() {
    ui_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
    if (app_) app_->CloseAllDocuments(FALSE);
    orv::PumpPendingMessages();
    anfitrion_.cliente = nullptr;
  }
  struct SinCliente {
    CanalAlertasVivoTest& t;
    ~SinCliente() { t.SinGraficos(); }
  };

  static CAdministradorGrafico* Motor(CMultiGraphDoc* doc) {
    CMultiGraphView* vista = doc ? Marco(doc)->GetHoja(0) : nullptr;
    return vista && vista->GetMotor() ? vista->GetMotor()->GetAdministrador() : nullptr;
  }
  static CObjetoGrafico* Canal(CAdministradorGrafico& motor) {
    for (CObjetoGrafico* o : motor.GetVentana(0)->GetObjetos())
      if (o->GetTipoObject() == OG_CANAL_REGRESION) return o;
    return nullptr;
  }

  // A new chart with the daily series of the symbol (its sixty stored bars).
  CMultiGraphDoc* GraficoDiario() {
    CMultiGraphDoc* doc = Nuevo();
    CAdministradorGrafico* motor = Motor(doc);
    if (!motor) return nullptr;
    VARIANT v = orv::test::VarianteTexto(kSimbolo);
    const int serie = motor->GetAdmFuentes()->SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(),
                                                                   COleDateTime(), -1, SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    if (serie < 0) return nullptr;
    CFuenteDatos* fuente = motor->GetAdmFuentes()->GetFuente(serie);
    motor->InsertarSerie(fuente);
    return fuente->GetTotalDatos(0) >= kBarras ? doc : nullptr;
  }

  // A new chart with the daily series of the symbol and a regression channel over its last twenty
  // bars, whose command then takes `cambios` (each "id=value" of the channel's own fields replaced
  // by the text given, in order: e.g. the first alert group switched on).
  CMultiGraphDoc* GraficoConCanal(const std::vector<std::pair<std::string, std::string>>& cambios) {
    CMultiGraphDoc* doc = GraficoDiario();
    CAdministradorGrafico* motor = Motor(doc);
    if (!motor) return nullptr;
    CFuenteDatos* fuente = motor->GetSerie(0);
    CObjetoGrafico* canal = motor->CrearObjetoEnVentana(motor->GetVentana(0), OG_CANAL_REGRESION, 1);
    if (!canal) return nullptr;
    CArray<st_punto> puntos;
    for (int b : {kPrimeraDelCanal, kBarras - 1}) {
      st_punto p;
      p.Fecha = fuente->GetDatos(b, CAMPO_FECHA, 0).i;
      p.Hora = fuente->GetDatos(b, CAMPO_HORA, 0).i;
      p.Precio = 100;
      puntos.Add(p);
    }
    canal->SetPuntos(puntos, 0);
    std::string texto(canal->GetCommand().View());
    for (const auto& [antes, despues] : cambios) {
      const auto pos = texto.find(";" + antes + ";");
      if (pos == std::string::npos) {
        ADD_FAILURE() << "el canal no escribe " << antes << ": " << texto;
        return nullptr;
      }
      texto.replace(pos + 1, antes.size(), despues);
    }
    canal->SetCommand(CString(texto.c_str()));
    motor->ActualizarGrafico();
    orv::PumpPendingMessages();
    return doc;
  }

  // The data server's folder is the application directory: its settings (demo mode, the replay of
  // the symbols' tick files, twenty steps a second, no sample data), the instrument tables and the
  // symbol's tick file, one last price a step, today. The server waits for the client to take each
  // step, so none is lost while the test is busy.
  void Repeticion(const std::vector<std::string>& pasos) {
    std::filesystem::create_directories(App("Datos/General"));
    for (const char* f : {"Simbolos.dat", "Mercados.dat"})
      std::filesystem::copy_file(orv::ApplicationDataSource() + "Datos/General/" + f, App("Datos/General/") + f,
                                 std::filesystem::copy_options::overwrite_existing);
    orv::test::WriteFile(App("Livaro/Livaro.ini"),
                         "[Servidor]\nModoDemo = 1\nFuente = tck\nTicksPorSegundo = 20\nSemilla = 7\n"
                         "[Datos]\nGenerar = 0\n");
    std::string tck = "Date,Time,Field,Value\n";
    for (std::size_t i = 0; i < pasos.size(); ++i) {
      char linea[64];
      std::snprintf(linea, sizeof linea, "%s,10%04d,1,%s\n", Fecha(hoy_).c_str(), static_cast<int>(i),
                    pasos[i].c_str());
      tck += linea;
    }
    orv::test::WriteFile(App("Livaro/Datos/01/0001/") + kSimbolo + ".tck", tck);
  }

  // The real data server on a bus folder of the test's own and a client logged in to it, the way
  // up of the charts opened from then on. Going, it closes every chart before the client and the
  // server end.
  struct EnVivo {
    explicit EnVivo(CanalAlertasVivoTest& t) : t(t) {}
    ~EnVivo() {
      t.SinGraficos();
      if (cliente) cliente->Desconectar();
      cliente.reset();
      marco.reset();
      bus.reset();
      if (servidor > 0) {
        ::kill(servidor, SIGTERM);
        orv::test::EsperarPrograma(servidor, 10);
      }
    }
    CanalAlertasVivoTest& t;
    pid_t servidor = -1;
    std::string log;
    std::shared_ptr<orv::ipc::Bus> bus;
    std::unique_ptr<MarcoCliente> marco;
    std::unique_ptr<ClienteContado> cliente;
  };
  std::unique_ptr<EnVivo> Conectar() {
    auto vivo = std::make_unique<EnVivo>(*this);
    const std::string runtime = scratch_ / "run";
    if (::mkdir(runtime.c_str(), 0700) != 0) return nullptr;
    vivo->log = scratch_ / "livaro.log";
    // Its story pages on a port the system chooses: tests side by side never meet.
    vivo->servidor =
        orv::test::LanzarPrograma({LIVARO_PROGRAMA, "--dir", App(), "--puerto-web", "0"}, runtime, vivo->log);
    if (vivo->servidor <= 0) return nullptr;
    vivo->bus = orv::ipc::Bus::Open({runtime + "/orvantis-bus", orv::ipc::kDefaultHungMs});
    if (!vivo->bus) return nullptr;
    vivo->marco = std::make_unique<MarcoCliente>(vivo->bus, App());
    vivo->cliente = std::make_unique<ClienteContado>(*vivo->marco, vivo->bus);
    vivo->marco->cliente = vivo->cliente.get();
    // The server takes a moment to start: the client looks for it again until it answers.
    ClienteContado& cliente = *vivo->cliente;
    for (int i = 0; i < 200 && !cliente.IsConectado(); ++i) {
      cliente.Conectar();
      if (!cliente.IsConectado()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!cliente.IsConectado()) {
      ADD_FAILURE() << orv::test::ScratchFolder::Read(vivo->log);
      return nullptr;
    }
    const auto& estados = vivo->marco->estados;
    if (!Bombear(5000, [&] { return !estados.empty(); }) || estados.back() != orv::rt::kConexionAceptada) {
      ADD_FAILURE() << "the server did not accept the connection";
      return nullptr;
    }
    return vivo;
  }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal_;
  CAdmCatalogo catalogo_;
  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  AnfitrionConCliente anfitrion_;
  COleDateTime hoy_;
};

// The upper line's two alerts on ("136=1;137=1;138=1" in its group, the first of the three).
const std::vector<std::pair<std::string, std::string>> kSuperiorActiva = {
    {"136=0;137=0;138=0", "136=1;137=1;138=1"}};

TEST_F(CanalAlertasVivoTest, TheLiveDataServerCrossingTheUpperLineFiresItsUpAlertOnce) {
  // Ten steps inside the channel, then the price jumps above the upper line (104) and stays there.
  constexpr int kDebajo = 10, kEncima = 40;
  std::vector<std::string> pasos;
  for (int i = 0; i < kDebajo + kEncima; ++i)
    pasos.push_back(i < kDebajo ? (i % 2 ? "102.40" : "102.50") : (i % 2 ? "106.10" : "106.00"));
  Repeticion(pasos);

  // The chart holding the channel, with the upper line's alerts on, saved as a chart file.
  const std::string archivo = scratch_ / "canal.cgd";
  {
    CMultiGraphDoc* doc = GraficoConCanal(kSuperiorActiva);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(GuardarComo(doc, archivo));
    CerrarMarco(doc);
    ASSERT_EQ(Documentos(), 0);
  }

  std::unique_ptr<EnVivo> vivo = Conectar();
  ASSERT_TRUE(vivo);
  MarcoCliente& marco = *vivo->marco;
  ClienteContado& cliente = *vivo->cliente;
  const std::string& log = vivo->log;

  // The chart reopened below the client: its series registers the symbol with the server, and the
  // channel its two alerts with the alerts document.
  anfitrion_.cliente = &cliente;
  marco.alertas.Vaciar();
  CMultiGraphDoc* doc = Abrir(archivo);
  ASSERT_NE(doc, nullptr);
  CAdministradorGrafico* motor = Motor(doc);
  ASSERT_NE(motor, nullptr);
  CObjetoGrafico* canal = Canal(*motor);
  ASSERT_NE(canal, nullptr);
  EXPECT_EQ(AlertasGrabadas::Textos(marco.alertas.registradas),
            (std::vector<std::string>{"Linea Superior Cruce al Alza linea 0 dir 0",
                                      "Linea Superior Cruce a la Baja linea 0 dir 1"}));
  EXPECT_NEAR(canal->ObtenerValorPrecio(0), 104.0, 0.05);

  // The steps below the line and several above it reach the chart; the pumping stops there, long
  // before the replay would start again from its top.
  constexpr std::size_t kVistos = kDebajo + 8;
  ASSERT_TRUE(Bombear(20000, [&] { return cliente.ultimos.size() >= kVistos; }))
      << cliente.ultimos.size() << " precios\n" << orv::test::ScratchFolder::Read(log);
  ASSERT_LT(cliente.ultimos.size(), static_cast<std::size_t>(kDebajo + kEncima));

  // Today's bar follows the ticks.
  CFuenteDatos* precios = motor->GetSerie(0);
  ASSERT_NE(precios, nullptr);
  const int ultima = precios->GetTotalDatos(0) - 1;
  EXPECT_EQ(ultima, kBarras);
  EXPECT_EQ(precios->GetDatos(ultima, CAMPO_FECHA, 0).i, std::stol(Fecha(hoy_)));
  EXPECT_DOUBLE_EQ(precios->GetDatos(ultima, CAMPO_CIERRE, 0).d, orv::AtoF(cliente.ultimos.back().c_str()));
  EXPECT_DOUBLE_EQ(precios->GetDatos(ultima, CAMPO_MAXIMO, 0).d, 106.10);
  // One crossing, one alert: up, on the upper line, at the first price above it.
  ASSERT_EQ(AlertasGrabadas::Textos(marco.alertas.disparadas),
            (std::vector<std::string>{"Cruce al Alza linea 0 dir 0"}));
  EXPECT_DOUBLE_EQ(marco.alertas.disparadas[0].Precio, 106.00);
  // The fired alert names its chart (the alerts centre's "Gráfico" column).
  EXPECT_FALSE(doc->GetTitle().IsEmpty());
  EXPECT_EQ(orv::GetTextField(marco.alertas.disparadas[0].Grafico), doc->GetTitle());
  EXPECT_EQ(marco.alertas.registradas.size(), 2u);

  // Closing the chart removes both alerts, each once, and withdraws the symbol from the server:
  // once the steps already on their way have come, no more come.
  CerrarMarco(doc);
  EXPECT_EQ(Documentos(), 0);
  EXPECT_EQ(marco.alertas.quitadas, marco.alertas.ids);
  Bombear(300, [] { return false; });
  const std::size_t alCerrar = cliente.ultimos.size();
  Bombear(500, [] { return false; });
  EXPECT_EQ(cliente.ultimos.size(), alCerrar);
}

// A support line drawn on a live chart at the last price, its alerts switched on in its "Alertas"
// page: the price first stays on the line, then goes below it, then crosses it upwards and stays
// above. The one crossing fires one alert, up, at the first price above the line.
TEST_F(CanalAlertasVivoTest, ASupportLineDrawnAtTheLivePriceFiresOnceWhenTheTicksCrossIt) {
  constexpr int kEnLinea = 3, kDebajo = 6, kEncima = 40;
  std::vector<std::string> pasos;
  for (int i = 0; i < kEnLinea + kDebajo + kEncima; ++i)
    pasos.push_back(i < kEnLinea ? "102.45" : i < kEnLinea + kDebajo ? (i % 2 ? "102.40" : "102.41")
                                                                          : (i % 2 ? "102.50" : "102.55"));
  Repeticion(pasos);
  std::unique_ptr<EnVivo> vivo = Conectar();
  ASSERT_TRUE(vivo);
  MarcoCliente& marco = *vivo->marco;
  ClienteContado& cliente = *vivo->cliente;

  // The chart opened below the client; the line drawn at today's bar and the price it will open at.
  anfitrion_.cliente = &cliente;
  CMultiGraphDoc* doc = GraficoDiario();
  ASSERT_NE(doc, nullptr);
  CAdministradorGrafico* motor = Motor(doc);
  CObjetoGrafico* linea = motor->CrearObjetoEnVentana(motor->GetVentana(0), OG_LINEA_SOPORTE, 1);
  ASSERT_NE(linea, nullptr);
  CFuenteDatos* serie = motor->GetSerie(0);
  CArray<st_punto> punto;
  st_punto p;
  p.Fecha = serie->GetDatos(kBarras - 1, CAMPO_FECHA, 0).i;
  p.Hora = serie->GetDatos(kBarras - 1, CAMPO_HORA, 0).i;
  p.Precio = 102.45;
  punto.Add(p);
  linea->SetPuntos(punto, 0);
  ASSERT_DOUBLE_EQ(linea->ObtenerValorPrecio(0), 102.45);

  // Its "Alertas" page: "Activar", "Cruce hacia Arriba" and "Cruce hacia Abajo", then Aceptar.
  CEditorPropiedades editor;
  linea->SetEditorPropiedades(&editor);
  ASSERT_EQ(linea->OnMostrarPropiedades(1, 1), 1);
  CArrayAtributos& filas = *linea->GetAtributos();
  bool conAlertas = false;
  for (int i = 0; i < filas.GetSize(); ++i)
    if (filas[i].strEtiqueta == "Alertas") {
      for (int k = 0; k < 3; ++k) filas[i].interruptores[k].nValor = 1;
      conAlertas = true;
    }
  ASSERT_TRUE(conAlertas);
  marco.alertas.Vaciar();
  editor.GetObjectParent()->OnAceptarEP(0, 0);
  linea->SetEditorPropiedades(nullptr);
  EXPECT_EQ(marco.alertas.registradas.size(), 2u);

  // The steps on the line, below it and several above it reach the chart.
  constexpr std::size_t kVistos = kEnLinea + kDebajo + 8;
  ASSERT_TRUE(Bombear(20000, [&] { return cliente.ultimos.size() >= kVistos; }))
      << cliente.ultimos.size() << " precios\n" << orv::test::ScratchFolder::Read(vivo->log);
  ASSERT_LT(cliente.ultimos.size(), pasos.size());
  ASSERT_EQ(AlertasGrabadas::Textos(marco.alertas.disparadas),
            (std::vector<std::string>{"Cruce al Alza linea 0 dir 0"}));
  EXPECT_DOUBLE_EQ(marco.alertas.disparadas[0].Precio, 102.50);
  EXPECT_EQ(orv::GetTextField(marco.alertas.disparadas[0].Grafico), doc->GetTitle());
}

TEST_F(CanalAlertasVivoTest, AChannelReopenedFromItsFileRegistersItsAlertsAgainAndKeepsItsPriceField) {
  // No server: the client is only the way up to the alerts document, as in the workstation before it
  // connects.
  auto bus = orv::ipc::Bus::Open({std::string(scratch_ / "bus"), orv::ipc::kDefaultHungMs});
  ASSERT_TRUE(bus);
  MarcoCliente marco(bus, App());
  CClienteRT cliente(marco, bus);
  marco.cliente = &cliente;
  anfitrion_.cliente = &cliente;
  SinCliente sinCliente{*this};

  // The upper line's up alert, both of the lower line's, none of the regression line's; the lows
  // fitted ("Origen Datos" 2).
  const std::string archivo = scratch_ / "canal.cgd";
  {
    CMultiGraphDoc* doc = GraficoConCanal({{"136=0;137=0;138=0", "136=1;137=1;138=0"},
                                           {"136=0;137=0;138=0", "136=1;137=1;138=1"},
                                           {"139=0", "139=2"}});
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(GuardarComo(doc, archivo));
    CerrarMarco(doc);
    ASSERT_EQ(Documentos(), 0);
  }
  marco.alertas.Vaciar();

  CMultiGraphDoc* doc = Abrir(archivo);
  ASSERT_NE(doc, nullptr);
  CObjetoGrafico* canal = Canal(*Motor(doc));
  ASSERT_NE(canal, nullptr);
  EXPECT_EQ(AlertasGrabadas::Textos(marco.alertas.registradas),
            (std::vector<std::string>{"Linea Superior Cruce al Alza linea 0 dir 0",
                                      "Linea Inferior Cruce al Alza linea 1 dir 0",
                                      "Linea Inferior Cruce a la Baja linea 1 dir 1"}));
  EXPECT_TRUE(marco.alertas.disparadas.empty());
  // The switches and the price field come back as they were saved.
  const std::string despues(canal->GetCommand().View());
  for (const char* campos : {";53=0;136=1;137=1;138=0;136=1;137=1;138=1;136=0;137=0;138=0;", ";139=2;"})
    EXPECT_NE(despues.find(campos), std::string::npos) << despues;

  // Closing it removes the three, each once.
  CerrarMarco(doc);
  EXPECT_EQ(marco.alertas.quitadas, marco.alertas.ids);
}

}  // namespace
}  // namespace graficotest
