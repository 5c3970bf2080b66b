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
// order) whenever they change, and itself (SetMotor); until a chart gives it objects the list is
// empty. The user works the active chart through the list: choosing a line selects its object in
// the chart, a double click shows the object's properties, Delete removes it.
#pragma once

#include "base/cstring.h"
#include "ui/controls/controls.h"
#include "ui/docview/ctrlbar.h"

#include <vector>

class CAdministradorGrafico;
class COGManagerBar;

// The bar's list: Delete on it removes the object of the chosen line.
class CListaOGManager : public CListBox {
public:
  explicit CListaOGManager(COGManagerBar* pBarra) : m_pBarra(pBarra) {}

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  COGManagerBar* m_pBarra;
};

class COGManagerBar : public CControlBar {
  DECLARE_DYNAMIC(COGManagerBar)
public:
  COGManagerBar();
  ~COGManagerBar() override;

  // Creates the bar (hidden unless dwStyle has WS_VISIBLE) with its empty list, as a child of
  // pParentWnd. FALSE when a window could not be made.
  using CControlBar::Create;
  BOOL Create(const char* lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
              DWORD dwStyle = WS_CHILD | CBRS_LEFT);

  // Replaces the listed objects; the selection goes.
  void SetObjetos(const std::vector<CString>& objetos);
  // The listed objects, in order.
  std::vector<CString> GetObjetos() const;
  CListBox& GetLista() { return m_lista; }
  // The chart whose objects the list shows (null: none); the engine sets it.
  void SetMotor(CAdministradorGrafico* pMotor) { m_pMotor = pMotor; }
  CAdministradorGrafico* GetMotor() const { return m_pMotor; }
  // What the list's line, double click and Delete do on the chart.
  void OnSeleccion();
  void OnDobleClic();
  void OnSuprimir();
  CSize GetTamano() const { return m_size; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

protected:
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  // The room of the list: the client area less the borders and the gripper.
  CRect AreaLista() const;

  CListaOGManager m_lista{this};
  CSize m_size;
  CAdministradorGrafico* m_pMotor = nullptr;
};
