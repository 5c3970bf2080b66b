// A chart engine with the charts library's data-source manager and registration, end to end: a
// chart with a daily series and an RSI saved and opened in a fresh engine, and a live intraday
// series whose ticks travel from the engine to the series and back as a recalculation and a
// repaint of the changed bars.
#include "base/archive.h"
#include "base/fields.h"
#include "base/file.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "charts/admfuentes.h"
#include "charts/registrocharts.h"
#include "externallink/svrdatos.h"
#include "symbols/simbolos.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/app_folders.h"
#include "ui/gdi/dc.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "admfuentes_fixture.h"
#include "utiles_prueba.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {
namespace {

tagPARAMETRO Parametro(const char* nombre, BYTE des, BYTE tipo, double defecto) {
  return ParametroCatalogo(nombre, des, tipo, defecto, 0, 1000);
}

double ValorActual(const tagPARAMETRO& p) { return COleVariant(p.Actual).dblVal; }

// One chart view: its engine and its data-source manager.
struct Grafico {
  Grafico(CAdmCatalogo* catalogo, const std::shared_ptr<CAdmSimbolos>& simbolos) {
    motor = std::make_unique<CAdministradorGrafico>(nullptr, catalogo, simbolos, nullptr, nullptr, nullptr, nullptr, 0);
    adm = std::make_unique<CAdmFuentes>(simbolos, catalogo, motor.get());
    motor->SetAdmFuentes(adm.get());
    adm->Abrir();
    motor->OnSize(0, 900, 600);
  }
  ~Grafico() {
    motor.reset();
    adm.reset();
  }
  std::unique_ptr<CAdministradorGrafico> motor;
  std::unique_ptr<CAdmFuentes> adm;
};

// 120 daily bars of 010001SAN and of 010003TEF (its prices plus 100) and, for the live tests, the minute bars of 010002BBV on 2 January
// 2024 from 09:00 to 09:39.
class GraficoEnlaceTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::RegistrarObjetos_charts();
    const BYTE E = PARAM_DES_ENTRADA, S = PARAM_DES_SALIDA;
    tagITEMCATALOGO item{};
    item.Id = 1;
    orv::SetTextField(item.Codigo, "RSI");
    orv::SetTextField(item.Nombre, "RSI");
    orv::SetTextField(item.Vendor, "Orvantis");
    item.Tipo = ITEM_TIPO_INDICADOR;
    item.Window = 1;
    std::vector<tagPARAMETRO> params = {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0),
                                        Parametro("Periodo", E, PARAM_TIPO_LONG, 14),
                                        Parametro("Banda superior", E, PARAM_TIPO_DOUBLE, 80),
                                        Parametro("Banda inferior", E, PARAM_TIPO_DOUBLE, 20),
                                        Parametro("RSI", S, PARAM_TIPO_DATAIDENTIFIER, 0)};
    item.NumeroParametros = static_cast<std::int32_t>(params.size());
    ASSERT_EQ(catalogo.Add(item, params.data()), 1);
    for (const char* s : {"010001SAN", "010002BBV", "010003TEF"}) simbolos->Add(SimboloPrueba(s));
    // 010003TEF: the prices of 010001SAN plus 100.
    WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), BarrasDiariasPrueba(120, 0));
    WriteFile(App("Livaro/Datos/01/0001/010003TEF.fd"), BarrasDiariasPrueba(120, 100));
    std::string min = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int m = 0; m < 40; ++m) {
      char linea[96];
      std::snprintf(linea, sizeof linea, "20240102,09%02d,%d,%d,%d,%d,10,0\n", m, 10 + m % 4, 12 + m % 4, 9 + m % 4,
                    11 + m % 3);
      min += linea;
    }
    WriteFile(App("Livaro/Datos/01/0001/010002BBV.min"), min);
  }
  void TearDown() override {
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // A price series of a symbol shown in the chart; its entry.
  static int Serie(Grafico& g, const char* codigo, int compresion, TIPO_COMPRESION tipo,
                   COleDateTime desde = COleDateTime(), COleDateTime hasta = COleDateTime()) {
    VARIANT v = VarianteTexto(codigo);
    const int i = g.adm->SolicitarFuenteClave(v, compresion, tipo, desde, hasta, -1, SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    if (i >= 0) g.motor->InsertarSerie(g.adm->GetFuente(i));
    return i;
  }

  static std::vector<BYTE> Guardar(CAdministradorGrafico& motor) {
    return orv::test::ArchivoABytes([&](CArchive& ar) { motor.Serialize(ar); });
  }
  static void Cargar(CAdministradorGrafico& motor, std::vector<BYTE> datos) {
    CMemFile f(datos.data(), static_cast<UINT>(datos.size()));
    CArchive ar(&f, CArchive::load);
    motor.Serialize(ar);
  }

  // What tells an object apart: its pane, type, name and its source's description.
  static std::vector<std::string> Objetos(CAdministradorGrafico& motor) {
    std::vector<std::string> r;
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v) {
      for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos()) {
        std::string t = std::to_string(v) + " " + std::to_string(o->GetTipoObject()) + " " + std::string(o->GetNombre().View());
        if (CFuenteDatos* f = o->GetFuente()) {
          t += " tipo " + std::to_string(f->GetTipoFuente()) + " compresion " + std::to_string(f->GetCompresion()) +
               "/" + std::to_string(static_cast<int>(f->GetTipoCompresion())) + " barras " +
               std::to_string(f->GetTotalDatos(0));
          if (const tagSIMBOLO* s = f->GetSimbolo(0)) t += " " + std::string(orv::GetTextField(s->Codigo).View());
          if (CFuenteDatos* p = f->GetNumeroProveedores() > 0 ? f->GetProveedor(0).Fuente : nullptr)
            t += " sobre " + std::string(p->GetNombreFuente().View());
        }
        r.push_back(t);
      }
    }
    return r;
  }

  // The fields of an object's command string below the base's own (id=value).
  static std::vector<std::string> Campos(const CString& texto) {
    CCmdGenerator cmd;
    cmd.SetCommand(texto);
    std::vector<std::string> campos;
    int pos = 0;
    CString id, valor;
    while (cmd.GetNextCampo(pos, id, valor))
      if (orv::AtoI(id.GetString()) < 9000) campos.push_back(std::string(id.View()) + "=" + std::string(valor.View()));
    return campos;
  }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
  CAdmCatalogo catalogo;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
};

