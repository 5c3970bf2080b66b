// The session page in its sheets: opening, showing a week, the buttons, reading and saving.
#include "hoja_prueba.h"

#include "symboleditor/recursossesiones.h"
#include "ui/core/winapp.h"
#include "utilkit/timetext.h"

namespace se = orv::symboleditor;
using prueba::Habilitado;
using prueba::HojaSesionesPrueba;
using prueba::PaginaTest;
using prueba::Pulsar;

namespace {

using Sesiones = PaginaTest;

// No SetDatos call comes first, so all that is checked here is the state that creating the page
// leaves behind. An ASSERT inside the callback returns from the callback only; the test function
// itself goes on after Ejecutar.
TEST_F(Sesiones, OpeningMakesTheGridInItsFrameAndDisablesTheEditingButtons) {
  HojaSesionesPrueba hoja(se::kBaseStock);
  hoja.Ejecutar(driver, [&] {
    CDlgSessions& p = hoja.sesiones;
    CGridSesiones* grid = p.GetGrid();
    ASSERT_NE(grid, nullptr);
    CWnd* marco = p.GetDlgItem(se::IDC_SE_MARCO_GRID);
    ASSERT_NE(marco, nullptr);
    // The grid is a child of the frame control and not of the page, so the page's own GetDlgItem
    // looks for it one level too high. That is why the tests reach it through GetGrid().
    EXPECT_EQ(grid->GetParent(), marco);
    EXPECT_EQ(marco->GetParent(), &p);
    EXPECT_EQ(grid->GetDlgCtrlID(), static_cast<int>(se::IDC_SE_VENTANA_GRID));
    EXPECT_TRUE(grid->IsWindowVisible());
    CRect interior, ventana;
    marco->GetClientRect(&interior);
    grid->GetClientRect(&ventana);
    // Two pixels less in each direction: a frame interior 400 wide would need a grid client area
    // 398 wide.
    EXPECT_EQ(ventana.Width(), interior.Width() - 2);
    EXPECT_EQ(ventana.Height(), interior.Height() - 2);

    EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_ANADIR));
    EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_INSERTAR));
    for (UINT id : {se::IDC_SE_BTN_BORRAR_FILA, se::IDC_SE_BTN_BORRAR_TODO, se::IDC_SE_BTN_GUARDAR, se::IDC_SE_BTN_APLICAR})
      EXPECT_FALSE(Habilitado(p, id)) << id;

    // GetDlgItem returns a plain CWnd pointer. The cast gives null when the control was made as
    // another class, so it is asserted before use.
    auto* lista = dynamic_cast<CComboBox*>(p.GetDlgItem(se::IDC_SE_LISTA_MOSTRAR));
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->GetCount(), 3);
    CString t;
    lista->GetLBText(0, t);
    EXPECT_EQ(t, "Hora de Mercado");
    lista->GetLBText(1, t);
    EXPECT_EQ(t, "Hora local");
    lista->GetLBText(2, t);
    EXPECT_EQ(t, "Hora de Meridiano GMT");
    // -1 means no entry is selected: a page without a record shows no time basis, not the first
    // one.
    EXPECT_EQ(lista->GetCurSel(), -1);

    // Both arrays are in column order, and the loop below uses their index as the column number.
    // Row -1 is the heading row.
    const char* titulos[] = {"Dia", "Apertura", "Cierre", "Reset", "Dribble", "Settlement"};
    const int anchos[] = {60, 60, 40, 50, 60, 75};
    ASSERT_EQ(grid->GetNumberCols(), 6);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(grid->GetSH_Width(), 0);
    EXPECT_EQ(grid->GetDefRowHeight(), 16);
    for (int c = 0; c < 6; ++c) {
      EXPECT_STREQ(grid->QuickGetText(c, -1), titulos[c]);
      // The width given, or the heading's own measure when its text is wider.
      EXPECT_EQ(grid->GetColWidth(c), std::max(anchos[c], grid->AnchoParaCabecera(c)));
    }
    // The grid has no rows yet, so the cell kinds are read from the column defaults, which serve
    // the cells that have no settings of their own.
    CUGCell cell;
    grid->GetColDefault(se::kColDia, &cell);
    EXPECT_EQ(cell.GetCellType(), UGCT_DROPLIST);
    // The list starts on Monday, the same order as the week array, where index 0 is Monday and 4
    // is Friday.
    EXPECT_STREQ(cell.GetLabelText(), "Lunes\nMartes\nMiércoles\nJueves\nViernes\nSábado\nDomingo\n");
    grid->GetColDefault(se::kColReset, &cell);
    EXPECT_EQ(cell.GetCellType(), UGCT_CHECKBOX);
    EXPECT_EQ(cell.GetCellTypeEx(), 4608);
    // The four time columns: opening, closing, "Dribble" and "Settlement". Columns 0 and 3 are
    // left out because they hold the weekday list and the check box.
    for (int c : {1, 2, 4, 5}) {
      grid->GetColDefault(c, &cell);
      EXPECT_STREQ(cell.GetMask(), "##:##") << c;
      EXPECT_STREQ(cell.GetText(), "00:00") << c;
    }
    EXPECT_EQ(grid->GetEditCtrl(), grid->GetEditor());
    EXPECT_EQ(grid->GetEditor()->GetDlgCtrlID(), 125);
    EXPECT_FALSE(grid->GetEditor()->IsWindowVisible());
  });
}

