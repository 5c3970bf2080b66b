// The factory table: for every catalog id, the class made and its constructor arguments, checked
// with stand-in classes that record how they were built against the calculation type table; and
// the classes this build makes.
#include "charts/clasescalculo.h"
#include "charts/fabricacalculos.h"

#include "base/cstring.h"
#include "base/fields.h"
#include "statistics/estadistica.h"
#include "testsupport/app_folders.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/simbolo.h"
#include "yrbcore/tipos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A class name as a template argument.
template <std::size_t N>
struct Nombre {
  // Holds the terminating null as well: "COscRSI" gives N = 8, so texto can be handed on as a C
  // string. It has to stay a public member, because a class type is accepted as a template
  // parameter only when its members are public.
  char texto[N];
  // Not explicit, so a bare literal converts in CFalsa<"COscRSI">, with N deduced from its length.
  // It must be constexpr because that conversion happens at compile time.
  constexpr Nombre(const char (&t)[N]) { std::copy_n(t, N, texto); }
};

// How the last stand-in was built: its class and its arguments, each with its type.
struct Construccion {
  std::string clase;
  // One "type:value" string per argument, in the order the constructor received them.
  std::vector<std::string> argumentos;
};
Construccion g_ultima;

// Overload resolution on the Texto functions supplies the type prefix: 5 passed as an int reads
// "int:5", passed as a long "long:5", so a wrong argument type fails the comparison even when the
// value is right. A null source is written out as "null" instead of being dereferenced.
std::string Texto(CFuenteDatos* f) { return "fuente:" + std::string(f != nullptr ? f->GetNombreFuente().View() : "null"); }
std::string Texto(int v) { return "int:" + std::to_string(v); }
std::string Texto(long v) { return "long:" + std::to_string(v); }
// Default stream formatting, so 0.0 reads "double:0" and 0.5 "double:0.5". The expected strings
// are built through a stream with the same settings; changing the precision here means changing it
// there.
std::string Texto(double v) {
  std::ostringstream o;
  o << "double:" << v;
  return o.str();
}
std::string Texto(const tagSIMBOLO& s) { return "simbolo:" + std::string(orv::GetTextField(s.Codigo).View()); }
// Joins the source names with commas, the first without one: sources A and B read
// "proveedores:A,B". Every entry needs a source, since its pointer is dereferenced unchecked.
std::string Texto(CArray<tagPROVEEDOR>& p) {
  std::string t = "proveedores:";
  for (INT_PTR i = 0; i < p.GetSize(); ++i) t += (i ? "," : "") + std::string(p[i].Fuente->GetNombreFuente().View());
  return t;
}

// Each literal makes a distinct class, and all of them derive from CFuenteDatos so the factory can
// return them like real calculations.
template <Nombre N>
class CFalsa : public CFuenteDatos {
public:
  // Accepts any argument list, so whatever constructor call the factory makes compiles and is
  // judged at run time by the recorded strings. Deduction keeps the exact argument types, where a
  // fixed signature would silently turn an int into a long.
  template <class... A>
  explicit CFalsa(A&&... a) : CFuenteDatos(N.texto, 0) {
    g_ultima.clase = N.texto;
    // The pack expands inside braces, which keeps the arguments in left-to-right order. Each a is
    // a named lvalue here, so the provider list can bind to the non-const reference overload.
    g_ultima.argumentos = {Texto(a)...};
  }
};

