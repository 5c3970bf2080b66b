// The ranges asked before an optimisation: what the dialog offers, what the user types into it,
// what it refuses and what it gives back.
#include "systemsengine/tests/parametro_prueba.h"
#include "systemsengine/dialogorangos.h"

#include "base/msgbox.h"
#include "ui/controls/controls.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using D = CDialogRangosOptimizacion;
using Rango = COptimizer::tagRANGO_OPT;

using orv::test::Parametro;

// Runs the range dialog modally against a scripted user. Each test hands a callback to ui_,
// DoModal runs it on the live dialog, and the helpers read and fill the controls by their ids.
// What the callback finds is kept in locals of the test, so it can still be checked once DoModal
// has returned. The fixture's parameter list feeds the dialogs: its data source gets no row there,
// so row 0 is Periodo and row 1 is Banda, given the limits 0 and 5.
class DialogoRangos : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed assertion in SetUp makes GoogleTest skip the test body, so no dialog is built
    // without the Qt application.
    ASSERT_TRUE(orv::EnsureQtApp());
    parametros_.Add(Parametro("Fuente Base", PARAM_TIPO_DATAIDENTIFIER));
    parametros_.Add(Parametro("Periodo", PARAM_TIPO_LONG));
    parametros_.Add(Parametro("Banda", PARAM_TIPO_DOUBLE, 0, 5));
  }
  static std::string Texto(CDialog& d, UINT id) {
    CString t;
    d.GetDlgItemText(static_cast<int>(id), t);
    return t.GetString();
  }
  static void Escribir(CDialog& d, UINT id, const char* texto) {
    orv::input::Fill(d.GetDlgItem(static_cast<int>(id))->GetSafeHwnd(), texto);
    orv::input::Settle();
  }
  static void Pulsar(CDialog& d, UINT id) {
    orv::input::Click(d.GetDlgItem(static_cast<int>(id))->GetSafeHwnd());
    orv::input::Settle();
  }
  static CListBox* Lista(CDialog& d) { return dynamic_cast<CListBox*>(d.GetDlgItem(D::IDC_LISTA_PARAMETROS)); }
  static std::vector<std::string> Lineas(CDialog& d) {
    std::vector<std::string> r;
    for (int i = 0; i < Lista(d)->GetCount(); ++i) {
      CString t;
      Lista(d)->GetText(i, t);
      r.emplace_back(t.GetString());
    }
    return r;
  }
  static void Elegir(CDialog& d, int n) {
    Lista(d)->SetCurSel(n);
    // SetCurSel does not send LBN_SELCHANGE by itself, so the notification is sent by hand;
    // without it the dialog would not learn that another parameter was chosen.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_LISTA_PARAMETROS, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(Lista(d)->GetSafeHwnd()));
    orv::input::Settle();
  }

  CParametros parametros_;
  orv::ScriptedUiDriver ui_;
  // Declared after ui_ because it holds on to it: members are destroyed in reverse order, so the
  // driver is uninstalled before it goes.
  orv::ScopedModalDriver instalado_{ui_};
};

}  // namespace

TEST_F(DialogoRangos, ShowsTheRangesAndTakesWhatTheUserTypes) {
  std::vector<std::string> antes, despues;
  std::string desde, combinaciones, foco, sistema;
  ui_.OnDialog([&](CDialog& d) {
    antes = Lineas(d);
    desde = Texto(d, D::IDC_DESDE);
    combinaciones = Texto(d, D::IDC_COMBINACIONES);
    sistema = Texto(d, D::IDC_SISTEMA);
    // Taken before anything is typed, so it shows where the dialog itself puts the keyboard on
    // opening.
    foco = CWnd::GetFocus() == d.GetDlgItem(D::IDC_DESDE) ? "Desde" : "otro";
    Escribir(d, D::IDC_DESDE, "5");
    Escribir(d, D::IDC_HASTA, "50");
    Escribir(d, D::IDC_PASO, "5");
    // The second parameter: its own fields; the first keeps what was typed.
    Elegir(d, 1);
    EXPECT_EQ(Texto(d, D::IDC_DESDE), "0,5");
    Escribir(d, D::IDC_PASO, "0,25");
    despues = Lineas(d);
    // Periodo from 5 to 50 by 5 gives 10 values and Banda from 0,5 to 2,75 by 0,25 gives 10 more:
    // 10 × 10 = 100.
    EXPECT_EQ(Texto(d, D::IDC_COMBINACIONES), "Combinaciones: 100");
    Pulsar(d, IDOK);
  });
  D dlg("MiSistema", parametros_, {{"Periodo", 10, 40, 1}, {"Banda", 0.5, 2.75, 0.75}});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(antes, (std::vector<std::string>{"Periodo: 10 a 40, paso 1", "Banda: 0,5 a 2,75, paso 0,75"}));
  EXPECT_EQ(desde, "10");
  // The count before any typing: 31 values of Periodo (10 to 40 by 1) times 4 of Banda (0,5 1,25 2
  // 2,75).
  EXPECT_EQ(combinaciones, "Combinaciones: 124");
  EXPECT_EQ(sistema, "Sistema: MiSistema");
  EXPECT_EQ(foco, "Desde");
  EXPECT_EQ(despues, (std::vector<std::string>{"Periodo: 5 a 50, paso 5", "Banda: 0,5 a 2,75, paso 0,25"}));
  EXPECT_EQ(dlg.GetRangos(), (std::vector<Rango>{{"Periodo", 5, 50, 5}, {"Banda", 0.5, 2.75, 0.25}}));
  EXPECT_EQ(ui_.Count(), 0u) << "no message";
}

