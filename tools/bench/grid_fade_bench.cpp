// A quote grid of 500 rows by 12 columns under a stream of ticks with the quote tables' colour
// fade: the cost of one cell update (the value written, the rise/fall colours and bold font set,
// the cell redrawn), of the one-second fade pass after 10,000 updates, of one second of that
// traffic in all, and of a repaint of every visible cell (the goal: under one frame, 16 ms).
//
// The tick and the fade follow the quote table: a tick saves the cell's colours unless its
// countdown is 1 to 3, sets the countdown to 3, compares the new text with the old one (reversed
// between two negative numbers), colours the cell green, red or grey, makes it bold and marks
// its row; once a second every marked row's counting cells go down by one, and at 1 they get
// their colours and font back and the row is redrawn.
#include "base/cstring.h"
#include "grid/gridkit.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The benchmarks draw off screen.
[[maybe_unused]] const int g_offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

constexpr long kRows = 500;
constexpr int kCols = 12;
constexpr int kUpdatesPerSecond = 10'000;

class QuoteGrid : public CGridTabla {
public:
  std::vector<char> marked = std::vector<char>(kRows, 0);
  LOGFONT bold{};

  void OnSetup() override {
    SetDefRowHeight(15);
    SetDefColWidth(60);
    SetNumberCols(kCols);
    SetNumberRows(kRows);
    SetSH_Width(30);
    SetTH_Height(18);
    GetDefLogFont(&bold);
    bold.lfWeight = FW_BOLD;
    for (int c = 0; c < kCols; ++c) QuickSetText(c, -1, ("Campo " + std::to_string(c)).c_str());
    for (long r = 0; r < kRows; ++r) {
      CUGCell side;
      GetCell(-1, r, &side);
      side.SetNumber(static_cast<double>(r + 1));
      SetCell(-1, r, &side);
      QuickSetText(0, r, ("SIM" + std::to_string(r)).c_str());
      for (int c = 1; c < kCols; ++c) {
        QuickSetText(c, r, "10.00");
        QuickSetAlignment(c, r, UG_ALIGNRIGHT | UG_ALIGNVCENTER);
      }
    }
  }

  // One new value for one cell.
  void Tick(int col, long row, const char* value) {
    CUGCell cell;
    GetCell(col, row, &cell);
    if (cell.m_nCuentaAtras < 1 || cell.m_nCuentaAtras > 3) {
      cell.m_crFondoGuardado = cell.GetBackColor();
      cell.m_crTextoGuardado = cell.GetTextColor();
    }
    cell.m_nCuentaAtras = 3;
    const char* old = cell.GetText();
    int c = std::strcmp(value, old);
    if (value[0] == '-' && old[0] == '-') c = -c;
    if (c > 0) {
      cell.SetTextColor(RGB(0, 128, 0));
      cell.SetBackColor(RGB(200, 255, 200));
    } else if (c < 0) {
      cell.SetTextColor(RGB(128, 0, 0));
      cell.SetBackColor(RGB(200, 200, 255));
    } else {
      cell.SetBackColor(RGB(240, 240, 240));
    }
    cell.SetFont(bold);
    cell.SetText(value);
    SetCell(col, row, &cell);
    marked[static_cast<std::size_t>(row)] = 1;
    RedrawCell(col, row);
  }

  // The once-a-second pass over the marked rows.
  void FadePass() {
    for (long r = 0; r < kRows; ++r) {
      if (!marked[static_cast<std::size_t>(r)]) continue;
      bool done = true, repaint = false;
      for (int c = 1; c < kCols; ++c) {
        CUGCell cell;
        GetCell(c, r, &cell);
        if (cell.m_nCuentaAtras > 13) continue;
        --cell.m_nCuentaAtras;
        if (cell.m_nCuentaAtras == 1) {
          cell.SetTextColor(cell.m_crTextoGuardado);
          cell.SetBackColor(cell.m_crFondoGuardado);
          cell.UnSetFont();
          repaint = true;
        } else {
          done = false;
        }
        SetCell(c, r, &cell);
      }
      if (done) marked[static_cast<std::size_t>(r)] = 0;
      if (repaint) RedrawRow(r);
    }
  }
};

