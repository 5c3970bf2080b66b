// The built-in catalog: the committed file is what the generator writes, it loads, and every item
// in it is made, calculated in every mode and released through the data-source manager on a price
// series read from a price file.
#include "catalogo_incorporado.h"

#include "charts/admfuentes.h"
#include "charts/clasescalculo.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tipos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using orv::test::ReadFile;

const std::string kComprometido = std::string(ORV_SOURCE_DIR) + "/data/Datos/General/Catalogo.dat";

class Catalogo : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    MakeDataFolders();
  }
};

TEST_F(Catalogo, CommittedFileIsWhatTheGeneratorWrites) {
  std::string error;
  ASSERT_TRUE(orv::catalogo::EscribirCatalogo(App("Datos/General/"), error)) << error;
  const std::string generado = ReadFile(App("Datos/General/Catalogo.dat"));
  ASSERT_FALSE(generado.empty());
  EXPECT_TRUE(generado == ReadFile(kComprometido))
      << "data/Datos/General/Catalogo.dat no es lo que escribe el generador: ejecute build/tools/catalogo/catalogo";
}

TEST_F(Catalogo, HoldsEveryClassOfTheBuildWithItsTexts) {
  CAdmCatalogo c;
  ASSERT_TRUE(c.Load(kComprometido.c_str()));
  std::set<long> ids;
  for (INT_PTR i = 0; i < c.GetItemCount(); ++i) ids.insert(c.GetItemAt(i)->Id);
  for (const tagTIPO_CALCULO& t : GetTablaTiposCalculo())
    EXPECT_EQ(ids.count(t.lTipo) == 1, t.nConstruccion != CONSTRUCCION_NINGUNA) << t.lTipo;
  EXPECT_EQ(c.GetSize(ITEM_TIPO_INDICADOR), c.GetItemCount());
  EXPECT_EQ(c.GetItemCodigo(23), CString("AvSimple"));
  EXPECT_EQ(c.GetItemNombre(23), CString("Media Móvil Simple"));
  EXPECT_EQ(c.GetItemNombre(1), CString("Relative Strength Index"));
  EXPECT_EQ(c.GetItemCodigo(105), CString("OSCILADOR_REGRESION_"));  // cut to the field's width
  EXPECT_EQ(c.GetItemWindow(23), 0);
  EXPECT_EQ(c.GetItemWindow(1), 1);
  EXPECT_EQ(c.GetItemVendor(1), CString("Orvantis"));
  // RSI: the input, n, the two band levels, then its three lines.
  ASSERT_EQ(c.GetItemNumeroParametros(1), 7);
  EXPECT_EQ(c.GetItemParamEntrada(1), 4);
  EXPECT_EQ(c.GetItemParamSalida(1), 3);
  EXPECT_EQ(c.GetParamNombre(1, 0), CString("Fuente Base"));
  EXPECT_EQ(c.GetParamTipo(1, 0), PARAM_TIPO_DATAIDENTIFIER);
  EXPECT_EQ(c.GetParamPos(1, "periodo"), 1);
  EXPECT_EQ(c.GetParamPos(1, "Banda superior"), 2);
  EXPECT_EQ(COleVariant(c.GetParamPredeterminado(1, 1)).dblVal, 14.0);
  EXPECT_EQ(c.GetParamLimInferior(1, 1), 1.0);
  EXPECT_EQ(c.GetParamNombre(1, 3), CString("Banda inferior"));
  EXPECT_EQ(c.GetParamNombre(1, 4), CString("RSI"));
  EXPECT_EQ(c.GetParamDesFormal(1, 4), PARAM_DES_SALIDA);
  EXPECT_EQ(c.GetParamNombre(1, 5), CString("Línea banda superior"));
  EXPECT_EQ(c.GetParamPos(1, "línea banda inferior"), 6);
  EXPECT_EQ(c.GetParamTipo(23, c.GetParamPos(23, "Precio")), PARAM_TIPO_PRICE);
}

TEST(Descripciones, CoverEveryClassOfTheTypeTable) {
  for (const tagTIPO_CALCULO& t : GetTablaTiposCalculo()) {
    if (t.nConstruccion == CONSTRUCCION_NINGUNA) continue;
    bool hay = false;
    for (const auto& d : orv::catalogo::Descripciones()) hay = hay || d.lId == t.lTipo;
    EXPECT_TRUE(hay) << t.lTipo;
  }
}

