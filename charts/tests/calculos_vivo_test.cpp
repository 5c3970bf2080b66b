// Every built-in calculation of the shipped catalog on a live intraday series: after ticks that
// change the last bar and ticks that open new bars, each one's lines hold at every bar what a full
// calculation of the series gives, whatever range its values depend on (a regression fitted to
// the whole series among them).
#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "charts/admfuentes.h"
#include "charts/registrocharts.h"
#include "figures1/registrofigures1.h"
#include "externallink/svrdatos.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "utiles_prueba.h"
#include "utilkit/appdir.h"
#include "yrbcore/tipos.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {
namespace {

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

bool Iguales(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (a == b) return true;
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// The shipped catalog, a chart with the minute bars of 010002BBV and 010003TEF on 2 January 2024
// from 09:00 (two wandering prices, 150 bars each) and their clock inside the last minute.
class CalculosVivoTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::RegistrarObjetos_charts();
    ASSERT_TRUE(catalogo.Load((orv::ApplicationDataSource() + "Datos/General/Catalogo.dat").c_str()));
    for (const char* s : {"010002BBV", "010003TEF"}) simbolos->Add(SimboloPrueba(s));
    WriteFile(App("Livaro/Datos/01/0001/010002BBV.min"), Minutos(20.0, 0.37));
    WriteFile(App("Livaro/Datos/01/0001/010003TEF.min"), Minutos(35.0, 0.23));
    motor = std::make_unique<CAdministradorGrafico>(nullptr, &catalogo, simbolos, nullptr, nullptr, nullptr, nullptr, 0);
    adm = std::make_unique<CAdmFuentes>(simbolos, &catalogo, motor.get());
    motor->SetAdmFuentes(adm.get());
    adm->Abrir();
    motor->OnSize(0, 900, 600);
    serie = Serie("010002BBV");
    segunda = Serie("010003TEF");
    ASSERT_GE(serie, 0);
    ASSERT_GE(segunda, 0);
    precios = dynamic_cast<CSvrDatosINT*>(adm->GetFuente(serie));
    ASSERT_NE(precios, nullptr);
    ASSERT_EQ(precios->GetTotalDatos(0), kBarras);
    precios->SetReloj([this] { return reloj; });
    if (auto* otra = dynamic_cast<CSvrDatosINT*>(adm->GetFuente(segunda))) otra->SetReloj([this] { return reloj; });
  }
  void TearDown() override {
    motor.reset();
    adm.reset();
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // kBarras minute bars from 09:00 of a price that wanders from p0 at its own pace.
  static std::string Minutos(double p0, double ritmo) {
    std::string min = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    double cierre = p0;
    for (int m = 0; m < kBarras; ++m) {
      const double apertura = cierre;
      cierre += std::sin(m * ritmo) * 0.8 + std::cos(m * 0.11) * 0.3;
      const double maximo = std::max(apertura, cierre) + 0.2 + (m % 5) * 0.05;
      const double minimo = std::min(apertura, cierre) - 0.15 - (m % 3) * 0.05;
      CString linea;  // Format writes numbers with a point whatever the locale
      linea.Format("20240102,%02d%02d,%.2f,%.2f,%.2f,%.2f,%d,0\n", 9 + m / 60, m % 60, apertura, maximo, minimo,
                   cierre, 100 + (m * 37) % 250);
      min += linea.GetString();
    }
    return min;
  }

  // The minute series of a symbol shown in the chart; its entry.
  int Serie(const char* codigo) {
    VARIANT v = VarianteTexto(codigo);
    const int i = adm->SolicitarFuenteClave(v, 1, COMPRESION_MINUTOS, COleDateTime(), COleDateTime(), -1,
                                            SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    if (i >= 0) motor->InsertarSerie(adm->GetFuente(i));
    return i;
  }

  // A catalog calculation on the series (and the second one, for a class that compares two),
  // fully calculated; -1 when the catalog cannot make it.
  int Calculo(long id, int entrada = -1) {
    if (entrada < 0) entrada = serie;
    SAFEARRAY* valores = nullptr;
    if (const tagTIPO_CALCULO* t = BuscarTipoCalculo(id); t != nullptr && t->nConstruccion == CONSTRUCCION_PROVEEDORES) {
      valores = SafeArrayCreateVector(VT_VARIANT, 1, 1);
      LONG posicion = 1;
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_I4;
      v.lVal = segunda;
      SafeArrayPutElement(valores, &posicion, &v);
    }
    const int i = adm->SolicitarIndicador(static_cast<int>(id * 1000), entrada, -1, valores != nullptr ? &valores : nullptr);
    if (valores != nullptr) SafeArrayDestroy(valores);
    if (i >= 0) adm->CalcularFuente(i, 0, precios->GetTotalDatos(0) - 1, YRB_MODO_TOTAL);
    return i;
  }

  // Where the calculation at entry i differs from a new one calculated fully now ("" when nowhere).
  std::string Diferencia(long id, int i, int entrada = -1) {
    const int nueva = Calculo(id, entrada);
    if (nueva < 0) return "no se pudo calcular de nuevo";
    CFuenteDatos* a = adm->GetFuente(i);
    CFuenteDatos* b = adm->GetFuente(nueva);
    std::string texto;
    if (a->GetTotalDatos(0) != b->GetTotalDatos(0))
      texto = "barras " + std::to_string(a->GetTotalDatos(0)) + " frente a " + std::to_string(b->GetTotalDatos(0));
    for (int l = 0; texto.empty() && l < b->GetTotalLineas(); ++l)
      for (int k = 0; k < b->GetTotalDatos(0); ++k) {
        const double va = a->GetDatos(k, 0, l).GetDouble(), vb = b->GetDatos(k, 0, l).GetDouble();
        if (!Iguales(va, vb)) {
          CString t;
          t.Format("línea %d barra %d: %.10g frente a %.10g", l, k, va, vb);
          texto = t.GetString();
          break;
        }
      }
    adm->LiberarFuente(nueva);
    return texto;
  }

  static constexpr int kBarras = 150;
  CRegistroObjetos::Temporal registroTemporal;
  CAdmCatalogo catalogo;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  std::unique_ptr<CAdministradorGrafico> motor;
  std::unique_ptr<CAdmFuentes> adm;
  int serie = -1;
  int segunda = -1;
  CSvrDatosINT* precios = nullptr;
  COleDateTime reloj{2024, 1, 2, 11, 29, 20};
};

TEST_F(CalculosVivoTest, EveryCalculationFollowsTicksAsAFullCalculationWould) {
  std::vector<std::pair<long, int>> calculos;
  for (const tagTIPO_CALCULO& t : GetTablaTiposCalculo()) {
    if (t.nConstruccion == CONSTRUCCION_NINGUNA) continue;
    if (catalogo.GetItemFromId(t.lTipo) == nullptr) continue;
    const int i = Calculo(t.lTipo);
    ASSERT_GE(i, 0) << t.lTipo;
    calculos.emplace_back(t.lTipo, i);
  }
  ASSERT_GT(calculos.size(), 100u);
  struct Paso {
    COleDateTime reloj;
    CArrayTick lote;
  };
  const std::vector<Paso> pasos = {
      {COleDateTime(2024, 1, 2, 11, 29, 30), Lote("010002BBV", {{1, "24.5"}, {9, "7"}, {5, "11:29:30"}})},
      {COleDateTime(2024, 1, 2, 11, 30, 5), Lote("010002BBV", {{1, "26"}, {9, "3"}, {5, "11:30:05"}})},
      {COleDateTime(2024, 1, 2, 11, 30, 40), Lote("010002BBV", {{1, "18"}, {9, "5"}, {5, "11:30:40"}})},
      {COleDateTime(2024, 1, 2, 11, 31, 2), Lote("010002BBV", {{1, "19.25"}, {9, "9"}, {5, "11:31:02"}})},
      // Far above and far below every price so far: every extreme a calculation keeps moves.
      {COleDateTime(2024, 1, 2, 11, 31, 30), Lote("010002BBV", {{1, "60"}, {9, "900"}, {5, "11:31:30"}})},
      {COleDateTime(2024, 1, 2, 11, 32, 10), Lote("010002BBV", {{1, "2"}, {9, "5"}, {5, "11:32:10"}})},
      {COleDateTime(2024, 1, 2, 11, 33, 0), Lote("010002BBV", {{1, "3"}, {9, "1"}, {5, "11:33:00"}})},
  };
  for (std::size_t p = 0; p < pasos.size(); ++p) {
    reloj = pasos[p].reloj;
    // The second symbol trades first at the same moment, so that the classes that compare the two
    // find both at the new bars when the first one's trade recalculates them.
    CArrayTick lote = pasos[p].lote, otra;
    for (INT_PTR k = 0; k < lote.GetSize(); ++k) {
      tagTICK t = lote[k];
      t.Simbolo = "010003TEF";
      otra.Add(t);
    }
    motor->OnTicks(otra);
    motor->OnTicks(lote);
    for (const auto& [id, i] : calculos) {
      const std::string d = Diferencia(id, i);
      EXPECT_TRUE(d.empty()) << "paso " << p << ", id " << id << " (" << BuscarTipoCalculo(id)->pszNombre << "): " << d;
    }
  }
  EXPECT_EQ(precios->GetTotalDatos(0), kBarras + 4);
}

// The least-squares line of the closes of every bar of a series: its value at bar 0 and its slope.
std::pair<double, double> Ajuste(CFuenteDatos* f) {
  const int n = f->GetTotalDatos(0);
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int k = 0; k < n; ++k) {
    const double y = f->GetDatos(k, CAMPO_CIERRE, 0).GetDouble();
    sx += k;
    sy += y;
    sxx += double(k) * k;
    sxy += k * y;
  }
  const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return {(sy - b * sx) / n, b};
}

// A regression line over the prices, ticks arriving: after a trade in the last minute and after
// a new minute it is the fit of every bar then, drawn across the pane, and the picture the
// live update leaves is the one a whole redraw gives.
TEST_F(CalculosVivoTest, ARegressionLineOverThePricesIsRefittedToEveryBarAsTicksArrive) {
  orv::RegistrarObjetos_figures1();
  const int r = Calculo(105);
  ASSERT_GE(r, 0);
  const int media = adm->SolicitarIndicador(23000, r, -1, nullptr);  // an average of the line
  ASSERT_GE(media, 0);
  adm->CalcularFuente(media, 0, precios->GetTotalDatos(0) - 1, YRB_MODO_TOTAL);
  CObjetoGrafico* serieObj = motor->GetVentana(0)->GetObjetos().front();
  CObjetoGrafico* linea = motor->InsertarIndicador(adm->GetFuente(r), 0, serieObj);
  ASSERT_NE(linea, nullptr);
  motor->SetNumBarrasVisibles(kBarras + 10);
  motor->MostrarUltimas();
  CFuenteDatos* f = adm->GetFuente(r);
  auto comprobar = [&](const char* paso) {
    SCOPED_TRACE(paso);
    ASSERT_EQ(f->GetTotalDatos(0), precios->GetTotalDatos(0));
    const auto [a, b] = Ajuste(precios);
    for (int k : {0, f->GetTotalDatos(0) / 2, f->GetTotalDatos(0) - 1})
      EXPECT_NEAR(f->GetDatos(k, 0, 0).GetDouble(), a + b * k, 1e-9) << k;
    // The average of the line follows it too: a full calculation of it gives the same values.
    EXPECT_EQ(Diferencia(23, media, r), "");
    const QImage vivo = motor->Imagen(FALSE);
    // The line in its colour at both ends of the pane, not only at the last bar.
    const COLORREF color = linea->GetColor();
    const QRgb rgb = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    const CRect d = motor->GetVentana(0)->GetRectDibujo();
    for (long barra : {motor->GetEje().GetPrimeraBarra() + 1, static_cast<long>(f->GetTotalDatos(0) - 1)}) {
      const int x = motor->GetEje().XDeBarra(barra);
      int encontrados = 0;
      for (int y = d.top; y < d.bottom; ++y) encontrados += vivo.pixel(x, y) == rgb;
      EXPECT_GT(encontrados, 0) << "barra " << barra;
    }
    motor->ActualizarGrafico();
    EXPECT_TRUE(vivo == motor->Imagen(FALSE)) << "the live picture is the whole redraw's";
  };
  comprobar("al insertarla");
  reloj = COleDateTime(2024, 1, 2, 11, 29, 40);
  CArrayTick lote = Lote("010002BBV", {{1, "27.5"}, {9, "7"}, {5, "11:29:40"}});
  const QImage antes = motor->Imagen(FALSE);
  motor->OnTicks(lote);
  EXPECT_FALSE(antes == motor->Imagen(FALSE));
  comprobar("tras una operación en el último minuto");
  reloj = COleDateTime(2024, 1, 2, 11, 30, 10);
  lote = Lote("010002BBV", {{1, "18"}, {9, "3"}, {5, "11:30:10"}});
  motor->OnTicks(lote);
  EXPECT_EQ(precios->GetTotalDatos(0), kBarras + 1);
  comprobar("tras un minuto nuevo");
}

}  // namespace
}  // namespace orv::test
