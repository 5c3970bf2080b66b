// The symbol sheets opened off screen and worked as a user works them: what each page shows of the
// record, what OK writes back and what Cancel leaves, the decimals check of the stock page, the
// contract lists, the settings page loaded from the record and the session page's week.
#include "symboleditor/dlgeditsimbolos.h"

#include "base/fields.h"
#include "base/msgbox.h"
#include "symboleditor/datossimbolo.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/recursossesiones.h"
#include "symboleditor/recursossimbolos.h"
#include "symbols/datavendor.h"
#include "testsupport/comma_locale.h"
#include "ui/controls/controls.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace se = orv::symboleditor;
namespace input = orv::input;

namespace {

// The braces zero every field not set here, so a test market is just a code, a name and a number
// of decimals. That number is the upper bound of the stock page's decimals check: with 2, a typed
// 2 is taken and a typed 3 refused.
st_mercado Mercado(const char* codigo, const char* nombre, int decimales) {
  st_mercado m{};
  orv::SetTextField(m.Codigo, codigo);
  orv::SetTextField(m.Nombre, nombre);
  m.NumDecimales = decimales;
  return m;
}

// The record most tests start from. What it leaves out matters too: ArchiveName, SimbolRoot and
// BDMinuto stay zeroed, so a value found there after OK was written by the sheet. Changing a value
// here changes the expected texts in many tests.
tagSIMBOLO Registro(char tipo, const char* codigo) {
  tagSIMBOLO s{};
  orv::SetTextField(s.DataVendor, "Livaro");
  orv::SetTextField(s.Nombre, "Telefonica");
  s.Tipo = tipo;
  orv::SetTextField(s.Codigo, codigo);
  orv::SetTextField(s.Mercado, "0001");
  s.Sesiones[0].Activo = 1;
  s.Sesiones[0].NumPeriodos = 1;
  // Times are seconds from midnight: 32400 is 9 * 3600, or 09:00, and 63000 is 17.5 * 3600, which
  // the session grid shows as "17:30".
  s.Sesiones[0].Periodos[0] = {32400, 63000, 0, 0, 0};
  orv::SetTextField(s.Descripcion, "Telefonica S.A.");
  s.Decimales = 2;
  orv::SetTextField(s.TradingName, "TEF");
  orv::SetTextField(s.SimbolNumber, "123");
  // Months count from 0, so 2 is shown as "Marzo", the third month.
  s.MesContrato = 2;
  s.AnoContrato = 2004;
  // The stored basis is one more than the position in the session page's list: 1 opens on entry 0,
  // and entry 1, "Hora local", is stored as 2.
  s.TipoHorario = 1;
  orv::SetTextField(s.PriceScale, "1/32");
  s.PointValue = 10.5;
  s.DailyLimit = 250;
  s.MinMovement = 0.25;
  s.BDFD = 1;
  s.BDTicks = 1;
  return s;
}

CString Texto(CWnd& pagina, int id) {
  CString s;
  pagina.GetDlgItemText(id, s);
  return s;
}

// Gives a null handle when the id is absent instead of using a null pointer. It takes any CWnd, so
// it finds a page's boxes as well as the sheet's own IDOK and IDCANCEL buttons.
HWND Control(CWnd& pagina, int id) {
  CWnd* w = pagina.GetDlgItem(id);
  return w ? w->GetSafeHwnd() : nullptr;
}

// CB_GETCURSEL answers -1 (CB_ERR) when no entry is chosen, which is how the tests recognise a
// stored value that the list lacks.
int Seleccion(CWnd& pagina, int id) { return static_cast<int>(pagina.SendDlgItemMessage(id, CB_GETCURSEL)); }

bool Habilitado(CWnd& pagina, int id) { return ::IsWindowEnabled(Control(pagina, id)) != FALSE; }

// Comparing bytes catches a change in any field without naming it. It also sees padding and
// whatever follows the end of a text, so compare a record only with a copy of itself, as the tests
// here do.
bool Iguales(const tagSIMBOLO& a, const tagSIMBOLO& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Gives each test two markets with different decimals, one vendor, and a scripted driver that
// stands in for the user. A test hands the driver a script, calls EditarSimbolo, and checks the
// record once that call returns.
class HojasSimboloTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no sheet is opened without a Qt
    // application.
    ASSERT_TRUE(orv::EnsureQtApp());
    mercados.Add(Mercado("0001", "Mercado Continuo", 2));
    mercados.Add(Mercado("0096", "Indices Dow Jones", 4));
    vendors.Add(CAdmDataVendor::Crear("01", "Livaro"));
  }
  // Handles what a closed sheet may have left in the message queue, so that it does not run in the
  // middle of the next test.
  void TearDown() override { orv::PumpPendingMessages(); }

  // The sheet of the script's dialog.
  static CDlgEditSimboloBase& Hoja(CDialog& d) {
    // The driver hands over a plain CDialog, so the cast also checks that the dialog opened is a
    // symbol sheet. It is EXPECT_NE because ASSERT_NE returns without a value, which a function
    // returning a reference cannot do.
    auto* hoja = dynamic_cast<CDlgEditSimboloBase*>(&d);
    EXPECT_NE(hoja, nullptr);
    return *hoja;
  }

