// The command bars as the editor's window shows them: the menu bar of the model becomes the
// frame's menu (an HMENU of the window layer: a pop-up per pop-up control, an item per button),
// every tool-bar row of the model a CToolBar docked in the frame. Each control gets a command id
// of its own; the frame routes those commands here (OnCmdMsg): a command executes its control,
// an update asks the control for its enabled and pressed state.
//
// Keys. A control's ShortcutText ("Ctrl+S", "Shift+F5", "F5") shows beside its menu item and
// becomes an accelerator of the frame for its command.
//
// The rendering follows the model: it listens to the bars' changes and brings the menu and the
// tool bars in step at once. A hidden control has no menu item and a hidden tool-bar button; a
// disabled one is greyed; a pressed one (State -1) is checked; a hidden bar hides its tool bar.
//
// GUI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "base/types.h"
#include "ui/core/menu.h"
#include "ui/core/resources.h"
#include "vbaeditor/commandbars.h"

class CControlBar;
class CFrameWnd;
class CToolBar;
class CImageList;

namespace orv::vbaeditor {

// The command ids the rendering hands out (clear of the frame's own ids; the last one is kept for
// the window's own use).
inline constexpr UINT kPrimerComandoBarras = 0x9000;
inline constexpr UINT kUltimoComandoBarras = 0xDFFF;

class CBarrasEditor {
public:
  using InstalarMenu = std::function<void(HMENU hMenu)>;
  using InstalarBarra = std::function<void(CControlBar* pBarra)>;

  // Renders `barras` into `marco`: the menu goes to `instalarMenu` (which shows it in the frame;
  // the menu stays this object's), each tool bar, made as a child of the frame, to
  // `instalarBarra` (which docks it). The frame may be destroyed first: this object then only
  // frees what it made.
  CBarrasEditor(CommandBars& barras, CFrameWnd& marco, InstalarMenu instalarMenu, InstalarBarra instalarBarra);
  ~CBarrasEditor();
  CBarrasEditor(const CBarrasEditor&) = delete;
  CBarrasEditor& operator=(const CBarrasEditor&) = delete;

  // The routing of the frame's commands: TRUE when nID is a control's (CN_COMMAND executes it,
  // CN_UPDATE_COMMAND_UI sets the CCmdUI from its state).
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);

  // Builds the menu and the tool bars again from the model.
  void Refrescar();

  HMENU GetMenu() const { return m_hMenu; }
  const std::vector<ACCEL>& GetAceleradores() const { return m_aceleradores; }
  // The accelerator of a shortcut text; false when the text names no key.
  static bool LeerAtajo(std::string_view texto, ACCEL& acelerador);
  // The tool bar of a bar of the model (by its name), or null.
  CToolBar* GetBarra(std::string_view nombre) const;
  // The command of a control (0 when it has none, e.g. a pop-up), and the control of a command.
  UINT GetComando(const CommandBarControl& control) const;
  CommandBarControl* GetControl(UINT nID) const;

private:
  struct Barra;
  UINT Comando(const CommandBarControl& control);
  void LlenarMenu(HMENU hMenu, const CommandBarControls& controles);
  void RehacerMenu();
  void RehacerBarras();
  void LlenarBarra(Barra& barra, const CommandBar& modelo);
  void Cambio(CommandBarControl* control, BarChange cambio);

  bool MarcoVivo() const;

  CommandBars& m_barras;
  CFrameWnd& m_marco;
  HWND m_hMarco;  // the frame deletes itself with its window: its handle tells whether it lives
  InstalarMenu m_instalarMenu;
  InstalarBarra m_instalarBarra;
  std::uint32_t m_escucha = 0;
  HMENU m_hMenu = nullptr;
  std::vector<ACCEL> m_aceleradores;
  std::vector<std::unique_ptr<Barra>> m_barrasQt;
  std::map<const CommandBarControl*, UINT> m_comandos;
  std::map<UINT, std::weak_ptr<CommandBarControl>> m_controles;
  UINT m_nSiguiente = kPrimerComandoBarras;
};

}  // namespace orv::vbaeditor
