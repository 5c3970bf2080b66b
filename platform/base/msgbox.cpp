/*
 * Routes each message box to the installed modal driver, or logs it to stderr and picks the
 * default button when there is none. Both AfxMessageBox forms end in ShowMessageBox, the by-id
 * form after a string lookup. The driver pointer is a process-wide atomic and the caption has its
 * own mutex. ScriptedModalDriver guards its answers, responder and history with a separate mutex.
 */
#include "base/msgbox.h"

#include "base/strtable.h"

#include <atomic>
#include <cstdio>

namespace orv {
namespace {

std::atomic<ModalDriver*> g_driver{nullptr};

// Built on first use, so a box shown during static initialisation still finds it.
std::mutex& CaptionMutex() {
  static std::mutex m;
  return m;
}
std::string& Caption() {
  static std::string caption = "Orvantis";
  return caption;
}

const char* ButtonName(int id) {
  switch (id) {
    case IDOK: return "Aceptar";
    case IDCANCEL: return "Cancelar";
    case IDABORT: return "Anular";
    case IDRETRY: return "Reintentar";
    case IDIGNORE: return "Omitir";
    case IDYES: return "Sí";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Volver a intentar";
    case IDCONTINUE: return "Continuar";
    default: return "?";
  }
}

}  // namespace

ModalDriver::~ModalDriver() = default;

// The exchange is one atomic step, and the returned pointer is what ScopedModalDriver restores
// later.
ModalDriver* SetModalDriver(ModalDriver* driver) { return g_driver.exchange(driver); }
ModalDriver* GetModalDriver() { return g_driver.load(); }

void SetMessageBoxCaption(const std::string& caption) {
  std::lock_guard lock(CaptionMutex());
  Caption() = caption;
}

std::string GetMessageBoxCaption() {
  std::lock_guard lock(CaptionMutex());
  return Caption();
}

// Icon and default-button bits are masked off first: 0x24 gives 4, so Yes and No. An unlisted type
// gets a single OK button.
std::vector<int> MessageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

// The default-button bits become an index: MB_YESNO with MB_DEFBUTTON2 is 0x104, index 1, so IDNO.
// An index past the last button, such as MB_DEFBUTTON3 on the same box, falls back to the first,
// IDYES.
int DefaultButton(UINT type) {
  const std::vector<int> buttons = MessageBoxButtons(type);
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int ShowMessageBox(const MessageBoxRequest& request) {
  // No lock is held during the call, so the driver must stay alive until its MessageBox returns.
  if (ModalDriver* driver = g_driver.load()) return driver->MessageBox(request);
  const int answer = DefaultButton(request.type);
  std::fprintf(stderr, "[%s] %s -> %s\n", request.caption.c_str(), request.text.c_str(),
               ButtonName(answer));
  return answer;
}

int ScriptedModalDriver::MessageBox(const MessageBoxRequest& request) {
  std::function<int(const MessageBoxRequest&)> responder;
  // Zero means no answer yet. A queued 0 is used up and gives the default button, without asking
  // the responder.
  int answer = 0;
  {
    std::lock_guard lock(mutex_);
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    } else {
      responder = responder_;
    }
  }
  // The responder runs unlocked: it may look at the history or queue further answers.
  if (answer == 0) answer = responder ? responder(request) : DefaultButton(request.type);
  // The box is recorded only once answered, so a responder does not see its own box in the
  // history, and boxes it opens itself are listed before it.
  std::lock_guard lock(mutex_);
  shown_.push_back({request, answer});
  return answer;
}

void ScriptedModalDriver::Answer(int id) {
  std::lock_guard lock(mutex_);
  answers_.push_back(id);
}

// An empty function removes the responder, and default buttons answer again.
void ScriptedModalDriver::SetResponder(std::function<int(const MessageBoxRequest&)> responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

std::vector<ScriptedModalDriver::Shown> ScriptedModalDriver::History() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<std::string> ScriptedModalDriver::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(shown_.size());
  for (const Shown& s : shown_) texts.push_back(s.request.text);
  return texts;
}

std::size_t ScriptedModalDriver::Count() const {
  std::lock_guard lock(mutex_);
  return shown_.size();
}

std::string ScriptedModalDriver::LastText() const {
  std::lock_guard lock(mutex_);
  return shown_.empty() ? std::string() : shown_.back().request.text;
}

// The responder stays installed; only the history and queued answers go.
void ScriptedModalDriver::Clear() {
  std::lock_guard lock(mutex_);
  shown_.clear();
  answers_.clear();
}

}  // namespace orv

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
  orv::MessageBoxRequest request;
  // A std::string must not be built from a null pointer.
  request.text = text ? text : "";
  request.caption = orv::GetMessageBoxCaption();
  request.type = type;
  request.helpId = helpId;
  return orv::ShowMessageBox(request);
}

int AfxMessageBox(UINT id, UINT type, UINT helpId) {
  std::string text;
  if (!orv::FindString(id, text)) std::fprintf(stderr, "AfxMessageBox: no string %u\n", id);
  // With helpId left at its default of -1, the string id doubles as the help context.
  return AfxMessageBox(text.c_str(), type, helpId == static_cast<UINT>(-1) ? id : helpId);
}
