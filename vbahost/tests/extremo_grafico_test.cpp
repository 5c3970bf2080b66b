// The shipped samples as user items on charts, end to end: each compiled from its project file,
// entered in the catalog and placed on a chart's data-source manager over 100,000 daily bars, runs
// on its worker thread. MiMedia gives AvSimple(14)'s means through the same manager at every bar,
// in a whole calculation and in real-time updates of the last bar; MiSistema makes the trades its
// rules make when written in C++ on the trading-system engine; one item on two charts runs two
// threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/fields.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "statistics/estadistica.h"
#include "symbols/simbolos.h"
#include "systemsengine/sistema.h"
#include "testsupport/app_folders.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/serie_diaria.h"
#include "testsupport/source_dir.h"
#include "vbahost/compilacionvba.h"
#include "vbahost/fabricavba.h"
#include "vbahost/propietariovba.h"
#include "vbahost/threadbase.h"
#include "yrbcore/fuentememoria.h"

namespace {

constexpr int kBarras = 100000;
constexpr int kMiMedia = 10000;
constexpr int kMiSistema = 10001;

// The chart administrator, which user code asks for the chart's manager.
class CGraficoConFuentes : public orv::test::CGraficoPrueba {
public:
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  CAdmFuentesAbstract* adm = nullptr;
};

// A chart: its calendar, its manager and its price series of 010001SAN.
struct Grafico {
  Grafico(std::shared_ptr<CAdmSimbolos> simbolos, CAdmCatalogo& catalogo)
      : adm(std::make_unique<CAdmFuentes>(std::move(simbolos), &catalogo, &grafico)) {
    grafico.adm = adm.get();
    adm->Abrir();
    VARIANT codigo;
    VariantInit(&codigo);
    codigo.vt = VT_BSTR;
    codigo.bstrVal = orv::BstrFromUtf8("010001SAN");
    precios = adm->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                        SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&codigo);
    if (precios >= 0) grafico.ev.AnadirFuente(adm->GetFuente(precios));
  }
  int Calculo(int idCatalogo, long valor) { return SolicitarCalculoConValor(*adm, idCatalogo, precios, valor); }
  int Usuario(int idCatalogo) { return adm->SolicitarIndicador(idCatalogo * 1000, precios, -1, nullptr); }
  CFuenteMemoria& Serie() { return *dynamic_cast<CFuenteMemoria*>(adm->GetFuente(precios)); }
  ~Grafico() {
    adm->Cerrar();
    grafico.adm = nullptr;
  }

  CGraficoConFuentes grafico;
  std::unique_ptr<CAdmFuentes> adm;
  int precios = -1;
};

class ExtremoGrafico : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    MakeDataFolders();
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"),
                         orv::test::TextoPrecios(orv::test::SerieDiaria(kBarras)));
    tagSIMBOLO s{};
    orv::SetTextField(s.Codigo, "010001SAN");
    orv::SetTextField(s.Mercado, "0001");
    s.Tipo = 'V';
    simbolos->Add(s);
    try {
      catalogo.Load(CString((orv::test::SourceDir() + "/data/Datos/General/Catalogo.dat").c_str()));
    } catch (CArchiveException* e) {
      orv::ExceptionPtr liberar(e);
    }
    ASSERT_NE(catalogo.GetItemFromId(23), nullptr) << "the shipped catalog has AvSimple";
    Entrar("Indicadores/MiMedia.vba", kMiMedia, 14);
    Entrar("Sistemas/MiSistema.vba", kMiSistema, 20);
    SetFabricaUsuario(&fabrica);
    CRegistroDepuracion::Get().Vaciar();
  }
  void TearDown() override {
    graficos.clear();
    SetFabricaUsuario(nullptr);
    AppFolders::TearDown();
  }
  void Entrar(const char* fichero, int id, double valor) {
    tagPROYECTO_COMPILADO p;
    CString error;
    const std::string ruta = orv::test::SourceDir() + "/data/Documentos/Vba/" + fichero;
    ASSERT_TRUE(CompilarProyectoVba(CString(ruta.c_str()), CString(biblioteca_.path().c_str()), p, error))
        << fichero << ": " << error.View();
    ASSERT_EQ(AnadirItemUsuario(catalogo, id, p, {valor}), 1) << fichero;
  }
  Grafico& NuevoGrafico() {
    graficos.push_back(std::make_unique<Grafico>(simbolos, catalogo));
    EXPECT_GE(graficos.back()->precios, 0);
    return *graficos.back();
  }

  orv::test::ScratchFolder biblioteca_;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  CAdmCatalogo catalogo;
  CFabricaVba fabrica;
  std::vector<std::unique_ptr<Grafico>> graficos;
};

