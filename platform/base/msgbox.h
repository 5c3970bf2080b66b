// The message box and the modal driver that every layer reaches before windows exist.
//
// `AfxMessageBox` never talks to a toolkit itself: it hands the box to the installed
// `orv::ModalDriver`. The window layer installs the driver that shows real boxes; tests install a
// `orv::ScriptedModalDriver`, which records every box and answers from a script. When no driver is
// installed (a tool, a test that did not expect a box, the data-server program), the box is written
// to stderr and answered with its default button, so nothing ever blocks waiting for a user.
#pragma once

#include "base/types.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Buttons.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button.
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
// Modality and placement (the driver may honour or ignore them).
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_HELP = 0x00004000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
// Masks.
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_MODEMASK = 0x00003000;

// Answers (also the ids of the standard dialog buttons).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Shows `text` with the application's caption. `helpId` is the help context (kept for the driver).
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// Shows the string `id` of the string tables (an unknown id shows an empty box and is logged).
int AfxMessageBox(UINT id, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

namespace orv {

// One box as the caller asked for it.
struct MessageBoxRequest {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  UINT type = MB_OK;
  UINT helpId = 0;
};

// What shows modal boxes. Implementations must be callable from any thread; the window layer's
// driver marshals to the GUI thread itself.
class ModalDriver {
public:
  virtual ~ModalDriver();
  // Shows the box and returns the id of the pressed button (IDOK, IDYES, ...).
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
};

// Installs `driver` (nullptr: none) for the whole process and returns the previous one. The caller
// keeps ownership and must uninstall it before destroying it.
ModalDriver* SetModalDriver(ModalDriver* driver);
ModalDriver* GetModalDriver();

// Shows a box through the installed driver, or logs it and answers its default button.
int ShowMessageBox(const MessageBoxRequest& request);

// The caption of `AfxMessageBox` boxes (the program's name). Default "Orvantis".
void SetMessageBoxCaption(const std::string& caption);
std::string GetMessageBoxCaption();

// The buttons a box of `type` shows, in order, and the one pressed by Enter.
std::vector<int> MessageBoxButtons(UINT type);
int DefaultButton(UINT type);

// Records every box and answers from a script (a queue of answers, or a responder function).
// When the script is exhausted, the box's default button answers. Thread-safe.
class ScriptedModalDriver : public ModalDriver {
public:
  struct Shown {
    MessageBoxRequest request;
    int answer = 0;
  };

  int MessageBox(const MessageBoxRequest& request) override;

  // Queues answers, used in order by the next boxes.
  void Answer(int id);
  // Decides the answer of every box while no queued answer is left.
  void SetResponder(std::function<int(const MessageBoxRequest&)> responder);

  std::vector<Shown> History() const;
  std::vector<std::string> Texts() const;
  std::size_t Count() const;
  std::string LastText() const;  // empty when none was shown
  void Clear();

private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::function<int(const MessageBoxRequest&)> responder_;
  std::vector<Shown> shown_;
};

// Installs a driver for the lifetime of the object and restores the previous one.
class ScopedModalDriver {
public:
  explicit ScopedModalDriver(ModalDriver& driver) : previous_(SetModalDriver(&driver)) {}
  ~ScopedModalDriver() { SetModalDriver(previous_); }
  ScopedModalDriver(const ScopedModalDriver&) = delete;
  ScopedModalDriver& operator=(const ScopedModalDriver&) = delete;

private:
  ModalDriver* previous_;
};

}  // namespace orv
