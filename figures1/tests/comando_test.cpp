// The series object's command string, copy properties, colour rules and catalog default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogs/admcatalogo.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "figures1/registrofigures1.h"
#include "fixture_comando.h"
#include "profile/profile.h"
#include "propertyeditor/objectep.h"
#include "utilkit/cmdgenerator.h"

namespace orv::test {
namespace {

using Campos = std::vector<std::pair<int, std::string>>;

// Every field of a command in order.
Campos Leer(const CString& texto) {
  // Turns the text into (id, value) pairs by letting GetNextCampo advance pos until no field is
  // left. A vector rather than a map, because the order of the fields and repeated ids are part of
  // what the tests check. std::stoi throws on an id that is not a number, which fails the test.
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  Campos r;
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) r.emplace_back(std::stoi(std::string(id.View())), std::string(valor.View()));
  return r;
}
// The value of the first field of an id ("" when missing) and whether it is there.
std::string Valor(const Campos& c, int id) {
  // Stops at the first match, so a repeated id shows its first value here. A test that needs the
  // later ones walks the list itself, as the one with two inputs does for 171.
  for (const auto& [i, v] : c)
    if (i == id) return v;
  return "";
}
// Tells a missing field from one written with an empty value; Valor gives "" for both.
bool Tiene(const Campos& c, int id) {
  for (const auto& [i, v] : c)
    if (i == id) return true;
  return false;
}
// The ids of a range in the order written.
std::vector<int> Ids(const Campos& c, int desde, int hasta) {
  // Both ends of the range are included, repeats are kept and nothing is sorted, so comparing the
  // result with a list also checks the order of writing.
  std::vector<int> r;
  for (const auto& [i, v] : c)
    if (i >= desde && i <= hasta) r.push_back(i);
  return r;
}
// Gives two variants a common form to compare. The "#" keeps the number 2 apart from the text "2".
// Anything that is not a VT_BSTR is read through dblVal, and std::to_string keeps six decimals, so
// smaller differences do not show.
std::string Texto(const CCatVariant& v) {
  if (v.vt == VT_BSTR) return orv::Utf8FromBstr(v.bstrVal);
  return "#" + std::to_string(v.dblVal);
}

// A file that does not exist gives "", as nothing can be read from the stream. The test of the
// limits relies on this: it deletes the log and then expects an empty text when nothing was
// rejected.
std::string LeerFichero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A calculation entry on a series, with its parameters.
int Calculo(CAdmFuentesFalso& fuentes, int nCatalogo, int nSerie, const std::vector<tagPARAMETRO>& parametros) {
  // The request takes the catalog item times 1000, so item 7 is asked for as 7000. The parameters
  // go into the source's own list, and the index returned is the one GetFuente takes.
  const int i = fuentes.SolicitarIndicador(nCatalogo * 1000, nSerie, 0, nullptr);
  CParametros* lista = fuentes.GetFuente(i)->GetParametros();
  for (const tagPARAMETRO& p : parametros) lista->Add(p);
  return i;
}

// Every parameter type: whole numbers, reals, a text, a list and the types that write nothing.
std::vector<tagPARAMETRO> TodosLosTipos() {
  // Fourteen entries with types 0 to 12 and then 14, so index and type agree up to 12 and the list
  // parameter sits at index 13. The tests reach it by that index: adding or removing an entry
  // before it means changing them too.
  return {Parametro("Periodos", 0, CCatVariant(14.0), 1, 500),
          Parametro("Factor", 1, CCatVariant(2.5)),
          Parametro("Metodo", 2, CCatVariant(3.0)),
          Parametro("Umbral", 3, CCatVariant(0.125)),
          Parametro("Entero", 4, CCatVariant(7.0)),
          Parametro("Si", 5, CCatVariant(1.0)),
          Parametro("Etiqueta", 6, CCatVariant(CString("Cierre; ajustado"))),
          Parametro("Fuente", 7, CCatVariant(0.0)),
          Parametro("Precio", 8, CCatVariant(3.0)),
          Parametro("Nivel", 9, CCatVariant(101.256)),
          Parametro("Cualquiera", 10, CCatVariant(5.0)),
          Parametro("Color", 11, CCatVariant(255.0)),
          Parametro("Tabla", 12, CCatVariant(1.0)),
          Parametro("Lista", 14, CCatVariant(2.0))};
}

// Checks the colours a new object starts with through the fields of its command: 109 to 111 for
// the even bars, 112 to 114 for the odd ones, 125 for the histogram fill. Colours are written as
// decimal numbers, so 0x800000 is read as 8388608.
TEST_F(ComandoTest, ColoresInicialesSegunLaFuenteYVelasSegunElPerfil) {
  const int diaria = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  const int intradia = fuentes.NuevaSerie("BBB", 5, COMPRESION_MINUTOS);
  // The calculation stands on the daily series and yet expects the colours of the intraday one:
  // the choice depends on the source itself, not on its input.
  const int calculo = Calculo(fuentes, 5, diaria, {});
  struct Caso {
    int fuente;
    COLORREF impar, relleno;
  } casos[] = {{diaria, 0, 0x800000}, {intradia, 0x800000, 0xFF0000}, {calculo, 0x800000, 0xFF0000}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fuente);
    auto o = Objeto(fuentes.GetFuente(c.fuente));
    const Campos campos = Leer(o->GetCommand());
    for (int id : {109, 110, 111}) EXPECT_EQ(Valor(campos, id), "0") << id;
    for (int id : {112, 113, 114}) EXPECT_EQ(Valor(campos, id), std::to_string(c.impar)) << id;
    EXPECT_EQ(Valor(campos, 125), std::to_string(c.relleno));
    EXPECT_EQ(Valor(campos, 121), std::to_string(0xD08248));
    EXPECT_EQ(Valor(campos, 2505), "1") << "day colours unless the profile says otherwise";
    EXPECT_EQ(o->GetTipoRepresentacion(), 1);
    EXPECT_EQ(o->GetEstilo(), 0);
  }
  // Written after the loop, because the objects above expect the default. The sense is reversed: 1
  // in the profile leaves m_bVelasColorDia at 0.
  AppProfile().WriteProfileInt("Graficos", "Bullish_Bearish_Candle_Default", 1);
  EXPECT_EQ(Objeto(fuentes.GetFuente(diaria))->m_bVelasColorDia, 0);
}

