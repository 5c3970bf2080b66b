// Parameter passing: the value array over the catalog's parameters, and the value vector by type.
#include "charts/parametrosfuente.h"

#include "admfuentes_fixture.h"

#include <cstring>

namespace orv::test {
namespace {

// One element of a value array.
struct Elemento {
  VARTYPE vt;
  double valor = 0;
  const char* texto = nullptr;
};

// A one-dimensional array of VARIANT with lower bound `inferior`; the caller destroys it.
SAFEARRAY* Array(const std::vector<Elemento>& elementos, LONG inferior = 0) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, inferior, static_cast<ULONG>(elementos.size()));
  for (std::size_t k = 0; k < elementos.size(); ++k) {
    VARIANT v;
    VariantInit(&v);
    v.vt = elementos[k].vt;
    switch (elementos[k].vt) {
      case VT_I2: v.iVal = static_cast<SHORT>(elementos[k].valor); break;
      case VT_I4: v.lVal = static_cast<LONG>(elementos[k].valor); break;
      case VT_R8: v.dblVal = elementos[k].valor; break;
      case VT_R4: v.fltVal = static_cast<float>(elementos[k].valor); break;
      case VT_BOOL: v.boolVal = elementos[k].valor != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_UI1: v.bVal = static_cast<BYTE>(elementos[k].valor); break;
      case VT_BSTR: v.bstrVal = orv::BstrFromUtf8(elementos[k].texto); break;
      case VT_ERROR: v.scode = DISP_E_PARAMNOTFOUND; break;
      case VT_DATE: v.date = elementos[k].valor; break;
      case VT_CY: v.cyVal.int64 = static_cast<LONGLONG>(elementos[k].valor * 10000); break;
      default: break;
    }
    LONG i = inferior + static_cast<LONG>(k);
    SafeArrayPutElement(sa, &i, &v);
    VariantClear(&v);
  }
  return sa;
}

double Actual(const CParametros& l, int i) {
  VARIANT d;
  VariantInit(&d);
  VariantChangeType(&d, &l[i].Actual, 0, VT_R8);
  return d.dblVal;
}

class Parametros : public ::testing::Test {
protected:
  void SetUp() override {
    const BYTE E = PARAM_DES_ENTRADA, S = PARAM_DES_SALIDA;
    // One input and three numbers (current values differ from the defaults), and an output line.
    AnadirItem(catalogo, 1, "UNO", ITEM_TIPO_INDICADOR,
               {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0), Parametro("A", E, PARAM_TIPO_LONG, 1, 11),
                Parametro("B", E, PARAM_TIPO_LONG, 2, 22), Parametro("C", E, PARAM_TIPO_DOUBLE, 3, 33),
                Parametro("Linea", S, PARAM_TIPO_DATAIDENTIFIER, 0, 0)});
    // Two inputs and two numbers.
    AnadirItem(catalogo, 2, "DOS", ITEM_TIPO_INDICADOR,
               {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0),
                Parametro("Segunda", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0), Parametro("A", E, PARAM_TIPO_LONG, 1, 11),
                Parametro("B", E, PARAM_TIPO_LONG, 2, 22)});
  }
  // Builds the list of item id with the array (null: none); answers the current values of the
  // numbers and the input indices.
  std::vector<double> Construir(int id, SAFEARRAY* sa, std::vector<int>& indices, int esperadoDefecto) {
    CParametros lista(1);
    const int n = ConstruirParametros(&catalogo, id * 1000, sa != nullptr ? &sa : nullptr, indices, lista);
    EXPECT_EQ(n, esperadoDefecto);
    if (sa != nullptr) SafeArrayDestroy(sa);
    std::vector<double> r;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i)
      if (lista[i].Tipo != PARAM_TIPO_DATAIDENTIFIER) r.push_back(Actual(lista, static_cast<int>(i)));
    return r;
  }
  CAdmCatalogo catalogo;
};

