// livaro --editor --script FILE: the picture tools' script runner (guion/guion.h) over the editor
// window. Of the shared actions these apply: `command` (the editor menu's texts), `answer`,
// `wait`, `idle` and `shot`; and two of the editor's own:
//
//   filter "Livaro|Todos|Todos"      chooses the vendor, market and kind texts in the three lists
//                                     (an empty part leaves its list as it is) and refills the grid
//   edit-row 3                        opens the sheet of the grid's row 3 (from 0), as a double
//                                     click on it does
#pragma once

#include "guion/guion.h"
#include "ui/core/modaldriver.h"

#include <memory>
#include <string>
#include <vector>

class CWinApp;

namespace orv::livaro {

class CVentanaEditor;

class CGuionEditor {
public:
  // Pictures go to `salida` (the current folder when empty).
  explicit CGuionEditor(std::string salida);
  ~CGuionEditor();

  // Reads the script and installs the scripted driver that answers dialogs and boxes from it.
  // False with the reason ("línea N: ..." when a line is wrong).
  bool Cargar(const std::string& ruta, std::string* error);
  // Before the window is made: the script's first lines that come before any other action
  // (`answer`), so that they answer the dialogs the editor opens as it starts. 0, or 1 after
  // printing the failed line.
  int Preparar();
  // Runs the other lines against the window: 0, or 1 after printing the failed line.
  int Ejecutar(CWinApp& app, CVentanaEditor& ventana);
  // After the window closed: 0, or 1 after printing what was left (a deferred failure, an answer
  // for a dialog nobody opened).
  int Terminar();

  // The shared context with the editor's window.
  struct ContextoEditor;

private:
  std::string m_salida;
  std::vector<orv::guion::Linea> m_lineas;
  std::size_t m_siguiente = 0;  // the first line Ejecutar runs
  std::unique_ptr<orv::ScriptedUiDriver> m_driver;
  std::unique_ptr<orv::ScopedModalDriver> m_conductor;
  std::unique_ptr<ContextoEditor> m_ctx;
};

}  // namespace orv::livaro