TEST_F(Sesiones, ASymbolShowsItsPeriodsAndItsTimeBasis) {
  struct Caso {
    int tipoHorario;
    int seleccion;
  };
  // The list index is TipoHorario less one, so 1, 2 and 3 select 0, 1 and 2. Both 0 and a value
  // past the list, such as 7, leave nothing selected.
  for (const Caso& c : {Caso{0, -1}, Caso{1, 0}, Caso{2, 1}, Caso{3, 2}, Caso{7, -1}}) {
    HojaSesionesPrueba hoja(se::kBaseStock);
    tagSIMBOLO s{};
    // PonerLunes takes minutes while the record holds seconds. 540 minutes is 9 hours, shown as
    // "09:00", and 930 is 15.5 hours, shown as "15:30". Dribble is set directly, hence the factor
    // 60: 845 minutes gives "14:05".
    prueba::PonerLunes(s.Sesiones, {{540, 840}, {930, 1050}});
    s.Sesiones[0].Periodos[0].Reset = 1;
    s.Sesiones[0].Periodos[0].Dribble = 845 * 60;
    s.TipoHorario = c.tipoHorario;
    orv::SetTextField(s.Codigo, CString("SAN"));
    hoja.Ejecutar(driver, [&] {
      CDlgSessions& p = hoja.sesiones;
      p.SetDatos(&s);
      CGridSesiones* g = p.GetGrid();
      ASSERT_EQ(g->GetNumberRows(), 2);
      // One grid row stands for one period, so the weekday is repeated in both rows. A Reset of 0
      // shows as an empty text, whereas a time of 0 shows as "00:00".
      EXPECT_EQ(g->GetFila(0), (se::FilaSesion{"Lunes", "09:00", "14:00", "1", "14:05", "00:00"}));
      EXPECT_EQ(g->GetFila(1), (se::FilaSesion{"Lunes", "15:30", "17:30", "", "00:00", "00:00"}));
      EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_BORRAR_FILA));
      EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_BORRAR_TODO));
      EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_GUARDAR));
      EXPECT_FALSE(Habilitado(p, se::IDC_SE_BTN_APLICAR));
      auto* lista = dynamic_cast<CComboBox*>(p.GetDlgItem(se::IDC_SE_LISTA_MOSTRAR));
      EXPECT_EQ(lista->GetCurSel(), c.seleccion) << c.tipoHorario;
      EXPECT_EQ(orv::GetTextField(p.GetSimbolo().Codigo), "SAN");
      EXPECT_EQ(p.GetPeriodoSimbolo(0)->NumPeriodos, 2);
      // The week has indices 0 to 6. The first index past it gives null instead of a period block,
      // so callers can test the pointer.
      EXPECT_EQ(p.GetPeriodoSimbolo(7), nullptr);
    });
  }
}

