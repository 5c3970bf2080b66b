// CWndPublicidad: the advertising bar, a control bar of the main frame that shows a web page in an
// HTML view (ui/html/htmlview.h).
//
// The page. The advertising address is a setting of the program (SetPaginaPublicidad, empty until
// the program gives it): Navigate loads that address with the redirect id as the query parameter
// "id" (added to a query the address may already have; nothing is added while the redirect id is
// empty). With an empty address Navigate loads nothing.
//
// Automatic showing. While it is on (SetAutoShow), the bar shows itself through its frame
// (ShowControlBar) when its page has loaded and hides itself when the page could not be loaded (a
// server that cannot be reached, an error without a page of its own, a missing local file) or when
// there is no address. While it is off, only the program shows or hides the bar. A page that
// cannot be loaded never shows an error page in the bar.
//
// Size and place. Created with a width, a height and a bar style (CBRS_ALIGN_BOTTOM for a bar
// along the bottom edge): along its edge the bar takes the frame's whole length (or `nWidth` in
// a row of docked bars when that is not 0), across it keeps its thickness (the height for a bar
// along the top or bottom edge, the width along a side).
#pragma once

#include "base/cstring.h"
#include "ui/docview/ctrlbar.h"
#include "ui/docview/frameids.h"

class CHtmlView;

class CWndPublicidad : public CControlBar {
  DECLARE_DYNAMIC(CWndPublicidad)
public:
  // The bar's control id unless Create is given another.
  static constexpr UINT kIdVentana = 0xE840;

  // Where the last navigation stands.
  enum Estado {
    kSinCargar = 0,  // nothing asked for yet
    kCargando = 1,   // a page is loading
    kCargada = 2,    // the page has loaded
    kFallida = 3,    // the page could not be loaded, or there was no address
  };

  CWndPublicidad();
  ~CWndPublicidad() override;

  // Creates the bar (hidden unless dwStyle has WS_VISIBLE) with its HTML view, as a child of
  // pParentWnd (the main frame). FALSE when a window could not be made.
  using CControlBar::Create;
  BOOL Create(CWnd* pParentWnd, int nWidth, int nHeight, DWORD dwStyle, UINT nID = kIdVentana);

  void SetIDRedirect(const CString& strId) { m_strIdRedirect = strId; }
  const CString& GetIDRedirect() const { return m_strIdRedirect; }
  void SetAutoShow(BOOL bAutoShow) { m_bAutoShow = bAutoShow; }
  BOOL GetAutoShow() const { return m_bAutoShow; }

  // Loads the advertising page (see above). FALSE, with nothing loaded, when there is no address
  // or no window; with automatic showing on the bar then hides.
  BOOL Navigate();
  // The address Navigate loads now; empty without an advertising address.
  CString GetDireccion() const;
  Estado GetEstado() const { return m_estado; }
  CHtmlView* GetVista() const;

  // The program's advertising address (process-wide).
  static void SetPaginaPublicidad(const CString& strUrl);
  static CString GetPaginaPublicidad();

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
  void OnSize(UINT nType, int cx, int cy) override;
  void OnDestroy() override;

private:
  class CVista;
  friend class CVista;
  // What the view reports.
  void OnPaginaCargada();
  void OnPaginaFallida();
  // Shows or hides the bar when automatic showing is on.
  void Mostrar(BOOL bMostrar);

  CVista* m_pVista = nullptr;  // a child window; deletes itself when its window goes
  CSize m_size;
  CString m_strIdRedirect;
  BOOL m_bAutoShow = TRUE;
  Estado m_estado = kSinCargar;
};