// What Aceptar refuses: each case a message, the field in question with the keyboard, the dialog
// still there; the user mends it and the next Aceptar takes it.
TEST_F(DialogoRangos, RefusesRangesThatAreNone) {
  // One wrong entry and its repair: parametro is the row in the list, campo the field that gets
  // texto first and arreglo after the refusal.
  struct Caso {
    const char* nombre;
    int parametro;
    UINT campo;
    const char* texto;
    const char* mensaje;
    const char* arreglo;
  } casos[] = {
      {"no number", 0, D::IDC_HASTA, "cuarenta", "Escriba un número en «Hasta» de Periodo.", "40"},
      {"a fraction for a whole parameter", 0, D::IDC_DESDE, "2,5", "«Desde» de Periodo debe ser un número entero.", "2"},
      {"a step of 0", 0, D::IDC_PASO, "0", "El paso de Periodo debe ser mayor que 0.", "1"},
      {"to below from", 0, D::IDC_HASTA, "5", "«Hasta» de Periodo no puede ser menor que «Desde».", "40"},
      {"past the limits", 1, D::IDC_HASTA, "6", "Los valores de Banda deben estar entre 0 y 5.", "5"},
      {"too many combinations", 0, D::IDC_HASTA, "100000",
       "Los rangos dan más de 10.000 combinaciones. Estreche los rangos o aumente los pasos.", "40"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // ui_ serves the whole loop, so the messages of the case before must go or the count of 1
    // below would fail.
    ui_.Clear();
    bool enCampo = false;
    ui_.OnDialog([&](CDialog& d) {
      Elegir(d, c.parametro);
      Escribir(d, c.campo, c.texto);
      Pulsar(d, IDOK);
      EXPECT_TRUE(::IsWindow(d.GetSafeHwnd())) << "the dialog stays";
      // Read before the field is filled again, so it tells where the refusal left the keyboard.
      enCampo = CWnd::GetFocus() == d.GetDlgItem(static_cast<int>(c.campo));
      Escribir(d, c.campo, c.arreglo);
      Pulsar(d, IDOK);
    });
    D dlg("S", parametros_, {{"Periodo", 10, 40, 1}, {"Banda", 0.5, 2.75, 0.75}});
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // One message for two presses of Aceptar: the first is refused, the second passes in silence.
    ASSERT_EQ(ui_.Count(), 1u);
    EXPECT_EQ(ui_.LastText(), c.mensaje);
    // Too many combinations come from the ranges together, so that case does not ask for the
    // keyboard in one field.
    EXPECT_TRUE(enCampo || std::string(c.nombre) == "too many combinations");
  }
}

TEST_F(DialogoRangos, CancelAndTheNumbersAsTyped) {
  ui_.OnDialog([&](CDialog& d) {
    Escribir(d, D::IDC_DESDE, "30");
    Pulsar(d, IDCANCEL);
  });
  D dlg("S", parametros_, {{"Periodo", 10, 40, 1}});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // A decimal comma and no thousands mark, unlike the statistics texts.
  EXPECT_EQ(D::TextoNumero(1234.5), "1234,5");
  double v = 0;
  // Blanks around the number are dropped and a point is taken as well as a comma; trailing letters
  // or an empty text are refused.
  EXPECT_TRUE(D::LeerNumero(" 2.5 ", v));
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(D::LeerNumero("2,5x", v));
  EXPECT_FALSE(D::LeerNumero("", v));
}
