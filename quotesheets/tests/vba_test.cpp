// User code's operations on the table: the index conversion, what each operation does to the
// grid, the errors a bad index gives (the grid untouched), and the calls made on another thread,
// which the grid's parent repeats on the GUI thread.
#include "ayudas_vista.h"
#include "com/errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tablatest {
namespace {

COleVariant I4(int n) { return COleVariant(n, VT_I4); }
COleVariant Tx(const char* texto) { return COleVariant(texto); }

class VbaTest : public VistaTest {
protected:
  void SetUp() override {
    VistaTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // Columns 1 to 4 for user code; rows 1 and 2 hold SAN and TEF, rows 3 to 5 are empty.
    Preparar({"Código", "Último", "Hora", "Apertura"}, {"SAN", "TEF", "", "", ""});
    lista_->QuickSetText(1, 0, "9.80");
    lista_->QuickSetText(2, 0, "17:35");
    padre_.avisos.clear();
  }
  // Everything user code could see of the grid, as one text.
  std::string Foto() {
    std::string s = std::to_string(lista_->GetNumberCols()) + "x" + std::to_string(lista_->GetNumberRows()) + "|";
    for (long r = -1; r < lista_->GetNumberRows(); ++r)
      for (int c = 0; c < lista_->GetNumberCols(); ++c) s += Texto(c, r) + "|";
    return s + std::to_string(lista_->GetTotalMacros());
  }
  // Runs a call on a thread of its own while this (GUI) thread serves what it sends; the error
  // number it raised, 0 for none.
  int EnHilo(const std::function<void()>& llamada) {
    std::atomic<bool> fin{false};
    int nError = 0;
    std::thread hilo([&] {
      try {
        llamada();
      } catch (const orv::com::Error& e) {
        nError = orv::com::ErrorNumberOf(e.hr);
      }
      fin = true;
    });
    while (!fin) {
      orv::ServeSentMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hilo.join();
    return nError;
  }
  // The error number a call on this thread raises, 0 for none.
  static int Error(const std::function<void()>& llamada) {
    try {
      llamada();
    } catch (const orv::com::Error& e) {
      return orv::com::ErrorNumberOf(e.hr);
    }
    return 0;
  }
};

TEST_F(VbaTest, TheIndexConversionTable) {
  struct Caso {
    const char* que;
    COleVariant v;
    int eje;
    int menos;  // the grid index; VariantToIntMas is two more
  };
  COleVariant vacio;
  COleVariant fecha(COleDateTime(2024, 1, 2, 0, 0, 0));
  const Caso casos[] = {
      {"I2", COleVariant(static_cast<short>(3)), CListaTick::kEjeColumna, 2},
      {"I4", I4(4), CListaTick::kEjeColumna, 3},
      {"R4 truncated", COleVariant(2.9f), CListaTick::kEjeColumna, 1},
      {"R8 toward zero", COleVariant(-1.7), CListaTick::kEjeColumna, -2},
      {"true", COleVariant(true), CListaTick::kEjeColumna, 0},
      {"false", COleVariant(false), CListaTick::kEjeColumna, -1},
      {"a heading in any case", Tx("hora"), CListaTick::kEjeColumna, 2},
      {"a heading that contains it", Tx("ape"), CListaTick::kEjeColumna, 3},
      {"an accented heading", Tx("último"), CListaTick::kEjeColumna, 1},
      {"only a code has it: no column", Tx("TEF"), CListaTick::kEjeColumna, -2},
      {"a code text", Tx("san"), CListaTick::kEjeFila, 0},
      {"a code text that contains it", Tx("E"), CListaTick::kEjeFila, 1},
      {"only a heading has it: no row", Tx("Hora"), CListaTick::kEjeFila, -2},
      {"an empty name", Tx(""), CListaTick::kEjeFila, -2},
      {"empty", vacio, CListaTick::kEjeFila, -1},
      {"another type", fecha, CListaTick::kEjeFila, -1},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(lista_->VariantToIntMenos(c.v, c.eje), c.menos) << c.que;
    EXPECT_EQ(lista_->VariantToIntMas(c.v, c.eje), c.menos + 2) << c.que;
  }
}

TEST_F(VbaTest, BadIndicesNamesAndArgumentsRaiseErrorsAndLeaveTheGridAlone) {
  struct Caso {
    const char* que;
    std::function<void(CListaTick&)> llamada;
    int nError;
  };
  const Caso casos[] = {
      {"column 0", [](CListaTick& g) { g.VBA_GetCellText(I4(0), I4(1)); }, 9},
      {"column past the last", [](CListaTick& g) { g.VBA_GetCellNumber(I4(5), I4(1)); }, 9},
      {"row past the last", [](CListaTick& g) { g.VBA_SetCellValue(I4(1), I4(6), I4(3)); }, 9},
      {"a name that names no column", [](CListaTick& g) { g.VBA_SetCellValue(Tx("Nada"), I4(1), I4(3)); }, 9},
      {"a code where a column is wanted", [](CListaTick& g) { g.VBA_SetCellTextColor(Tx("SAN"), I4(1), 255); }, 9},
      {"delete row 0", [](CListaTick& g) { g.VBA_DeleteRow(I4(0), 1); }, 9},
      {"delete a row past the last", [](CListaTick& g) { g.VBA_DeleteRow(I4(99), 1); }, 9},
      {"delete the code column", [](CListaTick& g) { g.VBA_DeleteCol(I4(1), 1); }, 5},
      {"insert a row far past the last", [](CListaTick& g) { g.VBA_InsertRow(I4(8), "X"); }, 9},
      {"insert a row before a name of nothing", [](CListaTick& g) { g.VBA_InsertRow(Tx("ZZZ"), "X"); }, 9},
      {"insert a column far past the last", [](CListaTick& g) { g.VBA_InsertCol(I4(9), "X"); }, 9},
      {"name of column 0", [](CListaTick& g) { g.VBA_GetColName(0); }, 9},
      {"name of column 5", [](CListaTick& g) { g.VBA_GetColName(5); }, 9},
      {"rename column 5", [](CListaTick& g) { g.VBA_SetColName(I4(5), "x"); }, 9},
      {"a symbol for row 6", [](CListaTick& g) { g.VBA_SetRowSymbol(I4(6), "x"); }, 9},
      {"the symbol of row -1", [](CListaTick& g) { g.VBA_GetRowSymbol(I4(-1)); }, 9},
      {"select a row of no name", [](CListaTick& g) { g.VBA_SelectCell(I4(1), Tx("ZZZ"), 1); }, 9},
      {"select column 0", [](CListaTick& g) { g.VBA_SelectCol(I4(0), 1); }, 9},
      {"a range past the grid", [](CListaTick& g) { g.VBA_AdviseWhenRangeChange("m", I4(1), I4(1), I4(9), I4(2), 1); }, 9},
      {"an empty row from row 7", [](CListaTick& g) { g.VBA_GetFirstEmptyRow(I4(7)); }, 9},
      {"a colour of row -3", [](CListaTick& g) { g.VBA_GetCellBackgroundColor(I4(1), I4(-3)); }, 9},
  };
  const std::string antes = Foto();
  for (const Caso& c : casos) {
    EXPECT_EQ(Error([&] { c.llamada(*lista_); }), c.nError) << c.que;
    EXPECT_EQ(Foto(), antes) << c.que;
  }
  Pump();
  EXPECT_EQ(Foto(), antes);
  EXPECT_TRUE(feed_.bajas.empty());
  EXPECT_TRUE(feed_.busquedas.empty());
}

TEST_F(VbaTest, CellsAreReadAndWrittenByTheValuesType) {
  EXPECT_EQ(lista_->VBA_GetCellNumber(I4(2), I4(1)).dblVal, 9.8);
  EXPECT_EQ(lista_->VBA_GetCellNumber(Tx("hora"), Tx("SAN")).dblVal, -1.0);  // "17:35" is no number
  EXPECT_EQ(lista_->VBA_GetCellText(I4(3), I4(1)), "17:35");
  lista_->VBA_SetCellValue(I4(4), I4(2), COleVariant(true));
  EXPECT_EQ(Texto(3, 1), "1");
  lista_->VBA_SetCellValue(I4(4), I4(2), Tx("abc"));
  EXPECT_EQ(Texto(3, 1), "abc");
  lista_->VBA_SetCellValue(I4(4), I4(2), COleVariant(COleDateTime(2024, 1, 2, 0, 0, 0)));
  EXPECT_EQ(lista_->VBA_GetCellNumber(I4(4), I4(2)).dblVal, 0.0);
  lista_->VBA_SetCellBackgroundColor(I4(2), I4(2), 0x123456);
  lista_->VBA_SetCellTextColor(I4(2), I4(2), 0x0000FF);
  EXPECT_EQ(lista_->VBA_GetCellBackgroundColor(I4(2), I4(2)), 0x123456u);
  EXPECT_EQ(lista_->VBA_GetCellTextColor(I4(2), I4(2)), 0x0000FFu);
}

TEST_F(VbaTest, RowsAreInsertedAppendedAndDeletedWithinTheGrid) {
  EXPECT_EQ(lista_->VBA_InsertRow(I4(1), "BBVA"), 1);  // before the first row
  EXPECT_EQ(lista_->GetNumberRows(), 6);
  EXPECT_EQ(Texto(0, 1), "SAN");
  EXPECT_EQ(Texto(-1, 5), "6");  // the row numbers follow
  EXPECT_EQ(lista_->VBA_InsertRow(I4(0), ""), 7);  // row 0 appends: the number of rows
  EXPECT_EQ(lista_->VBA_AddRow("ITX"), 8);
  EXPECT_EQ(lista_->GetNumberRows(), 8);
  // Each row given a name takes it as a typed code, once the grid reads its own message (a code
  // typed into the last row leaves an empty row below it, as the user's does).
  Pump();
  EXPECT_EQ(lista_->GetNumberRows(), 9);
  ASSERT_EQ(feed_.busquedas.size(), 2u);
  EXPECT_EQ(feed_.busquedas[0].texto, "BBVA");
  EXPECT_EQ(feed_.busquedas[1].texto, "ITX");
  EXPECT_EQ(Texto(0, 0), "BBVA");
  EXPECT_EQ(Texto(0, 7), "ITX");

  // A count beyond the rows there are deletes to the last; 0 deletes none.
  lista_->VBA_DeleteRow(Tx("TEF"), 0);
  EXPECT_EQ(lista_->GetNumberRows(), 9);
  lista_->VBA_DeleteRow(Tx("SAN"), 1000);
  EXPECT_EQ(lista_->GetNumberRows(), 1);
  EXPECT_EQ(feed_.bajas, (std::vector<std::string>{"010001SAN", "010001TEF"}));
  EXPECT_EQ(lista_->GetPtrFilas().size(), 0u);
}

TEST_F(VbaTest, ColumnsGoAfterTheFirstQuoteColumnAndTheSortColumnNeverOutlivesItsColumn) {
  struct Caso {
    int col;
    long devuelve;
  };
  // Columns 1, 2 and 3 all insert at grid column 2; 0 appends.
  for (const Caso c : {Caso{1, 3}, Caso{2, 3}, Caso{3, 3}, Caso{0, 8}}) {
    const std::string nombre = "N" + std::to_string(c.col);
    EXPECT_EQ(lista_->VBA_InsertCol(I4(c.col), nombre.c_str()), c.devuelve) << c.col;
    EXPECT_EQ(Texto(static_cast<int>(c.devuelve) - 1, -1), nombre) << c.col;
  }
  EXPECT_EQ(lista_->GetCamposColumnas().GetSize(), 8);
  EXPECT_EQ(lista_->VBA_AddCol("Cierre"), 9);
  EXPECT_EQ(lista_->VBA_GetColIndex("CIERRE"), 9);
  EXPECT_EQ(lista_->VBA_GetColIndex("nada"), -1);

  // Sorting by the last column: deleting up to the end resets it; one deleted before it moves it.
  E(&EstadoLista::m_nColumnaOrden) = 8;
  lista_->VBA_DeleteCol(I4(2), 1);
  EXPECT_EQ(lista_->GetColumnaOrden(), 7);
  lista_->VBA_DeleteCol(I4(6), 99);
  EXPECT_EQ(lista_->GetNumberCols(), 5);
  EXPECT_EQ(lista_->GetColumnaOrden(), -2);
  EXPECT_EQ(lista_->GetCamposColumnas().GetSize(), 5);
}

TEST_F(VbaTest, TheCodeColumnsHeadingNeverChanges) {
  lista_->VBA_SetColName(I4(1), "Precio");
  EXPECT_EQ(Texto(0, -1), "Código");
  EXPECT_EQ(Texto(1, -1), "Precio");
  lista_->VBA_SetColName(I4(3), "Hora2");
  EXPECT_EQ(lista_->VBA_GetColName(3), "Hora2");
  EXPECT_EQ(lista_->VBA_GetColName(1), "Código");
}

TEST_F(VbaTest, RowsAreFoundByTheirCodesAndEmptyRowsCountedPastAFullGrid) {
  EXPECT_EQ(lista_->VBA_GetRowSymbol(I4(2)), "010001TEF");
  lista_->QuickSetText(0, 3, "escrito");
  EXPECT_EQ(lista_->VBA_GetRowSymbol(I4(4)), "escrito");  // no record: the code cell's text
  EXPECT_EQ(lista_->VBA_GetRowIndex("tef"), 2);
  EXPECT_EQ(lista_->VBA_GetRowIndex("TE"), -1);  // equal, not contained
  EXPECT_EQ(lista_->VBA_GetLastUsedRow(), 4);
  COleVariant vacio;
  EXPECT_EQ(lista_->VBA_GetFirstEmptyRow(vacio), 3);
  EXPECT_EQ(lista_->VBA_GetFirstEmptyRow(I4(0)), 3);  // the argument's default: from the first row
  EXPECT_EQ(lista_->VBA_GetFirstEmptyRow(I4(4)), 5);
  lista_->QuickSetText(0, 2, "a");
  lista_->QuickSetText(0, 4, "b");
  EXPECT_EQ(lista_->VBA_GetFirstEmptyRow(vacio), 6);  // full: the row after the last
  EXPECT_EQ(lista_->VBA_GetMaxRow(), 5);
  EXPECT_EQ(lista_->VBA_GetMaxCol(), 4);
}

TEST_F(VbaTest, SelectionCoversTheColumnTheRowOrTheCell) {
  lista_->SetMultiSelectMode(TRUE);
  lista_->VBA_SelectCol(I4(2), 1);
  EXPECT_TRUE(lista_->IsSelected(1, 4));
  EXPECT_FALSE(lista_->IsSelected(2, 0));
  lista_->VBA_SelectRow(I4(2), 1);
  EXPECT_TRUE(lista_->IsSelected(3, 1));
  EXPECT_FALSE(lista_->IsSelected(1, 4));
  lista_->VBA_SelectCell(I4(3), I4(1), 1);
  EXPECT_TRUE(lista_->IsSelected(2, 0));
  EXPECT_FALSE(lista_->IsSelected(3, 1));
  lista_->VBA_SelectCell(I4(3), I4(1), 0);
  EXPECT_FALSE(lista_->IsSelected(2, 0));
}

// ---- calls from another thread ---------------------------------------------------------------------

TEST_F(VbaTest, ARoutedAddRowReturnsTheCountTheGuiThreadMade) {
  long resultado = 0;
  EXPECT_EQ(EnHilo([&] { resultado = lista_->VBA_AddRow(""); }), 0);
  EXPECT_EQ(resultado, 6);
  EXPECT_EQ(lista_->GetNumberRows(), 6);
  EXPECT_EQ(padre_.Codigos(), std::vector<int>{orv::tablas::kVbaAddRow});
}

TEST_F(VbaTest, RoutedReadsAnswerAndRoutedErrorsReachTheCallingThread) {
  CString texto;
  VARIANT numero{};
  EXPECT_EQ(EnHilo([&] {
              texto = lista_->VBA_GetCellText(Tx("Hora"), Tx("SAN"));
              numero = lista_->VBA_GetCellNumber(I4(2), I4(1));
            }),
            0);
  EXPECT_EQ(texto, "17:35");
  EXPECT_EQ(numero.dblVal, 9.8);
  EXPECT_EQ(padre_.Codigos(), (std::vector<int>{orv::tablas::kVbaGetCellText, orv::tablas::kVbaGetCellNumber}));
  const std::string antes = Foto();
  EXPECT_EQ(EnHilo([&] { lista_->VBA_DeleteRow(I4(0), 1); }), 9);
  EXPECT_EQ(Foto(), antes);
}

TEST_F(VbaTest, ARoutedCallNoHostRunsFails) {
  padre_.lista = nullptr;
  EXPECT_NE(EnHilo([&] { lista_->VBA_GetMaxRow(); }), 0);
}

}  // namespace
}  // namespace tablatest
