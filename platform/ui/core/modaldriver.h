// The modal driver's part for dialogs and common dialogs.
//
// Every modal dialog (CDialog::DoModal, a property sheet's DoModal) and every common dialog
// (open and save file, colour, font, folder, print set-up) goes through the installed modal
// driver (base/msgbox.h). A driver that also is an orv::DialogHost runs them itself: tests and
// scripted runs install an orv::ScriptedUiDriver, which records every dialog, lets a script work
// it as a user would (fill its controls, press its buttons, with orv::input of userinput.h) and
// answers common dialogs from a script. With any other driver the window layer runs them:
// on screen as real dialogs (Qt's file, colour and font dialogs for the common ones); off screen,
// where nobody can answer, a dialog is finished unattended (FinishUnattended) and a common dialog
// is cancelled.
#pragma once

#include "base/geometry.h"
#include "base/msgbox.h"
#include "base/types.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CDialog;

namespace orv {

// A common dialog as the program asked for it (in) and as the user answered it (out).
struct CommonDialogRequest {
  enum class Kind { Open, Save, Colour, Font, Folder, PrintSetup };
  Kind kind = Kind::Open;
  std::string title;  // empty: the dialog's own title
  DWORD flags = 0;    // OFN_*, CC_*, CF_*, BIF_*, PD_* of the kind

  // Open and save. Filters are (description, patterns separated by ';') pairs; filterIndex counts
  // from 1. files: the chosen paths (several with OFN_ALLOWMULTISELECT).
  std::vector<std::pair<std::string, std::string>> filters;
  int filterIndex = 1;
  std::string initialFolder;
  std::string fileName;
  std::string defaultExtension;
  std::vector<std::string> files;

  // Colour: the colour shown first and chosen; the 16 custom colours.
  COLORREF colour = 0;
  std::vector<COLORREF> customColours;

  // Font: the font shown first and chosen, its colour (with CF_EFFECTS) and size in tenths of a
  // point.
  LOGFONT font{};
  COLORREF fontColour = 0;
  int pointSize = 0;

  // Folder: the selection shown first and chosen.
  std::string folder;

  // Print set-up.
  std::string printer;
  bool landscape = false;
  int copies = 1;
  std::string paper;
};

// A driver that runs modal dialogs itself.
class DialogHost {
public:
  virtual ~DialogHost();
  // Runs the modal loop of `dialog`, which exists, is initialised and is shown unless it keeps
  // itself hidden. Must return with the loop ended (dialog.ContinueModal() FALSE).
  virtual void RunModal(CDialog& dialog) = 0;
  // Answers a common dialog: true for OK (the answer is in the request), false for Cancel.
  virtual bool RunCommonDialog(CommonDialogRequest& request) = 0;
};

// The installed modal driver when it is a DialogHost, else null.
DialogHost* CurrentDialogHost();

// Ends a dialog that nobody works. The messages waiting run first (a dialog that ends itself from
// a timer or a posted message does so). A dialog that ends by itself (CDialog::EndsByItself: a
// box that waits for some work, closed by the work's end) is answered nothing for the user: its
// messages are dispatched until it ends, however long its work takes. A question is not left
// waiting for an answer that cannot come: it is named on the standard error (so that a test that
// forgot to script it says which), then Enter is pressed (the default button), then Escape, and a
// dialog that still refuses is ended with IDCANCEL.
void FinishUnattended(CDialog& dialog);

// Records every dialog and common dialog and answers them from scripts; message boxes are
// answered as by ScriptedModalDriver. Thread-safe for recording; dialogs run on the GUI thread.
class ScriptedUiDriver : public ScriptedModalDriver, public DialogHost {
public:
  // A script works a dialog while it runs (the dialog is created, initialised and shown). When
  // the script returns and the dialog still runs, it is finished with FinishUnattended.
  using DialogScript = std::function<void(CDialog& dialog)>;
  // A script answers a common dialog: fills the request's answer and returns true for OK.
  using CommonScript = std::function<bool(CommonDialogRequest& request)>;

  struct ShownDialog {
    UINT templateId = 0;
    std::string caption;
    int result = 0;
  };

  // Queues a script for the next dialog (in order).
  void OnDialog(DialogScript script);
  // Works every dialog while no queued script is left (none: FinishUnattended alone).
  void SetDialogResponder(DialogScript script);
  // Queues an answer for the next common dialog.
  void OnCommonDialog(CommonScript script);
  // Shortcuts: the next common dialog answers with a file (or folder, colour, font) or cancels.
  void AnswerFile(const std::string& path);
  void AnswerFolder(const std::string& path);
  void AnswerColour(COLORREF colour);
  void AnswerFont(const LOGFONT& font, int pointSize, COLORREF colour);
  void CancelCommonDialog();

  std::vector<ShownDialog> Dialogs() const;
  // Every common dialog as the program asked for it (before the answer).
  std::vector<CommonDialogRequest> CommonDialogs() const;
  void ClearDialogs();

  void RunModal(CDialog& dialog) override;
  bool RunCommonDialog(CommonDialogRequest& request) override;

private:
  mutable std::mutex dialogMutex_;
  std::deque<DialogScript> scripts_;
  DialogScript responder_;
  std::deque<CommonScript> commonScripts_;
  std::vector<ShownDialog> dialogs_;
  std::vector<CommonDialogRequest> common_;
};

}  // namespace orv