TEST_F(GraficoEnlaceTest, ASavedChartOpensWithTheSameSeriesIndicatorsAndPixels) {
  Grafico a(&catalogo, simbolos);
  // A series of some of the days of the file: reopened, it must keep to them.
  const int serie = Serie(a, "010001SAN", 1, COMPRESION_DIAS, COleDateTime(2023, 7, 10, 0, 0, 0),
                          COleDateTime(2023, 9, 15, 12, 30, 0));
  ASSERT_GE(serie, 0);
  const int rsi = a.adm->SolicitarIndicador(1000, serie, serie, nullptr);
  ASSERT_GE(rsi, 0);
  // Parameters other than the catalog's defaults: the saved chart must bring them back.
  CFuenteDatos* fuenteRsi = a.adm->GetFuente(rsi);
  CParametros* p = fuenteRsi->GetParametros();
  ASSERT_GE(p->GetSize(), 4);
  (*p)[1].Actual = 9.0;
  (*p)[2].Actual = 72.5;
  ASSERT_EQ(a.adm->SetParametrosFuente(rsi, p), 1);
  a.adm->CalcularFuente(rsi, 0, a.adm->GetFuente(serie)->GetTotalDatos(0) - 1, YRB_MODO_TOTAL);
  ASSERT_NE(a.motor->InsertarIndicador(fuenteRsi), nullptr);
  a.motor->SetNumBarrasVisibles(80);

  // What the series stores: its symbol, compression, kind and date range.
  EXPECT_EQ(Campos(a.motor->GetVentana(0)->GetObjetos().at(0)->GetCommand()),
            (std::vector<std::string>{"150=1", "154=129", "159=" + std::to_string(serie), "162=1", "151=010001SAN",
                                      "152=0001", "153=Orvantis", "157=1", "158=" + std::to_string(COMPRESION_DIAS), "155=20230710", "156=20230915",
                                      "163=0", "164=1230",
                                      // the special representation's parameters, none set
                                      "1412=2147483647.000", "1414=2147483647", "1415=2147483647", "1416=2147483647",
                                      "1417=2147483647", "1418=2147483647.000", "1420=2147483647"}));
  // What the indicator stores: its source, its input and its parameters.
  CObjetoGrafico* objetoRsi = a.motor->GetVentana(1)->GetObjetos().at(0);
  EXPECT_EQ(Campos(objetoRsi->GetCommand()), (std::vector<std::string>{"150=2", "154=1", "159=" + std::to_string(rsi), "162=-1", "170=1",
                                              "174=129", "179=" + std::to_string(serie), "2301=" +
                                              std::to_string(a.motor->GetVentana(0)->GetObjetos()[0]->GetInternalID()),
                                              "171=010001SAN", "172=0001", "173=Orvantis", "177=0", "178=2",
                                              "1407=0", "1400=9", "1401=72.5000000000", "1401=20.0000000000",
                                              "1407=0", "1412=2147483647.000", "1414=2147483647", "1415=2147483647", "1416=2147483647",
                                      "1417=2147483647", "1418=2147483647.000", "1420=2147483647"}));

  const QImage antes = a.motor->Imagen(FALSE).copy();
  const std::vector<std::string> objetosAntes = Objetos(*a.motor);
  const CString registro = a.motor->GetCommand();
  const std::vector<BYTE> datos = Guardar(*a.motor);

  Grafico b(&catalogo, simbolos);
  ASSERT_TRUE(b.motor->SetCommand(registro));
  Cargar(*b.motor, datos);
  EXPECT_EQ(Objetos(*b.motor), objetosAntes);
  ASSERT_EQ(b.motor->GetNumeroVentanas(), 2);
  CFuenteDatos* nuevoRsi = b.motor->GetVentana(1)->GetObjetos().at(0)->GetFuente();
  ASSERT_NE(nuevoRsi, nullptr);
  tagENTRADA_FUENTE e;
  ASSERT_TRUE(b.adm->CopiarEntrada(nuevoRsi->GetIDFuente(), e));
  EXPECT_EQ(e.IdCatalogo, 1);
  EXPECT_EQ(e.Proveedor, b.motor->GetSerie(0)->GetIDFuente());
  EXPECT_DOUBLE_EQ(ValorActual((*nuevoRsi->GetParametros())[1]), 9.0);
  EXPECT_DOUBLE_EQ(ValorActual((*nuevoRsi->GetParametros())[2]), 72.5);
  // The reopened RSI holds the values of the one saved, bar by bar.
  ASSERT_EQ(nuevoRsi->GetTotalDatos(0), fuenteRsi->GetTotalDatos(0));
  for (int i = 0; i < fuenteRsi->GetTotalDatos(0); ++i)
    ASSERT_EQ(nuevoRsi->GetDatos(i, 0, 0).GetDouble(), fuenteRsi->GetDatos(i, 0, 0).GetDouble()) << i;

  const QImage despues = b.motor->Imagen(FALSE);
  ASSERT_EQ(antes.size(), despues.size());
  int diferentes = 0;
  for (int y = 0; y < antes.height(); ++y)
    for (int x = 0; x < antes.width(); ++x) diferentes += antes.pixel(x, y) != despues.pixel(x, y);
  EXPECT_EQ(diferentes, 0);
}

