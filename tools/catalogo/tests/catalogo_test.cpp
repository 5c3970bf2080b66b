// The built-in catalog: the committed file is what the generator writes, it loads, and every item
// in it is made, calculated in every mode and released through the data-source manager on a price
// series read from a price file.
#include "catalogo_incorporado.h"

#include "base/cstring.h"

#include "charts/admfuentes.h"
#include "charts/clasescalculo.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/source_dir.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tipos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using orv::test::ReadFile;

const std::string kComprometido = orv::test::SourceDir() + "/data/Datos/General/Catalogo.dat";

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
  EXPECT_EQ(c.GetItemNombre(1), CString("Índice de fuerza relativa (RSI)"));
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
  // A two-source item: its two inputs, the price field, the band level; its line and band line.
  EXPECT_EQ(c.GetItemCodigo(37), CString("PercentSpread"));
  EXPECT_EQ(c.GetItemParamEntrada(37), 4);
  EXPECT_EQ(c.GetParamNombre(37, 1), CString("Segunda Fuente"));
  EXPECT_EQ(c.GetParamTipo(37, 1), PARAM_TIPO_DATAIDENTIFIER);
  EXPECT_EQ(c.GetParamPos(37, "Precio"), 2);
  EXPECT_EQ(c.GetParamPos(37, "Banda"), 3);
  EXPECT_EQ(c.GetParamPos(37, "Línea banda"), 5);
  // A breadth item: one input and its two periods.
  EXPECT_EQ(c.GetItemCodigo(65), CString("CLE"));
  EXPECT_EQ(c.GetItemParamEntrada(65), 3);
  EXPECT_EQ(COleVariant(c.GetParamPredeterminado(65, c.GetParamPos(65, "Periodo lento"))).dblVal, 20.0);
  EXPECT_EQ(c.GetItemNombre(65), CString("Oscilador de amplitud"));
  // A single line without a name of its own shows as its item, in Spanish, not as its class's name
  // string: the chart's caption and the objects list read it.
  for (long id : {23L, 22L, 43L, 36L, 29L, 105L}) {
    const int linea = c.GetItemNumeroParametros(id) - c.GetItemParamSalida(id);  // its first output line
    EXPECT_EQ(c.GetParamDesFormal(id, linea), PARAM_DES_SALIDA) << id;
    EXPECT_EQ(c.GetParamNombre(id, linea), c.GetItemNombre(id)) << id;
  }
  EXPECT_EQ(c.GetItemNombre(43), CString("Tasa de cambio del precio"));
  EXPECT_EQ(c.GetItemDescripcion(46).Left(24), CString("Facilidad de movimiento:"));
}

// The chart draws each output line in its item's representation: the volume in strokes, the
// parabolic SAR in its dots, every other line as a line; inputs carry none.
TEST_F(Catalogo, OutputLinesCarryTheRepresentationTheChartDraws) {
  CAdmCatalogo c;
  ASSERT_TRUE(c.Load(kComprometido.c_str()));
  int salidas11 = 0, salidas115 = 0;
  for (INT_PTR i = 0; i < c.GetItemCount(); ++i) {
    const long id = c.GetItemAt(i)->Id;
    const int total = c.GetItemNumeroParametros(id);
    for (int p = 0; p < total; ++p) {
      const bool salida = c.GetParamDesFormal(id, p) == PARAM_DES_SALIDA;
      const long esperada = !salida ? 0 : (id == 11 ? 6 : (id == 115 ? 7 : 0));
      EXPECT_EQ(c.GetParamRepresentacion(id, p), esperada) << "id " << id << ", parámetro " << p;
      if (salida && id == 11) ++salidas11;
      if (salida && id == 115) ++salidas115;
    }
  }
  EXPECT_GE(salidas11, 1);
  EXPECT_GE(salidas115, 1);
}

