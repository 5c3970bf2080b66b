// The markets page (dialog 16025 "Mercados") of the markets sheet: the market table as a grid,
// the total, "&Nuevo" and "Borrar".
#pragma once

#include "markets/mercados.h"
#include "symboleditor/gridmercados.h"
#include "ui/dialogs/propsheet.h"

#include <memory>

class CButton;
class CDlgHorario;

class CDlgMercados : public CPropertyPage {
  DECLARE_DYNAMIC(CDlgMercados)
public:
  // The question asked before a market is deleted ("%s": its code).
  static constexpr const char* kPreguntaBorrar = "¿Desea borrar el mercado %s?";

  CDlgMercados(CDlgHorario* hoja, CAdmMercados* mercados, CWnd* pParent = nullptr);
  ~CDlgMercados() override;

  BOOL OnInitDialog() override;
  void OnButtonNew();
  void OnButtonDelete();
  void OnOK() override;
  BOOL OnKillActive() override;

  // The row's six cells into the record (its sessions untouched).
  void ObtenerInformacion(long row, st_mercado* mercado);
  // The table's market of that code (null when none). When the grid shows a row with that code,
  // that row is first written into the record.
  st_mercado* GetMercado(CString codigo);
  // The page's market record from the row; the sheet's current market becomes a copy of it.
  void ActualizarDatosArray(long row);
  void ActualizarDatosArray() {}
  // The sheet shows page `pagina`; its current market becomes the page's record.
  void SetActivePage(int pagina);
  st_mercado GetInformacionMercado() const { return m_mercado; }
  // Removes the market of that code from the table (not saved).
  void BorrarMercado(CString codigo);
  // Total = markets in the table, shown in its box.
  void GetNumMercados();
  int GetTotal() const { return m_nTotal; }
  void CargarMercadosGrid();
  void PonerCabeceraGrid();
  void ActivarBtnNuevo();

  // The grid's common step for a row: its market is looked up and its sessions shown on the
  // session page; with `cambiarPagina` the row becomes the page's market and the session page
  // is shown.
  void MostrarMercadoFila(long row, bool cambiarPagina);

  CGridMercados* GetGrid() { return m_pGrid.get(); }

protected:
  DECLARE_MESSAGE_MAP()

private:
  void Habilitar(UINT id, bool habilitar);

  CDlgHorario* m_pHoja;
  std::unique_ptr<CGridMercados> m_pGrid;
  CAdmMercados* m_pMercados;
  CButton* m_pBtnNuevo = nullptr;
  CButton* m_pBtnBorrar = nullptr;
  st_mercado m_mercado{};
  CStringArray m_cabeceras;
  int m_nTotal = 0;
};
