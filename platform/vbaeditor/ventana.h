// The code editor's window: a top-level frame of the window layer over the editor's object model
// (orv::vba::Vbe), which stays the authority for every project and module.
//
//   +------------------------------------------------------------------+
//   | menu bar (the shell's menu)                                      |
//   | tool bar row(s) (the shell's bars)                               |
//   +----------------+-------------------------------------------------+
//   | project tree   | procedure box                                   |
//   |  MiMedia (...) +-------------------------------------------------+
//   |   Diseñadores  | code pane of the active module                  |
//   |    thisInd...  |  (line numbers, colouring, current line, marks) |
//   |   Módulos      |                                                 |
//   |    UserCons... +-------------------------------------------------+
//   |                | Inmediato                                       |
//   +----------------+-------------------------------------------------+
//   | status: message             | Lín 12, Col 5 | Modificado         |
//   +------------------------------------------------------------------+
//
// The shell (which owns the Vbe and the command-bar model) creates the frame hidden, installs its
// menu and bars, routes their commands through SetRutaComandos and shows the frame. The close box
// hides the frame; it is never destroyed by the user.
//
// Code panes. Each module shown gets a pane of its own (one shows at a time). Every edit a user
// makes in a pane is written into the module's CodeModule at once, so the model always holds what
// the user sees: a save, a compile or a generated-code operation of the host reads the model and
// needs no step of the frame first. Changes made to the model by others (generated sections, the
// constants module rebuilt, a project removed) reach the panes through Refrescar, which the frame
// also runs at idle time: a pane whose module text changed is reloaded, a pane whose module or
// project is gone is closed, and one whose module was replaced by another of the same name (the
// constants module, rebuilt on each build) takes the new one. Showing the frame refreshes it too.
//
// "UserConstants" (rebuilt from the catalog on every open and build) and modules of protected
// projects are shown read-only.
//
// GUI thread only.
#pragma once

#include "ui/docview/frame.h"
#include "ui/docview/statusbar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CStatic;

namespace orv::vba {
class Vbe;
class VBProject;
class VBComponent;
}  // namespace orv::vba

namespace orv::vbaeditor {

class CArbolProyectos;
class CPanelCodigo;
class CPanelInmediato;
class CCuadroProcedimientos;

// Child ids of the frame's panes (command ids of the shell's bars must stay clear of them).
inline constexpr UINT IDC_ARBOL_PROYECTOS = 0xE901;
inline constexpr UINT IDC_CUADRO_PROCEDIMIENTOS = 0xE902;
inline constexpr UINT IDC_PANEL_INMEDIATO = 0xE903;
inline constexpr UINT IDC_TITULO_INMEDIATO = 0xE904;
inline constexpr UINT IDC_PRIMER_PANEL_CODIGO = 0xE910;  // panes take ids from here on

// The name of the module that is always read-only.
inline constexpr const char* kModuloConstantes = "UserConstants";

class CVentanaEditor : public CFrameWnd {
public:
  explicit CVentanaEditor(orv::vba::Vbe& vbe);
  ~CVentanaEditor() override;

  // Creates the window, hidden ("Orvantis - Editor de código" as its title): a top-level window that
  // no other window owns.
  BOOL Crear();

  orv::vba::Vbe& GetVbe() const { return m_vbe; }

  // ---- what the shell installs
  // Shows `hMenu` in the frame's menu bar; the menu stays the caller's (null: no menu bar).
  void InstalarMenu(HMENU hMenu);
  // Docks a control bar the caller created with this frame as its parent (at the top, in a row of
  // its own, below the bars installed before it). The bar stays the caller's.
  void InstalarBarra(CControlBar* pBarra);
  // Command routing for the installed menu and bars: WM_COMMAND (CN_COMMAND) and the update of
  // their items (CN_UPDATE_COMMAND_UI with a CCmdUI*) go to `ruta` first; TRUE when handled. The
  // frame's own routing follows for what it leaves.
  using RutaComandos = std::function<BOOL(UINT nID, int nCode, void* pExtra)>;
  void SetRutaComandos(RutaComandos ruta);
  // Called after the close box hid the frame.
  void SetAlOcultar(std::function<void()> alOcultar);
  // Called when the active project or module changes (a pane or a tree item activated).
  void SetAlCambiarActivo(std::function<void()> alCambiar);

