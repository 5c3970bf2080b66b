// The multi-line level base: per-line price-crossing alerts against an alert service above the
// object that keeps the alerts it holds, the alert rows and the command fields.
//
// The fixture: a daily series of a symbol on a chart manager, a linear scale (a price v at
// y = 500 - 10 v, bar n at x = 10 n + 5) and a level object whose lines lie flat at its levels
// between its two anchors: anchors at 10 and 20 with levels 0, 50 and 100 give lines at 10, 15 and
// 20.
#include "chartbase/camposcomando.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "chartbase/tests/dobles.h"
#include "figures2/multilinea.h"
#include "figures2/recursosfigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/qtapp.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CVentanaFalsa;

// The alert service at the top of the links: it keeps the alerts it holds by id, as the alerts
// document does, and notes every request that names an alert it does not hold.
class CServicioAlertas : public CObjectYrb {
public:
  // A zero nOperacion registers or updates; any other value removes. The alert arrives by value,
  // so the caller learns its id from the return value alone and has to store it. Ids start at 1
  // because the counter is raised before use. A positive id that is not held is noted in
  // desconocidas and then registered under a new id, so a stale id shows up in the tests instead
  // of passing as an update.
  int SetAlerta(int nOperacion, int, st_Alertas alerta) override {
    if (nOperacion == 0) {
      if (alerta.Id > 0 && vivas.count(alerta.Id)) {
        vivas[alerta.Id] = alerta;
        ++actualizaciones;
        return alerta.Id;
      }
      if (alerta.Id > 0) desconocidas.push_back(alerta.Id);  // an id it never gave or already removed
      alerta.Id = ++ultimoId;
      vivas[alerta.Id] = alerta;
      ++altas;
      return alerta.Id;
    }
    // Removing an id that is not held still returns 1. The caller gets no sign of it, and the
    // mistake is visible in desconocidas alone.
    if (vivas.erase(alerta.Id) == 0) desconocidas.push_back(alerta.Id);
    return 1;
  }
  int DispararAlerta(int, st_Alertas alerta) override {
    disparadas.push_back(alerta);
    return 1;
  }
  int GetConectado() override { return conectado; }
  // The symbols are a set, not a count: registering "TEF" twice leaves one entry, and one removal
  // empties it.
  int RegistrarSimbolo(st_registrar_simbolo registro, int) override {
    simbolos.insert(registro.GetCodigo().GetString());
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo registro) override {
    simbolos.erase(registro.GetCodigo().GetString());
    return 1;
  }
  // The user deletes an alert in the alerts window: the objects below hear of it.
  void Borrar(int id) {
    // The alert is copied out because erase ends the iterator's life. It leaves the map before the
    // links are told, so an object that answers by removing the same id again is caught in
    // desconocidas.
    auto it = vivas.find(id);
    ASSERT_NE(it, vivas.end());
    st_Alertas a = it->second;
    vivas.erase(it);
    OnBorrarAlerta(a);
  }

  int conectado = 1;
  int ultimoId = 0;
  int altas = 0;
  int actualizaciones = 0;
  std::map<int, st_Alertas> vivas;
  std::vector<int> desconocidas;
  std::vector<st_Alertas> disparadas;
  std::set<std::string> simbolos;
};

// A level object whose lines lie flat at its levels between the anchors' prices.
class CNiveles : public COGMultiLinea {
public:
  // The levels have to be in m_aNiveles before ReiniciarLineas, which sizes the per-line tables
  // from them: three levels give four entries.
  CNiveles(CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CControlEscalaAbstract* e,
           std::vector<double> niveles)
      : COGMultiLinea(nullptr, v, a, f, nullptr, e, 0) {
    for (double n : niveles) m_aNiveles.Add(n);
    ReiniciarLineas();
    SetDibujando(FALSE);
  }
  // Each level is a percentage of the way from the first anchor's y to the second's. With anchors
  // at y 400 and 300, level 50 gives 400 + (300 - 400) * 50 / 100 = 350, which the scale reads as
  // 15. The loop also stops at the size of both point tables, so levels without an entry are
  // skipped. Taking the smaller x first makes a line run left to right whichever anchor was placed
  // first.
  void CalculaPuntos(CPoint p1, CPoint p2, bool, CDC*) override {
    ++calculos;
    const int n = ObtenerNumeroAlertas();
    for (int k = 0; k < n && k < m_aPuntoIni.GetSize() && k < m_aPuntoFin.GetSize(); ++k) {
      const int y = static_cast<int>(std::lround(p1.y + (p2.y - p1.y) * m_aNiveles[k] / 100.0));
      m_aPuntoIni[k] = CPoint(std::min(p1.x, p2.x), y);
      m_aPuntoFin[k] = CPoint(std::max(p1.x, p2.x), y);
    }
  }
  void Dibujar(CDC*, CPoint, CPoint) override {}
  void DibujarXOR(CDC*, CPoint, CPoint) override {}
  void CrearRegion(CPoint, CPoint) override {}
  // A call that does not show the pages returns before anything is counted or rebuilt, so
  // reconstrucciones counts real rebuilds. The attribute array is emptied before the rows go in;
  // otherwise a second call would append a duplicate set. InsertaAlertas moves on to the next page
  // by itself, so pagina is left one short of the alerts page.
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override {
    if (!bMostrar) return 1;
    ++reconstrucciones;
    if (bReconstruir && m_pEditor != nullptr) m_pEditor->RemoveAll();
    m_aAtributos.RemoveAll();
    int pagina = 0;
    InsertaPropiedadesBasicas(&pagina);
    pagina += 2;
    InsertaAlertas(&pagina);
    if (m_pEditor != nullptr) {
      m_pEditor->SetObjectParent(this);
      m_pEditor->SetArrayAtributos(&m_aAtributos);
      for (const char* t : {"Generales", "Color", "Estilo", "Alertas"}) m_pEditor->NewPage(t, 0);
    }
    return 1;
  }
  // A new level list, as a preset does.
  void CambiarNiveles(std::vector<double> niveles) {
    // ReiniciarLineas has to follow the new list. It resizes the tables and drops the choices and
    // registered alerts, which belonged to the old lines.
    m_aNiveles.RemoveAll();
    for (double n : niveles) m_aNiveles.Add(n);
    ReiniciarLineas();
  }
  using COGMultiLinea::AjustarTablas;
  using COGMultiLinea::RecogeAlertas;