// Passed to the factory templates as their set of classes. The literal of each alias has to repeat
// the alias name, since the test compares the recorded literal with the pszClase of the type
// table; a mistyped one would fail although the right class was chosen.
struct ClasesFalsas {
  using COscRSI = CFalsa<"COscRSI">;
  using COscSTK = CFalsa<"COscSTK">;
  using COscOBV = CFalsa<"COscOBV">;
  using COscMACD = CFalsa<"COscMACD">;
  using COscIVN = CFalsa<"COscIVN">;
  using COscWIL = CFalsa<"COscWIL">;
  using COscDPO = CFalsa<"COscDPO">;
  using COscVHF = CFalsa<"COscVHF">;
  using COscQuimel1 = CFalsa<"COscQuimel1">;
  using COscQuimel2 = CFalsa<"COscQuimel2">;
  using COscVVV = CFalsa<"COscVVV">;
  using CEstBanda = CFalsa<"CEstBanda">;
  using COscVAP = CFalsa<"COscVAP">;
  using COscIVP = CFalsa<"COscIVP">;
  using COscWAD = CFalsa<"COscWAD">;
  using COscACD = CFalsa<"COscACD">;
  using COscDTP = CFalsa<"COscDTP">;
  using COscVPP = CFalsa<"COscVPP">;
  using CEstMMA = CFalsa<"CEstMMA">;
  using CEstMMAplanada = CFalsa<"CEstMMAplanada">;
  using CEstMMPonderada = CFalsa<"CEstMMPonderada">;
  using CEstMMExponencial = CFalsa<"CEstMMExponencial">;
  using CEstMMSimple = CFalsa<"CEstMMSimple">;
  using CEstMMWilder = CFalsa<"CEstMMWilder">;
  using CEstMMSUP = CFalsa<"CEstMMSUP">;
  using CEstMMTriangular = CFalsa<"CEstMMTriangular">;
  using COscDI_mas = CFalsa<"COscDI_mas">;
  using COscDI_menos = CFalsa<"COscDI_menos">;
  using COscATR = CFalsa<"COscATR">;
  using COscTRP = CFalsa<"COscTRP">;
  using COscADX = CFalsa<"COscADX">;
  using COscDXR = CFalsa<"COscDXR">;
  using COscSMD = CFalsa<"COscSMD">;
  using COscDMD = CFalsa<"COscDMD">;
  using COscDMP = CFalsa<"COscDMP">;
  using COscDTI = CFalsa<"COscDTI">;
  using COscSPP = CFalsa<"COscSPP">;
  using COscSPD = CFalsa<"COscSPD">;
  using COscIBT = CFalsa<"COscIBT">;
  using COscIMB = CFalsa<"COscIMB">;
  using COscSPO = CFalsa<"COscSPO">;
  using COscRCV = CFalsa<"COscRCV">;
  using COscRCP = CFalsa<"COscRCP">;
  using COscRVM = CFalsa<"COscRVM">;
  using COscCKO = CFalsa<"COscCKO">;
  using COscEOM = CFalsa<"COscEOM">;
  using COscIPV = CFalsa<"COscIPV">;
  using COscMSS = CFalsa<"COscMSS">;
  using COscMFI = CFalsa<"COscMFI">;
  using COscSDO = CFalsa<"COscSDO">;
  using COscPVT = CFalsa<"COscPVT">;
  using COscMOM = CFalsa<"COscMOM">;
  using COscPRI = CFalsa<"COscPRI">;
  using COscMTO = CFalsa<"COscMTO">;
  using COscCHA = CFalsa<"COscCHA">;
  using COscBBL = CFalsa<"COscBBL">;
  using COscRSC = CFalsa<"COscRSC">;
  using COscTRX = CFalsa<"COscTRX">;
  using COscMAD = CFalsa<"COscMAD">;
  using COscADI = CFalsa<"COscADI">;
  using COscADR = CFalsa<"COscADR">;
  using COscADL = CFalsa<"COscADL">;
  using COscABI = CFalsa<"COscABI">;
  using COscBTH = CFalsa<"COscBTH">;
  using COscCLE = CFalsa<"COscCLE">;
  using COscCVI = CFalsa<"COscCVI">;
  using COscARM = CFalsa<"COscARM">;
  using COscMSI = CFalsa<"COscMSI">;
  using COscTRI = CFalsa<"COscTRI">;
  using COscOVE = CFalsa<"COscOVE">;
  using COscTIX = CFalsa<"COscTIX">;
  using COscUDR = CFalsa<"COscUDR">;
  using COscUDV = CFalsa<"COscUDV">;
  using COscHLC = CFalsa<"COscHLC">;
  using COscNHL = CFalsa<"COscNHL">;
  using COscHLR = CFalsa<"COscHLR">;
  using CHerrZIG = CFalsa<"CHerrZIG">;
  using CHerrQLI = CFalsa<"CHerrQLI">;
  using COscZGO = CFalsa<"COscZGO">;
  using COscM1B = CFalsa<"COscM1B">;
  using COscM1A = CFalsa<"COscM1A">;
  using COscM2A = CFalsa<"COscM2A">;
  using COscM2B = CFalsa<"COscM2B">;
  using COscM3A = CFalsa<"COscM3A">;
  using COscM3B = CFalsa<"COscM3B">;
  using COscM4A = CFalsa<"COscM4A">;
  using COscM4B = CFalsa<"COscM4B">;
  using COscQLO = CFalsa<"COscQLO">;
  using COscM5A = CFalsa<"COscM5A">;
  using COscM5B = CFalsa<"COscM5B">;
  using COscM6A = CFalsa<"COscM6A">;
  using COscM6B = CFalsa<"COscM6B">;
  using COscM7A = CFalsa<"COscM7A">;
  using COscM7B = CFalsa<"COscM7B">;
  using COscM8A = CFalsa<"COscM8A">;
  using COscM8B = CFalsa<"COscM8B">;
  using COscBBD = CFalsa<"COscBBD">;
  using COscM9A = CFalsa<"COscM9A">;
  using COscM9B = CFalsa<"COscM9B">;
  using COscBBP = CFalsa<"COscBBP">;
  using COscBBN = CFalsa<"COscBBN">;
  using COscBPE = CFalsa<"COscBPE">;
  using CHerrMWC = CFalsa<"CHerrMWC">;
  using CHerrRTR = CFalsa<"CHerrRTR">;
  using COscLIN = CFalsa<"COscLIN">;
  using COscBRL = CFalsa<"COscBRL">;
  using CHerrTR1 = CFalsa<"CHerrTR1">;
  using COscCCI = CFalsa<"COscCCI">;
  using COscIDF = CFalsa<"COscIDF">;
  using COscTR2 = CFalsa<"COscTR2">;
  using COscASI = CFalsa<"COscASI">;
  using COscREI = CFalsa<"COscREI">;
  using COscCSI = CFalsa<"COscCSI">;
  using COscDMK = CFalsa<"COscDMK">;
  using COscSAR = CFalsa<"COscSAR">;
  using COscOPA = CFalsa<"COscOPA">;
  using COscKVO = CFalsa<"COscKVO">;
  using COscRCH = CFalsa<"COscRCH">;
  using COscORC = CFalsa<"COscORC">;
  using COscML1 = CFalsa<"COscML1">;
  using COscL1P = CFalsa<"COscL1P">;
  using COscOL1 = CFalsa<"COscOL1">;
  using COscML2 = CFalsa<"COscML2">;
  using COscOL2 = CFalsa<"COscOL2">;
  using COscICO = CFalsa<"COscICO">;
  using CEstadistica = CFalsa<"CEstadistica">;
  using COscSSA = CFalsa<"COscSSA">;
  using COscML3 = CFalsa<"COscML3">;
  using COscOL3 = CFalsa<"COscOL3">;
  using COscL2P = CFalsa<"COscL2P">;
  using COscL3P = CFalsa<"COscL3P">;
  using COsc6H16 = CFalsa<"COsc6H16">;
  using COscGananciaSysPorcentual = CFalsa<"COscGananciaSysPorcentual">;
  using COscGananciaSysPuntos = CFalsa<"COscGananciaSysPuntos">;
};