class CGrafico : public CAdmGraficoAbstract {
public:
  CYrbEV* GetEspacioVirtual() override { return &ev; }
  int GetNumDatasGraficos() override { return 0; }
  int GetCompresionEV() override { return 1; }
  int GetTipoCompresionEV() override { return COMPRESION_DIAS; }
  CYrbEV ev;
};

TEST_F(Catalogo, EveryItemIsMadeCalculatedAndReleasedThroughTheManager) {
  // 300 daily bars of a random walk.
  std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  long fecha = 20230102;
  double precio = 50;
  std::uint32_t x = 12345;
  for (int i = 0; i < 300; ++i) {
    x = x * 1103515245u + 12345u;
    const double paso = ((x >> 8) % 2001) / 1000.0 - 1.0;
    const double apertura = precio;
    precio = std::max(1.0, precio + paso);
    char linea[160];
    std::snprintf(linea, sizeof linea, "%ld,,%.2f,%.2f,%.2f,%.2f,%d,%d\n", fecha, apertura,
                  std::max(apertura, precio) + 0.5, std::min(apertura, precio) - 0.5, precio, 1000 + i * 7, 10 + i);
    fd += linea;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
  }
  orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), fd);
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, "010001SAN");
  orv::SetTextField(s.Mercado, "0001");
  orv::SetTextField(s.DataVendor, "Livaro");
  s.PointValue = 1;
  CAdmSimbolos simbolos;
  simbolos.Add(s);
  CAdmCatalogo catalogo;
  ASSERT_TRUE(catalogo.Load(kComprometido.c_str()));
  CGrafico grafico;
  CAdmFuentes adm(&simbolos, &catalogo, &grafico);
  adm.Abrir();
  VARIANT codigo;
  VariantInit(&codigo);
  codigo.vt = VT_BSTR;
  codigo.bstrVal = orv::BstrFromUtf8("010001SAN");
  const int p = adm.SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1, -1, FALSE);
  VariantClear(&codigo);
  ASSERT_EQ(p, 0);
  ASSERT_EQ(adm.GetFuente(p)->GetTotalDatos(0), 300);
  grafico.ev.SetTotalBarrasEV(300);

  int hechos = 0;
  for (INT_PTR i = 0; i < catalogo.GetItemCount(); ++i) {
    const tagITEMCATALOGO* item = catalogo.GetItemAt(i);
    SCOPED_TRACE(item->Id);
    // A second input, where the item reads two, is the same series.
    SAFEARRAY* valores = nullptr;
    CParametros entradas(1);
    catalogo.GetParam(item->Id, &entradas, PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER);
    if (entradas.GetSize() > 1) {
      valores = SafeArrayCreateVector(VT_VARIANT, 0, 1);
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_I4;
      v.lVal = p;
      LONG k = 0;
      SafeArrayPutElement(valores, &k, &v);
    }
    const int e = adm.SolicitarIndicador(item->Id * 1000, p, -1, valores != nullptr ? &valores : nullptr);
    if (valores != nullptr) SafeArrayDestroy(valores);
    ASSERT_GE(e, 0);
    CFuenteDatos* o = adm.GetFuente(e);
    EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, BuscarTipoCalculo(item->Id)->pszClase);
    EXPECT_EQ(o->GetParametros()->GetSize(), item->NumeroParametros);
    EXPECT_EQ(o->GetTotalLineas(), item->ParamSalida);
    adm.CalcularFuente(e, 0, 299, YRB_MODO_TOTAL);
    adm.CalcularFuente(e, 100, 299, YRB_MODO_RANGO);
    adm.CalcularFuente(e, 0, 0, YRB_MODO_TIEMPOREAL);
    for (long b = 0; b < 300; b += 37) {
      const double v = adm.GetCierre(b, e);
      EXPECT_FALSE(std::isnan(v)) << b;
    }
    EXPECT_EQ(adm.LiberarFuente(e), 0);
    ++hechos;
  }
  EXPECT_EQ(hechos, catalogo.GetItemCount());
  EXPECT_GT(hechos, 100);
  EXPECT_EQ(adm.GetEntrada(p)->Dependientes.GetSize(), 0);
}

}  // namespace