// The columns of a rectangle where two pictures differ: [first, last], or (-1, -1) when none.
std::pair<int, int> ColumnasCambiadas(const QImage& a, const QImage& b, const CRect& rc) {
  int primera = -1, ultima = -1;
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        primera = primera < 0 ? x : std::min(primera, x);
        ultima = std::max(ultima, x);
      }
  return {primera, ultima};
}

// A tick batch of one symbol: (field, value) pairs.
CArrayTick Lote(const char* codigo, std::vector<std::pair<int, const char*>> campos) {
  CArrayTick lote;
  for (const auto& [campo, texto] : campos) {
    tagTICK t;
    t.Simbolo = codigo;
    t.Campo = campo;
    t.Texto = texto;
    lote.Add(t);
  }
  return lote;
}

// A live intraday chart: the minute series of 010002BBV (its clock at 2 January 2024) and an RSI
// on it, the newest bars in view.
class GraficoVivoTest : public GraficoEnlaceTest {
protected:
  void SetUp() override {
    GraficoEnlaceTest::SetUp();
    g = std::make_unique<Grafico>(&catalogo, simbolos);
    serie = Serie(*g, "010002BBV", 1, COMPRESION_MINUTOS);
    ASSERT_GE(serie, 0);
    precios = dynamic_cast<CSvrDatosINT*>(g->adm->GetFuente(serie));
    ASSERT_NE(precios, nullptr);
    ASSERT_EQ(precios->GetTotalDatos(0), 40);
    precios->SetReloj([this] { return reloj; });
    rsi = g->motor->CreateIndicatorFDS(1);
    ASSERT_GE(rsi, 0);
    g->motor->SetNumBarrasVisibles(30);
    g->motor->MostrarUltimas();
  }
  void TearDown() override {
    g.reset();
    GraficoEnlaceTest::TearDown();
  }

