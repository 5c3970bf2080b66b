// A code pane: one module's code in a plain-text editor (a Qt widget behind a window of the
// window layer, window class kPanelCodigoClass), with line numbers in a gutter, syntax colouring
// (coloreado.h), the current line highlighted, undo and redo, auto-indent, Tab and Shift+Tab on a
// selection, find and replace, go to line and a marked error line.
//
// The pane is bound to a module of the editor's model: Cargar copies the module's lines in, and
// every edit made in the pane is written back to the module's CodeModule at once (only the lines
// it touched). The pane keeps a copy of the lines it last wrote or read, so CambiadoFuera tells
// cheaply whether someone changed the module behind its back.
//
// Keys (whether typed by a user or posted as messages): Enter starts the new line with the
// indentation of the line it splits; Tab on a selection of more than one line indents every line
// of it by one tab, elsewhere it types a tab; Shift+Tab removes one level of indentation (a tab,
// or up to four blanks) from every line of the selection, or from the caret's line.
//
// Lines and columns count from 1; a column counts characters (a tab is one).
#pragma once

#include "base/cstring.h"
#include "ui/core/wnd.h"

#include <functional>
#include <string>
#include <vector>

namespace orv::vba {
class VBComponent;
}

namespace orv::vbaeditor {

inline constexpr const char* kPanelCodigoClass = "OrvPanelCodigoVba";

// Notifications to the parent (WM_COMMAND with the pane's id): the caret moved; the text changed.
inline constexpr UINT PCN_POSICION = 0x0501;
inline constexpr UINT PCN_CAMBIO = 0x0502;

struct OpcionesBusqueda {
  bool mayusculas = false;     // match case
  bool palabraEntera = false;  // whole words only
  bool haciaAtras = false;     // search up
  bool circular = true;        // wrap round at the end (or the start)
};

class CPanelCodigo : public CWnd {
public:
  CPanelCodigo() = default;
  ~CPanelCodigo() override;

  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- the module
  // Shows the module's lines (undo history and error mark cleared) and binds the pane to it.
  void Cargar(orv::vba::VBComponent& modulo);
  orv::vba::VBComponent* GetModulo() const;
  // Binds the pane to another component (a module replaced by one of the same name) and shows
  // its lines when they differ.
  void Reasignar(orv::vba::VBComponent& modulo);
  // True when the module's lines differ from the ones the pane holds.
  bool CambiadoFuera() const;
  // Tells whether the module the pane is bound to is still in the model (the owner of the model
  // knows; a pane without one trusts its module). An edit made while it is gone is not written:
  // the owner closes or rebinds the pane at its next refresh.
  void SetValidador(std::function<bool(const orv::vba::VBComponent*)> validador);
  // The pane's text as lines (what the module holds, unless changed behind the pane's back).
  std::vector<std::string> GetLineas() const;
  CString GetTexto() const;  // lines joined with "\n"

  // ---- state
  void SetSoloLectura(bool bSoloLectura);
  bool EsSoloLectura() const;
  int GetLinea() const;
  int GetColumna() const;
  int GetNumeroLineas() const;
  // The selected text ("" when none).
  CString GetSeleccion() const;
  // Selects from (linea, columna) to (lineaFin, columnaFin), the caret at the end.
  void Seleccionar(int linea, int columna, int lineaFin, int columnaFin);
  // Moves the caret to the start of a line (clamped to the text) and shows it.
  void IrALinea(int linea);
  // Marks a line as the error line (0: none); the mark goes when the text changes.
  void MarcarLinea(int linea);
  int GetLineaMarcada() const;

  // ---- editing
  bool PuedeDeshacer() const;
  bool PuedeRehacer() const;
  void Deshacer();
  void Rehacer();
  // Tab and Shift+Tab on the selection (see above).
  void Indentar();
  void Desindentar();
  // Replaces the selection by text, as typing would (one undo step).
  void Escribir(const CString& texto);

  // ---- find and replace
  // Selects the next match after the caret (before it with haciaAtras); false when none.
  bool Buscar(const CString& texto, const OpcionesBusqueda& opciones);
  // When the selection is a match, replaces it; then finds the next. False when no match is left.
  bool Reemplazar(const CString& texto, const CString& nuevo, const OpcionesBusqueda& opciones);
  // Replaces every match in the module (one undo step); answers how many.
  int ReemplazarTodo(const CString& texto, const CString& nuevo, const OpcionesBusqueda& opciones);

  // The widget's picture, as it shows (tests and pictures).
  bool GuardarImagen(const char* ruta) const;
};

}  // namespace orv::vbaeditor