// Both objects share one source and are alive together, so the id belongs to the object and not to
// its data.
TEST_F(ComandoTest, CadaObjetoTomaUnIdNuevo) {
  const int s = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  auto a = Objeto(fuentes.GetFuente(s));
  auto b = Objeto(fuentes.GetFuente(s));
  EXPECT_NE(a->GetInternalID(), b->GetInternalID());
}

// The source fields of a plain series. The two cases differ in field 162, "1" for the daily series
// and "0" for the intraday one; a calculation writes "-1" there, as the next test shows.
TEST_F(ComandoTest, CamposDeUnaSerieDiariaYDeUnaIntradia) {
  struct Caso {
    const char* codigo;
    int unidades, tipo;
    const char* clave;
  } casos[] = {{"AAA", 1, COMPRESION_DIAS, "1"}, {"BBB", 5, COMPRESION_MINUTOS, "0"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    const int i = fuentes.NuevaSerie(c.codigo, c.unidades, c.tipo);
    CFuenteDatos* f = fuentes.GetFuente(i);
    // Dates and times go to separate fields. 2 January 2023 at 9:30 becomes 20230102 in 155 and
    // 930 in 163, the hour times 100 plus the minutes, with no leading zero.
    f->SetFechaInicial(COleDateTime(2023, 1, 2, 9, 30, 0));
    f->SetFechaFinal(COleDateTime(2024, 6, 28, 17, 45, 0));
    auto o = Objeto(f);
    const Campos campos = Leer(o->GetCommandFuenteDatos());
    // The ids are not in ascending order: 159 and 162 come before 151. The comparison fixes that
    // order as well as the set of fields.
    EXPECT_EQ(Ids(campos, 150, 179),
              (std::vector<int>{150, 154, 159, 162, 151, 152, 153, 157, 158, 155, 156, 163, 164}));
    EXPECT_EQ(Valor(campos, 150), "1");
    EXPECT_EQ(Valor(campos, 154), std::to_string(f->GetTipoFuente()));
    EXPECT_EQ(Valor(campos, 159), std::to_string(i));
    EXPECT_EQ(Valor(campos, 162), c.clave);
    EXPECT_EQ(Valor(campos, 151), c.codigo);
    EXPECT_EQ(Valor(campos, 153), "Proveedor");
    EXPECT_EQ(Valor(campos, 157), std::to_string(c.unidades));
    EXPECT_EQ(Valor(campos, 158), std::to_string(c.tipo));
    EXPECT_EQ(Valor(campos, 155), "20230102");
    EXPECT_EQ(Valor(campos, 156), "20240628");
    EXPECT_EQ(Valor(campos, 163), "930");
    EXPECT_EQ(Valor(campos, 164), "1745");
    // A series without parameters writes no parameter field at all.
    EXPECT_FALSE(Tiene(campos, 1400));
  }
}

// Writes a calculation with its parameters, applies the text to a second calculation of the same
// item that holds other values, and compares the two parameter by parameter.
TEST_F(ComandoTest, UnCalculoEscribeCadaTipoDeParametroYLoRecupera) {
  const int serie = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  // Set before the command is made: the type 9 parameter and field 122 take their decimals from
  // this symbol, which is why 101.256 keeps three and the band reads 0.000.
  fuentes.GetFuente(serie)->GetSimbolo(0)->Decimales = 3;
  const int calculo = Calculo(fuentes, 7, serie, TodosLosTipos());
  CFuenteDatos* f = fuentes.GetFuente(calculo);
  // The list parameter's values, owned by the source's list.
  CArrayCatVariant* lista = (*f->GetParametros())[13].InfoExtra = new CArrayCatVariant;
  lista->Add(CCatVariant(CString("Media")));
  lista->Add(CCatVariant(2.0));
  auto o = Objeto(f);
  const CString texto = o->GetCommand();
  const Campos campos = Leer(texto);
  EXPECT_EQ(Valor(campos, 150), "2");
  EXPECT_EQ(Valor(campos, 154), "7");
  EXPECT_EQ(Valor(campos, 162), "-1");
  EXPECT_EQ(Valor(campos, 170), "1");
  EXPECT_EQ(Valor(campos, 179), std::to_string(serie));
  // Types 10, 12 and 13 write nothing; a list writes its value, then its list.
  EXPECT_EQ(Ids(campos, 1400, 1411),
            (std::vector<int>{1400, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1408, 1409, 1410, 1411}));
  EXPECT_EQ(Ids(campos, 1421, 1421), std::vector<int>{1421});
  // The format depends on the type: type 0 is written as a whole number, type 1 with ten decimals,
  // type 3 with five.
  EXPECT_EQ(Valor(campos, 1400), "14");
  EXPECT_EQ(Valor(campos, 1401), "2.5000000000");
  EXPECT_EQ(Valor(campos, 1403), "0.12500");
  // The text holds a semicolon, the character that ends a field, and must still come back as one
  // value.
  EXPECT_EQ(Valor(campos, 1406), "Cierre; ajustado") << "a text parameter keeps its text";
  EXPECT_EQ(Valor(campos, 1409), "101.256") << "the decimals of the primary source's symbol";
  EXPECT_EQ(Valor(campos, 122), "0.000");
  EXPECT_EQ(Valor(campos, 1410), "255");
  EXPECT_EQ(Valor(campos, 1421), "2");

  // Another calculation of the same item with other values takes them all back.
  std::vector<tagPARAMETRO> otros = TodosLosTipos();
  // Other starting values, so that a match afterwards comes from the command: Periodos starts at 1
  // and has to return to 14. The type 6 parameter gets a text so that it is replaced by a text.
  for (tagPARAMETRO& p : otros) p.Actual = p.Tipo == 6 ? CCatVariant(CString("x")) : CCatVariant(1.0);
  const int segundo = Calculo(fuentes, 7, serie, otros);
  CFuenteDatos* g = fuentes.GetFuente(segundo);
  (*g->GetParametros())[13].InfoExtra = new CArrayCatVariant;
  auto copia = Objeto(g);
  // Replaces the values in g's list, since the parameters belong to the source and not to the
  // object drawn from it.
  copia->SetCommand(texto);
  // An ASSERT, because the loop below indexes both lists with the same k.
  ASSERT_EQ(g->GetParametros()->GetSize(), f->GetParametros()->GetSize());
  for (INT_PTR k = 0; k < f->GetParametros()->GetSize(); ++k) {
    const BYTE tipo = (*f->GetParametros())[k].Tipo;
    // These types have no field in the command, so the second calculation has nothing to take back
    // for them.
    if (tipo == 10 || tipo == 12 || tipo == 13) continue;
    EXPECT_EQ(Texto((*g->GetParametros())[k].Actual), Texto((*f->GetParametros())[k].Actual)) << "parameter " << k;
  }
  // Fetched after SetCommand, so it is the list the parameter holds now. It started empty, so its
  // two values can only come from the text.
  CArrayCatVariant* leida = (*g->GetParametros())[13].InfoExtra;
  ASSERT_EQ(leida->GetSize(), 2);
  EXPECT_EQ(Texto((*leida)[0]), "Media");
  // The manager took the list, and the chart was asked for the recalculation.
  ASSERT_EQ(grafico.peticiones.size(), 1u);
  EXPECT_EQ(grafico.peticiones[0].fuente, g);
  EXPECT_EQ(grafico.peticiones[0].modo, YRB_MODO_COMANDO);
  EXPECT_EQ(Leer(copia->GetCommandFuenteDatos()).size(), Leer(o->GetCommandFuenteDatos()).size());
}

// A type 6 parameter may hold a number instead of a text. It is then written with six decimals,
// 12.5 as 12.500000, and must be read back as a number, not as the text "12.500000".
TEST_F(ComandoTest, UnTextoQueEsNumeroConservaLaFormaDeNumero) {
  const int serie = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  const int calculo = Calculo(fuentes, 7, serie, {Parametro("Valor", 6, CCatVariant(12.5))});
  auto o = Objeto(fuentes.GetFuente(calculo));
  const CString texto = o->GetCommand();
  EXPECT_EQ(Valor(Leer(texto), 1406), "12.500000");
  (*fuentes.GetFuente(calculo)->GetParametros())[0].Actual = 3.0;
  // The parameter holds 3.0 at this point, so finding 12.5 afterwards shows that the text was
  // applied.
  o->SetCommand(texto);
  const CCatVariant& v = (*fuentes.GetFuente(calculo)->GetParametros())[0].Actual;
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 12.5);
}