  // The RSI's last value as a full calculation of the series gives it now.
  double RsiCompleto() {
    const int otro = g->adm->SolicitarIndicador(1000, serie, -1, nullptr);
    EXPECT_GE(otro, 0);
    g->adm->CalcularFuente(otro, 0, precios->GetTotalDatos(0) - 1, YRB_MODO_TOTAL);
    CFuenteDatos* f = g->adm->GetFuente(otro);
    const double v = f->GetDatos(f->GetTotalDatos(0) - 1, 0, 0).GetDouble();
    g->adm->LiberarFuente(otro);
    return v;
  }
  double RsiGrafico() {
    CFuenteDatos* f = g->adm->GetFuente(rsi);
    return f->GetDatos(f->GetTotalDatos(0) - 1, 0, 0).GetDouble();
  }

  std::unique_ptr<Grafico> g;
  int serie = -1;
  int rsi = -1;
  CSvrDatosINT* precios = nullptr;
  COleDateTime reloj{2024, 1, 2, 9, 39, 20};
};

TEST_F(GraficoVivoTest, ATickReachesTheSeriesRecalculatesItsIndicatorAndRepaintsOnlyItsBar) {
  CAdministradorGrafico& motor = *g->motor;
  const QImage antes = motor.Imagen(FALSE);
  const double rsiAntes = RsiGrafico();
  const long ultima = motor.GetEspacioVirtual()->GetTotalBarrasEV() - 1;
  ASSERT_EQ(motor.GetEje().GetUltimaBarraDatos(), ultima);
  // A trade inside the last minute, within the range in view, and a tick of another symbol.
  CArrayTick lote = Lote("010002BBV", {{1, "10.5"}, {9, "7"}, {5, "09:39:30"}});
  CArrayTick otro = Lote("010001SAN", {{1, "99"}});
  lote.Append(otro);
  motor.OnTicks(lote);

  EXPECT_EQ(precios->GetTotalDatos(0), 40);
  EXPECT_DOUBLE_EQ(precios->GetDatos(39, CAMPO_CIERRE, 0).GetDouble(), 10.5);
  EXPECT_DOUBLE_EQ(precios->GetDatos(39, CAMPO_VOLUMEN, 0).GetDouble(), 17);
  // The series' indicator follows the tick: its last value is that of a full calculation.
  EXPECT_NE(RsiGrafico(), rsiAntes);
  EXPECT_DOUBLE_EQ(RsiGrafico(), RsiCompleto());
  // The price pane changed at the last bar's columns only; the picture is the one a whole redraw
  // gives.
  const QImage despues = motor.Imagen(FALSE);
  const auto [desde, hasta] = ColumnasCambiadas(antes, despues, motor.GetVentana(0)->GetRectDibujo());
  EXPECT_GE(desde, motor.GetEje().XDeBarra(ultima - 1));
  EXPECT_LE(hasta, motor.GetEje().XDeBarra(ultima + 1));
  EXPECT_GE(hasta, desde);
  motor.ActualizarGrafico();
  const QImage completa = motor.Imagen(FALSE);
  EXPECT_EQ(ColumnasCambiadas(despues, completa, CRect(0, 0, completa.width(), completa.height())),
            std::make_pair(-1, -1));
}

