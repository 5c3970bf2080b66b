// COGManagerBar: the chart engine's object manager, a docking bar of the main frame ("Object
// Manager") that lists the objects of the active chart, one line each.
//
// The frame creates it with its caption, its size, a gripper, its control id and its bar style
// (child, docked left: WS_CHILD | CBRS_LEFT); it may dock on the edges EnableDocking allows. The
// bar keeps the size it was created with across the edge it lies on (its height along the top or
// bottom edge, its width along a side) and along it (its width, its height), and the list fills
// the bar inside its borders and gripper.
//
// The chart engine hands it the names of the active chart's objects (SetObjetos, in the engine's
// order) whenever they change; until a chart gives it objects the list is empty.
#pragma once

#include "base/cstring.h"
#include "ui/controls.h"
#include "ui/ctrlbar.h"

#include <vector>

class COGManagerBar : public CControlBar {
  DECLARE_DYNAMIC(COGManagerBar)
public:
  COGManagerBar();
  ~COGManagerBar() override;

  // Creates the bar (hidden unless dwStyle has WS_VISIBLE) with its empty list, as a child of
  // pParentWnd. FALSE when a window could not be made.
  BOOL Create(const char* lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
              DWORD dwStyle = WS_CHILD | CBRS_LEFT);

  // Replaces the listed objects; the selection goes.
  void SetObjetos(const std::vector<CString>& objetos);
  // The listed objects, in order.
  std::vector<CString> GetObjetos() const;
  CListBox& GetLista() { return m_lista; }
  CSize GetTamano() const { return m_size; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

protected:
  void OnSize(UINT nType, int cx, int cy) override;

private:
  // The room of the list: the client area less the borders and the gripper.
  CRect AreaLista() const;

  CListBox m_lista;
  CSize m_size;
};