// The decimals are looked up along the chain of primary sources: the second calculation stands on
// the first, which stands on the series, and both write four.
TEST_F(ComandoTest, LosDecimalesDeUnIndicadorSonLosDeSuFuentePrimariaODos) {
  const int serie = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  fuentes.GetFuente(serie)->GetSimbolo(0)->Decimales = 4;
  const int sobreSerie = Calculo(fuentes, 7, serie, {Parametro("Nivel", 9, CCatVariant(1.5))});
  const int media = Calculo(fuentes, 8, sobreSerie, {Parametro("Nivel", 9, CCatVariant(1.5))});
  // A source with no input behind it, so there is no symbol to ask and the two default decimals
  // apply: 1.50.
  CFuenteDatos suelto("Suelto", 9);
  suelto.GetParametros()->Add(Parametro("Nivel", 9, CCatVariant(1.5)));
  struct Caso {
    CFuenteDatos* fuente;
    const char* nivel;
  } casos[] = {{fuentes.GetFuente(sobreSerie), "1.5000"}, {fuentes.GetFuente(media), "1.5000"}, {&suelto, "1.50"}};
  for (const Caso& c : casos) {
    auto o = Objeto(c.fuente);
    const Campos campos = Leer(o->GetCommand());
    EXPECT_EQ(Valor(campos, 1409), c.nivel);
    // Lengths are enough here: both values have one digit before the point, so 0.0000 and 1.5000
    // agree in length when they agree in decimals.
    EXPECT_EQ(Valor(campos, 122).size(), std::string(c.nivel).size());
  }
}

