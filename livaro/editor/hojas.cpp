/*
 * Hands out the two sheets as callables: the library's symbol editing function as it is, and a
 * lambda that runs the modal markets dialog.
 */
#include "editor/hojas.h"

#include "symboleditor/dlgeditsimbolos.h"
#include "symboleditor/dlghorario.h"

namespace orv::livaro {

symboleditor::EditorSimbolo HojasEditor::Simbolo() { return &symboleditor::EditarSimbolo; }

HojaMercados HojasEditor::Mercados() {
  return [](CWnd* padre, CAdmMercados& mercados, const std::function<void()>& alGuardar) {
    CDlgHorario hoja("Horario de mercados", &mercados, padre);
    hoja.SetAvisoGuardado(alGuardar);
    hoja.DoModal();
  };
}

}  // namespace orv::livaro