  int calculos = 0;
  int reconstrucciones = 0;
};

// Open, high, low and close all take the same price, so a check sees one price whichever of them
// it reads.
inline tagBARRA Barra(long fecha, double cierre) { return tagBARRA{fecha, 0, cierre, cierre, cierre, cierre, 0.0, 0.0}; }

class MultiLineaTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    Serie(2);
  }
  void TearDown() override {
    objetos.clear();  // before the service
  }

  // A fresh series of 20 bars closing at 12 with a symbol of d decimals (the objects made before
  // are dropped).
  void Serie(int decimales) {
    // The objects go first because they hold plain pointers to the series, manager and window that
    // are replaced below.
    objetos.clear();
    fuente = std::make_unique<CFuenteConSimbolo>("TEF", decimales);
    adm = std::make_unique<CAdmGraficoFalso>();
    long fecha = 20240102;
    for (int i = 0; i < 20; ++i, fecha = CFuenteMemoria::SumarDias(fecha, 1)) fuente->Anadir(Barra(fecha, 12.0));
    adm->ev.AnadirFuente(fuente.get());
    ventana = std::make_unique<CVentanaFalsa>(adm.get());
    ventana->pFuente = fuente.get();
    ventana->pEscala = &escala;
  }

  CNiveles& Nuevo(std::vector<double> niveles = {0, 50, 100}, double desde = 10.0, double hasta = 20.0) {
    // The vector holds pointers, so the reference returned stays valid when a later call adds
    // another object and the vector grows. It ends when objetos is cleared, by Serie or by a test.
    objetos.push_back(std::make_unique<CNiveles>(ventana.get(), adm.get(), fuente.get(), &escala, niveles));
    CNiveles& o = *objetos.back();
    // The link lets the object's alert requests climb to the service and the service's deletions
    // come down to the object.
    servicio.AddLink(&o);
    Colocar(o, desde, hasta);
    return o;
  }
  void Colocar(CNiveles& o, double desde, double hasta) {
    // Bars 2 and 9 lie at x 25 and 95, and prices 10 and 20 at y 400 and 300. Points are whole
    // pixels, so anchor prices closer together than a pixel of the scale would merge.
    CArray<CPoint> puntos;
    puntos.Add(CPoint(escala.GetXDeBarra(2), escala.GetYDePrecio(desde)));
    puntos.Add(CPoint(escala.GetXDeBarra(9), escala.GetYDePrecio(hasta)));
    o.SetPuntosCart(puntos, 0);
  }
  // Changes the last bar without telling any object. A test can thus put the price on the other
  // side of a line and decide separately which ticks announce it.
  void UltimoPrecio(double precio) {
    const int u = fuente->GetNumBarras() - 1;
    tagBARRA b = fuente->GetBarra(u);
    b.Cierre = b.Maximo = b.Minimo = b.Apertura = precio;
    fuente->SetBarra(u, b);
  }
  struct Tick {
    const char* simbolo;
    int campo;
    double valor;
  };
  // The whole list goes to the object as a single batch, straight into its OnTicks and not through
  // the service or the manager. Field 1 is the last price.
  void Ticks(CNiveles& o, std::initializer_list<Tick> lista) {
    CArrayTick ticks;
    for (const Tick& t : lista) {
      tagTICK k;
      k.Simbolo = t.simbolo;
      k.Campo = t.campo;
      k.Valor = t.valor;
      ticks.Add(k);
    }
    o.OnTicks(ticks);
  }
  // The series takes a new last price and a batch with it reaches the object.
  void Precio(CNiveles& o, double precio) {
    // The series must hold the price before the ticks arrive, the order in which a chart gets
    // them; the tick says that there is a new price to look at.
    UltimoPrecio(precio);
    Ticks(o, {{"TEF", 1, precio}});
  }
  // The directions fired so far, as "U1" (up, line 1) or "D1".
  std::vector<std::string> Disparos() const {
    std::vector<std::string> r;
    for (const st_Alertas& a : servicio.disparadas)
      r.push_back(std::string(a.Direccion == ALERTA_SUBE ? "U" : "D") + std::to_string(a.Linea));
    return r;
  }
  // The ids the object holds, every table entry.
  std::set<int> IdsObjeto(const CNiveles& o) const {
    std::set<int> ids;
    // The loop goes one index past the tables on purpose. With four entries it also asks for index
    // 4, and the comparisons with IdsServicio hold if the getters answer -1 there.
    for (int i = 0; i < o.GetNumEntradas() + 1; ++i) {
      if (o.GetIdAlza(i) != -1) ids.insert(o.GetIdAlza(i));
      if (o.GetIdBaja(i) != -1) ids.insert(o.GetIdBaja(i));
    }
    return ids;
  }
  std::set<int> IdsServicio() const {
    std::set<int> ids;
    for (const auto& [id, a] : servicio.vivas) ids.insert(id);
    return ids;
  }

  CServicioAlertas servicio;  // outlives the objects: their removals reach it
  CEscalaLineal escala;
  std::unique_ptr<CFuenteConSimbolo> fuente;
  std::unique_ptr<CAdmGraficoFalso> adm;
  std::unique_ptr<CVentanaFalsa> ventana;
  // Declared last, so destroyed first, while the series, manager, window and scale the objects
  // point to still exist.
  std::vector<std::unique_ptr<CNiveles>> objetos;
};

