/*
 * Builds the browser window's bars and links them to the page. OnCreate makes the controls, places
 * them in bands and fills the favourites menu, keeping the addresses in an array that OnFavorite
 * later indexes by command id. Addresses typed, picked from the list or chosen as favourites go to
 * the active view's Navigate2. In the other direction, the view calls StartAnimation when a
 * navigation begins and SetAddress when the page is complete.
 */
#include "webbrowser/navegafrm.h"

#include "base/strtable.h"
#include "ui/core/winapp.h"
#include "ui/docview/frameids.h"
#include "ui/gdi/gdi.h"
#include "ui/html/htmlview.h"
#include "webbrowser/ajustesnavegador.h"
#include "webbrowser/favoritos.h"
#include "webbrowser/recursosnavegador.h"

#include <algorithm>
#include <array>

namespace {

// The mask colour of both button pictures: pixels of this colour become transparent when the
// bitmaps are added to the image lists.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kAnchoBoton = 30;
constexpr int kAltoBoton = 28;

struct Boton {
  UINT id;
  UINT estilo;
};
// The tool bar's buttons in order; button i shows picture i.
constexpr std::array<Boton, 9> kBotones = {{
    {ID_GO_BACK, TBBS_BUTTON},
    {ID_GO_FORWARD, TBBS_BUTTON},
    {ID_VIEW_STOP, TBBS_BUTTON},
    {ID_VIEW_REFRESH, TBBS_BUTTON},
    {ID_GO_START_PAGE, TBBS_BUTTON},
    {ID_GO_SEARCH_THE_WEB, TBBS_BUTTON},
    {ID_FAVORITES_DROPDOWN, TBBS_DROPDOWN},
    {ID_FILE_PRINT, TBBS_BUTTON},
    {ID_FONT_DROPDOWN, TBBS_DROPDOWN},
}};

}  // namespace

IMPLEMENT_DYNCREATE(CNavegaFrm, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CNavegaFrm, CMDIChildWnd)
ON_CONTROL(CBN_SELENDOK, kIdDireccion, &CNavegaFrm::OnNewAddress)
ON_COMMAND_RANGE(orv::navegador::kPrimerFavorito, orv::navegador::kUltimoFavorito, &CNavegaFrm::OnFavorite)
ON_COMMAND(IDOK, &CNavegaFrm::OnNewAddressEnter)
ON_NOTIFY(TBN_DROPDOWN, kIdBarraNavegador, &CNavegaFrm::OnDropDown)
ON_COMMAND(ID_FAVORITES_DROPDOWN, &CNavegaFrm::DoNothing)
ON_COMMAND(ID_FONT_DROPDOWN, &CNavegaFrm::DoNothing)
END_MESSAGE_MAP()

CNavegaFrm::CNavegaFrm() { orv::navegador::RegistrarTextoListo(); }
CNavegaFrm::~CNavegaFrm() = default;

BOOL CNavegaFrm::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = AfxRegisterWndClass(0);
  return CMDIChildWnd::PreCreateWindow(cs);
}

