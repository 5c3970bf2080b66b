// The grid kit's layout block read from any bytes into a grid that already has a layout: a
// refused block leaves the grid as it was, a read one is written back into bytes that read again
// the same, and the grid then answers for every column it says it has.
#include "qt.h"

#include "grid/gridkit.h"

#include <stdlib.h>


namespace {

const std::string& Baseline() {
  static const std::string bytes = [] {
    CGridTabla grid;
    grid.SetNumberCols(2, FALSE);
    grid.SetDefColWidth(60);
    grid.SetColWidth(1, 80);
    grid.QuickSetText(-1, -1, "Menú");
    grid.QuickSetText(0, -1, "Código");
    grid.QuickSetText(1, -1, "Nombre");
    CUGCell def;
    grid.GetColDefault(1, &def);
    def.SetMask("##:##");
    grid.SetColDefault(1, &def);
    return orv::fuzz::Stored(grid);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // An application folder of the run's own: a layout with a damaged font is logged there.
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  orv::fuzz::StartQt();
  Baseline();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGridTabla grid;
  if (!orv::fuzz::LoadFrom(grid, Baseline())) orv::fuzz::Fail("the baseline layout does not load");
  orv::fuzz::CheckArchiveReader(grid, orv::fuzz::Text(data, size));
  CUGCell cell;
  for (int col = -1; col <= grid.GetNumberCols() && col < 64; ++col) {
    grid.GetColWidth(col);
    grid.GetColDefault(col, &cell);
    grid.GetCell(col, -1, &cell);
  }
  return 0;
}
