// The data-source manager's table: requests, index reuse, releases with their cascades, the
// detaching of what a destroyed entry leaves behind, calculation order and modes, and accessors.
#include "admfuentes_fixture.h"

#include <algorithm>

namespace orv::test {
namespace {

using std::vector;

TEST_F(AdmFuentesTest, RequestBelow1000MakesNothing) {
  const int p = Precios();
  ASSERT_EQ(p, 0);
  for (int id : {999, 0, -5}) EXPECT_EQ(adm->SolicitarIndicador(id, p, -1, nullptr), -1) << id;
  EXPECT_EQ(adm->GetNumFuentes(), 1);
  // 1000 asks for catalog id 1 on line 0: not in this catalog's items, but a built-in class.
  const int rsi = adm->SolicitarIndicador(1000, p, -1, nullptr);
  ASSERT_EQ(rsi, 1);
  EXPECT_EQ(adm->GetEntrada(rsi)->IdCatalogo, 1);
  EXPECT_EQ(adm->GetEntrada(rsi)->NumParametros, 0);
}

TEST_F(AdmFuentesTest, EntriesOfARequest) {
  const int p = Precios(7);
  const tagENTRADA_FUENTE* e = adm->GetEntrada(p);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->IdCalculo, 0);
  EXPECT_EQ(e->TipoCatalogo, 0);
  EXPECT_EQ(e->IdCatalogo, -1);
  EXPECT_EQ(e->Clase, -1);
  EXPECT_EQ(e->Linea, 1);
  EXPECT_EQ(e->Proveedor, -1);
  EXPECT_EQ(e->Propietario, -1);  // 7 is no entry in use: no owner
  EXPECT_TRUE(adm->EsFuentePrecios(p));

