// CTrackerBasico: the selection handles of a chart object, and the moving and resizing of the
// object's rectangle with the mouse. CTrackerBarra: handles along a series of bars.
//
// Handles (AFX_SELECCIONINFO) stand on a grid over the tracker's rectangle: SetMalla(columns, rows)
// divides it, so a handle at (column c, row f) has its centre at (left + c * width / columns,
// top + f * height / rows). Each handle is a square of GetHandleSize pixels; SetHandlesExternos
// puts the squares outside the rectangle (a corner handle beside its corner, an edge handle beyond
// its edge), so that they never cover what lies inside.
//
// Working with the mouse (OnLButtonDown / OnMouseMove / OnLButtonUp, while the tracker is
// selected): a press on an active handle starts a resize: the edges of the handle's mask follow the
// pointer; a press inside the rectangle or the region (SetRegion) starts a move. While it lasts the
// rubber band (the rectangle as it would be, with R2_NOTXORPEN, drawn twice to erase) follows the
// pointer; the release ends it, and the rectangle becomes the new one, normalised
// (NormalizarRectNoMinMax: left <= right, top <= bottom, at least the minimum size, inside the
// limits when they are set). SetPermisoTamano(FALSE) turns resizing off (a press on a handle then
// moves). The handlers answer nonzero when they took the event.
//
// The setting 49 (SetTipoObject(49)), given by the objects that host a child window (a quote table,
// an explorer, an optimizer, an embedded chart): their handles lie outside the rectangle and the
// rubber band is drawn one pixel around it, so nothing of the tracker is ever drawn under the
// child window.
#pragma once

#include "base/collections.h"
#include "base/geometry.h"
#include "chartbase/objectgdi.h"
#include "chartbase/registrosgrafico.h"
#include "ui/gdi/gdi.h"
#include "ui/core/wnd.h"

class CControlEscalaAbstract;
class CDC;

// The setting of the trackers of objects that host a child window.
inline constexpr int TRACKER_PANEL_RECTANGULAR = 49;

// What EstaPuntoSobreTracker answers.
enum : int {
  TRACKER_FUERA = 0,
  TRACKER_EN_HANDLE = 1,
  TRACKER_DENTRO = 2
};

class CTrackerBasico : public CObjectGDI {
  DECLARE_DYNAMIC(CTrackerBasico)
public:
  // The handles (copied; null: none) and the grid's columns and rows.
  CTrackerBasico(CArray<AFX_SELECCIONINFO>* pHandles, int nColumnas, int nFilas);
  ~CTrackerBasico() override;

  // ---- mouse (CObjectGDI) --------------------------------------------------------------------------
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  // Normalises a rectangle that is being moved or resized; pt is the pointer. Left <= right and
  // top <= bottom; with a minimum size, the edges that follow the pointer keep it; inside the
  // limits when set (a move keeps the size, a resize clips).
  virtual void NormalizarRectNoMinMax(CRect* pRect, CPoint pt);

  // ---- handles -------------------------------------------------------------------------------------
  // Sets handle n (the list grows to n + 1 when needed).
  void SetHandleNumero(AFX_SELECCIONINFO handle, UINT n);
  // Keeps the first n handles (n >= 0; more are added as empty handles).
  void SetMaxElementos(int n);
  int GetNumHandles() const { return static_cast<int>(m_handles.GetSize()); }
  AFX_SELECCIONINFO GetHandleInfo(int n) const;
  void SetMalla(int nColumnas, int nFilas);
  int GetHandleSize() const { return m_nHandleSize; }
  void SetHandleSize(int n) { m_nHandleSize = n > 0 ? n : 1; }
  void SetHandlesExternos(BOOL b) { m_bHandlesExternos = b; }
  // The square of handle n on the current rectangle (empty for a handle that does not exist).
  CRect GetRectHandle(int n) const;
  // The index of the visible handle whose square holds the point, the last one drawn first; -1 none.
  int BuscarHandlePorPunto(CPoint point) const;
  // TRACKER_EN_HANDLE, TRACKER_DENTRO (the rectangle, or the region when one is set) or TRACKER_FUERA.
  int EstaPuntoSobreTracker(CPoint point) const;

  // ---- rectangle, region, limits -------------------------------------------------------------------
  void SetRectTracker(CRect* pRect);
  void GetRectTracker(CRect* pRect) const { *pRect = m_rectTracker; }
  // The object's hit region (copied); a move starts inside it.
  void SetRegion(CRgn* pRegion);
  // Keeps the rectangle inside pRect while it moves or is resized; null lifts the limits.
  void ActivaLimites(CRect* pRect);
  void SetTamMin(CSize tam) { m_tamMin = tam; }
  void SetPermisoTamano(BOOL b) { m_bPermisoTamano = b; }
  // The object the tracker works for (told nothing; kept for the objects that ask).
  void SetPunteroOwner(CObjectGDI* pOwner) { m_pOwner = pOwner; }
  CObjectGDI* GetPunteroOwner() const { return m_pOwner; }