// The constructor arguments of the further-argument rows, with their types: written from the
// classes' constructors, checked against the values the type table gives.
const std::vector<std::pair<long, std::vector<std::string>>> kTiposArgumentos = {
    {12, {"int", "int", "double"}},       {54, {"long"}},          {81, {"int"}},
    {89, {"long", "long"}},                {93, {"long", "long"}},  {99, {"long", "long"}},
    {102, {"long", "long", "long", "double"}}, {105, {"long"}},     {107, {"long"}},
    {113, {"long", "double", "long", "double"}}, {119, {"int", "int", "int"}}, {122, {"int", "int"}},
    {124, {"int", "int"}},                 {132, {"long", "double", "long", "double"}}, {134, {"int", "int"}},
};

// "0, 0, 0.0" -> {0, 0, 0}.
std::vector<double> Valores(const char* texto) {
  // Stays empty for an empty text, which is how the caller recognises a row without further
  // values. The text itself must not be null, as a string stream cannot be built from a null
  // pointer.
  std::vector<double> v;
  std::istringstream in(texto);
  std::string parte;
  while (std::getline(in, parte, ',')) v.push_back(orv::AtoF(parte.c_str()));
  return v;
}

// The statistics read their settings from the profile: a scratch one.
class Fabrica : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    a.SetNombreFuente("A");
    b.SetNombreFuente("B");
    // Both entries point at fixture members, and A comes before B because the expected text
    // "proveedores:A,B" depends on the order.
    proveedores.Add(tagPROVEEDOR{&a, 1});
    proveedores.Add(tagPROVEEDOR{&b, 1});
    orv::SetTextField(simbolo.Codigo, "010001SAN");
    args.pFuente = &a;
    // Differs from the 1 stored in the provider entries, so a factory that passed the wrong line
    // number would show up as something other than "int:5".
    args.nLinea = 5;
    args.pProveedores = &proveedores;
    args.pSimbolo = &simbolo;
  }
  // Declared before the list and the arguments that point at them, so they are destroyed after
  // both.
  CFuenteDatos a, b;
  CArray<tagPROVEEDOR> proveedores;
  tagSIMBOLO simbolo{};
  tagARGS_FABRICA args;
};

