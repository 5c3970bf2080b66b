/*
 * Runs a macro-code editor on top of the object model `vbe_`: it builds the command bars, makes
 * the window on demand, and carries out the project, module, compile and run commands. A click
 * reaches a command method, which works on the active project, reports errors in a message box,
 * then refreshes the window and the captions. The window may be destroyed at any time while bars,
 * Immediate lines and run state live on here, so methods ask `Window()` or `EnsureWindow()` before
 * they touch it. A macro runs on a worker thread and meets the GUI thread in a `MacroRun`, which
 * `RunMacro` serves in a loop that keeps pumping messages. Starting and stopping whole projects is
 * left to the callbacks `run_` and `reset_`.
 */
#include "vbaeditor/editorvba.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <QPainter>
#include <QPolygonF>

#include "base/msgbox.h"
#include "ui/core/menu.h"
#include "ui/core/msgloop.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/wnd.h"
#include "ui/dialogs/commdlg.h"
#include "vba/compile_text.h"
#include "vba/project_library.h"
#include "vba/vba.h"
#include "vbaeditor/barras.h"
#include "vbaeditor/panelcodigo.h"
#include "vbaeditor/ventana.h"

namespace orv::vbaeditor {

namespace {

using orv::vba::ComponentType;
using orv::vba::VBComponent;
using orv::vba::VBProject;

// Each entry is a shown text and its pattern, split by "|"; "||" closes the list, as CFileDialog
// expects.
constexpr const char* kFiltroProyectos = "Proyectos VBA (*.vba)|*.vba|Todos los archivos (*.*)|*.*||";
constexpr const char* kFiltroBibliotecas = "Bibliotecas compiladas (*.dll)|*.dll|Todos los archivos (*.*)|*.*||";
// The Immediate lines kept while there is no window (the pane keeps as many).
constexpr std::size_t kMaxInmediato = 10000;
// The commands of the pop-up menus the editor shows itself (kinds, macros).
constexpr UINT kPrimerComandoLista = 0x100;
// How long the GUI thread waits for input between two looks at a running macro.
constexpr DWORD kEsperaMacroMs = 10;
// The command the window posts itself to bring the captions up to date (one of the bars' range
// that the bars never hand out: they count up from the other end).
constexpr UINT kComandoTitulos = kUltimoComandoBarras;

// The kinds New Project offers, in the host's numbering.
constexpr const char* kTiposProyecto[kNewProjectKinds] = {"&Sistema", "&Indicador", "&Estudio"};

// Either kind of slash ends the folder, so "C:\vba/MiMedia.vba" gives "MiMedia.vba". A path
// without a slash comes back whole, and one that ends in a slash gives "".
std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether two paths name one file (the same text, or the same file reached another way).
bool MismoArchivo(const std::string& a, const std::string& b) {
  // Equal text is settled without the disk, so a path whose file does not exist still matches
  // itself.
  if (a == b) return true;
  std::error_code ec;
  // The overload with an error code does not throw when a file is missing; such a failure counts
  // as "not the same file".
  bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

// Compares byte by byte without regard to case. The casts matter: `tolower` is undefined for a
// negative `char`, which a byte above 127 may be.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The words of a declaration line up to its parameter list: ("Public", "Sub", "Main") and what
// lies between the parentheses.
struct Declaracion {
  // Keywords and the name in the order written, with their case kept.
  std::vector<std::string> palabras;
  // The raw text between the parentheses, blanks included; empty too when the list never closed.
  std::string parametros;
  bool cerrada = false;  // the parameter list ends on the line
};

// Reads from left to right and stops at the first "(" or at a character that is neither blank nor
// part of a word. "Public Sub Main(n)" gives the words Public, Sub, Main and the parameters "n";
// "Sub Main" without parentheses gives two words and leaves `cerrada` false.
Declaracion LeerDeclaracion(const std::string& linea) {
  Declaracion d;
  std::size_t i = 0;
  while (i < linea.size()) {
    unsigned char c = static_cast<unsigned char>(linea[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '(') {
      // The first ")" ends the list, so for "(a() As Long)" the parameters read "a(". That is
      // enough for `EsMacro`, which asks only whether anything is there.
      std::size_t fin = linea.find(')', i + 1);
      if (fin == std::string::npos) return d;
      d.parametros = linea.substr(i + 1, fin - i - 1);
      d.cerrada = true;
      return d;
    } else if (std::isalnum(c) || c == '_') {
      std::size_t j = i;
      while (j < linea.size() && (std::isalnum(static_cast<unsigned char>(linea[j])) || linea[j] == '_')) ++j;
      d.palabras.push_back(linea.substr(i, j - i));
      i = j;
    } else {
      return d;
    }
  }
  return d;
}

// Whether a declaration line declares a public Sub without parameters.
bool EsMacro(const std::string& linea) {
  // A list that runs on to the next line is not closed on this one, so such a Sub is not counted
  // as a macro.
  Declaracion d = LeerDeclaracion(linea);
  if (!d.cerrada) return false;
  if (d.parametros.find_first_not_of(" \t") != std::string::npos) return false;
  // `k` steps over the optional leading words. What remains has to be exactly "Sub" and a name:
  // "Public Static Sub Main()" has four words and k = 2, so 2 + 2 == 4 holds, while "Private Sub
  // Main()" has three words and k = 0 and fails. The size test comes first and keeps the index in
  // range.
  std::size_t k = 0;
  if (k < d.palabras.size() && (SameText(d.palabras[k], "Public") || SameText(d.palabras[k], "Global"))) ++k;
  if (k < d.palabras.size() && SameText(d.palabras[k], "Static")) ++k;
  return k + 2 == d.palabras.size() && SameText(d.palabras[k], "Sub");
}

// The faces of the Standard bar's buttons, drawn at 16 x 16.
enum class Cara { Guardar, Ejecutar, Detener, Macro, Buscar };

QImage DibujarCara(Cara cara) {
  QImage imagen(16, 16, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it is cleared before anything is painted on it.
  imagen.fill(Qt::transparent);
  QPainter p(&imagen);
  p.setRenderHint(QPainter::Antialiasing);
  switch (cara) {
    case Cara::Guardar:
      p.setPen(QColor(30, 50, 110));
      p.setBrush(QColor(70, 100, 180));
      // Edges lie on half pixels so that a one-pixel pen covers whole pixels; on whole coordinates
      // antialiasing would smear each line over two.
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(250, 250, 250));
      p.drawRect(QRectF(3.5, 9.5, 9, 5));
      break;
    case Cara::Ejecutar:
      p.setPen(QColor(20, 90, 20));
      p.setBrush(QColor(40, 160, 40));
      p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)}));
      break;
    case Cara::Detener:
      p.setPen(QColor(20, 40, 100));
      p.setBrush(QColor(50, 80, 170));
      p.drawRect(QRectF(3.5, 3.5, 9, 9));
      break;
    case Cara::Macro:
      p.setPen(QColor(20, 90, 20));
      p.setBrush(QColor(40, 160, 40));
      p.drawPolygon(QPolygonF({QPointF(7, 3), QPointF(15, 8), QPointF(7, 13)}));
      p.setPen(QPen(QColor(60, 60, 60), 1.5));
      for (double y : {4.0, 8.0, 12.0}) p.drawLine(QPointF(1, y), QPointF(5, y));
      break;
    case Cara::Buscar:
      p.setPen(QPen(QColor(60, 60, 60), 2));
      p.setBrush(QColor(210, 230, 250));
      p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
      p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 10), QPointF(14, 14));
      break;
  }
  return imagen;
}

}  // namespace

