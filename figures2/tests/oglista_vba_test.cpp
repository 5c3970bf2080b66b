// User code's grid operations called on a worker thread reach the GUI thread through the chart:
// the grid sends its parent (the chart view) WM_COMANDO_TABLA with the operation's code and a
// block naming the grid, the chart offers it to its objects, and only the panel whose grid the
// block names repeats the call. Two panels on one chart: the owner applies it, the other is left
// alone.
#include "fixture_panel.h"

#include "com/errors.h"
#include "quotesheets/comandotabla.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {
namespace {

using namespace orv::tablas;

// A row or column given by position. The VBA calls count from 1, whereas QuickGetText counts from
// 0 and keeps the headers in row -1.
COleVariant I4(int n) { return COleVariant(n, VT_I4); }
// A row given by its symbol or a column by its header. Case does not matter: "hora" finds the
// column "Hora" and "san" the row "SAN".
COleVariant Tx(const char* texto) { return COleVariant(texto); }

// Both grids start with identical contents, so an operation applied to the wrong one, or to both,
// cannot go unnoticed.
class PanelVbaTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A fatal failure inside the base SetUp only returns from that function, so it has to be
    // checked here before the panels are created.
    ASSERT_FALSE(HasFatalFailure());
    a = Lista(CrearTabla());
    b = Lista(CrearTabla());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    for (CListaTick* g : {a, b}) {
      g->SetNumberCols(4);
      g->SetNumberRows(5);
      const char* cabeceras[] = {"Código", "Último", "Hora", "Apertura"};
      for (int c = 0; c < 4; ++c) g->QuickSetText(c, -1, cabeceras[c]);
      // Blanking the cells makes the used rows depend only on the values set next: with SAN and
      // TEF in the first two, the last used row is 2 and the first empty one 3.
      for (long r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) g->QuickSetText(c, r, "");
      g->QuickSetText(0, 0, "SAN");
      g->QuickSetText(0, 1, "TEF");
      g->QuickSetText(1, 0, "9.80");
      g->SetMultiSelectMode(TRUE);
    }
    orv::PumpPendingMessages();
    // Drops the codes recorded during the setup, since the tests compare the whole list with the
    // single code they expect.
    vista->codigos.clear();
  }
  // One text with the size, the headers and the cells, beginning "4x5|Código|Último|". It does not
  // cover colours or selection, so a change of those in the other grid would not show.
  static std::string Foto(CListaTick* g) {
    std::string s = std::to_string(g->GetNumberCols()) + "x" + std::to_string(g->GetNumberRows()) + "|";
    for (long r = -1; r < g->GetNumberRows(); ++r)
      for (int c = 0; c < g->GetNumberCols(); ++c) s += std::string(g->QuickGetText(c, r)) + "|";
    return s;
  }
  // Runs a call on a thread of its own while the GUI thread serves what it sends.
  static std::string EnHilo(const std::function<std::string()>& llamada) {
    // Set after resultado is written, so once the GUI thread sees it true the answer is complete.
    std::atomic<bool> fin{false};
    std::string resultado;
    // The thread captures these locals by reference, which holds because the function joins it
    // before returning.
    std::thread hilo([&] {
      try {
        resultado = llamada();
      } catch (const orv::com::Error& e) {
        // An exception leaving a thread's function would end the program, so the call's error
        // becomes text that a case can expect, such as "error 9".
        resultado = "error " + std::to_string(orv::com::ErrorNumberOf(e.hr));
      }
      // Reached after a caught error as well; otherwise the loop below would not end.
      fin = true;
    });
    while (!fin) {
      // The worker is blocked inside SendMessage until this thread handles the message. Joining
      // straight away would leave each waiting for the other.
      orv::ServeSentMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hilo.join();
    return resultado;
  }

  // The bystander: the cases run on b, and this grid must come out as it went in.
  CListaTick* a = nullptr;
  CListaTick* b = nullptr;
};

std::string N(long n) { return std::to_string(n); }
std::string S(const CString& s) { return s.GetString(); }

