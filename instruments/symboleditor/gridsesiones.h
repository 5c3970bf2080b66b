// The grid of the session page: one row per period, six columns (the weekday chosen from a list,
// the opening and closing times, the reset check box, the dribble and settlement times), edited
// in place through a hidden masked editor.
#pragma once

#include "grid/gridkit.h"
#include "symboleditor/semanasesiones.h"

#include <vector>

class CGridSesiones : public CGridTabla {
  DECLARE_DYNAMIC(CGridSesiones)
public:
  // The id of the hidden masked editor.
  static constexpr UINT kIdEditor = 125;
  // The extended style of the reset check box.
  static constexpr long kEstiloReset = 4608;
  static constexpr const char* kMascaraHora = "##:##";

  CGridSesiones();
  ~CGridSesiones() override;

  // Headings and widths of the six columns.
  void PonerCabecera();

  // The texts of a row, and a row appended (or inserted before `antes`) with them.
  orv::symboleditor::FilaSesion GetFila(long row) const;
  std::vector<orv::symboleditor::FilaSesion> GetFilas() const;
  void PonerFila(long row, const orv::symboleditor::FilaSesion& fila);
  long AnadirFila(const orv::symboleditor::FilaSesion& fila);

  CUGMaskedEdit* GetEditor() { return &m_editor; }

  void OnSetup() override;
  // A click in columns 1 to 5 starts editing the cell, unless its cell type took the click.
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  int OnCellTypeNotify(long ID, int col, long row, long msg, long param) override;
  int OnEditStart(int col, long row, CWnd** edit) override;
  // Tab checks the times the Tab stands for; the key is always accepted.
  int OnEditVerify(int col, long row, CWnd* edit, UINT* vcKey) override;
  int OnEditFinish(int col, long row, CWnd* edit, const char* string, BOOL cancelFlag) override;
  // Tab goes on editing the next cell; Return ends the edit alone (the sheet stays open).
  int OnEditContinue(int oldcol, long oldrow, int* newcol, long* newrow) override;

private:
  CUGMaskedEdit m_editor;
};