// One row per id: the class of the type table, built with (source, line) and the further values
// of the type table, the whole input list, or the symbol record, source and line.
TEST_F(Fabrica, EveryIdMakesItsClassWithItsArguments) {
  for (long id = 1; id <= 139; ++id) {
    SCOPED_TRACE(id);
    // Without this, an id whose object recorded nothing would be compared with the record of the
    // previous id.
    g_ultima = {};
    std::unique_ptr<CFuenteDatos> o(CrearCalculoConClases<ClasesFalsas>(id, args));
    const tagTIPO_CALCULO* t = BuscarTipoCalculo(id);
    // Two different cases expect the same null result: an id with no row in the table, and a row
    // marked as having no class to build.
    if (t == nullptr || t->nConstruccion == CONSTRUCCION_NINGUNA) {
      EXPECT_EQ(o, nullptr);
      continue;
    }
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(g_ultima.clase, t->pszClase);
    std::vector<std::string> esperado;
    // The list is the only argument here: neither source nor line is expected beside it.
    if (t->nConstruccion == CONSTRUCCION_PROVEEDORES) {
      esperado = {"proveedores:A,B"};
    } else {
      // The symbol goes in front of the source and line; the other rows of this branch start
      // directly with the source.
      if (t->nConstruccion == CONSTRUCCION_SIMBOLO) esperado.push_back("simbolo:010001SAN");
      esperado.push_back("fuente:A");
      esperado.push_back("int:5");
      const std::vector<double> valores = Valores(t->pszArgumentos);
      auto tipos = std::find_if(kTiposArgumentos.begin(), kTiposArgumentos.end(), [&](auto& f) { return f.first == id; });
      // Checks both directions: a row with values but no entry in kTiposArgumentos fails, and so
      // does an entry whose row has no values. It also guards the use of tipos below, which would
      // otherwise be the end iterator.
      ASSERT_EQ(valores.empty(), tipos == kTiposArgumentos.end());
      if (!valores.empty()) {
        // Has to stop the test on a mismatch, because the loop indexes both lists with the same k.
        ASSERT_EQ(tipos->second.size(), valores.size());
        for (std::size_t k = 0; k < valores.size(); ++k) {
          std::ostringstream o2;
          // Valores parses everything as double, so the integer types are cast back before
          // printing. Otherwise 1000000 would stream as "1e+06" and not match the "1000000" that
          // std::to_string gives.
          if (tipos->second[k] == "double")
            o2 << "double:" << valores[k];
          else
            o2 << tipos->second[k] << ":" << static_cast<long>(valores[k]);
          esperado.push_back(o2.str());
        }
      }
    }
    // Compares count, order, types and values in one go.
    EXPECT_EQ(g_ultima.argumentos, esperado);
  }
}

TEST_F(Fabrica, IdsOutsideTheTableAndMissingArgumentsMakeNothing) {
  // Covers both sides of the 1 to 139 range used above, gaps inside it, and far larger ids.
  for (long id : {0L, -1L, 126L, 127L, 131L, 140L, 9999L, 10000L}) {
    EXPECT_EQ(CrearCalculoConClases<ClasesFalsas>(id, args), nullptr) << id;
  }
  // Only the source is set. The expectations below rely on the remaining pointers being null by
  // default.
  tagARGS_FABRICA sinNada;
  sinNada.pFuente = &a;
  EXPECT_EQ(CrearCalculoConClases<ClasesFalsas>(13, sinNada), nullptr);   // no symbol record
  EXPECT_EQ(CrearCalculoConClases<ClasesFalsas>(37, sinNada), nullptr);   // no input list
  EXPECT_EQ(CrearCalculoConClases<ClasesFalsas>(125, sinNada), nullptr);
}

