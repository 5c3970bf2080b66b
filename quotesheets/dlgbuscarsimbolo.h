// The compact symbol search dialog (dialog 20556 "Buscar símbolos..."): the filters, the local
// fill and the feed search of the dialog of several symbols, without the list of selected values:
// the chosen symbols are the records of the checked rows. The grid sorts by code or by name (the
// radio button chosen; choosing it again reverses the order), the text typed in the code or name
// edit finds its first row and checks it, and the caller may fix the market.
//
// Enter and the find only ever check a row; a click on a row is what takes a mark away.
#pragma once

#include "quotesheets/dlgbusquedasimbolos_comun.h"

// Controls of dialog 20556.
inline constexpr UINT IDC_BU_CONTIENE = 20765;
inline constexpr UINT IDC_BU_POR_CODIGO = 20763;
inline constexpr UINT IDC_BU_POR_NOMBRE = 20764;
inline constexpr UINT IDC_BU_CODIGO = 20761;
inline constexpr UINT IDC_BU_NOMBRE = 20762;
inline constexpr UINT IDC_BU_ANIMACION = 20775;
inline constexpr UINT IDC_BU_TITULO_MERCADO = 20758;
inline constexpr UINT IDC_BU_TITULO_TIPO = 20759;
inline constexpr UINT IDC_BU_TITULO_VENDOR = 20757;
inline constexpr UINT IDC_BU_MERCADO = 20776;
inline constexpr UINT IDC_BU_TIPO = 20777;
inline constexpr UINT IDC_BU_VENDOR = 20760;
inline constexpr UINT IDC_BU_GRID = 20766;   // the static the grid replaces
inline constexpr UINT IDC_BU_BUSCAR = 20772;
inline constexpr UINT IDC_BU_CANCELAR_BUSQUEDA = 20773;
inline constexpr UINT IDC_BU_GRUPO_TEXTO = 20774;

// The result grid of dialog 20556, sortable by code (column 1) or name (column 2).
class CGridBuscarSimbolo : public CGridSimbolos {
  DECLARE_DYNAMIC(CGridBuscarSimbolo)
public:
  CGridBuscarSimbolo();

  // Sorts by a column: the sort column again reverses the direction, another one becomes the
  // sort column, ascending. Its heading shows the arrow.
  void Ordenar(int col);
  int GetColOrden() const { return m_nColOrden; }
  int GetDireccion() const { return m_nDireccion; }
  // The first row whose text in the column begins with `texto`, without regard to case (row 0
  // of a grid with rows for an empty text); -1 when none does.
  long BuscarPrefijo(int col, const CString& texto) const;
  // Sorts the rows again as they are sorted now (after a fill).
  void Reordenar();

  void OnSetup() override;

private:
  CUGSortArrowType m_flecha;
  int m_nIdFlecha = -1;
  int m_nColOrden = 0;
  int m_nDireccion = UG_SORT_ASCENDING;
};

class CDlgBuscarSimbolo : public CDlgBusquedaBase {
  DECLARE_DYNAMIC(CDlgBuscarSimbolo)
public:
  // The preselection is not used; a fixed market other than "*" is the only market offered.
  CDlgBuscarSimbolo(CObjectYrb* pLlamador = nullptr, std::shared_ptr<CAdmDataVendor> pVendors = nullptr,
                    std::shared_ptr<CAdmMercados> pMercados = nullptr, std::shared_ptr<CAdmSimbolos> pSimbolos = nullptr,
                    CWnd* pParent = nullptr, int nSeleccionMultiple = 1, CArrayValorComunic* pPreseleccion = nullptr,
                    char cTipoInicial = '*', CString strMercadoFijo = "*");
  ~CDlgBuscarSimbolo() override;

  CArrayValorComunic* GetSeleccionados() override { return &m_aSeleccion; }
  CGridBuscarSimbolo* GetGridBuscar() const { return static_cast<CGridBuscarSimbolo*>(m_pGrid.get()); }

  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void LlenarListaMercados() override;
  void BuscarPor(bool bCodigo) override;
  void VaciarParaBuscar() override;
  void VaciarParaFiltro() override;
  void FinLlenado() override;

private:
  // Finds the typed text in a column and checks its row.
  void BuscarEnGrid(int col, UINT nIdEdit);

  CArrayValorComunic m_aSeleccion;
  CString m_strMercadoFijo;
};
