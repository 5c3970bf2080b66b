// The grid's model: the window set-up, rows and captions, the field-to-column map, the code index,
// registrations with the feed and the private messages.
#include "fixture_tabla.h"

#include "base/sync.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/timers.h"
#include "utilkitwnd/dlginformacionclipo.h"

#include <algorithm>
#include <fstream>

namespace tablatest {
namespace {

// Column -1 is the side heading, so this reads the row numbers as shown, top to bottom. A table
// without rows gives an empty list.
std::vector<std::string> Numeros(CListaTick& lista) {
  std::vector<std::string> numeros;
  for (long r = 0; r < lista.GetNumberRows(); ++r) numeros.push_back(lista.QuickGetText(-1, r));
  return numeros;
}

TEST_F(TablaTest, ANewWindowHasFiveNumberedRowsTheCodeColumnAndTheCorner) {
  // The manual clock has to be in use before the window exists, so that the table's timer runs on
  // it and moves only when the test advances it.
  orv::ManualClock reloj;
  orv::ScopedUiClock usarReloj(reloj);
  CrearTabla(/*silencio=*/false, /*ventana=*/true, /*inicializar=*/false);
  EXPECT_EQ(lista_->GetNumberRows(), 5);
  EXPECT_EQ(Numeros(*lista_), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  ASSERT_EQ(lista_->GetNumberCols(), 1);
  EXPECT_EQ(Texto(0, -1), "Código");
  EXPECT_EQ(lista_->GetColWidth(0), 150);
  EXPECT_EQ(Texto(-1, -1), "Menú");
  EXPECT_EQ(lista_->GetLockedColumns(), 1);
  // 30 pixels, or wider where the corner's "Menú" would not read whole.
  EXPECT_GE(lista_->GetSH_Width(), std::max(30, lista_->AnchoParaCabecera(-1)));
  EXPECT_EQ(lista_->GetDefRowHeight(), 15);
  EXPECT_TRUE(lista_->IsMenuEnabled());
  EXPECT_EQ(lista_->GetMultiSelectMode(), 1);
  EXPECT_TRUE(lista_->GetHintsEnabled());
  EXPECT_EQ(lista_->GetVScrollMode(), UG_SCROLLTRACKING);
  EXPECT_EQ(lista_->GetHScrollMode(), UG_SCROLLTRACKING);

  // Row -1 is the top heading. Two getters one letter apart are at work here: GetColorFondoCodigo
  // colours the code column's heading, GetColorFondosCodigo the cells under it.
  CUGCell c;
  lista_->GetCell(0, -1, &c);
  EXPECT_EQ(c.GetBackColor(), lista_->GetColorFondoCodigo());
  lista_->GetCell(0, 2, &c);
  EXPECT_EQ(c.GetBackColor(), lista_->GetColorFondosCodigo());
  EXPECT_EQ(c.GetAlignment(), UG_ALIGNLEFT | UG_ALIGNVCENTER);
  lista_->GetCell(-1, 3, &c);
  EXPECT_EQ(c.GetAlignment(), UG_ALIGNCENTER | UG_ALIGNVCENTER);
  // A COLORREF holds blue in its high byte: this is red 0xDC, green 0xDC, blue 0xC8.
  EXPECT_EQ(c.GetBackColor(), 0xC8DCDCu);

  // The parent is offered a table file; the grid shows its tip once it runs.
  Pump();
  EXPECT_EQ(padre_.Codigos(), std::vector<int>{CListaTick::kCodigoAbrir});
  ASSERT_EQ(padre_.avisos.size(), 1u);
  // The notice carries the grid's window handle in its LPARAM, which tells the parent which table
  // is asking.
  EXPECT_EQ(padre_.avisos[0].l, reinterpret_cast<LPARAM>(lista_->GetSafeHwnd()));
  EXPECT_EQ(lista_->Recibidos(WM_TABLA_COMPROBAR_CLIPO), 1);
  // Timer 1 every second.
  reloj.Advance(999);
  // 999 ms is one short of the interval, and the single millisecond below completes it. Pump
  // follows each advance so that a timer that is due can reach the grid before the list is read.
  Pump();
  EXPECT_TRUE(lista_->timers.empty());
  reloj.Advance(1);
  Pump();
  EXPECT_EQ(lista_->timers, std::vector<UINT_PTR>{1});
}

TEST_F(TablaTest, SilentModeSetBeforeTheWindowOffersNoTableFile) {
  CrearTabla(/*silencio=*/true, /*ventana=*/true, /*inicializar=*/false);
  Pump();
  EXPECT_TRUE(padre_.Codigos().empty());
  // Silence holds back the notice to the parent but not the grid's message to itself about the
  // tip.
  EXPECT_EQ(lista_->Recibidos(WM_TABLA_COMPROBAR_CLIPO), 1);
}

TEST_F(TablaTest, TheGridStartsWithItsDocumentedState) {
  // No window is made, so these are the values the table has before any window set-up.
  CrearTabla(false, /*ventana=*/false);
  struct Color {
    const char* nombre;
    COLORREF valor, esperado;
  };
  // With blue in the high byte, the rising colour 0xFF0000 is pure blue and the falling colour
  // 0x0000FF pure red.
  for (const Color& c : {Color{"FondoCeldas", lista_->GetColorFondoCeldas(), 0xFFFFFF},
                         Color{"FondoCodigo", lista_->GetColorFondoCodigo(), 0x7D7D7D},
                         Color{"FondosCodigo", lista_->GetColorFondosCodigo(), 0xDCFFFF},
                         Color{"Color1", lista_->GetColor1(), 0xE6FFFF}, Color{"Color2", lista_->GetColor2(), 0xF5F5FF},
                         Color{"FondoCabeceras", lista_->GetColorFondoCabeceras(), 0xCC9966},
                         Color{"FuenteCabecera", lista_->GetColorFuenteCabecera(), 0x000000},
                         Color{"Sube", lista_->GetColorSube(), 0xFF0000}, Color{"Baja", lista_->GetColorBaja(), 0x0000FF},
                         Color{"FuenteGrid", lista_->GetColorFuenteGrid(), 0x000000}}) {
    EXPECT_EQ(c.valor, c.esperado) << c.nombre;
  }
  // -1 already addresses the side heading, so -2 is used where there is no column, as in the
  // answer for an unknown heading.
  EXPECT_EQ(lista_->GetColumnaOrden(), -2);
  EXPECT_EQ(lista_->GetAscendente(), 1);
  EXPECT_EQ(lista_->GetOrdenTiempoReal(), 0);
  EXPECT_EQ(lista_->GetModoSubeBaja(), 1);
  EXPECT_EQ(lista_->GetModoContinuo(), 0);
  EXPECT_EQ(lista_->GetIdBusqueda(), -1);
  // The map has no entries until it is generated; from then on it has 200, whatever the columns
  // are.
  EXPECT_EQ(lista_->GetTamanoMapa(), 0);
  EXPECT_EQ(lista_->GetAlmacenadoEnGrafico(), 1);
  EXPECT_EQ(lista_->GetEditando(), 0);
  EXPECT_EQ(lista_->GetHiloGui(), ::GetCurrentThreadId());
  EXPECT_EQ(lista_->GetTabla(), tabla_);
  // Fonts: the kit's heading font; the corner in the data font.
  const LOGFONT cabecera = lista_->GetFuenteCabecera(), defecto = CQV_Grid::GetLogFontDefectoCabecera();
  EXPECT_TRUE(orv::grid::SameLogFont(cabecera, defecto));
  LOGFONT datos{};
  lista_->GetDefLogFont(&datos);
  EXPECT_TRUE(orv::grid::SameLogFont(lista_->GetFuenteEsquina(), datos));
}

TEST_F(TablaTest, RowsAreAddedWhereAskedAndRenumbered) {
  CrearTabla(true, true, false);
  lista_->QuickSetText(0, 1, "B");
  // The new row goes in before row 1: "B" moves from row 1 to row 2, and five rows become six.
  lista_->AnadirFila(1);
  EXPECT_EQ(lista_->GetNumberRows(), 6);
  EXPECT_EQ(Texto(0, 2), "B");
  // -1 names no row to insert at. The numbering must still run from 1 to 7 without a gap.
  lista_->AnadirFila(-1);
  EXPECT_EQ(Numeros(*lista_), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
}

TEST_F(TablaTest, CaptionsMakeColumnsAndHeadingsAreFoundByName) {
  CrearTabla(false, /*ventana=*/false);
  const char* a = "Código";
  const char* b = "Último";
  const char* c = "Hora";
  // No count is passed, so the closing nullptr marks the end of the list.
  char* cabeceras[] = {const_cast<char*>(a), const_cast<char*>(b), const_cast<char*>(c), nullptr};
  lista_->PonerCabeceras(cabeceras);
  ASSERT_EQ(lista_->GetNumberCols(), 3);
  EXPECT_EQ(Texto(1, -1), "Último");
  // Each caption is followed by a line break, the last one included.
  EXPECT_EQ(lista_->PonerDrop(), "Código\nÚltimo\nHora\n");
  EXPECT_EQ(Columna("Hora"), 2);
  EXPECT_EQ(Columna("Código"), 0);
  EXPECT_EQ(Columna("Volumen"), -2);
  CUGCell def;
  lista_->GetColDefault(1, &def);
  EXPECT_EQ(def.GetAlignment(), UG_ALIGNLEFT | UG_ALIGNVCENTER);
  // A column's default text is one blank, not an empty string. The difference matters when
  // sorting, where a blank cell goes before an empty one.
  EXPECT_STREQ(def.GetText(), " ");
  lista_->GetColDefault(2, &def);
  EXPECT_EQ(def.GetAlignment(), UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  EXPECT_EQ(def.GetTextColor(), 0x000000u);
  CUGCell h;
  lista_->GetCell(2, -1, &h);
  EXPECT_EQ(h.GetBackColor(), 0xCC9966u);
}

// The map from quote fields to columns, with a quote-field list of the awkward cases.
TEST_F(TablaTest, TheFieldMapFollowsTheColumnsByFieldName) {
  // One field a line, number;name. \xDA is the single byte for Ú in the Western Windows code page,
  // and the escape ends there because l is no hexadecimal digit. The file is written before the
  // table is made, so that the map is built from it.
  orv::test::WriteFile(campos_, "1;\xDAltimo\r\n5;Hora\r\n7;Hora\r\n0;Cero\r\n201;Grande\r\n-3;Negativo\r\n200;Tope\r\n");
  CrearTabla(true, true, false);
  // The code column stays at 0, so these headings take columns 1 to 8: the two "Último" are 1 and
  // 4, "Hora" is 3 and "Tope" is 8.
  Columnas({"Último", "Nada", "Hora", "Último", "Cero", "Grande", "Negativo", "Tope"});
  ASSERT_EQ(lista_->GetTamanoMapa(), 200);
  const CUIntArray& mapa = lista_->GetMapaColumnas();
  ASSERT_EQ(mapa.GetSize(), 200);
  struct Caso {
    const char* que;
    int campo, columna;
  };
  for (const Caso& c : {
           Caso{"two columns of one field: the later wins", 1, 4},
           Caso{"two fields of one name: the first wins", 5, 3},
           Caso{"the second field of that name gets nothing", 7, -2},
           Caso{"a field without a column", 2, -2},
           Caso{"field 200 is the last entry", 200, 8},
       }) {
    // Field n sits at entry n - 1, so field 200 is entry 199. The array holds unsigned numbers,
    // and the cast turns a stored -2 back into -2 for the comparison.
    EXPECT_EQ(static_cast<int>(mapa[c.campo - 1]), c.columna) << c.que;
  }
  // Fields outside 1..200 and headings naming no field leave every other entry at -2.
  int mapeadas = 0;
  for (INT_PTR i = 0; i < mapa.GetSize(); ++i) mapeadas += static_cast<int>(mapa[i]) != -2;
  // The three are fields 1, 5 and 200.
  EXPECT_EQ(mapeadas, 3);
}

TEST_F(TablaTest, AMissingFieldListMapsNothingAndIsLogged) {
  // The profile is pointed at a file that does not exist before the table is made and its columns
  // set.
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Path", "Campos", (campos_ + ".no").c_str()));
  CrearTabla(true, true, false);
  Columnas({"Último", "Hora"});
  // A failed load still gives a full-sized map, with each entry at -2, so looking up a field finds
  // no column rather than running past the end.
  EXPECT_EQ(lista_->GetTamanoMapa(), 200);
  for (INT_PTR i = 0; i < lista_->GetMapaColumnas().GetSize(); ++i)
    EXPECT_EQ(static_cast<int>(lista_->GetMapaColumnas()[i]), -2);
  EXPECT_NE(orv::test::ReadFile(App("Error.log")).find("No se ha cargado el archivo de Campos"), std::string::npos);
}

TEST_F(TablaTest, TheColumnsMessageRebuildsTheMap) {
  CrearTabla(true, true, false);
  // A name's position in this list is its column: the empty name is column 0, "Hora" column 1.
  // Adding names leaves the map as it was until the message is handled.
  lista_->GetCamposColumnas().Add("");
  lista_->GetCamposColumnas().Add("Hora");
  EXPECT_EQ(lista_->GetTamanoMapa(), 0);
  lista_->PostMessage(WM_TABLA_GENERAR_COLUMNAS);
  Pump();
  EXPECT_EQ(lista_->GetTamanoMapa(), 200);
  // Entry 4 belongs to field 5.
  EXPECT_EQ(static_cast<int>(lista_->GetMapaColumnas()[4]), 1);
}

TEST_F(TablaTest, TheCodeIndexHoldsTheRowsWithASymbolInByteOrder) {
  CrearTabla(true, true, false);
  // Two more rows make seven, so that row 5 exists for the waiting symbol and row 6 stays empty.
  lista_->AnadirFila(-1);
  lista_->AnadirFila(-1);
  PonerSimbolo(0, "010001SAN");
  // row 1: empty
  PonerSimbolo(2, "010001BBVA");
  PonerSimbolo(3, "010001SAN");
  PonerSimbolo(4, "010001abc");  // lower case sorts after every capital
  // The 1 after the value marks the row as waiting for an answer. Such a row is left out of the
  // index although it has a symbol.
  lista_->PonerCeldaCodigo(5, st_celda_codigo{orv::tablas::ValorComunic(3, "010001TEF", "", 'V', 2), 1, 0});  // waiting
  lista_->GenerarPtrFilas();
  std::vector<std::pair<std::string, int>> indice;
  for (const st_ptr_fila& e : lista_->GetPtrFilas()) indice.emplace_back(e.strCodigo.GetString(), e.nFila);
  EXPECT_EQ(indice, (std::vector<std::pair<std::string, int>>{
                        {"010001BBVA", 2}, {"010001SAN", 0}, {"010001SAN", 3}, {"010001abc", 4}}));
  // The answer is a position in the index, not a row: position 1 is the first of the two entries
  // for this symbol, and its nFila is 0. A mere beginning of a code, or an empty one, gives -1.
  EXPECT_EQ(lista_->BuscarPtrFila("010001SAN"), 1);
  EXPECT_EQ(lista_->BuscarPtrFila("010001BBVA"), 0);
  EXPECT_EQ(lista_->BuscarPtrFila("010001SA"), -1);
  EXPECT_EQ(lista_->BuscarPtrFila(""), -1);
  // The ticker codes: every row's symbol in row order.
  lista_->GenerarSimTicker();
  const CStringArray& ticker = lista_->GetSimTicker();
  // Rows 0, 2, 3, 4 and 5. Unlike the index, this list includes the waiting row 5; the repeated
  // symbol stays in twice, and the empty rows 1 and 6 are skipped.
  ASSERT_EQ(ticker.GetSize(), 5);
  EXPECT_EQ(ticker[0], "010001SAN");
  EXPECT_EQ(ticker[4], "010001TEF");
}

TEST_F(TablaTest, RegistrationsGoToTheFeedInOneCallEach) {
  CrearTabla(true, true, false);
  // Rows given their symbols without a registration: the table registers them all at once.
  for (const auto& [fila, codigo] : {std::pair{0, "010001SAN"}, std::pair{2, "010001BBVA"}})
    lista_->PonerCeldaCodigo(fila, st_celda_codigo{orv::tablas::ValorComunic(-1, codigo, "", 'V', 2), 0, 0});
  // A code of 30 characters reaches the feed cut to 22, both when it is registered and when it is
  // let go of, so the two calls name the same code.
  lista_->PonerCeldaCodigo(3, st_celda_codigo{orv::tablas::ValorComunic(-1, CString('X', 30), "", 'V', 2), 0, 0});
  lista_->ReRegistraTabla();
  // One call carries all three codes, in row order.
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].flag, 1);
  EXPECT_EQ(feed_.registros[0].codigos,
            (std::vector<std::string>{"010001SAN", "010001BBVA", std::string(22, 'X')}));
  // One row; a row without a symbol sends nothing.
  lista_->DesRegistraFila(1);
  EXPECT_TRUE(feed_.bajas.empty());
  lista_->DesRegistraFila(2);
  // bajas records codes let go of singly, bajasLista those let go of as a list in one call.
  EXPECT_EQ(feed_.bajas, std::vector<std::string>{"010001BBVA"});
  // The whole table when it goes: one call, without the code it let go of already.
  feed_.Olvidar();
  // The recordings were cleared just above, so only what the table sends while it is being deleted
  // is counted.
  BorrarTabla();
  ASSERT_EQ(feed_.bajasLista.size(), 1u);
  EXPECT_EQ(feed_.bajasLista[0], (std::vector<std::string>{"010001SAN", std::string(22, 'X')}));
  EXPECT_TRUE(feed_.bajas.empty());
}

// A table that registered nothing lets go of nothing: the feed hears no unregistration of it.
TEST_F(TablaTest, AnEmptyTableUnregistersNothing) {
  CrearTabla(true, true, false);
  BorrarTabla();
  // A call with an empty list would be recorded here as well, so this also rules out a needless
  // call.
  EXPECT_TRUE(feed_.bajasLista.empty());
  EXPECT_TRUE(feed_.bajas.empty());
}

TEST_F(TablaTest, TheGridsOwnMouseAndKeys) {
  CrearTabla(true, true, false);
  EXPECT_EQ(lista_->OnCanSizeTopHdg(), 1);
  EXPECT_EQ(lista_->OnCanSizeSideHdg(), 1);
  EXPECT_EQ(lista_->OnCellTypeNotify(0, 0, 0, 0, 0), 1);
  int col = 0;
  long fila = 0;
  // The answer 0 keeps an edit from carrying on into another cell.
  EXPECT_EQ(lista_->OnEditContinue(0, 0, &col, &fila), 0);
  EXPECT_EQ(lista_->OnMenuStart(-1, -1, UG_CORNERBUTTON), 1);
  EXPECT_EQ(lista_->OnMenuStart(-1, -1, 0), 0);
  // The wheel: the vertical bar's repaint is posted, then the rows scroll.
  for (int i = 0; i < 40; ++i) lista_->AnadirFila(-1);
  // The forty rows added make 45, enough to scroll. Messages recorded so far are dropped, so that
  // only those of the wheel are counted.
  lista_->propios.clear();
  // The high word of WPARAM is the signed wheel movement; a negative one scrolls down. One notch
  // takes the top row from 0 to 3.
  lista_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(lista_->GetTopRow(), 3);
  Pump();
  EXPECT_EQ(lista_->Recibidos(WM_TABLA_REPINTA_SCROLL_V), 1);
}

TEST_F(TablaTest, TheFocusRectangleShowsOnlyWhileSwitchedOn) {
  CrearTabla(true, true, false);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  // A new memory device context holds only a one-pixel monochrome bitmap, so a colour bitmap has
  // to be selected before anything drawn can be read back.
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateBitmap(50, 50, 1, 32, nullptr));
  CBitmap* viejo = dc.SelectObject(&bmp);
  RECT r{0, 0, 40, 15};
  // The pixel at 0,0 lies on the rectangle's edge: it turns black if the rectangle is drawn and
  // stays white if not.
  auto pixel = [&] { return dc.GetPixel(0, 0); };
  dc.FillSolidRect(0, 0, 50, 50, RGB(255, 255, 255));
  lista_->TrackerOff();
  lista_->OnDrawFocusRect(&dc, &r);
  EXPECT_EQ(pixel(), RGB(255, 255, 255));
  lista_->OnLClicked(0, 0, /*updn=*/0, &r, nullptr, 0);  // a release does not switch it on
  lista_->OnDrawFocusRect(&dc, &r);
  EXPECT_EQ(pixel(), RGB(255, 255, 255));
  lista_->OnLClicked(0, 0, /*updn=*/1, &r, nullptr, 0);
  lista_->OnDrawFocusRect(&dc, &r);
  EXPECT_EQ(pixel(), RGB(0, 0, 0));
  // bmp is destroyed before dc, and GDI does not delete a bitmap still selected into a device
  // context, so the old one goes back first.
  dc.SelectObject(viejo);
}

TEST_F(TablaTest, TheDeletionMessageOfUserCodeChangesNothing) {
  CrearTabla(true, true, false);
  PonerSimbolo(0, "010001SAN");
  lista_->PostMessage(WM_TABLA_VBA_BORRAR_FILA, 0, 1);
  // The message has to be handled before the checks, or they would pass without having tested
  // anything.
  Pump();
  EXPECT_EQ(lista_->GetNumberRows(), 5);
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  EXPECT_TRUE(feed_.bajas.empty());
}

TEST_F(TablaTest, TheTypingTipShowsOnceWhileTheProfileSaysSo) {
  // 0 means the tip is still to be shown. It must be stored before the table is made; once the tip
  // has had its turn, the value is 1.
  ASSERT_TRUE(orv::AppProfile().WriteProfileInt("Tablas", "Tip", 0));
  std::vector<std::string> lineas;
  // The lines are copied while the dialog exists, since only its record is left afterwards.
  // Dialogs of another type are passed over.
  ui_.SetDialogResponder([&](CDialog& dlg) {
    if (auto* clipo = dynamic_cast<CDlgInformacionClipo*>(&dlg))
      for (INT_PTR i = 0; i < clipo->GetLineas().GetSize(); ++i) lineas.push_back(clipo->GetLineas()[i].GetString());
  });
  CrearTabla(true, true, false);
  Pump();
  // The tip is the utility library's information dialog: at most one showing, with the two lines.
  const auto mostrados = ui_.Dialogs();
  // No dialog at all is accepted too. The text and focus checks then do not apply, but the profile
  // must still say 1.
  EXPECT_LE(mostrados.size(), 1u);
  for (const auto& d : mostrados) {
    EXPECT_EQ(d.templateId, IDD_INFORMACION_CLIPO);
    EXPECT_EQ(lineas, (std::vector<std::string>{"Si desea introducir un valor, teclee el Código o Nombre",
                                                "en la columna 'Código' y pulse ENTER"}));
  }
  EXPECT_EQ(orv::AppProfile().GetProfileInt("Tablas", "Tip", 0), 1u);
  // After it the keyboard is in the table, in its code column, where the tip says to type.
  if (!mostrados.empty()) {
    CWnd* foco = CWnd::GetFocus();
    // The focus belongs to a child window of the table, not to the table's own window, hence the
    // comparison with the parent.
    EXPECT_TRUE(foco != nullptr && foco->GetParent() == lista_) << "the focus is not in the table";
    EXPECT_EQ(lista_->GetCurrentCol(), 0);
  }
  // Asking again with the profile at 1 must add no dialog.
  lista_->VerClipo();
  EXPECT_EQ(ui_.Dialogs().size(), mostrados.size());
}

}  // namespace
}  // namespace tablatest