// ---- tables ---------------------------------------------------------------------------------------------

TEST_F(MultiLineaTest, TablesHoldOneEntryMoreThanTheLinesAndALevelChangeDropsChoicesAndAlerts) {
  CNiveles& o = Nuevo({0, 50, 100});
  EXPECT_EQ(o.ObtenerNumeroAlertas(), 3);
  ASSERT_EQ(o.GetNumEntradas(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(o.GetActivar(i), 0);
    EXPECT_EQ(o.GetIdAlza(i), -1);
    EXPECT_EQ(o.GetIdBaja(i), -1);
  }
  o.SetAlertasLinea(1, 1, 1, 1);
  o.SetAlertasLinea(3, 1, 1, 1);  // the spare entry belongs to no line
  EXPECT_EQ(o.GetActivar(3), 0);
  o.OnSetAlertas();
  EXPECT_EQ(servicio.vivas.size(), 2u);
  o.CambiarNiveles({100, 61.8, 50, 38.2, 0});
  EXPECT_TRUE(servicio.vivas.empty()) << "a new level list removes every alert";
  EXPECT_TRUE(servicio.desconocidas.empty());
  ASSERT_EQ(o.GetNumEntradas(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(o.GetActivar(i) + o.GetAlza(i) + o.GetBaja(i), 0);
}

TEST_F(MultiLineaTest, LineEndsAndPricesComeFromTheDerivedGeometry) {
  CNiveles& o = Nuevo({0, 50, 100});
  CArray<CPoint> puntos;
  o.GetPuntosCart(puntos, 1);
  ASSERT_EQ(puntos.GetSize(), 2);
  EXPECT_EQ(puntos[0], CPoint(25, 350));
  EXPECT_EQ(puntos[1], CPoint(95, 350));
  puntos.RemoveAll();
  puntos.Add(CPoint(7, 7));
  o.GetPuntosCart(puntos, 4);  // beyond the tables: out unchanged
  ASSERT_EQ(puntos.GetSize(), 1);
  EXPECT_EQ(puntos[0], CPoint(7, 7));
  EXPECT_DOUBLE_EQ(o.ObtenerValorPrecio(0), 10.0);
  EXPECT_DOUBLE_EQ(o.ObtenerValorPrecio(1), 15.0);
  EXPECT_DOUBLE_EQ(o.ObtenerValorPrecio(2), 20.0);
  // Index 3 exists in the tables as the spare entry but has no line, so it has no price either.
  EXPECT_EQ(o.ObtenerValorPrecio(3), YRB_SIN_VALOR);
  EXPECT_EQ(o.ObtenerValorPrecio(-1), YRB_SIN_VALOR);
}

// ---- the crossing check ------------------------------------------------------------------------------------

// Runs of last prices against line 1 (at 15) with both directions wanted; the first check after the
// alerts are established only records the side.
TEST_F(MultiLineaTest, EachChangeOfSideFiresOnceAndTheFirstCheckOnlyRecords) {
  struct Caso {
    const char* nombre;
    std::vector<double> precios;
    std::vector<std::string> disparos;
  } casos[] = {
      {"below, above, above, on, below, above", {14, 16, 16.5, 15, 14, 16}, {"U1", "D1", "U1"}},
      {"starts above", {16, 17, 14, 14.5, 16}, {"D1", "U1"}},
      {"starts on the line: the side is not known until it leaves", {15, 16, 14}, {"D1"}},
      {"stays beyond the line", {16, 17, 18, 19}, {}},
      {"on the line keeps the side", {14, 15, 14, 15, 16}, {"U1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The cases share one service, so the firings of the case before have to be dropped.
    servicio.disparadas.clear();
    UltimoPrecio(12);
    CNiveles& o = Nuevo();
    o.SetAlertasLinea(1, 1, 1, 1);
    o.OnSetAlertas();  // connected: no immediate check
    for (double p : c.precios) Precio(o, p);
    EXPECT_EQ(Disparos(), c.disparos);
    for (const st_Alertas& a : servicio.disparadas) {
      // Each direction has an id of its own, and a firing must carry the id registered for its
      // direction.
      EXPECT_EQ(a.Id, a.Direccion == ALERTA_SUBE ? o.GetIdAlza(1) : o.GetIdBaja(1));
      EXPECT_STREQ(orv::GetTextField(a.Texto).GetString(),
                   a.Direccion == ALERTA_SUBE ? "Cruce al Alza - Linea 1" : "Cruce a la Baja - Linea 1");
    }
    // The object stays in objetos and linked until TearDown. Withdrawing its alerts here keeps
    // them out of the service during the next case.
    ASSERT_TRUE(o.ExitInstance());
  }
}

TEST_F(MultiLineaTest, OnlyTheChosenDirectionsOfActiveLinesFire) {
  CNiveles& o = Nuevo();
  o.SetAlertasLinea(0, 1, 0, 1);  // line at 10: down only
  o.SetAlertasLinea(1, 1, 1, 0);  // line at 15: up only
  o.SetAlertasLinea(2, 0, 1, 1);  // line at 20: off
  o.OnSetAlertas();
  EXPECT_EQ(servicio.vivas.size(), 2u);
  for (double p : {12.0, 21.0, 12.0, 9.0, 21.0, 9.0}) Precio(o, p);
  EXPECT_EQ(Disparos(), (std::vector<std::string>{"U1", "D0", "U1", "D0"}));
}

TEST_F(MultiLineaTest, WithoutTheFeedTheEstablishmentRecordsTheSideAtOnce) {
  servicio.conectado = 0;
  UltimoPrecio(16);
  CNiveles& o = Nuevo();
  o.SetAlertasLinea(1, 1, 1, 1);
  // With no connection the price is checked here, against the 16 in the series. That check spends
  // the silent first one, so 14 fires at once; when connected, 14 would have been the first check
  // and would only have been recorded.
  o.OnSetAlertas();
  EXPECT_TRUE(servicio.disparadas.empty());
  EXPECT_EQ(o.GetLado(1), LADO_ENCIMA);
  Precio(o, 14);
  EXPECT_EQ(Disparos(), (std::vector<std::string>{"D1"}));
}

TEST_F(MultiLineaTest, MovingALineAcrossThePriceFiresNothing) {
  CNiveles& o = Nuevo();
  o.SetAlertasLinea(1, 1, 1, 1);
  o.OnSetAlertas();
  Precio(o, 14);  // below 15
  Colocar(o, 6, 10);  // line 1 now at 8: the price is above it
  // The move put the line at (6 + 10) / 2 = 8 while the price stayed at 14. If the side "below"
  // recorded against 15 were kept, the next price of 14.5 would fire an up crossing that the price
  // never made.
  o.ModificarAlertas();
  EXPECT_TRUE(servicio.disparadas.empty()) << "the check after re-sending only records";
  EXPECT_EQ(o.GetLado(1), LADO_ENCIMA);
  Precio(o, 14.5);
  EXPECT_TRUE(servicio.disparadas.empty());
  Precio(o, 7);
  EXPECT_EQ(Disparos(), (std::vector<std::string>{"D1"}));
}

// The price is read at the symbol's decimals, rounded half away from zero in 64 bits; the line's
// value as it is.
TEST_F(MultiLineaTest, PricesAreReadAtTheSymbolsDecimals) {
  struct Caso {
    const char* nombre;
    int decimales;
    double base, pixeles;  // the scale
    double desde, hasta;   // the anchors; line 1 (50) halfway
    std::vector<double> precios;
    std::vector<std::string> disparos;
    std::vector<double> preciosDisparados;
  } casos[] = {
      {"0 decimals: 15.4 reads 15, on the line; 15.6 reads 16", 0, 0, 10, 10, 20, {14.4, 15.4, 15.6}, {"U1"}, {16}},
      // The line at 1.235 reads 1.24, as its label prints it: 1.2361 reads 1.24, on it.
      {"2 decimals: 1.2349 reads 1.23, 1.2361 1.24 and 1.2451 1.25 (line 1.235)", 2, 0, 1000, 1.23, 1.24,
       {1.2349, 1.2361, 1.2349, 1.2361, 1.2451, 1.2361, 1.2349}, {"U1", "D1"}, {1.25, 1.23}},
      {"2 decimals: 15.004 reads 15.00 on the line at 15", 2, 0, 10, 10, 20, {14.99, 15.004, 15.006}, {"U1"},
       {15.01}},
      {"5 decimals at 25,000.12345", 5, 25000, 100000, 25000.1234, 25000.1235,
       {25000.12344, 25000.123456, 25000.12344}, {"U1", "D1"}, {25000.12346, 25000.12344}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Serie(c.decimales);
    escala.base = c.base;
    escala.pixelesPorUnidad = c.pixeles;
    servicio.disparadas.clear();
    CNiveles& o = Nuevo({0, 50, 100}, c.desde, c.hasta);
    o.SetAlertasLinea(1, 1, 1, 1);
    o.OnSetAlertas();
    for (double p : c.precios) Precio(o, p);
    EXPECT_EQ(Disparos(), c.disparos);
    for (std::size_t k = 0; k < servicio.disparadas.size() && k < c.preciosDisparados.size(); ++k)
      EXPECT_NEAR(servicio.disparadas[k].Precio, c.preciosDisparados[k], 1e-9);
  }
  escala.base = 0;
  escala.pixelesPorUnidad = 10;
}

TEST_F(MultiLineaTest, ABatchIsCheckedWhenAnyOfItsTicksIsTheSymbolsLastPrice) {
  CNiveles& o = Nuevo();
  o.SetAlertasLinea(1, 1, 1, 1);
  o.OnSetAlertas();
  Precio(o, 14);
  // From here the series is already above the line while the recorded side is "below". Any check
  // would fire, so silence after the next two batches proves that none was made.
  UltimoPrecio(16);
  Ticks(o, {{"SAN", 1, 3.2}, {"TEF", 2, 16}});  // no last price of the symbol
  EXPECT_TRUE(servicio.disparadas.empty());
  Ticks(o, {{"tef", 1, 16}});  // the code compares exactly
  EXPECT_TRUE(servicio.disparadas.empty());
  Ticks(o, {{"SAN", 1, 3.2}, {"TEF", 1, 16}, {"TEF", 1, 16}});  // the matching tick comes second
  EXPECT_EQ(Disparos(), (std::vector<std::string>{"U1"})) << "one check per batch";
}

// ---- registration and removal ----------------------------------------------------------------------------

TEST_F(MultiLineaTest, MovesAfterReadingChoicesBackLeaveNoOrphanAlert) {
  CNiveles& a = Nuevo();
  a.SetAlertasLinea(0, 1, 1, 0);
  a.SetAlertasLinea(2, 1, 1, 1);
  // The text carries the choices but no ids. Object a never establishes its alerts, so everything
  // the service holds below comes from b.
  const CString texto = a.GetCommand();

  CNiveles& b = Nuevo();
  b.OnSetAlertas();  // established with nothing on
  b.SetCommand(texto);  // choices with no ids
  for (double desde : {9.0, 8.0, 11.0, 12.0}) {
    Colocar(b, desde, 20);
    b.ModificarAlertas();
    EXPECT_EQ(IdsServicio(), IdsObjeto(b)) << "the service holds exactly the object's alerts";
    EXPECT_EQ(servicio.vivas.size(), 3u);
  }
  EXPECT_EQ(servicio.altas, 3) << "later moves update the alerts they registered";
  // A line switched off loses its alerts at the next move.
  b.SetAlertasLinea(2, 0, 0, 0);
  b.ModificarAlertas();
  EXPECT_EQ(IdsServicio(), IdsObjeto(b));
  EXPECT_EQ(servicio.vivas.size(), 1u);
  EXPECT_TRUE(servicio.desconocidas.empty());
  EXPECT_TRUE(b.ExitInstance());
  EXPECT_TRUE(servicio.vivas.empty()) << "ExitInstance empties the service";
  EXPECT_TRUE(IdsObjeto(b).empty());
  EXPECT_TRUE(servicio.simbolos.empty());
  b.OnSetAlertas();  // nothing stale is updated or removed afterwards
  b.ExitInstance();
  EXPECT_TRUE(servicio.desconocidas.empty());
}

TEST_F(MultiLineaTest, EstablishingAgainUpdatesAndRemovesWhatTheChoicesNoLongerWant) {
  CNiveles& o = Nuevo();
  o.SetAlertasLinea(1, 1, 1, 1);
  o.OnSetAlertas();
  const int alza = o.GetIdAlza(1), baja = o.GetIdBaja(1);
  EXPECT_NE(alza, -1);
  EXPECT_NE(baja, -1);
  EXPECT_EQ(servicio.simbolos, (std::set<std::string>{"TEF"}));
  // Establishing twice must reuse the ids held: two registrations in all, not four.
  o.OnSetAlertas();
  EXPECT_EQ(o.GetIdAlza(1), alza);
  EXPECT_EQ(servicio.altas, 2);
  o.SetAlertasLinea(1, 1, 0, 1);
  o.OnSetAlertas();
  EXPECT_EQ(o.GetIdAlza(1), -1);
  EXPECT_EQ(IdsServicio(), (std::set<int>{baja}));
  // The down choice is still set, but an inactive line wants no alert, so its last one goes.
  o.SetAlertasLinea(1, 0, 0, 1);
  o.OnSetAlertas();
  EXPECT_TRUE(servicio.vivas.empty());
  EXPECT_TRUE(servicio.desconocidas.empty());
}

TEST_F(MultiLineaTest, DeletingAnAlertInTheServiceClearsTheChoiceAndRebuildsOpenPages) {
  CNiveles& o = Nuevo();
  CEditorPropiedades editor;
  o.SetEditorPropiedades(&editor);
  o.SetAlertasLinea(0, 1, 1, 0);
  o.SetAlertasLinea(1, 1, 1, 1);
  o.OnSetAlertas();
  o.OnMostrarPropiedades(1, 1);
  ASSERT_EQ(editor.GetNumeroPaginas(), 4);
  // Page 3 is the alerts page. Deleting an alert rebuilds the pages, and the user must be left on
  // the one that was open.
  editor.SetPaginaActiva(3);
  const int antes = o.reconstrucciones;

  servicio.Borrar(o.GetIdAlza(1));
  EXPECT_EQ(o.GetAlza(1), 0);
  EXPECT_EQ(o.GetBaja(1), 1);
  EXPECT_EQ(o.GetActivar(1), 1) << "the down alert is still wanted";
  EXPECT_EQ(o.GetIdAlza(1), -1) << "the deleted id is forgotten";
  EXPECT_EQ(o.reconstrucciones, antes + 1);
  EXPECT_EQ(editor.GetPaginaActiva(), 3);
  // The rebuilt row has to show the cleared choice; switch 1 is the upward crossing.
  EXPECT_EQ((*o.GetAtributos())[o.GetFilaAlerta(1)].interruptores[1].nValor, 0);

  servicio.Borrar(o.GetIdAlza(0));
  EXPECT_EQ(o.GetActivar(0), 0) << "neither direction left: the line is off";
  EXPECT_EQ(editor.GetPaginaActiva(), 3);

  servicio.ultimoId = 0;  // the service may give the ids again to other alerts
  o.ExitInstance();
  EXPECT_TRUE(servicio.vivas.empty());
  EXPECT_TRUE(servicio.desconocidas.empty()) << "no deleted id is removed again";
  // The editor is local and ends with this body, while the object lives until TearDown. Without
  // this the object would keep a pointer to a destroyed editor.
  o.SetEditorPropiedades(nullptr);
}

TEST_F(MultiLineaTest, AnAlertOfAnotherObjectChangesNothing) {
  CNiveles& a = Nuevo();
  CNiveles& b = Nuevo();
  a.SetAlertasLinea(1, 1, 1, 1);
  b.SetAlertasLinea(1, 1, 1, 1);
  a.OnSetAlertas();
  b.OnSetAlertas();
  servicio.Borrar(b.GetIdBaja(1));
  EXPECT_EQ(a.GetBaja(1), 1);
  EXPECT_NE(a.GetIdBaja(1), -1);
  EXPECT_EQ(b.GetBaja(1), 0);
}

TEST_F(MultiLineaTest, TheDestructorRemovesWhatIsStillRegistered) {
  CNiveles& o = Nuevo();
  o.SetAlertasLinea(2, 1, 1, 1);
  o.OnSetAlertas();
  EXPECT_EQ(servicio.vivas.size(), 2u);
  // No ExitInstance comes first, so the destructor itself has to withdraw the alerts and the
  // symbol. The reference o is dead from here on.
  objetos.clear();
  EXPECT_TRUE(servicio.vivas.empty());
  EXPECT_TRUE(servicio.simbolos.empty());
}

// ---- rows and command string -------------------------------------------------------------------------------

TEST_F(MultiLineaTest, OneAlertRowPerLineOnTheNextPage) {
  CNiveles& o = Nuevo();
  o.SetAlertasLinea(2, 1, 0, 1);
  int pagina = 4;
  o.InsertaAlertas(&pagina);
  EXPECT_EQ(pagina, 5);
  // Three lines give three rows; the spare entry gets none.
  ASSERT_EQ(o.GetAtributos()->GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    const st_Atributo& a = (*o.GetAtributos())[o.GetFilaAlerta(i)];
    EXPECT_EQ(a.strEtiqueta, CString("Alerta en Línea ") + std::to_string(i).c_str());
    EXPECT_EQ(a.strCaption, "Avisar ante un");
    EXPECT_EQ(a.nPagina, 5);
    EXPECT_EQ(a.nTipo, 46);
    EXPECT_EQ(a.interruptores[0].strTexto, "Activar");
    EXPECT_EQ(a.interruptores[1].strTexto, "Cruce hacia Arriba");
    EXPECT_EQ(a.interruptores[2].strTexto, "Cruce hacia Abajo");
  }
  const st_Atributo& r = (*o.GetAtributos())[o.GetFilaAlerta(2)];
  EXPECT_EQ(r.interruptores[0].nValor, 1);
  EXPECT_EQ(r.interruptores[1].nValor, 0);
  EXPECT_EQ(r.interruptores[2].nValor, 1);
  // The rows read back.
  (*o.GetAtributos())[o.GetFilaAlerta(0)].interruptores[0].nValor = 1;
  (*o.GetAtributos())[o.GetFilaAlerta(0)].interruptores[1].nValor = 1;
  o.RecogeAlertas();
  EXPECT_EQ(o.GetActivar(0), 1);
  EXPECT_EQ(o.GetAlza(0), 1);
  EXPECT_EQ(o.GetBaja(0), 0);
}

// The values of each id in the order written.
std::map<int, std::vector<std::string>> Campos(const CString& texto) {
  // GetNextCampo moves pos forward and returns false at the end of the text. A repeated id adds to
  // its list, so the position of a value there is the number of the line it belongs to.
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  std::map<int, std::vector<std::string>> r;
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) r[std::atoi(id.GetString())].push_back(valor.GetString());
  return r;
}

TEST_F(MultiLineaTest, TheCommandStringCarriesNPlusOneEntriesOfEachAlertField) {
  CNiveles& o = Nuevo({100, 61.8, 50, 38.2});
  o.SetAlertasLinea(0, 1, 1, 0);
  o.SetAlertasLinea(3, 1, 0, 1);
  const auto campos = Campos(o.GetCommand());
  using V = std::vector<std::string>;
  EXPECT_EQ(campos.at(CAMPO_ML_ACTIVAR), (V{"1", "0", "0", "1", "0"}));
  EXPECT_EQ(campos.at(CAMPO_ML_ALZA), (V{"1", "0", "0", "0", "0"}));
  EXPECT_EQ(campos.at(CAMPO_ML_BAJA), (V{"0", "0", "0", "1", "0"}));
  EXPECT_EQ(campos.at(CAMPO_OG_NUM_NIVELES), (V{"4"})) << "the base carries the level list";
  // The alert fields come first, then the base's.
  EXPECT_EQ(o.GetCommand().Find("136="), 0);
}

TEST_F(MultiLineaTest, ReadingBackRestoresLevelsAndChoicesTogether) {
  CNiveles& a = Nuevo({100, 61.8, 50, 38.2, 23.6});
  a.SetAlertasLinea(4, 1, 1, 1);
  a.SetAlertasLinea(1, 1, 0, 1);
  const CString texto = a.GetCommand();

  CNiveles& b = Nuevo({0, 50, 100});
  b.SetCommand(texto);
  ASSERT_EQ(b.ObtenerNumeroAlertas(), 5);
  ASSERT_EQ(b.GetNumEntradas(), 6);
  EXPECT_EQ(b.GetNiveles()[1], 61.8);
  EXPECT_EQ(b.GetActivar(4) + b.GetAlza(4) + b.GetBaja(4), 3);
  EXPECT_EQ(b.GetActivar(1) + b.GetAlza(1) + b.GetBaja(1), 2);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(b.GetIdAlza(i), -1);
    EXPECT_EQ(b.GetIdBaja(i), -1);
  }
  EXPECT_EQ(b.GetCommand(), texto);
}

TEST_F(MultiLineaTest, DamagedOrShortAlertFieldsCountAsOff) {
  CNiveles& o = Nuevo({0, 50, 100});
  o.SetCommand("136=1;136=x;137=1;137=1;138=0;");
  ASSERT_EQ(o.GetNumEntradas(), 4) << "the lines of construction (no level list in the text)";
  EXPECT_EQ(o.GetActivar(0), 1);
  EXPECT_EQ(o.GetActivar(1), 0) << "a damaged value is off";
  EXPECT_EQ(o.GetAlza(1), 1);
  EXPECT_EQ(o.GetActivar(2) + o.GetAlza(2) + o.GetBaja(2), 0) << "missing entries are off";
  EXPECT_EQ(o.GetIdAlza(3), -1);
  o.OnSetAlertas();
  EXPECT_EQ(servicio.vivas.size(), 1u) << "line 0 up; line 1 is off";
}

TEST_F(MultiLineaTest, TheTextsOfTheLibraryTable) {
  using namespace orv::figures2;
  // Several ids share a text, such as 18402 and 18422, so each id is checked on its own.
  const std::map<UINT, const char*> textos = {
      {18001, "Ángulos Resistencia"}, {18002, "Rectángulo"}, {18003, "Visible"}, {18004, "Ángulos Superiores"},
      {18005, "Ángulos Inferiores"}, {18006, "Ángulos"}, {18007, "Arcos Resistencia"}, {18008, "Arcos"},
      {18009, "Retrocesos"}, {18356, "Generales"}, {18396, "Avisar ante un"}, {18397, "Cruce hacia Arriba"},
      {18398, "Cruce hacia Abajo"}, {18399, "Color"}, {18400, "Estilo"}, {18401, "Alertas"}, {18402, "Activar"},
      {18403, "Alerta en Línea"}, {18408, "Fuente"}, {18418, "Precios en las Líneas"}, {18419, "Visibles"},
      {18420, "Prolongaciones"}, {18421, "Prolongar"}, {18422, "Activar"}, {18423, "Línea vertical"},
      {18424, "Visible"}};
  for (const auto& [id, texto] : textos) EXPECT_EQ(Texto(id), texto) << id;
}

}  // namespace

namespace {

// On a chart of the engine: the object in its price pane on the pane's scale, the alert service
// above the chart, the ticks handed to the chart as the data-server client hands them (the price
// series has taken them first).
TEST(MultiLineaGraficoTest, TicksThroughTheChartFireOncePerCrossingAndRemovingTheObjectEmptiesTheService) {
  ASSERT_TRUE(orv::EnsureQtApp());
  RegistrarObjetosSustitutos();  // the price-series object of the chart
  CServicioAlertas servicio;  // outlives the chart
  CFuenteConSimbolo serie("TEF", 2);
  serie.Anadir(BarrasSemilla(250));
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  motor.OnSize(0, 800, 600);
  motor.InsertarSerie(&serie);
  motor.SetNumBarrasVisibles(100);
  CDC dc;
  CBitmap bmp;
  dc.CreateCompatibleDC(nullptr);
  bmp.CreateBitmap(800, 600, 1, 32, nullptr);
  dc.SelectObject(&bmp);
  motor.RePintar(&dc);
  // Requests from the object reach the service through the chart, so the chart is linked here and
  // not the object.
  servicio.AddLink(&motor, 0);

  CVentanaGrafico* panel = motor.GetVentana(0);
  auto* o = new CNiveles(panel, &motor, &serie, panel->GetEscala(), {0, 50, 100});
  motor.InsertarObjeto(o, 0);
  const int u = serie.GetNumBarras() - 1;
  const tagBARRA ultima = serie.GetBarra(u);
  CArray<st_punto> anclas;
  // The anchors sit 2.0 below and above the last close, which puts the 50 line at about that
  // close. The pixel grid of the pane can shift it a little, hence the 0.5 allowed below and the
  // use of nivel, the line's real price, for the runs.
  anclas.Add(st_punto{serie.GetBarra(u - 40).Fecha, 0, ultima.Cierre - 2.0, 0});
  anclas.Add(st_punto{serie.GetBarra(u - 10).Fecha, 0, ultima.Cierre + 2.0, 0});
  o->SetPuntos(anclas, 0);
  const double nivel = o->ObtenerValorPrecio(1);
  ASSERT_NE(nivel, YRB_SIN_VALOR);
  ASSERT_NEAR(nivel, ultima.Cierre, 0.5) << "the middle line lies between the anchors";

  o->SetAlertasLinea(1, 1, 1, 1);
  o->OnSetAlertas();
  ASSERT_EQ(servicio.vivas.size(), 2u);
  // The bar is changed before the ticks are sent, and its high and low are widened so that they
  // still contain the close. The other symbol's tick goes first, so the chart has to pass on a
  // batch whose matching tick is not the first. A failed ASSERT leaves the lambda, not the test.
  auto precio = [&](double p) {
    tagBARRA b = serie.GetBarra(u);
    b.Cierre = p;
    b.Maximo = std::max(b.Maximo, p);
    b.Minimo = std::min(b.Minimo, p);
    ASSERT_TRUE(serie.SetBarra(u, b));
    CArrayTick ticks;
    tagTICK otro, propio;
    otro.Simbolo = "SAN";
    otro.Campo = 1;
    otro.Valor = 3.0;
    propio.Simbolo = "TEF";
    propio.Campo = 1;
    propio.Valor = p;
    ticks.Add(otro);
    ticks.Add(propio);
    motor.OnTicks(ticks);
  };
  // -0.5 records "below", 0.5 fires up, 0.7 stays above, -0.5 fires down, -0.6 stays below and the
  // last 0.5 fires up: three firings from six prices.
  for (double d : {-0.5, 0.5, 0.7, -0.5, -0.6, 0.5}) precio(nivel + d);
  std::vector<int> direcciones;
  for (const st_Alertas& a : servicio.disparadas) {
    direcciones.push_back(a.Direccion);
    EXPECT_EQ(a.Linea, 1);
  }
  EXPECT_EQ(direcciones, (std::vector<int>{ALERTA_SUBE, ALERTA_BAJA, ALERTA_SUBE}));

  ASSERT_EQ(motor.BorrarObjeto(o, 1), 1);
  EXPECT_TRUE(servicio.vivas.empty());
  EXPECT_TRUE(servicio.desconocidas.empty());
  // Unlinks the chart while both ends still exist, so the service keeps no link to it when the
  // chart is destroyed first.
  servicio.DelLink(&motor, 0);
}

}  // namespace
