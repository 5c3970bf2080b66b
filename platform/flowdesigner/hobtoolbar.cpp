#include "flowdesigner/hobtoolbar.h"

#include "flowdesigner/flowdoc.h"
#include "ui/core/resources.h"

namespace {

// The designer's bars, 16 x 15 pictures like every bar of the kit. "Diseño visual" holds the
// designer's command "Generar y compilar"; "Alinear" has no buttons: its commands come with a
// diagram editor.
const orv::ResourceRegistration kRecursos("flowdesigner", [](orv::ResourceTable& t) {
  t.AddToolBar(IDR_HOB_ALINEAR, orv::ToolBarTemplate{0, 16, 15, {}});
  t.AddToolBar(IDR_HOB_DISENO_VISUAL, orv::ToolBarTemplate{IDR_HOB_DISENO_VISUAL, 16, 15, {ID_HOB_GENERAR_COMPILAR}});
  t.AddBitmap(IDR_HOB_DISENO_VISUAL, 16, 15, orv::GlyphStrip({orv::Glyph::Play}, 16));
  t.AddMenu(IDR_HOB_MENU,
            orv::MenuTemplate{{orv::MenuItemTemplate::Popup(
                "&P.D.V.", {orv::MenuItemTemplate::Item(ID_HOB_GENERAR_COMPILAR, "&Generar y compilar")})}});
  t.AddStrings({{ID_HOB_GENERAR_COMPILAR, "Genera el código del diseño y compila su proyecto\nGenerar y compilar"}});
});

}  // namespace

IMPLEMENT_DYNCREATE(CHobToolBar, CBCGToolBar)

CHobToolBar::CHobToolBar() = default;

CHobToolBar::~CHobToolBar() = default;
