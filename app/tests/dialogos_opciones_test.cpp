// The start options: what a first start shows, what confirming writes and in which order, the
// days check that keeps the dialog open, the enable rules, the template chooser, the one-shot
// template and the notice every window below the main frame receives.
#include "dialogos_fixture.h"

#include "app/ajustes.h"
#include "app/dlgopcionesinicio.h"
#include "app/resource.h"
#include "base/regmsg.h"
#include "ui/dialogs/commdlg.h"
#include "ui/core/winapp.h"

#include <filesystem>

namespace {

using namespace dialogos;
using namespace orv::app::perfil;

// Pairs a check box with the BST_ state it must show. Both are UINT, the type IsDlgButtonChecked
// returns, so the comparison mixes no signs.
struct Casilla {
  UINT id;
  UINT marcada;
};

TEST_F(DialogosTest, AFirstStartShowsTheProfileDefaults) {
  CDlgOpcionesInicio dlg;
  // The handler is registered before Ejecutar because it drives the dialog while that call is
  // running. It has to end with a click that closes the dialog, here Cancel, whose id Ejecutar
  // then returns.
  ui_.OnDialog([](CDialog& d) {
    const Casilla casillas[] = {
        {IDC_OPC_ABRIR_ULTIMO_WORKSPACE, BST_CHECKED}, {IDC_OPC_SOLICITAR_PASSWORD, BST_CHECKED},
        {IDC_OPC_CARGAR_SERVIDOR, BST_CHECKED},        {IDC_OPC_VERIFICAR_VBA, BST_CHECKED},
        {IDC_OPC_MENU_FLOTANTE, BST_UNCHECKED},        {IDC_OPC_LIMITAR_DIAS, BST_CHECKED},
        {IDC_OPC_PREGUNTAR_CERRAR, BST_CHECKED},       {IDC_OPC_USAR_PLANTILLA, BST_UNCHECKED},
        {IDC_OPC_BEEP_NOTICIAS, BST_UNCHECKED},        {IDC_OPC_VELAS, BST_UNCHECKED},
        {IDC_OPC_AUTO_UPDATE, BST_UNCHECKED},
    };
    // The control's id goes into the failure text, since the loop gives every mismatch the same
    // source line.
    for (const Casilla& c : casillas) EXPECT_EQ(d.IsDlgButtonChecked(static_cast<int>(c.id)), c.marcada) << c.id;
    EXPECT_EQ(Texto(d, IDC_OPC_OPERACIONES), "500");
    EXPECT_EQ(Texto(d, IDC_OPC_DIAS), "30");
    EXPECT_EQ(Texto(d, IDC_OPC_PLANTILLA), "");
    EXPECT_EQ(Texto(d, IDC_OPC_UPDATE_URL), orv::app::ajustes::kUrlActualizaciones);
    // The enabled state follows the checks above: the days check starts set, so its field is
    // usable, while the template check starts cleared and greys both the name field and its
    // chooser button.
    EXPECT_TRUE(Habilitado(d, IDC_OPC_DIAS));
    EXPECT_FALSE(Habilitado(d, IDC_OPC_PLANTILLA));
    EXPECT_FALSE(Habilitado(d, IDC_OPC_ELEGIR_PLANTILLA));
    EXPECT_EQ(Texto(d, IDOK), "&Aceptar");
    EXPECT_EQ(Texto(d, IDCANCEL), "&Cancelar");
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(dlg.Ejecutar(), IDCANCEL);
  // The count is asserted first, so a dialog that never ran stops the test instead of indexing an
  // empty list.
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].templateId, IDD_OPCIONES_INICIO);
  EXPECT_EQ(ui_.Dialogs()[0].caption, "Opciones de inicio...");
  // Cancel writes nothing.
  EXPECT_TRUE(ValoresSeccion(kInicio).empty());
  EXPECT_TRUE(ValoresSeccion(kGraficos).empty());
  EXPECT_TRUE(ValoresSeccion(kConfig).empty());
}

// Nothing is stored beforehand, so each click flips a first-start default: the password check goes
// from set to 0, the floating menu from cleared to 1. The checks left alone, such as the last
// workspace, must be written as well, with the default they show.
TEST_F(DialogosTest, ConfirmingWritesEveryKeyInItsOrder) {
  CDlgOpcionesInicio dlg;
  ui_.OnDialog([](CDialog& d) {
    input::Click(Control(d, IDC_OPC_SOLICITAR_PASSWORD));
    input::Click(Control(d, IDC_OPC_MENU_FLOTANTE));
    input::Fill(Control(d, IDC_OPC_OPERACIONES), "250");
    input::Fill(Control(d, IDC_OPC_DIAS), "45");
    input::Click(Control(d, IDC_OPC_PREGUNTAR_CERRAR));
    // The template field is disabled until this check is set, so the click comes before the fill.
    input::Click(Control(d, IDC_OPC_USAR_PLANTILLA));
    input::Fill(Control(d, IDC_OPC_PLANTILLA), "/plantillas/Tendencia.lpl");
    input::Click(Control(d, IDC_OPC_BEEP_NOTICIAS));
    input::Click(Control(d, IDC_OPC_VELAS));
    input::Click(Control(d, IDC_OPC_AUTO_UPDATE));
    input::Fill(Control(d, IDC_OPC_UPDATE_URL), "https://actualizaciones.test/orvantis/");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(dlg.Ejecutar(), IDOK);

  // Comparing whole vectors makes the order count and also fails on a missing or an extra key. The
  // one-shot template name belongs to the list, but the one-shot switch kAbrirConPlantillaPuntual
  // does not: confirming leaves that key alone.
  EXPECT_EQ(ValoresSeccion(kInicio),
            (std::vector<std::string>{kSolicitarUsuarioPassword, kAbrirUltimoWorkspace, kCargarServidor,
                                      kVerificarIntegridadVba, kCargarMenuFlotante, kAbrirConPlantilla,
                                      kNombrePlantilla, kNombrePlantillaPuntual, kOperacionesPosiciones}));
  EXPECT_EQ(ValoresSeccion(kGraficos), (std::vector<std::string>{kLimitarDiasCargar, kNumeroDiasDiasCargar, kAskToClose,
                                                                 kVelasPorDefecto, kBeepNoticias}));
  EXPECT_EQ(ValoresSeccion(kConfig), (std::vector<std::string>{kAutoUpdate, kUpdateURL}));

  // The fallback -1 tells a key that was never written from one that holds 0.
  EXPECT_EQ(LeerEntero(kInicio, kSolicitarUsuarioPassword, -1), 0);
  EXPECT_EQ(LeerEntero(kInicio, kAbrirUltimoWorkspace, -1), 1);
  EXPECT_EQ(LeerEntero(kInicio, kCargarServidor, -1), 1);
  EXPECT_EQ(LeerEntero(kInicio, kVerificarIntegridadVba, -1), 1);
  EXPECT_EQ(LeerEntero(kInicio, kCargarMenuFlotante, -1), 1);
  EXPECT_EQ(LeerEntero(kInicio, kAbrirConPlantilla, -1), 1);
  EXPECT_EQ(LeerTexto(kInicio, kNombrePlantilla), "/plantillas/Tendencia.lpl");
  // One field on screen feeds two keys: the lasting template name and the one-shot name.
  EXPECT_EQ(LeerTexto(kInicio, kNombrePlantillaPuntual), "/plantillas/Tendencia.lpl");
  EXPECT_EQ(LeerEntero(kInicio, kOperacionesPosiciones, -1), 250);
  EXPECT_EQ(LeerEntero(kGraficos, kLimitarDiasCargar, -1), 1);
  EXPECT_EQ(LeerEntero(kGraficos, kNumeroDiasDiasCargar, -1), 45);
  EXPECT_EQ(LeerEntero(kGraficos, kAskToClose, -1), 0);
  EXPECT_EQ(LeerEntero(kGraficos, kVelasPorDefecto, -1), 1);
  EXPECT_EQ(LeerEntero(kGraficos, kBeepNoticias, -1), 1);
  EXPECT_EQ(LeerEntero(kConfig, kAutoUpdate, -1), 1);
  EXPECT_EQ(LeerTexto(kConfig, kUpdateURL), "https://actualizaciones.test/orvantis/");

  // The next run of the dialog shows what was written.
  CDlgOpcionesInicio otra;
  // The dialog now loads stored values, and the template controls must be usable without any
  // click, so the enable rules also have to run when the dialog opens.
  ui_.OnDialog([](CDialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_OPC_SOLICITAR_PASSWORD), BST_UNCHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_OPC_USAR_PLANTILLA), BST_CHECKED);
    EXPECT_TRUE(Habilitado(d, IDC_OPC_PLANTILLA));
    EXPECT_TRUE(Habilitado(d, IDC_OPC_ELEGIR_PLANTILLA));
    EXPECT_EQ(Texto(d, IDC_OPC_OPERACIONES), "250");
    EXPECT_EQ(Texto(d, IDC_OPC_DIAS), "45");
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(otra.Ejecutar(), IDCANCEL);
}

// The operations are saved as the text's leading integer, whatever the locale reads as a number.
TEST_F(DialogosTest, OperationsAreSavedAsTheTextsLeadingInteger) {
  struct Caso {
    const char* texto;
    int guardado;
  };
  // Leading blanks are skipped and reading stops at the first character that is no digit, so
  // "1.500" gives 1 and "12,5" gives 12, with neither sign taken as a separator. A text without
  // leading digits gives 0, and a minus sign is kept.
  const Caso casos[] = {{"750", 750}, {" 80 operaciones", 80}, {"1.500", 1}, {"12,5", 12}, {"muchas", 0}, {"", 0},
                        {"-40", -40}};
  for (const Caso& c : casos) {
    CDlgOpcionesInicio dlg;
    ui_.OnDialog([&](CDialog& d) {
      input::Fill(Control(d, IDC_OPC_OPERACIONES), c.texto);
      input::Click(Control(d, IDOK));
    });
    EXPECT_EQ(dlg.Ejecutar(), IDOK) << c.texto;
    // The store is shared by all the cases, so each save must replace the one before: "muchas" has
    // to turn the 12 left by "12,5" into 0. The fallback -999 is no expected value, so a missing
    // key cannot pass.
    EXPECT_EQ(LeerEntero(kInicio, kOperacionesPosiciones, -999), c.guardado) << c.texto;
  }
  EXPECT_EQ(ui_.Count(), 0u) << "a text that is no number gives no message";
}

TEST_F(DialogosTest, DaysThatAreNoNumberFromOneUpKeepTheDialogOpenAndWriteNothing) {
  struct Caso {
    const char* dias;
    const char* mensaje;
  };
  // The message depends on how the text fails. "0" and "-3" are integers below 1 and get the
  // range, while 2147483648 is one more than a 32-bit int can hold, so it counts as no integer,
  // just like an empty text or a word.
  const Caso casos[] = {{"0", "Escriba un número entero entre 1 y 2147483647."},
                        {"-3", "Escriba un número entero entre 1 y 2147483647."},
                        {"2147483648", "Escriba un número entero."},
                        {"", "Escriba un número entero."},
                        {"treinta", "Escriba un número entero."}};
  for (const Caso& c : casos) {
    // Neighbouring cases expect the same message, so one left over from the previous case would
    // let LastText pass by mistake.
    ui_.Clear();
    CDlgOpcionesInicio dlg;
    bool abierto = false;
    ui_.OnDialog([&](CDialog& d) {
      // Another option is changed too, so there is a pending value that must not reach its section
      // when the days are refused.
      input::Click(Control(d, IDC_OPC_MENU_FLOTANTE));
      input::Fill(Control(d, IDC_OPC_DIAS), c.dias);
      input::Click(Control(d, IDOK));
      // ContinueModal turns FALSE once a dialog has been told to end. It is read between the two
      // clicks, because after Cancel it could no longer show whether OK had closed the dialog.
      abierto = d.ContinueModal() != FALSE;
      input::Click(Control(d, IDCANCEL));
    });
    EXPECT_EQ(dlg.Ejecutar(), IDCANCEL) << c.dias;
    EXPECT_TRUE(abierto) << c.dias;
    EXPECT_EQ(ui_.LastText(), c.mensaje) << c.dias;
    EXPECT_TRUE(ValoresSeccion(kInicio).empty()) << c.dias;
    EXPECT_TRUE(ValoresSeccion(kGraficos).empty()) << c.dias;
    EXPECT_TRUE(ValoresSeccion(kConfig).empty()) << c.dias;
  }
}

TEST_F(DialogosTest, EachCheckEnablesItsFieldsAndTheDaysKeepTheirNumber) {
  CDlgOpcionesInicio dlg;
  ui_.OnDialog([](CDialog& d) {
    input::Fill(Control(d, IDC_OPC_DIAS), "12");
    // The days check starts set, so this click clears it. The field is greyed but keeps its text.
    input::Click(Control(d, IDC_OPC_LIMITAR_DIAS));
    EXPECT_FALSE(Habilitado(d, IDC_OPC_DIAS));
    EXPECT_EQ(Texto(d, IDC_OPC_DIAS), "12");
    EXPECT_FALSE(Habilitado(d, IDC_OPC_PLANTILLA));

    input::Click(Control(d, IDC_OPC_USAR_PLANTILLA));
    EXPECT_TRUE(Habilitado(d, IDC_OPC_PLANTILLA));
    EXPECT_TRUE(Habilitado(d, IDC_OPC_ELEGIR_PLANTILLA));
    // Setting the template check must not bring the days field back: its state depends on its own
    // check, which is still cleared.
    EXPECT_FALSE(Habilitado(d, IDC_OPC_DIAS));
    input::Click(Control(d, IDC_OPC_USAR_PLANTILLA));
    EXPECT_FALSE(Habilitado(d, IDC_OPC_PLANTILLA));
    EXPECT_FALSE(Habilitado(d, IDC_OPC_ELEGIR_PLANTILLA));
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(dlg.Ejecutar(), IDOK);
  EXPECT_EQ(LeerEntero(kGraficos, kLimitarDiasCargar, -1), 0);
  // The number is written even with the limit off, so turning the limit on again later finds 12
  // and not the default 30.
  EXPECT_EQ(LeerEntero(kGraficos, kNumeroDiasDiasCargar, -1), 12);
  EXPECT_EQ(LeerEntero(kInicio, kAbrirConPlantilla, -1), 0);
}

// A check clicked while the days are wrong shows the field's message and leaves the days field
// usable, so the value can still be put right even with its check cleared.
TEST_F(DialogosTest, ACheckClickedWithWrongDaysLeavesTheDaysFieldUsable) {
  CDlgOpcionesInicio dlg;
  ui_.OnDialog([this](CDialog& d) {
    input::Fill(Control(d, IDC_OPC_DIAS), "0");
    // The click makes the dialog read its fields, and the 0 fails there. Greying the field at this
    // point would leave a wrong number that blocks OK and cannot be edited.
    input::Click(Control(d, IDC_OPC_LIMITAR_DIAS));
    EXPECT_EQ(ui_.LastText(), "Escriba un número entero entre 1 y 2147483647.");
    EXPECT_TRUE(Habilitado(d, IDC_OPC_DIAS));
    input::Fill(Control(d, IDC_OPC_DIAS), "7");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(dlg.Ejecutar(), IDOK);
  // The failed read did not undo the click: the check was saved as cleared, together with the
  // corrected 7.
  EXPECT_EQ(LeerEntero(kGraficos, kLimitarDiasCargar, -1), 0);
  EXPECT_EQ(LeerEntero(kGraficos, kNumeroDiasDiasCargar, -1), 7);
}

TEST_F(DialogosTest, TheChosenTemplateGoesIntoBothTemplateKeys) {
  const std::string carpeta = App("Documentos/Plantillas/");
  std::filesystem::create_directories(carpeta);
  const std::string plantilla = carpeta + "Medias y volumen.lpl";
  orv::test::WriteFile(plantilla, "plantilla");
  // An older one-shot name is stored first, so the last check proves that confirming replaces it
  // and does not just fill an empty key.
  EscribirTexto(kInicio, kNombrePlantillaPuntual, "/otra/Anterior.lpl");

  // The answer is set before the dialog runs, because the chooser is opened from inside the
  // handler and takes it there.
  ui_.AnswerFile(plantilla);
  CDlgOpcionesInicio dlg;
  ui_.OnDialog([&](CDialog& d) {
    input::Click(Control(d, IDC_OPC_USAR_PLANTILLA));
    input::Click(Control(d, IDC_OPC_ELEGIR_PLANTILLA));
    EXPECT_EQ(Texto(d, IDC_OPC_PLANTILLA), plantilla.c_str());
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(dlg.Ejecutar(), IDOK);

  const auto pedidos = ui_.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u);
  const orv::CommonDialogRequest& pedido = pedidos[0];
  EXPECT_EQ(pedido.kind, orv::CommonDialogRequest::Kind::Open);
  // The mask requires both flags to be set and ignores whatever other flags the request carries.
  EXPECT_EQ(pedido.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  ASSERT_EQ(pedido.filters.size(), 1u);
  EXPECT_EQ(pedido.filters[0].first, "Archivos de plantilla (*.lpl)");
  EXPECT_EQ(pedido.filters[0].second, "*.lpl");
  // The chooser opens in the templates folder, not in the "/otra/" folder of the stored one-shot
  // name, and proposes no file name.
  EXPECT_EQ(pedido.initialFolder, carpeta);
  EXPECT_EQ(pedido.fileName, "");
  EXPECT_EQ(pedido.defaultExtension, "");

  EXPECT_EQ(LeerEntero(kInicio, kAbrirConPlantilla, -1), 1);
  EXPECT_EQ(LeerTexto(kInicio, kNombrePlantilla), plantilla.c_str());
  EXPECT_EQ(LeerTexto(kInicio, kNombrePlantillaPuntual), plantilla.c_str());
}

TEST_F(DialogosTest, ACancelledTemplateChoiceLeavesTheField) {
  ui_.CancelCommonDialog();
  CDlgOpcionesInicio dlg;
  ui_.OnDialog([](CDialog& d) {
    input::Click(Control(d, IDC_OPC_USAR_PLANTILLA));
    // A typed name makes the difference visible: a cancelled chooser that cleared the field would
    // go unnoticed if it were empty.
    input::Fill(Control(d, IDC_OPC_PLANTILLA), "/mias/Base.lpl");
    input::Click(Control(d, IDC_OPC_ELEGIR_PLANTILLA));
    EXPECT_EQ(Texto(d, IDC_OPC_PLANTILLA), "/mias/Base.lpl");
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(dlg.Ejecutar(), IDCANCEL);
  // The request count proves that the chooser did open, so the unchanged text comes from its
  // cancellation and not from a dead button.
  EXPECT_EQ(ui_.CommonDialogs().size(), 1u);
}

TEST_F(DialogosTest, TheOneShotTemplateTakesTheDefaultTemplateAgain) {
  // Nothing stored: the one-shot keys take the defaults of the default keys.
  EscribirEntero(kInicio, kAbrirConPlantillaPuntual, 1);
  EscribirTexto(kInicio, kNombrePlantillaPuntual, "/una/Vez.lpl");
  RestablecerPlantillaPuntual();
  EXPECT_EQ(LeerEntero(kInicio, kAbrirConPlantillaPuntual, -1), 0);
  // The fallback "?" shows that the key was written with an empty text; a missing key would give
  // "?".
  EXPECT_EQ(LeerTexto(kInicio, kNombrePlantillaPuntual, "?"), "");

  EscribirEntero(kInicio, kAbrirConPlantilla, 1);
  EscribirTexto(kInicio, kNombrePlantilla, "/siempre/Diario.lpl");
  // The one-shot pair is set to differ from the lasting pair in both switch and name, so each has
  // to be copied for the checks below to hold.
  EscribirEntero(kInicio, kAbrirConPlantillaPuntual, 0);
  EscribirTexto(kInicio, kNombrePlantillaPuntual, "/una/Vez.lpl");
  RestablecerPlantillaPuntual();
  EXPECT_EQ(LeerEntero(kInicio, kAbrirConPlantillaPuntual, -1), 1);
  EXPECT_EQ(LeerTexto(kInicio, kNombrePlantillaPuntual), "/siempre/Diario.lpl");
}

// A window that counts the option notices it receives.
class CVentanaOpciones : public CWnd {
public:
  int avisos = 0;
  // Both start at 99, so the zeros checked later can only come from a notice that was received.
  WPARAM wParam = 99;
  LPARAM lParam = 99;

protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // RegisterWindowMessage gives the same number for the same text, so sender and receiver agree
    // through the name alone. The number is known only at run time, hence a comparison and not a
    // case label.
    if (message == RegisterWindowMessage("RegMsg_ChangeProgramOption")) {
      ++avisos;
      wParam = w;
      lParam = l;
      return 0;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

TEST_F(DialogosTest, ConfirmingTellsEveryWindowBelowTheMainFrameAtEveryLevel) {
  CWinApp app("Orvantis");
  // The windows form a chain, each the parent of the next. A notice sent only to the direct
  // children would stop at hija, and one sent only to visible windows would miss oculta, which is
  // created without WS_VISIBLE.
  CVentanaOpciones principal, hija, nieta, oculta;
  ASSERT_TRUE(principal.CreateEx(0, nullptr, "Orvantis 2.0", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, 0));
  ASSERT_TRUE(hija.Create(nullptr, "hija", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &principal, 1));
  ASSERT_TRUE(nieta.Create(nullptr, "nieta", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &hija, 2));
  ASSERT_TRUE(oculta.Create(nullptr, "oculta", WS_CHILD, CRect(0, 0, 50, 50), &nieta, 3));
  app.m_pMainWnd = &principal;

  {
    CDlgOpcionesInicio cancelado(&principal);
    ui_.OnDialog([](CDialog& d) { input::Click(Control(d, IDCANCEL)); });
    EXPECT_EQ(cancelado.Ejecutar(), IDCANCEL);
  }
  // The cancelled run comes first, while all the counters are still 0, so a single stray notice
  // shows in the sum.
  EXPECT_EQ(hija.avisos + nieta.avisos + oculta.avisos, 0) << "cancel tells nobody";

  CDlgOpcionesInicio dlg(&principal);
  ui_.OnDialog([](CDialog& d) { input::Click(Control(d, IDOK)); });
  ASSERT_EQ(dlg.Ejecutar(), IDOK);
  EXPECT_EQ(principal.avisos, 0) << "the main frame itself is not told";
  for (const CVentanaOpciones* v : {&hija, &nieta, &oculta}) {
    // Exactly one notice each: a window reached both directly and through its parent would count
    // 2.
    EXPECT_EQ(v->avisos, 1);
    EXPECT_EQ(v->wParam, 0u);
    EXPECT_EQ(v->lParam, 0);
  }
  // The application outlives this window's destruction, so its pointer is cleared first.
  // Destroying the parent also destroys the three windows below it, before their objects leave
  // scope.
  app.m_pMainWnd = nullptr;
  principal.DestroyWindow();
}

}  // namespace
