// The chart's look: its fields in the engine record, the look new charts take from the
// configuration storage, and the environment pages that edit it.
#include <memory>
#include <string>

#include "motor_con_fuentes.h"
#include "propertyeditor/editorpropiedades.h"
#include "storage/storage.h"

namespace orv::test {
namespace {

// Shared by the tests as the value to expect: a look compared equal to it has carried all ten
// fields set here, not just one of them.
tagENTORNO_GRAFICO Distinto() {
  tagENTORNO_GRAFICO e;
  e.Fondo = RGB(1, 2, 3);
  e.Rejilla = RGB(4, 5, 6);
  e.TextoEscala = RGB(7, 8, 9);
  e.Cruz = RGB(10, 11, 12);
  e.MostrarRejilla = FALSE;
  e.Fuente = "DejaVu Serif";
  e.DecimasPunto = 100;
  e.Peso = 700;
  e.Cursiva = TRUE;
  e.BarrasExtras = 12;
  return e;
}

class EntornoTest : public MotorConFuentesTest {
protected:
  void SetUp() override {
    MotorConFuentesTest::SetUp();
    // The base SetUp has to run first, since the storage file is created under scratch_.
    ASSERT_EQ(StgCreateDocfile((scratch_ / "config.dat").c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               &config),
              S_OK);
  }
  void TearDown() override {
    // Still null when creating the storage failed, because TearDown runs even after a fatal
    // failure in SetUp.
    if (config != nullptr) config->Release();
    MotorConFuentesTest::TearDown();
  }
  // Puts bytes in the stream of the default look.
  void Escribir(const std::string& bytes) {
    IStream* s = nullptr;
    // STGM_CREATE replaces the stream of an earlier call, so a short text never keeps the tail of
    // a longer one.
    ASSERT_EQ(config->CreateStream("EntornoGrafico", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    ULONG n = 0;
    ASSERT_EQ(s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n), S_OK);
    // The stream is open with exclusive sharing, so it must be released before a chart built next
    // can open it.
    s->Release();
  }
  // Each call builds a separate engine over the same storage, so a fresh one shows what a chart
  // created at that moment takes from it.
  std::unique_ptr<CAdministradorGrafico> Motor() {
    return std::make_unique<CAdministradorGrafico>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, config, 0);
  }
  IStorage* config = nullptr;
};

TEST_F(EntornoTest, ElAspectoViajaEnElRegistroDelMotor) {
  auto a = Motor(), b = Motor();
  a->SetEntorno(Distinto());
  EXPECT_EQ(a->GetEje().GetBarrasExtras(), 12);
  ASSERT_TRUE(b->SetCommand(a->GetCommand()));
  EXPECT_EQ(b->GetEntorno(), Distinto());
  EXPECT_EQ(b->GetEje().GetBarrasExtras(), 12);
  // A bad value of the look: the record is refused whole.
  const CString bueno = b->GetCommand();
  for (const char* malo : {"20=16777216;", "25=;", "25=Una fuente con un nombre demasiado largo;", "26=5;",
                           "27=0;", "28=2;", "14=501;", "24=x;"}) {
    // The bad field follows a complete valid record, so the refusal has to hold even after good
    // fields have been read; the unchanged command shows that none of them stayed.
    EXPECT_FALSE(b->SetCommand(a->GetCommand() + malo)) << malo;
    EXPECT_EQ(b->GetCommand(), bueno) << malo;
  }
}

TEST_F(EntornoTest, LosGraficosNuevosTomanElAspectoDeLaConfiguracion) {
  EXPECT_EQ(Motor()->GetEntorno(), tagENTORNO_GRAFICO());  // none stored: the built-in one
  ASSERT_TRUE(CAdministradorGrafico::GuardarEntornoPredeterminado(config, Distinto()));
  EXPECT_EQ(Motor()->GetEntorno(), Distinto());
  EXPECT_EQ(Motor()->GetEje().GetBarrasExtras(), 12);
  EXPECT_EQ(CAdministradorGrafico::LeerEntornoPredeterminado(nullptr), tagENTORNO_GRAFICO());
}

TEST_F(EntornoTest, UnStreamDanadoDaElAspectoDeOrigen) {
  // The stored text is the four characters "1=1;" followed by the look's fields. The substr(4)
  // calls below cut exactly that start, leaving it out in one case and putting "1=2;" in its place
  // in another.
  const CString bueno = "1=1;" + CAdministradorGrafico::ComandoEntorno(Distinto());
  for (const std::string& malo : {std::string(""), std::string("basura"), std::string(bueno.GetString()).substr(4),
                                  "1=2;" + std::string(bueno.GetString()).substr(4),
                                  std::string(bueno.GetString()) + "21=-1;", std::string(5000, 'x')}) {
    Escribir(malo);
    // Only the first 40 characters go into the failure message, as one case is 5000 long.
    EXPECT_EQ(Motor()->GetEntorno(), tagENTORNO_GRAFICO()) << malo.substr(0, 40);
  }
  // The intact text, written the same way, is accepted, so the refusals above come from the
  // content and not from how it was written.
  Escribir(bueno.GetString());
  EXPECT_EQ(Motor()->GetEntorno(), Distinto());
}

TEST_F(EntornoTest, LasPaginasDelEntornoCambianElGraficoYGuardanElPredeterminado) {
  auto motor = Motor();
  CEditorPropiedades editor;
  EXPECT_EQ(motor->OnMostrarPropiedadesEntorno(1, 1), 0);  // no editor yet
  motor->SetEditorPropiedades(&editor);
  ASSERT_EQ(motor->OnMostrarPropiedadesEntorno(1, 1), 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 5);
  CArrayAtributos* filas = editor.GetArrayAtributos();
  ASSERT_NE(filas, nullptr);
  // The user's edits, row by row as the pages show them.
  const tagENTORNO_GRAFICO e = Distinto();
  for (int i = 0; i < filas->GetSize(); ++i) {
    // A reference, so the edits land in the editor's own rows; changes to a copy would be lost
    // before the accept below.
    st_Atributo& a = (*filas)[i];
    if (a.strEtiqueta == "Color de fondo") a.crColor = e.Fondo;
    // The only row edited here that matches no field of Distinto(); the last expectation, on a new
    // chart, is the one concerned with the default.
    if (a.strEtiqueta == "Predeterminado") a.check.nValor = 1;
    if (a.strEtiqueta == "Rejilla") a.check.nValor = 0;
    if (a.strEtiqueta == "Color de la rejilla") a.crColor = e.Rejilla;
    // This single row carries five fields of the look: face name, weight, italic, size and text
    // colour.
    if (a.strEtiqueta == "Texto de las escalas") {
      orv::SetTextField(a.fuente.lf.lfFaceName, e.Fuente);
      a.fuente.lf.lfWeight = e.Peso;
      a.fuente.lf.lfItalic = 1;
      a.fuente.nPuntos = e.DecimasPunto;
      a.fuente.crColor = e.TextoEscala;
    }
    if (a.strEtiqueta == "Color de la cruz") a.crColor = e.Cruz;
    if (a.strEtiqueta == "Barras vacías a la derecha") a.entero.nValor = e.BarrasExtras;
  }
  // Accepting goes through the object whose pages the editor shows, and the chart is checked only
  // after it.
  editor.GetObjectParent()->OnAceptarEP(0, 0);
  EXPECT_EQ(motor->GetEntorno(), e);
  EXPECT_EQ(motor->GetEje().GetBarrasExtras(), 12);
  EXPECT_TRUE(motor->GetModificado());
  EXPECT_EQ(Motor()->GetEntorno(), e);  // the default of new charts now
}

}  // namespace
}  // namespace orv::test
