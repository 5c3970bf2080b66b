// The table's commands on a small table: what each does, the common end (a sort column that is
// gone dropped, the rows sorted again under real-time sort, code 777), and the document marked
// modified only by the commands that changed the table.
#include "menu_fixture.h"

#include "grid/gridkitdlg.h"
#include "profile/profile.h"
#include "ui/dialogs/commdlg.h"
#include "ui/controls/controls.h"
#include "ui/core/userinput.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace tablatest {
namespace {

using CC = orv::CommonDialogRequest;
namespace fs = std::filesystem;

class ComandosTest : public MenuTest {};

TEST_F(ComandosTest, RowCommandsInsertAppendAndDeleteRows) {
  Tabla({"SAN", "TEF", "BBVA", ""});
  // "Insertar Fila" before the clicked row.
  Comando(2000, 1, 1);
  EXPECT_EQ(lista_->GetNumberRows(), 5);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAN", "", "TEF", "BBVA", ""}));
  EXPECT_EQ(CodigoFila(2), "010001TEF");
  EXPECT_GE(Avisos777(), 1);
  EXPECT_TRUE(Modificado());

  // "Añadir Fila" at the end.
  marco_->doc.SetModifiedFlag(FALSE);
  Comando(2019);
  EXPECT_EQ(lista_->GetNumberRows(), 6);
  EXPECT_TRUE(Modificado());

  // "Eliminar Fila": every row holding a selected cell, once, its symbol unregistered.
  marco_->doc.SetModifiedFlag(FALSE);
  lista_->ClearSelections();
  lista_->SelectRange(1, 2, 3, 3);
  Comando(2001);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAN", "", "", ""}));
  EXPECT_EQ(feed_.bajas, (std::vector<std::string>{"010001BBVA", "010001TEF"}));
  EXPECT_EQ(lista_->BuscarPtrFila("010001TEF"), -1);
  EXPECT_EQ(lista_->GetPtrFilas().size(), 1u);
  EXPECT_TRUE(Modificado());
}

TEST_F(ComandosTest, AlignmentCommandsSetTheirFlagAndClearTheOthersOfTheirAxis) {
  struct Caso {
    int item;
    short antes, despues;
  };
  const Caso casos[] = {
      {2002, UG_ALIGNRIGHT | UG_ALIGNTOP, UG_ALIGNLEFT | UG_ALIGNTOP},
      {2003, UG_ALIGNLEFT | UG_ALIGNBOTTOM, UG_ALIGNCENTER | UG_ALIGNBOTTOM},
      {2004, UG_ALIGNCENTER | UG_ALIGNVCENTER, UG_ALIGNRIGHT | UG_ALIGNVCENTER},
      {2005, UG_ALIGNRIGHT | UG_ALIGNBOTTOM, UG_ALIGNRIGHT | UG_ALIGNTOP},
      {2006, UG_ALIGNLEFT | UG_ALIGNTOP, UG_ALIGNLEFT | UG_ALIGNVCENTER},
      {2007, UG_ALIGNCENTER | UG_ALIGNVCENTER, UG_ALIGNCENTER | UG_ALIGNBOTTOM},
  };
  Tabla({"SAN", "TEF", ""});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.item);
    for (int col = 1; col <= 2; ++col)
      for (long fila = 0; fila <= 1; ++fila) lista_->QuickSetAlignment(col, fila, c.antes);
    lista_->ClearSelections();
    lista_->SelectRange(1, 0, 1, 1);
    marco_->doc.SetModifiedFlag(FALSE);
    Comando(c.item);
    EXPECT_EQ(Celda(1, 0).GetAlignment(), c.despues);
    EXPECT_EQ(Celda(1, 1).GetAlignment(), c.despues);
    EXPECT_EQ(Celda(2, 0).GetAlignment(), c.antes);  // not selected
    EXPECT_TRUE(Modificado());
  }
}