TEST_F(Fabrica, StatisticsOfAUserSystemAreMadeOnNoSource) {
  // Clears what an earlier construction may have left, so the record read below can only come from
  // this call.
  g_ultima = {};
  std::unique_ptr<CFuenteDatos> e(CrearEstadisticaConClases<ClasesFalsas>());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(g_ultima.clase, "CEstadistica");
  // The outer parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(g_ultima.argumentos, (std::vector<std::string>{"fuente:null", "int:0"}));
}

// The classes of this build: every id of the type table with a class gives an object of that class,
// named with its name string and typed with its id; 126 to 131 give nothing. The statistics of a
// user trading system are a real statistics object on no source.
TEST_F(Fabrica, ThisBuildMakesTheClassOfEveryId) {
  for (long id = 1; id <= 139; ++id) {
    SCOPED_TRACE(id);
    const tagTIPO_CALCULO* t = BuscarTipoCalculo(id);
    std::unique_ptr<CFuenteDatos> o(CrearCalculoIncorporado(id, args));
    if (t == nullptr || t->nConstruccion == CONSTRUCCION_NINGUNA) {
      EXPECT_EQ(o, nullptr);
      continue;
    }
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, t->pszClase);
    EXPECT_EQ(o->GetNombreFuente(), CString(t->pszNombre));
    EXPECT_EQ(o->GetTipoFuente(), id);
    // The multi-source classes read the whole input list, the others input 1.
    ASSERT_EQ(o->GetNumeroProveedores(), t->nConstruccion == CONSTRUCCION_PROVEEDORES ? 2 : 1);
    // Holds for both kinds of row, since a is the single source in args and also the first entry
    // of the list.
    EXPECT_EQ(o->GetProveedor(0).Fuente, &a);
    if (t->nConstruccion == CONSTRUCCION_PROVEEDORES) {
      EXPECT_EQ(o->GetProveedor(1).Fuente, &b);
    }
  }
  std::unique_ptr<CEstadistica> e(CrearEstadisticaSistema());
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetRuntimeClass()->m_lpszClassName, "CEstadistica");
  // The object carries type 126 although asking the factory for id 126 gives nothing: it is made
  // only through its own function.
  EXPECT_EQ(e->GetTipoFuente(), 126);
  EXPECT_EQ(e->GetProveedor(0).Fuente, nullptr);
}

// A catalog that declares one input for a class that compares two sources (an edited or damaged
// file) gives the class an input list of one: it calculates nothing and reads nothing it lacks.
TEST_F(Fabrica, AMultiSourceClassOnOneInputCalculatesNothing) {
  CFuenteMemoria precios;
  // Seven closes, bars 0 to 6, which are the limits used by the calculation and the check below.
  precios.AnadirCierres({10, 11, 12, 14, 13, 12, 15});
  CYrbEV ev;
  ev.AnadirFuente(&precios);
  CArray<tagPROVEEDOR> una;
  una.Add(tagPROVEEDOR{&precios, 0});
  tagARGS_FABRICA solo;
  solo.pFuente = &precios;
  solo.pProveedores = &una;
  // Walks the table itself, so a multi-source row added later is tested without a change here.
  for (const tagTIPO_CALCULO& t : GetTablaTiposCalculo()) {
    if (t.nConstruccion != CONSTRUCCION_PROVEEDORES) continue;
    SCOPED_TRACE(t.lTipo);
    std::unique_ptr<CFuenteDatos> o(CrearCalculoIncorporado(t.lTipo, solo));
    ASSERT_NE(o, nullptr);
    o->SetEspacioVirtual(&ev);
    // Runs all three modes over the full range on the same object before anything is checked, so
    // the values read below are those left after the last mode.
    for (YrbModoEx modo : {YRB_MODO_TOTAL, YRB_MODO_RANGO, YRB_MODO_TIEMPOREAL}) o->PreCalcular(0, 6, modo);
    // The loop variable hides the fixture's source b. An exact comparison is right because
    // YRB_SIN_VALOR is a marker and not a computed result.
    for (int b = 0; b < 7; ++b) EXPECT_EQ(o->GetDatos(b, CAMPO_CIERRE, 0).d, YRB_SIN_VALOR) << b;
  }
}

}  // namespace
