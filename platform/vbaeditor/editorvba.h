// The code editor's shell: the object the program holds for its editor. It owns the editor's
// object model (orv::vba::Vbe: projects, components, code), its command bars (commandbars.h) and
// its window (CVentanaEditor, made when the editor first shows).
//
//   EditorVba editor;                               // hidden, no window yet
//   editor.Vbe().VBProjects().Open(path);
//   editor.SetVisible(true);                        // makes the window and shows it
//   editor.CommandBars().Item("Menu Bar").Controls().Item("Debug").Controls()->Item("Compile ").Execute();
//
// Bars. "Menu Bar" holds the pop-ups "File" ("New Project", "Open Project...", "Save <file>",
// "Save As...", "Remove", "Close Project", "Make..."), "Edit" ("Undo", "Redo", "Find...",
// "Replace...", "Go To Line..."), "Insert" ("Class Module", "Module"), "Debug" ("Compile
// <project>"), "Run" ("Run Project", "Reset", "Run Macro"), "Tools" ("Macros...") and "Add-Ins";
// the "Standard" tool bar holds "Save <file>", "Run Project", "Reset", "Run Macro" and "Find...".
// "<file>" is the active project's file name without its folder ("Save MiMedia.vba"; the
// project's name while it has no file, nothing without a project), "<project>" the active
// project's name. The captions follow the active project whenever it changes (RefreshCaptions).
// Keys: Ctrl+S Save, Ctrl+F Find, Ctrl+H Replace, Ctrl+G Go To Line, F5 Run Macro.
//
// Run and Reset are the host's (SetRunHook, SetResetHook): while the project runs, the state of
// both "Run Project" controls is kButtonDown (-1). "New Project" offers the three kinds of user
// project in a pop-up menu and hands the chosen kind to the host's hook (SetNewProjectHook).
//
// Window. A top-level window of its own, owned by no other (its own task-bar entry; minimised and
// raised alone). Closing it hides it. When the window was destroyed and the editor shows again, a
// new window is made: the command bars are built again (the
// temporary controls a host added are gone, the editor's own controls are as new) and the shell's
// renewal event tells the host to customise them again.
//
// Events. The project collection's sinks hear "removed" (kProjectRemoved = dispatch id 2) for
// each project VBProjects.Remove takes away, before it goes, whoever removes it (the shell holds
// the Vbe's removal hook for this: nobody else sets it). The shell's sinks hear the renewal.
//
// Messages the editor itself shows are English, as the editor's captions.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/types.h"
#include "vba/vbe.h"
#include "vbaeditor/commandbars.h"

class CWnd;

namespace orv::vbaeditor {

class CVentanaEditor;
class CBarrasEditor;

// Dispatch ids of the project collection's events.
inline constexpr int kProjectAdded = 1;
inline constexpr int kProjectRemoved = 2;

// Ids of the editor's own controls (Id of CommandBarControl).
enum EditorControlId : int {
  kIdFileMenu = 30002,
  kIdEditMenu = 30003,
  kIdInsertMenu = 30005,
  kIdDebugMenu = 30165,
  kIdRunMenu = 30012,
  kIdToolsMenu = 30007,
  kIdAddInsMenu = 30038,
  kIdNewProject = 2500,
  kIdOpenProject = 23,
  kIdSave = 3,
  kIdSaveAs = 748,
  kIdRemove = 2558,
  kIdCloseProject = 2559,
  kIdMake = 2557,
  kIdUndo = 128,
  kIdRedo = 129,
  kIdFind = 141,
  kIdReplace = 313,
  kIdGoToLine = 2560,
  kIdClassModule = 1859,
  kIdModule = 1860,
  kIdCompile = 578,
  kIdRunProject = 186,
  kIdReset = 189,
  kIdRunMacro = 2561,
  kIdMacros = 2562,
};

// The kinds of user project New Project offers (the host's numbering: 0 system, 1 indicator,
// 2 study).
inline constexpr int kNewProjectKinds = 3;

class EditorVba {
 public:
  // A click that the host answers: New Project with the kind chosen.
  using NewProjectHook = std::function<void(int kind)>;
  // Run Project: true when the project now runs. Reset: stops what runs.
  using RunHook = std::function<bool(orv::vba::VBProject& project)>;
  using ResetHook = std::function<void(orv::vba::VBProject& project)>;
  using ProjectsSink = std::function<void(int dispatchId, orv::vba::VBProject& project)>;
  using ShellSink = std::function<void()>;