TEST_F(ComandosTest, TheCommonEndSortsAgainUnderRealTimeSortAndPosts777) {
  Tabla({"SAN", "TEF", "BBVA", ""});
  const int ultimo = Columna("Último");
  Valor(ultimo, 0, "3.5");
  Valor(ultimo, 1, "1.25");
  Valor(ultimo, 2, "2");
  E(&EstadoLista::m_nColumnaOrden) = ultimo;
  E(&EstadoLista::m_nAscendente) = 1;

  // Off: a common-end command leaves the rows where they are.
  Comando(2021);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAN", "TEF", "BBVA", ""}));
  EXPECT_EQ(Avisos777(), 1);

  // "Tiempo Real" switches it on (a change), and its own common end sorts.
  Comando(2013);
  EXPECT_EQ(lista_->GetOrdenTiempoReal(), 1);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"TEF", "BBVA", "SAN", ""}));
  EXPECT_EQ(lista_->GetPtrFilas()[0].strCodigo, "010001BBVA");
  EXPECT_EQ(lista_->GetPtrFilas()[0].nFila, 1);
  EXPECT_TRUE(Modificado());

  // A sort column that no longer exists is dropped before any sort.
  marco_->doc.SetModifiedFlag(FALSE);
  E(&EstadoLista::m_nColumnaOrden) = lista_->GetNumberCols();
  Comando(8000);
  EXPECT_EQ(lista_->GetColumnaOrden(), -2);
  EXPECT_EQ(padre_.Cuantos(CListaTick::kCodigoMaximizar), 1);
  EXPECT_FALSE(Modificado());

  // "Desactivar Tiempo Real".
  Comando(2014);
  EXPECT_EQ(lista_->GetOrdenTiempoReal(), 0);
  EXPECT_TRUE(Modificado());
}

TEST_F(ComandosTest, CommandsThatChangeNothingLeaveTheDocumentUnmodified) {
  Tabla({"SAN", "TEF", ""});
  lista_->GotoCell(2, 1);
  struct Caso {
    int item;
    int avisos777;  // the common end's code (0 for a direct command)
  };
  // Copy, print, floating window, positions, ticker, maximise, restore, links, the macro list;
  // and the dialogs cancelled: colours, fonts, headings, query, open, save, save as, export.
  const Caso casos[] = {{2024, 0}, {2017, 1}, {2018, 0}, {2022, 1}, {2026, 1}, {8000, 1}, {8001, 1},
                        {8013, 0}, {2021, 1}, {2020, 1}, {2015, 1}, {8007, 0}, {8008, 0}, {2009, 0},
                        {2008, 0}, {2010, 0}, {2011, 0}, {8011, 0}, {8012, 0}, {2012, 1}, {8009, 1},
                        {8002, 0}, {8003, 0}, {8004, 0}, {8014, 0}, {2016, 1}};
  ui_.SetDialogResponder([](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
  ui_.OnCommonDialog([](CC&) { return false; });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.item);
    padre_.avisos.clear();
    for (int i = 0; i < 3; ++i) ui_.CancelCommonDialog();
    Comando(c.item);
    EXPECT_FALSE(Modificado());
    EXPECT_EQ(Avisos777(), c.avisos777);
  }
  EXPECT_EQ(lista_->GetNombreTabla(), "");
  EXPECT_EQ(lista_->GetNumberRows(), 3);
  // "Imprimir ..." asked for a printer.
  bool impresora = false;
  for (const CC& d : ui_.CommonDialogs()) impresora |= d.kind == CC::Kind::PrintSetup;
  EXPECT_TRUE(impresora);
}