  CAdmMercados mercados;
  CAdmDataVendor vendors;
  orv::ScriptedUiDriver driver;
  // Declared after the driver it refers to: members are destroyed in reverse order, so the driver
  // outlives its use.
  orv::ScopedModalDriver use{driver};
};

TEST_F(HojasSimboloTest, EachKindOpensItsSheetWithEveryPageMadeAndTheFirstOneShown) {
  struct Caso {
    char tipo;
    const char* codigo;
    UINT primera;
    const char* titulo;
  };
  const Caso casos[] = {
      {'F', "010001FUT", se::IDD_SE_FUTURE, "Contrato Futuro"}, {'V', "010001TEF", se::IDD_SE_STOCK, "Acciones"},
      {'U', "010001FON", se::IDD_SE_STOCK, "Acciones"},         {'D', "010001EUR", se::IDD_SE_STOCK, "Acciones"},
      {'I', "010096.DJI", se::IDD_SE_INDEX, "Indice"},
  };
  for (const Caso& c : casos) {
    tagSIMBOLO s = Registro(c.tipo, c.codigo);
    // Forgets the sheets of earlier turns, so that the size of 1 checked below counts this kind's
    // sheet alone.
    driver.ClearDialogs();
    // Only stores the script; it runs when EditarSimbolo has the sheet open. The captures by
    // reference hold because s and c live until that call returns, and the button clicked at the
    // end decides its result.
    driver.OnDialog([&](CDialog& d) {
      CDlgEditSimboloBase& hoja = Hoja(d);
      EXPECT_EQ(hoja.GetTitle(), c.codigo);
      ASSERT_EQ(hoja.GetPageCount(), 3);
      EXPECT_EQ(hoja.GetActiveIndex(), 0);
      EXPECT_EQ(hoja.GetPage(0)->GetTemplateId(), c.primera);
      EXPECT_EQ(hoja.GetPage(0)->GetCaption(), c.titulo);
      EXPECT_EQ(hoja.GetPage(1)->GetTemplateId(), se::IDD_SE_SETTINGS);
      EXPECT_EQ(hoja.GetPage(2)->GetTemplateId(), se::IDD_SE_SESSIONS);
      // Pages 1 and 2 must have windows though only page 0 has been shown: other tests read their
      // controls without activating them first.
      for (int i = 0; i < 3; ++i) EXPECT_NE(hoja.GetPage(i)->GetSafeHwnd(), nullptr) << c.tipo << " page " << i;
      EXPECT_EQ(hoja.GetPaginaSettings().GetClaseBase(),
                c.tipo == 'F' ? se::kBaseFuturos : c.tipo == 'I' ? se::kBaseIndices : se::kBaseStock);
      input::Click(Control(d, IDCANCEL));
    });
    EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDCANCEL) << c.tipo;
    ASSERT_EQ(driver.Dialogs().size(), 1u);
    EXPECT_EQ(driver.Dialogs()[0].caption, c.codigo);
  }
}

TEST_F(HojasSimboloTest, AKindWithoutASheetOpensNothing) {
  // The zero character stands for a record whose kind was never filled in; like the three letters,
  // it must open no sheet.
  for (char tipo : {'E', 'O', 'J', '\0'}) {
    tagSIMBOLO s = Registro(tipo, "010001OPC");
    const tagSIMBOLO antes = s;
    // The result 0 differs from both IDOK and IDCANCEL, so a caller can tell that no sheet was
    // opened from a sheet the user closed.
    EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), 0) << tipo;
    EXPECT_TRUE(Iguales(s, antes));
  }
  EXPECT_TRUE(driver.Dialogs().empty());
}

