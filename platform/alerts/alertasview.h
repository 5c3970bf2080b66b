// CAlertasView: the alerts centre's view, a tab container with four grids:
//   "Alertas"     the registered alerts: id, text, source, description, chart, line, direction;
//                 the Delete key or the menu's delete removes the alert of the current row (the
//                 object that registered it is told);
//   "Disparadas"  the fired alerts, oldest first: time, text, source, price, direction;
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
  void OnMenuCommand(int col, long row, int section, int item) override;
  int GetTipo() const { return m_nTipo; }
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

  // The user asked to delete the alert shown in a row of the "Alertas" grid.
  void BorrarAlertaFila(long row);

  // Column widths to and from the configuration storage (see the frame).
  BOOL GuardarAnchos(IStorage* pStorage) const;
  BOOL LeerAnchos(IStorage* pStorage);

  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;

private:
  void Llenar(int nTipo);
  std::unique_ptr<COXTabViewContainer> m_pContenedor;
  std::array<std::uint64_t, kNumTipos> m_versiones{};
  bool m_bLleno = false;
};