TEST_F(ComandosTest, TheTableFileDialogsOfferTableFilesInTheTablesFolder) {
  Tabla({"SAN", ""});
  for (int i = 0; i < 3; ++i) ui_.CancelCommonDialog();
  Comando(8002);
  Comando(8003);  // a table never saved: "Guardar como..."
  Comando(8004);
  const auto dialogos = ui_.CommonDialogs();
  ASSERT_EQ(dialogos.size(), 3u);
  const CC::Kind tipos[] = {CC::Kind::Open, CC::Kind::Save, CC::Kind::Save};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dialogos[i].kind, tipos[i]);
    ASSERT_EQ(dialogos[i].filters.size(), 1u);
    EXPECT_EQ(dialogos[i].filters[0].first, "Ficheros de Tablas (*.fgt)");
    EXPECT_EQ(dialogos[i].filters[0].second, "*.fgt");
    EXPECT_EQ(dialogos[i].defaultExtension, "fgt");
    EXPECT_NE(dialogos[i].initialFolder.find("Documentos/Tablas"), std::string::npos);
    EXPECT_TRUE(dialogos[i].flags & OFN_HIDEREADONLY);
    EXPECT_TRUE(dialogos[i].flags & OFN_OVERWRITEPROMPT);
  }
  EXPECT_FALSE(Modificado());
  EXPECT_TRUE(feed_.bajasLista.empty());  // a cancelled open unregisters nothing
}

TEST_F(ComandosTest, SaveSaveAsAndOpenWriteAndReadTableFilesNamedAsTheFileNameSays) {
  Tabla({"SAN", "TEF", ""});
  fs::create_directories(App("Mis.Datos"));
  // "Guardar" of a table never saved asks for a name; the extension follows the file name.
  ui_.AnswerFile(App("Mis.Datos/tabla"));
  Comando(8003);
  const std::string ruta = App("Mis.Datos/tabla.fgt");
  EXPECT_TRUE(fs::is_regular_file(ruta));
  EXPECT_FALSE(fs::exists(App("Mis.Datos/tabla")));
  EXPECT_EQ(fs::path(lista_->GetNombreTabla().GetString()), fs::path(ruta));
  EXPECT_FALSE(Modificado());

  // "Guardar" again writes to the same file without asking.
  fs::remove(ruta);
  Comando(8003);
  EXPECT_TRUE(fs::is_regular_file(ruta));
  EXPECT_EQ(ui_.CommonDialogs().size(), 1u);

  // "Guardar como..." with a name that has a dot keeps it as typed.
  ui_.AnswerFile(Carpeta() + "copia.v2");
  Comando(8004);
  EXPECT_TRUE(fs::is_regular_file(Carpeta() + "copia.v2"));
  EXPECT_EQ(fs::path(lista_->GetNombreTabla().GetString()), fs::path(Carpeta() + "copia.v2"));

  // "Abrir...": the table's symbols go, the file's come, the chart is told.
  Tabla({"BBVA", ""});
  padre_.avisos.clear();
  ui_.AnswerFile(ruta);
  Comando(8002);
  ASSERT_EQ(feed_.bajasLista.size(), 1u);
  EXPECT_EQ(feed_.bajasLista[0], std::vector<std::string>{"010001BBVA"});
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  EXPECT_EQ(CodigoFila(1), "010001TEF");
  EXPECT_EQ(fs::path(lista_->GetNombreTabla().GetString()), fs::path(ruta));
  EXPECT_TRUE(Modificado());
  bool avisado = false;
  for (const auto& a : padre_.avisos) avisado |= a.mensaje == CListaTick::REG_MSG_ADMGRAFICO_COMMAND && a.w == 0x20000u;
  EXPECT_TRUE(avisado);

  // A file that cannot be read leaves the table and its symbols registered.
  Tabla({"BBVA", ""});
  const std::string danada = Carpeta() + "danada.fgt";
  {
    std::ofstream f(danada, std::ios::binary);
    f << "no es una tabla";
  }
  ui_.AnswerFile(danada);
  Comando(8002);
  EXPECT_TRUE(feed_.bajasLista.empty());
  EXPECT_TRUE(feed_.bajas.empty());
  EXPECT_EQ(CodigoFila(0), "010001BBVA");
  EXPECT_FALSE(Modificado());

  // The open dialog a new table offers unregisters nothing.
  Tabla({"BBVA", ""});
  ui_.AnswerFile(ruta);
  lista_->DialogoAbrir();
  EXPECT_TRUE(feed_.bajasLista.empty());
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  EXPECT_TRUE(Modificado());
}