// Every bar of the user item against the built-in average: the marker and a mean of exactly 0 as
// they are, any other mean within a relative 1e-12 (the built-in sums afresh every few thousand
// bars, the sample only at the start of a range).
void CompararMedias(CFuenteDatos& usuario, CFuenteDatos& media, const char* paso) {
  ASSERT_GE(usuario.GetTotalDatos(0), kBarras) << paso;
  ASSERT_GE(usuario.GetTotalLineas(), 1) << paso;
  for (int b = 0; b < kBarras; ++b) {
    const double esperado = media.GetDatos(b, 0, 0).d;
    const double valor = usuario.GetDatos(b, 0, 0).d;
    if (EsSinValor(esperado) || esperado == 0.0 || valor == 0.0)
      ASSERT_EQ(valor, esperado) << paso << ", barra " << b;
    else
      ASSERT_LE(std::fabs(valor - esperado), 1e-12 * std::fabs(esperado)) << paso << ", barra " << b;
  }
}

TEST_F(ExtremoGrafico, MiMediaGivesAvSimplesMeansInAWholeCalculationAndInRealTime) {
  Grafico& g = NuevoGrafico();
  const int media = g.Calculo(23, 14);
  const int usuario = g.Usuario(kMiMedia);
  ASSERT_GE(media, 0);
  ASSERT_GE(usuario, 0) << "MiMedia placed on the chart";
  CFuenteDatos* m = g.adm->GetFuente(media);
  CFuenteDatos* u = g.adm->GetFuente(usuario);
  ASSERT_NE(dynamic_cast<CPropietarioVba*>(u), nullptr);
  g.adm->CalcularFuente(media, 0, kBarras - 1, YRB_MODO_TOTAL);
  g.adm->CalcularFuente(usuario, 0, kBarras - 1, YRB_MODO_TOTAL);
  CompararMedias(*u, *m, "cálculo completo");
  // The first window of zeros repeats the mean before it.
  const int cero = orv::test::kPrimerCero + 13;
  EXPECT_EQ(u->GetDatos(cero, 0, 0).d, u->GetDatos(cero - 1, 0, 0).d);

  // The last bar's close moves, as ticks move it, and both are calculated again in real time.
  CFuenteMemoria& serie = g.Serie();
  tagBARRA ultima = serie.GetBarra(kBarras - 1);
  for (double cierre : {ultima.Cierre + 0.37, ultima.Cierre - 1.21, 0.05}) {
    tagBARRA b = ultima;
    b.Cierre = cierre;
    b.Minimo = std::min(b.Minimo, cierre);
    ASSERT_TRUE(serie.SetBarra(kBarras - 1, b));
    g.adm->CalcularFuente(media, kBarras - 1, kBarras - 1, YRB_MODO_TIEMPOREAL);
    g.adm->CalcularFuente(usuario, kBarras - 1, kBarras - 1, YRB_MODO_TIEMPOREAL);
    CompararMedias(*u, *m, "tiempo real");
  }
}

// MiSistema's rules written in C++ on the engine, the bar cycle of a historical calculation:
// buy at the market when the close crosses above AvSimple(20), sell when it crosses below.
std::vector<tagNEGOCIO> NegociosEsperados(CFuenteDatos& serie, CFuenteDatos& media) {
  CSistema sistema(&serie, 0, new CEstadistica(nullptr, 0));
  const int total = serie.GetTotalDatos(0);
  for (int b = 0; b < total; ++b) {
    if (b > 0) {
      sistema.OnComprobarOrdenesPendientesCierres(b - 1);
      sistema.BorrarOrdenesPendientesViejas(b);
      sistema.BarrerBarraComprobandoOrdenes(b);
      sistema.RestaurarFicticios();
    }
    if (b < 1) continue;
    const double ahora = media.GetDatos(b, 0, 0).d, antes = media.GetDatos(b - 1, 0, 0).d;
    if (EsSinValor(ahora) || EsSinValor(antes)) continue;
    const double cierre = serie.GetDatos(b, 0, 0).d, previo = serie.GetDatos(b - 1, 0, 0).d;
    if (previo <= antes && cierre > ahora) sistema.Buy(AtMarket, 1, 0.0, CString(), &serie, b);
    if (previo >= antes && cierre < ahora) sistema.Sell(AtMarket, 1, 0.0, CString(), &serie, b);
  }
  std::vector<tagNEGOCIO> cerrados;
  for (int i = 0; i < sistema.GetTotalNegociosCerrados(); ++i) cerrados.push_back(sistema.GetArrayNegocios()[i]);
  return cerrados;
}

