// CVentanaticker: the strip window of a horizontal ticker, a topmost pop-up with a sizing border.
//
// Client areas, left to right: the title area (x 0 to 74, the list's name in white on dark blue
// over the active-caption colour), the speed control (x 74 to 90, CSpinVelocidad) and the text
// area (from x 90), where the scroller (CMotorTicker, owned) scrolls the update texts.
//
// The strip is dragged by any point inside it (the inside answers the hit test as the caption),
// widened and narrowed at its left and right edges only, brought back to the full screen width by
// a double click, and has a context menu (menu 3000: "C&onfigurar", "&Cerrar"). Closing it tells
// the main window with "RegMsg_TickerOnClose" (lParam: this window object), which takes it off the
// workspace; the object itself lives on until its controller (CTickerH) deletes it.
#pragma once

#include "base/cstring.h"
#include "ui/core/wnd.h"
#include "ui/gdi/gdi.h"

class CDC;
class CMotorTicker;
class CSpinButtonCtrl;
class CTickerH;

class CVentanaticker : public CWnd {
  DECLARE_DYNCREATE(CVentanaticker)
public:
  static constexpr int kAnchoTitulo = 74;
  static constexpr COLORREF kColorTextoTitulo = 0xFFFFFF;
  static constexpr COLORREF kColorFondoTitulo = 0x01000004;  // entry 4 of the default palette

  CVentanaticker();
  ~CVentanaticker() override;

  void SetTicker(CTickerH* pTicker) { m_pTicker = pTicker; }
  CTickerH* GetTicker() const { return m_pTicker; }
  void SetSpin(CSpinButtonCtrl* pSpin) { m_pSpin = pSpin; }
  CSpinButtonCtrl* GetSpin() const { return m_pSpin; }
  CMotorTicker* GetMotor() const { return m_pMotor; }
  // The scroller font the profile gave (applied by the controller).
  int GetTamanoFuente() const { return m_nTamanoFuente; }
  CString GetCaraFuente() const { return m_strCaraFuente; }

  // Switches the scroller off and asks the strip to close.
  void Cerrar();
  // Reads the profile section "Ticker" into the scroller's palette and the window's font.
  void LeeIni();
  void PintaTitulo();
  void PintaFondo();
  // Where a title starts in the title area: x = (70 - its width) / 2, y = (client height - 12) / 2.
  void GetCentrado(CDC* pDC, const CString& texto, int* x, int* y);
  // The title to draw: trimmed; when wider than the title area and made of several words, its
  // first character, "." and its last word ("Mercado Continuo" becomes "M.Continuo"). `ancho` is
  // the width of the untrimmed title.
  static CString ArreglaTitulo(CString titulo, int ancho);
  // What the strip answers a hit test with, for the default answer: the inside drags it, the top
  // and bottom edges do not size it, the corners size it sideways.
  static LRESULT MapearHitTest(LRESULT nPorDefecto);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Menu commands.
  void OnTickerCerrar();
  void OnConfigurar();

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnContextMenu(CWnd* pWnd, CPoint point) override;
  void OnNcRButtonDown(UINT nHitTest, CPoint point) override;
  void OnNcRButtonUp(UINT nHitTest, CPoint point) override;
  void OnNcLButtonDblClk(UINT nHitTest, CPoint point) override;
  void OnClose() override;
  void OnDestroy() override;
  DECLARE_MESSAGE_MAP()

private:
  CMotorTicker* m_pMotor = nullptr;
  CTickerH* m_pTicker = nullptr;
  CSpinButtonCtrl* m_pSpin = nullptr;
  CFont m_fuenteTitulo;
  COLORREF m_colorTextoTitulo = kColorTextoTitulo;
  COLORREF m_colorFondoTitulo = kColorFondoTitulo;
  int m_nTamanoFuente = 16;
  CString m_strCaraFuente = "Arial";
};
