// The settings dialog through the modal driver, and the profile section it writes and the strip
// reads.
#include "tickerband/dlgconfigticker.h"

#include "ticker_fixture.h"
#include "tickerband/motorticker.h"
#include "tickerband/recursosticker.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"
#include "ui/controls/controls.h"
#include "ui/core/modaldriver.h"
#include "ui/core/userinput.h"
#include "ui/dialogs/commdlg.h"
#include "ui/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using orv::ticker::kSeccion;

// Runs the real settings dialog under a scripted driver: each test queues the user's actions
// first, then opens the dialog from the strip and looks at the profile, the scroller and what the
// driver recorded.
class Configuracion : public orv::test::TickerFixture {
protected:
  void SetUp() override {
    TickerFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
    // checked here before going on.
    if (HasFatalFailure()) return;
    // The previous driver is kept, so that TearDown can put it back for later tests.
    previo_ = orv::SetModalDriver(&ui_);
  }
  void TearDown() override {
    // The strip goes first, while the main window, the application and the feed it was linked to
    // still exist.
    ticker_.reset();
    orv::SetModalDriver(previo_);
    TickerFixture::TearDown();
  }
  // Makes a controller with no code list. What a test wants the strip to read from the profile
  // must be written before this call.
  void NuevoTicker() {
    ticker_ = std::make_unique<CTickerH>();
    ticker_->Inicializa(&feed_, nullptr);
  }
  CMotorTicker* Motor() const { return ticker_->GetVentanaTicker()->GetMotor(); }
  // Opens the dialog from the strip, selects `item`, presses "Cambiar Color" (or Enter) and then
  // "Cerrar"; returns the dialog's result.
  void Cambiar(int item, bool conEnter = false) {
    // The handler is queued before OnConfigurar because that call runs the modal loop and returns
    // after the dialog has ended. Both arguments are captured by value.
    ui_.OnDialog([item, conEnter](CDialog& dlg) {
      auto* lista = static_cast<CListBox*>(dlg.GetDlgItem(IDC_LISTA_TICKER));
      // Inside the handler a failed ASSERT returns from the lambda alone, not from the test.
      ASSERT_NE(lista, nullptr);
      lista->SetCurSel(item);
      // With the focus in the list, Enter has to reach the default button, which is IDOK.
      if (conEnter) {
        lista->SetFocus();
        orv::input::Key(VK_RETURN);
      } else {
        orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
      }
      EXPECT_TRUE(dlg.ContinueModal());  // the dialog stays open
      orv::input::Click(dlg.GetDlgItem(IDC_CERRAR_TICKER)->GetSafeHwnd());
    });
    ticker_->GetVentanaTicker()->OnConfigurar();
  }
  // The default of -1 stands for a missing key. The colours and sizes the tests store are not
  // negative where this is used, so the two can't be confused.
  int Perfil(const char* clave, int defecto = -1) const { return static_cast<int>(orv::AppProfile().GetProfileInt(kSeccion, clave, defecto)); }

  orv::ScriptedUiDriver ui_;
  orv::ModalDriver* previo_ = nullptr;
  // Declared in the derived fixture and reset in TearDown, since it holds a link to the base
  // fixture's feed_.
  std::unique_ptr<CTickerH> ticker_;
};

// Entry 6 is the background, 1 the plain text, 2 a rise and 3 a fall. A COLORREF has red in its
// low byte, so 0x6464FF is a light red and 0x00FF00 is green.
TEST_F(Configuracion, WithAnEmptyProfileANewTickerTakesTheDefaults) {
  NuevoTicker();
  EXPECT_EQ(Motor()->GetPaleta(6), 0u);
  EXPECT_EQ(Motor()->GetPaleta(1), 0xFFFFFFu);
  EXPECT_EQ(Motor()->GetPaleta(2), 0x00FF00u);
  EXPECT_EQ(Motor()->GetPaleta(3), 0x6464FFu);
  EXPECT_EQ(Motor()->GetTamanoFuente(), 16);
  EXPECT_EQ(Motor()->GetCaraFuente(), "Arial");
  LOGFONT lf{};
  ticker_->GetFuenteLog(&lf);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
}

