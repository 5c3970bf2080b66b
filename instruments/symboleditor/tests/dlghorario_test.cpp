// The markets sheet on a market table loaded from a scratch application folder: the row and record
// conversion, opening, "&Nuevo", "Borrar", the sessions of a market, OK and Cancel.
#include "hoja_prueba.h"

#include "symboleditor/dlghorario.h"
#include "symboleditor/recursossesiones.h"
#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"
#include "ui/core/userinput.h"

#include <algorithm>
#include <string>

namespace se = orv::symboleditor;
using orv::test::CountBytes;
using orv::test::ReadFile;
using orv::test::Record;
using orv::test::WriteFile;
using prueba::Habilitado;
using prueba::Pulsar;

namespace {

// The fixed values show up in the expected rows of the tests below: position "5", time difference
// "1" and country "ESP", with decimals "2" unless given.
st_mercado Mercado(const char* codigo, const char* nombre, int decimales = 2) {
  st_mercado m{};
  orv::SetTextField(m.Codigo, CString(codigo));
  orv::SetTextField(m.Nombre, CString(nombre));
  m.NivelPos = 5;
  m.NumDecimales = decimales;
  orv::SetTextField(m.Pais, CString("ESP"));
  m.DifHoraria = 1;
  return m;
}

// Checks record to row once, then row to record for a table of typed texts. A row has no place for
// sessions, so those must come through the second conversion untouched.
TEST(FilaMercado, RowAndRecordConvertFieldByField) {
  st_mercado m = Mercado("MC", "Mercado Continuo", 3);
  m.NivelPos = 12;
  m.DifHoraria = -6;
  // The helper takes minutes from midnight: 540 is 09:00 and 1050 is 17:30. Having a period here
  // makes the sessions non-zero, so wiping them would be noticed.
  prueba::PonerLunes(m.Sesiones, {{540, 1050}});
  const se::FilaMercado fila = se::FilaDeMercado(m);
  EXPECT_EQ(fila, (se::FilaMercado{"MC", "Mercado Continuo", "12", "3", "-6", "ESP"}));

  struct Caso {
    const char* nombre;
    se::FilaMercado fila;
    const char* codigo;
    const char* mercado;
    int pos, decimales, dif;
    const char* pais;
  };
  const std::string largo(150, 'n');
  // 101 characters are what the name field keeps of the 150 typed; code and country keep 5 and 3.
  const std::string nombre101(101, 'n');
  const std::vector<Caso> casos = {
      {"plain", {"NYSE", "Bolsa de Nueva York", "5", "2", "-6", "USA"}, "NYSE", "Bolsa de Nueva York", 5, 2, -6, "USA"},
      {"long texts are cut to the fields",
       {"ABCDEFG", largo.c_str(), "5", "2", "0", "ESPA"},
       "ABCDE",
       nombre101.c_str(),
       5,
       2,
       0,
       "ESP"},
      {"an accented letter is one byte", {"MEÑÑÑÑ", "Año", "1", "1", "1", "ÑÑÑÑ"}, "MEÑÑÑ", "Año", 1, 1, 1, "ÑÑÑ"},
      {"numbers read as integers", {"X", "Y", "12abc", "", " -3", "ESP"}, "X", "Y", 12, 0, -3, "ESP"},
  };
  for (const Caso& c : casos) {
    // Starting from the filled record means that a field the conversion skipped would show the old
    // value, such as position 12, and not the expected one.
    st_mercado r = m;
    se::MercadoDeFila(c.fila, &r);
    EXPECT_EQ(orv::GetTextField(r.Codigo), c.codigo) << c.nombre;
    EXPECT_EQ(orv::GetTextField(r.Nombre), c.mercado) << c.nombre;
    EXPECT_EQ(r.NivelPos, c.pos) << c.nombre;
    EXPECT_EQ(r.NumDecimales, c.decimales) << c.nombre;
    EXPECT_EQ(r.DifHoraria, c.dif) << c.nombre;
    EXPECT_EQ(orv::GetTextField(r.Pais), c.pais) << c.nombre;
    EXPECT_EQ(std::memcmp(r.Sesiones, m.Sesiones, sizeof m.Sesiones), 0) << c.nombre;
  }
}

// Runs the markets sheet on real files. A test calls Preparar to fill the file and the table, then
// Ejecutar to open the sheet and act on it, and afterwards compares the table, the file and the
// result of the sheet. The checks read the file through new tables, so they see the disk and not
// what the sheet holds in memory.
class HojaMercados : public orv::test::AppFoldersWithData {
protected:
  void SetUp() override {
    AppFoldersWithData::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::appresources::Registrar();
  }
  void TearDown() override {
    // Messages still queued are delivered while the application folders exist; the base class ends
    // them next.
    orv::PumpPendingMessages();
    AppFoldersWithData::TearDown();
  }
  std::string Fichero() const { return App("Datos/General/Mercados.dat"); }
  // A table of `mercados` written to the file and loaded from it.
  void Preparar(std::initializer_list<st_mercado> mercados) {
    CAdmMercados escribir;
    // The result is not checked here, unlike that of the load into tabla below, which must read
    // back what was just saved.
    escribir.Load(Fichero().c_str());
    for (const st_mercado& m : mercados) escribir.Add(m);
    ASSERT_TRUE(escribir.Save("Mercados.dat"));
    // The table is filled from the file and not from the list, so both start with the same bytes.
    ASSERT_EQ(tabla.Load(Fichero().c_str()), 1);
  }
  // The codes of the file's markets, in order.
  std::vector<std::string> CodigosFichero() const {
    CAdmMercados leida;
    EXPECT_EQ(leida.Load(Fichero().c_str()), 1);
    std::vector<std::string> out;
    for (int i = 0; i < leida.GetSize(); ++i) out.push_back(orv::GetTextField(leida.GetItem(i)->Codigo).GetString());
    return out;
  }
  // Table and file hold the same bytes.
  void TablaIgualAFichero() {
    CAdmMercados leida;
    ASSERT_EQ(leida.Load(Fichero().c_str()), 1);
    // A fatal check, because the loop below indexes both tables with one counter.
    ASSERT_EQ(leida.GetSize(), tabla.GetSize());
    for (int i = 0; i < tabla.GetSize(); ++i)
      EXPECT_EQ(std::memcmp(leida.GetItem(i), tabla.GetItem(i), sizeof(st_mercado)), 0) << i;
  }
  // DoModal returns only when the sheet closes, so the script runs from the driver's dialog
  // callback and a button then ends the sheet. A failed ASSERT in a script returns from the script
  // alone; the button is still pressed and the test does not hang in the modal loop. The result
  // can be read once this method returns.
  void Ejecutar(CDlgHorario& hoja, const std::function<void()>& script, int fin = IDCANCEL) {
    driver.OnDialog([&, fin](CDialog&) {
      script();
      hoja.PressButton(fin == IDOK ? PSBTN_OK : PSBTN_CANCEL);
    });
    resultado = hoja.DoModal();
  }