TEST_F(Parametros, ValueArraysOverOneInput) {
  struct Caso {
    const char* nombre;
    std::vector<Elemento> elementos;
    std::vector<double> esperado;
  } casos[] = {
      {"sin valores", {}, {1, 2, 3}},
      {"{14, 70, 30}", {{VT_I4, 14}, {VT_I2, 70}, {VT_R8, 30.5}}, {14, 70, 30.5}},
      {"{14}", {{VT_I4, 14}}, {14, 22, 33}},
      {"{14, falta, 30}", {{VT_I4, 14}, {VT_ERROR}, {VT_R8, 30}}, {14, 22, 30}},
      {"R4, BOOL y UI1", {{VT_R4, 2.5}, {VT_BOOL, 1}, {VT_UI1, 200}}, {2.5, -1, 200}},
      {"más elementos que parámetros", {{VT_I4, 4}, {VT_I4, 5}, {VT_I4, 6}, {VT_I4, 7}}, {4, 5, 6}},
      // Mended: a type without a conversion leaves the parameter's value (not the previous element's).
      {"tipos sin conversión", {{VT_I4, 14}, {VT_DATE, 45000}, {VT_CY, 9}}, {14, 2, 3}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::vector<int> indices{5};
    SAFEARRAY* sa = c.elementos.empty() ? nullptr : Array(c.elementos);
    EXPECT_EQ(Construir(1, sa, indices, 3), c.esperado);
    EXPECT_EQ(indices, std::vector<int>{5});
  }
}

TEST_F(Parametros, AnyLowerBoundAndTextsAndReferences) {
  std::vector<int> indices{0};
  CParametros lista(1);
  SAFEARRAY* sa = Array({{VT_I4, 8}, {VT_BSTR, 0, "Máxima"}}, 1);
  // A by-reference element: the value it points to.
  VARIANT destino;
  VariantInit(&destino);
  destino.vt = VT_R8;
  destino.dblVal = 9.5;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &destino;
  SAFEARRAYBOUND b{3, 1};
  SafeArrayRedim(sa, &b);
  LONG i = 3;
  SafeArrayPutElement(sa, &i, &ref);
  ConstruirParametros(&catalogo, 1000, &sa, indices, lista);
  SafeArrayDestroy(sa);
  EXPECT_EQ(Actual(lista, 1), 8.0);
  ASSERT_EQ(lista[2].Actual.vt, VT_BSTR);
  EXPECT_EQ(orv::Utf8FromBstr(lista[2].Actual.bstrVal), "Máxima");
  EXPECT_EQ(Actual(lista, 3), 9.5);
}

TEST_F(Parametros, ValueArraysOverTwoInputs) {
  // {5, 14}: entry 5 is the second input, 14 the first number.
  std::vector<int> indices{3, -1};
  EXPECT_EQ(Construir(2, Array({{VT_I4, 5}, {VT_I4, 14}}), indices, 2), (std::vector<double>{14, 22}));
  EXPECT_EQ(indices, (std::vector<int>{3, 5}));
  // A double names an input truncated.
  indices = {3, -1};
  EXPECT_EQ(Construir(2, Array({{VT_R8, 6.9}}), indices, 2), (std::vector<double>{11, 22}));
  EXPECT_EQ(indices, (std::vector<int>{3, 6}));
  // Mended: each number takes its own default, also with two inputs (it took the next one's).
  indices = {3, -1};
  EXPECT_EQ(Construir(2, Array({{VT_I4, 5}, {VT_ERROR}}), indices, 2), (std::vector<double>{11, 22}));
  // A missing input stays -1 (the request then fails), and the numbers keep their defaults.
  indices = {3, -1};
  EXPECT_EQ(Construir(2, Array({{VT_ERROR}}), indices, 2), (std::vector<double>{11, 22}));
  EXPECT_EQ(indices, (std::vector<int>{3, -1}));
  indices = {3, -1};
  Construir(2, nullptr, indices, 2);
  EXPECT_EQ(indices, (std::vector<int>{3, -1}));
}

TEST_F(Parametros, UnknownItemGivesAnEmptyList) {
  std::vector<int> indices{0};
  CParametros lista(1);
  SAFEARRAY* sa = Array({{VT_I4, 1}});
  EXPECT_EQ(ConstruirParametros(&catalogo, 99000, &sa, indices, lista), 0);
  EXPECT_TRUE(lista.IsEmpty());
  EXPECT_EQ(ConstruirParametros(nullptr, 1000, &sa, indices, lista), 0);
  SafeArrayDestroy(sa);
}

TEST(VectorParametros, ConversionByType) {
  struct Caso {
    BYTE tipo;
    double valor;
    BYTE des;
    const char* vista;  // i: int, d: double, c: char, f: float, -: no element
    double esperado;
  } casos[] = {
      {0, -2.7, 1, "i", -2},   {4, 3.9, 1, "i", 3},     {5, 7, 1, "i", 7},       {8, 4, 1, "i", 4},
      {11, 1e12, 1, "i", 2147483647}, {1, 2.5, 1, "d", 2.5}, {2, 300, 1, "c", 44}, {3, 1.25, 1, "f", 1.25},
      {9, -0.5, 1, "f", -0.5}, {6, 1, 1, "-", 0},       {7, 1, 1, "-", 0},       {10, 1, 1, "-", 0},
      {12, 1, 1, "-", 0},      {14, 1, 1, "-", 0},      {0, 5, 2, "-", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipo) + " " + std::to_string(c.valor));
    CParametros lista(1);
    lista.Add(Parametro("P", c.des, c.tipo, c.valor, 0));
    const std::vector<st_variable> v = VectorParametros(lista);
    const bool hay = std::string(c.vista) != "-";
    ASSERT_EQ(v.size(), hay ? 5u : 4u);
    for (std::size_t k = hay ? 1 : 0; k < v.size(); ++k) EXPECT_EQ(v[k].ll, 0);  // zero tail
    if (!hay) continue;
    switch (c.vista[0]) {
      case 'i': EXPECT_EQ(v[0].i, static_cast<int>(c.esperado)); break;
      case 'd': EXPECT_EQ(v[0].d, c.esperado); break;
      case 'c': {
        unsigned char b[8];
        std::memcpy(b, &v[0], 8);
        EXPECT_EQ(b[0], static_cast<unsigned char>(c.esperado));
        EXPECT_EQ(b[1] | b[2] | b[3] | b[4], 0);
        break;
      }
      case 'f': {
        float f;
        std::memcpy(&f, &v[0], 4);
        EXPECT_EQ(f, static_cast<float>(c.esperado));
        break;
      }
    }
  }
}

TEST(AplicarParametros, SetThenModifyAndRefusal) {
  CRegistro r;
  CEnvoltorioFalso o(r, "o", nullptr);
  CParametros lista(1);
  EXPECT_EQ(AplicarParametros(nullptr, &lista), PARAMETROS_APLICADOS);
  EXPECT_EQ(AplicarParametros(&o, nullptr), PARAMETROS_APLICADOS);
  // An empty list is not handed to SetParametros.
  EXPECT_EQ(AplicarParametros(&o, &lista), PARAMETROS_APLICADOS);
  EXPECT_TRUE(r.Lineas().empty());
  lista.Add(Parametro("Linea", PARAM_DES_SALIDA, PARAM_TIPO_DATAIDENTIFIER, 0, 0));
  EXPECT_EQ(AplicarParametros(&o, &lista), PARAMETROS_APLICADOS);
  EXPECT_EQ(r.Lineas(), std::vector<std::string>{"parametros o 1"});
  EXPECT_EQ(o.GetParametros()->GetSize(), 1);  // an output line is given to SetParametros
  o.aceptar = false;
  EXPECT_EQ(AplicarParametros(&o, &lista), PARAMETROS_RECHAZADOS);
}

}  // namespace
}  // namespace orv::test