// Both records are zeroed and bring no rows, so the different button states cannot come from the
// periods. A symbol without periods leaves nothing to save or delete, while a market turns the
// same buttons on even when its week is empty.
TEST_F(Sesiones, ASymbolWithoutPeriodsLeavesTheButtonsOffAMarketTurnsThemOn) {
  HojaSesionesPrueba simbolo(se::kBaseIndices);
  tagSIMBOLO s{};
  simbolo.Ejecutar(driver, [&] {
    simbolo.sesiones.SetDatos(&s);
    EXPECT_FALSE(Habilitado(simbolo.sesiones, se::IDC_SE_BTN_GUARDAR));
    EXPECT_FALSE(Habilitado(simbolo.sesiones, se::IDC_SE_BTN_BORRAR_TODO));
  });
  HojaSesionesPrueba mercado(se::kBaseMercados);
  st_mercado m{};
  mercado.Ejecutar(driver, [&] {
    mercado.sesiones.SetDatos(m);
    EXPECT_TRUE(Habilitado(mercado.sesiones, se::IDC_SE_BTN_GUARDAR));
    EXPECT_TRUE(Habilitado(mercado.sesiones, se::IDC_SE_BTN_BORRAR_TODO));
    EXPECT_TRUE(Habilitado(mercado.sesiones, se::IDC_SE_BTN_BORRAR_FILA));
  });
}

TEST_F(Sesiones, PeriodsEnteredInReverseAreSavedInOrderWithTheChosenTimeBasis) {
  // The stock sheet hands the time basis over; the futures and index sheets get it in the record
  // as well, and copy it with the sessions.
  for (int clase : {se::kBaseStock, se::kBaseFuturos, se::kBaseIndices}) {
    HojaSesionesPrueba hoja(clase);
    hoja.Ejecutar(driver, [&] {
      CDlgSessions& p = hoja.sesiones;
      Pulsar(p, se::IDC_SE_BTN_ANADIR);
      Pulsar(p, se::IDC_SE_BTN_ANADIR);
      Pulsar(p, se::IDC_SE_BTN_ANADIR);  // a row left without a weekday adds nothing
      // The counter follows the clicks on the add button, not the rows that were filled in, so the
      // third, empty row counts too.
      EXPECT_EQ(p.GetContadorFilas(), 3);
      CGridSesiones* g = p.GetGrid();
      ASSERT_EQ(g->GetNumberRows(), 3);
      // The later period is put in the first row on purpose; saving has to sort by opening time.
      // Only the second row carries a reset and a settlement, which shows that these values move
      // along with their period.
      g->PonerFila(0, {"Lunes", "15:30", "17:30", "", "", ""});
      g->PonerFila(1, {"Lunes", "09:00", "14:00", "1", "", "14:30"});
      auto* lista = dynamic_cast<CComboBox*>(p.GetDlgItem(se::IDC_SE_LISTA_MOSTRAR));
      // Selecting by code sends no CBN_SELCHANGE, so the value expected below can only come from
      // the list being read at save time. Index 1 becomes TipoHorario 2.
      lista->SetCurSel(1);
      Pulsar(p, se::IDC_SE_BTN_GUARDAR);
      ASSERT_EQ(hoja.recibidos.size(), 1u) << clase;
      const tagSIMBOLO& r = hoja.recibidos[0];
      EXPECT_EQ(r.TipoHorario, 2);
      EXPECT_EQ(r.Sesiones[0].Activo, 1);
      ASSERT_EQ(r.Sesiones[0].NumPeriodos, 2);
      // The row typed second is now period 0: "09:00" is 9 * 3600 = 32400 seconds, and its
      // settlement "14:30" is 52200.
      EXPECT_EQ(r.Sesiones[0].Periodos[0].Apertura, 9 * 3600);
      EXPECT_EQ(r.Sesiones[0].Periodos[0].Cierre, 14 * 3600);
      EXPECT_EQ(r.Sesiones[0].Periodos[0].Reset, 1);
      EXPECT_EQ(r.Sesiones[0].Periodos[0].Settlement, 14 * 3600 + 1800);
      EXPECT_EQ(r.Sesiones[0].Periodos[1].Apertura, 15 * 3600 + 1800);
      for (int d = 1; d < kDiasSemana; ++d) EXPECT_EQ(r.Sesiones[d].Activo, 0);
      // The grid was rebuilt from the week, in opening order, without the empty row.
      ASSERT_EQ(g->GetNumberRows(), 2);
      EXPECT_EQ(g->GetFila(0)[se::kColApertura], "09:00");
      EXPECT_EQ(g->GetFila(1)[se::kColApertura], "15:30");
      // Rebuilding the grid sets the counter back to 0 although two rows are shown, so the counter
      // must not be taken for the number of rows.
      EXPECT_EQ(p.GetContadorFilas(), 0);
      EXPECT_TRUE(Cajas().empty());
      // Symbol sheets receive their data in "recibidos"; "guardados" is filled by the markets
      // sheet alone.
      EXPECT_EQ(hoja.guardados.size(), 0u);
    });
  }
}