// The catalog's names and descriptions are what a Spanish trader reads in the insert dialog and the
// objects list: no English term where a Spanish one exists (the abbreviations of the trade, as RSI
// or MACD, and the names of people and of our own averages stay).
TEST(Descripciones, AreSpanish) {
  const char* ingles[] = {"index",    "volume",  "money",  "flow",      "commodity", "channel",
                          "strength", "relative strength", "stop and", "reverse", "swing", "selection",
                          "spread",   "average", "moving", "oscillator", "momentum", "rate of",  "band"};
  auto minusculas = [](std::string t) {
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
  };
  // Whole words only: "índice" holds "index" in no form, but "banda" holds "band".
  auto palabra = [](const std::string& texto, const std::string& buscada) {
    for (std::size_t p = texto.find(buscada); p != std::string::npos; p = texto.find(buscada, p + 1)) {
      const bool antes = p == 0 || !std::isalpha(static_cast<unsigned char>(texto[p - 1]));
      const std::size_t fin = p + buscada.size();
      const bool despues = fin >= texto.size() || !std::isalpha(static_cast<unsigned char>(texto[fin]));
      if (antes && despues) return true;
    }
    return false;
  };
  for (const auto& d : orv::catalogo::Descripciones()) {
    for (const char* texto : {d.pszNombre, d.pszDescripcion}) {
      const std::string t = minusculas(texto);
      for (const char* i : ingles) EXPECT_FALSE(palabra(t, i)) << "id " << d.lId << ": «" << texto << "»";
    }
  }
  // The names the issue met, in the committed file.
  CAdmCatalogo c;
  ASSERT_TRUE(c.Load(kComprometido.c_str()));
  struct Caso {
    long id;
    const char* nombre;
    const char* comienzo;  // of the description
  } casos[] = {
      {1, "Índice de fuerza relativa (RSI)", "Índice de fuerza relativa de Wilder"},
      {3, "Volumen en balance", "El volumen acumulado"},
      {49, "Índice de flujo de dinero", "La fuerza relativa del dinero"},
      {108, "Índice de canal de materias primas", "Desviación del precio típico"},
      {109, "Índice de oscilación", "Índice de oscilación de Wilder"},
      {113, "Índice de selección de materias primas", "Calculado con el ADXR"},
      {115, "Parabólico SAR", "Punto de parada y giro"},
  };
  for (const Caso& k : casos) {
    EXPECT_EQ(c.GetItemNombre(k.id), CString(k.nombre)) << k.id;
    EXPECT_TRUE(c.GetItemDescripcion(k.id).View().starts_with(k.comienzo)) << k.id << ": " << c.GetItemDescripcion(k.id);
  }
}

TEST(Descripciones, CoverEveryClassOfTheTypeTable) {
  for (const tagTIPO_CALCULO& t : GetTablaTiposCalculo()) {
    if (t.nConstruccion == CONSTRUCCION_NINGUNA) continue;
    bool hay = false;
    for (const auto& d : orv::catalogo::Descripciones()) hay = hay || d.lId == t.lTipo;
    EXPECT_TRUE(hay) << t.lTipo;
  }
}

// A daily price file of a random walk (seeded) over the weekdays from `desde` to `hasta`, leaving
// out every `hueco`-th weekday (0: none); its dates in `fechas`.
std::string Paseo(std::uint32_t x, long desde, long hasta, int hueco, std::vector<long>& fechas) {
  std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  double precio = 50;
  int dia = 0;
  for (long fecha = desde; fecha <= hasta; fecha = CFuenteMemoria::SumarDias(fecha, 1)) {
    if ((CFuenteMemoria::DiasDesde1970(fecha) + 3) % 7 >= 5) continue;  // Saturday, Sunday
    if (hueco > 0 && ++dia % hueco == 0) continue;
    x = x * 1103515245u + 12345u;
    const double paso = ((x >> 8) % 2001) / 1000.0 - 1.0;
    const double apertura = precio;
    precio = std::max(1.0, precio + paso);
    fd += orv::FormatText("%ld,,%.2f,%.2f,%.2f,%.2f,%d,%d\n", fecha, apertura, std::max(apertura, precio) + 0.5,
                          std::min(apertura, precio) - 0.5, precio, 1000 + static_cast<int>(fechas.size()) * 7,
                          10 + static_cast<int>(fechas.size()));
    fechas.push_back(fecha);
  }
  return fd;
}

// A breadth file on those dates: advancing and declining issues and their volumes.
std::string Amplitud(const std::vector<long>& fechas) {
  std::string fd = "Date,Time,Advances,Declines,UpVolume,DownVolume\n";
  std::uint32_t x = 777;
  for (long fecha : fechas) {
    x = x * 1103515245u + 12345u;
    const int avances = 200 + static_cast<int>((x >> 8) % 1600);
    const int descensos = 2000 - avances;
    fd += std::to_string(fecha) + ",," + std::to_string(avances) + "," + std::to_string(descensos) + "," +
          std::to_string(avances * 5000) + "," + std::to_string(descensos * 4000) + "\n";
  }
  return fd;
}

tagSIMBOLO Simbolo(const char* codigo) {
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, codigo);
  orv::SetTextField(s.Mercado, "0001");
  orv::SetTextField(s.DataVendor, "Livaro");
  s.PointValue = 1;
  return s;
}

// The daily series of a symbol, by code.
int Precios(CAdmFuentes& adm, const char* codigo) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = orv::BstrFromUtf8(codigo);
  const int i = adm.SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1, -1, FALSE);
  VariantClear(&v);
  return i;
}

// Whether an item reads a market-breadth source: the breadth classes of the type table.
bool EsAmplitud(long id) { return id >= 60 && id <= 76; }

