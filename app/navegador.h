// The web browser windows of the workstation (template 115): the browser library's document with
// what only the program gives it.
//
// CNavegaDoc2: registers its frame with the workspace when it is made and unregisters it when it
// closes. The workspace keeps the page a browser window is on (the address after the placement of
// its record) and brings the window back on that page.
#pragma once

#include "base/cstring.h"
#include "webbrowser/navegadoc.h"

class CNavegaDoc2 : public CNavegaDoc {
  DECLARE_DYNCREATE(CNavegaDoc2)
public:
  BOOL OnNewDocument() override;
  void OnCloseDocument() override;

  // The address of the page the first view is on; empty without a view or a page.
  CString GetDireccion() const;

  // The field of a browser's workspace record that holds its address.
  static constexpr int kCampoDireccion = 1860;

private:
  void RegistrarMarco(BOOL bRegistrar);
};

namespace orv::app {
// A new browser window, shown or hidden, on `direccion` (the start page when empty), with the
// program's redirect id and animation; null when none could be made.
CNavegaDoc* AbrirNavegador(BOOL bVisible, const CString& direccion);
// Teaches the workspace the browser windows: their record carries the page's address, and a window
// read back is made anew on that page.
void RegistrarNavegadorWorkspace();
}  // namespace orv::app