// Each control is created before its band is added, as AddBar needs an existing window. Returning
// -1 makes the creation of the frame fail; the animation, the pictures and the favourites menu may
// be missing without that.
int CNavegaFrm::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndReBar.Create(this, RBS_BANDBORDERS, WS_CHILD | WS_VISIBLE | CBRS_TOP, kIdBandas)) return -1;

  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED,
                             CRect(0, 0, 0, 0), kIdBarraNavegador))
    return -1;
  m_wndToolBar.SetButtonWidth(kAnchoBoton, 150);
  m_wndToolBar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
  // The bitmaps can be local because an image list copies what is added. The lists themselves are
  // members, since the tool bar goes on using them.
  CBitmap activas, normales;
  m_imagenesActivas.Create(kAnchoImagenNavegador, kAltoImagenNavegador, ILC_COLOR8 | ILC_MASK, 1, 999);
  if (activas.LoadBitmap(IDB_NAVEGADOR_ACTIVO)) m_imagenesActivas.Add(&activas, kMagenta);
  m_wndToolBar.SetHotImageList(&m_imagenesActivas);
  m_imagenes.Create(kAnchoImagenNavegador, kAltoImagenNavegador, ILC_COLOR8 | ILC_MASK, 1, 999);
  if (normales.LoadBitmap(IDB_NAVEGADOR)) m_imagenes.Add(&normales, kMagenta);
  m_wndToolBar.SetImageList(&m_imagenes);
  // Makes nine blank buttons, which the loop below then gives their id, style and picture.
  m_wndToolBar.SetButtons(nullptr, static_cast<int>(kBotones.size()));
  for (std::size_t i = 0; i < kBotones.size(); ++i)
    m_wndToolBar.SetButtonInfo(static_cast<int>(i), kBotones[i].id, kBotones[i].estilo, static_cast<int>(i));
  m_wndToolBar.SetSizes(CSize(kAnchoBoton, kAltoBoton), CSize(kAnchoImagenNavegador, kAltoImagenNavegador));

  if (!m_wndAddress.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(0, 0, 200, 120), this,
                           kIdDireccion))
    return -1;

  // A missing animation is no reason to fail: the window simply shows none.
  m_wndAnimate.Create(WS_CHILD | WS_VISIBLE | ACS_CENTER, CRect(0, 0, 40, 30), this, kIdAnimacion);

  // The order of the AddBar calls sets the band indexes: the tool bar must come first, because its
  // sizes are set below through index 0.
  m_wndReBar.AddBar(&m_wndToolBar, nullptr, nullptr, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
  if (m_wndAnimate.GetSafeHwnd()) m_wndReBar.AddBar(&m_wndAnimate, nullptr, nullptr, RBBS_FIXEDSIZE | RBBS_FIXEDBMP);
  CString etiqueta;
  AfxLoadString(IDS_DIRECCION, etiqueta);
  m_wndReBar.AddBar(&m_wndAddress, etiqueta, nullptr, RBBS_FIXEDBMP | RBBS_BREAK);

  REBARBANDINFO banda{};
  banda.cbSize = sizeof banda;
  banda.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_SIZE;
  banda.cxMinChild = kAnchoBoton;
  banda.cyMinChild = kAltoBoton;
  // Room for all the buttons: 30 * 9 = 270 pixels.
  banda.cx = banda.cxIdeal = kAnchoBoton * static_cast<UINT>(kBotones.size());
  m_wndReBar.GetReBarCtrl().SetBandInfo(0, &banda);

  CRect campo;
  m_wndAddress.GetWindowRect(&campo);
  // The address band is 2 with the animation and 1 without it, so it is found as the last one.
  const UINT ultima = m_wndReBar.GetReBarCtrl().GetBandCount() - 1;
  REBARBANDINFO direccion{};
  direccion.cbSize = sizeof direccion;
  direccion.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
  // Read before writing because RBBIM_CHILDSIZE covers the minimum width and height together; the
  // width goes back as it was read.
  m_wndReBar.GetReBarCtrl().GetBandInfo(ultima, &direccion);
  direccion.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
  // Ten pixels more than the box: a height of 22 gives 32. The max keeps a negative height from
  // turning into a huge unsigned number.
  direccion.cyMinChild = static_cast<UINT>(std::max(0, static_cast<int>(campo.Height()))) + 10;
  direccion.cxIdeal = 200;
  m_wndReBar.GetReBarCtrl().SetBandInfo(ultima, &direccion);

  // The favourites: the menu's pop-up emptied, then filled from the favourites folder.
  if (m_wndMenuFavoritos.LoadMenu(IDR_MENU_FAVORITOS)) {
    // The pop-up itself is kept and only its items are replaced, since GetFavoritesMenu returns
    // this same sub-menu when the button drops it down.
    if (CMenu* favoritos = m_wndMenuFavoritos.GetSubMenu(0)) {
      while (favoritos->GetMenuItemCount() > 0) favoritos->DeleteMenu(0, MF_BYPOSITION);
      BuildFavoritesMenu(orv::navegador::CarpetaFavoritos(), 0, favoritos);
    }
  }
  return 0;
}

// The addresses are stored from index nFirst, matching the command ids. With nFirst 20 and three
// shortcuts, they go to 20, 21 and 22, the ids are 3604 to 3606, and 23 is returned. A null folder
// is treated as an empty name and gives no items.
int CNavegaFrm::BuildFavoritesMenu(const char* lpszFolder, int nFirst, CMenu* pMenu) {
  const orv::navegador::MenuFavoritos menu =
      orv::navegador::BuildFavoritesMenu(CString(lpszFolder ? lpszFolder : ""), nFirst);
  // The same clamp as in the builder; with a different one the addresses would no longer match the
  // ids.
  const int primero = std::max(0, nFirst);
  for (std::size_t i = 0; i < menu.direcciones.size(); ++i)
    m_astrFavoriteURLs.SetAtGrow(static_cast<INT_PTR>(primero) + static_cast<INT_PTR>(i), menu.direcciones[i]);
  if (pMenu) orv::navegador::LlenarMenu(*pMenu, menu.items);
  return menu.siguiente;
}