  CAdmMercados tabla;
  orv::ScriptedUiDriver driver;
  // Must stay below driver: it is built from it, and members are destroyed in reverse order, so it
  // goes first.
  orv::ScopedModalDriver use{driver};
  int resultado = 0;
};

TEST_F(HojaMercados, OpensWithOneRowPerMarketAndTheirTotal) {
  Preparar({Mercado("MC", "Mercado Continuo"), Mercado("NYSE", "Bolsa de Nueva York"), Mercado("LSE", "Londres")});
  CDlgHorario hoja("Mercados", &tabla);
  Ejecutar(hoja, [&] {
    CDlgMercados* p = hoja.GetPaginaMercados();
    // Both pages exist, the markets page shows.
    EXPECT_NE(hoja.GetPaginaSesiones()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(hoja.GetActiveIndex(), 0);
    CGridMercados* g = p->GetGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetParent(), p->GetDlgItem(se::IDC_SE_MARCO_GRID));
    ASSERT_EQ(g->GetNumberRows(), 3);
    EXPECT_EQ(g->GetFila(1), (se::FilaMercado{"NYSE", "Bolsa de Nueva York", "5", "2", "1", "ESP"}));
    EXPECT_EQ(p->GetTotal(), 3);
    CString total;
    p->GetDlgItemText(se::IDC_SE_TOTAL, total);
    EXPECT_EQ(total, "3");
    EXPECT_TRUE(Habilitado(*p, se::IDC_SE_BTN_BORRAR_MERCADO));
    EXPECT_TRUE(Habilitado(*p, se::IDC_SE_BTN_NUEVO));
    const char* titulos[] = {"Código", "Mercado", "Pos.", "Decimales", "Dif. Horaria", "País", ""};
    const int anchos[] = {75, 180, 30, 100, 100, 50, 20};
    ASSERT_EQ(g->GetNumberCols(), 7);
    for (int c = 0; c < 7; ++c) {
      EXPECT_STREQ(g->QuickGetText(c, -1), titulos[c]);
      // The listed widths are minimums: a column whose header needs more room takes the header's
      // width.
      EXPECT_EQ(g->GetColWidth(c), std::max(anchos[c], g->AnchoParaCabecera(c)));
    }
    CUGCell cell;
    g->GetColDefault(se::kColBoton, &cell);
    EXPECT_EQ(cell.GetCellType(), g->GetTipoElipsis());
    // The limits equal the number of characters the record's text fields keep, so the editor takes
    // no more than can be stored.
    EXPECT_EQ(g->GetColTextLimit(se::kColCodigo), 5);
    EXPECT_EQ(g->GetColTextLimit(se::kColNombre), 101);
    EXPECT_EQ(g->GetColTextLimit(se::kColPais), 3);
    EXPECT_EQ(g->GetColTextLimit(se::kColPos), 0);
    EXPECT_EQ(g->GetEditor()->GetDlgCtrlID(), 125);
    EXPECT_TRUE(g->IsMenuEnabled());
  });
  EXPECT_EQ(resultado, IDCANCEL);

  CAdmMercados vacia;
  // The load is not checked; what matters is a table without markets, for which "Borrar" must
  // start disabled.
  vacia.Load(App("Datos/General/Vacio.dat").c_str());
  CDlgHorario otra("Mercados", &vacia);
  Ejecutar(otra, [&] {
    CDlgMercados* p = otra.GetPaginaMercados();
    EXPECT_EQ(p->GetGrid()->GetNumberRows(), 0);
    EXPECT_EQ(p->GetTotal(), 0);
    EXPECT_FALSE(Habilitado(*p, se::IDC_SE_BTN_BORRAR_MERCADO));
  });
}

// Follows a market from "&Nuevo" to the bytes on disk: the row is typed, the sessions are added on
// the second page in reverse order, and "Guardar" stores the market while the sheet is still open.
TEST_F(HojaMercados, NewMarketWithReverseMondayPeriodsIsStoredInOpeningOrder) {
  Preparar({});
  CDlgHorario hoja("Mercados", &tabla);
  Ejecutar(hoja, [&] {
    CDlgMercados* p = hoja.GetPaginaMercados();
    CGridMercados* g = p->GetGrid();
    Pulsar(*p, se::IDC_SE_BTN_NUEVO);
    EXPECT_FALSE(Habilitado(*p, se::IDC_SE_BTN_NUEVO));  // "&Nuevo" twice is impossible
    EXPECT_TRUE(Habilitado(*p, se::IDC_SE_BTN_BORRAR_MERCADO));
    ASSERT_EQ(g->GetNumberRows(), 1);
    EXPECT_STREQ(g->QuickGetText(se::kColPos, 0), "5");
    // The user types the row's cells.
    const char* textos[] = {"NYSE", "Bolsa de Nueva York", nullptr, "2", "-6", "USA"};
    for (int c = 0; c < 6; ++c) {
      if (!textos[c]) continue;
      ASSERT_EQ(g->StartEdit(c, 0, 0), UG_SUCCESS);
      for (const char* t = textos[c]; *t; ++t) g->GetEditor()->TypeChar(static_cast<UINT>(*t));
      // Tab takes the typed text and may open the editor on another cell.
      g->GetEditor()->TypeChar(VK_TAB);
    }
    // Escape closes an editor that the last Tab left open, without changing that cell.
    if (g->IsEditing()) g->GetEditor()->TypeChar(VK_ESCAPE);
    EXPECT_EQ(g->GetFila(0), (se::FilaMercado{"NYSE", "Bolsa de Nueva York", "5", "2", "-6", "USA"}));
    ASSERT_TRUE(hoja.SetActivePage(1));
    CDlgSessions* s = hoja.GetPaginaSesiones();
    EXPECT_EQ(s->GetNumPeriodos(), 0);
    Pulsar(*s, se::IDC_SE_BTN_ANADIR);
    Pulsar(*s, se::IDC_SE_BTN_ANADIR);
    // The afternoon period goes in the first row, so only a sort by opening time can put 09:30 in
    // the first slot of the record. The empty times are to be stored as zero.
    s->GetGrid()->PonerFila(0, {"Lunes", "13:00", "16:00", "", "", ""});
    s->GetGrid()->PonerFila(1, {"Lunes", "09:30", "12:00", "1", "", ""});
    Pulsar(*s, se::IDC_SE_BTN_GUARDAR);
    EXPECT_TRUE(Habilitado(*p, se::IDC_SE_BTN_NUEVO));
    EXPECT_EQ(p->GetTotal(), 1);
    // The sheet now reports that symbols have to take over the changed market.
    EXPECT_EQ(hoja.GetModificarMercadosTodosSimbolos(), 1);
  });
  // Stored at once, whatever ends the sheet.
  EXPECT_EQ(resultado, IDCANCEL);
  // The expected 600 bytes. A day is an active flag, a count and three periods of 20 bytes, 68 in
  // all, so the week runs from 112 to 112 + 7 * 68 = 588, where the decimals follow. Monday's
  // first period starts at 120 and its second at 140. Offsets not named here must be zero.
  const std::string registro = Record(600)
                                   .text(0, "NYSE")
                                   .text(6, "Bolsa de Nueva York")
                                   .i32(108, 5)
                                   .i32(112, 1)
                                   .i32(116, 2)
                                   .i32(120, 9 * 3600 + 1800)
                                   .i32(124, 12 * 3600)
                                   .i32(128, 1)
                                   .i32(140, 13 * 3600)
                                   .i32(144, 16 * 3600)
                                   .i32(588, 2)
                                   .text(592, "USA")
                                   .i32(596, -6)
                                   .data();
  // The file is the number of records followed by the records themselves, so the comparison also
  // fails on stray bytes at the end.
  EXPECT_EQ(ReadFile(Fichero()), CountBytes(1) + registro);
  CAdmMercados leida;
  ASSERT_EQ(leida.Load(Fichero().c_str()), 1);
  ASSERT_EQ(leida.GetSize(), 1);
  EXPECT_EQ(leida.GetItem(0)->Sesiones[0].Periodos[0].Apertura, 9 * 3600 + 1800);
  EXPECT_EQ(leida.GetItem(0)->Sesiones[0].Periodos[1].Apertura, 13 * 3600);
  TablaIgualAFichero();
}

TEST_F(HojaMercados, ReturnWithABlankCellSaysSoOtherwiseShowsTheSessions) {
  Preparar({Mercado("MC", "Mercado Continuo")});
  CDlgHorario hoja("Mercados", &tabla);
  Ejecutar(hoja, [&] {
    CDlgMercados* p = hoja.GetPaginaMercados();
    CGridMercados* g = p->GetGrid();
    // The new row comes after the one existing market, so it is row 1.
    Pulsar(*p, se::IDC_SE_BTN_NUEVO);
    RECT r;
    ASSERT_EQ(g->GetCellRect(se::kColNombre, 1, &r), UG_SUCCESS);
    orv::input::Click(g->m_CUGGrid->m_hWnd, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(g->GetFilaPulsada(), 1);
    ASSERT_TRUE(g->IsEditing());
    // The keys as the keyboard sends them: Return reaches the editor, not the sheet's "Aceptar".
    orv::input::Type("Nuevo");
    orv::input::Key(VK_RETURN);
    // Only the name was typed, so other cells of the row are still blank. The message must leave
    // the typed name in the grid, the sheet open and the first page showing.
    EXPECT_EQ(driver.LastText(), "Tiene casillas en blanco");
    EXPECT_EQ(hoja.GetActiveIndex(), 0);
    EXPECT_STREQ(g->QuickGetText(se::kColNombre, 1), "Nuevo");
    EXPECT_TRUE(hoja.ContinueModal());
    // Every cell filled: Return takes the row and shows its sessions, and edits no other cell of
    // the page it leaves.
    g->PonerFila(1, {"XETRA", "Francfort", "5", "2", "1", "DEU"});
    // Forgets the earlier message, so that a count of 0 below proves the full row raised none.
    driver.Clear();
    ASSERT_EQ(g->StartEdit(se::kColPais, 1, 0), UG_SUCCESS);
    orv::input::Key(VK_RETURN);
    EXPECT_EQ(driver.Count(), 0u);
    EXPECT_EQ(hoja.GetActiveIndex(), 1);
    EXPECT_TRUE(hoja.ContinueModal());
    EXPECT_FALSE(g->IsEditing());
    // The sheet and the page must both hold the row just taken, since the session page works on
    // that market.
    EXPECT_EQ(orv::GetTextField(hoja.GetMercado().Codigo), "XETRA");
    EXPECT_EQ(orv::GetTextField(p->GetInformacionMercado().Nombre), "Francfort");
  });
}

TEST_F(HojaMercados, TheEllipsisOfARowShowsItsSessionsOnTheSessionPage) {
  st_mercado mc = Mercado("MC", "Mercado Continuo");
  // Two Monday periods in minutes, 09:00 to 17:30 and 17:40 to 17:50. The market is second in the
  // table, so its button is in row 1 and a mix-up with row 0 would show no periods.
  prueba::PonerLunes(mc.Sesiones, {{540, 1050}, {1060, 1070}});
  Preparar({Mercado("NYSE", "Bolsa de Nueva York"), mc});
  CDlgHorario hoja("Mercados", &tabla);
  Ejecutar(hoja, [&] {
    CGridMercados* g = hoja.GetPaginaMercados()->GetGrid();
    g->SetLeftCol(se::kColDecimales);  // the buttons lie past the frame's width
    RECT r;
    ASSERT_EQ(g->GetCellRect(se::kColBoton, 1, &r), UG_SUCCESS);
    orv::input::Click(g->m_CUGGrid->m_hWnd, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(hoja.GetActiveIndex(), 1);
    EXPECT_EQ(g->GetFilaPulsada(), 1);
    CDlgSessions* s = hoja.GetPaginaSesiones();
    ASSERT_EQ(s->GetNumPeriodos(), 2);
    EXPECT_EQ(s->GetGrid()->GetFila(0), (se::FilaSesion{"Lunes", "09:00", "17:30", "", "00:00", "00:00"}));
    EXPECT_EQ(orv::GetTextField(hoja.GetMercado().Codigo), "MC");
  });
}

// Answers the question first with no, then with yes, and reads the file inside the script: the
// sheet is still open, so the deletion cannot have waited for OK.
TEST_F(HojaMercados, DeletingAsksFirstAndWritesTheFileAtOnce) {
  Preparar({Mercado("MC", "Mercado Continuo"), Mercado("NYSE", "Bolsa de Nueva York"), Mercado("LSE", "Londres")});
  CDlgHorario hoja("Mercados", &tabla);
  Ejecutar(hoja, [&] {
    CDlgMercados* p = hoja.GetPaginaMercados();
    CGridMercados* g = p->GetGrid();
    // Column 0 of row 1, which makes NYSE the market that the button acts on.
    g->GotoCell(0, 1);
    // The answer is queued before the button is pressed, because the question is asked and
    // answered during the press.
    driver.Answer(IDNO);
    Pulsar(*p, se::IDC_SE_BTN_BORRAR_MERCADO);
    EXPECT_EQ(driver.LastText(), "¿Desea borrar el mercado NYSE?");
    EXPECT_EQ(driver.History().back().request.type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(g->GetNumberRows(), 3);
    EXPECT_EQ(tabla.GetSize(), 3);
    driver.Answer(IDYES);
    Pulsar(*p, se::IDC_SE_BTN_BORRAR_MERCADO);
    EXPECT_EQ(g->GetNumberRows(), 2);
    EXPECT_EQ(CodigosFichero(), (std::vector<std::string>{"MC", "LSE"}));
    EXPECT_EQ(p->GetTotal(), 2);
    EXPECT_TRUE(Habilitado(*p, se::IDC_SE_BTN_NUEVO));
    // The last rows go too, and "Borrar" with them.
    for (int i = 0; i < 2; ++i) {
      // The remaining rows move up, so row 0 is the next market both times.
      g->GotoCell(0, 0);
      driver.Answer(IDYES);
      Pulsar(*p, se::IDC_SE_BTN_BORRAR_MERCADO);
    }
    EXPECT_EQ(g->GetNumberRows(), 0);
    EXPECT_FALSE(Habilitado(*p, se::IDC_SE_BTN_BORRAR_MERCADO));
    EXPECT_TRUE(CodigosFichero().empty());
  });
  // Cancel does not bring a deleted market back.
  EXPECT_EQ(resultado, IDCANCEL);
  EXPECT_EQ(tabla.GetSize(), 0);
}

// An edit goes into the table in memory as soon as its cell is left, before anything is saved.
// Cancel must therefore undo it in the table as well, or the table and the file would differ
// afterwards.
TEST_F(HojaMercados, ACancelledSheetLeavesTableAndFileEqual) {
  Preparar({Mercado("MC", "Mercado Continuo"), Mercado("NYSE", "Bolsa de Nueva York")});
  const std::string antes = ReadFile(Fichero());
  CDlgHorario hoja("Mercados", &tabla);
  Ejecutar(hoja, [&] {
    CGridMercados* g = hoja.GetPaginaMercados()->GetGrid();
    // A new name typed into the first row (over the old one, which the edit starts selected),
    // then another cell of the row clicked.
    ASSERT_EQ(g->StartEdit(se::kColNombre, 0, 0), UG_SUCCESS);
    for (char ch : std::string("Madrid")) g->GetEditor()->TypeChar(static_cast<UINT>(ch));
    // Escape drops the typed text. The name is then typed again and the edit is ended by a click
    // on another cell, which does take it.
    g->GetEditor()->TypeChar(VK_ESCAPE);
    EXPECT_STREQ(g->QuickGetText(se::kColNombre, 0), "Mercado Continuo");
    ASSERT_EQ(g->StartEdit(se::kColNombre, 0, 0), UG_SUCCESS);
    for (char ch : std::string("Madrid")) g->GetEditor()->TypeChar(static_cast<UINT>(ch));
    RECT r;
    ASSERT_EQ(g->GetCellRect(se::kColDecimales, 0, &r), UG_SUCCESS);
    orv::input::Click(g->m_CUGGrid->m_hWnd, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // The edit reached the table's record of that code, and that record only.
    EXPECT_EQ(orv::GetTextField(tabla.GetItemCodigo("MC")->Nombre), "Madrid");
    EXPECT_EQ(orv::GetTextField(tabla.GetItemCodigo("NYSE")->Nombre), "Bolsa de Nueva York");
  });
  EXPECT_EQ(resultado, IDCANCEL);
  EXPECT_EQ(ReadFile(Fichero()), antes);
  TablaIgualAFichero();
  // The name read "Madrid" while the sheet was open, so the old one here shows that Cancel put it
  // back.
  EXPECT_EQ(orv::GetTextField(tabla.GetItemCodigo("MC")->Nombre), "Mercado Continuo");
}

TEST_F(HojaMercados, OkWritesTheEditedTable) {
  Preparar({Mercado("MC", "Mercado Continuo"), Mercado("NYSE", "Bolsa de Nueva York")});
  CDlgHorario hoja("Mercados", &tabla);
  // Passing IDOK makes Ejecutar end the sheet with OK instead of its default, Cancel.
  Ejecutar(
      hoja,
      [&] {
        CGridMercados* g = hoja.GetPaginaMercados()->GetGrid();
        ASSERT_EQ(g->StartEdit(se::kColDecimales, 1, 0), UG_SUCCESS);
        g->GetEditor()->TypeChar('4');
        g->GetEditor()->TypeChar(VK_TAB);
        // Tab has already taken the 4; Escape only closes an editor opened on another cell.
        if (g->IsEditing()) g->GetEditor()->TypeChar(VK_ESCAPE);
      },
      IDOK);
  EXPECT_EQ(resultado, IDOK);
  CAdmMercados leida;
  ASSERT_EQ(leida.Load(Fichero().c_str()), 1);
  EXPECT_EQ(leida.GetItemCodigo("NYSE")->NumDecimales, 4);
  TablaIgualAFichero();
}

// Looking up a market by code also brings its record up to date from the grid. The row is found by
// its code and not by the current cell; otherwise the texts of one market would be written into
// another's record.
TEST_F(HojaMercados, LookingUpACodeWritesOnlyTheRowThatHoldsIt) {
  Preparar({Mercado("MC", "Mercado Continuo"), Mercado("NYSE", "Bolsa de Nueva York")});
  CDlgHorario hoja("Mercados", &tabla);
  Ejecutar(hoja, [&] {
    CDlgMercados* p = hoja.GetPaginaMercados();
    CGridMercados* g = p->GetGrid();
    // Changes the text in the grid alone, without an edit, so the table still has the old name
    // until the look-up.
    g->QuickSetText(se::kColNombre, 1, "NY");
    g->GotoCell(0, 0);  // the current row holds another market
    st_mercado* ny = p->GetMercado("NYSE");
    ASSERT_NE(ny, nullptr);
    EXPECT_EQ(orv::GetTextField(ny->Nombre), "NY");
    EXPECT_EQ(orv::GetTextField(ny->Codigo), "NYSE");
    EXPECT_EQ(orv::GetTextField(tabla.GetItemCodigo("MC")->Nombre), "Mercado Continuo");
    // A code that no row holds gives a null pointer, which a caller has to test for.
    EXPECT_EQ(p->GetMercado("XXX"), nullptr);
  });
}

TEST_F(HojaMercados, AMarketWithoutCodeIsNotStored) {
  Preparar({Mercado("MC", "Mercado Continuo")});
  const std::string antes = ReadFile(Fichero());
  CDlgHorario hoja("Mercados", &tabla);
  int avisos = 0;
  hoja.SetAvisoGuardado([&] { ++avisos; });
  // GuardarMercado is called without opening the sheet, so it has to work without the pages being
  // shown.
  EXPECT_FALSE(hoja.GuardarMercado(Mercado("", "Sin código")));
  EXPECT_EQ(driver.LastText(), "Tiene casillas en blanco");
  EXPECT_EQ(ReadFile(Fichero()), antes);
  EXPECT_EQ(tabla.GetSize(), 1);
  // The callback reports successful saves only: a refused market leaves the count at 0, and the
  // two stored below bring it to 2.
  EXPECT_EQ(avisos, 0);
  EXPECT_FALSE(hoja.GetFicheroGuardado());
  // A market of a code the table has replaces it, moving to the end.
  ASSERT_TRUE(hoja.GuardarMercado(Mercado("NYSE", "Bolsa de Nueva York")));
  ASSERT_TRUE(hoja.GuardarMercado(Mercado("MC", "Madrid", 4)));
  // MC was first in the file and is now last, because the new record is added at the end and the
  // old one goes. The order of the table is thus not kept when a market is saved again.
  EXPECT_EQ(CodigosFichero(), (std::vector<std::string>{"NYSE", "MC"}));
  TablaIgualAFichero();
  EXPECT_EQ(avisos, 2);
  EXPECT_TRUE(hoja.GetFicheroGuardado());
}

}  // namespace

namespace {

// When the file cannot be written, storing and deleting must both leave the table as it was. The
// folder is missing, so the load gives 0 and MC exists in memory alone.
TEST_F(HojaMercados, AFailedWriteLeavesTheTableAsTheFileWas) {
  // A table whose file lies in a folder that does not exist cannot be written.
  ASSERT_EQ(tabla.Load(App("Perdido/Mercados.dat").c_str()), 0);
  tabla.Add(Mercado("MC", "Mercado Continuo"));
  CDlgHorario hoja("Mercados", &tabla);
  EXPECT_FALSE(hoja.GuardarMercado(Mercado("NYSE", "Bolsa de Nueva York")));
  EXPECT_EQ(driver.LastText(), "No se han podido guardar los cambios en los mercados.");
  // NYSE must be gone again after the failed write, leaving MC as the single market.
  ASSERT_EQ(tabla.GetSize(), 1);
  EXPECT_EQ(orv::GetTextField(tabla.GetItem(0)->Codigo), "MC");
  EXPECT_FALSE(hoja.GetFicheroGuardado());

  // "Borrar" keeps the row and the market when the file cannot take the deletion.
  Ejecutar(hoja, [&] {
    CDlgMercados* p = hoja.GetPaginaMercados();
    p->GetGrid()->GotoCell(0, 0);
    // The user agrees to the deletion, so only the failed write can be what keeps the row, the
    // market and the total at 1.
    driver.Answer(IDYES);
    Pulsar(*p, se::IDC_SE_BTN_BORRAR_MERCADO);
    EXPECT_EQ(p->GetGrid()->GetNumberRows(), 1);
    EXPECT_EQ(tabla.GetSize(), 1);
    EXPECT_EQ(p->GetTotal(), 1);
  });
}

}  // namespace
