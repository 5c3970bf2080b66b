// Colour buttons of the tool-bar kit: a button that opens a menu of colours, and the bar such a
// menu becomes when it is torn off.
//
// The colour menu shows, from the top: the tear-off strip (EnableTearOff), the automatic colour
// (EnableAutomaticButton), the palette in rows of SetColumnsNumber colours, the document colours
// under their caption (EnableDocumentColors: the frame appends them to the list of
// BCGM_GETDOCUMENTCOLORS when the menu opens) and the other-colours button (EnableOtherButton),
// which opens the colour dialog. Choosing a colour makes it the colour of every colour button and
// bar of that command (GetColorByCmdID) and sends the command to the frame. The tool tip of a
// cell is the colour's name (SetColorName) or its RGB values.
//
// Tearing the menu off (clicking its strip) shows a CBCGColorBar with the tear-off id in the
// frame, docked on top (nHorzDockRows rows; nVertDockColumns columns when docked at a side), and
// tells the frame (CBCGMDIFrameWnd::OnTearOffMenu). A second tear-off shows the same bar again.
#pragma once

#include "base/collections.h"
#include "ui/toolbarkit/tbmenu.h"

#include <vector>

class CPalette;

namespace orv {

// The colours and buttons of a colour menu or bar, laid out and drawn alike by both.
class ColorGrid {
public:
  enum Kind { TearOff, Automatic, Palette, Document, Other };
  struct Item {
    Kind kind;
    int index;  // in the palette or the document colours
    CRect rect;
  };

  std::vector<COLORREF> palette;
  std::vector<COLORREF> document;
  int columns = 8;
  bool tearOff = false;
  bool automatic = false;
  CString automaticLabel;
  COLORREF automaticColor = 0;
  bool other = false;
  CString otherLabel;
  bool documentColors = false;
  CString documentLabel;
  COLORREF selected = CLR_INVALID;

  // Places the items from (0, 0); returns the size they need.
  CSize Layout();
  void Paint(CDC* pDC, int hot) const;
  int HitTest(CPoint point) const;
  const std::vector<Item>& Items() const { return m_items; }
  // The first item of a kind (and index); an empty rectangle when there is none.
  CRect ItemRect(Kind kind, int index = 0) const;
  // The colour an item stands for (CLR_INVALID for the strip and the other-colours button).
  COLORREF ItemColor(int item) const;

private:
  std::vector<Item> m_items;
  CSize m_size;
  CRect m_documentCaption;
};

}  // namespace orv

class CBCGColorBar : public CControlBar {
  DECLARE_DYNCREATE(CBCGColorBar)
public:
  CBCGColorBar();
  ~CBCGColorBar() override;

  // A bar of colours that sends uiCommandID when one is chosen.
  using CControlBar::Create;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, UINT uiCommandID, const std::vector<COLORREF>& colors,
              int nColumns);
  // The document colours under their caption (bSort: in the order of their hue).
  void SetDocumentColors(const char* lpszCaption, const CList<COLORREF, COLORREF>& lstColors, BOOL bSort = FALSE);
  COLORREF GetColor() const { return m_grid.selected; }
  void SetColor(COLORREF color);
  UINT GetCommandID() const { return m_uiCommandID; }
  // The columns of the palette when docked at the top or bottom (from the rows asked for) and at
  // a side.
  void SetDockSizes(int nHorzDockRows, int nVertDockColumns);
  void EnableOtherButton(const char* lpszLabel, BOOL bEnable = TRUE);
  void EnableAutomaticButton(const char* lpszLabel, COLORREF colorAutomatic, BOOL bEnable = TRUE);
  const orv::ColorGrid& Grid() const { return m_grid; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

protected:
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnSize(UINT nType, int cx, int cy) override;

private:
  // The grid laid out for the bar's orientation; its origin inside the borders.
  CPoint Relayout(BOOL bHorz);
  orv::ColorGrid m_grid;
  UINT m_uiCommandID = 0;
  int m_nHorzRows = 2;
  int m_nVertColumns = 5;
  int m_nColumns = 8;
  int m_iHot = -1;
  BOOL m_bEnabled = TRUE;
};

