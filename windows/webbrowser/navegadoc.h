// The web browser's document: it holds the redirect id that picks the start page ("-1" until the
// program gives one) and stores nothing.
#pragma once

#include "base/cstring.h"
#include "ui/docview/doc.h"

class CNavegaDoc : public CDocument {
  DECLARE_DYNCREATE(CNavegaDoc)
public:
  CNavegaDoc();

  CString GetIdRedirect() const { return m_strIdRedirect; }
  void SetIdRedirect(const CString& id) { m_strIdRedirect = id; }
  // Starts the first navigation: the first view goes to the start page (when there is a view).
  void OnInitialUpdate();

  void Serialize(CArchive& ar) override;

private:
  CString m_strIdRedirect;
};