  // ---- projects and modules
  // Rebuilds the project tree from the model and brings the panes in step with it (see above).
  void Refrescar();
  void RefrescarArbol();
  // Shows the module's code in its pane (made on first use), makes it the active pane and the
  // project the model's active project. Null when the project or module is not in the model.
  CPanelCodigo* MostrarCodigo(orv::vba::VBProject& proyecto, orv::vba::VBComponent& modulo);
  // The same by names (compared without regard to case).
  CPanelCodigo* MostrarCodigo(const std::string& proyecto, const std::string& modulo);
  // The pane shown (null: none) and what it shows.
  CPanelCodigo* GetPanelActivo() const;
  orv::vba::VBProject* GetProyectoActual() const;
  orv::vba::VBComponent* GetModuloActual() const;
  // The pane of a module when one was made (null otherwise).
  CPanelCodigo* GetPanel(const orv::vba::VBComponent& modulo) const;
  // "View Code": shows the code of the module selected in the tree and puts the keyboard in it
  // (double click, Return or F7 on it). False when the selection is not a module.
  bool VerCodigo();
  // Closes every pane of a project (before the shell removes the project from the model).
  void CerrarPaneles(const orv::vba::VBProject& proyecto);

  // ---- errors
  // A compile error: shows the module's code with the caret at the start of `linea` (1-based) and
  // the line marked, and the text in the status line as "Error de compilación en <module>, línea
  // <n>: <texto>". False when the module is not in the model (the status line still tells the text).
  bool MarcarErrorCompilacion(const std::string& proyecto, const std::string& modulo, int linea,
                              const std::string& texto);
  // A runtime error a worker reported: the same in the module that holds `procedimiento` (or in
  // `modulo` when given), the status line reading "Error en tiempo de ejecución en <procedure>,
  // línea <n>: <texto>". Only for a project open in the editor; false otherwise.
  bool MarcarErrorEjecucion(const std::string& proyecto, const std::string& modulo,
                            const std::string& procedimiento, int linea, const std::string& texto);
  // Removes the mark of the last error.
  void QuitarMarcaError();

  // ---- Immediate pane
  // Appends lines (Debug.Print output of the workers; the host feeds them). The pane keeps the
  // newest CPanelInmediato::kMaxLineas lines.
  void AnadirInmediato(const std::string& linea);
  void AnadirInmediato(const std::vector<std::string>& lineas);
  void VaciarInmediato();
  CPanelInmediato& GetInmediato() const { return *m_pInmediato; }

  // ---- find, replace, go to line (modal dialogs over the active pane)
  void MostrarBuscar(bool bReemplazar = false);
  void MostrarIrALinea();

  // ---- status line
  // The message pane's text (the line and column, and the modified mark, have panes of their own).
  void SetTextoEstado(const std::string& texto);
  CString GetTextoEstado() const;
  CString GetTextoPosicion() const;    // "Lín 12, Col 5"
  CString GetTextoModificado() const;  // "Modificado" or ""

  CArbolProyectos& GetArbol() const { return *m_pArbol; }
  CCuadroProcedimientos& GetCuadroProcedimientos() const { return *m_pProcedimientos; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;

  // Called by the panes: the caret of the active pane moved or its text changed.
  void PosicionCambiada(CPanelCodigo& panel);
  void TextoCambiado(CPanelCodigo& panel);

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnClose() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnIdleUpdateCmdUI() override;
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  void OnSetFocus(CWnd* pOldWnd) override;

private:
  struct Panel;
  Panel* BuscarPanel(const orv::vba::VBComponent* modulo) const;
  void Activar(Panel* panel);
  void ColocarPaneles();
  void ActualizarEstado();
  void ActualizarProcedimientos();
  bool MarcarError(orv::vba::VBProject& proyecto, orv::vba::VBComponent& modulo, int linea, const CString& texto);

  orv::vba::Vbe& m_vbe;
  std::unique_ptr<CArbolProyectos> m_pArbol;
  std::unique_ptr<CCuadroProcedimientos> m_pProcedimientos;
  std::unique_ptr<CPanelInmediato> m_pInmediato;
  std::unique_ptr<CStatic> m_pTituloInmediato;
  CStatusBar m_barraEstado;
  std::vector<std::unique_ptr<Panel>> m_paneles;
  Panel* m_pActivo = nullptr;
  UINT m_nSiguienteId = IDC_PRIMER_PANEL_CODIGO;
  RutaComandos m_ruta;
  std::function<void()> m_alOcultar;
  std::function<void()> m_alCambiarActivo;
  CPanelCodigo* m_pPanelError = nullptr;
  std::string m_firmaArbol;  // what the tree shows, to rebuild it only when the model changed
};

}  // namespace orv::vbaeditor
