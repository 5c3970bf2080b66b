// COGLista: the quote-table panel, a chart object that shows a live quote table inside a chart
// pane. It owns the table's feed object (CTablaConTicks) and, through it, the grid (CListaTick).
//
// The grid is a real window, a child of the chart window (control id 123), with an empty window
// region: it never shows by itself. The panel paints it into the chart's picture (Pintar), and
// whatever the grid redraws on its own (a cell that ticked, the in-cell editor) goes through the
// device context the chart lends it (SetCallBackDC). The grid never receives the mouse from the
// system either: the chart hands its mouse events to the panel, which sends them on to the grid's
// six sub-windows (cell area, column heading, row heading, corner button, vertical and horizontal
// scroll bar) in their own client coordinates. A press on the column heading, the row heading or
// the corner button captures the moves and the release for that sub-window until the release.
//
// Live data: the feed object hangs below the panel (AddLink), the panel below its chart and the
// chart below the data-server client, so that the table's registrations and searches travel up to
// the client and the ticks of its codes and the answers of its searches come back down to it. The
// links stay until the panel goes: the table's codes are withdrawn through them as it is deleted.
//
// Messages of the grid (WM_COMANDO_TABLA, handed over by the chart engine through OnMessageGDI,
// with the grid's window in lParam): 777 the chart redraws, 888 the pane removes the panel, 1628
// maximise, 1629 restore, 1630 the grid's open-table dialog (DialogoAbrir). The engine's
// kMensajeAbrirTabla hands the panel a table's name or path (Open). User code's grid operations
// called off the GUI thread (codes 2030 to 2060, lParam an argument block naming its grid, see
// quotesheets/comandotabla.h) are repeated on the panel's grid when the block names it. Anything
// else answers 0, so that the engine offers it to its other objects.
//
// A new table's grid asks for its open-table dialog once it is set up (1630, posted). A panel that
// was given its table first (Open, as "Abrir Tabla en ventana nueva" does right after making it)
// answers that request without a dialog: the user already chose the file.
//
// Rectangles: the panel's own rectangle is kept relative to the top-left corner of its pane's
// window rectangle; the grid window's rectangle is in chart-window coordinates. Maximised, the
// panel fills its pane below the caption line.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "chartbase/objetografico.h"

#include <memory>

class CDC;
class CListaTick;
class CRgn;
class CTablaConTicks;
class CWnd;

class COGLista : public CObjetoGrafico {
  DECLARE_DYNAMIC(COGLista)
public:
  // The grid window's control id.
  static constexpr UINT kIdGrid = 123;