// A macro running on a thread of its own while the GUI thread keeps serving the windows (so Reset
// can stop it): its Debug.Print lines and its message boxes wait here for the GUI thread.
struct EditorVba::MacroRun {
  // Guards the fields that both threads touch during the run, from the printed lines to the
  // outcome. `cancel` is used without it.
  std::mutex mutex;
  // Wakes the worker when a box has been answered; the condition it waits for is `boxWaiting`
  // being false again.
  std::condition_variable answered;
  std::vector<std::string> lines;
  // Set by the worker once prompt and buttons are in place, cleared by the GUI thread once
  // `answer` is.
  bool boxWaiting = false;
  std::string prompt;
  int buttons = 0;
  int answer = 0;
  // Set under the same lock as `outcome` and after it, so whoever sees it true finds the outcome
  // complete.
  bool done = false;
  orv::vba::Outcome outcome;
  // The runtime gets a pointer to this token, and `Reset` cancels it from the GUI thread.
  orv::vba::CancelToken cancel;
};

namespace {

// What a macro run by the editor sees of its host: Debug.Print goes to the Immediate pane and
// MsgBox to a message box, both through the GUI thread.
class HostMacro : public orv::vba::Host {
 public:
  explicit HostMacro(EditorVba::MacroRun& run) : run_(run) {}
  // Called on the worker thread, so it may not touch a window; the line is queued until
  // `ServeMacro` collects it.
  void DebugPrint(const std::string& line) override {
    std::lock_guard lock(run_.mutex);
    run_.lines.push_back(line);
  }
  // Blocks the macro until the GUI thread has shown the box and stored the answer, so the GUI
  // thread must keep calling `ServeMacro` or the macro never goes on. The title is not passed
  // along.
  int MsgBox(const std::string& prompt, int buttons, const std::string& title) override {
    (void)title;
    std::unique_lock lock(run_.mutex);
    run_.prompt = prompt;
    run_.buttons = buttons;
    run_.boxWaiting = true;
    // The wait gives up the mutex, which `ServeMacro` needs to read the request and store the
    // answer. The condition also covers wake-ups without a notification.
    run_.answered.wait(lock, [this] { return !run_.boxWaiting; });
    return run_.answer;
  }

 private:
  // Must outlive this object; `RunMacro` keeps it on its stack until the worker is joined.
  EditorVba::MacroRun& run_;
};

// Shows a pop-up menu of `textos` at the cursor for `owner`; the index chosen, or -1.
int ElegirDeMenu(CWnd* owner, const std::vector<std::string>& textos) {
  if (textos.empty()) return -1;
  CMenu menu;
  menu.CreatePopupMenu();
  for (std::size_t i = 0; i < textos.size(); ++i)
    menu.AppendMenu(MF_STRING, kPrimerComandoLista + static_cast<UINT>(i), textos[i].c_str());
  CPoint at;
  ::GetCursorPos(&at);
  // TPM_RETURNCMD hands the chosen command back as the result and TPM_NONOTIFY keeps it from being
  // sent to the owner. A menu closed without a choice gives 0.
  UINT elegido = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, owner);
  // Turns the command back into an index: with three texts the commands are 0x100 to 0x102, so
  // 0x102 gives 2, and the 0 of a dismissed menu falls below the range and gives -1.
  if (elegido < kPrimerComandoLista || elegido >= kPrimerComandoLista + textos.size()) return -1;
  return static_cast<int>(elegido - kPrimerComandoLista);
}

}  // namespace

// The bars exist from here on, before there is any window, so a host can customise them early;
// `EnsureWindow` renders them later.
EditorVba::EditorVba() {
  vbe_.SetOnProjectRemoved([this](VBProject& project) { ProjectRemoved(project); });
  BuildBars();
}