// Each routed code: the call made on a worker for the second panel's grid, what it answers, what
// it did to that grid, and the first panel's grid untouched.
struct Caso {
  // Must equal kPrimerComandoTabla plus the position of the case in the list, because the tests
  // look cases up by index.
  int codigo;
  std::function<std::string(CListaTick&)> llamada;  // on the worker
  // What the worker call answers, or "error" and its number when it throws.
  std::string resultado;
  std::function<std::string(CListaTick&)> efecto;  // on the GUI thread afterwards
  std::string esperado;
};

// Built once and kept for the run. The order follows the command codes. In the first case,
// inserting at row 1 answers 1 and pushes SAN from index 0 to index 1, so the effect reads "6
// SAN".
const std::vector<Caso>& Casos() {
  // For calls that only read: the effect is empty text and matches the empty expectation, which
  // leaves the answer and the other grid as the checks.
  auto nada = [](CListaTick&) { return std::string(); };
  static const std::vector<Caso> casos = {
      {kVbaInsertRow, [](CListaTick& g) { return N(g.VBA_InsertRow(I4(1), "")); }, "1",
       [](CListaTick& g) { return N(g.GetNumberRows()) + " " + g.QuickGetText(0, 1); }, "6 SAN"},
      {kVbaInsertCol, [](CListaTick& g) { return N(g.VBA_InsertCol(I4(2), "Nueva")); }, "3",
       [](CListaTick& g) { return std::string(g.QuickGetText(2, -1)); }, "Nueva"},
      {kVbaSetCellValue, [](CListaTick& g) { g.VBA_SetCellValue(I4(3), Tx("TEF"), Tx("x")); return std::string(); }, "",
       [](CListaTick& g) { return std::string(g.QuickGetText(2, 1)); }, "x"},
      {kVbaAddRow, [](CListaTick& g) { return N(g.VBA_AddRow("")); }, "6",
       [](CListaTick& g) { return N(g.GetNumberRows()); }, "6"},
      {kVbaDeleteRow, [](CListaTick& g) { g.VBA_DeleteRow(I4(1), 2); return std::string(); }, "",
       [](CListaTick& g) { return N(g.GetNumberRows()) + " " + g.QuickGetText(0, 0); }, "3 "},
      {kVbaAddCol, [](CListaTick& g) { return N(g.VBA_AddCol("Fin")); }, "5",
       [](CListaTick& g) { return std::string(g.QuickGetText(4, -1)); }, "Fin"},
      {kVbaDeleteCol, [](CListaTick& g) { g.VBA_DeleteCol(Tx("hora"), 1); return std::string(); }, "",
       [](CListaTick& g) { return N(g.GetNumberCols()) + " " + g.QuickGetText(2, -1); }, "3 Apertura"},
      {kVbaSetColName, [](CListaTick& g) { g.VBA_SetColName(I4(2), "Precio"); return std::string(); }, "",
       [](CListaTick& g) { return std::string(g.QuickGetText(1, -1)); }, "Precio"},
      {kVbaSetCellBackgroundColor,
       [](CListaTick& g) { g.VBA_SetCellBackgroundColor(I4(2), I4(2), 0x112233); return std::string(); }, "",
       [](CListaTick& g) { return N(static_cast<long>(g.VBA_GetCellBackgroundColor(I4(2), I4(2)))); }, N(0x112233)},
      {kVbaSetCellTextColor, [](CListaTick& g) { g.VBA_SetCellTextColor(I4(2), I4(2), 0x0000FF); return std::string(); },
       "", [](CListaTick& g) { return N(static_cast<long>(g.VBA_GetCellTextColor(I4(2), I4(2)))); }, N(0x0000FF)},
      {kVbaSetRowSymbol, [](CListaTick& g) { g.VBA_SetRowSymbol(I4(3), "ITX"); return std::string(); }, "",
       [](CListaTick& g) {
         // The symbol is read back only after the posted messages have been handled.
         orv::PumpPendingMessages();
         return std::string(g.QuickGetText(0, 2));
       },
       "ITX"},
      {kVbaSelectCol, [](CListaTick& g) { g.VBA_SelectCol(I4(2), 1); return std::string(); }, "",
       [](CListaTick& g) { return N(g.IsSelected(1, 4)) + N(g.IsSelected(2, 4)); }, "10"},
      {kVbaSelectRow, [](CListaTick& g) { g.VBA_SelectRow(I4(2), 1); return std::string(); }, "",
       [](CListaTick& g) { return N(g.IsSelected(3, 1)) + N(g.IsSelected(3, 2)); }, "10"},
      {kVbaSelectCell, [](CListaTick& g) { g.VBA_SelectCell(I4(3), I4(1), 1); return std::string(); }, "",
       [](CListaTick& g) { return N(g.IsSelected(2, 0)) + N(g.IsSelected(2, 1)); }, "10"},
      {kVbaGetCellNumber, [](CListaTick& g) { return N(static_cast<long>(g.VBA_GetCellNumber(I4(2), I4(1)).dblVal * 100)); },
       "980", nada, ""},
      {kVbaGetCellText, [](CListaTick& g) { return S(g.VBA_GetCellText(I4(2), Tx("san"))); }, "9.80", nada, ""},
      {kVbaGetCellBackgroundColor, [](CListaTick& g) { return N(g.VBA_GetCellBackgroundColor(I4(1), I4(1)) == 0 ? 0 : 1); },
       "1", nada, ""},
      {kVbaGetCellTextColor, [](CListaTick& g) { return N(static_cast<long>(g.VBA_GetCellTextColor(I4(1), I4(1)))); },
       "0", nada, ""},
      {kVbaGetColName, [](CListaTick& g) { return S(g.VBA_GetColName(3)); }, "Hora", nada, ""},
      {kVbaGetRowSymbol, [](CListaTick& g) { return S(g.VBA_GetRowSymbol(I4(2))); }, "TEF", nada, ""},
      {kVbaGetFirstEmptyRow, [](CListaTick& g) { return N(g.VBA_GetFirstEmptyRow(I4(1))); }, "3", nada, ""},
      {kVbaGetColIndex, [](CListaTick& g) { return N(g.VBA_GetColIndex("APERTURA")); }, "4", nada, ""},
      {kVbaGetRowIndex, [](CListaTick& g) { return N(g.VBA_GetRowIndex("tef")); }, "2", nada, ""},
      {kVbaGetMaxRow, [](CListaTick& g) { return N(g.VBA_GetMaxRow()); }, "5", nada, ""},
      {kVbaGetMaxCol, [](CListaTick& g) { return N(g.VBA_GetMaxCol()); }, "4", nada, ""},
      {kVbaGetLastUsedRow, [](CListaTick& g) { return N(g.VBA_GetLastUsedRow()); }, "2", nada, ""},
      {kVbaCopy, [](CListaTick& g) { g.VBA_Copy(); return std::string("copiado"); }, "copiado", nada, ""},
      {kVbaAdviseWhenColChange, [](CListaTick& g) { g.VBA_AdviseWhenColChange("m", I4(2), 1); return std::string(); },
       "", nada, ""},
      {kVbaAdviseWhenRowChange, [](CListaTick& g) { g.VBA_AdviseWhenRowChange("m", I4(2), 1); return std::string(); },
       "", nada, ""},
      {kVbaAdviseWhenCellChange,
       [](CListaTick& g) { g.VBA_AdviseWhenCellChange("m", I4(2), I4(2), 1); return std::string(); }, "", nada, ""},
      {kVbaAdviseWhenRangeChange,
       [](CListaTick& g) {
         // The 9 lies beyond both the five rows and the four columns, so the call fails. The
         // message is still routed once, and the error has to surface on the worker that made the
         // call.
         g.VBA_AdviseWhenRangeChange("m", I4(1), I4(1), I4(9), I4(2), 1);
         return std::string();
       },
       "error 9", nada, ""},
  };
  return casos;
}

