// The catalog in memory: ordered insertion, ids, look-ups, filters and the changes that must keep
// every item's own parameter group.
#include "catalog_support.h"

#include "base/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orv::catalogs_test;
using Strings = std::vector<std::string>;
using Ids = std::vector<std::int32_t>;

// Every parameter of every item sits in one flat list, grouped by item in id order. Item 50 is
// added last, yet its three parameters must be spliced in at index 2, after the two of item 40 and
// before "60:A60.0". Appending them at the end would break each look-up that counts from the start
// of a group.
TEST(CatalogInsertion, ItemsAndParameterGroupsStayInIdOrder) {
  CAdmCatalogo cat;
  ASSERT_EQ(AddWithParams(cat, 40, "A40", 2), 1);
  ASSERT_EQ(AddWithParams(cat, 60, "A60", 1), 1);
  ASSERT_EQ(AddWithParams(cat, 50, "A50", 3), 1);
  EXPECT_EQ(ItemIds(cat), (Ids{40, 50, 60}));
  EXPECT_EQ(ParamList(cat), (Strings{"40:A40.0", "40:A40.1", "50:A50.0", "50:A50.1", "50:A50.2", "60:A60.0"}));

  // Before every item, and after every item.
  ASSERT_EQ(AddWithParams(cat, 10, "A10", 1), 1);
  // Item 10 pushes every group along and item 90 goes after the last one, so the insertion point
  // is tested at both ends of the list.
  ASSERT_EQ(AddWithParams(cat, 90, "A90", 2), 1);
  EXPECT_EQ(ItemIds(cat), (Ids{10, 40, 50, 60, 90}));
  EXPECT_EQ(ParamList(cat).front(), "10:A10.0");
  EXPECT_EQ(ParamList(cat).back(), "90:A90.1");

  // An item without parameters takes its place among the items only.
  ASSERT_EQ(AddWithParams(cat, 55, "A55", 0), 1);
  EXPECT_EQ(ItemIds(cat), (Ids{10, 40, 50, 55, 60, 90}));
  // 1 + 2 + 3 + 1 + 2 parameters for items 10, 40, 50, 60 and 90; item 55 adds none.
  EXPECT_EQ(cat.GetParametros().GetSize(), 9);
  // Item 60 moved from index 3 to 4 among the items while its group stayed at index 6 of the
  // parameters, so the two positions cannot be derived from each other.
  EXPECT_EQ(cat.GetParamNombre(60, 0), "A60.0");
}

// GetUpperTsd answers with the next id for a user item: one above the highest id present, but at
// least 10000. A record added with id 0 receives that id. Here 139 leaves the answer at 10000,
// USR1 takes 10000, USR2 takes 10001, and the next is 10002.
TEST(CatalogInsertion, UserItemsGetIdsFromTenThousand) {
  CAdmCatalogo cat;
  EXPECT_EQ(cat.GetUpperTsd(), 10000);
  ASSERT_EQ(AddWithParams(cat, 139, "MACD", 1), 1);
  EXPECT_EQ(cat.GetUpperTsd(), 10000);

  tagPARAMETRO params[2] = {MakeParam("Fuente Base", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER),
                            MakeParam("Periodo")};
  // Id 0 asks the catalog to choose the id. Add takes the parameters through a plain pointer and
  // writes the chosen id back into them, so the caller's array must be writable.
  ASSERT_EQ(cat.Add(MakeItem(0, "USR1", ITEM_TIPO_INDICADOR, 2, "Usuario"), params), 1);
  EXPECT_EQ(cat.GetItemFromCodigo("USR1")->Id, 10000);
  // The caller's parameters carry the new id.
  EXPECT_EQ(params[0].Id, 10000);
  EXPECT_EQ(params[1].Id, 10000);
  // A null parameter pointer is accepted when the record's count is 0; with a count of 2 it is
  // refused, as RefusedAddsChangeNothing shows.
  ASSERT_EQ(cat.Add(MakeItem(0, "USR2", ITEM_TIPO_SISTEMA, 0, "Usuario"), nullptr), 1);
  EXPECT_EQ(cat.GetItemFromCodigo("USR2")->Id, 10001);
  EXPECT_EQ(cat.GetUpperTsd(), 10002);
  EXPECT_EQ(ItemIds(cat), (Ids{139, 10000, 10001}));

  // One above the highest id, wherever it came from.
  ASSERT_EQ(AddWithParams(cat, 20000, "ALTO", 0), 1);
  EXPECT_EQ(cat.GetUpperTsd(), 20001);
}

