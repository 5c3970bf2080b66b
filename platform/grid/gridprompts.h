// What the grid asks the user through windows of the dialog layer: showing its pop-up menu,
// choosing a colour, typing a text to find.
//
// The program installs one Prompts object for the process (SetPrompts); without one, or where
// an answer cannot be given, each question answers "cancelled": no menu item is chosen, no
// colour, no text. Tests install their own to script the answers.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"

class CUGMenu;
class CWnd;

namespace orv::grid {

class Prompts {
public:
  virtual ~Prompts() = default;
  // Shows the menu at a screen point for `owner`; the chosen command id, or 0 for none.
  virtual UINT TrackMenu(const CUGMenu& menu, CPoint screenPoint, CWnd* owner);
  // A colour starting from `colour`; false when the user cancelled.
  virtual bool ChooseColour(COLORREF& colour, CWnd* owner);
  // A line of text with a prompt; false when the user cancelled.
  virtual bool AskText(const char* prompt, CString& text, CWnd* owner);
};

// Installs `prompts` (not owned; null goes back to the default) and returns the previous one.
Prompts* SetPrompts(Prompts* prompts);
Prompts& CurrentPrompts();

}  // namespace orv::grid
