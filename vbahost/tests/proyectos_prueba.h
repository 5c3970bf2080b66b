// What the tests of the project manager, of builds and of the batch incorporation share: the
// services fixture with a scripted driver for dialogs and message boxes, a project manager, and
// project files made as the program makes new projects.
#pragma once

#include <string>

#include "base/fsys.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "vba/project_file.h"
#include "vba/project_library.h"
#include "vba/vbe.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/dlgseleccionarchivos.h"
#include "vbahost/proyectovba.h"
#include "vbahost/tests/servicios_prueba.h"

#include <gtest/gtest.h>

namespace orv::test {

class ProyectosVbaTest : public ServiciosVbaTest {
protected:
  void SetUp() override {
    ServiciosVbaTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(orv::EnsureQtApp());
    bMostrarErroresCompilacion = 1;
  }
  void TearDown() override {
    adm_.reset();
    bMostrarErroresCompilacion = 1;
    ServiciosVbaTest::TearDown();
  }

  // A project of the kind as the program creates it (the designer's code replaced when `codigo`
  // is given), taken out of the editor again: its data, ready to be written as a file.
  orv::vba::ProjectData NuevoProyecto(const char* nombre, int tipo, const std::string& codigo = {}) {
    CProyectoVba p;
    EXPECT_EQ(p.Crear("", nombre, tipo, FALSE), 1) << nombre;
    if (p.GetProyecto() == nullptr) return {};
    if (!codigo.empty() && p.GetDisenador() != nullptr) {
      orv::vba::CodeModule& m = p.GetDisenador()->CodeModule();
      m.DeleteLines(1, m.CountOfLines());
      m.InsertLines(1, codigo);
    }
    orv::vba::ProjectData datos = p.GetProyecto()->Snapshot();
    servicios_.vbe.VBProjects().Remove(*p.GetProyecto());
    return datos;
  }
  // The same written at `relativa` (under the application directory); the file's full path.
  std::string ArchivoProyecto(const std::string& relativa, const char* nombre, int tipo,
                              const std::string& codigo = {}) {
    const std::string ruta = App(relativa);
    orv::CreateDirectoryTree(orv::FolderPart(ruta));
    orv::vba::WriteProjectFile(ruta, NuevoProyecto(nombre, tipo, codigo));
    return ruta;
  }

  // The next selection dialog: the entries at the given positions unchecked, then "&Compilar";
  // `ofrecidos` receives what it offered.
  void ElegirEnDialogo(std::vector<std::string>* ofrecidos = nullptr, std::vector<int> desmarcar = {}) {
    ui_.OnDialog([ofrecidos, desmarcar](CDialog& d) {
      auto& dlg = static_cast<CDlgSeleccionArchivos&>(d);
      CListCtrl* lista = dlg.GetLista();
      ASSERT_NE(lista, nullptr);
      if (ofrecidos != nullptr)
        for (int i = 0; i < lista->GetItemCount(); ++i) ofrecidos->push_back(lista->GetItemText(i, 0).Str());
      for (int i : desmarcar) lista->SetCheck(i, FALSE);
      orv::input::Click(d.GetDlgItem(IDOK)->GetSafeHwnd());
    });
  }

  orv::ScriptedUiDriver ui_;
  orv::ScopedModalDriver usarUi_{ui_};
  std::unique_ptr<CAdmProyectosVba> adm_ = std::make_unique<CAdmProyectosVba>();
};

}  // namespace orv::test
