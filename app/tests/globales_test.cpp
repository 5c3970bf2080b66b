// The configuration storage "Config.stg" and the shared resources of CGlobales.
#include "entorno_app.h"

#include "app/resource.h"
#include "base/fsys.h"
#include "chartengine/toolstring.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/syserror.h"

#include <gmock/gmock.h>

namespace orv::test {
namespace {

using ::testing::ElementsAre;

// Builds CGlobales objects against storage files in the test's own folder and checks whether each
// start is valid, which message boxes it shows and what stays on disk. The functions given to
// SetAlmacen are shared by every CGlobales rather than held by one object, so a test sets them
// before it constructs the object they should affect. TearDown puts the defaults back before the
// base class cleans up, or one test's fake results would reach the next.
class Globales : public EntornoApp {
protected:
  void TearDown() override {
    CGlobales::SetAlmacen({});
    EntornoApp::TearDown();
  }
  std::string Config(const std::string& archivo = "Config.stg") const { return Dir("Config/General/" + archivo); }
};

TEST_F(Globales, AFirstStartCreatesTheStorageSilentlyAndLoadsTheSharedResources) {
  {
    // The inner scope ends this object before the file is examined below, so the check sees what
    // remains on disk once the storage has been let go.
    CGlobales g;
    EXPECT_TRUE(g.m_bValid);
    EXPECT_NE(g.GetStorage(), nullptr);
    EXPECT_EQ(g.GetRutaStorage(), Config().c_str());
    EXPECT_TRUE(Cajas().empty());
    // The property editor is made hidden, with its caption.
    ASSERT_NE(g.GetEditorPropiedades(), nullptr);
    EXPECT_EQ(g.GetEditorPropiedades()->GetCaption(), "Configurar...");
    EXPECT_TRUE(g.GetEditorPropiedades()->GetSafeHwnd());
    EXPECT_FALSE(g.GetEditorPropiedades()->IsWindowVisible());
    // So is the inspector, an empty floating tool window.
    ASSERT_NE(g.GetToolString(), nullptr);
    EXPECT_TRUE(g.GetToolString()->GetSafeHwnd());
    EXPECT_FALSE(g.GetToolString()->IsWindowVisible());
    EXPECT_TRUE(g.GetToolString()->GetLineas().empty());
    // The eighteen bitmaps in their order and sizes: three buttons of each kind, then the arrows.
    for (int i = 0; i < CGlobales::kNumBitmaps; ++i) {
      BITMAP bm{};
      ASSERT_TRUE(g.GetBitmap(i)->GetBitmap(&bm)) << i;
      // Indexes 0 to 11 are the buttons, 15 wide by 10 high; 12 to 17 are the arrows, 10 by 15.
      EXPECT_EQ(bm.bmWidth, i < 12 ? 15 : 10) << i;
      EXPECT_EQ(bm.bmHeight, i < 12 ? 10 : 15) << i;
    }
    // The ids don't rise with the index: 6 holds 25213 and 8 holds 25212, so sorting the table
    // would swap bitmaps.
    EXPECT_EQ(CGlobales::IdsBitmaps()[6], 25213u);
    EXPECT_EQ(CGlobales::IdsBitmaps()[8], 25212u);
    EXPECT_EQ(CGlobales::IdsBitmaps()[12], 24308u);
  }
  EXPECT_EQ(StgIsStorageFile(Config().c_str()), S_OK);
}

// The first object stays alive throughout and keeps Config.stg in use, which is what sends the
// second to another file.
TEST_F(Globales, ASecondCopyWorksWithAStorageOfItsOwnThatGoesWhenItEnds) {
  CGlobales primera;
  ASSERT_TRUE(primera.m_bValid);
  CGlobales::Almacen reloj;
  // A fixed clock makes the name predictable: 1765713600 gives Cfg1765713600.stg. Only the clock
  // is replaced; opening and creating are left unset.
  reloj.ahora = [] { return std::time_t(1765713600); };
  CGlobales::SetAlmacen(reloj);
  {
    CGlobales segunda;
    EXPECT_TRUE(segunda.m_bValid);
    EXPECT_EQ(segunda.GetRutaStorage(), Config("Cfg1765713600.stg").c_str());
    EXPECT_TRUE(orv::FileExists(Config("Cfg1765713600.stg")));
    EXPECT_TRUE(Cajas().empty());
  }
  // The second object's own file goes with it, while the shared one must survive because the first
  // still uses it.
  EXPECT_FALSE(orv::FileExists(Config("Cfg1765713600.stg")));
  EXPECT_TRUE(orv::FileExists(Config()));
}

struct CasoStorage {
  const char* nombre;
  HRESULT abrir;
  HRESULT crear;  // used after STG_E_FILENOTFOUND or STG_E_LOCKVIOLATION
  const char* mensaje;  // null: no box
  bool valido;
};

class GlobalesFallos : public Globales, public ::testing::WithParamInterface<CasoStorage> {};

TEST_P(GlobalesFallos, EachResultShowsItsMessageAndDecidesWhetherTheStartGoesOn) {
  const CasoStorage& caso = GetParam();
  CGlobales::Almacen a;
  // A case that opens with S_OK has to deliver a real storage, since the test then expects
  // GetStorage to be non-null; it is created on the spot. Other codes return without touching the
  // pointer.
  a.abrir = [&](const char* ruta, DWORD modo, IStorage** pp) {
    if (caso.abrir == S_OK) return StgCreateDocfile(ruta, modo | STGM_CREATE, 0, pp);
    return caso.abrir;
  };
  a.crear = [&](const char* ruta, DWORD modo, IStorage** pp) {
    // STG_S_CONVERTED is a success code, so it too needs a real storage behind it. The case's code
    // replaces only S_OK; a genuine creation failure is passed on instead of being hidden.
    if (caso.crear == S_OK || caso.crear == STG_S_CONVERTED) {
      const HRESULT hr = StgCreateDocfile(ruta, modo | STGM_CREATE, 0, pp);
      return hr == S_OK ? caso.crear : hr;
    }
    return caso.crear;
  };
  CGlobales::SetAlmacen(a);
  CGlobales g;
  EXPECT_EQ(g.m_bValid != FALSE, caso.valido);
  EXPECT_EQ(g.GetStorage() != nullptr, caso.valido);
  if (caso.mensaje)
    EXPECT_THAT(Cajas(), ElementsAre(caso.mensaje));
  else
    EXPECT_TRUE(Cajas().empty()) << Cajas().front();
}

// STG_E_DOCFILECORRUPT appears twice: from opening it ends the start with no box, from creating it
// gives the general message. CreacionConvertida is the one case that shows a box and still starts.
INSTANTIATE_TEST_SUITE_P(
    Resultados, GlobalesFallos,
    ::testing::Values(
        CasoStorage{"Abierto", S_OK, S_OK, nullptr, true},
        CasoStorage{"NoEsUnAlmacen", STG_E_FILEALREADYEXISTS, S_OK,
                    "STG_E_FILEALREADYEXISTS: Indicates the file exists but is not a storage object.", false},
        CasoStorage{"SoloLectura", STG_E_ACCESSDENIED, S_OK,
                    "STG_E_ACCESSDENIED: Access denied because the caller has insufficient permission, or another "
                    "caller has the file open and locked.",
                    false},
        CasoStorage{"FormatoViejo", STG_E_OLDFORMAT, S_OK,
                    "STG_E_OLDFORMAT:\tIndicates the storage object being opened was created by the Beta 1 storage "
                    "provider. This format is no longer supported.",
                    false},
        CasoStorage{"CodigoSinTexto", STG_E_DOCFILECORRUPT, S_OK, nullptr, false},
        CasoStorage{"CreacionSinMemoria", STG_E_FILENOTFOUND, STG_E_INSUFFICIENTMEMORY,
                    "STG_E_INSUFFICIENTMEMORY: Indicates the compound file was not created due to a lack of memory.",
                    false},
        CasoStorage{"CreacionConvertida", STG_E_FILENOTFOUND, STG_S_CONVERTED,
                    "STG_S_CONVERTED: Indicates the specified file was successfully converted to Storage format.",
                    true},
        CasoStorage{"CreacionSinTexto", STG_E_FILENOTFOUND, STG_E_DOCFILECORRUPT,
                    "Error inesperado al abrir el archivo de configuraciones.\t\nProbablemente ya tenga abierta otra "
                    "copia del programa.",
                    false},
        CasoStorage{"SegundaCopiaSinArchivoPropio", STG_E_LOCKVIOLATION, STG_E_ACCESSDENIED,
                    "No es posible iniciar una segunda copia de Orvantis. Consulte al servicio técnico.", false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Here no function is replaced, so real file contents lead to the message that NoEsUnAlmacen gets
// from a fake code. The text must be unchanged afterwards: a failed start may not overwrite the
// file.
TEST_F(Globales, AFileThatIsNotAStorageEndsTheStart) {
  WriteFile(Config(), "esto no es un almacén compuesto");
  CGlobales g;
  EXPECT_FALSE(g.m_bValid);
  EXPECT_THAT(Cajas(), ElementsAre("STG_E_FILEALREADYEXISTS: Indicates the file exists but is not a storage object."));
  EXPECT_EQ(ReadFile(Config()), "esto no es un almacén compuesto");
}

TEST_F(Globales, TheSystemErrorBoxAndTheRightToRegister) {
  MostrarErrorSistema(ERROR_ACCESS_DENIED);
  const auto cajas = driver_.History();
  // Stops the test here if no box was recorded, because the lines below read the first entry.
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].request.caption, "Error");
  EXPECT_EQ(cajas[0].request.text, orv::SystemErrorText(ERROR_ACCESS_DENIED));
  // The mask leaves only the icon bits, so the box's buttons don't affect the comparison.
  EXPECT_EQ(cajas[0].request.type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_TRUE(EsAdministrador());
}

}  // namespace
}  // namespace orv::test
