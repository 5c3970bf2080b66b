/*
 * Holds the model of the editor's command bars as a tree: the collection shares ownership of its
 * bars, each bar has a list of controls, and a pop-up control has a list of its own. Links back to
 * the parent are raw pointers, set to null when an element is taken out, so a detached element
 * that someone still holds reports nothing. A change made through a setter climbs those links to
 * the root collection, which tells its listeners. A click runs the other way: Execute calls the
 * control's event sinks first, then its action unless a sink cancelled it. Positions count from 1,
 * and a bad index or name throws a VbeError.
 */
#include "vbaeditor/commandbars.h"

#include <algorithm>

#include "vba/object.h"
#include "vba/vbe.h"

namespace orv::vbaeditor {

namespace {

// Folds only A to Z, independent of the locale; accented letters are compared byte for byte.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

[[noreturn]] void NotFound(std::string_view name) {
  throw orv::vba::VbeError(orv::vba::kVbeSubscriptOutOfRange, orv::vba::ErrorText(9) + ": " + std::string(name));
}

[[noreturn]] void BadIndex() {
  throw orv::vba::VbeError(orv::vba::kVbeSubscriptOutOfRange, orv::vba::ErrorText(9));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CommandBarEvents

std::uint32_t CommandBarEvents::Connect(ClickSink sink) {
  // When the counter wraps round it goes on from 1, so the overflow does not hand out 0 as a
  // cookie.
  std::uint32_t cookie = next_++;
  if (next_ == 0) next_ = 1;
  sinks_.emplace_back(cookie, std::move(sink));
  return cookie;
}

bool CommandBarEvents::Disconnect(std::uint32_t cookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
  if (it == sinks_.end()) return false;
  sinks_.erase(it);
  return true;
}

// The same two flags pass through all the sinks in order of connection, so a later sink sees what
// an earlier one set. The result tells Execute whether to skip the control's own action.
bool CommandBarEvents::Click(CommandBarControl& control, bool& handled) {
  bool cancelDefault = false;
  // A sink may connect or disconnect sinks: deliver to the ones connected now that are still
  // connected when their turn comes.
  std::vector<std::uint32_t> cookies;
  cookies.reserve(sinks_.size());
  for (const auto& s : sinks_) cookies.push_back(s.first);
  for (std::uint32_t cookie : cookies) {
    // Searched again by cookie for each delivery, because a sink that connects or disconnects
    // others can invalidate iterators and shift positions.
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
    if (it == sinks_.end()) continue;
    ClickSink sink = it->second;  // a copy: the sink may disconnect itself
    sink(control, handled, cancelDefault);
  }
  return cancelDefault;
}

// ---------------------------------------------------------------------------------------------
// CommandBarControls

CommandBars* CommandBarControls::Root() const {
  if (bar_) return bar_->parent_;
  if (control_) {
    CommandBar* bar = control_->Bar();
    return bar ? bar->parent_ : nullptr;
  }
  return nullptr;
}

CommandBarControl& CommandBarControls::Item(int index) const {
  if (index < 1 || index > Count()) BadIndex();
  return *items_[static_cast<std::size_t>(index - 1)];
}

CommandBarControl& CommandBarControls::Item(std::string_view name) const {
  CommandBarControl* c = Find(name);
  if (!c) NotFound(name);
  return *c;
}

// Compares with the caption as shown, without access keys, and answers the first match in order;
// nested pop-ups are not searched.
CommandBarControl* CommandBarControls::Find(std::string_view name) const {
  for (const auto& c : items_)
    if (CommandBars::NameMatches(name, c->ShownCaption())) return c.get();
  return nullptr;
}

std::shared_ptr<CommandBarControl> CommandBarControls::Share(int index) const {
  if (index < 1 || index > Count()) BadIndex();
  return items_[static_cast<std::size_t>(index - 1)];
}

CommandBarControl& CommandBarControls::Add(int type, int id, int before, bool temporary) {
  if (type != kControlButton && type != kControlPopup)
    throw orv::vba::VbeError(orv::vba::kVbeInvalidArgument, orv::vba::ErrorText(5));
  if (before < 0) throw orv::vba::VbeError(orv::vba::kVbeInvalidArgument, orv::vba::ErrorText(5));
  auto control = std::shared_ptr<CommandBarControl>(new CommandBarControl(this, type, id, temporary));
  // "before" is a position counted from 1. With three controls, 2 inserts at index 1, while 0 or 4
  // appends at the end.
  std::size_t at = before == 0 || before > Count() ? items_.size() : static_cast<std::size_t>(before - 1);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), control);
  // Sent after the insertion, so listeners already find the control in its place.
  if (CommandBars* root = Root()) root->Notify(control.get(), BarChange::Structure);
  return *control;
}

// Does nothing when the control is not in this list. The root is told directly because the
// control's own Notify stays silent once parent_ is null.
void CommandBarControls::Remove(CommandBarControl& control) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& c) { return c.get() == &control; });
  if (it == items_.end()) return;
  std::shared_ptr<CommandBarControl> keep = *it;  // alive until the listeners heard of it
  CommandBars* root = Root();
  items_.erase(it);
  keep->parent_ = nullptr;
  if (root) root->Notify(keep.get(), BarChange::Structure);
}

