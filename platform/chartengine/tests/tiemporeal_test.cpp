// What changes under the chart between two paints: a new bar that moves the arrays the objects read
// from, a tick on the last bar, objects made outside the engine that register themselves, the
// refresh an object asks for after its tracker moved it, and the alerts of the objects of a chart
// just opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/file.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "testsupport/app_folders.h"
#include "testsupport/archivo_bytes.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"

namespace orv::test {
namespace {

// An object that paints its rectangle in one colour.
class CCaja : public CObjetoGrafico {
public:
  using CObjetoGrafico::CObjetoGrafico;
  void Pintar(CDC* pDC, int, int) override { pDC->FillSolidRect(&m_rect, RGB(200, 0, 0)); }
};

class TiempoRealTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    serie.Anadir(BarrasSemilla(250));  // the arrays hold exactly the bars: the next bar moves them
    motor.OnSize(0, 800, 600);
    pSerie = motor.InsertarSerie(&serie);
    motor.CrearVentana(-1, 0.5);
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(800, 600, 1, 32, nullptr);
    dc.SelectObject(&bmp);
  }
  // A bar after the last one, far above every price.
  tagBARRA BarraAlta(double maximo) {
    tagBARRA b = serie.GetBarra(serie.GetNumBarras() - 1);
    b.Fecha = CFuenteMemoria::SumarDias(b.Fecha, 1);
    b.Maximo = maximo;
    return b;
  }
  double MaximoEscala() { return motor.GetVentana(0)->GetEscala()->GetRango().GetMaximo(); }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
  CFuenteMemoria serie;
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  CObjetoGrafico* pSerie = nullptr;
  CDC dc;
  CBitmap bmp;
};

TEST_F(TiempoRealTest, UnaBarraNuevaQueMueveLosDatosSeLeeDeNuevoAntesDeDibujar) {
  for (long visibles : {100L, 100000L}) {  // bars of several pixels, then every bar in a column
    SCOPED_TRACE(visibles);
    motor.SetNumBarrasVisibles(visibles);
    motor.RePintar(&dc);
    const double* antes = serie.GetSerieContigua(CAMPO_MAXIMO, 0);
    const double alto = MaximoEscala() * 3;
    serie.Anadir(BarraAlta(alto));
    const double* ahora = serie.GetSerieContigua(CAMPO_MAXIMO, 0);
    if (visibles == 100) {
      ASSERT_NE(antes, ahora) << "the arrays moved";
    }
    tagFECHA_HORA fecha;
    EXPECT_EQ(motor.OnNeedCalculate(&serie, fecha, YRB_MODO_TIEMPOREAL), 1);
    EXPECT_EQ(motor.GetEje().GetUltimaBarraDatos(), serie.GetNumBarras() - 1) << "the view follows";
    motor.RePintar(&dc);
    EXPECT_GE(MaximoEscala(), alto);
    // The new bar's high is drawn up near the top of the drawing area.
    const CRect d = motor.GetVentana(0)->GetRectDibujo();
    const int x0 = motor.GetEje().XDeBarra(serie.GetNumBarras() - 1);
    const int x1 = std::max(x0 + 1, motor.GetEje().XDeBarra(serie.GetNumBarras()));
    const int y = motor.GetVentana(0)->GetEscala()->YDeValor(alto);
    EXPECT_LT(y, d.top + d.Height() / 10);
    bool pintado = false;
    const COLORREF fondo = motor.GetEntorno().Fondo;
    for (int dy = 0; dy < 4 && !pintado; ++dy)
      for (int x = x0 - 1; x <= x1 && !pintado; ++x) pintado = dc.GetPixel(x, y + dy) != fondo;
    EXPECT_TRUE(pintado);
  }
}

TEST_F(TiempoRealTest, UnTickEnLaUltimaBarraMueveLaEscala) {
  motor.SetNumBarrasVisibles(100);
  motor.RePintar(&dc);
  tagBARRA ultima = serie.GetBarra(serie.GetNumBarras() - 1);
  ultima.Maximo = MaximoEscala() * 2;
  ASSERT_TRUE(serie.SetBarra(serie.GetNumBarras() - 1, ultima));
  tagFECHA_HORA fecha;
  motor.OnNeedCalculate(&serie, fecha, YRB_MODO_TIEMPOREAL);
  motor.RePintar(&dc);
  EXPECT_GE(MaximoEscala(), ultima.Maximo);
  EXPECT_EQ(motor.GetEspacioVirtual()->GetTotalBarrasEV(), 250);
}

