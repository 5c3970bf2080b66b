// CAlertasView: the alerts centre's view, a tab container with four grids:
//   "Alertas"     the registered alerts: id, text, source, object, chart, line, direction;
//                 Supr (the program's Delete command, or the key in the grid) or the context
//                 menu's "Borrar" removes the alert of the row, and the object that registered it
//                 switches that warning off; the menu's "Borrar todas" does so with every row;
//   "Disparadas"  the fired alerts, oldest first: time, text, source, the object (the drawing)
//                 and the chart that fired it, price, direction; Supr or "Borrar" clears the row,
//                 "Borrar todas" every row;
//   "Posiciones"  each system's open positions;
//   "Órdenes"     each system's active, cancelled and executed orders.
// Actualizar fills again only the grids whose part of the document changed since it last ran.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "grid/gridkit.h"
#include "storage/storage.h"
#include "ui/docview/view.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CAlertasDoc;
class CAlertasView;
class COXTabViewContainer;

// One grid of the centre.
class CGridAlertas : public CGridTabla {
  DECLARE_DYNAMIC(CGridAlertas)
public:
  CGridAlertas(CAlertasView* pVista, int nTipo) : m_pVista(pVista), m_nTipo(nTipo) {}
  void OnSetup() override;
protected:
  using CGridTabla::OnKeyDown;

public:
  void OnKeyDown(UINT* vcKey, BOOL processed) override;
  // The context menu of the two lists whose rows go ("Borrar" the row, "Borrar todas", "Buscar ...",
  // "Copiar"); the systems' lists have none.
  int OnMenuStart(int col, long row, int section) override;
  void OnMenuCommand(int col, long row, int section, int item) override;
  // The menu command that clears a whole list.
  static constexpr int ID_BORRAR_TODAS = 1301;
  int GetTipo() const { return m_nTipo; }
  // Whether the user clears rows of this list ("Alertas" and "Disparadas").
  bool BorraFilas() const;
  // Widens every column that is narrower than its heading or one of its texts, so that no text
  // shows cut; a wider column (the user's width) stays as it is.
  void AjustarColumnas();

private:
  CAlertasView* m_pVista;
  int m_nTipo;
};

// A tab page: holds one grid filling it.
class CPaginaAlertas : public CWnd {
  DECLARE_DYNCREATE(CPaginaAlertas)
public:
  CPaginaAlertas();
  ~CPaginaAlertas() override;
  // Makes the page's grid of a kind (0 .. 3).
  BOOL CrearGrid(CAlertasView* pVista, int nTipo);
  CGridAlertas* GetGrid() const { return m_pGrid.get(); }

protected:
  void OnSize(UINT nType, int cx, int cy) override;
  // The tab container makes the page (CreateObject) and forgets it when its window goes: the page
  // frees itself then, as a view does.
  void PostNcDestroy() override;

private:
  std::unique_ptr<CGridAlertas> m_pGrid;
};

class CAlertasView : public CView {
  DECLARE_DYNCREATE(CAlertasView)
public:
  enum Tipo { kAlertas = 0, kDisparadas, kPosiciones, kOrdenes, kNumTipos };
  // The tab titles and each grid's column headings.
  static const std::array<const char*, kNumTipos> kTitulos;
  static const std::vector<const char*>& Columnas(int nTipo);
  // The text of a direction (0 up, 1 down, 3 on/off).
  static CString TextoDireccion(int nDireccion);
  // "dd/mm/yyyy hh:mm:ss" in local time.
  static CString TextoTiempo(std::int64_t tiempo);

  CAlertasView();
  ~CAlertasView() override;

  CAlertasDoc* GetDocument() const;
  // Fills again the grids whose part changed (all of them with bTodo); the number filled.
  int Actualizar(BOOL bTodo = FALSE);
  CGridAlertas* GetGrid(int nTipo) const;
  COXTabViewContainer* GetContenedor() const { return m_pContenedor.get(); }

  // The user asked to delete the alert shown in a row of the "Alertas" grid or every alert of it,
  // or to clear a row of the "Disparadas" grid or all of it.
  void BorrarAlertaFila(long row);
  void BorrarAlertas();
  void BorrarDisparadaFila(long row);
  void BorrarDisparadas();
  // Supr: the current row of the tab in sight, on the two tabs whose rows go (FALSE otherwise).
  BOOL BorrarFilaActual();
  BOOL PuedeBorrarFila() const;

  // Column widths to and from the configuration storage (see the frame).
  BOOL GuardarAnchos(IStorage* pStorage) const;
  BOOL LeerAnchos(IStorage* pStorage);

  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnEditClear();
  void OnUpdateEditClear(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  // The grid of the tab in sight, or null.
  CGridAlertas* GridActivo() const;
  void Llenar(int nTipo);
  std::unique_ptr<COXTabViewContainer> m_pContenedor;
  std::array<std::uint64_t, kNumTipos> m_versiones{};
  std::uint64_t m_totalVisto = ~std::uint64_t{0};  // fired alerts counted at the last fill
  bool m_bLleno = false;
};
