#include "flowdesigner/hobtoolbar.h"

#include "ui/core/resources.h"

namespace {

// The designer's bars, without buttons for now: 16 x 15 pictures like every bar of the kit.
const orv::ResourceRegistration kRecursos("flowdesigner", [](orv::ResourceTable& t) {
  t.AddToolBar(IDR_HOB_ALINEAR, orv::ToolBarTemplate{0, 16, 15, {}});
  t.AddToolBar(IDR_HOB_DISENO_VISUAL, orv::ToolBarTemplate{0, 16, 15, {}});
});

}  // namespace

IMPLEMENT_DYNCREATE(CHobToolBar, CBCGToolBar)

CHobToolBar::CHobToolBar() = default;

CHobToolBar::~CHobToolBar() = default;