// Each case breaks one condition of Add and leaves the others valid. A refusal must come before
// the first change, so ids, parameter groups and the counter of the kind are compared after every
// attempt.
TEST(CatalogInsertion, RefusedAddsChangeNothing) {
  CAdmCatalogo cat;
  ASSERT_EQ(AddWithParams(cat, 40, "Media", 2), 1);
  // Snapshot of "40:Media.0" and "40:Media.1", which each refused Add has to leave as they are.
  const Strings before = ParamList(cat);
  tagPARAMETRO one = MakeParam("x");
  struct Case {
    const char* what;
    tagITEMCATALOGO item;
    tagPARAMETRO* params;
  } cases[] = {
      {"code differing only in case", MakeItem(41, "MEDIA", ITEM_TIPO_INDICADOR, 1), &one},
      {"id of another item", MakeItem(40, "Otra", ITEM_TIPO_INDICADOR, 1), &one},
      {"negative parameter count", MakeItem(42, "Negativa", ITEM_TIPO_INDICADOR, -1), &one},
      {"parameters missing", MakeItem(43, "SinLista", ITEM_TIPO_INDICADOR, 2), nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cat.Add(c.item, c.params), 0);
    EXPECT_EQ(ItemIds(cat), (Ids{40}));
    EXPECT_EQ(ParamList(cat), before);
    EXPECT_EQ(cat.GetSize(ITEM_TIPO_INDICADOR), 1);
  }
  // The only maker is "Kov", registered by the one Add that succeeded.
  EXPECT_EQ(cat.GetFabricanteCount(), 1);
}

// InfoExtra is a pointer to a list the caller owns. Add must duplicate the list itself, not only
// the pointer, or the stored parameter would depend on the lifetime of a local variable.
TEST(CatalogInsertion, ParametersAreCopiedWithExtraValuesOfTheirOwn) {
  CAdmCatalogo cat;
  CArrayCatVariant lista;
  lista.Add(CCatVariant(1.0));
  lista.Add(CCatVariant(2.0));
  tagPARAMETRO p = MakeParam("Lista", PARAM_DES_ENTRADA, PARAM_TIPO_VARIANT);
  p.InfoExtra = &lista;
  ASSERT_EQ(cat.Add(MakeItem(7, "L", ITEM_TIPO_INDICADOR, 1), &p), 1);
  const tagPARAMETRO& stored = cat.GetParametros()[0];
  ASSERT_NE(stored.InfoExtra, nullptr);
  EXPECT_NE(stored.InfoExtra, &lista);
  // The caller's list is emptied before reading back, so the two values found next can only come
  // from the catalog's own copy.
  lista.RemoveAll();
  CArrayCatVariant out;
  cat.GetInfoExtra(7, 0, out);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_EQ(out[1].dblVal, 2.0);
}

// Kinds 0 to 3 have counts of their own: two indicators and one of each of the next three. The
// other values tried (4, 5, -1 and 99) answer with all 6 items, the macro table included.
TEST(CatalogCounters, KindsCountedAndRecounted) {
  CAdmCatalogo cat;
  AddWithParams(cat, 1, "I1", 0, ITEM_TIPO_INDICADOR);
  AddWithParams(cat, 2, "I2", 0, ITEM_TIPO_INDICADOR);
  AddWithParams(cat, 3, "P1", 0, ITEM_TIPO_PAINTBAR);
  AddWithParams(cat, 4, "S1", 0, ITEM_TIPO_SISTEMA);
  AddWithParams(cat, 5, "C1", 0, ITEM_TIPO_CUARTO);
  AddWithParams(cat, 6, "T1", 0, ITEM_TIPO_MACROTABLA);
  struct {
    int tipo;
    long expected;
  } cases[] = {{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 6}, {5, 6}, {-1, 6}, {99, 6}};
  for (const auto& c : cases) EXPECT_EQ(cat.GetSize(c.tipo), c.expected) << "kind " << c.tipo;

  // Removal by id keeps the counter of the kind in step: I1 goes and the indicators drop from 2 to
  // 1.
  cat.RemoveItem(1);
  EXPECT_EQ(cat.GetSize(0), 1);
  cat.GetItemFromId(3)->Tipo = ITEM_TIPO_INDICADOR;  // changed behind the counters' back
  // GetItemFromId gives a pointer to the stored record, so a write to Tipo does not touch the
  // counters. After such a write SetContadores has to count again: I2 and the former P1 make 2
  // indicators, and no paintbar is left.
  cat.SetContadores();
  EXPECT_EQ(cat.GetSize(0), 2);
  EXPECT_EQ(cat.GetSize(1), 0);
}

