// The procedure box above the code pane: "(Declarations)" and the procedures of the module shown
// (orv::vba::Outline of its text, in the module's order, Property procedures with their kind:
// "Value [Get]"). It follows the caret (the procedure that holds the caret's line is selected);
// choosing an entry moves the caret to that procedure's declaration line (the first line for
// "(Declarations)").
#pragma once

#include "ui/controls/controls.h"

#include <string>
#include <vector>

namespace orv::vbaeditor {

inline constexpr const char* kDeclaraciones = "(Declarations)";

class CCuadroProcedimientos : public CComboBox {
public:
  struct Entrada {
    std::string texto;
    int linea = 1;      // where choosing it goes
    int inicio = 1;     // the lines it covers
    int fin = 0;
  };

  // Fills the box from a module's lines (none: empty box).
  void Cargar(const std::vector<std::string>& lineas);
  // Selects the entry that holds a line.
  void SeguirLinea(int linea);
  // The line the selected entry goes to (0 when none).
  int LineaSeleccionada() const;
  const std::vector<Entrada>& Entradas() const { return m_entradas; }

private:
  std::vector<Entrada> m_entradas;
  std::string m_clave;  // the outline the box shows (names and lines), to skip refills
};

}  // namespace orv::vbaeditor