  const int m = adm->SolicitarIndicador(23005, p, p, nullptr);
  ASSERT_EQ(m, 1);
  e = adm->GetEntrada(m);
  EXPECT_EQ(e->IdCalculo, 23005);
  EXPECT_EQ(e->IdCatalogo, 23);
  EXPECT_EQ(e->TipoCatalogo, 23);
  EXPECT_EQ(e->Clase, CLASE_INDICADOR);
  EXPECT_EQ(e->Linea, 0);
  EXPECT_EQ(e->NumParametros, 4);
  EXPECT_EQ(e->Proveedor, p);
  EXPECT_EQ(e->Propietario, p);
  EXPECT_EQ(e->Referencias, 1);
  EXPECT_FALSE(adm->EsFuentePrecios(m));
  CFuenteDatos* sma = adm->GetFuente(m);
  ASSERT_NE(sma, nullptr);
  EXPECT_STREQ(sma->GetRuntimeClass()->m_lpszClassName, "CEstMMSimple");
  EXPECT_EQ(sma->GetIDFuente(), m);
  EXPECT_EQ(sma->GetTipoFuente(), 23);
  EXPECT_EQ(sma->GetOwner(), adm.get());
  EXPECT_EQ(sma->GetEV(), &grafico.ev);
  EXPECT_EQ(sma->GetProveedor(0).Linea, 5);  // the line of the id, not the entry's
  EXPECT_EQ(adm->GetEntrada(p)->Dependientes.GetAt(0), m);
  EXPECT_EQ(adm->GetEntrada(p)->Propios.GetAt(0), m);
  EXPECT_EQ(adm->GetIndiceProveedor(m), p);
  EXPECT_EQ(adm->GetIndiceProveedor(-1), -1);
  EXPECT_TRUE(adm->EsIdCatalogo(m, 23));
  EXPECT_TRUE(adm->EsClase(m, CLASE_INDICADOR));
  const auto enlaces = adm->GetEnlaces();
  EXPECT_NE(std::find(enlaces.begin(), enlaces.end(), sma), enlaces.end());
}

TEST_F(AdmFuentesTest, RequestOnAnInputNotInUseFails) {
  EXPECT_EQ(adm->SolicitarIndicador(23000, 0, -1, nullptr), -1);
  const int p = Precios();
  EXPECT_EQ(adm->SolicitarIndicador(23000, p + 1, -1, nullptr), -1);
  EXPECT_EQ(adm->SolicitarIndicador(126000, p, -1, nullptr), -1);  // statistics: never by id
  EXPECT_EQ(adm->SolicitarIndicador(140000, p, -1, nullptr), -1);
  EXPECT_EQ(adm->SolicitarIndicador(10099000, p, -1, nullptr), -1);  // no such user item
  EXPECT_EQ(adm->GetNumFuentes(), 1);
}

TEST_F(AdmFuentesTest, FreedIndicesAreReusedOldestFirst) {
  vector<int> e;
  const int p = Precios();
  for (int i = 0; i < 4; ++i) e.push_back(adm->SolicitarIndicador(23000, p, -1, nullptr));
  EXPECT_EQ(e, (vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(adm->LiberarFuente(3), 0);
  EXPECT_EQ(adm->GetEntradaEnPosicion(3)->EnUso, 0);
  EXPECT_EQ(adm->GetFuenteEnPosicion(3), nullptr);
  EXPECT_EQ(adm->SolicitarIndicador(23000, p, -1, nullptr), 3);
  EXPECT_EQ(adm->LiberarFuente(4), 0);
  EXPECT_EQ(adm->LiberarFuente(2), 0);
  EXPECT_EQ(adm->SolicitarIndicador(23000, p, -1, nullptr), 4);
  EXPECT_EQ(adm->SolicitarIndicador(23000, p, -1, nullptr), 2);
  EXPECT_EQ(adm->SolicitarIndicador(23000, p, -1, nullptr), 5);
  EXPECT_EQ(adm->GetNumFuentes(), 6);
}

TEST_F(AdmFuentesTest, ReleaseOfUnknownIndicesFails) {
  const int p = Precios();
  for (int i : {-1, 1, 99}) {
    EXPECT_EQ(adm->LiberarFuente(i), -1) << i;
    EXPECT_EQ(adm->EliminarFuente(i), -1) << i;
  }
  EXPECT_EQ(adm->LiberarFuente(p), 0);
  EXPECT_EQ(adm->LiberarFuente(p), -1);  // destroyed already
  EXPECT_EQ(adm->LiberarEntrada(p), -1);
}

// A price series with two indicators on it, one of which has an indicator on it: releasing the
// series destroys all four; releasing one indicator leaves the series and the other one.
TEST_F(AdmFuentesTest, ReleaseCascadesOverDependents) {
  const int p = Precios();
  const int a = adm->SolicitarIndicador(23000, p, -1, nullptr);
  const int b = adm->SolicitarIndicador(23000, p, -1, nullptr);
  const int c = adm->SolicitarIndicador(23000, a, -1, nullptr);
  EXPECT_EQ(adm->LiberarFuente(b), 0);
  EXPECT_EQ(EnUso(), (vector<int>{p, a, c}));
  const int b2 = adm->SolicitarIndicador(23000, p, -1, nullptr);
  EXPECT_EQ(b2, b);
  adm->GetEntrada(c)->Referencias = 3;  // counts do not hold a cascade back
  EXPECT_EQ(adm->LiberarFuente(p), 0);
  EXPECT_TRUE(EnUso().empty());
  // The four indices are free, deepest first.
  vector<int> nuevos;
  for (int i = 0; i < 4; ++i) nuevos.push_back(Precios());
  EXPECT_EQ(nuevos, (vector<int>{c, a, b, p}));
}

// An entry with a dependent that owns three more: all five go.
TEST_F(AdmFuentesTest, ReleaseCascadesOverOwnedEntries) {
  const int p = Precios();
  const int u = Usuario(p);
  const int d = adm->SolicitarIndicador(23000, u, -1, nullptr);
  const int x = Precios(u), y = adm->SolicitarIndicador(23000, x, u, nullptr), z = Usuario(x, u);
  EXPECT_EQ(adm->GetEntrada(u)->Propios.GetSize(), 3);
  EXPECT_EQ(adm->LiberarFuente(u), 0);
  EXPECT_EQ(EnUso(), (vector<int>{p}));
  (void)d, (void)y, (void)z;
}

// Mended: an entry without dependents that owns entries takes them with it (they would live on,
// ownerless, until the chart closed).
TEST_F(AdmFuentesTest, ReleaseWithoutDependentsTakesTheOwnedEntries) {
  const int p = Precios();
  const int u = Usuario(p);
  const int x = adm->SolicitarIndicador(23000, p, u, nullptr);
  const int y = Precios(u);
  const int z = adm->SolicitarIndicador(23000, p, u, nullptr);
  adm->GetEntrada(z)->Referencias = 2;  // held by someone else too: only lowered, and detached
  EXPECT_EQ(adm->LiberarFuente(u), 0);
  EXPECT_EQ(EnUso(), (vector<int>{p, z}));
  EXPECT_EQ(adm->GetEntrada(z)->Referencias, 1);
  EXPECT_EQ(adm->GetEntrada(z)->Propietario, -1);
  (void)x, (void)y;
}

TEST_F(AdmFuentesTest, ReferenceCountIsLoweredBeforeAnEntryGoes) {
  const int p = Precios();
  adm->GetEntrada(p)->Referencias = 2;
  EXPECT_EQ(adm->LiberarFuente(p), 0);
  EXPECT_EQ(adm->GetEntrada(p)->Referencias, 1);
  EXPECT_EQ(adm->LiberarFuente(p), 0);
  EXPECT_EQ(adm->GetEntrada(p), nullptr);
}

// EliminarFuente destroys one entry. Mended: what depended on it or was owned by it stays but is
// detached (-1), so that the freed index, once reused, is not taken for their input or owner, and
// the indicators keep reading the old series, which lives on for them.
TEST_F(AdmFuentesTest, EliminarFuenteDetachesWhatItLeaves) {
  const int p = Precios();
  const int a = adm->SolicitarIndicador(23000, p, p, nullptr);
  const int b = Usuario(a);
  ASSERT_EQ(adm->CalcularFuente(a, 0, 9, YRB_MODO_TOTAL), 0);
  const double antes = adm->GetFuente(a)->GetDatos(9, 0, 0).d;
  EXPECT_EQ(adm->EliminarFuente(p), 0);
  EXPECT_EQ(EnUso(), (vector<int>{a, b}));
  EXPECT_EQ(adm->GetEntrada(a)->Proveedor, -1);
  EXPECT_EQ(adm->GetEntrada(a)->Propietario, -1);
  EXPECT_EQ(adm->GetEntrada(b)->Proveedor, a);
  EXPECT_EQ(registro.Lineas().back(), "cerrar 010001SAN 1");
  const int q = Precios(-1, "010002BBV");
  EXPECT_EQ(q, p);
  EXPECT_TRUE(adm->GetEntrada(q)->Dependientes.IsEmpty());
  EXPECT_TRUE(adm->GetEntrada(q)->Propios.IsEmpty());
  ASSERT_EQ(adm->CalcularFuente(a, 0, 9, YRB_MODO_TOTAL), 0);
  EXPECT_EQ(adm->GetFuente(a)->GetDatos(9, 0, 0).d, antes);
  EXPECT_EQ(adm->LiberarFuente(q), 0);
  EXPECT_EQ(EnUso(), (vector<int>{a, b}));
}

TEST_F(AdmFuentesTest, AnObjectAsksForItsOwnRelease) {
  const int p = Precios();
  const int a = adm->SolicitarIndicador(23000, p, -1, nullptr);
  CFuenteDatos* objeto = adm->GetFuente(a);
  adm->Destroy(objeto);
  EXPECT_EQ(adm->GetEntrada(a), nullptr);
  // A later object at the same index is not taken for it.
  CEnvoltorioFalso ajeno(registro, "ajeno", nullptr);
  ajeno.SetIDFuente(p);
  adm->Destroy(&ajeno);
  EXPECT_NE(adm->GetEntrada(p), nullptr);
}

// Breadth first, then depth: the source, its direct dependents, then dependent by dependent.
TEST_F(AdmFuentesTest, CalcularConDependientesOrder) {
  const int p = Precios();
  const int a = Usuario(p), b = Usuario(p), a1 = Usuario(a), a2 = Usuario(a), b1 = Usuario(b), a11 = Usuario(a1);
  registro.Vaciar();
  EXPECT_EQ(adm->CalcularConDependientes(a, 1, 2, YRB_MODO_NORMAL, TRUE), 1);
  vector<std::string> esperado;
  for (int i : {a, a1, a2, a11}) esperado.push_back("calcular " + std::to_string(i) + " 1 2 2048 rt0");
  EXPECT_EQ(registro.Lineas(), esperado);
  registro.Vaciar();
  EXPECT_EQ(adm->CalcularConDependientes(p, 1, 2, YRB_MODO_NORMAL, FALSE), 1);
  esperado.clear();
  for (int i : {a, b, a1, a2, a11, b1}) esperado.push_back("calcular " + std::to_string(i) + " 1 2 2048 rt0");
  EXPECT_EQ(registro.Lineas(), esperado);
  EXPECT_EQ(adm->CalcularConDependientes(99, 1, 2, YRB_MODO_NORMAL, TRUE), -1);
  EXPECT_EQ(adm->CalcularObjeto(nullptr, 1, 2, YRB_MODO_NORMAL), -1);
  registro.Vaciar();
  EXPECT_EQ(adm->CalcularObjeto(Envoltorio(b), 1, 2, YRB_MODO_NORMAL), 1);
  EXPECT_EQ(registro.Lineas().size(), 2u);
}

// The range each mode gives, with a virtual space of 50 bars and an object of 40.
TEST_F(AdmFuentesTest, CalculationModes) {
  grafico.ev.SetTotalBarrasEV(50);
  const int p = Precios();
  const int u = Usuario(p);
  CEnvoltorioFalso* o = Envoltorio(u);
  o->total = 40;
  struct Caso {
    long primera, ultima;
    int modo;
    long tipo;  // the object's type number: a user item (10000) or a built-in one (23)
    const char* esperado;
  } casos[] = {
      {5, 7, YRB_MODO_TOTAL, 23, "0 50 4096 rt0"},
      {-3, 45, YRB_MODO_RANGO, 23, "0 39 8192 rt0"},
      {3, 40, YRB_MODO_RANGO, 23, "3 40 8192 rt0"},
      {5, 7, YRB_MODO_TIEMPOREAL, 23, "39 50 16384 rt1"},
      {5, 7, YRB_MODO_TIEMPOREAL, 10000, "50 50 16384 rt1"},
      {-3, 7, YRB_MODO_NORMAL, 23, "-3 7 2048 rt0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    o->SetTipoFuente(c.tipo);
    registro.Vaciar();
    EXPECT_EQ(adm->CalcularFuente(u, c.primera, c.ultima, c.modo), 0);
    ASSERT_EQ(registro.Lineas().size(), 1u);
    EXPECT_EQ(registro.Lineas()[0], "calcular " + std::to_string(u) + " " + c.esperado);
    EXPECT_EQ(o->GetLastBarProcess(), std::stol(std::string(c.esperado).substr(std::string(c.esperado).find(' ') + 1)));
  }
  registro.Vaciar();
  EXPECT_EQ(adm->CalcularFuente(99, 0, 1, YRB_MODO_TOTAL), 0);
  EXPECT_EQ(adm->CalcularFuente(-1, 0, 1, YRB_MODO_TOTAL), 0);
  EXPECT_TRUE(registro.Lineas().empty());
}

// One no-value marker, the one that output lines hold.
TEST_F(AdmFuentesTest, AccessorsOnUnknownIndices) {
  const int p = Precios();
  for (int i : {-1, 1, 1000}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(adm->GetCierre(0, i), YRB_SIN_VALOR);
    EXPECT_EQ(adm->GetFecha(0, i), 2147483647.0);
    EXPECT_EQ(adm->GetFuente(i), nullptr);
    EXPECT_EQ(adm->GetFuenteDeIndice(i), nullptr);
    EXPECT_EQ(adm->GetEntrada(i), nullptr);
    EXPECT_EQ(adm->GetFuenteEnPosicion(i), nullptr);
    EXPECT_EQ(adm->GetEntradaEnPosicion(i), nullptr);
    EXPECT_EQ(adm->GetDependientes(i, nullptr), -1);
    EXPECT_FALSE(adm->EsFuentePrecios(i));
    EXPECT_FALSE(adm->EsClase(i, -1));
    tagENTRADA_FUENTE copia;
    EXPECT_FALSE(adm->CopiarEntrada(i, copia));
    EXPECT_EQ(adm->SetParametrosFuente(i, nullptr), 1);
  }
  EXPECT_EQ(adm->GetCierre(0, p), 1.0);
  EXPECT_EQ(adm->GetMaximo(1, p), 3.0);
  EXPECT_EQ(adm->GetMinimo(1, p), 1.0);
  EXPECT_EQ(adm->GetApertura(2, p), 3.0);
  EXPECT_EQ(adm->GetVolumen(2, p), 100.0);
  EXPECT_EQ(adm->GetInteresAbierto(2, p), 0.0);
  EXPECT_EQ(adm->GetFecha(2, p), 20240103.0);
  EXPECT_EQ(adm->GetHora(2, p), 0.0);
  EXPECT_EQ(adm->GetCierre(10, p), YRB_SIN_VALOR);
  EXPECT_EQ(adm->GetDato(0, p), YRB_SIN_VALOR);
  tagENTRADA_FUENTE copia;
  ASSERT_TRUE(adm->CopiarEntrada(p, copia));
  EXPECT_EQ(copia.Fuente, adm->GetFuente(p));
  // A price source takes no parameters.
  EXPECT_EQ(adm->SetParametrosFuente(p, nullptr), 1);
}

TEST_F(AdmFuentesTest, ListsOfSourcesByKind) {
  const int p = Precios();
  const int u = Usuario(p);
  const int s = adm->SolicitarIndicador(10002000, p, -1, nullptr);  // made only while a statistics class exists
  const int pb = adm->SolicitarIndicador(10001000, p, -1, nullptr);
  CArray<tagFUENTE_DATOS> todas, sistemas, paint;
  adm->GetListaFuentes(&todas, 0);
  adm->GetListaFuentes(&sistemas, CLASE_SISTEMA);
  adm->GetListaFuentes(&paint, CLASE_PAINTBAR);
  EXPECT_EQ(todas.GetSize(), s >= 0 ? 4 : 3);
  EXPECT_EQ(sistemas.GetSize(), s >= 0 ? 1 : 0);
  ASSERT_EQ(paint.GetSize(), 1);
  EXPECT_EQ(paint[0].Indice, pb);
  EXPECT_EQ(paint[0].Nombre, CString("CPainbarVba"));
  EXPECT_EQ(paint[0].Fuente, adm->GetFuente(pb));
  EXPECT_EQ(todas[0].Nombre, CString("010001SAN"));
  (void)u;
}

TEST_F(AdmFuentesTest, GetDependientesAppends) {
  const int p = Precios();
  const int a = Usuario(p), b = Usuario(p);
  CUIntArray d;
  d.Add(77);
  EXPECT_EQ(adm->GetDependientes(p, &d), 2);
  ASSERT_EQ(d.GetSize(), 3);
  EXPECT_EQ(d[1], static_cast<UINT>(a));
  EXPECT_EQ(d[2], static_cast<UINT>(b));
}

TEST_F(AdmFuentesTest, CloneOfACalculationKeepsItsParametersInputAndOwner) {
  const int p = Precios();
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 4;
  LONG i = 0;
  SafeArrayPutElement(sa, &i, &v);
  const int a = adm->SolicitarIndicador(23000, p, p, &sa);
  SafeArrayDestroy(sa);
  const int c = adm->ClonarFuente(a);
  ASSERT_EQ(c, a + 1);
  const tagENTRADA_FUENTE* e = adm->GetEntrada(c);
  EXPECT_EQ(e->IdCalculo, 23000);
  EXPECT_EQ(e->Proveedor, p);
  EXPECT_EQ(e->Propietario, p);
  CParametros* parametros = adm->GetFuente(c)->GetParametros();
  ASSERT_EQ(parametros->GetSize(), 4);
  EXPECT_EQ(static_cast<double>(COleVariant((*parametros)[1].Actual).dblVal), 4.0);
  EXPECT_EQ(adm->ClonarObjeto(adm->GetFuente(a)), c + 1);
  EXPECT_EQ(adm->ClonarObjeto(nullptr), -1);
  EXPECT_EQ(adm->ClonarFuente(99), -1);
  // A price series carries no kind of its own and is not cloned...
  EXPECT_EQ(adm->ClonarFuente(p), -1);
  // ...unless the chart marks it as one.
  adm->GetEntrada(p)->Clase = CLASE_FUENTE_PRECIOS;
  const int q = adm->ClonarFuente(p);
  ASSERT_GE(q, 0);
  EXPECT_EQ(orv::GetTextField(adm->GetFuente(q)->GetSimbolo(0)->Codigo), CString("010001SAN"));
  EXPECT_EQ(adm->GetFuente(q)->GetTipoFuente(), FUENTE_DIARIA);
  EXPECT_EQ(adm->GetEntrada(q)->Propietario, -1);
}

TEST_F(AdmFuentesTest, CerrarDestroysEverythingAndUnlinks) {
  const int p = Precios();
  Usuario(p);
  Usuario(p);
  EXPECT_EQ(grafico.GetNumeroEnlaces(), 1);
  registro.Vaciar();
  EXPECT_EQ(adm->Cerrar(), 1);
  EXPECT_EQ(adm->GetNumFuentes(), 0);
  EXPECT_EQ(grafico.GetNumeroEnlaces(), 0);
  const auto l = registro.Lineas();
  EXPECT_EQ(std::count(l.begin(), l.end(), "borrar COsciladorVba"), 2);
  EXPECT_NE(std::find(l.begin(), l.end(), "desregistrar 010001SAN"), l.end());
  EXPECT_EQ(Precios(), -1);  // closed: the manager is not used afterwards
  adm->Abrir();
  EXPECT_EQ(Precios(), 0);
}

}  // namespace
}  // namespace orv::test