// The open dialog a new table offers, cancelled once its typing tip was seen already: the keyboard is
// in the table's code column, not back in the window that had it before the table was made.
TEST_F(ComandosTest, TheOpenDialogOfANewTableLeavesTheKeyboardInItsCodeColumn) {
  orv::AppProfile().WriteProfileInt("Tablas", "Tip", 1);
  Tabla({"BBVA", ""});
  lista_->GotoCell(2, 1);
  marco_->SetFocus();
  ASSERT_NE(::GetFocus(), lista_->m_CUGGrid->GetSafeHwnd());
  ui_.CancelCommonDialog();
  lista_->DialogoAbrir();
  EXPECT_EQ(::GetFocus(), lista_->m_CUGGrid->GetSafeHwnd());
  EXPECT_EQ(lista_->GetCurrentCol(), 0);
  EXPECT_EQ(lista_->GetCurrentRow(), 1);
}

// A table of a file of its own: each change, from its menu or a code typed into a row, marks the
// document and counts against the file until the file is written or read again; a table another
// file was opened into holds just that file.
TEST_F(ComandosTest, ChangesCountAgainstTheTablesOwnFileUntilItIsWrittenOrRead) {
  Tabla({"SAN", "TEF", ""});
  fs::create_directories(Carpeta());
  const std::string ruta = Carpeta() + "propia.fgt";
  ASSERT_EQ(lista_->GrabarTabla(ruta.c_str()), 1);
  ASSERT_EQ(lista_->CargarTabla(ruta.c_str()), 1);
  EXPECT_TRUE(lista_->TieneArchivoPropio());
  EXPECT_FALSE(lista_->GetCambiosSinGrabar());
  struct Cambio {
    const char* que;
    std::function<void()> hacer;
  };
  const Cambio cambios[] = {
      {"Añadir Fila", [&] { Comando(2019); }},
      {"a code typed into a row", [&] { Escribir(1, "BBVA"); }},
      {"a row emptied by typing", [&] { Escribir(0, ""); }},
  };
  for (const Cambio& c : cambios) {
    SCOPED_TRACE(c.que);
    ASSERT_EQ(lista_->CargarTabla(ruta.c_str()), 1);
    marco_->doc.SetModifiedFlag(FALSE);
    c.hacer();
    EXPECT_TRUE(Modificado());
    EXPECT_TRUE(lista_->GetCambiosSinGrabar());
  }
  // "Guardar" writes it where it lives.
  Comando(8003);
  EXPECT_FALSE(lista_->GetCambiosSinGrabar());
  // A typed entry cancelled changes nothing.
  marco_->doc.SetModifiedFlag(FALSE);
  Escribir(1, "REP", TRUE);
  EXPECT_FALSE(Modificado());
  EXPECT_FALSE(lista_->GetCambiosSinGrabar());
  // "Abrir..." another file: another table in the document, the same as its file.
  Comando(2019);
  ASSERT_TRUE(lista_->GetCambiosSinGrabar());
  marco_->doc.SetModifiedFlag(FALSE);
  ui_.AnswerFile(ruta);
  Comando(8002);
  EXPECT_TRUE(Modificado());
  EXPECT_FALSE(lista_->GetCambiosSinGrabar());
}

