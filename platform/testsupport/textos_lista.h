// The texts a dialog's list box shows, top to bottom: what a user reads in an insert dialog's list.
#pragma once

#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"

#include <string>
#include <vector>

namespace orv::test {

// None when the dialog has no list box with that id.
inline std::vector<std::string> TextosDeLista(CDialog& dialogo, int id) {
  std::vector<std::string> textos;
  auto* lista = static_cast<CListBox*>(dialogo.GetDlgItem(id));
  for (int i = 0; lista != nullptr && i < lista->GetCount(); ++i) {
    CString texto;
    lista->GetText(i, texto);
    textos.push_back(texto.Str());
  }
  return textos;
}

}  // namespace orv::test