TEST_F(TiempoRealTest, UnObjetoHechoFueraSeRegistraEnSuPanelYSeDevuelve) {
  CVentanaGrafico* abajo = motor.GetVentana(1);
  auto* caja = new CCaja(abajo, &motor, &serie, nullptr, abajo->GetEscala(), 0);
  caja->SetRect(CRect(100, abajo->GetRectDibujo().top + 10, 160, abajo->GetRectDibujo().top + 40));
  EXPECT_EQ(motor.RegistrarObjeto(caja, -1), 1);
  EXPECT_EQ(motor.VentanaDeObjeto(caja), abajo);
  EXPECT_EQ(motor.RegistrarObjeto(caja, -1), 1);
  EXPECT_EQ(abajo->GetObjetos().size(), 1u) << "registered once";
  EXPECT_GE(motor.LineaOGManager(caja), 0);
  motor.RePintar(&dc);
  EXPECT_EQ(dc.GetPixel(130, abajo->GetRectDibujo().top + 20), RGB(200, 0, 0));
  // Taken out again: the caller owns it, the chart no longer draws it.
  EXPECT_EQ(motor.DesRegistrarObjeto(caja, -1), 1);
  EXPECT_EQ(motor.VentanaDeObjeto(caja), nullptr);
  EXPECT_EQ(motor.DesRegistrarObjeto(caja, -1), 0);
  motor.RePintar(&dc);
  EXPECT_NE(dc.GetPixel(130, abajo->GetRectDibujo().top + 20), RGB(200, 0, 0));
  // Without a pane of this chart it goes into the active pane.
  caja->SetVentanaPadre(nullptr);
  EXPECT_EQ(motor.RegistrarObjeto(caja, -1), 1);
  EXPECT_EQ(motor.VentanaDeObjeto(caja), motor.GetVentana(motor.GetIdxVentanaActiva()));
  EXPECT_EQ(motor.RegistrarObjeto(nullptr, -1), 0);
}

TEST_F(TiempoRealTest, RefrescarDibujaElObjetoDondeQuedo) {
  CVentanaGrafico* arriba = motor.GetVentana(0);
  const int y = arriba->GetRectDibujo().top + 20;
  auto* caja = new CCaja(arriba, &motor, &serie, nullptr, arriba->GetEscala(), 0);
  caja->SetRect(CRect(100, y - 10, 140, y + 10));
  ASSERT_EQ(motor.RegistrarObjeto(caja, 0), 1);
  motor.RePintar(&dc);
  ASSERT_EQ(dc.GetPixel(120, y), RGB(200, 0, 0));
  motor.SeleccionarObjeto(caja);
  // The tracker moved it; the object asks for the refresh with a DC.
  caja->SetRect(CRect(300, y - 10, 340, y + 10));
  motor.Refrescar(&dc);
  EXPECT_EQ(dc.GetPixel(320, y), RGB(200, 0, 0));
  EXPECT_NE(dc.GetPixel(120, y), RGB(200, 0, 0));
}

// Ticks reach the sources below the engine before the objects; an object hears them through its
// tick hook and sounds for its own symbol when its new-tick sound is on.
std::vector<std::string> g_Orden;

class CFuenteOyente : public CObjectYrb {
public:
  void OnTicks(CArrayTick& ticks) override {
    g_Orden.push_back("fuente " + std::to_string(ticks.GetSize()));
    CObjectYrb::OnTicks(ticks);
  }
};

class COyente : public CObjetoGrafico {
public:
  COyente(CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, const char* pszSimbolo)
      : CObjetoGrafico(v, a, nullptr, nullptr, nullptr, 0) {
    m_strSimbolo = pszSimbolo;
  }
  void OnTicks(CArrayTick& ticks) override {
    g_Orden.push_back("objeto " + std::string(m_strSimbolo.GetString()));
    CObjetoGrafico::OnTicks(ticks);
  }
  void ReproducirSonido() override { ++sonidos; }
  int sonidos = 0;
};

TEST_F(TiempoRealTest, LosTicksVanPrimeroALasFuentesYLuegoALosObjetos) {
  g_Orden.clear();
  CFuenteOyente fuentes;
  motor.AddLink(&fuentes, 0);
  auto* aaa = new COyente(motor.GetVentana(0), &motor, "AAA");
  auto* bbb = new COyente(motor.GetVentana(1), &motor, "BBB");
  motor.InsertarObjeto(aaa, 0);
  motor.InsertarObjeto(bbb, 1);
  aaa->SetSonidoOnTicks(TRUE, 64, "");
  bbb->SetSonidoOnTicks(TRUE, 64, "");
  CArrayTick ticks;
  tagTICK t;
  t.Simbolo = "AAA";
  t.Campo = 1;
  t.Valor = 101.5;
  ticks.Add(t);
  motor.OnTicks(ticks);
  EXPECT_EQ(g_Orden, (std::vector<std::string>{"fuente 1", "objeto AAA", "objeto BBB"}));
  EXPECT_EQ(aaa->sonidos, 1) << "a tick of its symbol";
  EXPECT_EQ(bbb->sonidos, 0) << "no tick of its symbol";
  // An empty batch goes nowhere.
  g_Orden.clear();
  CArrayTick vacio;
  motor.OnTicks(vacio);
  EXPECT_TRUE(g_Orden.empty());
  motor.DelLink(&fuentes, 0);
}

