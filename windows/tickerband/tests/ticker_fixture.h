// What the tests of the ticker strip share: the application folders and profile, the Qt
// application, a main window that records "RegMsg_TickerOnClose", and a feed that records the
// registrations its linked objects pass up.
#pragma once

#include "base/regmsg.h"
#include "testsupport/app_folders.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/winapp.h"
#include "ui/core/wnd.h"
#include "yrbcore/objectyrb.h"

#include <memory>
#include <string>
#include <vector>

namespace orv::test {

class PrincipalTicker : public CWnd {
public:
  std::vector<LPARAM> cierres;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == RegisterWindowMessage("RegMsg_TickerOnClose")) {
      cierres.push_back(lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class FeedRegistros : public CObjectYrb {
public:
  std::vector<std::vector<std::string>> registros;  // the codes of each RegistrarSimbolos
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int) override {
    std::vector<std::string> codigos;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
      codigos.emplace_back(lista[i].Codigo);
      EXPECT_EQ(lista[i].Flag, 0);
    }
    registros.push_back(std::move(codigos));
    return 1;
  }
};

class TickerFixture : public AppFoldersWithData {
protected:
  void SetUp() override {
    AppFoldersWithData::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(orv::EnsureQtApp());
    app_ = std::make_unique<CWinApp>("Pruebas");
    ASSERT_TRUE(principal_.CreateEx(0, nullptr, "Principal", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    app_->m_pMainWnd = &principal_;
  }
  void TearDown() override {
    orv::PumpPendingMessages();
    if (app_) app_->m_pMainWnd = nullptr;
    principal_.DestroyWindow();
    app_.reset();
    AppFoldersWithData::TearDown();
  }

  std::unique_ptr<CWinApp> app_;
  PrincipalTicker principal_;
  FeedRegistros feed_;
};

}  // namespace orv::test
