// The grid of the markets page: one row per market (code, name, position level, decimals, time
// difference, country) and a column of ellipsis buttons that open the market's sessions. The
// texts the editor takes are limited to the record's fields.
#pragma once

#include "grid/gridkit.h"
#include "markets/mercados.h"

#include <array>

class CDlgMercados;

namespace orv::symboleditor {

// The columns of a market row.
enum ColumnaMercado : int {
  kColCodigo = 0,
  kColNombre = 1,
  kColPos = 2,
  kColDecimales = 3,
  kColDifHoraria = 4,
  kColPais = 5,
  kColBoton = 6,
  kColumnasMercado = 7
};

// The six texts of a market row (the button column has none).
using FilaMercado = std::array<CString, kColBoton>;

// The texts a market shows: numbers in decimal digits.
FilaMercado FilaDeMercado(const st_mercado& mercado);
// The row's texts into the record: texts cut to their fields (code 5, name 101, country 3 bytes of
// the record's code page), numbers read as integers; the sessions are not touched.
void MercadoDeFila(const FilaMercado& fila, st_mercado* mercado);

// The most characters the editor takes in each text column: the record's field less its end.
inline constexpr int kMaxCodigo = static_cast<int>(sizeof(st_mercado::Codigo)) - 1;
inline constexpr int kMaxNombre = static_cast<int>(sizeof(st_mercado::Nombre)) - 1;
inline constexpr int kMaxPais = static_cast<int>(sizeof(st_mercado::Pais)) - 1;

}  // namespace orv::symboleditor

class CGridMercados : public CGridTabla {
  DECLARE_DYNAMIC(CGridMercados)
public:
  static constexpr UINT kIdEditor = 125;
  static constexpr const char* kTextoCasillasBlanco = "Tiene casillas en blanco";
  // The position level a new row starts with.
  static constexpr const char* kPosNueva = "5";

  CGridMercados();
  ~CGridMercados() override;

  orv::symboleditor::FilaMercado GetFila(long row) const;
  void PonerFila(long row, const orv::symboleditor::FilaMercado& fila);
  // The first row whose code is `codigo`, the current row first; -1 when none.
  long BuscarCodigo(const CString& codigo) const;

  // The row last clicked (-2 before any click).
  long GetFilaPulsada() const { return m_filaPulsada; }
  void SetFilaPulsada(long row) { m_filaPulsada = row; }
  CUGMaskedEdit* GetEditor() { return &m_editor; }
  int GetTipoElipsis() const { return m_elipsis.GetID(); }

  void OnSetup() override;
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  int OnCellTypeNotify(long ID, int col, long row, long msg, long param) override;
  int OnEditStart(int col, long row, CWnd** edit) override;
  int OnEditVerify(int col, long row, CWnd* edit, UINT* vcKey) override;
  int OnEditFinish(int col, long row, CWnd* edit, const char* string, BOOL cancelFlag) override;
  // Tab goes on editing the next cell; Return ends the edit alone (the sheet stays open).
  int OnEditContinue(int oldcol, long oldrow, int* newcol, long* newrow) override;

private:
  // The markets page: the grid's parent is the page's frame.
  CDlgMercados* Pagina() const;

  CUGMaskedEdit m_editor;
  CUGEllipsisType m_elipsis;
  CUGCell m_celda;
  long m_filaPulsada = -2;
};