// An object that removes another while the batch goes round: the removed one hears nothing more.
class CBorrador : public COyente {
public:
  using COyente::COyente;
  void OnTicks(CArrayTick& ticks) override {
    COyente::OnTicks(ticks);
    if (victima != nullptr) pMotor->BorrarObjeto(victima, 1);
    victima = nullptr;
  }
  CAdministradorGrafico* pMotor = nullptr;
  CObjetoGrafico* victima = nullptr;
};

TEST_F(TiempoRealTest, UnObjetoQuitadoDuranteLosTicksNoLosRecibe) {
  g_Orden.clear();
  auto* borrador = new CBorrador(motor.GetVentana(0), &motor, "AAA");
  auto* quitado = new COyente(motor.GetVentana(0), &motor, "BBB");
  motor.InsertarObjeto(borrador, 0);
  motor.InsertarObjeto(quitado, 0);
  borrador->pMotor = &motor;
  borrador->victima = quitado;
  CArrayTick ticks;
  tagTICK t;
  t.Simbolo = "AAA";
  ticks.Add(t);
  motor.OnTicks(ticks);
  EXPECT_EQ(g_Orden, (std::vector<std::string>{"objeto AAA"}));
}

// A line with alerts that counts the registrations it is asked for, registered as a stand-in under a
// type code no other test of the engine uses.
class CLineaAlertada : public CObjetoGrafico {
public:
  using CObjetoGrafico::CObjetoGrafico;
  int TieneAlertas() override { return 1; }
  double ObtenerValorPrecio(int) override { return 100.0; }
  void OnSetAlertas() override {
    ++establecimientos;
    CObjetoGrafico::OnSetAlertas();
  }
  int establecimientos = 0;
};

// The alert service above a chart: hands out ids and records what it is asked.
class CServicioAlertas : public CObjectYrb {
public:
  int SetAlerta(int nOperacion, int, st_Alertas alerta) override {
    if (nOperacion != 0) return 1;
    registradas.push_back(alerta);
    return static_cast<int>(registradas.size());
  }
  std::vector<st_Alertas> registradas;
};

TEST_F(TiempoRealTest, UnGraficoAbiertoRegistraLasAlertasDeCadaObjeto) {
  CRegistroObjetos::Instancia().RegistrarClase(
      OG_ELIPSE,
      [](CRect*, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
         CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new CLineaAlertada(v, a, f, p, e, n); },
      TRUE);
  CObjetoGrafico* activa = motor.GetVentana(0)->CrearObjeto(OG_ELIPSE, 1);
  CObjetoGrafico* apagada = motor.GetVentana(1)->CrearObjeto(OG_ELIPSE, 1);
  ASSERT_NE(activa, nullptr);
  ASSERT_NE(apagada, nullptr);
  activa->m_bAlertasActivas = TRUE;
  // The chart stored and opened again in another engine linked below the alert service.
  std::vector<BYTE> datos = orv::test::ArchivoABytes([&](CArchive& ar) { motor.Serialize(ar); });
  const auto n = static_cast<UINT>(datos.size());
  CServicioAlertas servicio;
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.OnSize(0, 800, 600);
  servicio.AddLink(&otro, 0);
  CMemFile entrada(datos.data(), n);
  CArchive ar(&entrada, CArchive::load);
  otro.Serialize(ar);
  std::vector<CLineaAlertada*> lineas;
  for (int v = 0; v < otro.GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : otro.GetVentana(v)->GetObjetos())
      if (auto* l = dynamic_cast<CLineaAlertada*>(o)) lineas.push_back(l);
  ASSERT_EQ(lineas.size(), 2u);
  for (CLineaAlertada* l : lineas) {
    EXPECT_EQ(l->establecimientos, 1);
    EXPECT_TRUE(l->GetAlertasEstablecidas());
  }
  // Only the line whose switches are on registered its two alerts, with the ids answered.
  ASSERT_EQ(servicio.registradas.size(), 2u);
  for (CLineaAlertada* l : lineas) {
    EXPECT_EQ(l->GetIdAlerta(ALERTA_SUBE), l->m_bAlertasActivas ? 1 : -1);
    EXPECT_EQ(l->GetIdAlerta(ALERTA_BAJA), l->m_bAlertasActivas ? 2 : -1);
  }
  servicio.DelLink(&otro, 0);
}


