// Price requests: which server is made with which compression, the symbol registration with the
// real-time feed, and reloading.
#include "admfuentes_fixture.h"

#include "externallink/svrdatos.h"

#include <algorithm>

namespace orv::test {
namespace {

using std::string;
using std::vector;

// What a request made: -1, or the source type and the compression it was given.
string Hecho(CAdmFuentes& adm, int indice) {
  // GetFuente gives null for an index not in use, so a failed request must be caught before f is
  // read. A minute source of 5 reads "130 5/1".
  if (indice < 0) return "-1";
  CFuenteDatos* f = adm.GetFuente(indice);
  return std::to_string(f->GetTipoFuente()) + " " + std::to_string(f->GetCompresion()) + "/" +
         std::to_string(static_cast<int>(f->GetTipoCompresion()));
}

// With server -1 the compression type picks the source: 0 makes nothing, 1 gives 130, 2 and 3 give
// 129. In these rows the chart's or the fixed compression raises a request but does not lower it:
// fixed 15/1 turns 5/1 into 15/1 and leaves 5/2 alone, while a chart at 1/2 turns 5/1 into 5/2,
// keeping the 5. An explicit server 0 or 1 takes the request as it stands.
TEST_F(AdmFuentesTest, CompressionDecisions) {
  struct Caso {
    const char* nombre;
    int seriesGrafico, valorGrafico, tipoGrafico;
    BOOL fija;
    int valorFijo, tipoFijo;
    int valor, tipo, servidor;
    BOOL compresionGrafico;
    const char* esperado;
  } casos[] = {
      {"ticks automático", 0, 0, 0, FALSE, 0, 0, 1, 0, -1, TRUE, "-1"},
      {"minutos del gráfico", 1, 5, 1, FALSE, 0, 0, 1, 1, -1, TRUE, "130 5/1"},
      {"gráfico sin series", 0, 5, 1, FALSE, 0, 0, 1, 1, -1, TRUE, "130 1/1"},
      {"sin la compresión del gráfico", 1, 5, 1, FALSE, 0, 0, 1, 1, -1, FALSE, "130 1/1"},
      {"fija sube el valor", 0, 0, 0, TRUE, 15, 1, 5, 1, -1, TRUE, "130 15/1"},
      {"fija no baja el tipo", 0, 0, 0, TRUE, 15, 1, 5, 2, -1, TRUE, "129 5/2"},
      {"fija de menor valor", 0, 0, 0, TRUE, 3, 1, 5, 1, -1, TRUE, "130 5/1"},
      {"gráfico diario sube el tipo", 1, 1, 2, FALSE, 0, 0, 5, 1, -1, TRUE, "129 5/2"},
      {"gráfico semanal", 1, 1, 3, FALSE, 0, 0, 1, 2, -1, TRUE, "129 1/3"},
      {"intradía explícito", 1, 5, 2, FALSE, 0, 0, 3, 2, 0, TRUE, "130 3/2"},
      {"diario explícito", 0, 0, 0, TRUE, 15, 4, 1, 3, 1, TRUE, "129 1/3"},
      {"ticks explícito", 0, 0, 0, FALSE, 0, 0, 1, 1, 2, TRUE, "-1"},
      {"servidor desconocido", 0, 0, 0, FALSE, 0, 0, 1, 1, 7, TRUE, "-1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // All rows share one chart and one manager, so each row sets every input again; a value left
    // over from the row before would change the result.
    grafico.series = c.seriesGrafico;
    grafico.compresion = c.valorGrafico;
    grafico.tipoCompresion = c.tipoGrafico;
    adm->SetCompresionFija(c.fija);
    adm->SetValoresCompresionFija(c.valorFijo, c.tipoFijo);
    EXPECT_EQ(adm->GetCompresionFija(), c.fija);
    // The symbol follows the requested type, not the final one: the daily chart row asks for BBV
    // in minutes and still ends as a 129 source. The rows therefore compare type and compression,
    // not bars.
    VARIANT codigo = Texto(c.tipo == COMPRESION_MINUTOS ? "010002BBV" : "010001SAN");
    const int i = adm->SolicitarFuenteClave(codigo, c.valor, c.tipo, COleDateTime(), COleDateTime(), -1, c.servidor,
                                            c.compresionGrafico);
    VariantClear(&codigo);
    EXPECT_EQ(Hecho(*adm, i), c.esperado);
  }
}

// SolicitarFuenteCodigo always takes the chart's compression while the chart shows series.
TEST_F(AdmFuentesTest, RequestByCodeTakesTheChartsCompression) {
  grafico.series = 1;
  grafico.compresion = 15;
  grafico.tipoCompresion = COMPRESION_MINUTOS;
  VARIANT vacio, codigo = Texto("010002BBV");
  VariantInit(&vacio);
  // The code alone finds the symbol here, as the other key parts are VT_EMPTY. The request is for
  // 1 minute and no flag asks for the chart's 15.
  const int i = adm->SolicitarFuenteCodigo(vacio, codigo, 1, COMPRESION_MINUTOS, COleDateTime(), COleDateTime(), vacio, -1,
                                           0, SERVIDOR_AUTOMATICO);
  VariantClear(&codigo);
  EXPECT_EQ(Hecho(*adm, i), "130 15/1");
  EXPECT_EQ(adm->GetFuente(i)->GetTotalDatos(0), 2);  // 09:00-09:14 and 09:15-09:29
}

TEST_F(AdmFuentesTest, SymbolsAreFoundByVendorMarketAndCode) {
  VARIANT mercado = Texto("0001"), codigo = Texto("010001SAN"), vendor = Texto("Orvantis"), otro = Texto("Otro");
  VARIANT numero;
  VariantInit(&numero);
  // The number 1 is not turned into the text "0001", so a request with this market finds nothing.
  numero.vt = VT_I4;
  numero.lVal = 1;
  EXPECT_EQ(adm->SolicitarFuente(mercado, codigo, 1, 2, COleDateTime(), COleDateTime(), vendor, -1, -1, FALSE), 0);
  EXPECT_EQ(adm->SolicitarFuente(mercado, codigo, 1, 2, COleDateTime(), COleDateTime(), otro, -1, -1, FALSE), -1);
  // A key part that is no text stays empty.
  EXPECT_EQ(adm->SolicitarFuente(numero, codigo, 1, 2, COleDateTime(), COleDateTime(), vendor, -1, -1, FALSE), -1);
  VARIANT desconocido = Texto("019999XXX");
  EXPECT_EQ(adm->SolicitarFuenteClave(desconocido, 1, 2, COleDateTime(), COleDateTime(), -1, -1, FALSE), -1);
  // Of the four requests only the first made an entry; a failed one takes up no index.
  EXPECT_EQ(adm->GetNumFuentes(), 1);
  // numero is left out because a VT_I4 variant owns no memory.
  for (VARIANT* v : {&mercado, &codigo, &vendor, &otro, &desconocido}) VariantClear(v);
}

TEST_F(AdmFuentesTest, PriceSourcesRegisterTheirSymbols) {
  registro.Vaciar();
  const int p = Precios();
  VARIANT codigo = Texto("010002BBV");
  const int q = adm->SolicitarFuenteClave(codigo, 1, COMPRESION_MINUTOS, COleDateTime(), COleDateTime(), -1, -1, FALSE);
  VariantClear(&codigo);
  // Each source registers its symbol before opening its database. The number after "abrir" follows
  // the kind of source: 1 for the daily SAN, 0 for the BBV minutes.
  EXPECT_EQ(registro.Lineas(), (vector<string>{"registrar 010001SAN 1", "abrir 010001SAN 1", "registrar 010002BBV 1",
                                               "abrir 010002BBV 0"}));
  CSvrDatos* s = dynamic_cast<CSvrDatos*>(adm->GetFuente(p));
  ASSERT_NE(s, nullptr);
  // The folder 0001 is not cut from the code: the file of 010002BBV lies in the same one.
  EXPECT_EQ(s->GetRuta(), App("Livaro/Datos/01/0001/010001SAN.fd"));
  EXPECT_EQ(s->GetTotalDatos(0), 10);
  EXPECT_EQ(s->GetOwner(), adm.get());
  EXPECT_EQ(s->GetEV(), &grafico.ev);
  EXPECT_EQ(s->GetIDFuente(), p);

  registro.Vaciar();
  // Symbols already registered are registered and opened again, in table order. Index 99 below is
  // no entry and logs nothing.
  adm->VerificarRegistroSimbolo();
  adm->DesRegistrarFuente(q);
  adm->RegistrarFuente(99);
  EXPECT_EQ(registro.Lineas(), (vector<string>{"registrar 010001SAN 1", "abrir 010001SAN 1", "registrar 010002BBV 1",
                                               "abrir 010002BBV 0", "desregistrar 010002BBV", "cerrar 010002BBV 0"}));
  registro.Vaciar();
  // The kind logged is the argument's, not the source's: BBV was made in minutes, yet 2 for ticks
  // is logged. A code without a source logs nothing.
  adm->AbrirBaseDatos("010002BBV", FUENTE_TICKS);
  adm->CerrarBaseDatos("010001SAN", FUENTE_DIARIA);
  adm->AbrirBaseDatos("019999XXX", FUENTE_DIARIA);
  EXPECT_EQ(registro.Lineas(), (vector<string>{"abrir 010002BBV 2", "cerrar 010001SAN 1"}));

  registro.Vaciar();
  // Gives the series a dependent, whose creation is then cleared from the log. Releasing the
  // series deletes that dependent first, then unregisters the symbol and closes its database.
  Usuario(p);
  registro.Vaciar();
  EXPECT_EQ(adm->LiberarFuente(p), 0);
  EXPECT_EQ(registro.Lineas(), (vector<string>{"borrar COsciladorVba", "desregistrar 010001SAN", "cerrar 010001SAN 1"}));
}

TEST_F(AdmFuentesTest, ReloadReadsThePriceFilesAgain) {
  const int p = Precios();
  VARIANT codigo = Texto("010002BBV");
  // The half hour from 09:00 to 09:29 makes three bars of 10 minutes.
  const int q = adm->SolicitarFuenteClave(codigo, 10, COMPRESION_MINUTOS, COleDateTime(), COleDateTime(), -1, -1, FALSE);
  VariantClear(&codigo);
  const int u = Usuario(p);
  ASSERT_EQ(adm->GetFuente(q)->GetTotalDatos(0), 3);
  // Both files shrink to one bar, but a loaded source keeps its old bars until it is reloaded,
  // which tells the two reloads below apart.
  WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), "20240101,,1,1,1,1,0,0\n");
  WriteFile(App("Livaro/Datos/01/0001/010002BBV.min"), "20240101,0900,1,1,1,1,0,0\n");
  registro.Vaciar();
  adm->RecargarFuente(q);
  EXPECT_EQ(adm->GetFuente(p)->GetTotalDatos(0), 10);
  EXPECT_EQ(adm->GetFuente(q)->GetTotalDatos(0), 1);
  // Here -1 is not a failed index: it reloads the price sources together, so SAN drops from 10
  // bars to 1.
  adm->RecargarFuente(-1);
  EXPECT_EQ(adm->GetFuente(p)->GetTotalDatos(0), 1);
  EXPECT_TRUE(registro.Lineas().empty());  // no calculation object was loaded
  adm->RecargarFuente(u);
  EXPECT_TRUE(registro.Lineas().empty());
}

TEST_F(AdmFuentesTest, DateRangeReachesTheServer) {
  VARIANT codigo = Texto("010001SAN");
  // Both ends of the range count: 3 to 6 January gives four of the ten daily bars.
  const int p = adm->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(2024, 1, 3, 0, 0, 0),
                                          COleDateTime(2024, 1, 6, 0, 0, 0), -1, -1, FALSE);
  VariantClear(&codigo);
  ASSERT_GE(p, 0);
  EXPECT_EQ(adm->GetFuente(p)->GetTotalDatos(0), 4);
  // Bars are numbered within the range, so 3 January, bar 2 of the whole series, is bar 0 here.
  EXPECT_EQ(adm->GetFecha(0, p), 20240103.0);
}

}  // namespace
}  // namespace orv::test
