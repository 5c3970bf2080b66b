// The choice of one system of a chart: the list in the chart's order by the systems' texts, the
// first one selected, the index chosen with OK or a double click, -1 on Cancel.
#include "systemsengine/dialogoseleccionsistemas.h"
#include "systemsengine/sistema.h"

#include "base/msgbox.h"
#include "chartengine/admfuentesabstract.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each test scripts its handler with driver_.OnDialog before calling DoModal; the handler then
// works the open dialog, and the results are checked once DoModal returns.
class SeleccionSistemas : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    for (const char* nombre : {"Cruce de medias", "RSI", ""}) {
      auto s = std::make_unique<CSistema>();
      s->SetNombreFuente(nombre);
      tagFUENTE_DATOS f;
      // The size is read before the push_back below, so the entries get 0, 1 and 2; the third,
      // whose system has an empty text, is named "fuente 2".
      f.Indice = static_cast<int>(sistemas_.size());
      f.Nombre = "fuente " + CString(std::to_string(sistemas_.size()));
      // A non-owning pointer: moving the unique_ptr into sistemas_ leaves the CSistema at the same
      // address.
      f.Fuente = s.get();
      lista_.push_back(f);
      sistemas_.push_back(std::move(s));
    }
  }
  static CListBox* Lista(CDialog& d) {
    return dynamic_cast<CListBox*>(d.GetDlgItem(CDialogSeleccionSistemas::IDC_LISTA_SISTEMAS));
  }
  static void Pulsar(CDialog& d, UINT id) {
    orv::input::Click(d.GetDlgItem(static_cast<int>(id))->GetSafeHwnd());
    orv::input::Settle();
  }

  // Declared before lista_ so that it is destroyed after it, as the entries point to these
  // systems.
  std::vector<std::unique_ptr<CSistema>> sistemas_;
  std::vector<tagFUENTE_DATOS> lista_;
  orv::ScriptedUiDriver driver_;
  orv::ScopedModalDriver instalado_{driver_};
};

}  // namespace

TEST_F(SeleccionSistemas, ListsTheSystemsAndGivesTheIndexChosenWithOk) {
  std::vector<CString> textos;
  // Neither an index nor the -1 of an empty selection, so the check below fails if the handler
  // never gets to set it.
  int seleccion = -2;
  driver_.OnDialog([&](CDialog& d) {
    CListBox* l = Lista(d);
    ASSERT_NE(l, nullptr);
    for (int i = 0; i < l->GetCount(); ++i) {
      CString t;
      l->GetText(i, t);
      textos.push_back(t);
    }
    // Read before SetCurSel(1) replaces the dialog's initial selection.
    seleccion = l->GetCurSel();
    l->SetCurSel(1);
    Pulsar(d, IDOK);
  });
  CDialogSeleccionSistemas dlg(lista_);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // A system without a text is listed by its entry's name.
  EXPECT_EQ(textos, (std::vector<CString>{"Cruce de medias", "RSI", "fuente 2"}));
  EXPECT_EQ(seleccion, 0);
  EXPECT_EQ(dlg.GetIndiceSistema(), 1);
}

TEST_F(SeleccionSistemas, ADoubleClickChoosesAndCancelGivesMinusOne) {
  driver_.OnDialog([&](CDialog& d) {
    Lista(d)->SetCurSel(2);
    // SetCurSel sends no notification, so the double click is delivered as the WM_COMMAND a list
    // box sends its parent.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CDialogSeleccionSistemas::IDC_LISTA_SISTEMAS, LBN_DBLCLK),
                  reinterpret_cast<LPARAM>(Lista(d)->GetSafeHwnd()));
    orv::input::Settle();
  });
  // The same entries in a CArray, to cover construction from that type as well as from a vector.
  CArray<tagFUENTE_DATOS> arreglo;
  for (const auto& f : lista_) arreglo.Add(f);
  CDialogSeleccionSistemas uno(arreglo);
  EXPECT_EQ(uno.DoModal(), IDOK);
  EXPECT_EQ(uno.GetIndiceSistema(), 2);

  driver_.OnDialog([&](CDialog& d) { Pulsar(d, IDCANCEL); });
  CDialogSeleccionSistemas dos(lista_);
  EXPECT_EQ(dos.DoModal(), IDCANCEL);
  EXPECT_EQ(dos.GetIndiceSistema(), -1);
}

TEST_F(SeleccionSistemas, OkWithNothingSelectedGivesMinusOne) {
  driver_.OnDialog([&](CDialog& d) {
    // Clears the initial selection, without which OK would give index 0.
    Lista(d)->SetCurSel(-1);
    Pulsar(d, IDOK);
  });
  CDialogSeleccionSistemas dlg(lista_);
  // IDOK alone does not prove a choice; the index must be checked too.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetIndiceSistema(), -1);
}