// Deleting an object from the chart: the alerts it removes as it goes reach the alert service above
// the chart.
class CServicioQueQuita : public CObjectYrb {
public:
  int SetAlerta(int nOperacion, int, st_Alertas alerta) override {
    if (nOperacion == 0) {
      vivas.push_back(++ultimo);
      return ultimo;
    }
    vivas.erase(std::remove(vivas.begin(), vivas.end(), alerta.Id), vivas.end());
    return 1;
  }
  int ultimo = 0;
  std::vector<int> vivas;
};

TEST_F(TiempoRealTest, UnObjetoBorradoQuitaSusAlertasDelServicio) {
  CServicioQueQuita servicio;
  servicio.AddLink(&motor, 0);
  auto* linea = new CLineaAlertada(motor.GetVentana(0), &motor, &serie, nullptr, motor.GetVentana(0)->GetEscala(), 0);
  motor.InsertarObjeto(linea, 0);
  linea->m_bAlertasActivas = TRUE;
  linea->OnSetAlertas();
  ASSERT_EQ(servicio.vivas.size(), 2u);
  ASSERT_EQ(motor.BorrarObjeto(linea, 1), 1);
  EXPECT_TRUE(servicio.vivas.empty());
  servicio.DelLink(&motor, 0);
}

// The user deletes an alert in the alerts centre: the record comes down the links to the chart,
// which hands it to its objects; the line that owns the id switches that warning off, and the chart
// counts as changed.
TEST_F(TiempoRealTest, UnaAlertaBorradaEnLaCentralLlegaAlObjetoQueLaTiene) {
  CServicioQueQuita servicio;
  servicio.AddLink(&motor, 0);
  auto* una = new CLineaAlertada(motor.GetVentana(0), &motor, &serie, nullptr, motor.GetVentana(0)->GetEscala(), 0);
  auto* otra = new CLineaAlertada(motor.GetVentana(1), &motor, &serie, nullptr, motor.GetVentana(1)->GetEscala(), 0);
  motor.InsertarObjeto(una, 0);
  motor.InsertarObjeto(otra, 1);
  for (CLineaAlertada* l : {una, otra}) {
    l->m_bAlertasActivas = TRUE;
    l->OnSetAlertas();
  }
  ASSERT_EQ(servicio.vivas, (std::vector<int>{1, 2, 3, 4}));
  motor.SetModificado(0);
  st_Alertas borrada{};
  borrada.Id = otra->GetIdAlerta(ALERTA_BAJA);
  servicio.OnBorrarAlerta(borrada);
  EXPECT_EQ(otra->GetIdAlerta(ALERTA_BAJA), -1);
  EXPECT_FALSE(otra->m_bAvisarBaja);
  EXPECT_TRUE(otra->m_bAvisarSube);
  EXPECT_TRUE(una->m_bAvisarBaja);
  EXPECT_EQ(una->GetIdAlerta(ALERTA_BAJA), 2);
  EXPECT_TRUE(motor.GetModificado());
  servicio.DelLink(&motor, 0);
}

// A chart read from its record is unchanged; an alert the user deleted in the centre switches its
// warning off on the line and leaves the chart changed, so that its document saves the change.
TEST_F(TiempoRealTest, UnaAlertaBorradaDejaElGraficoCambiadoYLeerloNo) {
  CRegistroObjetos::Instancia().RegistrarClase(
      OG_ELIPSE,
      [](CRect*, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
         CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new CLineaAlertada(v, a, f, p, e, n); },
      TRUE);
  CObjetoGrafico* linea = motor.GetVentana(0)->CrearObjeto(OG_ELIPSE, 1);
  ASSERT_NE(linea, nullptr);
  linea->m_bAlertasActivas = TRUE;
  std::vector<BYTE> datos = orv::test::ArchivoABytes([&](CArchive& ar) { motor.Serialize(ar); });
  CServicioQueQuita servicio;
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.OnSize(0, 800, 600);
  servicio.AddLink(&otro, 0);
  CMemFile entrada(datos.data(), static_cast<UINT>(datos.size()));
  CArchive ar(&entrada, CArchive::load);
  otro.Serialize(ar);
  ASSERT_EQ(servicio.vivas.size(), 2u);
  EXPECT_FALSE(otro.GetModificado());
  st_Alertas borrada{};
  borrada.Id = servicio.vivas.front();
  servicio.OnBorrarAlerta(borrada);
  EXPECT_TRUE(otro.GetModificado());
  servicio.DelLink(&otro, 0);
}

}  // namespace
}  // namespace orv::test
