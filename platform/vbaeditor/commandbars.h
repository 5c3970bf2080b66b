// The editor's command-bar model: the bars (the menu bar and the tool-bar rows), their controls
// and the pop-ups of menus, looked up by the names and captions the user sees.
//
//   CommandBars& bars = editor.CommandBars();
//   CommandBarControls* file = bars.Item("Menu Bar").Controls().Item("File").Controls();
//   file->Item("Save ").Execute();             // "Save " finds "Save MiMedia.vba"
//   CommandBarControl& b = file->Add(kControlButton, 1, 1, true);   // a first button
//   b.SetCaption("Publish");
//   std::uint32_t cookie = b.Events().Connect([](CommandBarControl&, bool& handled, bool& cancel) {...});
//
// Lookups. `Item(name)` of the bars and of every control collection compares the name with the
// caption as shown (an "&" marks the access key and is not shown; "&&" shows one "&"), without
// regard to case; a name that ends in a blank matches the first caption that begins with it, so
// the host finds "Save MiMedia.vba" by "Save " whatever the active file is. `Item` of a missing
// element raises orv::vba::VbeError 9 (subscript out of range), `Find` returns null. Indexes
// count from 1.
//
// Lifetime. Bars and controls are counted objects (std::shared_ptr), as the editor's object
// model hands them out: a caller may keep a control after it was deleted from its bar; it is then
// detached (no parent, no rendering) and its operations work on it alone.
//
// Clicks. `Execute` is a click: the control's CommandBarEvents deliver it to every connected sink
// in the order of connection, with a "handled" and a "cancel default" flag that pass from sink
// to sink; unless a sink set "cancel default", the control's own action runs after them (a
// disabled control does nothing). State changes of a control raise the bars' change listeners,
// which the rendering into Qt uses to keep its actions in step.
//
// Everything here runs on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

namespace orv::vbaeditor {

class CommandBar;
class CommandBarControl;
class CommandBarControls;
class CommandBars;

// Control types (the `type` of Controls.Add).
enum ControlType : int {
  kControlButton = 1,
  kControlPopup = 10,
};

// Bar types.
enum BarType : int {
  kBarNormal = 0,   // a tool-bar row
  kBarMenuBar = 1,  // the menu bar
};

// Button states (State): up, or pressed (a command that runs shows itself pressed).
enum ButtonState : int {
  kButtonUp = 0,
  kButtonDown = -1,
};

// Id of a control added by a program rather than one of the editor's own commands.
inline constexpr int kCustomControlId = 1;

// The click sinks of one control.
class CommandBarEvents {
 public:
  // A click: the control, "handled" (a sink says it dealt with the click) and "cancel default"
  // (the control's own action must not run).
  using ClickSink = std::function<void(CommandBarControl& control, bool& handled, bool& cancelDefault)>;

  // Connects a sink; the cookie (never 0) disconnects it.
  std::uint32_t Connect(ClickSink sink);
  // False when no sink has that cookie.
  bool Disconnect(std::uint32_t cookie);
  int Count() const { return static_cast<int>(sinks_.size()); }

  // Delivers a click to every sink (a sink may connect or disconnect others meanwhile; sinks
  // connected during the delivery get the next click). Returns "cancel default".
  bool Click(CommandBarControl& control, bool& handled);

 private:
  std::vector<std::pair<std::uint32_t, ClickSink>> sinks_;
  std::uint32_t next_ = 1;
};

// What changed in the model (for the change listeners).
enum class BarChange {
  Caption,
  Visible,
  Enabled,
  State,
  Picture,
  Structure,  // a control or bar added, deleted or moved; a whole bar's visibility
};

class CommandBarControls {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  CommandBarControl& Item(int index) const;  // 1-based
  CommandBarControl& Item(std::string_view name) const;
  CommandBarControl* Find(std::string_view name) const;
  std::shared_ptr<CommandBarControl> Share(int index) const;  // the counted reference
  // A new control of `type` (kControlButton or kControlPopup) with `id` (kCustomControlId for a
  // program's own), inserted before the control at `before` (1-based; 0 or past the end: at the
  // end). `temporary` controls are not kept when the editor rebuilds its bars. Raises
  // VbeError 5 for another type or a `before` below 0.
  CommandBarControl& Add(int type = kControlButton, int id = kCustomControlId, int before = 0,
                         bool temporary = false);
  const std::vector<std::shared_ptr<CommandBarControl>>& All() const { return items_; }

  // The bar or pop-up the collection belongs to (one of the two is null).
  CommandBar* ParentBar() const { return bar_; }
  CommandBarControl* ParentControl() const { return control_; }

 private:
  friend class CommandBarControl;
  friend class CommandBar;
  friend class CommandBars;
  CommandBarControls(CommandBar* bar, CommandBarControl* control) : bar_(bar), control_(control) {}
  CommandBars* Root() const;
  void Remove(CommandBarControl& control);