// Each text is tried against the code, the name and the ProgID, and may match only the field it
// belongs to. The whole text has to match: "Proyecto" alone does not find "Proyecto.Clase".
// Folding of case must include accented letters, so "Á" equals "á", while "a" stays a different
// letter.
TEST(CatalogLookups, CodesNamesAndProgIdsIgnoreCase) {
  CAdmCatalogo cat;
  tagITEMCATALOGO item = MakeItem(12, "Estocástico");
  orv::SetTextField(item.Nombre, "Oscilador Estocástico");
  orv::SetTextField(item.ProgId, "Proyecto.Clase");
  ASSERT_EQ(cat.Add(item, nullptr), 1);
  ASSERT_EQ(AddWithParams(cat, 13, "RSI", 0), 1);

  struct Case {
    const char* text;
    bool codigo, nombre, progId;
  } cases[] = {
      {"Estocástico", true, false, false},
      {"ESTOCÁSTICO", true, false, false},
      {"estocástico", true, false, false},
      {"estocastico", false, false, false},  // an accent is not a case
      {"oscilador estocÁstico", false, true, false},
      {"PROYECTO.CLASE", false, false, true},
      {"Proyecto", false, false, false},
      {"", false, false, true},  // RSI has no ProgID
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cat.GetItemFromCodigo(c.text) != nullptr, c.codigo);
    EXPECT_EQ(cat.ExisteCodigo(c.text), c.codigo ? 1 : 0);
    EXPECT_EQ(cat.GetItemFromNombre(c.text) != nullptr, c.nombre);
    EXPECT_EQ(cat.ExisteNombre(c.text), c.nombre ? 1 : 0);
    EXPECT_EQ(cat.GetItemFromProgId(c.text) != nullptr, c.progId);
  }
  EXPECT_EQ(cat.GetItemFromCodigo("rsi")->Id, 13);
  // Both look-ups return the address of the same stored record, not copies of it.
  EXPECT_EQ(cat.GetItemFromId(12), cat.GetItemFromCodigo("ESTOCÁSTICO"));
  EXPECT_EQ(cat.GetItemFromId(14), nullptr);
  // IsItem is satisfied by either key: first the id matches and the code does not, then the code
  // matches and the id does not.
  EXPECT_EQ(cat.IsItem(12, "nada"), 1);
  EXPECT_EQ(cat.IsItem(99, "rsi"), 1);
  EXPECT_EQ(cat.IsItem(99, "nada"), 0);
  EXPECT_EQ(cat.GetItemCodigo(12), "Estocástico");
  EXPECT_EQ(cat.GetItemProgId(12), "Proyecto.Clase");
  // An unknown id gives an empty text, so callers of the getters need no separate check for
  // existence.
  EXPECT_EQ(cat.GetItemCodigo(99), "");
}

// A user item stores its project file's name, and shows as its code calls it: the project's name
// from its ProgID, else the file's name without ".vba", else its code. A built-in item shows its
// name as it is.
TEST(CatalogLookups, TheNameAUserReadsLeavesOutTheProjectFilesExtension) {
  // The order of the sources matters. For 10001 the ProgID gives "Bucle" although the file is
  // called "Copia de Bucle.VBA"; for 10003 nothing stands before the dot of the ProgID, so the
  // file name is used and its extension dropped in either case of letters. Owner 0 skips all of
  // this, which is why item 24 keeps its ".vba".
  struct Case {
    std::int32_t id;
    BYTE owner;
    const char* nombre;
    const char* progId;
    const char* visible;
  } cases[] = {
      {23, 0, "Media Móvil Simple", "", "Media Móvil Simple"},
      {24, 0, "Media 2.vba", "", "Media 2.vba"},  // built in: its name, whatever it holds
      {10000, 1, "MiMedia.vba", "MiMedia.thisIndicator", "MiMedia"},
      {10001, 1, "Copia de Bucle.VBA", "Bucle.thisIndicator", "Bucle"},  // the code's name, not the file's
      {10002, 1, "ErrorDiv.vba", "", "ErrorDiv"},
      {10003, 1, "ErrorDiv.VBA", ".thisIndicator", "ErrorDiv"},  // a ProgID without a project
      {10004, 1, "Media 2.5", "", "Media 2.5"},                 // no project file's extension to drop
      {10005, 1, ".vba", "", "U10005"},                           // nothing left: its code
      {10006, 1, "", "", "U10006"},
  };
  CAdmCatalogo cat;
  for (const Case& c : cases) {
    // The code is "U" plus the id, so a visible name such as "U10005" proves that the fallback to
    // the code was reached.
    tagITEMCATALOGO item = MakeItem(c.id, ("U" + std::to_string(c.id)).c_str());
    item.Owner = c.owner;
    orv::SetTextField(item.Nombre, c.nombre);
    orv::SetTextField(item.ProgId, c.progId);
    ASSERT_EQ(cat.Add(item, nullptr), 1) << c.id;
    SCOPED_TRACE(c.id);
    // The free function works on a record at hand and the method looks the record up by id first;
    // both must apply the same rules.
    EXPECT_EQ(NombreItemVisible(item), CString(c.visible));
    EXPECT_EQ(cat.GetItemNombreVisible(c.id), CString(c.visible));
    EXPECT_EQ(cat.GetItemNombre(c.id), CString(c.nombre));  // the stored name stays
  }
  EXPECT_EQ(cat.GetItemNombreVisible(99), CString());
}