// The second row opens at 16:00, an hour before the first one closes at 17:00. Saving then gives
// two messages in a fixed order and hands nothing to the sheet.
TEST_F(Sesiones, OverlappingPeriodsAreRefusedOnSave) {
  HojaSesionesPrueba hoja(se::kBaseStock);
  hoja.Ejecutar(driver, [&] {
    CDlgSessions& p = hoja.sesiones;
    Pulsar(p, se::IDC_SE_BTN_ANADIR);
    Pulsar(p, se::IDC_SE_BTN_ANADIR);
    p.GetGrid()->PonerFila(0, {"Lunes", "09:00", "17:00", "", "", ""});
    p.GetGrid()->PonerFila(1, {"Lunes", "16:00", "18:00", "", "", ""});
    Pulsar(p, se::IDC_SE_BTN_GUARDAR);
    EXPECT_EQ(Cajas(), (std::vector<std::string>{se::CSemanaSesiones::kErrorOrden,
                                                 "Se ha producido un error en la configuración de sesiones."}));
    EXPECT_TRUE(hoja.recibidos.empty());
    // A refused save leaves the counter at 2, while a successful one sets it to 0.
    EXPECT_EQ(p.GetContadorFilas(), 2);
  });
}

TEST_F(Sesiones, AddingCountsRowsUpToTwentyOneAndInsertingGoesBeforeTheCurrentRow) {
  HojaSesionesPrueba hoja(se::kBaseStock);
  hoja.Ejecutar(driver, [&] {
    CDlgSessions& p = hoja.sesiones;
    CGridSesiones* g = p.GetGrid();
    // The handler is called directly, so the button's enabled state plays no part in how many
    // additions are counted.
    for (int i = 0; i < 21; ++i) p.OnButtonAdd();
    EXPECT_EQ(g->GetNumberRows(), 21);
    // Deleting the rows one by one lowers the counter; the last three additions then count
    // against it again.
    p.OnButtonAdd();
    EXPECT_EQ(g->GetNumberRows(), 21);
    // The 22nd call adds no row but is counted all the same. Deleting all rows on the stock sheet
    // does not reset the counter, so the click further down makes it 23 and still adds nothing.
    EXPECT_EQ(p.GetContadorFilas(), 22);
    p.OnButtonDeleteAll();
    EXPECT_EQ(g->GetNumberRows(), 0);
    EXPECT_FALSE(Habilitado(p, se::IDC_SE_BTN_BORRAR_TODO));
    EXPECT_FALSE(Habilitado(p, se::IDC_SE_BTN_BORRAR_FILA));
    // Save stays on after everything is deleted, because on this sheet an emptied week is handed
    // over only by saving.
    EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_GUARDAR));
    Pulsar(p, se::IDC_SE_BTN_ANADIR);
    EXPECT_EQ(g->GetNumberRows(), 0);  // still 21 counted additions and more
    EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_BORRAR_FILA));
    EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_GUARDAR));

    // Inserting does not count.
    Pulsar(p, se::IDC_SE_BTN_INSERTAR);
    ASSERT_EQ(g->GetNumberRows(), 1);
    g->PonerFila(0, {"Martes", "10:00", "11:00", "", "", ""});
    // GotoCell takes the column first, then the row. With row 0 current, the new row goes in at 0
    // and pushes "Martes" down to 1.
    g->GotoCell(1, 0);
    Pulsar(p, se::IDC_SE_BTN_INSERTAR);
    ASSERT_EQ(g->GetNumberRows(), 2);
    EXPECT_EQ(g->GetFila(0)[se::kColDia], "");
    EXPECT_EQ(g->GetFila(1)[se::kColDia], "Martes");
    // 21 additions, one refused by the limit and one more refused after the deletion make 23; the
    // two insertions are not in it.
    EXPECT_EQ(p.GetContadorFilas(), 23);
  });
}