TEST_F(GraficoVivoTest, ANewBarMovesTheViewByOneOnlyWhenTheNewestBarWasInView) {
  CAdministradorGrafico& motor = *g->motor;
  const long primera = motor.GetEje().GetPrimeraBarra();
  const long ultima = motor.GetEje().GetUltimaBarra();
  reloj = COleDateTime(2024, 1, 2, 9, 40, 5);
  CArrayTick lote = Lote("010002BBV", {{1, "11"}, {9, "3"}, {5, "0940"}});
  motor.OnTicks(lote);
  ASSERT_EQ(precios->GetTotalDatos(0), 41);
  EXPECT_EQ(precios->GetDatos(40, CAMPO_HORA, 0).GetInt(), 940);
  EXPECT_EQ(motor.GetEspacioVirtual()->GetTotalBarrasEV(), 41);
  EXPECT_EQ(motor.GetEje().GetPrimeraBarra(), primera + 1);
  EXPECT_EQ(motor.GetEje().GetUltimaBarra(), ultima + 1);
  EXPECT_EQ(g->adm->GetFuente(rsi)->GetTotalDatos(0), 41);
  EXPECT_DOUBLE_EQ(RsiGrafico(), RsiCompleto());

  // Scrolled back, a new bar leaves the view where it is.
  motor.Desplazar(-10);
  const long primeraAtras = motor.GetEje().GetPrimeraBarra();
  reloj = COleDateTime(2024, 1, 2, 9, 41, 5);
  lote = Lote("010002BBV", {{1, "11.5"}, {5, "0941"}});
  motor.OnTicks(lote);
  ASSERT_EQ(precios->GetTotalDatos(0), 42);
  EXPECT_EQ(motor.GetEje().GetPrimeraBarra(), primeraAtras);
  EXPECT_DOUBLE_EQ(RsiGrafico(), RsiCompleto());
}

// A user calculation's record names its project (the catalog item's ProgId) besides its catalog id.
TEST_F(GraficoEnlaceTest, AUserCalculationStoresItsProject) {
  CRegistro registro;
  CFabricaFalsa fabrica(registro);
  SetFabricaUsuario(&fabrica);
  LlenarCatalogo(catalogo);  // user items from 10000, "Proy.Indicador" the first
  {
    Grafico g(&catalogo, simbolos);
    const int serie = Serie(g, "010001SAN", 1, COMPRESION_DIAS);
    const int usuario = g.adm->SolicitarIndicador(10000000, serie, serie, nullptr);
    ASSERT_GE(usuario, 0);
    CObjetoGrafico* o = g.motor->InsertarIndicador(g.adm->GetFuente(usuario));
    ASSERT_NE(o, nullptr);
    const std::vector<std::string> campos = Campos(o->GetCommand());
    ASSERT_GE(campos.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(campos.begin(), campos.begin() + 3),
              (std::vector<std::string>{"150=2", "154=10000", "165=Proy.Indicador"}));
  }
  SetFabricaUsuario(nullptr);
}