TEST_F(HojasSimboloTest, TheStockPageShowsTheRecordAndItsEditsReachItOnOk) {
  tagSIMBOLO s = Registro('V', "010001TEF");
  driver.OnDialog([&](CDialog& d) {
    CDlgEditSimboloBase& hoja = Hoja(d);
    CPropertyPage& p = *hoja.GetPage(0);
    EXPECT_EQ(Texto(p, se::IDC_ST_VENDOR), "Livaro");
    EXPECT_EQ(Texto(p, se::IDC_ST_MERCADO), "0001 - Mercado Continuo");
    EXPECT_EQ(Texto(p, se::IDC_ST_NOMBRE), "Telefonica");
    EXPECT_EQ(Texto(p, se::IDC_ST_TRADING_NAME), "TEF");
    EXPECT_EQ(Texto(p, se::IDC_ST_ARCHIVO), "010001TEF");
    EXPECT_EQ(Texto(p, se::IDC_ST_DESCRIPCION), "Telefonica S.A.");
    EXPECT_EQ(Texto(p, se::IDC_ST_RAIZ), "01\\0001\\010001TEF");
    EXPECT_EQ(Texto(p, se::IDC_ST_CUSIP), "");
    EXPECT_FALSE(Habilitado(p, se::IDC_ST_CUSIP));
    EXPECT_EQ(Texto(p, se::IDC_ST_DECIMALES), "2");
    EXPECT_EQ(p.IsDlgButtonChecked(se::IDC_ST_FD), 1u);
    EXPECT_EQ(p.IsDlgButtonChecked(se::IDC_ST_MINUTO), 0u);
    EXPECT_EQ(p.IsDlgButtonChecked(se::IDC_ST_TICKS), 1u);
    // The ticks box shows the stored 1 but cannot be changed, so OK has to write back that same 1,
    // as checked below.
    EXPECT_FALSE(Habilitado(p, se::IDC_ST_TICKS));
    input::Fill(Control(p, se::IDC_ST_NOMBRE), "Telefonica Nueva");
    // 1 lies within the 0 to 2 that market 0001 allows, so the edit passes without a box and the
    // driver's count stays 0.
    input::Fill(Control(p, se::IDC_ST_DECIMALES), "1");
    input::Click(Control(p, se::IDC_ST_MINUTO));
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(driver.Count(), 0u);
  EXPECT_EQ(std::string(s.Nombre), "Telefonica Nueva");
  EXPECT_EQ(s.Decimales, 1);
  EXPECT_EQ(s.BDMinuto, 1);
  EXPECT_EQ(s.BDTicks, 1);
  // Registro left the archive name and root empty. OK fills them with the texts the page worked
  // out when it opened, although the user touched neither.
  EXPECT_EQ(std::string(s.ArchiveName), "010001TEF");
  EXPECT_EQ(std::string(s.SimbolRoot), "01\\0001\\010001TEF");
  EXPECT_EQ(std::string(s.Codigo), "010001TEF");
  EXPECT_EQ(std::string(s.Mercado), "0001");
  // The settings page opened with the record's values, so OK kept them.
  EXPECT_EQ(std::string(s.PriceScale), "1/32");
  EXPECT_DOUBLE_EQ(s.PointValue, 10.5);
  EXPECT_EQ(s.DailyLimit, 250);
  EXPECT_DOUBLE_EQ(s.MinMovement, 0.25);
}

TEST_F(HojasSimboloTest, DecimalsOutsideTheMarketsRangeBringTheMessageAndTheLoadedValueBack) {
  struct Caso {
    const char* mercado;
    const char* tecleado;
    bool aceptado;
  };
  // Market 0001 keeps 2 decimals, so both ends, 0 and 2, are taken while 3 and -1 are not. Market
  // 9999 is not in the table and gives no upper bound: 7 is taken, but -1 is still refused.
  const Caso casos[] = {
      {"0001", "0", true},  {"0001", "1", true}, {"0001", "2", true}, {"0001", "3", false}, {"0001", "-1", false},
      {"9999", "7", true},  {"9999", "-1", false},
  };
  for (const Caso& c : casos) {
    tagSIMBOLO s = Registro('V', "010001TEF");
    orv::SetTextField(s.Mercado, c.mercado);
    // Also empties the history of boxes, so that the count of 0 or 1 below belongs to this case
    // alone.
    driver.Clear();
    driver.OnDialog([&](CDialog& d) {
      CPropertyPage& p = *Hoja(d).GetPage(0);
      input::Fill(Control(p, se::IDC_ST_DECIMALES), c.tecleado);
      // Read before OK is clicked: the refusal comes with the edit itself, and by now the box
      // already shows the loaded 2 again. OK therefore finds a valid number and closes the sheet.
      EXPECT_EQ(Texto(p, se::IDC_ST_DECIMALES), c.aceptado ? CString(c.tecleado) : CString("2")) << c.tecleado;
      input::Click(Control(d, IDOK));
    });
    EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
    if (c.aceptado) {
      EXPECT_EQ(driver.Count(), 0u) << c.mercado << " " << c.tecleado;
    } else {
      ASSERT_EQ(driver.Count(), 1u) << c.mercado << " " << c.tecleado;
      EXPECT_EQ(driver.LastText(), "Error en el rango de decimales");
      // The low four bits of a message box type hold its set of buttons; the mask drops the icon
      // and other flags, leaving MB_OK.
      EXPECT_EQ(driver.History()[0].request.type & 0xF, static_cast<UINT>(MB_OK));
    }
    EXPECT_EQ(s.Decimales, c.aceptado ? orv::AtoI(c.tecleado) : 2) << c.tecleado;
  }
}

TEST_F(HojasSimboloTest, StoredDecimalsOutOfRangeAreShownAndKeptWithoutAMessageUntilTheUserTypes) {
  tagSIMBOLO s = Registro('V', "010001TEF");
  s.Decimales = 4;  // the market keeps 2
  driver.OnDialog([&](CDialog& d) {
    CDlgEditSimboloBase& hoja = Hoja(d);
    EXPECT_EQ(Texto(*hoja.GetPage(0), se::IDC_ST_DECIMALES), "4");
    // Leaving the page and coming back must not count as an edit: the 4 stays in the box and no
    // message appears.
    hoja.SetActivePage(1);
    hoja.SetActivePage(0);
    EXPECT_EQ(Texto(*hoja.GetPage(0), se::IDC_ST_DECIMALES), "4");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(driver.Count(), 0u);
  EXPECT_EQ(s.Decimales, 4);

  driver.OnDialog([&](CDialog& d) {
    CPropertyPage& p = *Hoja(d).GetPage(0);
    // 5 is above the market's 2 and is refused. What returns is the loaded 4, not the nearest
    // allowed value, even though 4 is itself out of range.
    input::Fill(Control(p, se::IDC_ST_DECIMALES), "5");
    EXPECT_EQ(Texto(p, se::IDC_ST_DECIMALES), "4");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  // The history was not cleared between the two runs. The first left it at 0, so this 1 is the box
  // brought by typing 5.
  EXPECT_EQ(driver.Count(), 1u);
  EXPECT_EQ(s.Decimales, 4);
}

TEST_F(HojasSimboloTest, AMarketTheTableLacksShowsItsCodeAlone) {
  tagSIMBOLO s = Registro('F', "010001FUT");
  orv::SetTextField(s.Mercado, "9999");
  driver.OnDialog([&](CDialog& d) {
    CDlgEditSimboloBase& hoja = Hoja(d);
    // A known market reads as code and name, such as "0001 - Mercado Continuo". Without a row for
    // 9999 there is no name to add, and the settings page, which shows the name alone, stays
    // empty.
    EXPECT_EQ(Texto(*hoja.GetPage(0), se::IDC_FU_MERCADO), "9999");
    EXPECT_EQ(Texto(*hoja.GetPage(1), se::IDC_CF_MERCADO), "");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(std::string(s.Mercado), "9999");
}

TEST_F(HojasSimboloTest, TheFuturesPageChoosesMonthAndYearAndKeepsWhatTheListsLack) {
  tagSIMBOLO s = Registro('F', "010001FUT");
  driver.OnDialog([&](CDialog& d) {
    CPropertyPage& p = *Hoja(d).GetPage(0);
    EXPECT_EQ(Texto(p, se::IDC_FU_NOMBRE), "Telefonica");
    EXPECT_EQ(Texto(p, se::IDC_FU_RAIZ), "01\\0001\\010001FUT");
    EXPECT_EQ(Texto(p, se::IDC_FU_SIMBOL_NUMBER), "123");
    EXPECT_EQ(Texto(p, se::IDC_FU_DECIMALES), "2");
    EXPECT_EQ(Texto(p, se::IDC_FU_MES), "Marzo");
    EXPECT_EQ(Texto(p, se::IDC_FU_ANO), "2004");
    auto* anos = dynamic_cast<CComboBox*>(p.GetDlgItem(se::IDC_FU_ANO));
    ASSERT_NE(anos, nullptr);
    // The list starts at 1999 and includes both ends, hence the + 1: a last year of 2030 would
    // give 32 entries. Taking the last year from AnoActual keeps the test right as the calendar
    // moves on.
    EXPECT_EQ(anos->GetCount(), se::UltimoAnoContrato(se::AnoActual()) - 1999 + 1);
    EXPECT_FALSE(Habilitado(p, se::IDC_FU_TICKS));
    // CB_SETCURSEL moves the selection without telling the parent, so the CBN_SELCHANGE that a
    // user's choice would bring is sent by hand right after it. Without that message the page
    // would not hear of the change.
    p.SendDlgItemMessage(se::IDC_FU_MES, CB_SETCURSEL, 10);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(se::IDC_FU_MES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Control(p, se::IDC_FU_MES)));
    const int pos = anos->FindStringExact(-1, "2009");
    ASSERT_GE(pos, 0);
    anos->SetCurSel(pos);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(se::IDC_FU_ANO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Control(p, se::IDC_FU_ANO)));
    // The digits before the x are read and the rest dropped, giving 4. The futures page takes it
    // although market 0001 keeps 2: the range check belongs to the stock page.
    input::Fill(Control(p, se::IDC_FU_DECIMALES), "4x");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(s.MesContrato, 10);
  EXPECT_EQ(s.AnoContrato, 2009);
  EXPECT_EQ(s.Decimales, 4);

  // Stored values the lists lack: no entry chosen, and OK keeps them.
  s.MesContrato = 14;
  // 14 is past the twelve months and 1990 comes before the list's first year, so both boxes open
  // with no entry. That -1 must not reach the record on OK.
  s.AnoContrato = 1990;
  driver.OnDialog([&](CDialog& d) {
    CPropertyPage& p = *Hoja(d).GetPage(0);
    EXPECT_EQ(Seleccion(p, se::IDC_FU_MES), -1);
    EXPECT_EQ(Seleccion(p, se::IDC_FU_ANO), -1);
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(s.MesContrato, 14);
  EXPECT_EQ(s.AnoContrato, 1990);
}

TEST_F(HojasSimboloTest, TheSettingsPageOpensWithTheRecordsValuesAndStoresTheUsersOnes) {
  orv::test::CommaLocale coma;  // numbers keep their point under a comma locale, when there is one
  tagSIMBOLO s = Registro('V', "010001TEF");
  driver.OnDialog([&](CDialog& d) {
    CDlgEditSimboloBase& hoja = Hoja(d);
    hoja.SetActivePage(1);
    CPropertyPage& p = *hoja.GetPage(1);
    EXPECT_EQ(Texto(p, se::IDC_CF_MERCADO), "Mercado Continuo");
    EXPECT_FALSE(Habilitado(p, se::IDC_CF_MERCADO));
    EXPECT_EQ(Texto(p, se::IDC_CF_PRICE_SCALE), "1/32");
    EXPECT_EQ(Texto(p, se::IDC_CF_POINT_VALUE), "10.5");
    EXPECT_EQ(Texto(p, se::IDC_CF_DAILY_LIMIT), "250");
    EXPECT_EQ(Texto(p, se::IDC_CF_MIN_MOVEMENT), "0.25");
    auto* escalas = dynamic_cast<CComboBox*>(p.GetDlgItem(se::IDC_CF_PRICE_SCALE));
    ASSERT_NE(escalas, nullptr);
    EXPECT_EQ(escalas->GetCount(), 25);
    // The selection is set by position, counting from 0: entry 18 must be "1/32 and 10th of 32nd",
    // the text expected in the record below. Adding or reordering scales breaks this pair.
    escalas->SetCurSel(18);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(se::IDC_CF_PRICE_SCALE, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(escalas->GetSafeHwnd()));
    input::Fill(Control(p, se::IDC_CF_POINT_VALUE), "2.5");
    input::Fill(Control(p, se::IDC_CF_DAILY_LIMIT), "1000");
    input::Fill(Control(p, se::IDC_CF_MIN_MOVEMENT), "uno");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(std::string(s.PriceScale), "1/32 and 10th of 32nd");
  EXPECT_DOUBLE_EQ(s.PointValue, 2.5);
  EXPECT_EQ(s.DailyLimit, 1000);
  EXPECT_DOUBLE_EQ(s.MinMovement, 0.0);  // a text that is no number reads as 0

  // A price scale that is not one of the list's: no entry, and OK stores an empty scale.
  orv::SetTextField(s.PriceScale, "1/3");
  driver.OnDialog([&](CDialog& d) {
    // The settings page is read without being activated, since every page already has its window.
    // Unlike the month and year, a scale the list lacks is not kept on OK.
    EXPECT_EQ(Seleccion(*Hoja(d).GetPage(1), se::IDC_CF_PRICE_SCALE), -1);
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(std::string(s.PriceScale), "");
}

TEST_F(HojasSimboloTest, TheIndexSheetChangesTheCodeAndTheOthersNever) {
  tagSIMBOLO s = Registro('I', "010096.DJI");
  orv::SetTextField(s.Mercado, "0096");
  driver.OnDialog([&](CDialog& d) {
    CPropertyPage& p = *Hoja(d).GetPage(0);
    EXPECT_EQ(Texto(p, se::IDC_IN_VENDOR), "Livaro");
    EXPECT_EQ(Texto(p, se::IDC_IN_CODIGO), "010096.DJI");
    EXPECT_EQ(Texto(p, se::IDC_IN_MERCADO), "0096 - Indices Dow Jones");
    EXPECT_FALSE(Habilitado(p, se::IDC_IN_TICKS));
    input::Fill(Control(p, se::IDC_IN_CODIGO), "010096.DJT");
    input::Fill(Control(p, se::IDC_IN_DESCRIPCION), "Transportes");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(std::string(s.Codigo), "010096.DJT");
  EXPECT_EQ(std::string(s.Descripcion), "Transportes");
  EXPECT_EQ(std::string(s.Nombre), "Telefonica");
  // The index sheet leaves the archive name as it was, empty, where the stock sheet would have
  // written the code into it.
  EXPECT_EQ(std::string(s.ArchiveName), "");
}

TEST_F(HojasSimboloTest, TheIndexCodeBoxRefusesLongerInputButKeepsALongerStoredCode) {
  tagSIMBOLO s = Registro('I', "010096ABCDEFGHIJKLMNOP");  // 22 characters, beyond the box's 20
  driver.OnDialog([&](CDialog& d) {
    CPropertyPage& p = *Hoja(d).GetPage(0);
    // The limit of 20 holds for what is typed, not for text the program puts in the box, so the
    // stored 22 characters are shown whole and OK writes them back uncut.
    EXPECT_EQ(Texto(p, se::IDC_IN_CODIGO), "010096ABCDEFGHIJKLMNOP");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(driver.Count(), 0u);
  EXPECT_EQ(std::string(s.Codigo), "010096ABCDEFGHIJKLMNOP");

  orv::SetTextField(s.Codigo, "010096.DJI");
  driver.OnDialog([&](CDialog& d) {
    CPropertyPage& p = *Hoja(d).GetPage(0);
    input::Fill(Control(p, se::IDC_IN_CODIGO), "010096ABCDEFGHIJKLMNOP");
    // Of the 22 characters typed, the first 20 stay: the six digits and the letters A to N. O and
    // P are refused without a message.
    EXPECT_EQ(Texto(p, se::IDC_IN_CODIGO), "010096ABCDEFGHIJKLMN");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  EXPECT_EQ(std::string(s.Codigo), "010096ABCDEFGHIJKLMN");
}

TEST_F(HojasSimboloTest, CancelKeepsWhatTheSessionPageHandedOverAndNothingElse) {
  enum class Accion { Nada, Guardar, BorrarTodo };
  struct Caso {
    char tipo;
    Accion accion;
  };
  // Each kind is cancelled once untouched and once after a save; deleting everything is tried on
  // the futures sheet only.
  for (const Caso& c : {Caso{'F', Accion::Nada}, Caso{'V', Accion::Nada}, Caso{'I', Accion::Nada},
                        Caso{'F', Accion::Guardar}, Caso{'V', Accion::Guardar}, Caso{'I', Accion::Guardar},
                        Caso{'F', Accion::BorrarTodo}}) {
    SCOPED_TRACE(testing::Message() << c.tipo << " " << static_cast<int>(c.accion));
    tagSIMBOLO s = Registro(c.tipo, "010001TEF");
    const tagSIMBOLO antes = s;
    driver.OnDialog([&](CDialog& d) {
      CDlgEditSimboloBase& hoja = Hoja(d);
      hoja.SetActivePage(2);
      CDlgSessions& p = hoja.GetPaginaSesiones();
      if (c.accion == Accion::Guardar) {
        // "Hora local" chosen and saved: the week and its time basis go to the record.
        p.SendDlgItemMessage(se::IDC_SE_LISTA_MOSTRAR, CB_SETCURSEL, 1);
        p.SendMessage(WM_COMMAND, MAKEWPARAM(se::IDC_SE_LISTA_MOSTRAR, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Control(p, se::IDC_SE_LISTA_MOSTRAR)));
        // Saving hands the week to the sheet, which writes it to the record at once. This is why
        // the Cancel that follows does not undo it.
        input::Click(Control(p, se::IDC_SE_BTN_GUARDAR));
      } else if (c.accion == Accion::BorrarTodo) {
        input::Click(Control(p, se::IDC_SE_BTN_BORRAR_TODO));
      }
      // The first page's values never reach the record without OK.
      hoja.GetPaginaSettings().SetDlgItemText(se::IDC_CF_POINT_VALUE, "99");
      input::Click(Control(d, IDCANCEL));
    });
    EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDCANCEL);
    // Starts from the untouched copy and applies only what the session page handed over. The saved
    // week equals the loaded one, so a save changes just TipoHorario, from 1 to 2.
    tagSIMBOLO esperado = antes;
    if (c.accion == Accion::Guardar) esperado.TipoHorario = 2;
    if (c.accion == Accion::BorrarTodo) std::memset(esperado.Sesiones, 0, sizeof esperado.Sesiones);
    EXPECT_TRUE(Iguales(s, esperado));
    // The byte comparison above only says that something differs; these checks repeat the
    // likeliest fields so that a failure names one.
    EXPECT_EQ(s.TipoHorario, esperado.TipoHorario);
    EXPECT_EQ(s.Sesiones[0].NumPeriodos, esperado.Sesiones[0].NumPeriodos);
    EXPECT_DOUBLE_EQ(s.PointValue, 10.5);
  }
}

TEST_F(HojasSimboloTest, EverySheetTakesTheWeekAndItsTimeBasisFromTheSessionPage) {
  for (char tipo : {'F', 'V', 'I'}) {
    tagSIMBOLO s = Registro(tipo, "010001TEF");
    tagSIMBOLO semana{};
    // Index 4 is Friday, as the week starts with Monday at 0. The periods run 01:00 to 02:00 and
    // 02:30 to 03:20, and Monday is left empty on purpose.
    semana.Sesiones[4].Activo = 1;
    semana.Sesiones[4].NumPeriodos = 2;
    semana.Sesiones[4].Periodos[0] = {3600, 7200, 1, 0, 0};
    semana.Sesiones[4].Periodos[1] = {9000, 12000, 0, 0, 0};
    semana.TipoHorario = 2;
    driver.OnDialog([&](CDialog& d) {
      // Calls the sheet the way the session page does, without working the grid, so the test
      // covers the handover alone.
      Hoja(d).ActualizarPeriodoHorario(&semana);
      input::Click(Control(d, IDOK));
    });
    EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
    // Comparing the whole week also shows that the record's own Monday period is gone: the new
    // week replaces the old one and is not merged into it.
    EXPECT_EQ(0, std::memcmp(s.Sesiones, semana.Sesiones, sizeof s.Sesiones)) << tipo;
    EXPECT_EQ(s.TipoHorario, 2) << tipo;
  }
}

// The session page itself: "Hora local" chosen and "&Guardar" pressed hand the week and its time
// basis to every symbol sheet.
TEST_F(HojasSimboloTest, TheSessionPagesSaveReachesTheRecordWithItsTimeBasis) {
  for (char tipo : {'F', 'V', 'I'}) {
    tagSIMBOLO s = Registro(tipo, "010001TEF");
    driver.OnDialog([&](CDialog& d) {
      CDlgEditSimboloBase& hoja = Hoja(d);
      hoja.SetActivePage(2);
      CDlgSessions& p = hoja.GetPaginaSesiones();
      EXPECT_EQ(p.GetClaseBase(), tipo == 'F' ? se::kBaseFuturos : tipo == 'I' ? se::kBaseIndices : se::kBaseStock);
      EXPECT_EQ(p.GetNumPeriodos(), 1);  // Monday 09:00-17:30 of the record
      EXPECT_EQ(Seleccion(p, se::IDC_SE_LISTA_MOSTRAR), 0);
      p.SendDlgItemMessage(se::IDC_SE_LISTA_MOSTRAR, CB_SETCURSEL, 1);
      p.SendMessage(WM_COMMAND, MAKEWPARAM(se::IDC_SE_LISTA_MOSTRAR, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(Control(p, se::IDC_SE_LISTA_MOSTRAR)));
      input::Click(Control(p, se::IDC_SE_BTN_GUARDAR));
      input::Click(Control(d, IDOK));
    });
    EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK) << tipo;
    EXPECT_EQ(s.TipoHorario, 2) << tipo;
    EXPECT_EQ(s.Sesiones[0].NumPeriodos, 1) << tipo;
    // Choosing another time basis must not shift the times: 09:00 and 17:30 are stored with the
    // same seconds as before.
    EXPECT_EQ(s.Sesiones[0].Periodos[0].Apertura, 32400) << tipo;
    EXPECT_EQ(s.Sesiones[0].Periodos[0].Cierre, 63000) << tipo;
    EXPECT_EQ(std::string(s.Nombre), "Telefonica") << tipo;
  }
}

// A time typed into the session grid as a user types it: a double click on "Cierre" (the first
// click opens the editor, the second lands on it) selects the time, what is typed replaces it, and
// Return ends that edit alone; the sheet stays open. "Aceptar" then keeps the typed time, without
// "&Guardar", on every sheet, and the sheet opened again shows it.
TEST_F(HojasSimboloTest, ReturnInTheSessionGridEndsTheEditAndAceptarKeepsTheTypedTime) {
  for (char tipo : {'F', 'V', 'I'}) {
    SCOPED_TRACE(tipo);
    tagSIMBOLO s = Registro(tipo, "010001TEF");
    driver.OnDialog([&](CDialog& d) {
      CDlgEditSimboloBase& hoja = Hoja(d);
      hoja.SetActivePage(2);
      CGridSesiones* g = hoja.GetPaginaSesiones().GetGrid();
      ASSERT_EQ(g->GetFila(0)[se::kColCierre], "17:30");
      g->AnadirFila({"Martes", "10:00", "14:00", "", "00:00", "00:00"});  // a row below: no edit goes on there
      RECT r;
      ASSERT_EQ(g->GetCellRect(se::kColCierre, 0, &r), UG_SUCCESS);
      // The middle of the cell, worked out from its rectangle, so the click lands on it whatever
      // the column widths are.
      const CPoint centro((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      input::Click(g->m_CUGGrid->m_hWnd, centro);
      ASSERT_TRUE(g->IsEditing());
      input::Click(g->GetEditor()->m_hWnd);  // the second click, on the editor now over the cell
      input::Type("24:00");
      input::Key(VK_RETURN);
      // Return must be used up by the cell editor. Had it reached the sheet it could have pressed
      // the default button, and the modal loop would be ending here.
      EXPECT_TRUE(hoja.ContinueModal());
      EXPECT_FALSE(g->IsEditing());
      EXPECT_EQ(g->GetFila(0)[se::kColCierre], "24:00");
      input::Click(Control(d, IDOK));
    });
    EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
    EXPECT_EQ(driver.Count(), 0u);
    EXPECT_EQ(s.Sesiones[0].NumPeriodos, 1);
    EXPECT_EQ(s.Sesiones[0].Periodos[0].Apertura, 9 * 3600);
    // 24:00 is kept as 86400, the end of the same day; it must not wrap round to 0.
    EXPECT_EQ(s.Sesiones[0].Periodos[0].Cierre, 24 * 3600);
    // The row added for "Martes" arrives as the second day, which shows that OK stores the whole
    // grid and not only the edited cell.
    EXPECT_EQ(s.Sesiones[1].NumPeriodos, 1);
    // The second sheet is built from the record alone, so seeing "24:00" here proves that the time
    // was stored and can be read back.
    driver.OnDialog([&](CDialog& d) {
      CGridSesiones* g = Hoja(d).GetPaginaSesiones().GetGrid();
      EXPECT_EQ(g->GetFila(0)[se::kColCierre], "24:00");
      input::Click(Control(d, IDCANCEL));
    });
    EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDCANCEL);
  }
}

// "Aceptar" with a week the session page would refuse: "&Guardar"'s message, and the sheet stays
// open on the session page; Cancel then leaves the record's week as it was.
TEST_F(HojasSimboloTest, AceptarWithAWrongWeekSaysSoAndKeepsTheSheetOpen) {
  tagSIMBOLO s = Registro('V', "010001TEF");
  const tagSIMBOLO antes = s;
  driver.OnDialog([&](CDialog& d) {
    CDlgEditSimboloBase& hoja = Hoja(d);
    CDlgSessions& p = hoja.GetPaginaSesiones();
    CGridSesiones* g = p.GetGrid();
    // The new row overlaps the record's Monday period from 16:00 to 17:30, which is what makes the
    // week wrong.
    g->AnadirFila({"Lunes", "16:00", "18:00", "", "00:00", "00:00"});  // inside 09:00-17:30
    // Puts another page in front, so that finding the session page active after OK proves the
    // sheet switched to it by itself.
    hoja.SetActivePage(0);
    input::Click(Control(d, IDOK));
    EXPECT_TRUE(hoja.ContinueModal());
    EXPECT_EQ(hoja.GetActivePage(), &p);
    EXPECT_EQ(driver.LastText(), "Se ha producido un error en la configuración de sesiones.");
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDCANCEL);
  // Compares the whole record, not just the week. An accepted OK would have filled ArchiveName, so
  // this also shows that the refused one left nothing of the first page behind.
  EXPECT_TRUE(Iguales(s, antes));
}

TEST_F(HojasSimboloTest, TheFuturesSheetClearsTheWeekWhenTheSessionPageDeletesEveryRow) {
  tagSIMBOLO s = Registro('F', "010001FUT");
  driver.OnDialog([&](CDialog& d) {
    // The same call the page makes after deleting every row. The record starts with a Monday
    // period, so the all-zero week found after OK can only come from this.
    Hoja(d).InicializarPeriodoSimbolo();
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, &mercados, &vendors), IDOK);
  const tagSIMBOLO vacio{};
  EXPECT_EQ(0, std::memcmp(s.Sesiones, vacio.Sesiones, sizeof s.Sesiones));
}

TEST_F(HojasSimboloTest, WithoutAMarketTableTheSettingsStillComeFromTheRecord) {
  tagSIMBOLO s = Registro('V', "010001TEF");
  driver.OnDialog([&](CDialog& d) {
    CDlgEditSimboloBase& hoja = Hoja(d);
    EXPECT_EQ(Texto(*hoja.GetPage(0), se::IDC_ST_MERCADO), "0001");
    EXPECT_EQ(Texto(*hoja.GetPage(1), se::IDC_CF_POINT_VALUE), "10.5");
    input::Click(Control(d, IDOK));
  });
  // Both tables are null here. The stock page falls back to the bare market code, while the four
  // settings, which come from the record, open and are written back as usual.
  EXPECT_EQ(se::EditarSimbolo(nullptr, s, nullptr, nullptr), IDOK);
  EXPECT_EQ(std::string(s.PriceScale), "1/32");
  EXPECT_DOUBLE_EQ(s.PointValue, 10.5);
  EXPECT_EQ(s.DailyLimit, 250);
  EXPECT_DOUBLE_EQ(s.MinMovement, 0.25);
  EXPECT_EQ(std::string(s.Mercado), "0001");
}

TEST_F(HojasSimboloTest, TheSheetShowsThePageItWasAskedToShowFirst) {
  tagSIMBOLO s = Registro('V', "010001TEF");
  for (UINT primera : {0u, 1u, 2u}) {
    // Built directly because EditarSimbolo takes no starting page. Each turn needs a new sheet, as
    // the first page is given to the constructor.
    CDlgEditStock hoja("010001TEF", nullptr, primera, &s, &mercados, &vendors);
    driver.OnDialog([&](CDialog& d) {
      EXPECT_EQ(Hoja(d).GetActiveIndex(), static_cast<int>(primera));
      // Whichever page opens first, the other two must have been made as well.
      for (int i = 0; i < 3; ++i) EXPECT_NE(Hoja(d).GetPage(i)->GetSafeHwnd(), nullptr);
      input::Click(Control(d, IDCANCEL));
    });
    EXPECT_EQ(hoja.DoModal(), IDCANCEL);
  }
}

TEST_F(HojasSimboloTest, TheSheetsCanBeBuiltAndReadWithoutRunning) {
  // GetEstructura on a sheet that never opened writes what the pages were built with: nothing a
  // caller should rely on, but it must not touch a null record.
  CDlgEditStock hoja("010001TEF", nullptr, 0, nullptr, &mercados, &vendors);
  EXPECT_EQ(hoja.GetEstructura(), nullptr);
  EXPECT_EQ(hoja.GetPtrMercados(), &mercados);
  // Here both the week passed in and the sheet's record are null; this call and the next must
  // return without writing anything.
  hoja.ActualizarPeriodoHorario(nullptr);
  hoja.InicializarPeriodoSimbolo();
}

}  // namespace