// Field 165 is written for the item whose catalog entry carries a ProgId and left out for item 7,
// which has no entry in this test.
TEST_F(ComandoTest, UnElementoDeUsuarioNombraSuProgId) {
  tagITEMCATALOGO item{};
  item.Id = 10000;
  orv::SetTextField(item.Codigo, "MIIND");
  orv::SetTextField(item.ProgId, "Proyecto.MiIndicador");
  // An ASSERT, because the ProgId is looked up in this catalog entry; without it the checks below
  // would mean nothing.
  ASSERT_EQ(catalogo.Add(item, nullptr), 1);
  orv::RegistrarObjetos_figures1();  // gives the reader of ProgIds
  const int serie = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  const int usuario = Calculo(fuentes, 10000, serie, {});
  const int interno = Calculo(fuentes, 7, serie, {});
  EXPECT_EQ(Valor(Leer(Objeto(fuentes.GetFuente(usuario))->GetCommandFuenteDatos()), 165), "Proyecto.MiIndicador");
  EXPECT_FALSE(Tiene(Leer(Objeto(fuentes.GetFuente(interno))->GetCommandFuenteDatos()), 165));
}

// Each input writes its own group of fields, so the ids 170 to 178 appear twice, first for the
// primary source and then for the one added with AddProveedor.
TEST_F(ComandoTest, UnCalculoDeDosEntradasNombraElObjetoDeCadaUna) {
  const int a = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  const int b = fuentes.NuevaSerie("BBB", 1, COMPRESION_DIAS);
  const int c = Calculo(fuentes, 20, a, {});
  fuentes.GetFuente(c)->AddProveedor(fuentes.GetFuente(b), 0);
  auto objA = Objeto(fuentes.GetFuente(a));
  // A plain pointer: objA keeps the ownership and has to outlive the call that makes the command.
  grafico.objetos[a] = objA.get();  // only the first input is drawn
  const Campos campos = Leer(Objeto(fuentes.GetFuente(c))->GetCommandFuenteDatos());
  EXPECT_EQ(Ids(campos, 170, 179), (std::vector<int>{170, 174, 179, 171, 172, 173, 177, 178, 170, 174, 179, 171, 172,
                                                     173, 177, 178}));
  // One 2301 for two inputs, because the second has no object on the chart to name.
  EXPECT_EQ(Ids(campos, 2301, 2301).size(), 1u);
  EXPECT_EQ(Valor(campos, 2301), std::to_string(objA->GetInternalID()));
  // Collected by hand, since Valor would give the first code only. The order shows that the inputs
  // are written as they were added.
  std::vector<std::string> codigos;
  for (const auto& [i, v] : campos)
    if (i == 171) codigos.push_back(v);
  EXPECT_EQ(codigos, (std::vector<std::string>{"AAA", "BBB"}));
}