EditorVba::~EditorVba() {
  // The callback captures `this`, so it is taken away before the members start to go.
  vbe_.SetOnProjectRemoved({});
  // The rendering was built on the window and has to go before it.
  rendering_.reset();
  if (window_ && ::IsWindow(hwnd_)) window_->DestroyWindow();  // the frame deletes itself
  window_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The bars

CommandBarControl& EditorVba::AddButton(CommandBarControls& controls, int id, const char* caption,
                                        std::function<void()> action) {
  CommandBarControl& c = controls.Add(kControlButton, id);
  c.SetCaption(caption);
  // The bars pass the clicked control to an action; the editor's commands do not need it, so the
  // wrapper drops it.
  c.SetAction([action = std::move(action)](CommandBarControl&) { action(); });
  return c;
}

// Returns the control rather than its collection. `BuildBars` may dereference `Controls()` at once
// because a pop-up always has one.
CommandBarControl& EditorVba::AddPopup(CommandBarControls& controls, int id, const char* caption) {
  CommandBarControl& c = controls.Add(kControlPopup, id);
  c.SetCaption(caption);
  return c;
}

// Serves both the constructor and `Renew`. References to controls taken before the call point at
// detached controls afterwards.
void EditorVba::BuildBars() {
  // The old bars have to go first: adding a name that is already taken raises VbeError 5.
  bars_.Clear();
  CommandBar& menu = bars_.Add("Menu Bar", kBarMenuBar);

  CommandBarControls& file = *AddPopup(menu.Controls(), kIdFileMenu, "&File").Controls();
  AddButton(file, kIdNewProject, "&New Project", [this] { NewProject(); });
  AddButton(file, kIdOpenProject, "&Open Project...", [this] { OpenProject(); });
  // The caption ends in a blank because `RefreshCaptions` puts the file name after it. `Item("Save
  // ")` finds it either way.
  AddButton(file, kIdSave, "&Save ", [this] { Save(); }).SetShortcutText("Ctrl+S");
  AddButton(file, kIdSaveAs, "Save &As...", [this] { SaveAs(); });
  AddButton(file, kIdRemove, "&Remove", [this] { RemoveComponent(); });
  AddButton(file, kIdCloseProject, "&Close Project", [this] { CloseProject(); });
  AddButton(file, kIdMake, "Ma&ke...", [this] { Make(); });

  CommandBarControls& edit = *AddPopup(menu.Controls(), kIdEditMenu, "&Edit").Controls();
  // The window and its active pane are looked up at the click, not captured here, since both can
  // change or vanish while the bars stay.
  AddButton(edit, kIdUndo, "&Undo", [this] {
    if (CVentanaEditor* w = Window())
      if (CPanelCodigo* p = w->GetPanelActivo()) p->Deshacer();
  });
  AddButton(edit, kIdRedo, "&Redo", [this] {
    if (CVentanaEditor* w = Window())
      if (CPanelCodigo* p = w->GetPanelActivo()) p->Rehacer();
  });
  AddButton(edit, kIdFind, "&Find...", [this] { Find(); }).SetShortcutText("Ctrl+F");
  AddButton(edit, kIdReplace, "R&eplace...", [this] {
    if (CVentanaEditor* w = Window()) w->MostrarBuscar(true);
  }).SetShortcutText("Ctrl+H");
  AddButton(edit, kIdGoToLine, "&Go To Line...", [this] {
    if (CVentanaEditor* w = Window()) w->MostrarIrALinea();
  }).SetShortcutText("Ctrl+G");

  CommandBarControls& insert = *AddPopup(menu.Controls(), kIdInsertMenu, "&Insert").Controls();
  AddButton(insert, kIdClassModule, "&Class Module", [this] { InsertModule(ComponentType::ClassModule); });
  AddButton(insert, kIdModule, "&Module", [this] { InsertModule(ComponentType::StdModule); });

  CommandBarControls& debug = *AddPopup(menu.Controls(), kIdDebugMenu, "&Debug").Controls();
  AddButton(debug, kIdCompile, "&Compile ", [this] { Compile(); });

  CommandBarControls& run = *AddPopup(menu.Controls(), kIdRunMenu, "&Run").Controls();
  AddButton(run, kIdRunProject, "&Run Project", [this] { RunProject(); });
  AddButton(run, kIdReset, "R&eset", [this] { Reset(); });
  AddButton(run, kIdRunMacro, "Run &Macro", [this] { RunMacro(); }).SetShortcutText("F5");

  CommandBarControls& tools = *AddPopup(menu.Controls(), kIdToolsMenu, "&Tools").Controls();
  AddButton(tools, kIdMacros, "&Macros...", [this] { RunMacro(std::string()); });

  // Starts without entries; nothing in the editor's own set goes here.
  AddPopup(menu.Controls(), kIdAddInsMenu, "&Add-Ins");

  CommandBar& standard = bars_.Add("Standard");
  // The tool-bar buttons share their ids with the menu entries, which is how `ControlsWithId`
  // reaches both when captions or states change.
  AddButton(standard.Controls(), kIdSave, "Save ", [this] { Save(); }).SetPicture(DibujarCara(Cara::Guardar));
  AddButton(standard.Controls(), kIdRunProject, "Run Project", [this] { RunProject(); })
      .SetPicture(DibujarCara(Cara::Ejecutar));
  AddButton(standard.Controls(), kIdReset, "Reset", [this] { Reset(); }).SetPicture(DibujarCara(Cara::Detener));
  AddButton(standard.Controls(), kIdRunMacro, "Run Macro", [this] { RunMacro(); }).SetPicture(DibujarCara(Cara::Macro));
  AddButton(standard.Controls(), kIdFind, "Find...", [this] { Find(); }).SetPicture(DibujarCara(Cara::Buscar));

  RefreshCaptions();
}

// Walks every bar and, depth first, every pop-up, so one id can yield several controls. The
// pointers are borrowed and are meant for use at once, before a control is deleted or the bars are
// rebuilt.
std::vector<CommandBarControl*> EditorVba::ControlsWithId(int id) {
  std::vector<CommandBarControl*> found;
  // A `std::function` because the lambda has to call itself by name.
  std::function<void(CommandBarControls&)> walk = [&](CommandBarControls& controls) {
    for (const auto& c : controls.All()) {
      if (c->Id() == id) found.push_back(c.get());
      if (c->Controls()) walk(*c->Controls());
    }
  };
  for (int i = 1; i <= bars_.Count(); ++i) walk(bars_.Item(i).Controls());
  return found;
}

// A fingerprint of what the captions and the Run state depend on, cheap enough to compare at every
// update. The address tells apart two projects of the same name, and line breaks keep the parts
// from running together: an idle, never saved "Demo" at address 4096 gives "4096\nDemo\n\n0".
// Without an active project it is empty.
std::string EditorVba::CaptionKey() const {
  VBProject* active = vbe_.ActiveVBProject();
  if (!active) return std::string();
  return std::to_string(reinterpret_cast<std::uintptr_t>(active)) + '\n' + active->Name() + '\n' +
         (active->HasFileName() ? active->FileName() : std::string()) + '\n' + (running_ ? "1" : "0");
}

void EditorVba::RefreshCaptions() {
  // Stored along with the new captions, so the update check in `InstallBars` stays quiet until
  // something changes again.
  captionKey_ = CaptionKey();
  VBProject* active = vbe_.ActiveVBProject();
  std::string file;
  // A saved project shows its file without the folder, an unsaved one its own name: the menu reads
  // "&Save MiMedia.vba", the tool bar "Save MiMedia.vba".
  if (active) file = active->HasFileName() ? BaseName(active->FileName()) : active->Name();
  for (CommandBarControl* c : ControlsWithId(kIdSave))
    c->SetCaption((c->Bar() && c->Bar()->Type() == kBarMenuBar ? "&Save " : "Save ") + file);
  for (CommandBarControl* c : ControlsWithId(kIdCompile))
    c->SetCaption("&Compile " + (active ? active->Name() : std::string()));
  // Both Run Project controls stay pressed as long as `running_` is set.
  for (CommandBarControl* c : ControlsWithId(kIdRunProject)) c->SetState(running_ ? kButtonDown : kButtonUp);
}

// ---------------------------------------------------------------------------------------------
// The window

void EditorVba::SetHostWindow(CWnd* host) { host_ = host; }

// Tests the kept handle, not the pointer: the frame deletes itself when it is destroyed, and
// `window_` would then dangle. Callers ask again each time instead of keeping the result.
CVentanaEditor* EditorVba::Window() const { return window_ && ::IsWindow(hwnd_) ? window_ : nullptr; }

bool EditorVba::Visible() const { return Window() && vbe_.Visible(); }

// Makes the window if there is none and returns false when that fails. Callers that get true may
// use `window_` directly.
bool EditorVba::EnsureWindow() {
  if (Window()) return true;
  // The window was never made, or it was destroyed with the program's windows.
  rendering_.reset();
  // Cleared before `Renew`, whose sinks may call back into the editor and must not meet the old
  // window.
  window_ = nullptr;
  hwnd_ = nullptr;
  // The first window takes the bars as the constructor left them, with the host's changes. A later
  // one starts from fresh bars.
  if (madeWindow_) Renew();
  auto* window = new CVentanaEditor(vbe_);
  if (!window->Crear()) return false;
  // Assigned before `InstallBars`, which reads `window_`.
  window_ = window;
  hwnd_ = window->GetSafeHwnd();
  madeWindow_ = true;
  // Hiding the window by itself has to reach the object model too, or `Visible` would go on
  // reporting it as shown.
  window->SetAlOcultar([this] { vbe_.SetVisible(false); });
  window->SetAlCambiarActivo([this] { RefreshCaptions(); });
  InstallBars();
  // A new window starts with the lines printed while there was none, or in an earlier one.
  if (!immediate_.empty()) window->AnadirInmediato(immediate_);
  return true;
}

// Joins the bars to the current window and routes the window's commands through them. Needs
// `window_` to be set.
void EditorVba::InstallBars() {
  CVentanaEditor* window = window_;
  rendering_ = std::make_unique<CBarrasEditor>(
      bars_, *window, [window](HMENU menu) { window->InstalarMenu(menu); },
      [window](CControlBar* bar) { window->InstalarBarra(bar); });
  // The route keeps a plain pointer; `rendering_` owns the object.
  CBarrasEditor* rendering = rendering_.get();
  window->SetRutaComandos([this, rendering, window](UINT nID, int nCode, void* pExtra) -> BOOL {
    // The editor's own command is handled whatever the notification code, so it never reaches the
    // bars; only the real command refreshes the captions.
    if (nID == kComandoTitulos) {
      if (nCode == CN_COMMAND) {
        // Cleared first, so that a change made from here on can post again.
        captionsPosted_ = false;
        RefreshCaptions();
      }
      return TRUE;
    }
    // The bars bring their items up to date at idle time: when the active project or its file
    // changed meanwhile (the program activates and saves projects too), the captions follow,
    // after this update (a posted command: the bars are not rebuilt while they update).
    if (nCode == CN_UPDATE_COMMAND_UI && !captionsPosted_ && CaptionKey() != captionKey_) {
      // Allows one posted refresh at a time; without it every item updated in the same pass would
      // post its own.
      captionsPosted_ = true;
      window->PostMessage(WM_COMMAND, kComandoTitulos, 0);
    }
    return rendering->OnCmdMsg(nID, nCode, pExtra);
  });
}

void EditorVba::Renew() {
  // The editor's bars as new: the temporary controls go, the editor's own controls come back
  // visible and enabled. The host hears it and customises them again.
  BuildBars();
  // Counts the rebuilds.
  ++renewals_;
  // Works on a copy because a sink may connect or disconnect others, which would invalidate the
  // loop over the member.
  auto sinks = shellSinks_;
  for (auto& [cookie, sink] : sinks) sink();
}

void EditorVba::SetVisible(bool visible) {
  if (!visible) {
    // The flag is cleared even when there is no window to hide.
    vbe_.SetVisible(false);
    if (CVentanaEditor* w = Window()) w->ShowWindow(SW_HIDE);
    return;
  }
  if (!EnsureWindow()) return;
  // Captions and contents are brought up to date before the window appears, so it does not show a
  // stale state first.
  RefreshCaptions();
  window_->Refrescar();
  vbe_.SetVisible(true);
  window_->ShowWindow(SW_SHOW);
  // Whoever shows the editor shows user code: the window comes back when it was minimised and to
  // the front of the desktop, over the program's main window, with the keyboard in its code.
  if (window_->IsIconic()) window_->ShowWindow(SW_RESTORE);
  window_->SetForegroundWindow();
  if (CPanelCodigo* pane = window_->GetPanelActivo())
    pane->SetFocus();
  else
    window_->SetFocus();
}

// Brings the editor to the front only if the place was found and marked; otherwise the user's
// window stays where it is and the caller gets false.
bool EditorVba::MarkCompileError(const std::string& project, const std::string& module, int line,
                                 const std::string& text) {
  if (!EnsureWindow()) return false;
  const bool marked = window_->MarcarErrorCompilacion(project, module, line, text);
  if (marked) SetVisible(true);
  return marked;
}

bool EditorVba::MarkRunTimeError(const std::string& project, const std::string& module, const std::string& procedure,
                                 int line, const std::string& text) {
  // Follows the same rule as `MarkCompileError`, with the procedure as a further hint for the
  // place.
  if (!EnsureWindow()) return false;
  const bool marked = window_->MarcarErrorEjecucion(project, module, procedure, line, text);
  if (marked) SetVisible(true);
  return marked;
}

void EditorVba::SetStatusText(const std::string& text) {
  // Without a window the text is dropped, unlike Immediate lines, which are kept.
  if (CVentanaEditor* w = Window()) w->SetTextoEstado(text);
}

void EditorVba::Idle() {
  CVentanaEditor* w = Window();
  // A hidden editor needs no updating; `SetVisible` refreshes it when it is shown.
  if (!w || !w->IsWindowVisible()) return;
  // Sends the idle-time update message of MFC by hand, first to the frame and then to its
  // descendants. The updates it sets off pass through the route of `InstallBars`, which is also
  // where stale captions are noticed.
  orv::CallWindowProcDirect(w, WM_IDLEUPDATECMDUI, TRUE, 0);
  if (::IsWindow(w->GetSafeHwnd())) w->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

void EditorVba::ShowCode(VBComponent& component) {
  if (!EnsureWindow()) return;
  VBProject& project = component.Collection().Parent();
  // The tree is refreshed before the pane is opened, so a component added by the program is listed
  // by then.
  window_->RefrescarArbol();
  window_->MostrarCodigo(project, component);
  // Showing a code pane brings the editor up, as the program's "show the code" asks.
  SetVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Events

std::uint32_t EditorVba::ConnectProjectsSink(ProjectsSink sink) {
  // Both kinds of sink draw from one counter, so a cookie belongs to a single sink and
  // `Disconnect` can search both lists with it.
  std::uint32_t cookie = nextCookie_++;
  projectSinks_.emplace_back(cookie, std::move(sink));
  return cookie;
}

std::uint32_t EditorVba::ConnectShellSink(ShellSink sink) {
  std::uint32_t cookie = nextCookie_++;
  shellSinks_.emplace_back(cookie, std::move(sink));
  return cookie;
}

bool EditorVba::Disconnect(std::uint32_t cookie) {
  // Comparing the total before and after tells whether anything was erased; an unknown cookie
  // gives false.
  std::size_t before = projectSinks_.size() + shellSinks_.size();
  std::erase_if(projectSinks_, [&](const auto& s) { return s.first == cookie; });
  std::erase_if(shellSinks_, [&](const auto& s) { return s.first == cookie; });
  return projectSinks_.size() + shellSinks_.size() != before;
}

// Called by the object model when a project is removed, whoever removes it. The order is: stop its
// run, close its panes, then tell the sinks, so a sink finds the editor already finished with the
// project.
void EditorVba::ProjectRemoved(VBProject& project) {
  if (runningProject_ == &project) {
    // What runs of it stops with it.
    if (reset_) reset_(project);
    running_ = false;
    runningProject_ = nullptr;
  }
  if (CVentanaEditor* w = Window()) w->CerrarPaneles(project);
  // A copy, as in `Renew`, since a sink may change the list.
  auto sinks = projectSinks_;
  for (auto& [cookie, sink] : sinks) sink(kProjectRemoved, project);
}

// ---------------------------------------------------------------------------------------------
// Commands

void EditorVba::ShowError(const std::string& text) const { AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION); }

void EditorVba::NewProject() {
  std::vector<std::string> kinds(std::begin(kTiposProyecto), std::end(kTiposProyecto));
  // The menu opens for the editor's window or, without one, for the host's.
  int kind = ElegirDeMenu(Window() ? Window() : host_, kinds);
  if (kind < 0) return;
  // The host makes the project; the index into `kTiposProyecto` is the kind it receives.
  if (newProject_) newProject_(kind);
  if (CVentanaEditor* w = Window()) w->Refrescar();
  RefreshCaptions();
}

VBProject* EditorVba::OpenProject() {
  CFileDialog dialog(TRUE, "vba", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFiltroProyectos, Window());
  // Kept in a variable of its own because the dialog stores just the pointer and reads it in
  // `DoModal`.
  const std::string folder = projectsFolder_ ? projectsFolder_() : std::string();
  if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return nullptr;
  std::string path(dialog.GetPathName().GetString());
  VBProject* project = nullptr;
  // A project whose file is already open is activated again instead of being loaded a second time,
  // even when the dialog spells the path differently.
  for (int i = 1; i <= vbe_.VBProjects().Count(); ++i) {
    VBProject& p = vbe_.VBProjects().Item(i);
    if (p.HasFileName() && MismoArchivo(p.FileName(), path)) project = &p;
  }
  if (!project) {
    try {
      project = &vbe_.VBProjects().Open(path);
    } catch (const orv::vba::VbeError& e) {
      ShowError("No se pudo abrir el proyecto " + path + ":\n\n" + e.description);
      return nullptr;
    }
  }
  vbe_.SetActiveVBProject(project);
  if (CVentanaEditor* w = Window()) {
    w->Refrescar();
    // `Item` raises an error for a missing element, so a project without components opens no pane.
    if (project->VBComponents().Count() > 0) w->MostrarCodigo(*project, project->VBComponents().Item(1));
  }
  RefreshCaptions();
  return project;
}

// Returns true only once the file is written. A cancelled dialog and a failed write both give
// false, which `CloseProject` and `QueryClose` take as a reason to stop. With `askFile` the dialog
// comes up even if the project has a file.
bool EditorVba::SaveProject(VBProject& project, bool askFile) {
  // Stays empty when no dialog was needed, which further down means "save to the project's own
  // file".
  std::string path;
  if (askFile || !project.HasFileName()) {
    std::string proposal = project.HasFileName() ? project.FileName() : project.Name() + ".vba";
    if (!project.HasFileName() && projectsFolder_) {
      // The two texts are joined as they are, so the folder has to bring its closing separator:
      // "C:\vba\" and "Demo.vba" give "C:\vba\Demo.vba".
      if (const std::string folder = projectsFolder_(); !folder.empty()) proposal = folder + proposal;
    }
    CFileDialog dialog(FALSE, "vba", proposal.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFiltroProyectos,
                       Window());
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName().GetString();
  }
  try {
    if (path.empty()) project.Save();
    else project.SaveAs(path);
  } catch (const orv::vba::VbeError& e) {
    ShowError("No se pudo guardar el proyecto " + project.Name() + ":\n\n" + e.description);
    return false;
  }
  RefreshCaptions();
  if (CVentanaEditor* w = Window()) w->Refrescar();
  return true;
}

bool EditorVba::Save() {
  VBProject* project = vbe_.ActiveVBProject();
  return project && SaveProject(*project, false);
}

bool EditorVba::SaveAs() {
  VBProject* project = vbe_.ActiveVBProject();
  return project && SaveProject(*project, true);
}

void EditorVba::RemoveComponent() {
  CVentanaEditor* w = Window();
  // The target is the module the window is showing, so without a window there is nothing to
  // remove.
  VBComponent* component = w ? w->GetModuloActual() : nullptr;
  if (!component) return;
  // A designer is part of its project and is refused before the user is asked anything.
  if (component->Type() == ComponentType::Designer) {
    ShowError("El diseñador " + component->Name() + " no se puede quitar de su proyecto.");
    return;
  }
  std::string question = "¿Desea quitar " + component->Name() + "? Se perderá su código.";
  if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  try {
    // `component` is not used after this line, since its collection has let go of it.
    component->Collection().Remove(*component);
  } catch (const orv::vba::VbeError& e) {
    ShowError(e.description);
    return;
  }
  w->Refrescar();
}

// Returns false only when the close was stopped, by Cancel or by a save that did not happen. No
// active project counts as closed.
bool EditorVba::CloseProject() {
  VBProject* project = vbe_.ActiveVBProject();
  if (!project) return true;
  if (!project->Saved()) {
    std::string question = "¿Desea guardar los cambios de " + project->Name() + "?";
    int answer = AfxMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL) return false;
    // "No" falls through to the removal and the changes are lost.
    if (answer == IDYES && !SaveProject(*project, false)) return false;
  }
  // The object model answers with `ProjectRemoved`, which stops a run, closes the panes and tells
  // the sinks. `project` is not used afterwards.
  vbe_.VBProjects().Remove(*project);
  if (CVentanaEditor* w = Window()) w->Refrescar();
  RefreshCaptions();
  return true;
}

bool EditorVba::Make() {
  VBProject* project = vbe_.ActiveVBProject();
  if (!project) return false;
  // Asks for the library file once; the choice is stored in the project, so later builds go to the
  // same file without a dialog.
  if (project->BuildFileName().empty()) {
    CFileDialog dialog(FALSE, "dll", (project->Name() + ".DLL").c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kFiltroBibliotecas, Window());
    if (dialog.DoModal() != IDOK) return false;
    project->SetBuildFileName(std::string(dialog.GetPathName().GetString()));
  }
  try {
    project->MakeCompiledFile();
  } catch (const orv::vba::VbeError& e) {
    // Only a compile error that names its module has a place to mark. The message is shown in
    // every case.
    if (e.number == orv::vba::kVbeCompileError && !e.module.empty()) {
      if (EnsureWindow()) window_->MarcarErrorCompilacion(project->Name(), e.module, e.line, e.description);
    }
    ShowError(e.description);
    return false;
  }
  if (CVentanaEditor* w = Window()) w->SetTextoEstado("Generado " + project->BuildFileName());
  return true;
}

VBComponent* EditorVba::InsertModule(ComponentType type) {
  VBProject* project = vbe_.ActiveVBProject();
  if (!project) return nullptr;
  VBComponent* component = nullptr;
  try {
    component = &project->VBComponents().Add(type);
  } catch (const orv::vba::VbeError& e) {
    ShowError(e.description);
    return nullptr;
  }
  // The module exists even if no window can be made, so it is returned either way; null means that
  // it was not added.
  if (EnsureWindow()) {
    window_->Refrescar();
    window_->MostrarCodigo(*project, *component);
  }
  return component;
}

bool EditorVba::Compile() {
  VBProject* project = vbe_.ActiveVBProject();
  if (!project) return false;
  // Compiles a snapshot of the project as it stands in the editor, saved or not. The result serves
  // only to report errors; nothing is written or run.
  orv::vba::CompiledLibrary library = orv::vba::CompiledLibraryOf(project->Snapshot());
  orv::vba::CompileResult result = vbe_.CompileModules(library.Sources());
  if (result.error) {
    const orv::vba::CompileError& e = *result.error;
    if (EnsureWindow()) window_->MarcarErrorCompilacion(project->Name(), e.module, e.line, e.message);
    ShowError(orv::vba::CompileText(orv::vba::CompileMessage::ErrorInModule, {e.module, std::to_string(e.line)}) +
              "\n\n" + e.message);
    return false;
  }
  if (CVentanaEditor* w = Window()) {
    // Removes the mark that an earlier failed compile or run may have left.
    w->QuitarMarcaError();
    w->SetTextoEstado(project->Name() + " compilado sin errores");
  }
  return true;
}

void EditorVba::RunProject() {
  VBProject* project = vbe_.ActiveVBProject();
  if (!project || !run_) return;
  // The host decides whether the project starts; when it declines, the state and the button stay
  // as they were.
  if (!run_(*project)) return;
  running_ = true;
  // Remembered apart from the active project, which the user may change during the run; `Reset`
  // has to stop this one.
  runningProject_ = project;
  RefreshCaptions();
}

void EditorVba::Reset() {
  // A running macro takes precedence over a running project: the first Reset stops the macro, and
  // another is needed for the project. The request returns at once, and `RunMacro` notices the end
  // in its loop.
  if (macro_) {
    // A macro runs: it stops at its next loop or call.
    macro_->cancel.Cancel();
    return;
  }
  if (!running_) return;
  // Taken before the fields are cleared. With the state already cleared, a `Reset` that comes in
  // from the callback finds nothing to stop.
  VBProject* project = runningProject_;
  running_ = false;
  runningProject_ = nullptr;
  if (project && reset_) reset_(*project);
  RefreshCaptions();
}

// Lists the macros as "Module.Sub", in the order of the modules and of the procedures the outline
// gives. `RunMacro` relies on this form when it splits the name at the dot.
std::vector<std::string> EditorVba::Macros(const VBProject& project) {
  std::vector<std::string> macros;
  // The cast is needed because the collection is reached through a non-const member; the loop only
  // reads.
  auto& components = const_cast<VBProject&>(project).VBComponents();
  for (int i = 1; i <= components.Count(); ++i) {
    const VBComponent& m = components.Item(i);
    if (m.Type() != ComponentType::StdModule) continue;
    const std::vector<std::string>& lines = m.CodeModule().AllLines();
    std::string text;
    for (const std::string& l : lines) text.append(l).append("\n");
    for (const orv::vba::ProcedureOutline& p : orv::vba::Outline(text)) {
      // Properties are skipped, and the line number, which counts from 1, is checked before it is
      // used as an index.
      if (p.kind != orv::vba::kProcSubOrFunction || p.bodyLine < 1 || p.bodyLine > static_cast<int>(lines.size()))
        continue;
      if (EsMacro(lines[static_cast<std::size_t>(p.bodyLine - 1)])) macros.push_back(m.Name() + "." + p.name);
    }
  }
  return macros;
}

bool EditorVba::RunMacro() {
  VBProject* project = vbe_.ActiveVBProject();
  if (!project) return false;
  // The macro at the caret, when the caret is in one.
  if (CVentanaEditor* w = Window()) {
    VBComponent* m = w->GetModuloActual();
    CPanelCodigo* pane = w->GetPanelActivo();
    // A caret in a module of another project does not count, since `Macros` lists those of the
    // active one.
    if (m && pane && m->Type() == ComponentType::StdModule && &m->Collection().Parent() == project) {
      std::string proc = m->CodeModule().ProcOfLine(pane->GetLinea());
      std::string qualified = m->Name() + "." + proc;
      if (!proc.empty()) {
        // A caret in a procedure that is no macro, such as a private Sub, matches nothing here,
        // and the menu comes up instead.
        for (const std::string& macro : Macros(*project))
          if (SameText(macro, qualified)) return RunMacro(macro);
      }
    }
  }
  return RunMacro(std::string());
}

// Accepts "Module1.Main" or just "Main", without regard to case; an empty name asks with a menu.
// Returns once the macro has ended, with true only if it ran to its end without an error. Messages
// are pumped meanwhile, so other commands can arrive before it returns.
bool EditorVba::RunMacro(const std::string& requested) {
  VBProject* project = vbe_.ActiveVBProject();
  if (!project) return false;
  std::vector<std::string> macros = Macros(*project);
  std::string macro;
  if (requested.empty()) {
    if (macros.empty()) {
      ShowError("El proyecto " + project->Name() + " no tiene macros: una macro es un Sub público sin parámetros de un módulo.");
      return false;
    }
    int chosen = ElegirDeMenu(Window() ? Window() : host_, macros);
    if (chosen < 0) return false;
    macro = macros[static_cast<std::size_t>(chosen)];
  } else {
    for (const std::string& m : macros) {
      std::size_t dot = m.find('.');
      // A bare name takes the first match, so with a "Main" in two modules the earlier module
      // wins; the qualified name reaches the other.
      if (SameText(m, requested) || SameText(m.substr(dot + 1), requested)) {
        macro = m;
        break;
      }
    }
    if (macro.empty()) {
      ShowError("La macro " + requested + " no está en el proyecto " + project->Name() + ".");
      return false;
    }
  }
  // "Module1.Main" splits into "Module1", used to place an error, and "Main", which is called.
  std::string module = macro.substr(0, macro.find('.'));
  std::string sub = macro.substr(macro.find('.') + 1);

  orv::vba::CompiledLibrary library = orv::vba::CompiledLibraryOf(project->Snapshot());
  orv::vba::CompileResult compiled = vbe_.CompileModules(library.Sources());
  if (compiled.error) {
    const orv::vba::CompileError& e = *compiled.error;
    if (EnsureWindow()) window_->MarcarErrorCompilacion(project->Name(), e.module, e.line, e.message);
    ShowError(orv::vba::CompileText(orv::vba::CompileMessage::ErrorInModule, {e.module, std::to_string(e.line)}) +
              "\n\n" + e.message);
    return false;
  }
  if (macro_) return false;  // one macro at a time
  // Lives in this stack frame and is shared by reference, so no way out of the function may come
  // before the join.
  MacroRun run;
  // Marks the run for `Reset`, `QueryClose` and the test above, which turns down a macro started
  // from the loop below.
  macro_ = &run;
  std::thread worker([&run, program = compiled.program, sub] {
    HostMacro host(run);
    orv::vba::Outcome outcome;
    {
      // The runtime has its own block so that it is gone before the mutex is taken: a host call
      // made while it shuts down would take the same mutex and block for ever.
      orv::vba::Runtime runtime(program, host);
      runtime.SetCancelToken(&run.cancel);
      outcome = runtime.Call(sub);
    }
    std::lock_guard lock(run.mutex);
    run.outcome = std::move(outcome);
    run.done = true;
  });
  // Each round shows what the macro printed or asked, handles pending messages (a click on Reset
  // among them), serves again and then waits briefly. Waiting on the thread alone would freeze the
  // windows and leave a `MsgBox` unanswered.
  for (;;) {
    bool done = ServeMacro(run);
    if (done) break;
    orv::PumpPendingMessages();
    ServeMacro(run);
    orv::WaitForInput(kEsperaMacroMs);
  }
  // The worker has set `done`, so little more than releasing its lock is left and the join is
  // short.
  worker.join();
  ServeMacro(run);
  macro_ = nullptr;
  // No lock is needed any more: the worker has ended.
  orv::vba::Outcome outcome = std::move(run.outcome);
  // A macro stopped by Reset is no error, so it gets a status text rather than a box.
  if (outcome.kind == orv::vba::Outcome::Cancelled) {
    if (CVentanaEditor* w = Window()) w->SetTextoEstado("Macro " + sub + " detenida");
    return false;
  }
  if (outcome.kind == orv::vba::Outcome::Error && outcome.error) {
    const orv::vba::RuntimeError& e = *outcome.error;
    // An error that does not name its procedure or module is placed in the macro that was started.
    std::string where = e.procedure.empty() ? sub : e.procedure;
    if (EnsureWindow())
      window_->MarcarErrorEjecucion(project->Name(), e.source.empty() ? module : e.source, where, e.line, e.description);
    ShowError("Se ha producido el error '" + std::to_string(e.number) + "' en tiempo de ejecución:\n\n" + e.description);
    return false;
  }
  return outcome.kind == orv::vba::Outcome::Ok;
}

// One round of service on the GUI thread. It takes the pending work under the lock and acts on it
// after releasing it, so the macro can go on printing while lines are shown. Returns whether the
// macro had ended at the time of the look.
bool EditorVba::ServeMacro(MacroRun& run) {
  std::vector<std::string> lines;
  bool box = false;
  std::string prompt;
  int buttons = 0;
  bool done = false;
  {
    std::lock_guard lock(run.mutex);
    lines.swap(run.lines);
    box = run.boxWaiting;
    prompt = run.prompt;
    buttons = run.buttons;
    done = run.done;
  }
  // Lines go before the box, so what the macro printed ahead of a `MsgBox` can be read while it is
  // open.
  for (const std::string& line : lines) AppendImmediate(line);
  if (box) {
    int answer = AfxMessageBox(prompt.c_str(), static_cast<UINT>(buttons));
    {
      // Answer and flag change under one lock; the worker therefore cannot wake up to an old
      // answer.
      std::lock_guard lock(run.mutex);
      run.answer = answer;
      run.boxWaiting = false;
    }
    // Notifies after the lock is released, so the worker does not wake just to wait for the mutex.
    run.answered.notify_all();
  }
  return done;
}

void EditorVba::Find() {
  // False asks for the plain search; the Replace command passes true.
  if (CVentanaEditor* w = Window()) w->MostrarBuscar(false);
}

// ---------------------------------------------------------------------------------------------
// Immediate, closing

void EditorVba::AppendImmediate(const std::string& line) {
  // Kept with or without a window, so `EnsureWindow` can fill a new one.
  immediate_.push_back(line);
  // Drops the oldest lines beyond the limit: with 10001 kept, the first one goes.
  if (immediate_.size() > kMaxInmediato)
    immediate_.erase(immediate_.begin(), immediate_.begin() + static_cast<std::ptrdiff_t>(immediate_.size() - kMaxInmediato));
  if (CVentanaEditor* w = Window()) w->AnadirInmediato(line);
}

std::vector<std::string> EditorVba::ImmediateLines() const { return immediate_; }

// Asks about every unsaved project and returns false as soon as one is cancelled or cannot be
// saved. Projects saved before that stay saved, and none is closed here; "No" just moves on to the
// next.
bool EditorVba::QueryClose() {
  if (macro_) {
    // The macro runs inside this call's caller: it has to end before the program can.
    ShowError("Se está ejecutando una macro. Deténgala con Reset antes de cerrar.");
    return false;
  }
  for (int i = 1; i <= vbe_.VBProjects().Count(); ++i) {
    VBProject& project = vbe_.VBProjects().Item(i);
    if (project.Saved()) continue;
    std::string question = "¿Desea guardar los cambios de " + project.Name() + "?";
    int answer = AfxMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !SaveProject(project, false)) return false;
  }
  return true;
}

}  // namespace orv::vbaeditor