  // Rectangle, pane, chart manager, sized-by-user flag, source, parent, scale, and an integer the
  // panel does not use. The table is made by Inicializate.
  COGLista(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, int bTamanoUsuario,
           CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  // Deletes the feed object (and with it the grid, whose registrations go).
  ~COGLista() override;

  // ---- the engine's calls ----------------------------------------------------------------------------
  // Makes the table the first time (Inicializate); nonzero when the table exists.
  int InitInstance() override;
  // Makes the feed object on the chart's symbol, market and vendor tables, the grid on it, and
  // lays the grid window out (OnInitialUpdate).
  void Inicializate() override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  // Selected, over the chart's picture: the in-cell editor while a cell is edited.
  void OnHighLight(CDC* pDC, int bSuprimir, int nPrimera, int nUltima) override;
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonDblClk(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnRButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnRButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  // A character for the table: WM_KEYDOWN, then WM_KEYUP, with the character and the flags, to the
  // window that has the focus (the grid's cell area when the chart window has it). Answers 1.
  int OnChar(UINT nChar, UINT nRepCnt, UINT nFlags, LPARAM lParam) override;
  // The chart shows no menu of its own over the panel: 1.
  int OnContextMenu(CWnd* pWnd, CPoint ptPantalla, CPoint ptCliente) override;
  int OnMessageGDI(UINT nCodigo, LPARAM lParam) override;
  // The point lies on the grid window.
  int PtInObject(CPoint point) override;
  // The chart's frame changed its size; the scroll of the chart moved: the grid window is placed
  // again (OnVScroll repaints it when not maximised).
  void OnSize(UINT nType, CRect& rect) override;
  void OnVScroll() override;
  // The grid window's rectangle in chart-window coordinates.
  void GetRect(CRect* pRect) override;
  CString GetCaption() override { return GetNombreTabla(); }
  void EstadoObjetoCambiado(int) override {}

  // ---- the panel's own operations --------------------------------------------------------------------
  // Keeps the silent mode and hands it to the grid when the grid exists.
  void SetModoSilencio(int nModo);
  int GetModoSilencio() const { return m_nModoSilencio; }
  // Fills the pane below its caption line; gives the panel its own rectangle back.
  void Maximizar();
  void Restaurar();
  int IsMaximizada() const { return m_bMaximizada; }
  // The table's name (its file's name without folder and extension); the object's name when the
  // table has none.
  CString GetNombreTabla();
  // Brings the table in by name: a name with a folder part is a table file, read by the grid
  // (CargarTabla); a bare name is a table the chart document keeps. The grid's stored-in-chart
  // flag follows (0 for a file). Nothing happens before the table exists. 1 when a table was read.
  virtual int Open(CString strNombre);
  // The name the panel keeps for its table (the last one Open was given).
  CString GetNombreGuardado() const { return m_strNombreTabla; }

  CTablaConTicks* GetTabla() const { return m_pTabla; }
  CListaTick* GetLista() const;
  // The panel's rectangle, relative to its pane's window origin.
  CRect GetRectPanel() const { return m_rectPanel; }
  CRect GetRectAntesMaximizar() const { return m_rectAntesMaximizar; }
  // The three capture flags (corner button, column heading, row heading).
  int GetCapturaEsquina() const { return m_bCapturaEsquina; }
  int GetCapturaCabecera() const { return m_bCapturaCabecera; }
  int GetCapturaLateral() const { return m_bCapturaLateral; }

protected:
  // The grid window made and placed, its drawing through the chart, its empty region, the feed
  // object's columns.
  void OnInitialUpdate();
  // The chart window (the engine's view), or null off screen.
  CWnd* GetVentanaGrafico() const;
  // The pane's rectangle a maximised panel takes (the pane's window rectangle below the caption
  // line); its top replaced when nArriba is not INT_MIN.
  CRect RectMaximizado(int nArriba) const;
  // The panel's own rectangle in chart-window coordinates.
  CRect RectRestaurado() const;
  // Puts the grid window at a rectangle (chart-window coordinates).
  void ColocarGrid(const CRect& rc, BOOL bRepintar);
  // The rectangle of a sub-window in chart-window coordinates; empty when it has no window.
  CRect RectEnGrafico(CWnd* pVentana) const;
  // Sends a mouse message to a sub-window at a chart-window point (in its client coordinates).
  void Enviar(CWnd* pVentana, UINT nMensaje, UINT nFlags, CPoint point) const;
  // Sends it when the point lies in the sub-window (or bSiempre); TRUE when sent.
  BOOL EnviarSiDentro(CWnd* pVentana, UINT nMensaje, UINT nFlags, CPoint point, BOOL bSiempre = FALSE) const;
  // The pane's style word with bit 0 set or cleared, the pane laid out again.
  void EstiloPanel(BOOL bRestaurado);

  // The lent DC of the chart (SetCallBackDC): param is the chart manager.
  static CDC* GetDCCallBack(void* pParam, LPARAM lHandle1, LPARAM lHandle2);
  static void ReleaseDCCallBack(CDC* pDC, void* pParam, LPARAM lHandle1, LPARAM lHandle2);

  CTablaConTicks* m_pTabla = nullptr;  // owned; it owns the grid
  std::unique_ptr<CRgn> m_pRegion;
  CRect m_rectPanel;
  int m_bMaximizada = 0;
  int m_bCapturaEsquina = 0;
  int m_bCapturaCabecera = 0;
  int m_bCapturaLateral = 0;
  int m_nModoSilencio = 0;
  CRect m_rectAntesMaximizar;
  CString m_strNombreTabla;
  int m_bTamanoUsuario = 0;
  // Open was given a table: the grid's set-up request for the open-table dialog is not for it.
  int m_bTablaDada = 0;
};

namespace orv {

// Registers the panel's class under its type code and the quote-table role.
void RegistrarClasesLista();

}  // namespace orv
