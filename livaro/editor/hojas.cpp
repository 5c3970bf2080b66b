#include "editor/hojas.h"

#include "symboleditor/dlgeditsimbolos.h"
#include "symboleditor/dlghorario.h"

namespace orv::livaro {

symboleditor::EditorSimbolo HojasEditor::Simbolo() { return &symboleditor::EditarSimbolo; }

HojaMercados HojasEditor::Mercados() {
  return [](CWnd* padre, CAdmMercados& mercados) {
    CDlgHorario hoja("Horario de mercados", &mercados, padre);
    hoja.DoModal();
  };
}

}  // namespace orv::livaro
