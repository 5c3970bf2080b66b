// The floating start menu: a small picture (the flower) floating over the main window's client
// area, and the cascade of bars of large tool-bar buttons it opens.
//
// Resting the mouse on the flower grows it and opens the main bar (bar 0) beside it; resting on a
// button of an open bar opens the bar that belongs to the button, next to it, and closes the bars
// opened after this one. A click on a button posts its command to the main window as WM_COMMAND.
// Leaving the flower and every open bar closes the cascade and shrinks the flower. The flower is
// dragged from any point of it; its place is kept in the profile ("MenuFlotante" "XPos"/"YPos").
// A right click asks the main window for its context menu ("RegMsg_ShowFlor_Menu", the screen
// point in wParam/lParam) and a double click for full-screen display ("RegMsg_Flor_OnLButtonDblClk").
//
// The main window supplies the bars' tool-bar resources (each with a bitmap of the same id) and,
// for each bar, the table of the bar each button opens (-1: none). The library holds only the two
// flower pictures: bitmap 1000 (50 x 50, shown while the flower is grown) and 1001 (32 x 32).
//
// Positions of buttons: a bar's tool-bar entries are numbered in order, skipping every entry whose
// style word (GetButtonInfo) is kEstiloSeparadorPartido, a separator where a row was wrapped; the
// sub-bar table is indexed by these positions.
//
// Timers (window timers, 100 ms): the flower's 1 looks for the cursor on the collapsed flower, its
// 2 for the cursor leaving the grown flower and every open bar; bar 0's 1 closes the bars when the
// cursor is in none of them. They read the cursor with GetCursorPos and WindowFromPoint.
#pragma once

#include "base/object.h"
#include "base/types.h"
#include "ui/controls/toolbarctrl.h"
#include "ui/core/wnd.h"
#include "ui/gdi/gdi.h"

#include <array>

class CAdminFlor;
class CBarraFlor;

namespace orv::flor {

inline constexpr const char* kRecursos = "launcher";
inline constexpr UINT IDB_FLOR_GRANDE = 1000;   // 50 x 50
inline constexpr UINT IDB_FLOR_PEQUENA = 1001;  // 32 x 32

inline constexpr UINT kTimerFlorPequena = 1;  // hover: grows the flower
inline constexpr UINT kTimerFlorGrande = 2;   // leave: shrinks it
inline constexpr UINT kTimerBarra = 1;        // bar 0: closes the bars the cursor left
inline constexpr UINT kPeriodoTimer = 100;

// Messages from a bar's tool bar to the bar.
inline constexpr UINT WM_DENTRO_BOTON = 0x7E8;  // posted: wParam position, lParam (right, top) on screen
inline constexpr UINT WM_FUERA_BOTON = 0x7E9;   // nobody sends it
inline constexpr UINT WM_COMPRUEBA = 0x7EA;     // sent: wParam the tool bar's window handle

inline constexpr UINT kEstiloSeparadorPartido = 0x00200001;  // TBBS_SEPARATOR | TBBS_WRAPPED

inline constexpr int kMaxBarras = 20;
inline constexpr int kMaxCamino = 100;
inline constexpr int kMaxSubBarras = 20;

// Profile section and entries of the flower's place.
inline constexpr const char* kSeccion = "MenuFlotante";
inline constexpr const char* kClaveX = "XPos";
inline constexpr const char* kClaveY = "YPos";

}  // namespace orv::flor

// The flower window, a child of the main window.
class CFlor : public CWnd {
public:
  // Loads both pictures and registers the window class (the bars use it too); the position is
  // 0, 0 and the flower collapsed until RestoreState.
  explicit CFlor(CWnd* pParent);
  ~CFlor() override;

  // Creates the window (child with dialog frame, 53 x 53 at the stored position) on top of its
  // siblings and shows it. FALSE when the window could not be made.
  BOOL Crea();
  void Minimiza();  // 32 x 32 at the same place, on top
  void Maximiza();  // 53 x 53 at the same place, on top
  void TimerPeqOn();
  void TimerGraOn();
  void SetAdminFlor(CAdminFlor* pAdmin) { m_pAdmin = pAdmin; }
  const char* GetClaseVentana() const { return m_szClase; }

  // Writes the rectangle's left and top as "MenuFlotante" "XPos" / "YPos".
  void SaveState(RECT rect);
  // Reads them (20 each when missing), keeps each within 0 .. screen size - 50 and places the
  // collapsed flower at (x, y - 20) of the parent's client area, shown.
  void RestoreState();

  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  BOOL GetExpandida() const { return m_bExpandida; }

protected:
  LRESULT OnNcHitTest(CPoint point) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnPaint() override;
  void OnMoving(UINT fwSide, LPRECT pRect) override;
  void OnNcRButtonUp(UINT nHitTest, CPoint point) override;
  void OnNcLButtonDblClk(UINT nHitTest, CPoint point) override;
  void OnEnterSizeMove() override;
  void OnExitSizeMove() override;

private:
  // Places bar 0 beside the flower: to its right, or to its left (4 pixels away) when it would
  // pass the screen's right edge; level with its top, or above it (8 pixels up) when it would pass
  // the bottom edge.
  void ColocaPrincipal();
  void Redimensiona(int lado);
  // The window that hears the flower's messages: the application's main window, else the parent.
  CWnd* Destinatario() const;

