// What the tests of the start-up dialogs share: scratch application and profile folders (no file,
// no key, as at a first start), the windows off screen, and a scripted driver that works every
// dialog, common dialog and message box and records them.
#pragma once

#include "app/perfil.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "testsupport/app_folders.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace dialogos {

namespace input = orv::input;

class DialogosTest : public orv::test::AppFolders {
 protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
  }
  void TearDown() override {
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  orv::ScriptedUiDriver ui_;

 private:
  orv::ScopedModalDriver usar_{ui_};
};

inline CString Texto(CWnd& dlg, UINT id) {
  CString texto;
  dlg.GetDlgItemText(static_cast<int>(id), texto);
  return texto;
}

inline HWND Control(CWnd& dlg, UINT id) {
  CWnd* control = dlg.GetDlgItem(static_cast<int>(id));
  return control ? control->m_hWnd : nullptr;
}

inline bool Habilitado(CWnd& dlg, UINT id) {
  CWnd* control = dlg.GetDlgItem(static_cast<int>(id));
  return control && control->IsWindowEnabled();
}

// The names of a profile section's values, in the order they were first written.
inline std::vector<std::string> ValoresSeccion(const char* seccion) {
  std::vector<std::string> nombres;
  HKEY clave = orv::AppProfile().GetSectionKey(seccion);
  if (!clave) return nombres;
  for (DWORD i = 0;; ++i) {
    char nombre[256];
    DWORD largo = sizeof nombre;
    if (RegEnumValue(clave, i, nombre, &largo, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    nombres.emplace_back(nombre, largo);
  }
  RegCloseKey(clave);
  return nombres;
}

// The picture of a dialog's client area as it shows.
inline QImage ImagenCliente(CWnd& dlg) {
  dlg.UpdateWindow();
  orv::PumpPendingMessages();
  const QImage ventana = orv::ComposeWindowImage(dlg.m_hWnd);
  CRect marco;
  dlg.GetWindowRect(&marco);
  CRect cliente;
  dlg.GetClientRect(&cliente);
  dlg.ClientToScreen(&cliente);
  return ventana.copy(cliente.left - marco.left, cliente.top - marco.top, cliente.Width(), cliente.Height());
}

// A control's rectangle in its dialog's client coordinates.
inline CRect RectControl(CWnd& dlg, UINT id) {
  CRect r;
  if (CWnd* control = dlg.GetDlgItem(static_cast<int>(id))) {
    control->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
  }
  return r;
}

}  // namespace dialogos