// User code on worker threads reads the chart's series by number and the manager, requests and
// releases its own calculations and keeps the list of them in the chart, while the GUI thread
// inserts and removes series and indicators. Run once under ThreadSanitizer as well.
TEST_F(GraficoEnlaceTest, WorkerThreadsReadSeriesAndManagerWhileTheGuiThreadInserts) {
  Grafico g(&catalogo, simbolos);
  CAdministradorGrafico* motor = g.motor.get();
  const int data1 = Serie(g, "010001SAN", 1, COMPRESION_DIAS);
  ASSERT_GE(data1, 0);
  EXPECT_EQ(motor->GetEntradaSerie(1), data1);
  EXPECT_EQ(motor->GetEntradaSerie(0), -1);  // "Data" is the wrapper's own input, not the chart's
  EXPECT_EQ(motor->GetEntradaSerie(2), -1);
  const double primerCierre = g.adm->GetCierre(0, data1);

  std::atomic<bool> fin{false};
  std::atomic<int> fallos{0}, lecturas{0}, pedidas{0};
  // Each worker belongs to a user object of its own: its entry owns what it requests.
  std::vector<int> propios;
  for (int h = 0; h < 3; ++h) propios.push_back(g.adm->SolicitarIndicador(1000, data1, -1, nullptr));
  ASSERT_TRUE(std::all_of(propios.begin(), propios.end(), [](int e) { return e >= 0; }));
  auto usuario = [&](int propio) {
    while (!fin.load()) {
      CAdmFuentesAbstract* adm = motor->GetAdmFuentes();
      const int n = motor->GetNumDatasGraficos();
      for (long d = 1; d <= n; ++d) {
        const int e = motor->GetEntradaSerie(d);
        if (e < 0) continue;  // removed meanwhile
        const double c = adm->GetCierre(0, e);
        if (c != YRB_SIN_VALOR && c != primerCierre && c != primerCierre + 100) ++fallos;
        ++lecturas;
      }
      if (motor->GetEntradaSerie(1) != data1) ++fallos;
      // A calculation of its own on Data1, as GetIndicatorIdentifier asks for one, noted in the
      // chart and released again.
      const int propia = adm->SolicitarIndicador(1000, data1, propio, nullptr);
      if (propia < 0) {
        ++fallos;
        continue;
      }
      if (motor->AnotarEntradaUsuario(propio, propia) != 1) ++fallos;
      if (motor->GetEntradasUsuario(propio) != std::vector<int>{propia}) ++fallos;
      ++pedidas;
      // Forgotten before it is released: the index may go to another request at once.
      if (motor->OlvidarEntradaUsuario(propio, propia) != 1) ++fallos;
      adm->LiberarFuente(propia);
    }
  };
  std::vector<std::thread> hilos;
  for (int propio : propios) hilos.emplace_back(usuario, propio);

  // The GUI thread meanwhile: series added and removed, indicators inserted, the chart drawn.
  for (int vuelta = 0; vuelta < 6; ++vuelta) {
    const int otra = Serie(g, "010003TEF", 1, COMPRESION_DIAS);
    if (otra < 0) {
      ADD_FAILURE() << "la serie " << vuelta;
      break;
    }
    EXPECT_GE(motor->CreateIndicatorFDS(1), 0);
    motor->Imagen(FALSE);
    for (int v = motor->GetNumeroVentanas() - 1; v >= 0; --v)
      for (CObjetoGrafico* o : motor->GetVentana(v)->GetObjetos())
        if (o->GetFuente() == g.adm->GetFuente(otra)) {
          motor->BorrarObjeto(o, 1);
          break;
        }
  }
  // Long enough for every worker to have gone round a few times.
  while (pedidas.load() < 30) std::this_thread::yield();
  fin = true;
  for (std::thread& h : hilos) h.join();
  EXPECT_EQ(fallos.load(), 0);
  EXPECT_GT(lecturas.load(), 0);
  EXPECT_EQ(motor->GetNumDatasGraficos(), 1);
  for (int propio : propios) EXPECT_TRUE(motor->GetEntradasUsuario(propio).empty());
}

// The requested entries of an owner: in request order, each once, only while the manager holds
// them for it, and forgotten one by one or all at once.
TEST_F(GraficoEnlaceTest, TheEntriesUserCodeRequestedAreKeptPerOwner) {
  Grafico g(&catalogo, simbolos);
  CAdministradorGrafico& motor = *g.motor;
  const int data1 = Serie(g, "010001SAN", 1, COMPRESION_DIAS);
  const int propio = g.adm->SolicitarIndicador(1000, data1, -1, nullptr);  // the wrapper's own entry
  ASSERT_GE(propio, 0);
  const int a = g.adm->SolicitarIndicador(1000, data1, propio, nullptr);
  const int b = g.adm->SolicitarIndicador(1000, a, propio, nullptr);
  const int ajena = g.adm->SolicitarIndicador(1000, data1, data1, nullptr);
  EXPECT_EQ(motor.AnotarEntradaUsuario(propio, b), 1);
  EXPECT_EQ(motor.AnotarEntradaUsuario(propio, a), 1);
  EXPECT_EQ(motor.AnotarEntradaUsuario(propio, a), 0);
  EXPECT_EQ(motor.AnotarEntradaUsuario(propio, -1), 0);
  EXPECT_EQ(motor.AnotarEntradaUsuario(propio, ajena), 1);  // noted, but the manager holds it for another
  EXPECT_EQ(motor.GetEntradasUsuario(propio), (std::vector<int>{b, a}));
  EXPECT_TRUE(motor.GetEntradasUsuario(data1).empty());
  // Releasing a takes b (calculated on it) away as well.
  g.adm->LiberarFuente(a);
  EXPECT_TRUE(motor.GetEntradasUsuario(propio).empty());
  EXPECT_EQ(motor.OlvidarEntradaUsuario(propio, a), 1);
  EXPECT_EQ(motor.OlvidarEntradaUsuario(propio, -1), 2);
  EXPECT_EQ(motor.OlvidarEntradaUsuario(propio, -1), 0);
}

}  // namespace
}  // namespace orv::test
