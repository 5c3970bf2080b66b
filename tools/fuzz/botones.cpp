// The buttons of a tool bar as the bar state of the profile keeps them (an archive of button
// objects of every button class, with their menus, items and colours), read from any bytes into a
// bar that already has buttons: a refused block leaves the bar's buttons as they were, a read one
// is written back into bytes that read again the same.
#include "qt.h"

#include "ui/toolbarkit/toolbar.h"
#include "ui/toolbarkit/workspace.h"


#include <vector>

namespace {

std::vector<BYTE> Buttons(CBCGToolBar& bar) {
  return orv::WriteArchiveBlock([&bar](CArchive& ar) { bar.SerializeButtons(ar); });
}

bool Read(CBCGToolBar& bar, const std::vector<BYTE>& block) {
  return orv::ReadArchiveBlock(block, [&bar](CArchive& ar) { bar.SerializeButtons(ar); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CBCGToolBar bar;
  const UINT ids[] = {100, 0, 101};
  bar.SetButtons(ids, 3);
  const std::vector<BYTE> before = Buttons(bar);
  if (!Read(bar, std::vector<BYTE>(data, data + size))) {
    orv::fuzz::Check(Buttons(bar) == before, "a refused button block changed the bar's buttons");
    return 0;
  }
  const std::vector<BYTE> written = Buttons(bar);
  CBCGToolBar again;
  orv::fuzz::Check(Read(again, written), "the buttons read cannot be read back");
  orv::fuzz::Check(Buttons(again) == written, "the buttons read read back differently");
  return 0;
}