// Ids come out in catalog order, and the kind or maker only decides which are kept. For
// indicators, S1 (id 2) is passed over, so the list reads 777, 1, 3, 4.
TEST(CatalogLookups, IdsByKindAndByMaker) {
  CAdmCatalogo cat;
  AddWithParams(cat, 1, "I1", 0, ITEM_TIPO_INDICADOR);
  cat.Add(MakeItem(2, "S1", ITEM_TIPO_SISTEMA, 0, "Usuario"), nullptr);
  cat.Add(MakeItem(3, "I2", ITEM_TIPO_INDICADOR, 0, "Usuario"), nullptr);
  cat.Add(MakeItem(4, "I3", ITEM_TIPO_INDICADOR, 0, "usuario"), nullptr);

  CDWordArray ids;
  ids.Add(777);  // appended to, never cleared
  cat.GetItemIDs(ids, ITEM_TIPO_INDICADOR);
  EXPECT_EQ(ids.GetSize(), 4);
  EXPECT_EQ(ids[0], 777u);
  EXPECT_EQ(ids[1], 1u);
  EXPECT_EQ(ids[3], 4u);
  ids.RemoveAll();
  // ITEM_TIPO_TODOS switches the filter by kind off, so the system with id 2 is included.
  cat.GetItemIDs(ids, ITEM_TIPO_TODOS);
  EXPECT_EQ(ids.GetSize(), 4);

  ids.RemoveAll();
  cat.GetItemIDsFabricante(ids, "Usuario");  // exact: "usuario" is another maker
  ASSERT_EQ(ids.GetSize(), 2);
  EXPECT_EQ(ids[0], 2u);
  EXPECT_EQ(ids[1], 3u);
  ids.RemoveAll();
  cat.GetItemIDsFabricante(ids, "");
  EXPECT_EQ(ids.GetSize(), 4);

  // Makers by kind, in the order they were added.
  CStringArray* indicadores = cat.GetFabricantes(ITEM_TIPO_INDICADOR);
  // Makers are compared with exact case here too, so "Usuario" and "usuario" are two entries.
  ASSERT_EQ(indicadores->GetSize(), 3);
  EXPECT_EQ((*indicadores)[0], "Kov");
  EXPECT_EQ((*indicadores)[1], "Usuario");
  EXPECT_EQ((*indicadores)[2], "usuario");
  // The returned list belongs to the catalog and each call refills it. A caller has to finish
  // reading or copy one answer before asking for another kind: from here on `indicadores` shows
  // the makers of systems as well.
  CStringArray* sistemas = cat.GetFabricantes(ITEM_TIPO_SISTEMA);
  EXPECT_EQ(sistemas, indicadores);  // the catalog's own list, filled again
  ASSERT_EQ(sistemas->GetSize(), 1);
  EXPECT_EQ((*sistemas)[0], "Usuario");
}

// AddFabricante returns the index of a new entry, or 1 when the same name and kind are already
// present. Index 1 and "already there" therefore look the same, and only the count tells them
// apart.
TEST(CatalogMakers, AddFabricanteKnowsNameAndKindTogether) {
  CAdmCatalogo cat;
  st_fabricante kov{};
  orv::SetTextField(kov.Nombre, "Kov");
  EXPECT_EQ(cat.AddFabricante(kov), 0);
  st_fabricante otro{};
  orv::SetTextField(otro.Nombre, "Otro");
  EXPECT_EQ(cat.AddFabricante(otro), 1);  // its index, which happens to be 1
  // The same name under another kind is a separate entry, so it is appended at index 2.
  kov.Tipo = ITEM_TIPO_SISTEMA;
  EXPECT_EQ(cat.AddFabricante(kov), 2);
  EXPECT_EQ(cat.AddFabricante(kov), 1);  // already there
  EXPECT_EQ(cat.GetFabricanteCount(), 3);
}

// Item with parameters: source, period, band, output line.
class CatalogParams : public ::testing::Test {
protected:
  // Item 20 is the one under test, and items 10 and 30 surround it. In the flat list their groups
  // take positions 0-1, 2-5 and 6-7, so a look-up that runs over either edge of item 20 returns a
  // neighbour's parameter and fails visibly.
  void SetUp() override {
    tagPARAMETRO params[4] = {
        MakeParam("Fuente", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER, 0.0),
        MakeParam("Periodo", PARAM_DES_ENTRADA, PARAM_TIPO_LONG, 14.0),
        MakeParam("Banda", PARAM_DES_ENTRADA, PARAM_TIPO_DOUBLE, 2.5),
        MakeParam("Linea", PARAM_DES_SALIDA, PARAM_TIPO_DATAIDENTIFIER, 0.0),
    };
    ASSERT_EQ(AddWithParams(cat_, 10, "Antes", 2), 1);
    ASSERT_EQ(cat_.Add(MakeItem(20, "Bandas", ITEM_TIPO_INDICADOR, 4), params), 1);
    ASSERT_EQ(AddWithParams(cat_, 30, "Despues", 2), 1);
  }

  // Runs the filter into a fresh list and returns only the names, in list order. The list starts
  // empty because GetParam appends to what it is given.
  Strings Filtered(long id, char des, char tipo) {
    CParametros out(1);
    cat_.GetParam(id, &out, des, tipo);
    Strings names;
    for (INT_PTR i = 0; i < out.GetSize(); ++i) names.push_back(std::string(out[i].GetNombre().View()));
    return names;
  }

  CAdmCatalogo cat_;
};