TEST_F(Sesiones, OnTheFuturesSheetDeletingHandsTheSessionsOverAtOnce) {
  HojaSesionesPrueba hoja(se::kBaseFuturos);
  tagSIMBOLO s{};
  prueba::PonerLunes(s.Sesiones, {{540, 720}, {780, 900}});
  s.TipoHorario = 1;
  hoja.Ejecutar(driver, [&] {
    CDlgSessions& p = hoja.sesiones;
    p.SetDatos(&s);
    p.GetGrid()->GotoCell(1, 0);
    Pulsar(p, se::IDC_SE_BTN_BORRAR_FILA);
    // No save button was pressed: the deletion alone handed the week over. The remaining period
    // has moved up to index 0 and opens at 780 * 60 = 46800 seconds, 13:00.
    ASSERT_EQ(hoja.recibidos.size(), 1u);
    EXPECT_EQ(hoja.recibidos[0].Sesiones[0].NumPeriodos, 1);
    EXPECT_EQ(hoja.recibidos[0].Sesiones[0].Periodos[0].Apertura, 780 * 60);
    EXPECT_EQ(hoja.recibidos[0].TipoHorario, 1);
    // Rows loaded by SetDatos are not counted but deleting one still subtracts, so the counter
    // goes below zero. It is therefore no index and no row count.
    EXPECT_EQ(p.GetContadorFilas(), -1);
    Pulsar(p, se::IDC_SE_BTN_BORRAR_TODO);
    EXPECT_EQ(hoja.inicializados, 1);
    // Deleting everything resets the counter on this sheet, unlike on the stock sheet, where it
    // keeps its value.
    EXPECT_EQ(p.GetContadorFilas(), 0);
  });
  // The stock sheet waits for "&Guardar".
  HojaSesionesPrueba stock(se::kBaseStock);
  stock.Ejecutar(driver, [&] {
    stock.sesiones.SetDatos(&s);
    stock.sesiones.GetGrid()->GotoCell(1, 0);
    Pulsar(stock.sesiones, se::IDC_SE_BTN_BORRAR_FILA);
    Pulsar(stock.sesiones, se::IDC_SE_BTN_BORRAR_TODO);
    EXPECT_TRUE(stock.recibidos.empty());
    EXPECT_EQ(stock.inicializados, 0);
  });
}

