// The tool-bar buttons of the extensions: the representation combo's two lists and what a copy
// and the bars' saved state keep of it; the table spin button's control, which shows the button
// and gives the user's choice back to it.
#include "toolbarext/tbcombotiprep.h"
#include "toolbarext/tbspintablas.h"

#include "base/archive.h"
#include "base/file.h"
#include "ui/docview/frame.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/toolbarkit/toolbar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using ::testing::ElementsAre;

std::vector<int> Tipos(const CTBComboTipRep& c) {
  std::vector<int> tipos;
  for (int i = 0; i < c.GetCount(); ++i) tipos.push_back(static_cast<int>(c.GetItemData(i)));
  return tipos;
}

// Writes a combo's saved state and reads it back into another.
void GuardarYLeer(CTBComboTipRep& origen, CTBComboTipRep& leido) {
  CMemFile archivo;
  {
    CArchive ar(&archivo, CArchive::store);
    origen.Serialize(ar);
  }
  archivo.SeekToBegin();
  CArchive ar(&archivo, CArchive::load);
  leido.Serialize(ar);
}

TEST(TBComboTipRep, APriceSeriesAndAnIndicatorLineGetTheirOwnTypes) {
  CTBComboTipRep c(24601, -1, 45);
  EXPECT_EQ(c.GetWidth(), 45);
  EXPECT_EQ(c.GetComboStyle() & 3, static_cast<DWORD>(CBS_DROPDOWNLIST));
  EXPECT_THAT(Tipos(c), ElementsAre(0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11));
  c.SetTipo(3);
  c.SetModoTrabajo(TRUE);
  EXPECT_THAT(Tipos(c), ElementsAre(0, 3, 4, 5, 6, 7, 10));
  EXPECT_EQ(c.GetTipo(), 3) << "a type both lists have stays selected";
  c.SetTipo(7);
  c.SetModoTrabajo(FALSE);
  EXPECT_EQ(c.GetTipo(), -1) << "the parabolic type is an indicator's only";
  c.SetTipo(42);
  EXPECT_EQ(c.GetTipo(), -1);
}

TEST(TBComboTipRep, ACopyAndTheSavedStateKeepTheModeAndTheType) {
  CTBComboTipRep c(24601, -1, 45);
  c.SetModoTrabajo(TRUE);
  c.SetTipo(5);
  std::unique_ptr<CObject> objeto(RUNTIME_CLASS(CTBComboTipRep)->CreateObject());
  auto* copia = dynamic_cast<CTBComboTipRep*>(objeto.get());
  ASSERT_NE(copia, nullptr);
  copia->CopyFrom(c);
  EXPECT_TRUE(copia->GetModoTrabajo());
  EXPECT_EQ(copia->GetTipo(), 5);

  CTBComboTipRep leido;
  GuardarYLeer(c, leido);
  EXPECT_TRUE(leido.GetModoTrabajo());
  EXPECT_EQ(leido.GetTipo(), 5);
  EXPECT_THAT(Tipos(leido), ElementsAre(0, 3, 4, 5, 6, 7, 10));
}

// The pixels of a picture, to tell pictures apart.
std::vector<unsigned char> Pixeles(const CBitmap* b) {
  std::vector<unsigned char> bytes(16 * 16 * 4);
  if (!b) return {};
  bytes.resize(b->GetBitmapBits(static_cast<DWORD>(bytes.size()), bytes.data()));
  return bytes;
}

TEST(TBComboTipRep, EveryItemShowsAPictureOfItsOwnType) {
  std::vector<std::vector<unsigned char>> vistos;
  for (const TipoRepresentacion& t : CTBComboTipRep::Tipos()) {
    auto imagen = CTBComboTipRep::Imagen(t.codigo);
    ASSERT_NE(imagen, nullptr) << t.nombre;
    BITMAP bm{};
    imagen->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 16);
    const auto pixeles = Pixeles(imagen.get());
    ASSERT_EQ(pixeles.size(), 16u * 16u * 4u);
    EXPECT_EQ(std::count(vistos.begin(), vistos.end(), pixeles), 0) << t.nombre << " looks like another type";
    vistos.push_back(pixeles);
  }
  EXPECT_EQ(CTBComboTipRep::Imagen(42), nullptr);

  // Both lists give each item its type's picture, and a copy and the saved state keep them.
  CTBComboTipRep c(24601, -1, 45);
  for (const BOOL indicador : {TRUE, FALSE}) {
    c.SetModoTrabajo(indicador);
    for (int i = 0; i < c.GetCount(); ++i)
      EXPECT_EQ(Pixeles(c.GetItemImage(i)), Pixeles(CTBComboTipRep::Imagen(static_cast<int>(c.GetItemData(i))).get()));
  }
  CTBComboTipRep copia;
  copia.CopyFrom(c);
  CTBComboTipRep leido;
  GuardarYLeer(c, leido);
  for (const CTBComboTipRep* otro : {&copia, &leido}) {
    ASSERT_EQ(otro->GetCount(), c.GetCount());
    for (int i = 0; i < c.GetCount(); ++i) EXPECT_EQ(Pixeles(otro->GetItemImage(i)), Pixeles(c.GetItemImage(i)));
  }
}

// A frame with one bar holding the spin button.
class TBSpinTablasTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    marco = new CFrameWnd;  // a frame deletes itself when its window goes
    ASSERT_TRUE(marco->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 300)));
    ASSERT_TRUE(barra.Create(marco, WS_CHILD | WS_VISIBLE | CBRS_TOP, 59425));
    CTBSpinTablas spin(24586, -1, 150);
    spin.AddItem("Ibex");
    spin.AddItem("Dow");
    spin.SelectItem(1, FALSE);
    spin.SetRange(0, 4);
    spin.SetPos(2);
    ASSERT_EQ(barra.InsertButton(spin), 0);
    marco->RecalcLayout();
    orv::PumpPendingMessages();
    boton = dynamic_cast<CTBSpinTablas*>(barra.GetButton(0));
    ASSERT_NE(boton, nullptr);
  }
  void TearDown() override {
    if (marco) marco->DestroyWindow();
    orv::PumpPendingMessages();
  }
  CFrameWnd* marco = nullptr;
  CBCGToolBar barra;
  CTBSpinTablas* boton = nullptr;
};

TEST_F(TBSpinTablasTest, TheControlShowsTheButtonAndTellsTheFrame) {
  CCustomSpin* control = boton->GetControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetDlgCtrlID(), 24586);
  EXPECT_EQ(control->GetOwner(), marco);
  EXPECT_EQ(boton->GetHwnd(), control->GetSafeHwnd());
  EXPECT_EQ(control->GetLista().GetCount(), 2);
  EXPECT_EQ(control->GetLista().GetCurSel(), 1);
  EXPECT_EQ(control->GetSpin().GetPos32(), 2);
  EXPECT_TRUE(control->IsWindowVisible());

  // The user's choice and position go back into the button.
  control->GetLista().SetCurSel(0);
  control->GetSpin().SetPos32(4);
  boton->Tomar();
  EXPECT_EQ(boton->GetCurSel(), 0);
  EXPECT_EQ(boton->GetPos(), 4);
  // The button's new items reach the control.
  boton->RemoveAllItems();
  boton->AddItem("Nasdaq");
  boton->Reflejar();
  EXPECT_EQ(control->GetLista().GetCount(), 1);
  EXPECT_EQ(control->GetLista().GetCurSel(), -1);
}

}  // namespace
