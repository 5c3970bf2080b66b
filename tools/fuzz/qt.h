// What the targets of readers behind windows share: the Qt application, off screen, made before
// the first input. The font library that Qt asks for fonts keeps for good what it allocates when
// it (re)loads its configuration; tools/sanitizers/lsan.supp knows it by its library.
#pragma once

#include "fuzz.h"

#include "ui/core/qtapp.h"

#include <stdlib.h>

namespace orv::fuzz {

inline void StartQt() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!EnsureQtApp()) Fail("no Qt application");
  SilenceMessageBoxes();
}

}  // namespace orv::fuzz