  CWnd* m_pPadre;
  CAdminFlor* m_pAdmin = nullptr;
  int m_nX = 0;
  int m_nY = 0;
  int m_nGrande = 53;
  int m_nPeque = 32;
  UINT m_nFlags = 0;
  CBitmap* m_pGrande = nullptr;
  CBitmap* m_pPeque = nullptr;
  const char* m_szClase = nullptr;
  BOOL m_bExpandida = FALSE;
};

// The tool bar inside a bar: finds the button under the mouse and tells its bar.
class CToolBarFlor : public CToolBar {
public:
  CToolBarFlor() = default;
  ~CToolBarFlor() override;

  using CToolBar::CreateEx;
  BOOL CreateEx(CWnd* pBarra, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID);
  void Reinicia() { m_nUltimo = -1; }
  int GetUltimo() const { return m_nUltimo; }

  // The entry index of a position (-1 when there is no such position), and the number of
  // positions.
  int IndiceDePosicion(int posicion) const;
  int NumeroPosiciones() const;

protected:
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;

private:
  int m_nUltimo = -1;
  CBarraFlor* m_pBarra = nullptr;
};

// One bar: a pop-up window with a dialog frame around a tool bar.
class CBarraFlor : public CWnd {
public:
  explicit CBarraFlor(CWnd* pParent);
  ~CBarraFlor() override;

  void SetAdministrador(CAdminFlor* pAdmin) { m_pAdmin = pAdmin; }
  void SetFlor(CFlor* pFlor) { m_pFlor = pFlor; }
  // Copies the first `count` entries (at most 20) of the table of the bars the buttons open;
  // the others stay -1 (no bar).
  void SetSubBarras(const int* tabla, int count);
  int GetSubBarra(int posicion) const;

  // Makes the window (hidden, owned by the parent) and its tool bar from the tool-bar resource and
  // the bitmap of that id, sized to hold the buttons in a row (horizontal) or a column.
  BOOL Crea(bool horizontal, UINT nIDToolBar);
  // Bar 0 only: starts its timer that closes the bars the cursor left.
  void TimerOn();
  void Visualiza();
  void Oculta();

  bool EsVisible() const { return m_bVisible; }
  bool EsHorizontal() const { return m_bHorizontal; }
  int GetBotonActual() const { return m_nActual; }
  CToolBarFlor& GetToolBar() { return m_ToolBar; }

  // The tool bar last reported under the mouse, shared by all bars (null: none yet).
  static HWND m_nUltima;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnSize(UINT nType, int cx, int cy) override;
  LRESULT OnDentroBoton(WPARAM wParam, LPARAM lParam);
  LRESULT OnFueraBoton(WPARAM wParam, LPARAM lParam);
  LRESULT OnComprueba(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  bool EsPrincipal() const;

  CWnd* m_pPadre;
  CAdminFlor* m_pAdmin = nullptr;
  CFlor* m_pFlor = nullptr;
  int m_nActual = -1;
  std::array<int, orv::flor::kMaxSubBarras> m_SubBarras;
  bool m_bVisible = false;
  bool m_bHorizontal = false;
  CBitmap m_Bitmap;
  CToolBarFlor m_ToolBar;
};

// The bars and the path of open bars, from bar 0 outward.
class CAdminFlor : public CObject {
public:
  explicit CAdminFlor(CWnd* pParent);
  ~CAdminFlor() override;
  CAdminFlor(const CAdminFlor&) = delete;
  CAdminFlor& operator=(const CAdminFlor&) = delete;

  void SetFlor(CFlor* pFlor) { m_pFlor = pFlor; }
  int GetMaxBarras() const { return m_nBarras; }
  CBarraFlor* GetBarra(int n) const;

  // Creates the next bar (hidden) from the tool-bar resource, with the table of the bars its
  // buttons open. A 21st bar is refused with a line in Error.log (FALSE).
  BOOL AddBarra(UINT nIDToolBar, const int* tabla, int count, bool horizontal);

  // Works out the open-upwards flag, shows bar 0 and puts it on the path (once: when bar 0 is
  // already there, the bars after it close).
  void PrincipalOn();
  void CerrarTodas();
  // Pushes a bar on the path; beyond 100 entries the push is ignored.
  void NuevoCamino(int nBarra);
  // Hides the bars on the path after entry k; entry k becomes the top (-1: the path empties).
  void BorraDesde(int k);
  // BorraDesde from the first entry holding the bar; nothing when it is not on the path.
  void BorraCamino(CBarraFlor* pBarra);
  // 1 when a vertical bar (from bar 1 on) would pass the screen's bottom edge hanging below bar 0.
  int SalidaPorArriba();
  int GetSalidaPorArriba() const { return m_bArriba; }
  // Whether the screen point lies in the window of a visible bar.
  bool DentroBarra(CPoint p) const;

  int GetProfundidad() const { return m_nTope + 1; }
  int GetCamino(int k) const;

private:
  CWnd* m_pPadre;
  CFlor* m_pFlor = nullptr;
  int m_nBarras = 0;
  std::array<int, orv::flor::kMaxCamino> m_Camino;
  int m_nTope = -1;
  std::array<CBarraFlor*, orv::flor::kMaxBarras> m_Barras{};
  int m_bArriba = 0;
};