TEST_F(Sesiones, TheMarketsSheetGetsTheMarketWithItsSessionsAndIsMarkedChanged) {
  HojaSesionesPrueba hoja(se::kBaseMercados);
  // Code, name and decimals are not columns of the session grid. They are set here to show that
  // saving replaces only the week and keeps the rest of the market.
  orv::SetTextField(hoja.mercado.Codigo, CString("MC"));
  orv::SetTextField(hoja.mercado.Nombre, CString("Mercado Continuo"));
  hoja.mercado.NumDecimales = 3;
  prueba::PonerLunes(hoja.mercado.Sesiones, {{60, 120}});  // replaced by the grid's rows
  hoja.Ejecutar(driver, [&] {
    CDlgSessions& p = hoja.sesiones;
    Pulsar(p, se::IDC_SE_BTN_ANADIR);
    EXPECT_EQ(hoja.modificado, 1);
    // The mark is cleared before each step, so each 1 belongs to the button just pressed and not
    // to an earlier one.
    hoja.modificado = 0;
    Pulsar(p, se::IDC_SE_BTN_INSERTAR);
    EXPECT_EQ(hoja.modificado, 1);
    p.GetGrid()->PonerFila(0, {"Viernes", "15:30", "17:35", "", "", ""});
    // This period closes at 15:30, exactly when the other one opens. Touching periods are
    // accepted; only a real overlap is refused.
    p.GetGrid()->PonerFila(1, {"Viernes", "09:00", "15:30", "", "", ""});
    hoja.modificado = 0;
    Pulsar(p, se::IDC_SE_BTN_GUARDAR);
    EXPECT_EQ(hoja.modificado, 1);
    ASSERT_EQ(hoja.guardados.size(), 1u);
    const st_mercado& m = hoja.guardados[0];
    EXPECT_EQ(orv::GetTextField(m.Codigo), "MC");
    EXPECT_EQ(orv::GetTextField(m.Nombre), "Mercado Continuo");
    EXPECT_EQ(m.NumDecimales, 3);
    // Monday held a period before the save and is now inactive: days without a row in the grid are
    // emptied, not merged.
    EXPECT_EQ(m.Sesiones[0].Activo, 0);
    ASSERT_EQ(m.Sesiones[4].NumPeriodos, 2);
    EXPECT_EQ(m.Sesiones[4].Periodos[0].Apertura, 9 * 3600);
    EXPECT_EQ(m.Sesiones[4].Periodos[1].Cierre, 17 * 3600 + 35 * 60);
    EXPECT_EQ(hoja.nuevos, 1);
    const st_mercado trabajo = p.GetInformacionMercado();
    // The page's working copy and the market handed to the sheet must be equal byte for byte, not
    // only in the fields checked above.
    EXPECT_EQ(std::memcmp(&trabajo, &m, sizeof m), 0);
    EXPECT_TRUE(hoja.recibidos.empty());
  });
}

TEST_F(Sesiones, AFourthRowOfADayGivesItsMessageAtEveryReading) {
  HojaSesionesPrueba hoja(se::kBaseMercados);
  hoja.Ejecutar(driver, [&] {
    CDlgSessions& p = hoja.sesiones;
    for (int i = 0; i < 4; ++i) p.OnButtonAdd();
    const char* horas[][2] = {{"08:00", "09:00"}, {"10:00", "11:00"}, {"12:00", "13:00"}, {"14:00", "15:00"}};
    for (int i = 0; i < 4; ++i) p.GetGrid()->PonerFila(i, {"Lunes", horas[i][0], horas[i][1], "", "", ""});
    // Reading the grid is enough to get the message; no button is involved. The first three rows
    // of the day are kept and the fourth is dropped.
    p.ObtenerInformacion();
    EXPECT_EQ(driver.Count(), 1u);
    EXPECT_EQ(driver.LastText(), se::CSemanaSesiones::kErrorNumeroPeriodos);
    EXPECT_EQ(p.GetInformacionMercado().Sesiones[0].NumPeriodos, 3);
    // Ordering the day rebuilt the grid from the week, which holds three periods.
    EXPECT_EQ(p.GetGrid()->GetNumberRows(), 3);
    // A fourth row typed again is refused again.
    p.OnButtonAdd();
    // Row 3 is the new one, because the rebuilt grid kept rows 0 to 2. The message count then
    // rises from 1 to 2, so the refusal is not given just once.
    p.GetGrid()->PonerFila(3, {"Lunes", "14:00", "15:00", "", "", ""});
    p.ObtenerInformacion();
    EXPECT_EQ(driver.Count(), 2u);
    EXPECT_EQ(p.GetInformacionMercado().Sesiones[0].NumPeriodos, 3);
  });
}

