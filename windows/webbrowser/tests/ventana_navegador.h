// The browser window under test: a main MDI frame with the browser's template (its view records
// navigation errors), and small web servers on 127.0.0.1 at a port the system chooses, plain or
// TLS, that can hold their answers back.
#pragma once

#include "testsupport/app_folders.h"
#include "testsupport/paginas_prueba.h"
#include "ui/core/menu.h"
#include "ui/core/winapp.h"
#include "ui/docview/doctempl.h"
#include "webbrowser/navegadoc.h"
#include "webbrowser/navegafrm.h"
#include "webbrowser/navegaview.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace navtest {

class CNavegaViewPrueba : public CNavegaView {
  DECLARE_DYNCREATE(CNavegaViewPrueba)
public:
  static std::vector<std::string> s_errores;  // the addresses of OnNavigateError
  void OnNavigateError(const char* lpszURL, const char* lpszFrame, DWORD dwError, BOOL* pbCancel) override;
};

// A web server: every path answers a page titled "Página <path>"; "/redirect..." paths too. With
// `retener` the answers wait for Liberar. With a certificate and key (PEM) it speaks TLS.
class ServidorWeb : public orv::test::ServidorPaginasPrueba {};

using orv::test::BombearHasta;

class VentanaNavegador : public orv::test::AppFolders {
protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a browser document and its window as the program's command does (without navigating).
  CNavegaDoc* Abrir();
  CNavegaFrm* Marco() const;
  CNavegaView* Vista() const;
  CString Direccion() const;  // the address box's text

  std::unique_ptr<CWinApp> app_;
  CMultiDocTemplate* plantilla_ = nullptr;
  CNavegaDoc* doc_ = nullptr;
  orv::ScriptedMenuDriver menus_;
  std::unique_ptr<orv::ScopedMenuDriver> menusInstalados_;
};

}  // namespace navtest