TEST_F(ComandosTest, EventsGoUpForTheFloatingWindowPositionsAndTicker) {
  Tabla({"SAN", "TEF", "BBVA", ""});
  // "Flotante": the first selected quote cell, column by column.
  lista_->ClearSelections();
  lista_->SelectRange(2, 1, 3, 2);
  Comando(2018);
  ASSERT_EQ(feed_.eventos.size(), 1u);
  EXPECT_EQ(feed_.eventos[0].evento, 0);
  EXPECT_EQ(feed_.eventos[0].codigo, "010001TEF");
  EXPECT_EQ(Avisos777(), 0);

  // "Ver Posiciones": code "@" shown code of the current row.
  lista_->GotoCell(1, 2);
  Comando(2022);
  ASSERT_EQ(feed_.eventos.size(), 2u);
  EXPECT_EQ(feed_.eventos[1].evento, 1);
  EXPECT_EQ(lista_->GetPeticionPosiciones(), "010001BBVA@BBVA");
  // On a row without symbol nothing goes up.
  lista_->GotoCell(1, 3);
  Comando(2022);
  EXPECT_EQ(feed_.eventos.size(), 2u);

  // "Ver Ticker" twice hands the same list, not a doubled one.
  Comando(2026);
  Comando(2026);
  ASSERT_EQ(feed_.eventos.size(), 4u);
  EXPECT_EQ(feed_.eventos[3].evento, 2);
  const CStringArray& codigos = lista_->GetCodigosTicker();
  ASSERT_EQ(codigos.GetSize(), 3);
  EXPECT_EQ(codigos[0], "010001SAN");
  EXPECT_EQ(codigos[2], "010001BBVA");
  EXPECT_EQ(lista_->GetNombreTicker(), "");
  EXPECT_FALSE(Modificado());
}

TEST_F(ComandosTest, CloseMaximiseAndRestoreAskTheParent) {
  Tabla({"SAN", ""});
  Comando(8001);
  Comando(8005);
  const auto codigos = padre_.Codigos();
  EXPECT_EQ(codigos, (std::vector<int>{1629, 777, 888}));
  ASSERT_FALSE(padre_.avisos.empty());
  EXPECT_EQ(padre_.avisos.back().mensaje, CListaTick::REG_MSG_ADMGRAFICO_COMMAND);
  EXPECT_EQ(padre_.avisos.back().w, 0x20000u);
}

TEST_F(ComandosTest, DeleteColumnDeletesTheCurrentQuoteColumnOnly) {
  Tabla({"SAN", ""});
  const int columnas = lista_->GetNumberCols();
  lista_->GotoCell(0, 0);
  Comando(8010);
  EXPECT_EQ(lista_->GetNumberCols(), columnas);
  EXPECT_FALSE(Modificado());
  const int hora = Columna("Hora");
  E(&EstadoLista::m_nColumnaOrden) = columnas - 1;
  lista_->GotoCell(hora, 0);
  Comando(8010);
  EXPECT_EQ(lista_->GetNumberCols(), columnas - 1);
  EXPECT_EQ(Columna("Hora"), -2);
  EXPECT_EQ(lista_->GetColumnaOrden(), columnas - 2);
  EXPECT_TRUE(Modificado());
}