// ---------------------------------------------------------------------------------------------
// CommandBarControl

CommandBarControl::CommandBarControl(CommandBarControls* parent, int type, int id, bool temporary)
    : parent_(parent), type_(type), id_(id), temporary_(temporary) {
  // Only a pop-up gets a child list. The list has no bar, just this control as owner, which is the
  // link Bar() climbs.
  if (type == kControlPopup) controls_.reset(new CommandBarControls(nullptr, this));
}

CommandBarControl::~CommandBarControl() {
  // Pop-up children outlive their pop-up only as detached controls.
  if (controls_)
    for (auto& c : controls_->items_) c->parent_ = nullptr;
}

// Common way out for the setters; a detached control still changes its value, but nobody is told.
void CommandBarControl::Notify(BarChange change) {
  if (!parent_) return;
  if (CommandBars* root = parent_->Root()) root->Notify(this, change);
}

// Like most setters here, it returns early when the value is the same, so listeners do not rebuild
// for nothing.
void CommandBarControl::SetCaption(std::string_view caption) {
  if (caption_ == caption) return;
  caption_ = std::string(caption);
  Notify(BarChange::Caption);
}

void CommandBarControl::SetShortcutText(std::string_view text) {
  if (shortcut_ == text) return;
  shortcut_ = std::string(text);
  Notify(BarChange::Caption);
}

std::string CommandBarControl::ShownCaption() const { return CommandBars::StripAccessKeys(caption_); }

void CommandBarControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Notify(BarChange::Visible);
}

void CommandBarControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Notify(BarChange::Enabled);
}

void CommandBarControl::SetState(int state) {
  if (state_ == state) return;
  state_ = state;
  Notify(BarChange::State);
}

// Pictures are not compared: each call notifies, even with the same image.
void CommandBarControl::SetPicture(const QImage& picture) {
  picture_ = picture;
  Notify(BarChange::Picture);
}

// Position counted from 1 and worked out on each call, so it stays right after insertions and
// removals; 0 means detached.
int CommandBarControl::Index() const {
  if (!parent_) return 0;
  const auto& items = parent_->items_;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == this) return static_cast<int>(i + 1);
  return 0;
}

// Climbs from list to owning control to the list above until it meets a bar. A control in a pop-up
// of the menu bar thus answers the menu bar itself.
CommandBar* CommandBarControl::Bar() const {
  const CommandBarControls* p = parent_;
  while (p) {
    if (p->bar_) return p->bar_;
    if (!p->control_) return nullptr;
    p = p->control_->parent_;
  }
  return nullptr;
}

void CommandBarControl::Execute() {
  if (!enabled_) return;
  // The sinks and the action may delete this control: keep it alive for the whole click.
  std::shared_ptr<CommandBarControl> self;
  // shared_from_this throws when no shared_ptr owns the control; the click then goes on without
  // the extra reference.
  try {
    self = shared_from_this();
  } catch (const std::bad_weak_ptr&) {
  }
  bool handled = false;
  bool cancel = events_.Click(*this, handled);
  // Only the cancel flag stops the action; "handled" is passed to the sinks but not consulted
  // here.
  if (!cancel && action_) {
    // Run from a copy, since the action may replace action_ while it is still executing.
    Action action = action_;
    action(*this);
  }
}

