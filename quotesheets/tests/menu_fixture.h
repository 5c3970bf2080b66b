// The ground of the tests of the table's menus and commands: the quote-table fixture with the
// grid's parent inside a frame whose active document records the modified flag, the menus as
// one line of text, a small table with named quote columns, and a fixed date for the export.
#pragma once

#include "ayudas_vista.h"
#include "grid/ugmenu.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"

#include <set>
#include <string>
#include <vector>

namespace tablatest {

// A frame whose active document is the test's (made with new: a frame deletes itself when its
// window goes).
class MarcoPrueba : public CFrameWnd {
public:
  CDocument doc;
  CDocument* GetActiveDocument() override { return &doc; }
};

// A menu as one line: "id text" items, "-" separators, "Name[...]" sub-menus, a greyed item
// followed by " G" and a checked one by " C"; items separated by "|".
inline std::string Plano(const CUGMenu& menu) {
  std::string s;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    const CUGMenuItem* it = menu.Item(i);
    if (i > 0) s += "|";
    if (it->IsSeparator()) {
      s += "-";
    } else if (it->IsPopup()) {
      s += std::string(it->text.GetString()) + "[" + Plano(*it->popup) + "]";
    } else {
      s += std::to_string(it->id) + " " + it->text.GetString();
      if (it->IsGrayed()) s += " G";
      if (it->IsChecked()) s += " C";
    }
  }
  return s;
}

// The ids of the greyed, or of the checked, commands of a menu and its sub-menus.
inline void Estados(const CUGMenu& menu, std::set<UINT>& grises, std::set<UINT>& marcas) {
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    const CUGMenuItem* it = menu.Item(i);
    if (it->IsPopup()) {
      Estados(*it->popup, grises, marcas);
      continue;
    }
    if (it->IsSeparator()) continue;
    if (it->IsGrayed()) grises.insert(it->id);
    if (it->IsChecked()) marcas.insert(it->id);
  }
}

// The table's columns: the code column and quote fields by name (last, time, open, high, low,
// volume, description).
inline const std::vector<std::string> kColumnasMenu = {"Código", "Último", "Hora", "Apertura", "Máximo",
                                                       "Mínimo", "Volumen", "Descripción"};

class MenuTest : public VistaTest {
protected:
  void SetUp() override {
    VistaTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    marco_ = new MarcoPrueba;
    ASSERT_TRUE(marco_->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    padre_.SetParent(marco_);
  }
  void TearDown() override {
    CListaTick::SetFechaHoy(0);
    BorrarTabla();
    padre_.SetParent(nullptr);
    if (marco_ && marco_->GetSafeHwnd()) marco_->DestroyWindow();
    marco_ = nullptr;
    VistaTest::TearDown();
  }

  // A silent table with the menu columns, their field map, and rows holding these codes (an
  // empty code: a row without symbol); the document not modified.
  void Tabla(const std::vector<std::string>& codigos) {
    Preparar(kColumnasMenu, codigos);
    lista_->GenerarIntColumnas();
    lista_->GenerarPtrFilas();
    marco_->doc.SetModifiedFlag(FALSE);
    padre_.avisos.clear();
    feed_.Olvidar();
  }
  // Runs a command as chosen from the corner menu (column and row -1).
  void Comando(int item, int col = -1, long row = -1) {
    lista_->OnMenuCommand(col, row, col == -1 && row == -1 ? UG_CORNERBUTTON : UG_GRID, item);
    Pump();
  }
  bool Modificado() { return marco_->doc.IsModified() != FALSE; }
  int Avisos777() const { return padre_.Cuantos(CListaTick::kCodigoCambio); }
  std::string Carpeta() const { return App("Documentos/Tablas/"); }

  MarcoPrueba* marco_ = nullptr;
};

}  // namespace tablatest
