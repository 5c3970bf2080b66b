// A dialog's combo box widens to show its widest item, as far as the room beside it allows: never
// over the control on its right ("lor (V)" for "Valor (V)" when the market list of the symbol search
// covered the kind list), all the way to its item where nothing stands in the way.
#include "ctrl_test_util.h"

#include "ui/controls/controls.h"
#include "ui/controls/ctrlclass.h"
#include "ui/core/resources.h"
#include "ui/dialogs/dialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

using uitest::UiTest;

namespace {

constexpr int kComboAncho = 101, kVecino = 102;
// Longer than the room any of the dialogs below leaves a box beside another, in any face.
constexpr const char* kLargo = "Mercado Continuo Español de Renta Variable, sesión de mañana y tarde";
// Wider than a box made 40 units wide, narrower than what the dialog leaves to its right.
constexpr const char* kMedio = "Mercado Continuo";

// The room a closed combo box gives its text: its edit field, as its style lays it out.
int CampoDeTexto(const QComboBox& combo) {
  QStyleOptionComboBox opt;
  opt.initFrom(&combo);
  opt.editable = combo.isEditable();
  opt.frame = combo.hasFrame();
  return combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo).width();
}

CRect RectoDe(CDialog& dialogo, int id) {
  CRect r;
  dialogo.GetDlgItem(id)->GetWindowRect(&r);
  return r;
}

using ComboWidthTest = UiTest;

// Each case: a dialog 200 by 60 units, the box at 10,10 and 40 units wide, and maybe a control
// beside it; the item comes once the dialog stands, as a dialog's OnInitDialog fills its lists.
TEST_F(ComboWidthTest, ADialogsComboWidensToItsItemButStopsShortOfTheControlOnItsRight) {
  struct Caso {
    const char* nombre;
    DWORD estilo;        // the box's kind
    const char* vecino;  // the class of the control beside it, or none
    CRect lugar;         // where the control stands, in dialog units
    const char* item;
    bool llegaAlVecino;  // the item needs more room than there is up to the control
  };
  constexpr DWORD kLista = CBS_DROPDOWNLIST | WS_VSCROLL, kEditable = CBS_DROPDOWN | WS_VSCROLL;
  const Caso casos[] = {
      // The symbol search: three lists in a row, six units apart.
      {"a list beside", kLista, "ComboBox", CRect(56, 10, 96, 80), kLargo, true},
      // The news filter: the next label starts a unit below the box's top.
      {"a label beside, a unit lower", kEditable, "Static", CRect(56, 11, 80, 21), kLargo, true},
      {"nothing beside", kLista, nullptr, CRect(), kMedio, false},
      {"a control in the row below", kEditable, "Static", CRect(56, 40, 100, 50), kMedio, false},
      {"a control far beside", kLista, "Static", CRect(180, 10, 196, 20), kMedio, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::vector<orv::DialogItemTemplate> items = {
        {"ComboBox", kComboAncho, "", CRect(10, 10, 50, 80), orv::kHijo | WS_TABSTOP | c.estilo, 0}};
    if (c.vecino) items.push_back({c.vecino, kVecino, "Tipo", c.lugar, orv::kHijo, 0});
    CDialog dialogo;
    ASSERT_TRUE(dialogo.CreateIndirect(orv::ModalDialogTemplate("Anchos", CRect(0, 0, 200, 60), items)));
    const orv::ControlClass* control = orv::FindControl(dialogo.GetDlgItem(kComboAncho)->GetSafeHwnd());
    QComboBox* combo = control ? qobject_cast<QComboBox*>(control->Widget()) : nullptr;
    ASSERT_NE(combo, nullptr);
    const CRect antes = RectoDe(dialogo, kComboAncho);
    const int campoAntes = CampoDeTexto(*combo);
    auto* caja = static_cast<CComboBox*>(dialogo.GetDlgItem(kComboAncho));
    caja->AddString("ECO");
    caja->AddString(c.item);
    caja->SetCurSel(1);
    orv::PumpPendingMessages();
    const CRect despues = RectoDe(dialogo, kComboAncho);
    const int texto = QFontMetrics(combo->font()).horizontalAdvance(QString::fromUtf8(c.item));
    EXPECT_EQ(despues.left, antes.left);
    EXPECT_EQ(despues.Height(), antes.Height());
    if (c.llegaAlVecino) {
      const CRect vecino = RectoDe(dialogo, kVecino);
      // The premise, with the font the box really has: its item needs more than the whole gap.
      ASSERT_GT(texto, vecino.left - antes.left);
      EXPECT_LT(despues.right, vecino.left);
      EXPECT_GE(despues.right, vecino.left - 2);
    } else {
      ASSERT_GT(texto, campoAntes);  // the premise: the box must widen to show it
      EXPECT_GE(CampoDeTexto(*combo), texto);
      CRect cliente;
      dialogo.GetClientRect(&cliente);
      dialogo.ClientToScreen(&cliente);
      EXPECT_LE(despues.right, cliente.right);
      if (c.vecino) {
        const CRect vecino = RectoDe(dialogo, kVecino);
        if (vecino.top < despues.bottom) {
          EXPECT_LT(despues.right, vecino.left);
        }
      }
    }
    dialogo.DestroyWindow();
  }
}

}  // namespace