// If the list held the last reference, the control is destroyed before Remove returns, so nothing
// here may touch a member afterwards.
void CommandBarControl::Delete() {
  if (parent_) parent_->Remove(*this);
}

// ---------------------------------------------------------------------------------------------
// CommandBar, CommandBars

void CommandBar::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // The null control says that the change concerns a bar; listeners get Structure, not Visible.
  if (parent_) parent_->Notify(nullptr, BarChange::Structure);
}

// Clear also cuts the parent links, so a bar obtained through Share that outlives the collection
// does not point back at it.
CommandBars::~CommandBars() { Clear(); }

CommandBar& CommandBars::Item(int index) const {
  if (index < 1 || index > Count()) BadIndex();
  return *bars_[static_cast<std::size_t>(index - 1)];
}

CommandBar& CommandBars::Item(std::string_view name) const {
  CommandBar* b = Find(name);
  if (!b) NotFound(name);
  return *b;
}

CommandBar* CommandBars::Find(std::string_view name) const {
  for (const auto& b : bars_)
    if (NameMatches(name, StripAccessKeys(b->name_))) return b.get();
  return nullptr;
}

std::shared_ptr<CommandBar> CommandBars::Share(std::string_view name) const {
  for (const auto& b : bars_)
    if (NameMatches(name, StripAccessKeys(b->name_))) return b;
  return nullptr;
}

CommandBar& CommandBars::Add(std::string_view name, int type) {
  // A name that differs only in case counts as taken and throws, before anything is added.
  for (const auto& b : bars_)
    if (SameText(b->name_, name))
      throw orv::vba::VbeError(orv::vba::kVbeInvalidArgument, orv::vba::ErrorText(5));
  bars_.push_back(std::shared_ptr<CommandBar>(new CommandBar(this, std::string(name), type)));
  Notify(nullptr, BarChange::Structure);
  return *bars_.back();
}

void CommandBars::Clear() {
  if (bars_.empty()) return;
  // Links are cut before the lists are emptied, because bars and controls may have other owners.
  // Children of pop-ups are detached later, by the destructor of their pop-up.
  for (auto& b : bars_) {
    b->parent_ = nullptr;
    for (auto& c : b->controls_.items_) c->parent_ = nullptr;
    b->controls_.items_.clear();
  }
  bars_.clear();
  Notify(nullptr, BarChange::Structure);
}

CommandBar* CommandBars::ActiveMenuBar() const {
  for (const auto& b : bars_)
    if (b->type_ == kBarMenuBar) return b.get();
  return nullptr;
}

std::uint32_t CommandBars::Listen(Listener listener) {
  std::uint32_t id = nextListener_++;
  if (nextListener_ == 0) nextListener_ = 1;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void CommandBars::Unlisten(std::uint32_t id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

// Unlike Click, this does not check again before each call: a listener removed during the round
// still hears of this change, and one added hears only of the next.
void CommandBars::Notify(CommandBarControl* control, BarChange change) {
  // A copy: a listener may add or remove listeners.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) listener(control, change);
}

// A name that ends in a blank matches as a prefix: "Save " fits "Save Report" but not "Save".
// Otherwise the whole text must match, without regard to ASCII case.
bool CommandBars::NameMatches(std::string_view name, std::string_view shown) {
  if (!name.empty() && name.back() == ' ')
    return shown.size() >= name.size() && SameText(shown.substr(0, name.size()), name);
  return SameText(name, shown);
}

std::string CommandBars::StripAccessKeys(std::string_view caption) {
  std::string shown;
  shown.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A doubled "&" stands for a literal one, and a single one is dropped, also at the end:
      // "&File" gives "File" and "A && B" gives "A & B".
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += caption[i];
  }
  return shown;
}

}  // namespace orv::vbaeditor
