// Room html/ (this file is its main header): the HTML view.
//
// The HTML view: a view that shows web pages and local HTML files (reports, news, information
// pages) with Qt's own HTML rendering, loading over HTTP(S) with Qt Network.
//
// Navigation. Navigate2 (and Navigate) asks OnBeforeNavigate2 first, which may cancel; then the
// page is loaded in the background: GET, or POST with the given body and headers ("Name: value"
// lines, e.g. "Content-Type: application/x-www-form-urlencoded"); redirects are followed. Local
// paths and file: addresses are read from disk, "about:blank" is an empty page. When the page is
// shown: OnNavigateComplete2 with the address reached (after redirects), OnTitleChange when the
// title changed (the page's <title>, else its address), then OnDocumentComplete. A page that
// cannot be loaded shows an error page and is reported to OnNavigateError (a server's own error
// page, HTTP 404 and the like, is shown as it came). Clicking a link navigates to it; pictures of
// a page are loaded after it shows.
//
// History: each page shown is an entry; GoBack/GoForward move through it (a POST entry is sent
// again), Refresh loads the current entry again, Stop ends a load in progress (no completion
// event follows). GoHome and GoSearch go to the process's home and search pages.
//
// HTTPS: a certificate that does not verify against the system's authorities shows the error page
// and is reported to OnNavigateError; it is never accepted silently. Tests may trust one more
// certificate of their own (SetExtraTrustedCertificate).
//
// Zoom: ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, level 0..4) sets the text size, 2
// being the normal size; with pvaOut the level in use is returned. ExecWB(OLECMDID_PRINT) prints.
// Printing (ID_FILE_PRINT) lays the page out on the printer's page and prints every page.
#pragma once

#include "base/collections.h"
#include "base/variant.h"
#include "ui/core/msgmap.h"
#include "ui/docview/view.h"

#include <memory>

// Commands of ExecWB.
enum OLECMDID {
  OLECMDID_OPEN = 1,
  OLECMDID_PRINT = 6,
  OLECMDID_PRINTPREVIEW = 7,
  OLECMDID_STOP = 23,
  OLECMDID_REFRESH = 22,
  OLECMDID_ZOOM = 19
};
enum OLECMDEXECOPT { OLECMDEXECOPT_DODEFAULT = 0, OLECMDEXECOPT_PROMPTUSER = 1, OLECMDEXECOPT_DONTPROMPTUSER = 2 };
// Flags of Navigate2 (accepted; every navigation opens in the view itself).
inline constexpr DWORD navOpenInNewWindow = 0x01;
inline constexpr DWORD navNoHistory = 0x02;
inline constexpr DWORD navNoReadFromCache = 0x04;
inline constexpr DWORD navNoWriteToCache = 0x08;

namespace orv {
class HtmlBrowser;
}

class CHtmlView : public CView {
  DECLARE_DYNCREATE(CHtmlView)
public:
  CHtmlView();
  ~CHtmlView() override;

  // ---- navigation
  void Navigate(const char* lpszURL, DWORD dwFlags = 0, const char* lpszTargetFrameName = nullptr,
                const char* lpszHeaders = nullptr, const void* lpvPostData = nullptr, DWORD dwPostDataLen = 0);
  void Navigate2(const char* lpszURL, DWORD dwFlags = 0, const char* lpszTargetFrameName = nullptr,
                 const char* lpszHeaders = nullptr, const void* lpvPostData = nullptr, DWORD dwPostDataLen = 0);
  void Navigate2(const char* lpszURL, DWORD dwFlags, const CByteArray& baPostedData,
                 const char* lpszTargetFrameName = nullptr, const char* lpszHeaders = nullptr);
  void GoBack();
  void GoForward();
  void GoHome();
  void GoSearch();
  void Stop();
  void Refresh();
  // Shows an HTML text (its relative addresses resolved from lpszBaseURL).
  void LoadFromString(const char* lpszHtml, const char* lpszBaseURL = nullptr);

  // ---- commands of the browser (zoom, print, stop, refresh)
  void ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut);

  // ---- state
  CString GetLocationURL() const;
  CString GetLocationName() const;
  BOOL GetBusy() const;
  // The text of the page shown (without its markup).
  CString GetDocumentText() const;
  int GetZoomLevel() const { return m_nZoom; }
  BOOL CanGoBack() const;
  BOOL CanGoForward() const;

  // The process's home and search pages ("about:blank" until set).
  static void SetHomePage(const char* lpszURL);
  static CString GetHomePage();
  static void SetSearchPage(const char* lpszURL);
  static CString GetSearchPage();

  // For tests: one more certificate (PEM text) that HTTPS loads trust besides the system's
  // authorities; null or empty trusts none again. FALSE (and nothing trusted) when the text holds
  // no certificate.
  static BOOL SetExtraTrustedCertificate(const char* lpszPem);

  // ---- events
  virtual void OnBeforeNavigate2(const char* lpszURL, DWORD nFlags, const char* lpszTargetFrameName,
                                 CByteArray& baPostedData, const char* lpszHeaders, BOOL* pbCancel);
  virtual void OnNavigateComplete2(const char* strURL);
  virtual void OnDocumentComplete(const char* lpszURL);
  virtual void OnTitleChange(const char* lpszText);
  virtual void OnNavigateError(const char* lpszURL, const char* lpszFrame, DWORD dwError, BOOL* pbCancel);
  virtual void OnDownloadBegin();
  virtual void OnDownloadComplete();

  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  // The window that shows the page (a child covering the view).
  CWnd* GetBrowserWnd() const;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  DECLARE_MESSAGE_MAP()

private:
  friend class orv::HtmlBrowser;
  std::unique_ptr<orv::HtmlBrowser> m_browser;
  int m_nZoom = 2;
};