TEST_F(ComandosTest, FontChoicesApplyAlsoAfterACancelAndMarkOnlyAChoice) {
  Tabla({"SAN", ""});
  const LOGFONT antes = lista_->GetFuenteCabecera();
  ui_.CancelCommonDialog();
  Comando(8012);
  const LOGFONT despues = lista_->GetFuenteCabecera();
  EXPECT_EQ(std::memcmp(&antes, &despues, sizeof(LOGFONT)), 0);
  EXPECT_FALSE(Modificado());
  ASSERT_EQ(ui_.CommonDialogs().size(), 1u);
  EXPECT_EQ(ui_.CommonDialogs()[0].kind, CC::Kind::Font);
  EXPECT_TRUE(ui_.CommonDialogs()[0].flags & CF_SCREENFONTS);
  EXPECT_TRUE(ui_.CommonDialogs()[0].flags & CF_EFFECTS);

  // "Cancelar" in the data font's dialog: it starts from the cells' own font, and the table keeps
  // its font, its column widths and its row heights.
  const LOGFONT datos = lista_->GetFuenteGrid();
  std::vector<int> anchos;
  for (int c = 0; c < lista_->GetNumberCols(); ++c) anchos.push_back(lista_->GetColWidth(c));
  lista_->SetColWidth(1, anchos[1] + 40);  // wider than its longest text, as the user left it
  anchos[1] = lista_->GetColWidth(1);
  const int alto = lista_->GetRowHeight(0);
  ui_.CancelCommonDialog();
  Comando(8011);
  ASSERT_EQ(ui_.CommonDialogs().size(), 2u);
  EXPECT_STREQ(ui_.CommonDialogs()[1].font.lfFaceName, datos.lfFaceName);
  EXPECT_EQ(ui_.CommonDialogs()[1].font.lfHeight, datos.lfHeight);
  const LOGFONT tras = lista_->GetFuenteGrid();
  EXPECT_EQ(std::memcmp(&tras, &datos, sizeof(LOGFONT)), 0);
  for (int c = 0; c < lista_->GetNumberCols(); ++c) EXPECT_EQ(lista_->GetColWidth(c), anchos[c]) << c;
  EXPECT_EQ(lista_->GetRowHeight(0), alto);
  EXPECT_FALSE(Modificado());

  LOGFONT lf = antes;
  std::strcpy(lf.lfFaceName, "DejaVu Sans Mono");
  lf.lfHeight = -20;
  ui_.AnswerFont(lf, 150, 0);
  Comando(8011);
  EXPECT_STREQ(lista_->GetFuenteGrid().lfFaceName, "DejaVu Sans Mono");
  EXPECT_TRUE(Modificado());
}

TEST_F(ComandosTest, TextColourGoesToTheSelectedQuoteCells) {
  Tabla({"SAN", "TEF", ""});
  lista_->ClearSelections();
  lista_->SelectRange(0, 0, 2, 0);
  const COLORREF otro = Celda(3, 1).GetTextColor();
  ui_.AnswerColour(RGB(10, 20, 30));
  Comando(8008);
  EXPECT_EQ(Celda(1, 0).GetTextColor(), RGB(10, 20, 30));
  EXPECT_EQ(Celda(2, 0).GetTextColor(), RGB(10, 20, 30));
  EXPECT_NE(Celda(0, 0).GetTextColor(), RGB(10, 20, 30));  // the code column keeps its own
  EXPECT_EQ(Celda(3, 1).GetTextColor(), otro);
  EXPECT_TRUE(Modificado());
  ASSERT_EQ(ui_.CommonDialogs().size(), 1u);
  EXPECT_TRUE(ui_.CommonDialogs()[0].flags & CC_FULLOPEN);
  // The colour to all quote cells.
  ui_.AnswerColour(RGB(1, 2, 3));
  EXPECT_EQ(lista_->SeleccionarColorFondo(10), RGB(1, 2, 3));
  EXPECT_EQ(Celda(3, 1).GetTextColor(), RGB(1, 2, 3));
}

TEST_F(ComandosTest, ConfigurarCabeceraLaysOutTheChosenColumnsAndDropsAGoneSortColumn) {
  Tabla({"SAN", ""});
  const int columnas = lista_->GetNumberCols();
  E(&EstadoLista::m_nColumnaOrden) = columnas - 1;
  // The user takes the last column out.
  ui_.OnDialog([](CDialog& dlg) {
    auto* lista = dynamic_cast<CListBox*>(dlg.GetDlgItem(CDlgCabeceraGrid::IDC_COLUMNAS));
    ASSERT_NE(lista, nullptr);
    lista->SetCurSel(lista->GetCount() - 1);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgCabeceraGrid::IDC_QUITAR, BN_CLICKED), 0);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  });
  Comando(2012);
  EXPECT_EQ(lista_->GetNumberCols(), columnas - 1);
  EXPECT_EQ(Columna("Descripción"), -2);
  EXPECT_EQ(lista_->GetColumnaOrden(), -2);
  EXPECT_EQ(lista_->GetCamposColumnas().GetSize(), columnas - 1);
  EXPECT_EQ(lista_->GetMapaColumnas()[40], static_cast<UINT>(-2));
  EXPECT_EQ(lista_->GetMapaColumnas()[0], static_cast<UINT>(Columna("Último")));
  EXPECT_TRUE(Modificado());
}

