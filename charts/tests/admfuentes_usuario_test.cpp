// User items (ids from 10000) through the stand-in wrappers of user code, the operations user code
// calls, and the table macros of quote tables.
#include "admfuentes_fixture.h"

#include <algorithm>
#include <thread>

namespace orv::test {
namespace {

using std::string;
using std::vector;

bool Contiene(const vector<string>& l, const string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }

TEST_F(AdmFuentesTest, UserIndicatorAndPaintBar) {
  const int p = Precios();
  registro.Vaciar();
  const int u = adm->SolicitarIndicador(10000000, p, -1, nullptr);
  ASSERT_GE(u, 0);
  EXPECT_EQ(registro.Lineas(), (vector<string>{"crear COsciladorVba Proy Proy.Indicador grafico entrada",
                                               "iniciar COsciladorVba", "parametros COsciladorVba 2"}));
  const tagENTRADA_FUENTE* e = adm->GetEntrada(u);
  EXPECT_EQ(e->Clase, CLASE_INDICADOR);
  EXPECT_EQ(e->IdCatalogo, 10000);
  EXPECT_EQ(e->NumParametros, 2);
  EXPECT_EQ(adm->GetFuente(u)->GetTipoFuente(), 10000);
  // The wrapper's inputs are the request's: the series with the line its entry gives.
  CFuenteDatos* w = adm->GetFuente(u);
  ASSERT_EQ(w->GetNumeroProveedores(), 1);
  EXPECT_EQ(w->GetProveedor(0).Fuente, adm->GetFuente(p));
  EXPECT_EQ(w->GetProveedor(0).Linea, 1);

  registro.Vaciar();
  const int pb = adm->SolicitarIndicador(10001000, p, -1, nullptr);
  ASSERT_GE(pb, 0);
  EXPECT_EQ(adm->GetEntrada(pb)->Clase, CLASE_PAINTBAR);
  EXPECT_EQ(registro.Lineas()[0], "crear CPainbarVba UPB Proy.Paintbar grafico entrada");
}

TEST_F(AdmFuentesTest, UserIndicatorWithTwoInputs) {
  const int p = Precios(), q = Precios(-1, "010002BBV");
  EXPECT_EQ(adm->SolicitarIndicador(10003000, p, -1, nullptr), -1);  // the second input is missing
  EXPECT_FALSE(Contiene(registro.Lineas(), "crear COsciladorVba Proy Proy.Dos grafico entrada"));
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  for (LONG i = 0; i < 2; ++i) {
    v.lVal = i == 0 ? q : 12;
    SafeArrayPutElement(sa, &i, &v);
  }
  const int u = adm->CrearCalculoUsuario(10003000, p, p, sa);
  SafeArrayDestroy(sa);
  ASSERT_GE(u, 0);
  CFuenteDatos* w = adm->GetFuente(u);
  ASSERT_EQ(w->GetNumeroProveedores(), 2);
  EXPECT_EQ(w->GetProveedor(1).Fuente, adm->GetFuente(q));
  EXPECT_EQ(adm->GetEntrada(u)->Propietario, p);
  EXPECT_EQ(adm->GetEntrada(q)->Dependientes.GetSize(), 0);  // only the first input lists it
  // Releasing the second input leaves the object, which keeps that series alive for itself.
  EXPECT_EQ(adm->LiberarFuente(q), 0);
  EXPECT_NE(adm->GetEntrada(u), nullptr);
  EXPECT_EQ(w->GetProveedor(1).Fuente->GetNombreFuente(), CString("010002BBV"));
}

// A user trading system is given a new statistics object on no source, which it keeps.
TEST_F(AdmFuentesTest, UserTradingSystem) {
  const int p = Precios();
  registro.Vaciar();
  const int s = adm->SolicitarIndicador(10002000, p, -1, nullptr);
  ASSERT_GE(s, 0);
  EXPECT_EQ(registro.Lineas(), (vector<string>{"crear CSistemaVba USYS Proy.Sistema grafico entrada",
                                               "sistema 0 CEstadistica 126 sin fuente", "iniciar CSistemaVba",
                                               "parametros CSistemaVba 1"}));
  EXPECT_EQ(adm->GetEntrada(s)->Clase, CLASE_SISTEMA);
  ASSERT_NE(Envoltorio(s)->estadistica, nullptr);
  // A system that does not start takes its statistics with it.
  fabrica.iniciar = 0;
  EXPECT_EQ(adm->SolicitarIndicador(10002000, p, -1, nullptr), -1);
}

// A copy made for another thread (an optimizer's worker) is that thread's: the chart's passes over
// its input leave it and the entries it owns alone; the asking thread calculates it; the original
// goes on being calculated by the chart.
TEST_F(AdmFuentesTest, ACopyIsCalculatedByTheThreadThatAskedForItAlone) {
  const int p = Precios();
  const int s = adm->SolicitarIndicador(10002000, p, -1, nullptr);
  ASSERT_GE(s, 0);
  int copia = -1, suya = -1;
  std::thread([&] {
    copia = adm->ClonarFuente(s);
    // What the copy's code asks for is owned by the copy.
    suya = adm->SolicitarIndicador(10000000, p, copia, nullptr);
  }).join();
  ASSERT_GE(copia, 0);
  ASSERT_GE(suya, 0);
  registro.Vaciar();
  adm->CalcularConDependientes(p, 0, 9, YRB_MODO_TIEMPOREAL, FALSE);
  adm->CalcularFuentes(0, 9, YRB_MODO_TOTAL);
  adm->CalcularFuente(copia, 0, 9, YRB_MODO_TOTAL);
  for (const std::string& l : registro.Lineas()) {
    EXPECT_NE(l.rfind("calcular " + std::to_string(copia) + " ", 0), 0u) << l;
    EXPECT_NE(l.rfind("calcular " + std::to_string(suya) + " ", 0), 0u) << l;
  }
  const auto calculos = [&](int entrada) {
    int n = 0;
    for (const std::string& l : registro.Lineas()) n += l.rfind("calcular " + std::to_string(entrada) + " ", 0) == 0;
    return n;
  };
  EXPECT_EQ(calculos(s), 2) << "the original: the tick's pass and the whole one";
  std::thread([&] {
    adm->CalcularFuente(copia, 0, 9, YRB_MODO_TOTAL);
    adm->CalcularFuente(suya, 0, 9, YRB_MODO_TOTAL);
  }).join();
  EXPECT_EQ(calculos(copia), 1);
  EXPECT_EQ(calculos(suya), 1);
}

TEST_F(AdmFuentesTest, UserTradingSystemRefusedInASpecialCompression) {
  const int p = Precios();
  const int u = Usuario(p);
  Envoltorio(u)->especial = 1;
  registro.Vaciar();
  EXPECT_EQ(adm->SolicitarIndicador(10002000, u, -1, nullptr), -1);
  EXPECT_TRUE(registro.Lineas().empty());
}

TEST_F(AdmFuentesTest, UserObjectThatDoesNotStartLeavesNothing) {
  const int p = Precios();
  fabrica.iniciar = 0;
  registro.Vaciar();
  EXPECT_EQ(Usuario(p), -1);
  EXPECT_EQ(registro.Lineas(), (vector<string>{"crear COsciladorVba Proy Proy.Indicador grafico entrada",
                                               "iniciar COsciladorVba", "borrar COsciladorVba"}));
  EXPECT_EQ(adm->GetNumFuentes(), 1);
}

TEST_F(AdmFuentesTest, UserObjectThatRefusesItsParametersLeavesNothing) {
  const int p = Precios();
  fabrica.aceptar = false;
  registro.Vaciar();
  EXPECT_EQ(Usuario(p), -1);
  EXPECT_EQ(registro.Lineas().back(), "borrar COsciladorVba");
  EXPECT_EQ(adm->GetNumFuentes(), 1);
  EXPECT_TRUE(adm->GetEntrada(p)->Dependientes.IsEmpty());
}

TEST_F(AdmFuentesTest, WithoutUserCodeNoUserItemIsMade) {
  const int p = Precios();
  SetFabricaUsuario(nullptr);
  EXPECT_EQ(Usuario(p), -1);
  EXPECT_EQ(adm->CrearMacroTabla("Proy.Tabla", nullptr), nullptr);
}

TEST_F(AdmFuentesTest, UserCodeRequestsAndReleasesItsData) {
  const int p = Precios();
  const int u = Usuario(p);
  // An auxiliary indicator owned by the user object, and a further symbol.
  const int aux = adm->CrearCalculoUsuario(23000, p, u, nullptr);
  VARIANT codigo;
  VariantInit(&codigo);
  codigo.vt = VT_BSTR;
  codigo.bstrVal = orv::BstrFromUtf8("010002BBV");
  const int sim = adm->CrearSimboloUsuario(codigo, 5, COMPRESION_MINUTOS, COleDateTime(), COleDateTime(), u, -1, 1);
  VariantClear(&codigo);
  ASSERT_GE(aux, 0);
  ASSERT_GE(sim, 0);
  EXPECT_EQ(adm->GetFuente(sim)->GetTipoFuente(), FUENTE_INTRADIARIA);
  EXPECT_EQ(adm->GetFuente(sim)->GetTotalDatos(0), 6);
  EXPECT_EQ(adm->GetEntrada(u)->Propios.GetSize(), 2);
  EXPECT_EQ(adm->CrearCalculoUsuario(999, p, u, nullptr), -1);
  EXPECT_EQ(adm->LiberarEntrada(aux), 0);
  EXPECT_EQ(adm->LiberarEntrada(sim), 0);
  EXPECT_EQ(adm->GetEntrada(u)->Propios.GetSize(), 0);
  EXPECT_EQ(adm->LiberarEntrada(-1), -1);
  EXPECT_EQ(adm->LiberarEntrada(1000), -1);
}

TEST_F(AdmFuentesTest, TableMacros) {
  registro.Vaciar();
  // The start of a table macro: when it fails, the macro is deleted and none comes back.
  fabrica.iniciarTabla = 0;
  EXPECT_EQ(adm->CrearMacroTabla("Proy.Tabla", nullptr), nullptr);
  EXPECT_EQ(registro.Lineas(),
            (vector<string>{"crear tabla Proy.Tabla", "iniciar tabla Proy.Tabla", "borrar tabla Proy.Tabla"}));
  fabrica.iniciarTabla = 1;
  CMacroTabla* m = adm->CrearMacroTabla("proy.tabla", nullptr);  // ProgIDs without regard to case
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->parametros, (vector<string>{"Tabla", "Umbral"}));
  adm->BorrarMacroTabla(m);
  m = adm->CrearMacroTabla("Otra.Tabla", nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->parametros.empty());
  adm->BorrarMacroTabla(m);
  adm->BorrarMacroTabla(nullptr);
  EXPECT_EQ(registro.Lineas().back(), "borrar tabla Otra.Tabla");
}

}  // namespace
}  // namespace orv::test
