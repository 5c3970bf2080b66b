// The shipped sample projects as user code: both compile with the user libraries and register
// their classes; a compile error is reported with its module and line; MiMedia's running sum,
// run by the language over a series, gives AvSimple(14)'s values, in a whole calculation and in
// recalculations of the last bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "studies1/medias.h"
#include "testsupport/app_folders.h"
#include "testsupport/indicator_class.h"
#include "testsupport/serie_diaria.h"
#include "testsupport/source_dir.h"
#include "vba/project_file.h"
#include "vba/project_library.h"
#include "vbahost/compilacionvba.h"
#include "yrbcore/fuentememoria.h"

namespace {

using namespace orv::vba;

std::string Muestra(const char* relativa) { return orv::test::SourceDir() + "/data/Documentos/Vba/" + relativa; }

// The indicator's application object as far as the template and MiMedia use it, over a series in
// memory: BarsAgo counts back from the current bar; a bar outside the series reads NullValue.
class AppIndicador : public Object {
 public:
  enum { kShouldTerminate, kCurrentBar, kStartBar, kClose, kSetIndicatorValue };
  explicit AppIndicador(CFuenteMemoria& precios) : precios_(precios) {}
  std::string ClassName() const override { return "OscUserApp"; }
  const void* ClassKey() const override { return &kClave; }
  int MemberId(std::string_view nombre) override {
    static const char* nombres[] = {"ShouldTerminate", "CurrentBar", "StartBar", "Close", "SetIndicatorValue"};
    for (int i = 0; i < 5; ++i)
      if (EqualsNoCase(nombres[i], nombre)) return i;
    return -1;
  }
  Value Invoke(int id, unsigned flags, CallArgs& args) override {
    auto entero = [&](std::size_t i, int defecto) {
      return i < args.positional.size() && !args.positional[i].IsMissing() ? args.positional[i].ToLong() : defecto;
    };
    switch (id) {
      case kShouldTerminate: return Value::Lng(0);
      case kCurrentBar:
        if (flags & kPropertyPut) actual = args.positional.back().ToLong();
        return Value::Lng(actual);
      case kStartBar: return Value::Lng(0);
      case kClose: {
        const int barra = actual - entero(0, 0);
        return Value::Dbl(barra >= 0 && barra < precios_.GetNumBarras() ? precios_.GetBarra(barra).Cierre : YRB_SIN_VALOR);
      }
      case kSetIndicatorValue: {
        if (args.positional.empty()) Raise(449);
        const int barra = actual - entero(2, 0);
        if (barra < 0 || entero(1, 1) != 1) Raise(5);
        if (static_cast<int>(valores.size()) <= barra) valores.resize(static_cast<std::size_t>(barra) + 1, YRB_SIN_VALOR);
        valores[static_cast<std::size_t>(barra)] = args.positional[0].ToDouble();
        return Value();
      }
    }
    Raise(438);
  }
  int actual = 0;
  std::vector<double> valores;

