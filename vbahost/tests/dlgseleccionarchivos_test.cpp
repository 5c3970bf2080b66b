// The project selection dialog worked as a user works it: its title counts the files, every entry
// starts checked, "&Compilar" gives the entries left checked in the offered order, "Cancel" none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/msgbox.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "vbahost/dlgseleccionarchivos.h"

namespace {

class DlgSeleccionArchivosTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(orv::EnsureQtApp()); }

  // Copies the chosen paths into a standard vector so that one comparison checks their number,
  // text and order.
  std::vector<std::string> Elegidos(const CDlgSeleccionArchivos& dlg) {
    std::vector<std::string> r;
    for (INT_PTR i = 0; i < dlg.m_Elegidos.GetSize(); ++i) r.push_back(dlg.m_Elegidos[i].Str());
    return r;
  }

  // Declared before usarUi_, which is built on it and must be destroyed first.
  orv::ScriptedUiDriver ui_;
  orv::ScopedModalDriver usarUi_{ui_};
};

// Deliberately useful order: the paths are not alphabetical, so a list that sorted them would fail
// the comparisons.
const char* const kRutas[] = {"/datos/Documentos/Vba/Indicadores/MiMedia.vba",
                              "/datos/Documentos/Vba/Sistemas/MiSistema.vba",
                              "/datos/Documentos/Vba/Estudios/Velas.vba"};

TEST_F(DlgSeleccionArchivosTest, StartsWithEveryFileCheckedAndCountsThemInItsTitle) {
  CDlgSeleccionArchivos dlg;
  for (const char* r : kRutas) dlg.m_Archivos.Add(r);
  // What the script reads is kept in locals out here, because the controls can be read only while
  // the dialog is running.
  CString titulo;
  int columnas = 0, items = 0;
  std::vector<std::string> textos;
  std::vector<UINT> estados;
  DWORD estiloExtendido = 0;
  ui_.OnDialog([&](CDialog& d) {
    d.GetWindowText(titulo);
    auto& s = static_cast<CDlgSeleccionArchivos&>(d);
    CListCtrl* lista = s.GetLista();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->GetDlgCtrlID(), CDlgSeleccionArchivos::IDC_LISTA_ARCHIVOS);
    estiloExtendido = lista->GetExtendedStyle();
    columnas = lista->GetColumnCount();
    items = lista->GetItemCount();
    for (int i = 0; i < items; ++i) {
      textos.push_back(lista->GetItemText(i, 0).Str());
      // A list view keeps the check box as a state image index in bits 12 to 15: 1 is unchecked
      // and 2 is checked, so 0x2000 shifted down gives 2.
      estados.push_back(lista->GetItemState(i, LVIS_STATEIMAGEMASK) >> 12);
    }
    orv::input::Click(d.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(titulo, "Total de archivos: 3");
  EXPECT_TRUE(estiloExtendido & LVS_EX_CHECKBOXES);
  EXPECT_EQ(columnas, 1);
  EXPECT_EQ(textos, std::vector<std::string>(std::begin(kRutas), std::end(kRutas)));
  EXPECT_EQ(estados, (std::vector<UINT>{2, 2, 2}));
  EXPECT_EQ(Elegidos(dlg), std::vector<std::string>(std::begin(kRutas), std::end(kRutas)));
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].templateId, CDlgSeleccionArchivos::IDD);
}

TEST_F(DlgSeleccionArchivosTest, CompilarGivesTheEntriesLeftCheckedInTheirOrder) {
  struct Caso {
    std::vector<int> desmarcar;
    std::vector<std::string> elegidos;
  };
  // The numbers are positions to uncheck. Unchecking 1 leaves the first and third paths in their
  // offered order. Unchecking all three still ends with IDOK, so a caller has to expect an
  // accepted but empty choice.
  const Caso casos[] = {
      {{1}, {kRutas[0], kRutas[2]}},
      {{0, 2}, {kRutas[1]}},
      {{0, 1, 2}, {}},
  };
  for (const Caso& c : casos) {
    // A fresh dialog for each row, so neither paths nor choices carry over from the row before.
    CDlgSeleccionArchivos dlg;
    for (const char* r : kRutas) dlg.m_Archivos.Add(r);
    ui_.OnDialog([&](CDialog& d) {
      CListCtrl* lista = static_cast<CDlgSeleccionArchivos&>(d).GetLista();
      ASSERT_NE(lista, nullptr);
      for (int i : c.desmarcar) lista->SetCheck(i, FALSE);
      orv::input::Click(d.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Elegidos(dlg), c.elegidos);
  }
}

// With no files the accept button still works and returns IDOK; the result alone does not tell
// that there is something to compile.
TEST_F(DlgSeleccionArchivosTest, AnEmptyListCountsNoFilesAndCompilesNone) {
  CDlgSeleccionArchivos dlg;
  CString titulo;
  ui_.OnDialog([&](CDialog& d) {
    d.GetWindowText(titulo);
    orv::input::Click(d.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(titulo, "Total de archivos: 0");
  EXPECT_EQ(dlg.m_Elegidos.GetSize(), 0);
}

// All entries are still checked when Cancel is pressed, so the empty result shows that the checks
// are not copied to m_Elegidos on this way out.
TEST_F(DlgSeleccionArchivosTest, CancelChoosesNothing) {
  CDlgSeleccionArchivos dlg;
  for (const char* r : kRutas) dlg.m_Archivos.Add(r);
  ui_.OnDialog([&](CDialog& d) {
    CWnd* boton = d.GetDlgItem(IDCANCEL);
    ASSERT_NE(boton, nullptr);
    CString texto;
    boton->GetWindowText(texto);
    EXPECT_EQ(texto, "Cancel");
    CString compilar;
    d.GetDlgItem(IDOK)->GetWindowText(compilar);
    EXPECT_EQ(compilar, "&Compilar");
    orv::input::Click(boton->GetSafeHwnd());
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_Elegidos.GetSize(), 0);
}

}  // namespace