// The parameter is an index into Casos(), not a command code.
class CodigoVbaTest : public PanelVbaTest, public ::testing::WithParamInterface<int> {};

TEST_P(CodigoVbaTest, IsAppliedByTheOwningPanelAlone) {
  const Caso& c = Casos()[static_cast<std::size_t>(GetParam())];
  // Taken before the call, so that the last check compares the bystander with itself.
  const std::string otra = Foto(a);
  EXPECT_EQ(EnHilo([&] { return c.llamada(*b); }), c.resultado) << c.codigo;
  // Exactly one message with exactly this code. It is checked before the effect runs, since some
  // effects make VBA calls of their own.
  EXPECT_EQ(vista->codigos, std::vector<int>{c.codigo});
  EXPECT_EQ(c.efecto(*b), c.esperado) << c.codigo;
  EXPECT_EQ(Foto(a), otra) << c.codigo;
}

// The end of Range is exclusive, so the difference between last and first needs the plus one to
// include the last code: codes 10 to 12 would need Range(0, 3).
INSTANTIATE_TEST_SUITE_P(Codigos, CodigoVbaTest, ::testing::Range(0, kUltimoComandoTabla - kPrimerComandoTabla + 1));

// The parameterised test indexes the list without checking bounds, so a code added without its
// case, or out of order, is reported here by position.
TEST(CodigosVba, EveryCodeHasItsCaseInOrder) {
  ASSERT_EQ(Casos().size(), static_cast<std::size_t>(kUltimoComandoTabla - kPrimerComandoTabla + 1));
  for (std::size_t i = 0; i < Casos().size(); ++i) EXPECT_EQ(Casos()[i].codigo, kPrimerComandoTabla + static_cast<int>(i));
}