// As the rows show, 16 accepts either direction and 10 accepts each type; 1 keeps inputs, 2 keeps
// outputs, and 7 and 1 as type keep data identifiers and doubles. The two named filters return a
// Long and a Double for the same `tipo` of 0, so they do not narrow by type. No output has type 0
// and no parameter has direction 3, hence the empty results.
TEST_F(CatalogParams, FilterCases) {
  struct Case {
    char des, tipo;
    Strings expected;
  } cases[] = {
      {PARAM_FILTRO_SIN_FUENTES, 0, {"Periodo", "Banda"}},
      {PARAM_FILTRO_ENTRADAS_MENOS_PRIMERA, 0, {"Periodo", "Banda"}},
      {16, 10, {"Fuente", "Periodo", "Banda", "Linea"}},
      {1, 10, {"Fuente", "Periodo", "Banda"}},
      {2, 10, {"Linea"}},
      {16, 7, {"Fuente", "Linea"}},
      {1, 7, {"Fuente"}},
      {1, 1, {"Banda"}},
      {2, 0, {}},
      {3, 10, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Filtered(20, c.des, c.tipo), c.expected) << "des " << int(c.des) << " tipo " << int(c.tipo);
  }
  EXPECT_EQ(Filtered(99, 16, 10), Strings{});  // unknown item
  EXPECT_EQ(Filtered(10, 16, 10), (Strings{"Antes.0", "Antes.1"}));
  CParametros out(1);
  out.Add(MakeParam("ya estaba"));
  // The entry already in the list stays and "Linea", the only output, is added after it.
  cat_.GetParam(20, &out, 2, 10);  // appends
  EXPECT_EQ(out.GetSize(), 2);
}

TEST_F(CatalogParams, GroupIsCutAtItsOwnParameters) {
  // A count larger than the group never reaches the next item's parameters.
  cat_.GetItemFromId(10)->NumeroParametros = 5;
  EXPECT_EQ(Filtered(10, 16, 10), (Strings{"Antes.0", "Antes.1"}));
  EXPECT_EQ(cat_.GetParamNombre(10, 2), "");
  // And the last item's group ends with the list.
  cat_.GetItemFromId(30)->NumeroParametros = 9;
  EXPECT_EQ(Filtered(30, 16, 10), (Strings{"Despues.0", "Despues.1"}));
}

// Position and name are two ways to the same parameter: values set by name, in any case of
// letters, are read back by position. "PERIODO" is position 1 and "linea" position 3.
TEST_F(CatalogParams, FieldsByPositionAndByName) {
  EXPECT_EQ(cat_.GetParamNombre(20, 1), "Periodo");
  EXPECT_EQ(cat_.GetParamDesFormal(20, 3), PARAM_DES_SALIDA);
  EXPECT_EQ(cat_.GetParamTipo(20, 0), PARAM_TIPO_DATAIDENTIFIER);
  EXPECT_EQ(cat_.GetParamActual(20, 2).dblVal, 2.5);

  cat_.SetParamActual(20, 1, CCatVariant(21.0));
  cat_.SetParamPredeterminado(20, "PERIODO", CCatVariant(9.0));
  cat_.SetParamColor(20, "linea", 0x00FF00u);
  cat_.SetParamRepresentacion(20, 3, 4L);
  // Position 1 received 21.0 as actual value and 9.0 as default, so the two fields must not
  // overwrite each other.
  EXPECT_EQ(cat_.GetParamActual(20, 1).dblVal, 21.0);
  EXPECT_EQ(cat_.GetParamPredeterminado(20, 1).dblVal, 9.0);
  EXPECT_EQ(cat_.GetParamColor(20, 3), 0x00FF00u);
  EXPECT_EQ(cat_.GetParamRepresentacion(20, 3), 4);

  // Outside the group or the catalog: empty answers, and setters change nothing.
  const Strings before = ParamList(cat_);
  // Position 4 is the first one outside item 20. Counted on through the flat list it would be
  // index 2 + 4 = 6, the first parameter of item 30.
  cat_.SetParamActual(20, 4, CCatVariant(1.0));
  cat_.SetParamActual(20, -1, CCatVariant(1.0));
  cat_.SetParamActual(99, 0, CCatVariant(1.0));
  cat_.SetParamColor(20, "NoExiste", 1u);
  // "Despues.0" was created with 0.0 as its value, so a 1.0 here would mean that the write to
  // position 4 of item 20 had spilled over.
  EXPECT_EQ(cat_.GetParamActual(30, 0).dblVal, 0.0);
  EXPECT_EQ(cat_.GetParamActual(20, 4).vt, VT_EMPTY);
  EXPECT_EQ(cat_.GetParamNombre(99, 0), "");
  EXPECT_EQ(cat_.GetParamLimSuperior(20, 7), 0.0);
  EXPECT_EQ(cat_.GetParamColor(20, 9), 0u);
  EXPECT_EQ(ParamList(cat_), before);

  EXPECT_EQ(cat_.GetParamPos(20, "banda"), 2);
  // A name that is not found gives the item's parameter count, not a negative number: 4 for item
  // 20 and 2 for item 10. Callers must compare the result with the count before using it as a
  // position.
  EXPECT_EQ(cat_.GetParamPos(20, "NoExiste"), 4);
  EXPECT_EQ(cat_.GetParamPos(10, "Periodo"), 2);  // another item's parameter name
}