TEST_F(ComandosTest, SymbolsFromTheSearchDialogFillRowsFromTheChosenOneAndAreRegisteredOnce) {
  Tabla({"SAN", "", ""});
  CArrayValorComunic resultados;
  resultados.Add(orv::tablas::ValorComunic(-2, "010001ELE", "ENDESA", 'V', 2));
  resultados.Add(orv::tablas::ValorComunic(-2, "010001REP", "REPSOL", 'V', 2));
  resultados.Add(orv::tablas::ValorComunic(-2, "010001ITX", "INDITEX", 'V', 2));
  lista_->AnadirSimbolosBusqueda(&resultados, 1);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAN", "ELE", "REP", "ITX", ""}));
  // One registration a row, which the row lets go of when it leaves.
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].flag, 1);
  EXPECT_EQ(feed_.registros[0].codigos, (std::vector<std::string>{"010001ELE", "010001REP", "010001ITX"}));
  EXPECT_EQ(lista_->GetPtrFilas().size(), 4u);
  EXPECT_EQ(lista_->GetPosicionUltimoSimboloInsertado(), 3);

  // On the last row: it takes the first, and an empty row follows.
  CArrayValorComunic uno;
  uno.Add(orv::tablas::ValorComunic(-2, "010001AENA", "AENA", 'V', 2));
  lista_->AnadirSimbolosBusqueda(&uno, 4);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAN", "ELE", "REP", "ITX", "AENA", ""}));
}

// Which row the first symbol chosen goes into: the row the menu was opened on, whose symbol it
// replaces (the user chose that row); from the corner menu the current row when it is empty, else
// a new row below it, so that no symbol is replaced in a row the user did not choose.
TEST_F(ComandosTest, ASymbolChosenInTheSearchReplacesOnlyARowTheUserChose) {
  struct Caso {
    const char* que;
    long elegida;  // the menu's row (-1: the corner menu)
    long actual;   // the current row
    std::vector<std::string> filas;
    std::vector<std::string> bajas;
  };
  const Caso casos[] = {
      {"an empty row right-clicked beside a filled one", 1, 1, {"SAN", "MAP", "TEF", ""}, {}},
      {"a filled row right-clicked", 0, 0, {"MAP", "", "TEF", ""}, {"010001SAN"}},
      {"a row chosen inside the selection, the current row elsewhere", 1, 0, {"SAN", "MAP", "TEF", ""}, {}},
      {"the corner menu on an empty current row", -1, 1, {"SAN", "MAP", "TEF", ""}, {}},
      {"the corner menu on a filled current row", -1, 2, {"SAN", "", "TEF", "MAP", ""}, {}},
      {"a chosen row gone while the dialog was open", 9, 0, {"SAN", "MAP", "", "TEF", ""}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Tabla({"SAN", "", "TEF", ""});
    lista_->GotoCell(0, c.actual);
    CArrayValorComunic elegido;
    elegido.Add(orv::tablas::ValorComunic(-2, "010001MAP", "MAPFRE", 'V', 2));
    lista_->AnadirSimbolosBusqueda(&elegido, c.elegida);
    EXPECT_EQ(Textos(0), c.filas);
    EXPECT_EQ(feed_.bajas, c.bajas);
    for (long f = 0; f < lista_->GetNumberRows(); ++f) {
      const std::string texto = Textos(0)[static_cast<std::size_t>(f)];
      EXPECT_EQ(CodigoFila(f), texto.empty() ? "-" : "010001" + texto) << f;
    }
  }
}

}  // namespace
}  // namespace tablatest
