// The web browser's page: an HTML view whose tool-bar commands go back, forward, stop, refresh,
// to its own home and search pages, change the text size (zoom 4 "Mayor" .. 0 "Menor") and open a
// local file; the page's title becomes the document's title, a page starting to load plays the
// frame's animation and a page completed puts its address in the frame's address box.
#pragma once

#include "base/cstring.h"
#include "ui/html/htmlview.h"

class CNavegaDoc;

class CNavegaView : public CHtmlView {
  DECLARE_DYNCREATE(CNavegaView)
public:
  CNavegaDoc* GetDocument() const;

  // Navigates to the start page (see ajustesnavegador.h).
  void OnInitNavigate();

  void OnInitialUpdate() override;
  void OnTitleChange(const char* lpszText) override;
  void OnDocumentComplete(const char* lpszURL) override;
  void OnBeforeNavigate2(const char* lpszURL, DWORD nFlags, const char* lpszTargetFrameName,
                         CByteArray& baPostedData, const char* lpszHeaders, BOOL* pbCancel) override;
  void OnDraw(CDC* pDC) override;

  // The zoom level of a text-size command (-1 for another command).
  static int NivelZoom(UINT nID);

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnGoBack();
  void OnGoForward();
  void OnGoStartPage();
  void OnGoSearchTheWeb();
  void OnViewStop();
  void OnViewRefresh();
  void OnViewFonts(UINT nID);
  void OnFileOpen();
  DECLARE_MESSAGE_MAP()

private:
  void Zoom(int nivel);
};
