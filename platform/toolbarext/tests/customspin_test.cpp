// The spin control of the table spin button: the list tells its owner before it opens and when the
// user chose an item; the arrows step the position within the range and say so.
#include "toolbarext/customspin.h"

#include "base/regmsg.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace input = orv::input;

namespace {

// The owner: records CUSTOMSPIN_COMMAND and WM_COMMAND, and answers the notifications through a
// function of the test.
class Dueno : public CWnd {
public:
  struct Aviso {
    UINT mensaje;
    int id;
    int codigo;
    LPARAM lParam;
  };
  std::vector<Aviso> avisos;
  std::function<LRESULT(UINT codigo)> responder;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CUSTOMSPIN_COMMAND || message == WM_COMMAND) {
      avisos.push_back({message, LOWORD(wParam), HIWORD(wParam), lParam});
      if (message == CUSTOMSPIN_COMMAND) return responder ? responder(HIWORD(wParam)) : 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class CustomSpinTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(dueno.CreateEx(0, nullptr, "Dueño", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, 0));
    ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(10, 10, 190, 32), &dueno, 24586));
  }
  void TearDown() override {
    spin.DestroyWindow();
    dueno.DestroyWindow();
    orv::PumpPendingMessages();
  }
  std::vector<Dueno::Aviso> Avisos(UINT mensaje) const {
    std::vector<Dueno::Aviso> out;
    for (const auto& a : dueno.avisos)
      if (a.mensaje == mensaje) out.push_back(a);
    return out;
  }

  Dueno dueno;
  CCustomSpin spin;
};

TEST_F(CustomSpinTest, TheMessageIsTheSystemsRegisteredName) {
  EXPECT_EQ(CUSTOMSPIN_COMMAND, RegisterWindowMessage("CUSTOMSPIN_COMMAND"));
  EXPECT_GE(CUSTOMSPIN_COMMAND, 0xC000u);
}

TEST_F(CustomSpinTest, TheOwnerFillsTheListWhenItIsAboutToOpen) {
  // The owner fills the list on notification 9; the list opens with what it holds then.
  dueno.responder = [&](UINT codigo) -> LRESULT {
    if (codigo == CUSTOMSPIN_ABRIR_LISTA) {
      spin.GetLista().ResetContent();
      spin.GetLista().AddString("Ibex");
      spin.GetLista().AddString("Bancos");
    }
    return 1;
  };
  spin.GetLista().ShowDropDown(TRUE);
  orv::PumpPendingMessages();
  const auto avisos = Avisos(CUSTOMSPIN_COMMAND);
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_EQ(avisos[0].id, 24586);
  EXPECT_EQ(avisos[0].codigo, 9);
  EXPECT_EQ(avisos[0].lParam, reinterpret_cast<LPARAM>(spin.GetSafeHwnd()));
  EXPECT_EQ(spin.GetLista().GetCount(), 2);
  EXPECT_TRUE(spin.GetLista().GetDroppedState());
  spin.GetLista().ShowDropDown(FALSE);
}

TEST_F(CustomSpinTest, ChoosingAnItemTellsTheOwnerOnceAndAProgramsSelectionDoesNot) {
  spin.GetLista().AddString("Ibex");
  spin.GetLista().AddString("Bancos");
  spin.GetLista().AddString("Eléctricas");
  spin.GetLista().SetCurSel(0);  // the program's choice: no notification
  EXPECT_TRUE(Avisos(CUSTOMSPIN_COMMAND).empty());

  spin.GetLista().SetFocus();
  input::Key(VK_DOWN);
  EXPECT_EQ(spin.GetLista().GetCurSel(), 1);
  const auto avisos = Avisos(CUSTOMSPIN_COMMAND);
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_EQ(avisos[0].codigo, 1);
  EXPECT_EQ(avisos[0].id, 24586);
  // The list's own notifications stay inside the control.
  EXPECT_TRUE(Avisos(WM_COMMAND).empty());
}

TEST_F(CustomSpinTest, TheArrowsStepWithinTheRangeAndReportEachStep) {
  spin.GetSpin().SetRange32(0, 2);
  spin.GetSpin().SetPos32(1);
  CRect flechas;
  spin.GetSpin().GetClientRect(&flechas);
  auto arriba = [&] { input::Click(spin.GetSpin(), POINT{flechas.Width() / 2, 2}); };
  auto abajo = [&] { input::Click(spin.GetSpin(), POINT{flechas.Width() / 2, flechas.Height() - 2}); };

  arriba();
  EXPECT_EQ(spin.GetSpin().GetPos32(), 2);
  arriba();  // at the upper end: no step, nothing said
  EXPECT_EQ(spin.GetSpin().GetPos32(), 2);
  abajo();
  abajo();
  abajo();  // at the lower end
  EXPECT_EQ(spin.GetSpin().GetPos32(), 0);
  const auto pasos = Avisos(WM_COMMAND);
  ASSERT_EQ(pasos.size(), 3u);
  for (const auto& p : pasos) {
    EXPECT_EQ(p.id, 24586);
    EXPECT_EQ(p.codigo, 0);
    EXPECT_EQ(p.lParam, reinterpret_cast<LPARAM>(spin.GetSafeHwnd()));
  }
  EXPECT_TRUE(Avisos(CUSTOMSPIN_COMMAND).empty());
}

TEST_F(CustomSpinTest, TheListAndTheArrowsShareTheWindowWithTheArrowsAtTheRight) {
  CRect lista, flechas, todo;
  spin.GetLista().GetWindowRect(&lista);
  spin.GetSpin().GetWindowRect(&flechas);
  spin.GetWindowRect(&todo);
  EXPECT_EQ(lista.left, todo.left);
  EXPECT_EQ(lista.right, flechas.left);
  EXPECT_EQ(flechas.right, todo.right);
  EXPECT_EQ(flechas.Width(), CCustomSpin::kAnchoFlechas);
  spin.MoveWindow(0, 0, 250, 22);
  spin.GetLista().GetWindowRect(&lista);
  spin.GetSpin().GetWindowRect(&flechas);
  EXPECT_EQ(lista.Width(), 250 - CCustomSpin::kAnchoFlechas);
  EXPECT_EQ(flechas.Height(), 22);
}

}  // namespace