TEST_F(Configuracion, TheDialogShowsItsCaptionAndItemsAndCerrarEndsItWithZero) {
  NuevoTicker();
  // The texts and the selection are copied out while the dialog is open; its controls can't be
  // asked once OnConfigurar has returned.
  std::vector<CString> items;
  int seleccion = -1;
  ui_.OnDialog([&](CDialog& dlg) {
    auto* lista = static_cast<CListBox*>(dlg.GetDlgItem(IDC_LISTA_TICKER));
    for (int i = 0; i < lista->GetCount(); ++i) {
      CString t;
      lista->GetText(i, t);
      items.push_back(t);
    }
    seleccion = lista->GetCurSel();
    orv::input::Click(dlg.GetDlgItem(IDC_CERRAR_TICKER)->GetSafeHwnd());
  });
  ticker_->GetVentanaTicker()->OnConfigurar();
  EXPECT_EQ(items, (std::vector<CString>{"Fondo", "Valor", "Diferencia +", "Diferencia -", "Fuente"}));
  EXPECT_EQ(seleccion, 0);
  const auto shown = ui_.Dialogs();
  ASSERT_EQ(shown.size(), 1u);
  // The number is spelled out, so a change of IDD_CONFIG_TICKER shows up here.
  EXPECT_EQ(shown[0].templateId, 137u);
  EXPECT_EQ(shown[0].caption, "Configuricación del Ticker");
  EXPECT_EQ(shown[0].result, 0);
}

// The list position is not the palette index: items 0, 1, 2 and 3 go to entries 6, 1, 2 and 3,
// each with a profile key of its own.
TEST_F(Configuracion, EachColourItemWritesItsKeyAndSetsItsPaletteEntry) {
  NuevoTicker();
  struct Caso {
    int item;
    const char* clave;
    int entrada;
    COLORREF color;
  } casos[] = {
      {0, "Fondo", 6, 0x112233},
      {1, "Valor", 1, 0x445566},
      {2, "DiferenciaMas", 2, 0x778899},
      {3, "DiferenciaMenos", 3, 0xAABBCC},
  };
  for (const Caso& c : casos) {
    // The answer is queued before the dialog opens, because the colour dialog comes up inside the
    // press of "Cambiar Color".
    ui_.AnswerColour(c.color);
    // Item 2 goes through Enter and the others through a click, so both ways of pressing the
    // button are covered.
    Cambiar(c.item, c.item == 2);
    EXPECT_EQ(Perfil(c.clave), static_cast<int>(c.color)) << c.clave;
    EXPECT_EQ(Motor()->GetPaleta(c.entrada), c.color) << c.clave;
  }
  // The colour dialog starts at 0, with no flags.
  for (const orv::CommonDialogRequest& r : ui_.CommonDialogs()) {
    EXPECT_EQ(r.kind, orv::CommonDialogRequest::Kind::Colour);
    EXPECT_EQ(r.colour, 0u);
  }
  // A ticker made afterwards starts with the new colours; the open one keeps its own.
  auto otro = std::make_unique<CTickerH>();
  // The second ticker gets no colours from the first; it can know them through the profile alone.
  otro->Inicializa(&feed_, nullptr);
  EXPECT_EQ(otro->GetVentanaTicker()->GetMotor()->GetPaleta(3), 0xAABBCCu);
  EXPECT_EQ(otro->GetVentanaTicker()->GetMotor()->GetPaleta(6), 0x112233u);
}

TEST_F(Configuracion, AFontOfTenAndAHalfPointsIsStoredAndAppliedAsTen) {
  NuevoTicker();
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "DejaVu Serif");
  // At 96 dots per inch 10.5 points are 14 pixels: 10.5 * 96 / 72 = 14. The height is negative, as
  // LOGFONT has it for a character height.
  lf.lfHeight = -14;
  lf.lfItalic = 1;  // effects are not used
  // The size is in tenths of a point: 105 is 10.5 points, and the half point is dropped, leaving
  // 10.
  ui_.AnswerFont(lf, 105, 0x0000FF);
  Cambiar(4);
  EXPECT_EQ(Perfil("NFuente"), 10);
  EXPECT_EQ(orv::AppProfile().GetProfileString(kSeccion, "NombreFuente"), "DejaVu Serif");
  EXPECT_EQ(Motor()->GetTamanoFuente(), 10);
  EXPECT_EQ(Motor()->GetCaraFuente(), "DejaVu Serif");
  LOGFONT actual{};
  ticker_->GetFuenteLog(&actual);
  EXPECT_EQ(actual.lfItalic, 0);
  // The weight stays bold although the chosen LOGFONT leaves it at 0.
  EXPECT_EQ(actual.lfWeight, 700);
  CRect r;
  ticker_->GetVentanaTicker()->GetWindowRect(&r);
  // The strip's height follows the font: 20 pixels for 10 points.
  EXPECT_EQ(r.Height(), 20);
  const auto pedidos = ui_.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].kind, orv::CommonDialogRequest::Kind::Font);
  EXPECT_TRUE(pedidos[0].flags & CF_SCREENFONTS);
  EXPECT_TRUE(pedidos[0].flags & CF_EFFECTS);
  EXPECT_STREQ(pedidos[0].font.lfFaceName, "Arial");  // the scroller's font at the time
}