// Extra values are replaced as a whole in both directions. Reading overwrites the list passed in,
// unlike GetParam, which appends: the 8.0 put in beforehand must be gone.
TEST_F(CatalogParams, ExtraValues) {
  CArrayCatVariant valores;
  valores.Add(CCatVariant(1.0));
  valores.Add(CCatVariant(3.0));
  EXPECT_TRUE(cat_.SetInfoExtra(20, 2, valores));
  CArrayCatVariant leidos;
  leidos.Add(CCatVariant(8.0));
  cat_.GetInfoExtra(20, 2, leidos);
  ASSERT_EQ(leidos.GetSize(), 2);
  EXPECT_EQ(leidos[1].dblVal, 3.0);
  // A position outside the group empties the caller's list, so values of an earlier read cannot be
  // mistaken for the answer.
  cat_.GetInfoExtra(20, 9, leidos);
  EXPECT_EQ(leidos.GetSize(), 0);

  // A text cannot be stored in the file's 16-byte slots: refused, nothing changed.
  CArrayCatVariant conTexto;
  conTexto.Add(CCatVariant(CString("texto")));
  EXPECT_FALSE(cat_.SetInfoExtra(20, 2, conTexto));
  // The refused list must not have cleared the old one first: the values 1.0 and 3.0 are still
  // there.
  cat_.GetInfoExtra(20, 2, leidos);
  EXPECT_EQ(leidos.GetSize(), 2);
  EXPECT_FALSE(cat_.SetInfoExtra(99, 0, valores));
}

// Values of a SAFEARRAY of VARIANT, with its bounds checked.
std::vector<double> SafeArrayValues(SAFEARRAY* array) {
  std::vector<double> values;
  if (array == nullptr) return values;
  EXPECT_EQ(SafeArrayGetDim(array), 1u);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  EXPECT_EQ(vt, VT_VARIANT);
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  EXPECT_EQ(lower, 1);
  for (LONG i = lower; i <= upper; ++i) {
    VARIANT v;
    // SafeArrayGetElement copies into `v`, which must hold a valid empty VARIANT first; otherwise
    // leftover bytes could be taken for a value to release. The copy is cleared in each round.
    VariantInit(&v);
    EXPECT_EQ(SafeArrayGetElement(array, &i, &v), S_OK);
    EXPECT_EQ(v.vt, VT_R8);
    values.push_back(v.dblVal);
    VariantClear(&v);
  }
  SafeArrayDestroy(array);
  return values;
}

