// The grid's questions to the user; by default every one is cancelled.
#include "grid/gridprompts.h"

#include <atomic>

namespace orv::grid {
namespace {

Prompts g_default;
std::atomic<Prompts*> g_current{nullptr};

}  // namespace

UINT Prompts::TrackMenu(const CUGMenu&, CPoint, CWnd*) { return 0; }
bool Prompts::ChooseColour(COLORREF&, CWnd*) { return false; }
bool Prompts::AskText(const char*, CString&, CWnd*) { return false; }

Prompts* SetPrompts(Prompts* prompts) {
  Prompts* before = g_current.exchange(prompts);
  return before ? before : &g_default;
}

Prompts& CurrentPrompts() {
  Prompts* p = g_current.load();
  return p ? *p : g_default;
}

}  // namespace orv::grid
