// The editor's window: three drop-down lists (the vendors by name; "Todos" and the market names;
// "Todos" and the five kind texts) above the symbol grid, the symbol under the cursor in the
// status line, and the menu item that runs the markets sheet. A new symbol's sheet opens over it
// (AnadirSimbolo).
//
// The panel under the menu is the grid's owner: it answers 2024, 2025 and 2026 with the lists'
// texts (kept in members, valid during the call) and shows 2034 in the status line. The frame is
// the main window that the grid posts to: an edited symbol (2025) or deleted symbols (1626) tell
// the running server, as does every write of "Mercados.dat" by the markets sheet.
#pragma once

#include "editor/avisoservidor.h"
#include "editor/editor.h"
#include "ui/controls/controls.h"
#include "ui/docview/frame.h"
#include "ui/docview/statusbar.h"

#include <memory>
#include <optional>

namespace orv::livaro {

// Resources of the editor window.
enum : UINT {
  IDR_EDITOR_SIMBOLOS = 17000,  // the frame's title string and its menu
  ID_EDITOR_MERCADOS = 17001,   // "&Mercados y sesiones..."
  IDC_EDITOR_VENDOR = 17010,
  IDC_EDITOR_MERCADO = 17011,
  IDC_EDITOR_TIPO = 17012,
  IDC_EDITOR_MARCO_GRID = 17013
};

// Posted to the frame: the sheet of the new symbol it was given (PedirAlta) opens.
inline constexpr UINT WM_EDITOR_ALTA = WM_APP + 1;

class CVentanaEditor;

class CPanelEditor : public CWnd {
public:
  CPanelEditor(CDatosEditor& datos, CVentanaEditor& ventana) : m_datos(datos), m_ventana(ventana) {}
  ~CPanelEditor() override;

  BOOL Crear(CWnd* padre, UINT id, symboleditor::EditorSimbolo editor);
  // Fills the lists from the tables (the vendor first in the file chosen, "Todos" in the others).
  void LlenarListas();
  // The market names again (after the markets sheet), keeping the chosen one when it remains.
  void LlenarMercados();
  // Chooses the entries of those texts (an empty text leaves its list as it is) and refills the
  // grid. False with the reason when a list lacks its text.
  bool Filtrar(const std::string& vendor, const std::string& mercado, const std::string& tipo, std::string* error);
  CGridSimbolos* GetGrid() { return m_grid.get(); }
  CComboBox& Lista(int i) { return i == 0 ? m_vendor : i == 1 ? m_mercado : m_tipo; }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  CString TextoLista(CComboBox& lista) const;

  CDatosEditor& m_datos;
  CVentanaEditor& m_ventana;
  CComboBox m_vendor, m_mercado, m_tipo;
  CWnd m_marco;
  std::unique_ptr<CGridSimbolos> m_grid;
  CString m_texto;  // the text of the last answer, valid during the call that asked
};

class CVentanaEditor : public CFrameWnd {
public:
  CVentanaEditor(CDatosEditor& datos, symboleditor::EditorSimbolo editor, HojaMercados hojaMercados);
  ~CVentanaEditor() override;

  // Makes the window (hidden until shown) with its panel and status line. Made with new: the
  // frame deletes itself when its window is destroyed.
  BOOL Crear();
  CPanelEditor& Panel() { return m_panel; }
  CAvisoServidor& Aviso() { return m_aviso; }
  // The status line's text.
  void MostrarSimbolo(const CString& texto);
  CString TextoEstado() const;
  // Runs the markets sheet; the server is told after every write of "Mercados.dat".
  void EjecutarHojaMercados();
  // Adds a new symbol (CDatosEditor::NuevoSimbolo): the lists choose its vendor, market and kind,
  // and its kind's sheet opens on it, captioned with its code. OK adds the record with what the
  // sheet gave it to the database, writes "Simbolos.dat", shows its row and tells the running
  // server; a code the index sheet changed must still name a new symbol of the market (else a box
  // says why). Cancel adds nothing. True when the symbol joined the file.
  bool AnadirSimbolo(tagSIMBOLO simbolo);
  // AnadirSimbolo of that record once the window's messages run (WM_EDITOR_ALTA).
  void PedirAlta(const tagSIMBOLO& simbolo);
  // Times the running server was told (found or not) and times it was found.
  int Avisos() const { return m_avisos; }
  int AvisosEntregados() const { return m_entregados; }

protected:
  int OnCreate(LPCREATESTRUCT lpcs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  void AvisarServidor();
  void OnMercados() { EjecutarHojaMercados(); }

  CDatosEditor& m_datos;
  symboleditor::EditorSimbolo m_editor;
  HojaMercados m_hojaMercados;
  CPanelEditor m_panel;
  CStatusBar m_estado;
  CAvisoServidor m_aviso;
  std::optional<tagSIMBOLO> m_alta;  // the new symbol waiting for its sheet
  int m_avisos = 0;
  int m_entregados = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace orv::livaro