// The second argument decides whether the first parameter is kept (1) or left out (0). Leaving it
// out does not leave a gap: 14.0 moves to index 1, and the helper checks that lower bound for both
// forms.
TEST(CatalogSafeArray, OneBasedWithAndWithoutTheFirstParameter) {
  CParametros list(1);
  list.Add(MakeParam("Fuente", 1, 7, 5.0));
  list.Add(MakeParam("Periodo", 1, 0, 14.0));
  list.Add(MakeParam("Banda", 1, 1, 2.5));
  EXPECT_EQ(SafeArrayValues(CAdmCatalogo::GetSafeArrayFromParam(list, 1)), (std::vector<double>{5.0, 14.0, 2.5}));
  EXPECT_EQ(SafeArrayValues(CAdmCatalogo::GetSafeArrayFromParam(list, 0)), (std::vector<double>{14.0, 2.5}));

  CParametros empty(1);
  // With nothing to return the answer is null, not an array of zero elements. A single parameter
  // with the first left out is the same case, so callers have to test for null.
  EXPECT_EQ(CAdmCatalogo::GetSafeArrayFromParam(empty, 1), nullptr);
  EXPECT_EQ(CAdmCatalogo::GetSafeArrayFromParam(empty, 0), nullptr);
  CParametros one(1);
  one.Add(MakeParam("Fuente"));
  EXPECT_EQ(CAdmCatalogo::GetSafeArrayFromParam(one, 0), nullptr);
  EXPECT_EQ(SafeArrayValues(CAdmCatalogo::GetSafeArrayFromParam(one, 1)).size(), 1u);

  // A text value is copied, not shared.
  CParametros texts(1);
  tagPARAMETRO p = MakeParam("Texto", 1, PARAM_TIPO_STRING);
  p.Actual = CString("Cierre");
  texts.Add(p);
  SAFEARRAY* array = CAdmCatalogo::GetSafeArrayFromParam(texts, 1);
  ASSERT_NE(array, nullptr);
  // The index of the first element is 1, since the arrays are one-based.
  LONG index = 1;
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(SafeArrayGetElement(array, &index, &v), S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_NE(v.bstrVal, texts[0].Actual.bstrVal);
  // The element read is a separate copy with its own string, so it is cleared by itself and the
  // array is destroyed afterwards.
  VariantClear(&v);
  SafeArrayDestroy(array);
}

// This overload filters and converts in one step. "Fuente" and "Linea" are filtered out, leaving
// 14.0 and 2.5; an unknown item filters to nothing and so gives null.
TEST_F(CatalogParams, GetParamAsSafeArray) {
  EXPECT_EQ(SafeArrayValues(cat_.GetParam(20, PARAM_FILTRO_SIN_FUENTES, 0)), (std::vector<double>{14.0, 2.5}));
  EXPECT_EQ(cat_.GetParam(99, 16, 10), nullptr);
}

// Name, direction and value are the same in every round, so the type alone decides the answer.
TEST(CatalogParamRules, EsOptimizable) {
  for (int tipo : {0, 1, 3, 4, 6, 12}) {
    tagPARAMETRO p = MakeParam("p", 1, static_cast<BYTE>(tipo));
    EXPECT_EQ(CAdmCatalogo::EsOptimizable(p), 1) << tipo;
  }
  for (int tipo : {7, 8, 14}) {
    tagPARAMETRO p = MakeParam("p", 1, static_cast<BYTE>(tipo));
    EXPECT_EQ(CAdmCatalogo::EsOptimizable(p), 0) << tipo;
  }
}

// ---- Removal and replacement --------------------------------------------------------------------

class CatalogChanges : public ::testing::Test {
protected:
  // The groups take positions 0-1, 2-4 and 5-6 of the parameter list. The middle item is a system
  // and the others are indicators, so a change counted under the wrong kind shows in GetSize.
  void SetUp() override {
    ASSERT_EQ(AddWithParams(cat_, 10, "Primero", 2), 1);
    ASSERT_EQ(AddWithParams(cat_, 20, "Medio", 3, ITEM_TIPO_SISTEMA), 1);
    ASSERT_EQ(AddWithParams(cat_, 30, "Ultimo", 2), 1);
  }
  CAdmCatalogo cat_;
};

// Removing the first group shifts all others down, and removing the last must stop at the end of
// the list. The counter of indicators goes from 2 to 0 while the one of systems stays at 1.
TEST_F(CatalogChanges, DeleteAtTheStartAndTheEndOfTheParameterList) {
  EXPECT_EQ(cat_.Delete(MakeItem(10, "Primero", 0, 2)), 1);
  EXPECT_EQ(ItemIds(cat_), (Ids{20, 30}));
  EXPECT_EQ(ParamList(cat_), (Strings{"20:Medio.0", "20:Medio.1", "20:Medio.2", "30:Ultimo.0", "30:Ultimo.1"}));
  EXPECT_EQ(cat_.Delete(MakeItem(30, "Ultimo", 0, 2)), 1);
  EXPECT_EQ(ParamList(cat_), (Strings{"20:Medio.0", "20:Medio.1", "20:Medio.2"}));
  EXPECT_EQ(cat_.GetSize(ITEM_TIPO_INDICADOR), 0);
  EXPECT_EQ(cat_.GetSize(ITEM_TIPO_SISTEMA), 1);
  // The item is already gone, so a repeated Delete reports 0.
  EXPECT_EQ(cat_.Delete(MakeItem(10, "Primero", 0, 2)), 0);
}

TEST_F(CatalogChanges, DeleteFindsTheStoredItemByCodeAndRemovesItsOwnGroup) {
  // A record with another id and another parameter count still deletes "Medio", and exactly its
  // three parameters, counted under its own kind.
  EXPECT_EQ(cat_.Delete(MakeItem(10, "MEDIO", ITEM_TIPO_INDICADOR, 1)), 1);
  EXPECT_EQ(ItemIds(cat_), (Ids{10, 30}));
  EXPECT_EQ(ParamList(cat_), (Strings{"10:Primero.0", "10:Primero.1", "30:Ultimo.0", "30:Ultimo.1"}));
  EXPECT_EQ(cat_.GetSize(ITEM_TIPO_INDICADOR), 2);
  EXPECT_EQ(cat_.GetSize(ITEM_TIPO_SISTEMA), 0);
}

TEST_F(CatalogChanges, ModifyReplacesTheItemAndItsParameters) {
  // Re-registration rewrites the stored record in place (a new parameter count) and then asks
  // for the change with a copy of it.
  tagITEMCATALOGO* stored = cat_.GetItemFromCodigo("Medio");
  stored->NumeroParametros = 1;
  stored->ParamEntrada = 1;
  tagPARAMETRO nuevo = MakeParam("Nuevo");
  // The stored count already says 1 while three parameters of "Medio" are still in the list. The
  // old group has to be removed by its id, not by that count, or "Medio.1" and "Medio.2" would
  // remain behind "Nuevo".
  EXPECT_EQ(cat_.Modify(*stored, &nuevo), 1);
  EXPECT_EQ(ItemIds(cat_), (Ids{10, 20, 30}));
  EXPECT_EQ(ParamList(cat_), (Strings{"10:Primero.0", "10:Primero.1", "20:Nuevo", "30:Ultimo.0", "30:Ultimo.1"}));
  EXPECT_EQ(cat_.GetSize(ITEM_TIPO_SISTEMA), 1);

  // More parameters than before, and an id of 0 keeps the stored id.
  tagPARAMETRO tres[3] = {MakeParam("a"), MakeParam("b"), MakeParam("c")};
  // The code finds item 10 in spite of the different case, and the new parameters take its id. The
  // group grows from 2 to 3 and pushes the later ones along.
  EXPECT_EQ(cat_.Modify(MakeItem(0, "primero", ITEM_TIPO_INDICADOR, 3), tres), 1);
  EXPECT_EQ(ParamList(cat_), (Strings{"10:a", "10:b", "10:c", "20:Nuevo", "30:Ultimo.0", "30:Ultimo.1"}));
  // The record is replaced whole, so the spelling of the code is now the one given to Modify.
  EXPECT_EQ(cat_.GetItemCodigo(10), "primero");
}

// Three reasons to refuse: no item has the code, the id is taken by another item, or two
// parameters are announced and none given. A replacement removes the old item before adding the
// new one, so a check made too late would lose "Medio".
TEST_F(CatalogChanges, ModifyThatCannotSucceedChangesNothing) {
  const Strings before = ParamList(cat_);
  tagPARAMETRO p = MakeParam("x");
  EXPECT_EQ(cat_.Modify(MakeItem(20, "NoExiste", 0, 1), &p), 0);
  // The id of another item: refused before anything is removed.
  EXPECT_EQ(cat_.Modify(MakeItem(30, "Medio", 0, 1), &p), 0);
  EXPECT_EQ(cat_.Modify(MakeItem(20, "Medio", 0, 2), nullptr), 0);
  EXPECT_EQ(ItemIds(cat_), (Ids{10, 20, 30}));
  EXPECT_EQ(ParamList(cat_), before);
}

TEST_F(CatalogChanges, RemoveItem) {
  // Add left the owner at 0 for all three items; this marks item 30 as a user item so that the two
  // values of the second argument can be compared.
  cat_.GetItemFromId(30)->Owner = 1;
  EXPECT_EQ(cat_.RemoveItem(10, 1), 0);  // built in
  EXPECT_EQ(ItemIds(cat_), (Ids{10, 20, 30}));
  // With 1 as second argument only user items can be removed, so 30 goes and 10 was refused above.
  // With 0 the owner is not considered and item 10 goes as well.
  EXPECT_EQ(cat_.RemoveItem(30, 1), 1);
  EXPECT_EQ(cat_.RemoveItem(10, 0), 1);
  EXPECT_EQ(cat_.RemoveItem(77, 0), 0);
  // The form without a second argument accepts an unknown id and does nothing.
  cat_.RemoveItem(77);
  EXPECT_EQ(ItemIds(cat_), (Ids{20}));
  EXPECT_EQ(ParamList(cat_), (Strings{"20:Medio.0", "20:Medio.1", "20:Medio.2"}));
}

// Covers fields that arrive with the record in Add and fields written later by setters. Each value
// set here differs from the zero of an empty record, so a getter that finds nothing cannot pass by
// chance.
TEST(CatalogItemFields, GettersAndSetters) {
  CAdmCatalogo cat;
  tagITEMCATALOGO item = MakeItem(5, "C", ITEM_TIPO_PAINTBAR, 0);
  orv::SetTextField(item.Descripcion, "Descripción");
  item.Owner = 1;
  item.ParamSalida = 2;
  ASSERT_EQ(cat.Add(item, nullptr), 1);
  cat.SetItemWindow(5, 1);
  cat.SetItemRepresentacionEscala(5, 3);
  cat.SetItemEscala(5, 2);
  cat.SetMaxBarsBack(5, 50);
  // 100.5 and -1.25 have exact binary forms, so the float comparisons below need no tolerance.
  cat.SetCotaEscalaSuperior(5, 100.5f);
  cat.SetCotaEscalaInferior(5, -1.25f);
  EXPECT_EQ(cat.GetItemDescripcion(5), "Descripción");
  EXPECT_EQ(cat.GetItemNombre(5), "Nombre C");
  EXPECT_EQ(cat.GetItemVendor(5), "Kov");
  EXPECT_EQ(cat.GetItemTipo(5), ITEM_TIPO_PAINTBAR);
  EXPECT_EQ(cat.GetItemOwner(5), 1);
  EXPECT_EQ(cat.GetItemParamSalida(5), 2);
  EXPECT_EQ(cat.GetItemWindow(5), 1);
  EXPECT_EQ(cat.GetItemRepresentacionEscala(5), 3);
  EXPECT_EQ(cat.GetItemEscala(5), 2);
  EXPECT_EQ(cat.GetMaxBarsBack(5), 50);
  EXPECT_EQ(cat.GetCotaEscalaSuperior(5), 100.5f);
  EXPECT_EQ(cat.GetCotaEscalaInferior(5), -1.25f);
  cat.SetItemEscala(6, 9);  // unknown: nothing
  EXPECT_EQ(cat.GetItemEscala(6), 0);
  EXPECT_EQ(cat.GetItemNumeroParametros(6), 0);
}

}  // namespace
