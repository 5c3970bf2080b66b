// The web browser's frame: an MDI child with a band bar of three bands — the tool bar (back,
// forward, stop, refresh, home, search, favourites and text size with their drop-down menus, and
// print), the animation that plays while a page loads, and, on a row of its own, the address box
// labelled "Dirección" — above the page.
//
// The address box: Enter navigates to its text and adds the text at the end of its list (the same
// text again each time); choosing an item of the list navigates to it. The favourites button drops
// down the menu of the favourites folder (favoritos.h, ajustesnavegador.h); the text-size button
// drops down menu 132, whose commands reach the page through the main window.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "ui/controls/commctrl.h"
#include "ui/controls/toolbarctrl.h"
#include "ui/core/menu.h"
#include "ui/docview/mdi.h"
#include "ui/gdi/imagelist.h"

struct NMHDR;
class CHtmlView;

class CNavegaFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CNavegaFrm)
public:
  CNavegaFrm();
  ~CNavegaFrm() override;

  // Opens animation clip nClip (orv::RegisterAnimation) and plays it when nPlay is not 0.
  void SetAvi(int nClip, int nPlay);
  // Plays the clip from its first frame to its last, over and over.
  void StartAnimation();
  // Puts the address in the address box, stops the animation and shows its first frame.
  void SetAddress(const char* lpszUrl);
  // Fills pMenu with the favourites of lpszFolder numbered from index nFirst, keeping their
  // addresses; returns the next free index.
  int BuildFavoritesMenu(const char* lpszFolder, int nFirst, CMenu* pMenu);

  // ---- for the program and its tests
  CToolBar& GetToolBar() { return m_wndToolBar; }
  CReBar& GetReBar() { return m_wndReBar; }
  CComboBoxEx& GetAddressBox() { return m_wndAddress; }
  CAnimateCtrl& GetAnimation() { return m_wndAnimate; }
  CMenu* GetFavoritesMenu() { return m_wndMenuFavoritos.GetSubMenu(0); }
  const CStringArray& GetFavoriteAddresses() const { return m_astrFavoriteURLs; }
  int GetAviClip() const { return m_nAvi; }

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnNewAddress();
  void OnNewAddressEnter();
  void OnFavorite(UINT nID);
  void OnDropDown(NMHDR* pNotifyStruct, LRESULT* pResult);
  void DoNothing();
  DECLARE_MESSAGE_MAP()

private:
  CHtmlView* VistaActiva();
  // The point below a tool-bar button where its menu drops down (screen co-ordinates).
  CPoint PuntoMenu(UINT nID);

  CStringArray m_astrFavoriteURLs;
  CToolBar m_wndToolBar;
  CReBar m_wndReBar;
  CMenu m_wndMenuFavoritos;
  int m_nAvi = 0;
  CComboBoxEx m_wndAddress;
  CAnimateCtrl m_wndAnimate;
  CImageList m_imagenes;
  CImageList m_imagenesActivas;
};
