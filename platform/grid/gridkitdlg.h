// The grid kit's own dialogs: the find dialog (a text to look for) and the heading dialog (which
// fields show as columns, in which order). Both are modal CDialogs built from templates of their
// own, so they go through the modal driver like every dialog of the program.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "ui/dialogs/dialog.h"

#include <vector>

class CListBox;

// "Buscar": one line of text. OK with the text in m_strTexto.
class CDlgBuscarGrid : public CDialog {
  DECLARE_DYNAMIC(CDlgBuscarGrid)
public:
  static constexpr int IDC_TEXTO = 1001;

  explicit CDlgBuscarGrid(CWnd* pParentWnd = nullptr);

  CString m_strTexto;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// "Configurar Cabecera": the fields that are not columns yet on the left, the columns on the
// right in their order. "Añadir >" (or a double click on a field) puts the field after the
// selected column (at the end without one); "< Quitar" (or a double click on a column) takes the
// column out and gives a field back to the left list in its place among the fields; "Subir" and
// "Bajar" move the selected column. OK leaves the columns in GetColumnas.
//
// The left list holds every non-empty field name once, in field order, that is not a column. A
// column whose name is no field stays until it is taken out.
class CDlgCabeceraGrid : public CDialog {
  DECLARE_DYNAMIC(CDlgCabeceraGrid)
public:
  static constexpr int IDC_CAMPOS = 1001;
  static constexpr int IDC_COLUMNAS = 1002;
  static constexpr int IDC_ANADIR = 1003;
  static constexpr int IDC_QUITAR = 1004;
  static constexpr int IDC_SUBIR = 1005;
  static constexpr int IDC_BAJAR = 1006;

  CDlgCabeceraGrid(const CStringArray& campos, const CStringArray& columnas, CWnd* pParentWnd = nullptr);

  const std::vector<CString>& GetColumnas() const { return m_columnas; }
  const std::vector<CString>& GetDisponibles() const { return m_disponibles; }

protected:
  BOOL OnInitDialog() override;
  void OnAnadir();
  void OnQuitar();
  void OnSubir();
  void OnBajar();
  void OnDblClkCampos() { OnAnadir(); }
  void OnDblClkColumnas() { OnQuitar(); }
  DECLARE_MESSAGE_MAP()

private:
  // Fills both lists from the members and selects `selColumna` in the columns (-1: none) and
  // `selCampo` in the fields.
  void Refill(int selColumna, int selCampo);
  void RebuildDisponibles();
  // Moves the selected column `delta` places (it stays selected).
  void MoverColumna(int delta);
  CListBox* List(int id) const;

  std::vector<CString> m_campos;       // every field, in field order
  std::vector<CString> m_columnas;     // the columns, in order
  std::vector<CString> m_disponibles;  // the fields that are no column
};
