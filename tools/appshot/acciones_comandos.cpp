// The actions of appshot for the main window's tool-bar controls:
//
//   combo COMMAND TEXT     in the tool-bar combo box of that command (a number): a drop-down list
//                          gets the item with that text chosen, as a click on it in the opened
//                          list does; an editable one gets the text typed into it, then Enter
#include "app/halvarinapp.h"
#include "guion.h"
#include "ui/controls/controls.h"
#include "ui/core/msgloop.h"
#include "ui/toolbarkit/tbcombo.h"
#include "ui/core/userinput.h"

#include <charconv>

namespace orv::appshot {
namespace {

// The program idle, its bars updated: what the user sees before reaching for a control.
void Reposar(Contexto& ctx) {
  Asentar();
  LONG n = 0;
  while (ctx.app && ctx.app->OnIdle(n)) ++n;
}

std::string AccionCombo(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 2) return "uso: combo ORDEN TEXTO";
  Reposar(ctx);
  long long id = 0;
  if (!Entero(a[0], id) || id <= 0 || id > 0xFFFF) return "orden no válida: " + a[0];
  CBCGToolbarComboBoxButton* boton = CBCGToolbarComboBoxButton::GetByCmd(static_cast<UINT>(id));
  if (!boton) return "no hay cuadro combinado de la orden " + a[0] + " en las barras";
  CComboBox* combo = boton->GetComboBox();
  if (!combo || !combo->GetSafeHwnd() || !combo->IsWindowVisible()) return "el cuadro de la orden " + a[0] + " no se ve";
  if (!combo->IsWindowEnabled()) return "el cuadro de la orden " + a[0] + " está deshabilitado";
  if ((boton->GetComboStyle() & 3) == CBS_DROPDOWNLIST) {
    const int i = boton->FindItem(a[1].c_str());
    if (i < 0) return "el cuadro de la orden " + a[0] + " no tiene \"" + a[1] + "\"";
    // What the opened list does with a click on the item: the box takes it and tells its frame.
    combo->SetCurSel(i);
    boton->NotifyCommand(CBN_SELENDOK);
    boton->SelectItem(i, TRUE);
  } else {
    combo->SetFocus();
    Asentar();
    combo->SetWindowText("");
    orv::input::Type(a[1].c_str());
    orv::input::Key(VK_RETURN, false, false);
  }
  Reposar(ctx);
  return {};
}

const bool kRegistradas = [] {
  RegistrarAccion({"combo", false, AccionCombo});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