TEST_F(Sesiones, ChoosingATimeBasisEnablesSave) {
  HojaSesionesPrueba hoja(se::kBaseStock);
  hoja.Ejecutar(driver, [&] {
    CDlgSessions& p = hoja.sesiones;
    EXPECT_FALSE(Habilitado(p, se::IDC_SE_BTN_GUARDAR));
    auto* lista = dynamic_cast<CComboBox*>(p.GetDlgItem(se::IDC_SE_LISTA_MOSTRAR));
    lista->SetCurSel(2);
    // SetCurSel does not notify the parent, so the change message is sent by hand, with the
    // control id in the low word and CBN_SELCHANGE in the high word. SendMessage returns after the
    // handler has run, and the button can be checked at once.
    p.SendMessage(WM_COMMAND, MAKEWPARAM(se::IDC_SE_LISTA_MOSTRAR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(lista->m_hWnd));
    EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_GUARDAR));
  });
}

// The host's main window, recording message 1736.
class VentanaPrincipal : public CWnd {
public:
  std::vector<std::pair<WPARAM, std::string>> recibidos;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == se::WM_SE_APLICAR_SESIONES) {
      // The text is copied while the message is being handled, since the pointer belongs to the
      // sender and may not outlive the call.
      recibidos.emplace_back(wParam, reinterpret_cast<const char*>(lParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(Sesiones, ApplyingToAllSymbolsAsksAndSendsTheMarketCodeToTheMainWindow) {
  CWinApp app("symboleditor");
  VentanaPrincipal principal;
  ASSERT_TRUE(principal.CreateEx(0, nullptr, "Principal", WS_POPUP, 0, 0, 100, 100, nullptr, 0));
  app.m_pMainWnd = &principal;
  struct Caso {
    const char* codigo;
    int respuesta;
    WPARAM numero;
  };
  // The code travels twice, as a number and as text. "00123" gives 123 and keeps its zeros in the
  // text, "MC" is no number and gives 0. In the cancelled case nothing is sent, so its number is
  // not looked at.
  for (const Caso& c : {Caso{"00123", IDOK, 123}, Caso{"MC", IDOK, 0}, Caso{"00123", IDCANCEL, 0}}) {
    // The main window outlives the three cases, so what it recorded in the previous one is dropped
    // first.
    principal.recibidos.clear();
    HojaSesionesPrueba hoja(se::kBaseMercados);
    orv::SetTextField(hoja.mercado.Codigo, CString(c.codigo));
    hoja.Ejecutar(driver, [&] {
      CDlgSessions& p = hoja.sesiones;
      Pulsar(p, se::IDC_SE_BTN_ANADIR);
      p.GetGrid()->PonerFila(0, {"Lunes", "09:00", "17:00", "", "", ""});
      Pulsar(p, se::IDC_SE_BTN_GUARDAR);
      // Nothing of this library enables the button; the handler still does its work.
      EXPECT_FALSE(Habilitado(p, se::IDC_SE_BTN_APLICAR));
      p.GetDlgItem(se::IDC_SE_BTN_APLICAR)->EnableWindow(TRUE);
      // Clearing the driver here makes the history hold the question alone, without any box from
      // the steps before.
      driver.Clear();
      driver.Answer(c.respuesta);
      p.OnBtnAplicarCambios();
      EXPECT_EQ(driver.LastText(), CDlgSessions::kPreguntaAplicar);
      ASSERT_EQ(driver.History().size(), 1u);
      // The mask keeps the button set and drops the icon and default-button bits.
      EXPECT_EQ(driver.History()[0].request.type & MB_TYPEMASK, MB_OKCANCEL);
      if (c.respuesta == IDOK) {
        ASSERT_EQ(principal.recibidos.size(), 1u) << c.codigo;
        EXPECT_EQ(principal.recibidos[0].first, c.numero);
        EXPECT_EQ(principal.recibidos[0].second, c.codigo);
        // Once sent, the button goes off again; after a cancel it stays on, so the user can repeat
        // the request.
        EXPECT_FALSE(Habilitado(p, se::IDC_SE_BTN_APLICAR));
      } else {
        EXPECT_TRUE(principal.recibidos.empty());
        EXPECT_TRUE(Habilitado(p, se::IDC_SE_BTN_APLICAR));
      }
    });
  }
  // The application must not keep a pointer to a window that is about to be destroyed.
  app.m_pMainWnd = nullptr;
  principal.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(Sesiones, TimesAreCheckedOnTabOnlyAndAClickStartsEditingATime) {
  HojaSesionesPrueba hoja(se::kBaseStock);
  hoja.Ejecutar(driver, [&] {
    CDlgSessions& p = hoja.sesiones;
    Pulsar(p, se::IDC_SE_BTN_ANADIR);
    CGridSesiones* g = p.GetGrid();
    // PonerFila stores texts unchecked, which is how an hour of 25 and a minute of 99 get into the
    // row. Only the keys pressed below may correct them.
    g->PonerFila(0, {"Lunes", "25:00", "10:00", "", "12:99", "00:00"});
    // Return while "Cierre" is edited checks nothing.
    ASSERT_EQ(g->StartEdit(se::kColCierre, 0, 0), UG_SUCCESS);
    CUGEditBase* editor = g->GetEditor();
    EXPECT_STREQ(editor->ActiveMask(), "##:##");
    // Only digits are typed; the mask supplies the colon, so "1130" is stored as "11:30".
    for (char ch : std::string("1130")) editor->TypeChar(static_cast<UINT>(ch));
    editor->TypeChar(VK_RETURN);
    EXPECT_FALSE(g->IsEditing());
    EXPECT_EQ(g->GetFila(0), (se::FilaSesion{"Lunes", "25:00", "11:30", "", "12:99", "00:00"}));
    // Tab there turns the opening back to "00:00" and goes on to the next cell.
    ASSERT_EQ(g->StartEdit(se::kColCierre, 0, 0), UG_SUCCESS);
    editor->TypeChar(VK_TAB);
    EXPECT_EQ(g->GetFila(0)[se::kColApertura], "00:00");
    EXPECT_TRUE(g->IsEditing());
    // Tab moves from column 2 to column 3 and keeps editing there. Escape then ends that edit, so
    // that the next StartEdit begins from an idle grid.
    EXPECT_EQ(g->GetEditCol(), se::kColReset);
    editor->TypeChar(VK_ESCAPE);
    // Tab while "Settlement" is edited checks "Dribble".
    ASSERT_EQ(g->StartEdit(se::kColSettlement, 0, 0), UG_SUCCESS);
    editor->TypeChar(VK_TAB);
    EXPECT_EQ(g->GetFila(0)[se::kColDribble], "00:00");
    // "Settlement" is the last column, and the test leaves open whether Tab goes on editing from
    // there. An edit still open is closed in either case.
    if (g->IsEditing()) editor->TypeChar(VK_ESCAPE);

    // A click on a time cell starts editing it; a click on the weekday does not.
    g->PonerFila(0, {"Lunes", "09:00", "17:00", "", "00:00", "00:00"});
    RECT r;
    ASSERT_EQ(g->GetCellRect(se::kColDribble, 0, &r), UG_SUCCESS);
    // The click goes to the inner window that draws the cells, at the centre of the rectangle just
    // read, so it does not depend on column widths.
    orv::input::Click(g->m_CUGGrid->m_hWnd, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_TRUE(g->IsEditing());
    EXPECT_EQ(g->GetEditCol(), se::kColDribble);
    editor->TypeChar(VK_ESCAPE);
    g->SetLeftCol(0);  // the columns are wider than the frame: the weekday may have scrolled away
    ASSERT_EQ(g->GetCellRect(se::kColDia, 0, &r), UG_SUCCESS);
    orv::input::Click(g->m_CUGGrid->m_hWnd, CPoint(r.left + 5, (r.top + r.bottom) / 2));
    EXPECT_FALSE(g->IsEditing());
  });
}

}  // namespace
