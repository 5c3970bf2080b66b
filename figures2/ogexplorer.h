// COGExplorer: the explorer panel, a chart object that shows the results of a market explorer
// (explorer/explorer.h) as a grid inside a chart pane. It owns the explorer, which owns the grid
// (CExplorerGrid); the grid window is a child of the chart window (control id 1445) painted only by
// the panel (the grid-panel base, panelgrid.h). Mouse events reach the grid's sub-windows posted.
//
// The explorer (explorer/explorer.h) asks which explorer to run, scans its symbols step by step and
// posts its results to the chart window as update blocks (grid/actualizacion.h, WM_COMANDO_TABLA
// with the block's handle and the explorer); the chart engine offers them to OnMessageGDI. The
// chart's ticks reach the explorer through the panel, so its rows follow them; a change of the
// chart's axis tells it the compression may have changed. A panel the user draws (the engine's
// NuevoExplorer in mode 0) takes the rectangle drawn and starts its explorer once the drawing ends
// (code 1630 posted with the grid's window); one the engine places fills its pane at once. A message whose lParam is not this panel's explorer is
// not the panel's (0). With its explorer: code 778 removes the panel; any other code is a block
// handle, taken only when the handle is live and holds a whole block (its text read up to its
// first zero within 250 bytes), applied to the grid (CExplorerGrid::AplicarActualizacion) and
// freed on every path, grid or no grid. The grid's own requests (lParam the grid's window): 777
// redraws the chart, 1628 maximises, 1629 restores, 1630 starts the explorer.
//
// The caption is the explorer's GetInfo, "Explorer" without an explorer.
//
// Results are stored with the chart. Field 311 names them: a name without a folder is a stream of
// the chart document's "Files" storage, written and read through the chart window's
// "RegMsg_MultiGraphView_Command" 0x20001 / 0x20000 with the grid as the block's object; a name
// with a folder is a results file (CExplorerGrid::Grabar/Cargar). The first save that finds no name
// (the command string made while the chart is stored, or the storing Serialize) asks the document
// for a new name and keeps it; later saves write under it. SetCommand keeps the name; the results
// are read once the explorer exists (at once when it does). No file is made in Temp.
#pragma once

#include "base/cstring.h"
#include "figures2/panelgrid.h"

#include <memory>

class CArchive;
class CExplorer;
class CExplorerGrid;

class COGExplorer : public COGPanelGrid {
  DECLARE_DYNAMIC(COGExplorer)
public:
  static constexpr UINT kIdGrid = 1445;
  static constexpr int kCodigoQuitar = 778;
  static const UINT REGMSG_MGFX_CONTROL;

  COGExplorer(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, int bTamanoUsuario,
              CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala);
  // Closes the explorer (its worker stops and is joined) before the grid goes.
  ~COGExplorer() override;

  // Makes the explorer and its grid window (CrearExplorer) and, unless the chart is being restored
  // or the user is drawing the panel, starts the explorer. Nonzero when the explorer exists.
  int InitInstance() override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonDblClk(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnRButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnRButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnContextMenu(CWnd*, CPoint, CPoint) override { return 1; }
  int OnMessageGDI(UINT nCodigo, LPARAM lParam) override;
  CString GetCaption() override;
  void EstadoObjetoCambiado(int) override {}
  // The chart's ticks go to the explorer (its symbols' rows follow them); a change of the chart's
  // axis tells it the compression may have changed.
  void OnTicks(CArrayTick& ticks) override;
  void OnChangeEV(int nMotivo) override;

  // The base's fields, then 310 (maximised), 3-6 (the panel's rectangle) and 311 (the results).
  CString GetCommand() override;
  CString CrearCommand() override;
  void SetCommand(CString strCommand) override;
  // Storing: the results are saved (see above). Loading reads nothing: field 311 brings them.
  void Serialize(CArchive& ar) override;

  // Makes the explorer on the chart's bar axis (no document, the chart manager) and the grid
  // window, and reads results already named. TRUE when the explorer exists.
  BOOL CrearExplorer();
  CExplorer* GetExplorer() const { return m_pExplorer.get(); }
  CExplorerGrid* GetGrid() const;
  CQV_Grid* GetGridPanel() const override;
  const CString& GetNombreResultados() const { return m_strNombreResultados; }

  // Writes the results under their name (asking the document for one when there is none); reads
  // them by name. 1 when handed on.
  int GuardarResultados();
  int AbrirResultados();

private:
  void OnInitialUpdate();
  std::unique_ptr<CExplorer> m_pExplorer;
  CString m_strNombreResultados;
};

namespace orv {
void RegistrarClasesExplorer();
}  // namespace orv