  EditorVba();
  ~EditorVba();
  EditorVba(const EditorVba&) = delete;
  EditorVba& operator=(const EditorVba&) = delete;

  orv::vba::Vbe& Vbe() { return vbe_; }
  orv::vbaeditor::CommandBars& CommandBars() { return bars_; }

  // ---- the window
  // The editor's window is a top-level window of its own: its own task-bar entry, minimised and
  // raised alone, above the program only while it is the active one. The program's main window is
  // only where its pop-up menus go while it has no window (null: none).
  void SetHostWindow(CWnd* host);
  bool Visible() const;
  // Shows (making the window when there is none) or hides the editor. Shown, the window comes back
  // when it was minimised (by the program or the desktop) and to the front with the keyboard in
  // its active code pane: whatever shows the editor shows user code.
  void SetVisible(bool visible);
  // The second display setting (the program turns it on when it opens projects for itself).
  bool SecondDisplay() const { return secondDisplay_; }
  void SetSecondDisplay(bool on) { secondDisplay_ = on; }
  // The window, or null while none was made (or it was destroyed).
  CVentanaEditor* Window() const;
  // The bars as the window shows them (null without a window).
  CBarrasEditor* Rendering() const { return Window() ? rendering_.get() : nullptr; }
  // Shows a component's code (and the project in the tree) in the editor's window, made when
  // needed, and makes the editor visible.
  void ShowCode(orv::vba::VBComponent& component);
  // A compile error found by whoever built the project (the host's build): its module shown, the
  // caret on its line, the line marked, the error on the status line, the editor brought forward
  // (SetVisible). False (the editor left as it was) when the project or the module is not in the
  // editor.
  bool MarkCompileError(const std::string& project, const std::string& module, int line, const std::string& text);
  // A run-time error a worker reported in a project open in the editor: the same at the line of
  // the procedure (CVentanaEditor::MarcarErrorEjecucion).
  bool MarkRunTimeError(const std::string& project, const std::string& module, const std::string& procedure, int line,
                        const std::string& text);
  // A text on the editor's status line (nothing while it has no window).
  void SetStatusText(const std::string& text);
  // The idle update of the window, its bars and its status line ("Modificado" follows a save the
  // program made). The window is a frame of its own, outside the program's main window, so the
  // program's idle does not reach it: the host calls this from its idle time.
  void Idle();

  // ---- events
  std::uint32_t ConnectProjectsSink(ProjectsSink sink);
  std::uint32_t ConnectShellSink(ShellSink sink);
  bool Disconnect(std::uint32_t cookie);
  // The number of times the command bars were built again.
  int Renewals() const { return renewals_; }

  // ---- the host's hooks
  void SetNewProjectHook(NewProjectHook hook) { newProject_ = std::move(hook); }
  void SetRunHook(RunHook hook) { run_ = std::move(hook); }
  void SetResetHook(ResetHook hook) { reset_ = std::move(hook); }
  // The folder Open Project (and Save As of a project that has no file yet) start in: the host's
  // folder of the user projects of the active project's kind. Without a hook: the current folder.
  void SetProjectsFolderHook(std::function<std::string()> hook) { projectsFolder_ = std::move(hook); }