class CBCGColorMenuButton : public CBCGToolbarMenuButton {
  DECLARE_SERIAL(CBCGColorMenuButton)
public:
  CBCGColorMenuButton();
  // The colours are the palette's entries (a standard set of 40 without a palette).
  CBCGColorMenuButton(UINT uiCmdID, const char* lpszText, CPalette* pPalette = nullptr);
  ~CBCGColorMenuButton() override;

  void CopyFrom(const CBCGToolbarButton& src) override;
  void Serialize(CArchive& ar) override;

  void EnableAutomaticButton(const char* lpszLabel, COLORREF colorAutomatic, BOOL bEnable = TRUE);
  // bAltColorDlg asks for the kit's own dialog; the platform's colour dialog serves both.
  void EnableOtherButton(const char* lpszLabel, BOOL bAltColorDlg = TRUE, BOOL bEnable = TRUE);
  void EnableDocumentColors(const char* lpszLabel, BOOL bEnable = TRUE);
  // uiID: the id of the bar made by tearing the menu off; its columns at a side and rows on top
  // (-1: the menu's columns, two rows).
  void EnableTearOff(UINT uiID, int nVertDockColumns = -1, int nHorzDockRows = -1);
  void SetColumnsNumber(int nColumns);
  int GetColumnsNumber() const { return m_nColumns; }
  const std::vector<COLORREF>& GetColors() const { return m_colors; }

  COLORREF GetColor() const { return m_color; }
  // Sets the colour of this button; with bNotify of every button and bar of the command too.
  void SetColor(COLORREF clr, BOOL bNotify = TRUE);

  static void SetColorName(COLORREF color, const CString& strName);
  static CString GetColorName(COLORREF color);
  // The colour last chosen for the command (CLR_INVALID when none yet).
  static COLORREF GetColorByCmdID(UINT uiCmdID);
  // Gives the command's buttons and bars the colour and remembers it.
  static void SetColorByCmdID(UINT uiCmdID, COLORREF color);
  // Forgets the colour names and the commands' colours (the kit's clean-up).
  static void CleanUpColors();

  // Opens the colour menu below the button; the menu while it is open.
  BOOL OpenColorPopup(CWnd* pWnd);
  CWnd* GetPopup() const;
  // The grid of the open menu (with the document colours it was given); null when closed.
  const orv::ColorGrid* GetPopupGrid() const;
  BOOL IsDroppedDown() const override { return GetPopup() != nullptr; }
  // The grid the menu shows (document colours as of the last opening).
  orv::ColorGrid MakeGrid() const;
  // Tears the menu off: shows (or makes) the colour bar in the frame and tells the frame. Null
  // without a tear-off id.
  CBCGColorBar* TearOff(CFrameWnd* pFrame);
  // Runs the colour dialog (full, from `initial`); CLR_INVALID when cancelled.
  static COLORREF ChooseOtherColor(CWnd* pParent, COLORREF initial);

  CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
  void OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz, BOOL bCustomizeMode, BOOL bHighlight,
              BOOL bDrawBorder, BOOL bGrayDisabledButtons) override;
  BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
  void OnChangeParentWnd(CWnd* pWndParent) override;

private:
  std::vector<COLORREF> m_colors;
  COLORREF m_color = CLR_INVALID;
  int m_nColumns = 8;
  BOOL m_bAutomatic = FALSE;
  CString m_strAutomatic;
  COLORREF m_colorAutomatic = 0;
  BOOL m_bOther = FALSE;
  BOOL m_bAltColorDlg = TRUE;
  CString m_strOther;
  BOOL m_bDocument = FALSE;
  CString m_strDocument;
  UINT m_uiTearOffId = 0;
  int m_nVertDockColumns = -1;
  int m_nHorzDockRows = -1;
  HWND m_hwndPopup = nullptr;
};