// Null when there is no active view or it is not a CHtmlView, so callers test it before
// navigating.
CHtmlView* CNavegaFrm::VistaActiva() { return dynamic_cast<CHtmlView*>(GetActiveView()); }

void CNavegaFrm::OnNewAddress() {
  const int i = m_wndAddress.GetCurSel();
  // No item is selected, so there is no text to fetch.
  if (i < 0) return;
  CString direccion;
  m_wndAddress.GetLBText(i, direccion);
  if (CHtmlView* vista = VistaActiva()) vista->Navigate2(direccion);
}

void CNavegaFrm::OnNewAddressEnter() {
  CString direccion;
  m_wndAddress.GetEditCtrl()->GetWindowText(direccion);
  if (CHtmlView* vista = VistaActiva()) vista->Navigate2(direccion);
  COMBOBOXEXITEM item{};
  item.mask = CBEIF_TEXT;
  item.iItem = -1;
  // The structure wants a writable pointer, so the string's buffer is lent until InsertItem has
  // returned and only then released.
  item.pszText = direccion.GetBuffer();
  m_wndAddress.InsertItem(&item);
  direccion.ReleaseBuffer();
}

void CNavegaFrm::OnFavorite(UINT nID) {
  const INT_PTR i = static_cast<INT_PTR>(nID) - static_cast<INT_PTR>(orv::navegador::kPrimerFavorito);
  // The message map routes the whole id range here, however few favourites were stored. Id 3586
  // gives index 2, which is valid only with at least three addresses.
  if (i < 0 || i >= m_astrFavoriteURLs.GetSize()) return;
  if (CHtmlView* vista = VistaActiva()) vista->Navigate2(m_astrFavoriteURLs[i]);
}

// GetRect finds the button by its command id, not its position. Its rectangle is in the tool bar's
// own co-ordinates, hence the conversion to the screen.
CPoint CNavegaFrm::PuntoMenu(UINT nID) {
  CRect boton;
  m_wndToolBar.GetToolBarCtrl().GetRect(static_cast<int>(nID), &boton);
  CPoint punto(boton.left, boton.bottom + 1);
  m_wndToolBar.ClientToScreen(&punto);
  return punto;
}

// The text-size menu is loaded for each drop-down and destroyed afterwards, with the main window
// receiving its commands. The favourites menu lives as long as the frame and sends its commands to
// the frame, where OnFavorite is mapped.
void CNavegaFrm::OnDropDown(NMHDR* pNotifyStruct, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMTOOLBAR*>(pNotifyStruct);
  const UINT id = static_cast<UINT>(nm->iItem);
  if (id == ID_FONT_DROPDOWN) {
    const CPoint punto = PuntoMenu(id);
    CMenu fuentes;
    if (fuentes.LoadMenu(IDR_MENU_FUENTES)) {
      if (CMenu* menu = fuentes.GetSubMenu(0)) menu->TrackPopupMenu(0, punto.x, punto.y, AfxGetMainWnd());
      fuentes.DestroyMenu();
    }
  } else if (id == ID_FAVORITES_DROPDOWN) {
    const CPoint punto = PuntoMenu(id);
    if (CMenu* menu = GetFavoritesMenu()) menu->TrackPopupMenu(0, punto.x, punto.y, this);
  }
  if (pResult) *pResult = 0;
}

// MFC disables a tool-bar button whose command has no handler, so this empty one keeps the two
// drop-down buttons enabled.
void CNavegaFrm::DoNothing() {}

void CNavegaFrm::SetAvi(int nClip, int nPlay) {
  // Kept even when there is no animation control, so GetAviClip still gives the last clip asked
  // for.
  m_nAvi = nClip;
  if (!m_wndAnimate.GetSafeHwnd()) return;
  m_wndAnimate.Close();
  m_wndAnimate.Open(static_cast<UINT>(nClip));
  if (nPlay) StartAnimation();
}

void CNavegaFrm::StartAnimation() {
  // The first -1 is the end frame, meaning the last one; the second is the repeat count, meaning
  // without end.
  if (m_wndAnimate.GetSafeHwnd()) m_wndAnimate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
}

void CNavegaFrm::SetAddress(const char* lpszUrl) {
  // The window tests allow for a call before the controls exist or when the animation could not be
  // created. A null address clears the box.
  if (m_wndAddress.GetSafeHwnd()) m_wndAddress.SetWindowText(lpszUrl ? lpszUrl : "");
  if (m_wndAnimate.GetSafeHwnd()) {
    m_wndAnimate.Stop();
    m_wndAnimate.Seek(0);
  }
}