  // ---- the commands (what the controls do; the controls call them)
  // New Project: the kinds in a pop-up menu; the chosen one goes to the hook.
  void NewProject();
  // Open Project...: a file dialog in the projects' folder, then VBProjects.Open (a file already
  // open is activated). The project opened, or null.
  orv::vba::VBProject* OpenProject();
  // Save <file>: the active project at its file (Save As when it has none). True when saved.
  bool Save();
  // Save As...: a file dialog, then SaveAs. True when saved.
  bool SaveAs();
  // Remove: the module shown, after the user agreed (a designer is not removed).
  void RemoveComponent();
  // Close Project: the active project leaves the editor (its changes saved when the user wants).
  // False when the user cancelled.
  bool CloseProject();
  // Make...: the active project's compiled library at its build file name. True when made.
  bool Make();
  // Insert: a new module of the type in the active project, shown.
  orv::vba::VBComponent* InsertModule(orv::vba::ComponentType type);
  // Compile <project>: compiles the active project's modules without writing anything; an error
  // is marked at its module and line and told. True when it compiles.
  bool Compile();
  // Run Project / Reset: the host's hooks; the Run Project controls show the running state.
  void RunProject();
  void Reset();
  bool Running() const { return running_; }
  bool RunningMacro() const { return macro_ != nullptr; }
  // Run Macro: runs a public Sub without parameters of a standard module of the active project:
  // the one at the caret, else the one chosen from a pop-up menu of them. Debug.Print lines go to
  // the Immediate pane. The Sub runs on a thread of its own while the windows go on working;
  // Reset stops it at its next loop or call. One macro at a time. True when the Sub ran to its
  // end.
  bool RunMacro();
  // Runs the named macro of the active project (see RunMacro).
  bool RunMacro(const std::string& name);
  // The public parameterless Subs of the standard modules of a project, "Module.Sub", in order.
  static std::vector<std::string> Macros(const orv::vba::VBProject& project);
  // Find...: the frame's find dialog.
  void Find();

  // ---- the Immediate pane (kept while there is no window, shown when it is made)
  void AppendImmediate(const std::string& line);
  std::vector<std::string> ImmediateLines() const;

  // ---- closing
  // Asks, for each project with unsaved changes, "Do you want to save the changes to <name>?"
  // (Yes, No, Cancel): Yes saves it (a project that cannot be saved stops the close). False when
  // the program must not end, also while a macro runs (the user is told to reset it).
  bool QueryClose();

  // Captions and states that follow the active project and file. The window also does it by
  // itself at idle time when they changed.
  void RefreshCaptions();

 struct MacroRun;

 private:
  bool ServeMacro(MacroRun& run);
  void BuildBars();
  CommandBarControl& AddButton(CommandBarControls& controls, int id, const char* caption,
                               std::function<void()> action);
  CommandBarControl& AddPopup(CommandBarControls& controls, int id, const char* caption);
  bool EnsureWindow();
  void InstallBars();
  void Renew();
  bool SaveProject(orv::vba::VBProject& project, bool askFile);
  void ProjectRemoved(orv::vba::VBProject& project);
  void ShowError(const std::string& text) const;
  std::vector<CommandBarControl*> ControlsWithId(int id);
  std::string CaptionKey() const;

  orv::vba::Vbe vbe_;
  orv::vbaeditor::CommandBars bars_;
  std::unique_ptr<CBarrasEditor> rendering_;
  CVentanaEditor* window_ = nullptr;
  HWND hwnd_ = nullptr;
  bool madeWindow_ = false;
  CWnd* host_ = nullptr;
  std::function<std::string()> projectsFolder_;
  bool visible_ = false;
  bool secondDisplay_ = false;
  bool running_ = false;
  orv::vba::VBProject* runningProject_ = nullptr;
  int renewals_ = 0;
  std::vector<std::pair<std::uint32_t, ProjectsSink>> projectSinks_;
  std::vector<std::pair<std::uint32_t, ShellSink>> shellSinks_;
  std::uint32_t nextCookie_ = 1;
  NewProjectHook newProject_;
  RunHook run_;
  ResetHook reset_;
  std::vector<std::string> immediate_;
  MacroRun* macro_ = nullptr;
  std::string captionKey_;       // what the captions show now
  bool captionsPosted_ = false;  // a refresh of the captions waits in the window's queue
};

}  // namespace orv::vbaeditor