TEST_F(Configuracion, ACancelledCommonDialogWritesAndChangesNothing) {
  NuevoTicker();
  // One item for each kind of common dialog: 1 opens the colour dialog and 4 the font dialog.
  for (int item : {1, 4}) {
    ui_.CancelCommonDialog();
    Cambiar(item);
  }
  // A result of -1 means that the key was not even created with its old value.
  EXPECT_EQ(Perfil("Valor"), -1);
  EXPECT_EQ(Perfil("NFuente"), -1);
  EXPECT_EQ(Motor()->GetPaleta(1), 0xFFFFFFu);
  EXPECT_EQ(Motor()->GetTamanoFuente(), 16);
}

TEST_F(Configuracion, TheStripReadsTheProfileWhenItIsMade) {
  // The values are written before the ticker is made and differ from the defaults and from each
  // other, so a mixed-up key would be noticed.
  const orv::Profile& p = orv::AppProfile();
  p.WriteProfileInt(kSeccion, "Fondo", 0x202020);
  p.WriteProfileInt(kSeccion, "Valor", 0x303030);
  p.WriteProfileInt(kSeccion, "DiferenciaMas", 0x404040);
  p.WriteProfileInt(kSeccion, "DiferenciaMenos", 0x505050);
  p.WriteProfileInt(kSeccion, "NFuente", 12);
  p.WriteProfileString(kSeccion, "NombreFuente", "Courier New");
  NuevoTicker();
  EXPECT_EQ(Motor()->GetPaleta(6), 0x202020u);
  EXPECT_EQ(Motor()->GetPaleta(1), 0x303030u);
  EXPECT_EQ(Motor()->GetPaleta(2), 0x404040u);
  EXPECT_EQ(Motor()->GetPaleta(3), 0x505050u);
  EXPECT_EQ(Motor()->GetTamanoFuente(), 12);
  EXPECT_EQ(Motor()->GetCaraFuente(), "Courier New");
}

// A damaged profile: a size or face no font can have gives the default one (16 points, "Arial"),
// and the error log says so and names the font taken; the other half of the setting is kept when
// it is a font's.
TEST_F(Configuracion, AFontSettingNoFontCanHaveGivesTheDefaultAndIsLogged) {
  // Size and face are judged apart. The long face has 34 characters, while lfFaceName holds 31 and
  // its terminator; the other refused face has a control byte inside it.
  const struct Caso {
    int puntos;
    const char* cara;
    int tamano;
    const char* caraTomada;
  } casos[] = {
      {2130706432, "Courier New", 16, "Courier New"},
      {0, "Courier New", 16, "Courier New"},
      {-12, "Courier New", 16, "Courier New"},
      {12, "Una cara de nombre demasiado largo", 12, "Arial"},
      {12, "Cou\x01rier", 12, "Arial"},
      {1638, "Courier New", 1638, "Courier New"},  // the largest size a font can have
  };
  const orv::Profile& p = orv::AppProfile();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.puntos);
    // The log is removed for each case, so a line left by the one before can't satisfy the search.
    std::filesystem::remove(App("Error.log"));
    p.WriteProfileInt(kSeccion, "NFuente", c.puntos);
    p.WriteProfileString(kSeccion, "NombreFuente", c.cara);
    NuevoTicker();
    EXPECT_EQ(Motor()->GetTamanoFuente(), c.tamano);
    EXPECT_EQ(Motor()->GetCaraFuente(), c.caraTomada);
    LOGFONT lf{};
    ticker_->GetFuenteLog(&lf);
    // The height in pixels at 96 dots per inch: 12 points give -16, and 1638 give -2184.
    EXPECT_EQ(lf.lfHeight, -MulDiv(c.tamano, 96, 72));
    const std::string log = orv::test::ReadFile(App("Error.log"));
    const bool registrado = log.find("Ticker: la fuente guardada en el perfil no es válida") != std::string::npos;
    // The line must be there exactly when the size or the face taken differs from the stored one,
    // so a valid setting has to leave it out.
    EXPECT_EQ(registrado, c.tamano != c.puntos || std::strcmp(c.cara, c.caraTomada) != 0);
    // The line names the font the strip takes.
    if (registrado) {
      EXPECT_NE(log.find("se usa " + std::to_string(c.tamano) + " puntos \"" + c.caraTomada + "\"."),
                std::string::npos)
          << log;
    }
    // The ticker is destroyed and its pending messages are handled before the next case writes the
    // profile again.
    ticker_.reset();
    orv::PumpPendingMessages();
  }
}

}  // namespace