// The road of a chart: every built-in item is requested from the manager on series read from price
// files (a second symbol's series as the second input of the items that compare two sources, a
// breadth instrument's series for the market-breadth items), calculated in every mode, read and
// released.
TEST_F(Catalogo, EveryItemIsMadeCalculatedAndReleasedThroughTheManager) {
  // About 300 weekdays of 010001SAN; 010002BBV starts later and misses every seventh weekday; the
  // breadth of the market on the dates of 010001SAN.
  std::vector<long> fechasSan, fechasBbv;
  orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), Paseo(12345, 20230102, 20240226, 0, fechasSan));
  orv::test::WriteFile(App("Livaro/Datos/01/0001/010002BBV.fd"), Paseo(54321, 20230201, 20240226, 7, fechasBbv));
  orv::test::WriteFile(App("Livaro/Datos/01/0001/010000AMP.fd"), Amplitud(fechasSan));
  auto simbolos = std::make_shared<CAdmSimbolos>();
  for (const char* codigo : {"010001SAN", "010002BBV", "010000AMP"}) simbolos->Add(Simbolo(codigo));
  CAdmCatalogo catalogo;
  ASSERT_TRUE(catalogo.Load(kComprometido.c_str()));
  orv::test::CGraficoPrueba grafico;
  CAdmFuentes adm(simbolos, &catalogo, &grafico);
  adm.Abrir();
  const int p = Precios(adm, "010001SAN"), q = Precios(adm, "010002BBV"), a = Precios(adm, "010000AMP");
  ASSERT_EQ(std::vector<int>({p, q, a}), std::vector<int>({0, 1, 2}));
  const int barras = static_cast<int>(fechasSan.size());
  ASSERT_GT(barras, 250);
  ASSERT_EQ(adm.GetFuente(p)->GetTotalDatos(0), barras);
  ASSERT_EQ(adm.GetFuente(q)->GetTotalDatos(0), static_cast<int>(fechasBbv.size()));
  ASSERT_EQ(adm.GetFuente(a)->GetTotalDatos(0), barras);
  // The chart's axis holds the dates of its series.
  grafico.ev.AnadirFuente(adm.GetFuente(p));
  grafico.ev.AnadirFuente(adm.GetFuente(q));

  int hechos = 0, dosFuentes = 0, deAmplitud = 0;
  for (INT_PTR i = 0; i < catalogo.GetItemCount(); ++i) {
    const tagITEMCATALOGO* item = catalogo.GetItemAt(i);
    SCOPED_TRACE(item->Id);
    // The second input, where the item reads two, is the other symbol's series.
    SAFEARRAY* valores = nullptr;
    CParametros entradas(1);
    catalogo.GetParam(item->Id, &entradas, PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER);
    const bool dos = entradas.GetSize() > 1;
    if (dos) {
      valores = SafeArrayCreateVector(VT_VARIANT, 0, 1);
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_I4;
      v.lVal = q;
      LONG k = 0;
      SafeArrayPutElement(valores, &k, &v);
    }
    const int entrada = EsAmplitud(item->Id) ? a : p;
    const int e = adm.SolicitarIndicador(item->Id * 1000, entrada, -1, valores != nullptr ? &valores : nullptr);
    if (valores != nullptr) SafeArrayDestroy(valores);
    ASSERT_GE(e, 0);
    CFuenteDatos* o = adm.GetFuente(e);
    EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, BuscarTipoCalculo(item->Id)->pszClase);
    EXPECT_EQ(o->GetParametros()->GetSize(), item->NumeroParametros);
    EXPECT_EQ(o->GetTotalLineas(), item->ParamSalida);
    if (dos) {
      EXPECT_EQ(o->GetProveedor(1).Fuente, adm.GetFuente(q));
    }
    adm.CalcularFuente(e, 0, barras - 1, YRB_MODO_TOTAL);
    adm.CalcularFuente(e, 100, barras - 1, YRB_MODO_RANGO);
    adm.CalcularFuente(e, 0, 0, YRB_MODO_TIEMPOREAL);
    int conValor = 0;
    for (long b = 0; b < barras; ++b) {
      const double v = adm.GetCierre(b, e);
      EXPECT_FALSE(std::isnan(v)) << b;
      conValor += v != YRB_SIN_VALOR ? 1 : 0;
    }
    // The items that read two series or a breadth series find their data there.
    if (dos || EsAmplitud(item->Id)) {
      EXPECT_GT(conValor, barras * 8 / 10);
      dosFuentes += dos ? 1 : 0;
      deAmplitud += EsAmplitud(item->Id) ? 1 : 0;
    }
    // The advance-decline line sums the file's advances minus declines.
    if (item->Id == 62) {
      double suma = 0;
      for (long b = 0; b < barras; ++b)
        suma += adm.GetFuente(a)->GetDatos(b, CAMPO_AVANCES, 0).d - adm.GetFuente(a)->GetDatos(b, CAMPO_DESCENSOS, 0).d;
      EXPECT_EQ(adm.GetCierre(barras - 1, e), suma);
    }
    EXPECT_EQ(adm.LiberarFuente(e), 0);
    ++hechos;
  }
  EXPECT_EQ(hechos, catalogo.GetItemCount());
  EXPECT_GT(hechos, 100);
  EXPECT_EQ(dosFuentes, 8);
  EXPECT_EQ(deAmplitud, 17);
  for (int fuente : {p, q, a}) EXPECT_EQ(adm.GetEntrada(fuente)->Dependientes.GetSize(), 0);
  EXPECT_EQ(adm.GetNumFuentes(), 4);  // the three series and the place every item reused
}

}  // namespace