struct Scene {
  CWnd host;
  QuoteGrid grid;
  std::vector<std::string> values;
  std::mt19937 random{12345};

  Scene() {
    orv::EnsureQtApp();
    host.CreateEx(0, nullptr, "Banco", WS_POPUP, 0, 0, 800, 700, nullptr, 0);
    grid.CreateGrid(WS_VISIBLE, CRect(0, 0, 780, 680), &host, 1);
    for (int i = 0; i < 1000; ++i) values.emplace_back(orv::FormatText("%.2f", 5.0 + (i % 997) * 0.01));
  }
  // A tick on a random cell of any row, or of the rows that show.
  void RandomTick(bool visibleOnly) {
    const long top = grid.GetTopRow();
    const long rows = visibleOnly ? grid.GetBottomRow() - top + 1 : kRows;
    const long row = (visibleOnly ? top : 0) + static_cast<long>(random() % static_cast<unsigned>(rows));
    const int col = 1 + static_cast<int>(random() % (kCols - 1));
    grid.Tick(col, row, values[random() % values.size()].c_str());
  }
};

Scene& TheScene() {
  static Scene* scene = new Scene;  // one window for every benchmark; kept to the end
  return *scene;
}

// One update of a cell anywhere in the table (most rows do not show, so most updates draw
// nothing).
void BM_TickAnyRow(benchmark::State& state) {
  Scene& s = TheScene();
  s.grid.EnableUpdate(TRUE);
  for (auto _ : state) s.RandomTick(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickAnyRow);

// One update of a cell that shows: the cell is drawn every time.
void BM_TickVisibleRow(benchmark::State& state) {
  Scene& s = TheScene();
  s.grid.EnableUpdate(TRUE);
  for (auto _ : state) s.RandomTick(true);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickVisibleRow);

// The table alone, nothing drawn.
void BM_TickModelOnly(benchmark::State& state) {
  Scene& s = TheScene();
  s.grid.EnableUpdate(FALSE);
  for (auto _ : state) s.RandomTick(false);
  s.grid.EnableUpdate(TRUE);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickModelOnly);

// The fade pass after a second of 10,000 updates spread over the table.
void BM_FadePassAfterOneSecond(benchmark::State& state) {
  Scene& s = TheScene();
  s.grid.EnableUpdate(TRUE);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kUpdatesPerSecond; ++i) s.RandomTick(false);
    state.ResumeTiming();
    s.grid.FadePass();
  }
}
BENCHMARK(BM_FadePassAfterOneSecond)->Unit(benchmark::kMillisecond);

// One second of traffic: 10,000 updates and the fade pass (the share of a second it takes is
// the time shown divided by 1 s).
void BM_OneSecondOfTraffic(benchmark::State& state) {
  Scene& s = TheScene();
  s.grid.EnableUpdate(TRUE);
  for (auto _ : state) {
    for (int i = 0; i < kUpdatesPerSecond; ++i) s.RandomTick(false);
    s.grid.FadePass();
  }
}
BENCHMARK(BM_OneSecondOfTraffic)->Unit(benchmark::kMillisecond);

// A repaint of every visible cell (headings included), with highlights and bold cells showing.
void BM_RepaintVisibleCells(benchmark::State& state) {
  Scene& s = TheScene();
  s.grid.EnableUpdate(TRUE);
  for (int i = 0; i < kUpdatesPerSecond; ++i) s.RandomTick(true);
  const long shown = (s.grid.GetBottomRow() - s.grid.GetTopRow() + 1) * (s.grid.GetRightCol() + 1);
  for (auto _ : state) s.grid.RedrawAll();
  state.counters["cells"] = static_cast<double>(shown);
}
BENCHMARK(BM_RepaintVisibleCells)->Unit(benchmark::kMillisecond);

}  // namespace