TEST_F(ExtremoGrafico, MiSistemaMakesTheTradesOfItsRules) {
  Grafico& g = NuevoGrafico();
  const int media = g.Calculo(23, 20);
  const int entrada = g.Usuario(kMiSistema);
  ASSERT_GE(media, 0);
  ASSERT_GE(entrada, 0) << "MiSistema placed on the chart";
  auto* sistema = dynamic_cast<CSistema*>(g.adm->GetFuente(entrada));
  ASSERT_NE(sistema, nullptr);
  g.adm->CalcularFuente(media, 0, kBarras - 1, YRB_MODO_TOTAL);
  g.adm->CalcularFuente(entrada, 0, kBarras - 1, YRB_MODO_TOTAL);

  const std::vector<tagNEGOCIO> esperados = NegociosEsperados(*g.adm->GetFuente(g.precios), *g.adm->GetFuente(media));
  ASSERT_GT(esperados.size(), 100u) << "the series crosses its average often";
  ASSERT_EQ(sistema->GetTotalNegociosCerrados(), static_cast<int>(esperados.size()));
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    const tagNEGOCIO& a = sistema->GetArrayNegocios()[static_cast<INT_PTR>(i)];
    const tagNEGOCIO& e = esperados[i];
    ASSERT_EQ(a.BarraEntrada, e.BarraEntrada) << "negocio " << i;
    ASSERT_EQ(a.BarraSalida, e.BarraSalida) << "negocio " << i;
    ASSERT_EQ(a.FechaEntrada, e.FechaEntrada) << "negocio " << i;
    ASSERT_EQ(a.FechaSalida, e.FechaSalida) << "negocio " << i;
    ASSERT_EQ(a.Lado, e.Lado) << "negocio " << i;
    ASSERT_EQ(a.Contratos, e.Contratos) << "negocio " << i;
    ASSERT_EQ(a.PrecioEntrada, e.PrecioEntrada) << "negocio " << i;
    ASSERT_EQ(a.PrecioSalida, e.PrecioSalida) << "negocio " << i;
    for (int r = 0; r < 3; ++r) ASSERT_EQ(a.Resultado[r], e.Resultado[r]) << "negocio " << i << ", resultado " << r;
  }
  // The system said its count at the end of the range.
  const std::string esperado = "Negocios: " + std::to_string(esperados.size()) + "; beneficio neto: ";
  bool dicho = false;
  for (const CRegistroDepuracion::tagLINEA& l : CRegistroDepuracion::Get().Lineas())
    dicho = dicho || (l.proyecto == CString("MiSistema") && std::string(l.texto.View()).starts_with(esperado));
  EXPECT_TRUE(dicho) << esperado;
}

// The same item on two charts: two worker threads, registered under the item's ProgID, each with
// its own runtime, both calculating; releasing one chart's item leaves the other's running.
TEST_F(ExtremoGrafico, OneItemOnTwoChartsRunsTwoThreads) {
  Grafico& a = NuevoGrafico();
  Grafico& b = NuevoGrafico();
  const int ea = a.Usuario(kMiMedia), eb = b.Usuario(kMiMedia);
  ASSERT_GE(ea, 0);
  ASSERT_GE(eb, 0);
  auto* pa = dynamic_cast<CPropietarioVba*>(a.adm->GetFuente(ea));
  auto* pb = dynamic_cast<CPropietarioVba*>(b.adm->GetFuente(eb));
  ASSERT_NE(pa, nullptr);
  ASSERT_NE(pb, nullptr);
  ASSERT_NE(pa->GetThread(), nullptr);
  ASSERT_NE(pb->GetThread(), nullptr);
  EXPECT_NE(pa->GetThread(), pb->GetThread());
  EXPECT_NE(pa->GetThread()->m_nThreadID, pb->GetThread()->m_nThreadID);
  EXPECT_NE(pa->GetThread()->m_pRuntime.get(), pb->GetThread()->m_pRuntime.get());
  std::vector<CAdmThreads::tagTHREAD> hilos;
  GetAdmThreads()->ThreadsOfProject("MiMedia.thisIndicator", hilos);
  std::set<CWinThread*> distintos;
  for (const auto& h : hilos) distintos.insert(h.pThread);
  EXPECT_EQ(distintos, (std::set<CWinThread*>{pa->GetThread(), pb->GetThread()}));

  a.adm->CalcularFuente(ea, 0, kBarras - 1, YRB_MODO_TOTAL);
  b.adm->CalcularFuente(eb, 0, kBarras - 1, YRB_MODO_TOTAL);
  CFuenteDatos* ua = a.adm->GetFuente(ea);
  CFuenteDatos* ub = b.adm->GetFuente(eb);
  for (int bar : {13, kBarras / 2, kBarras - 1}) EXPECT_EQ(ua->GetDatos(bar, 0, 0).d, ub->GetDatos(bar, 0, 0).d) << bar;

  EXPECT_EQ(a.adm->LiberarFuente(ea), 0);
  hilos.clear();
  GetAdmThreads()->ThreadsOfProject("MiMedia.thisIndicator", hilos);
  ASSERT_EQ(hilos.size(), 1u);
  EXPECT_EQ(hilos[0].pThread, pb->GetThread());
  b.adm->CalcularFuente(eb, 0, kBarras - 1, YRB_MODO_TOTAL);
  EXPECT_FALSE(EsSinValor(ub->GetDatos(kBarras - 1, 0, 0).d));
}

}  // namespace