  // ---- state ---------------------------------------------------------------------------------------
  // Selects (the handles are drawn) or deselects; with bRepintar and a DC, draws them at once.
  void SetSeleccionar(int bSeleccionado, int bRepintar, CDC* pDC);
  int GetSeleccionado() const { return m_bSeleccionado; }
  // Starts (bFlag 1) a resize that moves the edges of nBordes (BORDE_* or'ed: 5 the top-left
  // corner, 10 the bottom-right one) from the current rectangle, as a press on such a handle does;
  // 0 ends it.
  void SetCambiandoTamano(int bFlag, int nBordes);
  int CambiandoTamano() const { return m_bCambiandoTamano; }
  int Moviendo() const { return m_bMoviendo; }
  // The edges the current resize moves (0 while moving or idle), and the index of the handle
  // pressed (-1 none).
  int GetBordesActivos() const { return m_nBordes; }
  int GetHandleActivo() const { return m_nHandleActivo; }

  // ---- drawing and cursors ---------------------------------------------------------------------------
  // Draws the visible handles (filled squares in the handle colour, framed in white) when selected.
  virtual void DrawRectTracker(CDC* pDC);
  // Draws or erases (drawn twice) the rubber band of a rectangle with R2_NOTXORPEN.
  void DibujarBanda(CDC* pDC, const CRect& rect);
  // The default cursor of each handle from its edge mask (corners diagonal, edges along them, the
  // rest the move cursor).
  void AsignarCursoresDefecto();
  void SetCursorHandle(int n, HCURSOR hCursor);
  // Sets the cursor for the point: the handle's, the move cursor inside; nonzero when it set one.
  int SetCursor(CPoint point, long lReservado);
  void SetColorHandles(COLORREF cr) { m_crHandles = cr; }
  // Whether the tracker draws the rubber band of its rectangle itself (the default); an object that
  // draws its own shape as the band turns it off and reads GetRectBanda while the drag lasts.
  void SetBandaPropia(BOOL b) { m_bBandaPropia = b; }
  // The rectangle as the drag would leave it now (the tracker's rectangle when idle).
  CRect GetRectBanda() const { return m_bCambiandoTamano || m_bMoviendo ? m_rectBanda : m_rectTracker; }
  // The rectangle a drag from the press to pt gives (before normalising).
  CRect CalcularRectArrastre(CPoint pt) const;

protected:
  CArray<AFX_SELECCIONINFO> m_handles;
  CArray<HCURSOR> m_cursores;
  int m_nColumnas = 2;
  int m_nFilas = 2;
  int m_nHandleSize = 6;
  BOOL m_bHandlesExternos = FALSE;
  CRect m_rectTracker;
  CRect m_rectAnterior;      // the rectangle when the press happened
  CRect m_rectBanda;         // the rubber band drawn now (empty: none)
  CPoint m_ptPulsacion;      // where the press happened
  BOOL m_bCambiandoTamano = FALSE;
  BOOL m_bMoviendo = FALSE;
  int m_nBordes = 0;
  int m_nHandleActivo = -1;
  BOOL m_bSeleccionado = FALSE;
  BOOL m_bPermisoTamano = TRUE;
  BOOL m_bLimites = FALSE;
  CRect m_rectLimites;
  CSize m_tamMin{0, 0};
  CRgn m_region;
  BOOL m_bRegion = FALSE;
  CObjectGDI* m_pOwner = nullptr;
  COLORREF m_crHandles = 0;
  BOOL m_bBandaPropia = TRUE;
};

// Handles along a series: each at a virtual-space position and a value, converted with the scale.
// Only the handles between the first and the last visible position (SetInicioFinal) are drawn and
// hit. A press on a handle selects it (the series is hit there); the tracker moves nothing.
class CTrackerBarra : public CTrackerBasico {
  DECLARE_DYNAMIC(CTrackerBarra)
public:
  CTrackerBarra(CControlEscalaAbstract* pEscala, CArray<AFX_SELECCIONINFOBARRA>* pHandles);
  ~CTrackerBarra() override;

  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  void DrawRectTracker(CDC* pDC) override;

  // The first and the last visible position, and the position the scale counts from (the first
  // visible one unless set apart).
  void SetInicioFinal(int nInicio, int nFinal);
  int GetInicio() const { return m_nInicio; }
  int GetFinal() const { return m_nFinal; }
  void SetHandleNumero(AFX_SELECCIONINFOBARRA handle, UINT n);
  void SetMaxElementos(int n);
  int GetNumHandles() const { return static_cast<int>(m_handlesBarra.GetSize()); }
  AFX_SELECCIONINFOBARRA GetHandleInfo(int n) const;
  void SetControlEscala(CControlEscalaAbstract* pEscala) { m_pEscala = pEscala; }
  void SetSeleccionar(int bSeleccionado, int bRepintar, CDC* pDC);
  // The square of handle n (empty when it is not visible or there is no scale).
  CRect GetRectHandle(int n) const;
  int BuscarHandlePorPunto(CPoint point) const;
  int SetCursor(CPoint point, long lReservado);

private:
  CControlEscalaAbstract* m_pEscala = nullptr;
  CArray<AFX_SELECCIONINFOBARRA> m_handlesBarra;
  int m_nInicio = 0;
  int m_nFinal = -1;
};