 private:
  static constexpr int kClave = 0;
  CFuenteMemoria& precios_;
};

class Muestras : public orv::test::AppFolders {
 protected:
  orv::test::ScratchFolder carpeta_;
};

// Both samples compile with the user libraries into the folder given and register their classes
// under "<project>.<designer>"; the loader of the workers finds them.
TEST_F(Muestras, BothSamplesCompileAndRegisterTheirClasses) {
  struct Caso {
    const char* fichero;
    const char* progId;
    int tipo;
  } casos[] = {{"Indicadores/MiMedia.vba", "MiMedia.thisIndicator", 1}, {"Sistemas/MiSistema.vba", "MiSistema.thisSystem", 0}};
  UserClassLoader cargador(orv::com::CompileUserProject);
  for (const Caso& c : casos) {
    tagPROYECTO_COMPILADO p;
    CString error;
    ASSERT_TRUE(CompilarProyectoVba(CString(Muestra(c.fichero).c_str()), CString(carpeta_.path().c_str()), p, error))
        << c.fichero << ": " << error.View();
    EXPECT_EQ(p.progId, CString(c.progId));
    EXPECT_EQ(p.nTipo, c.tipo);
    EXPECT_TRUE(std::filesystem::exists(std::string(p.biblioteca.View()))) << p.biblioteca.View();
    const auto registro = LookUpProgId(c.progId);
    ASSERT_TRUE(registro.has_value()) << c.progId;
    EXPECT_EQ(registro->serverPath, std::string(p.biblioteca.View()));
    EXPECT_NO_THROW(cargador.Load(c.progId)) << c.progId;
  }
}

// A project that does not compile is not registered; the reason names the module and the line.
TEST_F(Muestras, ACompileErrorNamesTheModuleAndLine) {
  ProjectData datos = ReadProjectFile(Muestra("Indicadores/MiMedia.vba"));
  ASSERT_FALSE(datos.components.empty());
  std::vector<std::string>& lineas = datos.components[0].lines;
  const auto linea = std::find(lineas.begin(), lineas.end(), "\t\tSuma = Suma + Entra - Sale");
  ASSERT_NE(linea, lineas.end());
  *linea = "\t\tSuma = Suma + Entrada - Sale";
  datos.name = "Roto";
  const std::string ruta = carpeta_.path() + "/Roto.vba";
  WriteProjectFile(ruta, datos);
  tagPROYECTO_COMPILADO p;
  CString error;
  EXPECT_FALSE(CompilarProyectoVba(CString(ruta.c_str()), CString(carpeta_.path().c_str()), p, error));
  const std::string esperado =
      ", línea " + std::to_string(static_cast<int>(linea - lineas.begin()) + 1) + ")";
  EXPECT_NE(std::string(error.View()).find("Error de compilación: "), std::string::npos) << error.View();
  EXPECT_NE(std::string(error.View()).find("(thisIndicator" + esperado), std::string::npos) << error.View();
  EXPECT_FALSE(LookUpProgId("Roto.thisIndicator").has_value());
}

// What the two averages may differ by: AvSimple sums afresh every few thousand bars, MiMedia only at
// the start of a range; both divide the same way, so a mean of exactly 0 is exactly 0 in both.
void Comparar(const std::vector<double>& usuario, CEstMMSimple& media, int total, const char* paso) {
  ASSERT_EQ(static_cast<int>(usuario.size()), total) << paso;
  for (int b = 0; b < total; ++b) {
    const double esperado = media.GetDatos(b, 0, 0).d;
    const double valor = usuario[static_cast<std::size_t>(b)];
    if (EsSinValor(esperado) || esperado == 0.0 || valor == 0.0) {
      ASSERT_EQ(valor, esperado) << paso << ", barra " << b;
    } else {
      ASSERT_LE(std::fabs(valor - esperado), 1e-12 * std::fabs(esperado)) << paso << ", barra " << b;
    }
  }
}

// MiMedia under the language, its class raised as a worker raises it, against AvSimple(14) over the
// same prices: every bar of a whole calculation (the bars of a window of zeros repeat the mean
// before them), then the last bar recalculated after its close changed, twice.
TEST_F(Muestras, MiMediaGivesAvSimplesMeans) {
  tagPROYECTO_COMPILADO p;
  CString error;
  ASSERT_TRUE(CompilarProyectoVba(CString(Muestra("Indicadores/MiMedia.vba").c_str()),
                                  CString(carpeta_.path().c_str()), p, error))
      << error.View();
  UserClassLoader cargador(orv::com::CompileUserProject);
  const UserClass clase = cargador.Load("MiMedia.thisIndicator");

  constexpr int kTotal = 20000;
  CFuenteMemoria precios;
  precios.Anadir(orv::test::SerieDiaria(kTotal));
  CEstMMSimple media(&precios, 0);
  st_variable periodo[2] = {st_variable(14), st_variable(0)};
  media.ModificarParametros(periodo);

  orv::test::SilentHost host;
  Runtime rt(clase.program, host);
  Ref<Object> instancia = rt.CreateInstance(clase.className);
  ASSERT_TRUE(instancia);
  Ref<AppIndicador> app(new AppIndicador(precios));
  Value conexion[] = {Value::Obj(Ref<Object>::Share(app.get())), Value::Nothing(),
                      Value::Arr(ArrayData::Make(VType::Variant, {{0, 0}}))};
  ASSERT_TRUE(rt.CallOn(*instancia, "OscUserAppInstance_OnConnection", conexion).ok());
  // ParamList(1) = 14, lower bound 1 as the host passes it.
  Ref<ArrayData> lista = ArrayData::Make(VType::Variant, {{1, 1}});
  lista->At1(1) = Value::Lng(14);
  Outcome o = rt.CallOnWithParamArray(*instancia, "Indicator_OnSetParameters", {}, Value::Arr(lista));
  ASSERT_TRUE(o.ok()) << (o.error ? o.error->description : "");
  ASSERT_TRUE(rt.CallOn(*instancia, "Indicator_OnInitCalculate").ok());
  Value rango[] = {Value::Lng(0), Value::Lng(kTotal - 1)};
  o = rt.CallOn(*instancia, "Indicator_OnCalculateRange", rango);
  ASSERT_TRUE(o.ok()) << (o.error ? o.error->description + " (línea " + std::to_string(o.error->line) + ")" : "");
  media.Calcular(media.GetOffset(), kTotal - 1, YRB_MODO_TOTAL);
  Comparar(app->valores, media, kTotal, "cálculo completo");
  // The zero bars: the first window of zeros repeats the mean before it.
  const int cero = orv::test::kPrimerCero + 13;
  EXPECT_EQ(app->valores[cero], app->valores[cero - 1]);
  EXPECT_NE(app->valores[cero], 0.0);

  for (double nuevo : {123.45, 0.07}) {
    tagBARRA b = precios.GetBarra(kTotal - 1);
    b.Cierre = nuevo;
    precios.SetBarra(kTotal - 1, b);
    Value ultima[] = {Value::Lng(kTotal - 1), Value::Lng(kTotal - 1)};
    o = rt.CallOn(*instancia, "Indicator_OnCalculateRange", ultima);
    ASSERT_TRUE(o.ok()) << (o.error ? o.error->description : "");
    media.Calcular(kTotal - 1, kTotal - 1, YRB_MODO_TIEMPOREAL);
    Comparar(app->valores, media, kTotal, "última barra");
  }
}

}  // namespace
