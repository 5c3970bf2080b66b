/*
 * Answers dialogs from queued scripts, and closes those that nobody answers. RunModal takes the
 * next script, or the standing responder when the queue is empty, and passes a dialog still open
 * afterwards to FinishUnattended. Common dialogs have a queue of their own, whose scripts fill in
 * the request. Queues and records share dialogMutex_, which is released while a script runs.
 */
#include "ui/core/modaldriver.h"

#include "base/thread.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/msgloop.h"

#include <cstdio>

namespace orv {
namespace {

// Presses a key on the dialog: on its focused control, or on the dialog itself when the focus is
// elsewhere (a hidden dialog).
void PressOn(CDialog& dialog, UINT vk, char16_t ch) {
  if (!IsWindow(dialog.m_hWnd)) return;
  HWND target = ::GetFocus();
  if (!target || (target != dialog.m_hWnd && !::IsChild(dialog.m_hWnd, target))) target = dialog.m_hWnd;
  ::PostMessage(target, WM_KEYDOWN, vk, 1);
  ::PostMessage(target, WM_CHAR, ch, 1);
  ::PostMessage(target, WM_KEYUP, vk, static_cast<LPARAM>(1 | (1L << 30) | (1L << 31)));
  // Handles the posted keys now, so the caller can ask right away whether they ended the dialog.
  PumpPendingMessages();
}

}  // namespace

DialogHost::~DialogHost() = default;

DialogHost* CurrentDialogHost() { return dynamic_cast<DialogHost*>(GetModalDriver()); }

void FinishUnattended(CDialog& dialog) {
  // Messages already waiting may end the dialog, and then no key is pressed.
  PumpPendingMessages();
  if (dialog.ContinueModal() && dialog.EndsByItself()) {
    // Its work ends it: nothing is pressed for the user meanwhile.
    MSG msg;
    while (dialog.ContinueModal() && IsWindow(dialog.m_hWnd)) {
      // On quit the message is posted again for the enclosing loop, and this wait ends.
      if (!GetNextMessage(msg)) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      RouteMessage(msg);
    }
    if (!dialog.ContinueModal()) return;
  }
  // Also reached when the wait broke off on quit or the window went: a dialog still modal then is
  // closed like any other.
  if (!dialog.ContinueModal()) return;
  CString caption;
  if (IsWindow(dialog.m_hWnd)) dialog.GetWindowText(caption);
  std::fprintf(stderr, "[%s] dialog %u with nobody to answer it: Enter\n", caption.GetString(), dialog.GetTemplateId());
  // Goes from mildest to firmest: Enter, then Escape if the dialog is still open, then ending the
  // loop with IDCANCEL, which needs no cooperation from its controls.
  PressOn(dialog, VK_RETURN, u'\r');
  if (dialog.ContinueModal()) PressOn(dialog, VK_ESCAPE, 0x1B);
  if (dialog.ContinueModal()) dialog.EndModalLoop(IDCANCEL);
}

// ---------------------------------------------------------------------------------------------

void ScriptedUiDriver::OnDialog(DialogScript script) {
  std::lock_guard lk(dialogMutex_);
  scripts_.push_back(std::move(script));
}

void ScriptedUiDriver::SetDialogResponder(DialogScript script) {
  std::lock_guard lk(dialogMutex_);
  responder_ = std::move(script);
}

void ScriptedUiDriver::OnCommonDialog(CommonScript script) {
  std::lock_guard lk(dialogMutex_);
  commonScripts_.push_back(std::move(script));
}

void ScriptedUiDriver::AnswerFile(const std::string& path) {
  // The path is captured by value because the script runs later, when the caller's string may be
  // gone.
  OnCommonDialog([path](CommonDialogRequest& r) {
    r.files = {path};
    return true;
  });
}

void ScriptedUiDriver::AnswerFolder(const std::string& path) {
  OnCommonDialog([path](CommonDialogRequest& r) {
    r.folder = path;
    return true;
  });
}

void ScriptedUiDriver::AnswerColour(COLORREF colour) {
  OnCommonDialog([colour](CommonDialogRequest& r) {
    r.colour = colour;
    return true;
  });
}

void ScriptedUiDriver::AnswerFont(const LOGFONT& font, int pointSize, COLORREF colour) {
  OnCommonDialog([font, pointSize, colour](CommonDialogRequest& r) {
    r.font = font;
    r.pointSize = pointSize;
    r.fontColour = colour;
    return true;
  });
}

void ScriptedUiDriver::CancelCommonDialog() {
  OnCommonDialog([](CommonDialogRequest&) { return false; });
}

std::vector<ScriptedUiDriver::ShownDialog> ScriptedUiDriver::Dialogs() const {
  std::lock_guard lk(dialogMutex_);
  return dialogs_;
}

std::vector<CommonDialogRequest> ScriptedUiDriver::CommonDialogs() const {
  std::lock_guard lk(dialogMutex_);
  return common_;
}

void ScriptedUiDriver::ClearDialogs() {
  std::lock_guard lk(dialogMutex_);
  // Only the records go; queued scripts and the responder stay.
  dialogs_.clear();
  common_.clear();
}

void ScriptedUiDriver::RunModal(CDialog& dialog) {
  DialogScript script;
  std::size_t slot = 0;
  {
    std::lock_guard lk(dialogMutex_);
    if (!scripts_.empty()) {
      script = std::move(scripts_.front());
      scripts_.pop_front();
    } else {
      // Copied, not moved, so the responder is there for later dialogs too.
      script = responder_;
    }
    CString caption;
    dialog.GetWindowText(caption);
    dialogs_.push_back({dialog.GetTemplateId(), caption.GetString(), 0});
    // An index rather than a reference, since a dialog opened from within the script appends to
    // dialogs_ and may move its elements.
    slot = dialogs_.size() - 1;
  }
  // Runs without the lock: a script may queue further scripts or open another dialog, and both
  // take dialogMutex_.
  if (script) script(dialog);
  if (dialog.ContinueModal()) FinishUnattended(dialog);
  std::lock_guard lk(dialogMutex_);
  dialogs_[slot].result = dialog.GetModalResult();
}

bool ScriptedUiDriver::RunCommonDialog(CommonDialogRequest& request) {
  CommonScript script;
  {
    std::lock_guard lk(dialogMutex_);
    if (!commonScripts_.empty()) {
      script = std::move(commonScripts_.front());
      commonScripts_.pop_front();
    }
  }
  {
    std::lock_guard lk(dialogMutex_);
    common_.push_back(request);  // as the program asked for it
  }
  // The script writes its answers into the caller's request, so the record keeps none of them.
  // With nothing queued the result is false, as after CancelCommonDialog.
  return script ? script(request) : false;
}

}  // namespace orv