TEST_F(ComandoTest, RepresentacionEspecialSoloConLosPorcentajesPuestos) {
  const int s = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  CFuenteDatos* f = fuentes.GetFuente(s);
  auto o = Objeto(f);
  // Every index from 0 to 8 except the two percentages, 1 and 7. The field id is 1412 plus the
  // index, so the gaps in the list below are 1413 and 1419. The value is the index plus one: index
  // 2 writes 3 in field 1414.
  for (int i : {0, 2, 3, 4, 5, 6, 8}) f->SetParamRepSpecial(i, CCatVariant(1.0 + i));
  Campos campos = Leer(o->CrearCommand());
  EXPECT_EQ(Ids(campos, 1412, 1420), (std::vector<int>{1412, 1414, 1415, 1416, 1417, 1418, 1420}));
  EXPECT_EQ(Valor(campos, 1412), "1.000");
  EXPECT_EQ(Valor(campos, 1414), "3");
  f->SetParamRepSpecial(1, CCatVariant(2.5));
  f->SetParamRepSpecial(7, CCatVariant(0.75));
  const CString conPorcentajes = o->GetCommand();
  campos = Leer(conPorcentajes);
  EXPECT_EQ(Valor(campos, 1413), "2.500");
  EXPECT_EQ(Valor(campos, 1419), "0.750");
  // Back from each text, the percentages exactly as written.
  const int t = fuentes.NuevaSerie("BBB", 1, COMPRESION_DIAS);
  CFuenteDatos* g = fuentes.GetFuente(t);
  auto copia = Objeto(g);
  copia->SetCommand(conPorcentajes);
  EXPECT_EQ(g->GetParamRepSpecial(1), 2.5);
  EXPECT_EQ(g->GetParamRepSpecial(7), 0.75);
  EXPECT_EQ(g->GetParamRepSpecial(3), 4.0);
  // Removes the percentages from the source that writes, so the next text lacks 1413 and 1419. The
  // copy still holds 2.5 and 0.75 from the previous text and must drop them: a missing field
  // clears the value, it does not leave it as it was.
  f->DelParamRepSpecial(1);
  f->DelParamRepSpecial(7);
  copia->SetCommand(o->GetCommand());
  EXPECT_EQ(g->GetParamRepSpecial(1), YRB_SIN_VALOR);
  EXPECT_EQ(g->GetParamRepSpecial(7), YRB_SIN_VALOR);
}

// Field 2300 depends on the state of the chart when writing, and its use on bMantenerIds when
// reading. The two are checked apart, with the same stored text.
TEST_F(ComandoTest, IdInternoSoloAlAlmacenarYSoloSinMantenerIds) {
  const int s = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  auto o = Objeto(fuentes.GetFuente(s));
  EXPECT_FALSE(Tiene(Leer(o->GetCommand()), 2300));
  grafico.nEstado = ESTADO_GRAFICO_ALMACENANDO;
  const CString texto = o->GetCommand();
  EXPECT_EQ(Valor(Leer(texto), 2300), std::to_string(o->GetInternalID()));
  // Back to normal before reading, so that the reading cases do not run in the storing state.
  grafico.nEstado = ESTADO_GRAFICO_NORMAL;
  struct Caso {
    BOOL mantener;
    bool tomaId;
  } casos[] = {{FALSE, true}, {TRUE, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mantener);
    grafico.bMantenerIds = c.mantener;
    auto otro = Objeto(fuentes.GetFuente(s));
    // Taken before the command is applied, to compare with when the chart keeps its ids.
    const int antes = otro->GetInternalID();
    otro->SetCommand(texto);
    EXPECT_EQ(otro->GetInternalID(), c.tomaId ? o->GetInternalID() : antes);
  }
}