  CommandBar* bar_;
  CommandBarControl* control_;
  std::vector<std::shared_ptr<CommandBarControl>> items_;
};

class CommandBarControl : public std::enable_shared_from_this<CommandBarControl> {
 public:
  using Action = std::function<void(CommandBarControl&)>;

  ~CommandBarControl();
  CommandBarControl(const CommandBarControl&) = delete;
  CommandBarControl& operator=(const CommandBarControl&) = delete;

  int Type() const { return type_; }
  int Id() const { return id_; }
  bool Temporary() const { return temporary_; }
  bool IsPopup() const { return type_ == kControlPopup; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  // The caption as shown: without its access-key marks.
  std::string ShownCaption() const;
  // The key that runs the control, as shown beside it ("Ctrl+S", "F5"; "": none).
  const std::string& ShortcutText() const { return shortcut_; }
  void SetShortcutText(std::string_view text);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int State() const { return state_; }
  void SetState(int state);
  // The button's face (null: none).
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  // The face the host puts on a button (what a paste of a bitmap gives).
  void PasteFace(const QImage& picture) { SetPicture(picture); }

  // A pop-up's controls; null for a button.
  CommandBarControls* Controls() { return controls_.get(); }
  const CommandBarControls* Controls() const { return controls_.get(); }
  // Where it sits: its collection (null once deleted) and its 1-based index there (0 then).
  CommandBarControls* Parent() const { return parent_; }
  int Index() const;
  // The bar it belongs to, through its pop-ups (null once deleted).
  CommandBar* Bar() const;

  CommandBarEvents& Events() { return events_; }

  // The click: sinks, then (unless cancelled) the control's action. Nothing when disabled.
  void Execute();
  // The control's own action (the editor sets one for each of its commands).
  void SetAction(Action action) { action_ = std::move(action); }
  bool HasAction() const { return static_cast<bool>(action_); }

  // Removes the control from its collection (it stays alive while referenced).
  void Delete();

 private:
  friend class CommandBarControls;
  friend class CommandBars;
  CommandBarControl(CommandBarControls* parent, int type, int id, bool temporary);
  void Notify(BarChange change);

  CommandBarControls* parent_;
  int type_;
  int id_;
  bool temporary_;
  std::string caption_;
  std::string shortcut_;
  bool visible_ = true;
  bool enabled_ = true;
  int state_ = kButtonUp;
  QImage picture_;
  std::unique_ptr<CommandBarControls> controls_;
  CommandBarEvents events_;
  Action action_;
};

class CommandBar {
 public:
  const std::string& Name() const { return name_; }
  int Type() const { return type_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  CommandBarControls& Controls() { return controls_; }
  const CommandBarControls& Controls() const { return controls_; }
  CommandBars* Parent() const { return parent_; }

  CommandBar(const CommandBar&) = delete;
  CommandBar& operator=(const CommandBar&) = delete;

 private:
  friend class CommandBars;
  friend class CommandBarControls;
  CommandBar(CommandBars* parent, std::string name, int type)
      : parent_(parent), name_(std::move(name)), type_(type), controls_(this, nullptr) {}

  CommandBars* parent_;
  std::string name_;
  int type_;
  bool visible_ = true;
  CommandBarControls controls_;
};

class CommandBars {
 public:
  using Listener = std::function<void(CommandBarControl* control, BarChange change)>;

  CommandBars() = default;
  ~CommandBars();
  CommandBars(const CommandBars&) = delete;
  CommandBars& operator=(const CommandBars&) = delete;

  int Count() const { return static_cast<int>(bars_.size()); }
  CommandBar& Item(int index) const;  // 1-based
  CommandBar& Item(std::string_view name) const;
  CommandBar* Find(std::string_view name) const;
  std::shared_ptr<CommandBar> Share(std::string_view name) const;
  // A new bar at the end. Raises VbeError 5 for a name already taken.
  CommandBar& Add(std::string_view name, int type = kBarNormal);
  // Deletes every bar (their controls are detached).
  void Clear();

  // The menu bar (the first bar of type kBarMenuBar), or null.
  CommandBar* ActiveMenuBar() const;

  // Change listeners (the rendering). The id (never 0) removes it.
  std::uint32_t Listen(Listener listener);
  void Unlisten(std::uint32_t id);
  void Notify(CommandBarControl* control, BarChange change);

  // Whether `name` picks the caption `shown` (the rules of Item).
  static bool NameMatches(std::string_view name, std::string_view shown);
  // A caption without its access-key marks.
  static std::string StripAccessKeys(std::string_view caption);

 private:
  std::vector<std::shared_ptr<CommandBar>> bars_;
  std::vector<std::pair<std::uint32_t, Listener>> listeners_;
  std::uint32_t nextListener_ = 1;
};

}  // namespace orv::vbaeditor
