// The state of the tool bars as the profile keeps it (one binary value: for each bar its id,
// whether the user made it, its caption, visibility, side, row and place in the row, and its
// buttons as a block of their own), read from any bytes by orv::ApplyBarState into a frame with the
// program's bars, as the workspace does at start. A refused block leaves the bars as they were; the
// state of a frame that took one is saved, and a new frame takes that into the same state.
#include "marco.h"

#include "ui/toolbarkit/workspace.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::StartQt();
  orv::fuzz::Cerrar(orv::fuzz::Marco());  // the first frame loads the fonts: seconds under the sanitizers
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::fuzz::CMarco* marco = orv::fuzz::Marco();
  const std::vector<BYTE> antes = orv::SaveBarState(marco);
  if (!orv::ApplyBarState(marco, std::vector<BYTE>(data, data + size))) {
    orv::fuzz::Check(orv::SaveBarState(marco) == antes, "a refused block changed the bars");
    orv::fuzz::Cerrar(marco);
    return 0;
  }
  const std::vector<BYTE> escrito = orv::SaveBarState(marco);
  orv::fuzz::Cerrar(marco);
  orv::fuzz::CMarco* otro = orv::fuzz::Marco();
  orv::fuzz::Check(orv::ApplyBarState(otro, escrito), "the state of the bars saved is refused");
  orv::fuzz::Check(orv::SaveBarState(otro) == escrito, "the state of the bars saved reads back differently");
  orv::fuzz::Cerrar(otro);
  return 0;
}
