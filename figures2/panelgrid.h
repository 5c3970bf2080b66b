// COGPanelGrid: the base of the chart objects that show a grid inside a chart pane (the quote-table
// panel, the optimizer's and the explorer's results panels).
//
// The grid is a real window, a child of the chart window, with an empty window region: the window
// layer never paints it. The panel paints it into the chart's picture, and whatever the grid
// redraws on its own goes through the device context the chart lends it (PrepararVentanaGrid
// installs both). The grid never receives the mouse from the system either: the chart hands its
// mouse events to the panel, which sends (or posts) them on to the grid's six sub-windows (cell
// area, column heading, row heading, corner button, vertical and horizontal scroll bar) in their
// own client coordinates (Enviar, EnviarSiDentro).
//
// The panel carries an eight-handle tracker whose hit region is a 2-pixel frame around the grid
// window (RegionMarco) or the grab strip beside the corner button (RegionEsquina). Maximised, the
// panel fills its pane below the caption line (the pane's second rectangle) and the pane's style
// word loses bit 0; restored, it takes its own rectangle back (a rectangle that no longer fits the
// pane becomes the pane shrunk by 20 on every side) and bit 0 is set again. Both relayout the pane
// with DISPOSICION_PANEL.
//
// Rectangles: the panel's own rectangle is kept relative to the top-left corner of its pane's
// window rectangle; the grid window's rectangle is in chart-window coordinates.
//
// What a panel adds: GetGridPanel (its grid, null before it exists), its own mouse handling on top of
// the forwarding helpers, its messages, its command string.
#pragma once

#include "base/geometry.h"
#include "chartbase/objetografico.h"
#include "chartbase/trackerbasico.h"

#include <memory>

class CDC;
class CRgn;
class CQV_Grid;
class CWnd;

class COGPanelGrid : public CObjetoGrafico {
  DECLARE_DYNAMIC(COGPanelGrid)
public:
  // Rectangle (chart-window coordinates), pane, chart manager, sized-by-user flag (the first drag
  // pulls the rectangle out from the press), source, parent, scale. The panel starts selected.
  COGPanelGrid(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, int bTamanoUsuario,
               CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala);
  ~COGPanelGrid() override;

  // The panel's grid; null while it does not exist.
  virtual CQV_Grid* GetGridPanel() const = 0;

  // ---- the engine's calls shared by every grid panel ---------------------------------------------------
  int OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message, CPoint point, LPARAM lParam) override;
  BOOL GetArrastrando() override;
  // Selected (and not maximised) the tracker shows its handles.
  void SetSeleccionado(int bSeleccionado) override;
  // The point lies on the grid window, or (selected) on the tracker's handles or frame.
  int PtInObject(CPoint point) override;
  BOOL PtEnGrid(CPoint point);
  // The chart's frame changed its size; the scroll of the chart moved: the grid window is placed
  // again (OnVScroll repaints it when not maximised).
  void OnSize(UINT nType, CRect& rect) override;
  void OnVScroll() override;
  // The grid window's rectangle in chart-window coordinates (the panel's when the window is not made).
  void GetRect(CRect* pRect) override;
  // Offsets the panel by the distance from the last press to p (a drag between charts).
  void Move(CPoint p) override;
  // Keeps the tracker's rectangle; RestoreStatus gives a kept one back once.
  void SaveStatus() override;
  void RestoreStatus() override;

  // Fills the pane below its caption line; gives the panel its own rectangle back.
  virtual void Maximizar();
  virtual void Restaurar();
  int IsMaximizada() const { return m_bMaximizada; }

  CTrackerBasico* GetTrackerPanel() const { return m_pTrackerPanel; }
  // The panel's rectangle, relative to its pane's window origin.
  CRect GetRectPanel() const { return m_rectPanel; }
  CRect GetRectAntesMaximizar() const { return m_rectAntesMaximizar; }

  // The lent DC of the chart (SetCallBackDC): param is the chart manager.
  static CDC* GetDCCallBack(void* pParam, LPARAM lHandle1, LPARAM lHandle2);
  static void ReleaseDCCallBack(CDC* pDC, void* pParam, LPARAM lHandle1, LPARAM lHandle2);

protected:
  // The chart window (the engine's view), or null off screen.
  CWnd* GetVentanaGrafico() const;
  // The grid's window, made on the chart window, set up to be painted by the panel only: drawing
  // through the chart's lent DC, an empty window region, the tracker's frame region.
  void PrepararVentanaGrid();
  // The pane's rectangle a maximised panel takes (the pane's window rectangle below the caption
  // line); its top replaced when nArriba is not INT_MIN.
  CRect RectMaximizado(int nArriba) const;
  // The panel's own rectangle in chart-window coordinates.
  CRect RectRestaurado() const;
  // Puts the tracker and the grid window at a rectangle (chart-window coordinates).
  void ColocarGrid(const CRect& rc, BOOL bRepintar);
  // The tracker's hit region: a frame of 2 pixels around the grid window, or the grab strip beside
  // the corner button; its minimum size follows.
  void RegionMarco();
  void RegionEsquina();
  // The panel's rectangle taken from the tracker's (unless maximised).
  void RectDesdeTracker();
  // The rectangle of a sub-window in chart-window coordinates; empty when it has no window.
  CRect RectEnGrafico(CWnd* pVentana) const;
  // A mouse message to a sub-window at a chart-window point (in its client coordinates): sent, or
  // posted when the panel posts (m_bPostarMensajes).
  void Enviar(CWnd* pVentana, UINT nMensaje, UINT nFlags, CPoint point) const;
  // Sends it when the point lies in the sub-window (or bSiempre); TRUE when sent.
  BOOL EnviarSiDentro(CWnd* pVentana, UINT nMensaje, UINT nFlags, CPoint point, BOOL bSiempre = FALSE) const;
  // Sends it to each sub-window of the grid the point lies in: the cell area, the two headings and
  // the corner button, and with bBarras the horizontal and vertical scroll bars; TRUE when one took it.
  BOOL EnviarAlGrid(CQV_Grid* pGrid, UINT nMensaje, UINT nFlags, CPoint point, BOOL bBarras) const;
  // The start of a press on every panel: the tracker bounded by the pane and, the panel selected,
  // offered the press; its answer (the press point kept when it took it).
  int PulsarTracker(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam);
  // The release on a selected panel: the tracker's answer; a drag marks the chart modified, the grid
  // window goes to the tracker's rectangle and the tracker's hit region is the corner's grab strip.
  int SoltarTracker(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam);
  // The pane's style word with bit 0 set or cleared, the pane laid out again.
  void EstiloPanel(BOOL bRestaurado);

  std::unique_ptr<CRgn> m_pRegion;
  CRect m_rectPanel;
  int m_bMaximizada = 0;
  CRect m_rectAntesMaximizar;
  int m_bTamanoUsuario = 0;
  // Mouse messages to the grid's sub-windows are posted instead of sent.
  int m_bPostarMensajes = 0;
  // The tracker (owned by the base, SetTracker).
  CTrackerBasico* m_pTrackerPanel = nullptr;
  int m_bArrastrado = 0;
  CPoint m_ptPulsacion;
  CRect m_rectGuardado;
};

namespace orv::panelgrid {

// The distance a restored panel that does not fit keeps from every side of its pane.
inline constexpr int kMargenRestaurado = 20;

}  // namespace orv::panelgrid