TEST_F(PanelVbaTest, ABlockIsReadOnlyByThePanelWhoseGridItNames) {
  // Sends a filled block straight to the view and returns three numbers: the message's answer,
  // nAplicado and lResultado. "1 1 6" means it was handled, applied once, and the grid now has 6
  // rows.
  auto enviar = [&](HWND hTabla) {
    BloqueNombre bloque;
    bloque.nCodigo = kVbaAddRow;
    bloque.hTabla = hTabla;
    // Marks the block as being sent for as long as this object lives. It must exist before the
    // message goes out, or the block is refused like the unmarked one below.
    const EnvioBloque envio(bloque);
    const LRESULT r = vista->SendMessage(WM_COMANDO_TABLA, kVbaAddRow, reinterpret_cast<LPARAM>(&bloque));
    return std::to_string(r) + " " + std::to_string(bloque.nAplicado) + " " + std::to_string(bloque.lResultado);
  };
  EXPECT_EQ(enviar(b->GetSafeHwnd()), "1 1 6");
  EXPECT_EQ(b->GetNumberRows(), 6);
  EXPECT_EQ(a->GetNumberRows(), 5);
  EXPECT_EQ(enviar(a->GetSafeHwnd()), "1 1 6");
  EXPECT_EQ(a->GetNumberRows(), 6);
  // A block that names no table of the chart: nobody runs it.
  EXPECT_EQ(enviar(vista->GetSafeHwnd()), "0 0 0");

  // A value that is no block being sent (the grid's window, an old block) is never read as one.
  BloqueNombre viejo;
  viejo.nCodigo = kVbaAddRow;
  viejo.hTabla = b->GetSafeHwnd();
  // Code and grid are both right here; the block is refused only because no EnvioBloque covers it.
  EXPECT_EQ(vista->SendMessage(WM_COMANDO_TABLA, kVbaAddRow, reinterpret_cast<LPARAM>(&viejo)), 0);
  // A window handle in place of a pointer: reading through it would touch memory that is no block,
  // so it has to be rejected by its value alone.
  EXPECT_EQ(vista->SendMessage(WM_COMANDO_TABLA, kVbaAddRow, reinterpret_cast<LPARAM>(b->GetSafeHwnd())), 0);
  // Still the 6 rows from the first send, so none of the refused messages added one.
  EXPECT_EQ(b->GetNumberRows(), 6);
  // The code a block was sent with is the one it was filled for.
  BloqueNombre otro;
  otro.nCodigo = kVbaAddCol;
  otro.hTabla = b->GetSafeHwnd();
  // The block is properly marked, which leaves the mismatch between its code, kVbaAddCol, and the
  // kVbaAddRow of the message as the reason for the 0.
  const EnvioBloque envio(otro);
  EXPECT_EQ(vista->SendMessage(WM_COMANDO_TABLA, kVbaAddRow, reinterpret_cast<LPARAM>(&otro)), 0);
}

}  // namespace
}  // namespace orv::test
