// CVistaGraficoSimple: a chart view that only hosts a chart engine and forwards its window events to
// it, as the chart view of the program does (the view draws nothing itself: OnDraw is the engine's
// RePintar). The tests, the benchmark and the developer tools put a chart on screen or off screen
// with it.
#pragma once

#include "ui/docview/view.h"
#include "yrbcore/fuentememoria.h"

#include <memory>

class CAdministradorGrafico;

class CVistaGraficoSimple : public CView {
  DECLARE_DYNAMIC(CVistaGraficoSimple)
public:
  CVistaGraficoSimple();
  ~CVistaGraficoSimple() override;

  // The engine the view forwards to (not owned; null: every handler does nothing).
  void SetMotor(CAdministradorGrafico* pMotor) { m_pMotor = pMotor; }
  CAdministradorGrafico* GetMotor() const { return m_pMotor; }

  void OnDraw(CDC* pDC) override;
  // Printing and its preview: one page, the sheet fitted to the page's printable area.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

protected:
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  UINT OnGetDlgCode() override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnContextMenu(CWnd* pWnd, CPoint pos) override;

private:
  CAdministradorGrafico* m_pMotor = nullptr;
};

class CAdministradorGrafico;
class CFrameWnd;

// A chart window for the tests and the developer tools: a frame of 900 x 700 holding the given view
// (a CVistaGraficoSimple, or a class of it that handles more messages) at 800 x 600, over an engine
// with no data-source manager that shows a price series of seeded bars. The frame, and the view
// with it, go with the object.
class CGraficoEnMarco {
public:
  explicit CGraficoEnMarco(CVistaGraficoSimple* pVista);
  ~CGraficoEnMarco();
  CGraficoEnMarco(const CGraficoEnMarco&) = delete;
  CGraficoEnMarco& operator=(const CGraficoEnMarco&) = delete;

  // The frame and the view exist.
  bool Creado() const { return m_bCreado; }

  CFrameWnd* marco = nullptr;
  CVistaGraficoSimple* vista = nullptr;
  std::unique_ptr<CAdministradorGrafico> motor;
  CFuenteMemoria serie;

private:
  std::shared_ptr<bool> m_vivo;
  bool m_bCreado = false;
};
