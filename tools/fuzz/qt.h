// What the targets of readers behind windows share: the Qt application, off screen, made before
// the first input.
//
// The font library that Qt asks for fonts reloads its configuration now and then (and at its first
// use), and keeps what it allocated then for good; its allocations are recorded with whole stacks
// so that the suppressions in tools/sanitizers/lsan.supp recognise them (the library is built
// without frame pointers, so the fast unwinder would stop short of its frames).
#pragma once

#include "fuzz.h"

#include "ui/qtapp.h"

#include <stdlib.h>

extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace orv::fuzz {

inline void StartQt() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!EnsureQtApp()) Fail("no Qt application");
  SilenceMessageBoxes();
}

}  // namespace orv::fuzz