// Nearly every colour gets a value of its own, so two fields crossed in writing or reading would
// show in the comparison of the commands.
TEST_F(ComandoTest, IdaYVueltaDeColoresBandaYRepresentacion) {
  const int s = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  auto o = Objeto(fuentes.GetFuente(s));
  o->m_crBarraPar = 0x010203;
  o->m_crAperturaPar = 0x040506;
  o->m_crCierrePar = 0x070809;
  o->m_crBarraImpar = 0x0A0B0C;
  o->m_crAperturaImpar = 0x0D0E0F;
  o->m_crCierreImpar = 0x101112;
  o->m_crVelaAlcista = 0x00FF00;
  o->m_crVelaBajista = 0x0000FF;
  o->m_crBordeVela = 0x333333;
  o->m_crRellenoHisto = 0x444444;
  // The opposite of the default, which is 1, so the copy can only get it from the text.
  o->m_bVelasColorDia = 0;
  o->m_dBandaHisto = 12.25;
  o->SetTipoRepresentacion(2);
  auto copia = Objeto(fuentes.GetFuente(s));
  copia->SetCommand(o->GetCommand());
  // Comparing the whole commands covers the colours and the band at once; the lines below check
  // what the text alone does not tell.
  EXPECT_EQ(copia->CrearCommand(), o->CrearCommand());
  EXPECT_EQ(copia->GetTipoRepresentacion(), 2);
  EXPECT_EQ(copia->m_bVelasLeido, 1);
  EXPECT_EQ(copia->CObjetoGrafico::GetColor(), 0x010203u) << "the base colour is the even bar colour";
  EXPECT_TRUE(grafico.peticiones.empty()) << "a series without parameters asks for no recalculation";
}

// The copied properties are a shorter command with colours and representation. A text is applied
// from 28 characters on and ignored below that.
TEST_F(ComandoTest, PropiedadesCopiadasDesdeVeintiochoCaracteres) {
  const int s = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  auto o = Objeto(fuentes.GetFuente(s));
  o->m_crBarraPar = 0x123456;
  const Campos campos = Leer(o->GetCopyProperties());
  std::vector<int> ids;
  for (const auto& [i, v] : campos) ids.push_back(i);
  EXPECT_EQ(ids, (std::vector<int>{120, 121, 109, 110, 111, 112, 2500, 113, 114}));
  struct Caso {
    const char* texto;
    COLORREF barra;
  } casos[] = {{"109=255;110=0;111=0;120=0;;", 0},    // 27 characters: ignored
               {"109=255;110=0;111=0;120=0;;;", 255}};  // 28: applied
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    auto d = Objeto(fuentes.GetFuente(s));
    d->SetCopyProperties(c.texto);
    // Guards the table itself: both texts carry the same fields and differ in one padding
    // semicolon, so an edit that changed a length would make the case test something else.
    ASSERT_EQ(CString(c.texto).GetLength(), c.barra == 0 ? 27 : 28);
    EXPECT_EQ(d->m_crBarraPar, c.barra);
  }
  auto d = Objeto(fuentes.GetFuente(s));
  d->SetCopyProperties(o->GetCopyProperties());
  EXPECT_EQ(d->m_crBarraPar, 0x123456u);
}

// A rejected value leaves the parameter as it was and writes a line in Error.log, while the other
// fields of the same command are still applied. In the third case Periodos becomes 30 although nan
// and inf are refused, the latter even for Libre, which has no limits.
TEST_F(ComandoTest, UnValorFueraDeLimitesONoFinitoSeRechazaYSeAnota) {
  const int serie = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  const int calculo = Calculo(fuentes, 7, serie,
                              {Parametro("Periodos", 0, CCatVariant(14.0), 1, 500),
                               Parametro("Factor", 1, CCatVariant(2.0), 0.5, 10),
                               Parametro("Libre", 1, CCatVariant(3.0))});
  CFuenteDatos* f = fuentes.GetFuente(calculo);
  auto o = Objeto(f);
  // The log is expected to name the object, so it needs a name that can be searched for.
  o->SetNombre("Media");
  struct Caso {
    const char* texto;
    double periodos, factor, libre;
    const char* anotado;
  } casos[] = {
      {"1400=-5;1401=20.0;1403=-7.5;", 14, 2, -7.5, "Periodos"},  // both out of their limits; no limits: any
      {"1400=500;1401=0.5;1401=1000000.5;", 500, 0.5, 1000000.5, nullptr},  // the limits themselves
      {"1400=30;1401=nan;1401=inf;", 30, 2, 3, "Factor"},          // not finite
      {"1400=99999999999;1401=3;1401=4;", 14, 3, 4, "99999999999"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    (*f->GetParametros())[0].Actual = 14.0;
    (*f->GetParametros())[1].Actual = 2.0;
    (*f->GetParametros())[2].Actual = 3.0;
    // Each case starts without a log, so what is found below was written by its own command.
    // Removing a file that is not there is no error.
    std::filesystem::remove(App("Error.log"));
    // Fields reach the parameters in the order written: the third one goes to Libre, whether its
    // id is 1403 as in the first case or 1401 as in the others.
    o->SetCommand(c.texto);
    EXPECT_EQ((*f->GetParametros())[0].Actual.dblVal, c.periodos);
    EXPECT_EQ((*f->GetParametros())[1].Actual.dblVal, c.factor);
    EXPECT_EQ((*f->GetParametros())[2].Actual.dblVal, c.libre);
    const std::string log = LeerFichero(App("Error.log"));
    if (c.anotado == nullptr) {
      EXPECT_TRUE(log.empty()) << log;
    } else {
      EXPECT_NE(log.find("Media"), std::string::npos) << log;
      EXPECT_NE(log.find(c.anotado), std::string::npos) << log;
    }
  }
}

// SetColor changes one of three things: the single colour if m_bColorUnico is set, otherwise the
// even or the odd bar, by the day selected. The odd opening colour follows its bar only if both
// were equal before: 0x800000 turns into 0x00FF00 with it, while 0x0000FF stays.
TEST_F(ComandoTest, ReglasDeColor) {
  const int s = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  struct Caso {
    const char* nombre;
    int colorUnico, diaPar;
    COLORREF aperturaImpar;  // before SetColor(0x00FF00); the odd bar is 0x800000
    COLORREF barraPar, barraImpar, aperturaImparDespues, unico;
  } casos[] = {
      {"impar, apertura igual a la barra", 0, 0, 0x800000, 0, 0x00FF00, 0x00FF00, 0xD08248},
      {"impar, apertura propia", 0, 0, 0x0000FF, 0, 0x00FF00, 0x0000FF, 0xD08248},
      {"par", 0, 1, 0x800000, 0x00FF00, 0x800000, 0x800000, 0xD08248},
      {"color unico", 1, 0, 0x800000, 0, 0x800000, 0x800000, 0x00FF00},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto o = Objeto(fuentes.GetFuente(s));
    o->m_bColorUnico = c.colorUnico;
    o->SetDiaParSeleccionado(c.diaPar);
    o->m_crBarraImpar = 0x800000;
    o->m_crAperturaImpar = c.aperturaImpar;
    o->SetColor(0x00FF00);
    EXPECT_EQ(o->m_crBarraPar, c.barraPar);
    EXPECT_EQ(o->m_crBarraImpar, c.barraImpar);
    EXPECT_EQ(o->m_crAperturaImpar, c.aperturaImparDespues);
    EXPECT_EQ(o->m_crColorUnico, c.unico);
    // GetColor gives the even bar colour even when the odd day is selected, so after the first two
    // cases it still returns 0.
    EXPECT_EQ(o->GetColor(), c.colorUnico ? c.unico : c.barraPar);
  }

  // CompareColors: any one day colour alike is enough; with one colour, the single colours.
  auto a = Objeto(fuentes.GetFuente(s));
  auto b = Objeto(fuentes.GetFuente(s));
  // Leaves the odd close colour at its default on purpose: it is the one colour a and b still
  // share.
  b->m_crBarraPar = b->m_crAperturaPar = b->m_crCierrePar = 0x111111;
  b->m_crBarraImpar = b->m_crAperturaImpar = 0x222222;
  EXPECT_EQ(a->CompareColors(b.get()), 1) << "the odd close colours are alike";
  b->m_crCierreImpar = 0x333333;
  EXPECT_EQ(a->CompareColors(b.get()), 0);
  // Set on a alone: the object asked decides which colours are compared, whatever b has in its own
  // flag.
  a->m_bColorUnico = 1;
  EXPECT_EQ(a->CompareColors(b.get()), 1) << "both single colours are the default";
  b->m_crColorUnico = 1;
  EXPECT_EQ(a->CompareColors(b.get()), 0);

  // OnSuavizarColor takes the other's colours, each a step lighter or darker.
  auto c = Objeto(fuentes.GetFuente(s));
  c->OnSuavizarColor(b.get());
  EXPECT_EQ(c->m_crBarraPar, COGLineaDatos::GetNewColor(0x111111, 100));
  EXPECT_EQ(c->m_crCierreImpar, COGLineaDatos::GetNewColor(0x333333, 100));
  // With no other object it steps its own colours again. Each byte of the even bar goes from 17 to
  // 117 in the first call and to 217 in this one.
  c->OnSuavizarColor(nullptr);
  EXPECT_EQ(c->m_crBarraPar, COGLineaDatos::GetNewColor(COGLineaDatos::GetNewColor(0x111111, 100), 100));
}

// Each byte is treated separately: k is added, or subtracted where the sum would reach the top. In
// 0x0080FF, 0 gives 100, 128 gives 228 and 255 gives 155. The byte 155 already goes down, to 55,
// because 155 plus 100 is 255. A k of 0 or 256 leaves the colour unchanged.
TEST_F(ComandoTest, ColorNuevo) {
  struct Caso {
    COLORREF entrada;
    int k;
    COLORREF salida;
  } casos[] = {{0x000000, 100, 0x646464}, {0xFFFFFF, 100, 0x9B9B9B}, {0x0080FF, 100, 0x64E49B},
               {0x9B9B9B, 100, 0x373737}, {0x123456, 256, 0x123456}, {0x123456, 0, 0x123456}};
  for (const Caso& c : casos) EXPECT_EQ(COGLineaDatos::GetNewColor(c.entrada, c.k), c.salida) << std::hex << c.entrada;
}

TEST_F(ComandoTest, ElPredeterminadoQuedaEnElCatalogoTrasReabrirlo) {
  tagITEMCATALOGO item{};
  item.Id = 7;
  orv::SetTextField(item.Codigo, "MEDIA");
  item.NumeroParametros = 2;
  item.ParamEntrada = 2;
  tagPARAMETRO params[] = {Parametro("Periodos", 0, CCatVariant(14.0)), Parametro("Factor", 1, CCatVariant(2.0))};
  ASSERT_EQ(catalogo.Add(item, params), 1);
  const int serie = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  const int calculo = Calculo(fuentes, 7, serie, {});
  auto o = Objeto(fuentes.GetFuente(calculo));
  // Written in lower case while the item says "Factor": the name is matched without regard to
  // case. The struct travels as a pointer inside the LPARAM, so it has to live through the call.
  st_ValorPredeterminado valor{"factor", 3.5};
  EXPECT_EQ(o->OnEstablecePredeterminado(0, reinterpret_cast<LPARAM>(&valor)), 1);
  // A second catalog loaded from disk, so the value must have been saved and not just changed in
  // memory.
  CAdmCatalogo releido;
  ASSERT_TRUE(releido.Load(App("Datos/General/Catalogo.dat")));
  EXPECT_EQ(releido.GetParamPredeterminado(7, 1).dblVal, 3.5);
  // The neighbouring parameter keeps its default: only the one named is touched.
  EXPECT_EQ(releido.GetParamPredeterminado(7, 0).dblVal, catalogo.GetParamPredeterminado(7, 0).dblVal);
  // A name the item does not have, a source the manager does not know, no value: nothing.
  st_ValorPredeterminado otro{"Desconocido", 1.0};
  EXPECT_EQ(o->OnEstablecePredeterminado(0, reinterpret_cast<LPARAM>(&otro)), 0);
  // Its type is 7, an item the catalog does have, so the refusal comes from the manager not
  // knowing the source.
  CFuenteDatos suelta("Suelta", 7);
  EXPECT_EQ(Objeto(&suelta)->OnEstablecePredeterminado(0, reinterpret_cast<LPARAM>(&valor)), 0);
  EXPECT_EQ(o->OnEstablecePredeterminado(0, 0), 0);
}

TEST_F(ComandoTest, ElRegistroHaceLaSerieDePrecios) {
  orv::RegistrarObjetos_figures1();
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  EXPECT_EQ(r.GetTipoRol(ROL_SERIE_PRECIOS), OG_SERIE_PRECIOS);
  EXPECT_FALSE(r.EsSustituto(OG_SERIE_PRECIOS));
  const int s = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  std::unique_ptr<CObjetoGrafico> o(r.Crear(OG_SERIE_PRECIOS, nullptr, nullptr, &grafico, fuentes.GetFuente(s),
                                            nullptr, nullptr, 0));
  ASSERT_NE(o, nullptr);
  EXPECT_NE(dynamic_cast<COGLineaDatos*>(o.get()), nullptr);
  EXPECT_EQ(o->GetTipoObject(), OG_SERIE_PRECIOS);
}

TEST_F(ComandoTest, ReiniciarElEstadoReiniciaElDeLaFuente) {
  const int s = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
  CFuenteDatos* f = fuentes.GetFuente(s);
  f->SetLastStatus(20240105, 3600);
  // The object is a temporary that dies at the end of this statement; the status read below lives
  // in the source, which the manager keeps.
  Objeto(f)->OnResetStatus();
  EXPECT_EQ(f->GetLastStatus().lFecha, 0);
  EXPECT_EQ(f->GetLastStatus().lSegundos, 0);
}

}  // namespace
}  // namespace orv::test
